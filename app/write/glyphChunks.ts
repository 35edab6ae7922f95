// The glyph view's tokens cut into chunks: one per line, and long lines cut again after a space
// once a chunk covers enough source text. An edit at the end of a long document then changes
// only the last chunk; every other chunk keeps its source slice and is not drawn again.
import type { GlyphToken } from '../core/types.ts';

/** Source length after which a chunk ends at its next space. */
export const CHUNK_SOURCE = 160;

export interface GlyphChunk {
  /** The chunk's slice of the Latin text: equal slices draw equal glyphs. */
  src: string;
  tokens: GlyphToken[];
}

export function chunkTokens(tokens: readonly GlyphToken[], latin: string): GlyphChunk[] {
  const chunks: GlyphChunk[] = [];
  let start = 0;
  let first = 0;
  for (let k = 0; k < tokens.length; k++) {
    const t = tokens[k];
    const end = k + 1 < tokens.length ? tokens[k + 1].at : latin.length;
    if (t.kind === 'nl' || (t.kind === 'sp' && end - start >= CHUNK_SOURCE) || k + 1 === tokens.length) {
      chunks.push({ src: latin.slice(start, end), tokens: tokens.slice(first, k + 1) });
      start = end;
      first = k + 1;
    }
  }
  return chunks;
}
