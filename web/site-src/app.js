// The page: loads the core, lists the calculators, and shows the view the address names
// (#, #calc/<unit>, #schedule), so that a calculator's link can be shared. The schedule's code and
// the whole catalog it needs are loaded when the schedule is first wanted, as the desktop loads its
// schedule module: a calculator's first result waits for neither.

import { loadCore } from './core.js';
import { CalculatorView } from './calc.js';

const $ = (id) => document.getElementById(id);
const started = performance.now();

let launcherBuilt = false;
const described = new Map();
let calcView = null;
let schedView = null;
let schedLoading = null;
let core = null;

// A calculator's whole description, asked of the core the first time it is shown.
// null: no such calculator.
function describe(unit) {
  if (!described.has(unit)) {
    const def = core.calculator(unit);
    if (!def) return null;
    described.set(unit, def);
  }
  return described.get(unit);
}

function sched() {
  if (!schedLoading) {
    schedLoading = import('./schedule.js').then(({ ScheduleView }) => {
      schedView = new ScheduleView(core, core.catalog());
      return schedView;
    }, (e) => {
      schedLoading = null; // tried again when next wanted
      throw e;
    });
  }
  return schedLoading;
}

// The launcher's list, made when first wanted: a calculator's link shows its calculator without
// the core describing the other 25.
function buildLauncher() {
  if (launcherBuilt) return;
  launcherBuilt = true;
  const list = $('launcher-list');
  list.replaceChildren();
  let group = null;
  for (const d of core.launcher()) {
    if (d.groupTitle && d.groupTitle !== group) {
      group = d.groupTitle;
      const h = document.createElement('li');
      h.className = 'group';
      h.setAttribute('role', 'presentation');
      h.textContent = group;
      list.append(h);
    }
    const li = document.createElement('li');
    const a = document.createElement('a');
    a.href = '#calc/' + encodeURIComponent(d.unit);
    a.textContent = d.launcherText.replace(/\.\.\.$/, '…');
    a.dataset.unit = d.unit;
    li.append(a);
    list.append(li);
  }
  // Arrows move between the calculators as in the desktop launcher's column of buttons.
  list.addEventListener('keydown', (e) => {
    if (!['ArrowDown', 'ArrowUp', 'Home', 'End'].includes(e.key)) return;
    const links = [...list.querySelectorAll('a')];
    const i = links.indexOf(document.activeElement);
    let j = i;
    if (e.key === 'ArrowDown') j = Math.min(links.length - 1, i + 1);
    else if (e.key === 'ArrowUp') j = Math.max(0, i - 1);
    else if (e.key === 'Home') j = 0;
    else j = links.length - 1;
    e.preventDefault();
    links[j].focus();
  });
}

let lastUnit = '';

// Work that can wait until the first view is drawn.
function whenIdle(fn) {
  if ('requestIdleCallback' in window) requestIdleCallback(() => fn(), { timeout: 2000 });
  else setTimeout(fn, 500);
}

function route() {
  let h = '';
  try {
    h = decodeURIComponent(location.hash.replace(/^#/, ''));
  } catch {
    // A damaged address (a lone %) shows the launcher.
  }
  const show = (id) => {
    for (const s of ['launcher', 'calculator', 'schedule']) $(s).hidden = s !== id;
    $('nav-launcher').toggleAttribute('aria-current', id !== 'schedule');
    $('nav-schedule').toggleAttribute('aria-current', id === 'schedule');
    if (id === 'schedule') $('nav-launcher').removeAttribute('aria-current');
    else $('nav-schedule').removeAttribute('aria-current');
  };
  const def = h.startsWith('calc/') ? describe(h.slice(5)) : null;
  if (def) {
    show('calculator');
    calcView.show(def);
    lastUnit = def.unit;
  } else if (h === 'schedule') {
    show('schedule');
    document.title = 'Ведомость окраски — Калькулятор окраски';
    sched().then((view) => {
      if (location.hash !== '#schedule') return;
      view.renderAll();
      const first = $('sched-rows').querySelector('tr[tabindex="0"]');
      (first || $('r-add')).focus();
    });
  } else {
    buildLauncher();
    show('launcher');
    document.title = 'Velmori Калькулятор окраски';
    const back = lastUnit && $('launcher-list').querySelector(`a[data-unit="${CSS.escape(lastUnit)}"]`);
    (back || $('launcher-list').querySelector('a')).focus();
  }
}

// The header's mark is drawn once the first view is: decoding it does not delay that view.
function showBrand() {
  $('brand-icon').src = 'icons/paintcalc-32.png';
}

// The page's script runs as soon as it arrives, perhaps before the page is parsed to its end.
function parsed() {
  if (document.readyState !== 'loading') return Promise.resolve();
  return new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve, { once: true }));
}

async function main() {
  // The core loads while the rest of the page is parsed; the views wait for the parsed page.
  const loading = loadCore();
  loading.catch(() => {}); // reported below, once the page can show it
  await parsed();
  try {
    core = await loading;
    performance.mark('paintcalc-core');
  } catch (e) {
    $('loading').hidden = true;
    const f = $('fatal');
    f.textContent = 'Не удалось запустить расчетное ядро: ' + (e && e.message ? e.message : e) +
      '. Обновите страницу; если не поможет — откройте ее в другом браузере.';
    f.hidden = false;
    showBrand();
    return;
  }
  calcView = new CalculatorView(core, (unit, fields, ticks) => sched().then((view) => {
    view.addFromCalculator(unit, fields, ticks);
    location.hash = '#schedule';
  }));
  performance.mark('paintcalc-views');
  $('loading').hidden = true;
  window.addEventListener('hashchange', route);
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && !$('calculator').hidden && !e.defaultPrevented) location.hash = '#';
  });
  route();
  performance.mark('paintcalc-ready');
  document.body.dataset.ready = String(Math.round(performance.now() - started));
  document.body.dataset.readyAt = String(Math.round(performance.now()));
  // The launcher's list for the way back, once the first view is drawn.
  whenIdle(buildLauncher);
  whenIdle(showBrand);
  import('./store.js').then(({ getRecovery }) => getRecovery())
    .then((rec) => { if (rec && rec.dirty && rec.rows) sched().then((view) => view.offerRecovery(rec)); });
  // The worker's install downloads the whole site for use without a network: it starts once the
  // page is idle, not while the first view is still being drawn.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    const register = () => navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready)
      .then(() => { document.body.dataset.offline = 'ready'; })
      .catch((e) => console.warn('service worker:', e));
    whenIdle(register);
  }
  // For the tests and for anyone curious: how long the presses took.
  window.paintcalcTimes = () => ({ ready: Number(document.body.dataset.ready), presses: calcView.pressMs.slice(),
    compute: schedView ? schedView.lastComputeMs : null });
}

main();
