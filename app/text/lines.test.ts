// @vitest-environment node
// The glyph view's lines kept up to date edit by edit (nextTokens: updateTokens, then
// updateLines) against lines made from scratch, with the page's engine.

import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { requireBuilt, wasmPath } from '../core/builtFiles.test-helpers.ts';
import { atOf, loadCore, tokenise } from '../core/index.ts';
import type { GlyphToken } from '../core/types.ts';
import { type GlyphLine, glyphLines, LINE_CUT } from './glyphChunks.ts';
import { nextTokens } from './useTokens.ts';

requireBuilt(wasmPath);
await loadCore(readFileSync(wasmPath));

/** What a line shows and where it stands, with token offsets read as the list gives them. */
function shape(lines: readonly GlyphLine[], tokens: readonly GlyphToken[]) {
  return lines.map((l) => ({
    src: l.src,
    at: l.at,
    first: l.first,
    chunks: l.chunks.map((c, i) => ({
      src: c.src,
      latin: c.tokens.map((t) => `${t.kind}:${t.latin}`).join('|'),
      at: atOf(tokens, l.chunks.slice(0, i).reduce((n, d) => n + d.tokens.length, l.first)),
    })),
  }));
}

describe('lines kept up to date edit by edit', () => {
  const words = ['mbote', 'ko', 'nsango', ' ', ' ', '\n', 'mama ', "c'a", 'nkento '];

  it('gives the lines made from scratch, over chains of edits anywhere and in one place', () => {
    let state = 5;
    const next = (n: number) => ((state = (Math.imul(state, 1664525) + 1013904223) >>> 0) % n);
    for (let chain = 0; chain < 12; chain++) {
      // Some texts are long paragraphs, so that lines are also cut without a line break.
      const long = chain % 3 === 0;
      const word = () => {
        const w = words[next(words.length)];
        return long && w === '\n' ? ' ' : w;
      };
      let latin = '';
      for (let i = long ? 3000 : 200; i > 0; i--) latin += word();
      let text = nextTokens(null, latin);
      let last = 0;
      for (let edit = 0; edit < 60; edit++) {
        const how = next(3);
        const near = Math.min(latin.length, last + next(3));
        const where = how === 0 ? latin.length : how === 1 ? near : next(latin.length + 1);
        const cut = next(3) === 0 ? Math.min(latin.length - where, next(6)) : 0;
        last = where;
        const edited = latin.slice(0, where) + (next(4) === 0 ? '' : word()) + latin.slice(where + cut);
        text = nextTokens(text, edited);
        const fresh = tokenise(edited);
        expect(shape(text.lines, text.tokens), JSON.stringify([latin.length, where, cut])).toEqual(
          shape(glyphLines(fresh, edited), fresh),
        );
        latin = edited;
      }
      if (long) expect(text.lines.some((l) => !l.src.endsWith('\n') && l.src.length >= LINE_CUT)).toBe(true);
    }
  }, 60_000);

  it('takes over the lines after the edited one instead of making them again', () => {
    const latin = 'mbote mama\nko\nnsango ko\nnkento\n';
    const before = nextTokens(null, latin);
    const after = nextTokens(before, latin.replace('nsango', 'nsangoo'));
    expect(after.lines[0]).toBe(before.lines[0]);
    expect(after.lines[2].src).toBe('nsangoo ko\n');
    expect(after.lines[3]).toBe(before.lines[3]);
    expect(after.lines[3]).toMatchObject({ at: 25, first: 14 });
  });
});
