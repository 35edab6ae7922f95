// The two storage primitives every store uses. Local storage can be missing, full, or refuse
// access (private modes, embedded views with storage disabled); none of that may stop the page,
// so reads fall back and writes are dropped without a word.

/** The part of the Web Storage interface the stores use. */
export interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

/** The page's local storage, or null where touching it throws. */
export function defaultStorage(): KeyValueStorage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export interface Storage {
  /** The stored JSON value, or `fallback` when absent, unreadable or not valid JSON. */
  read(key: string, fallback: unknown): unknown;
  /** Stores the value's JSON text; failures are ignored. */
  write(key: string, value: unknown): void;
}

export function createStorage(backend: KeyValueStorage | null = defaultStorage()): Storage {
  return {
    read(key, fallback) {
      try {
        const text = backend?.getItem(key);
        if (text == null) return fallback;
        return JSON.parse(text) as unknown;
      } catch {
        return fallback;
      }
    },
    write(key, value) {
      try {
        backend?.setItem(key, JSON.stringify(value));
      } catch {
        // Storage full or unavailable: the store's state in memory goes on regardless.
      }
    },
  };
}

/** Where a store hears that another page of the same origin changed the local storage. */
export interface StorageEvents {
  addEventListener(type: 'storage', fn: (e: { key: string | null }) => void): void;
}

/** The window's storage events, or null where there is no window (tests under Node). */
export function windowStorageEvents(): StorageEvents | null {
  return typeof window !== 'undefined' && typeof window.addEventListener === 'function'
    ? window
    : null;
}

export const KEYS = {
  docs: 'tulondo.docs',
  lang: 'tulondo.lang',
  model: 'tulondo.model',
  prog: 'tulondo.progress',
  kb: 'tulondo.kb',
  color: 'tulondo.color',
  theme: 'tulondo.theme',
  writeFontSize: 'tulondo.writeFontSize',
  tabBarCollapsed: 'tulondo.tabBarCollapsed',
  einkMode: 'tulondo.einkMode',
  desk: 'tulondo.desk',
} as const;
