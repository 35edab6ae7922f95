// Writing a ZIP archive of stored (uncompressed) entries: local headers, the data, the central
// directory and its end record, with CRC-32s and UTF-8 names. Reading archives is the engine's
// (app/core/archive.ts); this is only the writing side, which the engine does not have.
// https://pkware.cachefly.net/webdocs/casestudies/APPNOTE.TXT (sections 4.3 and 4.4)

export interface ZipFile {
  name: string;
  bytes: Uint8Array;
}

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes: Uint8Array): number {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/** The MS-DOS time and date fields of a local time (1980 is the earliest they hold). */
function dosTime(when: Date): [time: number, date: number] {
  const year = Math.max(1980, when.getFullYear());
  return [
    (when.getHours() << 11) | (when.getMinutes() << 5) | (when.getSeconds() >> 1),
    ((year - 1980) << 9) | ((when.getMonth() + 1) << 5) | when.getDate(),
  ];
}

// Without ZIP64 records every size and offset must fit 32 bits and the count 16.
const MAX_32 = 0xffffffff;
const MAX_ENTRIES = 0xffff;
const UTF8_NAMES = 1 << 11;

/** The archive of the files, in order. Throws a RangeError when it would need ZIP64 records. */
export function writeZip(files: readonly ZipFile[], when = new Date()): Uint8Array<ArrayBuffer> {
  if (files.length > MAX_ENTRIES) throw new RangeError('too many files for one archive');
  const [time, date] = dosTime(when);
  const names = files.map((f) => new TextEncoder().encode(f.name));
  let localSize = 0;
  let directorySize = 0;
  files.forEach((f, i) => {
    localSize += 30 + names[i].length + f.bytes.length;
    directorySize += 46 + names[i].length;
  });
  if (localSize + directorySize > MAX_32) throw new RangeError('the archive would be too large');
  const out = new Uint8Array(localSize + directorySize + 22);
  const view = new DataView(out.buffer);
  let at = 0;
  let dir = localSize;
  // The fields both headers share, from "version needed" to the name's length.
  const common = (to: number, i: number, crc: number) => {
    view.setUint16(to, 20, true); // version needed: 2.0
    view.setUint16(to + 2, UTF8_NAMES, true);
    view.setUint16(to + 4, 0, true); // stored
    view.setUint16(to + 6, time, true);
    view.setUint16(to + 8, date, true);
    view.setUint32(to + 10, crc, true);
    view.setUint32(to + 14, files[i].bytes.length, true);
    view.setUint32(to + 18, files[i].bytes.length, true);
    view.setUint16(to + 22, names[i].length, true);
  };
  files.forEach((f, i) => {
    const crc = crc32(f.bytes);
    view.setUint32(dir, 0x02014b50, true);
    view.setUint16(dir + 4, 20, true); // made by: 2.0, MS-DOS attributes
    common(dir + 6, i, crc);
    view.setUint32(dir + 42, at, true);
    out.set(names[i], dir + 46);
    dir += 46 + names[i].length;
    view.setUint32(at, 0x04034b50, true);
    common(at + 4, i, crc);
    out.set(names[i], at + 30);
    out.set(f.bytes, at + 30 + names[i].length);
    at += 30 + names[i].length + f.bytes.length;
  });
  view.setUint32(dir, 0x06054b50, true);
  view.setUint16(dir + 8, files.length, true);
  view.setUint16(dir + 10, files.length, true);
  view.setUint32(dir + 12, directorySize, true);
  view.setUint32(dir + 16, localSize, true);
  return out;
}
