// The page's entry: the script engine loads first, then the application shell renders.
import { render } from 'preact';
import './shell/fonts.ts';
import '../assets/style.css';
import './shell/controls.css';
import { loadCore } from './core/index.ts';
import { App } from './App.tsx';
import { prepareHostDocuments } from './stores/hostDocuments.ts';

const root = document.getElementById('root')!;

// Inside the desktop program the documents are the host's files, opened before the first drawing.
Promise.all([loadCore(), prepareHostDocuments()]).then(
  () => render(<App />, root),
  (err: unknown) => {
    // Without the script engine nothing can be shown in Mandombe; say so plainly.
    const message = document.createElement('p');
    message.className = 'load-error';
    message.textContent =
      'Tulondo could not start: the script engine did not load' +
      (err instanceof Error && err.message ? ` (${err.message}).` : '.') +
      ' Reload the page to try again.';
    root.replaceChildren(message);
  },
);
