// Which token of a glyph page lies under the pointer, found through the caret position at that
// point: the text node and the character there, then the token that character belongs to. Runs
// of glyphs share a span, so no element stands for one token.
import type { GlyphLine } from './glyphChunks.ts';
import { drawnText, LINE_ATTR, type LinePlace } from './GlyphBlocks.tsx';

type CaretDocument = Document & {
  caretPositionFromPoint?: (x: number, y: number) => { offsetNode: Node; offset: number } | null;
};

/** The text position at a point of the window, where the browser can tell. */
export function caretAt(x: number, y: number): { node: Node; offset: number } | null {
  const doc = document as CaretDocument;
  if (doc.caretPositionFromPoint) {
    const p = doc.caretPositionFromPoint(x, y);
    return p ? { node: p.offsetNode, offset: p.offset } : null;
  }
  const r = document.caretRangeFromPoint?.(x, y);
  return r ? { node: r.startContainer, offset: r.startOffset } : null;
}

export const inside = (box: DOMRect, x: number, y: number) =>
  box.width > 0 && x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;

/** The text offset of a position within `root`'s text. */
function offsetIn(root: Node, node: Node, offset: number): number {
  const walk = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  let n = 0;
  for (let t = walk.nextNode(); t; t = walk.nextNode()) {
    if (t === node) return n + offset;
    n += t.textContent?.length ?? 0;
  }
  return -1;
}

/**
 * The text node and offset within `root` at text offset `at`: at the end of a node rather than
 * the start of the next one when `end` is set.
 */
function positionIn(root: Node, at: number, end: boolean): { node: Node; offset: number } | null {
  const walk = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  let n = 0;
  for (let t = walk.nextNode(); t; t = walk.nextNode()) {
    const length = t.textContent?.length ?? 0;
    if (end ? at <= n + length : at < n + length) return { node: t, offset: at - n };
    n += length;
  }
  return null;
}

/**
 * The place of the token under the point (x, y) in a page drawn from `lines`, or null when the
 * point is over no token (between lines, past a line's end, over a caret bar).
 */
export function tokenAtPoint(
  x: number,
  y: number,
  lines: readonly GlyphLine[],
  cls: { line: string; chunk: string },
): LinePlace | null {
  const caret = caretAt(x, y);
  if (!caret || caret.node.nodeType !== Node.TEXT_NODE) return null;
  const chunkEl = caret.node.parentElement?.closest(`.${cls.chunk}`);
  const lineEl = chunkEl?.parentElement;
  const blockEl = lineEl?.parentElement;
  if (!chunkEl || !lineEl?.classList.contains(cls.line) || !blockEl?.hasAttribute(LINE_ATTR)) return null;
  const line = Number(blockEl.getAttribute(LINE_ATTR)) + Array.prototype.indexOf.call(blockEl.children, lineEl);
  const chunk = [...lineEl.children].filter((el) => el.classList.contains(cls.chunk)).indexOf(chunkEl);
  const tokens = lines[line]?.chunks[chunk]?.tokens;
  const at = offsetIn(chunkEl, caret.node, caret.offset);
  if (!tokens || at < 0) return null;
  // The caret stands between two characters: the one under the pointer is on either side.
  for (const unit of [at, at - 1]) {
    let start = 0;
    for (let k = 0; k < tokens.length; k++) {
      const length = drawnText(tokens[k]).length;
      if (unit >= start && unit < start + length) {
        const from = positionIn(chunkEl, start, false);
        const to = positionIn(chunkEl, start + length, true);
        if (!from || !to) break;
        const range = document.createRange();
        range.setStart(from.node, from.offset);
        range.setEnd(to.node, to.offset);
        if (inside(range.getBoundingClientRect(), x, y)) return { line, chunk, k };
        break;
      }
      start += length;
    }
  }
  return null;
}
