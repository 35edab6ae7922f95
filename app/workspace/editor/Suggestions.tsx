// The word suggestions over the Latin text area: one chip per word, the first taken by Tab.
import { GlyphText } from '../../shell/GlyphText.tsx';
import type { Catalogue } from '../../i18n/index.ts';

interface Props {
  c: Catalogue;
  words: readonly string[];
  onAccept(word: string): void;
}

export function Suggestions({ c, words, onAccept }: Props) {
  return (
    <div class="desk-suggest">
      {words.map((w, i) => (
        <button
          key={w}
          type="button"
          tabIndex={-1}
          class={`desk-chip${i === 0 ? ' is-first' : ''}`}
          // The text area keeps the focus: the chip only writes into it.
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => onAccept(w)}
        >
          <GlyphText class="desk-chip-glyph" latin={w} />
          <span class="desk-chip-latin">{w}</span>
          {i === 0 && <span class="desk-chip-tab">{c.desk.suggestTab}</span>}
        </button>
      ))}
    </div>
  );
}
