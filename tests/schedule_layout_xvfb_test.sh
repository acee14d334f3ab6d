#!/usr/bin/env bash
# The schedule window's layout on real screens: test_schedule_window's layoutFitsTheScreen under Xvfb
# with openbox at 1366x768, 1280x1024 and 1920x1080, in a Russian locale where there is one.
#   tests/schedule_layout_xvfb_test.sh PATH/TO/test_schedule_window
# Exits 77 (skipped) where Xvfb, openbox or x11-utils are not installed.
set -euo pipefail
test_program=$1
here=$(cd "$(dirname "$0")" && pwd)
for size in 1366x768 1280x1024 1920x1080; do
    (
        source "$here/xvfb_session.sh"
        xvfb_require Xvfb openbox xprop
        xvfb_start "$size"
        if locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8; fi
        PAINTCALC_LAYOUT_TEST=1 "$test_program" -platform xcb layoutFitsTheScreen >"$scratch/out" 2>&1 ||
            fail "$size: $(grep -E 'FAIL|Loc|QINFO|Sanitizer|SUMMARY|#[0-9]+ ' "$scratch/out")"
        grep -q '^PASS   : TestScheduleWindow::layoutFitsTheScreen' "$scratch/out" || fail "$size: $(cat "$scratch/out")"
        ok "$(grep -o 'QINFO.*' "$scratch/out" | sed 's/^QINFO *: *TestScheduleWindow::layoutFitsTheScreen() //')"
    )
done
