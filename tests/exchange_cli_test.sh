#!/usr/bin/env bash
# paintcalc-cli --schedule FILE --export OUT.gge|OUT.arp: the quantities in both files add up to the
# totals --schedule prints, to the hundredth; the bill of quantities is well formed (and valid
# against the ministry's schema where the project's shared folder is here); rows left out are
# reported and make the exit code 1 as usual; a file that cannot be used or written gives 2, a
# Russian reason and nothing at the target; usage errors give 64.
#   tests/exchange_cli_test.sh BIN_DIR SOURCE_DIR
set -uo pipefail
cli=$(cd "$1" && pwd)/paintcalc-cli
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

schema=
for dir in "${PAINTCALC_SHARED:-}" "$source_dir/../shared" /work/shared; do
    if [[ -n $dir && -f $dir/exchange/QuantityTakeoff.xsd ]]; then schema=$dir/exchange/QuantityTakeoff.xsd; break; fi
done
[[ -n $schema ]] || echo "exchange_cli: the schema (../shared/exchange/QuantityTakeoff.xsd) is not here; only well-formedness is checked"
command -v xmllint >/dev/null || { echo "FAIL: no xmllint (libxml2-utils)"; exit 1; }

# The sum of a .gge's quantities and of an .arp's work items (field 26, in m2 or 100 m2), in
# hundredths of m2, exactly.
gge_sum() {
    python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as E
from decimal import Decimal
print(int(sum(Decimal(q.text) for q in E.parse(sys.argv[1]).getroot().iter('Quantity')) * 100))
PY
}
arp_sum() {
    python3 - "$1" <<'PY'
import sys
from decimal import Decimal
total = Decimal(0)
for line in open(sys.argv[1], 'rb').read().decode('cp866').split('\r\n'):
    f = line.split('#')
    if f[0] == '20':
        total += Decimal(f[26]) * (100 if f[3] == '100 м2' else 1)
print(int(total * 100))
PY
}
schedule_total() {  # the TOTAL line's m2, in hundredths
    "$cli" --schedule "$1" | awk -F'\t' '$1 == "TOTAL" { sub(",", "", $3); print $3 + 0 }'
}

# The guide's house, and a schedule of every calculator with a failing row, a flagged row and
# hostile marks.
cp "$source_dir/docs/example-house.paintcalc" "$work/house.paintcalc"
python3 - "$work/every.paintcalc" <<'PY'
import json, sys
rows = [
 ("kalkulyat61", {"Edit1": "2*5", "Edit3": "3*19", "Edit2": "5", "Edit4": "76"}, []),
 ("trubisfason", {"Edit3": "2,7*2*4", "Edit2": "10+2,5"}, []),
 ("chuguntrubi", {"Edit3": "12", "Edit4": "(3+4)/2"}, []),
 ("moika", {"Edit2": "0,6*0,5*3"}, []), ("vanna", {"Edit2": "1,7*0,75"}, []), ("smivbachok", {"Edit2": "3"}, []),
 ("chugunradiator", {"Edit2": "7*4+10*2"}, []), ("chugunradiatori", {"Edit2": "12"}, []),
 ("leppotolok", {"Edit1": "100", "Edit2": "2,5*2"}, []), ("kessonpotolok", {"Edit2": "2,1"}, []),
 ("rebristperekritiya", {"Edit2": "6*4,5"}, []), ("vagonka", {"Edit2": "2,5*4-1,2*0,8"}, []),
 ("brevno", {"Edit2": "2,1"}, []), ("lepizdeliya", {"Edit2": "1,5*2", "Edit3": "1"}, ["CheckBox2"]),
 ("prostreshetki", {"Edit2": "1,2*3"}, []), ("sredniereshetki", {"Edit2": "2"}, []),
 ("slozhniereshetki", {"Edit2": "2,5*2"}, []), ("volnistlisti", {"Edit2": "12/5"}, []),
 ("oknarazdvizh", {"Edit2": "1,5*1,2*6", "Edit3": "2"}, ["CheckBox1"]),
 ("oknasparen", {"Edit2": "1,2*1,5", "Edit3": "1"}, ["CheckBox3", "CheckBox4"]),
 ("oknapromish", {"Edit2": "1,8*1,2*2", "Edit3": "2"}, ["CheckBox1"]),
 ("dveribalkon", {"Edit2": "0,8*2,1*3", "Edit3": "2"}, ["CheckBox2", "CheckBox6"]),
 ("dverigluhie", {"Edit2": "0,97*2,07*2"}, ["CheckBox1", "CheckBox7"]),
 ("dveriosteklenie", {"Edit2": "0,8*2*4"}, ["CheckBox3"]), ("shkafniedveri", {"Edit2": "0,7*3"}, []),
 ("arka", {"Edit2": "(1,2+0,9)*2"}, ["CheckBox3"]),
 ("oknarazdvizh", {"Edit2": "1", "Edit3": "3"}, ["CheckBox1"]),
]
hostile = "<&]]># \n\u0000😀 «№»"
doc = {"format": "paintcalc-schedule", "version": 1,
       "header": {"object": hostile, "estimator": "Иванова", "date": "17.12.2026", "note": ""},
       "rows": [{"mark": f"{u} {hostile}", "unit": u, "fields": f, "ticks": t, "note": hostile} for u, f, t in rows]}
