#!/usr/bin/env bash
# paintcalc-cli --schedule: each row's outcome and the totals, the exit codes, and the exports,
# the XLSX read back with openpyxl (formulas present, values right) and the CSV compared byte
# for byte.
#   tests/schedule_cli_test.sh BIN_DIR
set -uo pipefail
cli=$(cd "$1" && pwd)/paintcalc-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A Python with openpyxl (Debian's python3-openpyxl is in the system's python3).
python=
for p in python3 /usr/bin/python3; do
    if "$p" -c 'import openpyxl' 2>/dev/null; then python=$p; break; fi
done
[[ -n $python ]] || { echo "FAIL: no python3 with openpyxl (python3-openpyxl)"; exit 1; }

cat >"$work/house.paintcalc" <<'JSON'
{"format": "paintcalc-schedule", "version": 1,
 "header": {"object": "Дом; Садовая 5", "estimator": "Иванов", "date": "17.12.2026", "note": ""},
 "rows": [
  {"mark": "ОК-1, кухня", "unit": "oknarazdvizh", "fields": {"Edit2": "1,5*1,2*14 + 0,9*2,1*3", "Edit3": "2"},
   "ticks": ["CheckBox1"], "note": "", "shown": {"Edit4": "86,44"}},
  {"mark": "Д-1", "unit": "dverigluhie", "fields": {"Edit2": "0,9*2,1*4"}, "ticks": ["CheckBox1"], "note": ""},
  {"mark": "Р-1", "unit": "chugunradiator", "fields": {"Edit2": "7+7+10"}, "ticks": [], "note": "", "shown": {"Edit1": "1"}},
  {"mark": "Т-1", "unit": "kalkulyat61", "fields": {"Edit3": "57", "Edit1": "2,7*5"}, "ticks": [], "note": ""}
 ]}
JSON
# The same rows with a failing one and an unknown calculator.
sed -e 's/"7+7+10"/"7+7+"/' -e 's/"unit": "kalkulyat61"/"unit": "pipes"/' "$work/house.paintcalc" >"$work/broken.paintcalc"

expect() {  # expect NAME EXIT-CODE FILE -- command...
    local name=$1 code=$2 want=$3
    shift 4
    local got rc
    got=$("$@" 2>&1)
    rc=$?
    [[ $rc == "$code" ]] || fail "$name: exit $rc, expected $code"
    [[ $got == "$want" ]] || fail "$name: printed"$'\n'"$got"$'\n'"expected"$'\n'"$want"
}

expect "all rows computed" 0 "1	ОК-1, кухня	RESULT Edit4=86,44
2	Д-1	RESULT Edit4=18,14
3	Р-1	RESULT Edit1=5,86
3	Р-1	STORED_DIFFERS Edit1=1
4	Т-1	RESULT Edit28=2,42 Edit19=2,417 Edit20=0 Edit21=0 Edit22=0 Edit23=0 Edit24=0 Edit11=0 Edit18=0 Edit27=0
UNIT	kalkulyat61	2,42	0,0242	1	0
UNIT	chugunradiator	5,86	0,0586	1	0
UNIT	oknarazdvizh	86,44	0,8644	1	0
UNIT	dverigluhie	18,14	0,1814	1	0
GROUP	Трубы	2,42	0,0242	1	0
GROUP	Санитарные приборы и радиаторы	5,86	0,0586	1	0
GROUP	Окна	86,44	0,8644	1	0
GROUP	Двери	18,14	0,1814	1	0
TOTAL	Всего	112,86	1,1286	4	0" -- "$cli" --schedule "$work/house.paintcalc"

