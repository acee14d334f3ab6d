// The user's files: the File System Access API where the browser has it (save goes back to the
// file that was opened), a download and an upload field elsewhere.

const TYPES = [{ description: 'Ведомость окраски', accept: { 'application/json': ['.paintcalc'] } }];

export const hasFileSystemAccess = () => typeof window.showOpenFilePicker === 'function' &&
  typeof window.showSaveFilePicker === 'function';

// {name, text, handle} or null when the user cancelled.
export async function pickAndRead(fallbackInput) {
  if (hasFileSystemAccess()) {
    let handles;
    try {
      handles = await window.showOpenFilePicker({ types: TYPES, multiple: false });
    } catch (e) {
      if (e && e.name === 'AbortError') return null;
      throw e;
    }
    const file = await handles[0].getFile();
    return { name: file.name, bytes: await readBytes(file), handle: handles[0] };
  }
  return new Promise((resolve) => {
    fallbackInput.value = '';
    fallbackInput.onchange = async () => {
      const file = fallbackInput.files && fallbackInput.files[0];
      resolve(file ? { name: file.name, bytes: await readBytes(file), handle: null } : null);
    };
    fallbackInput.click();
  });
}

// The largest schedule file the core reads; a larger one is not read into memory at all (the core
// gives its message from the size alone).
const MAX_BYTES = 256 * 1024 * 1024;

// The file's bytes as they are: the core judges its encoding and gives the desktop's message.
export async function readBytes(file) {
  if (file.size > MAX_BYTES) return { tooLarge: file.size };
  return new Uint8Array(await file.arrayBuffer());
}

// Writes bytes (Uint8Array) or text; returns the handle used (null for a download) or undefined
// when the user cancelled.
export async function saveFile(data, name, mime, handle, askName) {
  const blob = new Blob([data], { type: mime });
  if (hasFileSystemAccess()) {
    let h = handle;
    if (!h || askName) {
      try {
        h = await window.showSaveFilePicker({
          suggestedName: name,
          types: mime === 'text/csv' ? [{ description: 'CSV', accept: { 'text/csv': ['.csv'] } }] : TYPES,
        });
      } catch (e) {
        if (e && e.name === 'AbortError') return undefined;
        throw e;
      }
    }
    const w = await h.createWritable();
    await w.write(blob);
    await w.close();
    return h;
  }
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
  return null;
}
