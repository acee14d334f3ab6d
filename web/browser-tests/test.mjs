// The web edition in a real browser (Debian's headless Chromium through the DevTools protocol):
// presses through the page's fields and buttons compared with the native paintcalc-cli, the
// messages, the key rule, the keyboard path, the schedule (add, edit, undo, save, reopen, CSV,
// print, recovery after a closed tab), a file whose texts carry markup and script (shown as
// text, never run; the page's policy refuses inline script), offline reload, and the speed of the
// first result and of a press.
//   node test.mjs SITE_DIR PAINTCALC_CLI
// With PAINTCALC_WEB_TIMES=FILE it also writes the speed figures there as JSON.
import puppeteer from 'puppeteer-core';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from './serve.mjs';

const [siteDir, cliPath] = process.argv.slice(2);
if (!siteDir || !cliPath) {
  console.error('usage: node test.mjs SITE_DIR PAINTCALC_CLI');
  process.exit(2);
}
const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'paintcalc-web-'));

let failures = 0;
let checks = 0;
function check(ok, what, detail) {
  checks++;
  if (!ok) {
    failures++;
    console.log(`FAIL ${what}${detail !== undefined ? ': ' + JSON.stringify(detail) : ''}`);
  }
}
const eq = (a, b, what) => check(a === b, what, a === b ? undefined : { got: a, want: b });

function cli(args, input) {
  const r = spawnSync(cliPath, args, { input, encoding: 'utf8' });
  return { out: r.stdout, code: r.status };
}

// One outcome line of the CLI as {kind, results, focus, message}.
function parseLine(line) {
  let m;
  if (line.startsWith('RESULT')) {
    return { kind: 'result', results: line.slice(7).split(' ').filter(Boolean).map((p) => p.split('=')) };
  }
  if ((m = /^INPUT_ERROR (\S+) (.*)$/.exec(line))) return { kind: 'input', focus: m[1] === '-' ? '' : m[1], message: m[2] };
  if ((m = /^(CONVERT_ERROR|FP_ERROR) (.*)$/.exec(line))) return { kind: 'error', message: m[2] };
  return { kind: 'unknown', line };
}

// A small deterministic generator, so a failure can be repeated.
let seed = 20261217;
const rnd = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
const VALUES = ['1', '2', '1,5', '0,75', '12,3', '100', '3,14159', '0', '', '2.5', '1,,5', '7', '250', '0,001'];

const consoleProblems = [];
function watch(page) {
  page.on('pageerror', (e) => consoleProblems.push('pageerror: ' + e.message));
  page.on('console', (m) => {
    const t = m.text();
    if (m.type() === 'error' || /Content Security Policy|Refused to/.test(t)) consoleProblems.push(m.type() + ': ' + t);
  });
  return page;
}

async function waitReady(page) {
  await page.waitForSelector('body[data-ready]', { timeout: 20000 });
}

async function setField(page, sel, text) {
  await page.click(sel, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  if (text) await page.type(sel, text);
}

const server = await serve(siteDir, 0);
const port = server.address().port;
const base = `http://127.0.0.1:${port}/`;
// A profile of its own that lets the page download more than one file (save, CSV, save again).
const profile = path.join(tmp, 'profile');
fs.mkdirSync(path.join(profile, 'Default'), { recursive: true });
fs.writeFileSync(path.join(profile, 'Default', 'Preferences'),
  JSON.stringify({ profile: { default_content_setting_values: { automatic_downloads: 1 } } }));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run', '--disable-extensions'],
});
const times = {};

