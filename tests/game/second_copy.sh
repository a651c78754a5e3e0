#!/usr/bin/env bash
# One copy per user: a second start while the first runs ends at once with
# status 0 and leaves the first running; after the first has closed, a
# start runs again.
set -u
game=$1 data=$2
. "$(dirname "$0")/run_env.sh"
"$game" &
first=$!
# The first copy holds the lock once its game has begun; a loaded machine
# may take a while to get there.
started=0; wait_log "$first" 'GameInit begin' && started=1
kill -0 "$first" 2>/dev/null || { echo "the first copy did not start"; exit 1; }
[ "$started" -eq 1 ] || { kill -KILL "$first"; echo "the first copy did not begin its game"; exit 1; }
"$game" &
second=$!
if ! wait_end "$second"; then
  kill -KILL "$second" "$first"; echo "the second copy kept running"; exit 1
fi
wait "$second"; status=$?
[ "$status" -eq 0 ] || { kill -TERM "$first"; echo "the second copy ended with status $status"; exit 1; }
kill -0 "$first" 2>/dev/null || { echo "the first copy ended too"; exit 1; }
[ "$(grep -c 'GameInit begin' log.txt)" -eq 1 ] || { kill -TERM "$first"; echo "the second copy started the game"; exit 1; }
kill -TERM "$first"
wait_end "$first" || { kill -KILL "$first"; echo "the first copy did not close"; exit 1; }
wait "$first" || { echo "the first copy ended with status $?"; exit 1; }

# The lock went with the first copy.
"$game" &
third=$!
sleep 3
kill -0 "$third" 2>/dev/null || { wait "$third"; echo "a start after the first closed did not run ($?)"; exit 1; }
kill -TERM "$third"
wait_end "$third" || { kill -KILL "$third"; echo "the third copy did not close"; exit 1; }
wait "$third" || { echo "the third copy ended with status $?"; exit 1; }
echo "one copy at a time"
