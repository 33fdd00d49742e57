// Hearth's service worker: keeps the page, the game and its data in a cache
// of this build's own, so the game starts and plays without a network after
// the first visit. A new build's worker fills its cache in the background and
// then waits: the page hands over to it at its next start (never while a
// level is played), and that worker removes the caches of older builds.
// (The page's build step writes the build's hash and its files in.)
'use strict';
const BUILD = '@BUILD@';
const CACHED = @CACHED@;
const CACHE = 'hearth-' + BUILD;

self.addEventListener('install', (event) => {
  // Each file as the server has it now; the hashed names are for ever, so
  // the browser's own cache may give them, but the page and the manifest
  // are asked for again.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    Promise.all(CACHED.map((url) => {
      const fresh = !/\.[0-9a-f]{12}\.[a-z]+$/.test(url);
      return fetch(new Request(url, { cache: fresh ? 'no-cache' : 'default' })).then((response) => {
        if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
        return cache.put(url, response);
      });
    }))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith('hearth-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page asks the waiting worker to take over when it starts.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') event.waitUntil(self.skipWaiting());
  if (event.data === 'build' && event.ports[0]) event.ports[0].postMessage(BUILD);
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The game's page (with or without a query, as index.html or the folder) is the cached page.
  const scope = new URL(self.registration.scope);
  const isPage = request.mode === 'navigate' &&
    (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html');
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(isPage ? './' : request).then((hit) => hit || fetch(request))));
});
