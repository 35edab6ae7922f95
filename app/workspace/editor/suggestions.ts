// Word suggestions: a vocabulary counted over every document, the word fragment before the caret,
// and the few vocabulary words that complete it. The vocabulary is kept up to date edit by edit:
// only the words around the changed stretch of a document are counted again, and its words are
// kept in order, so that the words a fragment begins are found without reading the others. A
// keystroke costs the same whatever the size of the documents.

import { commonPrefix, commonSuffix } from '../../core/commonText.ts';

// A word: letters (any script), optionally continued by groups of an apostrophe and letters.
// Combining marks are not letters, so an accent typed as a combining mark ends a word.
const WORD = /\p{L}+(?:['’]\p{L}+)*/gu;
const LETTER = /^\p{L}$/u;
const MIN_WORD = 3;
export const MIN_FRAGMENT = 2;
export const SHOWN = 4;

const isApostrophe = (u: number) => u === 0x27 || u === 0x2019;

/**
 * Whether a code unit may belong to a word. Surrogates count too, so that a stretch is never cut
 * inside a letter outside the basic plane; cutting further out is always safe.
 */
function wordUnit(text: string, i: number): boolean {
  const u = text.charCodeAt(i);
  if (u < 0x80) return (u >= 0x61 && u <= 0x7a) || (u >= 0x41 && u <= 0x5a) || u === 0x27;
  if (isApostrophe(u) || (u >= 0xd800 && u <= 0xdfff)) return true;
  return LETTER.test(text[i]);
}

function codePoints(word: string): number {
  let n = 0;
  for (const _ of word) n++;
  return n;
}

/** Word counts over a set of documents, updated by the difference from each one's last text. */
export class Vocabulary {
  readonly counts = new Map<string, number>();
  private readonly texts = new Map<string, string>();
  // The counted words in code-unit order, so that the words starting with a fragment stand
  // together; sorted afresh after a change of many words at once.
  private sorted: string[] = [];
  private added: string[] = [];
  private removed: string[] = [];

  /** Brings the counts up to these documents: changed ones by their edit, gone ones removed. */
  update(docs: readonly { id: string; latin: string }[]): void {
    const seen = new Set<string>();
    for (const d of docs) {
      if (seen.has(d.id)) continue;
      seen.add(d.id);
      const before = this.texts.get(d.id) ?? '';
      if (before !== d.latin) this.change(before, d.latin);
      this.texts.set(d.id, d.latin);
    }
    for (const [id, text] of this.texts) {
      if (seen.has(id)) continue;
      this.change(text, '');
      this.texts.delete(id);
    }
    this.reorder();
  }

  /** The counted words that start with `prefix` (lower case), in code-unit order. */
  *startingWith(prefix: string): Generator<string> {
    const words = this.sorted;
    for (let i = lowerBound(words, prefix); i < words.length && words[i].startsWith(prefix); i++) {
      yield words[i];
    }
  }

  // A few words come or go with a keystroke and are put in place one by one; a document read or
  // dropped whole changes thousands, and one sort is then cheaper.
  private reorder(): void {
    const { added, removed, sorted: words } = this;
    if (added.length + removed.length > REORDER_ONE_BY_ONE) {
      this.sorted = [...this.counts.keys()].sort(byUnits);
    } else {
      for (const w of removed) {
        const i = lowerBound(words, w);
        if (words[i] === w && !this.counts.has(w)) words.splice(i, 1);
      }
      for (const w of added) {
        const i = lowerBound(words, w);
        if (words[i] !== w && this.counts.has(w)) words.splice(i, 0, w);
      }
    }
    this.added = [];
    this.removed = [];
  }

  private change(before: string, after: string): void {
    const limit = Math.min(before.length, after.length);
    const prefix = commonPrefix(before, after);
    const suffix = commonSuffix(before, after, limit - prefix);
    // Widen the changed stretch to characters that no word can hold: words outside it are the
    // same in both texts, and every word inside it lies wholly inside.
    let start = prefix;
    while (start > 0 && wordUnit(before, start - 1)) start--;
    let grow = 0;
    while (suffix - grow > 0 && wordUnit(before, before.length - suffix + grow)) grow++;
    this.count(before.slice(start, before.length - suffix + grow), -1);
    this.count(after.slice(start, after.length - suffix + grow), 1);
  }

  private count(stretch: string, step: 1 | -1): void {
    if (stretch === '') return;
    for (const [word] of stretch.toLowerCase().matchAll(WORD)) {
      if (codePoints(word) < MIN_WORD) continue;
      const n = (this.counts.get(word) ?? 0) + step;
      if (n > 0) {
        if (n === 1 && step === 1) this.added.push(word);
        this.counts.set(word, n);
      } else {
        this.removed.push(word);
        this.counts.delete(word);
      }
    }
  }
}

const REORDER_ONE_BY_ONE = 64;

const byUnits = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

/** The first index of `words` (in code-unit order) whose word is not before `w`. */
function lowerBound(words: readonly string[], w: string): number {
  let lo = 0;
  let hi = words.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (words[mid] < w) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

function codePointBefore(text: string, i: number): { cp: number; size: number } | undefined {
  if (i <= 0) return undefined;
  const lo = text.charCodeAt(i - 1);
  if (lo >= 0xdc00 && lo <= 0xdfff && i >= 2) {
    const hi = text.charCodeAt(i - 2);
    if (hi >= 0xd800 && hi <= 0xdbff) return { cp: text.codePointAt(i - 2)!, size: 2 };
  }
  return { cp: lo, size: 1 };
}

const isLetter = (cp: number) => LETTER.test(String.fromCodePoint(cp));
const FRAGMENT = /\p{L}+(?:['’]\p{L}+)*['’]?$/u;

/**
 * The word ending at the caret: letters with inner apostrophes, possibly ending in one. None
 * (empty) when a letter follows the caret, since the caret is then inside a word.
 */
export function fragmentAt(latin: string, caret: number): string {
  const at = Math.min(Math.max(0, caret), latin.length);
  const after = latin.codePointAt(at);
  if (after !== undefined && isLetter(after)) return '';
  let start = at;
  for (;;) {
    const prev = codePointBefore(latin, start);
    if (!prev || !(isLetter(prev.cp) || isApostrophe(prev.cp))) break;
    start -= prev.size;
  }
  const match = FRAGMENT.exec(latin.slice(start, at));
  return match ? match[0] : '';
}

/**
 * Up to four words that start with the fragment and differ from it: the most frequent first,
 * then the shorter, then in the language's order.
 */
export function suggestionsFor(vocabulary: Vocabulary, fragment: string): string[] {
  if (codePoints(fragment) < MIN_FRAGMENT) return [];
  const lower = fragment.toLowerCase();
  const found: { word: string; n: number }[] = [];
  for (const word of vocabulary.startingWith(lower)) {
    if (word !== lower) found.push({ word, n: vocabulary.counts.get(word)! });
  }
  found.sort((a, b) => b.n - a.n || a.word.length - b.word.length || a.word.localeCompare(b.word));
  return found.slice(0, SHOWN).map((f) => f.word);
}

// What may follow a word with no space between: white space, and the marks that close a word or
// a sentence.
const CLOSES_WORD = /^[\s,.;:!?)\]}»”’'"\p{Pe}\p{Pf}]/u;

/**
 * The fragment before the caret replaced by the word, capitalised when the fragment begins with
 * an upper-case letter, and followed by one space, so that the next word can be typed at once.
 * The caret goes after the space. When a space follows already the caret steps over it instead;
 * before another white space or a closing mark no space is put in and the caret stays after the
 * word.
 */
export function acceptSuggestion(latin: string, caret: number, fragment: string, word: string) {
  const first = fragment.codePointAt(0);
  const upper =
    first !== undefined && String.fromCodePoint(first) !== String.fromCodePoint(first).toLowerCase();
  const head = word.codePointAt(0);
  const text =
    upper && head !== undefined
      ? String.fromCodePoint(head).toUpperCase() + word.slice(String.fromCodePoint(head).length)
      : word;
  const start = Math.max(0, caret - fragment.length);
  const rest = latin.slice(caret);
  const end = start + text.length;
  if (rest.startsWith(' ')) return { latin: latin.slice(0, start) + text + rest, caret: end + 1 };
  if (CLOSES_WORD.test(rest)) return { latin: latin.slice(0, start) + text + rest, caret: end };
  return { latin: `${latin.slice(0, start)}${text} ${rest}`, caret: end + 1 };
}
