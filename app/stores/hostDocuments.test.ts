import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { type DocumentRecord, type DocumentStore, openDocumentStore } from './documents.ts';
import { type HostCall, openHostDocuments, spliceBetween, wellFormed } from './hostDocuments.ts';
import { createStorage, KEYS } from './storage.ts';
import { MemoryStorage } from './storage.test-helpers.ts';
import type { WriteScheduler } from './writeScheduler.ts';

const NOW = 1_800_000_000_000;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

/**
 * The host's document commands over memory, as the file store answers them: a command it
 * refuses changes nothing. `full` refuses every write as a full disk does.
 */
class FakeHost implements HostCall {
  docs = new Map<string, DocumentRecord>();
  order: string[] = [];
  trash = new Map<string, DocumentRecord>();
  migrated = false;
  full = false;
  setAside: { id: string; file: string; why: string; text: string }[] = [];
  calls: { command: string; args: Record<string, unknown> }[] = [];

  invoke(command: string, args: Record<string, unknown>): Promise<unknown> {
    this.calls.push({ command, args: structuredClone(args) });
    try {
      return Promise.resolve(JSON.stringify(this.run(command, args)));
    } catch (error) {
      return Promise.reject(error instanceof Error ? error.message : String(error));
    }
  }

  list(): DocumentRecord[] {
    const named = this.order.filter((id) => this.docs.has(id)).map((id) => this.docs.get(id)!);
    return [...named, ...[...this.docs.values()].filter((d) => !this.order.includes(d.id))];
  }

  private write() {
    if (this.full) throw new Error('the edit was not saved: No space left on device');
  }

  private run(command: string, args: Record<string, unknown>): unknown {
    const id = args.id as string;
    switch (command) {
      case 'documents_list':
        return { docs: this.list(), setAside: this.setAside, migrated: this.migrated };
      case 'documents_migrate':
        this.write();
        for (const d of args.docs as DocumentRecord[]) this.docs.set(d.id, d);
        this.order = (args.docs as DocumentRecord[]).map((d) => d.id);
        this.migrated = true;
        return { count: this.order.length };
      case 'documents_put':
        this.write();
        this.docs.set((args.doc as DocumentRecord).id, args.doc as DocumentRecord);
        return {};
      case 'documents_append': {
        this.write();
        let doc = this.docs.get(id);
        if (!doc) throw new Error(`there is no document ${id}`);
        for (const e of args.edits as { at: number; del: number; ins: string; title?: string; up: number }[]) {
          if (e.at + e.del > doc.latin.length) throw new Error('the edit lies outside the document');
          doc = {
            ...doc,
            latin: doc.latin.slice(0, e.at) + e.ins + doc.latin.slice(e.at + e.del),
            title: e.title ?? doc.title,
            up: e.up,
          };
        }
        this.docs.set(id, doc);
        return { written: 1 };
      }
      case 'documents_order':
        this.write();
        this.order = args.ids as string[];
        return {};
      case 'documents_delete':
        this.write();
        this.trash.set(id, this.docs.get(id)!);
        this.docs.delete(id);
        return {};
      case 'documents_restore':
        this.write();
        if (!this.trash.has(id) || this.docs.has(id)) throw new Error('nothing to restore');
        this.docs.set(id, this.trash.get(id)!);
        this.trash.delete(id);
        return {};
      case 'documents_sync':
        return {};
      default:
        throw new Error(`unknown command: ${command}`);
    }
  }
}

function manualPage() {
  const frames: (() => void)[] = [];
  const scheduler: WriteScheduler = { later: (fn) => frames.push(fn), onLeave: () => {} };
  return { scheduler, frame: () => frames.splice(0).forEach((fn) => fn()) };
}

/** Lets the host's answers come (they are promises). */
const answers = async () => {
  for (let i = 0; i < 20; i += 1) await Promise.resolve();
};

async function openInHost(host: FakeHost, local = new MemoryStorage()) {
  const page = manualPage();
  const backend = await openHostDocuments(host, createStorage(local));
  expect(backend).not.toBeNull();
  const store = openDocumentStore(backend!, undefined, page.scheduler);
  await answers();
  return { store, page, local };
}

async function type(store: DocumentStore, page: ReturnType<typeof manualPage>, text: string) {
  for (const ch of text) {
    store.touch({ latin: store.cur().latin + ch });
    page.frame();
    await answers();
  }
}

