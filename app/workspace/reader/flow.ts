// The reader's text as the page lays it out: in the plain mode, runs of glyph text with a span
// only for each letter left in Latin, so that a long document flows like plain text; and the way
// back from a place in that text to the token drawn there.
import type { GlyphToken } from '../../core/types.ts';

/** U+2060 WORD JOINER: keeps a Latin mark glued to the rest of its word. */
export const JOINER = '\u2060';

/** A run of glyph text, or one token drawn in the Latin face. */
export type FlowChild = { text: string } | { literal: number };

export interface Flow {
  children: FlowChild[];
  /** Where each child starts, in code units of the flowed text. */
  childStart: Int32Array;
  /** Where each token starts in the flowed text; tokens drawing nothing share the next start. */
  unit: Int32Array;
}

const isLiteral = (t: GlyphToken) => t.kind === 'flag' || t.kind === 'lit';
const isSeparator = (t: GlyphToken | undefined) => !t || t.kind === 'sp' || t.kind === 'nl';

/**
 * The tokens as flowed text. Glyphs, spaces and line breaks join into runs; a letter left in Latin
 * is a child of its own, with a word joiner against any neighbour of the same word, since a mark
 * such as "-" would otherwise let the line break inside the word.
 */
export function flowOf(tokens: readonly GlyphToken[]): Flow {
  const children: FlowChild[] = [];
  const starts: number[] = [];
  const unit = new Int32Array(tokens.length);
  let run = '';
  let runStart = 0;
  let at = 0;
  const closeRun = () => {
    if (run === '') return;
    children.push({ text: run });
    starts.push(runStart);
    run = '';
  };
  for (let i = 0; i < tokens.length; i++) {
    const t = tokens[i];
    if (!isLiteral(t)) {
      if (run === '') runStart = at;
      unit[i] = at;
      run += t.g;
      at += t.g.length;
      continue;
    }
    if (!isSeparator(tokens[i - 1])) {
      if (run === '') runStart = at;
      run += JOINER;
      at += 1;
    }
    closeRun();
    unit[i] = at;
    children.push({ literal: i });
    starts.push(at);
    at += t.latin.length;
    if (!isSeparator(tokens[i + 1])) {
      runStart = at;
      run = JOINER;
      at += 1;
    }
  }
  closeRun();
  return { children, childStart: Int32Array.from(starts), unit };
}

/**
 * The token drawn at a code unit of the flowed text: the last token starting at or before it that
 * draws something, or -1 for a joiner or a place before the first token.
 */
export function tokenAtUnit(flow: Flow, tokens: readonly GlyphToken[], at: number): number {
  let lo = 0;
  let hi = tokens.length - 1;
  let found = -1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    if (flow.unit[mid] <= at) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // Tokens drawing nothing (an apostrophe break) share the start of the token after them.
  while (found >= 0 && drawnLength(tokens[found]) === 0) found--;
  if (found < 0) return -1;
  return at < flow.unit[found] + drawnLength(tokens[found]) ? found : -1;
}

const drawnLength = (t: GlyphToken) => (isLiteral(t) ? t.latin.length : t.g.length);
