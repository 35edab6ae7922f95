// The pad's strokes and results as plain values: what a pointer adds, what a chip tap picks,
// and how the recognised text joins the document.
import type { InkPoint, RecognisedSyllable, Stroke } from '../core/index.ts';

export function startStroke(p: InkPoint, now: number): Stroke {
  return { points: [p], startT: now, endT: now, minX: p.x, maxX: p.x };
}

/** The stroke with one more point, in place: a stroke can hold hundreds of points. */
export function extendStroke(s: Stroke, p: InkPoint, now: number): void {
  s.points.push(p);
  s.endT = now;
  if (p.x < s.minX) s.minX = p.x;
  if (p.x > s.maxX) s.maxX = p.x;
}

/** The result with one syllable's pick moved to its next candidate, wrapping to the first. */
export function cyclePick(result: readonly RecognisedSyllable[], i: number): RecognisedSyllable[] {
  return result.map((s, k) =>
    k === i && s.ranked.length > 0 ? { ...s, pick: (s.pick + 1) % s.ranked.length } : s,
  );
}

/** What the Write screen appends: one space before the text when the document is not empty. */
export function handwritingAppend(latin: string, text: string): string {
  return latin === '' ? text : ` ${text}`;
}
