// The recogniser model, built once for as long as the page stays loaded: after the page's fonts
// have loaded (so that the masks come from the Mandombe font and not a fallback), from the bytes
// of the same font file the page itself uses.
import { buildRecogniserModel, isRecogniserModelBuilt } from '../core/index.ts';
import { mandombeFontBytes } from './mandombeFont.ts';

let building: Promise<void> | null = null;

async function build(): Promise<void> {
  buildRecogniserModel(await mandombeFontBytes());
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
