#!/usr/bin/python3
"""Reads a workbook the way a spreadsheet user's tools do and prints what it holds as JSON.

    read_xlsx.py FILE.xlsx

openpyxl opens it (a workbook it refuses is a failure, exit 1); every XML part must be well
formed; the shared and the inline strings are decoded as the format defines (an escape _xHHHH_ is one UTF-16
unit, so _x005F_ is an underscore); the total formulas (SUM, SUMIF, a cell divided by a number)
are recalculated from the numbers read, as a spreadsheet does on opening.

Output: {"cells": {"H8": 30.24, "B8": "ОК-1", "H20": "=SUM($H$8:$H$14)", ...},
         "cached": {"H20": 78.17, ...}, "recalculated": {"H20": 78.17, ...},
         "strings": [...], "widths": {"A": 5.7109375, ...}}
"""
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.utils import column_index_from_string, range_boundaries

NS = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"


def decode(text):
    units = re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), text)
    # Escapes give UTF-16 units; a pair of them stands for one character.
    return units.encode("utf-16", "surrogatepass").decode("utf-16")


def main(path):
    with zipfile.ZipFile(path) as z:
        for name in z.namelist():
            if name.endswith(".xml") or name.endswith(".rels"):
                ET.fromstring(z.read(name))  # raises when not well formed
        strings = []
        if "xl/sharedStrings.xml" in z.namelist():
            for si in ET.fromstring(z.read("xl/sharedStrings.xml")).iter(NS + "si"):
                strings.append(decode("".join(t.text or "" for t in si.iter(NS + "t"))))
        widths = {}
        sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
        # A workbook written row by row keeps its texts in their cells (inline strings).
        for is_ in sheet.iter(NS + "is"):
            strings.append(decode("".join(t.text or "" for t in is_.iter(NS + "t"))))
        # Formulas are the cells with <f>; a text that starts with "=" is no formula.
        formulas_ = {c.get("r") for c in sheet.iter(NS + "c") if c.find(NS + "f") is not None}
        for col in sheet.iter(NS + "col"):
            width = float(col.get("width"))  # "5,71" is refused here, as by readers
            for c in range(int(col.get("min")), int(col.get("max")) + 1):
                widths[openpyxl.utils.get_column_letter(c)] = width

    ws = openpyxl.load_workbook(path).active
    cached_ws = openpyxl.load_workbook(path, data_only=True).active
    cells, cached = {}, {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            cells[c.coordinate] = c.value
            if c.coordinate in formulas_:
                cached[c.coordinate] = cached_ws[c.coordinate].value

    def values(ref):
        min_col, min_row, max_col, max_row = range_boundaries(ref.replace("$", ""))
        return [ws.cell(r, cc).value for r in range(min_row, max_row + 1) for cc in range(min_col, max_col + 1)]

    def number(v):
        if isinstance(v, bool) or not isinstance(v, (int, float)):
            return 0.0
        return float(v)

    recalculated = {}
    formulas = formulas_

    def evaluate(coord):
        if coord in recalculated:
            return recalculated[coord]
        f = cells.get(coord)
        if coord not in formulas:
            return number(f)
        m = re.fullmatch(r"=SUM\(([$A-Z0-9:]+)\)", f)
        if m:
            v = sum(number(x) for x in values(m.group(1)))
        elif re.fullmatch(r"=SUMIF\(([$A-Z0-9:]+),([A-Z]+[0-9]+),([$A-Z0-9:]+)\)", f):
            m = re.fullmatch(r"=SUMIF\(([$A-Z0-9:]+),([A-Z]+[0-9]+),([$A-Z0-9:]+)\)", f)
            keys, want, sums = values(m.group(1)), ws[m.group(2)].value, values(m.group(3))
            v = sum(number(s) for k, s in zip(keys, sums) if k == want)
        elif re.fullmatch(r"=([A-Z]+[0-9]+)/([0-9]+)", f):
            m = re.fullmatch(r"=([A-Z]+[0-9]+)/([0-9]+)", f)
            v = evaluate(m.group(1)) / float(m.group(2))
        else:
            raise ValueError("formula not understood: " + f)
        recalculated[coord] = v
        return v

    for coord in cached:
        evaluate(coord)
    json.dump({"cells": cells, "cached": cached, "recalculated": recalculated, "strings": strings,
               "widths": widths}, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except Exception as e:  # the reader's refusal is the answer
        print("%s: %s" % (type(e).__name__, e), file=sys.stderr)
        sys.exit(1)
