// Trace scoring as the page sees it: each Check's strokes scored against the guide glyph in the
// wasm module (ink/wasm/trace_abi.cpp), the glyph drawn from the font handed over once
// (./font.ts).

import { isFontLoaded } from './font.ts';
import { core } from './module.ts';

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
 * sample set. The font must be loaded first (loadFont).
 */
export function scoreTrace(glyph: string, strokes: readonly TraceStroke[]): TraceResult | null {
  if (!isFontLoaded()) {
    throw new Error('scoreTrace: the font is not loaded yet (loadFont)');
  }
  const c = core();
  const units = c.write(glyph);
  const len = c.putDoubles(packTraceStrokes(strokes));
  const answer = c.x.tl_trace_score(units, len);
  if (answer < 0) throw new Error('scoreTrace: the scorer refused the strokes');
  if (answer === 0) return null;
  const [cov, prec, score, pass] = new Int32Array(c.x.memory.buffer, c.x.tl_trace_result(), 4);
  return { cov, prec, score, pass: pass === 1 };
}
