// @vitest-environment node
// The side panel's sizing rule, the palette's buttons and the inspector's rows, over the built
// script engine.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { generatedDir } from '../../build/paths.ts';
import { composeSyllable, loadCore, mandombeText, numeralGlyph, tokenise } from '../../core/index.ts';
import type { GlyphToken } from '../../core/types.ts';
import { en } from '../../i18n/en.ts';
import { codePointText, inspectorRows } from './inspector.ts';
import { marksRow, paletteGrid, vowelRow } from './palette.ts';
import { draggedWidth, maxSideWidth } from './sizing.ts';

beforeAll(async () => {
  await loadCore(readFileSync(resolve(generatedDir, 'core/tulondo-core.wasm')));
});

describe('panel sizing', () => {
  it('lets the panel grow up to what the rail and the editor leave, never under 260 px', () => {
    expect(maxSideWidth(1200, [244], 3)).toBe(624);
    expect(maxSideWidth(800, [244], 3)).toBe(260);
    expect(maxSideWidth(1200, [], 2)).toBe(869);
  });

  it('widens the panel as the pointer moves left, within 260 and the maximum', () => {
    expect(draggedWidth(336, 900, 850.4, 624)).toBe(386);
    expect(draggedWidth(336, 900, 1200, 624)).toBe(260);
    expect(draggedWidth(336, 900, 100, 624)).toBe(624);
  });
});

describe('palette', () => {
  it('puts each group in a column and each position in a row', () => {
    const grid = paletteGrid(false);
    expect(grid.map((row) => row.map((b) => b.text))).toEqual([
      ['d', 'b', 'g', 'f'],
      ['m', 'k', 'p', 'l'],
      ['v', 'n', 't', 's'],
      ['r', 'w', 'y', 'z'],
      ['dj', 'ch', 'j', 'tch'],
    ]);
    // C, X and Q have no bare form to show while the toggle is off.
    expect(grid[4].map((b) => b.glyph !== '')).toEqual([false, false, true, false]);
    expect(grid[0][1]).toMatchObject({ glyph: composeSyllable('B', 'NONE').g, bare: true });
  });

  it('inserts nasal forms with the toggle on, n in front where the map has none', () => {
    const grid = paletteGrid(true);
    expect(grid[0][1]).toMatchObject({ text: 'mb', glyph: composeSyllable('B', 'NONE', true).g });
    expect(grid[1][0].text).toBe('nm');
    expect(grid[4].every((b) => b.glyph !== '')).toBe(true);
  });

  it('lists the vowels a e i o u and the numeral keys in their table order', () => {
    expect(vowelRow()).toEqual(['a', 'e', 'i', 'o', 'u'].map((v) => ({ text: v, glyph: mandombeText(v) })));
    const marks = marksRow();
    expect(marks.map((m) => m.text).join('')).toBe('0123456789,!?;:.');
    expect(marks.every((m) => m.glyph === numeralGlyph(m.text) && m.glyph !== '')).toBe(true);
    expect(marks.at(-1)?.glyph).toBe('.');
  });
});

describe('inspector', () => {
  const rowsOf = (t: GlyphToken) => Object.fromEntries(inspectorRows(t, en).map((r) => [r.label, r.value]));
  const first = (latin: string, kind: GlyphToken['kind']) => tokenise(latin).find((t) => t.kind === kind)!;

  it('describes a zita by its group, família, tempo, coda and code point', () => {
    const t = first('te', 'zita');
    expect(rowsOf(t)).toEqual({
      spelling: 'te',
      group: 'Nsona',
      família: 'Pelekete',
      tempo: '3º · 90°',
      'nasal coda': 'no',
      codepoint: `${codePointText(t.cp)} · private use area`,
    });
    expect(rowsOf(first('mban', 'zita'))['nasal coda']).toBe('yes — folded into this block');
  });

  it('shows "—" for the group, família and tempo of a vowel alone', () => {
    const rows = inspectorRows(first('a', 'zita'), en);
    expect(rows.filter((r) => r.value === '—').map((r) => r.label)).toEqual(['group', 'família', 'tempo']);
    expect(rows.find((r) => r.label === 'group')?.tone).toBe('muted');
    expect(codePointText(first('a', 'zita').cp)).toBe('U+E400');
  });

  it.each([
    ['a digit', '0', 'U+E030'],
    ['the full stop', 'mama.', 'U+002E'],
  ])('shows %s as kisinsu or numeral at its code point', (_, latin, cp) => {
    const t = first(latin, 'pua');
    expect(rowsOf(t)).toEqual({ kind: 'kisinsu or numeral' });
    expect(codePointText(t.cp)).toBe(cp);
  });

  it('explains a letter left in Latin, which has no code point', () => {
    expect(rowsOf(first('q', 'flag'))).toEqual({
      spelling: 'q',
      status: 'no zita for this letter — left in Latin on purpose',
      why: 'the font covers ASCII too, so showing it in the Mandombe face would render an unrelated glyph',
    });
    expect(codePointText(undefined)).toBe('—');
  });
});
