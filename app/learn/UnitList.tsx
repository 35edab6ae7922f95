// The four lessons, each done once enough answers were right.
import { GROUPS } from '../core/index.ts';
import type { Catalogue, Unit } from '../i18n/index.ts';
import { groupInk, groupTint } from '../shell/colors.ts';
import { unitDone } from './quiz.ts';

export function UnitList({ c, learned }: { c: Catalogue; learned: number }) {
  // A catalogue that lacks the list shows no units rather than failing the screen.
  const units: readonly Unit[] = c.units ?? [];
  return (
    <ol class="unit-list">
      {units.map(([title, subtitle], i) => {
        const k = i + 1;
        const hue = GROUPS[i % GROUPS.length].hue;
        const done = unitDone(k, learned);
        return (
          <li key={k} class={`card learn-card unit-card${done ? ' is-done' : ''}`}>
            <span class="unit-number" style={{ background: groupTint(hue), color: groupInk(hue) }}>
              {k}
            </span>
            <span class="unit-text">
              <span class="unit-title">{title}</span>
              <span class="unit-subtitle">{subtitle}</span>
            </span>
            <span class="unit-state">{done ? c.unitDone : c.unitOpen}</span>
          </li>
        );
      })}
    </ol>
  );
}
