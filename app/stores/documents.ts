// The document store: the list of documents under tulondo.docs, the current document and the
// save status shown after every edit. Edits are kept in memory at once and written once per
// frame (and at once when the page is hidden or closed); creating and deleting are written at
// once. The status follows what the write answered, so a full or refusing storage reads "not
// saved", never "saved".
//
// Writing the list means writing every document. While the other documents are long, typing
// into one would cost all of them on every key, so the edited document alone is written under
// tulondo.docs.edit each frame, and the list follows once typing pauses (or every few seconds
// while it goes on). Loading lays that record over the list, so what was typed is kept even if
// the page ends before the list is written.
import { type Clock, systemClock } from './clock.ts';
import { ALWAYS_EDITABLE, type EditAccess, type EditLock } from './editLock.ts';
import { Notifier } from './observable.ts';
import { salvageDocuments } from './salvage.ts';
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
  /**
   * Adds every document that can be read out of the copies set aside as new documents, at the
   * front, leaving out any that the list already holds word for word; answers how many came back.
   * The copies stay where they are.
   */
  recoverSetAside(): number;
  /** The copies set aside, as stored, under their keys. */
  setAsideCopies(): { key: string; text: string }[];
  /** Writes a pending change now; `whole` writes the list itself, not the edited document alone. */
  flush(whole?: boolean): void;
  /** Whether another page edits the current document, which is then only shown here. */
  readonly access: EditAccess;
  subscribe(listener: () => void): () => void;
}

export const SAVING_MS = 700;
/**
 * Size (in UTF-16 units of title and text) the documents other than the edited one must reach
 * before its edits are written alone: below it, writing the list costs about as little.
 */
export const EDIT_ALONE_ABOVE = 64 * 1024;
/** How long typing must pause before a list that lacks the latest edits is written. */
export const LIST_QUIET_MS = 1000;
/** How long the list may lack the latest edits while typing goes on. */
export const LIST_AT_MOST_MS = 5000;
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
  /** Whether an edit record was stored (see KEYS.docsEdit). */
  editFound: boolean;
}