doc["rows"].append({"mark": "помеченная", "unit": "vanna", "fields": {"Edit2": "1"}, "shown": {"Edit1": "9"}})
json.dump(doc, open(sys.argv[1], "w"), ensure_ascii=False)
PY

for name in house every; do
    want=$(schedule_total "$work/$name.paintcalc")
    expected_rc=0
    [[ $name == every ]] && expected_rc=1
    "$cli" --schedule "$work/$name.paintcalc" --export "$work/$name.gge" >"$work/out" 2>"$work/err"
    rc=$?
    [[ $rc == "$expected_rc" ]] || fail "$name.gge: exit $rc, expected $expected_rc: $(cat "$work/err")"
    verdict=$(xmllint --noout ${schema:+--schema "$schema"} "$work/$name.gge" 2>&1) || fail "$name.gge: $verdict"
    got=$(gge_sum "$work/$name.gge")
    # The flagged row counts in --schedule's total, but is not exported: 3 m2 of the bath.
    [[ $name == every ]] && want=$((want - 300))
    [[ $got == "$want" ]] || fail "$name.gge: quantities add up to $got hundredths, --schedule says $want"
    for mode in "" --by-mark; do
        "$cli" --schedule "$work/$name.paintcalc" --export "$work/$name.arp" $mode >/dev/null 2>"$work/err"
        rc=$?
        [[ $rc == "$expected_rc" ]] || fail "$name.arp $mode: exit $rc, expected $expected_rc"
        got=$(arp_sum "$work/$name.arp")
        [[ $got == "$want" ]] || fail "$name.arp $mode: quantities add up to $got hundredths, --schedule says $want"
    done
done
# What was left out, and the replaced texts, are reported.
"$cli" --schedule "$work/every.paintcalc" --export "$work/every.arp" >/dev/null 2>"$work/err"
grep -q "Не выгружено строк: 2 (расчет закончился ошибкой: 1; сохраненный результат отличается от пересчитанного: 1)" "$work/err" ||
    fail "every.arp: the rows left out are not reported: $(head -3 "$work/err")"
grep -q "«😀» (U+1F600) заменен на «?»" "$work/err" || fail "every.arp: the emoji's replacement is not reported"
grep -q "U+0000" <("$cli" --schedule "$work/every.paintcalc" --export "$work/x.gge" 2>&1 >/dev/null) ||
    fail "every.gge: the NUL's replacement is not reported"

# A file that cannot be used, a folder that is not there, a device: exit 2, a Russian reason,
# nothing at the target.
echo '{"format": "paintcalc-schedule", "version": 1, "rows": [' >"$work/damaged.paintcalc"
for ext in gge arp; do
    out=$("$cli" --schedule "$work/damaged.paintcalc" --export "$work/damaged.$ext" 2>&1)
    [[ $? == 2 && ! -e $work/damaged.$ext ]] || fail "damaged → .$ext: expected exit 2 and no file"
    out=$("$cli" --schedule "$work/house.paintcalc" --export "$work/нет/дом.$ext" 2>&1 >/dev/null)
    [[ $? == 2 ]] || fail "missing folder → .$ext: expected exit 2"
    [[ $out == "paintcalc-cli: файл «$work/нет/дом.$ext» не записан: такого файла или папки нет" ]] ||
        fail "missing folder → .$ext: $out"
    ln -s /dev/full "$work/full.$ext"
    out=$("$cli" --schedule "$work/house.paintcalc" --export "$work/full.$ext" 2>&1 >/dev/null)
    [[ $? == 2 && $out == *"не обычный файл"* ]] || fail "a link to /dev/full → .$ext: $out"
    [[ -c /dev/full ]] || fail "/dev/full is no longer a device"
done
# The spreadsheet and the CSV never replace a device a link leads to either.
for ext in csv xlsx; do
    ln -s /dev/full "$work/full.$ext"
    out=$("$cli" --schedule "$work/house.paintcalc" --export "$work/full.$ext" 2>&1 >/dev/null)
    [[ $? == 2 && $out == *"не обычный файл"* ]] || fail "a link to /dev/full → .$ext: $out"
    [[ -c /dev/full ]] || fail "/dev/full is no longer a device"
done

# Usage errors.
for args in "--export $work/x.txt" "--export $work/x.gge --by-mark" "--export $work/x.arp --by-group" "--by-mark"; do
    # shellcheck disable=SC2086
    "$cli" --schedule "$work/house.paintcalc" $args >/dev/null 2>&1
    rc=$?
    [[ $rc == 64 ]] || fail "--schedule FILE $args: exit $rc, expected 64"
done

[[ $failed == 0 ]] && echo "exchange_cli: all passed"
exit $failed
