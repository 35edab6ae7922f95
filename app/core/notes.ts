// The tablet note reader as the page sees it: a .note file's bytes in, its pages' recognised text
// out, both through the wasm module (notes/wasm/notes_abi.cpp), which recognises with the
// recogniser's model, built when the font was handed over (./font.ts).

import { isFontLoaded } from './font.ts';
import { core } from './module.ts';

/** One page of a note: its UUID as the file gives it and the text recognised on it. */
export interface NotePage {
  pageUUID: string;
  text: string;
}

/** A file the reader could not read, with what is wrong in the engine's words. */
export class NoteReadError extends Error {
  constructor(reason: string) {
    super(reason);
    this.name = 'NoteReadError';
  }
}

// UUIDs are whatever bytes the file holds (36 ASCII characters when it is well made): one
// character per byte keeps every one of them, and page texts are ASCII spellings.
function latin1(bytes: Uint8Array): string {
  let s = '';
  for (let i = 0; i < bytes.length; i += 4096) {
    s += String.fromCharCode(...bytes.subarray(i, i + 4096));
  }
  return s;
}

/**
 * Reads a .note file: its pages in the order their UUIDs first occur, each page's blocks in
 * reading order and recognised. No pages when the file holds no points entry. Throws a
 * NoteReadError when the file is not a note the reader can read (not an archive, an
 * unsupported compression method, a damaged entry, more than one import may unpack); the
 * font must be loaded first (loadFont), which builds the recogniser model.
 */
export function readNote(file: ArrayBuffer | Uint8Array): NotePage[] {
  if (!isFontLoaded()) {
    throw new Error('readNote: the recogniser model is not built yet (loadFont)');
  }
  const c = core();
  c.putBytes(file);
  const count = c.x.tl_note_read();
  if (count < 0) throw new NoteReadError(c.errorText());
  const records = new Uint32Array(c.x.memory.buffer, c.x.tl_note_pages(), count * 4);
  const bytes = new Uint8Array(c.x.memory.buffer, c.x.tl_note_bytes(), count > 0
    ? records[count * 4 - 2] + records[count * 4 - 1]
    : 0);
  const pages: NotePage[] = [];
  for (let i = 0; i < count; i++) {
    const r = 4 * i;
    pages.push({
      pageUUID: latin1(bytes.subarray(records[r], records[r] + records[r + 1])),
      text: latin1(bytes.subarray(records[r + 2], records[r + 2] + records[r + 3])),
    });
  }
  return pages;
}

/** The page texts joined by line breaks: what an import hands over for review. */
export function importText(pages: readonly NotePage[]): string {
  return pages.map((p) => p.text).join('\n');
}

/**
 * The strokes of a .note file's points entries, read but not recognised; for benchmarks of the
 * reading alone. Throws a NoteReadError like readNote.
 */
export function countNoteStrokes(file: ArrayBuffer | Uint8Array): number {
  const c = core();
  c.putBytes(file);
  const strokes = c.x.tl_note_count_strokes();
  if (strokes < 0) throw new NoteReadError(c.errorText());
  return strokes;
}
