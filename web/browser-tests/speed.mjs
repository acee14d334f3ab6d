// The web edition's speed in Debian's headless Chromium, for bench/run:
//   node speed.mjs SITE_DIR [--runs N] [--presses N] [--json FILE] [SITE_DIR ...]
// With several sites their runs alternate, so that a busy machine weighs on each alike.
//
// The site is served from 127.0.0.1 by serve.mjs in a process of its own, gzipped as a web host
// sends it. Chromium is started once and left idle
// before each measurement: its own start is not the page's time. Times are the page's clock, from
// the navigation's start.
//
// - first result, first visit: a browser context of its own (an empty cache, no service worker),
//   the page opened at a calculator's link (#calc/oknarazdvizh); the moment its "Расчитать" button
//   exists, a script of the test fills the fields and ticks the box (in no time, as no person could)
//   and clicks it; the figure ends at the first frame drawn after the result is in its field (the
//   message posted from the frame's animation callback arrives after that frame's paint).
// - first result, repeat visit: the same in the same context once the service worker is ready, in a
//   new tab (the files from the worker's cache).
// - press: on a page already open, Chromium's own mouse click on the button (the DevTools input
//   events), after fields filled with values that change from press to press, for several
//   calculators: from the click's time stamp to the first frame drawn after it, median and 95th
//   percentile; beside it the page's own part, the press handler from the click to the result
//   written into the form (the page's paintcalcTimes()).
// - the browser's own floor: the same first visit to a page of one small script that makes the same
//   fields and button and writes the result, served the same way; what no page can go below here.
// - download: every response of a first visit to the calculator's link, and of the service
//   worker's install that follows it, as the DevTools network events count them: bytes on the wire,
//   headers included.
import puppeteer from 'puppeteer-core';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);
const argv = process.argv.slice(2);
const opt = (name, dflt) => {
  const i = argv.indexOf(name);
  if (i < 0) return dflt;
  const v = argv[i + 1];
  argv.splice(i, 2);
  return v;
};
const runs = Number(opt('--runs', 9));
const pressCount = Number(opt('--presses', 30));
const jsonOut = opt('--json', '');
const sites = argv;
if (!sites.length || sites.some((s) => !fs.existsSync(path.join(s, 'index.html')))) {
  console.error('usage: node speed.mjs SITE_DIR [--runs N] [--presses N] [--json FILE] [SITE_DIR ...]');
  process.exit(2);
}

// The calculators pressed: the first-result one (a table of conditions), the pipes (28 fields), a
// picture and one factor (sinks), doors, an arch.
const FIRST = { unit: 'oknarazdvizh', texts: { Edit2: '1,5', Edit3: '2' }, ticks: ['CheckBox1'], result: 'Edit4' };
const PRESSED = [
  { unit: 'oknarazdvizh', fields: ['Edit2', 'Edit3'], ticks: ['CheckBox1'] },
  { unit: 'kalkulyat61', fields: ['Edit3', 'Edit1'], ticks: [] },
  { unit: 'moika', fields: null, ticks: [] },
  { unit: 'dverigluhie', fields: null, ticks: ['CheckBox1'] },
  { unit: 'arka', fields: null, ticks: [] },
];
const VALUES = ['1', '2', '1,5', '0,75', '12,3', '3', '2,25', '7', '0,9', '4,5'];

function startServer(site) {
  return new Promise((resolve, reject) => {
    const p = spawn(process.execPath, [path.join(here, 'serve.mjs'), site, '0', '--gzip'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    p.stdout.setEncoding('utf8');
    p.stdout.once('data', (line) => resolve({ proc: p, base: line.trim() }));
    p.once('error', reject);
  });
}

const median = (v) => {
  const s = v.filter((x) => x != null).sort((a, b) => a - b);
  if (!s.length) return null;
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const pct = (v, p) => {
  const s = v.slice().sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)] : null;
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Runs in the page before its own scripts: presses the calculator the moment its button exists and
// notes the page's times.
function robot(first) {
  const t = (window.__speed = { pressedAt: null, resultAt: null, value: '' });
  const press = () => {
    const b = document.getElementById('f-Button1');
    if (!b || t.pressedAt !== null) return false;
    for (const [n, v] of Object.entries(first.texts)) document.getElementById('f-' + n).value = v;
    for (const n of first.ticks) document.getElementById('f-' + n).checked = true;
    const out = document.getElementById('f-' + first.result);
    t.pressedAt = performance.now();
    b.click();
    const shown = () => {
      if (!out.value) { setTimeout(shown, 1); return; }
      t.value = out.value;
      requestAnimationFrame(() => {
        const ch = new MessageChannel();
        ch.port1.onmessage = () => { t.resultAt = performance.now(); };
        ch.port2.postMessage(0);
      });
    };
    shown();
    return true;
  };
  new MutationObserver((_, o) => { if (press()) o.disconnect(); }).observe(document, { childList: true, subtree: true });
}

async function visit(ctx, base, marks) {
  const page = await ctx.newPage();
  await page.evaluateOnNewDocument(robot, FIRST);
  await sleep(500); // the new tab settles: its opening is Chromium's time, not the page's
  const nav = page.goto(base + '#calc/' + FIRST.unit, { timeout: 60000 });
  await page.waitForFunction(() => window.__speed && window.__speed.resultAt !== null, { polling: 50, timeout: 60000 });
  await nav;
  const r = await page.evaluate(() => ({
    ...window.__speed,
    marks: Object.fromEntries(performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])),
    dcl: performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd,
  }));
  if (r.value !== '4,2') throw new Error(`first result: ${JSON.stringify(r.value)}, not 4,2`);
  for (const [k, v] of Object.entries(r.marks)) (marks[k] ||= []).push(v);
  return { page, ms: r.resultAt, pressedAt: r.pressedAt, dcl: r.dcl };
}

