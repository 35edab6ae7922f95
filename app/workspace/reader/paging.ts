// The reader's page model: columns as tall as the frame with 72 px between them, one column per
// page under 1000 px of frame width and two from there on; how many pages the flowed text fills,
// which page is shown, and what the page keys do.
import type { GlyphToken } from '../../core/types.ts';

export const COLUMN_GAP = 72;
export const TWO_COLUMNS_FROM = 1000;
/** Under this distance from the window's top a reading opens below its zita. */
export const BUBBLE_FLIP = 150;
export const BUBBLE_OFFSET = 8;

/**
 * Frame widths, each taken with one column gap, that the flowed text occupies: halves round up,
 * so a last page holding only its left column still counts.
 */
export function pageCount(scrollWidth: number, visibleWidth: number): number {
  if (!(visibleWidth > 0)) return 1;
  return Math.max(1, Math.floor((scrollWidth + COLUMN_GAP) / (visibleWidth + COLUMN_GAP) + 0.5));
}

export const shownPage = (page: number, count: number): number => Math.max(0, Math.min(page, count - 1));

export function turnedPage(page: number, count: number, step: number): number {
  return Math.max(0, Math.min(shownPage(page, count) + step, count - 1));
}

export const pageOffset = (page: number, width: number): number => page * (width + COLUMN_GAP);

export type ReaderKey = 'next' | 'prev' | 'first' | 'last' | 'close';

export type KeyLike = Pick<KeyboardEvent, 'key' | 'shiftKey' | 'ctrlKey' | 'altKey' | 'metaKey'>;

/** What a key press does in the reader; nothing while Ctrl, Alt or Meta is held. */
export function readerKey(e: KeyLike): ReaderKey | undefined {
  if (e.ctrlKey || e.altKey || e.metaKey) return undefined;
  switch (e.key) {
    case 'ArrowRight':
    case 'PageDown':
      return 'next';
    case 'ArrowLeft':
    case 'PageUp':
      return 'prev';
    case ' ':
      return e.shiftKey ? 'prev' : 'next';
    case 'Home':
      return 'first';
    case 'End':
      return 'last';
    case 'Escape':
      return 'close';
    default:
      return undefined;
  }
}

/** Where a reading bubble stands: at the zita's centre, above it unless too near the top. */
export function bubblePlace(box: { x: number; top: number; bottom: number }): { x: number; y: number; below: boolean } {
  const below = box.top < BUBBLE_FLIP;
  return { x: box.x, y: below ? box.bottom + BUBBLE_OFFSET : box.top - BUBBLE_OFFSET, below };
}

/** A word of the text (token indices [from, to)) or the separator token between words. */
export type Piece = { word: true; from: number; to: number } | { word: false; index: number };

/** The tokens split at every space and line break; what lies between is one unbreakable word. */
export function wordPieces(tokens: readonly GlyphToken[]): Piece[] {
  const pieces: Piece[] = [];
  let from = 0;
  for (let i = 0; i <= tokens.length; i++) {
    const sep = i < tokens.length && (tokens[i].kind === 'sp' || tokens[i].kind === 'nl');
    if (i < tokens.length && !sep) continue;
    if (i > from) pieces.push({ word: true, from, to: i });
    if (sep) pieces.push({ word: false, index: i });
    from = i + 1;
  }
  return pieces;
}
