// The script engine as the page sees it: typed, synchronous functions over the wasm module.
// The module is loaded once, before the first render (await loadCore()); every function below
// then answers at once. Nothing here knows about spellings or code points itself: all of that is
// the C++ engine's, and this file only moves text in and records out. The other faces of the
// engine (pen input, trace scoring, the note reader) are in their own files, handed on here.

import { commonPrefix, commonSuffix } from './commonText.ts';
import { core, loadModule } from './module.ts';
import type {
  ComposeVowel,
  Composed,
  ConsonantKey,
  CoreSource,
  Family,
  GlideCompletion,
  GlyphToken,
  Group,
  GroupPosition,
  Normalised,
  TokenKind,
  TokenUpdate,
  VowelKey,
} from './types.ts';
import { checked, type Core } from './wasm.ts';

export type * from './types.ts';
export * from './font.ts';
export * from './ink.ts';
export * from './trace.ts';
export * from './notes.ts';

/** The four groups, in table order; filled when the module is loaded. */
export let GROUPS: readonly Group[] = [];
/** The two families, in order, with the hue of their headers; filled when loaded. */
export let FAMILIES: readonly Family[] = [];
/** "1º · 0°" … "Nzanza", one per consonant position; filled when loaded. */
export let TEMPO_LABELS: readonly string[] = [];
/** I U E O A; filled when loaded. */
export let VOWEL_ORDER: readonly VowelKey[] = [];
/**
 * The physical Basa mapping, by KeyboardEvent.code: what each key types unshifted and with Shift
 * (null for the key that types nothing). The engine's table, shared with the input method; filled
 * when loaded.
 */
export let PHYSICAL_BASA_KEYS: ReadonlyMap<string, { readonly text: string | null; readonly shifted: string | null }> =
  new Map();

let spellingCount = 0;
/** The module whose tables fill the constants above. */
let adopted: Core | null = null;

/**
 * Loads the engine once, and reads its tables; later calls answer at once. Without a source the
 * module is fetched from the address the page build gives it; tests and scripts pass its bytes.
 */
export async function loadCore(source?: CoreSource): Promise<void> {
  const c = await loadModule(source);
  if (c !== adopted) adopt(c);
}

function adopt(c: Core): void {
  const x = c.x;
  const groups: Group[] = [];
  for (let i = 0, n = x.tl_group_count(); i < n; i++) {
    const r = c.units(x.tl_group(i));
    groups.push(
      Object.freeze({
        n: r.string(),
        fam: r.string(),
        cons: Object.freeze([...r.string()] as ConsonantKey[]),
        vk: Object.freeze([...r.string()]),
        order: r.unit() === 0 ? 'CV' : 'VC',
        nv: String.fromCharCode(r.unit()),
        hue: r.unit(),
      }),
    );
  }

  const families: Family[] = [];
  {
    const r = c.units(x.tl_families());
    for (let n = r.unit(); n > 0; n--) {
      families.push(Object.freeze({ name: r.string(), hue: r.unit() }));
    }
  }

  const labels: string[] = [];
  {
    const r = c.units(x.tl_tempo_labels());
    for (let n = r.unit(); n > 0; n--) {
      labels.push(r.string());
    }
  }

  const physical = new Map<string, { readonly text: string | null; readonly shifted: string | null }>();
  {
    const r = c.units(x.tl_physical_basa());
    for (let n = r.unit(); n > 0; n--) {
      const code = r.string();
      const text = r.string();
      const shifted = r.string();
      physical.set(code, Object.freeze({ text: text || null, shifted: shifted || null }));
    }
  }

  GROUPS = Object.freeze(groups);
  FAMILIES = Object.freeze(families);
  TEMPO_LABELS = Object.freeze(labels);
  VOWEL_ORDER = Object.freeze([...c.text(x.tl_vowel_order())] as VowelKey[]);
  PHYSICAL_BASA_KEYS = physical;
  spellingCount = x.tl_syllable_spelling_count();
  MAX_TEXT_UNITS = c.maxTextUnits;
  adopted = c;
}

// ---- arguments ---------------------------------------------------------------------------

