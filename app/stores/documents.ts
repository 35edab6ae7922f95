// The document store: the list of documents under tulondo.docs, the current document and the
// save status shown after every edit. Edits are kept in memory at once and written as one list
// per frame (and at once when the page is hidden or closed); creating and deleting are written
// at once. The status follows what the write answered, so a full or refusing storage reads
// "not saved", never "saved".
import { type Clock, systemClock } from './clock.ts';
import { Notifier } from './observable.ts';
import { KEYS, type Storage, type StorageEvents, windowStorageEvents } from './storage.ts';
import { pageScheduler, type WriteScheduler } from './writeScheduler.ts';

export interface DocumentRecord {
  id: string;
  title: string;
  latin: string;
  up: number;
}

/** A deleted document and where it stood, enough to put it back. */
export interface DeletedDocument {
  doc: DocumentRecord;
  index: number;
  wasCurrent: boolean;
}

/**
 * Stored documents that could not be read and were copied aside: how many records, or null
 * when the whole stored value was unreadable and the count is unknown.
 */
export interface SetAsideNotice {
  count: number | null;
}

export interface DocumentStore {
  readonly docs: readonly DocumentRecord[];
  readonly curId: string | null;
  /** True while a change waits to be written, and until 700 ms after it was. */
  readonly saving: boolean;
  /** True since a write of the list failed, until one succeeds. */
  readonly saveFailed: boolean;
  /** Set once unreadable documents have been set aside, until dismissed. */
  readonly setAside: SetAsideNotice | null;
  cur(): DocumentRecord;
  setCurId(id: string | null): void;
  createDoc(): string;
  createDocWithContent(title: string, latin: string): string;
  /** Removes the document at once; answers what is needed to restore it, or null. */
  deleteDoc(id: string): DeletedDocument | null;
  /** Puts a deleted document back where it was, with its id (unless that id is taken again). */
  restoreDoc(deleted: DeletedDocument): void;
  touch(changes: Partial<Pick<DocumentRecord, 'title' | 'latin'>>): void;
  dismissSetAside(): void;
  /** Writes a pending change now. */
  flush(): void;
  subscribe(listener: () => void): () => void;
}

export const SAVING_MS = 700;
const HOUR = 3_600_000;

const SAMPLE_1 = { title: 'Umuntu ngumuntu ngabantu', latin: 'Umuntu ngumuntu ngabantu.' };
const SAMPLE_2 = { title: 'Letter to Mama Wazani', latin: 'Mbote mama, nsango nini?' };
const OLD_SAMPLE_1 = 'Nkala mzuri, nyota moja.\nKongo na Lingala.';

export function sampleDocuments(now: number): DocumentRecord[] {
  return [
    { id: 'd1', ...SAMPLE_1, up: now - 2 * HOUR },
    { id: 'd2', ...SAMPLE_2, up: now - 25 * HOUR },
  ];
}

const isObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

const optional = (v: unknown, type: 'string' | 'number') =>
  v === undefined || v === null || (typeof v === type && (type === 'string' || Number.isFinite(v)));

/** One stored record, or null when it is not a document record. Missing fields read as empty. */
function parseRecord(item: unknown): DocumentRecord | null {
  if (!isObject(item) || typeof item.id !== 'string') return null;
  const { title, latin, up } = item;
  if (!optional(title, 'string') || !optional(latin, 'string') || !optional(up, 'number')) {
    return null;
  }
  return {
    id: item.id,
    title: (title as string | null | undefined) ?? '',
    latin: (latin as string | null | undefined) ?? '',
    up: (up as number | null | undefined) ?? 0,
  };
}

export interface ParsedDocuments {
  /** The records that could be read, in their stored order. */
  docs: DocumentRecord[];
  /** How many stored records could not be read; null when the value is not a list at all. */
  unreadable: number | null;
}

/** The readable records of a stored list; a malformed record costs only itself. */
export function parseDocuments(value: unknown): ParsedDocuments {
  if (!Array.isArray(value)) return { docs: [], unreadable: null };
  const docs: DocumentRecord[] = [];
  let unreadable = 0;
  for (const item of value) {
    const doc = parseRecord(item);
    if (doc) docs.push(doc);
    else unreadable += 1;
  }
  return { docs, unreadable };
}

/**
 * Brings the samples of earlier versions up to date. Only the samples' own ids are touched: a
 * document of the user's that happens to carry an old sample's title keeps it.
 */
