# What the real-display scripts share: the program started in a folder of its
# own, the windows X has mapped, and clicks and waits as a person makes them.
# Sourced by a script that has run "set -euo pipefail"; it starts the
# configurator executable given as its argument.
#
# Every wait polls its condition until it holds, within a limit far above
# what a loaded machine needs, and every X client call has a limit of its
# own: a step that does not finish fails by its name, with the windows and
# the program's output, instead of hanging the test. Each step is logged
# with the seconds since the start as it happens. A loaded machine starts
# processes slowly, so the pauses between looks start none.
exe="$1"
command -v xdotool >/dev/null || { echo "missing xdotool (scripts/deps installs it)"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "no display: run through tests/with_x_display.sh"; exit 1; }

# Seconds: one X client call; a window to show, go or take the keyboard; the
# program to start or to end.
x_call_limit=30
wait_limit=60
program_limit=120

work="$(mktemp -d)"
app_pid=""
failing=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Sets NOW to the milliseconds of the clock.
clock() {
  local t="${EPOCHREALTIME/[.,]/}"
  NOW=$((t / 1000))
}
clock
start_ms="$NOW"
step() {
  clock
  local t=$((NOW - start_ms))
  printf '[%4d.%d s] %s\n' $((t / 1000)) $((t % 1000 / 100)) "$*" >&2
}
# Sleeps SECONDS without starting a process: a read that nothing answers.
mkfifo "$work/nap"
exec {nap_fd}<>"$work/nap"
nap() {
  read -r -t "$1" -u "$nap_fd" _ || true
}

# Fails the test with the windows mapped and the program's output. Status 2,
# which the helpers below pass on at once: a failure inside a command
# substitution ends the script as well.
fail() {
  failing=1
  {
    echo "FAIL: $*"
    echo "mapped windows:"
    mapped_names | sed 's/^/  /'
    echo "display $DISPLAY; the program's output:"
    sed 's/^/  /' "$work/app.log"
    [ -z "$app_pid" ] || kill -0 "$app_pid" 2>/dev/null || echo "  (the program has ended)"
  } >&2
  exit 2
}
# Passes on a status of 2 and up (a failure already told) by ending too.
pass_failure() {
  [ "$1" -le 1 ] || exit "$1"
}

# xdotool with its arguments, within its limit. Its own status otherwise
# (1 when it found nothing or the window went).
xdo() {
  local rc=0 limit="$x_call_limit"
  # While a failure is being told, the display may be the trouble.
  [ -z "$failing" ] || limit=5
  timeout -k 2 "$limit" xdotool "$@" || rc=$?
  if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
    [ -n "$failing" ] && return 1
    fail "xdotool $* did not answer within $limit s"
  fi
  return "$rc"
}
# Sets X, Y, WIDTH and HEIGHT (and SCREEN, WINDOW) to window W's client
# area on the screen; the caller makes them local.
geometry() {
  xdo getwindowgeometry --shell "$1" >"$work/geometry" || fail "no geometry of window $1"
  . "$work/geometry"
}

# Runs a condition (a command and its arguments) every 50 ms until it holds,
# for at most LIMIT seconds: false when it never did. A condition that fails
# the test (status 2) ends the script.
poll() {
  local limit="$1" rc end
  shift
  clock
  end=$((NOW + limit * 1000))
  while :; do
    rc=0
    "$@" || rc=$?
    [ "$rc" = 0 ] && return 0
    pass_failure "$rc"
    clock
    [ "$NOW" -lt "$end" ] || return 1
    nap 0.05
  done
}

# The program keeps its folders beside its executable.
mkdir "$work/app"
cp "$exe" "$work/app/configurator"
(cd "$work/app" && exec ./configurator {nap_fd}>&-) >"$work/app.log" 2>&1 &
app_pid=$!
step "started ${exe##*/}"

