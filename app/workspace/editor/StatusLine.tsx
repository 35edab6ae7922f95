// The editor's status line: what was converted, and what was left in Latin.
import { memo } from '../../shell/memo.ts';
import { syllableSpellingCount } from '../../core/index.ts';
import { flagCountFragment, type Catalogue } from '../../i18n/index.ts';
import type { StatusCounts } from './statusCounts.ts';

function Count({ n, label }: { n: number; label: string }) {
  return (
    <span class="desk-stat">
      <b>{n}</b> {label}
    </span>
  );
}

// Drawn again only when the counts do, which follow the text a frame late.
export const StatusLine = memo(function StatusLine({ c, counts }: { c: Catalogue; counts: StatusCounts }) {
  return (
    <footer class="desk-status no-print">
      <Count n={counts.zita} label={c.desk.statZita} />
      <Count n={counts.coda} label={c.desk.statCoda} />
      <Count n={counts.chars} label={c.desk.statChars} />
      <Count n={syllableSpellingCount()} label={c.desk.statSpellings} />
      <span class="desk-status-gap" />
      {counts.flags > 0 ? (
        <span class="desk-status-flags">
          {counts.flags}
          {flagCountFragment(c, counts.flags)}
        </span>
      ) : (
        <span class="desk-status-ok">{c.desk.allConverted}</span>
      )}
    </footer>
  );
});
