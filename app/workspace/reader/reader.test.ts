// @vitest-environment node
// The reader's page model, keys, bubble placement and readings, over the built script engine.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { generatedDir } from '../../build/paths.ts';
import { loadCore, tokenise } from '../../core/index.ts';
import { en } from '../../i18n/en.ts';
import { flowOf, JOINER, tokenAtUnit } from './flow.ts';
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

describe('plain flow', () => {
  it('joins glyphs into runs and glues a Latin letter to its word with joiners', () => {
    const tokens = tokenise('mama qa, x\nba');
    const flow = flowOf(tokens);
    const g = (latin: string) => tokenise(latin).map((t) => t.g).join('');
    expect(flow.children).toEqual([
      // After a space a letter needs no joiner; before the rest of its word it does.
      { text: `${g('mama')} ` },
      { literal: tokens.findIndex((t) => t.latin === 'q') },
      { text: `${JOINER}${g('a,')} ` },
      { literal: tokens.findIndex((t) => t.latin === 'x') },
      { text: `\n${g('ba')}` },
    ]);
    // Every drawn unit leads back to its token; joiners lead nowhere.
    const text = flow.children.map((c) => ('text' in c ? c.text : tokens[c.literal].latin)).join('');
    const back = [...text].map((_, at) => tokenAtUnit(flow, tokens, at));
    const expected = tokens.flatMap((t, i) => {
      const n = t.kind === 'flag' || t.kind === 'lit' ? t.latin.length : t.g.length;
      return Array.from({ length: n }, () => i);
    });
    expect(back.filter((i) => i >= 0)).toEqual(expected);
    expect(back.filter((i) => i < 0)).toHaveLength(1);
    expect(Array.from(flow.childStart)).toEqual([0, 3, 4, 8, 9]);
  });

  it('skips tokens that draw nothing', () => {
    const tokens = tokenise("ku'a");
    const flow = flowOf(tokens);
    const kinds = [0, 1].map((at) => tokens[tokenAtUnit(flow, tokens, at)].latin);
    expect(kinds).toEqual(['ku', 'a']);
    expect(tokenAtUnit(flow, tokens, 2)).toBe(-1);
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
