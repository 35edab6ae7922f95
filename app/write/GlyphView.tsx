// The Latin text drawn as Mandombe on the Write screen: the shared glyph blocks (same-ink runs,
// far blocks as empty boxes; see text/GlyphBlocks.tsx), then the pending consonant's preview and
// the caret bar at the end, where writing happens.
import { memo } from '../shell/memo.ts';
import { GLYPH_FACE } from '../shell/GlyphText.tsx';
import { type GlyphClasses, GlyphBlocks } from '../text/GlyphBlocks.tsx';
import type { GlyphLine } from '../text/glyphChunks.ts';

const CLASSES: GlyphClasses = { line: 'wg-line', chunk: 'wg-chunk', flag: 'wg-flag', lit: 'wg-lit', pending: 'wg-pending' };

interface Props {
  lines: readonly GlyphLine[];
  size: number;
  color: boolean;
  /** Part of the comparisons only: group inks read the e-ink state when drawn. */
  eink: boolean;
  /** Glyph of the pending consonant, or null. */
  preview: string | null;
}

/**
 * Drawn again only when what it shows changes: the screen around it is drawn again on other
 * changes of the store too (the save status after every write), and going over every block of a
 * long text for those would add to each keystroke for nothing.
 */
export const GlyphView = memo(function GlyphView({ lines, size, color, eink, preview }: Props) {
  return (
    <GlyphBlocks
      lines={lines}
      class="write-glyphs"
      size={size}
      color={color}
      eink={eink}
      cls={CLASSES}
      lineHeight={1.42}
      inset={32}
      // Blocks come and go within the scrolling pane the view stands in.
      scroller=".write-pane"
      end={
        <>
          {preview !== null && (
            <span class="write-preview" style={{ fontFamily: GLYPH_FACE }}>
              {preview}
            </span>
          )}
          <span class="write-caret" aria-hidden="true" />
        </>
      }
    />
  );
});