export function migrateSamples(docs: DocumentRecord[]): DocumentRecord[] {
  return docs.map((d) => {
    if (d.id !== 'd1' && d.id !== 'd2') return d;
    if (d.id === 'd1' && (d.latin.trim() === '' || d.latin === OLD_SAMPLE_1)) {
      return { ...d, ...SAMPLE_1 };
    }
    if (d.title === 'Letter to Mama Nsimba') return { ...d, title: SAMPLE_2.title };
    if (d.title === 'Nkunga wa Kongo') return { ...d, title: SAMPLE_1.title };
    return d;
  });
}

const EMPTY: DocumentRecord = Object.freeze({ id: '', title: '', latin: '', up: 0 });

/**
 * The list's JSON text. Records are never changed in place (an edit makes a new record), so the
 * text of each is made once and reused: an edit costs the text of one document, not of all.
 */
function listWriter(): (docs: readonly DocumentRecord[]) => string {
  const texts = new WeakMap<DocumentRecord, string>();
  return (docs) => {
    const parts = docs.map((d) => {
      let t = texts.get(d);
      if (t === undefined) {
        t = JSON.stringify(d);
        texts.set(d, t);
      }
      return t;
    });
    return `[${parts.join(',')}]`;
  };
}

interface Loaded {
  docs: DocumentRecord[];
  /** Whether the list differs from what is stored and must be written back. */
  changed: boolean;
  /** Unreadable records found, if any (see SetAsideNotice). */
  trouble: SetAsideNotice | null;
}

function loadDocuments(storage: Storage, now: number): Loaded {
  const stored = storage.load(KEYS.docs);
  let loaded: Loaded;
  switch (stored.state) {
    case 'absent':
      loaded = { docs: sampleDocuments(now), changed: true, trouble: null };
      break;
    case 'unavailable':
      // Nothing can be written over a list that could not be seen: the store holds the key.
      loaded = { docs: sampleDocuments(now), changed: false, trouble: null };
      break;
    case 'unreadable':
      loaded = { docs: [], changed: true, trouble: { count: null } };
      break;
    case 'value': {
      const { docs, unreadable } = parseDocuments(stored.value);
      if (unreadable !== 0) storage.hold(KEYS.docs);
      loaded = {
        docs,
        changed: unreadable !== 0,
        trouble: unreadable === 0 ? null : { count: unreadable },
      };
    }
  }
  // The samples of earlier versions are brought up to date once, on the first start of a
  // version that knows them, and never again: a user's later edits to them stand. The marker
  // goes first, so that a migration is never repeated for want of it.
  if (storage.read(KEYS.samplesMigrated, false) !== true && stored.state !== 'unavailable') {
    if (storage.write(KEYS.samplesMigrated, true)) {
      const migrated = migrateSamples(loaded.docs);
      if (migrated.some((d, i) => d !== loaded.docs[i])) loaded.changed = true;
      loaded.docs = migrated;
    }
  }
  return loaded;
}

