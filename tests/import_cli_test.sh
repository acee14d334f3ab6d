#!/usr/bin/env bash
# paintcalc-cli --import: a table made into a schedule with and without a mapping file, its
# rows computing as the same rows typed by hand, and the exit codes of every refusal.
#   tests/import_cli_test.sh BIN_DIR
set -uo pipefail
cli=$(cd "$1" && pwd)/paintcalc-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
cd "$work" || exit 1

# Counts by floor under a two-line header, in Windows-1251 as CAD programs save it.
printf '%s\n' 'Спецификация заполнения проемов' \
    'Поз.;Обозначение;Наименование;Количество;;;Примечание' \
    ';;;1 эт.;2 эт.;Всего;' \
    'ОК-1;ОП Б2 1470-1460;Окно ПВХ;4;5;9;' \
    'Д-1;ДГ 21-9;Дверь глухая;3;;3;' \
    'Итого;;;7;5;12;' | iconv -f UTF-8 -t CP1251 >floors.csv

run() {  # run NAME EXIT-CODE -- command...; the output in $out
    local name=$1 code=$2
    shift 3
    out=$("$@" 2>&1)
    local rc=$?
    [[ $rc == "$code" ]] || fail "$name: exit $rc, expected $code; output: $out"
}
has() {  # has NAME TEXT: $out holds the line TEXT
    grep -qxF -- "$2" <<<"$out" || fail "$1: no line '$2' in: $out"
}

# Without a mapping: every mark without a kind, kept and flagged, out of the totals.
run "no mapping" 1 -- "$cli" --import floors.csv -o plain.paintcalc
has "no mapping" $'READ\tfloors.csv\tCSV, Windows-1251, разделитель «;», строк: 6'
has "no mapping" $'SKIPPED\tстрока 6: итоговая строка «Итого»'
has "no mapping" $'MARK\tД-1\t-\tне выбран вид'
has "no mapping" $'1\tОК-1, 1 эт.\tROW_ERROR - не выбран вид'
has "no mapping" $'FROM\t3\t0,9*2,1*3\t«floors.csv», строка 5'
has "no mapping" $'TOTAL\tВсего\t0,00\t0,0000\t0\t3'
run "the written schedule" 1 -- "$cli" --schedule plain.paintcalc
has "the written schedule" $'3\tД-1, 1 эт.\tROW_ERROR - не выбран вид'

# With a mapping: the marks' calculators and ticks; every row computes as a typed row does.
cat >map.json <<'JSON'
{"format": "paintcalc-import-mapping", "version": 1,
 "marks": [{"mark": "ОК-1", "unit": "oknarazdvizh", "ticks": ["CheckBox1"], "fields": {"Edit3": "2"}},
           {"mark": "Д-1", "unit": "dverigluhie", "ticks": ["CheckBox1", "CheckBox7"]}]}
JSON
run "mapping" 0 -- "$cli" --import floors.csv --mapping map.json -o house.paintcalc
has "mapping" $'MARK\tОК-1\toknarazdvizh\tCheckBox1 Edit3=2'
cat >typed.paintcalc <<'JSON'
{"format": "paintcalc-schedule", "version": 1, "header": {},
 "rows": [
  {"mark": "ОК-1, 1 эт.", "unit": "oknarazdvizh", "fields": {"Edit2": "1,46*1,47*4", "Edit3": "2"}, "ticks": ["CheckBox1"]},
  {"mark": "ОК-1, 2 эт.", "unit": "oknarazdvizh", "fields": {"Edit2": "1,46*1,47*5", "Edit3": "2"}, "ticks": ["CheckBox1"]},
  {"mark": "Д-1, 1 эт.", "unit": "dverigluhie", "fields": {"Edit2": "0,9*2,1*3"}, "ticks": ["CheckBox1", "CheckBox7"]}
 ]}
JSON
run "imported" 0 -- "$cli" --schedule house.paintcalc
imported=$out
run "typed" 0 -- "$cli" --schedule typed.paintcalc
[[ $imported == "$out" ]] || fail "imported rows differ from typed rows: $imported -- $out"
has "typed" $'TOTAL\tВсего\t69,97\t0,6997\t3\t0'