expect "some rows failed" 1 "1	ОК-1, кухня	RESULT Edit4=86,44
2	Д-1	RESULT Edit4=18,14
3	Р-1	ROW_ERROR Edit2 количество секций радиатора: (при длине секции - 93 мм, высоте - 588 мм): ожидалось число после «+», позиция 5
3	Р-1	STORED_DIFFERS Edit1=1
4	Т-1	ROW_ERROR - неизвестный калькулятор «pipes»
UNIT	chugunradiator	0,00	0,0000	0	1
UNIT	oknarazdvizh	86,44	0,8644	1	0
UNIT	dverigluhie	18,14	0,1814	1	0
GROUP	Санитарные приборы и радиаторы	0,00	0,0000	0	1
GROUP	Окна	86,44	0,8644	1	0
GROUP	Двери	18,14	0,1814	1	0
TOTAL	Всего	104,58	1,0458	2	2" -- "$cli" --schedule "$work/broken.paintcalc"

expect "missing file" 2 "paintcalc-cli: $work/none.paintcalc: файл не открывается: такого файла или папки нет" -- \
    "$cli" --schedule "$work/none.paintcalc"
# Only regular files: a folder, a device or a pipe is refused at once (a pipe without a writer must not block).
mkdir "$work/folder.paintcalc"
mkfifo "$work/pipe.paintcalc"
expect "a folder" 2 "paintcalc-cli: $work/folder.paintcalc: файл не открывается: это папка, а не файл" -- \
    "$cli" --schedule "$work/folder.paintcalc"
expect "a pipe" 2 "paintcalc-cli: $work/pipe.paintcalc: файл не открывается: это канал (FIFO), а не обычный файл" -- \
    timeout 10 "$cli" --schedule "$work/pipe.paintcalc"
for dev in /dev/zero /dev/urandom; do
    expect "$dev" 2 "paintcalc-cli: $dev: файл не открывается: это устройство, а не обычный файл" -- \
        timeout 10 "$cli" --schedule "$dev" --export "$work/dev.csv"
done
# A name given twice: refused with its place, as the window refuses it (the same reader), never a hidden value.
printf '%s\n%s\n' '{"format": "paintcalc-schedule", "version": 1, "rows": [' \
    ' {"mark": "М-1", "unit": "moika", "fields": {"Edit2": "1", "Edit2": "100"}}]}' >"$work/twice.paintcalc"
expect "field twice" 2 "paintcalc-cli: $work/twice.paintcalc: строка 2, столбец 60: файл поврежден: ряд 1: имя «Edit2» повторяется в «fields»" -- \
    "$cli" --schedule "$work/twice.paintcalc"
# A zero byte ends the text for the parser: what follows is refused as after any document.
{ cat "$work/house.paintcalc"; printf '\0garbage'; } >"$work/zero.paintcalc"
expect "zero byte and garbage" 2 "paintcalc-cli: $work/zero.paintcalc: строка 10, столбец 1: файл поврежден: ошибка в записи JSON: неожиданный символ (управляющий символ 0)" -- \
    "$cli" --schedule "$work/zero.paintcalc"
# A file name that is not UTF-8 is a name like any other, for the schedule and for the export.
odd=$'\xff\xfe \xd0.paintcalc'
cp "$work/house.paintcalc" "$work/$odd"
"$cli" --schedule "$work/house.paintcalc" >"$work/house.out"
"$cli" --schedule "$work/$odd" --export "$work/$odd.csv" >"$work/odd.out" || fail "a name that is not UTF-8: exit $?"
cmp -s "$work/house.out" "$work/odd.out" || fail "a name that is not UTF-8: other lines"
[[ -s "$work/$odd.csv" ]] || fail "a name that is not UTF-8: no export"
head -c 200 "$work/house.paintcalc" >"$work/cut.paintcalc"
expect "damaged file" 2 "paintcalc-cli: $work/cut.paintcalc: строка 4, столбец 23: файл поврежден: файл оборван" -- \
    "$cli" --schedule "$work/cut.paintcalc"
