// The quiz's questions: the six fixed drills, and a focus glyph handed over from the reader,
// each with its answer, the labels of its buttons and the caption naming the zita's place.
import {
  composeSyllable,
  groupOfConsonant,
  groupPosition,
  GROUPS,
  normalise,
  pickDistractors,
  TEMPO_LABELS,
  type ConsonantKey,
  type Group,
  type VowelKey,
} from '../core/index.ts';
import type { FocusGlyph } from '../shell/screens.ts';

export interface Drill {
  c: ConsonantKey;
  v: VowelKey;
  nasal: boolean;
  wrong: readonly string[];
}

export const DRILLS: readonly Drill[] = [
  { c: 'K', v: 'A', nasal: false, wrong: ['ta', 'nga', 'so'] },
  { c: 'M', v: 'O', nasal: false, wrong: ['mu', 'po', 'la'] },
  { c: 'T', v: 'I', nasal: false, wrong: ['ka', 'ne'] },
  { c: 'B', v: 'U', nasal: true, wrong: ['bu', 'nde', 'vo'] },
  { c: 'S', v: 'E', nasal: false, wrong: ['ze', 'fe', 'si'] },
  { c: 'G', v: 'A', nasal: false, wrong: ['ja', 'ya', 'pa'] },
];

export interface Question {
  glyph: string;
  answer: string;
  /** The answer and the wrong answers, ascending by character code. */
  labels: string[];
  /** família · group · tempo, or null when the zita has no place in the group table. */
  caption: string | null;
}

/** Ascending by UTF-16 code unit, as the buttons are laid out. */
function byCharCode(labels: readonly string[]): string[] {
  return [...labels].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

function captionOf(group: Group, tempo: number): string {
  return group.fam + ' · ' + group.n + ' · ' + TEMPO_LABELS[tempo];
}

export function drillQuestion(index: number): Question {
  const drill = DRILLS[((index % DRILLS.length) + DRILLS.length) % DRILLS.length];
  const zita = composeSyllable(drill.c, drill.v, drill.nasal);
  const group = groupOfConsonant(drill.c);
  return {
    glyph: zita.g,
    answer: zita.latin,
    labels: byCharCode([zita.latin, ...drill.wrong]),
    caption: group ? captionOf(group, group.cons.indexOf(drill.c)) : null,
  };
}

export function focusQuestion(focus: FocusGlyph): Question {
  const answer = normalise(focus.latin).text;
  const place = groupPosition(focus.cp);
  return {
    glyph: focus.g,
    answer,
    labels: byCharCode([answer, ...pickDistractors(answer, focus.cp)]),
    caption: place ? captionOf(GROUPS[place.g], place.tempo) : null,
  };
}

/** Unit k (1 to 4) is done once more than 3 · (k − 1) answers were right. */
export function unitDone(k: number, learned: number): boolean {
  return learned > 3 * (k - 1);
}