/** Absent text is empty; anything else is taken as String() gives it. */
function asText(text: unknown): string {
  return text === undefined || text === null ? '' : String(text);
}

const CONSONANT_KEY = /^[A-Z]$/;

function consonantCode(consonant: unknown, fn: string): number {
  if (typeof consonant !== 'string' || !CONSONANT_KEY.test(consonant)) {
    throw new RangeError(`${fn}: a consonant key is one letter A to Z, got ${JSON.stringify(consonant)}`);
  }
  return consonant.charCodeAt(0);
}

function isCodePoint(cp: unknown): cp is number {
  return typeof cp === 'number' && Number.isInteger(cp) && cp >= 0 && cp <= 0x10ffff;
}

// ---- transliterator ----------------------------------------------------------------------

const KINDS: readonly TokenKind[] = ['nl', 'sp', 'brk', 'pua', 'zita', 'flag', 'lit'];
// Token records as abi.cpp packs them: [at, cp | kind << 16 | coda << 20 | (hue + 1) << 21].
const NL = 0, SP = 1, BRK = 2, PUA = 3, ZITA = 4;
const CODA_BIT = 0x100000;

// Zita and numeral glyphs all lie in U+E000–U+E7FF: one shared string per code point spares an
// allocation per token.
const PUA_FIRST = 0xe000;
const glyphStrings: string[] = [];
for (let cp = PUA_FIRST; cp < 0xe800; cp++) {
  glyphStrings.push(String.fromCharCode(cp));
}
function glyphOf(cp: number): string {
  const i = cp - PUA_FIRST;
  return i >= 0 && i < glyphStrings.length ? glyphStrings[i] : String.fromCodePoint(cp);
}

// The spelling last read for each glyph, shared by the tokens that spell it the same way: most
// zita of a text repeat a few hundred spellings, and a new short string for each token is most
// of the garbage a long text's tokenising leaves behind.
const spellings: (string | undefined)[] = new Array(glyphStrings.length);
function spellingOf(cp: number, source: string, at: number, end: number): string {
  const i = cp - PUA_FIRST;
  if (i < 0 || i >= spellings.length) return source.slice(at, end);
  const known = spellings[i];
  if (known !== undefined && known.length === end - at && source.startsWith(known, at)) return known;
  return (spellings[i] = source.slice(at, end));
}

/**
 * The longest text, in UTF-16 code units, that the engine takes (16 Mi units, 32 MB): longer
 * texts are refused with a RangeError by every function that takes a text. 0 until loaded.
 */
export let MAX_TEXT_UNITS = 0;

/** The tokens of source[from, to), with offsets in the whole source. */
function tokensOf(c: Core, source: string, from: number, to: number): GlyphToken[] {
  const count = checked(c.x.tl_tokenise(c.write(source, from, to)), 'tokenise');
  const records = c.heap32();
  const base = c.x.tl_records() >>> 2;
  // Sized once: growing an array by push copies it over and over on long documents.
  const tokens = new Array<GlyphToken>(count);
  for (let k = 0; k < count; k++) {
    const r = base + 2 * k;
    const at = from + records[r];
    const bits = records[r + 1];
    const end = k + 1 < count ? from + records[r + 2] : to;
    const kind = (bits >>> 16) & 0xf;
    switch (kind) {
      case NL:
        tokens[k] = { g: '\n', latin: 'line break', kind: 'nl', at };
        break;
      case SP:
        tokens[k] = { g: ' ', latin: 'space', kind: 'sp', at };
        break;
      case BRK:
        tokens[k] = { g: '', latin: source.slice(at, end), kind: 'brk', at };
        break;
      case PUA: {
        const cp = bits & 0xffff;
        tokens[k] = { g: glyphOf(cp), latin: spellingOf(cp, source, at, end), kind: 'pua', cp, at };
        break;
      }
      case ZITA: {
        const cp = bits & 0xffff;
        const hue = (bits >>> 21) - 1;
        const g = glyphOf(cp);
        const latin = spellingOf(cp, source, at, end);
        // One literal per shape, so that each shape keeps one hidden class.
        if (bits & CODA_BIT) {
          tokens[k] =
            hue >= 0
              ? { g, latin, kind: 'zita', hue, cp, coda: true, at }
              : { g, latin, kind: 'zita', cp, coda: true, at };
        } else {
          tokens[k] =
            hue >= 0 ? { g, latin, kind: 'zita', hue, cp, at } : { g, latin, kind: 'zita', cp, at };
        }
        break;
      }
      default: {
        const s = source.slice(at, end);
        tokens[k] = { g: s, latin: s, kind: KINDS[kind], at };
      }
    }
  }
  return tokens;
}

