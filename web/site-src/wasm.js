// The core's .wasm, compiled while it downloads. The page runs this module on its own as soon as
// it arrives (an async script, before the page's other modules and the end of parsing); core.js
// imports the same instance and hands the compiled module to the core's loader.

const url = new URL('paintcalc-core.wasm', import.meta.url).href;
const get = () => fetch(url, { credentials: 'same-origin' });

export const compiled = WebAssembly.compileStreaming(get()).catch(async () => {
  // A server that sends the .wasm under another type defeats the streaming compiler: the bytes
  // are compiled whole.
  const r = await get();
  if (!r.ok) throw new Error('не удалось загрузить paintcalc-core.wasm (' + r.status + ')');
  return WebAssembly.compile(await r.arrayBuffer());
});
compiled.catch(() => {}); // reported when the core is wanted
