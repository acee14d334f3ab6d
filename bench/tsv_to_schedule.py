#!/usr/bin/env python3
"""Turns a --batch schedule (lines "<unit>\\t<Control>=<text>\\t...") into a schedule document with
the same cases, one row per line, for timing paintcalc-cli --schedule against --batch.

  bench/tsv_to_schedule.py < schedule.tsv > schedule.paintcalc

A box set to 1 is ticked, to 0 left out; every other setting becomes a field text (a name the
calculator does not have keeps its row, flagged, as --batch's usage errors do)."""
import json
import sys


def main():
    rows = []
    for n, line in enumerate(sys.stdin.buffer.read().decode('utf-8').split('\n')):
        if not line:
            continue
        unit, *settings = line.rstrip('\r').split('\t')
        fields, ticks = {}, []
        for s in settings:
            name, eq, text = s.partition('=')
            if name.startswith('CheckBox') and text in ('0', '1'):
                if text == '1':
                    ticks.append(name)
            else:
                fields[name if eq else s] = text
        rows.append({'mark': f'П-{n + 1}', 'unit': unit, 'fields': fields, 'ticks': ticks, 'note': ''})
    # Laid out as the program saves a schedule: one row to a line.
    compact = dict(ensure_ascii=False, separators=(',', ':'))
    head = {'format': 'paintcalc-schedule', 'version': 1,
            'header': {'object': 'bench', 'estimator': '', 'date': '', 'note': ''}}
    out = ['{'] + [f'{json.dumps(k)}: {json.dumps(v, **compact)},' for k, v in head.items()]
    out.append('"rows": [' + ','.join('\n ' + json.dumps(r, **compact) for r in rows) + '\n]')
    out.append('}\n')
    sys.stdout.buffer.write('\n'.join(out).encode('utf-8'))

if __name__ == '__main__':
    main()
