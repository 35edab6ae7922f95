// The result of the last Check: the score and its message, the figures, and Next, which only a
// pass unlocks.
import type { TraceResult } from '../core/index.ts';
import type { Catalogue } from '../i18n/index.ts';

interface Props {
  c: Catalogue;
  result: TraceResult | null;
  tPassed: number;
  onNext(): void;
}

function messageOf(c: Catalogue, result: TraceResult | null): string {
  if (!result) return c.traceEmpty;
  if (result.pass) return c.passed;
  // The score alone was reached, by ink that mostly lies off the glyph.
  return result.score >= 65 ? c.stayInside : c.needScore;
}

export function TraceResultCard({ c, result, tPassed, onNext }: Props) {
  const state = !result ? 'none' : result.pass ? 'pass' : 'below';
  return (
    <section class={`card trace-result is-${state}`} aria-live="polite">
      <div class="trace-result-head">
        <span class="trace-score">{result ? `${result.score}%` : '—'}</span>
        <span class="trace-message">{messageOf(c, result)}</span>
      </div>
      <p class="trace-figures">
        {result
          ? `${result.cov}% ${c.covered} · ${result.prec}% ${c.inside}`
          : `${tPassed}${c.tracedWord}`}
      </p>
      <button type="button" class="trace-next" disabled={!result?.pass} onClick={onNext}>
        {result?.pass ? c.nextGlyph : c.locked}
      </button>
    </section>
  );
}
