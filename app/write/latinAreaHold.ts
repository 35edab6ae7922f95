// How much of a very long text the Latin text area leaves out when it opens (see LatinArea.tsx).

/** Texts longer than this, in UTF-16 units, open with only their end in the text area. */
export const HOLD_FROM = 250_000;
/** About how much of the end the area holds at first. */
export const AREA_TAIL = 20_000;

/**
 * The start of the text to leave out of the area: everything up to a line break about
 * AREA_TAIL units before the end, so that the lines in the area wrap as they will once it holds
 * the whole text, or up to a space when no line break lies near enough. It ends after white
 * space, never inside a character or a word. '' when the text has no such place.
 */
export function heldPart(latin: string): string {
  const from = latin.length - AREA_TAIL;
  if (from <= 0) return '';
  let cut = latin.lastIndexOf('\n', from);
  if (cut < from - AREA_TAIL) cut = latin.lastIndexOf(' ', from);
  return cut < 0 ? '' : latin.slice(0, cut + 1);
}
