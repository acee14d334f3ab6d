#!/usr/bin/env python3
"""bench/make_ifc.py: writes a building model as IFC (STEP text) for the import's benchmark and tests.

  bench/make_ifc.py [--schema IFC4|IFC2X3] [--unit mm|m] [--storeys N] [--openings N] [--size MB]
                    [--expect FILE.json] OUT.ifc

The model is shaped as exporters write it: a header, people and the application, units, the project,
site, building and storeys (IfcRelAggregates), window and door types (IFC4 IfcWindowType/IfcDoorType)
or styles (IFC2x3 IfcWindowStyle/IfcDoorStyle) linked by IfcRelDefinesByType, the elements placed and
shaped, filling openings in walls (IfcRelVoidsElement, IfcRelFillsElement), contained in their storeys
(IfcRelContainedInSpatialStructure), property sets (Pset_WindowCommon with the designer's mark in
Reference), Qto_WindowBaseQuantities / Qto_DoorBaseQuantities on part of the elements, and walls and
slabs with their geometry and property sets as filler up to the size asked for. Names are Russian,
escaped as \\X2\\...\\X0\\; some sizes carry float noise (1459.9999999999998).

--expect writes what an import should find: per (mark, storey) the count and the size in metres.
"""
import argparse
import json
import random

CHARS = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$'


def esc(text):
    """A STEP string literal: ASCII as is, the rest as \\X2\\ UTF-16 code units."""
    out, run = [], []
    for ch in text:
        if ord(ch) < 128 and ch not in "\\'":
            if run:
                out.append('\\X2\\' + ''.join(f'{ord(c):04X}' for c in run) + '\\X0\\')
                run = []
            out.append(ch)
        elif ch == "'":
            out.append("''")
        elif ch == '\\':
            out.append('\\\\')
        else:
            run.append(ch)
    if run:
        out.append('\\X2\\' + ''.join(f'{ord(c):04X}' for c in run) + '\\X0\\')
    return "'" + ''.join(out) + "'"


def real(v):
    text = repr(float(v))
    return text[:-1] if text.endswith('.0') else text


class Writer:
    def __init__(self, rng):
        self.lines = []
        self.next = 1
        self.rng = rng

    def add(self, entity, *args):
        n = self.next
        self.next += 1
        self.lines.append(f'#{n}={entity}({",".join(args)});')
        return f'#{n}'

    def guid(self):
        return "'" + ''.join(self.rng.choice(CHARS) for _ in range(22)) + "'"

    def size(self):
        return sum(len(line) + 1 for line in self.lines)


