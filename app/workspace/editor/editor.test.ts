// @vitest-environment node
// The desk editor's edits, word suggestions and counts, over the built script engine (nasal
// forms and tokens are the engine's). Run scripts/build.sh first.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { generatedDir } from '../../build/paths.ts';
import { loadCore, syllableSpellingCount, tokenise } from '../../core/index.ts';
import { en } from '../../i18n/en.ts';
import { flagCountFragment } from '../../i18n/index.ts';
import type { KeyAction } from '../../keys/actions.ts';
import type { KeyId } from '../../keys/layout.ts';
import { applyKeyAction, basaBackspace, deleteUnit, insertText } from './editOps.ts';
import { acceptSuggestion, fragmentAt, suggestionsFor, Vocabulary } from './suggestions.ts';
import { nextTokens, type TextTokens } from '../../text/documentTokens.ts';
import { caretTokenIndex } from './pagePlaces.ts';
import { statusCounts, statusCountsOfLines } from './statusCounts.ts';
import { LitKey } from './useLitKey.ts';

beforeAll(async () => {
  await loadCore(readFileSync(resolve(generatedDir, 'core/tulondo-core.wasm')));
});

describe('edits at the caret', () => {
  it('replaces the selection with the inserted text and puts the caret after it', () => {
    expect(insertText('mama', 1, 3, 'bo')).toEqual({ latin: 'mboa', caret: 3 });
    expect(insertText('mama', 4, 4, ' na')).toEqual({ latin: 'mama na', caret: 7 });
  });

  it.each([
    ['kutch, Backspace at the end', 'kutch', 5, 5, { latin: 'ku', caret: 2 }],
    ['ku selected in kutch', 'kutch', 0, 2, undefined],
    ['the caret at 0', 'kutch', 0, 0, undefined],
    ['ndj loses dj only', 'ndj', 3, 3, { latin: 'n', caret: 1 }],
    ['ch before the caret inside the text', 'bachu', 4, 4, { latin: 'bau', caret: 2 }],
  ])('Basa Backspace: %s', (_, latin, s, e, expected) => {
    expect(basaBackspace(latin, s, e)).toEqual(expected);
  });

  it('deletes a selection whole and nothing at the start of the text', () => {
    expect(deleteUnit('kutch', 0, 2)).toEqual({ latin: 'tch', caret: 0 });
    expect(deleteUnit('kutch', 0, 0)).toBeUndefined();
  });

  const two = 'ab\ncdef\nxy';
  it.each<[string, string, number, number, KeyAction, { latin?: string; caret?: number }]>([
    ['line up on the first line goes to 0', two, 1, 1, { line: -1 }, { caret: 0 }],
    ['line down on the last line goes to the end', two, 9, 9, { line: 1 }, { caret: 10 }],
    ['line down keeps the column', two, 1, 1, { line: 1 }, { caret: 4 }],
    ['line up from a selection starts at its start', two, 4, 9, { line: -1 }, { caret: 1 }],
    ['move −1 with a selection: one before its start', 'mama na', 2, 4, { move: -1 }, { caret: 1 }],
    ['move +1 with a selection: one after its end', 'mama na', 2, 4, { move: 1 }, { caret: 5 }],
    ['move −1 at 0 stays at 0', 'mama', 0, 0, { move: -1 }, { caret: 0 }],
    ['move +1 at the end stays at the end', 'mama', 4, 4, { move: 1 }, { caret: 4 }],
    ['del with a selection deletes it', 'kutch', 0, 2, { del: true }, { latin: 'tch', caret: 0 }],
    ['del removes tch as one unit', 'kutch', 5, 5, { del: true }, { latin: 'ku', caret: 2 }],
    ['del at 0 does nothing', 'kutch', 0, 0, { del: true }, {}],
  ])('%s', (_, latin, s, e, action, expected) => {
    expect(applyKeyAction(latin, s, e, action, false)).toEqual({ ...expected, armed: false });
  });

  it.each([
    ['a vowel is inserted as it is, and disarms', 'a', 'a'],
    ['k becomes nk', 'k', 'nk'],
    ['tch becomes ntsh', 'tch', 'ntsh'],
    ['m has no entry of its own: no n is put in front', 'm', 'm'],
    ['a mark is inserted as it is', ',', ','],
  ])('armed: %s', (_, text, inserted) => {
    expect(applyKeyAction('', 0, 0, { insert: text }, true)).toEqual({
      latin: inserted,
      caret: inserted.length,
      armed: false,
    });
  });

  it('toggles the armed flag with SOBA without touching the text', () => {
    expect(applyKeyAction('ma', 2, 2, { nasal: true }, false)).toEqual({ armed: true });
    expect(applyKeyAction('ma', 2, 2, { nasal: true }, true)).toEqual({ armed: false });
  });
});

