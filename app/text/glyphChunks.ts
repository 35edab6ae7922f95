// The glyph view's tokens cut into lines, and long lines into chunks that end after a space
// once they cover enough source text. Each line is drawn as a block of its own and each chunk
// is drawn again only when its own slice of the text changes, so an edit at the end of a long
// document re-renders and re-lays out only the last line. After an edit the lines are made
// again only from the line of the edit to the first line that starts as one did before
// (updateLines), and runs of lines are grouped into blocks that the glyph view lays out only
// when they come near the view.
import { atOf } from '../core/index.ts';
import type { GlyphToken, TokenUpdate } from '../core/types.ts';

/** Source length after which a chunk ends at its next space. */
export const CHUNK_SOURCE = 160;
/**
 * Source length after which a line without a line break is cut at its next chunk end. A line
 * is laid out as one paragraph, and any change to it lays out all of it again; cutting very
 * long paragraphs bounds that work, at the price of a row ending early at each cut.
 */
export const LINE_CUT = 6000;
/** Source length after which a block of lines ends at its next line end. */
export const BLOCK_SOURCE = 3000;

export interface GlyphChunk {
  /** The chunk's slice of the Latin text: equal slices draw equal glyphs. */
  src: string;
  tokens: GlyphToken[];
}

export interface GlyphLine {
  /** The line's slice of the Latin text, its line break included. */
  src: string;
  chunks: GlyphChunk[];
  /** Offset of the line in the Latin text, and index of its first token. */
  at: number;
  first: number;
}

/**
 * The previous lines an update may take over: once a new line starts where one of them started
 * (past the tokens made anew), the rest are the previous lines, moved.
 */
interface Reuse {
  previous: GlyphLine[];
  /** Index of the first previous line that may be taken over. */
  from: number;
  /** Index after the last token made anew. */
  end: number;
  /** How far the kept tokens moved in the list, and in the text. */
  tokens: number;
  units: number;
}

/** Index of the first line from `from` on whose first token is `first` or later. */
function firstLineFrom(lines: readonly GlyphLine[], from: number, first: number): number {
  let lo = from;
  let hi = lines.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (lines[mid].first < first) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/** The index of the previous line whose first token is `first`, from `from` on, or -1. */
function lineStartingAt(lines: readonly GlyphLine[], from: number, first: number): number {
  const i = firstLineFrom(lines, from, first);
  return i < lines.length && lines[i].first === first ? i : -1;
}

/** Lines from token k on, the line starting at offset `at`, appended to `lines`. */
function extend(
  lines: GlyphLine[],
  tokens: readonly GlyphToken[],
  latin: string,
  k0: number,
  at: number,
  reuse?: Reuse,
): GlyphLine[] {
  let chunks: GlyphChunk[] = [];
  let lineStart = at;
  let lineFirst = k0;
  let start = at;
  let first = k0;
  for (let k = k0; k < tokens.length; k++) {
    const t = tokens[k];
    const end = k + 1 < tokens.length ? atOf(tokens, k + 1) : latin.length;
    const lineEnd = t.kind === 'nl';
    const longChunk = t.kind === 'sp' && end - start >= CHUNK_SOURCE;
    if (lineEnd || longChunk || k + 1 === tokens.length) {
      chunks.push({ src: latin.slice(start, end), tokens: tokens.slice(first, k + 1) });
      start = end;
      first = k + 1;
    }
    if (lineEnd || (longChunk && end - lineStart >= LINE_CUT)) {
      lines.push({ src: latin.slice(lineStart, end), chunks, at: lineStart, first: lineFirst });
      chunks = [];
      lineStart = end;
      lineFirst = k + 1;
      if (reuse && lineFirst >= reuse.end && takeOver(lines, reuse, lineFirst, lineStart)) return lines;
    }
  }
  lines.push({ src: latin.slice(lineStart), chunks, at: lineStart, first: lineFirst });
  return lines;
}

/**
 * Appends the previous lines from the one that started where a new line now starts, if any.
 * They hold the same tokens and text as before, so only their place is moved (in place: the
 * previous lines are the update's to take over).
 */
function takeOver(lines: GlyphLine[], reuse: Reuse, first: number, at: number): boolean {
  const j = lineStartingAt(reuse.previous, reuse.from, first - reuse.tokens);
  if (j < 0 || reuse.previous[j].at + reuse.units !== at) return false;
  for (let i = j; i < reuse.previous.length; i++) {
    const line = reuse.previous[i];
    line.first += reuse.tokens;
    line.at += reuse.units;
    lines.push(line);
  }
  return true;
}

/**
 * Lines in order, each ending after its line break (or at a cut). There is always a last line
 * for the caret: an empty one when the text is empty or ends in a line break.
 */
export function glyphLines(tokens: readonly GlyphToken[], latin: string): GlyphLine[] {
  return extend([], tokens, latin, 0, 0);
}

/**
 * The lines of the updated tokens, made from the previous lines: those before the line of the
 * edit are kept as they were (the same objects), the lines of the edit are made again, and the
 * previous lines after them are taken over, moved in place. The previous list is the update's:
 * a caller keeps no other use of it.
 */
export function updateLines(
  previous: GlyphLine[],
  update: TokenUpdate,
  latin: string,
): GlyphLine[] {
  // The line holding the token before the first new one may now end elsewhere.
  const k = Math.max(0, update.first - 1);
  const line = Math.max(0, firstLineFrom(previous, 0, k + 1) - 1);
  const from = previous[line];
  if (!from) return glyphLines(update.tokens, latin);
  const reuse: Reuse = {
    previous,
    from: line + 1,
    end: update.end,
    tokens: update.end - update.first - update.removed,
    units: update.shift,
  };
  return extend(previous.slice(0, line), update.tokens, latin, from.first, from.at, reuse);
}

export interface GlyphBlock {
  lines: GlyphLine[];
  /** Source length of the block. */
  units: number;
}

/** Runs of whole lines of at least BLOCK_SOURCE units; the last block holds the last line. */
export function glyphBlocks(lines: readonly GlyphLine[]): GlyphBlock[] {
  const blocks: GlyphBlock[] = [];
  let run: GlyphLine[] = [];
  let units = 0;
  for (const line of lines) {
    run.push(line);
    units += line.src.length;
    if (units >= BLOCK_SOURCE) {
      blocks.push({ lines: run, units });
      run = [];
      units = 0;
    }
  }
  if (run.length > 0 || blocks.length === 0) blocks.push({ lines: run, units });
  return blocks;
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
  if (a === b) return true;
  if (a.src !== b.src || a.chunks.length !== b.chunks.length) return false;
  return a.chunks.every((c, i) => sameChunk(c, b.chunks[i]));
}

export function sameBlock(a: GlyphBlock, b: GlyphBlock): boolean {
  if (a === b) return true;
  if (a.lines.length !== b.lines.length) return false;
  return a.lines.every((l, i) => sameLine(l, b.lines[i]));
}
