import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  createDocumentStore,
  type DocumentRecord,
  LIST_AT_MOST_MS,
  LIST_QUIET_MS,
} from './documents.ts';
import { createStorage, KEYS } from './storage.ts';
import { BrokenStorage, FullStorage, MemoryStorage } from './storage.test-helpers.ts';
import type { WriteScheduler } from './writeScheduler.ts';

const NOW = 1_800_000_000_000;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

const open = (backend: MemoryStorage | BrokenStorage, scheduler?: WriteScheduler) =>
  createDocumentStore(createStorage(backend), undefined, null, scheduler);

/** Lets the frame come in which pending changes are written. */
const nextFrame = () => vi.advanceTimersByTime(0);

/** A page whose frames and leaving are in the test's hands. */
function manualPage() {
  const frames: (() => void)[] = [];
  const leave: (() => void)[] = [];
  const scheduler: WriteScheduler = {
    later: (fn) => frames.push(fn),
    onLeave: (fn) => leave.push(fn),
  };
  return {
    scheduler,
    frame: () => frames.splice(0).forEach((fn) => fn()),
    leave: () => leave.forEach((fn) => fn()),
    framesAsked: () => frames.length,
  };
}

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
    nextFrame();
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

  it('retitles only the samples, leaving old texts and titles alone under other ids', () => {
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
      ['d9', 'Nkunga wa Kongo', 'y'],
      ['d1', 'Letter to Mama Wazani', 'kept'],
    ]);
  });

  it('runs once: a sample the user emptied or retitled afterwards stays as the user left it', () => {
    for (const start of [
      new MemoryStorage(),
      stored([{ id: 'd1', title: 'Nkunga wa Kongo', latin: 'Nkala mzuri, nyota moja.\nKongo na Lingala.', up: 1 }]),
    ]) {
      const first = open(start);
      expect(first.cur().latin).toBe('Umuntu ngumuntu ngabantu.');
      first.touch({ latin: '', title: 'Nkunga wa Kongo' });
      nextFrame();
      const again = open(start);
      expect(again.cur()).toMatchObject({ id: 'd1', latin: '', title: 'Nkunga wa Kongo' });
      expect(start.json(KEYS.samplesMigrated)).toBe(true);
    }
  });

  it('waits for a later start when the marker cannot be stored', () => {
    const mem = new FullStorage({ [KEYS.docs]: JSON.stringify([{ id: 'd1', title: 'a', latin: '', up: 1 }]) });
    expect(open(mem).cur()).toMatchObject({ title: 'a', latin: '' });
  });
});

