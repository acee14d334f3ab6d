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
