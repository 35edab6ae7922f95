// @vitest-environment node
// The Basa keyboard's data and its text operations, over the built script engine (spellings,
// nasal forms and group hues are the engine's). Run scripts/build.sh first.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { generatedDir } from '../build/paths.ts';
import { loadCore } from '../core/index.ts';
import {
  accentVariants,
  keyAction,
  latinKeysAction,
  physicalKey,
  type PhysicalKeyEvent,
} from './actions.ts';
import { ADDED_KEYS, basaRows, keyId, rowWidth } from './layout.ts';
import { keyGroupHue, tailKeyLookup, unitDeletionLength, verticalCaretMove } from './textOps.ts';

beforeAll(async () => {
  await loadCore(readFileSync(resolve(generatedDir, 'core/tulondo-core.wasm')));
});

describe('board layout', () => {
  it('has five rows of the stated widths, in both variants', () => {
    for (const variant of ['phone', 'desk'] as const) {
      const rows = basaRows(variant);
      expect(rows.map((r) => r.length)).toEqual([14, 14, 13, 13, 11]);
      expect(rows.map((r) => Math.round(rowWidth(r) * 10) / 10)).toEqual([14.4, 14.6, 13.8, 13.6, 14.2]);
    }
  });

  it('differs between phone and desk only in the five blank mark keys', () => {
    const phone = basaRows('phone').flat();
    const desk = basaRows('desk').flat();
    const changed = phone.flatMap((k, i) => (keyId(k) === keyId(desk[i]) ? [] : [[keyId(k), keyId(desk[i])]]));
    expect(changed).toEqual([
      ['f:', 'f:·'],
      ['f:', 'f:,'],
      ['f:', 'f:!'],
      ['f:', 'f:?'],
      ['f:', 'f:;'],
    ]);
  });

  it('names the group keys after the engine groups, in board order', () => {
    const groupKeys = basaRows('phone').flat().filter((k) => k.kind === 'm');
    expect(groupKeys.map((k) => k.label)).toEqual(['Nkenge', 'Nkandu', 'Nsona', 'Konzo']);
  });

  it('gives both SOBA, YINGETA and TALA keys one id each, and tells the two NZILA keys apart', () => {
    const ids = basaRows('desk').flat().map(keyId);
    const count = (id: string) => ids.filter((x) => x === id).length;
    expect([count('k:SOBA'), count('k:YINGETA'), count('k:TALA')]).toEqual([2, 2, 2]);
    expect([count('k:NZILA'), count('s:NZILA')]).toEqual([1, 1]);
    // Apart from those and the phone board's blanks, every key is the only one with its id.
    expect(new Set(ids).size).toBe(ids.length - 3);
  });

  it('marks only keys that are on the desk board as added', () => {
    const ids = new Set(basaRows('desk').flat().map(keyId));
    for (const id of ADDED_KEYS) expect(ids.has(id)).toBe(true);
  });
});

describe('key actions', () => {
  it.each([
    ['c', 'D', { insert: 'd' }],
    ['c', 'C', { insert: 'dj' }],
    ['c', 'Q', { insert: 'tch' }],
    ['c', 'X', { insert: 'ch' }],
    ['c', 'J', { insert: 'j' }],
    ['v', 'A', { insert: 'a' }],
    ['n', '5', { insert: '5' }],
    ['s', 'NZILA', { insert: ' ' }],
    ['k', 'NZILA', { insert: ' ' }],
    ['k', 'YINGETA', { insert: '\n' }],
    ['k', 'VUTUKISA', { del: true }],
    ['k', 'KIKAKU', { insert: "'" }],
    ['k', 'SOBA', { nasal: true }],
    ['f', "'", { insert: "'" }],
    ['f', '?', { insert: '?' }],
    ['f', '·', { insert: '.' }],
    ['f', '•', { insert: ':' }],
    ['f', '←', { move: -1 }],
    ['f', '→', { move: 1 }],
    ['f', '↑', { line: -1 }],
    ['f', '↓', { line: 1 }],
  ] as const)('%s:%s → %j', (kind, label, action) => {
    expect(keyAction(kind, label)).toEqual(action);
  });

  it('leaves the unexplained keys, the blank marks and the group keys inert', () => {
    const inert = basaRows('phone')
      .flat()
      .filter((k) => keyAction(k.kind, k.label) === undefined)
      .map(keyId);
    expect(new Set(inert)).toEqual(
      new Set(['k:*', 'k:⇤ ⇥', 'k:MVL | NSK', 'k:TALA', 'f:', 'f:^', 'f:|', 'm:Nkenge', 'm:Nkandu', 'm:Nsona', 'm:Konzo']),
    );
  });

  it('offers accents only for plain vowels, with ɛ́ and ɔ́ as two code points', () => {
    expect(accentVariants(keyAction('v', 'E'))).toEqual(['é', 'è', 'ê', 'ě', 'ɛ', 'ɛ\u0301']);
    expect(accentVariants(keyAction('v', 'U'))).toHaveLength(5);
    const open = accentVariants(keyAction('v', 'O'))!.at(-1)!;
    expect([...open].map((ch) => ch.codePointAt(0))).toEqual([0x254, 0x301]);
    for (const v of accentVariants(keyAction('v', 'A'))!) expect([...v]).toHaveLength(1);
    expect(accentVariants(keyAction('c', 'D'))).toBeUndefined();
    expect(accentVariants(keyAction('k', 'VUTUKISA'))).toBeUndefined();
    expect(accentVariants(undefined)).toBeUndefined();
  });

  it('gives the Latin keys the unshifted mapping, digits, and nothing for keys that type nothing', () => {
    expect(latinKeysAction('KeyB')).toEqual({ insert: 'ch' });
    expect(latinKeysAction('Quote')).toEqual({ insert: "'" });
    expect(latinKeysAction('Digit0')).toEqual({ insert: '0' });
    for (const code of ['KeyU', 'Minus', 'Equal', 'BracketLeft', 'BracketRight', 'Space']) {
      expect(latinKeysAction(code)).toBeUndefined();
    }
  });
});