describe('word suggestions', () => {
  const vocabulary = (...texts: string[]) => {
    const v = new Vocabulary();
    v.update(texts.map((latin, i) => ({ id: `d${i}`, latin })));
    return v;
  };

  it('counts words of three code points and more, lower-cased, with inner apostrophes', () => {
    const v = vocabulary("Mbote mama, mbote! Nk'aka na ba", 'MAMA ɛlɔ́ngi');
    expect(Object.fromEntries(v.counts)).toEqual({
      mbote: 2,
      mama: 2,
      "nk'aka": 1,
      // The combining acute ends the word: ɛlɔ and ngi are words of their own.
      ɛlɔ: 1,
      ngi: 1,
    });
  });

  // A long text of words that cross the comparison's 256-unit blocks, edited on and around them.
  const long = 'nsango kitoko mbote '.repeat(40);
  const manyWords = Array.from(
    { length: 80 },
    (_, i) => `w${String.fromCharCode(97 + (i % 26), 97 + Math.floor(i / 26))}a`,
  ).join(' ');
  const at = (t: string, i: number, insert: string, cut = 0) => t.slice(0, i) + insert + t.slice(i + cut);
  it.each<[string, string[], ((t: string[]) => string[])[]]>([
    [
      'short texts',
      ['mbote mama', "nk'aka ngolo", 'ba'],
      [
        (t) => [t[0] + ' mbote', t[1], t[2]],
        (t) => [t[0].slice(0, 3) + 'x' + t[0].slice(3), t[1], t[2]],
        (t) => [t[0], t[1].replace("'", ''), t[2]],
        (t) => [t[0], t[1].replace('ka', "ka'"), t[2] + 'nana'],
        (t) => [t[0].replace(' ', ''), t[1], t[2]],
        // Many words at once, then gone again with their document.
        (t) => [t[0], `${t[1]} ${manyWords}`, t[2]],
        (t) => [t[0], t[2]],
        (t) => [t[0] + '\nmama’s kitoko', ''],
      ],
    ],
    [
      'a long text',
      [long],
      [
        (t) => [at(t[0], 256, 'x')],
        (t) => [at(t[0], 255, ' ', 2)],
        (t) => [at(t[0], 0, 'mama')],
        (t) => [at(t[0], 511, "'a")],
        (t) => [at(t[0], t[0].length - 300, '', 1)],
        (t) => [t[0] + 'ngolo'],
        (t) => [at(t[0], 700, 'nkento ', 0).slice(0, -3)],
      ],
    ],
  ])('keeps the same counts edit by edit as a count made afresh: %s', (_, start, edits) => {
    const incremental = new Vocabulary();
    let texts = start;
    incremental.update(texts.map((latin, i) => ({ id: `d${i}`, latin })));
    for (const edit of edits) {
      texts = edit(texts);
      const docs = texts.map((latin, i) => ({ id: `d${i}`, latin }));
      incremental.update(docs);
      const fresh = new Vocabulary();
      fresh.update(docs);
      expect(Object.fromEntries(incremental.counts)).toEqual(Object.fromEntries(fresh.counts));
      // The words a fragment looks up are the counted ones, in order.
      expect([...incremental.startingWith('')]).toEqual([...fresh.counts.keys()].sort());
    }
  });

  it.each([
    ['the word before the caret', 'na Mbo', 6, 'Mbo'],
    ['with an inner apostrophe', "na nk'a", 7, "nk'a"],
    ['ending in an apostrophe', "na nk'", 6, "nk'"],
    ['none with a letter after the caret', 'na mbote', 6, ''],
    ['a word after a space', 'mbo ', 4, ''],
    ['before punctuation', 'mbo, na', 3, 'mbo'],
  ])('fragment: %s', (_, latin, caret, fragment) => {
    expect(fragmentAt(latin, caret)).toBe(fragment);
  });

  it('orders candidates by count, then length, then alphabet, and shows four', () => {
    const v = vocabulary('mbote mbote mbotes mbota mbotama mbotaa mboka mboka mboka');
    expect(suggestionsFor(v, 'mbo')).toEqual(['mboka', 'mbote', 'mbota', 'mbotaa']);
    expect(suggestionsFor(v, 'Mbote')).toEqual(['mbotes']);
    expect(suggestionsFor(v, 'm')).toEqual([]);
  });

  it('accepts Mbo as Mbote, keeping the capital, and leaves a lower-case fragment as it is', () => {
    expect(acceptSuggestion('na Mbo', 6, 'Mbo', 'mbote')).toEqual({ latin: 'na Mbote ', caret: 9 });
    expect(acceptSuggestion('mbo, na', 3, 'mbo', 'mbote')).toEqual({ latin: 'mbote, na', caret: 5 });
  });

  it.each([
    ['at the end of the text', 'na mbo', 6, 'na mbote ', 9],
    ['before a space, stepping over it', 'mbo mama', 3, 'mbote mama', 6],
    ['before two spaces, stepping over one', 'mbo  mama', 3, 'mbote  mama', 6],
    ['before a line break', 'mbo\nmama', 3, 'mbote\nmama', 5],
    ['before a full stop', 'mbo.', 3, 'mbote.', 5],
    ['before a closing bracket', '(mbo)', 4, '(mbote)', 6],
    ['before a closing quote', '“mbo”', 4, '“mbote”', 6],
    ['before a digit', 'mbo3', 3, 'mbote 3', 6],
  ])('puts one space after the word %s', (_case, latin, caret, out, at) => {
    expect(acceptSuggestion(latin, caret, 'mbo', 'mbote')).toEqual({ latin: out, caret: at });
  });
});

