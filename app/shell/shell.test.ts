import { describe, expect, it, vi } from 'vitest';
import { isPrintShortcut } from './hooks.ts';
import { decodeLenient, takeReadFragment, textOfReadFragment } from './readFragment.ts';
import { PREVIEW_UNITS, previewStart } from './preview.ts';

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
