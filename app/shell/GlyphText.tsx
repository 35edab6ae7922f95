// Latin text drawn as Mandombe: runs of glyphs in the glyph face, and letters that have no zita
// in a serif face. The glyph font also covers ASCII with unrelated glyph pieces, so a letter
// left in Latin must never be drawn in it.
import type { CSSProperties } from 'preact';
import { tokenise } from '../core/index.ts';
import type { GlyphToken } from '../core/types.ts';

export const GLYPH_FACE = "'MandombeSingle', serif";
export const LITERAL_FACE = "'Liberation Serif', Georgia, serif";

export interface Run {
  literal: boolean;
  text: string;
}

/** Joins tokens into runs of one face each. */
export function glyphRuns(tokens: readonly GlyphToken[]): Run[] {
  const runs: Run[] = [];
  for (const t of tokens) {
    const literal = t.kind === 'flag' || t.kind === 'lit';
    const text = literal ? t.latin : t.g;
    if (text === '') continue;
    const last = runs[runs.length - 1];
    if (last && last.literal === literal) last.text += text;
    else runs.push({ literal, text });
  }
  return runs;
}

export function GlyphText(props: { latin: string; style?: CSSProperties; class?: string }) {
  // The glyph face is named in the element's own style: e-ink mode thickens exactly those.
  return (
    <div class={props.class} style={{ fontFamily: GLYPH_FACE, ...props.style }}>
      <RunSpans runs={glyphRuns(tokenise(props.latin))} />
    </div>
  );
}

/** Runs as spans, each in its own face, inside an element that gives the size. */
export function RunSpans({ runs }: { runs: readonly Run[] }) {
  return (
    <>
      {runs.map((r, i) =>
        r.literal ? (
          <span key={i} style={{ fontFamily: LITERAL_FACE, fontSize: '0.72em' }}>
            {r.text}
          </span>
        ) : (
          <span key={i} style={{ fontFamily: GLYPH_FACE }}>
            {r.text}
          </span>
        ),
      )}
    </>
  );
}
