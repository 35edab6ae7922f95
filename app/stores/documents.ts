// The document store: the list of documents under tulondo.docs, the current document and the
// short "saving" flag shown after every edit.
import { type Clock, systemClock } from './clock.ts';
import { Notifier } from './observable.ts';
import { KEYS, type Storage, type StorageEvents, windowStorageEvents } from './storage.ts';

export interface DocumentRecord {
  id: string;
  title: string;
  latin: string;
  up: number;
}

export interface DocumentStore {
  readonly docs: readonly DocumentRecord[];
  readonly curId: string | null;
  readonly saving: boolean;
  cur(): DocumentRecord;
  setCurId(id: string | null): void;
  createDoc(): string;
  createDocWithContent(title: string, latin: string): string;
  deleteDoc(id: string): void;
  touch(changes: Partial<Pick<DocumentRecord, 'title' | 'latin'>>): void;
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

/**
 * The stored list as records, or null when the value is not a list of document records (a
 * future version's format, or something else entirely). Missing text fields read as empty.
 */
export function parseDocuments(value: unknown): DocumentRecord[] | null {
  if (!Array.isArray(value)) return null;
  const docs: DocumentRecord[] = [];
  for (const item of value) {
    if (!isObject(item) || typeof item.id !== 'string') return null;
    const { title, latin, up } = item;
    if (title !== undefined && title !== null && typeof title !== 'string') return null;
    if (latin !== undefined && latin !== null && typeof latin !== 'string') return null;
    if (up !== undefined && up !== null && (typeof up !== 'number' || !Number.isFinite(up))) {
      return null;
    }
    docs.push({ id: item.id, title: title ?? '', latin: latin ?? '', up: up ?? 0 });
  }
  return docs;
}

/** Brings the samples of earlier versions up to date; other records are kept as they are. */
export function migrateSamples(docs: DocumentRecord[]): DocumentRecord[] {
  return docs.map((d) => {
    if (d.id === 'd1' && (d.latin.trim() === '' || d.latin === OLD_SAMPLE_1)) {
      return { ...d, ...SAMPLE_1 };
    }
    if (d.title === 'Letter to Mama Nsimba') return { ...d, title: SAMPLE_2.title };
    if (d.title === 'Nkunga wa Kongo') return { ...d, title: SAMPLE_1.title };
    return d;
  });
}

const EMPTY: DocumentRecord = Object.freeze({ id: '', title: '', latin: '', up: 0 });

export function createDocumentStore(
  storage: Storage,
  clock: Clock = systemClock,
  outside: StorageEvents | null = windowStorageEvents(),
): DocumentStore {
  const notifier = new Notifier();
  const stored = storage.read(KEYS.docs, null);
  const parsed = stored === null ? null : parseDocuments(stored);
  // A value of a shape this version does not know is left in storage untouched until the user
  // changes the documents; only then is it replaced.
  const foreign = stored !== null && parsed === null;
  let docs: DocumentRecord[] = migrateSamples(parsed ?? sampleDocuments(clock.now()));
  let curId: string | null = docs[0]?.id ?? null;
  let saving = false;
  let savingTimer: unknown = null;

  const persist = () => storage.write(KEYS.docs, docs);
  if (!foreign) persist();

  // The installed app and a browser tab (or two tabs) share one list. Each writes the whole list
  // on every change, so a page that kept its own stale copy would wipe out documents the other
  // one created or edited; taking up the other page's list as soon as it is stored prevents that.
  outside?.addEventListener('storage', (e) => {
    if (e.key !== KEYS.docs && e.key !== null) return;
    const theirs = parseDocuments(storage.read(KEYS.docs, null));
    // A list that was removed or cannot be read is not adopted: this page's copy is kept.
    if (theirs === null) return;
    docs = theirs;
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
      persist();
      notifier.notify();
      return id;
    },
    deleteDoc(id) {
      const next = docs.filter((d) => d.id !== id);
      if (next.length === docs.length) return;
      docs = next;
      if (curId === id) curId = docs[0]?.id ?? null;
      persist();
      notifier.notify();
    },
    touch(changes) {
      const i = docs.findIndex((d) => d.id === curId);
      if (i < 0) return;
      const picked: Partial<DocumentRecord> = {};
      if (changes.title !== undefined) picked.title = changes.title;
      if (changes.latin !== undefined) picked.latin = changes.latin;
      docs = docs.map((d, k) => (k === i ? { ...d, ...picked, up: clock.now() } : d));
      persist();
      saving = true;
      if (savingTimer !== null) clock.clearTimeout(savingTimer);
      savingTimer = clock.setTimeout(() => {
        savingTimer = null;
        saving = false;
        notifier.notify();
      }, SAVING_MS);
      notifier.notify();
    },
    subscribe: (listener) => notifier.subscribe(listener),
  };
  return store;
}
