// Keeps every file of the site for use without a network. The build writes the list and a version
// (a digest of the files) in place of the two markers below; a new version takes over at once.
const VERSION = '__VERSION__';
const FILES = __FILES__;
const CACHE = 'paintcalc-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(keys.filter((k) => k.startsWith('paintcalc-') && k !== CACHE)
    .map((k) => caches.delete(k)))).then(() => self.clients.claim()));
});

// The cache, opened once for all the requests of a page rather than once for each.
let cacheOpened = null;
function opened() {
  if (!cacheOpened) cacheOpened = caches.open(CACHE);
  return cacheOpened;
}

// The site's own files from the cache first (they change only with a new version); a page
// address (a calculator's link) is the one page.
self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await opened();
    const key = req.mode === 'navigate' ? new URL('./', self.registration.scope).href : req;
    const hit = await cache.match(key, { ignoreSearch: true });
    if (hit) return hit;
    try {
      return await fetch(req);
    } catch (e) {
      const index = req.mode === 'navigate' ? await cache.match('index.html') : null;
      if (index) return index;
      throw e;
    }
  })());
});
