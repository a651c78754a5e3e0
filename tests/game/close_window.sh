#!/usr/bin/env bash
# Starts the game, lets it run a moment, asks it to close (SIGTERM reaches the
# game as the window's quit request) and expects a clean exit.
set -u
game=$1
"$game" &
pid=$!
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"; echo "the game ended on its own with status $?"; exit 1
fi
kill -TERM "$pid"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"; echo "the game did not close within 10 s"; exit 1
fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "the game exited with status $status"; exit 1; }
echo "the game closed cleanly"