expect "damaged file, export asked" 2 "paintcalc-cli: $work/cut.paintcalc: строка 4, столбец 23: файл поврежден: файл оборван" -- \
    "$cli" --schedule "$work/cut.paintcalc" --export "$work/cut.xlsx"
[[ ! -e $work/cut.xlsx ]] || fail "a damaged schedule was exported"
sed 's/"version": 1/"version": 3/' "$work/house.paintcalc" >"$work/newer.paintcalc"
expect "newer file" 2 "paintcalc-cli: $work/newer.paintcalc: файл записан более новой версией программы (версия файла 3, эта программа читает версию 1); откройте его в новой версии" -- \
    "$cli" --schedule "$work/newer.paintcalc"
expect "export of an unknown kind" 64 "paintcalc-cli: --export writes OUT.xlsx, OUT.csv, OUT.gge or OUT.arp, not '$work/out.ods'" -- \
    "$cli" --schedule "$work/house.paintcalc" --export "$work/out.ods"
[[ ! -e $work/out.ods ]] || fail "an unknown export kind wrote a file"

# CSV: byte-order mark, ';', decimal commas, CRLF, quoting.
"$cli" --schedule "$work/house.paintcalc" --export "$work/house.csv" >/dev/null || fail "csv export exit $?"
printf '\xEF\xBB\xBF%s\r\n' \
    'Ведомость подсчета площадей окраски' \
    'Объект;"Дом; Садовая 5"' \
    'Составил;Иванов' \
    'Дата;17.12.2026' \
    'Примечание;' \
    '' \
    '№;Марка;Элемент;Измерение;Условия;Коэффициенты;Площадь окраски, м2;Примечание;Сообщение;Чертеж' \
    '1;ОК-1, кухня;Оконные проемы с раздельными переплетами;"площадь оконных проемов по наружному обводу коробок: 1,5*1,2*14 + 0,9*2,1*3 = 30,87; количество переплетов (1 или 2): 2";Стены каменные, состав заполнения: коробка, переплет, подоконная доска;×2,8;86,44;;;' \
    '2;Д-1;Дверные проемы с глухими полотнами;площадь дверных проемов по наружному обводу коробок: 0,9*2,1*4 = 7,56;Стены каменные, состав заполнения: коробка, полотно;×2,4;18,14;;;' \
    '3;Р-1;Чугунный радиатор МС-140 500;количество секций радиатора: (при длине секции - 93 мм, высоте - 588 мм): 7+7+10 = 24;;×0,244;5,86;;;' \
    '4;Т-1;Трубы без фасонных частей;"наружный диаметр труб в мм: (труба 1): 57; м.п. труб: (труба 1): 2,7*5 = 13,5";;;2,42;;;' \
    '' \
    'Итоги;м2;100 м2;строк;не учтено' \
    'Трубы без фасонных частей;2,42;0,0242;1;0' \
    'Чугунный радиатор МС-140 500;5,86;0,0586;1;0' \
    'Оконные проемы с раздельными переплетами;86,44;0,8644;1;0' \
    'Дверные проемы с глухими полотнами;18,14;0,1814;1;0' \
    'Трубы;2,42;0,0242;1;0' \
    'Санитарные приборы и радиаторы;5,86;0,0586;1;0' \
    'Окна;86,44;0,8644;1;0' \
    'Двери;18,14;0,1814;1;0' \
    'Всего;112,86;1,1286;4;0' | sed '2,$s/^\xEF\xBB\xBF//' >"$work/want.csv"
cmp -s "$work/house.csv" "$work/want.csv" || { fail "csv bytes differ:"; diff "$work/want.csv" "$work/house.csv"; }

