// What the grid keyboard shows, derived from the script engine's tables and the Write screen's
// pending consonant and nasal switch. The keyboard itself only draws this.
import {
  composeSyllable,
  consonantSpelling,
  FAMILIES,
  GROUPS,
  hasBareSyllable,
  mandombeText,
  TEMPO_LABELS,
  VOWEL_ORDER,
} from '../core/index.ts';
import type { ComposeVowel, ConsonantKey, GlideCompletion } from '../core/types.ts';

export interface ConsonantCell {
  key: ConsonantKey;
  glyph: string;
  label: string;
  hue: number;
  selected: boolean;
}

export interface VowelKeyModel {
  vowel: ComposeVowel;
  glyph: string;
  label: string;
  active: boolean;
}

export interface GlideKey {
  spelling: string;
  glyph: string;
}

/** "1º · 0°" reads "0°" beside its row; the Nzanza row reads "nz". */
export function rowLabel(tempoLabel: string): string {
  const dot = tempoLabel.indexOf(' · ');
  if (dot >= 0) return tempoLabel.slice(dot + 3);
  return tempoLabel.toLowerCase().startsWith('nz') ? 'nz' : tempoLabel;
}

/** The glyph a consonant stands for on its own: bare where it can be, else with the vowel a. */
export function consonantGlyph(key: ConsonantKey, nasal: boolean): string {
  return composeSyllable(key, hasBareSyllable(key) ? 'NONE' : 'A', nasal).g;
}

/** Family headings with the number of group columns each stands over, in table order. */
export function familySpans(): { name: string; span: number }[] {
  return FAMILIES.map((f) => ({
    name: f.name,
    span: GROUPS.filter((g) => g.fam === f.name).length,
  })).filter((f) => f.span > 0);
}

/** Five rows (tempos) of four cells (groups in table order). */
export function consonantRows(pending: ConsonantKey | null, nasal: boolean): ConsonantCell[][] {
  return TEMPO_LABELS.map((_, r) =>
    GROUPS.map((g) => {
      const key = g.cons[r];
      return {
        key,
        glyph: consonantGlyph(key, nasal),
        label: (nasal ? 'n' : '') + consonantSpelling(key),
        hue: g.hue,
        selected: key === pending,
      };
    }),
  );
}

export function vowelKeys(pending: ConsonantKey | null, nasal: boolean): VowelKeyModel[] {
  const keys: VowelKeyModel[] = VOWEL_ORDER.map((v) => {
    if (pending === null) {
      const letter = v.toLowerCase();
      return { vowel: v, glyph: mandombeText(letter), label: letter, active: false };
    }
    const z = composeSyllable(pending, v, nasal);
    return { vowel: v, glyph: z.g, label: z.latin, active: z.g !== '' };
  });
  const bare = pending !== null && hasBareSyllable(pending);
  keys.push({
    vowel: 'NONE',
    glyph: bare ? composeSyllable(pending, 'NONE', nasal).g : '',
    label: '',
    active: bare,
  });
  return keys;
}

const GLIDE_ORDER = 'aeiou';

export function glideKeys(glide: GlideCompletion): GlideKey[] {
  return [...glide.opts]
    .sort((a, b) => GLIDE_ORDER.indexOf(a.v.toLowerCase()) - GLIDE_ORDER.indexOf(b.v.toLowerCase()))
    .map((o) => ({ spelling: o.key, glyph: mandombeText(o.key) }));
}
