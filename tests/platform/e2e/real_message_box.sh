#!/usr/bin/env bash
# Real message boxes on a private X server (Xvfb), answered with synthetic
# key presses: Return takes the first button, Escape the box's escape answer.
set -u
helper=$1
for tool in Xvfb xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to fd 3. Without
# -noreset it resets whenever its last client leaves, and a box that
# connects during the reset finds no server (more often on a busy machine).
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

failures=0
# flags, key, expected answer, parent or not
run_case() {
  local flags=$1 key=$2 expected=$3 parent=$4
  local caption="Box $flags $key $parent"
  "$helper" "$flags" "$caption" "Text of the box" "$parent" >"$work/answer" 2>"$work/err" &
  local pid=$! id=
  for _ in $(seq 1 100); do
    id=$(xwininfo -name "$caption" 2>/dev/null | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
    [ -n "$id" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$id" ]; then
    kill "$pid" 2>/dev/null; wait "$pid"
    # The helper's error stream carries SDL's reason.
    echo "FAIL $caption: no box appeared"; cat "$work/err"
    failures=$((failures + 1)); return
  fi
  local transient
  transient=$(xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null)
  if [ "$parent" = parent ] && ! grep -q "window id" <<<"$transient"; then
    echo "FAIL $caption: the box does not belong to the game window ($transient)"
    failures=$((failures + 1))
  fi
  xdotool windowfocus --sync "$id" key "$key"
  wait "$pid"
  local status=$? answer
  answer=$(cat "$work/answer")
  if [ "$status" -ne 0 ] || [ "$answer" != "$expected" ]; then
    echo "FAIL $caption: answer '$answer' (status $status), expected '$expected'"; cat "$work/err"
    failures=$((failures + 1))
  else
    echo "ok   $caption: $answer"
  fi
}

run_case 3 Return yes none
run_case 3 Escape cancel none
run_case 1 Return ok none
run_case 1 Escape cancel parent
run_case 4 Escape no none
run_case 0 Escape ok parent
run_case 0x10 Return ok none
run_case 0x31 Return ok parent

# When the X server refuses the box (here: a screen it does not have), the
# box's text and SDL's reason go to the error stream, and the answer is the
# escape one.
refused() {
  local answer status
  answer=$(DISPLAY="$DISPLAY.7" "$helper" 1 "Unseen" "Text of the box" none 2>"$work/err")
  status=$?
  if [ "$status" -ne 0 ] || [ "$answer" != cancel ] || ! grep -qx "Unseen: Text of the box" "$work/err" ||
     ! grep -q "^no message box shown: ..*" "$work/err"; then
    echo "FAIL refused box: answer '$answer' (status $status), error stream:"; cat "$work/err"
    failures=$((failures + 1))
  else
    echo "ok   refused box: $(grep "^no message box shown" "$work/err")"
  fi
}
refused

[ "$failures" -eq 0 ] || { echo "$failures box case(s) failed"; exit 1; }
echo "all real message boxes answered as expected"
