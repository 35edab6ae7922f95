// The drawing surface: 320 × 320 units at the device's pixel ratio, painted with the guide glyph
// and the strokes, and turning pointer input into points in its own units.
import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import { TRACE_SIDE, type TracePoint, type TraceStroke } from '../core/index.ts';
import { inkRgb, paintTrace } from './paintTrace.ts';

interface Props {
  glyph: string;
  strokes: readonly TraceStroke[];
  label: string;
  onStart(p: TracePoint): void;
  onMove(p: TracePoint): void;
}

/** The backing store's side: the surface's 320 units at the device's pixel ratio. */
export function backingSide(dpr: number): number {
  return Math.max(1, Math.round(TRACE_SIDE * (dpr > 0 && Number.isFinite(dpr) ? dpr : 1)));
}

export function TraceSurface({ glyph, strokes, label, onStart, onMove }: Props) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const drawing = useRef(false);
  const latest = useRef({ glyph, strokes });
  latest.current = { glyph, strokes };

  const paint = () => {
    const el = canvas.current;
    if (!el) return;
    const side = backingSide(window.devicePixelRatio);
    if (el.width !== side) el.width = side;
    if (el.height !== side) el.height = side;
    paintTrace(el, latest.current.glyph, latest.current.strokes, inkRgb());
  };

  useLayoutEffect(paint, [glyph, strokes]);

  // Until the Mandombe face has loaded the guide would be drawn in a fallback face.
  useEffect(() => {
    let live = true;
    void document.fonts?.load('240px MandombeSingle').then(() => document.fonts.ready).then(() => {
      if (live) paint();
    });
    return () => {
      live = false;
    };
  }, []);

  const pointOf = (e: PointerEvent): TracePoint => {
    const box = (e.currentTarget as HTMLCanvasElement).getBoundingClientRect();
    return {
      x: ((e.clientX - box.left) * TRACE_SIDE) / (box.width || TRACE_SIDE),
      y: ((e.clientY - box.top) * TRACE_SIDE) / (box.height || TRACE_SIDE),
    };
  };

  return (
    <div class="trace-surface-card">
      <canvas
        ref={canvas}
        class="trace-surface"
        role="img"
        aria-label={label}
        onPointerDown={(e) => {
          (e.currentTarget as HTMLCanvasElement).setPointerCapture?.(e.pointerId);
          drawing.current = true;
          onStart(pointOf(e));
        }}
        onPointerMove={(e) => {
          if (drawing.current) onMove(pointOf(e));
        }}
        onPointerUp={() => {
          drawing.current = false;
        }}
        onPointerLeave={() => {
          drawing.current = false;
        }}
        onPointerCancel={() => {
          drawing.current = false;
        }}
      />
    </div>
  );
}
