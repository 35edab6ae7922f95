// The tokens of the Latin text and the glyph view's lines, kept across renders and made again
// after an edit only around it: the tokens from the last white space before the change to the
// first after it (updateTokens), the lines from the line of the change on.
import { useRef } from 'preact/hooks';
import { tokenise, updateTokens } from '../core/index.ts';
import type { GlyphToken } from '../core/types.ts';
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

export function useTokens(latin: string): TextTokens {
  const last = useRef<TextTokens | null>(null);
  last.current = nextTokens(last.current, latin);
  return last.current;
}
