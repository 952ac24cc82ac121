// Every page of the site registers its service worker (service-worker.js),
// which keeps the site's files so that it plays with no network after the
// first visit. When a new build is found while a page of the old one is
// open, the new build takes over at once if that page has not begun (it
// asks, then reloads), and otherwise once the old build's pages are closed.

let begun = () => false;

// `f` tells whether the page has begun, so that reloading it would lose
// something (a game that has taken a key).
export function whenBegun(f) { begun = f; }

if ('serviceWorker' in navigator) {
  // A page the worker served: a new build must not mix with it.
  const served = navigator.serviceWorker.controller !== null;
  let asked = false;
  const offer = (worker) => {
    if (!served || asked || begun() || !worker || worker.state !== 'installed') return;
    asked = true;
    worker.postMessage('take over');
  };
  navigator.serviceWorker.addEventListener('controllerchange', () => { if (served) location.reload(); });
  const register = async () => {
    const registration = await navigator.serviceWorker.register('service-worker.js').catch(() => null);
    if (!registration) return;
    offer(registration.waiting);
    // A page from the cache looks for a new build at once (one request,
    // answered 304 while there is none), not when the browser gets to it.
    if (served) registration.update().catch(() => {});
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker?.addEventListener('statechange', () => offer(worker));
    });
  };
  // After the page's own loads, which come first.
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, { once: true });
}
