// Every function the wasm module exports, with its signature: the one list that the faces of the
// engine in this folder call through. The C side is in script/wasm (the buffers and the script
// engine), ink/wasm (the recogniser and trace scoring) and notes/wasm (the note reader).
// Lengths and offsets of text are UTF-16 code units; pointers are byte offsets into `memory`.

export interface CoreExports {
  memory: WebAssembly.Memory;
  _initialize(): void;

  // The inputs and the error text, shared by every call (script/wasm/boundary.cpp).
  tl_max_text_units(): number;
  tl_input(units: number): number;
  tl_bytes(bytes: number): number;
  tl_doubles(doubles: number): number;
  tl_error(): number;
  tl_error_length(): number;

  // The script engine (script/wasm/abi.cpp).
  tl_records(): number;
  tl_units(): number;
  tl_units_length(): number;
  tl_tokenise(len: number): number;
  tl_normalise(len: number): number;
  tl_mandombe_text(len: number): number;
  tl_glide_completion(len: number): number;
  tl_read_back(len: number): number;
  tl_syllable_spelling_count(): number;
  tl_compose_syllable(consonant: number, vowel: number, nasal: number): number;
  tl_group_of_consonant(consonant: number): number;
  tl_consonant_spelling(consonant: number): number;
  tl_has_bare_syllable(consonant: number): number;
  tl_nasal_form(len: number): number;
  tl_nasal_form_entry(len: number): number;
  tl_group_position(cp: number): number;
  tl_numeral_cp(key: number): number;
  tl_group_count(): number;
  tl_group(index: number): number;
  tl_families(): number;
  tl_tempo_labels(): number;
  tl_vowel_order(): number;
  tl_physical_basa(): number;
  tl_recogniser_candidates(): number;
  tl_pick_distractors(len: number, cp: number): number;

  // The font, for the recogniser and trace scoring (ink/wasm/font_abi.cpp).
  tl_load_font(): number;

  // The handwriting recogniser (ink/wasm/ink_abi.cpp).
  tl_ink_glyph_alpha(candidate: number): number;
  tl_ink_results(): number;
  tl_ink_recognise(
    len: number,
    pauseMs: number,
    xGapPx: number,
    wordPauseMs: number,
    wordGapPx: number,
  ): number;

  // Trace scoring (ink/wasm/trace_abi.cpp).
  tl_trace_result(): number;
  tl_trace_score(glyphUnits: number, len: number): number;

  // The note reader (notes/wasm/notes_abi.cpp).
  tl_note_read(): number;
  tl_note_count_strokes(): number;
  tl_note_pages(): number;
  tl_note_bytes(): number;

  // Every entry of a ZIP archive, for restoring backups (notes/wasm/archive_abi.cpp).
  tl_archive_read(budget: number): number;
  tl_archive_entries(): number;
  tl_archive_bytes(): number;
}

type FunctionName = Exclude<keyof CoreExports, 'memory'>;

/**
 * How many arguments each function takes. The compiler holds this table to the signatures above
 * (a function left out, one too many, or a wrong count does not build), and loading holds the
 * module to it, so that a page and a module built apart cannot call each other wrongly.
 */
const ARGUMENTS = {
  _initialize: 0,
  tl_max_text_units: 0,
  tl_input: 1,
  tl_bytes: 1,
  tl_doubles: 1,
  tl_error: 0,
  tl_error_length: 0,
  tl_records: 0,
  tl_units: 0,
  tl_units_length: 0,
  tl_tokenise: 1,
  tl_normalise: 1,
  tl_mandombe_text: 1,
  tl_glide_completion: 1,
  tl_read_back: 1,
  tl_syllable_spelling_count: 0,
  tl_compose_syllable: 3,
  tl_group_of_consonant: 1,
  tl_consonant_spelling: 1,
  tl_has_bare_syllable: 1,
  tl_nasal_form: 1,
  tl_nasal_form_entry: 1,
  tl_group_position: 1,
  tl_numeral_cp: 1,
  tl_group_count: 0,
  tl_group: 1,
  tl_families: 0,
  tl_tempo_labels: 0,
  tl_vowel_order: 0,
  tl_physical_basa: 0,
  tl_recogniser_candidates: 0,
  tl_pick_distractors: 2,
  tl_load_font: 0,
  tl_ink_glyph_alpha: 1,
  tl_ink_results: 0,
  tl_ink_recognise: 5,
  tl_trace_result: 0,
  tl_trace_score: 2,
  tl_note_read: 0,
  tl_note_count_strokes: 0,
  tl_note_pages: 0,
  tl_note_bytes: 0,
  tl_archive_read: 1,
  tl_archive_entries: 0,
  tl_archive_bytes: 0,
} as const satisfies { readonly [F in FunctionName]: Parameters<CoreExports[F]>['length'] };

/**
 * What keeps the instance's exports from being the engine's: each export missing or of another
 * kind, each function taking another number of arguments. Empty when they are the engine's.
 */
export function exportFaults(exports: WebAssembly.Exports): string[] {
  const faults: string[] = [];
  if (!(exports.memory instanceof WebAssembly.Memory)) faults.push('memory is missing');
  for (const [name, count] of Object.entries(ARGUMENTS)) {
    const fn = exports[name];
    if (typeof fn !== 'function') faults.push(`${name} is missing`);
    else if (fn.length !== count) faults.push(`${name} takes ${fn.length} arguments, not ${count}`);
  }
  return faults;
}

function isEngine(exports: WebAssembly.Exports): exports is WebAssembly.Exports & CoreExports {
  return exportFaults(exports).length === 0;
}

/** The instance's exports, typed, when they are the engine's; otherwise an error naming why not. */
export function coreExports(exports: WebAssembly.Exports): CoreExports {
  if (isEngine(exports)) return exports;
  throw new Error(`the wasm module is not the script engine (${exportFaults(exports).join(', ')})`);
}
