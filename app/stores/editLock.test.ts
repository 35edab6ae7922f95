import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createDocumentStore, type DocumentRecord, type DocumentStore } from './documents.ts';
import {
  ANSWER_WAIT_MS,
  type ChannelLike,
  createEditLock,
  type EditLock,
  type LockManagerLike,
  YIELD_WAIT_MS,
} from './editLock.ts';
import { createStorage, KEYS } from './storage.ts';
import { MemoryStorage } from './storage.test-helpers.ts';
import type { WriteScheduler } from './writeScheduler.ts';

const NOW = 1_800_000_000_000;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

const abortError = (message: string) => new DOMException(message, 'AbortError');

interface Request {
  name: string;
  tab: number;
  callback: (lock: unknown) => unknown;
  resolve(value: unknown): void;
  reject(error: unknown): void;
  stolen: boolean;
}

/**
 * Exclusive Web Locks for several tabs of one origin, as the browser keeps them: granted in the
 * order asked, `ifAvailable` answered with null when taken, `steal` taking a lock from its holder
 * (whose request then fails with an AbortError), a queued request withdrawn by its signal, and
 * everything a tab held or asked for dropped when it goes away.
 */
class LockHub {
  private readonly held = new Map<string, Request>();
  private readonly queued = new Map<string, Request[]>();
  private tabs = 0;

  manager(): LockManagerLike & { tab: number } {
    const tab = (this.tabs += 1);
    return {
      tab,
      request: (name, options, callback) =>
        new Promise((resolve, reject) => {
          const req: Request = { name, tab, callback, resolve, reject, stolen: false };
          const queue = this.queued.get(name) ?? [];
          if (options.steal) {
            const holder = this.held.get(name);
            if (holder) {
              holder.stolen = true;
              this.held.delete(name);
              holder.reject(abortError('stolen'));
            }
            this.grant(req);
          } else if (!this.held.has(name) && queue.length === 0) {
            this.grant(req);
          } else if (options.ifAvailable) {
            Promise.resolve()
              .then(() => callback(null))
              .then(resolve, reject);
          } else {
            this.queued.set(name, [...queue, req]);
            options.signal?.addEventListener('abort', () => {
              const now = this.queued.get(name) ?? [];
              if (!now.includes(req)) return;
              this.queued.set(name, now.filter((r) => r !== req));
              reject(abortError('withdrawn'));
            });
          }
        }),
    };
  }

  /** The tab closes or crashes: its locks go, its waiting requests with it. */
  close(tab: number): void {
    for (const [name, queue] of this.queued) this.queued.set(name, queue.filter((r) => r.tab !== tab));
    for (const [name, req] of [...this.held]) {
      if (req.tab !== tab) continue;
      this.held.delete(name);
      this.next(name);
    }
  }

  holder(name: string): number | undefined {
    return this.held.get(name)?.tab;
  }

  private grant(req: Request): void {
    this.held.set(req.name, req);
    queueMicrotask(() => {
      Promise.resolve()
        .then(() => req.callback({ name: req.name }))
        .then(
          (value) => this.release(req, () => req.resolve(value)),
          (error) => this.release(req, () => req.reject(error)),
        );
    });
  }

  private release(req: Request, settle: () => void): void {
    if (req.stolen) return;
    if (this.held.get(req.name) === req) {
      this.held.delete(req.name);
      this.next(req.name);
    }
    settle();
  }

  private next(name: string): void {
    const [first, ...rest] = this.queued.get(name) ?? [];
    this.queued.set(name, rest);
    if (first) this.grant(first);
  }
}

/** A broadcast channel between tabs: each message reaches every other tab in a task of its own. */
class ChannelHub {
  private readonly open = new Set<FakeChannel>();

  channel(): FakeChannel {
    const ch = new FakeChannel(this.open);
    this.open.add(ch);
    return ch;
  }
}

class FakeChannel implements ChannelLike {
  private readonly listeners: ((e: { data: unknown }) => void)[] = [];
  /** Hears nothing (a page too busy or frozen to answer). */
  deaf = false;
  constructor(private readonly all: Set<FakeChannel>) {}
  postMessage(message: unknown): void {
    const data = structuredClone(message);
    for (const other of this.all) {
      if (other !== this) setTimeout(() => other.deliver(data), 0);
    }
  }
  addEventListener(_: 'message', listener: (e: { data: unknown }) => void): void {
    this.listeners.push(listener);
  }
  close(): void {
    this.all.delete(this);
  }
  private deliver(data: unknown): void {
    if (this.deaf || !this.all.has(this)) return;
    for (const fn of this.listeners) fn({ data });
  }
}

/** A page whose frames are in the test's hands: edits stay pending until `frame`. */
function frames() {
  const waiting: (() => void)[] = [];
  const scheduler: WriteScheduler = { later: (fn) => waiting.push(fn), onLeave: () => {} };
  return { scheduler, frame: () => waiting.splice(0).forEach((fn) => fn()) };
}

const DOCS: DocumentRecord[] = [
  { id: 'a1', title: 'One', latin: 'mbote', up: 1 },
  { id: 'a2', title: 'Two', latin: 'ko', up: 1 },
];

