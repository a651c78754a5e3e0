#!/usr/bin/env bash
# Starts the game on the data folder, lets it run a few seconds, asks it to
# close (SIGTERM reaches the game as the window's quit request) and expects a
# clean exit (under the sanitizers also: nothing leaked), a finished
# start-up in log.txt and the window settings written back. It is a first
# start: the user files not written yet go unreported, and every line of
# the debug output ends.
set -u
game=$1 data=$2
. "$(dirname "$0")/run_env.sh"
"$game" 2> "$work/debug.txt" &
pid=$!
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"; echo "the game ended on its own with status $?"; exit 1
fi
kill -TERM "$pid"
if ! wait_end "$pid"; then
  kill -KILL "$pid"; echo "the game did not close within 10 s"; exit 1
fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "the game exited with status $status"; exit 1; }
grep -q "GameInit end" log.txt || { echo "log.txt lacks the end of start-up"; cat log.txt; exit 1; }
settings=$(find "$XDG_DATA_HOME" -name profgame.ini | head -1)
[ -n "$settings" ] && grep -q "ys" "$settings" || { echo "the window settings were not written back"; exit 1; }
debug="$work/debug.txt"
if grep -q "Cannot load ini from file ($XDG_DATA_HOME" "$debug"; then
  echo "a missing user file was reported on the first start"; cat "$debug"; exit 1
fi
if grep -qE '.(debug|info|warning): |.##### LOG #####|Cannot load ini from file \([^)]*\).' "$debug" ||
   { [ -s "$debug" ] && [ -n "$(tail -c 1 "$debug")" ]; }; then
  echo "a line of the debug output did not end"; cat -A "$debug"; exit 1
fi
echo "the game closed cleanly"
