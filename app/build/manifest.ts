// The install manifest of the offline web application.
export const webManifest = {
  name: 'Tulondo',
  short_name: 'Tulondo',
  description: 'Offline Mandombe writing, learning, and translation.',
  start_url: '/',
  display: 'standalone',
  background_color: '#F4F1EB',
  theme_color: '#17130E',
  lang: 'en',
  scope: '/',
  icons: [
    { src: '/icon-192.png', sizes: '192x192', type: 'image/png' },
    { src: '/icon-512.png', sizes: '512x512', type: 'image/png' },
    { src: '/icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
} as const;

// Registers the worker once the page has loaded, so that caching never competes with the first
// render. Failures are deliberately silent: the page works the same without the cache.
export const registerScript = `if ('serviceWorker' in navigator) {
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('./sw.js', { scope: './' }).catch(function () {});
  });
}
`;