try {
  // ---- the first result: a fresh browser profile, from navigation to the area in its field ----
  {
    const ctx = await browser.createBrowserContext();
    const page = watch(await ctx.newPage());
    const t0 = Date.now();
    await page.goto(base + '#calc/oknarazdvizh');
    await page.waitForSelector('#f-Edit2');
    await page.type('#f-Edit2', '1,5');
    await page.type('#f-Edit3', '2');
    await page.click('#f-CheckBox1');
    await page.click('#f-Button1');
    await page.waitForFunction(() => document.querySelector('#f-Edit4').value !== '');
    times.firstResultMs = Date.now() - t0;
    // In the page's clock, from navigation: the calculator shown with the core ready, and the result.
    times.readyAtMs = Number(await page.evaluate(() => document.body.dataset.readyAt));
    times.firstResultInPageMs = Number(await page.evaluate(() => document.body.dataset.firstResultAt));
    eq(await page.$eval('#f-Edit4', (e) => e.value), '4,2', 'first result');
    await ctx.close();
  }

  const page = watch(await browser.newPage());
  await page.setViewport({ width: 1366, height: 768 });
  await page.goto(base);
  await waitReady(page);
  const catalog = await page.evaluate(() => [...document.querySelectorAll('#launcher-list a')].map((a) => a.dataset.unit));
  eq(catalog.length, 26, 'the launcher lists the 26 calculators');
  const cliUnits = cli(['--list']).out.trim().split('\n').map((l) => l.split('\t')[0]);
  eq(catalog.join(' '), cliUnits.join(' '), 'the launcher in the CLI\'s order');
  // A link that names no calculator, or a damaged address, opens the launcher.
  for (const hash of ['#calc/nosuch', '#calc/%E0%A4%A', '#%']) {
    const lp = watch(await browser.newPage());
    await lp.goto(base + hash);
    await waitReady(lp);
    eq(await lp.evaluate(() => !document.querySelector('#launcher').hidden &&
      document.querySelectorAll('#launcher-list a').length), 26, 'the launcher at ' + hash);
    await lp.close();
  }

  // ---- presses: every calculator, inputs through its fields and boxes, against the CLI ----
  let presses = 0;
  const kinds = {};
  for (const unit of catalog) {
    await page.goto(base + '#calc/' + unit);
    await page.waitForSelector('#calc-form .c');
    const form = await page.evaluate(() => {
      const edits = [...document.querySelectorAll('#calc-form input[type=text]')].map((e) => ({ name: e.dataset.name, ro: e.readOnly }));
      const checks = [...document.querySelectorAll('#calc-form input[type=checkbox]')].map((e) => e.dataset.name);
      return { edits, checks };
    });
    const inputs = form.edits.filter((e) => !e.ro).map((e) => e.name);
    for (let k = 0; k < 6; k++) {
      await page.click('#f-Button2');
      const args = [unit];
      for (const name of inputs) {
        // The first cases fill every field; later ones leave some empty.
        const v = k < 2 ? VALUES[rnd(8) + 1] : VALUES[rnd(VALUES.length)];
        if (v) {
          await page.type('#f-' + name, v);
          args.push(`${name}=${v.replace(/\./g, ',')}`);
        }
      }
      for (const name of form.checks) {
        if (rnd(3) === 0) {
          await page.click('#f-' + name);
          args.push(`${name}=1`);
        }
      }
      const want = parseLine(cli(args).out.split('\n')[0]);
      kinds[want.kind] = (kinds[want.kind] || 0) + 1;
      // Enter in a field calculates, as the button does: both paths are taken.
      if (k % 2 && inputs.length) {
        await page.focus('#f-' + inputs[0]);
        await page.keyboard.press('Enter');
      } else {
        await page.click('#f-Button1');
      }
      presses++;
      // The trace is shown a frame after its result: read once that frame is drawn.
      const got = await page.evaluate(async () => {
        await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
        return {
          message: document.querySelector('#calc-message').textContent,
          kind: document.querySelector('#calc-message').className,
          focus: document.activeElement && document.activeElement.dataset.name || '',
          fields: Object.fromEntries([...document.querySelectorAll('#calc-form input[type=text]')].map((e) => [e.dataset.name, e.value])),
          trace: document.querySelectorAll('#calc-trace li').length,
          traceShown: !document.querySelector('#calc-trace-box').hidden,
        };
      });
      const what = `${args.join(' ')}`;
      if (want.kind === 'result') {
        for (const [f, v] of want.results) eq(got.fields[f], v, `${what}: ${f}`);
        eq(got.message, '', `${what}: no message`);
        check(got.trace > 0 && got.traceShown, `${what}: a trace under the result`);
      } else if (want.kind === 'input') {
        eq(got.message, want.message, `${what}: input message`);
        eq(got.trace, 0, `${what}: no trace, not even the last result's`);
        eq(got.traceShown, false, `${what}: no trace's heading over nothing`);
        if (want.focus) eq(got.focus, want.focus, `${what}: focus`);
      } else {
        eq(got.message, want.message, `${what}: message`);
      }
    }
  }
  check(kinds.result > 40 && kinds.input > 5 && kinds.error > 3, 'the presses reach results, input and conversion messages', kinds);
  times.presses = presses;
  const pressMs = await page.evaluate(() => window.paintcalcTimes().presses);

  // ---- the key rule: digits and comma; a point becomes a comma; anything else is ignored ----
  await page.goto(base + '#calc/vanna');
  await page.waitForSelector('#calc-form input[type=text]');
  const first = await page.$eval('#calc-form input[type=text]:not([readonly])', (e) => '#' + e.id);
  await page.type(first, '1.5a-b2 e3');
  eq(await page.$eval(first, (e) => e.value), '1,523', 'the key rule on typing');
  await page.evaluate((sel) => {
    const e = document.querySelector(sel);
    e.value = '';
    e.focus();
    const dt = new DataTransfer();
    dt.setData('text/plain', '12.5 м2');
    e.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
  }, first);
  eq(await page.$eval(first, (e) => e.value), '12,52', 'the key rule on pasting');

  // ---- "Копировать результат" ----
  await browser.defaultBrowserContext().overridePermissions(base, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await page.goto(base + '#calc/oknarazdvizh');
  await page.waitForSelector('#f-Edit2');
  await page.type('#f-Edit2', '3');
  await page.type('#f-Edit3', '1');
  await page.click('#f-CheckBox2');
  await page.click('#f-Button1');
  await page.click('#calc-copy');
  await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Скопировано'));
  eq(await page.evaluate(() => navigator.clipboard.readText()), '3,6', 'the result copied');
  // The schedule's message that follows is not hidden by the copy's timer (4 s): the schedule's
  // modules and the first view's script each have their own copy of the status line's code.
  const copiedAt = Date.now();
  await page.click('#calc-add');
  await page.waitForSelector('#sched-rows tr[tabindex]');
  await new Promise((r) => setTimeout(r, Math.max(0, copiedAt + 1500 - Date.now())));
  await page.click('#s-undo');
  await page.waitForFunction(() => document.querySelector('#status').textContent === 'Отменено');
  await new Promise((r) => setTimeout(r, Math.max(0, copiedAt + 4500 - Date.now())));
  eq(await page.$eval('#status', (e) => e.classList.contains('shown') ? e.textContent : ''), 'Отменено',
    'a later message outlives the earlier one\'s timer');

  // ---- the keyboard path: launcher, a calculator, its fields, Enter, Esc back ----
  await page.goto(base);
  await waitReady(page);
  await page.goto(base + '#');
  await page.waitForFunction(() => document.activeElement && document.activeElement.matches('#launcher-list a'));
  for (let i = 0; i < catalog.indexOf('oknarazdvizh'); i++) await page.keyboard.press('ArrowDown');
  eq(await page.evaluate(() => document.activeElement.dataset.unit), 'oknarazdvizh', 'arrows walk the launcher');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'f-Edit2');
  await page.keyboard.type('2');
  // Tab order follows the reading order: from the first field to the boxes and the other fields.
  const order = [];
  for (let i = 0; i < 12; i++) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.dataset.name || document.activeElement.id));
  }
  check(order.includes('CheckBox1') && order.includes('Edit3') && order.includes('Button1'), 'Tab reaches boxes, fields and buttons', order);
  await page.focus('#f-CheckBox1');
  await page.keyboard.press('Space');
  await page.focus('#f-Edit3');
  await page.keyboard.type('2');
  await page.keyboard.press('Enter');
  eq(await page.$eval('#f-Edit4', (e) => e.value), '5,6', 'keyboard only: Space ticks, Enter calculates');
  // Enter in a field near the form's top: at 1366x768 the result's field lies below the fold, and
  // is brought into view with its result.
  const resultSeen = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
    const r = document.querySelector('#f-Edit4').getBoundingClientRect();
    resolve({ top: Math.round(r.top), bottom: Math.round(r.bottom), height: innerHeight });
  }))));
  check(resultSeen.top >= 0 && resultSeen.bottom <= resultSeen.height, 'the result\'s field is in view after Enter', resultSeen);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('#launcher').hidden);
  eq(await page.evaluate(() => document.activeElement.dataset.unit), 'oknarazdvizh', 'Esc returns to the launcher at the same calculator');
  // An input error: the message in an alert, the focus on the field it names.
  await page.goto(base + '#calc/oknarazdvizh');
  await page.waitForSelector('#f-Edit2');
  await page.type('#f-Edit2', '2');
  await page.keyboard.press('Enter');
  const alert = await page.evaluate(() => ({ role: document.querySelector('#calc-message').getAttribute('role'), text: document.querySelector('#calc-message').textContent, focus: document.activeElement.dataset.name }));
  const wantAlert = parseLine(cli(['oknarazdvizh', 'Edit2=2']).out.split('\n')[0]);
  eq(alert.role, 'alert', 'the message is an alert');
  eq(alert.text, wantAlert.message, 'the message text');
  if (wantAlert.focus) eq(alert.focus, wantAlert.focus, 'the message focuses its control');
  // A result and at once a message: the result's trace, due a frame later, is not shown under the
  // message.
  const quick = await page.evaluate(async () => {
    const $ = (id) => document.getElementById(id);
    $('f-Edit3').value = '2';
    $('f-CheckBox1').checked = true;
    $('f-Button1').click();
    const result = $('f-Edit4').value;
    $('f-Edit3').value = '';
    $('f-Button1').click();
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    return { result, trace: document.querySelectorAll('#calc-trace li').length, text: $('calc-message').textContent };
  });
  eq(quick.result, '5,6', 'the first of two quick presses gives its result');
  eq(quick.trace, 0, 'the second press\'s message has no trace under it');
  check(quick.text !== '', 'the second press shows its message');

  // ---- the schedule ----
  const dl = path.join(tmp, 'downloads');
  fs.mkdirSync(dl);
  const sp = watch(await browser.newPage());
  sp.on('dialog', (d) => { console.log('dialog: ' + d.message()); d.accept(); });
  await sp.setViewport({ width: 1366, height: 768 });
  // The download and upload path (the one browsers without the File System Access API take).
  await sp.evaluateOnNewDocument(() => { delete window.showOpenFilePicker; delete window.showSaveFilePicker; });
  const cdp = await sp.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dl });
  await sp.goto(base + '#schedule');
  await waitReady(sp);
  await sp.waitForSelector('#r-add');
  const recoveryBanner = await sp.$eval('#recovery', (e) => !e.hidden);
  if (recoveryBanner) await sp.click('#recovery-discard');

  // Add a row, choose its calculator, type a mark, a formula, tick a box.
  await sp.click('#r-add');
  await sp.select('#e-unit', 'oknarazdvizh');
  await sp.type('#e-mark', 'ОК-1, кухня');
  await sp.type('#e-fields input[data-field="Edit2"]', '1,5*1,2*6');
  await sp.type('#e-fields input[data-field="Edit3"]', '2');
  await sp.click('#e-ticks input[data-tick="CheckBox1"]');
  await sp.waitForFunction(() => document.querySelector('#e-outcome').textContent.includes('30,24'));
  eq(await sp.$eval('#sched-rows tr td.area', (e) => e.textContent), '30,24', 'the row\'s area');
  check((await sp.$$eval('#e-trace li', (l) => l.length)) > 0, 'the row\'s trace');
  // A second row by the calculator's "Добавить в ведомость".
  await sp.goto(base + '#calc/chugunradiator');
  await sp.waitForSelector('#f-Button1');
  const radField = await sp.$eval('#calc-form input[type=text]:not([readonly])', (e) => '#' + e.id);
  await sp.type(radField, '48');
  await sp.click('#calc-add');
  await sp.waitForFunction(() => !document.querySelector('#schedule').hidden && document.querySelectorAll('#sched-rows tr').length === 2);
  // Edit, undo, redo.
  await sp.click('#sched-rows tr[data-index="0"]');
  await setField(sp, '#e-fields input[data-field="Edit3"]', '1');
  const afterEdit = await sp.$eval('#sched-rows tr[data-index="0"] td.area', (e) => e.textContent);
  eq(afterEdit, '16,2', 'an edit recomputes the row');
  await sp.click('#s-undo');
  eq(await sp.$eval('#sched-rows tr[data-index="0"] td.area', (e) => e.textContent), '30,24', 'undo');
  eq(await sp.$eval('#e-fields input[data-field="Edit3"]', (e) => e.value), '2', 'undo puts the text back');
  await sp.keyboard.down('Control');
  await sp.keyboard.press('y');
  await sp.keyboard.up('Control');
  eq(await sp.$eval('#sched-rows tr[data-index="0"] td.area', (e) => e.textContent), '16,2', 'redo (Ctrl+Y)');
  await sp.keyboard.down('Control');
  await sp.keyboard.press('z');
  await sp.keyboard.up('Control');
  // Delete and its undo through the table's keys.
  await sp.focus('#sched-rows tr[data-index="1"]');
  await sp.click('#sched-rows tr[data-index="1"]');
  await sp.keyboard.press('Delete');
  eq(await sp.$$eval('#sched-rows tr', (l) => l.length), 1, 'Delete removes the row');
  await sp.click('#s-undo');
  eq(await sp.$$eval('#sched-rows tr', (l) => l.length), 2, 'undo brings it back');
  const overall = await sp.$eval('#totals-rows tr.overall', (e) => [...e.children].map((c) => c.textContent));
  // Save (a download), then the CLI reads the file the page wrote.
  await sp.click('#s-save');
  const savedPath = await waitFile(dl, '.paintcalc');
  const sched = cli(['--schedule', savedPath]);
  eq(sched.code, 0, 'the CLI reads the saved schedule');
  check(sched.out.includes('30,24') && sched.out.includes(overall[2]), 'the CLI\'s totals are the page\'s', { cli: sched.out, page: overall });
  const savedDoc = JSON.parse(fs.readFileSync(savedPath, 'utf8'));
  eq(savedDoc.rows[0].fields.Edit2, '1,5*1,2*6', 'the formula is kept in the file');
  eq(savedDoc.rows[0].shown.Edit4, '30,24', 'the shown value is stored');
  // CSV: the bytes the desktop exports.
  await sp.click('#s-csv');
  const csvPath = await waitFile(dl, '.csv');
  const cliCsv = path.join(tmp, 'cli.csv');
  cli(['--schedule', savedPath, '--export', cliCsv]);
  check(Buffer.compare(fs.readFileSync(csvPath), fs.readFileSync(cliCsv)) === 0, 'the CSV bytes are the desktop\'s');
  if (process.env.KEEP) { fs.copyFileSync(csvPath, '/tmp/page.csv'); fs.copyFileSync(cliCsv, '/tmp/cli.csv'); }

  // Reopen the saved file: a file the program wrote saves byte for byte.
  await sp.click('#s-new');
  const [ch0] = await Promise.all([sp.waitForFileChooser(), sp.click('#s-open')]);
  await ch0.accept([savedPath]);
  await sp.waitForFunction(() => document.querySelectorAll('#sched-rows tr').length === 2);
  eq(await sp.$eval('#e-fields input[data-field="Edit2"]', (e) => e.value), '1,5*1,2*6', 'reopened with its formula');
  await sp.click('#s-save');
  const resaved = await waitFile(dl, '.paintcalc');
  check(Buffer.compare(fs.readFileSync(resaved), fs.readFileSync(savedPath)) === 0, 'a reopened file saves byte for byte');

  // Reopen: the example house through the upload field; the page's totals against the CLI's.
  await sp.click('#s-new');
  const example = path.join(repo, 'docs/example-house.paintcalc');
  const [chooser] = await Promise.all([sp.waitForFileChooser(), sp.click('#s-open')]);
  await chooser.accept([example]);
  await sp.waitForFunction(() => document.querySelectorAll('#sched-rows tr').length === 7);
  const pageTotal = await sp.$eval('#totals-rows tr.overall', (e) => [...e.children].map((c) => c.textContent));
  const cliOut = cli(['--schedule', example]).out;
  check(cliOut.includes(pageTotal[2]) && cliOut.includes(pageTotal[3]), 'the example\'s totals are the CLI\'s', { page: pageTotal, cli: cliOut.split('\n').slice(-4) });
  // Saved again unchanged, the example gives the same schedule to the CLI.
  await sp.click('#s-save');
  const again = await waitFile(dl, '.paintcalc');
  eq(cli(['--schedule', again]).out, cliOut, 'the example saved by the page reads as the original');

  // The printed sheet: A4 with the header, the rows, the trace under each, totals and signatures.
  await sp.evaluate(() => document.querySelector('#s-print').dispatchEvent(new Event('beforeprint')));
  await sp.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
  const pdf = path.join(tmp, 'sheet.pdf');
  await sp.pdf({ path: pdf, format: 'A4', preferCSSPageSize: true });
  const text = execFileSync('pdftotext', ['-raw', pdf, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
  if (process.env.KEEP) fs.writeFileSync('/tmp/sheet.txt', text);
  for (const s of ['Ведомость подсчета площадей окраски', 'Жилой дом, ул. Садовая, 12', 'ОК-1, жилые комнаты', 'Составил', 'Проверил', 'Всего', pageTotal[2], 'стены каменные, подоконная доска']) {
    check(text.includes(s), `the printed sheet shows «${s}»`);
  }
  const pages = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
  check(/Page size:.*\(A4\)/.test(pages), 'the sheet is A4', pages);

  // A damaged file: the core's message naming the file and its line; nothing is replaced.
  const bad = path.join(tmp, 'испорчен.paintcalc');
  fs.writeFileSync(bad, '{\n  "format": "paintcalc-schedule",\n  "version": 1,\n  "rows": [ {"mark": <b>x</b>} ]\n}\n');
  const [ch2] = await Promise.all([sp.waitForFileChooser(), sp.click('#s-open')]);
  await ch2.accept([bad]);
  await sp.waitForFunction(() => !document.querySelector('#fatal').hidden);
  const badText = await sp.$eval('#fatal', (e) => e.textContent);
  check(badText.includes('испорчен.paintcalc') && /строка 4/.test(badText), 'a damaged file gets its message', badText);
  eq(await sp.$$eval('#sched-rows tr', (l) => l.length), 7, 'the open schedule stays');
  eq(await sp.$$eval('#fatal b', (l) => l.length), 0, 'no markup from a file');

  // A huge file: refused by its size, without reading it into memory.
  const huge = path.join(tmp, 'огромный.paintcalc');
  fs.closeSync(fs.openSync(huge, 'w'));
  fs.truncateSync(huge, 300 * 1024 * 1024);
  await sp.evaluate(() => { document.querySelector('#fatal').hidden = true; });
  const [ch3] = await Promise.all([sp.waitForFileChooser(), sp.click('#s-open')]);
  await ch3.accept([huge]);
  await sp.waitForFunction(() => !document.querySelector('#fatal').hidden);
  const hugeText = await sp.$eval('#fatal', (e) => e.textContent);
  check(hugeText.includes('огромный.paintcalc') && hugeText.includes('МБ'), 'a huge file gets its message', hugeText);
  fs.rmSync(huge);

  // Recovery: unsaved work in a closed tab is offered back in the next one.
  await sp.click('#sched-rows tr[data-index="2"]');
  // The draft written after the deletion: one stamped later than the moment before it (taken
  // before the click, as a loaded machine may write the draft before the test asks).
  const beforeDelete = await sp.evaluate(() => Date.now());
  await sp.click('#r-del');
  await sp.waitForFunction((t) => Number(document.body.dataset.autosaved || 0) >= t, {}, beforeDelete);
  await new Promise((r) => setTimeout(r, 400));
  await sp.close({ runBeforeUnload: false });
  const rp = watch(await browser.newPage());
  rp.on('dialog', (d) => d.accept());
  await rp.goto(base);
  await waitReady(rp);
  await rp.waitForFunction(() => !document.querySelector('#recovery').hidden, { timeout: 5000 });
  const offer = await rp.$eval('#recovery-text', (e) => e.textContent);
  check(offer.includes('строк 6'), 'the closed tab\'s work is offered', offer);
  await rp.click('#recovery-restore');
  await rp.waitForFunction(() => !document.querySelector('#schedule').hidden);
  eq(await rp.$$eval('#sched-rows tr', (l) => l.length), 6, 'recovered rows');
  eq(await rp.$eval('#sched-rows tr[data-index="2"] td.mark', (e) => e.textContent), 'ДГ-1, входная и тамбурная', 'recovered without the deleted row');

  // The schedule by keyboard: arrows choose a row, Enter goes to its editor, Esc back, Ctrl+D, Ctrl+Z.
  await rp.focus('#sched-rows tr[data-index="0"]');
  await rp.keyboard.press('ArrowDown');
  await rp.keyboard.press('ArrowDown');
  eq(await rp.$eval('#editor-title', (e) => e.textContent), 'Строка 3', 'arrows choose the row');
  eq(await rp.evaluate(() => document.activeElement.dataset.index), '2', 'the chosen row has the focus');
  await rp.keyboard.press('Enter');
  eq(await rp.evaluate(() => document.activeElement.id), 'e-unit', 'Enter goes to the row editor');
  await rp.focus('#e-fields input[data-field="Edit2"]');
  await rp.keyboard.press('Escape');
  eq(await rp.evaluate(() => document.activeElement.dataset.index), '2', 'Esc returns to the row');
  await rp.keyboard.down('Control');
  await rp.keyboard.press('d');
  await rp.keyboard.up('Control');
  eq(await rp.$$eval('#sched-rows tr', (l) => l.length), 7, 'Ctrl+D duplicates the row');
  await rp.keyboard.down('Control');
  await rp.keyboard.press('z');
  await rp.keyboard.up('Control');
  eq(await rp.$$eval('#sched-rows tr', (l) => l.length), 6, 'Ctrl+Z undoes it');

  // ---- a file from someone else: its texts are shown as text, never run; no inline script runs ----
  {
    // A context of its own: its draft and its deliberate policy refusal touch nothing above.
    const ctx = await browser.createBrowserContext();
    const hp = await ctx.newPage();
    await hp.evaluateOnNewDocument(() => { delete window.showOpenFilePicker; delete window.showSaveFilePicker; });
    await hp.goto(base + '#schedule');
    await waitReady(hp);
    await hp.waitForSelector('#r-add');
    const mark = '<img src=x onerror="window.__pwned=1">ОК-1';
    const object = '<b>Дом</b><img src=x onerror="window.__pwned=2">';
    const note = '<script>window.__pwned=3</script>';
    const hostile = path.join(tmp, '<img src=x onerror=window.__pwned=4>.paintcalc');
    fs.writeFileSync(hostile, JSON.stringify({
      format: 'paintcalc-schedule', version: 1,
      header: { object, estimator: note, date: '', note },
      rows: [{ mark, unit: 'oknarazdvizh', fields: { Edit2: '1,5', Edit3: '2' }, ticks: ['CheckBox1'], note, shown: {} }],
    }));
    const [chooser] = await Promise.all([hp.waitForFileChooser(), hp.click('#s-open')]);
    await chooser.accept([hostile]);
    await hp.waitForFunction(() => document.querySelectorAll('#sched-rows tr').length === 1);
    await hp.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    await new Promise((r) => setTimeout(r, 300)); // an image's error handler would have run by now
    const seen = await hp.evaluate(() => ({
      pwned: window.__pwned,
      injected: document.querySelectorAll('img[src="x"], b, #sched-rows script, #print-sheet script').length,
      mark: document.querySelector('#sched-rows tr td.mark').textContent,
      file: document.querySelector('#sched-file').textContent,
      sheet: document.querySelector('#print-sheet').textContent,
    }));
    eq(seen.pwned, undefined, 'no script from a file\'s texts or name runs');
    eq(seen.injected, 0, 'no markup from a file\'s texts in the table or the printed sheet');
    eq(seen.mark, mark, 'a row\'s mark shown as its text');
    check(seen.file.includes('<img src=x onerror=window.__pwned=4>.paintcalc'), 'the file\'s name shown as its text', seen.file);
    check(seen.sheet.includes(object) && seen.sheet.includes(mark), 'the printed sheet shows the texts as text', seen.sheet.slice(0, 300));
    // The page's policy: scripts only from the site's own files; one put into the page is refused.
    const policy = await hp.evaluate(() => new Promise((resolve) => {
      const csp = document.querySelector('meta[http-equiv="Content-Security-Policy"]');
      const done = (refused) => resolve({ content: csp ? csp.content : '', ran: window.__inline === 1, refused });
      document.addEventListener('securitypolicyviolation', (e) => done(e.violatedDirective), { once: true });
      const s = document.createElement('script');
      s.textContent = 'window.__inline = 1';
      document.head.append(s);
      setTimeout(() => done(''), 3000); // the refusal's event, on a loaded machine, may take a while
    }));
    check(/script-src 'self'/.test(policy.content) && !/'unsafe-inline'|'unsafe-eval'/.test(policy.content), 'the policy allows no inline script', policy.content);
    check(!policy.ran && policy.refused.startsWith('script-src'), 'an inline script put into the page is refused', policy);
    await ctx.close();
  }

  // ---- offline: once visited, the page works with the network cut and with the server gone ----
  await rp.goto(base + '#calc/vanna');
  await rp.waitForFunction(() => document.body.dataset.offline === 'ready', { timeout: 15000 });
  await rp.reload();
  await waitReady(rp);
  await rp.setOfflineMode(true);
  await rp.goto(base + '#calc/kalkulyat61');
  await waitReady(rp);
  await rp.type('#f-Edit3', '57');
  await rp.type('#f-Edit1', '10');
  await rp.click('#f-Button1');
  const offlineArea = await rp.$eval('#f-Edit28', (e) => e.value);
  eq(offlineArea, parseLine(cli(['kalkulyat61', 'Edit3=57', 'Edit1=10']).out.split('\n')[0]).results[0][1], 'a press offline (network cut)');
  await rp.setOfflineMode(false);
  await new Promise((r) => { server.closeAllConnections(); server.close(r); });
  await rp.reload();
  await waitReady(rp);
  // At a calculator's link the launcher's list is made once the page is idle (at most 2 s).
  await rp.waitForFunction(() => document.querySelector('#launcher-list a'), { timeout: 10000 }).catch(() => {});
  eq(await rp.$$eval('#launcher-list a', (l) => l.length), 26, 'reload with the server stopped');
  const okUnits = await rp.evaluate(() => [...document.querySelectorAll('#calc-form img')].every((i) => i.complete && i.naturalWidth > 0));
  check(okUnits, 'pictures from the cache');

  times.pressMsMax = Math.max(...pressMs);
  const sorted = pressMs.slice().sort((a, b) => a - b);
  times.pressMsMedian = sorted[Math.floor(sorted.length / 2)];
  times.pressMsP95 = sorted[Math.floor(sorted.length * 0.95)];
  // The 95th percentile: a machine busy with other work may stall a single press.
  check(times.pressMsP95 < 16, 'a press within one frame (16 ms)', times.pressMsP95);

} finally {
  await browser.close();
  server.close();
}

// The next file downloaded with this ending, moved out of the downloads folder (the browser
// writes a file of the same name over the one there) to a name of its own.
var downloads = 0;
async function waitFile(dir, ext) {
  for (let i = 0; i < 100; i++) {
    const f = fs.readdirSync(dir).find((n) => n.endsWith(ext));
    if (f) {
      await new Promise((r) => setTimeout(r, 100));
      const to = path.join(tmp, `download-${++downloads}${ext}`);
      fs.renameSync(path.join(dir, f), to);
      return to;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('no ' + ext + ' downloaded: ' + fs.readdirSync(dir).join(', '));
}

check(consoleProblems.length === 0, 'no script errors or policy refusals in the console', consoleProblems);
console.log(`presses through the page: ${times.presses}; a fresh profile: the calculator ready ${times.readyAtMs} ms ` +
  `after navigation, the first result (typed by the test) at ${times.firstResultInPageMs} ms, seen by the test at ` +
  `${times.firstResultMs} ms; a press: median ${times.pressMsMedian?.toFixed(2)} ms, ` +
  `95th percentile ${times.pressMsP95?.toFixed(2)} ms, max ${times.pressMsMax?.toFixed(2)} ms`);
console.log(`browser tests: ${checks - failures}/${checks} checks passed`);
// For bench/run: the figures as JSON where the caller asks for them.
if (process.env.PAINTCALC_WEB_TIMES) fs.writeFileSync(process.env.PAINTCALC_WEB_TIMES, JSON.stringify(times) + '\n');
fs.rmSync(tmp, { recursive: true, force: true });
process.exit(failures ? 1 : 0);