export function createDocumentStore(
  storage: Storage,
  clock: Clock = systemClock,
  outside: StorageEvents | null = windowStorageEvents(),
  scheduler: WriteScheduler = pageScheduler(),
): DocumentStore {
  const notifier = new Notifier();
  const listText = listWriter();
  const loaded = loadDocuments(storage, clock.now());
  let docs = loaded.docs;
  let curId: string | null = docs[0]?.id ?? null;
  let saving = false;
  let saveFailed = false;
  let savingTimer: unknown = null;
  let setAside: SetAsideNotice | null = null;
  // Found at load, shown once the unreadable value has actually been copied aside.
  let trouble = loaded.trouble;
  // Changes not yet stored (waiting for their frame, or refused by the last write), and whether
  // a write is already asked for.
  let dirty = false;
  let scheduled = false;
  let touchedSinceWrite = false;

  const clearSavingTimer = () => {
    if (savingTimer !== null) clock.clearTimeout(savingTimer);
    savingTimer = null;
  };

  /** Writes the list now; answers whether it is stored. */
  const write = (): boolean => {
    const ok = storage.writeText(KEYS.docs, listText(docs));
    saveFailed = !ok;
    if (ok && trouble && !storage.isHeld(KEYS.docs)) {
      setAside = trouble;
      trouble = null;
    }
    return ok;
  };

  const flush = () => {
    scheduled = false;
    if (!dirty) return;
    const touched = touchedSinceWrite;
    touchedSinceWrite = false;
    const shown = { saving, saveFailed, setAside };
    const ok = write();
    // A refused write is tried again with the next change, or when the page is left.
    dirty = !ok;
    clearSavingTimer();
    if (!ok) {
      saving = false;
    } else if (touched || saving) {
      saving = true;
      savingTimer = clock.setTimeout(() => {
        savingTimer = null;
        saving = false;
        notifier.notify();
      }, SAVING_MS);
    }
    // While someone types, the edit's own change has already been announced and the status
    // still reads "saving": a write that changes nothing shown draws nothing again.
    if (saving !== shown.saving || saveFailed !== shown.saveFailed || setAside !== shown.setAside) {
      notifier.notify();
    }
  };

  const schedule = () => {
    dirty = true;
    if (scheduled) return;
    scheduled = true;
    scheduler.later(flush);
  };
  // Creating, deleting and restoring are single acts, not bursts: they are written at once,
  // together with any edit still waiting for its frame.
  const writeNow = () => {
    dirty = true;
    flush();
  };

  if (loaded.changed) dirty = !write();
  scheduler.onLeave(flush);

  // The installed app and a browser tab (or two tabs) share one list. Each writes the whole list
  // on every change, so a page that kept its own stale copy would wipe out documents the other
  // one created or edited; taking up the other page's list as soon as it is stored prevents that.
  outside?.addEventListener('storage', (e) => {
    if (e.key !== KEYS.docs && e.key !== null) return;
    const stored = storage.load(KEYS.docs);
    // A list that was removed is not adopted: this page's copy is kept.
    if (stored.state !== 'value') return;
    const theirs = parseDocuments(stored.value);
    // Nor is one this page cannot wholly read; it is set aside before this page next writes.
    if (theirs.unreadable !== 0) {
      storage.hold(KEYS.docs);
      return;
    }
    // An edit of this page's still waiting for its frame is newer than what the other page
    // stored of that document: it is kept, and written with the list taken up.
    const mine = dirty ? docs.find((d) => d.id === curId) : undefined;
    docs = theirs.docs.map((d) => (mine && d.id === mine.id && d.up < mine.up ? mine : d));
    if (!docs.some((d) => d.id === curId)) curId = docs[0]?.id ?? null;
    notifier.notify();
  });

  const newId = () => {
    let t = clock.now();
    // Ids carry the creation time; two creations in one millisecond take the next free one.
    while (docs.some((d) => d.id === `d${t}`)) t += 1;
    return `d${t}`;
  };

  const store: DocumentStore = {
    get docs() {
      return docs;
    },
    get curId() {
      return curId;
    },
    get saving() {
      return saving;
    },
    get saveFailed() {
      return saveFailed;
    },
    get setAside() {
      return setAside;
    },
    cur() {
      return docs.find((d) => d.id === curId) ?? docs[0] ?? EMPTY;
    },
    setCurId(id) {
      curId = id;
      notifier.notify();
    },
    createDoc() {
      return store.createDocWithContent('', '');
    },
    createDocWithContent(title, latin) {
      const id = newId();
      docs = [{ id, title, latin, up: clock.now() }, ...docs];
      curId = id;
      writeNow();
      notifier.notify();
      return id;
    },
    deleteDoc(id) {
      const index = docs.findIndex((d) => d.id === id);
      if (index < 0) return null;
      const deleted = { doc: docs[index]!, index, wasCurrent: curId === id };
      docs = docs.filter((_, i) => i !== index);
      if (deleted.wasCurrent) curId = docs[0]?.id ?? null;
      writeNow();
      notifier.notify();
      return deleted;
    },
    restoreDoc({ doc, index, wasCurrent }) {
      if (docs.some((d) => d.id === doc.id)) return;
      const at = Math.min(index, docs.length);
      docs = [...docs.slice(0, at), doc, ...docs.slice(at)];
      if (wasCurrent) curId = doc.id;
      writeNow();
      notifier.notify();
    },
    touch(changes) {
      const i = docs.findIndex((d) => d.id === curId);
      if (i < 0) return;
      const picked: Partial<DocumentRecord> = {};
      if (changes.title !== undefined) picked.title = changes.title;
      if (changes.latin !== undefined) picked.latin = changes.latin;
      docs = docs.map((d, k) => (k === i ? { ...d, ...picked, up: clock.now() } : d));
      saving = true;
      touchedSinceWrite = true;
      // The flag stays up while the write is pending; its 700 ms start when the write is done.
      clearSavingTimer();
      schedule();
      notifier.notify();
    },
    dismissSetAside() {
      setAside = null;
      notifier.notify();
    },
    flush,
    subscribe: (listener) => notifier.subscribe(listener),
  };
  return store;
}
