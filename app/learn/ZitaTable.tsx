// The table of consonant zita: the two famílias over their groups, then one row per tempo,
// each narrower than the one above, with the Nzanza row set off by a divider.
import { Fragment } from 'preact';
import {
  composeSyllable,
  consonantSpelling,
  FAMILIES,
  GROUPS,
  hasBareSyllable,
  TEMPO_LABELS,
  type ConsonantKey,
  type Group,
} from '../core/index.ts';
import type { Catalogue } from '../i18n/index.ts';
import { groupInk, groupTint } from '../shell/colors.ts';
import { GLYPH_FACE } from '../shell/GlyphText.tsx';

function ZitaCell({ group, consonant, tempo }: { group: Group; consonant: ConsonantKey; tempo: number }) {
  const spelling = consonantSpelling(consonant);
  const bare = hasBareSyllable(consonant) ? composeSyllable(consonant, 'NONE').g : null;
  return (
    <div
      class="zita-cell"
      style={{ height: `${46 - 1.5 * tempo}px`, background: groupTint(group.hue) }}
    >
      {bare !== null && (
        <span class="zita-cell-glyph" style={{ fontFamily: GLYPH_FACE, fontSize: `${22 - 0.75 * tempo}px` }}>
          {bare}
        </span>
      )}
      <span
        class="zita-cell-latin"
        style={{ color: groupInk(group.hue), fontSize: bare !== null ? '8px' : '14px' }}
      >
        {spelling}
      </span>
    </div>
  );
}

export function ZitaTable({ c }: { c: Catalogue }) {
  const last = TEMPO_LABELS.length - 1;
  return (
    <section class="card learn-card zita-table-card">
      <h2 class="learn-card-title">{c.tableTitle}</h2>
      <div class="zita-table" role="table" aria-label={c.tableTitle}>
        <div class="zita-row zita-families" role="row">
          <span />
          {FAMILIES.map((f) => (
            <span key={f.name} class="zita-family" role="columnheader">
              {f.name}
            </span>
          ))}
        </div>
        <div class="zita-row" role="row">
          <span />
          {GROUPS.map((g) => (
            <span key={g.n} class="zita-group" role="columnheader" style={{ color: groupInk(g.hue) }}>
              {g.n}
            </span>
          ))}
        </div>
        {TEMPO_LABELS.map((label, t) => (
          <Fragment key={label}>
            {t === last && (
              <div class="zita-divider">
                <span>{c.nzanzaFoot}</span>
              </div>
            )}
            <div class="zita-row" role="row" style={{ margin: `0 ${9 * t}px` }}>
              <span class="zita-tempo" role="rowheader">
                {label}
              </span>
              {GROUPS.map((g) => (
                <ZitaCell key={g.n} group={g} consonant={g.cons[t]} tempo={t} />
              ))}
            </div>
          </Fragment>
        ))}
      </div>
      <p class="zita-note">{c.tableNote}</p>
    </section>
  );
}
