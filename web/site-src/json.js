// JSON that keeps what it reads: objects become Maps (member order as written, names like "1"
// keep their place) and numbers keep their text, so members the page does not know go back to
// the core exactly as they came.

export class RawNumber {
  constructor(text) { this.text = text; }
  toString() { return this.text; }
}

export function parse(text) {
  let i = 0;
  const fail = (what) => { throw new SyntaxError(`JSON: ${what} at ${i}`); };
  const ws = () => { while (i < text.length && ' \t\r\n'.includes(text[i])) i++; };
  const value = () => {
    ws();
    const c = text[i];
    if (c === '{') {
      i++;
      const m = new Map();
      ws();
      if (text[i] === '}') { i++; return m; }
      for (;;) {
        ws();
        if (text[i] !== '"') fail('member name expected');
        const k = string();
        ws();
        if (text[i++] !== ':') fail('":" expected');
        m.set(k, value());
        ws();
        const d = text[i++];
        if (d === '}') return m;
        if (d !== ',') fail('"," or "}" expected');
      }
    }
    if (c === '[') {
      i++;
      const a = [];
      ws();
      if (text[i] === ']') { i++; return a; }
      for (;;) {
        a.push(value());
        ws();
        const d = text[i++];
        if (d === ']') return a;
        if (d !== ',') fail('"," or "]" expected');
      }
    }
    if (c === '"') return string();
    if (text.startsWith('true', i)) { i += 4; return true; }
    if (text.startsWith('false', i)) { i += 5; return false; }
    if (text.startsWith('null', i)) { i += 4; return null; }
    const m = /-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?/y;
    m.lastIndex = i;
    const r = m.exec(text);
    if (!r || r[0] === '') fail('value expected');
    i += r[0].length;
    return new RawNumber(r[0]);
  };
  const string = () => {
    const start = ++i;
    let out = '';
    let run = start;
    for (;;) {
      if (i >= text.length) fail('unterminated string');
      const c = text[i];
      if (c === '"') { out += text.slice(run, i); i++; return out; }
      if (c === '\\') {
        out += text.slice(run, i);
        const e = text[i + 1];
        const simple = { '"': '"', '\\': '\\', '/': '/', b: '\b', f: '\f', n: '\n', r: '\r', t: '\t' };
        if (e in simple) { out += simple[e]; i += 2; }
        else if (e === 'u') { out += String.fromCharCode(parseInt(text.slice(i + 2, i + 6), 16)); i += 6; }
        else fail('bad escape');
        run = i;
        continue;
      }
      i++;
    }
  };
  const v = value();
  ws();
  if (i !== text.length) fail('text after the value');
  return v;
}

export function stringify(v) {
  if (v instanceof Map) {
    const parts = [];
    for (const [k, x] of v) parts.push(JSON.stringify(k) + ':' + stringify(x));
    return '{' + parts.join(',') + '}';
  }
  if (Array.isArray(v)) return '[' + v.map(stringify).join(',') + ']';
  if (v instanceof RawNumber) return v.text;
  if (v === undefined) return 'null';
  return JSON.stringify(v);
}

// A deep copy (rows are copied before an edit so that undo keeps the old one whole).
export function clone(v) {
  if (v instanceof Map) return new Map([...v].map(([k, x]) => [k, clone(x)]));
  if (Array.isArray(v)) return v.map(clone);
  return v;
}
