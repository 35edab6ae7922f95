// What each key of the phone Basa board shows and does, from the Write screen's pending consonant
// and nasal switch and the board's own KIKAKU lock and highlighted group. The phone board has
// behaviour of its own, not the desk board's key actions: it writes through the Write screen's
// operations, and its SOBA keys are inert (the nasal switch is the grid keyboard's).
import {
  composeSyllable,
  consonantSpelling,
  groupOfConsonant,
  GROUPS,
  hasBareSyllable,
  mandombeText,
  numeralGlyph,
} from '../../core/index.ts';
import type { ConsonantKey, VowelKey } from '../../core/types.ts';
import type { Catalogue } from '../../i18n/index.ts';
import { consonantGlyph } from '../gridModel.ts';
import type { WriteSession } from '../useWriteSession.ts';
import { KEY_NOTES, keyId, type BasaKey, type KeyId } from '../../keys/layout.ts';

export interface PhoneBoardState {
  pending: ConsonantKey | null;
  nasal: boolean;
  kikaku: boolean;
  /** The name of the highlighted group, or null. */
  group: string | null;
}

/** The function keys that do something on the phone board; the others are shown inert. */
const WORKING = new Set(['VUTUKISA', 'YINGETA', 'NZILA', 'KIKAKU']);

export interface PhoneKeyFace {
  id: KeyId;
  key: BasaKey;
  /** Drawn in the Mandombe face. */
  glyph?: string;
  /** A consonant with no bare syllable shows its glyph with a, faded. */
  faded?: boolean;
  /** Small text: under the glyph, or the whole face of a key without one. */
  caption: string;
  title?: string;
  /** The accessible name: what the key writes or is, else its tooltip. */
  name?: string;
  disabled: boolean;
  /** Group hue of consonant and group keys. */
  hue?: number;
  /** A consonant of the highlighted group, or the highlighted group's own key. */
  highlighted: boolean;
  /** The pending consonant's key. */
  pending: boolean;
  /** A function key that works (drawn in ink), or KIKAKU while locked (clay). */
  live: boolean;
}

function base(key: BasaKey): PhoneKeyFace {
  return { id: keyId(key), key, caption: key.label, disabled: true, highlighted: false, pending: false, live: false };
}

export function phoneKeyFace(key: BasaKey, s: PhoneBoardState, c: Catalogue): PhoneKeyFace {
  const face = faceOf(key, s, c);
  return { ...face, name: key.kind === 'c' ? face.title : face.caption || face.title };
}

function faceOf(key: BasaKey, s: PhoneBoardState, c: Catalogue): PhoneKeyFace {
  const face = base(key);
  switch (key.kind) {
    case 'c': {
      const cons = key.label as ConsonantKey;
      const spelling = consonantSpelling(cons);
      const group = groupOfConsonant(cons);
      return {
        ...face,
        glyph: consonantGlyph(cons, s.nasal),
        faded: !hasBareSyllable(cons),
        caption: spelling,
        title: (s.nasal ? 'n' : '') + spelling,
        disabled: false,
        hue: group?.hue,
        highlighted: group !== undefined && group.n === s.group,
        pending: cons === s.pending,
      };
    }
    case 'v': {
      const letter = key.label.toLowerCase();
      const glyph =
        s.pending === null
          ? mandombeText(letter)
          : composeSyllable(s.pending, key.label as VowelKey, s.nasal).g;
      return { ...face, glyph, caption: letter, disabled: s.pending === null || glyph === '' };
    }
    case 'n':
      return { ...face, glyph: numeralGlyph(key.label), disabled: false };
    case 'm': {
      const group = GROUPS.find((g) => g.n === key.label);
      return {
        ...face,
        title: c.basaGroupHint,
        disabled: false,
        hue: group?.hue,
        highlighted: key.label === s.group,
      };
    }
    case 's':
      return { ...face, title: key.label, disabled: false };
    case 'f':
      return { ...face, title: c.basaMauveHint };
    case 'k': {
      const working = WORKING.has(key.label);
      return {
        ...face,
        title: Object.hasOwn(KEY_NOTES, key.label) ? KEY_NOTES[key.label] : undefined,
        disabled: !working,
        live: working,
      };
    }
  }
}

export interface PhoneBoardActions {
  session: WriteSession;
  kikaku: boolean;
  toggleKikaku(): void;
  toggleGroup(name: string): void;
}

/** Runs a press of an enabled key of the phone board. */
export function pressPhoneKey(key: BasaKey, a: PhoneBoardActions): void {
  const { session } = a;
  switch (key.kind) {
    case 'c': {
      const cons = key.label as ConsonantKey;
      if (a.kikaku) session.pickBare(cons);
      else session.pickConsonant(cons);
      return;
    }
    case 'v':
      session.compose(key.label as VowelKey);
      return;
    case 'n':
      session.append(key.label);
      return;
    case 'm':
      a.toggleGroup(key.label);
      return;
    case 's':
      session.append(' ');
      return;
    case 'k':
      if (key.label === 'VUTUKISA') session.deleteLast();
      else if (key.label === 'YINGETA') session.append('\n');
      else if (key.label === 'NZILA') session.append(' ');
      else if (key.label === 'KIKAKU') a.toggleKikaku();
      return;
    default:
      return;
  }
}
