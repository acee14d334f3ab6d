// A calculator's controls drawn from its description: at the desktop window's places on a wide
// screen, and as lines of a flowing form on a narrow one (the stylesheet chooses). The DOM order
// is the reading order, so Tab walks the form top to bottom, left to right. The fields' key rule
// and the page's status line and clipboard are here too: the first view needs all of it, in one file.

// The calculators' key rule: a field takes digits and the comma; a typed point becomes a comma;
// every other character is ignored. Applied to typing, pasting, dropping and input methods alike.

export function filterDecimal(text) {
  let out = '';
  for (const ch of text) {
    if (ch >= '0' && ch <= '9') out += ch;
    else if (ch === ',' || ch === '.') out += ',';
  }
  return out;
}

function insert(input, text) {
  const start = input.selectionStart ?? input.value.length;
  const end = input.selectionEnd ?? start;
  input.setRangeText(text, start, end, 'end');
  input.dispatchEvent(new Event('input', { bubbles: true }));
}

export function installDecimalRule(input) {
  input.addEventListener('beforeinput', (e) => {
    if (e.inputType === 'insertText' && e.data != null) {
      const typed = filterDecimal(e.data);
      if (typed !== e.data) {
        e.preventDefault();
        if (typed) insert(input, typed);
      }
    }
  });
  input.addEventListener('paste', (e) => {
    e.preventDefault();
    const typed = filterDecimal(e.clipboardData ? e.clipboardData.getData('text/plain') : '');
    if (typed) insert(input, typed);
  });
  input.addEventListener('drop', (e) => {
    e.preventDefault();
    const typed = filterDecimal(e.dataTransfer ? e.dataTransfer.getData('text/plain') : '');
    if (typed) { input.focus(); insert(input, typed); }
  });
  // Whatever got past the events above (an input method's composition, autofill) is brought
  // under the rule once it is in the field.
  input.addEventListener('input', (e) => {
    if (e.isComposing) return;
    const v = input.value;
    const f = filterDecimal(v);
    if (f !== v) {
      const caret = filterDecimal(v.slice(0, input.selectionStart ?? v.length)).length;
      input.value = f;
      input.setSelectionRange(caret, caret);
    }
  });
  input.addEventListener('compositionend', () => input.dispatchEvent(new Event('input', { bubbles: true })));
}

const FONT_CLASS = { label: 'f-label', labelSmall: 'f-small', labelLarge: 'f-large', window: 'f-window' };

export function pictureUrl(name) {
  return 'pictures/' + encodeURIComponent(/\.[a-z]+$/i.test(name) ? name : name + '.jpg');
}

function place(el, c, def) {
  el.style.top = c.y + 'px';
  if (c.centred && c.kind === 'label' && !c.w) {
    el.style.left = '0px';
    el.style.width = def.width + 'px';
  } else {
    el.style.left = c.x + 'px';
    if (c.w) el.style.width = c.w + 'px';
  }
  if (c.h && c.kind !== 'label') el.style.height = c.h + 'px';
}

// Lines of controls that stand side by side on the window: a control joins the line when its
// top lies within the line's first row, or beside a field or box of the line (a label of several
// rows beside its field). Pictures stand on lines of their own. In a line the controls go left to
// right, a column of label rows top to bottom.
function lines(controls) {
  const sorted = controls.map((c, i) => ({ c, i })).sort((a, b) => a.c.y - b.c.y || a.c.x - b.c.x || a.i - b.i);
  const out = [];
  let cur = null;
  for (const { c } of sorted) {
    const tall = c.kind === 'image';
    if (!tall && cur && !cur.tall && c.y < cur.bottom) {
      cur.items.push(c);
    } else {
      cur = { top: c.y, bottom: c.y + 12, tall, items: [c] };
      out.push(cur);
    }
    if (c.kind === 'edit' || c.kind === 'check') cur.bottom = Math.max(cur.bottom, c.y + (c.h || 17) + 4);
  }
  for (const l of out) l.items.sort((a, b) => a.x - b.x || a.y - b.y);
  return out;
}

