#!/usr/bin/env bash
# The schedule in the real program under Xvfb with openbox, driven by xdotool as a user's keyboard
# drives it:
#  1. `paintcalc FILE` opens the schedule file in its window;
#  2. in the first calculator (opened from the launcher), a text typed into its first field and
#     "Добавить в ведомость" (Ctrl+Shift+S) add a row to the schedule with the mark open for typing;
#     a mark typed, Ctrl+S saves: the file has the row, read back by paintcalc-cli --schedule;
#  3. the program killed after an unsaved change: the next start offers the schedule back, and
#     Enter (its default, "Да") restores it, marked as changed;
#  4. `paintcalc --export-pdf` writes the sheet of the saved file without a display.
#   tests/schedule_xvfb_test.sh BUILD_DIR
# Exits 77 (skipped) where Xvfb, openbox, xdotool or x11-utils are not installed.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
title="Velmori Калькулятор окраски"
source "$(dirname "$0")/xvfb_session.sh"
xvfb_require Xvfb openbox xdotool xwininfo xprop pdftotext
xvfb_start 1600x1200

# The one mapped window whose title matches the pattern.
shown() {
    local ids
    ids=$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)
    [[ $(wc -w <<<"$ids") == 1 ]] && echo "$ids"
}
rows_of() { "$build/paintcalc-cli" --schedule "$1" | grep -c '^[0-9]' || true; }

file=$scratch/house.paintcalc
cp "$source_dir/docs/example-house.paintcalc" "$file"
rows=$(rows_of "$file")

# --- 1. paintcalc FILE ------------------------------------------------------------------
"$build/paintcalc" "$file" >"$scratch/program.log" 2>&1 &
program=$!
wait_for 20 shown "^house.paintcalc — Ведомость окраски\$" >/dev/null || fail "the schedule window did not open"
schedule=$(shown "^house.paintcalc — Ведомость окраски\$")
launcher=$(shown "^$title\$") || fail "no launcher"
ok "paintcalc FILE opens the schedule in its window"

# --- 2. a row from a calculator through its menu's shortcut, saved ---------------------------
xdotool windowactivate --sync "$launcher"
xdotool key --clearmodifiers space  # the launcher's first button, focused at start-up
calculator_shown() {
    local ids
    ids=$(xdotool search --onlyvisible --class '^paintcalc$' 2>/dev/null | grep -vx "$launcher" | grep -vx "$schedule" || true)
    [[ $(wc -w <<<"$ids") == 1 ]] && echo "$ids"
}
wait_for 10 calculator_shown >/dev/null || fail "the first calculator did not open"
calculator=$(calculator_shown)
xdotool windowactivate --sync "$calculator"
sleep 0.3
xdotool key --clearmodifiers Tab Tab  # past Расчитать and Сброс to the first diameter
xdotool type --delay 30 "2,5"
xdotool key --clearmodifiers ctrl+shift+s
active_is() { [[ $(xdotool getactivewindow) == "$1" ]]; }
wait_for 10 active_is "$schedule" || fail "the schedule window did not come up after Добавить в ведомость"
xdotool type --delay 30 "XV-1"
xdotool key --clearmodifiers Return
sleep 0.3
xdotool key --clearmodifiers ctrl+s
saved() { [[ $(rows_of "$file") == $((rows + 1)) ]]; }
wait_for 10 saved || fail "the file does not have $((rows + 1)) rows after Ctrl+S"
last=$("$build/paintcalc-cli" --schedule "$file" | grep '^[0-9]' | tail -1)
[[ $last == "$((rows + 1))	XV-1	"* ]] || fail "the added row reads: $last"
grep -q '"2,5"' "$file" || fail "the row does not hold the text typed into the calculator: $(tail -c 400 "$file")"
ok "Добавить в ведомость adds the calculator's row, its mark typed, Ctrl+S saves it ($last)"

# --- 3. killed with an unsaved change: offered back at the next start -------------------
xdotool windowactivate --sync "$schedule"
xdotool key --clearmodifiers ctrl+d  # duplicates the current row: an unsaved change
recovery_written() { compgen -G "$XDG_STATE_HOME/paintcalc/recovery/*.paintcalc" >/dev/null; }
wait_for 10 recovery_written || fail "no recovery file after a change"
kill -KILL "$program"
wait "$program" 2>/dev/null || true
program=
saved_bytes=$(md5sum <"$file")
"$build/paintcalc" >"$scratch/program.log" 2>&1 &
program=$!
question() {
    local id
    for id in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
        [[ $(xwininfo -id "$id" | awk '/^ *Height:/ { print $NF }') -lt 400 ]] && echo "$id" && return 0
    done
    return 1
}
wait_for 20 question >/dev/null || fail "the next start did not offer the schedule back"
xdotool windowactivate --sync "$(question)"
xdotool key --clearmodifiers Return
wait_for 10 shown "^house.paintcalc\\*? — Ведомость окраски\$" >/dev/null ||
    fail "the schedule was not restored: $(xdotool search --onlyvisible --name Ведомость getwindowname %@ 2>/dev/null)"
[[ $(md5sum <"$file") == "$saved_bytes" ]] || fail "the restore wrote the file"
ok "after a kill the next start offers the schedule back and restores it"
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
program=

# --- 4. the sheet as a PDF, without a display -----------------------------------------------
env -u DISPLAY "$build/paintcalc" --export-pdf "$file" "$scratch/house.pdf" || fail "--export-pdf failed"
pdftotext "$scratch/house.pdf" "$scratch/house.txt"
grep -q "Ведомость подсчета площадей окраски" "$scratch/house.txt" || fail "the PDF has no sheet title"
grep -q "XV-1" "$scratch/house.txt" || fail "the PDF lacks the added row"
ok "paintcalc --export-pdf writes the sheet"
