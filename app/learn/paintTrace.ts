// What the trace surface shows: the guide glyph faintly in the ink colour, and the strokes over
// it, drawn in the 320-unit space whatever the canvas's backing size.
import { TRACE_PEN_WIDTH, TRACE_SIDE, type TraceStroke } from '../core/index.ts';

const GUIDE_SIZE = 240;
const WIDEST = TRACE_SIDE * 0.78;
const STROKE_COLOUR = 'oklch(0.56 0.14 42 / 0.9)';
const DEFAULT_INK = '23 19 14';

/** The guide's font size: 240 px, shrunk to fit 0.78 of the surface. */
export function guideFontSize(ctx: CanvasRenderingContext2D, glyph: string): number {
  ctx.font = `${GUIDE_SIZE}px MandombeSingle`;
  const w = ctx.measureText(glyph).width || 1;
  return w > WIDEST ? Math.floor((GUIDE_SIZE * WIDEST) / w) : GUIDE_SIZE;
}

/** The root's ink colour as three numbers, for drawing with an opacity. */
export function inkRgb(): string {
  const value = getComputedStyle(document.documentElement).getPropertyValue('--ink-rgb').trim();
  return value === '' ? DEFAULT_INK : value;
}

export function paintTrace(
  canvas: HTMLCanvasElement,
  glyph: string,
  strokes: readonly TraceStroke[],
  ink: string,
): void {
  const ctx = canvas.getContext('2d');
  if (!ctx) return;
  const scale = canvas.width / TRACE_SIDE;
  ctx.setTransform(scale, 0, 0, scale, 0, 0);
  ctx.clearRect(0, 0, TRACE_SIDE, TRACE_SIDE);
  ctx.font = `${guideFontSize(ctx, glyph)}px MandombeSingle`;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillStyle = `rgb(${ink} / 0.13)`;
  ctx.fillText(glyph, TRACE_SIDE / 2, TRACE_SIDE / 2);
  ctx.lineWidth = TRACE_PEN_WIDTH;
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  ctx.strokeStyle = STROKE_COLOUR;
  for (const stroke of strokes) {
    if (stroke.length === 0) continue;
    ctx.beginPath();
    ctx.moveTo(stroke[0].x, stroke[0].y);
    for (const p of stroke) ctx.lineTo(p.x, p.y);
    // A tap shows as a dot: a line a tenth of a unit long, capped round.
    if (stroke.length === 1) ctx.lineTo(stroke[0].x + 0.1, stroke[0].y);
    ctx.stroke();
  }
}
