// What the inspector says about the selected token: its code point and a row per property.
import { GROUPS, groupPosition, TEMPO_LABELS } from '../../core/index.ts';
import type { GlyphToken } from '../../core/types.ts';
import type { Catalogue } from '../../i18n/index.ts';

const NONE = '—';

/** "U+" and at least four upper-case hexadecimal digits, or "—" without a code point. */
export function codePointText(cp: number | undefined): string {
  return cp === undefined ? NONE : `U+${cp.toString(16).toUpperCase().padStart(4, '0')}`;
}

export type RowTone = 'ink' | 'soft' | 'muted' | 'flag' | 'group';

export interface InspectorRow {
  label: string;
  value: string;
  tone: RowTone;
  /** The group's hue, for tone 'group'. */
  hue?: number;
}

export function inspectorRows(t: GlyphToken, c: Catalogue): InspectorRow[] {
  const d = c.desk;
  if (t.kind === 'flag') {
    return [
      { label: d.kSpelling, value: t.latin, tone: 'flag' },
      { label: d.kStatus, value: d.flagStatus, tone: 'flag' },
      { label: d.kWhy, value: d.flagWhy, tone: 'soft' },
    ];
  }
  if (t.kind !== 'zita') {
    return [{ label: d.kKind, value: t.kind === 'pua' ? d.kindPua : d.kindLit, tone: 'ink' }];
  }
  const place = groupPosition(t.cp);
  const group = place ? GROUPS[place.g] : undefined;
  return [
    { label: d.kSpelling, value: t.latin, tone: 'ink' },
    group
      ? { label: d.kGroup, value: group.n, tone: 'group', hue: group.hue }
      : { label: d.kGroup, value: NONE, tone: 'muted' },
    { label: d.kFamilia, value: group?.fam ?? NONE, tone: 'ink' },
    { label: d.kTempo, value: place ? (TEMPO_LABELS[place.tempo] ?? NONE) : NONE, tone: 'ink' },
    { label: d.kCoda, value: t.coda ? d.codaYes : d.codaNo, tone: 'ink' },
    { label: d.kCodepoint, value: `${codePointText(t.cp)} · ${d.pua}`, tone: 'soft' },
  ];
}
