// What each key of the two desk boards shows and does: the desk Basa board (the Basa layout's
// desk variant, with the key actions of the Basa keys) and the Latin-keys board (the computer's
// own keys by position, with what each types under the physical Basa mapping).
import {
  composeSyllable,
  consonantSpelling,
  GROUPS,
  hasBareSyllable,
  mandombeText,
  numeralGlyph,
} from '../../core/index.ts';
import type { ConsonantKey } from '../../core/types.ts';
import {
  accentVariants,
  keyAction,
  latinKeysAction,
  PHYSICAL_BASA,
  type KeyAction,
} from '../../keys/actions.ts';
import { ADDED_KEYS, basaRows, keyId, latinKeyId, type KeyId } from '../../keys/layout.ts';
import { keyGroupHue } from '../../keys/textOps.ts';

/** How a key is coloured; the board's style sheet maps each look to theme tokens. */
export type KeyLook = 'group' | 'vowel' | 'plain' | 'mark' | 'fn' | 'inert';

export interface BoardKeyFace {
  id: KeyId;
  action?: KeyAction;
  variants?: readonly string[];
  glyph?: string;
  label: string;
  /** Label size in pixels. */
  size: number;
  look: KeyLook;
  /** Group hue of group-coloured keys. */
  hue?: number;
  /** Group keys take the group ink as their border. */
  inkBorder?: boolean;
  /** Drawn with a dashed border: the function was assigned by Tulondo. */
  added?: boolean;
  /** The small own character of a Latin-keys key. */
  corner?: string;
  /** Relative width. */
  w: number;
  name: string;
}

export interface BoardSpacer {
  spacer: number;
}

export type BoardCell = BoardKeyFace | BoardSpacer;

export const isSpacer = (cell: BoardCell): cell is BoardSpacer => 'spacer' in cell;

/** The bare glyph of a consonant, never nasal; none for dj, ch and tch. */
function bareGlyph(cons: ConsonantKey): string | undefined {
  return hasBareSyllable(cons) ? composeSyllable(cons, 'NONE', false).g || undefined : undefined;
}

function consonantOfSpelling(spelling: string): ConsonantKey | undefined {
  for (const g of GROUPS) {
    for (const c of g.cons) if (consonantSpelling(c) === spelling) return c;
  }
  return undefined;
}

const withAction = (id: KeyId, action: KeyAction | undefined) => ({
  id,
  action,
  variants: accentVariants(action),
});

/** The five rows of the desk Basa board. */
export function deskBasaRows(): BoardKeyFace[][] {
  return basaRows('desk').map((row) =>
    row.map((key): BoardKeyFace => {
      const id = keyId(key);
      const base = { ...withAction(id, keyAction(key.kind, key.label)), w: key.w, added: ADDED_KEYS.has(id) };
      switch (key.kind) {
        case 'c': {
          const cons = key.label as ConsonantKey;
          const glyph = bareGlyph(cons);
          const spelling = consonantSpelling(cons);
          return { ...base, glyph, label: spelling, size: glyph ? 7.5 : 11, look: 'group', hue: keyGroupHue(spelling), name: spelling };
        }
        case 'v': {
          const letter = key.label.toLowerCase();
          return { ...base, glyph: mandombeText(letter), label: letter, size: 7.5, look: 'vowel', name: letter };
        }
        case 'm': {
          const hue = GROUPS.find((g) => g.n === key.label)?.hue;
          return { ...base, label: key.label, size: 7.5, look: 'group', hue, inkBorder: true, name: key.label };
        }
        case 'n':
          return { ...base, glyph: numeralGlyph(key.label), label: key.label, size: 7, look: 'plain', name: key.label };
        case 'f': {
          const inserted = base.action && 'insert' in base.action ? base.action.insert : undefined;
          const glyph = inserted ? numeralGlyph(inserted) : undefined;
          return { ...base, glyph, label: key.label, size: 9, look: 'mark', name: key.label || id };
        }
        default:
          return { ...base, label: key.label, size: 7, look: 'fn', name: key.label };
      }
    }),
  );
}

const LATIN_ROWS: readonly { codes: string[]; before: number; after: number }[] = [
  {
    codes: ['Backquote', ...'1234567890'.split('').map((d) => `Digit${d}`), 'Minus', 'Equal'],
    before: 0,
    after: 0,
  },
  { codes: [...'QWERTYUIOP'].map((l) => `Key${l}`).concat(['BracketLeft', 'BracketRight']), before: 0.5, after: 0.5 },
  { codes: [...'ASDFGHJKL'].map((l) => `Key${l}`).concat(['Semicolon', 'Quote']), before: 0.75, after: 1.25 },
  { codes: [...'ZXCVBNM'].map((l) => `Key${l}`).concat(['Comma', 'Period', 'Slash']), before: 1.25, after: 1.75 },
];

const OWN_CHARACTERS: Readonly<Record<string, string>> = {
  Backquote: '\u0060',
  Minus: '-',
  Equal: '=',
  BracketLeft: '[',
  BracketRight: ']',
  Semicolon: ';',
  Quote: "'",
  Comma: ',',
  Period: '.',
  Slash: '/',
};

/** The character a key bears on the computer's keyboard. */
export function ownCharacter(code: string): string {
  const m = /^(?:Key|Digit)(.)$/.exec(code);
  return m ? m[1] : (OWN_CHARACTERS[code] ?? '');
}

/** One key of the Latin-keys board, by what it types unshifted. */
export function latinKeyFace(code: string, breakLabel: string): BoardKeyFace {
  const action = latinKeysAction(code);
  const corner = ownCharacter(code);
  const base = { ...withAction(latinKeyId(code), action), corner, w: 1 };
  const digit = /^Digit([0-9])$/.exec(code);
  const meaning = digit ? digit[1] : PHYSICAL_BASA.get(code);
  if (!meaning || !action) return { ...base, label: '', size: 11, look: 'inert', name: corner };
  if (code === 'Quote') return { ...base, label: breakLabel, size: 11, look: 'mark', name: breakLabel };
  const face = (glyph: string | undefined, look: KeyLook, hue?: number): BoardKeyFace => ({
    ...base,
    glyph,
    label: meaning,
    size: glyph ? 7.5 : 11,
    look,
    hue,
    name: meaning,
  });
  const cons = consonantOfSpelling(meaning);
  if (cons) return face(bareGlyph(cons), 'group', keyGroupHue(meaning));
  if (/^[aeiou]$/.test(meaning)) return face(mandombeText(meaning), 'vowel');
  return face(numeralGlyph(meaning), 'plain');
}

/** The four staggered rows of the Latin-keys board, spacers included. */
export function latinKeysRows(breakLabel: string): BoardCell[][] {
  return LATIN_ROWS.map(({ codes, before, after }) => {
    const cells: BoardCell[] = codes.map((code) => latinKeyFace(code, breakLabel));
    if (before) cells.unshift({ spacer: before });
    if (after) cells.push({ spacer: after });
    return cells;
  });
}
