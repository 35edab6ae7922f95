// The documents of the desktop program, kept by the host as files (a snapshot and an edit journal
// per document) instead of in the web view's local storage, which has a ceiling of about five
// million units shared with everything else. The document store and its write policy do not
// change: they are handed a backend whose writes of the list and of the edited document are turned
// into the host's commands — the splice of an edited text (what changed since the host last
// confirmed it, so a key costs its edit, never the document), a new record, a delete into the
// host's trash and its undo, the list's order. The document edited last and the set-aside notice
// stay in local storage, with the settings.
//
// The host answers later than the write policy asks. A write is taken as stored unless the host
// has refused one that no later write has yet made good: from the host's refusal on, writes
// answer "not stored" (the status reads "Not saved", exactly as for a full local storage) and the
// store is asked to write again, which it does with the next edit; once the host has everything,
// the store is asked once more and reads "saved". Nothing the host did not confirm is ever taken
// as saved.
//
// On the first start with the file store, the documents in local storage are written as files,
// read back and compared by the host, and only then marked as moved. Local storage is left as it
// is: nothing is deleted from it.
import type { DocumentBackend, SetAsideNotice } from './documentBackend.ts';
import { type DocumentRecord, parseDocuments, parseRecord, sampleDocuments } from './documentList.ts';
import { createStorage, KEYS, type Storage } from './storage.ts';

/** The command bridge of the native host. */
export interface HostCall {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

const BRIDGE_NAME = '__TULONDO_HOST__';

/** The host's bridge when the page runs inside it, else null (the browser build). */
export function findHost(win: object = globalThis): HostCall | null {
  const bridge = (win as Record<string, unknown>)[BRIDGE_NAME] as Partial<HostCall> | undefined;
  return bridge && typeof bridge.invoke === 'function' ? (bridge as HostCall) : null;
}

/** `del` UTF-16 units at `at` replaced by `ins`. */
export interface Splice {
  at: number;
  del: number;
  ins: string;
}

const isHigh = (u: number) => u >= 0xd800 && u <= 0xdbff;
const isLow = (u: number) => u >= 0xdc00 && u <= 0xdfff;

/**
 * The one splice that turns `before` into `after`: the common start and end are kept. Its ends
 * never fall between the two halves of a character above U+FFFF, which the host could not store.
 */
export function spliceBetween(before: string, after: string): Splice | null {
  if (before === after) return null;
  const shorter = Math.min(before.length, after.length);
  let start = 0;
  while (start < shorter && before.charCodeAt(start) === after.charCodeAt(start)) start += 1;
  if (start > 0 && isHigh(before.charCodeAt(start - 1))) start -= 1;
  let end = 0;
  const room = shorter - start;
  while (
    end < room &&
    before.charCodeAt(before.length - 1 - end) === after.charCodeAt(after.length - 1 - end)
  ) {
    end += 1;
  }
  if (end > 0 && isLow(before.charCodeAt(before.length - end))) end -= 1;
  return { at: start, del: before.length - start - end, ins: after.slice(start, after.length - end) };
}

/** The ids the host takes: they name files, so nothing that could name a path. */
export function isHostDocumentId(id: string): boolean {
  return /^[A-Za-z0-9_-]{1,128}$/.test(id) && id !== 'order' && id !== 'migrated' && id !== 'trash';
}

interface HostSetAside {
  id: string;
  file: string;
  why: string;
  text: string;
}

interface HostList {
  docs: DocumentRecord[];
  setAside: HostSetAside[];
  migrated: boolean;
}

function readAnswer(answer: unknown): unknown {
  if (typeof answer !== 'string') throw new Error('the host gave no answer');
  return JSON.parse(answer) as unknown;
}

function readList(answer: unknown): HostList {
  const value = readAnswer(answer) as Partial<{ docs: unknown; setAside: unknown; migrated: unknown }>;
  const parsed = parseDocuments(value.docs);
  if (parsed.unreadable !== 0) throw new Error('the host sent a list it could not have written');
  const setAside = Array.isArray(value.setAside)
    ? (value.setAside as HostSetAside[]).filter((s) => typeof s?.file === 'string')
    : [];
  return { docs: parsed.docs, setAside, migrated: value.migrated === true };
}

/**
 * The text with each surrogate that lacks its partner (pasted from a broken source) as U+FFFD:
 * the host stores UTF-8, which cannot spell one. One unit for one, so offsets stay as they are.
 */
export function wellFormed(text: string): string {
  return text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');
}

const sameRecord = (a: DocumentRecord, b: DocumentRecord) =>
  a.id === b.id && a.title === b.title && a.latin === b.latin && a.up === b.up;
const sameOrder = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((id, i) => id === b[i]);

/**
 * What the host holds and what the page wants it to hold, and the commands between them, one at
 * a time and in order. Each round sends what differs when the last answer came, so the keys of
 * one frame (and those typed while an answer is on its way) go as one splice.
 */
class HostWriter {
  /** What the host confirmed. */
  private held = new Map<string, DocumentRecord>();
  private heldOrder: string[] = [];
  /** What the page wants, in order. */
  private wanted: DocumentRecord[] = [];
  /** Deleted in this session, as the host held them: putting one back is the host's Undo. */
  private trashed = new Map<string, DocumentRecord>();
  /**
   * Documents whose last splice the host refused: the next write sends the whole record, which
   * holds whatever the host's copy lacks, even if the two had come apart.
   */
  private whole = new Set<string>();
  private running = false;
  private refused = false;
  private settled: () => void = () => {};