async function firstResults(browser, base, out) {
  const ctx = await browser.createBrowserContext();
  try {
    const first = await visit(ctx, base, out.marks);
    out.first.push(first.ms);
    out.firstPressedAt.push(first.pressedAt);
    out.dcl.push(first.dcl);
    await first.page.waitForFunction(() => document.body.dataset.offline === 'ready', { timeout: 60000 });
    await sleep(300);
    const again = await visit(ctx, base, {});
    const controlled = await again.page.evaluate(() => navigator.serviceWorker.controller !== null);
    if (!controlled) throw new Error('the repeat visit is not served by the service worker');
    out.repeat.push(again.ms);
  } finally {
    await ctx.close();
  }
}

// Every response of a first visit and of the worker's install.
async function download(browser, base) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  const got = new Map();
  const watch = async (session, who) => {
    await session.send('Network.enable');
    session.on('Network.responseReceived', (e) => {
      got.set(who + e.requestId, {
        who, url: e.response.url.replace(base, '') || 'index.html', status: e.response.status,
        encoding: e.response.headers['content-encoding'] || e.response.headers['Content-Encoding'] || 'none',
        fromWorker: e.response.fromServiceWorker,
      });
    });
    session.on('Network.loadingFinished', (e) => {
      const r = got.get(who + e.requestId);
      if (r) r.wire = e.encodedDataLength;
    });
  };
  await watch(await page.createCDPSession(), 'page');
  // The service worker's own fetches (its install) come through its target.
  const onTarget = async (t) => {
    if (t.type() === 'service_worker' && t.browserContext() === ctx) {
      try { await watch(await t.createCDPSession(), 'worker'); } catch { /* gone already */ }
    }
  };
  browser.on('targetcreated', onTarget);
  try {
    await page.evaluateOnNewDocument(robot, FIRST);
    await page.goto(base + '#calc/' + FIRST.unit, { timeout: 60000 });
    await page.waitForFunction(() => window.__speed && window.__speed.resultAt !== null, { timeout: 60000 });
    await page.waitForFunction(() => document.body.dataset.offline === 'ready', { timeout: 60000 });
    await sleep(500);
  } finally {
    browser.off('targetcreated', onTarget);
    await ctx.close();
  }
  // What came over the network (not what the worker answered from its cache).
  const files = [...got.values()].filter((r) => r.wire !== undefined && !r.fromWorker);
  const sum = (who) => files.filter((r) => !who || r.who === who).reduce((a, r) => a + r.wire, 0);
  return {
    requests: files.length,
    wireBytes: sum(),
    pageBytes: sum('page'),
    workerBytes: sum('worker'),
    pageRequests: files.filter((r) => r.who === 'page').length,
    encodings: [...new Set(files.map((r) => r.encoding))],
    files: files.map((r) => [r.who, r.url, r.status, r.wire, r.encoding]),
  };
}

// Chromium's own click on a button, timed from the click event's time stamp to the first frame
// drawn after it; with the text of the message box, if the page has one.
async function timedClick(page, button, messageBox) {
  await page.evaluate((messageBox) => {
    window.__press = null;
    window.addEventListener('click', (e) => {
      const t0 = e.timeStamp;
      requestAnimationFrame(() => {
        const ch = new MessageChannel();
        ch.port1.onmessage = () => {
          const m = messageBox && document.querySelector(messageBox);
          window.__press = { ms: performance.now() - t0, message: m ? m.textContent : '' };
        };
        ch.port2.postMessage(0);
      });
    }, { capture: true, once: true });
  }, messageBox);
  await page.click(button);
  return (await page.waitForFunction(() => window.__press, { polling: 'raf' })).jsonValue();
}

