import { describe, expect, it, vi } from 'vitest';
import { isPrintShortcut } from './hooks.ts';
import { decodeLenient, takeReadFragment, textOfReadFragment } from './readFragment.ts';
import { catalogueFor } from '../i18n/index.ts';
import { PREVIEW_UNITS, previewStart } from './preview.ts';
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

describe('#read= fragment', () => {
  it.each([
    ['#read=%EE%90%80%20ba', '\uE400 ba'],
    ['#read=', ''],
    ['#read=plain', 'plain'],
    // A stray % and a broken UTF-8 sequence stay as written; the rest is still decoded.
    ['#read=100%25%20%zz', '100%25%20%zz'.replace('%25%20', '% ')],
    ['#read=%E0%A4%20ok', '%E0%A4 ok'],
  ])('%s gives %j', (hash, want) => expect(textOfReadFragment(hash)).toBe(want));

  it.each(['', '#write', '#reader=x', '#READ=x'])('%j is not a read fragment', (hash) => {
    expect(textOfReadFragment(hash)).toBeNull();
  });

  it('is taken off the address keeping path and query', () => {
    const replaceState = vi.fn();
    const text = takeReadFragment(
      { hash: '#read=ba', pathname: '/app/', search: '?x=1' },
      { replaceState, state: null },
    );
    expect(text).toBe('ba');
    expect(replaceState).toHaveBeenCalledWith(null, '', '/app/?x=1');
  });

  it('leaves other addresses alone', () => {
    const replaceState = vi.fn();
    expect(takeReadFragment({ hash: '#x', pathname: '/', search: '' }, { replaceState, state: null })).toBeNull();
    expect(replaceState).not.toHaveBeenCalled();
  });

  it('decodes what it can', () => {
    expect(decodeLenient('a%20b')).toBe('a b');
    expect(decodeLenient('%')).toBe('%');
  });
});

describe('print shortcut', () => {
  it.each([
    [{ ctrlKey: true, metaKey: false, key: 'p' }, true],
    [{ ctrlKey: false, metaKey: true, key: 'P' }, true],
    [{ ctrlKey: false, metaKey: false, key: 'p' }, false],
    [{ ctrlKey: true, metaKey: false, key: 'o' }, false],
  ])('%j → %s', (e, want) => expect(isPrintShortcut(e)).toBe(want));
});

describe('document preview', () => {
  it.each([
    ['a short text whole', 'mbote mama', 'mbote mama'],
    ['a long text from its start', 'ba '.repeat(PREVIEW_UNITS), 'ba '.repeat(PREVIEW_UNITS).slice(0, PREVIEW_UNITS)],
    // U+1F600 as two units, its first the last unit that would be kept.
    ['never half a character', 'a'.repeat(PREVIEW_UNITS - 1) + '\u{1F600}b', 'a'.repeat(PREVIEW_UNITS - 1)],
  ])('%s', (_, latin, start) => expect(previewStart(latin)).toBe(start));
});