  constructor(
    private readonly host: HostCall,
    docs: readonly DocumentRecord[],
  ) {
    for (const d of docs) this.held.set(d.id, d);
    this.heldOrder = docs.map((d) => d.id);
    this.wanted = [...docs];
  }

  /** Whether no refusal of the host is still outstanding. */
  get ok(): boolean {
    return !this.refused;
  }

  onSettled(fn: () => void): void {
    this.settled = fn;
  }

  /** The whole list as the page has it now. */
  wantList(docs: DocumentRecord[]): void {
    const changed =
      docs.length !== this.wanted.length || docs.some((d, i) => !sameRecord(d, this.wanted[i]!));
    this.wanted = docs;
    if (changed) this.run();
  }

  /** One document as the page has it now (the list to follow). */
  wantOne(doc: DocumentRecord): void {
    const i = this.wanted.findIndex((d) => d.id === doc.id);
    if (i < 0 || sameRecord(this.wanted[i]!, doc)) return;
    this.wanted = this.wanted.map((d, k) => (k === i ? doc : d));
    this.run();
  }

  /** The next command that brings the host closer to what is wanted, or null when it has it. */
  private next(): {
    command: string;
    args: Record<string, unknown>;
    done: () => void;
    refused?: () => void;
  } | null {
    const wantedIds = new Set(this.wanted.map((d) => d.id));
    for (const [id, doc] of this.held) {
      if (wantedIds.has(id)) continue;
      return {
        command: 'documents_delete',
        args: { id },
        done: () => {
          this.held.delete(id);
          this.trashed.set(id, doc);
        },
      };
    }
    for (const doc of this.wanted) {
      const held = this.held.get(doc.id);
      if (held && !this.whole.has(doc.id)) {
        if (sameRecord(held, doc)) continue;
        const splice = spliceBetween(held.latin, doc.latin) ?? { at: 0, del: 0, ins: '' };
        const edit: Record<string, unknown> = { ...splice, ins: wellFormed(splice.ins), up: doc.up };
        if (doc.title !== held.title) edit.title = wellFormed(doc.title);
        return {
          command: 'documents_append',
          args: { id: doc.id, edits: [edit] },
          done: () => this.held.set(doc.id, doc),
          refused: () => this.whole.add(doc.id),
        };
      }
      const deleted = held ? undefined : this.trashed.get(doc.id);
      if (deleted) {
        this.trashed.delete(doc.id);
        return {
          command: 'documents_restore',
          args: { id: doc.id },
          done: () => this.held.set(doc.id, deleted),
        };
      }
      return {
        command: 'documents_put',
        args: { doc: { id: doc.id, title: wellFormed(doc.title), latin: wellFormed(doc.latin), up: doc.up } },
        done: () => {
          this.held.set(doc.id, doc);
          this.whole.delete(doc.id);
        },
      };
    }
    const order = this.wanted.map((d) => d.id);
    if (!sameOrder(order, this.heldOrder)) {
      return { command: 'documents_order', args: { ids: order }, done: () => (this.heldOrder = order) };
    }
    return null;
  }

  private run(): void {
    if (this.running) return;
    this.running = true;
    void this.rounds();
  }

  private async rounds(): Promise<void> {
    for (;;) {
      const step = this.next();
      if (!step) break;
      try {
        await this.host.invoke(step.command, step.args);
        step.done();
      } catch {
        step.refused?.();
        // A restore the host could not make (the trash was emptied) is a new record instead.
        if (step.command === 'documents_restore') continue;
        this.running = false;
        if (!this.refused) {
          this.refused = true;
          this.settled();
        }
        // Tried again with the next change.
        return;
      }
    }
    this.running = false;
    if (this.refused) {
      this.refused = false;
      this.settled();
    }
  }

