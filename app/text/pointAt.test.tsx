// @vitest-environment happy-dom
// The token under the pointer on a glyph page drawn in same-ink runs: the character at the caret
// position there, counted through the chunk's runs, its single-token spans and its caret bar,
// names the token by its line, chunk and place in the chunk.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { generatedDir } from '../build/paths.ts';
import { loadCore } from '../core/index.ts';
import { nextTokens } from './documentTokens.ts';
import { drawnText, type GlyphClasses, GlyphBlocks, type LinePlace } from './GlyphBlocks.tsx';
import { tokenAtPoint } from './pointAt.ts';

beforeAll(async () => {
  await loadCore(readFileSync(join(generatedDir, 'core/tulondo-core.wasm')));
});

afterEach(() => {
  act(() => render(null, document.body));
  vi.restoreAllMocks();
  Reflect.deleteProperty(document, 'caretPositionFromPoint');
});

const cls: GlyphClasses = {
  line: 'l',
  chunk: 'c',
  flag: 'f',
  lit: 'i',
  glyphs: 'g',
  selected: 's',
  caret: 'k',
  pending: 'p',
};

/** The page's text nodes in order, with the text offset each starts at. */
function textNodes(): { node: Node; at: number }[] {
  const out = [];
  const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  let at = 0;
  for (let t = walk.nextNode(); t; t = walk.nextNode()) {
    out.push({ node: t, at });
    at += t.textContent!.length;
  }
  return out;
}

/** The token found when the caret position under the pointer is the page's text offset `at`. */
function tokenAtOffset(text: ReturnType<typeof nextTokens>, at: number, hit = true): LinePlace | null {
  const nodes = textNodes();
  const n = [...nodes].reverse().find((t) => t.at <= at)!;
  Object.defineProperty(document, 'caretPositionFromPoint', {
    value: () => ({ offsetNode: n.node, offset: at - n.at }),
    configurable: true,
  });
  vi.spyOn(Range.prototype, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, 0, hit ? 10 : 0, 10));
  return tokenAtPoint(5, 5, text.lines, cls);
}

describe('the token under the pointer', () => {
  /** The text, and its tokens in drawing order with their place and the page's offset of their start. */
  function page() {
    const text = nextTokens(null, 'mbote x 12\nba nsango');
    const places: { place: LinePlace; at: number; drawn: string }[] = [];
    let at = 0;
    text.lines.forEach((line, li) =>
      line.chunks.forEach((chunk, ci) =>
        chunk.tokens.forEach((t, k) => {
          places.push({ place: { line: li, chunk: ci, k }, at, drawn: drawnText(t) });
          at += drawnText(t).length;
        }),
      ),
    );
    return { text, places };
  }

  it.each([
    ['in runs only', null, null],
    ['with the caret bar in the first line', { line: 0, chunk: 0, k: 1 }, null],
    ['with a selected token in the second line', null, { line: 1, chunk: 0, k: 2 }],
  ])('is found for every character %s', (_, caret, selected) => {
    const { text, places } = page();
    act(() =>
      render(
        <GlyphBlocks
          lines={text.lines}
          class="page"
          size={16}
          color={false}
          eink={false}
          cls={cls}
          lineHeight={1.4}
          inset={0}
          caret={caret}
          selected={selected}
        />,
        document.body,
      ),
    );
    expect(document.body.textContent).toBe(places.map((p) => p.drawn).join(''));
    for (const p of places) {
      for (let u = 0; u < p.drawn.length; u++) expect(tokenAtOffset(text, p.at + u)).toEqual(p.place);
    }
  });

  it('is none where the character box does not hold the pointer', () => {
    const { text } = page();
    const blocks = (
      <GlyphBlocks lines={text.lines} class="page" size={16} color={false} eink={false} cls={cls} lineHeight={1.4} inset={0} />
    );
    act(() => render(blocks, document.body));
    expect(tokenAtOffset(text, 0, false)).toBeNull();
  });
});
