// The Latin text drawn as Mandombe: one span per glyph token, grouped into chunks that are only
// drawn again when their own slice of the text changes, then the pending consonant's preview
// and the caret bar.
import { memo } from 'preact/compat';
import type { GlyphToken } from '../core/types.ts';
import { GLYPH_FACE } from '../shell/GlyphText.tsx';
import { groupInk } from '../shell/colors.ts';
import { chunkTokens, type GlyphChunk } from './glyphChunks.ts';

interface ChunkProps {
  chunk: GlyphChunk;
  color: boolean;
  /** Part of the comparison only: group inks read the e-ink state when drawn. */
  eink: boolean;
}

function TokenSpan({ t, color }: { t: GlyphToken; color: boolean }) {
  if (t.kind === 'flag') return <span class="wg-flag">{t.latin}</span>;
  if (t.kind === 'lit') return <span class="wg-lit">{t.latin}</span>;
  if (color && t.hue !== undefined) return <span style={{ color: groupInk(t.hue) }}>{t.g}</span>;
  return <span>{t.g}</span>;
}

const Chunk = memo(
  ({ chunk, color }: ChunkProps) => (
    <span>
      {chunk.tokens.map((t, i) => (
        <TokenSpan key={i} t={t} color={color} />
      ))}
    </span>
  ),
  (a, b) => a.chunk.src === b.chunk.src && a.color === b.color && a.eink === b.eink,
);

interface Props {
  tokens: readonly GlyphToken[];
  latin: string;
  size: number;
  color: boolean;
  eink: boolean;
  /** Glyph of the pending consonant, or null. */
  preview: string | null;
}

export function GlyphView({ tokens, latin, size, color, eink, preview }: Props) {
  const chunks = chunkTokens(tokens, latin);
  return (
    <div class="write-glyphs" style={{ fontFamily: GLYPH_FACE, fontSize: `${size}px` }}>
      {chunks.map((chunk, i) => (
        <Chunk key={i} chunk={chunk} color={color} eink={eink} />
      ))}
      {preview !== null && (
        <span class="write-preview" style={{ fontFamily: GLYPH_FACE }}>
          {preview}
        </span>
      )}
      <span class="write-caret" aria-hidden="true" />
    </div>
  );
}
