// One key of a desk board. It never takes the focus from the editor's text area and stays out of
// the Tab order; a vowel key held long opens the accent popup instead of writing.
import { memo } from '../../shell/memo.ts';
import { GLYPH_FACE } from '../../shell/GlyphText.tsx';
import { groupInk, groupTint } from '../../shell/colors.ts';
import { type LitKey, useIsLit } from '../editor/useLitKey.ts';
import type { BoardKeyFace } from './faces.ts';
import type { AccentHold } from './useAccentPopup.ts';

interface Props {
  face: BoardKeyFace;
  lit: LitKey;
  /** Shown lit whatever the lit key is. */
  held: boolean;
  title?: string;
  hold: AccentHold;
}

export const BoardKey = memo(function BoardKey({ face, lit: litKey, held, title, hold }: Props) {
  const lit = useIsLit(litKey, face.id) || held;
  const grouped = face.look === 'group' && face.hue !== undefined;
  const style = grouped
    ? {
        flexGrow: face.w,
        background: groupTint(face.hue!),
        color: groupInk(face.hue!),
        borderColor: face.inkBorder ? groupInk(face.hue!) : undefined,
      }
    : { flexGrow: face.w };
  return (
    <button
      type="button"
      tabIndex={-1}
      class={`board-key bk-${face.look}${lit ? ' is-lit' : ''}${face.added ? ' is-added' : ''}`}
      style={style}
      title={title}
      aria-label={face.name}
      disabled={!face.action}
      onMouseDown={(e) => e.preventDefault()}
      onPointerDown={(e) => hold.down(e, face)}
      onPointerUp={hold.stop}
      onPointerLeave={hold.stop}
      onPointerCancel={hold.stop}
      onContextMenu={(e) => {
        if (face.variants) e.preventDefault();
      }}
      onClick={() => hold.click(face)}
    >
      {face.corner !== undefined && <span class="bk-corner">{face.corner}</span>}
      {face.glyph && (
        <span class="bk-glyph" style={{ fontFamily: GLYPH_FACE }}>
          {face.glyph}
        </span>
      )}
      {face.label !== '' && (
        <span class="bk-label" style={{ fontSize: `${face.size}px` }}>
          {face.label}
        </span>
      )}
    </button>
  );
});