# XLSX: read back with openpyxl, formulas and their values.
"$cli" --schedule "$work/broken.paintcalc" --export "$work/broken.xlsx" >/dev/null
[[ $? == 1 ]] || fail "xlsx export of a schedule with failed rows: exit code"
"$python" - "$work/broken.xlsx" <<'PY' || fail "xlsx content"
import sys, openpyxl
path = sys.argv[1]
f = openpyxl.load_workbook(path, data_only=False).active
v = openpyxl.load_workbook(path, data_only=True).active
def row(ws, r): return [c.value for c in ws[r]]
errors = []
def check(what, got, want):
    if got != want: errors.append(f'{what}: {got!r} != {want!r}')
check('title', f['A1'].value, 'Ведомость подсчета площадей окраски')
check('object', f['B2'].value, 'Дом; Садовая 5')
check('heading', row(f, 7)[:8], ['№', 'Марка', 'Элемент', 'Группа', 'Измерение', 'Условия', 'Коэффициенты', 'Площадь окраски, м2'])
check('row 1', row(f, 8)[:8], [1, 'ОК-1, кухня', 'Оконные проемы с раздельными переплетами', 'Окна',
      'площадь оконных проемов по наружному обводу коробок: 1,5*1,2*14 + 0,9*2,1*3 = 30,87; количество переплетов (1 или 2): 2',
      'Стены каменные, состав заполнения: коробка, переплет, подоконная доска', '×2,8', 86.44])
check('area format', f['H8'].number_format, '0.00')
check('failed row', [f['H10'].value, f['J10'].value], [None, 'количество секций радиатора: (при длине секции - 93 мм, высоте - 588 мм): ожидалось число после «+», позиция 5'])
check('unknown unit', [f['C11'].value, f['J11'].value], ['pipes', 'неизвестный калькулятор «pipes»'])
totals = {}
for r in range(13, f.max_row + 1):
    label = f.cell(r, 3).value or f.cell(r, 4).value or f.cell(r, 2).value
    totals[label] = (f.cell(r, 8).value, v.cell(r, 8).value, f.cell(r, 9).value, v.cell(r, 9).value, v.cell(r, 10).value)
check('windows', totals.get('Оконные проемы с раздельными переплетами'),
      ('=SUMIF($C$8:$C$11,C15,$H$8:$H$11)', 86.44, '=H15/100', 0.8644, None))
check('radiators left out', totals.get('Санитарные приборы и радиаторы'),
      ('=SUMIF($D$8:$D$11,D17,$H$8:$H$11)', 0, '=H17/100', 0, 1))
check('doors', totals.get('Двери'), ('=SUMIF($D$8:$D$11,D19,$H$8:$H$11)', 18.14, '=H19/100', 0.1814, None))
check('overall', totals.get('Всего'), ('=SUM($H$8:$H$11)', 104.58, '=H20/100', 1.0458, 2))
if errors:
    print('\n'.join(errors)); sys.exit(1)
PY

"$cli" --schedule "$work/house.paintcalc" --export "$work/no/such/dir/x.xlsx" >/dev/null 2>"$work/err"
[[ $? == 2 ]] || fail "xlsx export into a missing folder: exit code"
grep -q "не записан" "$work/err" || fail "xlsx export into a missing folder: message $(cat "$work/err")"

# A text too long for a spreadsheet's cell, in the middle of the rows: the XLSX is refused, naming
# the row, and the workbook already at the path stays as it was, with nothing left beside it.
"$python" - "$work/house.paintcalc" "$work/long.paintcalc" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
d['rows'] = d['rows'] * 50
d['rows'][120] = dict(d['rows'][120], mark='ж' * 40003)
json.dump(d, open(sys.argv[2], 'w'), ensure_ascii=False)
PY
mkdir "$work/kept"
"$cli" --schedule "$work/house.paintcalc" --export "$work/kept/out.xlsx" >/dev/null || fail "xlsx export exit $?"
cp "$work/kept/out.xlsx" "$work/good.xlsx"
"$cli" --schedule "$work/long.paintcalc" --export "$work/kept/out.xlsx" >/dev/null 2>"$work/err"
[[ $? == 2 ]] || fail "xlsx export of a text too long for a cell: exit code"
grep -q "строка 121, поле «Марка»: текст длиннее" "$work/err" || fail "too long for a cell: message $(cat "$work/err")"
cmp -s "$work/kept/out.xlsx" "$work/good.xlsx" || fail "a refused xlsx export changed the workbook at its path"
[[ $(ls -A "$work/kept") == out.xlsx ]] || fail "a refused xlsx export left $(ls -A "$work/kept")"

