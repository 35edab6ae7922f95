// The current document's tokens and lines, made once per text for all the workspace panes that
// show it: the editor's glyph page and status line, and the rail's card of that document.
import type { DocumentStore } from '../../stores/index.ts';
import { nextTokens, type TextTokens } from '../../text/useTokens.ts';

const byStore = new WeakMap<DocumentStore, TextTokens>();

/**
 * The tokens of the current document's text, brought up to date around the last edit. Whoever
 * asks first after an edit makes them; the others get the same lists. The lists of an earlier
 * text are taken over by the update and must not be kept.
 */
export function currentTokens(docs: DocumentStore): TextTokens {
  const next = nextTokens(byStore.get(docs) ?? null, docs.cur().latin);
  byStore.set(docs, next);
  return next;
}
