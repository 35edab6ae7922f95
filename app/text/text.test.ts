// The edits of the current document through the store, the glide and share texts, and the glyph
// view's tokens cut into lines and chunks.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GlyphToken } from '../core/types.ts';
import { createDocumentStore, createStorage } from '../stores/index.ts';
import { MemoryStorage } from '../stores/storage.test-helpers.ts';
import { appendText, deleteLast, replaceAll, setTitle, shareBody, withGlide } from './edits.ts';
import {
  BLOCK_SOURCE,
  CHUNK_SOURCE,
  glyphBlocks,
  glyphLines,
  LINE_CUT,
  sameChunk,
  updateLines,
} from './glyphChunks.ts';

describe('edits of the current document', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const withDocs = (docs: unknown[]) => {
    const mem = new MemoryStorage({ 'tulondo.docs': JSON.stringify(docs) });
    return { mem, store: createDocumentStore(createStorage(mem)) };
  };

  it('appends, deletes and replaces through the store', () => {
    const { mem, store } = withDocs([{ id: 'a', title: 'T', latin: 'mbo', up: 1 }]);
    appendText(store, 'te');
    expect(store.cur().latin).toBe('mbote');
    expect(store.saving).toBe(true);
    deleteLast(store);
    expect(store.cur().latin).toBe('mbot');
    replaceAll(store, 'nsango');
    // Changes are stored at the next frame.
    vi.advanceTimersByTime(0);
    expect((mem.json('tulondo.docs') as { latin: string }[])[0].latin).toBe('nsango');
  });

  it('deletes a character outside the basic plane whole', () => {
    const { store } = withDocs([{ id: 'a', title: '', latin: 'ko🙂', up: 1 }]);
    deleteLast(store);
    expect(store.cur().latin).toBe('ko');
  });

  it('leaves an empty text alone on delete, without a write', () => {
    const { mem, store } = withDocs([{ id: 'a', title: '', latin: '', up: 1 }]);
    const writes = mem.writes;
    deleteLast(store);
    expect(mem.writes).toBe(writes);
    expect(store.saving).toBe(false);
  });

  it.each([
    ['a text', (s: Parameters<typeof appendText>[0]) => appendText(s, 'mbote'), { latin: 'mbote', title: '' }],
    ['a title', (s: Parameters<typeof appendText>[0]) => setTitle(s, 'Nsango'), { latin: '', title: 'Nsango' }],
  ])('keeps %s typed into an empty document list in a new document', (_, edit, want) => {
    const { mem, store } = withDocs([]);
    edit(store);
    expect(store.docs).toHaveLength(1);
    expect(store.cur()).toMatchObject(want);
    vi.advanceTimersByTime(0);
    expect(mem.json('tulondo.docs')).toEqual([expect.objectContaining(want)]);
  });
});

describe('glide and share texts', () => {
  it.each([
    ['kubi', 'bi', 'bio', 'kubio'],
    ['Bi', 'bi', 'bia', 'bia'],
  ])('%s with the stem %s and %s gives %s', (latin, stem, spelling, want) =>
    expect(withGlide(latin, stem, spelling)).toBe(want));

  it('adds the Latin source in parentheses only when there is one', () => {
    expect(shareBody('\ue400', 'ba')).toBe('\ue400\n\n(ba)');
    expect(shareBody('', '')).toBe('');
  });
});