// Builds the form into host; returns the named controls ({edits, checks, buttons}).
export function buildForm(host, def, idPrefix) {
  host.replaceChildren();
  host.style.width = def.width + 'px';
  host.style.height = def.height + 'px';
  const results = new Set(def.resultFields || []);
  const named = { edits: new Map(), checks: new Map(), buttons: new Map() };
  for (const line of lines(def.controls)) {
    const row = document.createElement('div');
    row.className = 'line' + (line.tall ? ' line-picture' : '');
    for (const c of line.items) {
      let el;
      const id = idPrefix + c.name;
      switch (c.kind) {
        case 'edit': {
          el = document.createElement('input');
          el.type = 'text';
          el.inputMode = 'decimal';
          el.autocomplete = 'off';
          el.spellcheck = false;
          el.setAttribute('aria-label', c.describe || c.name);
          if (results.has(c.name)) {
            el.readOnly = true;
            el.classList.add('result');
          } else {
            installDecimalRule(el);
          }
          named.edits.set(c.name, el);
          break;
        }
        case 'check':
          el = document.createElement('input');
          el.type = 'checkbox';
          el.setAttribute('aria-label', c.describe || c.name);
          named.checks.set(c.name, el);
          break;
        case 'button':
          el = document.createElement('button');
          el.type = 'button';
          el.textContent = c.text;
          named.buttons.set(c.name, el);
          break;
        case 'image':
          el = document.createElement('img');
          el.src = pictureUrl(c.picture || def.unit);
          el.alt = 'Рисунок: ' + (def.element || def.caption || '');
          el.decoding = 'async';
          if (c.w) el.width = c.w;
          if (c.h) el.height = c.h;
          break;
        case 'cell':
          el = document.createElement('div');
          el.textContent = c.text;
          break;
        default: // label
          el = document.createElement('span');
          el.textContent = c.text;
          if (c.centred) el.classList.add('centred');
          if (!c.w) el.classList.add('nowrap');
          else el.classList.add('sized');
          // Text the boxes and fields already speak through their own names.
          if (/^_+$/.test(c.text.trim())) { el.classList.add('rule'); el.setAttribute('aria-hidden', 'true'); }
      }
      el.id = id;
      el.dataset.name = c.name;
      el.classList.add('c', 'c-' + c.kind, FONT_CLASS[c.font] || 'f-label');
      if (c.italic) el.classList.add('italic');
      if (c.bold) el.classList.add('bold');
      if (c.color && c.color !== '#000000') el.style.color = c.color;
      place(el, c, def);
      row.append(el);
    }
    host.append(row);
  }
  return named;
}

// The press's inputs as the window gathers them: every field's text and every box's tick.
export function gather(named) {
  const texts = {};
  const ticks = {};
  for (const [n, el] of named.edits) texts[n] = el.value;
  for (const [n, el] of named.checks) ticks[n] = el.checked;
  return { texts, ticks };
}

// "TRACE Edit4 1,5*1,2 = 1,8 -> 1,8" and "BECAUSE Edit4 2,8 reason" as list items, the field
// named by its label.
export function renderTrace(list, lines, labelOf) {
  list.replaceChildren();
  for (const line of lines || []) {
    const li = document.createElement('li');
    let m = /^TRACE (\S+) (.*) = (\S+) -> (\S+)$/.exec(line);
    if (m) {
      li.className = 'trace-expr';
      const name = document.createElement('span');
      name.className = 'trace-field';
      name.textContent = labelOf(m[1]) + ': ';
      const expr = document.createElement('code');
      expr.textContent = `${m[2]} = ${m[3]} → ${m[4]}`;
      li.append(name, expr);
    } else if ((m = /^BECAUSE (\S+) (\S+) (.*)$/.exec(line))) {
      li.className = 'trace-because';
      const f = document.createElement('code');
      f.textContent = '×' + m[2];
      li.append(f, document.createTextNode(' — ' + m[3]));
    } else {
      li.textContent = line;
    }
    list.append(li);
  }
}

export function labelOf(def, name) {
  const c = def && def.controls.find((x) => x.name === name);
  return (c && c.describe ? c.describe.replace(/[:\s]+$/, '') : name);
}

// Small shared pieces: the status line and the clipboard.

// The line's timer is kept on the line itself: the schedule's modules have their own copy of this
// file (the first view's is inside the page's script), and a message from one must not be hidden
// early by the other's timer.
export function say(text) {
  const s = document.getElementById('status');
  s.textContent = text;
  s.classList.add('shown');
  clearTimeout(Number(s.dataset.timer));
  s.dataset.timer = String(setTimeout(() => s.classList.remove('shown'), 4000));
}

export async function copyText(text) {
  try {
    if (navigator.clipboard && window.isSecureContext) {
      await navigator.clipboard.writeText(text);
      return true;
    }
  } catch {
    // Refused (no permission, no focus): the selection copy below still works on most browsers.
  }
  const ta = document.createElement('textarea');
  ta.value = text;
  ta.setAttribute('readonly', '');
  ta.className = 'offscreen';
  document.body.append(ta);
  ta.select();
  let ok = false;
  try { ok = document.execCommand('copy'); } catch { ok = false; }
  ta.remove();
  return ok;
}

export function el(tag, cls, text) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
}
