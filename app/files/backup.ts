// Backing up every document into one ZIP file, and reading such a file back. The archive holds a
// .txt of each document's Latin text, for people and other programs, and documents.json with
// the records themselves, which is what restoring reads. A backup re-zipped by hand (its entries
// deflated, put under a folder, with a file manager's extras beside them) still restores; so
// does a plain archive of .txt files, each becoming a document titled by its name.
import { ArchiveReadError, readArchive, type ArchiveRefusal } from '../core/archive.ts';
import { fileStem } from '../export/fileStem.ts';
import { parseDocuments } from '../stores/documentList.ts';
import type { DocumentRecord } from '../stores/documents.ts';
import { latinOfBytes, titleOfFile } from './textFile.ts';
import { writeZip, type ZipFile } from './zipWriter.ts';

export const RECORDS_NAME = 'documents.json';
/** Format marker of documents.json, raised when its shape changes. */
const FORMAT = 1;
/** The largest backup read, and the most its entries may unpack to together. */
export const MAX_BACKUP_BYTES = 256 * 1024 * 1024;

/** `tulondo-backup-YYYY-MM-DD.zip`, by the local date. */
export function backupName(when: Date): string {
  const two = (n: number) => String(n).padStart(2, '0');
  return `tulondo-backup-${when.getFullYear()}-${two(when.getMonth() + 1)}-${two(when.getDate())}.zip`;
}

/**
 * A file name per document from its title (as the text exports make them), unique without regard
 * to case, so that unpacking on any file system keeps every one: "Notes.txt", "Notes (2).txt".
 */
export function textFileNames(docs: readonly DocumentRecord[], untitled: string): string[] {
  const taken = new Set<string>([RECORDS_NAME]);
  return docs.map((d) => {
    const stem = fileStem(d.title || untitled);
    let name = `${stem}.txt`;
    for (let n = 2; taken.has(name.toLowerCase()); n++) name = `${stem} (${n}).txt`;
    taken.add(name.toLowerCase());
    return name;
  });
}

/** The backup's bytes: every document's text, then documents.json. */
export function writeBackup(docs: readonly DocumentRecord[], untitled: string, when = new Date()): Uint8Array<ArrayBuffer> {
  const encoder = new TextEncoder();
  const names = textFileNames(docs, untitled);
  const files: ZipFile[] = docs.map((d, i) => ({ name: names[i], bytes: encoder.encode(d.latin) }));
  const records = docs.map((d, i) => ({ id: d.id, title: d.title, latin: d.latin, up: d.up, file: names[i] }));
  files.push({ name: RECORDS_NAME, bytes: encoder.encode(JSON.stringify({ tulondoBackup: FORMAT, documents: records })) });
  return writeZip(files, when);
}

export type BackupRefusal = ArchiveRefusal | 'unsafeNames' | 'empty';

export type ReadBackup =
  | { ok: true; docs: DocumentRecord[]; unreadable: number }
  | { ok: false; refusal: BackupRefusal };

/**
 * Whether an entry's name could reach outside the folder it is unpacked into: absolute, with a
 * drive, a parent step, a backslash or a NUL. Names are never used as paths here, but an archive
 * that carries such names was not made by a backup, nor by anyone zipping one.
 */
export function isUnsafeName(name: string): boolean {
  return /^[/\\]|^[a-z]:/i.test(name) || /[\\\0]/.test(name) || name.split('/').includes('..');
}

/** A file manager's extras: macOS resource forks and their folder. */
const isExtra = (path: string) => path.startsWith('__MACOSX/') || baseName(path).startsWith('._');
const baseName = (path: string) => path.slice(path.lastIndexOf('/') + 1);

interface Entry {
  path: string;
  bytes: Uint8Array | null;
}

