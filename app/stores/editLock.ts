// Which page may edit a document. The browser build can be open in several tabs or windows at
// once, all over one local storage; two of them typing into one document would each take up the
// other's stored edits and replace the text under its own cursor. So one page at a time edits a
// document, and the others show it read-only until the person asks to edit there.
//
// A page holds a Web Lock named after the document it shows. Locks are the browser's own: a tab
// that closes, crashes or navigates away lets go without doing anything, and a page waiting for
// the lock gets it at once. Taking a document over from the page that edits it is a handshake on
// a broadcast channel: the taker asks it to let go, the editing page stores everything it has
// (the save status it showed is then true) and answers with the document as it stored it, and
// the taker steals the lock. A page that does not answer in time (frozen in the background, busy)
// has its lock stolen all the same; a page is only ever hidden after storing what it has.
//
// Where the page has no Web Locks, or its origin refuses them, every document may be edited, as
// before: that is right for the desktop app's one window, which has no other page beside it.
import { type Clock, systemClock } from './clock.ts';
import { Notifier } from './observable.ts';

/** The part of the Web Locks API used here (navigator.locks). */
export interface LockManagerLike {
  request(
    name: string,
    options: { ifAvailable?: boolean; steal?: boolean; signal?: AbortSignal },
    callback: (lock: unknown) => unknown,
  ): Promise<unknown>;
}

/** The part of BroadcastChannel used here. */
export interface ChannelLike {
  postMessage(message: unknown): void;
  addEventListener(type: 'message', listener: (e: { data: unknown }) => void): void;
  close(): void;
}

/** Where the page tells that it is left (closed, navigated away from) and shown again. */
export interface PageEvents {
  addEventListener(type: 'pagehide' | 'pageshow', fn: (e: { persisted?: boolean }) => void): void;
}

function windowPageEvents(): PageEvents | null {
  return typeof window !== 'undefined' && typeof window.addEventListener === 'function'
    ? (window as unknown as PageEvents)
    : null;
}

/** What screens see: whether the current document is read-only here, and how to take it over. */
export interface EditAccess {
  /** Another page edits the current document: it is shown, not changed, here. */
  readonly readOnly: boolean;
  /** "Edit here" was pressed and the document is on its way over. */
  readonly taking: boolean;
  /** Takes the current document over from the page that edits it. */
  takeOver(): void;
}

/** What the lock needs of the document store it guards. */
export interface LockedStore {
  /** The document shown, whose lock the page holds or waits for ('' for none). */
  currentId(): string;
  /** Stores every pending change now, the list whole. */
  flushWhole(): void;
  /** The document's record as this page has it, to hand over with the document. */
  record(id: string): unknown;
  /** Takes up what is stored (and the handed record, when newer) before editing starts. */
  takeUpStored(handed: unknown): void;
  subscribe(listener: () => void): () => void;
}

export interface EditLock extends EditAccess {
  /** Whether this page may change the document now. */
  mayEdit(id: string): boolean;
  /** Starts following the store's current document. */
  attach(store: LockedStore): void;
  subscribe(listener: () => void): () => void;
  /** Lets go of every lock and the channel. */
  dispose(): void;
}

/**
 * Where a page stands with the document it shows.
 * - `asking`: the lock is asked for and the answer has not come (a few milliseconds). The page
 *   edits meanwhile: a document just created or opened is typed into at once.
 * - `held`: the page holds the lock and edits.
 * - `waiting`: another page holds it; this one is read-only and gets it when that one lets go.
 * - `taking`: "Edit here" was pressed; read-only until the lock comes.
 * - `yielding`: another page asked for the document; everything is stored and the lock goes as
 *   soon as that page takes it.
 */
export type LockPhase = 'free' | 'asking' | 'held' | 'waiting' | 'taking' | 'yielding';

/** How long a taker waits for the editing page to answer before taking the lock anyway (ms). */
export const ANSWER_WAIT_MS = 1000;
/** How long a page that answered waits to be taken over before it edits on (ms). */
export const YIELD_WAIT_MS = 3000;

const LOCK_PREFIX = 'tulondo.edit.';
export const CHANNEL_NAME = 'tulondo.edit';

interface YieldAsk {
  type: 'yield';
  id: string;
  from: string;
}
interface YieldAnswer {
  type: 'yielded';
  id: string;
  to: string;
  doc: unknown;
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null;

function defaultLocks(): LockManagerLike | null {
  try {
    const locks = (globalThis.navigator as { locks?: LockManagerLike } | undefined)?.locks;
    return locks && typeof locks.request === 'function' ? locks : null;
  } catch {
    return null;
  }
}

function defaultChannel(): ChannelLike | null {
  try {
    return typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL_NAME) : null;
  } catch {
    return null;
  }
}

