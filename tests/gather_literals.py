#!/usr/bin/env python3
"""Gathers the extended constants (the _x literals) of the core's sources for extended_literals_test.

  tests/gather_literals.py SOURCE_DIR OUTPUT

Writes one LITERAL(text), line per distinct literal of frame/, calculators/ and schedule/."""
import pathlib
import re
import sys

LITERAL = re.compile(r'(?<![\w.])(0[xX][0-9a-fA-F]*\.?[0-9a-fA-F]*[pP][+-]?\d+|\d+\.\d*(?:[eE][+-]?\d+)?|\d+)_x\b')


def main():
    src, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    found = set()
    for folder in ('frame', 'calculators', 'schedule'):
        for path in sorted((src / folder).glob('*.[ch]*')):
            found.update(LITERAL.findall(path.read_text(encoding='utf-8')))
    text = ''.join(f'LITERAL({t}),\n' for t in sorted(found))
    if not out.exists() or out.read_text() != text:
        out.write_text(text)


if __name__ == '__main__':
    main()
