import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createDocumentStore, type DocumentRecord } from './documents.ts';
import { createStorage, KEYS } from './storage.ts';
import { BrokenStorage, FullStorage, MemoryStorage } from './testing.ts';

const NOW = 1_800_000_000_000;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

const open = (backend: MemoryStorage | BrokenStorage) => createDocumentStore(createStorage(backend));

describe('first start', () => {
  it('shows the two samples, d1 current, and stores them at once', () => {
    const mem = new MemoryStorage();
    const store = open(mem);
    expect(store.docs.map((d) => [d.id, d.title, d.latin, NOW - d.up])).toEqual([
      ['d1', 'Umuntu ngumuntu ngabantu', 'Umuntu ngumuntu ngabantu.', 7_200_000],
      ['d2', 'Letter to Mama Wazani', 'Mbote mama, nsango nini?', 90_000_000],
    ]);
    expect(store.curId).toBe('d1');
    expect(mem.json(KEYS.docs)).toEqual(store.docs);
  });

  it('keeps an emptied list empty after a reload', () => {
    const mem = new MemoryStorage();
    const first = open(mem);
    first.deleteDoc('d1');
    first.deleteDoc('d2');
    const again = open(mem);
    expect(again.docs).toEqual([]);
    expect(again.curId).toBeNull();
    expect(again.cur()).toEqual({ id: '', title: '', latin: '', up: 0 });
  });
});

describe('migration of earlier samples', () => {
  const stored = (docs: Partial<DocumentRecord>[]) =>
    new MemoryStorage({ [KEYS.docs]: JSON.stringify(docs) });

  it.each([
    ['the old sample text', 'Nkala mzuri, nyota moja.\nKongo na Lingala.'],
    ['empty content', ''],
    ['white space only', ' \n\t '],
    ['missing content', undefined],
  ])('rewrites d1 holding %s, keeping its time', (_, latin) => {
    const mem = stored([{ id: 'd1', title: 'Old', latin, up: 5 }]);
    open(mem);
    expect(mem.json(KEYS.docs)).toEqual([
      { id: 'd1', title: 'Umuntu ngumuntu ngabantu', latin: 'Umuntu ngumuntu ngabantu.', up: 5 },
    ]);
  });

  it('leaves the old text alone under another id and retitles the old sample titles', () => {
    const old = 'Nkala mzuri, nyota moja.\nKongo na Lingala.';
    const mem = stored([
      { id: 'd7', title: 'Mine', latin: old, up: 1 },
      { id: 'd2', title: 'Letter to Mama Nsimba', latin: 'x', up: 2 },
      { id: 'd9', title: 'Nkunga wa Kongo', latin: 'y', up: 3 },
      { id: 'd1', title: 'Letter to Mama Nsimba', latin: 'kept', up: 4 },
    ]);
    const titles = open(mem).docs.map((d) => [d.id, d.title, d.latin]);
    expect(titles).toEqual([
      ['d7', 'Mine', old],
      ['d2', 'Letter to Mama Wazani', 'x'],
      ['d9', 'Umuntu ngumuntu ngabantu', 'y'],
      ['d1', 'Letter to Mama Wazani', 'kept'],
    ]);
  });
});

describe('editing', () => {
  it('puts new documents first, current, stored', () => {
    const mem = new MemoryStorage();
    const store = open(mem);
    vi.setSystemTime(NOW + 10);
    const id = store.createDocWithContent('T', 'ba');
    expect(id).toBe(`d${NOW + 10}`);
    expect(store.docs[0]).toEqual({ id, title: 'T', latin: 'ba', up: NOW + 10 });
    expect(store.curId).toBe(id);
    expect((mem.json(KEYS.docs) as DocumentRecord[])[0]!.id).toBe(id);
    // A second document in the same millisecond still gets an id of its own.
    expect(store.createDoc()).not.toBe(id);
  });

  it('makes the first remaining document current when the current one is deleted', () => {
    const store = open(new MemoryStorage());
    store.setCurId('d2');
    store.deleteDoc('d1');
    expect(store.curId).toBe('d2');
    store.deleteDoc('d2');
    expect(store.curId).toBeNull();
  });

  it('touch merges into the current document only, without moving it', () => {
    const mem = new MemoryStorage();
    const store = open(mem);
    store.setCurId('d2');
    vi.setSystemTime(NOW + 5);
    store.touch({ latin: 'kiese' });
    expect(store.docs.map((d) => d.id)).toEqual(['d1', 'd2']);
    expect(store.docs[1]).toMatchObject({ latin: 'kiese', title: 'Letter to Mama Wazani', up: NOW + 5 });
    expect((mem.json(KEYS.docs) as DocumentRecord[])[1]!.latin).toBe('kiese');

    store.setCurId('nothing');
    const before = store.docs;
    store.touch({ title: 'x' });
    expect(store.docs).toEqual(before);
  });

  it('keeps saving true until 700 ms after the last of two touches', () => {
    const store = open(new MemoryStorage());
    store.touch({ latin: 'a' });
    vi.advanceTimersByTime(500);
    store.touch({ latin: 'ab' });
    vi.advanceTimersByTime(699);
    expect(store.saving).toBe(true);
    vi.advanceTimersByTime(1);
    expect(store.saving).toBe(false);
  });
});

