import { describe, expect, it } from 'vitest';
import { fileStem } from '../shell/fileStem.ts';

describe('file stem', () => {
  it.each([
    ['', 'tulondo'],
    ['   ', 'tulondo'],
    ['???', '_'],
    ['a/b:c', 'a_b_c'],
    ['Mbote ya ngai', 'Mbote ya ngai'],
    ['Lettre à Mãe — 2', 'Lettre à Mãe _ 2'],
    ['Ελληνικά 漢字 ١٢', 'Ελληνικά 漢字 ١٢'],
    ['  padded.txt  ', 'padded.txt'],
    ['x'.repeat(59) + ' yz', 'x'.repeat(59) + ' '],
    ['🙂🙂 ok', '_ ok'],
    // A letter outside the first plane that straddles the cut is left out whole.
    ['x'.repeat(59) + '𝐀𝐁', 'x'.repeat(59)],
    ['x'.repeat(58) + '𝐀𝐁', 'x'.repeat(58) + '𝐀'],
  ])('%j → %j', (title, want) => expect(fileStem(title)).toBe(want));
});