/** The records of documents.json, or null when it cannot be read as such. */
function recordsOf(bytes: Uint8Array | null, now: number): { docs: DocumentRecord[]; unreadable: number } | null {
  if (bytes === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
  } catch {
    return null;
  }
  const list = Array.isArray(value) ? value : (value as { documents?: unknown } | null)?.documents;
  const parsed = parseDocuments(list);
  if (parsed.unreadable === null) return null;
  // A record without a time of its own counts as changed now.
  return { docs: parsed.docs.map((d) => (d.up > 0 ? d : { ...d, up: now })), unreadable: parsed.unreadable };
}

/** Each readable .txt entry as a document of its own; the others counted. */
function textsOf(entries: readonly Entry[], now: number): { docs: DocumentRecord[]; unreadable: number } {
  const docs: DocumentRecord[] = [];
  let unreadable = 0;
  for (const e of entries) {
    if (!/\.txt$/i.test(e.path)) continue;
    const latin = e.bytes === null ? null : latinOfBytes(e.bytes);
    if (latin === null) unreadable += 1;
    else docs.push({ id: '', title: titleOfFile(baseName(e.path)), latin, up: now });
  }
  return { docs, unreadable };
}

/** The documents a backup's bytes hold, with how many it holds that could not be read. */
export function readBackup(archive: Uint8Array, now = Date.now()): ReadBackup {
  if (archive.length > MAX_BACKUP_BYTES) return { ok: false, refusal: 'tooLarge' };
  let raw;
  try {
    raw = readArchive(archive, MAX_BACKUP_BYTES);
  } catch (e) {
    if (e instanceof ArchiveReadError) return { ok: false, refusal: e.refusal };
    throw e;
  }
  const decoder = new TextDecoder();
  const all: Entry[] = raw.map((e) => ({ path: decoder.decode(e.name), bytes: e.bytes }));
  if (all.some((e) => isUnsafeName(e.path))) return { ok: false, refusal: 'unsafeNames' };
  const entries = all.filter((e) => !e.path.endsWith('/') && !isExtra(e.path));
  // The records nearest the top, should a folder hold more than one backup.
  const records = entries
    .filter((e) => baseName(e.path) === RECORDS_NAME)
    .sort((a, b) => a.path.split('/').length - b.path.split('/').length)[0];
  const found = (records && recordsOf(records.bytes, now)) ?? textsOf(entries, now);
  if (found.docs.length === 0 && found.unreadable === 0) return { ok: false, refusal: 'empty' };
  return { ok: true, ...found };
}

/** What restoring added: documents put in, and those left out because they are here already. */
export interface Restored {
  added: number;
  alreadyHere: number;
}

/** The part of the document store that restoring uses: its list, and putting a record in. */
export interface RestoreTarget {
  readonly docs: readonly DocumentRecord[];
  restoreDoc(deleted: { doc: DocumentRecord; index: number; wasCurrent: boolean }): void;
}

/**
 * Adds the documents at the front of the list, in the backup's order, never over one already
 * there: a document present word for word under its id is left out, and a record whose id is
 * taken (or that has none) gets a new one. Records keep their titles, texts and times.
 */
export function restoreDocuments(store: RestoreTarget, docs: readonly DocumentRecord[], now = Date.now()): Restored {
  const byId = new Map(store.docs.map((d) => [d.id, d]));
  const ids = new Set(byId.keys());
  let t = now;
  const freshId = () => {
    while (ids.has(`d${t}`)) t += 1;
    return `d${t}`;
  };
  let added = 0;
  let alreadyHere = 0;
  for (const doc of docs) {
    const same = byId.get(doc.id);
    if (same && same.title === doc.title && same.latin === doc.latin) {
      alreadyHere += 1;
      continue;
    }
    const id = doc.id === '' || ids.has(doc.id) ? freshId() : doc.id;
    ids.add(id);
    store.restoreDoc({ doc: { ...doc, id }, index: added, wasCurrent: false });
    added += 1;
  }
  return { added, alreadyHere };
}
