#!/usr/bin/env bash
# The real game on a private X server (Xvfb) that goes away or hangs under
# it. Case "lost": the server is killed; the game must end within a few
# seconds with status 1 and say so in gerr.log. Case "hung": the server is
# stopped, so the game blocks inside a display call and its main loop never
# runs again; a SIGTERM must still end it within the grace period, as the
# signal does.
set -u
game=$1 data=$2 case=$3
for tool in Xvfb; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup"; exit 1; }
done
. "$(dirname "$0")/run_env.sh"
xvfb_pid= game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  if [ -n "$xvfb_pid" ]; then kill -CONT "$xvfb_pid" 2>/dev/null; kill -KILL "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb || exit 1

"$game" >"$work/out" 2>&1 &
game_pid=$!
wait_log "$game_pid" "GameInit end" || { echo "the game did not start"; cat "$work/out"; exit 1; }
sleep 1  # a few frames on the display

# Waits up to $1 tenths of a second for the game to end; 0 when it did.
ended_within() {
  for _ in $(seq 1 "$1"); do
    kill -0 "$game_pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

case $case in
  lost)
    kill -KILL "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=
    ended_within 50 || { echo "the game still runs 5 s after its display went away"; exit 1; }
    wait "$game_pid"; status=$?; game_pid=
    [ "$status" -eq 1 ] || { echo "the game ended with status $status, expected 1"; cat "$work/out"; exit 1; }
    grep -q "connection to the display was lost" gerr.log 2>/dev/null ||
      { echo "gerr.log does not say that the display was lost"; cat gerr.log "$work/out"; exit 1; }
    echo "the game ended at once when its display went away"
    ;;
  hung)
    kill -STOP "$xvfb_pid"
    sleep 1  # the game is now stuck in a display call
    kill -TERM "$game_pid"
    # The grace period is 10 s.
    ended_within 150 || { echo "the game still runs 15 s after SIGTERM"; exit 1; }
    wait "$game_pid"; status=$?; game_pid=
    [ "$status" -eq $((128 + 15)) ] ||
      { echo "the game ended with status $status, expected the end by SIGTERM"; cat "$work/out"; exit 1; }
    grep -q "did not end within" "$work/out" ||
      { echo "the error stream does not say why the game was ended"; cat "$work/out"; exit 1; }
    echo "a SIGTERM ended the game stuck on a hung display"
    ;;
  *) echo "unknown case $case"; exit 2 ;;
esac
