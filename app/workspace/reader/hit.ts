// Which token a pointer is over in the reader's text: the span's own index where every zita has
// one, else the character under the pointer found through the caret position at that point.
import type { GlyphToken } from '../../core/types.ts';
import { caretAt, inside } from '../../text/pointAt.ts';
import { type Flow, tokenAtUnit } from './flow.ts';

export interface Hit {
  i: number;
  box: DOMRect;
}

export function hitAt(
  columns: HTMLElement,
  e: { target: EventTarget | null; clientX: number; clientY: number },
  tokens: readonly GlyphToken[],
  flow: Flow | null,
): Hit | null {
  if (!flow) {
    const el = (e.target as Element | null)?.closest?.<HTMLElement>('[data-i]');
    return el && columns.contains(el) ? { i: Number(el.dataset.i), box: el.getBoundingClientRect() } : null;
  }
  const caret = caretAt(e.clientX, e.clientY);
  if (!caret || caret.node.nodeType !== Node.TEXT_NODE) return null;
  // A run is a text child of the columns; a Latin letter's text sits in a span child.
  const child = caret.node.parentNode === columns ? caret.node : caret.node.parentNode;
  const c = Array.prototype.indexOf.call(columns.childNodes, child);
  if (c < 0 || c >= flow.childStart.length) return null;
  const base = flow.childStart[c];
  // The caret stands between two characters: the one under the pointer is on either side.
  for (const local of [caret.offset, caret.offset - 1]) {
    const i = tokenAtUnit(flow, tokens, base + local);
    if (i < 0) continue;
    const start = flow.unit[i] - base;
    const t = tokens[i];
    const length = t.kind === 'flag' || t.kind === 'lit' ? t.latin.length : t.g.length;
    if (start < 0 || start + length > (caret.node.textContent ?? '').length) continue;
    const range = document.createRange();
    range.setStart(caret.node, start);
    range.setEnd(caret.node, start + length);
    const box = range.getBoundingClientRect();
    if (inside(box, e.clientX, e.clientY)) return { i, box };
  }
  return null;
}
