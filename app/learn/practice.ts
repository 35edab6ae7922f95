// The trace practice list: every consonant of the group table, group by group, with each vowel
// in order (never nasal), as Compose syllable spells and draws it.
import { composeSyllable, groups, VOWEL_ORDER } from '../core/index.ts';

export interface PracticeEntry {
  g: string;
  latin: string;
}

let list: readonly PracticeEntry[] | null = null;

export function practiceList(): readonly PracticeEntry[] {
  list ??= Object.freeze(
    groups().flatMap((group) =>
      group.cons.flatMap((c) =>
        VOWEL_ORDER.map((v) => {
          const { g, latin } = composeSyllable(c, v, false);
          return { g, latin };
        }),
      ),
    ),
  );
  return list;
}

/** The entry shown for a count of zita moved past: the count modulo the list's length. */
export function practiceIndex(traceI: number): number {
  const n = practiceList().length;
  return ((Math.trunc(traceI) % n) + n) % n;
}
