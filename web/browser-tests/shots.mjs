// Screenshots of the page in headless Chromium, on a laptop's screen and on a phone's:
//   node shots.mjs SITE_DIR OUT_DIR
import puppeteer from 'puppeteer-core';
import fs from 'node:fs';
import path from 'node:path';
import { serve } from './serve.mjs';

const [siteDir, outDir] = process.argv.slice(2);
const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
fs.mkdirSync(outDir, { recursive: true });
const server = await serve(siteDir, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--lang=ru-RU'] });

async function shots(name, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(() => { delete window.showOpenFilePicker; delete window.showSaveFilePicker; });
  await page.goto(base);
  await page.waitForSelector('body[data-ready]');
  await page.screenshot({ path: path.join(outDir, `${name}-launcher.png`) });
  await page.goto(base + '#calc/oknarazdvizh');
  await page.waitForSelector('#f-Edit2');
  await page.type('#f-Edit2', '1,5');
  await page.type('#f-Edit3', '2');
  await page.click('#f-CheckBox1');
  await page.click('#f-Button1');
  await page.waitForSelector('#calc-trace li'); // the trace follows its result by a frame
  await page.screenshot({ path: path.join(outDir, `${name}-calc.png`), fullPage: true });
  await page.click('#f-Button2');
  await page.click('#f-Button1');
  await page.screenshot({ path: path.join(outDir, `${name}-message.png`) });
  await page.goto(base + '#calc/kalkulyat61');
  await page.waitForSelector('#f-Edit3');
  await page.screenshot({ path: path.join(outDir, `${name}-pipes.png`), fullPage: true });
  await page.goto(base + '#schedule');
  await page.waitForSelector('#s-open');
  if (await page.$eval('#recovery', (e) => !e.hidden)) await page.click('#recovery-discard');
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#s-open')]);
  await chooser.accept([path.join(repo, 'docs/example-house.paintcalc')]);
  await page.waitForFunction(() => document.querySelectorAll('#sched-rows tr').length > 0);
  await page.click('#sched-rows tr[data-index="0"]');
  await page.screenshot({ path: path.join(outDir, `${name}-schedule.png`), fullPage: true });
  if (name === 'desktop') {
    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    await page.pdf({ path: path.join(outDir, 'sheet.pdf'), format: 'A4', preferCSSPageSize: true });
  }
  await page.close();
}

try {
  await shots('desktop', { width: 1366, height: 768 });
  await shots('phone', { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
} finally {
  await browser.close();
  server.close();
}
