#!/usr/bin/env bash
# Runs the examples of the user guide and compares what they print with what the guide shows.
# The examples are the ```console blocks of README.md: a line "$ command" (continued by lines
# ending in "\") is run by bash, with the built paintcalc-cli first on PATH, in one scratch
# folder for the whole guide; the lines after it, up to the next "$ " line or the block's end,
# are its expected output (standard output and standard error). "$ cat FILE" of a file that is
# not there yet first writes FILE from the lines the guide shows (the file the reader is to make).
#   tests/readme_test.sh README.md BIN_DIR
set -uo pipefail
readme=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bin=$(cd "$2" && pwd)
[[ -x $bin/paintcalc-cli ]] || { echo "FAIL: no paintcalc-cli in $bin"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
command=
expected=()
line_no=0
command_line=0

run_example() {
    [[ -n $command ]] || return 0
    local file
    if [[ $command =~ ^cat\ ([A-Za-z0-9._-]+)$ ]]; then
        file=${BASH_REMATCH[1]}
        [[ -e $work/$file ]] || printf '%s\n' "${expected[@]}" >"$work/$file"
    fi
    local actual want
    actual=$(cd "$work" && PATH="$bin:$PATH" bash -c "$command" 2>&1)
    want=$(printf '%s\n' "${expected[@]}")
    if [[ $actual == "$want" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: README.md:$command_line: \$ $command"
        diff <(printf '%s\n' "$want") <(printf '%s\n' "$actual") | sed 's/^/    /'
    fi
    command=
    expected=()
}

in_block=no
continued=no
while IFS= read -r line || [[ -n $line ]]; do
    line_no=$((line_no + 1))
    if [[ $in_block == no ]]; then
        [[ $line == '```console' ]] && in_block=yes
        continue
    fi
    if [[ $line == '```' ]]; then
        run_example
        in_block=no
        continue
    fi
    if [[ $continued == yes ]]; then
        command+=$'\n'$line
        [[ $line == *\\ ]] || continued=no
        continue
    fi
    if [[ $line == '$ '* ]]; then
        run_example
        command=${line#\$ }
        command_line=$line_no
        [[ $line == *\\ ]] && continued=yes
        continue
    fi
    [[ -n $command ]] && expected+=("$line")
done <"$readme"
[[ $in_block == no ]] || { echo "FAIL: README.md ends inside a console block"; failed=$((failed + 1)); }

echo "readme examples: $passed passed, $failed failed"
((passed > 0 && failed == 0))