describe('another page of the same origin', () => {
  /** Two pages over one storage: a change stored by one reaches the other as a storage event. */
  function twoPages() {
    const mem = new MemoryStorage();
    const listeners: ((e: { key: string | null }) => void)[] = [];
    const ours = createDocumentStore(createStorage(mem), undefined, {
      addEventListener: (_, fn) => listeners.push(fn),
    });
    const theirs = createDocumentStore(createStorage(mem), undefined, null);
    const announce = (key: string | null) => listeners.forEach((fn) => fn({ key }));
    return { mem, ours, theirs, announce };
  }

  it('keeps a document the other page created when this page edits its own', () => {
    const { mem, ours, theirs, announce } = twoPages();
    vi.setSystemTime(NOW + 1000);
    const id = theirs.createDocWithContent('from the other page', 'ba');
    announce(KEYS.docs);
    expect(ours.docs.map((d) => d.id)).toEqual([id, 'd1', 'd2']);
    // This page stays on the document it had open.
    expect(ours.curId).toBe('d1');
    ours.touch({ latin: 'edited here' });
    const stored = mem.json(KEYS.docs) as DocumentRecord[];
    expect(stored.map((d) => [d.id, d.latin])).toEqual([
      [id, 'ba'],
      ['d1', 'edited here'],
      ['d2', 'Mbote mama, nsango nini?'],
    ]);
  });

  it('moves to the first document when the other page deleted the current one', () => {
    const { ours, theirs, announce } = twoPages();
    theirs.deleteDoc('d1');
    announce(KEYS.docs);
    expect(ours.docs.map((d) => d.id)).toEqual(['d2']);
    expect(ours.curId).toBe('d2');
  });

  it.each([
    ['the list was removed', null],
    ['the list is of another shape', '{"version":3}'],
  ])('keeps its own list when %s', (_, text) => {
    const { mem, ours, announce } = twoPages();
    if (text === null) mem.items.delete(KEYS.docs);
    else mem.items.set(KEYS.docs, text);
    announce(null);
    expect(ours.docs.map((d) => d.id)).toEqual(['d1', 'd2']);
  });

  it('ignores changes to other keys', () => {
    const { mem, ours, announce } = twoPages();
    mem.items.set(KEYS.docs, '[]');
    announce(KEYS.lang);
    expect(ours.docs).toHaveLength(2);
  });
});

describe('storage trouble', () => {
  it.each([
    ['invalid JSON', '{"id":'],
    ['JSON null', 'null'],
  ])('%s reads as nothing stored: the samples', (_, text) => {
    const mem = new MemoryStorage({ [KEYS.docs]: text });
    expect(open(mem).docs.map((d) => d.id)).toEqual(['d1', 'd2']);
    expect(mem.json(KEYS.docs)).toHaveLength(2);
  });

  it.each([
    ['an object', '{"version":3,"items":[]}'],
    ['a list of other things', '[1,2,3]'],
    ['records without ids', '[{"title":"a"}]'],
    ['a record with a numeric title', '[{"id":"d1","title":5,"latin":"","up":0}]'],
    ['a string', '"docs"'],
  ])('%s of another shape is shown as the samples but not overwritten until a change', (_, text) => {
    const mem = new MemoryStorage({ [KEYS.docs]: text });
    const store = open(mem);
    expect(store.docs.map((d) => d.id)).toEqual(['d1', 'd2']);
    store.setCurId('d2');
    expect(mem.getItem(KEYS.docs)).toBe(text);
    store.touch({ latin: 'changed' });
    expect((mem.json(KEYS.docs) as DocumentRecord[])[1]!.latin).toBe('changed');
  });

  it('goes on in memory when every write fails', () => {
    const store = open(new FullStorage());
    const id = store.createDocWithContent('kept', 'ba');
    store.touch({ latin: 'bana' });
    expect(store.cur()).toMatchObject({ id, latin: 'bana' });
    expect(store.docs).toHaveLength(3);
  });

  it('starts with the samples when storage cannot be read at all', () => {
    const store = open(new BrokenStorage());
    expect(store.docs.map((d) => d.id)).toEqual(['d1', 'd2']);
    store.deleteDoc('d1');
    expect(store.docs.map((d) => d.id)).toEqual(['d2']);
  });
});
