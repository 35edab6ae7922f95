// Where the documents are kept: the one place that reads and writes them. The document store and
// its write policy speak only to `DocumentBackend`; in the browser it is local storage, under
// tulondo.docs (the list), tulondo.docs.edit (the one document typed into, ahead of the list),
// tulondo.docs.cur (the document edited) and tulondo.docs.setAside (a notice not yet dismissed).
import {
  migrateSamples,
  parseDocuments,
  parseRecord,
  sampleDocuments,
  type DocumentRecord,
} from './documentList.ts';
import { KEYS, type Storage, type StorageEvents } from './storage.ts';

/**
 * Stored documents that could not be read and were copied aside: how many records, or null
 * when the whole stored value was unreadable and the count is unknown.
 */
export interface SetAsideNotice {
  count: number | null;
}

/** What is stored at start. */
export interface StartingDocuments {
  docs: DocumentRecord[];
  /** The id stored as the document edited last time; it may name none of `docs`. */
  lastCur: unknown;
  /** Whether the list differs from what is stored and must be written back. */
  changed: boolean;
  /** Unreadable records found, to be told once they are copied aside (see `setAsideDone`). */
  trouble: SetAsideNotice | null;
  /** The notice of an earlier start that was never dismissed, while what it tells of is there. */
  earlier: SetAsideNotice | null;
}

export interface DocumentBackend {
  load(now: number): StartingDocuments;
  /** Stores the whole list, which takes the place of any document stored alone. False when refused. */
  writeList(docs: readonly DocumentRecord[]): boolean;
  /** Stores one document's latest state ahead of the list. False when refused. */
  writeEdit(doc: DocumentRecord): boolean;
  /**
   * Whether a stored list that could not be read whole waits to be copied aside: until the list
   * itself has been written, nothing may be written alone.
   */
  listHeld(): boolean;
  /** Whether every unreadable value found has been copied aside. */
  setAsideDone(): boolean;
  /** Stores the notice so that it is told again on every start until dismissed. */
  writeNotice(notice: SetAsideNotice): void;
  /** Forgets the notice; the copies stay. */
  dropNotice(): void;
  /** The copies set aside (this start's and those an undismissed notice tells of), as stored. */
  copies(): { key: string; text: string }[];
  /** Remembers the document edited, to open it again on the next start. A refusal costs only that. */
  writeCurrent(id: string | null): void;
  /** The list another page stored, or null when there is none this page may take up. */
  othersList(): DocumentRecord[] | null;
  /** The document another page stored ahead of its list, or null. */
  othersEdit(): DocumentRecord | null;
  /** Calls `fn` whenever another page stored its list or a document ahead of it. */
  watch(fn: (change: 'list' | 'edit') => void): void;
  /**
   * For a backend that answers later than it is asked (the desktop program's files, see
   * hostDocuments.ts): calls `fn` once it has confirmed or refused what a write took for stored
   * or not, so that the list is written again and the status follows what is stored.
   */
  onSettled?(fn: () => void): void;
}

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

const isCopyKey = (k: unknown): k is string =>
  typeof k === 'string' &&
  (k.startsWith(`${KEYS.docs}.unreadable.`) || k.startsWith(`${KEYS.docsEdit}.unreadable.`));

