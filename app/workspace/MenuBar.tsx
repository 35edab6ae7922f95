// The dark bar along the top of the workspace: brand, the four menus, the screen label and the
// status note; under it, the open menu's strip of items.
import { memo } from '../shell/memo.ts';
import { useMemo } from 'preact/hooks';
import { mandombeText } from '../core/index.ts';
import type { Catalogue } from '../i18n/index.ts';
import { GLYPH_FACE } from '../shell/GlyphText.tsx';
import { UndoBar } from '../shell/UndoBar.tsx';
import { MENU_KEYS, type MenuItem, type MenuKey } from './menus.ts';

interface BarProps {
  c: Catalogue;
  open: MenuKey | null;
  label?: string;
  note: string;
  /** A transient note or the saving text, drawn in the accent; the resting text is faded. */
  noteLive: boolean;
  /** The documents could not be stored: the note says so, marked as trouble. */
  noteFailed?: boolean;
  /** How many deletions an Undo beside the note would put back (none shown at 0). */
  undoCount?: number;
  onUndo?(): void;
  onBrand(): void;
  onMenu(key: MenuKey): void;
}

// Drawn again only when what it shows changes, not with each keystroke in the editor.
export const MenuBar = memo(function MenuBar(props: BarProps) {
  const { c, open, label, note, noteLive, noteFailed = false, undoCount = 0, onUndo, onBrand, onMenu } = props;
  // The first syllable of the product name; a table without it draws no glyph.
  const tu = useMemo(() => {
    const g = mandombeText('tu');
    return g !== 'tu' ? g : '';
  }, []);
  const names: Record<MenuKey, string> = {
    file: c.desk.menuFile,
    view: c.desk.menuView,
    insert: c.desk.menuInsert,
    go: c.desk.menuGo,
  };
  return (
    <div class="desk-menubar no-print">
      <button type="button" class="desk-brand" title={c.tabs[1]} onClick={onBrand}>
        {tu && (
          <span class="desk-brand-glyph" style={{ fontFamily: GLYPH_FACE }}>
            {tu}
          </span>
        )}
        <span>Tulondo</span>
      </button>
      {MENU_KEYS.map((key) => (
        <button
          key={key}
          type="button"
          class={`desk-menu-btn${open === key ? ' is-open' : ''}`}
          aria-haspopup="menu"
          aria-expanded={open === key}
          onClick={() => onMenu(key)}
        >
          {names[key]}
        </button>
      ))}
      {label && <span class="desk-screen-label">{label}</span>}
      <span class="desk-menubar-gap" />
      {onUndo && <UndoBar c={c} count={undoCount} onUndo={onUndo} class="desk-undo" />}
      <span class={`desk-note${noteFailed ? ' is-failed' : noteLive ? ' is-live' : ''}`} role="status">
        {note}
      </span>
    </div>
  );
});

interface StripProps {
  title: string;
  items: readonly MenuItem[];
  prefix: string;
  onChoose(item: MenuItem): void;
}

export function MenuStrip({ title, items, prefix, onChoose }: StripProps) {
  return (
    <div class="desk-strip-menu no-print" role="menu" aria-label={title}>
      <span class="desk-strip-title">{title}</span>
      {items.map((item) => (
        <button
          key={item.label}
          type="button"
          role="menuitem"
          class={`desk-item${item.on ? ' is-on' : ''}`}
          onClick={() => onChoose(item)}
        >
          <span>{item.label}</span>
          {item.shortcut && <span class="desk-item-key">{prefix + item.shortcut}</span>}
        </button>
      ))}
    </div>
  );
}
