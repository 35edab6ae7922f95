// @vitest-environment node
// Opening text files, and backups written and read back, with the built engine: the reading back
// of glyph text and the archive reader are the wasm module's.

import { readFileSync } from 'node:fs';
import { deflateRaw } from 'pako';
import { beforeAll, describe, expect, it } from 'vitest';
import { requireBuilt, wasmPath } from '../core/builtFiles.test-helpers.ts';
import { loadCore, mandombeText } from '../core/index.ts';
import { readArchive } from '../core/archive.ts';
import { createDocumentStore, type DocumentRecord } from '../stores/documents.ts';
import { createStorage } from '../stores/storage.ts';
import { MemoryStorage } from '../stores/storage.test-helpers.ts';
import {
  backupName,
  isUnsafeName,
  MAX_BACKUP_BYTES,
  readBackup,
  restoreDocuments,
  textFileNames,
  writeBackup,
} from './backup.ts';
import { latinTextFile, mandombeTextFile, MAX_TEXT_FILE_BYTES, openTextBytes, titleOfFile } from './textFile.ts';
import { crc32, writeZip } from './zipWriter.ts';

requireBuilt(wasmPath);
beforeAll(async () => {
  await loadCore(readFileSync(wasmPath));
});

const utf8 = (s: string) => new TextEncoder().encode(s);
const text = (bytes: Uint8Array | null) => (bytes === null ? null : new TextDecoder().decode(bytes));

interface Member {
  name: string;
  bytes: Uint8Array;
  /** Deflated unless told otherwise. */
  stored?: boolean;
  method?: number;
  /** What the directory claims, when it lies. */
  size?: number;
  crc?: number;
}

/**
 * An archive as other programs make them (deflated members, folders), or as an attacker does:
 * every stated value can be set by hand.
 */
