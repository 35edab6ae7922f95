// The Basa board ("Basa kya Mandombe"), key by key as the physical board has it: five rows of
// function keys with Kikongo names, numerals, mauve mark keys, group keys, consonants and vowels.
// The phone board of the Write screen and the desk board under the editor both draw these rows;
// they differ only in five mark keys that the physical board leaves blank and the desk board
// fills with marks of its own. Pure data: no drawing here.
import { GROUPS } from '../core/index.ts';
import type { ConsonantKey, VowelKey } from '../core/types.ts';

/**
 * `k` function key, `n` numeral, `f` mark key (drawn mauve), `m` group key, `c` consonant,
 * `v` vowel, `s` space bar.
 */
export type BasaKind = 'k' | 'n' | 'f' | 'm' | 'c' | 'v' | 's';

export type BasaVariant = 'phone' | 'desk';

export interface BasaKey {
  readonly kind: BasaKind;
  /**
   * The function key's name, the digit, the mark (possibly empty), the group name, the
   * consonant key of the Group table (`C`, `Q`, `X` stand for dj, tch, ch) or the vowel.
   */
  readonly label: string;
  /** Width relative to an ordinary key. */
  readonly w: number;
}

/** `c:D`, `k:SOBA`, `s:NZILA`, `f:·`: keys of the same kind and label are one key. */
export type KeyId = string;

export function keyId(key: Pick<BasaKey, 'kind' | 'label'>): KeyId {
  return `${key.kind}:${key.label}`;
}

/** The id of a key of the board that pictures the computer's own keys, by its position. */
export function latinKeyId(code: string): KeyId {
  return `code:${code}`;
}

// A row as written down: a mark key may carry the mark the desk board shows in its place, and a
// group key names its group by table index, so the name is the engine's.
type KeySpec =
  | { kind: Exclude<BasaKind, 'm' | 'f'>; label: string; w?: number }
  | { kind: 'f'; label: string; desk?: string }
  | { kind: 'm'; group: number };

const fn = (label: string, w?: number): KeySpec => ({ kind: 'k', label, w });
const digit = (label: string): KeySpec => ({ kind: 'n', label });
const mark = (label: string, desk?: string): KeySpec => ({ kind: 'f', label, desk });
const group = (index: number): KeySpec => ({ kind: 'm', group: index });
const cons = (label: ConsonantKey): KeySpec => ({ kind: 'c', label });
const vowel = (label: VowelKey): KeySpec => ({ kind: 'v', label });

const ROWS: readonly (readonly KeySpec[])[] = [
  [
    fn('*', 0.9),
    ...'1234567890'.split('').map(digit),
    mark('', '·'),
    group(0),
    fn('VUTUKISA', 1.5),
  ],
  [
    fn('⇤ ⇥', 1.4),
    cons('D'),
    cons('B'),
    cons('K'),
    mark('', ','),
    mark('', '!'),
    mark('', '?'),
    mark('', ';'),
    cons('P'),
    cons('G'),
    cons('F'),
    group(1),
    group(2),
    fn('YINGETA', 1.2),
  ],
  [
    fn('MVL | NSK', 1.7),
    cons('M'),
    cons('N'),
    cons('W'),
    mark('^'),
    mark('|'),
    mark('•'),
    cons('Y'),
    cons('T'),
    cons('L'),
    mark("'"),
    group(3),
    fn('YINGETA', 1.1),
  ],
  [
    fn('SOBA', 1.2),
    fn('KIKAKU', 1.2),
    cons('V'),
    mark('→'),
    cons('Q'),
    cons('J'),
    cons('X'),
    cons('C'),
    mark('←'),
    cons('S'),
    vowel('U'),
    vowel('E'),
    fn('SOBA', 1.2),
  ],
  [
    fn('TALA'),
    fn('NZILA'),
    cons('R'),
    mark('↑'),
    { kind: 's', label: 'NZILA', w: 4.2 },
    mark('↓'),
    cons('Z'),
    vowel('O'),
    vowel('A'),
    vowel('I'),
    fn('TALA'),
  ],
];

function resolve(spec: KeySpec, variant: BasaVariant): BasaKey {
  switch (spec.kind) {
    case 'm':
      return { kind: 'm', label: GROUPS[spec.group].n, w: 1 };
    case 'f':
      return { kind: 'f', label: variant === 'desk' && spec.desk ? spec.desk : spec.label, w: 1 };
    default:
      return { kind: spec.kind, label: spec.label, w: spec.w ?? 1 };
  }
}

const layouts = new Map<BasaVariant, readonly (readonly BasaKey[])[]>();

/** The five rows of the board, left to right. Needs the script engine loaded (group names). */
export function basaRows(variant: BasaVariant): readonly (readonly BasaKey[])[] {
  let rows = layouts.get(variant);
  if (!rows) {
    rows = Object.freeze(ROWS.map((row) => Object.freeze(row.map((k) => resolve(k, variant)))));
    layouts.set(variant, rows);
  }
  return rows;
}

/** The sum of a row's key widths; the row is stretched to the board with its keys in proportion. */
export function rowWidth(row: readonly BasaKey[]): number {
  return row.reduce((sum, k) => sum + k.w, 0);
}

/** Tooltips of the function keys whose meaning on the physical board is not known, by label. */
export const KEY_NOTES: Readonly<Record<string, string>> = {
  '*': 'function unknown',
  '⇤ ⇥': 'function unknown',
  TALA: 'function unknown — sits where ctrl/fn would',
  SOBA: 'shift — behavior unconfirmed',
  'MVL | NSK': "capslock to NSK (diminutive) forms — those don't exist in the font yet",
};

/**
 * Keys of the desk board whose function Tulondo assigned itself, where the photographed board is
 * blank or unexplained; the desk board marks them as such.
 */
export const ADDED_KEYS: ReadonlySet<KeyId> = new Set([
  'f:,',
  'f:!',
  'f:?',
  'f:;',
  'f:·',
  'f:•',
  'k:SOBA',
]);

/**
 * Keys lit while typing Latin letters, by KeyboardEvent.key, beyond those a letter or digit
 * lights through the tail of the text.
 */
export const SPECIAL_KEY_IDS: Readonly<Record<string, KeyId>> = {
  ' ': 's:NZILA',
  Backspace: 'k:VUTUKISA',
  Enter: 'k:YINGETA',
  Tab: 'k:⇤ ⇥',
};