# The titles of the mapped windows, with their ids: "id title".
mapped() {
  local ids="" w n
  # 1: no window.
  ids="$(xdo search --onlyvisible --name '')" || pass_failure $?
  for w in $ids; do
    # 1: the window went between the search and the question.
    n="$(xdo getwindowname "$w")" || { pass_failure $?; continue; }
    [ -n "$n" ] && echo "$w $n"
  done
  return 0
}
mapped_names() {
  mapped | cut -d' ' -f2-
}
# The ids of the mapped windows whose title is exactly TITLE. (xdotool's
# own search by name misses the program's untitled windows, which carry
# their name in the newer property only.)
windows_titled() {
  local list
  list="$(mapped)" || pass_failure $?
  awk -v n="$1" '{ id = $1; sub(/^[^ ]+ /, ""); if ($0 == n) print id }' <<<"$list"
}
# The id of a mapped window whose title is exactly NAME; false when none is.
window_named() {
  local ids
  ids="$(windows_titled "$1")" || pass_failure $?
  [ -n "$ids" ] || return 1
  echo "${ids%%$'\n'*}"
}
# The id of the mapped window whose title is exactly NAME, once it shows.
wait_mapped() {
  local name="$1"
  poll "$wait_limit" window_named "$name" >"$work/found" || fail "no window \"$name\" within $wait_limit s"
  step "window \"$name\" shown"
  head -n1 "$work/found"
}
has_focus() {
  local f
  f="$(xdo getwindowfocus -f)" || pass_failure $?
  [ "$f" = "$1" ]
}
# Waits until window W has the keyboard, so that keys typed next reach it.
wait_focus() {
  poll "$wait_limit" has_focus "$1" || fail "window $1 did not get the keyboard within $wait_limit s"
}
is_mapped() {
  local ids
  ids="$(windows_titled "$1")" || pass_failure $?
  [ -n "$ids" ]
}
is_unmapped() {
  local rc=0
  is_mapped "$1" || rc=$?
  [ "$rc" = 1 ]
}
# Makes sure that no window titled NAME comes up within MS milliseconds
# (default a second).
never_mapped() {
  local end
  clock
  end=$((NOW + ${2:-1000}))
  while [ "$NOW" -lt "$end" ]; do
    ! is_mapped "$1" || fail "an unexpected \"$1\" window"
    nap 0.05
    clock
  done
}
# Waits until no window titled NAME is mapped, then makes sure none comes
# back at once.
wait_unmapped() {
  poll "$wait_limit" is_unmapped "$1" || fail "\"$1\" still mapped after $wait_limit s"
  step "window \"$1\" gone"
  never_mapped "$1" 300
}
# Clicks at X,Y of window W's client area.
click_at() {
  local w="$1" x="$2" y="$3" X Y WIDTH HEIGHT SCREEN WINDOW
  geometry "$w"
  step "click at $x,$y of window $w"
  # One client for both, so that X takes them in this order. (A synced move
  # to where the pointer already is waits for a move that never comes.)
  xdo mousemove $((X + x)) $((Y + y)) click 1
}
# Clicks DX, DY inside the bottom-right corner of window W's client area:
# buttons that stand in that corner keep their place when the window grows.
click_from_corner() {
  local w="$1" dx="$2" dy="$3" X Y WIDTH HEIGHT SCREEN WINDOW
  geometry "$w"
  step "click at $dx,$dy from the bottom-right corner of window $w"
  xdo mousemove $((X + WIDTH - dx)) $((Y + HEIGHT - dy)) click 1
}

# The main window, once it is up.
main_shown() {
  local ids
  ids="$(xdo search --onlyvisible --name 'www\.bridgeform\.example - Bridgeform')" || pass_failure $?
  [ -n "$ids" ] || return 1
  echo "${ids%%$'\n'*}"
}
main_window() {
  poll "$program_limit" main_shown >"$work/found" || fail "the main window did not appear within $program_limit s"
  step "main window shown"
  head -n1 "$work/found"
}
# A new project by the wizard's first button, its name typed and Enter.
new_project() {
  local name="$1" dlg
  step "new project \"$name\""
  click_at "$main" 165 129
  dlg="$(wait_mapped "Create New Configuration")"
  wait_focus "$dlg"
  xdo type --delay 10 "$name"
  xdo key Return
  wait_unmapped "Create New Configuration"
  [ -d "$work/app/PROJECTS/$name" ] || fail "project \"$name\" not created"
}
program_ended() {
  ! kill -0 "$app_pid" 2>/dev/null
}
# Closes the main window by its close glyph: the program ends.
close_program() {
  step "closing the program"
  click_at "$main" 657 33
  poll "$program_limit" program_ended || fail "the program did not end within $program_limit s"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  step "the program has ended"
  local left
  left="$(mapped_names)" || pass_failure $?
  [ -z "$left" ] || fail "windows left mapped"
}
