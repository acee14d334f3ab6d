// The core's .wasm, compiled while it downloads: this runs when the page's script arrives, before
// the page is parsed to its end; core.js hands the compiled module to the core's loader. The .wasm
// lies beside index.html (the page preloads it by the same address).

const url = 'paintcalc-core.wasm';
const get = () => fetch(url, { credentials: 'same-origin' });

export const compiled = WebAssembly.compileStreaming(get()).catch(async () => {
  // A server that sends the .wasm under another type defeats the streaming compiler: the bytes
  // are compiled whole.
  const r = await get();
  if (!r.ok) throw new Error('не удалось загрузить paintcalc-core.wasm (' + r.status + ')');
  return WebAssembly.compile(await r.arrayBuffer());
});
compiled.catch(() => {}); // reported when the core is wanted