describe('editing', () => {
  it('puts new documents first, current, stored', () => {
    const mem = new MemoryStorage();
    const store = open(mem);
    vi.setSystemTime(NOW + 10);
    const id = store.createDocWithContent('T', 'ba');
    nextFrame();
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
    nextFrame();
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

describe('the document being edited', () => {
  it.each([
    ['the one made current', (s: ReturnType<typeof open>) => s.setCurId('d2'), 'd2'],
    ['a new one', (s: ReturnType<typeof open>) => s.createDocWithContent('new', 'ba'), `d${NOW}`],
    ['the first when the current one was deleted', (s: ReturnType<typeof open>) => s.deleteDoc('d1'), 'd2'],
    ['none in an emptied list', (s: ReturnType<typeof open>) => (s.deleteDoc('d1'), s.deleteDoc('d2')), null],
  ])('is opened again on the next start: %s', (_, act, expected) => {
    const mem = new MemoryStorage();
    act(open(mem));
    nextFrame();
    expect(open(mem).curId).toBe(expected);
  });

  it.each([
    ['a document that is gone', JSON.stringify('d9')],
    ['a stored value of another kind', '{"id":"d2"}'],
    ['text that is not JSON', 'd2'],
  ])('falls back to the first document for %s', (_, stored) => {
    const mem = new MemoryStorage();
    open(mem);
    mem.items.set(KEYS.docsCur, stored);
    expect(open(mem).curId).toBe('d1');
  });

  it('still edits the right document when the id cannot be stored', () => {
    const mem = new MemoryStorage();
    open(mem);
    const full = new FullStorage(Object.fromEntries(mem.items));
    const store = open(full);
    store.setCurId('d2');
    store.touch({ latin: 'kiese' });
    expect(store.cur()).toMatchObject({ id: 'd2', latin: 'kiese' });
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
    theirs.flush();
    announce(KEYS.docs);
    expect(ours.docs.map((d) => d.id)).toEqual([id, 'd1', 'd2']);
    // This page stays on the document it had open.
    expect(ours.curId).toBe('d1');
    ours.touch({ latin: 'edited here' });
    ours.flush();
    const stored = mem.json(KEYS.docs) as DocumentRecord[];
    expect(stored.map((d) => [d.id, d.latin])).toEqual([
      [id, 'ba'],
      ['d1', 'edited here'],
      ['d2', 'Mbote mama, nsango nini?'],
    ]);
  });

  it('keeps an edit still waiting for its frame when the other page stores its list', () => {
    const { mem, ours, theirs, announce } = twoPages();
    vi.setSystemTime(NOW + 1000);
    ours.touch({ latin: 'typed here' });
    const id = theirs.createDocWithContent('from the other page', 'ba');
    announce(KEYS.docs);
    nextFrame();
    const stored = mem.json(KEYS.docs) as DocumentRecord[];
    expect(stored.map((d) => [d.id, d.latin])).toEqual([
      [id, 'ba'],
      ['d1', 'typed here'],
      ['d2', 'Mbote mama, nsango nini?'],
    ]);
  });

  it('moves to the first document when the other page deleted the current one', () => {
    const { ours, theirs, announce } = twoPages();
    theirs.deleteDoc('d1');
    theirs.flush();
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

describe('a stored list that cannot be read whole', () => {
  const SET_ASIDE = `${KEYS.docs}.unreadable.${NOW}`;
  const good = { id: 'd5', title: 'Mine', latin: 'mbote', up: 9 };

  it.each([
    ['truncated JSON', '[{"id":"d5","title":"Mine","lat'],
    ['JSON null', 'null'],
    ['an object', '{"version":3,"items":[]}'],
    ['a string', '"docs"'],
  ])('%s is set aside before anything replaces it, and the list starts empty', (_, text) => {
    const mem = new MemoryStorage({ [KEYS.docs]: text });
    const store = open(mem);
    expect(mem.getItem(SET_ASIDE)).toBe(text);
    expect(store.docs).toEqual([]);
    expect(mem.json(KEYS.docs)).toEqual([]);
    expect(store.setAside).toEqual({ count: null });
  });

  it('keeps the readable records and sets the whole stored list aside', () => {
    const text = JSON.stringify([
      good,
      { title: 'no id' },
      { id: 'd6', title: 5, latin: '', up: 0 },
      7,
      { id: 'd8', latin: null },
    ]);
    const mem = new MemoryStorage({ [KEYS.docs]: text });
    const store = open(mem);
    expect(store.docs.map((d) => d.id)).toEqual(['d5', 'd8']);
    expect(store.setAside).toEqual({ count: 3 });
    expect(mem.getItem(SET_ASIDE)).toBe(text);
    // Told once: dismissed, the notice is gone, and a reload finds a clean list.
    store.dismissSetAside();
    expect(store.setAside).toBeNull();
    expect(open(mem).setAside).toBeNull();
  });

  it('never takes the key of an earlier copy', () => {
    const mem = new MemoryStorage({ [KEYS.docs]: '[', [SET_ASIDE]: 'older' });
    open(mem);
    expect(mem.getItem(SET_ASIDE)).toBe('older');
    expect(mem.getItem(`${KEYS.docs}.unreadable.${NOW + 1}`)).toBe('[');
  });

  it('leaves the value in place while it cannot be copied, and says nothing is saved', () => {
    const mem = new FullStorage({ [KEYS.docs]: '[{"id":' });
    const store = open(mem);
    store.createDocWithContent('new', 'ba');
    nextFrame();
    expect(mem.getItem(KEYS.docs)).toBe('[{"id":');
    expect(store.saveFailed).toBe(true);
    expect(store.setAside).toBeNull();
  });

  it('sets aside a list another page stored and this page cannot read, before writing its own', () => {
    const mem = new MemoryStorage();
    const listeners: ((e: { key: string | null }) => void)[] = [];
    const store = createDocumentStore(createStorage(mem), undefined, {
      addEventListener: (_, fn) => listeners.push(fn),
    });
    const theirs = JSON.stringify([good, { id: 9 }]);
    mem.items.set(KEYS.docs, theirs);
    listeners.forEach((fn) => fn({ key: KEYS.docs }));
    expect(store.docs.map((d) => d.id)).toEqual(['d1', 'd2']);
    store.touch({ latin: 'mine' });
    nextFrame();
    expect(mem.getItem(SET_ASIDE)).toBe(theirs);
  });
});

describe('recovering documents from what was set aside', () => {
  const rec = (n: number) => ({ id: `d${n}`, title: `Doc ${n}`, latin: `mbote ${n}`, up: 100 + n });

  it('adds the whole records of a list cut inside its third as new documents, keeping the copy', () => {
    const text = JSON.stringify([rec(1), rec(2), rec(3)]).slice(0, -20);
    const mem = new MemoryStorage({ [KEYS.docs]: text });
    const store = open(mem);
    store.createDocWithContent('typed since', 'ba');
    vi.setSystemTime(NOW + 50);
    expect(store.recoverSetAside()).toBe(2);
    expect(store.docs.map((d) => [d.title, d.latin, d.up])).toEqual([
      ['Doc 1', 'mbote 1', 101],
      ['Doc 2', 'mbote 2', 102],
      ['typed since', 'ba', NOW],
    ]);
    // New ids: never one that may stand for another document.
    expect(new Set(store.docs.map((d) => d.id)).size).toBe(3);
    expect(store.docs.map((d) => d.id)).not.toContain('d1');
    expect(store.curId).toBe(store.docs[2]!.id);
    expect(mem.json(KEYS.docs)).toEqual(store.docs);
    expect(store.setAsideCopies()).toEqual([{ key: `${KEYS.docs}.unreadable.${NOW}`, text }]);
    // A second Recover brings nothing twice.
    expect(store.recoverSetAside()).toBe(0);
    expect(store.docs).toHaveLength(3);
  });

  it('leaves out the records the list kept, and reads the set-aside edit record too', () => {
    const text = JSON.stringify([rec(5), { id: 'd6', title: ['x'], latin: 'only the text', up: 1 }]);
    const edit = `{"id":"d5","title":"Doc 5","latin":"mbote 5 na`;
    const mem = new MemoryStorage({ [KEYS.docs]: text, [KEYS.docsEdit]: edit });
    const store = open(mem);
    expect(store.docs.map((d) => d.id)).toEqual(['d5']);
    expect(store.recoverSetAside()).toBe(1);
    expect(store.docs.map((d) => [d.title, d.latin])).toEqual([
      ['', 'only the text'],
      ['Doc 5', 'mbote 5'],
    ]);
    expect(store.setAsideCopies().map((c) => c.text)).toEqual([text, edit]);
  });

  it('tells again on every start until dismissed, and recovers from the copy of an earlier start', () => {
    const text = JSON.stringify([rec(1), rec(2)]).slice(0, -2);
    const mem = new MemoryStorage({ [KEYS.docs]: text });
    expect(open(mem).setAside).toEqual({ count: null });
    vi.setSystemTime(NOW + 1000);
    const again = open(mem);
    expect(again.setAside).toEqual({ count: null });
    expect(again.recoverSetAside()).toBe(1);
    again.dismissSetAside();
    expect(open(mem).setAside).toBeNull();
    // Dismissing leaves the copy where it was.
    expect(mem.getItem(`${KEYS.docs}.unreadable.${NOW}`)).toBe(text);
  });

  it.each([
    ['a copy that is gone', { count: 1, copies: [`${KEYS.docs}.unreadable.5`] }],
    ['a key that is no copy of the documents', { count: 1, copies: [KEYS.theme] }],
    ['a count that is no count', { count: 'many', copies: [`${KEYS.docs}.unreadable.${NOW}`] }],
    ['another shape', [1, 2]],
  ])('tells nothing for a stored notice naming %s', (_, notice) => {
    const mem = new MemoryStorage({
      [KEYS.docsSetAside]: JSON.stringify(notice),
      [`${KEYS.docs}.unreadable.${NOW}`]: '[',
      [KEYS.theme]: '"dark"',
    });
    const store = open(mem);
    expect(store.setAside).toBeNull();
    expect(store.setAsideCopies()).toEqual([]);
  });

  it('finds nothing to recover when nothing was set aside', () => {
    const store = open(new MemoryStorage());
    expect(store.recoverSetAside()).toBe(0);
    expect(store.setAsideCopies()).toEqual([]);
  });
});

describe('save status', () => {
  /** Storage that can be made full and freed again, as a quota is. */
  class QuotaStorage extends MemoryStorage {
    full = false;
    override setItem(key: string, value: string): void {
      if (this.full) throw new DOMException('quota exceeded', 'QuotaExceededError');
      super.setItem(key, value);
    }
  }

  it('tells listeners of each edit and of each change of status, not of a write that changes nothing shown', () => {
    const mem = new QuotaStorage();
    const page = manualPage();
    const store = open(mem, page.scheduler);
    const heard = vi.fn();
    store.subscribe(heard);
    store.touch({ latin: 'm' });
    expect(heard).toHaveBeenCalledTimes(1);
    // Still saving after the write: nothing new to draw.
    page.frame();
    expect(heard).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(700);
    expect(heard).toHaveBeenCalledTimes(2);
    expect(store.saving).toBe(false);
    // A refused write turns the status to not saved, and is heard.
    mem.full = true;
    store.touch({ latin: 'mb' });
    page.frame();
    expect(heard).toHaveBeenCalledTimes(4);
    expect(store).toMatchObject({ saving: false, saveFailed: true });
  });

  it('reports a refused write as not saved until a write succeeds, then keeps everything typed', () => {
    const mem = new QuotaStorage();
    const store = open(mem);
    mem.full = true;
    store.touch({ latin: 'mbo' });
    expect(store.saving).toBe(true);
    nextFrame();
    expect(store).toMatchObject({ saving: false, saveFailed: true });
    vi.advanceTimersByTime(5000);
    expect(store.saveFailed).toBe(true);
    store.touch({ latin: 'mbote' });
    nextFrame();
    expect(store.saveFailed).toBe(true);
    expect((mem.json(KEYS.docs) as DocumentRecord[])[0]!.latin).toBe('Umuntu ngumuntu ngabantu.');

    mem.full = false;
    store.touch({ latin: 'mbote mama' });
    nextFrame();
    expect(store).toMatchObject({ saving: true, saveFailed: false });
    expect((mem.json(KEYS.docs) as DocumentRecord[])[0]!.latin).toBe('mbote mama');
    vi.advanceTimersByTime(700);
    expect(store.saving).toBe(false);
  });

  it('tries a refused write again when the page is left', () => {
    const mem = new QuotaStorage();
    const page = manualPage();
    const store = open(mem, page.scheduler);
    mem.full = true;
    store.touch({ latin: 'kiese' });
    page.frame();
    expect(store.saveFailed).toBe(true);
    mem.full = false;
    page.leave();
    expect(store.saveFailed).toBe(false);
    expect((mem.json(KEYS.docs) as DocumentRecord[])[0]!.latin).toBe('kiese');
  });

  it.each([
    ['refuses every write', () => new FullStorage()],
    ['cannot be read at all', () => new BrokenStorage()],
  ])('shows not saved from the first change when storage %s, and goes on in memory', (_, make) => {
    const store = open(make());
    const id = store.createDocWithContent('kept', 'ba');
    store.touch({ latin: 'bana' });
    nextFrame();
    expect(store.cur()).toMatchObject({ id, latin: 'bana' });
    expect(store.docs).toHaveLength(3);
    expect(store.saveFailed).toBe(true);
  });

  it('never writes over a list it could not read', () => {
    let readable = false;
    const mem = new MemoryStorage({ [KEYS.docs]: JSON.stringify([good()]) });
    const flaky = {
      getItem: (k: string) => {
        if (!readable) throw new DOMException('denied', 'SecurityError');
        return mem.getItem(k);
      },
      setItem: (k: string, v: string) => mem.setItem(k, v),
      removeItem: (k: string) => mem.removeItem(k),
    };
    const store = createDocumentStore(createStorage(flaky), undefined, null);
    store.touch({ latin: 'x' });
    nextFrame();
    expect(store.saveFailed).toBe(true);
    expect(mem.json(KEYS.docs)).toEqual([good()]);
    // Once it can be read, what was there is copied aside first.
    readable = true;
    store.touch({ latin: 'xy' });
    nextFrame();
    expect(store.saveFailed).toBe(false);
    expect(JSON.parse(mem.getItem(`${KEYS.docs}.unreadable.${NOW}`)!)).toEqual([good()]);
  });
  const good = () => ({ id: 'd5', title: 'Mine', latin: 'mbote', up: 9 });
});

describe('coalesced writes', () => {
  it('writes a burst of changes once, at the next frame, and raises saving until 700 ms after', () => {
    const mem = new MemoryStorage();
    const page = manualPage();
    const store = open(mem, page.scheduler);
    const writes = mem.writes;
    for (const latin of ['m', 'mb', 'mbo', 'mbot', 'mbote']) store.touch({ latin });
    expect(page.framesAsked()).toBe(1);
    expect(mem.writes).toBe(writes);
    expect(store.saving).toBe(true);
    vi.advanceTimersByTime(2000);
    expect(store.saving).toBe(true);
    page.frame();
    expect(mem.writes).toBe(writes + 1);
    expect((mem.json(KEYS.docs) as DocumentRecord[]).map((d) => d.latin)).toEqual([
      'mbote',
      'Mbote mama, nsango nini?',
    ]);
    vi.advanceTimersByTime(699);
    expect(store.saving).toBe(true);
    vi.advanceTimersByTime(1);
    expect(store.saving).toBe(false);
  });

  it('writes a new or deleted document at once, with the edit still waiting for its frame', () => {
    const mem = new MemoryStorage();
    const page = manualPage();
    const store = open(mem, page.scheduler);
    store.touch({ latin: 'kiese' });
    const id = store.createDocWithContent('second', '');
    expect((mem.json(KEYS.docs) as DocumentRecord[]).map((d) => [d.id, d.latin])).toEqual([
      [id, ''],
      ['d1', 'kiese'],
      ['d2', 'Mbote mama, nsango nini?'],
    ]);
    store.deleteDoc('d2');
    expect((mem.json(KEYS.docs) as DocumentRecord[]).map((d) => d.id)).toEqual([id, 'd1']);
    const writes = mem.writes;
    page.frame();
    expect(mem.writes).toBe(writes);
  });

  it('stores what is pending at once when the page is hidden or closed', () => {
    const mem = new MemoryStorage();
    const page = manualPage();
    const store = open(mem, page.scheduler);
    store.touch({ title: 'typed just before closing' });
    page.leave();
    expect((mem.json(KEYS.docs) as DocumentRecord[])[0]!.title).toBe('typed just before closing');
    const writes = mem.writes;
    page.frame();
    page.leave();
    expect(mem.writes).toBe(writes);
  });

  it('stores the same text as the whole list serialised at once', () => {
    const mem = new MemoryStorage();
    const store = open(mem);
    store.createDocWithContent('"quoted"\n', 'ba\u2028\ud800');
    store.touch({ latin: 'é\\' });
    store.deleteDoc('d2');
    nextFrame();
    expect(mem.getItem(KEYS.docs)).toBe(JSON.stringify(store.docs));
  });
});

describe('typing into one of several long documents', () => {
  // Long enough that writing the list on every key would cost far more than the edit.
  const long = { id: 'long', title: 'Long', latin: 'mbote '.repeat(12_000), up: 1 };
  const start = (docs: DocumentRecord[] = [{ id: 'd1', title: 'Short', latin: 'ba', up: 1 }, long]) => {
    const mem = new MemoryStorage({
      [KEYS.docs]: JSON.stringify(docs),
      [KEYS.samplesMigrated]: 'true',
    });
    const page = manualPage();
    return { mem, page, store: open(mem, page.scheduler) };
  };
  const listed = (mem: MemoryStorage) => mem.json(KEYS.docs) as DocumentRecord[];

  it('writes the edited document alone each frame, and the list once typing pauses', () => {
    const { mem, page, store } = start();
    for (const latin of ['bak', 'baku', 'bakul']) {
      vi.advanceTimersByTime(300);
      store.touch({ latin });
      page.frame();
      expect(mem.json(KEYS.docsEdit)).toEqual(store.cur());
      expect(listed(mem)[0]!.latin).toBe('ba');
      expect(store).toMatchObject({ saving: true, saveFailed: false });
    }
    vi.advanceTimersByTime(LIST_QUIET_MS - 1);
    expect(listed(mem)[0]!.latin).toBe('ba');
    vi.advanceTimersByTime(1);
    expect(listed(mem)).toEqual(store.docs);
    expect(mem.getItem(KEYS.docsEdit)).toBeNull();
  });

  it('writes the list every few seconds while typing goes on', () => {
    const { mem, page, store } = start();
    let latin = 'ba';
    for (let t = 0; t <= LIST_AT_MOST_MS; t += 200) {
      latin += 'a';
      store.touch({ latin });
      page.frame();
      vi.advanceTimersByTime(200);
    }
    expect(listed(mem)[0]!.latin.length).toBeGreaterThan(2 + LIST_AT_MOST_MS / 200 - 2);
  });

  it.each([
    ['another document is edited', (s: ReturnType<typeof start>) => {
      s.store.setCurId('long');
      s.store.touch({ title: 'Long, retitled' });
      s.page.frame();
    }],
    ['a document is created', (s: ReturnType<typeof start>) => void s.store.createDoc()],
    ['the page is hidden or closed', (s: ReturnType<typeof start>) => s.page.leave()],
  ])('writes the list with the edit at once when %s', (_, act) => {
    const s = start();
    s.store.touch({ latin: 'bana' });
    s.page.frame();
    act(s);
    expect(listed(s.mem).find((d) => d.id === 'd1')!.latin).toBe('bana');
    expect(listed(s.mem)).toEqual(s.store.docs);
    expect(s.mem.getItem(KEYS.docsEdit)).toBeNull();
  });

  it('keeps what was typed when the page ends before the list is written', () => {
    const { mem, page, store } = start();
    vi.setSystemTime(NOW + 5);
    store.touch({ latin: 'bana ba nsi' });
    page.frame();
    // The page is gone without a word; the next one lays the record over the list.
    const next = open(mem);
    expect(next.docs.find((d) => d.id === 'd1')).toMatchObject({ latin: 'bana ba nsi', up: NOW + 5 });
    expect(listed(mem)).toEqual(next.docs);
    expect(mem.getItem(KEYS.docsEdit)).toBeNull();
  });

  it('stores the document alone when a nearly full storage refuses the whole list', () => {
    const { mem, page, store } = start();
    const setItem = mem.setItem.bind(mem);
    mem.setItem = (key, value) => {
      if (value.length > 10_000) throw new DOMException('quota exceeded', 'QuotaExceededError');
      setItem(key, value);
    };
    store.touch({ latin: 'bana' });
    page.leave();
    expect(store.saveFailed).toBe(false);
    expect(open(mem).docs[0]).toMatchObject({ id: 'd1', latin: 'bana' });
  });

  it.each([
    ['older than the list', JSON.stringify({ id: 'd1', title: 'Short', latin: 'old', up: 0 })],
    ['of a document no longer listed', JSON.stringify({ id: 'gone', title: '', latin: 'x', up: 9 })],
  ])('drops an edit record %s', (_, text) => {
    const mem = new MemoryStorage({
      [KEYS.docs]: JSON.stringify([{ id: 'd1', title: 'Short', latin: 'ba', up: 1 }]),
      [KEYS.docsEdit]: text,
    });
    const store = open(mem);
    expect(store.docs).toEqual([{ id: 'd1', title: 'Short', latin: 'ba', up: 1 }]);
    expect(mem.getItem(KEYS.docsEdit)).toBeNull();
    expect(store.setAside).toBeNull();
  });

  it('sets aside an edit record it cannot read, and says so', () => {
    const mem = new MemoryStorage({
      [KEYS.docs]: JSON.stringify([{ id: 'd1', title: 'Short', latin: 'ba', up: 1 }]),
      [KEYS.docsEdit]: '{"id":"d1","lat',
    });
    const store = open(mem);
    expect(store.setAside).toEqual({ count: 1 });
    expect(mem.getItem(`${KEYS.docsEdit}.unreadable.${NOW}`)).toBe('{"id":"d1","lat');
    expect(mem.getItem(KEYS.docsEdit)).toBeNull();
  });

  it('copies an edit record aside with a list it cannot read', () => {
    const record = JSON.stringify({ id: 'd1', title: 'Short', latin: 'the only copy', up: 9 });
    const mem = new MemoryStorage({ [KEYS.docs]: '[{"id":"d1","ti', [KEYS.docsEdit]: record });
    const store = open(mem);
    expect(store.setAside).toEqual({ count: null });
    expect(mem.getItem(`${KEYS.docsEdit}.unreadable.${NOW}`)).toBe(record);
  });

  it("takes up another page's edit record, and keeps its own edit when that record replaces its own", () => {
    const short = (id: string) => ({ id, title: 'Short', latin: 'ba', up: 1 });
    const mem = new MemoryStorage({
      [KEYS.docs]: JSON.stringify([short('d1'), short('d2'), long]),
      [KEYS.samplesMigrated]: 'true',
    });
    const listeners: ((e: { key: string | null }) => void)[] = [];
    const page = manualPage();
    const outside = { addEventListener: (_: 'storage', fn: (e: { key: string | null }) => void) => listeners.push(fn) };
    const ours = createDocumentStore(createStorage(mem), undefined, outside, page.scheduler);
    const theirs = createDocumentStore(createStorage(mem), undefined, null, manualPage().scheduler);
    vi.setSystemTime(NOW + 1);
    ours.touch({ latin: 'ours' });
    page.frame();
    theirs.setCurId('d2');
    theirs.touch({ latin: 'theirs' });
    theirs.flush();
    expect(mem.json(KEYS.docsEdit)).toMatchObject({ id: 'd2' });
    listeners.forEach((fn) => fn({ key: KEYS.docsEdit }));
    expect(ours.docs[1]!.latin).toBe('theirs');
    page.frame();
    expect(listed(mem).slice(0, 2).map((d) => d.latin)).toEqual(['ours', 'theirs']);
  });
});

describe('undoing a delete', () => {
  it('puts the document back in its place with its id, current again if it was', () => {
    const mem = new MemoryStorage();
    const store = open(mem);
    store.createDocWithContent('third', 'x');
    store.setCurId('d1');
    const deleted = store.deleteDoc('d1')!;
    expect(store.docs.map((d) => d.id)).not.toContain('d1');
    expect(store.curId).not.toBe('d1');
    store.restoreDoc(deleted);
    nextFrame();
    expect(store.docs.map((d) => d.id)).toEqual([expect.stringMatching(/^d\d+$/), 'd1', 'd2']);
    expect(store.curId).toBe('d1');
    expect(store.cur()).toEqual(deleted.doc);
    expect(mem.json(KEYS.docs)).toEqual(store.docs);
  });

  it('restores at the end when the list has shrunk, and only once', () => {
    const store = open(new MemoryStorage());
    const second = store.deleteDoc('d2')!;
    store.deleteDoc('d1');
    store.restoreDoc(second);
    store.restoreDoc(second);
    expect(store.docs.map((d) => d.id)).toEqual(['d2']);
    expect(store.deleteDoc('nothing')).toBeNull();
  });
});
