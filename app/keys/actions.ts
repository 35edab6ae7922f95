// What a Basa key does in an editor with a caret: the key actions of the desk boards, the accent
// variants of the vowel keys, and the physical Basa mapping that makes the computer's own keys
// type spellings by position. Every text produced is Latin spelling; the transliterator turns it
// into glyphs.
import { consonantSpelling, PHYSICAL_BASA_KEYS } from '../core/index.ts';
import type { BasaKind } from './layout.ts';

/** One edit for the receiving editor; a key without one is inert. */
export type KeyAction =
  /** Insert at the caret, replacing any selection; the caret goes after it. */
  | { readonly insert: string }
  /** Delete the selection, or else one unit before the caret. */
  | { readonly del: true }
  /** Toggle the editor's nasal-armed flag for the next insert. */
  | { readonly nasal: true }
  /** One character left from the selection's start, or right from its end. */
  | { readonly move: -1 | 1 }
  /** One line up from the selection's start, or down from its end. */
  | { readonly line: -1 | 1 };

const insert = (text: string): KeyAction => ({ insert: text });

// Function and mark keys by label; every other label of those kinds is inert. KIKAKU and the
// apostrophe key both write the syllable break mark.
const FUNCTION_ACTIONS: Readonly<Record<string, KeyAction>> = {
  NZILA: insert(' '),
  YINGETA: insert('\n'),
  VUTUKISA: { del: true },
  KIKAKU: insert("'"),
  SOBA: { nasal: true },
};

const MARK_ACTIONS: Readonly<Record<string, KeyAction>> = {
  "'": insert("'"),
  ',': insert(','),
  '!': insert('!'),
  '?': insert('?'),
  ';': insert(';'),
  '·': insert('.'),
  '•': insert(':'),
  '←': { move: -1 },
  '→': { move: 1 },
  '↑': { line: -1 },
  '↓': { line: 1 },
};

const VOWELS = 'AEIOU';

/** The action of a key of the Basa board, or undefined for an inert key. */
export function keyAction(kind: BasaKind, label: string): KeyAction | undefined {
  switch (kind) {
    case 'c':
      return /^[A-Z]$/.test(label) ? insert(consonantSpelling(label)) : undefined;
    case 'v':
      return label.length === 1 && VOWELS.includes(label) ? insert(label.toLowerCase()) : undefined;
    case 'n':
      return /^[0-9]$/.test(label) ? insert(label) : undefined;
    case 's':
      return label === 'NZILA' ? insert(' ') : undefined;
    case 'k':
      return Object.hasOwn(FUNCTION_ACTIONS, label) ? FUNCTION_ACTIONS[label] : undefined;
    case 'f':
      return Object.hasOwn(MARK_ACTIONS, label) ? MARK_ACTIONS[label] : undefined;
    default:
      return undefined;
  }
}

// ɛ́ and ɔ́ have no precomposed character: each is the open vowel followed by U+0301.
const ACCENTS: Readonly<Record<string, readonly string[]>> = {
  a: ['á', 'à', 'â', 'ǎ'],
  e: ['é', 'è', 'ê', 'ě', 'ɛ', 'ɛ\u0301'],
  i: ['í', 'ì', 'î', 'ǐ'],
  o: ['ó', 'ò', 'ô', 'ǒ', 'ɔ', 'ɔ\u0301'],
  u: ['ú', 'ù', 'û', 'ǔ', 'ü'],
};

/** The accented forms offered for a key that inserts a plain vowel, or undefined. */
export function accentVariants(action: KeyAction | undefined): readonly string[] | undefined {
  if (!action || !('insert' in action)) return undefined;
  return Object.hasOwn(ACCENTS, action.insert) ? ACCENTS[action.insert] : undefined;
}

/**
 * The physical Basa mapping: what each key of the computer's keyboard types, by its position
 * (KeyboardEvent.code, whatever the system's layout). `KeyU` is taken by the mapping but types
 * nothing (null). The table is the script engine's, which the input method reads too.
 */
export const PHYSICAL_BASA: Pick<ReadonlyMap<string, string | null>, 'get'> = {
  get: (code) => PHYSICAL_BASA_KEYS.get(code)?.text,
};

/**
 * What a mapped key types with Shift held: the nasal form of its spelling where the Nasal form
 * map lists one (b → mb, tch → ntsh, …), else the same text; Shift+Period types the full stop.
 */
export function shiftedText(code: string): string | null | undefined {
  return PHYSICAL_BASA_KEYS.get(code)?.shifted;
}

export interface PhysicalKeyEvent {
  code: string;
  shiftKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  metaKey: boolean;
}

export type PhysicalKeyResult =
  /** Type this text. */
  | { readonly type: 'text'; readonly text: string }
  /** The key belongs to the mapping but types nothing; the platform must not type either. */
  | { readonly type: 'consumed' }
  /** Not ours: the platform's own typing or shortcut applies. */
  | { readonly type: 'unhandled' };

const UNHANDLED: PhysicalKeyResult = { type: 'unhandled' };
const CONSUMED: PhysicalKeyResult = { type: 'consumed' };

/** What a key press types in Basa input mode. */
export function physicalKey(e: PhysicalKeyEvent): PhysicalKeyResult {
  // Shortcuts keep working in Basa mode.
  if (e.ctrlKey || e.altKey || e.metaKey) return UNHANDLED;
  const text = e.shiftKey ? shiftedText(e.code) : PHYSICAL_BASA.get(e.code);
  if (text === undefined) return UNHANDLED;
  if (text === null) return CONSUMED;
  return { type: 'text', text };
}

/**
 * The action of a key of the board that pictures the computer's keys: the unshifted text of the
 * mapping, or the digit of a digit key; none for keys that type nothing.
 */
export function latinKeysAction(code: string): KeyAction | undefined {
  const digit = /^Digit([0-9])$/.exec(code);
  if (digit) return insert(digit[1]);
  const text = PHYSICAL_BASA.get(code);
  return text ? insert(text) : undefined;
}
