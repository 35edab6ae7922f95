// The three edits every input method ends in (append at the end, delete the last character,
// replace the whole text) and the title edit, applied to the current document of the store, and
// the text a chosen glide syllable makes.
import type { DocumentRecord, DocumentStore } from '../stores/index.ts';

type Changes = Partial<Pick<DocumentRecord, 'title' | 'latin'>>;

/**
 * Applies the changes to the current document. With no document to change (the user deleted
 * every one) a new document is made first, so what was typed is kept rather than dropped.
 */
export function changeCurrent(docs: DocumentStore, changes: Changes): void {
  if (!docs.docs.some((d) => d.id === docs.curId)) {
    const first = docs.docs[0];
    if (first) docs.setCurId(first.id);
    else docs.createDoc();
  }
  docs.touch(changes);
}

export function appendText(docs: DocumentStore, text: string): void {
  if (text === '') return;
  changeCurrent(docs, { latin: docs.cur().latin + text });
}

/**
 * Removes the last character. A character outside the basic plane (two UTF-16 units) goes as a
 * whole, never leaving half of it behind. An empty text stays as it is and is not written.
 */
export function deleteLast(docs: DocumentStore): void {
  const latin = docs.cur().latin;
  if (latin === '') return;
  const last = latin.charCodeAt(latin.length - 1);
  const before = latin.length > 1 ? latin.charCodeAt(latin.length - 2) : 0;
  const pair = last >= 0xdc00 && last <= 0xdfff && before >= 0xd800 && before <= 0xdbff;
  changeCurrent(docs, { latin: latin.slice(0, pair ? -2 : -1) });
}

export function replaceAll(docs: DocumentStore, latin: string): void {
  changeCurrent(docs, { latin });
}

export function setTitle(docs: DocumentStore, title: string): void {
  changeCurrent(docs, { title });
}

/** The text with its trailing glide stem replaced by the chosen syllable's spelling. */
export function withGlide(latin: string, stem: string, spelling: string): string {
  return latin.slice(0, Math.max(0, latin.length - stem.length)) + spelling;
}