describe('the splice between two texts', () => {
  it('keeps the common start and end, never splitting a character above U+FFFF', () => {
    const cases: [string, string, string, { at: number; del: number; ins: string } | null][] = [
      ['typed at the end', 'abc', 'abcd', { at: 3, del: 0, ins: 'd' }],
      ['typed in the middle', 'abcd', 'abXcd', { at: 2, del: 0, ins: 'X' }],
      ['deleted', 'abcd', 'ad', { at: 1, del: 2, ins: '' }],
      ['a repeated letter', 'aaa', 'aaaa', { at: 3, del: 0, ins: 'a' }],
      ['unchanged', 'same', 'same', null],
      ['one emoji for another (same high half)', 'x😀y', 'x😃y', { at: 1, del: 2, ins: '😃' }],
      ['an emoji before one that is removed', '😀😀', '😀', { at: 2, del: 2, ins: '' }],
      ['emptied', 'abc', '', { at: 0, del: 3, ins: '' }],
    ];
    for (const [what, before, after, expected] of cases) {
      const splice = spliceBetween(before, after);
      expect(splice, what).toEqual(expected);
      if (splice) {
        expect(before.slice(0, splice.at) + splice.ins + before.slice(splice.at + splice.del), what).toBe(after);
        expect(/[\uD800-\uDFFF]/u.test(splice.ins), what).toBe(false);
      }
    }
  });
});

describe('text the host can store', () => {
  it('spells a surrogate without its partner as U+FFFD, one unit for one', () => {
    const cases: [string, string][] = [
      ['plain', 'plain'],
      ['😀 pair', '😀 pair'],
      ['a\uD83Db', 'a\uFFFDb'],
      ['a\uDE00b', 'a\uFFFDb'],
      ['\uDE00\uD83D', '\uFFFD\uFFFD'],
      ['end\uD83D', 'end\uFFFD'],
    ];
    for (const [text, expected] of cases) {
      expect(wellFormed(text)).toBe(expected);
      expect(wellFormed(text).length).toBe(text.length);
    }
  });
});