export function createEditLock(
  locks: LockManagerLike | null = defaultLocks(),
  channel: ChannelLike | null = locks ? defaultChannel() : null,
  clock: Clock = systemClock,
  page: PageEvents | null = windowPageEvents(),
): EditLock {
  const notifier = new Notifier();
  const self = `${clock.now().toString(36)}.${Math.floor(clock.random() * 2 ** 32).toString(36)}`;
  let store: LockedStore | null = null;
  let unsubscribe: (() => void) | null = null;
  // The document followed and where this page stands with it.
  let id = '';
  let phase: LockPhase = 'free';
  // Every attempt at a lock carries the generation it was made in; an answer to an older one
  // (another document since, a takeover since) lets go of whatever it got at once.
  let generation = 0;
  // Lets go of the lock held, or withdraws the request waiting.
  let letGo: (() => void) | null = null;
  let timer: unknown = null;
  let handed: unknown = null;
  let disposed = false;
  // The page has been left: it stored everything as it went, and it changes nothing more (it
  // may still hear of storage changes for a moment, or come back from the back-forward cache).
  let left = false;

  const clearTimer = () => {
    if (timer !== null) clock.clearTimeout(timer);
    timer = null;
  };
  const setPhase = (next: LockPhase) => {
    if (next === phase) return;
    phase = next;
    notifier.notify();
  };

  /** Drops whatever this page holds or asks for; later answers to it are stale. */
  const drop = () => {
    generation += 1;
    clearTimer();
    handed = null;
    const release = letGo;
    letGo = null;
    release?.();
  };

  /** Holds the granted lock until let go; editing starts from what is stored. */
  const hold = (gen: number): Promise<void> | undefined => {
    store?.takeUpStored(handed);
    handed = null;
    // Taking up what is stored may have moved the page to another document.
    if (gen !== generation) return undefined;
    clearTimer();
    return new Promise<void>((resolve) => {
      letGo = resolve;
      setPhase('held');
    });
  };

  /**
   * A request that failed: a lock stolen from this page makes it wait again; locks refused
   * altogether (an origin without them) leave the page editing alone, as before there were any.
   */
  const settled = (gen: number) => (error: unknown) => {
    if (gen !== generation || disposed) return;
    const stolen = isObject(error) && error.name === 'AbortError';
    if (!stolen) {
      drop();
      setPhase('free');
    } else if (phase === 'held' || phase === 'yielding') {
      wait();
    }
  };

  /** Queues for the lock: read-only until the page holding it lets go. */
  const wait = () => {
    drop();
    const gen = generation;
    const abort = new AbortController();
    letGo = () => abort.abort();
    setPhase('waiting');
    locks!
      .request(LOCK_PREFIX + id, { signal: abort.signal }, (lock) =>
        gen === generation && lock ? hold(gen) : undefined,
      )
      .catch(settled(gen));
  };

  /** Asks for the lock of the document just shown: held when free, else waited for. */
  const ask = () => {
    drop();
    const gen = generation;
    setPhase('asking');
    locks!
      .request(LOCK_PREFIX + id, { ifAvailable: true }, (lock) => {
        if (gen !== generation) return undefined;
        if (lock) return hold(gen);
        wait();
        return undefined;
      })
      .catch(settled(gen));
  };

  const steal = (gen: number) => {
    if (gen !== generation) return;
    clearTimer();
    locks!
      .request(LOCK_PREFIX + id, { steal: true }, (lock) =>
        gen === generation && lock ? hold(gen) : undefined,
      )
      .catch(settled(gen));
  };

  const follow = (next: string) => {
    if (next === id || disposed || left) return;
    drop();
    id = next;
    if (!locks || id === '') setPhase('free');
    else ask();
  };

  /** Another page asks for the document this page edits: store everything, then answer. */
  const answer = (ask: YieldAsk) => {
    if (ask.id !== id || (phase !== 'held' && phase !== 'yielding') || !store) return;
    store.flushWhole();
    const doc = store.record(id);
    setPhase('yielding');
    clearTimer();
    const gen = generation;
    // The taker went away before taking: this page edits on.
    timer = clock.setTimeout(() => {
      timer = null;
      if (gen === generation && phase === 'yielding') setPhase('held');
    }, YIELD_WAIT_MS);
    const reply: YieldAnswer = { type: 'yielded', id, to: ask.from, doc };
    channel?.postMessage(reply);
  };

  // A page left lets go at once, so that the page the person goes to (or a tab on the same
  // document) edits without waiting for this one to be unloaded or evicted from the cache.
  page?.addEventListener('pagehide', () => {
    if (disposed || left) return;
    store?.flushWhole();
    left = true;
    drop();
    id = '';
    setPhase('free');
  });
  page?.addEventListener('pageshow', (e) => {
    if (disposed || !left || !e.persisted) return;
    left = false;
    // Back from the cache: what was stored meanwhile was not heard.
    if (store) {
      store.takeUpStored(null);
      follow(store.currentId());
    }
  });

  channel?.addEventListener('message', (e) => {
    const m = e.data;
    if (left || !isObject(m) || typeof m.id !== 'string') return;
    if (m.type === 'yield' && typeof m.from === 'string' && m.from !== self) {
      answer(m as unknown as YieldAsk);
    } else if (m.type === 'yielded' && m.to === self && m.id === id && phase === 'taking') {
      handed = m.doc;
      steal(generation);
    }
  });

  const lock: EditLock = {
    get readOnly() {
      return phase === 'waiting' || phase === 'taking' || phase === 'yielding';
    },
    get taking() {
      return phase === 'taking';
    },
    takeOver() {
      if (!locks || (phase !== 'waiting' && phase !== 'yielding')) return;
      drop();
      const gen = generation;
      setPhase('taking');
      const ask: YieldAsk = { type: 'yield', id, from: self };
      if (!channel) {
        steal(gen);
        return;
      }
      channel.postMessage(ask);
      timer = clock.setTimeout(() => {
        timer = null;
        steal(gen);
      }, ANSWER_WAIT_MS);
    },
    mayEdit(docId) {
      follow(docId);
      return !left && (phase === 'free' || phase === 'asking' || phase === 'held');
    },
    attach(s) {
      unsubscribe?.();
      store = s;
      unsubscribe = s.subscribe(() => follow(s.currentId()));
      follow(s.currentId());
    },
    subscribe: (listener) => notifier.subscribe(listener),
    dispose() {
      disposed = true;
      drop();
      unsubscribe?.();
      channel?.close();
    },
  };
  return lock;
}

/** Access for a page that edits every document (no other page can hold one). */
export const ALWAYS_EDITABLE: EditAccess = Object.freeze({
  readOnly: false,
  taking: false,
  takeOver() {},
});
