// Colours of the consonant groups, as CSS colour texts built from the theme's tokens, so that the
// same text follows the light, dark and e-ink sets without re-rendering.

import { GROUPS } from '../core/index.ts';

/**
 * E-ink mode draws the groups in four grey steps, numbered by group, so a hue is turned back
 * into its group's number (the group table is the engine's, read when it is loaded).
 */
function groupOfHue(hue: number): number {
  return GROUPS.findIndex((g) => g.hue === hue);
}

/** Whether the page is in e-ink mode, as the shell marks it on the root element. */
export function einkActive(): boolean {
  return (
    typeof document !== 'undefined' &&
    document.documentElement.getAttribute('data-eink') === 'on'
  );
}

/** Background of a group's keys. */
export function groupTint(hue: number): string {
  if (einkActive()) {
    // A hue that belongs to no group still gets a grey rather than no colour at all.
    const group = Math.max(0, groupOfHue(hue));
    return `var(--eink-tint-${group})`;
  }
  return 'oklch(var(--tint-l) var(--tint-c) ' + hue + ')';
}

/** Text and glyph colour of a group. */
export function groupInk(hue: number): string {
  if (einkActive()) return 'var(--eink-ink)';
  return 'oklch(var(--group-ink-l) var(--group-ink-c) ' + hue + ')';
}
