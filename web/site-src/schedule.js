// The painting schedule: the document (as the core reads and writes it), its table, the row
// editor with live outcome and trace, the totals, undo and redo, files, recovery and the sheet
// for print. Every number shown comes from the core's computation of the document.

import { parse, stringify, clone, RawNumber } from './json.js';
import { renderTrace, labelOf, say, el } from './form.js';
import { pickAndRead, saveFile } from './files.js';
import { putRecovery, dropRecovery } from './store.js';

const $ = (id) => document.getElementById(id);
const HEADER_MEMBERS = ['object', 'estimator', 'date', 'note', 'number', 'estimatorPosition', 'checker',
  'checkerPosition'];
const STATE_TEXT = {
  computed: 'рассчитана', failed: 'ошибка', formula: 'ошибка в формуле', unknownUnit: 'неизвестный калькулятор',
  unknownControl: 'неизвестное поле', noKind: 'не выбран вид',
};

function newDocument() {
  return new Map([
    ['format', 'paintcalc-schedule'],
    ['version', new RawNumber('1')],
    ['header', new Map([['object', ''], ['estimator', ''], ['date', ''], ['note', '']])],
    ['rows', []],
  ]);
}

function newRow(unit, fields, ticks) {
  return new Map([
    ['mark', ''], ['unit', unit], ['fields', new Map(fields || [])], ['ticks', [...(ticks || [])]], ['note', ''],
    ['shown', new Map()],
  ]);
}

const str = (v) => (typeof v === 'string' ? v : v == null ? '' : String(v));

export class ScheduleView {
  constructor(core, catalog) {
    const controls = document.getElementById('schedule-template');
    if (controls) controls.replaceWith(controls.content);
    this.core = core;
    this.catalog = catalog;
    this.byUnit = new Map(catalog.map((d) => [d.unit, d]));
    this.doc = newDocument();
    this.fileName = '';
    this.handle = null;
    this.dirty = false;
    this.undoStack = [];
    this.redoStack = [];
    this.selected = -1;
    this.computed = null;
    this.lastComputeMs = 0;
    this.saveTimer = 0;
    this.wire();
    this.recompute();
  }

  get rows() { return this.doc.get('rows'); }

  // ---- the document's changes, each one undoable ----

  // op: {kind: 'row', i, before, after} (before/after null for insert/delete),
  // {kind: 'move', from, to}, {kind: 'header', member, before, after}; key merges typing.
  apply(op, forward) {
    const rows = this.rows;
    if (op.kind === 'row') {
      const before = forward ? op.before : op.after;
      const after = forward ? op.after : op.before;
      if (before && after) rows[op.i] = clone(after);
      else if (after) rows.splice(op.i, 0, clone(after));
      else rows.splice(op.i, 1);
      this.selected = after ? op.i : Math.min(op.i, rows.length - 1);
    } else if (op.kind === 'move') {
      const [from, to] = forward ? [op.from, op.to] : [op.to, op.from];
      const [r] = rows.splice(from, 1);
      rows.splice(to, 0, r);
      this.selected = to;
    } else if (op.kind === 'header') {
      this.header().set(op.member, forward ? op.after : op.before);
    }
  }

  change(op, key) {
    const top = this.undoStack[this.undoStack.length - 1];
    this.apply(op, true);
    if (key && top && top.key === key && op.kind === 'row' && top.op.kind === 'row' && top.op.i === op.i &&
        top.op.after && op.before) {
      top.op.after = op.after;
    } else if (key && top && top.key === key && op.kind === 'header') {
      top.op.after = op.after;
    } else {
      this.undoStack.push({ op, key });
    }
    this.redoStack = [];
    // A row edited in place: that row is computed alone at once, the whole schedule (the totals)
    // a moment after the typing stops, so that a long schedule keeps up with the keys.
    const one = this.pendingRow;
    this.pendingRow = null;
    if (op.kind === 'row' && op.before && op.after && one && one.row === op.after && this.computed &&
        this.computed.rows && op.i < this.computed.rows.length) {
      this.computed.rows[op.i] = one.result;
      this.dirty = true;
      this.renderRow(op.i);
      this.renderEditor(false, false);
      this.renderState();
      this.autosave();
      this.recomputeSoon();
      return;
    }
    this.changed(op.kind !== 'header');
  }

