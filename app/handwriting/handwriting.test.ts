import { describe, expect, it } from 'vitest';
import type { RecognisedSyllable } from '../core/index.ts';
import { cyclePick, extendStroke, handwritingAppend, startStroke } from './padState.ts';

const syllable = (latins: string[], pick = 0): RecognisedSyllable => ({
  ranked: latins.map((latin, i) => ({ latin, glyph: String.fromCharCode(0xe400 + i), score: 90 - i })),
  pick,
  spaceBefore: false,
});

describe('chip taps', () => {
  it('move only the tapped syllable on, and five taps bring back the first candidate', () => {
    let result = [syllable(['ba', 'be', 'bi', 'bo', 'bu']), syllable(['ka', 'ke'])];
    const seen: string[] = [];
    for (let tap = 0; tap < 5; tap++) {
      result = cyclePick(result, 0);
      seen.push(result[0].ranked[result[0].pick].latin);
    }
    expect(seen).toEqual(['be', 'bi', 'bo', 'bu', 'ba']);
    expect(result[1].pick).toBe(0);
    // Fewer than five candidates wrap as well.
    expect(cyclePick(cyclePick(result, 1), 1)[1].pick).toBe(0);
  });
});

describe('strokes', () => {
  it('start at the pointer and widen their extent as points arrive', () => {
    const s = startStroke({ x: 50, y: 20 }, 1000);
    expect(s).toEqual({ points: [{ x: 50, y: 20 }], startT: 1000, endT: 1000, minX: 50, maxX: 50 });
    extendStroke(s, { x: 30, y: 25 }, 1016);
    extendStroke(s, { x: 80, y: 40 }, 1032);
    expect([s.minX, s.maxX, s.startT, s.endT, s.points.length]).toEqual([30, 80, 1000, 1032, 3]);
  });
});

describe('inserting recognised text', () => {
  it.each([
    ['', 'ka', 'ka'],
    ['mbote', 'ka', ' ka'],
    ['mbote\n', 'ka ni', ' ka ni'],
    [' ', 'ka', ' ka'],
  ])('after %j, %j appends %j', (latin, text, appended) => {
    expect(handwritingAppend(latin, text)).toBe(appended);
  });
});
