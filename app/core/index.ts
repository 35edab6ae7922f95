// The script engine as the page sees it: typed, synchronous functions over the wasm module.
// The module is loaded once, before the first render (await loadCore()); every function below
// then answers at once. Nothing here knows about spellings or code points itself: all of that is
// the C++ engine's, and this file only moves text in and records out.

import type {
  Candidate,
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
  VowelKey,
} from './types.ts';
import { Core, instantiate } from './wasm.ts';

export type * from './types.ts';
export * from './ink.ts';

let loaded: Core | null = null;
let loading: Promise<void> | null = null;

/** The four groups, in table order; filled when the module is loaded. */
export let GROUPS: readonly Group[] = [];
/** The two families, in order, with the hue of their headers; filled when loaded. */
export let FAMILIES: readonly Family[] = [];
/** "1º · 0°" … "Nzanza", one per consonant position; filled when loaded. */
export let TEMPO_LABELS: readonly string[] = [];
/** I U E O A; filled when loaded. */
export let VOWEL_ORDER: readonly VowelKey[] = [];

let candidates: readonly Candidate[] = [];
let spellingCount = 0;

/**
 * Loads the engine once; later calls answer the same promise. Without a source the module is
 * fetched from the address the page build gives it; tests and scripts pass its bytes.
 */
export function loadCore(source?: CoreSource): Promise<void> {
  if (!loading) {
    loading = (async () => {
      const from = source ?? (await import('./wasm-url.ts')).default;
      adopt(await instantiate(from));
    })();
    // A failed load (network, wrong file) may be retried.
    loading.catch(() => {
      loading = null;
    });
  }
  return loading;
}

export function isCoreLoaded(): boolean {
  return loaded !== null;
}

/** The loaded module, for the other faces of the engine in this folder (./ink.ts). */
export function loadedCore(): Core {
  return core();
}

function core(): Core {
  if (!loaded) {
    throw new Error('the script engine is not loaded yet: await loadCore() before using app/core');
  }
  return loaded;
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

  const list: Candidate[] = [];
  {
    const r = c.units(x.tl_recogniser_candidates());
    for (let n = r.unit(); n > 0; n--) {
      list.push(Object.freeze({ glyph: r.string(), latin: r.string() }));
    }
  }

  GROUPS = Object.freeze(groups);
  FAMILIES = Object.freeze(families);
  TEMPO_LABELS = Object.freeze(labels);
  VOWEL_ORDER = Object.freeze([...c.text(x.tl_vowel_order())] as VowelKey[]);
  candidates = Object.freeze(list);
  spellingCount = x.tl_syllable_spelling_count();
  loaded = c;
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

/** The glyph tokens of the text, in source order, covering it without gaps. */
export function tokenise(text?: unknown): GlyphToken[] {
  const source = asText(text);
  const c = core();
  const count = c.x.tl_tokenise(c.write(source));
  const records = c.heap32();
  const base = c.x.tl_records() >>> 2;
  // Sized once: growing an array by push copies it over and over on long documents.
  const tokens = new Array<GlyphToken>(count);
  for (let k = 0; k < count; k++) {
    const r = base + 2 * k;
    const at = records[r];
    const bits = records[r + 1];
    const end = k + 1 < count ? records[r + 2] : source.length;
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
        tokens[k] = { g: glyphOf(cp), latin: source.slice(at, end), kind: 'pua', cp, at };
        break;
      }
      case ZITA: {
        const cp = bits & 0xffff;
        const hue = (bits >>> 21) - 1;
        const g = glyphOf(cp);
        const latin = source.slice(at, end);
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

/** The two-vowel syllables that can extend the end of the text, or null. */
export function glideCompletion(text?: unknown): GlideCompletion | null {
  const c = core();
  const len = c.x.tl_glide_completion(c.write(asText(text)));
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

export function hueOf(cp?: number | null): number | undefined {
  const c = core();
  if (!isCodePoint(cp)) {
    return undefined;
  }
  const hue = c.x.tl_hue_of(cp);
  return hue >= 0 ? hue : undefined;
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

/** The 187 syllables the handwriting recogniser chooses from, in tie-breaking order. */
export function recogniserCandidates(): readonly Candidate[] {
  core();
  return candidates;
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
