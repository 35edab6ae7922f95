// The phrasebook translator on the cases a user meets: phrases, punctuation, unknown words,
// accents, numbers and empty input. Needs the wasm engine (scripts/build.sh) for the glyphs.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { generatedDir } from '../build/paths.ts';
import { loadCore, mandombeText } from '../core/index.ts';
import { documentTitle } from './documentTitle.ts';
import { downloadedText, percentText } from './packProgress.ts';
import { LANGUAGE_GROUPS, PHRASEBOOK, TARGET_LANGUAGES } from './phrasebook.ts';
import { translate } from './translate.ts';

beforeAll(async () => {
  await loadCore(readFileSync(join(generatedDir, 'core/tulondo-core.wasm')));
});

describe('translate', () => {
  it.each([
    ['Kikongo', 'Hello my friend', 'mbote my nkundi', ['my']],
    ['Kikongo', 'good morning', 'mbote ya menemene', []],
    ['Português', 'good morning', 'bom dia', []],
    // Tshiluba has no entry for the phrase, nor for its words.
    ['Tshiluba', 'good morning', 'good morning', ['good', 'morning']],
    ['Lingala', 'Thank you, friend!', 'matondi moninga', []],
    // Only the first occurrence of a phrase is taken as the phrase.
    ['Kikongo', 'thank you thank you', 'matondo thank you', ['thank', 'you']],
    // Phrases match inside words, and the rest of the word stands alone.
    ['Kikongo', 'thank youth', 'matondo th', ['th']],
    ['Kikongo', 'zthank youth', 'z matondo th', ['z', 'th']],
    ['Kikongo', 'café', 'caf', ['caf']],
    ['Kikongo', 'book 12', 'nkanda', []],
    ['Kikongo', '12', '', []],
    ['Kikongo', "don't", "don't", ["don't"]],
    ['Kikongo', 'don’t', 'don’t', ['don’t']],
    ['Kikongo', '     ', '', []],
    ['Kikongo', ' ?! … ', '', []],
    // Case, surrounding space and any white space between words do not matter.
    ['Kiswahili', '  HELLO\n\tMother  ', 'jambo mama', []],
    ['Español', 'GOOD MORNING, THANK YOU', 'buenos dias gracias', []],
    // A word is flagged once, where it is first met.
    ['Français', 'my my friend, my', 'my my ami my', ['my']],
    ['Kikongo', 'god', 'Nzambi', []],
    ['Tshiluba', 'yes', 'yes', ['yes']],
    // A language the phrasebook does not have translates nothing.
    ['Klingon', 'hello friend', 'hello friend', ['hello', 'friend']],
    ['toString', 'hello', 'hello', ['hello']],
  ])('%s: %j → %j', (language, text, latin, flags) => {
    const result = translate(language, text);
    expect(result).toEqual({ latin, flags, glyphs: mandombeText(latin) });
  });

  it('gives the glyphs of the translation, not of the English', () => {
    const { glyphs } = translate('Kikongo', 'Hello my friend');
    expect(glyphs).toBe(mandombeText('mbote my nkundi'));
    expect(glyphs).not.toBe(mandombeText('hello my friend'));
  });

  it('never takes typed text for a translated phrase', () => {
    // Brackets like the ones a phrase could be marked with are cleaned away like any others.
    expect(translate('Kikongo', '⟪friend⟫ ⟪thank you⟫')).toMatchObject({
      latin: 'nkundi matondo',
      flags: [],
    });
    expect(translate('Kikongo', '⟪ya menemene⟫')).toMatchObject({
      latin: 'ya menemene',
      flags: ['ya', 'menemene'],
    });
  });
});

describe('phrasebook', () => {
  // Every English key that some language translates.
  const ENGLISH_KEYS = [...new Set([...PHRASEBOOK.values()].flatMap((map) => [...map.keys()]))];

  it('has 26 English keys, two of them phrases, and every language but Tshiluba has them all', () => {
    expect(ENGLISH_KEYS).toHaveLength(26);
    expect(ENGLISH_KEYS.filter((k) => k.includes(' '))).toEqual(['good morning', 'thank you']);
    expect(ENGLISH_KEYS.every((k) => k === k.toLowerCase())).toBe(true);
    for (const language of TARGET_LANGUAGES) {
      const missing = ENGLISH_KEYS.filter((k) => !PHRASEBOOK.get(language)!.has(k));
      expect([language, missing]).toEqual([
        language,
        language === 'Tshiluba' ? ['good morning', 'love', 'teacher', 'song', 'word', 'yes', 'no'] : [],
      ]);
    }
  });

  it('translates into plain Latin letters only', () => {
    for (const [language, map] of PHRASEBOOK) {
      for (const [key, translation] of map) {
        expect([language, key, translation]).toEqual([
          language,
          key,
          expect.stringMatching(/^[A-Za-z]+( [A-Za-z]+)*$/),
        ]);
      }
    }
  });

  it('offers the seven languages in two groups, in order', () => {
    expect(LANGUAGE_GROUPS.map((g) => [g.key, g.languages])).toEqual([
      ['afr', ['Kikongo', 'Lingala', 'Tshiluba', 'Kiswahili']],
      ['oth', ['Français', 'Português', 'Español']],
    ]);
  });
});

describe('pack download figures', () => {
  it.each([
    [0, '0%', '0.0'],
    [4.2, '4%', '4.0'],
    [50, '50%', '48.0'],
    [62.5, '63%', '60.0'],
    // 14.55 MB exactly: rounded up, though its binary value lies just below.
    [15.15625, '15%', '14.6'],
    [100, '100%', '96.0'],
  ])('%d%% reads %s and %s of the pack', (pct, percent, size) => {
    expect([percentText(pct), downloadedText(pct)]).toEqual([percent, size]);
  });
});

describe('title of a document opened from a translation', () => {
  it.each([
    ['Kikongo', 'Hello my friend', 'Kikongo — Hello my friend'],
    // The first 24 characters as typed, leading spaces included.
    ['Lingala', '  Thank you, my dear friend!', 'Lingala —   Thank you, my dear fri'],
    ['Español', '', 'Español — '],
    // A character outside the BMP counts as one and is never cut in half.
    ['Kikongo', `${'a'.repeat(23)}😀x`, `Kikongo — ${'a'.repeat(23)}😀`],
  ])('%s with %j', (language, input, title) => {
    expect(documentTitle(language, input)).toBe(title);
  });
});
