// The raw Latin text under the glyphs, line by line as the glyph view cuts it (each line keeps
// its line break). Each line is drawn again only when its own text changes, so that a long
// document is not laid out anew on every keystroke.
import { memo } from 'preact/compat';
import type { GlyphLine } from './glyphChunks.ts';

const EchoLine = memo(
  ({ text }: { text: string }) => <div>{text}</div>,
  (a, b) => a.text === b.text,
);

export function LatinEcho({ lines }: { lines: readonly GlyphLine[] }) {
  // A block ending in a line break shows no extra line, and a line that is only a break still
  // takes a line's height; the empty last line that the caret needs has no echo.
  return (
    <div class="write-echo">
      {lines.map((line, i) => (line.src === '' ? null : <EchoLine key={i} text={line.src} />))}
    </div>
  );
}
