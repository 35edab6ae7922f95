// The storage primitives every store uses. Local storage can be missing, full, or refuse access
// (private modes, embedded views with storage disabled); none of that may stop the page, so reads
// fall back and the stores go on in memory. A failed write is reported to the caller, never taken
// for a saved one, and a stored value the page cannot read is never written over: it is first
// copied aside under a key of its own, so whatever it held can still be recovered.

/** The part of the Web Storage interface the stores use. */
export interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

/** The page's local storage, or null where touching it throws. */
export function defaultStorage(): KeyValueStorage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** What is stored under a key, as far as the page can tell. */
export type StoredValue =
  | { state: 'absent' }
  | { state: 'value'; value: unknown }
  /** Text that is not JSON, as a crash mid-write or a full disk can leave it. */
  | { state: 'unreadable' }
  /** The storage refused to be read. */
  | { state: 'unavailable' };

export interface Storage {
  /** What is stored under the key; a value that cannot be read is held (see `hold`). */
  load(key: string): StoredValue;
  /** The stored JSON value, or `fallback` when absent, unreadable or not valid JSON. */
  read(key: string, fallback: unknown): unknown;
  /**
   * Marks the value stored under the key as one the page cannot use (of a shape it does not
   * know), so that it is set aside before anything replaces it.
   */
  hold(key: string): void;
  /** Whether the key holds a value still waiting to be set aside. */
  isHeld(key: string): boolean;
  /**
   * Copies a held value aside under `<key>.unreadable.<time>` now. True when nothing is held any
   * longer; false when the copy could not be made (the value then stays where it is, held).
   */
  setAside(key: string): boolean;
  /** The keys of the copies this page set aside from the key, oldest first. */
  copiesOf(key: string): readonly string[];
  /** The text stored under the key as it is, or null when absent or when it cannot be read. */
  readText(key: string): string | null;
  /** Stores the value's JSON text. False when it was not stored. */
  write(key: string, value: unknown): boolean;
  /** Stores a text that already is JSON. False when it was not stored. */
  writeText(key: string, text: string): boolean;
  /** Removes the value (a held one is copied aside first). False when it is still there. */
  remove(key: string): boolean;
}

export function createStorage(
  backend: KeyValueStorage | null = defaultStorage(),
  now: () => number = Date.now,
): Storage {
  // Keys whose stored value must be copied aside before it is replaced.
  const held = new Set<string>();
  const copies = new Map<string, string[]>();

  const setAside = (key: string): boolean => {
    if (!held.has(key)) return true;
    if (!backend) return false;
    try {
      const text = backend.getItem(key);
      if (text !== null) {
        let t = now();
        while (backend.getItem(`${key}.unreadable.${t}`) !== null) t += 1;
        backend.setItem(`${key}.unreadable.${t}`, text);
        copies.set(key, [...(copies.get(key) ?? []), `${key}.unreadable.${t}`]);
      }
      held.delete(key);
      return true;
    } catch {
      // Storage full or refusing access: the value stays in place, and so does the hold.
      return false;
    }
  };

  const writeText = (key: string, text: string): boolean => {
    if (!backend || !setAside(key)) return false;
    try {
      backend.setItem(key, text);
      return true;
    } catch {
      return false;
    }
  };

  const storage: Storage = {
    load(key) {
      let text: string | null;
      try {
        if (!backend) return { state: 'unavailable' };
        text = backend.getItem(key);
      } catch {
        // What is there cannot be seen, so it cannot be copied either: it is held until it can.
        held.add(key);
        return { state: 'unavailable' };
      }
      if (text === null) return { state: 'absent' };
      try {
        return { state: 'value', value: JSON.parse(text) as unknown };
      } catch {
        held.add(key);
        return { state: 'unreadable' };
      }
    },
    read(key, fallback) {
      const stored = storage.load(key);
      return stored.state === 'value' ? stored.value : fallback;
    },
    hold(key) {
      held.add(key);
    },
    isHeld: (key) => held.has(key),
    setAside,
    copiesOf: (key) => copies.get(key) ?? [],
    readText(key) {
      try {
        return backend ? backend.getItem(key) : null;
      } catch {
        return null;
      }
    },
    write: (key, value) => writeText(key, JSON.stringify(value)),
    writeText,
    remove(key) {
      if (!backend || !setAside(key)) return false;
      try {
        backend.removeItem(key);
        return true;
      } catch {
        return false;
      }
    },
  };
  return storage;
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
  /**
   * The latest state of the one document being typed into, while the list under `docs` does
   * not have it yet (see the document store).
   */
  docsEdit: 'tulondo.docs.edit',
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
  /** The id of the document being edited, to open it again on the next start. */
  docsCur: 'tulondo.docs.cur',
  /**
   * The set-aside notice not yet dismissed, with the keys of the copies it tells of, so that it
   * is shown again on the next start until the person dismisses it.
   */
  docsSetAside: 'tulondo.docs.setAside',
  /** True once the samples of earlier versions have been brought up to date. */
  samplesMigrated: 'tulondo.samplesMigrated',
} as const;
