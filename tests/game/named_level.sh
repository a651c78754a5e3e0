#!/usr/bin/env bash
# A level folder named on the command line is played at once, and the game
# still closes cleanly (under the sanitizers: nothing of the level, its
# objects or its worker leaked). A level argument that names no folder
# leads to the main menu instead.
set -u
game=$1 data=$2 name=$3 expect=$4
. "$(dirname "$0")/run_env.sh"
"$game" "$name" 2> "$work/debug.txt" &
pid=$!
if ! wait_log "$pid" 'GameInit end'; then
  kill -KILL "$pid" 2>/dev/null; echo "the game did not finish its start-up"; cat "$work/debug.txt"; exit 1
fi
# The main menu starts the level behind a fade; an unknown one leaves the
# menu up.
if [ "$expect" = started ]; then wait_log "$pid" "Level $name started from the command line"; else sleep 2; fi
kill -0 "$pid" 2>/dev/null || { wait "$pid"; echo "the game ended on its own with status $?"; exit 1; }
kill -TERM "$pid"
if ! wait_end "$pid"; then
  kill -KILL "$pid"; echo "the game did not close within 30 s"; exit 1
fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "the game exited with status $status"; tail -40 "$work/debug.txt"; exit 1; }
started=0; grep -q "Level $name started from the command line" log.txt && started=1
if [ "$expect" = started ] && [ "$started" -ne 1 ]; then echo "$name was not started"; cat log.txt; exit 1; fi
if [ "$expect" = menu ] && [ "$started" -ne 0 ]; then echo "$name was started"; exit 1; fi
echo "the game played $name ($expect) and closed cleanly"