# A mapping that fixes the columns: its signature must be the table's.
run "proposed mapping kept" 0 -- "$cli" --import floors.csv --mapping map.json -o again.paintcalc
python3 - <<'PY' || fail "a mapping file with table columns"
import json
m = json.load(open("map.json"))
m["table"] = {"signature": "2-7-0000000000000000", "headerRow": 2, "headerRows": 2, "sizes": "designation-mm",
              "columns": [{"role": r} for r in ["mark", "designation", "name", "floor", "floor", "total", "note"]]}
json.dump(m, open("wrong.json", "w"), ensure_ascii=False)
m["table"]["signature"] = ""
json.dump(m, open("columns.json", "w"), ensure_ascii=False)
PY
run "wrong layout" 2 -- "$cli" --import floors.csv --mapping wrong.json -o x.paintcalc
has "wrong layout" "paintcalc-cli: floors.csv: заголовок таблицы (строка 2) не тот, для которого составлено сопоставление wrong.json"
run "columns from the file" 0 -- "$cli" --import floors.csv --mapping columns.json -o y.paintcalc
has "columns from the file" $'NOTE\tстолбцы из файла сопоставления columns.json'

# Refusals: nothing written.
run "usage" 64 -- "$cli" --import floors.csv
run "usage, unknown option" 64 -- "$cli" --import floors.csv -o a --bogus b
run "missing" 2 -- "$cli" --import none.csv -o a.paintcalc
has "missing" "paintcalc-cli: none.csv: файл не открывается: такого файла или папки нет"
printf 'PK\003\004broken' >broken.xlsx
run "damaged workbook" 2 -- "$cli" --import broken.xlsx -o a.paintcalc
# A sheet whose text is not in the encoding it declares: one line, the tool's own, says so.
python3 - <<'PY' || fail "a workbook in a wrong encoding"
import zipfile
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
with zipfile.ZipFile("encoding.xlsx", "w") as z:
    z.writestr("xl/workbook.xml", f'<workbook xmlns:r="{rel}"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels",
               f'<Relationships><Relationship Id="rId1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
    z.writestr("xl/worksheets/sheet1.xml", b'<?xml version="1.0" encoding="ISO-2022-JP"?><worksheet><t>\xff\xfe</t></worksheet>')
PY
run "wrong encoding" 2 -- "$cli" --import encoding.xlsx -o a.paintcalc
[[ $out == "paintcalc-cli: encoding.xlsx: часть «xl/worksheets/sheet1.xml», строка "*": поврежденный XML"* &&
   $out != *$'\n'* ]] || fail "wrong encoding: not one line of the tool's own: $out"
printf 'ISO-10303-21;\nHEADER;\n' >model.ifc
run "model" 2 -- "$cli" --import model.ifc -o a.paintcalc
printf 'Марка;Размер;Кол.\nОК-1;1460х1460;2\nОК-2;;3\n' >nosize.csv
run "all or nothing" 2 -- "$cli" --import nosize.csv -o a.paintcalc
has "all or nothing" "paintcalc-cli: nosize.csv: строка 3: у марки «ОК-2» не найден размер (размер: ширина×высота, мм, (h) — высота) в столбце «Размер»"
printf '{"format": "paintcalc-import-mapping", "version": 1, "marks": [{"mark": "ОК-1", "unit": "moika"}]}' >bad.json
run "bad mapping" 2 -- "$cli" --import floors.csv --mapping bad.json -o a.paintcalc
[[ ! -e a.paintcalc ]] || fail "a refused import wrote its schedule"
run "unwritable target" 2 -- "$cli" --import floors.csv -o no/such/folder.paintcalc
# A closed standard output: the report is not delivered.
"$cli" --import floors.csv --mapping map.json -o closed.paintcalc >&- 2>/dev/null
rc=$?
[[ $rc == 74 ]] || fail "closed output: exit $rc, expected 74"

[[ $failed == 0 ]] && echo "import_cli: all passed"
exit $failed