// Presses on an open page: fields filled, then Chromium's own click on the button.
async function presses(browser, base, count) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ width: 1366, height: 768 });
  const ms = {};
  const handler = [];
  let results = 0;
  let k = 0;
  try {
    for (const calc of PRESSED) {
      await page.goto(base + '#calc/' + calc.unit, { timeout: 60000 });
      await page.waitForSelector('#f-Button1');
      const fields = calc.fields || await page.$$eval('#calc-form input.c-edit:not([readonly])', (l) => l.map((e) => e.dataset.name));
      ms[calc.unit] = [];
      for (let i = 0; i < count; i++) {
        const texts = fields.map(() => VALUES[k++ % VALUES.length]);
        await page.evaluate((fields, texts, ticks) => {
          fields.forEach((n, j) => { document.getElementById('f-' + n).value = texts[j]; });
          for (const n of ticks) document.getElementById('f-' + n).checked = true;
        }, fields, texts, calc.ticks);
        const r = await timedClick(page, '#f-Button1', '#calc-message');
        ms[calc.unit].push(r.ms);
        if (!r.message) results++;
      }
    }
    // The page's own time in each press (the core's answer written into the form); the calculators'
    // links change only the address's fragment, so one page holds them all.
    handler.push(...await page.evaluate(() => window.paintcalcTimes().presses));
  } finally {
    await ctx.close();
  }
  const all = Object.values(ms).flat();
  return { count: all.length, results, median: median(all), p95: pct(all, 95), max: Math.max(...all),
    handlerMedian: median(handler), handlerP95: pct(handler, 95), handlerMax: Math.max(...handler),
    byCalculator: Object.fromEntries(Object.entries(ms).map(([u, v]) => [u, median(v)])) };
}

// The same clicks on the floor's page, whose press only writes its result: what the browser itself
// takes from a click to the frame that shows it.
async function floorPresses(browser, base, count) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ width: 1366, height: 768 });
  const ms = [];
  try {
    await page.goto(base, { timeout: 60000 });
    await page.waitForSelector('#f-Button1');
    for (let i = 0; i < count; i++) {
      await page.evaluate((v) => { document.getElementById('f-Edit2').value = v; }, VALUES[i % VALUES.length]);
      ms.push((await timedClick(page, '#f-Button1', null)).ms);
    }
  } finally {
    await ctx.close();
  }
  return { count: ms.length, median: median(ms), p95: pct(ms, 95), max: Math.max(...ms) };
}

// The floor's page: the fields and the button made by one deferred script, the result written by it.
function floorSite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'paintcalc-floor-'));
  fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><html lang="ru"><head><meta charset="utf-8">' +
    '<title>Калькулятор окраски</title><script src="floor.js" defer></script></head><body><main id="f"></main></body></html>\n');
  fs.writeFileSync(path.join(dir, 'floor.js'), `const f = document.getElementById('f');
for (const n of ['Edit2', 'Edit3', 'Edit4']) { const e = document.createElement('input'); e.id = 'f-' + n; f.append(e); }
const c = document.createElement('input'); c.type = 'checkbox'; c.id = 'f-CheckBox1'; f.append(c);
const b = document.createElement('button'); b.id = 'f-Button1'; b.textContent = 'Расчитать';
b.addEventListener('click', () => { document.getElementById('f-Edit4').value = '4,2'; });
f.append(b);
`);
  return dir;
}

const servers = [];
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  // A new window of this Chromium loads the address bar's popup pages (a WebUI renderer of its own,
  // about 300 ms of CPU) though a headless browser never shows them: they are turned off, for the
  // floor's page alike, so that the two cores measure the page and not them.
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run', '--disable-extensions',
    '--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup'],
});
try {
  const state = [];
  for (const site of sites) {
    const s = await startServer(site);
    servers.push(s.proc);
    state.push({ site, base: s.base, first: [], firstPressedAt: [], repeat: [], dcl: [], marks: {} });
  }
  const floorDir = floorSite();
  const floorServer = await startServer(floorDir);
  servers.push(floorServer.proc);
  const floor = [];
  const floorVisit = async () => {
    const ctx = await browser.createBrowserContext();
    try {
      const v = await visit(ctx, floorServer.base, {});
      return v.ms;
    } finally {
      await ctx.close();
    }
  };
  // One visit each that is not counted: the server compresses each file once, Chromium warms up.
  await floorVisit();
  for (const s of state) await firstResults(browser, s.base, { first: [], firstPressedAt: [], repeat: [], dcl: [], marks: {} });
  for (let i = 0; i < runs; i++) {
    floor.push(await floorVisit());
    for (const s of state) await firstResults(browser, s.base, s);
  }
  const floorPress = await floorPresses(browser, floorServer.base, pressCount * PRESSED.length);
  fs.rmSync(floorDir, { recursive: true, force: true });
  const report = [];
  for (const s of state) {
    const press = await presses(browser, s.base, pressCount);
    const dl = await download(browser, s.base);
    report.push({
      site: s.site,
      runs,
      firstResultMs: median(s.first),
      floorMs: median(floor),
      floorRuns: floor.map((x) => Math.round(x)),
      firstResultRuns: s.first.map((x) => Math.round(x)),
      firstPressedAtMs: median(s.firstPressedAt),
      domContentLoadedMs: median(s.dcl),
      marksMs: Object.fromEntries(Object.entries(s.marks).map(([k, v]) => [k, median(v)])),
      repeatVisitMs: median(s.repeat),
      repeatVisitRuns: s.repeat.map((x) => Math.round(x)),
      press,
      floorPress,
      download: dl,
    });
  }
  const text = JSON.stringify(report.length === 1 ? report[0] : report, null, 1);
  if (jsonOut) fs.writeFileSync(jsonOut, text + '\n');
  else console.log(text);
} finally {
  await browser.close();
  for (const p of servers) p.kill();
}
