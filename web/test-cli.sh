#!/usr/bin/env bash
# The WebAssembly headless tool against the native one: the same random mix of batch lines (with
# and without traces), single presses, the listings, schedules (sound, odd and damaged) with their
# CSV exports, and the worked examples where they are at hand. Standard output, standard error,
# exit codes and exported files must agree byte for byte.
# Usage: web/test-cli.sh NATIVE-CLI WASM-CLI.js [LINES [SEED]]   (default 100000 lines, seed 1)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$1
wasm=$2
lines=${3:-100000}
seed=${4:-1}
node=(node "$wasm")
# Without a web build (web/build-core.sh) or Node there is nothing to compare: skipped.
if [[ ! -f $wasm ]] || ! command -v node >/dev/null; then
    echo "web-cli: no WebAssembly build at '$wasm' (web/build-core.sh) or no node: skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "DIFFERS: $*"
    failures=$((failures + 1))
}

# Runs one command line through both tools (standard input from $in) and compares everything.
in=/dev/null
same() {
    local label=$1
    shift
    timeout 300 "$native" "$@" <"$in" >"$work/n.out" 2>"$work/n.err"
    local nrc=$?
    timeout 300 "${node[@]}" "$@" <"$in" >"$work/w.out" 2>"$work/w.err"
    local wrc=$?
    if ((nrc != wrc)); then
        fail "$label: exit code $nrc (native) vs $wrc (wasm)"
    elif ! cmp -s "$work/n.out" "$work/w.out"; then
        fail "$label: standard output"
        diff <(head -c 100000 "$work/n.out") <(head -c 100000 "$work/w.out") | head -6
    elif ! cmp -s "$work/n.err" "$work/w.err"; then
        fail "$label: standard error"
        diff "$work/n.err" "$work/w.err" | head -6
    fi
}

# The usage text: the web build names only what it has (no spreadsheet, exchange or import
# files), so the lines of --schedule and --import are left out of the comparison.
same_usage() {
    local label=$1
    shift
    "$native" "$@" </dev/null >"$work/n.out" 2>"$work/n.err"
    local nrc=$?
    "${node[@]}" "$@" </dev/null >"$work/w.out" 2>"$work/w.err"
    local wrc=$?
    local f
    for f in n.out n.err w.out w.err; do sed -i '/--schedule FILE\|--import FILE\|--export writes/d' "$work/$f"; done
    if ((nrc != wrc)); then
        fail "$label: exit code $nrc (native) vs $wrc (wasm)"
    elif ! cmp -s "$work/n.out" "$work/w.out" || ! cmp -s "$work/n.err" "$work/w.err"; then
        fail "$label: the usage text"
        diff "$work/n.out" "$work/w.out" | head -6
        diff "$work/n.err" "$work/w.err" | head -6
    fi
}

milliseconds() { echo $(($(date +%s%N) / 1000000)); }

# The mix: every calculator, ordinary and hostile texts, refusals.
python3 "$here/gen-mix.py" "$native" "$lines" "$seed" >"$work/mix.tsv" || exit 2
total=$(wc -l <"$work/mix.tsv")
for mode in "--batch" "--trace --batch"; do
    t0=$(milliseconds)
    "$native" $mode <"$work/mix.tsv" >"$work/n.out" 2>"$work/n.err"
    nrc=$?
    t1=$(milliseconds)
    "${node[@]}" $mode <"$work/mix.tsv" >"$work/w.out" 2>"$work/w.err"
    wrc=$?
    t2=$(milliseconds)
    printf '%s: %d lines in, %d lines out; native %d ms, wasm %d ms\n' "$mode" "$((total + 1))" \
        "$(wc -l <"$work/n.out")" "$((t1 - t0))" "$((t2 - t1))"
    ((nrc == wrc)) || fail "$mode: exit code $nrc vs $wrc"
    if ! cmp -s "$work/n.out" "$work/w.out"; then
        fail "$mode: standard output"
        diff "$work/n.out" "$work/w.out" | head -10
        if [[ $mode == --batch ]]; then  # an answer a line: the input of the first difference
            at=$(cmp "$work/n.out" "$work/w.out" | grep -o '[0-9]*$')
            echo "input line $at: $(sed -n "${at}p" "$work/mix.tsv" | head -c 300)"
        fi
    fi
    cmp -s "$work/n.err" "$work/w.err" || fail "$mode: standard error"
done
# Standard input cut short of its newline, and empty.
printf 'vanna\tEdit2=2,5' >"$work/short"
in=$work/short same "batch without the last newline" --batch
in=/dev/null same "empty batch" --batch

