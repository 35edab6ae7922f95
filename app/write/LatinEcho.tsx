// The raw Latin text under the glyphs, line by line as the glyph view cuts it (each line keeps
// its line break). Each line is drawn again only when its own text changes, so that a long
// document is not laid out anew on every keystroke.
//
// Lines out of view are not laid out (content-visibility in the style sheet) and stand in at a
// height estimated from their length until they first come near. A good estimate matters: lines
// guessed at one row each would all seem near the view at once on a long text of long lines,
// and the browser would lay out nearly all of it when the screen opens.
import { memo } from 'preact/compat';
import { useEffect, useRef, useState } from 'preact/hooks';
import type { GlyphLine } from './glyphChunks.ts';

/** Advance of the echo's monospace letters, in em, and its line height. */
const ADVANCE_EM = 0.6;
const LINE_EM = 1.45;

const EchoLine = memo(
  ({ text, rows }: { text: string; rows: number }) => (
    <div style={rows > 1 ? { containIntrinsicBlockSize: `auto ${rows * LINE_EM}em` } : undefined}>
      {text}
    </div>
  ),
  (a, b) => a.text === b.text && a.rows === b.rows,
);

/** Letters to a row at the echo's width, in px, and font size. */
function perRow(width: number, fontSize: number): number {
  return Math.max(1, Math.floor(width / (ADVANCE_EM * fontSize)));
}

export function LatinEcho({ lines }: { lines: readonly GlyphLine[] }) {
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
      {lines.map((line, i) =>
        line.src === '' ? null : (
          <EchoLine key={i} text={line.src} rows={Math.ceil(line.src.length / row)} />
        ),
      )}
    </div>
  );
}
