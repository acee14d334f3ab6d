#!/usr/bin/env bash
# The real program under a real window manager: Xvfb with openbox, driven through the X server by
# xdotool, as a user's keyboard drives it.
#  1. Enter on Button1, focused at start-up, opens its calculator; Tab and Enter open each next one.
#     Every calculator, on its first show, has its frame against the launcher's frame (left edge at
#     the launcher's right edge, top edges level) and is transient for the launcher.
#  2. In the sinks calculator: Enter on "Расчитать" with a text that is no number brings the error
#     box, Enter on its OK closes it, Enter on "Сброс" empties the field (so the next Enter on
#     "Расчитать" brings no box).
#     A calculator shown a second time is placed and owned the same way.
#  3. With QT_SCALE_FACTOR=1.5 on a screen too low for the launcher, its frame starts on the screen.
#   tests/xvfb_test.sh BUILD_DIR
# Exits 77 (skipped) where Xvfb, openbox, xdotool or x11-utils are not installed.
set -euo pipefail
build=$(cd "$1" && pwd)
title="Velmori Калькулятор окраски"
source "$(dirname "$0")/xvfb_session.sh"
xvfb_require Xvfb openbox xdotool xwininfo xprop
xvfb_start 1280x1024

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

start_program() {
    env QT_QPA_PLATFORM=xcb "$@" "$build/paintcalc" >"$scratch/program.log" 2>&1 &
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

# --- 1. every calculator flush on its first show, transient for the launcher -----------------
start_program
activate "$launcher"
read -r lx ly lw lh <<<"$(frame_of "$launcher")"
((lx >= 0 && ly >= 0 && lx + lw <= 1280 && ly + lh <= 1024)) || fail "the launcher's frame $lx,$ly ${lw}x$lh leaves the screen"
ok "launcher frame at ($lx,$ly), ${lw}x$lh"
expected="$((lx + lw)) $ly"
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
    at() { read -r x y _ <<<"$(frame_of "$calc")" && [[ "$x $y" == "$expected" ]]; }
    if ! wait_for 3 at; then
        fail "calculator of Button$k: frame at $(frame_of "$calc" | cut -d' ' -f1,2), expected at $expected (launcher frame $lx,$ly ${lw}x$lh)"
    fi
    owner=$(xprop -id "$calc" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
    [[ -n $owner ]] && (($(printf '%d' "$owner") == launcher)) ||
        fail "calculator of Button$k is not transient for the launcher (WM_TRANSIENT_FOR: ${owner:-none})"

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
ok "Enter on each of the 26 launcher buttons: each calculator's frame at ($expected) on its first show, transient for the launcher"

# A second show (Button25's calculator, hidden by Button26's press) after the user moved it.
previous=$calc
activate "$launcher"
key shift+Tab Return
second_show() { calc=$(calculator_shown) && [[ $calc != "$previous" ]] && framed "$calc"; }
wait_for 10 second_show || fail "Enter on Button25 did not show its calculator again (shown: $(for w in $(calculator_shown); do xprop -id $w WM_NAME; done), before: $previous, seen:$seen)"
wait_for 3 at || fail "calculator of Button25, shown again: frame at $(frame_of "$calc" | cut -d' ' -f1,2), expected at $expected"
owner=$(xprop -id "$calc" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[[ -n $owner ]] && (($(printf '%d' "$owner") == launcher)) || fail "calculator of Button25, shown again, is not transient for the launcher"
ok "shown again: against the launcher and transient for it"
stop_program

# --- 2. the launcher on a screen lower than itself -------------------------------------------
start_program QT_SCALE_FACTOR=1.5
read -r lx ly lw lh <<<"$(frame_of "$launcher")"
((lx >= 0 && ly >= 0)) || fail "with QT_SCALE_FACTOR=1.5 the launcher's frame starts at ($lx,$ly), off the screen"
ok "with QT_SCALE_FACTOR=1.5 the launcher's frame starts at ($lx,$ly), ${lw}x$lh"
stop_program
echo "window manager test: passed"