  recomputeSoon() {
    clearTimeout(this.computeTimer);
    $('totals-rows').classList.add('stale');
    this.computeTimer = setTimeout(() => {
      this.recompute();
      this.renderTable();
      this.renderTotals();
    }, 250);
  }

  undo() {
    const e = this.undoStack.pop();
    if (!e) return;
    this.apply(e.op, false);
    this.redoStack.push(e);
    this.changed(true, true);
    say('Отменено');
  }

  redo() {
    const e = this.redoStack.pop();
    if (!e) return;
    this.apply(e.op, true);
    this.undoStack.push({ op: e.op, key: null });
    this.changed(true, true);
    say('Повторено');
  }

  changed(rowsChanged, fromHistory) {
    this.dirty = true;
    clearTimeout(this.computeTimer);
    this.recompute();
    this.renderTable();
    this.renderTotals();
    if (rowsChanged || fromHistory) this.renderEditor(false, !!fromHistory);
    if (fromHistory) this.renderHeader();
    this.renderState();
    this.autosave();
  }

  header() {
    let h = this.doc.get('header');
    if (!(h instanceof Map)) { h = new Map(); this.doc.set('header', h); }
    return h;
  }

  text() { return stringify(this.doc); }

  // ---- computation ----

  recompute() {
    const t0 = performance.now();
    this.computed = this.core.compute(this.text());
    this.lastComputeMs = performance.now() - t0;
  }

  // What the row's result fields show when it is computed on its own (a row the user edits takes
  // its new values); null where the core does not say.
  computeOne(row) {
    const one = new Map([['format', 'paintcalc-schedule'], ['version', new RawNumber('1')], ['rows', [row]]]);
    return this.core.compute(stringify(one)).rows[0];
  }

  // Takes in the row's recomputed values as its shown ones (a row the user edits), and keeps the
  // row's result for change().
  takeShown(row) {
    const r = this.computeOne(row);
    if (r && Array.isArray(r.results)) row.set('shown', new Map(r.state === 'computed' ? r.results : []));
    this.pendingRow = { row, result: r };
  }

  // Edits one row: the change is made on a copy, which takes its shown values in.
  editRow(i, mutate, key) {
    const before = clone(this.rows[i]);
    const after = clone(before);
    mutate(after);
    this.takeShown(after);
    this.change({ kind: 'row', i, before, after }, key);
  }

  insertRow(i, row) {
    const after = clone(row);
    this.takeShown(after);
    this.change({ kind: 'row', i, before: null, after });
  }

  addFromCalculator(unit, fields, ticks) {
    const i = this.rows.length;
    this.insertRow(i, newRow(unit, fields, ticks));
    this.selected = i;
    this.renderTable();
    this.renderEditor(true);
  }

  // ---- wiring ----