function archiveOf(members: readonly Member[]): Uint8Array {
  const locals: Uint8Array[] = [];
  const dirs: Uint8Array[] = [];
  let offset = 0;
  for (const m of members) {
    const data = m.stored ? m.bytes : deflateRaw(m.bytes);
    const name = utf8(m.name);
    const fields = (v: DataView, at: number) => {
      v.setUint16(at, 20, true);
      v.setUint16(at + 4, m.method ?? (m.stored ? 0 : 8), true);
      v.setUint32(at + 10, m.crc ?? crc32(m.bytes), true);
      v.setUint32(at + 14, data.length, true);
      v.setUint32(at + 18, m.size ?? m.bytes.length, true);
      v.setUint16(at + 22, name.length, true);
    };
    const local = new Uint8Array(30 + name.length + data.length);
    const lv = new DataView(local.buffer);
    lv.setUint32(0, 0x04034b50, true);
    fields(lv, 4);
    local.set(name, 30);
    local.set(data, 30 + name.length);
    const dir = new Uint8Array(46 + name.length);
    const dv = new DataView(dir.buffer);
    dv.setUint32(0, 0x02014b50, true);
    fields(dv, 6);
    dv.setUint32(42, offset, true);
    dir.set(name, 46);
    locals.push(local);
    dirs.push(dir);
    offset += local.length;
  }
  const dirSize = dirs.reduce((n, d) => n + d.length, 0);
  const end = new Uint8Array(22);
  const ev = new DataView(end.buffer);
  ev.setUint32(0, 0x06054b50, true);
  ev.setUint16(8, members.length, true);
  ev.setUint16(10, members.length, true);
  ev.setUint32(12, dirSize, true);
  ev.setUint32(16, offset, true);
  const out = new Uint8Array(offset + dirSize + 22);
  let at = 0;
  for (const part of [...locals, ...dirs, end]) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

const DOCS: DocumentRecord[] = [
  { id: 'd1700000000001', title: 'Mbote', latin: 'Mbote mama,\nnsango nini?', up: 1_700_000_000_500 },
  { id: 'd1700000000002', title: 'mbote', latin: 'Same name but for case.', up: 1_700_000_000_600 },
  { id: 'd1700000000003', title: '', latin: '', up: 1_700_000_000_700 },
  { id: 'd1700000000004', title: 'a/b:c', latin: 'ñ é ü — 𝄞', up: 1_700_000_000_800 },
];

const WHEN = new Date(2027, 0, 5, 9, 30);

/** The members of an archive by name, as the engine reads it back. */
function members(archive: Uint8Array): Map<string, string | null> {
  return new Map(readArchive(archive, MAX_BACKUP_BYTES).map((e) => [text(e.name)!, text(e.bytes)]));
}

describe('opening a text file', () => {
  const glyphs = () => mandombeText('Mbote mama, nsango nini?');
  it.each<[string, string, () => Uint8Array, unknown]>([
    ['a Latin .txt', 'Letter.txt', () => utf8('Mbote mama'), { ok: true, title: 'Letter', latin: 'Mbote mama' }],
    ['a .md, any case', 'Notes.MD', () => utf8('# Nsango'), { ok: true, title: 'Notes', latin: '# Nsango' }],
    ['glyph text read back', 'Letter.mandombe.txt', () => utf8(glyphs()),
      { ok: true, title: 'Letter', latin: 'mbote mama, nsango nini?' }],
    ['a byte order mark dropped', 'bom.txt', () => new Uint8Array([0xef, 0xbb, 0xbf, ...utf8('ba')]),
      { ok: true, title: 'bom', latin: 'ba' }],
    ['CR LF and lone CR as line feeds', 'lines.txt', () => utf8('a\r\nb\rc\n'), { ok: true, title: 'lines', latin: 'a\nb\nc\n' }],
    ['an empty file', 'empty.txt', () => new Uint8Array(0), { ok: true, title: 'empty', latin: '' }],
    ['a dotted name keeps its inner dots', 'v1.2 draft.txt', () => utf8('x'), { ok: true, title: 'v1.2 draft', latin: 'x' }],
    ['bad UTF-8 (a lone continuation byte)', 'bad.txt', () => new Uint8Array([0x61, 0x80, 0x62]),
      { ok: false, refusal: 'notUtf8' }],
    ['bad UTF-8 (an overlong form)', 'bad.txt', () => new Uint8Array([0xc0, 0xaf]), { ok: false, refusal: 'notUtf8' }],
    ['UTF-16 text', 'utf16.txt', () => new Uint8Array([0xff, 0xfe, 0x61, 0x00, 0x00, 0xd8]), { ok: false, refusal: 'notUtf8' }],
    ['one byte over 16 MiB', 'big.txt', () => new Uint8Array(MAX_TEXT_FILE_BYTES + 1).fill(0x61),
      { ok: false, refusal: 'tooBig' }],
    ['not a text file name', 'photo.png', () => utf8('x'), { ok: false, refusal: 'notText' }],
  ])('%s', (_what, name, bytes, expected) => {
    expect(openTextBytes(name, bytes())).toEqual(expected);
  });

  it('opens exactly 16 MiB', () => {
    const read = openTextBytes('big.txt', new Uint8Array(MAX_TEXT_FILE_BYTES).fill(0x61));
    expect(read.ok && read.latin.length).toBe(MAX_TEXT_FILE_BYTES);
  });

  it('gives back what Save Mandombe text wrote, as the engine reads it', async () => {
    const latin = 'Kongo dia Ntotila\nmbote';
    const file = mandombeTextFile('Kongo', latin, 'Untitled');
    expect(file.name).toBe('Kongo.mandombe.txt');
    const bytes = new Uint8Array(await file.blob.arrayBuffer());
    expect(text(bytes)).toBe(mandombeText(latin));
    expect(openTextBytes(file.name, bytes)).toEqual({ ok: true, title: 'Kongo', latin: 'kongo dia ntotila\nmbote' });
  });

  it.each([
    ['', 'Untitled.txt'],
    ['a/b:c', 'a_b_c.txt'],
  ])('saves the Latin text of %j as %s, as UTF-8', async (title, name) => {
    const file = latinTextFile(title, 'ñ\n𝄞', 'Untitled');
    expect(file.name).toBe(name);
    expect(text(new Uint8Array(await file.blob.arrayBuffer()))).toBe('ñ\n𝄞');
    expect(titleOfFile(name)).toBe(name.slice(0, -4));
  });
});

describe('writing a backup', () => {
  it('names the file by the local date', () => {
    expect(backupName(WHEN)).toBe('tulondo-backup-2027-01-05.zip');
  });

  it('gives every document a file named by its title, unique whatever the case', () => {
    expect(textFileNames(DOCS, 'Untitled')).toEqual(['Mbote.txt', 'mbote (2).txt', 'Untitled.txt', 'a_b_c.txt']);
    const same = Array.from({ length: 3 }, (_, i) => ({ ...DOCS[0], id: `d${i}` }));
    expect(textFileNames(same, 'Untitled')).toEqual(['Mbote.txt', 'Mbote (2).txt', 'Mbote (3).txt']);
  });

  it('holds each Latin text and the records, and reads back to the same records', () => {
    const archive = writeBackup(DOCS, 'Untitled', WHEN);
    const m = members(archive);
    expect([...m.keys()]).toEqual(['Mbote.txt', 'mbote (2).txt', 'Untitled.txt', 'a_b_c.txt', 'documents.json']);
    expect(m.get('a_b_c.txt')).toBe('ñ é ü — 𝄞');
    expect(JSON.parse(m.get('documents.json')!).documents[3]).toEqual({ ...DOCS[3], file: 'a_b_c.txt' });
    expect(readBackup(archive)).toEqual({ ok: true, docs: DOCS, unreadable: 0 });
  });

  it('writes an empty backup that reads as holding no documents', () => {
    expect(readBackup(writeBackup([], 'Untitled', WHEN))).toEqual({ ok: false, refusal: 'empty' });
  });
});

describe('reading a backup', () => {
  const records = (docs: unknown[]) => utf8(JSON.stringify({ tulondoBackup: 1, documents: docs }));
  const NOW = 1_800_000_000_000;

  it('reads one re-zipped by another program: deflated, under a folder, with extras', () => {
    const archive = archiveOf([
      { name: 'tulondo-backup-2027-01-05/', bytes: new Uint8Array(0), stored: true },
      { name: 'tulondo-backup-2027-01-05/Mbote.txt', bytes: utf8(DOCS[0].latin) },
      { name: 'tulondo-backup-2027-01-05/documents.json', bytes: records(DOCS) },
      { name: '__MACOSX/tulondo-backup-2027-01-05/._documents.json', bytes: utf8('junk') },
    ]);
    expect(readBackup(archive, NOW)).toEqual({ ok: true, docs: DOCS, unreadable: 0 });
  });

  it.each<[string, () => Member[], unknown]>([
    ['records that are not documents count as unreadable', () => [
      { name: 'documents.json', bytes: records([DOCS[0], { id: 7 }, 'x', DOCS[1]]) },
    ], { ok: true, docs: [DOCS[0], DOCS[1]], unreadable: 2 }],
    ['a damaged documents.json falls back to the text files', () => [
      { name: 'Mbote.txt', bytes: utf8('mbote') },
      { name: 'Lost.txt', bytes: utf8('lost'), crc: 1 },
      { name: 'Bad.txt', bytes: new Uint8Array([0xff]) },
      { name: 'documents.json', bytes: records(DOCS), crc: 1 },
    ], { ok: true, docs: [{ id: '', title: 'Mbote', latin: 'mbote', up: NOW }], unreadable: 2 }],
    ['a documents.json that is not JSON falls back too', () => [
      { name: 'A.txt', bytes: utf8('a') },
      { name: 'documents.json', bytes: utf8('{"documents": [') },
    ], { ok: true, docs: [{ id: '', title: 'A', latin: 'a', up: NOW }], unreadable: 0 }],
    ['an archive of text files alone', () => [
      { name: 'notes/One.txt', bytes: utf8('one') },
      { name: 'notes/picture.png', bytes: utf8('png') },
    ], { ok: true, docs: [{ id: '', title: 'One', latin: 'one', up: NOW }], unreadable: 0 }],
    ['a member that unpacks past its stated size is damaged, not unpacked', () => [
      { name: 'Bomb.txt', bytes: new Uint8Array(1 << 20).fill(0x61), size: 10 },
      { name: 'Fine.txt', bytes: utf8('fine') },
    ], { ok: true, docs: [{ id: '', title: 'Fine', latin: 'fine', up: NOW }], unreadable: 1 }],
    ['an archive with nothing to restore', () => [{ name: 'picture.png', bytes: utf8('png') }],
      { ok: false, refusal: 'empty' }],
    ['a member claiming more than a backup may hold', () => [
      { name: 'Big.txt', bytes: utf8('small'), size: MAX_BACKUP_BYTES + 1 },
    ], { ok: false, refusal: 'tooLarge' }],
    ['members claiming more than that together', () => [
      { name: 'A.txt', bytes: utf8('a'), size: MAX_BACKUP_BYTES / 2 },
      { name: 'B.txt', bytes: utf8('b'), size: MAX_BACKUP_BYTES / 2 },
    ], { ok: false, refusal: 'tooLarge' }],
    ['a compression the reader lacks', () => [{ name: 'A.txt', bytes: utf8('a'), method: 12 }],
      { ok: false, refusal: 'method' }],
    ['a name that climbs out of its folder', () => [
      { name: 'A.txt', bytes: utf8('a') },
      { name: 'x/../../evil.txt', bytes: utf8('b') },
    ], { ok: false, refusal: 'unsafeNames' }],
  ])('%s', (_what, make, expected) => {
    expect(readBackup(archiveOf(make()), NOW)).toEqual(expected);
  });

  it.each([
    ['not an archive', utf8('Mbote mama, nsango nini?')],
    ['a backup cut short', writeBackup(DOCS, 'Untitled', WHEN).slice(0, 200)],
  ])('refuses %s', (_what, bytes) => {
    expect(readBackup(bytes)).toEqual({ ok: false, refusal: 'notArchive' });
  });

  it.each([
    ['../a.txt', true],
    ['/etc/a.txt', true],
    ['C:/a.txt', true],
    ['a\\b.txt', true],
    ['a\0.txt', true],
    ['folder/a..b.txt', false],
    ['folder/a.txt', false],
  ])('%j is an unsafe name: %s', (name, unsafe) => {
    expect(isUnsafeName(name)).toBe(unsafe);
  });
});

describe('restoring', () => {
  const store = (docs: DocumentRecord[]) => {
    const mem = new MemoryStorage({ 'tulondo.docs': JSON.stringify(docs) });
    return createDocumentStore(createStorage(mem), undefined, null);
  };

  it('adds every document into an empty list as it was, in order', () => {
    const s = store([]);
    expect(restoreDocuments(s, DOCS)).toEqual({ added: 4, alreadyHere: 0 });
    expect(s.docs).toEqual(DOCS);
  });

  it('never replaces a document: a taken id gets a new one, the same document is left out', () => {
    const mine = { ...DOCS[1], latin: 'Changed since the backup.' };
    const s = store([mine, DOCS[2]]);
    const now = 1_800_000_000_000;
    expect(restoreDocuments(s, [DOCS[0], DOCS[1], DOCS[2], { ...DOCS[3], id: '' }], now)).toEqual({
      added: 3,
      alreadyHere: 1,
    });
    expect(s.docs).toEqual([
      DOCS[0],
      { ...DOCS[1], id: `d${now}` },
      { ...DOCS[3], id: `d${now + 1}` },
      mine,
      DOCS[2],
    ]);
  });

  it('keeps documents that share an id within the backup apart', () => {
    const s = store([]);
    restoreDocuments(s, [DOCS[0], { ...DOCS[1], id: DOCS[0].id }], 5);
    expect(s.docs.map((d) => d.id)).toEqual([DOCS[0].id, 'd5']);
  });
});

describe('the archive writer', () => {
  it('writes what another reader reads: stored members with their CRC-32 and UTF-8 names', () => {
    const files = [
      { name: 'ñandú.txt', bytes: utf8('ñandú') },
      { name: 'empty.txt', bytes: new Uint8Array(0) },
    ];
    expect([...members(writeZip(files, WHEN))]).toEqual([
      ['ñandú.txt', 'ñandú'],
      ['empty.txt', ''],
    ]);
    // The check value of the CRC-32 that ZIP uses.
    expect(crc32(utf8('123456789'))).toBe(0xcbf43926);
  });
});
