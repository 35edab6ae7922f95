// The palette: every consonant, vowel, numeral and mark as a button that types its spelling at
// the editor's caret. The nasal toggle changes only the consonant grid.
import { useMemo } from 'preact/hooks';
import type { Catalogue } from '../../i18n/index.ts';
import { GLYPH_FACE } from '../../shell/GlyphText.tsx';
import { groupInk, groupTint } from '../../shell/colors.ts';
import { marksRow, paletteGrid, vowelRow, type PlainButton } from './palette.ts';

interface Props {
  c: Catalogue;
  nasal: boolean;
  onNasal(): void;
  insert(text: string): void;
}

// A press never takes the focus from the editor's text area; the click then types there.
const keepFocus = (e: MouseEvent) => e.preventDefault();

export function Palette({ c, nasal, onNasal, insert }: Props) {
  const grid = useMemo(() => paletteGrid(nasal), [nasal]);
  const vowels = useMemo(vowelRow, []);
  const marks = useMemo(marksRow, []);
  return (
    <div class="palette">
      <div class="palette-top">
        <span class="side-label">{c.desk.clickToInsert}</span>
        <button
          type="button"
          class={`desk-mini${nasal ? ' is-pressed' : ''}`}
          aria-pressed={nasal}
          onMouseDown={keepFocus}
          onClick={onNasal}
        >
          {c.desk.nasal}
        </button>
      </div>
      <div class="palette-grid">
        {grid.map((row, r) => (
          <div key={r} class="palette-row">
            {row.map((b) => (
              <button
                key={b.text}
                type="button"
                class="palette-key is-consonant"
                title={b.text}
                aria-label={b.text}
                style={{ background: groupTint(b.hue) }}
                onMouseDown={keepFocus}
                onClick={() => insert(b.text)}
              >
                <span class="palette-glyph" style={{ fontFamily: GLYPH_FACE }}>
                  {b.glyph}
                </span>
                <span class="palette-text" style={{ color: groupInk(b.hue), fontSize: b.bare ? '9px' : '12px' }}>
                  {b.text}
                </span>
              </button>
            ))}
          </div>
        ))}
      </div>
      <div class="palette-row">
        {vowels.map((b) => (
          <PlainKey key={b.text} class="palette-key is-vowel" button={b} insert={insert} />
        ))}
      </div>
      <div class="palette-marks">
        {marks.map((b) => (
          <PlainKey key={b.text} class="palette-mark" button={b} insert={insert} />
        ))}
      </div>
    </div>
  );
}

/** A vowel or a mark: its glyph over the text it types. */
function PlainKey(props: { class: string; button: PlainButton; insert(text: string): void }) {
  const { text, glyph } = props.button;
  return (
    <button
      type="button"
      class={props.class}
      title={text}
      aria-label={text}
      onMouseDown={keepFocus}
      onClick={() => props.insert(text)}
    >
      <span class="palette-glyph" style={{ fontFamily: GLYPH_FACE }}>
        {glyph}
      </span>
      <span class="palette-text">{text}</span>
    </button>
  );
}
