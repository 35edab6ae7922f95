// The row of keyboard kinds over the keyboard area. Only kinds this build has are offered.
import type { Catalogue } from '../i18n/index.ts';
import { memo } from '../shell/memo.ts';

export type KeyboardKind = 'grid' | 'hand' | 'type' | 'basa';

export const KEYBOARD_KINDS: readonly {
  kind: KeyboardKind;
  symbol: string;
  name: number;
  /** Offered only while the window is wide enough for it. */
  wideOnly?: boolean;
}[] = [
  { kind: 'grid', symbol: '⣿', name: 0 },
  { kind: 'hand', symbol: '✎', name: 1 },
  { kind: 'type', symbol: 'abc', name: 2 },
  { kind: 'basa', symbol: '⌨', name: 3, wideOnly: true },
];

function offeredKinds(wide: boolean) {
  return KEYBOARD_KINDS.filter((k) => wide || !k.wideOnly);
}

/**
 * The keyboard drawn for a stored kind: a kind this screen cannot show (the Basa board in a
 * narrow window) falls back to the grid, and comes back by itself when it can be shown again.
 */
export function shownKeyboard(stored: string | null, wide = false): KeyboardKind {
  return offeredKinds(wide).some((k) => k.kind === stored) ? (stored as KeyboardKind) : 'grid';
}

interface Props {
  c: Catalogue;
  /** The stored kind, which is highlighted only when it is one of the offered kinds. */
  stored: string | null;
  /** Whether the window is wide enough for the Basa board. */
  wide?: boolean;
  choose(kind: KeyboardKind): void;
}

/** Drawn again only when its props change: the screen around it is drawn on every key typed. */
export const KeyboardSwitcher = memo(function KeyboardSwitcher(props: Props) {
  const { c, stored, wide = false, choose } = props;
  const current = stored ?? 'grid';
  return (
    <div class="kb-switch" role="group">
      {offeredKinds(wide).map((k) => (
        <button
          type="button"
          key={k.kind}
          class={`kb-switch-btn${k.kind === current ? ' is-current' : ''}`}
          title={c.kbNames[k.name]}
          aria-label={c.kbNames[k.name]}
          aria-pressed={k.kind === current}
          onClick={() => choose(k.kind)}
        >
          {k.symbol}
        </button>
      ))}
    </div>
  );
});
