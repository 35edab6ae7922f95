// Trace scoring as the page sees it: the guide glyph's font read once from its bytes, and each
// Check's strokes scored against the glyph, both in the wasm module (ink/wasm/trace_abi.cpp).

import { loadedCore } from './index.ts';

/** One pointer position on the trace surface, in its 320-unit drawing space. */
export interface TracePoint {
  x: number;
  y: number;
}

/** A traced stroke: its points in drawing order. */
export type TraceStroke = readonly TracePoint[];

export interface TraceResult {
  /** Percent of the glyph the strokes cover. */
  cov: number;
  /** Percent of the strokes inside the glyph's lines. */
  prec: number;
  score: number;
  pass: boolean;
}

/** The side of the trace surface in drawing units; scoring draws one pixel a unit. */
export const TRACE_SIDE = 320;
/** The pen of the traced strokes, in drawing units. */
export const TRACE_PEN_WIDTH = 17;

interface TraceExports {
  memory: WebAssembly.Memory;
  tl_bytes(bytes: number): number;
  tl_trace_load_font(): number;
  tl_error(): number;
  tl_error_length(): number;
  tl_input(units: number): number;
  tl_doubles(doubles: number): number;
  tl_trace_result(): number;
  tl_trace_score(glyphUnits: number, len: number): number;
}

const TRACE_EXPORTS = [
  'tl_bytes', 'tl_trace_load_font', 'tl_error', 'tl_error_length',
  'tl_input', 'tl_doubles', 'tl_trace_result', 'tl_trace_score',
] as const;

let fontLoaded = false;

function trace(): TraceExports {
  const x = loadedCore().x as unknown as Record<string, unknown>;
  const missing = TRACE_EXPORTS.filter((name) => typeof x[name] !== 'function');
  if (missing.length > 0) {
    throw new Error(`the wasm module has no trace scoring (missing ${missing.join(', ')})`);
  }
  return x as unknown as TraceExports;
}

/**
 * Reads the Mandombe font for the guide glyph from its bytes. Done once; later calls return at
 * once. Throws with the reason when the bytes are not a usable font.
 */
export function loadTraceFont(fontBytes: ArrayBuffer | Uint8Array): void {
  if (fontLoaded) return;
  const x = trace();
  const bytes = fontBytes instanceof Uint8Array ? fontBytes : new Uint8Array(fontBytes);
  const at = x.tl_bytes(bytes.length);
  new Uint8Array(x.memory.buffer, at, bytes.length).set(bytes);
  if (x.tl_trace_load_font() === 0) {
    const reason = new Uint8Array(x.memory.buffer, x.tl_error(), x.tl_error_length());
    throw new Error(`trace scoring cannot use this font: ${new TextDecoder().decode(reason)}`);
  }
  fontLoaded = true;
}

export function isTraceFontLoaded(): boolean {
  return fontLoaded;
}

/** The strokes as the module reads them: per stroke n, then n pairs x, y. */
function packTraceStrokes(strokes: readonly TraceStroke[]): Float64Array {
  let length = 0;
  for (const s of strokes) length += 1 + 2 * s.length;
  const packed = new Float64Array(length);
  let i = 0;
  for (const s of strokes) {
    packed[i++] = s.length;
    for (const p of s) {
      packed[i++] = p.x;
      packed[i++] = p.y;
    }
  }
  return packed;
}

/**
 * Scores strokes traced over a glyph: both are drawn into 320 × 320 rasters (the strokes 17
 * units wide) and compared. Null when there is nothing to score: no stroke sample or no glyph
 * sample set. The font must be loaded first.
 */
export function scoreTrace(glyph: string, strokes: readonly TraceStroke[]): TraceResult | null {
  if (!fontLoaded) {
    throw new Error('scoreTrace: the font is not loaded yet (loadTraceFont)');
  }
  const x = trace();
  const g = x.tl_input(glyph.length) >>> 0;
  const units = new Uint16Array(x.memory.buffer, g, glyph.length);
  for (let i = 0; i < glyph.length; i++) units[i] = glyph.charCodeAt(i);
  const packed = packTraceStrokes(strokes);
  const at = x.tl_doubles(packed.length);
  new Float64Array(x.memory.buffer, at, packed.length).set(packed);
  const answer = x.tl_trace_score(glyph.length, packed.length);
  if (answer < 0) throw new Error('scoreTrace: the scorer refused the strokes');
  if (answer === 0) return null;
  const [cov, prec, score, pass] = new Int32Array(x.memory.buffer, x.tl_trace_result(), 4);
  return { cov, prec, score, pass: pass === 1 };
}