describe('glyph page and status line', () => {
  it('stands the caret before the first token at or after it, else after the last', () => {
    const tokens = tokenise('ba na');
    expect(caretTokenIndex(tokens, 0)).toBe(0);
    expect(caretTokenIndex(tokens, 2)).toBe(1);
    expect(caretTokenIndex(tokens, 5)).toBe(tokens.length);
    expect(caretTokenIndex(tokens, null)).toBe(tokens.length);
  });

  it('counts nothing for an empty document and says every letter was converted', () => {
    expect(statusCounts(tokenise(''), '')).toEqual({ zita: 0, coda: 0, chars: 0, flags: 0 });
    expect(syllableSpellingCount()).toBe(565);
  });

  it('counts zita, coda, characters and letters left without a zita', () => {
    const counts = statusCounts(tokenise('mbote x'), 'mbote x');
    expect(counts).toMatchObject({ chars: 7, flags: 1 });
    expect(flagCountFragment(en, counts.flags)).toBe(' letter with no zita');
  });

  it('keeps the line-by-line counts right through edits that reuse the lines before them', () => {
    // A coda and a letter with no zita in early lines, then edits at the end, in the first line,
    // across a line break and back to empty: each time the counts equal a count from scratch.
    const texts = [
      'ban x\nmbote mama\nkiese',
      'ban x\nmbote mama\nkiese kubi q',
      'ba x\nmbote mama\nkiese kubi q',
      'ba xmbote mama\nkiese kubi q',
      'ba xmbote mama\nkiese kubi q\n',
      '',
    ];
    let state: TextTokens | null = null;
    for (const latin of texts) {
      state = nextTokens(state, latin);
      expect(statusCountsOfLines(state.lines, latin), latin).toEqual(statusCounts(tokenise(latin), latin));
    }
    expect(statusCounts(tokenise(texts[0]), texts[0])).toMatchObject({ coda: 1, flags: 1 });
  });
});

describe('lit key', () => {
  it('tells only the keys whose light turned on or off, and no one for the same key again', () => {
    const lit = new LitKey();
    const heard: string[] = [];
    const ids: KeyId[] = ['c:B', 'v:A', 'k:SOBA'];
    const off = ids.map((id) => lit.listen(id, () => heard.push(`${id}=${lit.id === id}`)));
    lit.set('c:B');
    lit.set('c:B');
    lit.set('v:A');
    expect(heard).toEqual(['c:B=true', 'c:B=false', 'v:A=true']);
    off[1]();
    heard.length = 0;
    lit.set(null);
    expect(heard).toEqual([]);
    expect(lit.id).toBeNull();
  });
});
