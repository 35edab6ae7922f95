// How many zita a text holds: the one count behind every label that reads zita or mazita. A zita
// is a syllable glyph; spaces, line breaks, punctuation and letters left in Latin are not zita.
import type { GlyphToken } from '../core/types.ts';

export function isZita(token: GlyphToken): boolean {
  return token.kind === 'zita';
}

export function zitaCount(tokens: readonly GlyphToken[]): number {
  let n = 0;
  for (const t of tokens) if (isZita(t)) n++;
  return n;
}

/** Lines of tokens as the glyph views cut them: each line in chunks of tokens. */
interface TokenLine {
  readonly chunks: readonly { readonly tokens: readonly GlyphToken[] }[];
}

// An edit keeps the lines before it (and the lines it moves) as the same objects, so their counts
// are kept with them.
const lineZita = new WeakMap<TokenLine, number>();

/**
 * The zita of lines, summed line by line: a line is counted once, so an edit costs the count of
 * the lines it made anew.
 */
export function zitaCountOfLines(lines: readonly TokenLine[]): number {
  let sum = 0;
  for (const line of lines) {
    let n = lineZita.get(line);
    if (n === undefined) {
      n = 0;
      for (const chunk of line.chunks) n += zitaCount(chunk.tokens);
      lineZita.set(line, n);
    }
    sum += n;
  }
  return sum;
}