function loadDocuments(storage: Storage, now: number): Loaded {
  const stored = storage.load(KEYS.docs);
  let loaded: Loaded;
  switch (stored.state) {
    case 'absent':
      loaded = { docs: sampleDocuments(now), changed: true, trouble: null, editFound: false };
      break;
    case 'unavailable':
      // Nothing can be written over a list that could not be seen: the store holds the key.
      loaded = { docs: sampleDocuments(now), changed: false, trouble: null, editFound: false };
      break;
    case 'unreadable':
      loaded = { docs: [], changed: true, trouble: { count: null }, editFound: false };
      break;
    case 'value': {
      const { docs, unreadable } = parseDocuments(stored.value);
      if (unreadable !== 0) storage.hold(KEYS.docs);
      loaded = {
        docs,
        changed: unreadable !== 0,
        trouble: unreadable === 0 ? null : { count: unreadable },
        editFound: false,
      };
    }
  }
  // The latest state of a document whose edits the list did not get before the page ended.
  if (stored.state !== 'unavailable') {
    const edit = storage.load(KEYS.docsEdit);
    loaded.editFound = edit.state !== 'absent';
    const record = edit.state === 'value' ? parseRecord(edit.value) : null;
    const i = record ? loaded.docs.findIndex((d) => d.id === record.id) : -1;
    if (record && i >= 0 && record.up > loaded.docs[i]!.up) {
      loaded.docs = loaded.docs.map((d, k) => (k === i ? record : d));
      loaded.changed = true;
    } else if (edit.state !== 'absent') {
      // Writing the list takes it away; a value that cannot be read is copied aside first, and
      // so is one beside a list that could not be read whole, where it may be the only copy.
      loaded.changed = true;
      const unreadable = edit.state === 'unreadable' || (edit.state === 'value' && !record);
      if (unreadable || loaded.trouble !== null) storage.hold(KEYS.docsEdit);
      if (unreadable) {
        const count = loaded.trouble ? loaded.trouble.count : 0;
        loaded.trouble = { count: count === null ? null : count + 1 };
      }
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

/**
 * The notice stored by an earlier start and not yet dismissed, with those of its copies that are
 * still there; null when there is none, or nothing it tells of is left.
 */
function earlierNotice(storage: Storage): { notice: SetAsideNotice; copies: string[] } | null {
  const stored = storage.read(KEYS.docsSetAside, null);
  if (typeof stored !== 'object' || stored === null) return null;
  const { count, copies } = stored as { count?: unknown; copies?: unknown };
  if (!(count === null || (Number.isInteger(count) && (count as number) > 0)) || !Array.isArray(copies)) return null;
  // Only copies of the documents: the notice never hands out another key's value.
  const kept = copies.filter(
    (k): k is string =>
      typeof k === 'string' &&
      (k.startsWith(`${KEYS.docs}.unreadable.`) || k.startsWith(`${KEYS.docsEdit}.unreadable.`)) &&
      storage.readText(k) !== null,
  );
  return kept.length > 0 ? { notice: { count: count as number | null }, copies: kept } : null;
}

export function createDocumentStore(
  storage: Storage,
  clock: Clock = systemClock,
  outside: StorageEvents | null = windowStorageEvents(),
  scheduler: WriteScheduler = pageScheduler(),
  lock: EditLock | null = null,
): DocumentStore {
  const notifier = new Notifier();
  const listText = listWriter();
  const loaded = loadDocuments(storage, clock.now());
  let docs = loaded.docs;
  // The document edited last time, while it is still there; else the first.
  const lastCur = storage.read(KEYS.docsCur, null);
  let curId: string | null = docs.some((d) => d.id === lastCur) ? (lastCur as string) : (docs[0]?.id ?? null);
  let saving = false;
  let saveFailed = false;
  let savingTimer: unknown = null;
  // A notice of an earlier start that was never dismissed, and the copies it tells of.
  const earlier = earlierNotice(storage);
  let setAside: SetAsideNotice | null = earlier?.notice ?? null;
  let earlierCopies: readonly string[] = earlier?.copies ?? [];
  // Found at load, shown once the unreadable value has actually been copied aside.
  let trouble = loaded.trouble;
  // Changes not yet stored (waiting for their frame, or refused by the last write), and whether
  // a write is already asked for.
  let dirty = false;
  let scheduled = false;
  let touchedSinceWrite = false;
  // The document edited since the last write, and whether anything else changed since (another
  // document, the list itself), which only a write of the list can store.
  let edited: string | null = null;
  let listNeeded = false;
  // The document whose latest state is stored under tulondo.docs.edit and not yet in the list,
  // since when, and the timer that writes the list once typing pauses.
  let unlisted: string | null = null;
  let unlistedSince = 0;
  let listTimer: unknown = null;
  // Whether an edit record may be stored (this page's, or one found at load), to be removed
  // once the list is written.
  let editStored = loaded.editFound;

  const clearSavingTimer = () => {
    if (savingTimer !== null) clock.clearTimeout(savingTimer);
    savingTimer = null;
  };
  const clearListTimer = () => {
    if (listTimer !== null) clock.clearTimeout(listTimer);
    listTimer = null;
  };

  const setAsideDone = () =>
    !storage.isHeld(KEYS.docs) && !storage.isHeld(KEYS.docsEdit);
  const copyKeys = () => [
    ...new Set([...earlierCopies, ...storage.copiesOf(KEYS.docs), ...storage.copiesOf(KEYS.docsEdit)]),
  ];

  /** Writes the list now, dropping the edit record it makes stale; answers whether it is stored. */
  const writeList = (): boolean => {
    const ok = storage.writeText(KEYS.docs, listText(docs));
    if (ok) {
      // An edit record left behind is harmless (the list's record is as new), so whether it
      // could be removed does not matter.
      if (editStored && storage.remove(KEYS.docsEdit)) editStored = false;
      unlisted = null;
      listNeeded = false;
      clearListTimer();
    }
    return ok;
  };

  /** Whether the documents other than `id` make the list long enough to write `id` alone. */
  const othersAreLong = (id: string): boolean => {
    let size = 0;
    for (const d of docs) {
      if (d.id !== id) size += d.title.length + d.latin.length;
      if (size > EDIT_ALONE_ABOVE) return true;
    }
    return false;
  };

  /** Writes the edited document alone, the list to follow; answers whether it is stored. */
  const writeEdit = (id: string): boolean => {
    const doc = docs.find((d) => d.id === id);
    if (!doc || !storage.writeText(KEYS.docsEdit, JSON.stringify(doc))) return false;
    if (unlisted === null) unlistedSince = clock.now();
    unlisted = id;
    editStored = true;
    clearListTimer();
    listTimer = clock.setTimeout(() => {
      listTimer = null;
      writeWhole();
    }, LIST_QUIET_MS);
    return true;
  };

  /** Stores what is pending, the edited document alone where that is enough. */
  const write = (whole: boolean): boolean => {
    // Only the list itself can stand for a list that is stored but could not be read: until it
    // has been written (and what was there set aside), nothing is written alone.
    const mayGoAlone =
      !listNeeded &&
      edited !== null &&
      (unlisted === null || unlisted === edited) &&
      !storage.isHeld(KEYS.docs);
    const alone =
      mayGoAlone &&
      !whole &&
      (unlisted === null || clock.now() - unlistedSince < LIST_AT_MOST_MS) &&
      othersAreLong(edited!);
    let ok = alone ? writeEdit(edited!) : writeList();
    // A full storage may still take the one document where it refuses the whole list.
    if (!ok && !alone && mayGoAlone) ok = writeEdit(edited!);
    saveFailed = !ok;
    if (ok) edited = null;
    if (ok && trouble && setAsideDone()) {
      // Told with what an undismissed notice of an earlier start still tells.
      const before = setAside;
      const count =
        before === null
          ? trouble.count
          : before.count === null || trouble.count === null
            ? null
            : before.count + trouble.count;
      setAside = { count };
      trouble = null;
      storage.write(KEYS.docsSetAside, { count, copies: copyKeys() });
    }
    return ok;
  };

  const flush = (whole = false) => {
    scheduled = false;
    if (!dirty) {
      if (whole && unlisted !== null) writeList();
      return;
    }
    const touched = touchedSinceWrite;
    touchedSinceWrite = false;
    const shown = { saving, saveFailed, setAside };
    const ok = write(whole);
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
  const writeWhole = () => flush(true);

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
    listNeeded = true;
    flush();
  };

  if (loaded.changed) {
    listNeeded = true;
    dirty = !write(true);
  }
  // Leaving writes the list itself, so that what is stored is whole in one place.
  scheduler.onLeave(writeWhole);
  // A storage that answers later (the desktop program's files, see hostDocuments.ts) says when
  // it has confirmed or refused what a write took for stored or not: the state is written again,
  // so that the status follows what is actually stored.
  (storage as { onSettled?: (fn: () => void) => void }).onSettled?.(() => {
    dirty = true;
    listNeeded = true;
    flush();
  });

  // The installed app and a browser tab (or two tabs) share one list. Each writes the whole list
  // on every change, so a page that kept its own stale copy would wipe out documents the other
  // one created or edited; taking up the other page's list as soon as it is stored prevents that.
  const takeUp = (e: { key: string | null }) => {
    if (e.key === KEYS.docsEdit) {
      // The other page typing into a long list: its document alone, newer than this page's copy.
      const edit = storage.load(KEYS.docsEdit);
      const record = edit.state === 'value' ? parseRecord(edit.value) : null;
      const i = record ? docs.findIndex((d) => d.id === record.id) : -1;
      // It took the place of this page's own edit record: the list must now hold that edit.
      if (unlisted !== null && record?.id !== unlisted) {
        listNeeded = true;
        schedule();
      }
      if (!record || i < 0 || record.up <= docs[i]!.up) return;
      docs = docs.map((d, k) => (k === i ? record : d));
      notifier.notify();
      return;
    }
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
    // An edit of this page's not yet in the list (waiting for its frame, or stored alone) is
    // newer than what the other page stored of that document: it is kept, and written with the
    // list taken up.
    // The document this page edits alone is never taken back to an older state either.
    const mineId = dirty || (lock !== null && curId !== null && lock.mayEdit(curId)) ? curId : unlisted;
    const mine = mineId === null ? undefined : docs.find((d) => d.id === mineId);
    let kept = false;
    docs = theirs.docs.map((d) => {
      if (!mine || d.id !== mine.id || d.up >= mine.up) return d;
      kept = true;
      return mine;
    });
    if (kept) {
      listNeeded = true;
      schedule();
    }
    if (!docs.some((d) => d.id === curId)) setCur(docs[0]?.id ?? null);
    notifier.notify();
  };
  outside?.addEventListener('storage', takeUp);

  const newId = (taken: readonly DocumentRecord[] = []) => {
    let t = clock.now();
    // Ids carry the creation time; two creations in one millisecond take the next free one.
    while (docs.some((d) => d.id === `d${t}`) || taken.some((d) => d.id === `d${t}`)) t += 1;
    return `d${t}`;
  };

  /** Makes a document current, remembering it for the next start (a refused write costs only that). */
  const setCur = (id: string | null) => {
    if (id === curId) return;
    curId = id;
    if (id === null) storage.remove(KEYS.docsCur);
    else storage.write(KEYS.docsCur, id);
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
      setCur(id);
      notifier.notify();
    },
    createDoc() {
      return store.createDocWithContent('', '');
    },
    createDocWithContent(title, latin) {
      const id = newId();
      docs = [{ id, title, latin, up: clock.now() }, ...docs];
      setCur(id);
      writeNow();
      notifier.notify();
      return id;
    },
    deleteDoc(id) {
      const index = docs.findIndex((d) => d.id === id);
      if (index < 0) return null;
      const deleted = { doc: docs[index]!, index, wasCurrent: curId === id };
      docs = docs.filter((_, i) => i !== index);
      if (deleted.wasCurrent) setCur(docs[0]?.id ?? null);
      writeNow();
      notifier.notify();
      return deleted;
    },
    restoreDoc({ doc, index, wasCurrent }) {
      if (docs.some((d) => d.id === doc.id)) return;
      const at = Math.min(index, docs.length);
      docs = [...docs.slice(0, at), doc, ...docs.slice(at)];
      if (wasCurrent) setCur(doc.id);
      writeNow();
      notifier.notify();
    },
    touch(changes) {
      const i = docs.findIndex((d) => d.id === curId);
      if (i < 0 || (lock !== null && !lock.mayEdit(curId!))) return;
      const picked: Partial<DocumentRecord> = {};
      if (changes.title !== undefined) picked.title = changes.title;
      if (changes.latin !== undefined) picked.latin = changes.latin;
      docs = docs.map((d, k) => (k === i ? { ...d, ...picked, up: clock.now() } : d));
      if (edited !== null && edited !== curId) listNeeded = true;
      edited = curId;
      saving = true;
      touchedSinceWrite = true;
      // The flag stays up while the write is pending; its 700 ms start when the write is done.
      clearSavingTimer();
      schedule();
      notifier.notify();
    },
    dismissSetAside() {
      // The copies stay in storage; only the notice goes.
      setAside = null;
      earlierCopies = [];
      storage.remove(KEYS.docsSetAside);
      notifier.notify();
    },
    recoverSetAside() {
      const have = new Set(docs.map((d) => `${d.title}\n${d.latin}`));
      const added: DocumentRecord[] = [];
      for (const key of copyKeys()) {
        const text = storage.readText(key);
        for (const r of text === null ? [] : salvageDocuments(text)) {
          const words = `${r.title}\n${r.latin}`;
          if ((r.title === '' && r.latin === '') || have.has(words)) continue;
          have.add(words);
          added.push({ id: newId(added), title: r.title, latin: r.latin, up: r.up ?? clock.now() });
        }
      }
      if (added.length === 0) return 0;
      docs = [...added, ...docs];
      writeNow();
      notifier.notify();
      return added.length;
    },
    setAsideCopies() {
      return copyKeys().flatMap((key) => {
        const text = storage.readText(key);
        return text === null ? [] : [{ key, text }];
      });
    },
    flush: (whole = false) => flush(whole),
    get access() {
      return lock ?? ALWAYS_EDITABLE;
    },
    subscribe: (listener) => notifier.subscribe(listener),
  };
  if (lock) {
    lock.subscribe(() => notifier.notify());
    lock.attach({
      currentId: () => store.cur().id,
      flushWhole: writeWhole,
      record: (id) => docs.find((d) => d.id === id) ?? null,
      takeUpStored(handed) {
        // What the list and the edit record hold now, then the record the editing page handed
        // over with the document, which may be newer than what this page has heard of yet.
        takeUp({ key: KEYS.docs });
        takeUp({ key: KEYS.docsEdit });
        const record = parseRecord(handed);
        const i = record ? docs.findIndex((d) => d.id === record.id) : -1;
        if (record && i >= 0 && record.up > docs[i]!.up) {
          docs = docs.map((d, k) => (k === i ? record : d));
          notifier.notify();
        }
      },
      subscribe: (listener) => notifier.subscribe(listener),
    });
  }
  return store;
}
