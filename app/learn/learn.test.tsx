// @vitest-environment happy-dom
// The quiz's questions and the Learn screen as a person taps through it, the trace practice
// list and the Trace screen's surface, and the shell's practice path into Learn.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { generatedDir } from '../build/paths.ts';
import { loadCore, normalise, pickDistractors } from '../core/index.ts';
import { catalogueFor } from '../i18n/index.ts';
import type { FocusGlyph } from '../shell/screens.ts';
import { createProgressStore, createStorage, KEYS, type ProgressStore } from '../stores/index.ts';
import { MemoryStorage } from '../stores/storage.test-helpers.ts';
import { LearnScreen } from './LearnScreen.tsx';
import { practiceIndex, practiceList } from './practice.ts';
import { drillQuestion, focusQuestion } from './quiz.ts';
import { TraceScreen } from './TraceScreen.tsx';

const c = catalogueFor('en');
const KA: FocusGlyph = { g: '\uE49C', latin: 'ka', cp: 0xe49c };

beforeAll(async () => {
  await loadCore(readFileSync(join(generatedDir, 'core/tulondo-core.wasm')));
});

afterEach(() => {
  render(null, document.body);
});

describe('quiz questions', () => {
  it.each([
    [0, 'ka', ['ka', 'nga', 'so', 'ta'], 'Pakundungu · Nkandu · 2º · 45°'],
    [1, 'mo', ['la', 'mo', 'mu', 'po'], 'Pakundungu · Nkenge · 2º · 45°'],
    [2, 'ti', ['ka', 'ne', 'ti'], 'Pelekete · Nsona · 3º · 90°'],
    [3, 'mbu', ['bu', 'mbu', 'nde', 'vo'], 'Pakundungu · Nkandu · 1º · 0°'],
    [4, 'se', ['fe', 'se', 'si', 'ze'], 'Pelekete · Konzo · 3º · 90°'],
    [5, 'ga', ['ga', 'ja', 'pa', 'ya'], 'Pelekete · Nsona · 1º · 0°'],
    // After the sixth drill comes the first again.
    [6, 'ka', ['ka', 'nga', 'so', 'ta'], 'Pakundungu · Nkandu · 2º · 45°'],
  ])('drill index %i asks %s', (index, answer, labels, caption) => {
    const q = drillQuestion(index);
    expect(q.answer).toBe(answer);
    expect(q.labels).toEqual(labels);
    expect(q.caption).toBe(caption);
  });

  it('asks the drills about their own glyphs', () => {
    expect([0, 1, 2, 3, 4, 5].map((i) => drillQuestion(i).glyph.codePointAt(0))).toEqual([
      0xe49c, 0xe4d5, 0xe573, 0xe4c8, 0xe554, 0xe46f,
    ]);
  });

  it('asks a focus glyph with distractors from the engine and its place as caption', () => {
    const q = focusQuestion(KA);
    expect(q.glyph).toBe('\uE49C');
    expect(q.labels).toEqual(['ka', 'pu', 'sa', 'te']);
    expect(q.caption).toBe('Pakundungu · Nkandu · 2º · 45°');
    // The spelling as written is normalised first.
    expect(focusQuestion({ g: '\uE49C', latin: 'Ká', cp: 0xe49c }).answer).toBe('ka');
  });

  it('offers a three-letter focus only other three-letter zita of other code points', () => {
    const mbu = focusQuestion({ g: '\uE4C8', latin: 'mbu', cp: 0xe4c8 });
    const wrong = mbu.labels.filter((l) => l !== 'mbu');
    expect(wrong).toHaveLength(3);
    for (const w of wrong) {
      expect(w).toHaveLength(3);
      expect(normalise(w).text).not.toBe('mbu');
    }
  });

  it('gives a six-letter focus a single button, and a focus without code point no caption', () => {
    expect(focusQuestion({ g: 'x', latin: 'nkanda', cp: 0xe49c }).labels).toEqual(['nkanda']);
    const bare = focusQuestion({ g: '\uE49C', latin: 'ka' });
    expect(bare.caption).toBeNull();
    expect(bare.labels).toEqual(['ka', ...pickDistractors('ka')].sort());
  });
});

