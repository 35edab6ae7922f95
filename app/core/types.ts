// Types of the script engine as the page sees it. The functions live in ./index.ts.

export type TokenKind = 'nl' | 'sp' | 'brk' | 'pua' | 'zita' | 'flag' | 'lit';

/** One element of the transliterator's output. Offsets count UTF-16 code units. */
export interface GlyphToken {
  /** What to draw: Mandombe character for zita/pua, else as the kind says. */
  g: string;
  /** The source slice exactly as typed; "line break" / "space" for nl / sp. */
  latin: string;
  kind: TokenKind;
  /** Group hue of a zita, absent when the syllable has no group. */
  hue?: number;
  /** Code point of zita and pua tokens. */
  cp?: number;
  /** Present and true on a zita carrying a nasal coda. */
  coda?: true;
  /** Source offset of the token's first code unit. */
  at: number;
}

/** What changed between two token lists of updateTokens. */
export interface TokenUpdate {
  /**
   * The tokens of the new text, equal to tokenise(text) once settled: the `at` of those from
   * `end` on may lag behind, and is read through atOf (or made exact by settleTokens).
   */
  tokens: GlyphToken[];
  /** Index of the first token made anew; the tokens before it are the previous list's own. */
  first: number;
  /** Index after the last token made anew. */
  end: number;
  /** How many tokens of the previous list the new ones replaced (from `first` on). */
  removed: number;
  /** How far the tokens from `end` on moved in the text. */
  shift: number;
}

export interface Normalised {
  text: string;
  /** offsets[k] is the source offset of text[k]; one final entry holds the source length. */
  offsets: number[];
}

export interface GlideCompletion {
  stem: string;
  opts: { v: string; key: string }[];
}

export type VowelKey = 'I' | 'U' | 'E' | 'O' | 'A';
export type ConsonantKey =
  | 'D' | 'M' | 'V' | 'R' | 'C'
  | 'B' | 'K' | 'N' | 'W' | 'X'
  | 'G' | 'P' | 'T' | 'Y' | 'J'
  | 'F' | 'L' | 'S' | 'Z' | 'Q';

export interface Composed {
  g: string;
  latin: string;
  hue?: number;
}

export interface Group {
  n: string;
  fam: string;
  cons: readonly ConsonantKey[];
  vk: readonly string[];
  order: 'CV' | 'VC';
  nv: string;
  hue: number;
}

export interface GroupPosition {
  g: number;
  tempo: number;
}

/** The vowel argument of composeSyllable: a vowel key, or the bare form. */
export type ComposeVowel = VowelKey | 'NONE';

export interface Family {
  name: string;
  hue: number;
}

/** One syllable the handwriting recogniser can recognise. */
export interface Candidate {
  /** Glyph text in the Mandombe face (one or two characters). */
  glyph: string;
  latin: string;
}

/**
 * Where loadCore finds the wasm module: its address (fetched), a fetch response, the module's
 * bytes, or an already compiled module. Without one, the address the page build gives it.
 */
export type CoreSource =
  | string
  | URL
  | Response
  | PromiseLike<Response>
  | ArrayBuffer
  | ArrayBufferView
  | WebAssembly.Module;
