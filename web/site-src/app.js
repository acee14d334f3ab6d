// The page: loads the core, lists the calculators, and shows the view the address names
// (#, #calc/<unit>, #schedule), so that a calculator's link can be shared.

import { loadCore } from './core.js';
import { CalculatorView } from './calc.js';
import { ScheduleView } from './schedule.js';
import { getRecovery } from './store.js';

const $ = (id) => document.getElementById(id);
const started = performance.now();

let catalog = [];
let byUnit = new Map();
let calcView = null;
let schedView = null;
let core = null;

// The schedule is made when first wanted: a calculator's first result need not wait for it.
function sched() {
  if (!schedView) schedView = new ScheduleView(core, catalog);
  return schedView;
}

function buildLauncher() {
  const list = $('launcher-list');
  list.replaceChildren();
  let group = null;
  for (const d of catalog) {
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

function route() {
  const h = decodeURIComponent(location.hash.replace(/^#/, ''));
  const show = (id) => {
    for (const s of ['launcher', 'calculator', 'schedule']) $(s).hidden = s !== id;
    $('nav-launcher').toggleAttribute('aria-current', id !== 'schedule');
    $('nav-schedule').toggleAttribute('aria-current', id === 'schedule');
    if (id === 'schedule') $('nav-launcher').removeAttribute('aria-current');
    else $('nav-schedule').removeAttribute('aria-current');
  };
  if (h.startsWith('calc/') && byUnit.has(h.slice(5))) {
    const def = byUnit.get(h.slice(5));
    show('calculator');
    calcView.show(def);
    lastUnit = def.unit;
  } else if (h === 'schedule') {
    show('schedule');
    document.title = 'Ведомость окраски — Калькулятор окраски';
    sched().renderAll();
    const first = $('sched-rows').querySelector('tr[tabindex="0"]');
    (first || $('r-add')).focus();
  } else {
    show('launcher');
    document.title = 'Velmori Калькулятор окраски';
    const back = lastUnit && $('launcher-list').querySelector(`a[data-unit="${CSS.escape(lastUnit)}"]`);
    (back || $('launcher-list').querySelector('a')).focus();
  }
}

async function main() {
  try {
    core = await loadCore();
    performance.mark('paintcalc-core');
    catalog = core.catalog();
    performance.mark('paintcalc-catalog');
  } catch (e) {
    $('loading').hidden = true;
    const f = $('fatal');
    f.textContent = 'Не удалось запустить расчетное ядро: ' + (e && e.message ? e.message : e) +
      '. Обновите страницу; если не поможет — откройте ее в другом браузере.';
    f.hidden = false;
    return;
  }
  byUnit = new Map(catalog.map((d) => [d.unit, d]));
  buildLauncher();
  calcView = new CalculatorView(core, (unit, fields, ticks) => {
    sched().addFromCalculator(unit, fields, ticks);
    location.hash = '#schedule';
  });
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
  getRecovery().then((rec) => { if (rec && rec.dirty && rec.rows) sched().offerRecovery(rec); });
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready)
      .then(() => { document.body.dataset.offline = 'ready'; })
      .catch((e) => console.warn('service worker:', e));
  }
  // For the tests and for anyone curious: how long the presses took.
  window.paintcalcTimes = () => ({ ready: Number(document.body.dataset.ready), presses: calcView.pressMs.slice(),
    compute: schedView ? schedView.lastComputeMs : null });
}

main();