  wire() {
    $('s-new').addEventListener('click', () => this.newDoc());
    $('s-open').addEventListener('click', () => this.openFile());
    $('s-save').addEventListener('click', () => this.save(false));
    $('s-save-as').addEventListener('click', () => this.save(true));
    $('s-csv').addEventListener('click', () => this.exportCsv());
    $('s-print').addEventListener('click', () => { this.renderPrint(); window.print(); });
    $('s-undo').addEventListener('click', () => this.undo());
    $('s-redo').addEventListener('click', () => this.redo());
    $('r-add').addEventListener('click', () => this.addRow());
    $('r-dup').addEventListener('click', () => this.duplicate());
    $('r-del').addEventListener('click', () => this.remove());
    $('r-up').addEventListener('click', () => this.move(-1));
    $('r-down').addEventListener('click', () => this.move(1));
    window.addEventListener('beforeprint', () => this.renderPrint());

    for (const input of document.querySelectorAll('#sched-header [data-member]')) {
      input.addEventListener('input', () => {
        const m = input.dataset.member;
        this.change({ kind: 'header', member: m, before: str(this.header().get(m)), after: input.value },
          'header:' + m);
      });
    }

    const sel = $('e-unit');
    for (const d of this.catalog) {
      const o = document.createElement('option');
      o.value = d.unit;
      o.textContent = d.element || d.launcherText;
      sel.append(o);
    }
    sel.addEventListener('change', () => this.setUnit(sel.value));
    for (const [id, member] of [['e-mark', 'mark'], ['e-note', 'note'], ['e-drawing', 'drawing']]) {
      $(id).addEventListener('input', (e) => {
        const i = this.selected;
        if (i < 0) return;
        this.editRow(i, (r) => r.set(member, e.target.value), `row:${i}:${member}`);
      });
    }

    const body = $('sched-rows');
    body.addEventListener('click', (e) => {
      const tr = e.target.closest('tr');
      if (tr) this.select(Number(tr.dataset.index), true);
    });
    body.addEventListener('keydown', (e) => this.tableKey(e));

    document.addEventListener('keydown', (e) => {
      if ($('schedule').hidden) return;
      const k = e.key.toLowerCase();
      const mod = e.ctrlKey || e.metaKey;
      if (mod && !e.shiftKey && (k === 'z' || k === 'я')) {
        // Typing fields keep their own undo while they are edited in the browser's way.
        e.preventDefault(); this.undo();
      } else if (mod && ((k === 'y' || k === 'н') || (e.shiftKey && (k === 'z' || k === 'я')))) {
        e.preventDefault(); this.redo();
      } else if (mod && (k === 's' || k === 'ы')) {
        e.preventDefault(); this.save(e.shiftKey);
      } else if (mod && (k === 'o' || k === 'щ')) {
        e.preventDefault(); this.openFile();
      } else if (mod && (k === 'd' || k === 'в') && this.selected >= 0) {
        e.preventDefault(); this.duplicate();
      }
    });
    window.addEventListener('beforeunload', (e) => {
      if (this.dirty && this.rows.length) { e.preventDefault(); e.returnValue = ''; }
    });
  }

  tableKey(e) {
    const n = this.rows.length;
    let i = this.selected;
    if (e.key === 'ArrowDown') i = Math.min(n - 1, i + 1);
    else if (e.key === 'ArrowUp') i = Math.max(0, i - 1);
    else if (e.key === 'Home') i = 0;
    else if (e.key === 'End') i = n - 1;
    else if (e.key === 'Enter') {
      e.preventDefault();
      const first = document.querySelector('#row-editor input, #row-editor select');
      if (first) first.focus();
      return;
    } else if (e.key === 'Delete') { e.preventDefault(); this.remove(); return; }
    else if (e.key === 'Insert') { e.preventDefault(); this.addRow(); return; }
    else return;
    if (e.altKey && (e.key === 'ArrowDown' || e.key === 'ArrowUp')) {
      e.preventDefault();
      this.move(e.key === 'ArrowDown' ? 1 : -1);
      return;
    }
    e.preventDefault();
    this.select(i, true);
  }

  select(i, focusRow) {
    this.selected = i;
    this.renderTable();
    this.renderEditor(true);
    if (focusRow) this.focusRow();
  }

  focusRow() {
    const tr = $('sched-rows').querySelector(`tr[data-index="${this.selected}"]`);
    if (tr) { tr.focus(); tr.scrollIntoView({ block: 'nearest' }); }
  }

  addRow() {
    const cur = this.selected >= 0 ? this.rows[this.selected] : null;
    const unit = cur ? str(cur.get('unit')) : this.catalog[0].unit;
    const i = this.selected >= 0 ? this.selected + 1 : this.rows.length;
    this.insertRow(i, newRow(this.byUnit.has(unit) ? unit : this.catalog[0].unit));
    const first = $('e-mark');
    if (first) first.focus();
  }

  duplicate() {
    if (this.selected < 0) return;
    this.insertRow(this.selected + 1, this.rows[this.selected]);
  }

  remove() {
    const i = this.selected;
    if (i < 0) return;
    this.change({ kind: 'row', i, before: clone(this.rows[i]), after: null });
    say('Строка удалена (Ctrl+Z вернет ее)');
    if (this.rows.length) this.focusRow();
  }

