// When and how the document list is written, and the save status that follows what the writes
// answered, so that a full or refusing storage reads "not saved", never "saved". Edits are kept
// in memory at once and written once per frame (and at once when the page is hidden or closed);
// creating and deleting are written at once.
//
// Writing the list means writing every document. While the other documents are long, typing
// into one would cost all of them on every key, so the edited document alone is written ahead of
// the list each frame, and the list follows once typing pauses (or every few seconds while it
// goes on). The backend lays that record over the list at load, so what was typed is kept even
// if the page ends before the list is written.
import { type Clock } from './clock.ts';
import type { DocumentBackend, SetAsideNotice, StartingDocuments } from './documentBackend.ts';
import { othersExceed, type DocumentRecord } from './documentList.ts';
import type { WriteScheduler } from './writeScheduler.ts';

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

export interface WritePolicy {
  /** True while a change waits to be written, and until 700 ms after it was. */
  readonly saving: boolean;
  /** True since a write failed, until one succeeds. */
  readonly saveFailed: boolean;
  /** Set once unreadable documents have been set aside, until dismissed. */
  readonly setAside: SetAsideNotice | null;
  /** Whether a change waits to be stored: for its frame, or after a refused write. */
  readonly pending: boolean;
  /** The document stored alone whose latest state the stored list lacks, if any. */
  readonly aloneId: string | null;
  /** The document was edited: it is written with the next frame, alone where that is enough. */
  edited(id: string): void;
  /** The list itself changed (a document made, deleted, put back): it is written at once. */
  listChanged(): void;
  /**
   * What is stored lacks part of the list held here (an edit kept over another page's list): the
   * list is written with the next frame.
   */
  listBehind(): void;
  /** Another page stored its document `id` ahead of its list, in the place of this page's own. */
  aloneReplaced(id: string | null): void;
  /** Writes what is pending now; `whole` writes the list itself, not the edited document alone. */
  flush(whole?: boolean): void;
  dismissSetAside(): void;
}

export function createWritePolicy(options: {
  backend: DocumentBackend;
  /** The documents as they stand, read at each write. */
  docs: () => readonly DocumentRecord[];
  start: Pick<StartingDocuments, 'changed' | 'trouble' | 'earlier'>;
  clock: Clock;
  scheduler: WriteScheduler;
  /** Called when the status shown changes by itself (a write done, its 700 ms over). */
  onStatus: () => void;
}): WritePolicy {
  const { backend, docs, start, clock, scheduler, onStatus } = options;
  let saving = false;
  let saveFailed = false;
  let savingTimer: unknown = null;
  // The notice shown; and the unreadable values found at load, told once they are copied aside.
  let setAside = start.earlier;
  let trouble = start.trouble;
  // Whether a write is already asked for.
  let scheduled = false;
  // The document edited since the last write, and whether anything else changed since (another
  // document, the list itself), which only a write of the list can store.
  let edited: string | null = null;
  let listNeeded = false;
  // The document stored alone and not yet in the list, since when; and the timer that writes the
  // list once typing pauses.
  let alone: { id: string; since: number } | null = null;
  let listTimer: unknown = null;

  const pending = () => edited !== null || listNeeded;
  const clearSavingTimer = () => {
    if (savingTimer !== null) clock.clearTimeout(savingTimer);
    savingTimer = null;
  };
  const clearListTimer = () => {
    if (listTimer !== null) clock.clearTimeout(listTimer);
    listTimer = null;
  };

  /** Writes the list now; answers whether it is stored. */
  const writeList = (): boolean => {
    const ok = backend.writeList(docs());
    if (ok) {
      alone = null;
      listNeeded = false;
      clearListTimer();
    }
    return ok;
  };

  /** Writes the edited document alone, the list to follow; answers whether it is stored. */
  const writeEdit = (id: string): boolean => {
    const doc = docs().find((d) => d.id === id);
    if (!doc || !backend.writeEdit(doc)) return false;
    alone = { id, since: alone?.since ?? clock.now() };
    clearListTimer();
    listTimer = clock.setTimeout(() => {
      listTimer = null;
      flush(true);
    }, LIST_QUIET_MS);
    return true;
  };

  /** Stores what is pending, the edited document alone where that is enough. */
  const write = (whole: boolean): boolean => {
    // Only the list itself can stand for a list that is stored but could not be read: until it
    // has been written (and what was there set aside), nothing is written alone.
    const mayGoAlone =
      !listNeeded && edited !== null && (alone === null || alone.id === edited) && !backend.listHeld();
    const goesAlone =
      mayGoAlone &&
      !whole &&
      (alone === null || clock.now() - alone.since < LIST_AT_MOST_MS) &&
      othersExceed(docs(), edited!, EDIT_ALONE_ABOVE);
    let ok = goesAlone ? writeEdit(edited!) : writeList();
    // A full storage may still take the one document where it refuses the whole list.
    if (!ok && !goesAlone && mayGoAlone) ok = writeEdit(edited!);
    saveFailed = !ok;
    if (ok) edited = null;
    if (ok && trouble && backend.setAsideDone()) {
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
      backend.writeNotice(setAside);
    }
    return ok;
  };

  const flush = (whole = false) => {
    scheduled = false;
    if (!pending()) {
      if (whole && alone !== null) writeList();
      return;
    }
    const shown = { saving, saveFailed, setAside };
    // A refused write stays pending: it is tried again with the next change, or when the page
    // is left.
    const ok = write(whole);
    clearSavingTimer();
    if (!ok) {
      saving = false;
    } else if (saving) {
      // Raised by an edit (or still up from one): it stays up 700 ms after the write.
      savingTimer = clock.setTimeout(() => {
        savingTimer = null;
        saving = false;
        onStatus();
      }, SAVING_MS);
    }
    // While someone types, the edit's own change has already been announced and the status
    // still reads "saving": a write that changes nothing shown draws nothing again.
    if (saving !== shown.saving || saveFailed !== shown.saveFailed || setAside !== shown.setAside) {
      onStatus();
    }
  };

  const schedule = () => {
    if (scheduled) return;
    scheduled = true;
    scheduler.later(() => flush());
  };
  const listBehind = () => {
    listNeeded = true;
    schedule();
  };

  if (start.changed) {
    listNeeded = true;
    write(true);
  }
  // Leaving writes the list itself, so that what is stored is whole in one place.
  scheduler.onLeave(() => flush(true));

  return {
    get saving() {
      return saving;
    },
    get saveFailed() {
      return saveFailed;
    },
    get setAside() {
      return setAside;
    },
    get pending() {
      return pending();
    },
    get aloneId() {
      return alone?.id ?? null;
    },
    edited(id) {
      if (edited !== null && edited !== id) listNeeded = true;
      edited = id;
      saving = true;
      // The flag stays up while the write is pending; its 700 ms start when the write is done.
      clearSavingTimer();
      schedule();
    },
    listChanged() {
      // Creating, deleting and restoring are single acts, not bursts: they are written at once,
      // together with any edit still waiting for its frame.
      listNeeded = true;
      flush();
    },
    listBehind,
    aloneReplaced(id) {
      // The other page's record took the place of this page's own: the list must now hold it.
      if (alone !== null && id !== alone.id) listBehind();
    },
    flush,
    dismissSetAside() {
      setAside = null;
      backend.dropNotice();
      onStatus();
    },
  };
}