  /** Asks the host to put what it wrote on the disk now. */
  sync(): void {
    this.host.invoke('documents_sync', {}).catch(() => {});
  }
}

/** The backend of the document store inside the host. */
export interface HostBackend extends DocumentBackend {
  /** Called once the host confirmed or refused what a write took for stored or not. */
  onSettled(fn: () => void): void;
}

const COPY_PREFIX = `${KEYS.docs}.unreadable.host-`;

function createHostBackend(
  writer: HostWriter,
  local: Storage,
  docs: DocumentRecord[],
  copies: Map<string, string>,
): HostBackend {
  return {
    load: () => ({
      docs,
      lastCur: local.read(KEYS.docsCur, null),
      changed: false,
      trouble: null,
      // What the host set aside this start is told at once (its files stay beside the documents).
      earlier: copies.size > 0 ? { count: copies.size } : null,
    }),
    writeList(list) {
      writer.wantList([...list]);
      return writer.ok;
    },
    writeEdit(doc) {
      writer.wantOne(doc);
      return writer.ok;
    },
    // What the host could not read it has set aside itself, under names of its own.
    listHeld: () => false,
    setAsideDone: () => true,
    writeNotice({ count }: SetAsideNotice) {
      local.write(KEYS.docsSetAside, { count, copies: [...copies.keys()] });
    },
    dropNotice() {
      local.remove(KEYS.docsSetAside);
    },
    copies: () => [...copies].map(([key, text]) => ({ key, text })),
    writeCurrent(id) {
      if (id === null) local.remove(KEYS.docsCur);
      else local.write(KEYS.docsCur, id);
      // Switching documents: what was typed into the last one goes to the disk.
      writer.sync();
    },
    // One window writes the files: no other page's list to take up.
    othersList: () => null,
    othersEdit: () => null,
    watch: () => {},
    onSettled: (fn) => writer.onSettled(fn),
  };
}

/** The documents in local storage as the store would load them, or null when it cannot read them. */
function localDocuments(local: Storage, now: number): DocumentRecord[] | null {
  const stored = local.load(KEYS.docs);
  if (stored.state === 'unavailable' || stored.state === 'unreadable') return null;
  // A first start: the samples, as the local store would show them.
  if (stored.state === 'absent') return sampleDocuments(now);
  const parsed = parseDocuments(stored.value);
  // A list that cannot be wholly read is the local store's to set aside, as it does today.
  if (parsed.unreadable !== 0) return null;
  let docs = parsed.docs;
  // The edited document's latest state, when the list had not caught up with it.
  const edit = local.load(KEYS.docsEdit);
  const record = edit.state === 'value' ? parseRecord(edit.value) : null;
  if (record) docs = docs.map((d) => (d.id === record.id && record.up > d.up ? record : d));
  // An id that could not name a file gets a new one; ids are the store's own, so this is rare.
  const taken = new Set(docs.map((d) => d.id));
  let t = now;
  return docs.map((d) => {
    if (isHostDocumentId(d.id)) return d;
    while (taken.has(`d${t}`)) t += 1;
    taken.add(`d${t}`);
    return { ...d, id: `d${t}` };
  });
}

/**
 * The backend the document store should use inside the host: the host's files, once the
 * documents of local storage are in them. Null when the page runs in a browser, or when the
 * host's store cannot be used this time (then local storage serves as it always did, and moving
 * the documents is tried again at the next start).
 */
export async function openHostDocuments(
  host: HostCall | null = findHost(),
  local: Storage = createStorage(),
  now: () => number = Date.now,
): Promise<HostBackend | null> {
  if (!host) return null;
  let list: HostList;
  try {
    list = readList(await host.invoke('documents_list', {}));
    if (!list.migrated) {
      const docs = localDocuments(local, now());
      if (docs === null) return null;
      await host.invoke('documents_migrate', {
        docs: docs.map((d) => ({ ...d, title: wellFormed(d.title), latin: wellFormed(d.latin) })),
      });
      list = readList(await host.invoke('documents_list', {}));
      if (!list.migrated) return null;
    }
  } catch (error) {
    console.error('Tulondo: the documents folder cannot be used; local storage serves instead', error);
    return null;
  }
  // Files the host could not read and set aside: the page's set-aside notice tells of them, and
  // what a set-aside record held can be read back like a copy set aside from local storage. A
  // journal's lines are edits, not records: nothing is read back out of them here (the file stays
  // beside the documents).
  const copies = new Map<string, string>();
  for (const s of list.setAside) copies.set(`${COPY_PREFIX}${s.file}`, s.file.endsWith('.json') ? s.text : '');
  const writer = new HostWriter(host, list.docs);
  if (typeof window !== 'undefined' && typeof document !== 'undefined') {
    const sync = () => writer.sync();
    window.addEventListener('pagehide', sync);
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') sync();
    });
  }
  return createHostBackend(writer, local, list.docs, copies);
}

let prepared: HostBackend | null = null;

/** Opens the host's documents before the page is first drawn (see `preparedHostDocuments`). */
export async function prepareHostDocuments(): Promise<void> {
  prepared = await openHostDocuments();
}

/** The backend `prepareHostDocuments` opened, or null in the browser build. */
export function preparedHostDocuments(): HostBackend | null {
  return prepared;
}