# A header after the rows (a file from elsewhere may order its members so) still heads the export.
cat >"$work/late.paintcalc" <<'JSON'
{"format": "paintcalc-schedule", "version": 1,
 "rows": [{"mark": "Д-1", "unit": "dverigluhie", "fields": {"Edit2": "0,9*2,1*4"}, "ticks": ["CheckBox1"], "note": ""}],
 "header": {"object": "Дом в конце", "estimator": "Петров", "date": "", "note": ""}}
JSON
"$cli" --schedule "$work/late.paintcalc" --export "$work/late.csv" >/dev/null || fail "header after the rows: exit $?"
[[ $(sed -n '2,3p' "$work/late.csv" | tr -d '\r') == $'Объект;Дом в конце\nСоставил;Петров' ]] ||
    fail "header after the rows: $(head -c 200 "$work/late.csv")"

# The export streams: 200,000 rows (about 4 MB) are exported within 150 MB of address space, which
# holds one row at a time but not the document with every result. The same rows give the same
# printed lines as without the export. Under a sanitizer, whose shadow memory a cap refuses, this
# is not tested.
"$python" - "$work/house.paintcalc" "$work/many.paintcalc" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
rows = d['rows'] + [dict(d['rows'][1], fields={'Edit2': '0,9*2,1*'})]  # and a row that fails
d['rows'] = [dict(rows[i % 5], mark=f'М-{i}') for i in range(200000)]
json.dump(d, open(sys.argv[2], 'w'), ensure_ascii=False)
PY
capped() { (ulimit -v 150000 && exec "$@"); }
if capped "$cli" --schedule "$work/house.paintcalc" >/dev/null 2>&1; then
    "$cli" --schedule "$work/many.paintcalc" >"$work/many.out"
    for kind in csv xlsx; do
        capped "$cli" --schedule "$work/many.paintcalc" --export "$work/many.$kind" >"$work/many-$kind.out" 2>"$work/err"
        rc=$?
        [[ $rc == 1 ]] || fail "$kind export of 200,000 rows within 150 MB: exit $rc $(head -c 300 "$work/err")"
        cmp -s "$work/many.out" "$work/many-$kind.out" || fail "$kind export of 200,000 rows: printed lines differ"
    done
    tail -n 1 "$work/many.csv" | grep -q '^Всего;.*;160000;40000' || fail "csv of 200,000 rows: totals $(tail -n 1 "$work/many.csv")"
    # The sheet's end (openpyxl would take seconds over every row): the last row and the totals.
    "$python" - "$work/many.xlsx" <<'PY' || fail "xlsx of 200,000 rows"
import re, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z, z.open('xl/worksheets/sheet1.xml') as f:
    tail = b''
    while chunk := f.read(1 << 20):
        tail = (tail + chunk)[-30000:]
t = tail.decode('utf-8', 'replace')
assert re.search(r'<row r="200007".*?<c r="A200007"[^>]*><v>200000</v></c><c r="B200007" t="inlineStr"><is><t>М-199999</t>', t), t[-3000:]
total = re.findall(r'<row r="(\d+)".*?</row>', t, re.S)[-1]
assert 'Всего' in t and re.search(r'<c r="J%s"[^>]*><v>40000</v>' % total, t), t[-2000:]
PY
else
    echo "schedule_cli: a capped address space is refused here (a sanitizer?); streaming not tested"
fi

[[ $failed == 0 ]] && echo "schedule_cli: all passed"
exit $failed
