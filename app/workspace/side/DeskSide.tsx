// The side panel as the workspace places it beside the editor: its tab, open state and width in
// the Desk preferences, and the palette's nasal toggle, which lasts as long as the editor does.
import { memo } from '../../shell/memo.ts';
import { useState } from 'preact/hooks';
import type { Catalogue } from '../../i18n/index.ts';
import type { DeskChange, DeskPrefs } from '../deskPrefs.ts';
import type { EditorSide } from '../editor/DeskEditor.tsx';
import { SidePanel } from './SidePanel.tsx';

interface Props {
  c: Catalogue;
  prefs: DeskPrefs;
  update(change: DeskChange): void;
  editor: EditorSide;
}

// Drawn again only when its own props change: not on every keystroke in the editor beside it.
export const DeskSide = memo(function DeskSide({ c, prefs, update, editor }: Props) {
  const [nasal, setNasal] = useState(false);
  return (
    <SidePanel
      c={c}
      panel={prefs.panel}
      onPanel={(panel) => update({ panel })}
      open={prefs.side}
      onToggle={() => update((d) => ({ side: !d.side }))}
      width={prefs.sideWidth}
      onWidth={(sideWidth) => update({ sideWidth })}
      nasal={nasal}
      onNasal={() => setNasal((on) => !on)}
      insert={editor.insert}
      selected={editor.selected}
    />
  );
});
