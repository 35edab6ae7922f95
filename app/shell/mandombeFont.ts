// The bytes of the Mandombe font file the page itself draws with, for the engine's rasters (the
// recogniser's masks, the trace guide): fetched once the page's fonts have loaded, so that what
// the engine draws and what the page shows come from the same face.

export const MANDOMBE_FONT_URL = '/fonts/MandombeSingle.ttf';

let fetching: Promise<Uint8Array> | null = null;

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

/** The font's bytes; later calls answer the same promise, and a failed fetch may be retried. */
export function mandombeFontBytes(): Promise<Uint8Array> {
  if (!fetching) {
    fetching = fetchFont();
    fetching.catch(() => {
      fetching = null;
    });
  }
  return fetching;
}
