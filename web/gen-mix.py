#!/usr/bin/env python3
"""Writes a random mix of batch lines for the headless tool: every calculator, its fields filled
with ordinary, awkward and hostile texts, boxes ticked or not, and lines the tool must refuse.

usage: gen-mix.py CLI LINES SEED > mix.tsv
       gen-mix.py CLI ROWS SEED --schedule > schedule.paintcalc   (fields with formulas, odd marks)
CLI is a built paintcalc-cli (its --list and --describe give the calculators and their controls).
"""
import json
import random
import subprocess
import sys


def controls(cli):
    units = [l.split("\t")[0] for l in subprocess.run([cli, "--list"], capture_output=True, text=True,
                                                      check=True).stdout.splitlines()]
    table = {}
    for unit in units:
        names = [l.split("\t")[0] for l in subprocess.run([cli, "--describe", unit], capture_output=True,
                                                          text=True, check=True).stdout.splitlines()]
        table[unit] = ([n for n in names if n.startswith("Edit")], [n for n in names if n.startswith("CheckBox")])
    return table


EDGE = [
    "", " ", ",", "-", "+", "-,", "+,5", ",5", "5,", "0", "-0", "+0", "0,0", "00000,000", "1", "2", "3", "-1",
    "1E4932", "1,18973149535723176502E4932", "1,2E4932", "1E4933", "-1E4932", "1E-4951", "3,6E-4951",
    "1E-4945", "1E-4940", "1E-400", "1E308", "1E309", "9,99999999999999999E18", "9223372036854775807",
    "9223372036854775808", "18446744073709551616", "1E18", "1E19", "1E15", "1E-5", "0,000049999",
    "0,005", "0,015", "0,025", "0,125", "2,675", "1,005", "1,115", "1,0049999999999999999", "0,00499999",
    "99999999999999,995", "4503599627370495,5", "1e5", "1E+5", "1E-0", "1E", "1E+", "E5", ",E5", "1,5E2,5",
    "1.5", "1 5", " 1,5", "1,5 ", "  -2,5  ", "\u00a01,5", "1,5\u00a0", "abc", "½", "١٢", "1,5\\", "\\n",
    "12345678901234567890123456789012345678901234567890", "0," + "0" * 60 + "1", "1" + "0" * 400,
    "0x10", "inf", "nan", "Infinity", "1;5", "1=5", "=", "==", "1,5\r", "\ufeff1", "\ud7ff".encode("utf-8", "replace").decode(),
]
BAD_BYTES = [b"\xff", b"\xc3", b"1,5\xe2\x82", b"\xed\xa0\x80", b"\x00", b"1\x002"]


def number(r):
    roll = r.random()
    if roll < 0.15:
        return r.choice(EDGE)
    sign = r.choice(["", "", "", "", "-", "+"])
    if roll < 0.55:  # what estimators type: a few digits and decimals
        whole = str(r.randint(0, 10 ** r.randint(0, 4)))
        frac = "".join(r.choice("0123456789") for _ in range(r.choice([0, 0, 1, 2, 2, 3, 4])))
        return sign + whole + ("," + frac if frac or r.random() < 0.05 else "")
    if roll < 0.85:  # longer digit strings: rounding of the text and of the results
        whole = "".join(r.choice("0123456789") for _ in range(r.randint(0, 22)))
        frac = "".join(r.choice("0123456789") for _ in range(r.randint(0, 25)))
        t = sign + whole + ("," + frac if frac or not whole else "")
        if not whole and not frac:
            t += "0"
        return t
    # exponents, near and beyond the range
    mant = str(r.randint(1, 9)) + ("," + "".join(r.choice("0123456789") for _ in range(r.randint(0, 20))))
    e = r.choice([r.randint(-30, 30), r.randint(-5000, 5000), r.randint(4900, 4940), -r.randint(4900, 4960)])
    return sign + mant + r.choice(["E", "e"]) + r.choice(["", "+"] if e >= 0 else [""]) + str(e)


