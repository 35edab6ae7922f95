// The recogniser model, built once for as long as the page stays loaded: after the page's fonts
// have loaded (so that the masks come from the Mandombe font and not a fallback), from the bytes
// of the same font file the page itself uses.
import { buildRecogniserModel, isRecogniserModelBuilt } from '../core/index.ts';

export const MANDOMBE_FONT_URL = '/fonts/MandombeSingle.ttf';

let building: Promise<void> | null = null;

async function build(): Promise<void> {
  if (typeof document !== 'undefined' && document.fonts) {
    await document.fonts.load('108px MandombeSingle');
    await document.fonts.ready;
  }
  const response = await fetch(MANDOMBE_FONT_URL);
  if (!response.ok) {
    throw new Error(`could not fetch the Mandombe font: ${response.status}`);
  }
  buildRecogniserModel(new Uint8Array(await response.arrayBuffer()));
}

/** Starts building the model on first demand; later calls answer the same promise. */
export function ensureRecogniserModel(): Promise<void> {
  if (isRecogniserModelBuilt()) return Promise.resolve();
  if (!building) {
    building = build();
    // A failed build (font not reachable) may be tried again by the next pad shown.
    building.catch(() => {
      building = null;
    });
  }
  return building;
}
