// The Latin text drawn as Mandombe: one span per glyph token, then the pending consonant's
// preview and the caret bar. Lines are blocks and long lines are cut into chunks, each drawn
// again only when its own slice of the text changes (see glyphChunks.ts).
import type { ComponentChildren } from 'preact';
import { memo } from 'preact/compat';
import type { GlyphToken } from '../core/types.ts';
import { GLYPH_FACE } from '../shell/GlyphText.tsx';
import { groupInk } from '../shell/colors.ts';
import { type GlyphChunk, type GlyphLine, glyphLines, sameChunk, sameLine } from './glyphChunks.ts';

interface Look {
  color: boolean;
  /** Part of the comparisons only: group inks read the e-ink state when drawn. */
  eink: boolean;
}

function TokenSpan({ t, color }: { t: GlyphToken; color: boolean }) {
  if (t.kind === 'flag') return <span class="wg-flag">{t.latin}</span>;
  if (t.kind === 'lit') return <span class="wg-lit">{t.latin}</span>;
  if (color && t.hue !== undefined) return <span style={{ color: groupInk(t.hue) }}>{t.g}</span>;
  return <span>{t.g}</span>;
}

const Chunk = memo(
  ({ chunk, color }: Look & { chunk: GlyphChunk }) => (
    <span class="wg-chunk">
      {chunk.tokens.map((t, i) => (
        <TokenSpan key={i} t={t} color={color} />
      ))}
    </span>
  ),
  (a, b) => sameChunk(a.chunk, b.chunk) && a.color === b.color && a.eink === b.eink,
);

const Line = memo(
  ({ line, color, eink, children }: Look & { line: GlyphLine; children?: ComponentChildren }) => (
    <div class="wg-line">
      {line.chunks.map((chunk, i) => (
        <Chunk key={i} chunk={chunk} color={color} eink={eink} />
      ))}
      {children}
    </div>
  ),
  // Only the last line has children (preview and caret), and it is drawn on every change.
  (a, b) =>
    a.children === undefined &&
    b.children === undefined &&
    sameLine(a.line, b.line) &&
    a.color === b.color &&
    a.eink === b.eink,
);

interface Props extends Look {
  tokens: readonly GlyphToken[];
  latin: string;
  size: number;
  /** Glyph of the pending consonant, or null. */
  preview: string | null;
}

export function GlyphView({ tokens, latin, size, color, eink, preview }: Props) {
  const lines = glyphLines(tokens, latin);
  const last = lines.length - 1;
  return (
    <div class="write-glyphs" style={{ fontFamily: GLYPH_FACE, fontSize: `${size}px` }}>
      {lines.map((line, i) =>
        i < last ? (
          <Line key={i} line={line} color={color} eink={eink} />
        ) : (
          <Line key={i} line={line} color={color} eink={eink}>
            {preview !== null && (
              <span class="write-preview" style={{ fontFamily: GLYPH_FACE }}>
                {preview}
              </span>
            )}
            <span class="write-caret" aria-hidden="true" />
          </Line>
        ),
      )}
    </div>
  );
}