  move(d) {
    const i = this.selected;
    const j = i + d;
    if (i < 0 || j < 0 || j >= this.rows.length) return;
    this.change({ kind: 'move', from: i, to: j });
    this.focusRow();
  }

  setUnit(unit) {
    const i = this.selected;
    if (i < 0) return;
    const def = this.byUnit.get(unit);
    this.editRow(i, (r) => {
      r.set('unit', unit);
      // The fields and boxes the new calculator also has keep their texts.
      const names = new Set(def ? def.controls.map((c) => c.name) : []);
      const f = r.get('fields') instanceof Map ? r.get('fields') : new Map();
      r.set('fields', new Map([...f].filter(([n]) => names.has(n))));
      const t = Array.isArray(r.get('ticks')) ? r.get('ticks') : [];
      r.set('ticks', t.filter((n) => names.has(str(n))));
    });
  }

  // ---- rendering ----

  renderState() {
    $('s-undo').disabled = this.undoStack.length === 0;
    $('s-redo').disabled = this.redoStack.length === 0;
    const name = this.fileName || 'новая ведомость';
    $('sched-file').textContent = name + (this.dirty ? ' — не сохранена' : '');
    const has = this.selected >= 0;
    for (const id of ['r-dup', 'r-del', 'r-up', 'r-down']) $(id).disabled = !has;
  }

  rowElement(row, i) {
    const r = (this.computed && this.computed.rows && this.computed.rows[i]) || {};
    const tr = el('tr');
    tr.dataset.index = String(i);
    tr.tabIndex = i === this.selected || (this.selected < 0 && i === 0) ? 0 : -1;
    if (i === this.selected) tr.setAttribute('aria-selected', 'true');
    tr.className = 'state-' + (r.state || 'computed') + (i === this.selected ? ' selected' : '');
    tr.append(el('td', 'num', String(i + 1)), el('td', 'mark', str(row.get('mark'))),
      el('td', 'element', r.element || str(row.get('unit'))), el('td', 'measure', r.typed || r.measurement || ''),
      el('td', 'area', r.state === 'computed' ? r.area : ''),
      el('td', 'state', r.state === 'computed' ? (r.shownDiffers ? 'значение изменилось' : '')
        : (r.message || STATE_TEXT[r.state] || '')));
    return tr;
  }

  renderRow(i) {
    const old = $('sched-rows').querySelector(`tr[data-index="${i}"]`);
    if (old) old.replaceWith(this.rowElement(this.rows[i], i));
  }

  renderTable() {
    const body = $('sched-rows');
    const frag = document.createDocumentFragment();
    const rows = this.rows;
    rows.forEach((row, i) => frag.append(this.rowElement(row, i)));
    body.replaceChildren(frag);
    $('sched-empty').hidden = rows.length > 0;
    this.renderState();
  }

  renderTotals() {
    const body = $('totals-rows');
    body.classList.remove('stale');
    body.replaceChildren();
    const c = this.computed;
    if (!c) return;
    const line = (title, g, cls) => {
      const tr = el('tr', cls);
      const rows = g.leftOut ? `${g.rows} (без ${g.leftOut} с ошибкой)` : String(g.rows);
      tr.append(el(cls ? 'th' : 'td', '', title), el('td', 'n', rows), el('td', 'n', g.m2), el('td', 'n', g.hm2));
      if (cls) tr.firstChild.scope = 'row';
      body.append(tr);
    };
    for (const g of c.groups || []) if (g.rows || g.leftOut) line(g.title, g);
    if (c.overall) line('Всего', c.overall, 'overall');
  }

  renderHeader() {
    for (const input of document.querySelectorAll('#sched-header [data-member]')) {
      input.value = str(this.header().get(input.dataset.member));
    }
  }

