// The document list as a value: the records, which one is current, and every change to them as
// a function from one list to the next. Nothing here stores, times or tells anyone: the document
// store applies these changes and hands what they leave to its write policy. Records are never
// changed in place (an edit makes a new record), so the writers can keep the text of each.
import type { SalvagedRecord } from './salvage.ts';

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

export interface DocumentList {
  readonly docs: readonly DocumentRecord[];
  /** The document edited, or null when there is none. */
  readonly curId: string | null;
}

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
export function parseRecord(item: unknown): DocumentRecord | null {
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

/** The current document, else the first, else an empty record without an id. */
export function currentOf({ docs, curId }: DocumentList): DocumentRecord {
  return docs.find((d) => d.id === curId) ?? docs[0] ?? EMPTY;
}

/** The list opened at start: the document edited last time while it is still there, else the first. */
export function openList(docs: readonly DocumentRecord[], lastCur: unknown): DocumentList {
  const curId = docs.some((d) => d.id === lastCur) ? (lastCur as string) : (docs[0]?.id ?? null);
  return { docs, curId };
}

/**
 * A new id. Ids carry the creation time; two creations in one millisecond take the next free
 * one, free of the list and of the records `taken` besides it.
 */
export function freeId(
  docs: readonly DocumentRecord[],
  now: number,
  taken: readonly DocumentRecord[] = [],
): string {
  let t = now;
  while (docs.some((d) => d.id === `d${t}`) || taken.some((d) => d.id === `d${t}`)) t += 1;
  return `d${t}`;
}

/** The list with a new document at the front, current. */
export function withNew(list: DocumentList, doc: DocumentRecord): DocumentList {
  return { docs: [doc, ...list.docs], curId: doc.id };
}

/**
 * The list without the document, and what is needed to put it back; null when it is not there.
 * When it was current, the first remaining document is.
 */
export function without(
  list: DocumentList,
  id: string,
): { list: DocumentList; deleted: DeletedDocument } | null {
  const index = list.docs.findIndex((d) => d.id === id);
  if (index < 0) return null;
  const deleted = { doc: list.docs[index]!, index, wasCurrent: list.curId === id };
  const docs = list.docs.filter((_, i) => i !== index);
  return { list: { docs, curId: deleted.wasCurrent ? (docs[0]?.id ?? null) : list.curId }, deleted };
}

/**
 * The deleted document back where it was (at the end when the list has shrunk), current again
 * if it was; null when its id is taken again.
 */
export function restored(
  list: DocumentList,
  { doc, index, wasCurrent }: DeletedDocument,
): DocumentList | null {
  if (list.docs.some((d) => d.id === doc.id)) return null;
  const at = Math.min(index, list.docs.length);
  return {
    docs: [...list.docs.slice(0, at), doc, ...list.docs.slice(at)],
    curId: wasCurrent ? doc.id : list.curId,
  };
}

/** The current document with the title or text changed, stamped `now`; null when none is current. */
export function touched(
  list: DocumentList,
  changes: Partial<Pick<DocumentRecord, 'title' | 'latin'>>,
  now: number,
): DocumentList | null {
  const i = list.docs.findIndex((d) => d.id === list.curId);
  if (i < 0) return null;
  const picked: Partial<DocumentRecord> = {};
  if (changes.title !== undefined) picked.title = changes.title;
  if (changes.latin !== undefined) picked.latin = changes.latin;
  return { ...list, docs: list.docs.map((d, k) => (k === i ? { ...d, ...picked, up: now } : d)) };
}

/**
 * The records with `record` in place of its own document when it is newer; the same list when it
 * is not, or names no document of the list.
 */
export function laidOver(
  docs: readonly DocumentRecord[],
  record: DocumentRecord | null,
): readonly DocumentRecord[] {
  const i = record ? docs.findIndex((d) => d.id === record.id) : -1;
  if (!record || i < 0 || record.up <= docs[i]!.up) return docs;
  return docs.map((d, k) => (k === i ? record : d));
}

/**
 * Another page's list taken up, keeping `mine` (this page's latest state of one document) where
 * the other page stored an older one; `kept` says whether it did, so that it is written back.
 */
export function takenUp(
  theirs: readonly DocumentRecord[],
  mine: DocumentRecord | undefined,
): { docs: readonly DocumentRecord[]; kept: boolean } {
  let kept = false;
  const docs = theirs.map((d) => {
    if (!mine || d.id !== mine.id || d.up >= mine.up) return d;
    kept = true;
    return mine;
  });
  return { docs, kept };
}

/** The list with its current document kept while it is there, else the first. */
export function keepCurrent(list: DocumentList): DocumentList {
  return list.docs.some((d) => d.id === list.curId) ? list : { ...list, curId: list.docs[0]?.id ?? null };
}

/**
 * New records for the salvaged ones worth adding: not empty, and not word for word the title
 * and text of a document the list (or an earlier one of them) already holds. A salvaged record
 * without a time takes `now`.
 */
export function recoverable(
  docs: readonly DocumentRecord[],
  salvaged: Iterable<SalvagedRecord>,
  now: number,
): DocumentRecord[] {
  const have = new Set(docs.map((d) => `${d.title}\n${d.latin}`));
  const added: DocumentRecord[] = [];
  for (const r of salvaged) {
    const words = `${r.title}\n${r.latin}`;
    if ((r.title === '' && r.latin === '') || have.has(words)) continue;
    have.add(words);
    added.push({ id: freeId(docs, now, added), title: r.title, latin: r.latin, up: r.up ?? now });
  }
  return added;
}

/** Whether the title and text of the documents other than `id` come to more than `limit` units. */
export function othersExceed(docs: readonly DocumentRecord[], id: string, limit: number): boolean {
  let size = 0;
  for (const d of docs) {
    if (d.id !== id) size += d.title.length + d.latin.length;
    if (size > limit) return true;
  }
  return false;
}
