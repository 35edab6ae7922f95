// The Mandombe font in the engine: handed over once, from the bytes of the font the page draws
// with (ink/wasm/font_abi.cpp). The recogniser's masks (./ink.ts, and through them the note
// reader) and the trace guide (./trace.ts) are both drawn from it.

import { core } from './module.ts';

let loaded = false;

/**
 * Hands the font's bytes to the engine, which reads the font and draws the recogniser's 187
 * glyph masks from it. Done once; later calls return at once. Throws with the reason when the
 * bytes are not a usable font.
 */
export function loadFont(fontBytes: ArrayBuffer | Uint8Array): void {
  if (loaded) return;
  const c = core();
  c.putBytes(fontBytes);
  if (c.x.tl_load_font() === 0) {
    throw new Error(`the engine cannot use this font: ${c.errorText()}`);
  }
  loaded = true;
}

/** Whether the font is loaded: the recogniser, the note reader and trace scoring are ready. */
export function isFontLoaded(): boolean {
  return loaded;
}
