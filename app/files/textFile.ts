// Text files in and out: a chosen .txt or .md file becomes a document's title and Latin text
// (Mandombe glyphs in it read back to Latin by the engine), and a document becomes the bytes of
// its Latin or its glyph text.
import { mandombeText, readBack } from '../core/index.ts';
import { fileStem } from '../export/fileStem.ts';

/** The largest text file that is opened: 16 MiB, as many bytes as the engine takes units. */
export const MAX_TEXT_FILE_BYTES = 16 * 1024 * 1024;

/** The glyph text's own extension, taken off whole when such a file is opened again. */
const MANDOMBE_EXTENSION = '.mandombe.txt';
const TEXT_EXTENSIONS = /\.(txt|md)$/i;

export type TextFileRefusal = 'notText' | 'tooBig' | 'notUtf8';

export type OpenedText = { ok: true; title: string; latin: string } | { ok: false; refusal: TextFileRefusal };

/** Whether the name is of a file that may be opened as text. */
export const isTextFileName = (name: string): boolean => TEXT_EXTENSIONS.test(name);

/** The file's name without its extension: the title of the document it becomes. */
export function titleOfFile(name: string): string {
  const lower = name.toLowerCase();
  if (lower.endsWith(MANDOMBE_EXTENSION)) return name.slice(0, -MANDOMBE_EXTENSION.length);
  return name.replace(TEXT_EXTENSIONS, '');
}

/**
 * Decodes a file's bytes as UTF-8 into a document's Latin text: a byte order mark is dropped,
 * CR LF and lone CR line ends become line feeds (documents hold line feeds only), and Mandombe
 * glyphs are read back to Latin; Latin text passes through the reading unchanged.
 */
export function latinOfBytes(bytes: Uint8Array): string | null {
  let text: string;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
  return readBack(text.replace(/\r\n?/g, '\n'));
}

/** What opening the named file of these bytes gives: a document's title and text, or why not. */
export function openTextBytes(name: string, bytes: Uint8Array): OpenedText {
  if (!isTextFileName(name)) return { ok: false, refusal: 'notText' };
  if (bytes.length > MAX_TEXT_FILE_BYTES) return { ok: false, refusal: 'tooBig' };
  const latin = latinOfBytes(bytes);
  return latin === null ? { ok: false, refusal: 'notUtf8' } : { ok: true, title: titleOfFile(name), latin };
}

/** As openTextBytes, for a chosen file; its size is weighed before any of it is read. */
export async function openTextFile(file: Blob & { name: string }): Promise<OpenedText> {
  if (!isTextFileName(file.name)) return { ok: false, refusal: 'notText' };
  if (file.size > MAX_TEXT_FILE_BYTES) return { ok: false, refusal: 'tooBig' };
  return openTextBytes(file.name, new Uint8Array(await file.arrayBuffer()));
}

export interface TextFileOut {
  name: string;
  blob: Blob;
}

const TEXT_TYPE = 'text/plain;charset=utf-8';

/** The document's Latin text as `Title.txt`. */
export function latinTextFile(title: string, latin: string, untitled: string): TextFileOut {
  return { name: `${fileStem(title || untitled)}.txt`, blob: new Blob([latin], { type: TEXT_TYPE }) };
}

/** The document's glyph text, UTF-8, as `Title.mandombe.txt`. */
export function mandombeTextFile(title: string, latin: string, untitled: string): TextFileOut {
  return {
    name: `${fileStem(title || untitled)}${MANDOMBE_EXTENSION}`,
    blob: new Blob([mandombeText(latin)], { type: TEXT_TYPE }),
  };
}
