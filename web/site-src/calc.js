// The calculator view: one calculator's form, its press, its message and its trace.

import { buildForm, gather, renderTrace, labelOf, copyText, say } from './form.js';

const $ = (id) => document.getElementById(id);

export class CalculatorView {
  constructor(core, onAddToSchedule) {
    this.core = core;
    this.onAdd = onAddToSchedule;
    this.def = null;
    this.named = null;
    this.pressMs = [];
    this.traceDue = 0; // counts the traces asked for: a pending one is shown if still the last
    $('calc-copy').addEventListener('click', () => this.copy());
    $('calc-add').addEventListener('click', () => this.add());
    $('calc-form').addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && !e.altKey && !e.ctrlKey && !e.metaKey && e.target.tagName === 'INPUT') {
        e.preventDefault();
        this.press();
      }
    });
  }

  show(def) {
    this.def = def;
    document.title = def.caption.trim() + ' — Калькулятор окраски';
    $('calc-caption').textContent = def.caption.trim();
    const form = $('calc-form');
    form.setAttribute('aria-label', def.caption.trim());
    this.named = buildForm(form, def, 'f-');
    const calc = this.named.buttons.get('Button1');
    const reset = this.named.buttons.get('Button2');
    if (calc) calc.addEventListener('click', () => this.press());
    if (reset) reset.addEventListener('click', () => this.reset());
    this.clearMessage();
    this.clearTrace();
    this.focusFirst();
  }

  focusFirst() {
    const first = (this.def.tabOrder || []).map((n) => this.named.edits.get(n) || this.named.checks.get(n))
      .find((el) => el && !el.readOnly);
    const el = first || [...this.named.edits.values()].find((e) => !e.readOnly);
    if (el) el.focus();
  }

  // The trace's box is shown only with a trace: before the first result and under a message there
  // is none.
  clearTrace() {
    this.traceDue++;
    $('calc-trace').replaceChildren();
    $('calc-trace-box').hidden = true;
  }

  // The trace follows its result a frame later, so that laying out its list does not hold back
  // the frame that shows the result.
  showTraceSoon(lines) {
    const due = ++this.traceDue;
    requestAnimationFrame(() => setTimeout(() => {
      if (due !== this.traceDue) return;
      renderTrace($('calc-trace'), lines, (n) => labelOf(this.def, n));
      $('calc-trace-box').hidden = false;
    }, 0));
  }

  // The painted area's field, below the fold when Enter was pressed in a field near the form's
  // top on a low screen, is scrolled into view; measured in the next frame, whose layout this is.
  revealResult() {
    const el = this.areaField();
    if (!el) return;
    requestAnimationFrame(() => {
      const r = el.getBoundingClientRect();
      if (r.top < 0 || r.bottom > window.innerHeight) el.scrollIntoView({ block: 'nearest' });
    });
  }

  clearMessage() {
    const m = $('calc-message');
    m.replaceChildren();
    m.className = 'message';
    for (const el of [...this.named.edits.values(), ...this.named.checks.values()]) {
      el.removeAttribute('aria-invalid');
      el.removeAttribute('aria-describedby');
    }
  }

  showMessage(text, kind) {
    const m = $('calc-message');
    m.className = 'message ' + kind;
    const p = document.createElement('p');
    p.textContent = text;
    m.replaceChildren(p);
  }

  press() {
    const { texts, ticks } = gather(this.named);
    const t0 = performance.now();
    const out = this.core.press(this.def.unit, texts, ticks);
    this.clearMessage();
    this.clearTrace();
    if (out.kind === 'result') {
      for (const [field, text] of out.results) {
        const el = this.named.edits.get(field);
        if (el) el.value = text;
      }
      this.revealResult();
      this.showTraceSoon(out.trace);
    } else {
      if (out.kind === 'input') {
        const err = this.named.edits.get(this.def.errorField);
        if (err) err.value = '';
        this.showMessage(out.message, 'input');
        const target = out.focus && (this.named.edits.get(out.focus) || this.named.checks.get(out.focus) ||
          this.named.buttons.get(out.focus));
        if (target) {
          target.setAttribute('aria-invalid', 'true');
          target.setAttribute('aria-describedby', 'calc-message');
          target.focus();
        }
      } else {
        this.showMessage(out.message, 'error');
      }
    }
    this.pressMs.push(performance.now() - t0);
    if (!document.body.dataset.firstResultAt && out.kind === 'result') {
      document.body.dataset.firstResultAt = String(Math.round(performance.now()));
    }
    document.body.dataset.presses = String(this.pressMs.length);
    return out;
  }

  reset() {
    for (const name of this.def.resetOrder || []) {
      const e = this.named.edits.get(name);
      if (e) e.value = '';
      const b = this.named.checks.get(name);
      if (b) b.checked = false;
    }
    this.clearMessage();
    this.clearTrace();
  }

  // The painted area's field: the first field the press writes (the total of the pipe
  // calculators); undefined where the calculator names none.
  areaField() {
    const f = (this.def.resultFields || [])[0];
    return f && this.named.edits.get(f);
  }

  // The painted area, copied.
  async copy() {
    const el = this.areaField();
    const text = el ? el.value : '';
    if (!text) { say('Результата нет: сначала «Расчитать».'); return; }
    await copyText(text);
    say('Скопировано: ' + text);
  }

  add() {
    const { texts, ticks } = gather(this.named);
    const results = new Set(this.def.resultFields || []);
    const fields = Object.entries(texts).filter(([n, t]) => t !== '' && !results.has(n));
    const ticked = Object.entries(ticks).filter(([, v]) => v).map(([n]) => n);
    this.onAdd(this.def.unit, fields, ticked);
  }
}
