// The handwriting recogniser as the page sees it: recognition of pen strokes in the wasm module
// (ink/wasm/ink_abi.cpp), with the model drawn from the font when it was handed over
// (./font.ts). Strokes cross the boundary once per call, as one block of doubles; the answer
// comes back the same way.

import { isFontLoaded } from './font.ts';
import { core } from './module.ts';
import type { Candidate } from './types.ts';

/** One pen position, in the drawing surface's layout pixels (y downwards). */
export interface InkPoint {
  x: number;
  y: number;
}

/** One pen stroke; times in milliseconds on a monotonic clock (0 for note strokes). */
export interface Stroke {
  points: InkPoint[];
  startT: number;
  endT: number;
  minX: number;
  maxX: number;
}

export interface GroupingParams {
  pauseMs: number;
  xGapPx: number;
  wordPauseMs: number;
  wordGapPx: number;
}

export const DEFAULT_GROUPING: Readonly<GroupingParams> = Object.freeze({
  pauseMs: 650,
  xGapPx: 30,
  wordPauseMs: 1500,
  wordGapPx: 85,
});

export interface RankedCandidate extends Candidate {
  score: number;
}

export interface RecognisedSyllable {
  /** The best five candidates, best first. */
  ranked: RankedCandidate[];
  /** Index of the candidate shown. */
  pick: number;
  /** True when the syllable starts a new word (never for the first). */
  spaceBefore: boolean;
}

let candidates: readonly Candidate[] | null = null;

/** The 187 syllables the handwriting recogniser chooses from, in tie-breaking order. */
export function recogniserCandidates(): readonly Candidate[] {
  if (candidates) return candidates;
  const c = core();
  const list: Candidate[] = [];
  const r = c.units(c.x.tl_recogniser_candidates());
  for (let n = r.unit(); n > 0; n--) {
    list.push(Object.freeze({ glyph: r.string(), latin: r.string() }));
  }
  return (candidates = Object.freeze(list));
}

/** The strokes as the module reads them: per stroke n, startT, endT, then n pairs x, y. */
export function packStrokes(strokes: readonly Stroke[]): Float64Array {
  let length = 0;
  for (const s of strokes) length += 3 + 2 * s.points.length;
  const packed = new Float64Array(length);
  let i = 0;
  for (const s of strokes) {
    packed[i++] = s.points.length;
    packed[i++] = s.startT;
    packed[i++] = s.endT;
    for (const p of s.points) {
      packed[i++] = p.x;
      packed[i++] = p.y;
    }
  }
  return packed;
}

/**
 * Splits the strokes into syllables and words and ranks the candidates of each syllable.
 * The font must be loaded first (loadFont), which builds the model.
 */
export function recognise(
  strokes: readonly Stroke[],
  params: Partial<GroupingParams> = {},
): RecognisedSyllable[] {
  if (!isFontLoaded()) {
    throw new Error('recognise: the recogniser model is not built yet (loadFont)');
  }
  const p = { ...DEFAULT_GROUPING, ...params };
  const c = core();
  const candidates = recogniserCandidates();
  const len = c.putDoubles(packStrokes(strokes));
  const count = c.x.tl_ink_recognise(len, p.pauseMs, p.xGapPx, p.wordPauseMs, p.wordGapPx);
  if (count < 0) {
    throw new Error('recognise: the recogniser refused the strokes');
  }
  const results = new Float64Array(c.x.memory.buffer, c.x.tl_ink_results());
  const syllables: RecognisedSyllable[] = [];
  let i = 0;
  for (let n = 0; n < count; n++) {
    const spaceBefore = results[i++] === 1;
    const ranked: RankedCandidate[] = [];
    for (let k = results[i++]; k > 0; k--) {
      const candidate = candidates[results[i++]];
      ranked.push({ glyph: candidate.glyph, latin: candidate.latin, score: results[i++] });
    }
    syllables.push({ ranked, pick: 0, spaceBefore });
  }
  return syllables;
}

/** The Latin text of the picked candidates, a space before each syllable that starts a word. */
export function resultText(syllables: readonly RecognisedSyllable[]): string {
  let text = '';
  for (const s of syllables) {
    if (s.spaceBefore) text += ' ';
    text += s.ranked[s.pick]?.latin ?? '';
  }
  return text;
}
