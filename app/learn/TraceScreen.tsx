// The Trace screen: one zita of the practice list as a faint guide, traced with the pointer and
// scored on Check; a pass counts and unlocks the next zita.
import { useEffect, useRef, useState } from 'preact/hooks';
import {
  isFontLoaded,
  scoreTrace,
  type TracePoint,
  type TraceResult,
  type TraceStroke,
} from '../core/index.ts';
import type { Catalogue } from '../i18n/index.ts';
import { ensureEngineFont } from '../shell/mandombeFont.ts';
import type { ProgressStore } from '../stores/index.ts';
import { practiceIndex, practiceList } from './practice.ts';
import { TraceResultCard } from './TraceResultCard.tsx';
import { TraceSurface } from './TraceSurface.tsx';
import './learn.css';

interface Props {
  c: Catalogue;
  progress: ProgressStore;
}

export function TraceScreen({ c, progress }: Props) {
  const [strokes, setStrokes] = useState<readonly TraceStroke[]>([]);
  const [result, setResult] = useState<TraceResult | null>(null);
  const current = useRef(strokes);
  current.current = strokes;
  const list = practiceList();
  const index = practiceIndex(progress.traceI);
  const entry = list[index];

  // Read the font ahead, so that the first Check answers at once.
  useEffect(() => {
    ensureEngineFont().catch(() => undefined);
  }, []);

  const edit = (next: readonly TraceStroke[]) => {
    setStrokes(next);
    setResult(null);
  };
  const score = (drawn: readonly TraceStroke[]) => {
    const scored = scoreTrace(entry.g, drawn);
    setResult(scored);
    if (scored?.pass) progress.bumpTracePassed();
  };
  const check = () => {
    if (isFontLoaded()) {
      score(strokes);
      return;
    }
    const drawn = strokes;
    // Drawing on while the font is read makes that Check moot.
    ensureEngineFont()
      .then(() => {
        if (current.current === drawn) score(drawn);
      })
      .catch(() => undefined);
  };
  const next = () => {
    if (!result?.pass) return;
    progress.advanceTrace();
    edit([]);
  };

  return (
    <section class="screen trace-screen">
      <header class="trace-header">
        <p class="eyebrow">{c.traceEyebrow}</p>
        <h1 class="screen-title">{c.traceTitle}</h1>
      </header>
      <div class="trace-position">
        <span class="trace-spelling">{entry.latin}</span>
        <span class="trace-count">
          {c.glyphOf}
          {index + 1}/{list.length}
        </span>
      </div>
      <TraceSurface
        glyph={entry.g}
        strokes={strokes}
        label={c.traceTitle}
        onStart={(p: TracePoint) => {
          setStrokes((s) => [...s, [p]]);
          setResult(null);
        }}
        onMove={(p: TracePoint) =>
          setStrokes((s) => (s.length === 0 ? s : [...s.slice(0, -1), [...s[s.length - 1], p]]))
        }
      />
      <div class="trace-buttons">
        <button type="button" class="trace-btn" onClick={() => edit([])}>
          {c.clear}
        </button>
        <button type="button" class="trace-btn" onClick={() => edit(current.current.slice(0, -1))}>
          {c.undo}
        </button>
        <button type="button" class="trace-btn is-check" onClick={check}>
          {c.check}
        </button>
      </div>
      <TraceResultCard c={c} result={result} tPassed={progress.tPassed} onNext={next} />
    </section>
  );
}