/** The glyph tokens of the text, in source order, covering it without gaps. */
export function tokenise(text?: unknown): GlyphToken[] {
  const source = asText(text);
  return tokensOf(core(), source, 0, source.length);
}

/** A copy of the token at another offset, in the same shape as tokensOf makes it. */
const isBreak = (t: GlyphToken): boolean => t.kind === 'sp' || t.kind === 'nl';

/**
 * Moves of `at` not yet written into a list's tokens. After an edit in the middle of a long
 * text every later token moves; writing that into each of them would cost the whole rest of the
 * document on every keystroke. Instead the list remembers that from token `from` on, each
 * token's own `at` is `by` short, and the next edit near the same place passes that on at the
 * cost of the tokens between the two edits only.
 */
interface Lag {
  from: number;
  by: number;
}
const lags = new WeakMap<readonly GlyphToken[], Lag>();

/** The source offset of tokens[i], whatever moves the list has not yet written into it. */
export function atOf(tokens: readonly GlyphToken[], i: number): number {
  const lag = lags.get(tokens);
  return lag !== undefined && i >= lag.from ? tokens[i].at + lag.by : tokens[i].at;
}

/** Writes any moves still pending into the tokens themselves; answers the same list. */
export function settleTokens<T extends readonly GlyphToken[]>(tokens: T): T {
  const lag = lags.get(tokens);
  if (lag !== undefined) {
    lags.delete(tokens);
    moveAt(tokens, lag.from, tokens.length, lag.by);
  }
  return tokens;
}

function moveAt(tokens: readonly GlyphToken[], from: number, to: number, by: number): void {
  for (let i = from; i < to; i++) tokens[i].at += by;
}

