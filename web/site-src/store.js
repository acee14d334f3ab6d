// Work in progress kept in the browser (IndexedDB), written after every change, so that a closed
// tab or a crashed browser loses nothing: the next visit offers it back.

const DB = 'paintcalc';
const STORE = 'recovery';
const KEY = 'schedule';

function open() {
  return new Promise((resolve, reject) => {
    const r = indexedDB.open(DB, 1);
    r.onupgradeneeded = () => r.result.createObjectStore(STORE);
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

let db = null;
async function store(mode) {
  if (!db) db = await open();
  return db.transaction(STORE, mode).objectStore(STORE);
}

function done(req) {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

// record: {text, fileName, rows, savedAt, dirty}
export async function putRecovery(record) {
  const s = await store('readwrite');
  await done(s.put(record, KEY));
  await new Promise((resolve, reject) => {
    s.transaction.oncomplete = resolve;
    s.transaction.onerror = () => reject(s.transaction.error);
    s.transaction.onabort = () => reject(s.transaction.error);
  });
}

export async function getRecovery() {
  try {
    const s = await store('readonly');
    return (await done(s.get(KEY))) || null;
  } catch {
    return null;
  }
}

export async function dropRecovery() {
  const s = await store('readwrite');
  await done(s.delete(KEY));
}
