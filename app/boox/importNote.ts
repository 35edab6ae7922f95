// Reading a chosen .note file into the text to review: the recogniser model first (built when
// the page's own font is handed to the engine, on first demand), then the file's bytes through
// the note reader.
import { importText, readNote } from '../core/index.ts';
import { ensureEngineFont } from '../shell/mandombeFont.ts';

/** The recognised text of the file, pages joined by line breaks; throws when it is unreadable. */
export async function importNote(file: Blob): Promise<string> {
  await ensureEngineFont();
  const bytes = new Uint8Array(await file.arrayBuffer());
  return importText(readNote(bytes));
}

/** A new document's title: the file's name without a final ".note", in any case. */
export function titleFromFileName(name: string): string {
  return name.replace(/\.note$/i, '');
}

/** Whether the reviewed text holds anything to write. */
export function isBlank(text: string): boolean {
  return text.trim() === '';
}
