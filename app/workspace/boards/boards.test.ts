// @vitest-environment node
// What the desk boards show and do, key by key, over the built script engine.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { generatedDir } from '../../build/paths.ts';
import { loadCore } from '../../core/index.ts';
import { deskBasaRows, isSpacer, latinKeyFace, latinKeysRows, ownCharacter, type BoardKeyFace } from './faces.ts';

beforeAll(async () => {
  await loadCore(readFileSync(resolve(generatedDir, 'core/tulondo-core.wasm')));
});

const deskKey = (id: string): BoardKeyFace => {
  const key = deskBasaRows().flat().find((k) => k.id === id);
  if (!key) throw new Error(`no key ${id}`);
  return key;
};

describe('desk Basa board', () => {
  it('marks exactly the added keys as added, both SOBA keys with one id', () => {
    const added = deskBasaRows().flat().filter((k) => k.added).map((k) => k.id);
    expect(added.sort()).toEqual(['f:!', 'f:,', 'f:;', 'f:?', 'f:·', 'f:•', 'k:SOBA', 'k:SOBA'].sort());
  });

  it.each([
    ['c:B', { label: 'b', look: 'group', action: { insert: 'b' } }, true],
    ['c:Q', { label: 'tch', look: 'group', size: 11, action: { insert: 'tch' } }, false],
    ['v:E', { label: 'e', look: 'vowel', action: { insert: 'e' } }, true],
    ['f:·', { label: '·', look: 'mark', action: { insert: '.' } }, true],
    ['f:^', { label: '^', look: 'mark', action: undefined }, false],
    ['k:SOBA', { look: 'fn', action: { nasal: true } }, false],
    ['m:Nkenge', { look: 'group', inkBorder: true, action: undefined }, false],
  ])('%s', (id, face, glyph) => {
    const key = deskKey(id);
    expect(key).toMatchObject(face);
    expect(Boolean(key.glyph)).toBe(glyph);
  });

  it('offers accents on vowel keys only, ɛ́ as two code points', () => {
    expect(deskKey('v:E').variants).toEqual(['é', 'è', 'ê', 'ě', 'ɛ', 'ɛ\u0301']);
    expect(deskKey('v:E').variants?.at(-1)).toHaveLength(2);
    expect(deskKey('c:K').variants).toBeUndefined();
  });
});

describe('Latin-keys board', () => {
  it('lays four rows with the staggering spacers', () => {
    const rows = latinKeysRows('break');
    expect(rows.map((r) => r.filter((c) => !isSpacer(c)).length)).toEqual([13, 12, 11, 10]);
    expect(rows.map((r) => r.filter(isSpacer).map((c) => c.spacer))).toEqual([[], [0.5, 0.5], [0.75, 1.25], [1.25, 1.75]]);
  });

  it('labels Quote "break" and has it insert the apostrophe', () => {
    expect(latinKeyFace('Quote', 'break')).toMatchObject({ label: 'break', look: 'mark', action: { insert: "'" }, corner: "'" });
  });

  it.each(['KeyU', 'Minus', 'Equal', 'BracketLeft', 'BracketRight'])('shows %s inert', (code) => {
    expect(latinKeyFace(code, 'break')).toMatchObject({ look: 'inert', action: undefined, label: '' });
  });

  it.each([
    ['KeyC', 'tch', 'group', false],
    ['KeyW', 'b', 'group', true],
    ['KeyM', 'a', 'vowel', true],
    ['Digit7', '7', 'plain', true],
    ['Backquote', ':', 'plain', true],
  ])('%s types %s', (code, label, look, glyph) => {
    const face = latinKeyFace(code, 'break');
    expect(face).toMatchObject({ label, look, action: { insert: label } });
    expect(Boolean(face.glyph)).toBe(glyph);
  });

  it.each([
    ['KeyQ', 'Q'],
    ['Digit0', '0'],
    ['Backquote', '`'],
    ['Slash', '/'],
  ])('%s bears %s in its corner', (code, ch) => {
    expect(ownCharacter(code)).toBe(ch);
  });
});
