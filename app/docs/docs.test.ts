import { describe, expect, it } from 'vitest';
import { catalogueFor } from '../i18n/index.ts';
import { relativeTime, wordCount } from './relativeTime.ts';

describe('relative time', () => {
  const S = 1000;
  const M = 60 * S;
  it.each([
    [29 * S, 'now'],
    [30 * S, '1m'],
    [89 * S, '1m'],
    [90 * S, '2m'],
    [59 * M + 29 * S, '59m'],
    [59 * M + 30 * S, '1h'],
    [90 * M, '2h'],
    [1439 * M, '24h'],
    [1440 * M, '1d'],
    [36 * 60 * M, '2d'],
    [-5 * M, 'now'],
  ])('%i ms ago reads %s', (ago, want) => {
    expect(relativeTime(1_000_000_000_000 - ago, 1_000_000_000_000, catalogueFor('en'))).toBe(want);
  });

  it.each([
    ['fr', ["à l'instant", '5min', '2h', '3j']],
    ['pt', ['agora', '5min', '2h', '3d']],
  ])('reads in the words of %s', (code, want) => {
    const at = 1_000_000_000_000;
    const ago = [0, 5 * M, 2 * 60 * M, 3 * 1440 * M];
    expect(ago.map((a) => relativeTime(at - a, at, catalogueFor(code)))).toEqual(want);
  });
});

describe('word count', () => {
  it.each([
    ['', 0],
    ['   \n ', 0],
    ['Mbote mama, nsango nini?', 4],
    ['  a\tb\n\nc  ', 3],
  ])('%j has %i words', (text, n) => expect(wordCount(text)).toBe(n));
});
