// The Learn screen: heading, the quiz on the fixed drills (or once on a focus glyph handed over
// from the reader), the zita table and the units.
import { useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { Catalogue } from '../i18n/index.ts';
import type { ProgressStore } from '../stores/index.ts';
import type { FocusGlyph } from '../shell/screens.ts';
import { drillQuestion, focusQuestion } from './quiz.ts';
import { QuizCard } from './QuizCard.tsx';
import { UnitList } from './UnitList.tsx';
import { ZitaTable } from './ZitaTable.tsx';
import './learn.css';

interface Props {
  c: Catalogue;
  progress: ProgressStore;
  focus: FocusGlyph | null;
  onFocusDone(): void;
}

export function LearnScreen({ c, progress, focus, onFocusDone }: Props) {
  const [drill, setDrill] = useState(0);
  const [chosen, setChosen] = useState<string | null>(null);
  const glyph = useRef<HTMLDivElement>(null);
  const question = useMemo(
    () => (focus ? focusQuestion(focus) : drillQuestion(drill)),
    [focus, drill],
  );

  // A focus glyph is a new question: whatever was answered before does not carry over (not even
  // for one frame), and the glyph is brought to the middle of the view.
  useLayoutEffect(() => {
    if (!focus) return;
    setChosen(null);
    glyph.current?.scrollIntoView({ block: 'center' });
  }, [focus]);

  const answer = (label: string) => {
    if (chosen !== null) return;
    progress.bumpStreak(label === question.answer);
    setChosen(label);
  };
  const next = () => {
    if (chosen === null) return;
    setChosen(null);
    if (focus) onFocusDone();
    else setDrill((d) => d + 1);
  };

  return (
    <section class="screen learn-screen">
      <header class="learn-header">
        <p class="eyebrow">{c.learnEyebrow}</p>
        <h1 class="screen-title">{c.learnTitle}</h1>
      </header>
      <QuizCard
        c={c}
        question={question}
        chosen={chosen}
        streak={progress.streak}
        learned={progress.learned}
        glyphRef={glyph}
        onAnswer={answer}
        onNext={next}
      />
      <ZitaTable c={c} />
      <UnitList c={c} learned={progress.learned} />
    </section>
  );
}
