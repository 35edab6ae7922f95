// The reading of one zita: its glyph, spelling, group and família, and when pinned a way to go
// and practise it.
import { GROUPS, groupPosition } from '../../core/index.ts';
import type { GlyphToken } from '../../core/types.ts';
import type { Catalogue } from '../../i18n/index.ts';
import { GLYPH_FACE } from '../../shell/GlyphText.tsx';
import { bubblePlace } from './paging.ts';
import type { FocusGlyph } from '../../shell/screens.ts';

/** What the reader hands to practice: the glyph as drawn, its spelling and its code point. */
export type PracticeGlyph = FocusGlyph;

export interface Reading {
  /** Token index. */
  i: number;
  /** The token's box on screen, and its horizontal centre. */
  x: number;
  left: number;
  right: number;
  top: number;
  bottom: number;
  pinned: boolean;
  /** The layout it was shown in; any other layout hides it. */
  key: string;
}

/** The group line: name · família, and · nasal coda on a zita that carries one; '' without a group. */
export function groupLine(t: GlyphToken, c: Catalogue): string {
  const place = groupPosition(t.cp);
  if (!place) return '';
  const group = GROUPS[place.g];
  return `${group.n} · ${group.fam}${t.coda ? ` · ${c.desk.kCoda}` : ''}`;
}

interface Props {
  c: Catalogue;
  reading: Reading;
  token: GlyphToken;
  onPractice?: (glyph: PracticeGlyph) => void;
}

export function ReadingBubble({ c, reading, token, onPractice }: Props) {
  const place = bubblePlace(reading);
  const line = groupLine(token, c);
  return (
    <div
      class={`rd-bubble${reading.pinned ? ' is-pinned' : ''}${place.below ? ' is-below' : ''}`}
      role={reading.pinned ? 'dialog' : 'tooltip'}
      aria-label={token.latin}
      style={{ left: `${place.x}px`, top: `${place.y}px` }}
    >
      <span class="rd-bubble-glyph" style={{ fontFamily: GLYPH_FACE }}>
        {token.g}
      </span>
      <span class="rd-bubble-latin">{token.latin}</span>
      {line && <span class="rd-bubble-group">{line}</span>}
      {reading.pinned && onPractice && (
        <button
          type="button"
          class="rd-practice"
          onClick={() => onPractice({ g: token.g, latin: token.latin, cp: token.cp })}
        >
          {`${c.desk.practiceLearn} →`}
        </button>
      )}
    </div>
  );
}
