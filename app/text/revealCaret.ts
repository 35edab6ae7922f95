// Keeping the caret's line in view after an edit: in a pane of glyph lines (the Write screen's
// pane and the desk's glyph page), and in a text area whose text the program has changed.

/** Room kept below the caret bar, so the glyph card's own padding shows under the last line. */
const BELOW_CARET = 16;

/**
 * Scrolls the pane by the least amount that shows the caret's line whole. The bar is shorter
 * than the line it stands in (0.86 of 1.42 em), and the zita of that line reach above it: a pane
 * that only showed the bar would leave the current line cut in half, as after a size change.
 */
export function revealCaret(pane: HTMLElement, caret: Element): void {
  const view = pane.getBoundingClientRect();
  const bar = caret.getBoundingClientRect();
  const lineHeight = parseFloat(getComputedStyle(caret).lineHeight);
  const top = Number.isFinite(lineHeight) ? Math.min(bar.top, bar.bottom - lineHeight) : bar.top;
  // On a pane barely taller than a line, the line comes before the room below it.
  const below = Math.max(0, Math.min(BELOW_CARET, view.height - (bar.bottom - top)));
  if (bar.bottom + below > view.bottom) {
    pane.scrollTop += bar.bottom + below - view.bottom;
  } else if (top < view.top) {
    pane.scrollTop -= view.top - top;
  }
}

/**
 * Brings the caret's line of a text area into its view after an edit made by the program (a
 * board key, a palette glyph, a suggestion, a Basa key). The web view scrolls a text area to its
 * caret for editing it does itself, but a value and a selection set from a script may leave the
 * scroll where it was, with the caret out of sight. Focusing the area again makes the view reveal
 * its selection, as it does for a key typed: that costs the view's own caret lookup, nothing
 * that grows with the text.
 */
export function revealAreaCaret(area: HTMLTextAreaElement): void {
  if (document.activeElement !== area) return;
  // Only the area's own scroll is wanted; the panes around it keep theirs.
  const kept: [Element, number, number][] = [];
  for (let el = area.parentElement; el; el = el.parentElement) kept.push([el, el.scrollTop, el.scrollLeft]);
  area.blur();
  area.focus();
  for (const [el, top, left] of kept) {
    if (el.scrollTop !== top) el.scrollTop = top;
    if (el.scrollLeft !== left) el.scrollLeft = left;
  }
}