interface Mounted {
  progress: ProgressStore;
  backend: MemoryStorage;
  rerender(focus: FocusGlyph | null): void;
  onFocusDone: ReturnType<typeof vi.fn>;
}

function mountLearn(initial: Record<string, number> = {}, focus: FocusGlyph | null = null): Mounted {
  const backend = new MemoryStorage({ [KEYS.prog]: JSON.stringify(initial) });
  const progress = createProgressStore(createStorage(backend), null);
  const onFocusDone = vi.fn();
  const draw = (f: FocusGlyph | null) =>
    act(() =>
      render(<LearnScreen c={c} progress={progress} focus={f} onFocusDone={onFocusDone} />, document.body),
    );
  draw(focus);
  // The screen reads the store as the shell hands it: re-render on every change.
  let current = focus;
  progress.subscribe(() => draw(current));
  return {
    progress,
    backend,
    onFocusDone,
    rerender: (f) => {
      current = f;
      draw(f);
    },
  };
}

const answers = () =>
  [...document.querySelectorAll<HTMLButtonElement>('.quiz-answer')].map((b) => b.textContent);
const tap = (label: string) =>
  act(() =>
    [...document.querySelectorAll<HTMLButtonElement>('.quiz-answer .quiz-answer-label')]
      .find((s) => s.textContent === label)!
      .closest('button')!
      .click(),
  );
const next = () => act(() => document.querySelector<HTMLButtonElement>('.quiz-next')!.click());
const counters = () => document.querySelector('.quiz-counters')!.textContent;

describe('Learn screen', () => {
  it('counts a right answer, resets the streak on a wrong one, and stores both at once', () => {
    const m = mountLearn({ streak: 2, learned: 5 });
    expect(counters()).toBe('2 in a row · 5 learned');
    expect(document.querySelector<HTMLButtonElement>('.quiz-next')!.textContent).toBe('Tap an answer');
    tap('ka');
    expect(counters()).toBe('3 in a row · 6 learned');
    expect(m.backend.json(KEYS.prog)).toMatchObject({ streak: 3, learned: 6 });
    expect(answers()).toEqual(['kacorrect', 'nga', 'so', 'ta']);
    expect(document.querySelector('.quiz-caption')!.textContent).toBe('Pakundungu · Nkandu · 2º · 45°');
    next();
    tap('po');
    expect(counters()).toBe('0 in a row · 6 learned');
    expect(answers()).toEqual(['la', 'mocorrect', 'mu', 'ponot this one']);
    expect(m.backend.json(KEYS.prog)).toMatchObject({ streak: 0, learned: 6 });
  });

  it('takes only the first tap of a question, and Next only after it', () => {
    mountLearn();
    next();
    expect(answers()).toEqual(['ka', 'nga', 'so', 'ta']);
    tap('ta');
    tap('ka');
    expect(counters()).toBe('0 in a row · 0 learned');
    expect(answers()).toEqual(['kacorrect', 'nga', 'so', 'tanot this one']);
  });

  it('cycles through the six drills and back to the first', () => {
    mountLearn();
    const seen: string[][] = [];
    for (let i = 0; i < 7; i++) {
      seen.push(answers() as string[]);
      tap(drillQuestion(i).answer);
      next();
    }
    expect(seen[2]).toEqual(['ka', 'ne', 'ti']);
    expect(seen[6]).toEqual(seen[0]);
    expect(counters()).toBe('7 in a row · 7 learned');
  });

  it.each([
    [0, ['open', 'open', 'open', 'open']],
    [1, ['done', 'open', 'open', 'open']],
    [4, ['done', 'done', 'open', 'open']],
    [7, ['done', 'done', 'done', 'open']],
    [10, ['done', 'done', 'done', 'done']],
  ])('with %i learned the units read %j', (learned, states) => {
    mountLearn({ learned });
    expect([...document.querySelectorAll('.unit-state')].map((s) => s.textContent)).toEqual(states);
    expect(document.querySelector('.unit-title')!.textContent).toBe('Bisimba — the five vowels');
  });

  it('asks a focus glyph once, tells the shell on Next, then returns to the same drill', () => {
    const m = mountLearn({}, null);
    tap('ka');
    next();
    expect(answers()).toEqual(['la', 'mo', 'mu', 'po']);
    m.rerender(KA);
    expect(answers()).toEqual(['ka', 'pu', 'sa', 'te']);
    tap('sa');
    next();
    expect(m.onFocusDone).toHaveBeenCalledTimes(1);
    m.rerender(null);
    expect(answers()).toEqual(['la', 'mo', 'mu', 'po']);
  });

  it('draws the zita table by tempo, narrowing, with only j bare in the Nzanza row', () => {
    mountLearn();
    const rows = [...document.querySelectorAll<HTMLElement>('.zita-row')].slice(2);
    expect(rows.map((r) => [...r.querySelectorAll('.zita-cell-latin')].map((s) => s.textContent))).toEqual([
      ['d', 'b', 'g', 'f'],
      ['m', 'k', 'p', 'l'],
      ['v', 'n', 't', 's'],
      ['r', 'w', 'y', 'z'],
      ['dj', 'ch', 'j', 'tch'],
    ]);
    expect(rows.map((r) => [r.style.marginLeft, r.style.marginRight])).toEqual(
      [0, 9, 18, 27, 36].map((m) => [`${m}px`, `${m}px`]),
    );
    expect([...rows[3].querySelectorAll<HTMLElement>('.zita-cell')].map((e) => e.style.height)).toEqual(
      Array(4).fill('41.5px'),
    );
    expect(rows[4].querySelectorAll('.zita-cell-glyph')).toHaveLength(1);
    expect(rows[0].querySelectorAll('.zita-cell-glyph')).toHaveLength(4);
    expect(document.querySelector('.zita-divider')!.textContent).toBe('Nzanza — where the hands meet');
    expect(document.querySelector('.zita-divider')!.nextElementSibling).toBe(rows[4]);
  });
});

