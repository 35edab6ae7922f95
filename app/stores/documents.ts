// The document store: the documents, the current one and the save status, as the screens see
// them. It joins three pieces, each of which knows nothing of the others' insides: the list as a
// value and its changes (documentList.ts), the policy that decides when and how the list is
// written and what the status reads (documentWrites.ts), and the backend that reads and writes
// it (documentBackend.ts; in the browser, local storage).
import { type Clock, systemClock } from './clock.ts';
import { localDocuments, type DocumentBackend, type SetAsideNotice } from './documentBackend.ts';
import {
  currentOf,
  freeId,
  keepCurrent,
  laidOver,
  openList,
  parseRecord,
  recoverable,
  restored,
  takenUp,
  touched,
  withNew,
  without,
  type DeletedDocument,
  type DocumentList,
  type DocumentRecord,
} from './documentList.ts';
import { createWritePolicy } from './documentWrites.ts';
import { ALWAYS_EDITABLE, type EditAccess, type EditLock } from './editLock.ts';
import { Notifier } from './observable.ts';
import { salvageDocuments } from './salvage.ts';
import { type Storage, type StorageEvents, windowStorageEvents } from './storage.ts';
import { pageScheduler, type WriteScheduler } from './writeScheduler.ts';

export type { DeletedDocument, DocumentRecord } from './documentList.ts';
export type { DocumentBackend, SetAsideNotice } from './documentBackend.ts';
export { EDIT_ALONE_ABOVE, LIST_AT_MOST_MS, LIST_QUIET_MS, SAVING_MS } from './documentWrites.ts';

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

/** The document store over local storage. */
export function createDocumentStore(
  storage: Storage,
  clock: Clock = systemClock,
  outside: StorageEvents | null = windowStorageEvents(),
  scheduler: WriteScheduler = pageScheduler(),
  lock: EditLock | null = null,
): DocumentStore {
  return openDocumentStore(localDocuments(storage, outside), clock, scheduler, lock);
}

/** The document store over the backend that keeps its documents. */
export function openDocumentStore(
  backend: DocumentBackend,
  clock: Clock = systemClock,
  scheduler: WriteScheduler = pageScheduler(),
  lock: EditLock | null = null,
): DocumentStore {
  const notifier = new Notifier();
  const start = backend.load(clock.now());
  let list: DocumentList = openList(start.docs, start.lastCur);
  const writes = createWritePolicy({
    backend,
    docs: () => list.docs,
    start,
    clock,
    scheduler,
    onStatus: () => notifier.notify(),
  });
  backend.onSettled?.(() => writes.listChanged());

  /** Takes the next list, remembering a change of current document for the next start. */
  const apply = (next: DocumentList) => {
    if (next.curId !== list.curId) backend.writeCurrent(next.curId);
    list = next;
  };
  /** Takes a list the backend already holds (another page's), and tells the screens. */
  const adopt = (docs: readonly DocumentRecord[]) => {
    if (docs === list.docs) return;
    list = { ...list, docs };
    notifier.notify();
  };

  // The installed app and a browser tab (or two tabs) share one list. Each writes the whole list
  // on every change, so a page that kept its own stale copy would wipe out documents the other
  // one created or edited; taking up the other page's list as soon as it is stored prevents that.
  const takeUpList = () => {
    const theirs = backend.othersList();
    if (theirs === null) return;
    // An edit of this page's not yet in the list (waiting for its frame, or stored alone) is
    // newer than what the other page stored of that document: it is kept, and written with the
    // list taken up. The document this page edits alone is never taken back to an older state
    // either.
    const editing = lock !== null && list.curId !== null && lock.mayEdit(list.curId);
    const mineId = writes.pending || editing ? list.curId : writes.aloneId;
    const mine = mineId === null ? undefined : list.docs.find((d) => d.id === mineId);
    const { docs, kept } = takenUp(theirs, mine);
    apply(keepCurrent({ docs, curId: list.curId }));
    if (kept) writes.listBehind();
    notifier.notify();
  };
  // The other page typing into a long list: its document alone, newer than this page's copy.
  const takeUpEdit = () => {
    const record = backend.othersEdit();
    writes.aloneReplaced(record?.id ?? null);
    adopt(laidOver(list.docs, record));
  };
  backend.watch((change) => (change === 'edit' ? takeUpEdit() : takeUpList()));

  /** A change of the list itself: written at once, and shown. */
  const changeList = (next: DocumentList) => {
    apply(next);
    writes.listChanged();
    notifier.notify();
  };

  const store: DocumentStore = {
    get docs() {
      return list.docs;
    },
    get curId() {
      return list.curId;
    },
    get saving() {
      return writes.saving;
    },
    get saveFailed() {
      return writes.saveFailed;
    },
    get setAside() {
      return writes.setAside;
    },
    cur: () => currentOf(list),
    setCurId(id) {
      apply({ ...list, curId: id });
      notifier.notify();
    },
    createDoc: () => store.createDocWithContent('', ''),
    createDocWithContent(title, latin) {
      const id = freeId(list.docs, clock.now());
      changeList(withNew(list, { id, title, latin, up: clock.now() }));
      return id;
    },
    deleteDoc(id) {
      const gone = without(list, id);
      if (!gone) return null;
      changeList(gone.list);
      return gone.deleted;
    },
    restoreDoc(deleted) {
      const back = restored(list, deleted);
      if (back) changeList(back);
    },
    touch(changes) {
      const next = touched(list, changes, clock.now());
      if (!next || (lock !== null && !lock.mayEdit(list.curId!))) return;
      list = next;
      writes.edited(list.curId!);
      notifier.notify();
    },
    dismissSetAside: () => writes.dismissSetAside(),
    recoverSetAside() {
      const salvaged = backend.copies().flatMap((copy) => salvageDocuments(copy.text));
      const added = recoverable(list.docs, salvaged, clock.now());
      if (added.length > 0) changeList({ ...list, docs: [...added, ...list.docs] });
      return added.length;
    },
    setAsideCopies: () => backend.copies(),
    flush: (whole = false) => writes.flush(whole),
    get access() {
      return lock ?? ALWAYS_EDITABLE;
    },
    subscribe: (listener) => notifier.subscribe(listener),
  };
  if (lock) {
    lock.subscribe(() => notifier.notify());
    lock.attach({
      currentId: () => store.cur().id,
      flushWhole: () => writes.flush(true),
      record: (id) => list.docs.find((d) => d.id === id) ?? null,
      takeUpStored(handed) {
        // What the list and the edit record hold now, then the record the editing page handed
        // over with the document, which may be newer than what this page has heard of yet.
        takeUpList();
        takeUpEdit();
        adopt(laidOver(list.docs, parseRecord(handed)));
      },
      subscribe: (listener) => notifier.subscribe(listener),
    });
  }
  return store;
}
