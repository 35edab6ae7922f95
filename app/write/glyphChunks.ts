// The glyph view's tokens cut into lines, and long lines into chunks that end after a space
// once they cover enough source text. Each line is drawn as a block of its own and each chunk
// is drawn again only when its own slice of the text changes, so an edit at the end of a long
// document re-renders and re-lays out only the last line.
import type { GlyphToken } from '../core/types.ts';

/** Source length after which a chunk ends at its next space. */
export const CHUNK_SOURCE = 160;

export interface GlyphChunk {
  /** The chunk's slice of the Latin text: equal slices draw equal glyphs. */
  src: string;
  tokens: GlyphToken[];
}

export interface GlyphLine {
  /** The line's slice of the Latin text, its line break included. */
  src: string;
  chunks: GlyphChunk[];
}

/**
 * Lines in order, each ending after its line break. There is always a last line for the caret:
 * an empty one when the text is empty or ends in a line break.
 */
export function glyphLines(tokens: readonly GlyphToken[], latin: string): GlyphLine[] {
  const lines: GlyphLine[] = [];
  let chunks: GlyphChunk[] = [];
  let lineStart = 0;
  let start = 0;
  let first = 0;
  for (let k = 0; k < tokens.length; k++) {
    const t = tokens[k];
    const end = k + 1 < tokens.length ? tokens[k + 1].at : latin.length;
    const lineEnd = t.kind === 'nl';
    if (lineEnd || (t.kind === 'sp' && end - start >= CHUNK_SOURCE) || k + 1 === tokens.length) {
      chunks.push({ src: latin.slice(start, end), tokens: tokens.slice(first, k + 1) });
      start = end;
      first = k + 1;
    }
    if (lineEnd) {
      lines.push({ src: latin.slice(lineStart, end), chunks });
      chunks = [];
      lineStart = end;
    }
  }
  lines.push({ src: latin.slice(lineStart), chunks });
  return lines;
}

/**
 * Whether two chunks draw the same: the same source and the same tokens. The tokens are
 * compared too, rather than trusted to follow from the source, since how a slice is read may
 * depend on the text around it.
 */
export function sameChunk(a: GlyphChunk, b: GlyphChunk): boolean {
  if (a === b) return true;
  if (a.src !== b.src || a.tokens.length !== b.tokens.length) return false;
  for (let i = 0; i < a.tokens.length; i++) {
    const s = a.tokens[i];
    const t = b.tokens[i];
    if (s.g !== t.g || s.kind !== t.kind || s.hue !== t.hue || s.latin !== t.latin) return false;
  }
  return true;
}

export function sameLine(a: GlyphLine, b: GlyphLine): boolean {
  if (a.src !== b.src || a.chunks.length !== b.chunks.length) return false;
  return a.chunks.every((c, i) => sameChunk(c, b.chunks[i]));
}
