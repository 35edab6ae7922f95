// The part of a document its card on the Documents screen draws.

/**
 * Far more of the text than the preview's two lines can show, at any window width. The preview
 * is drawn from this start only: drawn whole, a long document (one long paragraph above all)
 * is laid out whole for a box that shows two lines, and the screen takes minutes to appear.
 */
export const PREVIEW_UNITS = 1000;

/** The start of the text for its preview, never ending in half a character. */
export function previewStart(latin: string): string {
  if (latin.length <= PREVIEW_UNITS) return latin;
  const last = latin.charCodeAt(PREVIEW_UNITS - 1);
  return latin.slice(0, last >= 0xd800 && last <= 0xdbff ? PREVIEW_UNITS - 1 : PREVIEW_UNITS);
}
