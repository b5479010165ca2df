// A service worker that serves the game's files cross-origin isolated (the headers COOP/COEP)
// when the host does not send those headers itself: the threads of the game need shared memory,
// which a browser gives only to an isolated page. index.html installs it and reloads once.
self.addEventListener('install', function () { self.skipWaiting(); });
self.addEventListener('activate', function (e) { e.waitUntil(self.clients.claim()); });
self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.cache === 'only-if-cached' && req.mode !== 'same-origin') return;
  e.respondWith(fetch(req).then(function (res) {
    if (res.status === 0) return res;
    var headers = new Headers(res.headers);
    headers.set('Cross-Origin-Opener-Policy', 'same-origin');
    headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
    headers.set('Cross-Origin-Resource-Policy', 'same-origin');
    return new Response(res.body, { status: res.status, statusText: res.statusText, headers: headers });
  }));
});
