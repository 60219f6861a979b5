// The page's service worker: every file of the game is kept in the
// browser's cache on the first visit, so that later visits start from the
// cache (the 13 MB of Data/ are not downloaded again) and the game plays
// without a connection. scripts/web stamps the version with the files'
// hash; a new version of the game replaces the cache whole.
const VERSION = '@VERSION@';
const CACHE = 'varko-zeel-' + VERSION;
const FILES = ['./', 'index.html', 'varko-zeel.js', 'varko-zeel.wasm', 'data.vzpack', 'favicon.svg',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('varko-zeel-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The game's files from the cache (the address's query is the game's
// command line, not another file), anything else from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
