// The wasm module of the script engine, seen from JavaScript: instantiation with our own small
// imports object (the module is built standalone, without Emscripten's JavaScript glue), and the
// moving of UTF-16 text in and out of its memory. Only ./index.ts uses this file.

import { inflateImports } from './inflate.ts';
import type { CoreSource } from './types.ts';

/** The C interface exported by script/wasm/abi.cpp. Lengths and offsets are UTF-16 code units. */
export interface CoreExports {
  memory: WebAssembly.Memory;
  _initialize(): void;
  tl_max_text_units(): number;
  tl_input(units: number): number;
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
  tl_hue_of(cp: number): number;
  tl_numeral_cp(key: number): number;
  tl_group_count(): number;
  tl_group(index: number): number;
  tl_families(): number;
  tl_tempo_labels(): number;
  tl_vowel_order(): number;
  tl_physical_basa(): number;
  tl_recogniser_candidates(): number;
  tl_pick_distractors(len: number, cp: number): number;
}

const REQUIRED_EXPORTS = [
  'memory', '_initialize', 'tl_max_text_units', 'tl_input', 'tl_records', 'tl_units', 'tl_units_length', 'tl_tokenise', 'tl_normalise',
  'tl_mandombe_text', 'tl_glide_completion', 'tl_read_back', 'tl_syllable_spelling_count',
  'tl_compose_syllable', 'tl_group_of_consonant', 'tl_consonant_spelling',
  'tl_has_bare_syllable', 'tl_nasal_form', 'tl_nasal_form_entry', 'tl_group_position', 'tl_hue_of', 'tl_numeral_cp',
  'tl_group_count', 'tl_group', 'tl_families', 'tl_tempo_labels', 'tl_vowel_order', 'tl_physical_basa',
  'tl_recogniser_candidates', 'tl_pick_distractors',
] as const;

/** Stops the engine for good: the C++ side aborts only on a broken invariant or out of memory. */
export class CoreAbort extends Error {
  constructor(code: number) {
    super(`the script engine stopped (exit status ${code})`);
    this.name = 'CoreAbort';
  }
}

/**
 * A call of the C interface that refused its arguments answers 0xFFFFFFFF, which reaches
 * JavaScript as -1 (wasm answers signed 32-bit integers).
 */
export function checked(answer: number, fn: string): number {
  if (answer < 0) {
    throw new Error(`${fn}: the script engine refused the call (its answer would not fit)`);
  }
  return answer;
}

/** A loaded module with views on its memory that follow the memory when it grows. */
export class Core {
  readonly x: CoreExports;
  /** The longest text, in UTF-16 code units, that the engine takes. */
  readonly maxTextUnits: number;
  private buffer: ArrayBuffer | null = null;
  private u16 = new Uint16Array(0);
  private u32 = new Uint32Array(0);

  constructor(exports: CoreExports) {
    this.x = exports;
    this.maxTextUnits = exports.tl_max_text_units() >>> 0;
  }

  /** Growing the memory detaches old views; every read goes through these. */
  heap16(): Uint16Array {
    this.refresh();
    return this.u16;
  }

  heap32(): Uint32Array {
    this.refresh();
    return this.u32;
  }

  private refresh(): void {
    const buffer = this.x.memory.buffer as ArrayBuffer;
    if (buffer !== this.buffer) {
      this.buffer = buffer;
      this.u16 = new Uint16Array(buffer);
      this.u32 = new Uint32Array(buffer);
    }
  }

  /**
   * Copies text[from, to) into the module's input buffer (reused, grown geometrically) and
   * answers its length. A text longer than the engine takes is refused with a RangeError.
   */
  write(text: string, from = 0, to = text.length): number {
    const len = to - from;
    if (len > this.maxTextUnits) {
      throw new RangeError(
        `the script engine takes texts of at most ${this.maxTextUnits} UTF-16 code units; ` +
          `this one has ${len}`,
      );
    }
    const at = this.x.tl_input(len) >>> 1;
    if (at === 0) {
      throw new RangeError(`the script engine could not take a text of ${len} code units`);
    }
    const heap = this.heap16();
    for (let i = 0; i < len; i++) {
      heap[at + i] = text.charCodeAt(from + i);
    }
    return len;
  }

  /** A reader over the first `len` units of the unit buffer, as the last call left it. */
  units(len: number): UnitReader {
    return new UnitReader(this.heap16(), this.x.tl_units() >>> 1, checked(len, 'app/core'));
  }

