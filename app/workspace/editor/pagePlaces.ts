// Where the caret and the selected token fall among the glyph page's lines and chunks. Pure
// functions over the token list.
import { tokenAt } from '../../core/index.ts';
import type { GlyphToken } from '../../core/types.ts';
import type { GlyphLine } from '../../text/glyphChunks.ts';

/**
 * The index of the first token whose source offset is at least the caret, or the token count
 * (after the last token) when there is none or the caret is not known yet.
 */
export function caretTokenIndex(tokens: readonly GlyphToken[], caret: number | null): number {
  return caret === null ? tokens.length : tokenAt(tokens, caret);
}

/** A token index located in the run: line, chunk within the line, token within the chunk. */
export interface RunPlace {
  line: number;
  chunk: number;
  k: number;
}

/**
 * The place of a token index. The index one past the last token lands after the end of the last
 * line (its last chunk's length, or chunk 0 of an empty last line).
 */
export function placeOf(lines: readonly GlyphLine[], index: number): RunPlace {
  let first = 0;
  for (let li = 0; li < lines.length; li++) {
    const chunks = lines[li].chunks;
    for (let ci = 0; ci < chunks.length; ci++) {
      const n = chunks[ci].tokens.length;
      if (index < first + n) return { line: li, chunk: ci, k: index - first };
      first += n;
    }
  }
  const li = lines.length - 1;
  const chunks = lines[li]?.chunks ?? [];
  const ci = Math.max(0, chunks.length - 1);
  return { line: Math.max(0, li), chunk: ci, k: chunks[ci]?.tokens.length ?? 0 };
}

/** The token index of a place, the inverse of placeOf for places that hold a token. */
export function indexOf(lines: readonly GlyphLine[], place: RunPlace): number {
  let first = 0;
  for (let li = 0; li < place.line; li++) {
    for (const chunk of lines[li].chunks) first += chunk.tokens.length;
  }
  const chunks = lines[place.line]?.chunks ?? [];
  for (let ci = 0; ci < place.chunk; ci++) first += chunks[ci].tokens.length;
  return first + place.k;
}

/** The token index of a place, or null when the lines hold no token there. */
export function tokenIndexAt(lines: readonly GlyphLine[], place: RunPlace): number | null {
  const n = lines[place.line]?.chunks[place.chunk]?.tokens.length ?? 0;
  return place.k >= 0 && place.k < n ? indexOf(lines, place) : null;
}
