// The page's module against the native headless tool: the catalog gives the tool's calculators,
// their fields and pictures; pc_press gives the tool's outcome and trace lines for a generated mix;
// the schedule entry points give the tool's row lines, totals and CSV bytes, and its messages for
// damaged files. Usage: node web/test-core.js NATIVE-CLI WEB-BUILD-FOLDER [LINES] (build-web: the
// core in core/, the site in site/)
'use strict';
const fs = require('fs');
const path = require('path');
const os = require('os');
const {execFileSync, spawnSync} = require('child_process');

const [native, webBuild, linesArg] = process.argv.slice(2);
const coreDir = path.join(webBuild, 'core');
const site = path.join(webBuild, 'site');
const lines = Number(linesArg || 20000);
const here = __dirname;
let failures = 0;
function fail(what) {
  failures++;
  if (failures <= 20) console.log('DIFFERS: ' + what);
}
function run(args, input) {
  const r = spawnSync(native, args, {input: input || '', maxBuffer: 1 << 30});
  return {out: r.stdout, err: r.stderr.toString(), status: r.status};
}

if (!fs.existsSync(path.join(coreDir, 'paintcalc-core.wasm'))) {
  console.log('web-core: no web build in ' + webBuild + ' (scripts/build --web): skipped');
  process.exit(77);
}
// The core's loader is an ES module in a .js file with no package.json to say so: Node 18 reads
// such a file as CommonJS, so it is imported from a copy named .mjs (the .wasm is handed over).
const loaderDir = fs.mkdtempSync(path.join(os.tmpdir(), 'paintcalc-core-'));
const loader = path.join(loaderDir, 'paintcalc-core.mjs');
fs.copyFileSync(path.join(coreDir, 'paintcalc-core.js'), loader);
process.on('exit', () => fs.rmSync(loaderDir, {recursive: true, force: true}));
import(require('url').pathToFileURL(loader).href)
  .then(({default: factory}) => factory({wasmBinary: fs.readFileSync(path.join(coreDir, 'paintcalc-core.wasm'))}))
  .then((core) => {
  const call = (name, ...args) => JSON.parse(core.ccall(name, 'string', args.map(() => 'string'), args));

  // The catalog: the tool's calculators in its order, each field with the tool's label text.
  const catalog = call('pc_catalog');
  const listed = run(['--list']).out.toString();
  const ours = catalog.filter((c) => c.built).map((c) => c.unit + '\t' + c.caption + '\n').join('');
  if (ours !== listed) fail('pc_catalog: the calculators differ from --list');
  for (const c of catalog) {
    const byName = new Map(c.controls.map((k) => [k.name, k]));
    let described = '';
    for (const name of c.tabOrder) {
      const k = byName.get(name);
      if (k && (k.kind === 'edit' || k.kind === 'check') && !c.resultFields.includes(name))
        described += name + '\t' + k.describe + '\n';
    }
    for (const name of c.resultFields) if (byName.has(name)) described += name + '\t' + byName.get(name).describe + '\n';
    if (described !== run(['--describe', c.unit]).out.toString()) fail('pc_catalog: the fields of ' + c.unit);
    for (const k of c.controls)
      if (k.kind === 'image' && !fs.existsSync(path.join(site, 'pictures', k.picture)))
        fail('pc_catalog: picture ' + k.picture + ' of ' + c.unit + ' is not in pictures/');
  }
  // The launcher's list and one calculator's description are the catalog's, piece by piece.
  const launcher = call('pc_launcher');
  const launcherOf = (c) => ({place: c.place, unit: c.unit, launcherText: c.launcherText, group: c.group,
    groupTitle: c.groupTitle, built: c.built});
  if (JSON.stringify(launcher) !== JSON.stringify(catalog.map(launcherOf))) fail('pc_launcher: not the catalog\'s list');
  for (const c of catalog)
    if (JSON.stringify(call('pc_calculator', c.unit)) !== JSON.stringify(c)) fail('pc_calculator: ' + c.unit);
  for (const unit of ['', 'nosuch', catalog[0].unit + ' '])
    if (call('pc_calculator', unit) !== null) fail('pc_calculator: ' + JSON.stringify(unit) + ' is not a calculator');
  if (core.ccall('pc_key_filter', 'number', ['number'], [46]) !== 44) fail('pc_key_filter: a point becomes a comma');
  if (core.ccall('pc_key_filter', 'number', ['number'], [97]) !== 0) fail('pc_key_filter: a letter is refused');

  // Presses: each line of the mix that the tool takes as a press, through pc_press.
  const mix = execFileSync('python3', [path.join(here, 'gen-mix.py'), native, String(lines), '7'], {maxBuffer: 1 << 30});
  const traced = run(['--trace', '--batch'], mix).out.toString().split('\n');
  let at = 0;
  let pressed = 0;
  for (const raw of mix.toString('latin1').split('\n')) {
    const answer = traced[at++] || '';
    const trace = [];
    while (at < traced.length && /^(TRACE|BECAUSE) /.test(traced[at])) trace.push(traced[at++]);
    if (answer.startsWith('USAGE_ERROR') || raw.length > 100000) continue;
    const line = Buffer.from(raw, 'latin1').toString();  // as the page would hold it
    if (line.includes('\uFFFD') || line.includes('\0') || /[\r\\\n]/.test(line)) continue;
    const cells = line.split('\t').filter((c) => c !== '');
    const request = {unit: cells[0], texts: {}, ticks: {}};
    for (const cell of cells.slice(1)) {
      const eq = cell.indexOf('=');
      const name = cell.slice(0, eq);
      if (name.startsWith('CheckBox')) request.ticks[name] = cell.slice(eq + 1) === '1';
      else request.texts[name] = cell.slice(eq + 1);
    }
    const got = call('pc_press', JSON.stringify(request));
    pressed++;
    if (got.line !== answer || got.trace.join('\n') !== trace.join('\n')) {
      fail('pc_press ' + line.slice(0, 200) + '\n  tool: ' + answer + '\n  page: ' + got.line + '\n  ' + trace.join('\n  ') + '\n  page trace:\n  ' + got.trace.join('\n  '));
    }
  }
  console.log('pc_press: ' + pressed + ' presses compared');

  // Schedules: the row lines and totals, the CSV and the file text.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'web-core-'));
  const files = [];
  for (const seed of [11, 12]) {
    const f = path.join(work, 'random' + seed + '.paintcalc');
    fs.writeFileSync(f, execFileSync('python3', [path.join(here, 'gen-mix.py'), native, '800', String(seed), '--schedule']));
    files.push(f);
  }
  const house = path.join(here, '..', 'docs', 'example-house.paintcalc');
  if (fs.existsSync(house)) files.push(house);
  for (const f of files) {
    const bytes = fs.readFileSync(f);
    const opened = JSON.parse(core.ccall('pc_schedule_open', 'string', ['array', 'number', 'string'],
                                         [bytes, bytes.length, path.basename(f)]));
    if (!opened.ok) {
      fail('pc_schedule_open ' + f + ': ' + opened.message);
      continue;
    }
    const doc = opened.document;
    const computed = call('pc_schedule_compute', doc);
    const csv = path.join(work, 'out.csv');
    const tool = run(['--schedule', f, '--export', csv]).out.toString().split('\n');
    // The tool's row lines, rebuilt from the page's answers as the tool writes them.
    const escape = (t) => t.replace(/[\\\n\r\0]/g, (c) => ({'\\': '\\\\', '\n': '\\n', '\r': '\\r', '\0': '\\0'})[c]);
    const rows = JSON.parse(doc).rows;
    let ours = '';
    computed.rows.forEach((r, i) => {
      const mark = escape(rows[i].mark || '');
      const outcome = r.line ? (r.line.startsWith('CONVERT_ERROR') ? escape(r.line) : r.line)
                             : escape('ROW_ERROR ' + (r.field || '-') + ' ' + r.message);
      ours += (i + 1) + '\t' + mark + '\t' + outcome + '\n';
      if (r.shownDiffers) {
        const pairs = Object.entries(rows[i].shown || {}).map(([k, v]) => ' ' + k + '=' + v).join('');
        ours += escape((i + 1) + '\t' + (rows[i].mark || '') + '\tSTORED_DIFFERS' + pairs) + '\n';
      }
    });
    const toolText = tool.join('\n');
    const rowsEnd = toolText.search(/^(UNIT|GROUP|TOTAL)\t/m);
    if (toolText.slice(0, rowsEnd) !== ours) {
      fail('pc_schedule_compute ' + path.basename(f) + ': the rows');
      const a = toolText.slice(0, rowsEnd).split('\n'), b = ours.split('\n');
      const k = a.findIndex((l, j) => l !== b[j]);
      console.log('  tool: ' + a[k] + '\n  page: ' + b[k]);
    }
    const total = tool.find((l) => l.startsWith('TOTAL\t')).split('\t');
    if (total[2] !== computed.overall.m2 || total[3] !== computed.overall.hm2 ||
        Number(total[4]) !== computed.overall.rows || Number(total[5]) !== computed.overall.leftOut)
      fail('pc_schedule_compute ' + path.basename(f) + ': the totals');
    for (const g of computed.groups) {
      const line = tool.find((l) => l.startsWith('GROUP\t' + g.title + '\t'));
      if (line && line.split('\t')[2] !== g.m2) fail('pc_schedule_compute: group ' + g.title);
    }
    const ourCsv = Buffer.from(call('pc_schedule_csv', doc).bytesBase64, 'base64');
    if (!ourCsv.equals(fs.readFileSync(csv))) fail('pc_schedule_csv ' + path.basename(f) + ': the CSV bytes');
    if (call('pc_schedule_save', doc).text !== doc) fail('pc_schedule_save ' + path.basename(f) + ': the file text');
    // A file the page writes reads back to itself.
    const again = Buffer.from(doc);
    const reopened = JSON.parse(core.ccall('pc_schedule_open', 'string', ['array', 'number', 'string'],
                                           [again, again.length, 'x']));
    if (!reopened.ok || reopened.document !== doc) fail('pc_schedule_open ' + path.basename(f) + ': the written file reads back otherwise');
  }
  console.log('schedules: ' + files.length + ' files compared');

  // Damaged, foreign and newer files: the desktop's message with the file's name.
  const damaged = {
    'cut.paintcalc': fs.readFileSync(files[0]).subarray(0, 3000),
    'bytes.paintcalc': Buffer.concat([Buffer.from('{"format": "paintcalc-schedule", "version": 1, "rows": [{"mark": "'),
                                      Buffer.from([0xff]), Buffer.from('"}]}')]),
    'foreign.paintcalc': Buffer.from('{"format": "other", "version": 1}'),
    'newer.paintcalc': Buffer.from('{"format": "paintcalc-schedule", "version": 9, "rows": []}'),
    'empty.paintcalc': Buffer.alloc(0),
  };
  for (const [name, bytes] of Object.entries(damaged)) {
    const f = path.join(work, name);
    fs.writeFileSync(f, bytes);
    const why = run(['--schedule', f]).err.trim().replace('paintcalc-cli: ' + f + ': ', '');
    const got = JSON.parse(core.ccall('pc_schedule_open', 'string', ['array', 'number', 'string'], [bytes, bytes.length, name]));
    if (got.ok || got.message !== 'Ведомость «' + name + '» не открыта: ' + why)
      fail('pc_schedule_open ' + name + ': ' + got.message + ' / ' + why);
  }
  const empty = call('pc_schedule_compute', core.ccall('pc_schedule_new', 'string', [], []));
  if (!empty.ok || empty.rows.length !== 0 || empty.overall.m2 !== '0,00') fail('pc_schedule_new');
  fs.rmSync(work, {recursive: true});

  if (failures) {
    console.log('web-core: ' + failures + ' differences');
    process.exit(1);
  }
  console.log('web-core: the page\'s module and the native tool agree');
});
