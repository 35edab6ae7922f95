// The dark quiz card: the counters, one glyph, its answers two to a row, the caption of the
// zita's place once answered, and Next.
import type { Ref } from 'preact';
import type { Catalogue } from '../i18n/index.ts';
import { GLYPH_FACE } from '../shell/GlyphText.tsx';
import type { Question } from './quiz.ts';

interface Props {
  c: Catalogue;
  question: Question;
  /** The tapped label, or null while the question is open. */
  chosen: string | null;
  streak: number;
  learned: number;
  glyphRef?: Ref<HTMLDivElement>;
  onAnswer(label: string): void;
  onNext(): void;
}

function AnswerButton(props: {
  c: Catalogue;
  label: string;
  state: 'open' | 'right' | 'wrong' | 'other';
  onTap(): void;
}) {
  const { c, label, state } = props;
  const mark = state === 'right' ? c.correct : state === 'wrong' ? c.notThis : null;
  return (
    <button type="button" class={`quiz-answer is-${state}`} onClick={props.onTap}>
      <span class="quiz-answer-label">{label}</span>
      {mark && <span class="quiz-answer-mark">{mark}</span>}
    </button>
  );
}

export function QuizCard({ c, question, chosen, streak, learned, glyphRef, onAnswer, onNext }: Props) {
  const answered = chosen !== null;
  const stateOf = (label: string) =>
    !answered
      ? 'open'
      : label === question.answer
        ? 'right'
        : label === chosen
          ? 'wrong'
          : 'other';
  return (
    <section class="quiz-card" aria-label={c.whichZita}>
      <div class="quiz-head">
        <span>{c.whichZita}</span>
        <span class="quiz-counters">
          {streak}
          {c.streak} · {learned}
          {c.learnedWord}
        </span>
      </div>
      <div class="quiz-glyph" ref={glyphRef} style={{ fontFamily: GLYPH_FACE }}>
        {question.glyph}
      </div>
      <div class="quiz-answers">
        {question.labels.map((label) => (
          <AnswerButton
            key={label}
            c={c}
            label={label}
            state={stateOf(label)}
            onTap={() => onAnswer(label)}
          />
        ))}
      </div>
      <p class="quiz-caption">{answered ? (question.caption ?? '') : ''}</p>
      <button type="button" class="quiz-next" disabled={!answered} onClick={onNext}>
        {answered ? c.nextZita : c.tapAnswer}
      </button>
    </section>
  );
}
