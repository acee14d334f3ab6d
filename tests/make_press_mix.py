#!/usr/bin/env python3
"""A random mix of presses over all 26 calculators, for comparing two builds of paintcalc-cli.

  tests/make_press_mix.py CLI SEED LINES              > mix.tsv         (--batch lines)
  tests/make_press_mix.py CLI SEED ROWS --schedule    > mix.paintcalc   (a schedule with formulas)

The calculators and their controls come from CLI (--list, --describe). The field texts mix ordinary
measurements with the edges of the number reader: long mantissas, exponents at the ends of the
extended range, ties of the rounding, signs, spaces, lone commas, a point for the comma, texts that
do not convert, empty fields, and now and then a control or calculator that does not exist."""
import json
import random
import subprocess
import sys

EDGES = [
    '', ',', ',5', '5,', ' 12 ', '+3', '-3', '-0', '0', '0,0', '1.5', '1,5e', 'E5', 'abc', '1 5', '--1',
    '9999999999999999999', '18446744073709551615', '18446744073709551616', '99999999999999999999',
    '1E4932', '1,18973149535723176502E4932', '1,1897314953572317649E4932', '1E4933', '3,6E-4951',
    '3,64519953188247460253E-4951', '1E-4950', '1E-5000', '1E5000', '0,0000000000000000001',
    '1E18', '9,2233720368547758E18', '9223372036854775807', '1E15', '999999999999999,5', '0,5',
    '2,675', '1,005', '0,045', '1,0000000000000000000000000001', '0,99999999999999999999999',
    '1e+10', '1E-10', '1e0', '00000000000000000000000001', '0,' + '0' * 40 + '1',
    '1' + '0' * 30 + ',5', ' ', '1,5 ', '  -2,25', '1,2,3', '1E', '1E+', 'инф', '١',
]


def digits(r, n, first_nonzero=True):
    s = ''.join(r.choice('0123456789') for _ in range(n))
    if first_nonzero and s:
        s = r.choice('123456789') + s[1:]
    return s


def number(r):
    k = r.random()
    if k < 0.35:  # an ordinary measurement
        return f'{r.randint(0, 3000)},{digits(r, r.randint(1, 3), False)}' if r.random() < 0.8 else str(r.randint(0, 500))
    if k < 0.45:  # a small quantity
        return '0,' + digits(r, r.randint(1, 8), False)
    if k < 0.55:  # a long mantissa
        whole = digits(r, r.randint(0, 30))
        return (whole or '0') + ',' + digits(r, r.randint(1, 45), False)
    if k < 0.70:  # an exponent
        mant = digits(r, r.randint(1, 21))
        if r.random() < 0.5 and len(mant) > 1:
            mant = mant[0] + ',' + mant[1:]
        e = r.choice([r.randint(-30, 30), r.randint(-5000, 5000), r.choice([4931, 4932, 4933, -4931, -4950, -4951, -4952, -4970, 308, -308, 18, 19])])
        sign = '-' if e < 0 else r.choice(['', '+'])
        return f'{mant}{r.choice("Ee")}{sign}{abs(e)}'
    if k < 0.80:  # a rounding tie of the shown decimals
        return f'{r.randint(0, 999)},{digits(r, r.randint(1, 3), False)}5'
    if k < 0.85:  # a sign, spaces or a point
        t = number(r)
        return r.choice(['-', '+', ' ', '']) + t.replace(',', r.choice([',', '.'])) + r.choice(['', ' '])
    return r.choice(EDGES)


def formula(r, depth=0):
    if depth > 2 or r.random() < 0.5:
        t = number(r)
        return t if r.random() < 0.9 else f'({t})'
    op = r.choice(['+', '-', '*', '/', '*', '+'])
    text = f'{formula(r, depth + 1)}{r.choice(["", " "])}{op}{r.choice(["", " "])}{formula(r, depth + 1)}'
    return f'({text})' if r.random() < 0.3 else text


def calculators(cli):
    units = [line.split('\t')[0] for line in subprocess.run([cli, '--list'], capture_output=True, text=True, check=True).stdout.splitlines() if line]
    controls = {}
    for u in units:
        out = subprocess.run([cli, '--describe', u], capture_output=True, text=True, check=True).stdout
        controls[u] = [line.split('\t')[0] for line in out.splitlines() if line.startswith(('Edit', 'CheckBox'))]
    return units, controls


def press(r, units, controls):
    unit = r.choice(units) if r.random() > 0.003 else 'pipes'
    settings = []
    for c in controls.get(unit, ['Edit2']):
        if r.random() < 0.15:
            continue
        if c.startswith('CheckBox'):
            settings.append((c, r.choice(['0', '1', '1'])))
        else:
            settings.append((c, number(r)))
    if r.random() < 0.003:
        settings.append(('Edit99', '1'))
    r.shuffle(settings)
    return unit, settings


def main():
    cli, seed, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    schedule = len(sys.argv) > 4 and sys.argv[4] == '--schedule'
    r = random.Random(seed)
    units, controls = calculators(cli)
    out = []
    if not schedule:
        for _ in range(count):
            unit, settings = press(r, units, controls)
            out.append('\t'.join([unit] + [f'{c}={t}' for c, t in settings]) + '\n')
        sys.stdout.buffer.write(''.join(out).encode('utf-8'))
        return
    rows = []
    for n in range(count):
        unit, settings = press(r, units, controls)
        fields = {c: (formula(r) if r.random() < 0.4 else t) for c, t in settings if not c.startswith('CheckBox')}
        ticks = [c for c, t in settings if c.startswith('CheckBox') and t == '1']
        rows.append({'mark': f'М-{n + 1}', 'unit': unit, 'fields': fields, 'ticks': ticks, 'note': ''})
    compact = dict(ensure_ascii=False, separators=(',', ':'))
    head = {'format': 'paintcalc-schedule', 'version': 1,
            'header': {'object': 'Смесь', 'estimator': '', 'date': '', 'note': ''}}
    text = ['{'] + [f'{json.dumps(k)}: {json.dumps(v, **compact)},' for k, v in head.items()]
    text.append('"rows": [' + ','.join('\n ' + json.dumps(row, **compact) for row in rows) + '\n]')
    text.append('}\n')
    sys.stdout.buffer.write('\n'.join(text).encode('utf-8'))


if __name__ == '__main__':
    main()
