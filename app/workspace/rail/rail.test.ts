// @vitest-environment node
// The rail's rows over the built script engine: chips, previews, counts, dates and the search.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { generatedDir } from '../../build/paths.ts';
import { loadCore, mandombeText } from '../../core/index.ts';
import type { DocumentRecord } from '../../stores/index.ts';
import { nextTokens } from '../../text/useTokens.ts';
import { passesSearch, RailRows, shortDate } from './railRows.ts';

beforeAll(async () => {
  await loadCore(readFileSync(resolve(generatedDir, 'core/tulondo-core.wasm')));
});

const UP = Date.UTC(2026, 11, 15, 12);
const doc = (id: string, latin: string, title = ''): DocumentRecord => ({ id, title, latin, up: UP });
const previewText = (row: { preview: readonly { text: string }[] }) => row.preview.map((r) => r.text).join('');

describe('rail rows', () => {
  it('shows an empty text as the · chip, the — preview and 0 zita', () => {
    const [row] = new RailRows().rows([doc('a', '')], 'a', '');
    expect(row).toMatchObject({ current: true, chip: { text: '·' }, zita: 0 });
    expect(previewText(row)).toBe('—');
  });

  it('takes the chip from the first glyph after a leading line break, which previews as a space', () => {
    const [row] = new RailRows().rows([doc('a', '\nmbote\nmama')], null, '');
    expect(row.chip).toEqual({ text: mandombeText('mbo'), literal: false });
    expect(previewText(row)).toBe(` ${mandombeText('mbote')} ${mandombeText('mama')}`);
    expect(row.zita).toBe(4);
  });

  it('cuts the preview at 40 code units and keeps letters without a zita in their own face', () => {
    const [long, flagged] = new RailRows().rows([doc('a', 'ma '.repeat(30)), doc('b', 'q mama')], 'a', '');
    expect(previewText(long)).toBe(mandombeText('ma '.repeat(30)).slice(0, 40));
    expect(long.zita).toBe(30);
    expect(flagged.chip).toEqual({ text: 'q', literal: true });
    expect(flagged.preview[0]).toEqual({ literal: true, text: 'q' });
    expect(flagged.current).toBe(false);
  });

  it('follows edits of a kept document and forgets deleted ones', () => {
    const rows = new RailRows();
    expect(rows.rows([doc('a', 'mama'), doc('b', 'nsango')], 'a', '')[0].zita).toBe(2);
    const edited = rows.rows([doc('a', 'mama kiese'), doc('b', 'nsango')], 'a', '');
    expect(edited.map((r) => r.zita)).toEqual([4, 2]);
    expect(previewText(edited[0])).toBe(mandombeText('mama kiese'));
    // Back to an earlier text after the document was gone: made afresh, not spliced.
    rows.rows([doc('b', 'nsango')], 'b', '');
    expect(rows.rows([doc('a', 'ma'), doc('b', 'nsango')], 'a', '')[0].zita).toBe(1);
  });

  it("makes the current card from the editor's tokens as it would from its own, and keeps it after", () => {
    const before = `q ${'mama '.repeat(20)}\nmbote`;
    const text = `${before} nsango`;
    const own = new RailRows().rows([doc('a', text), doc('b', 'ma')], 'a', '')[0];
    const rows = new RailRows();
    let editor = nextTokens(null, before);
    const start = rows.rows([doc('a', before), doc('b', 'ma')], 'a', '', editor)[0];
    editor = nextTokens(editor, text);
    const typed = rows.rows([doc('a', text), doc('b', 'ma')], 'a', '', editor)[0];
    expect({ chip: typed.chip, preview: typed.preview, zita: typed.zita }).toEqual({
      chip: own.chip,
      preview: own.preview,
      zita: own.zita,
    });
    expect(typed.zita).toBe(start.zita + 2);
    // Typing after the preview leaves the card's chip and preview as they were, so the card is
    // not drawn again.
    expect(typed.chip).toBe(start.chip);
    expect(typed.preview).toBe(start.preview);
    // Once another document is current, its row stays; when its text changes, it is made from
    // the text alone.
    expect(rows.rows([doc('a', text), doc('b', 'ma')], 'b', '', nextTokens(null, 'ma'))[0].zita).toBe(own.zita);
    expect(rows.rows([doc('a', `${text} mama`), doc('b', 'ma')], 'b', '')[0].zita).toBe(own.zita + 2);
  });

  it.each([
    ['a text that starts with white space', `  \n${'mbote mama '.repeat(20)}`],
    ['a first word longer than the start read', `${'ma'.repeat(80)} mbote`],
    ['a letter left in Latin', 'q mama'],
    ['only white space', ' \n '],
  ])("takes the chip of %s from the text's start as from the whole", (_, latin) => {
    const rows = new RailRows();
    const [entry] = rows.entries([doc('a', latin)], 'a', '');
    const chip = rows.chip(entry);
    expect(chip).toEqual(new RailRows().rows([doc('a', latin)], 'a', '')[0].chip);
    // A row made later gives its chip from then on, the same.
    expect(rows.row(entry).chip).toEqual(chip);
    expect(rows.chip(entry)).toBe(rows.row(entry).chip);
  });

  it('lets the search through before any row is made, in the store\'s order', () => {
    const entries = new RailRows().entries([doc('a', 'mama'), doc('b', 'nsango'), doc('c', 'mama')], 'c', 'MAMA');
    expect(entries.map((e) => [e.doc.id, e.current])).toEqual([
      ['a', false],
      ['c', true],
    ]);
  });

  it('marks the first document current when the current id names none', () => {
    const rows = new RailRows().rows([doc('a', 'ma'), doc('b', 'ma')], 'gone', '');
    expect(rows.map((r) => r.current)).toEqual([true, false]);
  });
});

describe('rail search', () => {
  it.each([
    ['by title', { title: 'Letter to Mama', latin: 'nsango' }, 'mama', true],
    ['by text', { title: 'Nkunga', latin: 'Mbote Mama' }, ' MAMA ', true],
    ['across title and text', { title: 'to', latin: 'Mama' }, 'to mama', true],
    ['neither', { title: 'Nkunga', latin: 'kiese' }, 'mama', false],
    ['an empty search', { title: '', latin: '' }, '  ', true],
  ])('%s', (_, d, search, passes) => {
    expect(passesSearch(d, search)).toBe(passes);
  });

  it('filters the rows while the documents stay as they are', () => {
    const docs = [doc('a', 'nsango', 'Letter to Mama'), doc('b', 'Mbote Mama'), doc('c', 'kiese')];
    expect(new RailRows().rows(docs, 'c', 'mama').map((r) => r.doc.id)).toEqual(['a', 'b']);
    expect(new RailRows().rows(docs, 'c', 'zzz')).toEqual([]);
  });
});

describe('short date', () => {
  it.each([
    ['en', '12/15/2026'],
    ['fr', '15/12/2026'],
    ['pt', '15/12/2026'],
  ])('in %s reads %s', (lang, text) => {
    expect(shortDate(UP, lang)).toBe(text);
  });

  it('falls back to the platform locale for a code it cannot read', () => {
    expect(shortDate(UP, 'not a locale!')).toMatch(/2026/);
  });
});
