# Sourced by the game's end-to-end scripts: a private user, cache and
# runtime folder, and a working folder that mirrors the data folder (files
# linked, so that log.txt and gerr.log land there and not in the sources).
# Sets $work; removes everything on exit.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/run" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CACHE_HOME="$work/home/cache"
export XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/home"
cp -rs "$data"/. "$work/run"
cd "$work/run"
# The game's own output files are never inputs: a run started by hand in the
# data folder may have left some there.
rm -f log.txt gerr.log

# Waits up to 30 s for the process to end; 0 when it did. A sanitizer build
# on a loaded machine can take several seconds to close.
wait_end() {
  for _ in $(seq 1 300); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# Waits up to 30 s, while the process $1 lives, for log.txt to hold the
# text $2; 0 when it does.
wait_log() {
  for _ in $(seq 1 300); do
    grep -q "$2" log.txt 2>/dev/null && return 0
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  grep -q "$2" log.txt 2>/dev/null
}

# Starts a private X server on a display number Xvfb picks itself, so that
# parallel runs never collide; exports DISPLAY and sets $xvfb_pid (the
# caller's exit trap ends it). 1 when the server did not come up.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=":$(head -1 "$work/display")"
  unset SDL_VIDEODRIVER WAYLAND_DISPLAY
}