# Window and door kinds: (kind, mark, name, width mm, height mm, round?)
TYPES = [
    ('window', 'ОК-1', 'Окно ОП Б2 1460-1460 (4М1-16-4М1-16-И4)', 1460, 1460, False),
    ('window', 'ОК-2', 'Окно ОП Б2 1460-870', 870, 1460, False),
    ('window', 'ОК-3', 'Окно 2070×1310', 2070, 1310, False),
    ('window', 'ОК-4', 'Окно круглое Ø900', 900, 900, True),
    ('door', 'Д-1', 'Дверь ДПС 01 2100-900 л', 900, 2100, False),
    ('door', 'Д-2', 'Дверь ДГ 21-9', 900, 2070, False),
    ('door', 'ДН-1', 'Дверь наружная ДСН 2100-1010', 1010, 2100, False),
]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--schema', default='IFC4', choices=['IFC4', 'IFC2X3'])
    ap.add_argument('--unit', default='mm', choices=['mm', 'm'])
    ap.add_argument('--storeys', type=int, default=9)
    ap.add_argument('--openings', type=int, default=171)
    ap.add_argument('--size', type=float, default=4.0, help='megabytes (4)')
    ap.add_argument('--seed', type=int, default=21)
    ap.add_argument('--expect')
    ap.add_argument('out')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    ifc4 = a.schema == 'IFC4'
    k = 1.0 if a.unit == 'mm' else 0.001  # millimetres to the file's unit
    w = Writer(rng)

    def length(mm, noise=False):
        v = mm * k
        if noise:
            v = v - 2e-13 * (1 if a.unit == 'mm' else 0.001)
        return real(v)

    person = w.add('IFCPERSON', '$', esc('Иванов'), esc('Иван'), '$', '$', '$', '$', '$')
    org = w.add('IFCORGANIZATION', '$', esc('Проектная мастерская'), '$', '$', '$')
    po = w.add('IFCPERSONANDORGANIZATION', person, org, '$')
    app = w.add('IFCAPPLICATION', org, "'1.0'", "'Model writer'", "'modelwriter'")
    owner = w.add('IFCOWNERHISTORY', po, app, '$', '.ADDED.', '$', '$', '$', '1700000000')
    if a.unit == 'mm':
        lu = w.add('IFCSIUNIT', '*', '.LENGTHUNIT.', '.MILLI.', '.METRE.')
    else:
        lu = w.add('IFCSIUNIT', '*', '.LENGTHUNIT.', '$', '.METRE.')
    au = w.add('IFCSIUNIT', '*', '.AREAUNIT.', '$', '.SQUARE_METRE.')
    vu = w.add('IFCSIUNIT', '*', '.VOLUMEUNIT.', '$', '.CUBIC_METRE.')
    pu = w.add('IFCSIUNIT', '*', '.PLANEANGLEUNIT.', '$', '.RADIAN.')
    units = w.add('IFCUNITASSIGNMENT', f'({lu},{au},{vu},{pu})')
    origin = w.add('IFCCARTESIANPOINT', '(0.,0.,0.)')
    zdir = w.add('IFCDIRECTION', '(0.,0.,1.)')
    xdir = w.add('IFCDIRECTION', '(1.,0.,0.)')
    world = w.add('IFCAXIS2PLACEMENT3D', origin, zdir, xdir)
    ctx = w.add('IFCGEOMETRICREPRESENTATIONCONTEXT', '$', "'Model'", '3', '1.E-05', world, '$')
    body_ctx = w.add('IFCGEOMETRICREPRESENTATIONSUBCONTEXT', "'Body'", "'Model'", '*', '*', '*', '*', ctx, '$',
                     '.MODEL_VIEW.', '$')
    project = w.add('IFCPROJECT', w.guid(), owner, esc('Жилой дом'), '$', '$', '$', '$', f'({ctx})', units)
    site_pl = w.add('IFCLOCALPLACEMENT', '$', world)
    site = w.add('IFCSITE', w.guid(), owner, esc('Участок'), '$', '$', site_pl, '$', '$', '.ELEMENT.', '$', '$',
                 '$', '$', '$')
    bld_pl = w.add('IFCLOCALPLACEMENT', site_pl, world)
    building = w.add('IFCBUILDING', w.guid(), owner, esc('Корпус 1'), '$', '$', bld_pl, '$', '$', '.ELEMENT.', '$',
                     '$', '$')
    w.add('IFCRELAGGREGATES', w.guid(), owner, '$', '$', project, f'({site})')
    w.add('IFCRELAGGREGATES', w.guid(), owner, '$', '$', site, f'({building})')
    storeys = []
    for s in range(a.storeys):
        pt = w.add('IFCCARTESIANPOINT', f'(0.,0.,{real(3000 * s * k)})')
        ax = w.add('IFCAXIS2PLACEMENT3D', pt, '$', '$')
        pl = w.add('IFCLOCALPLACEMENT', bld_pl, ax)
        name = f'Этаж {s + 1}'
        st = w.add('IFCBUILDINGSTOREY', w.guid(), owner, esc(name), '$', '$', pl, '$', '$', '.ELEMENT.',
                   real(3000 * s * k))
        storeys.append((st, pl, name))
    w.add('IFCRELAGGREGATES', w.guid(), owner, '$', '$', building, '(' + ','.join(s[0] for s in storeys) + ')')

    def box(pl_parent, x, y, z, dx, dy, dz):
        p = w.add('IFCCARTESIANPOINT', f'({real(x * k)},{real(y * k)},{real(z * k)})')
        ax = w.add('IFCAXIS2PLACEMENT3D', p, '$', '$')
        lp = w.add('IFCLOCALPLACEMENT', pl_parent, ax)
        c = w.add('IFCCARTESIANPOINT', f'({real(dx * k / 2)},{real(dy * k / 2)})')
        a2 = w.add('IFCAXIS2PLACEMENT2D', c, '$')
        prof = w.add('IFCRECTANGLEPROFILEDEF', '.AREA.', '$', a2, real(dx * k), real(dy * k))
        solid = w.add('IFCEXTRUDEDAREASOLID', prof, world, zdir, real(dz * k))
        rep = w.add('IFCSHAPEREPRESENTATION', body_ctx, "'Body'", "'SweptSolid'", f'({solid})')
        shape = w.add('IFCPRODUCTDEFINITIONSHAPE', '$', '$', f'({rep})')
        return lp, shape

    def pset(name, props, objects):
        ids = []
        for pname, value in props:
            ids.append(w.add('IFCPROPERTYSINGLEVALUE', esc(pname), '$', value, '$'))
        ps = w.add('IFCPROPERTYSET', w.guid(), owner, esc(name), '$', '(' + ','.join(ids) + ')')
        w.add('IFCRELDEFINESBYPROPERTIES', w.guid(), owner, '$', '$', '(' + ','.join(objects) + ')', ps)
        return ps

    def quantities(name, qs, objects):
        ids = []
        for qname, kind, value in qs:
            entity = 'IFCQUANTITYLENGTH' if kind == 'length' else 'IFCQUANTITYAREA'
            extra = ('$',) if ifc4 else ()
            ids.append(w.add(entity, f"'{qname}'", '$', '$', value, *extra))
        eq = w.add('IFCELEMENTQUANTITY', w.guid(), owner, f"'{name}'", '$', '$', '(' + ','.join(ids) + ')')
        w.add('IFCRELDEFINESBYPROPERTIES', w.guid(), owner, '$', '$', '(' + ','.join(objects) + ')', eq)

    # Types or styles, with the designer's mark in their common property set.
    type_ids = []
    for kind, mark, name, wd, ht, _ in TYPES:
        common = 'Pset_WindowCommon' if kind == 'window' else 'Pset_DoorCommon'
        p_ids = [w.add('IFCPROPERTYSINGLEVALUE', "'Reference'", '$', f'IFCIDENTIFIER({esc(mark)})', '$'),
                 w.add('IFCPROPERTYSINGLEVALUE', "'IsExternal'", '$', 'IFCBOOLEAN(.T.)', '$')]
        ps = w.add('IFCPROPERTYSET', w.guid(), owner, f"'{common}'", '$', '(' + ','.join(p_ids) + ')')
        if ifc4:
            if kind == 'window':
                t = w.add('IFCWINDOWTYPE', w.guid(), owner, esc(name), '$', '$', f'({ps})', '$', '$', '$',
                          '.WINDOW.', '.SINGLE_PANEL.', '.F.', '$')
            else:
                t = w.add('IFCDOORTYPE', w.guid(), owner, esc(name), '$', '$', f'({ps})', '$', '$', '$', '.DOOR.',
                          '.SINGLE_SWING_LEFT.', '.F.', '$')
        else:
            if kind == 'window':
                t = w.add('IFCWINDOWSTYLE', w.guid(), owner, esc(name), '$', '$', f'({ps})', '$', '$',
                          '.PLASTIC.', '.SINGLE_PANEL.', '.F.', '.F.')
            else:
                t = w.add('IFCDOORSTYLE', w.guid(), owner, esc(name), '$', '$', f'({ps})', '$', '$',
                          '.SINGLE_SWING_LEFT.', '.WOOD.', '.F.', '.F.')
        type_ids.append(t)

    expect = {}
    members = {i: [] for i in range(len(TYPES))}
    contained = {s: [] for s in range(a.storeys)}
    for n in range(a.openings):
        s = n % a.storeys
        ti = rng.randrange(len(TYPES))
        kind, mark, name, wd, ht, rnd = TYPES[ti]
        st, st_pl, st_name = storeys[s]
        wall_pl, wall_shape = box(st_pl, n * 1500, 0, 0, 1400, 250, 2800)
        wall = w.add('IFCWALLSTANDARDCASE' if ifc4 else 'IFCWALLSTANDARDCASE', w.guid(), owner,
                     esc('Стена наружная'), '$', '$', wall_pl, wall_shape, "'%d'" % (100000 + n))
        contained[s].append(wall)
        op_pl, op_shape = box(wall_pl, 0, 0, 900, wd, 250, ht)
        opening = w.add('IFCOPENINGELEMENT', w.guid(), owner, "'Opening'", '$', '$', op_pl, op_shape, '$',
                        *(('.OPENING.',) if ifc4 else ()))
        w.add('IFCRELVOIDSELEMENT', w.guid(), owner, '$', '$', wall, opening)
        el_pl, el_shape = box(op_pl, 0, 0, 0, wd, 80, ht)
        noise = n % 5 == 0
        elname = esc(f'{name}:{200000 + n}')
        tag = "'%d'" % (200000 + n)
        if kind == 'window':
            entity = 'IFCWINDOWSTANDARDCASE' if ifc4 and n % 3 == 0 else 'IFCWINDOW'
            extra = ('.WINDOW.', '.SINGLE_PANEL.', '$') if ifc4 else ()
        else:
            entity = 'IFCDOORSTANDARDCASE' if ifc4 and n % 3 == 0 else 'IFCDOOR'
            extra = ('.DOOR.', '.SINGLE_SWING_LEFT.', '$') if ifc4 else ()
        el = w.add(entity, w.guid(), owner, elname, '$', esc(name), el_pl, el_shape, tag, length(ht, noise),
                   length(wd, noise), *extra)
        w.add('IFCRELFILLSELEMENT', w.guid(), owner, '$', '$', opening, el)
        members[ti].append(el)
        contained[s].append(el)
        if n % 2 == 0 or rnd:
            qto = 'Qto_WindowBaseQuantities' if kind == 'window' else 'Qto_DoorBaseQuantities'
            area = (3.141592653589793 * (wd / 2000) ** 2) if rnd else wd * ht / 1e6
            quantities(qto, [('Width', 'length', length(wd)), ('Height', 'length', length(ht)),
                             ('Area', 'area', real(area)), ('Perimeter', 'length', length(2 * (wd + ht)))], [el])
        pset('Pset_WindowCommon' if kind == 'window' else 'Pset_DoorCommon',
             [('Reference', f'IFCIDENTIFIER({esc(mark)})'), ('FireRating', "IFCLABEL('EI 30')"),
              ('IsExternal', 'IFCBOOLEAN(.T.)')], [el])
        key = f'{mark}|{st_name}'
        e = expect.setdefault(key, {'mark': mark, 'storey': st_name, 'count': 0})
        e['count'] += 1
        if rnd:
            e['area'] = f'{3.141592653589793 * (wd / 2000) ** 2:.4f}'.rstrip('0').replace('.', ',')
        else:
            e['width'] = f'{wd / 1000:.3f}'.rstrip('0').rstrip('.').replace('.', ',')
            e['height'] = f'{ht / 1000:.3f}'.rstrip('0').rstrip('.').replace('.', ',')
    for ti, els in members.items():
        if els:
            w.add('IFCRELDEFINESBYTYPE', w.guid(), owner, '$', '$', '(' + ','.join(els) + ')', type_ids[ti])

    # Filler: walls and slabs with geometry and property sets, spread over the storeys.
    target = int(a.size * 1e6)
    n = 0
    while w.size() < target - 2000:
        s = n % a.storeys
        st, st_pl, _ = storeys[s]
        if n % 4 == 3:
            pl, shape = box(st_pl, 0, n * 10, 0, 12000, 6000, 200)
            el = w.add('IFCSLAB', w.guid(), owner, esc('Плита перекрытия'), '$', '$', pl, shape, '$', '.FLOOR.')
        else:
            pl, shape = box(st_pl, n * 10, 0, 0, 5000, 200, 2800)
            el = w.add('IFCWALLSTANDARDCASE', w.guid(), owner, esc('Стена внутренняя'), '$', '$', pl, shape, '$')
        pset('Pset_WallCommon', [('IsExternal', 'IFCBOOLEAN(.F.)'), ('LoadBearing', 'IFCBOOLEAN(.T.)'),
                                 ('Reference', f"IFCIDENTIFIER('W{n % 40}')")], [el])
        contained[s].append(el)
        n += 1
    for s, els in contained.items():
        w.add('IFCRELCONTAINEDINSPATIALSTRUCTURE', w.guid(), owner, '$', '$', '(' + ','.join(els) + ')',
              storeys[s][0])

    schema = 'IFC4' if ifc4 else 'IFC2X3'
    head = ['ISO-10303-21;', 'HEADER;',
            "FILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');",
            f"FILE_NAME('{a.out.split('/')[-1]}','2026-12-17T12:00:00',(''),(''),'Model writer','modelwriter','');",
            f"FILE_SCHEMA(('{schema}'));", 'ENDSEC;', '', 'DATA;']
    with open(a.out, 'w', encoding='ascii', newline='\n') as f:
        f.write('\n'.join(head + w.lines + ['ENDSEC;', '', 'END-ISO-10303-21;', '']))
    if a.expect:
        with open(a.expect, 'w', encoding='utf-8') as f:
            json.dump(sorted(expect.values(), key=lambda e: (e['storey'], e['mark'])), f, ensure_ascii=False,
                      indent=1)


if __name__ == '__main__':
    main()