interface Tab {
  docs: DocumentStore;
  lock: EditLock;
  channel: FakeChannel;
  tab: number;
  /** Runs the pending frame; what it stored reaches the other pages, unless `quietly`. */
  frame(quietly?: boolean): void;
  close(): void;
  /** The page is left (navigated away from), or shown again from the back-forward cache. */
  pagehide(): void;
  pageshow(): void;
  /** Another page stored something. */
  hear(): void;
}

/** Tabs over one origin: one local storage (or one each, to model a copy that lags). */
function origin(opts: { locks?: boolean } = {}) {
  const locks = new LockHub();
  const channels = new ChannelHub();
  const shared = new MemoryStorage({
    [KEYS.docs]: JSON.stringify(DOCS),
    [KEYS.samplesMigrated]: 'true',
  });
  const tabs: Tab[] = [];
  const open = (backend: MemoryStorage = shared): Tab => {
    const manager = locks.manager();
    const channel = channels.channel();
    const pageListeners = new Map<string, ((e: { persisted?: boolean }) => void)[]>();
    const pageEvents = {
      addEventListener: (type: string, fn: (e: { persisted?: boolean }) => void) =>
        pageListeners.set(type, [...(pageListeners.get(type) ?? []), fn]),
    };
    const fire = (type: string) => pageListeners.get(type)?.forEach((fn) => fn({ persisted: true }));
    const lock = createEditLock(opts.locks === false ? null : manager, channel, undefined, pageEvents);
    const page = frames();
    const listeners: ((e: { key: string | null }) => void)[] = [];
    const docs = createDocumentStore(
      createStorage(backend),
      undefined,
      { addEventListener: (_, fn) => listeners.push(fn) },
      page.scheduler,
      lock,
    );
    const t: Tab = {
      docs,
      lock,
      channel,
      tab: manager.tab,
      frame: (quietly = false) => {
        page.frame();
        if (!quietly) for (const other of tabs) if (other !== t) other.hear();
      },
      close: () => {
        lock.dispose();
        locks.close(manager.tab);
        tabs.splice(tabs.indexOf(t), 1);
      },
      hear: () => listeners.forEach((fn) => fn({ key: KEYS.docs })),
      pagehide: () => fire('pagehide'),
      pageshow: () => fire('pageshow'),
    };
    tabs.push(t);
    return t;
  };
  return { locks, shared, open };
}
/**
 * Lets the lock answers, channel messages and their follow-ups come in. A timer set while timers
 * run waits at least a millisecond under fake timers, so each round moves time on by one.
 */
const settle = async () => {
  for (let i = 0; i < 5; i += 1) await vi.advanceTimersByTimeAsync(1);
};

const typed = (t: Tab, text: string) => t.docs.touch({ latin: t.docs.cur().latin + text });
const storedLatin = (mem: MemoryStorage, id: string) =>
  (mem.json(KEYS.docs) as DocumentRecord[]).find((d) => d.id === id)?.latin;

describe('one page edits a document at a time', () => {
  it('lets the first page edit; a second page on it is read-only and its edits change nothing', async () => {
    const { shared, open } = origin();
    const first = open();
    const second = open();
    await settle();
    expect([first.docs.access.readOnly, second.docs.access.readOnly]).toEqual([false, true]);
    typed(second, ' z');
    second.frame();
    expect(second.docs.cur().latin).toBe('mbote');
    typed(first, ' mama');
    first.frame();
    expect(storedLatin(shared, 'a1')).toBe('mbote mama');
    // The read-only page shows what the editing one stored.
    expect(second.docs.cur().latin).toBe('mbote mama');
  });

  it('lets pages on different documents both edit, and a new document at once', async () => {
    const { shared, open } = origin();
    const first = open();
    const second = open();
    second.docs.setCurId('a2');
    await settle();
    expect([first.docs.access.readOnly, second.docs.access.readOnly]).toEqual([false, false]);
    typed(first, ' mama');
    first.frame();
    typed(second, 'ngo');
    second.frame();
    expect([storedLatin(shared, 'a1'), storedLatin(shared, 'a2')]).toEqual(['mbote mama', 'kongo']);
    // Typed before the lock of the new document has even been answered.
    const id = second.docs.createDoc();
    typed(second, 'ba');
    second.frame();
    expect(storedLatin(shared, id)).toBe('ba');
  });

  it('never takes the document it edits back to what a page on another document last heard', async () => {
    const { shared, open } = origin();
    const first = open();
    const second = open();
    second.docs.setCurId('a2');
    await settle();
    typed(first, ' mama');
    // Stored, but the other page writes its list before it hears of it.
    first.frame(true);
    typed(second, 'ngo');
    second.frame();
    expect(first.docs.cur().latin).toBe('mbote mama');
    first.frame();
    expect([storedLatin(shared, 'a1'), storedLatin(shared, 'a2')]).toEqual(['mbote mama', 'kongo']);
  });

  it.each([
    ['closes', (t: Tab) => t.close()],
    ['moves to another document', (t: Tab) => t.docs.setCurId('a2')],
  ])('lets the waiting page edit when the editing one %s, from what it stored', async (_, leave) => {
    const { open } = origin();
    const first = open();
    const second = open();
    await settle();
    typed(first, ' mama');
    first.frame();
    leave(first);
    await settle();
    expect(second.docs.access.readOnly).toBe(false);
    expect(second.docs.cur().latin).toBe('mbote mama');
  });
});

