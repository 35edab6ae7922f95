// The tokens of the current document's text and the glyph pages' lines, held once per document
// store for every pane that shows them: the Write screen's glyphs and count, the desk's glyph
// page and status line, and the rail's card of that document. After an edit they are made
// again only around it: the tokens from the last white space before the change to the first
// after it (updateTokens), the lines from the line of the change on.
import { tokenise, updateTokens } from '../core/index.ts';
import type { GlyphToken } from '../core/types.ts';
import type { DocumentStore } from '../stores/index.ts';
import { type GlyphLine, glyphLines, updateLines } from './glyphChunks.ts';

export interface TextTokens {
  latin: string;
  tokens: GlyphToken[];
  lines: GlyphLine[];
}

export function nextTokens(previous: TextTokens | null, latin: string): TextTokens {
  if (previous === null) {
    const tokens = tokenise(latin);
    return { latin, tokens, lines: glyphLines(tokens, latin) };
  }
  if (previous.latin === latin) return previous;
  const update = updateTokens(previous.latin, previous.tokens, latin);
  return { latin, tokens: update.tokens, lines: updateLines(previous.lines, update, latin) };
}

const byStore = new WeakMap<DocumentStore, TextTokens>();

/**
 * The tokens of `latin`, by default the current document's text, brought up to date from the
 * last text asked for. Whoever asks first after an edit makes them; the others get the same
 * lists. The lists of an earlier text are taken over by the update and must not be kept.
 */
export function currentTokens(docs: DocumentStore, latin: string = docs.cur().latin): TextTokens {
  const next = nextTokens(byStore.get(docs) ?? null, latin);
  byStore.set(docs, next);
  return next;
}
