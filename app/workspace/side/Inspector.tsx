// The inspector: the selected token's glyph, spelling and code point, and what it is.
import type { GlyphToken } from '../../core/types.ts';
import type { Catalogue } from '../../i18n/index.ts';
import { GLYPH_FACE, LITERAL_FACE } from '../../shell/GlyphText.tsx';
import { groupInk } from '../../shell/colors.ts';
import { codePointText, inspectorRows, type InspectorRow } from './inspector.ts';

const TONES: Record<Exclude<InspectorRow['tone'], 'group'>, string> = {
  ink: 'var(--ink)',
  soft: 'var(--ink-soft)',
  muted: 'var(--muted)',
  flag: 'var(--flag)',
};

const toneColor = (row: InspectorRow): string =>
  row.tone === 'group' ? groupInk(row.hue ?? 0) : TONES[row.tone];

export function Inspector({ c, token }: { c: Catalogue; token: GlyphToken | null }) {
  return (
    <div class="inspector">
      <span class="side-label">{c.desk.selectedZita}</span>
      {token === null ? (
        <p class="inspect-empty">{c.desk.inspectEmpty}</p>
      ) : (
        <>
          <div class="inspect-card">
            <span
              class="inspect-glyph"
              style={{ fontFamily: token.kind === 'flag' || token.kind === 'lit' ? LITERAL_FACE : GLYPH_FACE }}
            >
              {token.g}
            </span>
            <div class="inspect-names">
              <span class="inspect-latin">{token.latin}</span>
              <span class="inspect-cp">{codePointText(token.cp)}</span>
            </div>
          </div>
          <dl class="inspect-rows">
            {inspectorRows(token, c).map((row) => (
              <div key={row.label} class="inspect-row">
                <dt>{row.label}</dt>
                <dd style={{ color: toneColor(row) }}>{row.value}</dd>
              </div>
            ))}
          </dl>
        </>
      )}
    </div>
  );
}