  // rebuild: draw the fields anew (another row or calculator); force: set every field's text even
  // in the field being typed in (undo and redo).
  renderEditor(rebuild, force) {
    const box = $('row-editor');
    const i = this.selected;
    if (i < 0 || i >= this.rows.length) { box.hidden = true; return; }
    box.hidden = false;
    const row = this.rows[i];
    const unit = str(row.get('unit'));
    const def = this.byUnit.get(unit);
    $('editor-title').textContent = `Строка ${i + 1}`;
    const sel = $('e-unit');
    if (!def && ![...sel.options].some((o) => o.value === unit)) {
      const o = document.createElement('option');
      o.value = unit;
      o.textContent = `неизвестный калькулятор «${unit}»`;
      o.dataset.foreign = '1';
      sel.append(o);
    }
    sel.value = unit;
    const keep = (id, v) => { const e = $(id); if (e.value !== v && (force || document.activeElement !== e)) e.value = v; };
    keep('e-mark', str(row.get('mark')));
    keep('e-note', str(row.get('note')));
    keep('e-drawing', str(row.get('drawing')));
    const fields = row.get('fields') instanceof Map ? row.get('fields') : new Map();
    const ticks = new Set((Array.isArray(row.get('ticks')) ? row.get('ticks') : []).map(str));
    if (rebuild || this.editorFor !== i + ':' + unit) {
      this.editorFor = i + ':' + unit;
      const fbox = $('e-fields');
      const tbox = $('e-ticks');
      fbox.replaceChildren();
      tbox.replaceChildren();
      const results = new Set(def ? def.resultFields : []);
      const inputs = def ? def.controls.filter((c) => c.kind === 'edit' && !results.has(c.name)) : [];
      // Fields the row has that its calculator lacks stay visible, so nothing is hidden.
      const extra = [...fields.keys()].filter((n) => !inputs.some((c) => c.name === n));
      for (const c of [...inputs, ...extra.map((n) => ({ name: n, describe: n }))]) {
        const lab = el('label', 'e-field');
        const span = el('span', '', (c.describe || c.name));
        const input = document.createElement('input');
        input.type = 'text';
        input.autocomplete = 'off';
        input.spellcheck = false;
        input.dataset.field = c.name;
        input.value = str(fields.get(c.name));
        input.addEventListener('input', () => {
          const v = input.value;
          this.editRow(this.selected, (r) => {
            const f = r.get('fields') instanceof Map ? r.get('fields') : new Map();
            if (v === '') f.delete(c.name); else f.set(c.name, v);
            r.set('fields', f);
          }, `row:${this.selected}:f:${c.name}`);
        });
        input.addEventListener('keydown', (e) => { if (e.key === 'Escape') { e.preventDefault(); this.focusRow(); } });
        lab.append(span, input);
        fbox.append(lab);
      }
      const checks = def ? def.controls.filter((c) => c.kind === 'check') : [];
      for (const c of checks) {
        const lab = el('label', 'e-tick');
        const input = document.createElement('input');
        input.type = 'checkbox';
        input.dataset.tick = c.name;
        input.checked = ticks.has(c.name);
        input.addEventListener('change', () => {
          const on = input.checked;
          this.editRow(this.selected, (r) => {
            const t = (Array.isArray(r.get('ticks')) ? r.get('ticks') : []).filter((n) => str(n) !== c.name);
            if (on) t.push(c.name);
            r.set('ticks', t);
          });
        });
        lab.append(input, el('span', '', (c.describe || c.name).replace(/[:\s]+$/, '')));
        tbox.append(lab);
      }
      $('e-ticks-box').hidden = checks.length === 0;
    } else {
      for (const input of $('e-fields').querySelectorAll('input')) {
        const v = str(fields.get(input.dataset.field));
        if (input.value !== v && (force || document.activeElement !== input)) input.value = v;
      }
      for (const input of $('e-ticks').querySelectorAll('input')) input.checked = ticks.has(input.dataset.tick);
    }
    const r = (this.computed && this.computed.rows[i]) || {};
    const out = $('e-outcome');
    out.className = 'outcome state-' + (r.state || '');
    if (r.state === 'computed') {
      out.textContent = `Площадь окраски: ${r.area} м²` + (r.factors ? ` (${r.factors})` : '');
    } else {
      out.textContent = r.message || STATE_TEXT[r.state] || '';
    }
    renderTrace($('e-trace'), r.state === 'computed' ? r.trace : [], (n) => labelOf(def, n));
  }

  // ---- files ----

