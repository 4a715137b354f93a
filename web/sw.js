// The page's service worker: after the first visit the game starts and plays with no network. It keeps
// the page and the files of one build in a cache named after the build; the game's files carry a part
// of their checksum in their names, so a new build's page never meets an old cached file, and the
// caches of older builds go once this one takes over. web/build writes the list in.
'use strict';
var BUILD = '@BUILD@';
var FILES = /*@FILES@*/{};
var CACHE = 'jelly-' + BUILD;
// The page itself and what it names, besides the game's three files.
var PAGE = ['./', 'index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) { return (b + 256).toString(16).slice(1); }).join('');
}
// A file of the game is kept only when it is whole: its size and checksum as the build wrote them.
function whole(name, response) {
  var file = null;
  Object.keys(FILES).forEach(function (part) { if (FILES[part].name === name) file = FILES[part]; });
  if (!file) return Promise.resolve(response.ok);
  if (!response.ok) return Promise.resolve(false);
  return response.clone().arrayBuffer().then(function (bytes) {
    if (bytes.byteLength !== file.size) return false;
    return crypto.subtle.digest('SHA-256', bytes).then(function (digest) { return hex(digest) === file.sha256; });
  });
}
function keep(cache, name, response) {
  return whole(name, response).then(function (ok) { return ok ? cache.put(name, response) : undefined; });
}

self.addEventListener('install', function (event) {
  var names = PAGE.concat(Object.keys(FILES).map(function (part) { return FILES[part].name; }));
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(names.map(function (name) {
      return fetch(name, { cache: 'reload' }).then(function (response) { return keep(cache, name, response); },
                                                   function () {});
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (key) { return key.indexOf('jelly-') === 0 && key !== CACHE; })
                           .map(function (key) { return caches.delete(key); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== location.origin) return;
  var scope = new URL(self.registration.scope);
  var name = url.pathname.slice(scope.pathname.length) || './';
  var page = request.mode === 'navigate' || name === './' || name === 'index.html';
  if (page) {
    // The page from the network when there is one (a new build shows at once), else the kept one.
    event.respondWith(fetch(request).then(function (response) {
      if (response.ok) {
        var copy = response.clone();
        caches.open(CACHE).then(function (cache) { cache.put('index.html', copy); });
      }
      return response;
    }, function () {
      return caches.open(CACHE).then(function (cache) { return cache.match('index.html'); }).then(function (kept) {
        return kept || Response.error();
      });
    }));
    return;
  }
  if (PAGE.indexOf(name) < 0 && !Object.keys(FILES).some(function (part) { return FILES[part].name === name; })) return;
  // The game's files never change under their names: the kept copy, else the network's, kept when
  // whole. A reload (the page's "Try again") goes to the network.
  event.respondWith(caches.open(CACHE).then(function (cache) {
    var fromNetwork = function () {
      return fetch(request).then(function (response) {
        event.waitUntil(keep(cache, name, response.clone()));
        return response;
      });
    };
    if (request.cache === 'reload' || request.cache === 'no-cache') return fromNetwork();
    return cache.match(name).then(function (kept) { return kept || fromNetwork(); });
  }));
});