describe('physical key', () => {
  const press = (code: string, mods: Partial<PhysicalKeyEvent> = {}) =>
    physicalKey({ code, shiftKey: false, ctrlKey: false, altKey: false, metaKey: false, ...mods });
  const text = (t: string) => ({ type: 'text', text: t });
  const shift = { shiftKey: true };

  it.each([
    ['KeyW', {}, text('b')],
    ['KeyW', shift, text('mb')],
    ['KeyA', shift, text('m')],
    ['KeyN', shift, text('ndj')],
    ['Comma', shift, text('ns')],
    ['KeyC', shift, text('ntsh')],
    ['KeyB', shift, text('nsh')],
    ['KeyS', shift, text('n')],
    ['KeyR', shift, text('r')],
    ['KeyF', shift, text(',')],
    ['Period', {}, text('u')],
    ['Period', shift, text('.')],
    ['KeyU', {}, { type: 'consumed' }],
    ['KeyU', shift, { type: 'consumed' }],
    ['KeyW', { ctrlKey: true }, { type: 'unhandled' }],
    ['KeyW', { altKey: true, shiftKey: true }, { type: 'unhandled' }],
    ['Period', { metaKey: true, shiftKey: true }, { type: 'unhandled' }],
    ['Digit1', {}, { type: 'unhandled' }],
    ['Space', {}, { type: 'unhandled' }],
  ] as const)('%s %j → %j', (code, mods, result) => {
    expect(press(code, mods)).toEqual(result);
  });
});

describe('unit deletion length', () => {
  it.each([
    ['atch', 3],
    ['ndj', 2],
    ['kuch', 2],
    ['ba', 1],
    ['h', 1],
    ['', 0],
  ])('%j → %i', (before, n) => expect(unitDeletionLength(before)).toBe(n));
});

describe('vertical caret move', () => {
  // Positions 0–11: a b ⏎ c d e f ⏎ ⏎ g h
  const text = 'ab\ncdef\n\ngh';

  it.each([
    [0, 1, 3],
    [5, 1, 8],
    [9, 1, 11],
    [10, -1, 8],
    [5, -1, 2],
    [1, -1, 0],
    [11, -1, 8],
    [8, -1, 3],
    [7, 1, 8],
  ] as const)('from %i by %i → %i', (from, dir, to) => {
    expect(text).toHaveLength(11);
    expect(verticalCaretMove(text, from, dir)).toBe(to);
  });

  it('treats a leading line break as an empty first line', () => {
    expect(verticalCaretMove('\nab', 0, 1)).toBe(1);
    expect(verticalCaretMove('\nab', 0, -1)).toBe(0);
    expect(verticalCaretMove('\nab', 3, -1)).toBe(0);
  });

  it('clamps a position outside the text', () => {
    expect(verticalCaretMove(text, 99, -1)).toBe(8);
    expect(verticalCaretMove(text, -4, 1)).toBe(3);
    expect(verticalCaretMove('', 0, 1)).toBe(0);
  });
});

describe('tail key lookup', () => {
  it.each([
    ['ngu', 'v:U'],
    ['atch', 'c:Q'],
    ['nj', 'c:J'],
    ['dj', 'c:C'],
    ['kw', 'c:W'],
    ['kuch', 'c:X'],
    ['BA', 'v:A'],
    ['a5', 'n:5'],
    ['ba.', undefined],
    ['ba ', undefined],
    ['', undefined],
  ])('%j → %s', (before, id) => expect(tailKeyLookup(before)).toBe(id));
});

describe('key group hue', () => {
  it.each([
    ['d', 42],
    ['dj', 42],
    ['ch', 68],
    ['j', 232],
    ['tch', 190],
    ['h', undefined],
    ['mb', undefined],
  ])('%j → %s', (spelling, hue) => expect(keyGroupHue(spelling)).toBe(hue));
});
