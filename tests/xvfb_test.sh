#!/usr/bin/env bash
# The real program under a real window manager: Xvfb with openbox, driven through the X server by
# xdotool, as a user's keyboard and mouse drive it, on a screen of the size given.
#  1. Enter on Button1, focused at start-up, opens its calculator; Tab and Enter open each next one.
#     Every calculator, on its first show, is transient for the launcher and placed beside it:
#     against the launcher's right edge, tops level, where the screen has room for it there; else
#     against its left edge; else whole on the screen, overlapping the launcher as little as a
#     window kept whole can.
#  2. In the sinks calculator: Enter on "Расчитать" with a text that is no number brings the error
#     box, Enter on its OK closes it, Enter on "Сброс" empties the field (so the next Enter on
#     "Расчитать" brings no box).
#     A calculator shown a second time is placed and owned the same way.
#  3. The launcher dragged to the screen's right edge: a calculator goes against its left edge.
#  4. The schedule (Ctrl+N) opens beside the launcher, both whole on the screen, not overlapping.
#  5. With QT_SCALE_FACTOR=1.5 the launcher is whole on the screen, and where the screen is lower
#     than it its column scrolls: Tab reaches Button26, and so do the mouse wheel and a click.
#  6. `paintcalc FILE` opens the schedule beside the launcher.
#   tests/xvfb_test.sh BUILD_DIR [WIDTHxHEIGHT]     (the screen: 1366x768 unless given)
# Exits 77 (skipped) where Xvfb, openbox, xdotool or x11-utils are not installed.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
screen=${2:-1366x768}
sw=${screen%x*}
sh=${screen#*x}
title="Velmori Калькулятор окраски"
source "$(dirname "$0")/xvfb_session.sh"
xvfb_require Xvfb openbox xdotool xwininfo xprop
xvfb_start "$screen"
echo "screen ${sw}x$sh"

# The frame of a managed window: "x y width height" from its position and _NET_FRAME_EXTENTS.
frame_of() {
    local info extents
    info=$(xwininfo -id "$1") || return 1
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    [[ -n $extents ]] || return 1
    IFS=, read -r left right top bottom <<<"$extents"
    awk -v l="$left" -v r="$right" -v t="$top" -v b="$bottom" '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { print x - l, y - t, w + l + r, h + t + b }' <<<"$info"
}
framed() { [[ -n $(frame_of "$1") ]]; }
# The program's mapped windows titled TITLE exactly.
shown_titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
# The mapped calculator window: the program's one mapped window other than the launcher.
calculator_shown() {
    local ids
    ids=$(xdotool search --onlyvisible --class '^paintcalc$' 2>/dev/null | grep -vx "$launcher" || true)
    [[ $(wc -w <<<"$ids") == 1 ]] && echo "$ids"
}
one_calculator() { [[ -n $(calculator_shown) ]]; }
key() { xdotool key --delay 30 "$@"; }
activate() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"; }

# start_program [NAME=VALUE...] [ARGUMENT...]: the program with those variables and arguments.
start_program() {
    local vars=() args=() a
    for a in "$@"; do [[ $a == *=* ]] && vars+=("$a") || args+=("$a"); done
    env QT_QPA_PLATFORM=xcb "${vars[@]}" "$build/paintcalc" "${args[@]}" >"$scratch/program.log" 2>&1 &
    program=$!
    pids+=("$program")
    launcher=
    find_launcher() { launcher=$(shown_titled "$title" | head -1) && [[ -n $launcher ]] && framed "$launcher"; }
    wait_for 20 find_launcher || fail "the launcher did not appear"
}
stop_program() {
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
}

# Whether the frame "x y w h" of a calculator is where it belongs beside the launcher's frame
# (lx ly lw lh) on the screen; says where it is and where it belongs otherwise.
placed_beside() {
    local x y w h
    read -r x y w h <<<"$1"
    local top=$((ly < sh - h ? ly : sh - h))
    ((top < 0)) && top=0
    local how
    if ((lx + lw + w <= sw)); then
        how="against the launcher's right edge"
        ((x == lx + lw && y == top)) && return 0
    elif ((lx - w >= 0)); then
        how="against the launcher's left edge"
        ((x == lx - w && y == top)) && return 0
    else
        local room=$((lx > sw - lx - lw ? lx : sw - lx - lw))
        local least=$((w - room))
        local overlap=$(((x + w < lx + lw ? x + w : lx + lw) - (x > lx ? x : lx)))
        ((overlap < 0)) && overlap=0
        how="whole on the screen, ${least}px over the launcher"
        ((x >= 0 && x + w <= sw && y == top && overlap == least)) && return 0
    fi
    echo "frame $x,$y ${w}x$h, expected $how (launcher $lx,$ly ${lw}x$lh, screen ${sw}x$sh)"
    return 1
}
owned_by_launcher() {
    local owner
    owner=$(xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
    [[ -n $owner ]] && (($(printf '%d' "$owner") == launcher))
}
# Whether two frames "x y w h" share any pixel.
overlapping() {
    local ax ay aw ah bx by bw bh
    read -r ax ay aw ah <<<"$1"
    read -r bx by bw bh <<<"$2"
    ((ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah))
}
# on_screen "x y w h" [SLACK]: the frame within the screen, give or take SLACK pixels (at a
# fractional scale factor the frame's edges round to whole pixels).
on_screen() {
    local x y w h s=${2:-0}
    read -r x y w h <<<"$1"
    ((x >= -s && y >= -s && x + w <= sw + s && y + h <= sh + s))
}
schedule_shown() { schedule=$(xdotool search --onlyvisible --name 'Ведомость окраски$' 2>/dev/null | head -1) && [[ -n $schedule ]] && framed "$schedule"; }
# Waits until the window's frame stops changing (placed, then perhaps moved by the program).
settled() {
    local before after
    before=$(frame_of "$1")
    sleep 0.3
    after=$(frame_of "$1")
    [[ $before == "$after" ]]
}

# --- 1. every calculator beside the launcher on its first show, transient for it --------------
start_program
activate "$launcher"
read -r lx ly lw lh <<<"$(frame_of "$launcher")"
on_screen "$lx $ly $lw $lh" || fail "the launcher's frame $lx,$ly ${lw}x$lh leaves the screen"
ok "launcher frame at ($lx,$ly), ${lw}x$lh"
seen=" "
for k in $(seq 26); do
    if ((k > 1)); then
        activate "$launcher"
        key Tab  # the launcher's focus is still on the previous button
    fi
    key Return
    calc=
    new_calculator() { calc=$(calculator_shown) && [[ $seen != *" $calc "* ]] && framed "$calc"; }
    wait_for 10 new_calculator || fail "Enter on Button$k opened no new calculator window"
    seen+="$calc "
    at() { placed_beside "$(frame_of "$calc")" >/dev/null; }
    wait_for 3 at || fail "calculator of Button$k: $(placed_beside "$(frame_of "$calc")")"
    owned_by_launcher "$calc" || fail "calculator of Button$k is not transient for the launcher"

    if ((k == 4)); then
        # The sinks: focus on Edit1, then Edit2, "Расчитать", "Сброс".
        activate "$calc"
        key Tab
        xdotool type --delay 30 "1,,5"
        key Tab Return
        box_open() { [[ $(shown_titled "$title" | grep -vxc "$launcher") == 1 ]]; }
        wait_for 10 box_open || fail "Enter on \"Расчитать\" with \"1,,5\" brought no error box"
        key Return
        box_closed() { [[ $(shown_titled "$title" | grep -vxc "$launcher") == 0 ]]; }
        wait_for 10 box_closed || fail "Enter on the box's OK did not close it"
        key Tab Return shift+Tab Return
        sleep 1
        box_closed || fail "after Enter on \"Сброс\" Enter on \"Расчитать\" still found \"1,,5\""
        ok "Enter presses \"Расчитать\", the box's OK and \"Сброс\""
    fi
done
ok "Enter on each of the 26 launcher buttons: each calculator beside the launcher on its first show ($(frame_of "$calc" | cut -d' ' -f1,2) the last), transient for it"

# A second show (Button25's calculator, hidden by Button26's press).
previous=$calc
activate "$launcher"
key shift+Tab Return
second_show() { calc=$(calculator_shown) && [[ $calc != "$previous" ]] && framed "$calc"; }
wait_for 10 second_show || fail "Enter on Button25 did not show its calculator again"
wait_for 3 at || fail "calculator of Button25, shown again: $(placed_beside "$(frame_of "$calc")")"
owned_by_launcher "$calc" || fail "calculator of Button25, shown again, is not transient for the launcher"
ok "shown again: beside the launcher and transient for it"

# --- 3. the launcher at the screen's right edge: a calculator against its left edge -----------
xdotool windowmove "$launcher" $((sw - lw)) "$ly"
moved() { read -r lx ly lw lh <<<"$(frame_of "$launcher")" && ((lx + lw == sw)); }
wait_for 5 moved || fail "the launcher did not move to the screen's right edge"
sleep 0.5
activate "$launcher"
previous=$calc
key shift+Tab Return  # Button24
wait_for 10 second_show || fail "Enter on Button24 did not show its calculator"
wait_for 3 at || fail "with the launcher at the right edge: $(placed_beside "$(frame_of "$calc")")"
ok "launcher at the right edge: the calculator at $(frame_of "$calc" | cut -d' ' -f1,2)"

# --- 4. the schedule beside the launcher --------------------------------------------------------
activate "$launcher"
key ctrl+n
wait_for 20 schedule_shown || fail "Ctrl+N opened no schedule window"
wait_for 5 settled "$schedule" || true
read -r lx ly lw lh <<<"$(frame_of "$launcher")"
sframe=$(frame_of "$schedule")
on_screen "$lx $ly $lw $lh" || fail "with the schedule open, the launcher's frame $lx,$ly ${lw}x$lh leaves the screen"
on_screen "$sframe" || fail "the schedule's frame $sframe leaves the screen"
! overlapping "$sframe" "$lx $ly $lw $lh" || fail "the schedule's frame $sframe covers the launcher's $lx $ly $lw $lh"
ok "Ctrl+N: the schedule at $sframe beside the launcher at $lx $ly $lw $lh"
stop_program

# --- 5. a large scale factor: the launcher whole, every button within reach --------------------
last_title="Калькулятор окраски дверных проемов - обрамление открытого проема"  # Button26's
start_program QT_SCALE_FACTOR=1.5
read -r lx ly lw lh <<<"$(frame_of "$launcher")"
on_screen "$lx $ly $lw $lh" 1 || fail "with QT_SCALE_FACTOR=1.5 the launcher's frame $lx,$ly ${lw}x$lh leaves the screen"
ok "with QT_SCALE_FACTOR=1.5 the launcher's frame is at ($lx,$ly), ${lw}x$lh"
activate "$launcher"
for _ in $(seq 25); do key Tab; done
key Return
last_shown() { [[ -n $(shown_titled "$last_title") ]]; }
wait_for 10 last_shown || fail "with QT_SCALE_FACTOR=1.5, Tab to Button26 and Enter did not open its calculator"
calc=$(shown_titled "$last_title")
read -r cx _ cw _ <<<"$(frame_of "$calc")"
((cx >= -1 && cx + cw <= sw + 1)) || fail "with QT_SCALE_FACTOR=1.5 the calculator runs past the screen's side: x $cx, width $cw"
# Back up the column by Shift+Tab: Button1's calculator takes the place of Button26's.
activate "$launcher"
for _ in $(seq 25); do key shift+Tab; done
key Return
last_hidden() { [[ -z $(shown_titled "$last_title") ]]; }
wait_for 10 last_hidden || fail "with QT_SCALE_FACTOR=1.5, Shift+Tab back to Button1 and Enter did not replace Button26's calculator"
# The mouse: the wheel over the launcher's column to its end, then a click on the last button.
read -r client_x client_y client_w client_h <<<"$(xwininfo -id "$launcher" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }')"
# Near the column's left side: Button1's calculator may cover the launcher's right part.
xdotool mousemove $((client_x + 80)) $((client_y + client_h / 2))
xdotool click --repeat 40 --delay 20 5
sleep 0.5
# Button26's middle is 27.5 pixels above the column's end, the status bar's 25 above the window's
# bottom: 79 screen pixels at the scale of 1.5.
xdotool mousemove $((client_x + 80)) $((client_y + client_h - 79)) click 1
wait_for 10 last_shown || fail "with QT_SCALE_FACTOR=1.5, the wheel and a click on the last button did not open its calculator"
ok "with QT_SCALE_FACTOR=1.5 Button26 opens its calculator by Tab and Enter, and by the wheel and a click"
activate "$launcher"
key ctrl+n
wait_for 20 schedule_shown || fail "with QT_SCALE_FACTOR=1.5, Ctrl+N opened no schedule window"
wait_for 5 settled "$schedule" || true
read -r lx ly lw lh <<<"$(frame_of "$launcher")"
sframe=$(frame_of "$schedule")
on_screen "$lx $ly $lw $lh" 1 || fail "with QT_SCALE_FACTOR=1.5 and the schedule open, the launcher's frame $lx,$ly ${lw}x$lh leaves the screen"
on_screen "$sframe" 1 || fail "with QT_SCALE_FACTOR=1.5 the schedule's frame $sframe leaves the screen"
ok "with QT_SCALE_FACTOR=1.5 the schedule at $sframe, the launcher at $lx $ly $lw $lh, both whole"
stop_program

# --- 6. a schedule named on the command line ---------------------------------------------------
start_program "$source_dir/docs/example-house.paintcalc"
wait_for 20 schedule_shown || fail "paintcalc FILE opened no schedule window"
wait_for 5 settled "$schedule" || true
read -r lx ly lw lh <<<"$(frame_of "$launcher")"
sframe=$(frame_of "$schedule")
on_screen "$lx $ly $lw $lh" && on_screen "$sframe" || fail "paintcalc FILE: the launcher $lx $ly $lw $lh or the schedule $sframe leaves the screen"
! overlapping "$sframe" "$lx $ly $lw $lh" || fail "paintcalc FILE: the schedule's frame $sframe covers the launcher's $lx $ly $lw $lh"
ok "paintcalc FILE: the schedule at $sframe beside the launcher at $lx $ly $lw $lh"
stop_program
echo "window manager test at ${sw}x$sh: passed"
