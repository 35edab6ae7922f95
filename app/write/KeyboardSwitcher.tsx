// The row of keyboard kinds over the keyboard area. Only kinds this build has are offered.
import type { Catalogue } from '../i18n/index.ts';

export type KeyboardKind = 'grid' | 'hand' | 'type' | 'basa';

export const KEYBOARD_KINDS: readonly { kind: KeyboardKind; symbol: string; name: number }[] = [
  { kind: 'grid', symbol: '⣿', name: 0 },
  { kind: 'hand', symbol: '✎', name: 1 },
  { kind: 'type', symbol: 'abc', name: 2 },
];

/** The keyboard drawn for a stored kind: a kind this screen cannot show falls back to the grid. */
export function shownKeyboard(stored: string | null): KeyboardKind {
  return KEYBOARD_KINDS.some((k) => k.kind === stored) ? (stored as KeyboardKind) : 'grid';
}

interface Props {
  c: Catalogue;
  /** The stored kind, which is highlighted only when it is one of the offered kinds. */
  stored: string | null;
  choose(kind: KeyboardKind): void;
}

export function KeyboardSwitcher({ c, stored, choose }: Props) {
  const current = stored ?? 'grid';
  return (
    <div class="kb-switch" role="group">
      {KEYBOARD_KINDS.map((k) => (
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
}
