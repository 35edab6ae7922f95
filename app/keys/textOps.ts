// Text operations an editor with a caret uses with the Basa keys: how much one deletion takes,
// where the caret goes a line up or down, which key the text just typed lights, and the colour of
// a key by its consonant's group. Positions count UTF-16 code units.
import { consonantSpelling, GROUPS } from '../core/index.ts';
import type { KeyId } from './layout.ts';

/**
 * How many characters one deletion removes before the caret: a whole tch, ch or dj — the
 * consonants written with more than one letter — else one character (0 at the text start).
 */
export function unitDeletionLength(before: string): 0 | 1 | 2 | 3 {
  // tch before ch: tch also ends in ch.
  if (before.endsWith('tch')) return 3;
  if (before.endsWith('ch') || before.endsWith('dj')) return 2;
  return before.length > 0 ? 1 : 0;
}

/** Position just after the last line break strictly before `p`, or 0. */
function lineStart(text: string, p: number): number {
  return p <= 0 ? 0 : text.lastIndexOf('\n', p - 1) + 1;
}

/**
 * The caret a line up (-1) or down (+1) from position p, keeping its column where the target line
 * is long enough and else going to that line's end. Up from the first line goes to the text
 * start; down from the last line to the text end.
 */
export function verticalCaretMove(text: string, position: number, direction: -1 | 1): number {
  const p = Math.min(Math.max(0, Math.trunc(position) || 0), text.length);
  const s = lineStart(text, p);
  const column = p - s;
  if (direction < 0) {
    if (s === 0) return 0;
    const end = s - 1;
    return Math.min(lineStart(text, end) + column, end);
  }
  const brk = text.indexOf('\n', p);
  if (brk < 0) return text.length;
  const next = brk + 1;
  const nextBreak = text.indexOf('\n', next);
  const nextEnd = nextBreak < 0 ? text.length : nextBreak;
  return Math.min(next + column, nextEnd);
}

// A vowel tail can end with only one vowel, so their order decides nothing among themselves;
// it is kept as the board reads them.
const TAIL_VOWELS = 'UEOAI';
const TAIL_LENGTH = 4;

/**
 * The key that the end of the text before the caret lights: the consonant or vowel whose spelling
 * ends it (the longest, so atch lights tch, not ch), else the digit it ends with, else none.
 */
export function tailKeyLookup(before: string): KeyId | undefined {
  const tail = before.slice(-TAIL_LENGTH).toLowerCase();
  if (tail === '') return undefined;
  let best: { id: KeyId; length: number } | undefined;
  const consider = (id: KeyId, spelling: string) => {
    if (tail.endsWith(spelling) && (!best || spelling.length > best.length)) {
      best = { id, length: spelling.length };
    }
  };
  for (const g of GROUPS) {
    for (const c of g.cons) consider(`c:${c}`, consonantSpelling(c));
  }
  for (const v of TAIL_VOWELS) consider(`v:${v}`, v.toLowerCase());
  if (best) return best.id;
  const last = tail[tail.length - 1];
  return last >= '0' && last <= '9' ? `n:${last}` : undefined;
}

/** The hue of the group with a consonant spelled so (b, dj, tch, …), or undefined. */
export function keyGroupHue(spelling: string): number | undefined {
  for (const g of GROUPS) {
    if (g.cons.some((c) => consonantSpelling(c) === spelling)) return g.hue;
  }
  return undefined;
}