/** Index of the first token at or after source offset `at` (the token count when none is). */
export function tokenAt(tokens: readonly GlyphToken[], at: number): number {
  const lag = lags.get(tokens);
  const from = lag?.from ?? tokens.length;
  const by = lag?.by ?? 0;
  let lo = 0;
  let hi = tokens.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (tokens[mid].at + (mid >= from ? by : 0) < at) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/**
 * The tokens of `text`, made from those of the previous text by tokenising again only from the
 * last white space before the change to the first after it. Tokens never cross white space: a
 * white-space unit is always a token of its own, and what lies between two of them is read
 * without looking past them (the coda test and the longest match stop at white space, the
 * apostrophe break and accent dropping look only at their neighbours). The tokens after the
 * change are the previous ones, moved by the change in length.
 *
 * The previous list is taken over: it is changed in place and returned, so a caller keeps no
 * other use of it. The tokens after the change may keep their old `at` for a while, with the
 * list remembering how far they moved: read offsets through atOf or tokenAt, or settleTokens
 * first where every token's own `at` must be exact.
 */
export function updateTokens(
  previousText: string,
  previous: GlyphToken[],
  text: string,
): TokenUpdate {
  const c = core();
  if (previousText === text) {
    return { tokens: previous, first: previous.length, end: previous.length, removed: 0, shift: 0 };
  }
  const prefix = commonPrefix(previousText, text);
  const suffix = commonSuffix(
    previousText,
    text,
    Math.min(previousText.length, text.length) - prefix,
  );
  const shift = text.length - previousText.length;
  // The last white space before the change, in the text both share up to it.
  let before = tokenAt(previous, prefix) - 1;
  while (before >= 0 && !isBreak(previous[before])) before--;
  // The first white space after the change, in the shared tail.
  let after = tokenAt(previous, previousText.length - suffix);
  while (after < previous.length && !isBreak(previous[after])) after++;
  const from = before >= 0 ? atOf(previous, before) + 1 : 0;
  const to = (after < previous.length ? atOf(previous, after) : previousText.length) + shift;
  const made = tokensOf(c, text, from, to);

  // The list is changed in place: copying it on every keystroke would cost the whole document
  // (and on long ones the garbage collector's time) rather than the edit.
  const tokens = previous;
  const lag = lags.get(tokens);
  lags.delete(tokens);
  const end = before + 1 + made.length;
  // Where the tokens kept after the change start, before and after the splice.
  const delta = end - after;
  let lagFrom = end;
  let lagBy = shift;
  if (lag !== undefined && lag.from <= before) {
    // The earlier move reaches into the kept head: written there, passed on in the tail.
    moveAt(tokens, lag.from, before + 1, lag.by);
    lagBy += lag.by;
  } else if (lag !== undefined && lag.from <= after) {
    // It started within the replaced tokens: the whole tail has both moves to make.
    lagBy += lag.by;
  } else if (lag !== undefined) {
    // It starts further on: write whichever of the two moves covers fewer tokens.
    if (lag.from - after <= tokens.length - lag.from) {
      moveAt(tokens, after, lag.from, shift);
      lagFrom = lag.from + delta;
      lagBy += lag.by;
    } else {
      moveAt(tokens, lag.from, tokens.length, lag.by);
    }
  }
  replaceRange(tokens, before + 1, after, made);
  if (lagBy !== 0 && lagFrom < tokens.length) lags.set(tokens, { from: lagFrom, by: lagBy });
  return { tokens, first: before + 1, end, removed: after - before - 1, shift };
}

/** Puts `made` in place of list[from, to), moving what follows once. */
function replaceRange<T>(list: T[], from: number, to: number, made: readonly T[]): void {
  const removed = to - from;
  if (made.length === removed) {
    for (let k = 0; k < made.length; k++) list[from + k] = made[k];
  } else if (made.length < 4096) {
    list.splice(from, removed, ...made);
  } else {
    // A long paste: spreading it into splice's arguments would overflow the call stack.
    const tail = list.slice(to);
    list.length = from;
    for (const t of made) list.push(t);
    for (const t of tail) list.push(t);
  }
}

const GLIDE_TAIL = 6;

/** The glyph texts of every token, joined. */
export function mandombeText(text?: unknown): string {
  const c = core();
  return c.text(c.x.tl_mandombe_text(c.write(asText(text))));
}

export function normalise(text?: unknown): Normalised {
  const c = core();
  const n = c.x.tl_normalise(c.write(asText(text)));
  const r = c.units(n + 2 * (n + 1));
  const normalised = r.take(n);
  const offsets: number[] = [];
  for (let k = 0; k <= n; k++) {
    const low = r.unit();
    offsets.push(low + r.unit() * 0x10000);
  }
  return { text: normalised, offsets };
}

/**
 * The two-vowel syllables that can extend the end of the text, or null. Only the last six units
 * are handed over: the longest stem has five letters, and the one unit before it is all that is
 * looked at besides.
 */
export function glideCompletion(text?: unknown): GlideCompletion | null {
  const c = core();
  const source = asText(text);
  const len = c.x.tl_glide_completion(c.write(source, Math.max(0, source.length - GLIDE_TAIL)));
  if (len === 0) {
    return null;
  }
  const r = c.units(len);
  const stem = r.string();
  const opts: { v: string; key: string }[] = [];
  for (let n = r.unit(); n > 0; n--) {
    const v = String.fromCharCode(r.unit());
    opts.push({ v, key: r.string() });
  }
  return { stem, opts };
}

// ---- reading back ------------------------------------------------------------------------

/** One common Latin spelling per Mandombe glyph; everything else passes through. */
export function readBack(text?: unknown): string {
  const c = core();
  return c.text(c.x.tl_read_back(c.write(asText(text))));
}

// ---- syllables and groups ----------------------------------------------------------------

const VOWEL_CODES: Record<string, number> = { I: 73, U: 85, E: 69, O: 79, A: 65, NONE: 0 };

/** The glyph and spelling of a consonant with a vowel (or bare) and the nasal switch. */
export function composeSyllable(
  consonant: ConsonantKey | string,
  vowel?: ComposeVowel | null,
  nasal = false,
): Composed {
  const c = core();
  const cons = consonantCode(consonant, 'composeSyllable');
  let v = 0;
  if (vowel !== undefined && vowel !== null) {
    if (!Object.hasOwn(VOWEL_CODES, vowel)) {
      throw new RangeError(
        `composeSyllable: the vowel is one of I U E O A or NONE, got ${JSON.stringify(vowel)}`,
      );
    }
    v = VOWEL_CODES[vowel];
  }
  const hue = c.x.tl_compose_syllable(cons, v, nasal ? 1 : 0);
  const r = c.units(c.x.tl_units_length());
  const g = r.string();
  const latin = r.string();
  return hue >= 0 ? { g, latin, hue } : { g, latin };
}

/** The group whose consonants hold the key, or undefined. */
export function groupOfConsonant(consonant: string): Group | undefined {
  const c = core();
  if (typeof consonant !== 'string' || !CONSONANT_KEY.test(consonant)) {
    return undefined;
  }
  const i = c.x.tl_group_of_consonant(consonant.charCodeAt(0));
  return i >= 0 ? GROUPS[i] : undefined;
}

export function consonantSpelling(consonant: ConsonantKey | string): string {
  const c = core();
  return c.text(c.x.tl_consonant_spelling(consonantCode(consonant, 'consonantSpelling')));
}

/** The spelling with the nasal prefix: b → mb, ch → nsh, others "n" in front. */
export function nasalForm(spelling: string): string {
  const c = core();
  return c.text(c.x.tl_nasal_form(c.write(asText(spelling))));
}

/**
 * The spelling's own entry in the Nasal form map (b → mb … tch → ntsh), or undefined for a
 * spelling that only the "n" prefix rule of nasalForm would change (m, r, w, y, l, n).
 */
export function nasalFormEntry(spelling: string): string | undefined {
  const c = core();
  const len = c.x.tl_nasal_form_entry(c.write(asText(spelling)));
  return len < 0 ? undefined : c.text(len);
}

/** Whether the consonant's spelling alone is a syllable (false for C, X, Q and non-keys). */
export function hasBareSyllable(consonant: string): boolean {
  const c = core();
  if (typeof consonant !== 'string' || !CONSONANT_KEY.test(consonant)) {
    return false;
  }
  return c.x.tl_has_bare_syllable(consonant.charCodeAt(0)) !== 0;
}

export function groupPosition(cp?: number | null): GroupPosition | undefined {
  const c = core();
  if (!isCodePoint(cp)) {
    return undefined;
  }
  const p = c.x.tl_group_position(cp);
  return p >= 0 ? { g: p >> 3, tempo: p & 7 } : undefined;
}

/** The character of the Numeral table for one of 0–9 , ! ? ; : . — undefined for any other key. */
export function numeralGlyph(key: string): string | undefined {
  const c = core();
  if (typeof key !== 'string' || key.length !== 1) {
    return undefined;
  }
  const cp = c.x.tl_numeral_cp(key.charCodeAt(0));
  return cp >= 0 ? glyphOf(cp) : undefined;
}

/** 565: the number of spellings of the Syllable table. */
export function syllableSpellingCount(): number {
  core();
  return spellingCount;
}

export function groups(): readonly Group[] {
  core();
  return GROUPS;
}

// ---- learning ----------------------------------------------------------------------------

/** Up to three wrong answers for a quiz on `spelling`, never one sharing the code point `cp`. */
export function pickDistractors(spelling: string, cp?: number | null): string[] {
  const c = core();
  if (cp !== undefined && cp !== null && !isCodePoint(cp)) {
    throw new RangeError(`pickDistractors: not a code point: ${String(cp)}`);
  }
  const r = c.units(c.x.tl_pick_distractors(c.write(asText(spelling)), cp ?? -1));
  const picked: string[] = [];
  for (let n = r.unit(); n > 0; n--) {
    picked.push(r.string());
  }
  return picked;
}
