#!/usr/bin/env bash
# The real game in a real window (a private Xvfb server), walked with
# synthetic input from the splash screen through the name entry, the main
# menu, the difficulty choice and the campaign map into level1, each screen
# compared with its reference picture in tests/game/reference/.
#
#   screens.sh GAME DATA KEEP            compare; on a failure the
#                                        screenshots and difference pictures
#                                        stay in KEEP
#   screens.sh GAME DATA KEEP --update   write the references anew (look at
#                                        every one before committing it)
#
# Ends with 77 (skipped) where Xvfb, xdotool or Python's PIL are missing.
set -u
game=$(realpath "$1") data=$(realpath "$2") keep=$(realpath -m "$3") mode=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3) || python=
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done
{ [ -n "$python" ] && "$python" -c "import PIL.ImageGrab" 2>/dev/null; } ||
  { echo "python3 with PIL is missing: skipped"; exit 77; }

. "$here/run_env.sh"
xvfb_pid= game_pid=
cleanup() {
  for pid in $game_pid $xvfb_pid; do kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb || exit 1

"$game" >"$work/out" 2>&1 &
game_pid=$!
wait_log "$game_pid" "GameInit end" || { echo "the game did not start"; cat "$work/out"; exit 1; }

"$python" "$here/screens.py" "$game_pid" "$here/reference" "$keep" $mode || {
  echo "--- the game's log"; tail -20 log.txt; exit 1; }

kill -TERM "$game_pid"
wait_end "$game_pid" || { echo "the game did not close within 30 s"; exit 1; }
wait "$game_pid"; status=$?; game_pid=
[ "$status" -eq 0 ] || { echo "the game exited with status $status"; tail -40 "$work/out"; exit 1; }
