// @vitest-environment node
// The reader's page model, keys, bubble placement and readings, over the built script engine.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { generatedDir } from '../../build/paths.ts';
import { loadCore, tokenise } from '../../core/index.ts';
import { en } from '../../i18n/en.ts';
import { bubblePlace, pageCount, readerKey, turnedPage, wordPieces } from './paging.ts';
import { groupLine } from './ReadingBubble.tsx';

beforeAll(async () => {
  await loadCore(readFileSync(resolve(generatedDir, 'core/tulondo-core.wasm')));
});

describe('paging', () => {
  it.each([
    ['text within one frame', 500, 1000, 1],
    ['nothing laid out yet', 0, 0, 1],
    ['exactly three frames', 3 * 1072 - 72, 1000, 3],
    // Two columns of 464 px per page: a last page holding only its left column is a page.
    ['two and a half frames', 2 * 1072 + 464, 1000, 3],
    ['a little over two frames', 2 * 1072 + 100, 1000, 2],
  ])('%s', (_, scrollWidth, width, count) => {
    expect(pageCount(scrollWidth, width)).toBe(count);
  });

  it('keeps turned pages in range, also from a page asked for beyond the last', () => {
    expect(turnedPage(4, 5, 1)).toBe(4);
    expect(turnedPage(0, 5, -1)).toBe(0);
    // The count shrank under page 9 (a larger zoom): the turn starts from the last page.
    expect(turnedPage(9, 3, -1)).toBe(1);
    expect(turnedPage(9, 3, 1)).toBe(2);
  });

  it('splits words at spaces and line breaks only', () => {
    const tokens = tokenise('mbote mama,\nq');
    const words = wordPieces(tokens).map((p) =>
      p.word ? tokens.slice(p.from, p.to).map((t) => t.latin).join('') : tokens[p.index].kind,
    );
    expect(words).toEqual(['mbote', 'sp', 'mama,', 'nl', 'q']);
  });
});

describe('reader keys', () => {
  const key = (k: string, mods: Partial<KeyboardEvent> = {}) =>
    readerKey({ key: k, shiftKey: false, ctrlKey: false, altKey: false, metaKey: false, ...mods });

  it.each([
    ['ArrowRight', {}, 'next'],
    ['PageDown', {}, 'next'],
    [' ', {}, 'next'],
    ['ArrowLeft', {}, 'prev'],
    ['PageUp', {}, 'prev'],
    [' ', { shiftKey: true }, 'prev'],
    ['Home', {}, 'first'],
    ['End', {}, 'last'],
    ['Escape', {}, 'close'],
    ['ArrowRight', { ctrlKey: true }, undefined],
    ['ArrowLeft', { altKey: true }, undefined],
    ['Escape', { metaKey: true }, undefined],
    ['a', {}, undefined],
  ] as const)('%j with %o', (k, mods, action) => {
    expect(key(k, mods)).toBe(action);
  });
});

describe('readings', () => {
  it('opens the bubble below a zita less than 150 px from the top, else above it', () => {
    expect(bubblePlace({ x: 300, top: 149, bottom: 190 })).toEqual({ x: 300, y: 198, below: true });
    expect(bubblePlace({ x: 300, top: 150, bottom: 190 })).toEqual({ x: 300, y: 142, below: false });
  });

  it('names the group and família, the coda when there is one, and nothing for a vowel alone', () => {
    const [ma] = tokenise('ma');
    const [vowel] = tokenise('a');
    const coda = tokenise('mban').find((t) => t.coda);
    expect(groupLine(ma, en)).toBe('Nkenge · Pakundungu');
    expect(groupLine(vowel, en)).toBe('');
    expect(coda && groupLine(coda, en)).toMatch(/ · nasal coda$/);
  });
});