# Single presses: lines of the mix as arguments (without bytes the shell cannot pass).
in=/dev/null
n=0
while IFS=$'\t' read -r -a cells; do
    ((${#cells[@]} > 0)) || continue
    same "press ${cells[*]:0:4}" "${cells[@]}"
    same "traced press ${cells[*]:0:4}" --trace "${cells[@]}"
    n=$((n + 1))
    ((n < 40)) || break
done < <(LC_ALL=C grep -a -v $'[\x80-\xff\r]' "$work/mix.tsv" | awk 'NR % 97 == 5')
echo "single presses: $((n * 2)) compared"

# The listings, the usage and the refusals of the command line.
same "--list" --list
same_usage "--help" --help
same "--version" --version
same_usage "no arguments"
same "--describe nosuch" --describe nosuch
same "unknown unit" nosuch Edit1=1
same_usage "--trace --list" --trace --list
same "bad setting" vanna Edit2
same "setting twice" vanna Edit2=1 Edit2=2
same "unknown control" vanna Edit9=1
same_usage "unknown option" --nosuch
while IFS=$'\t' read -r unit _; do
    same "--describe $unit" --describe "$unit"
done < <("$native" --list)

# Schedules: random ones with formulas and odd marks, the example house, and damaged files.
mkdir -p "$work/s"
for s in 1 2 3; do
    python3 "$here/gen-mix.py" "$native" 1500 "$s" --schedule >"$work/s/random$s.paintcalc"
done
[[ -f $here/../docs/example-house.paintcalc ]] && cp "$here/../docs/example-house.paintcalc" "$work/s/house.paintcalc"
head -c 5000 "$work/s/random1.paintcalc" >"$work/s/cut.paintcalc"
{ head -c 3000 "$work/s/random2.paintcalc"; printf '\xff\xfe'; tail -c +3001 "$work/s/random2.paintcalc"; } >"$work/s/bytes.paintcalc"
printf '{"format": "other", "version": 1, "rows": []}' >"$work/s/foreign.paintcalc"
printf '{"format": "paintcalc-schedule", "version": 7, "rows": []}' >"$work/s/newer.paintcalc"
printf '{"format": "paintcalc-schedule", "version": 1, "rows": [{"unit": "vanna", "fields": {"Edit2": 1}}]}' >"$work/s/types.paintcalc"
: >"$work/s/empty.paintcalc"
mkdir "$work/s/folder.paintcalc"
mkfifo "$work/s/pipe.paintcalc"
checked=0
for f in "$work"/s/*.paintcalc "$work/s/missing.paintcalc" /dev/null; do
    same "--schedule $(basename "$f")" --schedule "$f"
    rm -f "$work/n.csv" "$work/w.csv"
    "$native" --schedule "$f" --export "$work/n.csv" >"$work/n.out" 2>"$work/n.err"
    nrc=$?
    "${node[@]}" --schedule "$f" --export "$work/w.csv" >"$work/w.out" 2>"$work/w.err"
    wrc=$?
    sed -i "s|$work/[nw].csv|OUT.csv|g" "$work/n.err" "$work/w.err"
    ((nrc == wrc)) || fail "--export csv $(basename "$f"): exit code $nrc vs $wrc"
    cmp -s "$work/n.out" "$work/w.out" || fail "--export csv $(basename "$f"): standard output"
    cmp -s "$work/n.err" "$work/w.err" || fail "--export csv $(basename "$f"): standard error"
    if [[ -e $work/n.csv || -e $work/w.csv ]]; then
        cmp -s "$work/n.csv" "$work/w.csv" || fail "--export csv $(basename "$f"): the CSV file"
    fi
    checked=$((checked + 1))
done
same "--export to a missing folder" --schedule "$work/s/random1.paintcalc" --export "$work/no/such/x.csv"
same_usage "--export of another kind" --schedule "$work/s/random1.paintcalc" --export "$work/x.txt"
echo "schedules: $checked files compared, with their CSV"

# The worked examples, through a launcher the check script can run.
check=${PAINTCALC_ACCEPTANCE:-$here/../../shared/acceptance/check}
[[ -x $check ]] || check=/work/shared/acceptance/check
if [[ -x $check ]]; then
    printf '#!/bin/sh\nexec node "%s" "$@"\n' "$(cd "$(dirname "$wasm")" && pwd)/$(basename "$wasm")" >"$work/wasm-cli"
    chmod +x "$work/wasm-cli"
    "$check" "$native" | tail -1 >"$work/n.check"
    "$check" "$work/wasm-cli" | tail -1 >"$work/w.check"
    echo "worked examples: native $(cat "$work/n.check"); wasm $(cat "$work/w.check")"
    cmp -s "$work/n.check" "$work/w.check" || fail "worked examples"
fi

if ((failures > 0)); then
    echo "web-cli: $failures differences"
    exit 1
fi
echo "web-cli: the WebAssembly tool and the native tool agree"
