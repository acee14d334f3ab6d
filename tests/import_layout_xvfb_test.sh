#!/usr/bin/env bash
# The import dialog's layout on real screens: test_import_window's dialogFitsTheScreen under Xvfb
# with openbox at 1366x768 and 1920x1080, in a Russian locale where there is one.
#   tests/import_layout_xvfb_test.sh PATH/TO/test_import_window
# Exits 77 (skipped) where Xvfb, openbox or x11-utils are not installed.
set -euo pipefail
test_program=$1
here=$(cd "$(dirname "$0")" && pwd)
for size in 1366x768 1920x1080; do
    (
        source "$here/xvfb_session.sh"
        xvfb_require Xvfb openbox xprop
        xvfb_start "$size"
        if locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8; fi
        PAINTCALC_LAYOUT_TEST=1 "$test_program" -platform xcb dialogFitsTheScreen keyboardAlone >"$scratch/out" 2>&1 ||
            fail "$size: $(grep -E 'FAIL|Loc|QINFO|Sanitizer|SUMMARY|#[0-9]+ ' "$scratch/out")"
        grep -q '^PASS   : TestImportWindow::dialogFitsTheScreen' "$scratch/out" || fail "$size: $(cat "$scratch/out")"
        ok "$(grep -o 'QINFO.*' "$scratch/out" | sed 's/^QINFO *: *TestImportWindow::dialogFitsTheScreen() //')"
    )
done
