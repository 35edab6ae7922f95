// ZIP archives as the page sees them: an archive's bytes in, its entries' names and unpacked
// bytes out, through the note reader's ZIP code in the wasm module (notes/wasm/archive_abi.cpp).
// Restoring a backup reads with it; nothing here knows what a backup holds.

import { core } from './module.ts';

/** One entry of an archive: its name as stored, and its bytes, or null when they are damaged. */
export interface ArchiveEntry {
  name: Uint8Array;
  bytes: Uint8Array | null;
}

/** Why nothing of an archive can be used. */
export type ArchiveRefusal = 'notArchive' | 'method' | 'damaged' | 'tooLarge';

/** An archive that cannot be read at all, with the reader's reason in its words. */
export class ArchiveReadError extends Error {
  constructor(
    readonly refusal: ArchiveRefusal,
    reason: string,
  ) {
    super(reason);
    this.name = 'ArchiveReadError';
  }
}

const REFUSALS: Record<number, ArchiveRefusal> = { [-1]: 'notArchive', [-2]: 'method', [-3]: 'damaged', [-4]: 'tooLarge' };

/**
 * Every entry of a ZIP archive, stored or DEFLATE-compressed, in directory order. Throws an
 * ArchiveReadError when the archive cannot be read at all, or when its entries state more than
 * `budget` bytes between them (checked before anything is unpacked; no entry unpacks past what it
 * states). A damaged entry costs only itself: its bytes are null.
 */
export function readArchive(archive: Uint8Array, budget: number): ArchiveEntry[] {
  const c = core();
  c.putBytes(archive);
  const count = c.x.tl_archive_read(Math.max(0, Math.min(budget, 0xffffffff)) >>> 0);
  if (count < 0) {
    throw new ArchiveReadError(REFUSALS[count] ?? 'notArchive', c.errorText());
  }
  const records = new Uint32Array(c.x.memory.buffer, c.x.tl_archive_entries(), count * 5);
  const base = c.x.tl_archive_bytes();
  const heap = new Uint8Array(c.x.memory.buffer);
  // Copied out: the module's memory is reused by the next call.
  const slice = (start: number, length: number) => heap.slice(base + start, base + start + length);
  const entries: ArchiveEntry[] = [];
  for (let i = 0; i < count; i++) {
    const r = 5 * i;
    entries.push({
      name: slice(records[r], records[r + 1]),
      bytes: records[r + 4] === 1 ? slice(records[r + 2], records[r + 3]) : null,
    });
  }
  return entries;
}