def line(r, table, units):
    roll = r.random()
    if roll < 0.004:
        return r.choice([b"", b" ", b"nosuchunit\tEdit1=1", b"\t\t", b"vanna\t", b"--batch",
                         b"vanna\tEdit2", b"vanna\t=1", b"vanna\tEdit2=1\tEdit2=2", b"VANNA\tEdit2=1",
                         b"vanna\tEdit1=5", b"vanna\tedit2=1", b"vanna\tCheckBox1=1", b"vanna\r",
                         b"vanna\tEdit2=1\r", b"vanna\tEdit2=" + r.choice(BAD_BYTES)])
    unit = r.choice(units)
    edits, boxes = table[unit]
    cells = []
    for name in edits:  # a result field set too is overwritten by the press
        if r.random() < 0.85:
            cells.append(name.encode() + b"=" + number(r).encode())
    # Window and door tables want one condition ticked and a count of 1 or 2: half the presses
    # tick exactly one box and give small counts, so that their arithmetic is reached.
    one = boxes and r.random() < 0.5
    if one:
        cells = [c.split(b"=")[0] + b"=" + r.choice([b"1", b"2"]) if r.random() < 0.6 else c for c in cells]
        cells.append(r.choice(boxes).encode() + b"=1")
    for name in [] if one else boxes:
        p = r.random()
        if p < 0.45:
            cells.append(name.encode() + b"=1")
        elif p < 0.75:
            cells.append(name.encode() + b"=0")
        elif p < 0.752:
            cells.append(name.encode() + b"=" + r.choice([b"2", b"", b"yes", b" 1", b"01"]))
    if r.random() < 0.01 and cells:
        i = r.randrange(len(cells))
        cells[i] = cells[i].split(b"=")[0] + b"=" + r.choice(BAD_BYTES)
    if r.random() < 0.005:
        cells.append(r.choice([b"Edit99=1", b"CheckBox9=1", b"Label1=x", b"Button1=1"]))
    r.shuffle(cells)
    if r.random() < 0.01:
        cells.insert(r.randint(0, len(cells)), b"")  # an empty cell is skipped
    return b"\t".join([unit.encode()] + cells)


def formula(r, depth=0):
    roll = r.random()
    if depth > 2 or roll < 0.5:
        return number(r) if r.random() < 0.3 else str(r.randint(0, 99)) + r.choice(["", ",5", ",25", ",125", ",07"])
    if roll < 0.6:
        return "(" + formula(r, depth + 1) + ")"
    return formula(r, depth + 1) + r.choice(["*", "/", "+", "-", " * ", "**", "*-"]) + formula(r, depth + 1)


MARKS = ["ОК-1, кухня", "Д-2", "", "кв. 5; \"угловая\"", "строка\nвторая", "=1+2", "a\tb", "ёЁ «»", "x" * 300]


def schedule(r, table, units, rows):
    out = []
    for _ in range(rows):
        roll = r.random()
        unit = r.choice(units) if roll > 0.02 else r.choice(["", "nosuch", "Vanna"])
        edits, boxes = table.get(unit, (["Edit1", "Edit2"], ["CheckBox1"]))
        fields = {}
        for name in edits:
            if r.random() < 0.8:
                fields[name] = formula(r) if r.random() < 0.4 else number(r)
        if r.random() < 0.01:
            fields["Edit77"] = "1"
        ticks = [b for b in boxes if r.random() < 0.4]
        row = {"mark": r.choice(MARKS), "unit": unit, "fields": fields, "ticks": ticks, "note": r.choice(["", "прим."])}
        if r.random() < 0.3 and edits:
            row["shown"] = {edits[-1]: r.choice(["1", "2,5", "0", "30,24"])}
        out.append(row)
    doc = {"format": "paintcalc-schedule", "version": 1,
           "header": {"object": "Дом; \"№1\"", "estimator": "И. П.", "date": "17.12.2026", "note": ""},
           "rows": out}
    sys.stdout.buffer.write(json.dumps(doc, ensure_ascii=False, indent=1).encode())


def main():
    cli, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    table = controls(cli)
    units = sorted(table)
    r = random.Random(seed)
    if sys.argv[4:] == ["--schedule"]:
        return schedule(r, table, units, count)
    out = sys.stdout.buffer
    # every calculator with its fields empty, and at 1 with each box ticked alone
    for unit in units:
        out.write(unit.encode() + b"\n")
        edits, boxes = table[unit]
        for box in [None] + boxes:
            cells = [e.encode() + b"=1" for e in edits]
            if box:
                cells.append(box.encode() + b"=1")
            out.write(b"\t".join([unit.encode()] + cells) + b"\n")
    block = []
    for i in range(count):
        block.append(line(r, table, units))
        if len(block) == 4096:
            out.write(b"\n".join(block) + b"\n")
            block = []
    if block:
        out.write(b"\n".join(block) + b"\n")
    # a line longer than the tool takes, then a last line without its newline
    out.write(b"vanna\tEdit2=" + b"1" * (1 << 20) + b"\n")
    out.write(b"vanna\tEdit2=2,5")


main()