describe('glyph view chunks', () => {
  // Tokens of a made-up text: words of two syllables each, spaces between, line breaks.
  function tokensOf(latin: string): GlyphToken[] {
    const out: GlyphToken[] = [];
    for (let at = 0; at < latin.length; ) {
      const ch = latin[at];
      if (ch === '\n') out.push({ g: '\n', latin: 'line break', kind: 'nl', at: at++ });
      else if (ch === ' ') out.push({ g: ' ', latin: 'space', kind: 'sp', at: at++ });
      else {
        out.push({ g: '\ue400', latin: latin.slice(at, at + 2), kind: 'zita', cp: 0xe400, at });
        at += 2;
      }
    }
    return out;
  }

  it('covers every token once, in order, one line per line break', () => {
    const latin = 'baba\nkoko nene\n\nmama';
    const tokens = tokensOf(latin);
    const lines = glyphLines(tokens, latin);
    expect(lines.flatMap((l) => l.chunks.flatMap((c) => c.tokens))).toEqual(tokens);
    expect(lines.map((l) => l.src)).toEqual(['baba\n', 'koko nene\n', '\n', 'mama']);
  });

  it('keeps a last, empty line for the caret after a final line break', () => {
    expect(glyphLines(tokensOf('ba\n'), 'ba\n').map((l) => l.src)).toEqual(['ba\n', '']);
  });

  it('cuts a long line after a space and keeps earlier chunks when the end changes', () => {
    const line = 'baba '.repeat(200);
    const chunksOf = (latin: string) => glyphLines(tokensOf(latin), latin)[0].chunks;
    const before = chunksOf(line);
    const after = chunksOf(line + 'ko');
    expect(before.length).toBeGreaterThan(1000 / CHUNK_SOURCE - 1);
    for (const c of before) expect(c.src.length).toBeLessThan(CHUNK_SOURCE + 6);
    // Only the last chunk differs.
    expect(after.slice(0, -1).map((c) => c.src)).toEqual(before.slice(0, -1).map((c) => c.src));
    expect(after.at(-1)!.src).toBe(before.at(-1)!.src + 'ko');
  });

  it('tells a chunk whose tokens changed from one with the same source', () => {
    const [a] = glyphLines(tokensOf('baba'), 'baba')[0].chunks;
    const b = { src: a.src, tokens: a.tokens.map((t, i) => (i === 1 ? { ...t, g: '\ue401' } : t)) };
    expect(sameChunk(a, { src: a.src, tokens: [...a.tokens] })).toBe(true);
    expect(sameChunk(a, b)).toBe(false);
  });

  it('makes one empty line of an empty text', () =>
    expect(glyphLines([], '')).toEqual([{ src: '', chunks: [], at: 0, first: 0 }]));

  it('cuts a very long line at a chunk end, and groups lines into blocks', () => {
    const latin = 'baba '.repeat(3000);
    const lines = glyphLines(tokensOf(latin), latin);
    expect(lines.length).toBeGreaterThan(1);
    expect(lines.map((l) => l.src).join('')).toBe(latin);
    for (const l of lines.slice(0, -1)) expect(l.src.length).toBeLessThan(LINE_CUT + CHUNK_SOURCE + 6);
    const blocks = glyphBlocks(glyphLines(tokensOf('baba\n'.repeat(2000)), 'baba\n'.repeat(2000)));
    expect(blocks.length).toBeGreaterThan(1);
    for (const b of blocks.slice(0, -1)) expect(b.units).toBeGreaterThanOrEqual(BLOCK_SOURCE);
    expect(blocks.flatMap((b) => b.lines).length).toBe(2001);
  });

  it('makes the same lines after an edit as from scratch, keeping those before it', () => {
    let state = 9;
    const next = (n: number) => ((state = (Math.imul(state, 1664525) + 1013904223) >>> 0) % n);
    const words = ['baba', 'ko', ' ', ' ', '\n', 'nene '];
    let latin = '';
    for (let i = 0; i < 300; i++) latin += words[next(words.length)];
    let tokens = tokensOf(latin);
    let lines = glyphLines(tokens, latin);
    for (let edit = 0; edit < 150; edit++) {
      // Edits start at a token boundary, as the synthetic tokens of this test need.
      const cut = tokens.length === 0 ? 0 : tokens[next(tokens.length)].at;
      const where = next(2) === 0 ? latin.length : cut;
      const edited = latin.slice(0, where) + words[next(words.length)] + latin.slice(where);
      const after = tokensOf(edited);
      let first = 0;
      while (
        first < tokens.length &&
        first < after.length &&
        tokens[first].at === after[first].at &&
        tokens[first].latin === after[first].latin &&
        tokens[first].at + tokens[first].latin.length <= where
      ) {
        first++;
      }
      const update = { tokens: after, first, end: after.length, removed: tokens.length - first, shift: edited.length - latin.length };
      const updated = updateLines(lines, update, edited);
      expect(updated).toEqual(glyphLines(after, edited));
      const kept = updated.findIndex((l, i) => l !== lines[i]);
      expect(kept === -1 || updated[kept].first <= Math.max(0, first - 1) || kept === 0).toBe(true);
      latin = edited;
      tokens = after;
      lines = updated;
    }
  }, 60_000);
});