  load(text, name, handle, dirty) {
    this.doc = parse(text);
    this.fileName = name || '';
    this.handle = handle || null;
    this.undoStack = [];
    this.redoStack = [];
    this.selected = this.rows.length ? 0 : -1;
    this.dirty = !!dirty;
    this.recompute();
    this.renderAll();
  }

  renderAll() {
    this.renderHeader();
    this.renderTable();
    this.renderTotals();
    this.renderEditor(true);
    this.renderState();
  }

  confirmDiscard() {
    return !this.dirty || !this.rows.length ||
      window.confirm('Ведомость не сохранена. Отказаться от изменений?');
  }

  newDoc() {
    if (!this.confirmDiscard()) return;
    this.load(stringify(newDocument()), '', null, false);
    dropRecovery().catch(() => {});
  }

  async openFile() {
    if (!this.confirmDiscard()) return;
    let file;
    try {
      file = await pickAndRead($('s-file'));
    } catch (e) {
      say('Не удалось открыть файл: ' + (e && e.message ? e.message : e));
      return;
    }
    if (!file) return;
    this.openBytes(file.bytes, file.name, file.handle);
  }

  openBytes(bytes, name, handle) {
    const r = this.core.open(bytes, name);
    if (!r.ok) {
      // The core's message names the file; nothing from a file is read as markup.
      this.showProblem(r.message);
      return false;
    }
    $('fatal').hidden = true;
    this.load(r.document, name, handle, false);
    this.autosave();
    say(`Открыта ведомость «${name}»: строк ${this.rows.length}`);
    return true;
  }

  showProblem(text) {
    const m = $('fatal');
    m.textContent = text;
    m.hidden = false;
    clearTimeout(this.problemTimer);
    this.problemTimer = setTimeout(() => { m.hidden = true; }, 20000);
  }

  fileText() {
    return this.core.save(this.text());
  }

