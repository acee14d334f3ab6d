#!/usr/bin/env bash
# The software extended type through the whole headless tool: paintcalc-cli built on SoftExtended gives
# the same bytes (output, messages, exit codes, CSV exports) as paintcalc-cli on the hardware long
# double, over a random mix of presses of all 26 calculators (--batch, --trace --batch, single presses)
# and schedules with formulas (--schedule, --export CSV).
#   tests/soft_extended_cli_test.sh HARDWARE_CLI SOURCE_DIR SOFT_BUILD_DIR [SOFT_CLI] [LINES]
# Without SOFT_CLI the software build is configured (PAINTCALC_SOFT_EXTENDED=ON) and brought up to
# date in SOFT_BUILD_DIR first.
set -uo pipefail
hard=$1 src=$2 softdir=$3 soft=${4:-} lines=${5:-40000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if [[ -z $soft ]]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    if ! cmake -S "$src" -B "$softdir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAINTCALC_SOFT_EXTENDED=ON \
        "${launcher[@]}" >"$work/configure.log" 2>&1; then
        cat "$work/configure.log"
        echo "FAIL: configuring the software build"
        exit 1
    fi
    if ! cmake --build "$softdir" -j2 --target paintcalc-cli >"$work/build.log" 2>&1; then
        tail -40 "$work/build.log"
        echo "FAIL: building the software build"
        exit 1
    fi
    soft=$softdir/paintcalc-cli
fi

# Runs both tools with the same arguments and standard input; compares output, messages, exit code.
same() {  # same NAME INPUT -- args...
    local name=$1 input=$2
    shift 3
    "$hard" "$@" <"$input" >"$work/h.out" 2>"$work/h.err"
    local hrc=$?
    "$soft" "$@" <"$input" >"$work/s.out" 2>"$work/s.err"
    local src=$?
    [[ $hrc == "$src" ]] || fail "$name: exit $src, the hardware build's $hrc"
    cmp -s "$work/h.out" "$work/s.out" || fail "$name: output differs: $(diff "$work/h.out" "$work/s.out" | head -4)"
    cmp -s "$work/h.err" "$work/s.err" || fail "$name: messages differ: $(diff "$work/h.err" "$work/s.err" | head -4)"
    [[ -s $work/h.out || -s $work/h.err ]] || fail "$name: no output at all"
}

python3 "$src/tests/make_press_mix.py" "$hard" 23 "$lines" >"$work/mix.tsv" || exit 1
same "--batch over $lines lines" "$work/mix.tsv" -- --batch
grep -q RESULT "$work/h.out" && grep -q CONVERT_ERROR "$work/h.out" && grep -q FP_ERROR "$work/h.out" ||
    fail "the mix lacks results, conversion errors or floating-point errors"
for unit in $("$hard" --list | cut -f1); do
    grep -q "^$unit	" "$work/mix.tsv" || fail "the mix lacks $unit"
done

head -n 5000 "$work/mix.tsv" >"$work/mix5k.tsv"
same "--trace --batch" "$work/mix5k.tsv" -- --trace --batch

# Single presses, plain and traced: the first lines of the mix as command lines.
n=0
while IFS=$'\t' read -r -a press && ((n < 40)); do
    n=$((n + 1))
    same "press $n: ${press[*]}" /dev/null -- "${press[@]}"
    same "traced press $n: ${press[*]}" /dev/null -- --trace "${press[@]}"
done <"$work/mix.tsv"

# Schedules with formulas, as printed and as exported to CSV.
for seed in 5 6 7; do
    python3 "$src/tests/make_press_mix.py" "$hard" "$seed" 3000 --schedule >"$work/s$seed.paintcalc" || exit 1
    same "--schedule (seed $seed)" /dev/null -- --schedule "$work/s$seed.paintcalc"
    same "--schedule --export (seed $seed)" /dev/null -- --schedule "$work/s$seed.paintcalc" --export "$work/h$seed.csv"
    "$soft" --schedule "$work/s$seed.paintcalc" --export "$work/s$seed.csv" >/dev/null 2>&1
    [[ -s $work/h$seed.csv ]] || fail "no CSV export (seed $seed)"
    cmp -s "$work/h$seed.csv" "$work/s$seed.csv" || fail "the CSV exports differ (seed $seed)"
done

((failed == 0)) && echo "OK: the software and the hardware extended type give the same bytes"
exit $failed
