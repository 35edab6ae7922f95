// The Mandombe font handed to the engine, once, for everything it draws from the font: the
// recogniser's masks (the handwriting pad, the note import) and the trace guide. Its bytes are
// those of the font file the page itself draws with, fetched once the page's fonts have loaded,
// so that what the engine draws and what the page shows come from the same face.
import { isFontLoaded, loadFont } from '../core/index.ts';

const MANDOMBE_FONT_URL = '/fonts/MandombeSingle.ttf';

let loading: Promise<void> | null = null;

async function fetchFont(): Promise<Uint8Array> {
  if (typeof document !== 'undefined' && document.fonts) {
    await document.fonts.load('108px MandombeSingle');
    await document.fonts.ready;
  }
  const response = await fetch(MANDOMBE_FONT_URL);
  if (!response.ok) {
    throw new Error(`could not fetch the Mandombe font: ${response.status}`);
  }
  return new Uint8Array(await response.arrayBuffer());
}

/**
 * Hands the font to the engine on first demand; later calls answer the same promise. A failed
 * fetch (font not reachable) may be tried again by the next screen that needs the font.
 */
export function ensureEngineFont(): Promise<void> {
  if (isFontLoaded()) return Promise.resolve();
  if (!loading) {
    loading = fetchFont().then(loadFont);
    loading.catch(() => {
      loading = null;
    });
  }
  return loading;
}
