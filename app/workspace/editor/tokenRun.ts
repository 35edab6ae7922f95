// Where the caret and the selected token fall among the glyph page's lines and chunks, and the
// status line's counts. Pure functions over the token list.
import { tokenAt } from '../../core/index.ts';
import type { GlyphToken } from '../../core/types.ts';
import type { GlyphLine } from '../../text/glyphChunks.ts';
import { isZita } from '../../shell/zitaCount.ts';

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

export interface StatusCounts {
  zita: number;
  coda: number;
  chars: number;
  flags: number;
}

export function statusCounts(tokens: readonly GlyphToken[], latin: string): StatusCounts {
  return { ...tokenCounts(tokens), chars: latin.length };
}

type TokenCounts = Omit<StatusCounts, 'chars'>;

function tokenCounts(tokens: readonly GlyphToken[], into: TokenCounts = { zita: 0, coda: 0, flags: 0 }) {
  for (const t of tokens) {
    if (isZita(t)) {
      into.zita++;
      if (t.coda) into.coda++;
    } else if (t.kind === 'flag') {
      into.flags++;
    }
  }
  return into;
}

// Lines before an edit are kept as the same objects, so their counts are kept with them.
const lineCounts = new WeakMap<GlyphLine, TokenCounts>();

/**
 * The same counts as statusCounts, summed line by line: a line's own count is made once, so an
 * edit costs the count of the lines it made anew, not of the whole document.
 */
export function statusCountsOfLines(lines: readonly GlyphLine[], latin: string): StatusCounts {
  const sum = { zita: 0, coda: 0, chars: latin.length, flags: 0 };
  for (const line of lines) {
    let c = lineCounts.get(line);
    if (!c) {
      c = { zita: 0, coda: 0, flags: 0 };
      for (const chunk of line.chunks) tokenCounts(chunk.tokens, c);
      lineCounts.set(line, c);
    }
    sum.zita += c.zita;
    sum.coda += c.coda;
    sum.flags += c.flags;
  }
  return sum;
}
