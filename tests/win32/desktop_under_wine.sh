#!/usr/bin/env bash
# desktop_under_wine.sh LINUX_HEADLESS FIXTURE PROGRAM_COMMAND...
# simulator_pc.exe as a user meets it, on the display in DISPLAY, in a copy of FIXTURE (an
# aircraft standing still, so that every tick paints the same picture until a command changes
# it): the dialog appears with its caption; the first tick paints sky, ground, the aircraft
# symbol and the waypoint; a click on the zoom-out button changes nothing at once and moves the
# waypoint at the next tick; a close request ends the program with exit status 0.
#
# Where things must be drawn comes from the Linux headless program's trace of the same folder at
# the same client size: Wine's stand-in for the dialog font makes the client area wider than the
# 240 x 270 pixels of Windows, and the map follows the client width. Only pixels on the middle of
# lines and inside the plain fills are probed, so that the line drawing of Windows and of our
# software surface need not agree in every pixel.
set -euo pipefail

linux=$1
fixture=$2
shift 2
program=("$@")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[[ -n ${DISPLAY:-} ]] || fail "no display; run under xvfb-run"

work=$(mktemp -d)
pid=
# The screenshots are kept in SHOTS_DIR, when given, to be looked at.
cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  if [[ -n ${SHOTS_DIR:-} ]]; then
    mkdir -p "$SHOTS_DIR"
    cp "$work"/*.png "$SHOTS_DIR"/ 2>/dev/null || true
    cp "$work/linux/frames"/*.png "$SHOTS_DIR"/ 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/windows" "$work/linux"
cp -r "$fixture"/. "$work/windows"/
cp -r "$fixture"/. "$work/linux"/

now_ms() {
  local micro=${EPOCHREALTIME/./}
  echo $((micro / 1000))
}

# ---- The dialog appears with its caption ----
(cd "$work/windows" && exec "${program[@]}") >"$work/program.txt" 2>&1 &
pid=$!
window=
for _ in $(seq 1 300); do
  window=$(xdotool search --name '^Simulator_PC Program$' 2>/dev/null | head -n 1 || true)
  [[ -n $window ]] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window: $(cat "$work/program.txt")"
  sleep 0.1
done
[[ -n $window ]] || fail "no window captioned \"Simulator_PC Program\""

# Without a window manager Wine's window is its client area, at the template's position.
geometry=$(xwininfo -id "$window")
left=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$geometry")
top=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$geometry")
width=$(awk '/Width:/ { print $NF }' <<<"$geometry")
height=$(awk '/Height:/ { print $NF }' <<<"$geometry")
echo "window $window: client area ${width} x ${height} at ${left}, ${top}"

# ---- Where the first two ticks draw, at this client size, with the zoom-out before the second ----
printf '1 resize %d %d\n2 zoom-out\n' "$width" "$height" >"$work/linux/events.txt"
(cd "$work/linux" && "$linux" --ticks 2 --events events.txt --trace trace.txt --frames frames >/dev/null)
# Middles of the lines of a colour in a tick: "X Y" per line.
middles() {  # middles TICK "R G B"
  awk -v tick="tick $1" -v colour="$2" '
    /^tick / { in_tick = ($0 == tick) }
    in_tick && $1 == "line" && ($6 " " $7 " " $8) == colour { print int(($2 + $4) / 2), int(($3 + $5) / 2) }
  ' "$work/linux/trace.txt"
}
sky_probe="60 14"
ground_probe="60 150"

# ---- Pixels of the screen, relative to the client area ----
shot() {  # shot FILE
  import -window root -crop "${width}x${height}+${left}+${top}" +repage -depth 8 "$1"
}
colour_at() {  # colour_at FILE X Y -> "R,G,B"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
sky="150,196,255"
ground="196,255,196"
blue="0,0,255"
black="0,0,0"
expect_colour() {  # expect_colour FILE WHAT COLOUR "X Y"...
  local file=$1 what=$2 colour=$3
  shift 3
  local point
  for point in "$@"; do
    local found
    found=$(colour_at "$file" $point)
    [[ $found == "$colour" ]] || fail "$what: $found at $point in $(basename "$file"), not $colour"
  done
}
expect_not_colour() {  # expect_not_colour FILE WHAT COLOUR "X Y"...
  local file=$1 what=$2 colour=$3
  shift 3
  local point
  for point in "$@"; do
    [[ $(colour_at "$file" $point) != "$colour" ]] || fail "$what: still $colour at $point in $(basename "$file")"
  done
}
# The points whose colour in a frame is, or is not, the one given: a line's middle that a later
# drawing of its tick covers is no probe of that line.
where() {  # where FRAME is|not COLOUR "X Y"...
  local frame=$1 test=$2 colour=$3
  shift 3
  local point found
  for point in "$@"; do
    found=$(colour_at "$frame" $point)
    if [[ $test == is && $found == "$colour" || $test == not && $found != "$colour" ]]; then echo "$point"; fi
  done
}
tick1=$work/linux/frames/tick-0001.png
tick2=$work/linux/frames/tick-0002.png
mapfile -t blue_lines < <(middles 1 "0 0 255")
mapfile -t black_lines_1 < <(middles 1 "0 0 0")
mapfile -t black_lines_2 < <(middles 2 "0 0 0")
mapfile -t symbol < <(where "$tick1" is "$blue" "${blue_lines[@]}")
mapfile -t waypoint_before < <(where "$tick1" is "$black" "${black_lines_1[@]}")
mapfile -t waypoint_after < <(where "$tick2" is "$black" "${black_lines_2[@]}")
[[ ${#symbol[@]} -gt 0 && ${#waypoint_before[@]} -gt 0 && ${#waypoint_after[@]} -gt 0 ]] ||
  fail "the fixture draws no aircraft symbol or no waypoint"
# Points of the waypoint of one tick that the other tick leaves free: there the change shows.
mapfile -t moved_to < <(where "$tick1" not "$black" "${waypoint_after[@]}")
mapfile -t moved_from < <(where "$tick2" not "$black" "${waypoint_before[@]}")
[[ ${#moved_to[@]} -gt 0 && ${#moved_from[@]} -gt 0 ]] || fail "the zoom does not move the fixture's waypoint"
expect_colour "$work/linux/frames/tick-0001.png" "the headless sky" "$sky" "$sky_probe"
expect_colour "$work/linux/frames/tick-0001.png" "the headless ground" "$ground" "$ground_probe"

# ---- The first tick ----
first_tick=
for _ in $(seq 1 300); do
  import -window root -crop "1x1+$((left + ${sky_probe% *}))+$((top + ${sky_probe#* }))" +repage -depth 8 "$work/probe.png"
  if [[ $(colour_at "$work/probe.png" 0 0) == "$sky" ]]; then
    first_tick=$(now_ms)
    break
  fi
  sleep 0.05
done
[[ -n $first_tick ]] || fail "no sky within 15 seconds of the window's appearance"
# The next tick comes 4 seconds after the first.
sleep 0.5
shot "$work/first.png"
expect_colour "$work/first.png" "sky" "$sky" "$sky_probe"
# The sky's fill spans the width of the client area from its top-left; were the window not its
# client area alone (a frame of Wine's own), it would lie elsewhere.
sky_box=$(convert "$work/first.png" -fill black +opaque "rgb($sky)" -format %@ info: 2>/dev/null)
[[ $sky_box == ${width}x*+0+0 ]] || fail "the sky is the box $sky_box of the window, not $width pixels wide at its top-left"
expect_colour "$work/first.png" "ground" "$ground" "$ground_probe"
expect_colour "$work/first.png" "aircraft symbol" "$blue" "${symbol[@]}"
expect_colour "$work/first.png" "waypoint" "$black" "${waypoint_before[@]}"
echo "the first tick paints sky, ground, the aircraft symbol and the waypoint"

# ---- A click on the zoom-out button, at the client area's top-left, shows at the next tick ----
sleep 1
xdotool mousemove $((left + 5)) $((top + 5)) click 1
sleep 0.5
shot "$work/clicked.png"
after_click=$(($(now_ms) - first_tick))
((after_click < 3500)) || fail "the machine was too slow to look between two ticks (${after_click} ms)"
expect_colour "$work/clicked.png" "waypoint before the next tick" "$black" "${waypoint_before[@]}"
expect_not_colour "$work/clicked.png" "waypoint before the next tick" "$black" "${moved_to[@]}"
sleep "$(awk -v ms=$((5500 - after_click)) 'BEGIN { print ms / 1000 }')"
shot "$work/next.png"
after_next=$(($(now_ms) - first_tick))
((after_next < 7500)) || fail "the machine was too slow to look before the third tick (${after_next} ms)"
expect_colour "$work/next.png" "waypoint after the zoom" "$black" "${waypoint_after[@]}"
expect_not_colour "$work/next.png" "waypoint after the zoom" "$black" "${moved_from[@]}"
expect_colour "$work/next.png" "sky after the zoom" "$sky" "$sky_probe"
echo "the zoom-out click shows at the next tick, not before (${after_click} and ${after_next} ms after the first)"

# ---- A close request ends the program with 0 ----
# Alt+F4 as the system menu's Close; xdotool's complaint about the focus of a display without a
# window manager is of no interest.
xdotool key --window "$window" alt+F4 2>/dev/null
status=
for _ in $(seq 1 150); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" && status=0 || status=$?
    break
  fi
  sleep 0.1
done
pid_left=$pid
pid=
[[ -n $status ]] || { kill "$pid_left" 2>/dev/null; fail "the program did not end after the close request"; }
[[ $status -eq 0 ]] || fail "exit status $status after the close request, not 0"
if xdotool search --name '^Simulator_PC Program$' >/dev/null 2>&1; then fail "the window stays after the close request"; fi
echo "the close request ends the program with exit status 0"