/** The documents in local storage; `outside` tells of other pages' writes. */
export function localDocuments(storage: Storage, outside: StorageEvents | null): DocumentBackend {
  const listText = listWriter();
  // Whether an edit record may be stored (this page's, or one found at load), to be removed
  // once the list is written.
  let editStored = false;
  // The copies an undismissed notice of an earlier start tells of.
  let earlierCopies: readonly string[] = [];

  const load = (now: number): StartingDocuments => {
    const stored = storage.load(KEYS.docs);
    let docs: DocumentRecord[];
    let changed: boolean;
    let trouble: SetAsideNotice | null = null;
    switch (stored.state) {
      case 'absent':
        docs = sampleDocuments(now);
        changed = true;
        break;
      case 'unavailable':
        // Nothing can be written over a list that could not be seen: the store holds the key.
        docs = sampleDocuments(now);
        changed = false;
        break;
      case 'unreadable':
        docs = [];
        changed = true;
        trouble = { count: null };
        break;
      case 'value': {
        const parsed = parseDocuments(stored.value);
        if (parsed.unreadable !== 0) storage.hold(KEYS.docs);
        docs = parsed.docs;
        changed = parsed.unreadable !== 0;
        trouble = parsed.unreadable === 0 ? null : { count: parsed.unreadable };
      }
    }
    // The latest state of a document whose edits the list did not get before the page ended.
    if (stored.state !== 'unavailable') {
      const edit = storage.load(KEYS.docsEdit);
      editStored = edit.state !== 'absent';
      const record = edit.state === 'value' ? parseRecord(edit.value) : null;
      const i = record ? docs.findIndex((d) => d.id === record.id) : -1;
      if (record && i >= 0 && record.up > docs[i]!.up) {
        docs = docs.map((d, k) => (k === i ? record : d));
        changed = true;
      } else if (edit.state !== 'absent') {
        // Writing the list takes it away; a value that cannot be read is copied aside first, and
        // so is one beside a list that could not be read whole, where it may be the only copy.
        changed = true;
        const unreadable = edit.state === 'unreadable' || (edit.state === 'value' && !record);
        if (unreadable || trouble !== null) storage.hold(KEYS.docsEdit);
        if (unreadable) {
          const count = trouble ? trouble.count : 0;
          trouble = { count: count === null ? null : count + 1 };
        }
      }
    }
    // The samples of earlier versions are brought up to date once, on the first start of a
    // version that knows them, and never again: a user's later edits to them stand. The marker
    // goes first, so that a migration is never repeated for want of it.
    if (storage.read(KEYS.samplesMigrated, false) !== true && stored.state !== 'unavailable') {
      if (storage.write(KEYS.samplesMigrated, true)) {
        const migrated = migrateSamples(docs);
        if (migrated.some((d, i) => d !== docs[i])) changed = true;
        docs = migrated;
      }
    }
    return { docs, lastCur: storage.read(KEYS.docsCur, null), changed, trouble, earlier: earlierNotice() };
  };

  /** The undismissed notice of an earlier start, while some copy it tells of is still there. */
  const earlierNotice = (): SetAsideNotice | null => {
    const stored = storage.read(KEYS.docsSetAside, null);
    if (typeof stored !== 'object' || stored === null) return null;
    const { count, copies } = stored as { count?: unknown; copies?: unknown };
    const countable = count === null || (Number.isInteger(count) && (count as number) > 0);
    if (!countable || !Array.isArray(copies)) return null;
    // Only copies of the documents: the notice never hands out another key's value.
    const kept = copies.filter((k): k is string => isCopyKey(k) && storage.readText(k) !== null);
    if (kept.length === 0) return null;
    earlierCopies = kept;
    return { count: count as number | null };
  };

  const copyKeys = () => [
    ...new Set([...earlierCopies, ...storage.copiesOf(KEYS.docs), ...storage.copiesOf(KEYS.docsEdit)]),
  ];

  return {
    load,
    writeList(docs) {
      if (!storage.writeText(KEYS.docs, listText(docs))) return false;
      // An edit record left behind is harmless (the list's record is as new), so whether it
      // could be removed does not matter.
      if (editStored && storage.remove(KEYS.docsEdit)) editStored = false;
      return true;
    },
    writeEdit(doc) {
      if (!storage.writeText(KEYS.docsEdit, JSON.stringify(doc))) return false;
      editStored = true;
      return true;
    },
    listHeld: () => storage.isHeld(KEYS.docs),
    setAsideDone: () => !storage.isHeld(KEYS.docs) && !storage.isHeld(KEYS.docsEdit),
    writeNotice({ count }) {
      storage.write(KEYS.docsSetAside, { count, copies: copyKeys() });
    },
    dropNotice() {
      earlierCopies = [];
      storage.remove(KEYS.docsSetAside);
    },
    copies: () =>
      copyKeys().flatMap((key) => {
        const text = storage.readText(key);
        return text === null ? [] : [{ key, text }];
      }),
    writeCurrent(id) {
      if (id === null) storage.remove(KEYS.docsCur);
      else storage.write(KEYS.docsCur, id);
    },
    othersList() {
      const stored = storage.load(KEYS.docs);
      // A list that was removed is not adopted: this page's copy is kept.
      if (stored.state !== 'value') return null;
      const theirs = parseDocuments(stored.value);
      // Nor is one this page cannot wholly read; it is set aside before this page next writes.
      if (theirs.unreadable !== 0) {
        storage.hold(KEYS.docs);
        return null;
      }
      return theirs.docs;
    },
    othersEdit() {
      const edit = storage.load(KEYS.docsEdit);
      return edit.state === 'value' ? parseRecord(edit.value) : null;
    },
    watch(fn) {
      outside?.addEventListener('storage', (e) => {
        if (e.key === KEYS.docsEdit) fn('edit');
        else if (e.key === KEYS.docs || e.key === null) fn('list');
      });
    },
  };
}
