// The word suggestions over the Latin text area: one chip per word, the first taken by Tab.
// The words change on nearly every keystroke; the chips are kept and only their words written
// anew, and the row is not drawn again at all while the words stay the same.
import { memo } from '../../shell/memo.ts';
import { GlyphText } from '../../shell/GlyphText.tsx';
import type { Catalogue } from '../../i18n/index.ts';

interface Props {
  c: Catalogue;
  words: readonly string[];
  /** Called with the word of the chip taken; expected to stay the same function. */
  onAccept(word: string): void;
}

const sameWords = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((w, i) => w === b[i]);

export const Suggestions = memo(
  function Suggestions({ c, words, onAccept }: Props) {
    return (
      <div class="desk-suggest">
        {words.map((w, i) => (
          <button
            key={i}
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
  },
  (a, b) => a.c === b.c && a.onAccept === b.onAccept && sameWords(a.words, b.words),
);
