#!/usr/bin/env bash
# Runs a command against a virtual X display of its own, for tests that need
# the window system's real input (double clicks made by the toolkit from two
# X presses, say).
#   with_x_display.sh <command> [arguments...]
# The command may run X_DISPLAY_LIMIT seconds (default 570); past that it is
# stopped and the log says so, so that a hang ends with the last step it
# logged and a word from here rather than a bare timeout of the test runner.
set -euo pipefail
say() { echo "with_x_display: $*" >&2; }
command -v Xvfb >/dev/null || { say "missing Xvfb (scripts/deps installs it)"; exit 1; }
limit="${X_DISPLAY_LIMIT:-570}"
# Starting a display and its first client take a moment on an idle machine
# and many seconds on a loaded one.
start_limit=60

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
now_ms() { local t="${EPOCHREALTIME/[.,]/}"; echo $((t / 1000)); }
xvfb_failed() {
  sed 's/^/  /' "$work/xvfb.log" >&2
  say "FAIL: $*"
  exit 1
}

# Xvfb names the first free display number. Without -noreset the server
# resets whenever its last client leaves, and a client that connects during
# the reset is never served: the probe below leaving, or the program under
# test ending just before a script's last look, would hang the next client.
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
end=$(($(now_ms) + start_limit * 1000))
until [ -s "$work/display" ]; do
  kill -0 "$xvfb_pid" 2>/dev/null || xvfb_failed "Xvfb ended at its start"
  [ "$(now_ms)" -lt "$end" ] || xvfb_failed "Xvfb named no display within $start_limit s"
  sleep 0.05
done
export DISPLAY=":$(head -n1 "$work/display")"
# The number comes before the server takes clients on a busy machine. Every
# call has a limit of its own: a server that does not answer must not hang
# the test.
if command -v xdotool >/dev/null; then
  until timeout -k 2 10 xdotool getmouselocation >/dev/null 2>&1; do
    kill -0 "$xvfb_pid" 2>/dev/null || xvfb_failed "Xvfb on $DISPLAY ended at its start"
    [ "$(now_ms)" -lt "$end" ] || xvfb_failed "Xvfb on $DISPLAY took no clients within $start_limit s"
    sleep 0.05
  done
fi
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
unset WAYLAND_DISPLAY
mkdir -m 700 "$XDG_RUNTIME_DIR"
say "display $DISPLAY takes clients; running ${*##*/}"
rc=0
timeout -k 10 "$limit" "$@" || rc=$?
if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
  say "FAIL: ${1##*/} did not end within $limit s and was stopped; its last step logged above is where it hung"
  kill -0 "$xvfb_pid" 2>/dev/null || say "(Xvfb had ended)"
fi
exit "$rc"
