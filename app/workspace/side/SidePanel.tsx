// The side panel: the palette and the inspector under a tab row, collapsible to a strip, sized
// automatically or by dragging its left edge.
import { useRef, useState } from 'preact/hooks';
import type { GlyphToken } from '../../core/types.ts';
import type { Catalogue } from '../../i18n/index.ts';
import type { DeskPanel } from '../deskPrefs.ts';
import { Inspector } from './Inspector.tsx';
import { Palette } from './Palette.tsx';
import { draggedWidth, maxSideWidth } from './sizing.ts';
import './side.css';

const PANELS: readonly DeskPanel[] = ['palette', 'inspect'];

export interface SidePanelProps {
  c: Catalogue;
  panel: DeskPanel;
  onPanel(panel: DeskPanel): void;
  open: boolean;
  onToggle(): void;
  width: number | null;
  onWidth(width: number | null): void;
  nasal: boolean;
  onNasal(): void;
  insert(text: string): void;
  selected: GlyphToken | null;
}

interface Drag {
  x: number;
  width: number;
  max: number;
}

export function SidePanel(p: SidePanelProps) {
  const { c } = p;
  const root = useRef<HTMLElement>(null);
  const drag = useRef<Drag | null>(null);
  const [dragged, setDragged] = useState<number | null>(null);

  if (!p.open) {
    return (
      <aside class="desk-side is-collapsed no-print">
        <button type="button" class="rail-sq" title={c.desk.showPanel} aria-label={c.desk.showPanel} onClick={p.onToggle}>
          «
        </button>
      </aside>
    );
  }

  const onDown = (e: PointerEvent) => {
    const panel = root.current;
    const row = panel?.parentElement;
    if (!panel || !row) return;
    const children = [...row.children];
    const others = children
      .filter((el) => el !== panel && !el.classList.contains('desk-editor'))
      .map((el) => el.getBoundingClientRect().width);
    drag.current = {
      x: e.clientX,
      width: panel.getBoundingClientRect().width,
      max: maxSideWidth(row.getBoundingClientRect().width, others, children.length),
    };
    (e.currentTarget as Element).setPointerCapture(e.pointerId);
    e.preventDefault();
  };
  const onMove = (e: PointerEvent) => {
    const d = drag.current;
    if (d) setDragged(draggedWidth(d.width, d.x, e.clientX, d.max));
  };
  const onUp = () => {
    if (!drag.current) return;
    drag.current = null;
    if (dragged !== null) p.onWidth(dragged);
    setDragged(null);
  };

  const width = dragged ?? p.width;
  return (
    <aside
      ref={root}
      class={`desk-side no-print${width !== null ? ' desk-side-sized' : ''}`}
      style={width !== null ? { flex: `0 1 ${width}px`, width: `${width}px` } : undefined}
    >
      <div
        class={`desk-resize${dragged !== null ? ' is-dragging' : ''}`}
        role="separator"
        aria-orientation="vertical"
        aria-label={c.desk.resizePanel}
        title={c.desk.resizePanel}
        onPointerDown={onDown}
        onPointerMove={onMove}
        onPointerUp={onUp}
        onPointerCancel={onUp}
        onDblClick={() => p.onWidth(null)}
      />
      <div class="side-tabs">
        <div class="desk-seg" role="group">
          {PANELS.map((panel, i) => (
            <button
              key={panel}
              type="button"
              class={p.panel === panel ? 'is-on' : ''}
              aria-pressed={p.panel === panel}
              onClick={() => p.onPanel(panel)}
            >
              {c.desk.panelTabs[i]}
            </button>
          ))}
        </div>
        <button type="button" class="rail-sq" title={c.desk.collapse} aria-label={c.desk.collapse} onClick={p.onToggle}>
          »
        </button>
      </div>
      <div class="side-body">
        {p.panel === 'palette' ? (
          <Palette c={c} nasal={p.nasal} onNasal={p.onNasal} insert={p.insert} />
        ) : (
          <Inspector c={c} token={p.selected} />
        )}
      </div>
    </aside>
  );
}