  suggestedName(ext) {
    const base = (this.fileName || str(this.header().get('object')) || 'ведомость').replace(/\.paintcalc$/i, '')
      .replace(/[\\/:*?"<>|]+/g, ' ').trim() || 'ведомость';
    return base + ext;
  }

  async save(askName) {
    try {
      const text = this.fileText();
      const name = this.suggestedName('.paintcalc');
      const h = await saveFile(text, name, 'application/json', this.handle, askName);
      if (h === undefined) return;
      if (h) { this.handle = h; this.fileName = h.name; } else if (!this.fileName) this.fileName = name;
      this.dirty = false;
      this.renderState();
      this.autosave();
      say('Ведомость сохранена: ' + (this.fileName || name));
    } catch (e) {
      say('Не удалось сохранить: ' + (e && e.message ? e.message : e));
    }
  }

  async exportCsv() {
    try {
      const bin = atob(this.core.csv(this.text()));
      const bytes = new Uint8Array(bin.length);
      for (let k = 0; k < bin.length; k++) bytes[k] = bin.charCodeAt(k);
      const h = await saveFile(bytes, this.suggestedName('.csv'), 'text/csv', null, true);
      if (h !== undefined) say('CSV записан');
    } catch (e) {
      say('Не удалось записать CSV: ' + (e && e.message ? e.message : e));
    }
  }

  // ---- recovery ----

  autosave() {
    clearTimeout(this.saveTimer);
    this.saveTimer = setTimeout(() => {
      const record = { text: this.text(), fileName: this.fileName, rows: this.rows.length, savedAt: Date.now(),
        dirty: this.dirty };
      putRecovery(record).then(() => { document.body.dataset.autosaved = String(record.savedAt); })
        .catch(() => say('Черновик не сохранен в браузере: хранилище недоступно'));
    }, 150);
  }

  offerRecovery(rec) {
    const box = $('recovery');
    const when = new Date(rec.savedAt).toLocaleString('ru-RU');
    $('recovery-text').textContent = `Найдена несохраненная ведомость${rec.fileName ? ' «' + rec.fileName + '»' : ''}` +
      ` от ${when}: строк ${rec.rows}. Восстановить ее?`;
    box.hidden = false;
    $('recovery-restore').onclick = () => {
      box.hidden = true;
      const r = this.core.open(new TextEncoder().encode(rec.text), rec.fileName || 'черновик');
      if (!r.ok) { say('Черновик поврежден: ' + r.message); return; }
      this.load(r.document, rec.fileName, null, true);
      this.autosave();
      location.hash = '#schedule';
      say('Ведомость восстановлена');
    };
    $('recovery-discard').onclick = () => {
      box.hidden = true;
      dropRecovery().catch(() => {});
    };
    $('recovery-restore').focus();
  }

  // ---- the printed sheet ----

  renderPrint() {
    if ($('totals-rows').classList.contains('stale')) {
      clearTimeout(this.computeTimer);
      this.recompute();
      this.renderTable();
      this.renderTotals();
    }
    const sheet = $('print-sheet');
    sheet.replaceChildren();
    const h = this.header();
    const c = this.computed || { rows: [], groups: [] };
    const title = el('h1', '', 'Ведомость подсчета площадей окраски' +
      (str(h.get('number')) ? ' № ' + str(h.get('number')) : ''));
    sheet.append(title);
    const meta = el('dl', 'print-meta');
    for (const [k, label] of [['object', 'Объект'], ['date', 'Дата'], ['note', 'Примечание']]) {
      if (!str(h.get(k))) continue;
      meta.append(el('dt', '', label), el('dd', '', str(h.get(k))));
    }
    sheet.append(meta);
    const table = el('table', 'print-table');
    const head = el('thead');
    const hr = el('tr');
    for (const t of ['№', 'Марка', 'Элемент', 'Обмер', 'Коэфф.', 'Площадь, м²']) hr.append(el('th', '', t));
    head.append(hr);
    table.append(head);
    this.rows.forEach((row, i) => {
      const r = c.rows[i] || {};
      const body = el('tbody', 'print-row');
      const tr = el('tr');
      tr.append(el('td', 'num', String(i + 1)), el('td', '', str(row.get('mark'))), el('td', '', r.element || ''),
        el('td', '', r.measurement || ''), el('td', 'factors', r.factors || ''),
        el('td', 'n', r.state === 'computed' ? r.area : '—'));
      body.append(tr);
      const tr2 = el('tr', 'print-trace');
      const td = el('td');
      td.colSpan = 6;
      if (r.conditions) td.append(el('p', 'print-cond', 'Условия: ' + r.conditions));
      if (r.state === 'computed') {
        const def = this.byUnit.get(str(row.get('unit')));
        const ol = el('ol', 'trace');
        renderTrace(ol, r.trace, (n) => labelOf(def, n));
        td.append(ol);
      } else {
        td.append(el('p', 'print-error', r.message || STATE_TEXT[r.state] || ''));
      }
      if (str(row.get('note'))) td.append(el('p', 'print-note', 'Примечание: ' + str(row.get('note'))));
      tr2.append(td);
      body.append(tr2);
      table.append(body);
    });
    sheet.append(table);
    const totals = el('table', 'print-totals');
    const th = el('tr');
    for (const t of ['Итоги', 'Строк', 'м²', '100 м²']) th.append(el('th', '', t));
    totals.append(th);
    for (const g of [...(c.groups || []).filter((x) => x.rows || x.leftOut), ...(c.overall ? [{ ...c.overall, title: 'Всего' }] : [])]) {
      const tr = el('tr', g.title === 'Всего' ? 'overall' : '');
      tr.append(el('td', '', g.title), el('td', 'n', g.leftOut ? `${g.rows} (без ${g.leftOut})` : String(g.rows)),
        el('td', 'n', g.m2), el('td', 'n', g.hm2));
      totals.append(tr);
    }
    sheet.append(totals);
    const signs = el('div', 'print-signs');
    for (const [who, pos, label] of [['estimator', 'estimatorPosition', 'Составил'], ['checker', 'checkerPosition', 'Проверил']]) {
      const p = el('p', 'sign');
      p.append(el('span', 'sign-label', label + ':'), el('span', 'sign-pos', str(h.get(pos))),
        el('span', 'sign-line', ''), el('span', 'sign-name', str(h.get(who))));
      signs.append(p);
    }
    sheet.append(signs);
  }
}
