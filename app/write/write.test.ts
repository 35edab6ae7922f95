import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GlyphToken } from '../core/types.ts';
import { createDocumentStore, createStorage } from '../stores/index.ts';
import { MemoryStorage } from '../stores/testing.ts';
import { autoFontSize, glyphSize } from './autoSize.ts';
import { appendText, deleteLast, replaceAll, setTitle, shareBody, withGlide } from './edits.ts';
import { CHUNK_SOURCE, glyphLines, sameChunk } from './glyphChunks.ts';

describe('automatic text size', () => {
  it.each([
    [0, 56],
    [25, 56],
    [26, 55],
    [60, 41],
    [108, 21],
    [109, 20],
    [5000, 20],
  ])('%i characters → %i px', (length, px) => expect(autoFontSize(length)).toBe(px));

  it('gives way to a stored manual size, even above the automatic maximum', () => {
    expect(glyphSize(3, 64)).toBe(64);
    expect(glyphSize(3, null)).toBe(56);
  });
});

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
    expect(glyphLines([], '')).toEqual([{ src: '', chunks: [] }]));
});