describe('trace practice list', () => {
  it('runs group by group, consonant by consonant, through i u e o a', () => {
    const list = practiceList().map((e) => e.latin);
    expect(list).toHaveLength(100);
    expect(list.slice(0, 6)).toEqual(['di', 'du', 'de', 'do', 'da', 'mi']);
    expect(list.slice(-5)).toEqual(['tchi', 'tchu', 'tche', 'tcho', 'tcha']);
    expect(new Set(practiceList().map((e) => e.g)).size).toBe(100);
    expect(practiceList().every((e) => e.g.length === 1)).toBe(true);
  });

  it.each([
    [0, 0],
    [99, 99],
    [100, 0],
    [257, 57],
    [-1, 99],
  ])('a count of %i shows entry %i', (traceI, index) => expect(practiceIndex(traceI)).toBe(index));
});

describe('Trace screen', () => {
  // The screen reads the font ahead for scoring, from the page's own font file.
  beforeAll(() => {
    const font = readFileSync(join(generatedDir, 'fonts/MandombeSingle.ttf'));
    vi.stubGlobal('fetch', async () => new Response(font));
  });
  afterAll(() => vi.unstubAllGlobals());

  it('shows the entry and position of traceI mod 100 on a backing store at the pixel ratio', () => {
    const ratio = window.devicePixelRatio;
    Object.defineProperty(window, 'devicePixelRatio', { value: 2, configurable: true });
    try {
      const backend = new MemoryStorage({ [KEYS.prog]: '{"traceI":100,"tPassed":3}' });
      const progress = createProgressStore(createStorage(backend), null);
      act(() => render(<TraceScreen c={c} progress={progress} />, document.body));
      expect(document.querySelector('.trace-spelling')!.textContent).toBe('di');
      expect(document.querySelector('.trace-count')!.textContent).toBe('glyph 1/100');
      const canvas = document.querySelector('canvas')!;
      expect([canvas.width, canvas.height]).toEqual([640, 640]);
      expect(document.querySelector('.trace-score')!.textContent).toBe('—');
      expect(document.querySelector('.trace-figures')!.textContent).toBe('3 zita traced');
      const nextButton = document.querySelector<HTMLButtonElement>('.trace-next')!;
      expect(nextButton.disabled).toBe(true);
      expect(nextButton.textContent).toBe('Reach 65% to unlock');
    } finally {
      Object.defineProperty(window, 'devicePixelRatio', { value: ratio, configurable: true });
    }
  });
});
