// The exact core, compiled to WebAssembly: every number the page shows comes from here.
// Each export takes JSON text and answers JSON text.

let ready = null;

function scriptLoaded() {
  if (typeof globalThis.PaintcalcCore === 'function') return Promise.resolve();
  return new Promise((resolve, reject) => {
    const s = document.querySelector('script[src$="paintcalc-core.js"]');
    if (!s) { reject(new Error('paintcalc-core.js не подключен')); return; }
    s.addEventListener('load', () => resolve(), { once: true });
    s.addEventListener('error', () => reject(new Error('не удалось загрузить paintcalc-core.js')), { once: true });
  });
}

export function loadCore() {
  if (!ready) {
    ready = (async () => {
      await scriptLoaded();
      const m = await globalThis.PaintcalcCore({
        locateFile: (path) => new URL(path, document.baseURI).href,
        print: () => {},
        printErr: (t) => console.warn(t),
      });
      // Long texts (a large schedule) go through the heap, not the stack that ccall uses.
      const heap = typeof m._malloc === 'function' && typeof m.stringToUTF8 === 'function' &&
        typeof m.lengthBytesUTF8 === 'function';
      const call = (name, arg) => {
        if (arg === undefined) return m.ccall(name, 'string', [], []);
        if (heap && arg.length > 65536) {
          const n = m.lengthBytesUTF8(arg) + 1;
          const p = m._malloc(n);
          try {
            m.stringToUTF8(arg, p, n);
            return m.ccall(name, 'string', ['number'], [p]);
          } finally {
            m._free(p);
          }
        }
        return m.ccall(name, 'string', ['string'], [arg]);
      };
      const json = (name, arg) => JSON.parse(call(name, arg));
      // A file's bytes handed over untouched (a byte that is not UTF-8 gets the core's own
      // message); decoded with replacement where the module gives no heap access.
      const openBytes = (bytes) => {
        if (heap && m.HEAPU8) {
          const p = m._malloc(bytes.length + 1);
          try {
            m.HEAPU8.set(bytes, p);
            m.HEAPU8[p + bytes.length] = 0;
            return JSON.parse(m.ccall('pc_schedule_open', 'string', ['number'], [p]));
          } finally {
            m._free(p);
          }
        }
        return json('pc_schedule_open', new TextDecoder().decode(bytes));
      };
      return {
        catalog: () => json('pc_catalog'),
        press: (unit, texts, ticks) => json('pc_press', JSON.stringify({ unit, texts, ticks })),
        open: (text) => json('pc_schedule_open', text),
        openBytes,
        compute: (doc) => json('pc_schedule_compute', doc),
        save: (doc) => call('pc_schedule_save', doc),
        csv: (doc) => json('pc_schedule_csv', doc),
      };
    })();
  }
  return ready;
}
