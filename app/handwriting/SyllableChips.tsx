// The recognised syllables as a scrolling row of chips: the picked candidate's glyph over its
// spelling. Tapping a chip tries that syllable's next best candidate.
import type { RecognisedSyllable } from '../core/index.ts';
import type { Catalogue } from '../i18n/index.ts';
import { GLYPH_FACE } from '../shell/GlyphText.tsx';
import { KeyButton } from '../keys/KeyButton.tsx';

interface Props {
  c: Catalogue;
  result: readonly RecognisedSyllable[];
  cycle(i: number): void;
}

export function SyllableChips({ c, result, cycle }: Props) {
  return (
    <div class="hand-chips">
      {result.map((s, i) => {
        const shown = s.ranked[s.pick];
        return (
          <KeyButton key={i} class="hand-chip" title={c.handTapFix} onPress={() => cycle(i)}>
            {/* The face is named inline, as on every glyph, so that e-ink mode treats it as one. */}
            <span class="hand-chip-glyph" style={{ fontFamily: GLYPH_FACE }}>
              {shown?.glyph ?? ''}
            </span>
            <span class="hand-chip-latin">{shown?.latin ?? ''}</span>
          </KeyButton>
        );
      })}
    </div>
  );
}
