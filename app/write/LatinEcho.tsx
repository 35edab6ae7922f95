// The raw Latin text under the glyphs, line by line as the glyph view cuts it (each line keeps
// its line break), in the glyph view's runs of lines. Each run is drawn again only when its own
// text changes, so that a long document is not laid out anew on every keystroke.
//
// Runs out of view are not laid out (content-visibility in the style sheet) and stand in at a
// height estimated from their length until they first come near. A good estimate matters: runs
// guessed at one row each would all seem near the view at once on a long text of long lines,
// and the browser would lay out nearly all of it when the screen opens.
import { memo } from '../shell/memo.ts';
import { useEffect, useRef, useState } from 'preact/hooks';
import { type GlyphBlock, glyphBlocks, type GlyphLine } from '../text/glyphChunks.ts';

/** Advance of the echo's monospace letters, in em, and its line height. */
const ADVANCE_EM = 0.6;
const LINE_EM = 1.45;

/**
 * A run of lines, as the glyph view groups them: the browser watches each run rather than each
 * line for coming into view, which on a long text of short paragraphs is many fewer to check
 * after every keystroke.
 */
const EchoBlock = memo(
  ({ block, row }: { block: GlyphBlock; row: number }) => {
    let rows = 0;
    for (const line of block.lines) rows += Math.max(1, Math.ceil(line.src.length / row));
    return (
      <div style={rows > 1 ? { containIntrinsicBlockSize: `auto ${rows * LINE_EM}em` } : undefined}>
        {block.lines.map((line, i) => (line.src === '' ? null : <div key={i}>{line.src}</div>))}
      </div>
    );
  },
  (a, b) =>
    a.row === b.row &&
    a.block.lines.length === b.block.lines.length &&
    a.block.lines.every((line, i) => line.src === b.block.lines[i].src),
);

/** Letters to a row at the echo's width, in px, and font size. */
function perRow(width: number, fontSize: number): number {
  return Math.max(1, Math.floor(width / (ADVANCE_EM * fontSize)));
}

/** Drawn again only when the lines change, as the glyph view. */
export const LatinEcho = memo(function LatinEcho({ lines }: { lines: readonly GlyphLine[] }) {
  const root = useRef<HTMLDivElement>(null);
  // Until measured, about what a phone leaves it.
  const [row, setRow] = useState(50);
  useEffect(() => {
    const el = root.current;
    if (!el || typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(() => {
      const size = parseFloat(getComputedStyle(el).fontSize);
      if (el.clientWidth > 0 && size > 0) setRow(perRow(el.clientWidth, size));
    });
    ro.observe(el);
    return () => ro.disconnect();
  }, []);
  // A block ending in a line break shows no extra line, and a line that is only a break still
  // takes a line's height; the empty last line that the caret needs has no echo.
  return (
    <div ref={root} class="write-echo">
      {glyphBlocks(lines).map((block, i) =>
        block.units === 0 ? null : <EchoBlock key={i} block={block} row={row} />,
      )}
    </div>
  );
});