describe('documents kept by the host', () => {
  it('moves the local documents in on the first start, leaving local storage as it was', async () => {
    const host = new FakeHost();
    const mine = [
      { id: 'd5', title: 'Mine', latin: 'old', up: 1 },
      { id: 'bad/id', title: 'Odd', latin: 'kept', up: 2 },
    ];
    const local = new MemoryStorage({
      [KEYS.docs]: JSON.stringify(mine),
      // The edited document's newer state, not yet in the list.
      [KEYS.docsEdit]: JSON.stringify({ ...mine[0], latin: 'newer', up: 3 }),
    });
    const before = new Map(local.items);
    const { store } = await openInHost(host, local);
    expect(host.migrated).toBe(true);
    expect(store.docs.map((d) => [d.title, d.latin])).toEqual([
      ['Mine', 'newer'],
      ['Odd', 'kept'],
    ]);
    // The id that could not name a file got a new one.
    expect(host.list().map((d) => d.id)).toEqual(['d5', `d${NOW}`]);
    for (const [key, value] of before) expect(local.items.get(key)).toBe(value);
    // Once moved, the host's files are what the page shows.
    host.docs.set('d5', { ...host.docs.get('d5')!, latin: 'from the files' });
    const again = await openInHost(host, local);
    expect(again.store.docs[0]!.latin).toBe('from the files');
  });

  it('starts with the samples in the files when there was nothing before', async () => {
    const host = new FakeHost();
    const { store } = await openInHost(host);
    expect(store.docs.map((d) => d.id)).toEqual(['d1', 'd2']);
    expect(host.list().map((d) => d.id)).toEqual(['d1', 'd2']);
  });

  it('sends each frame of typing as a splice, never the document', async () => {
    const host = new FakeHost();
    const long = 'x'.repeat(100_000);
    host.migrated = true;
    host.docs.set('d1', { id: 'd1', title: 'Long', latin: long, up: 1 });
    host.order = ['d1'];
    const { store, page } = await openInHost(host);
    host.calls = [];
    await type(store, page, 'mbote');
    const appends = host.calls.filter((c) => c.command === 'documents_append');
    expect(appends.length).toBe(5);
    for (const c of appends) expect(JSON.stringify(c.args).length).toBeLessThan(200);
    expect(host.calls.some((c) => c.command === 'documents_put')).toBe(false);
    expect(host.docs.get('d1')!.latin).toBe(`${long}mbote`);
    store.touch({ title: 'Renamed' });
    page.frame();
    await answers();
    expect(host.docs.get('d1')!.title).toBe('Renamed');
  });

  it('creates, deletes into the trash, brings back with Undo and keeps the order', async () => {
    const host = new FakeHost();
    const { store } = await openInHost(host);
    const id = store.createDocWithContent('New', 'words');
    await answers();
    expect(host.list().map((d) => d.id)).toEqual([id, 'd1', 'd2']);
    const deleted = store.deleteDoc('d1')!;
    await answers();
    expect(host.trash.has('d1')).toBe(true);
    store.restoreDoc(deleted);
    await answers();
    expect(host.trash.has('d1')).toBe(false);
    expect(host.list().map((d) => d.id)).toEqual([id, 'd1', 'd2']);
    expect(host.calls.filter((c) => c.command === 'documents_restore').length).toBe(1);
  });

  it('shows "Not saved" while the disk is full and saves everything with the next edit after', async () => {
    const host = new FakeHost();
    const { store, page } = await openInHost(host);
    await type(store, page, 'ab');
    expect(store.saveFailed).toBe(false);
    host.full = true;
    await type(store, page, 'cd');
    expect(store.saveFailed).toBe(true);
    expect(host.docs.get('d1')!.latin.endsWith('ab')).toBe(true);
    // No retrying on its own while nothing changes.
    const calls = host.calls.length;
    await answers();
    vi.advanceTimersByTime(10_000);
    await answers();
    expect(host.calls.length).toBeLessThanOrEqual(calls + 1);
    host.full = false;
    await type(store, page, 'e');
    expect(store.saveFailed).toBe(false);
    expect(host.docs.get('d1')!.latin).toBe(store.cur().latin);
    expect(store.cur().latin.endsWith('abcde')).toBe(true);
  });

  it('sends the whole record after the host refused a splice, so the two cannot stay apart', async () => {
    const host = new FakeHost();
    const { store, page } = await openInHost(host);
    // The host's copy lost its end behind the page's back: the next splice lies outside it.
    host.docs.set('d1', { ...host.docs.get('d1')!, latin: 'U' });
    await type(store, page, 'x');
    expect(store.saveFailed).toBe(true);
    await type(store, page, 'y');
    expect(host.calls.at(-1)!.command).toBe('documents_put');
    expect(host.docs.get('d1')!.latin).toBe(store.cur().latin);
    expect(store.saveFailed).toBe(false);
    await type(store, page, 'z');
    expect(host.calls.at(-1)!.command).toBe('documents_append');
    expect(host.docs.get('d1')!.latin).toBe(store.cur().latin);
  });

  it('tells of a file the host set aside, and reads documents back out of it', async () => {
    const host = new FakeHost();
    host.migrated = true;
    host.docs.set('d1', { id: 'd1', title: 'Kept', latin: 'fine', up: 1 });
    // A snapshot with a field of the wrong type: its words are still there to read.
    host.setAside = [
      { id: 'd7', file: 'd7.unreadable-5.json', why: 'fields', text: '{"id":"d7","title":"Lost","latin":"words","up":"soon"}' },
    ];
    const { store } = await openInHost(host);
    expect(store.setAside).toEqual({ count: 1 });
    expect(store.recoverSetAside()).toBe(1);
    await answers();
    expect(store.docs.map((d) => [d.title, d.latin])).toEqual([
      ['Lost', 'words'],
      ['Kept', 'fine'],
    ]);
    expect(host.list().map((d) => d.title)).toEqual(['Lost', 'Kept']);
  });

  it('keeps local storage serving when the host cannot take the documents', async () => {
    const host = new FakeHost();
    host.full = true;
    const local = new MemoryStorage({ [KEYS.docs]: JSON.stringify([{ id: 'd9', title: '', latin: 'x', up: 1 }]) });
    expect(await openHostDocuments(host, createStorage(local))).toBeNull();
    expect(host.migrated).toBe(false);
    expect(await openHostDocuments(null, createStorage(local))).toBeNull();
  });
});
