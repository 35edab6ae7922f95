import { describe, expect, it } from 'vitest';
import { autoFontSize, glyphSize } from './autoSize.ts';
import { AREA_TAIL, heldPart } from './latinAreaHold.ts';

describe('automatic text size', () => {
  it.each([
    [0, 56],
    [25, 56],
    [26, 55],
    [60, 41],
    [108, 21],
    [109, 20],
    [5000, 20],
  ])('%i characters → %i px', (length, px) => expect(autoFontSize(length)).toBe(px));

  it('gives way to a stored manual size, even above the automatic maximum', () => {
    expect(glyphSize(3, 64)).toBe(64);
    expect(glyphSize(3, null)).toBe(56);
  });
});

describe('the part of a very long text the Latin text area leaves out at first', () => {
  const tail = (latin: string) => latin.slice(heldPart(latin).length);

  it('ends after a line break near the tail, so the lines in the area wrap as when whole', () => {
    const latin = 'mbote nsango\n'.repeat(5000);
    const held = heldPart(latin);
    expect(held.endsWith('\n')).toBe(true);
    expect(held + tail(latin)).toBe(latin);
    expect(tail(latin).length).toBeGreaterThanOrEqual(AREA_TAIL);
    expect(tail(latin).length).toBeLessThan(AREA_TAIL + 13);
  });

  it.each([
    ['one paragraph: after a space', 'mbote nsango '.repeat(5000), ' '],
    ['a line break far back gives way to a space', `ko\n${'mbote nsango '.repeat(5000)}`, ' '],
    ['no white space: nothing', 'x'.repeat(3 * AREA_TAIL), ''],
    ['a text no longer than the tail: nothing', 'mbote\n'.repeat(AREA_TAIL / 6), ''],
  ])('%s', (_, latin, last) => {
    const held = heldPart(latin);
    expect(held.slice(-1)).toBe(last);
    expect(latin.startsWith(held)).toBe(true);
  });
});
