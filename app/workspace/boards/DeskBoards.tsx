// The two desk boards under the editor, in one frame: a header with title, hint and hide, the
// key rows, and the accent popup while one is open.
import { memo } from '../../shell/memo.ts';
import { useMemo } from 'preact/hooks';
import type { Catalogue } from '../../i18n/index.ts';
import type { KeyId } from '../../keys/layout.ts';
import type { LitKey } from '../editor/useLitKey.ts';
import { AccentPopup } from './AccentPopup.tsx';
import { BoardKey } from './BoardKey.tsx';
import { deskBasaRows, isSpacer, latinKeysRows, type BoardCell, type BoardKeyFace } from './faces.ts';
import { type PressHandler, useAccentPopup } from './useAccentPopup.ts';

interface FrameProps {
  c: Catalogue;
  title: string;
  titleClass: string;
  hint: string;
  rows: readonly (readonly BoardCell[])[];
  lit: LitKey;
  /** A key shown lit whatever the lit key is (both SOBA while armed). */
  held?: KeyId;
  keyTitle?(cell: BoardKeyFace): string | undefined;
  onPress: PressHandler;
  onHide(): void;
  label: string;
}

function BoardFrame(p: FrameProps) {
  const { popup, hold, choose, close } = useAccentPopup(p.onPress);
  return (
    <section class="desk-board no-print" aria-label={p.label}>
      <div class="desk-board-head">
        <span class={`desk-board-title ${p.titleClass}`}>{p.title}</span>
        <span class="desk-board-hint">{p.hint}</span>
        <button
          type="button"
          class="desk-board-hide"
          onMouseDown={(e) => e.preventDefault()}
          onClick={p.onHide}
        >
          {p.c.desk.hide}
        </button>
      </div>
      <div class="desk-board-rows">
        {p.rows.map((row, r) => (
          <div class="desk-board-row" key={r}>
            {row.map((cell, i) =>
              isSpacer(cell) ? (
                <span key={i} class="bk-spacer" style={{ flexGrow: cell.spacer }} />
              ) : (
                <BoardKey
                  key={i}
                  face={cell}
                  lit={p.lit}
                  held={cell.id === p.held}
                  title={p.keyTitle?.(cell)}
                  hold={hold}
                />
              ),
            )}
          </div>
        ))}
      </div>
      {popup && <AccentPopup popup={popup} onChoose={choose} onClose={close} />}
    </section>
  );
}

interface BoardProps {
  c: Catalogue;
  lit: LitKey;
  onPress: PressHandler;
  onHide(): void;
}

export const DeskBasaBoard = memo(function DeskBasaBoard(p: BoardProps & { armed: boolean }) {
  const rows = useMemo(deskBasaRows, []);
  return (
    <BoardFrame
      c={p.c}
      title="Basa kya Mandombe"
      titleClass="is-muted"
      hint={p.c.desk.boardHint}
      label="Basa kya Mandombe"
      rows={rows}
      lit={p.lit}
      held={p.armed ? 'k:SOBA' : undefined}
      keyTitle={(face) => (face.added ? p.c.desk.addedKey : undefined)}
      onPress={p.onPress}
      onHide={p.onHide}
    />
  );
});

export const LatinKeysBoard = memo(function LatinKeysBoard(p: BoardProps) {
  const breakLabel = p.c.desk.breakKey;
  const rows = useMemo(() => latinKeysRows(breakLabel), [breakLabel]);
  return (
    <BoardFrame
      c={p.c}
      title={p.c.desk.basaKeys}
      titleClass="is-clay"
      hint={p.c.desk.basaKeysHint}
      label={p.c.desk.basaKeys}
      rows={rows}
      lit={p.lit}
      onPress={p.onPress}
      onHide={p.onHide}
    />
  );
});