describe('a page left', () => {
  it('lets go at once with everything stored, and writes nothing it hears afterwards', async () => {
    const { shared, open } = origin();
    const first = open();
    const second = open();
    await settle();
    typed(first, ' mama');
    first.pagehide();
    expect(storedLatin(shared, 'a1')).toBe('mbote mama');
    await settle();
    expect(second.docs.access.readOnly).toBe(false);
    // Still running for a moment, it hears an older text stored: it no longer keeps its own.
    shared.setItem(KEYS.docs, JSON.stringify(DOCS));
    first.hear();
    await settle();
    expect(storedLatin(shared, 'a1')).toBe('mbote');
    expect(first.lock.mayEdit('a1')).toBe(false);
  });

  it('comes back from the back-forward cache to what was stored meanwhile, read-only if taken', async () => {
    const { open } = origin();
    const first = open();
    await settle();
    first.pagehide();
    const second = open();
    await settle();
    typed(second, ' nsango');
    second.frame(true);
    first.pageshow();
    await settle();
    expect(first.docs.cur().latin).toBe('mbote nsango');
    expect(first.docs.access.readOnly).toBe(true);
  });
});

describe('Edit here', () => {
  it('has the editing page store even what waits for its frame before it lets go', async () => {
    const { shared, locks, open } = origin();
    const first = open();
    const second = open();
    await settle();
    typed(first, ' mama');
    second.docs.access.takeOver();
    expect(second.docs.access.taking).toBe(true);
    await settle();
    expect(storedLatin(shared, 'a1')).toBe('mbote mama');
    expect(locks.holder('tulondo.edit.a1')).toBe(second.tab);
    expect([first.docs.access.readOnly, second.docs.access.readOnly]).toEqual([true, false]);
    expect(second.docs.cur().latin).toBe('mbote mama');
    typed(first, ' z');
    first.frame();
    typed(second, ' nsango');
    second.frame();
    expect(storedLatin(shared, 'a1')).toBe('mbote mama nsango');
    // And back again.
    first.docs.access.takeOver();
    await settle();
    expect([first.docs.access.readOnly, second.docs.access.readOnly]).toEqual([false, true]);
    expect(first.docs.cur().latin).toBe('mbote mama nsango');
  });

  it('starts from the document handed over when its own storage has not caught up', async () => {
    const { shared, open } = origin();
    const first = open();
    // A copy of storage as it was: the editing page's writes never reach it.
    const second = open(new MemoryStorage(Object.fromEntries(shared.items)));
    await settle();
    typed(first, ' mama');
    second.docs.access.takeOver();
    await settle();
    expect(second.docs.cur().latin).toBe('mbote mama');
  });

  it('takes the document from a page that does not answer, which turns read-only', async () => {
    const { open } = origin();
    const first = open();
    const second = open();
    await settle();
    first.channel.deaf = true;
    second.docs.access.takeOver();
    await vi.advanceTimersByTimeAsync(ANSWER_WAIT_MS - 10);
    expect(second.docs.access).toMatchObject({ readOnly: true, taking: true });
    await vi.advanceTimersByTimeAsync(10);
    await settle();
    expect([first.docs.access.readOnly, second.docs.access.readOnly]).toEqual([true, false]);
  });

  it('lets a page that answered edit on when the page that asked never takes over', async () => {
    const { shared, open } = origin();
    const first = open();
    const second = open();
    await settle();
    second.channel.deaf = true;
    second.docs.access.takeOver();
    await settle();
    expect(first.docs.access.readOnly).toBe(true);
    second.close();
    await vi.advanceTimersByTimeAsync(YIELD_WAIT_MS);
    expect(first.docs.access.readOnly).toBe(false);
    typed(first, ' mama');
    first.frame();
    expect(storedLatin(shared, 'a1')).toBe('mbote mama');
  });
});

describe('pages without Web Locks', () => {
  it('edit every document, as the one window of the desktop app does', async () => {
    const { shared, open } = origin({ locks: false });
    const first = open();
    await settle();
    expect(first.docs.access).toMatchObject({ readOnly: false, taking: false });
    typed(first, ' mama');
    first.frame();
    expect(storedLatin(shared, 'a1')).toBe('mbote mama');
  });

  it('edit on when the origin refuses locks', async () => {
    const refusing: LockManagerLike = {
      request: () => Promise.reject(new DOMException('no locks here', 'SecurityError')),
    };
    const mem = new MemoryStorage({ [KEYS.docs]: JSON.stringify(DOCS) });
    const docs = createDocumentStore(createStorage(mem), undefined, null, frames().scheduler, createEditLock(refusing, null));
    await settle();
    expect(docs.access.readOnly).toBe(false);
    docs.touch({ latin: 'ba' });
    docs.flush();
    expect(storedLatin(mem, 'a1')).toBe('ba');
  });
});
