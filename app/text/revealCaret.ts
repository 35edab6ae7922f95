// Brings the caret's line of a text area into its view after an edit made by the program (a
// board key, a palette glyph, a suggestion, a Basa key). The web view scrolls a text area to its
// caret for editing it does itself, but a value and a selection set from a script may leave the
// scroll where it was, with the caret out of sight. Focusing the area again makes the view reveal
// its selection, as it does for a key typed: that costs the view's own caret lookup, nothing
// that grows with the text.

export function revealCaret(area: HTMLTextAreaElement): void {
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
