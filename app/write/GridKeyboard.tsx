// The two-tap grid keyboard: a consonant from a grid laid out like the script (a column per
// group, a row per tempo), then its vowel. It holds no state: every key calls the Write
// screen's session.
import { useMemo, useRef } from 'preact/hooks';
import { GROUPS, TEMPO_LABELS, consonantSpelling, glideCompletion } from '../core/index.ts';
import type { Catalogue } from '../i18n/index.ts';
import { GLYPH_FACE } from '../shell/GlyphText.tsx';
import { groupInk, groupTint } from '../shell/colors.ts';
import { KeyButton } from '../keys/KeyButton.tsx';
import { useKeepFocus } from './keepFocus.ts';
import { consonantRows, familySpans, glideKeys, rowLabel, vowelKeys } from './gridModel.ts';
import type { WriteSession } from './useWriteSession.ts';

interface Props {
  c: Catalogue;
  session: WriteSession;
  latin: string;
  /** Only to draw the group colours again when e-ink mode changes. */
  eink: boolean;
}

/** Each row of the grid is inset this much more on both sides than the one above. */
const ROW_INSET = 9;

export function GridKeyboard({ c, session, latin, eink }: Props) {
  const { pending, nasal } = session;
  const rows = useMemo(() => consonantRows(pending, nasal), [pending, nasal, eink]);
  const vowels = useMemo(() => vowelKeys(pending, nasal), [pending, nasal]);
  const glide = useMemo(() => glideCompletion(latin), [latin]);
  const families = familySpans();
  const root = useRef<HTMLDivElement>(null);
  const keep = useKeepFocus(root);

  const step =
    pending === null ? c.step1 : c.step2 + (nasal ? 'n' : '') + consonantSpelling(pending);

  return (
    <div class="grid-kb" ref={root}>
      <div class="grid-kb-head">
        <span class="grid-kb-step">{step}</span>
        <KeyButton
          class={`grid-kb-nasal${nasal ? ' is-on' : ''}`}
          aria-pressed={nasal}
          onPress={session.toggleNasal}
        >
          {c.nasal}
        </KeyButton>
      </div>

      <div class="grid-kb-headings">
        <div class="grid-kb-cols">
          {families.map((f) => (
            <span key={f.name} class="grid-kb-family" style={{ gridColumn: `span ${f.span}` }}>
              {f.name}
            </span>
          ))}
        </div>
        <div class="grid-kb-cols">
          {GROUPS.map((g) => (
            <span key={g.n} class="grid-kb-group" style={{ color: groupInk(g.hue) }}>
              {g.n}
            </span>
          ))}
        </div>
      </div>

      <div class="grid-kb-grid">
        {rows.map((cells, r) => (
          <div key={r} class="grid-kb-row">
            <span class="grid-kb-rowlabel">{rowLabel(TEMPO_LABELS[r])}</span>
            <div class="grid-kb-cells" style={{ padding: `0 ${ROW_INSET * r}px` }}>
              {cells.map((cell) => (
                <KeyButton
                  key={cell.key}
                  class={`grid-kb-cell${cell.selected ? ' is-pending' : ''}`}
                  aria-label={cell.label}
                  aria-pressed={cell.selected}
                  data-consonant={cell.key}
                  style={{
                    background: groupTint(cell.hue),
                    color: groupInk(cell.hue),
                    borderBottomColor: cell.selected ? undefined : groupInk(cell.hue),
                  }}
                  onPress={() => session.pickConsonant(cell.key)}
                >
                  <span class="grid-kb-glyph" style={{ fontFamily: GLYPH_FACE }}>
                    {cell.glyph}
                  </span>
                  <span class="grid-kb-label">{cell.label}</span>
                </KeyButton>
              ))}
            </div>
          </div>
        ))}
      </div>

      <div class="grid-kb-section">
        <span class={`grid-kb-caption${pending !== null ? ' is-live' : ''}`}>bisimba</span>
        <div class="grid-kb-row">
          <span class="grid-kb-rowlabel" />
          <div class="grid-kb-vowels">
            {vowels.map((v) => {
              const label = v.vowel === 'NONE' ? c.bare : v.label;
              return (
                <KeyButton
                  key={v.vowel}
                  class={`grid-kb-vowel${v.active ? ' is-active' : ''}`}
                  disabled={!v.active}
                  aria-label={label}
                  // Writing the syllable darkens the vowel row: back to its consonant.
                  onPress={keep(`[data-consonant="${pending}"]`, () => session.compose(v.vowel))}
                >
                  <span class="grid-kb-glyph" style={{ fontFamily: GLYPH_FACE }}>
                    {v.glyph}
                  </span>
                  <span class="grid-kb-label">{label}</span>
                </KeyButton>
              );
            })}
          </div>
        </div>
      </div>

      {glide && glide.opts.length > 0 && (
        <div class="grid-kb-section grid-kb-glide">
          <span class="grid-kb-caption">{glide.stem + c.glideCaption}</span>
          <div class="grid-kb-row">
            <span class="grid-kb-rowlabel" />
            <div class="grid-kb-glides">
              {glideKeys(glide).map((o) => (
                <KeyButton
                  key={o.spelling}
                  class="grid-kb-option"
                  aria-label={o.spelling}
                  // The strip goes once its stem is replaced: on to the space key.
                  onPress={keep('.grid-kb-space', () => session.chooseGlide(glide, o.spelling))}
                >
                  <span class="grid-kb-glyph" style={{ fontFamily: GLYPH_FACE }}>
                    {o.glyph}
                  </span>
                  <span class="grid-kb-label">{o.spelling}</span>
                </KeyButton>
              ))}
            </div>
          </div>
        </div>
      )}

      <div class="grid-kb-bottom">
        <KeyButton class="grid-kb-space" onPress={() => session.append(' ')}>
          {c.space}
        </KeyButton>
        <KeyButton
          class="grid-kb-return"
          aria-label={c.lineBreak}
          onPress={() => session.append('\n')}
        >
          ↵
        </KeyButton>
        <KeyButton class="grid-kb-delete" onPress={session.deleteLast}>
          {c.bksp}
        </KeyButton>
      </div>
    </div>
  );
}
