// Word-by-word translation from the phrasebook. Phrases are matched first so that "thank you"
// becomes one word of the target language rather than two flagged English ones; every other
// word is looked up alone, and a word the phrasebook lacks is kept in English and flagged —
// never guessed.
import { mandombeText } from '../core/index.ts';
import { PHRASEBOOK } from './phrasebook.ts';

export interface TranslationResult {
  /** The translated words joined by single spaces. */
  latin: string;
  /** The Mandombe text of `latin`. */
  glyphs: string;
  /** The distinct words left in English, in the order first met. */
  flags: string[];
}

const EMPTY: ReadonlyMap<string, string> = new Map();

/** A piece of the text before the word pass: plain text, or a phrase already translated. */
type Segment = { text: string } | { unit: string };

/**
 * Keeps lower-case ASCII letters and apostrophes; everything else (punctuation, digits, accented
 * letters) goes. The typographic apostrophe counts as one, as phone keyboards type it in "don’t".
 */
export function cleanWord(piece: string): string {
  return piece.replace(/[^a-z'\u2019]/g, '');
}

/**
 * Replaces the first occurrence of each phrase, longest first, by its translation as one unit.
 * Later occurrences are left to the word pass. Phrases match inside words too ("thank youth").
 * The units are kept apart from the text rather than marked inside it, so nothing the user types
 * can pose as an already translated phrase.
 */
function phrasePass(text: string, map: ReadonlyMap<string, string>): Segment[] {
  const phrases = [...map.keys()].filter((k) => k.includes(' ')).sort((a, b) => b.length - a.length);
  let segments: Segment[] = [{ text }];
  for (const phrase of phrases) {
    const i = segments.findIndex((s) => 'text' in s && s.text.includes(phrase));
    if (i < 0) continue;
    const { text: plain } = segments[i] as { text: string };
    const at = plain.indexOf(phrase);
    segments = [
      ...segments.slice(0, i),
      { text: plain.slice(0, at) },
      { unit: map.get(phrase)! },
      { text: plain.slice(at + phrase.length) },
      ...segments.slice(i + 1),
    ];
  }
  return segments;
}

export function translate(language: string, text: string): TranslationResult {
  const map = PHRASEBOOK.get(language) ?? EMPTY;
  const words: string[] = [];
  const flags: string[] = [];
  for (const segment of phrasePass(text.trim().toLowerCase(), map)) {
    if ('unit' in segment) {
      words.push(segment.unit);
      continue;
    }
    for (const piece of segment.text.split(/\s+/)) {
      const word = cleanWord(piece);
      if (word === '') continue;
      const translation = map.get(word);
      if (translation !== undefined) {
        words.push(translation);
      } else {
        words.push(word);
        if (!flags.includes(word)) flags.push(word);
      }
    }
  }
  const latin = words.join(' ');
  return { latin, glyphs: mandombeText(latin), flags };
}
