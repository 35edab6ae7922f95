// The palette's buttons: the consonants of the group table by position, the vowels, and the
// keys of the numeral table, each with the text it inserts and the glyph it shows.
import {
  composeSyllable,
  consonantSpelling,
  GROUPS,
  hasBareSyllable,
  mandombeText,
  nasalForm,
  numeralGlyph,
} from '../../core/index.ts';

export interface ConsonantButton {
  /** The text inserted at the caret, also the tooltip. */
  text: string;
  /** The glyph shown above it, or '' when the consonant has no form to show. */
  glyph: string;
  hue: number;
  /** Whether the bare spelling is a syllable of its own (drawn smaller under its glyph). */
  bare: boolean;
}

export interface PlainButton {
  text: string;
  glyph: string;
}

/** Five rows (consonant positions) of one button per group, in group-table order. */
export function paletteGrid(nasal: boolean): ConsonantButton[][] {
  const rows: ConsonantButton[][] = [];
  for (let r = 0; r < 5; r++) {
    rows.push(
      GROUPS.map((group) => {
        const consonant = group.cons[r];
        const spelling = consonantSpelling(consonant);
        const bare = hasBareSyllable(consonant);
        return {
          text: nasal ? nasalForm(spelling) : spelling,
          glyph: bare || nasal ? composeSyllable(consonant, 'NONE', nasal).g : '',
          hue: group.hue,
          bare,
        };
      }),
    );
  }
  return rows;
}

const VOWELS = ['a', 'e', 'i', 'o', 'u'];

export function vowelRow(): PlainButton[] {
  return VOWELS.map((v) => ({ text: v, glyph: mandombeText(v) }));
}

/** The numeral table's keys in its own order. */
export const NUMERAL_KEYS = '0123456789,!?;:.';

export function marksRow(): PlainButton[] {
  return [...NUMERAL_KEYS].map((k) => ({ text: k, glyph: numeralGlyph(k) ?? '' }));
}
