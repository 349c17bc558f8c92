// Keeps the game's files so that it starts without a network once it has been opened. Each
// build names its own cache (the version is filled in by the build), so a new build's files
// replace the old ones as soon as its worker takes over.
'use strict';
const cacheName = 'tolvane-@VERSION@';
const files = ['./', 'index.html', 'tolvane.js', 'tolvane.wasm', 'tolvane.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('tolvane-') && n !== cacheName)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The cache first (the address's options do not change the files), the network for the rest.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
