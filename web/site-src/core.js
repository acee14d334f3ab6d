// The exact core, compiled to WebAssembly: every number the page shows comes from here.
// Each export takes JSON text (a file: its bytes) and answers JSON text.

import { compiled } from './wasm.js';
import PaintcalcCore from './paintcalc-core.js';

let ready = null;

const utf8 = new TextEncoder();

export function loadCore() {
  if (!ready) {
    ready = (async () => {
      const m = await new Promise((resolve, reject) => {
        PaintcalcCore({
          instantiateWasm: (imports, receive) => {
            compiled.then((mod) => WebAssembly.instantiate(mod, imports).then((inst) => receive(inst, mod)))
              .catch(reject);
            return {};
          },
          // The page's script holds the loader, so the loader's own address says nothing.
          locateFile: (file) => file,
          print: () => {},
          printErr: (t) => console.warn(t),
        }).then(resolve, reject);
      });
      // Bytes go through the heap (malloc), not the stack ccall would use, so a long schedule
      // or a large file fits; its trailing zero ends a text.
      const withBytes = (bytes, fn) => {
        const p = m._malloc(bytes.length + 1);
        if (!p) throw new Error('недостаточно памяти');
        try {
          const heap = m.HEAPU8 || new Uint8Array(m.asm && m.asm.memory ? m.asm.memory.buffer : m.wasmMemory.buffer);
          heap.set(bytes, p);
          heap[p + bytes.length] = 0;
          return fn(p);
        } finally {
          m._free(p);
        }
      };
      const call = (name, text) => {
        if (text === undefined) return m.ccall(name, 'string', [], []);
        return withBytes(utf8.encode(text), (p) => m.ccall(name, 'string', ['number'], [p]));
      };
      const json = (name, text) => JSON.parse(call(name, text));
      const checked = (j) => {
        if (j && j.ok === false) throw new Error(j.message);
        return j;
      };
      return {
        catalog: () => json('pc_catalog'),
        // The launcher's short list, and one calculator's whole description when it is shown.
        launcher: () => json('pc_launcher'),
        calculator: (unit) => json('pc_calculator', unit),
        press: (unit, texts, ticks) => json('pc_press', JSON.stringify({ unit, texts, ticks })),
        // {ok, document} or {ok:false, message} naming the file.
        open: (bytes, name) => {
          const open = (p, size) => JSON.parse(
            m.ccall('pc_schedule_open', 'string', ['number', 'number', 'string'], [p, size, name || '']));
          if (bytes.tooLarge) return open(0, Math.min(bytes.tooLarge, 0x7fffffff));
          return withBytes(bytes, (p) => open(p, bytes.length));
        },
        emptyDocument: () => call('pc_schedule_new'),
        compute: (doc) => checked(json('pc_schedule_compute', doc)),
        save: (doc) => checked(json('pc_schedule_save', doc)).text,
        csv: (doc) => checked(json('pc_schedule_csv', doc)).bytesBase64,
      };
    })();
  }
  return ready;
}