  /** The whole unit buffer as one string. */
  text(len: number): string {
    return this.units(len).rest();
  }
}

// String.fromCharCode.apply takes its arguments on the stack; chunks keep long texts safe.
const CHUNK = 8192;

export function unitsToString(heap: Uint16Array, from: number, to: number): string {
  if (to - from <= CHUNK) {
    return String.fromCharCode.apply(null, heap.subarray(from, to) as unknown as number[]);
  }
  const parts: string[] = [];
  for (let i = from; i < to; i += CHUNK) {
    const end = Math.min(i + CHUNK, to);
    parts.push(String.fromCharCode.apply(null, heap.subarray(i, end) as unknown as number[]));
  }
  return parts.join('');
}

/**
 * Reads the flattened answers of the C interface: single units and length-prefixed strings.
 * Text is taken unit by unit (never decoded), so lone surrogates survive as they are.
 */
export class UnitReader {
  private pos: number;
  private readonly end: number;

  constructor(
    private readonly heap: Uint16Array,
    start: number,
    len: number,
  ) {
    this.pos = start;
    this.end = start + len;
  }

  unit(): number {
    if (this.pos >= this.end) {
      throw new Error('the script engine answered less than it announced');
    }
    return this.heap[this.pos++];
  }

  string(): string {
    const len = this.unit();
    if (this.pos + len > this.end) {
      throw new Error('the script engine answered less than it announced');
    }
    const s = unitsToString(this.heap, this.pos, this.pos + len);
    this.pos += len;
    return s;
  }

  /** The next `len` units as a string. */
  take(len: number): string {
    const s = unitsToString(this.heap, this.pos, this.pos + len);
    this.pos += len;
    return s;
  }

  rest(): string {
    return this.take(this.end - this.pos);
  }
}

function isBytes(source: unknown): source is ArrayBuffer | ArrayBufferView {
  return source instanceof ArrayBuffer || ArrayBuffer.isView(source);
}

function isResponse(source: unknown): source is Response {
  return typeof Response !== 'undefined' && source instanceof Response;
}

async function fromResponse(
  response: Response,
  imports: WebAssembly.Imports,
): Promise<WebAssembly.Instance> {
  if (!response.ok) {
    throw new Error(`could not fetch the script engine: ${response.status} ${response.statusText}`);
  }
  // Streaming compilation needs the application/wasm type, which a plain file server or a
  // custom scheme may not send; the bytes are then compiled in one piece.
  if (typeof WebAssembly.instantiateStreaming === 'function') {
    try {
      return (await WebAssembly.instantiateStreaming(response.clone(), imports)).instance;
    } catch (error) {
      if (!(error instanceof TypeError)) {
        throw error;
      }
    }
  }
  const bytes = await response.arrayBuffer();
  return (await WebAssembly.instantiate(bytes, imports)).instance;
}

/** Instantiates the module from any of the accepted sources and runs its static constructors. */
export async function instantiate(source: CoreSource): Promise<Core> {
  const imports: WebAssembly.Imports = {
    env: {
      // The heap views are re-made lazily on the next access (see Core.refresh).
      emscripten_notify_memory_growth: () => {},
    },
    wasi_snapshot_preview1: {
      proc_exit: (code: number) => {
        throw new CoreAbort(code);
      },
    },
    // The note reader's DEFLATE data goes to the page's inflater.
    tulondo: inflateImports(() => (instance.exports as { memory: WebAssembly.Memory }).memory),
  };

  let instance: WebAssembly.Instance;
  if (source instanceof WebAssembly.Module) {
    instance = await WebAssembly.instantiate(source, imports);
  } else if (isBytes(source)) {
    instance = (await WebAssembly.instantiate(source as BufferSource, imports)).instance;
  } else if (isResponse(source)) {
    instance = await fromResponse(source, imports);
  } else if (typeof source === 'string' || source instanceof URL) {
    instance = await fromResponse(await fetch(source), imports);
  } else if (source && typeof (source as PromiseLike<Response>).then === 'function') {
    instance = await fromResponse(await source, imports);
  } else {
    throw new TypeError('loadCore: expected an address, a response, bytes or a WebAssembly.Module');
  }

  const exports = instance.exports as Record<string, unknown>;
  const missing = REQUIRED_EXPORTS.filter((name) => !(name in exports));
  if (missing.length > 0) {
    throw new Error(`the wasm module is not the script engine (missing ${missing.join(', ')})`);
  }
  const core = new Core(instance.exports as unknown as CoreExports);
  core.x._initialize();
  return core;
}
