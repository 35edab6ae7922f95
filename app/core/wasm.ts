// The wasm module's memory, seen from JavaScript: the moving of UTF-16 text, bytes and numbers
// into the module's inputs and of its answers out. ./module.ts makes the one Core when it loads
// the module; the faces of the engine in this folder reach it through core().

import type { CoreExports } from './exports.ts';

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

  /** Copies bytes (a font, a note file) into the module's byte input; answers how many. */
  putBytes(bytes: ArrayBuffer | Uint8Array): number {
    const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    const at = this.x.tl_bytes(data.length) >>> 0;
    new Uint8Array(this.x.memory.buffer, at, data.length).set(data);
    return data.length;
  }

  /** Copies numbers (packed strokes) into the module's number input; answers how many. */
  putDoubles(values: Float64Array): number {
    const at = this.x.tl_doubles(values.length) >>> 0;
    new Float64Array(this.x.memory.buffer, at, values.length).set(values);
    return values.length;
  }

  /** The reason the module gave for the last call it refused. */
  errorText(): string {
    const at = this.x.tl_error() >>> 0;
    return new TextDecoder().decode(new Uint8Array(this.x.memory.buffer, at, this.x.tl_error_length()));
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
