// The status line's counts of zita, codas, characters and flagged letters, made line by line so
// that an edit costs the count of the lines it made anew. Pure functions over the token list.
import type { GlyphToken } from '../../core/types.ts';
import type { GlyphLine } from '../../text/glyphChunks.ts';
import { isZita } from '../../shell/zitaCount.ts';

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
