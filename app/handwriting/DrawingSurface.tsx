// The pad's drawing card: a canvas as wide as the keyboard and 178 px high whose backing store
// follows the device pixel ratio. Pointer events become strokes; the canvas is redrawn whenever
// the strokes change and on every window resize.
import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import type { Stroke } from '../core/index.ts';

export const PAD_HEIGHT = 178;
const PEN_WIDTH = 12;
const PEN_COLOUR = 'oklch(0.56 0.14 42 / 0.9)';

interface Props {
  strokes: readonly Stroke[];
  /** Bumped by the owner whenever a stroke grows, so the canvas repaints. */
  version: number;
  onStart(x: number, y: number): void;
  onMove(x: number, y: number): void;
}

function paint(canvas: HTMLCanvasElement, strokes: readonly Stroke[]): void {
  const rect = canvas.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(rect.width * ratio));
  const height = Math.max(1, Math.round(rect.height * ratio));
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  const g = canvas.getContext('2d');
  if (!g) return;
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.clearRect(0, 0, width, height);
  // Drawn in layout pixels, whatever the backing store's size.
  g.setTransform(width / Math.max(1, rect.width), 0, 0, height / Math.max(1, rect.height), 0, 0);
  g.lineWidth = PEN_WIDTH;
  g.lineCap = 'round';
  g.lineJoin = 'round';
  g.strokeStyle = PEN_COLOUR;
  for (const s of strokes) {
    if (s.points.length === 0) continue;
    g.beginPath();
    g.moveTo(s.points[0].x, s.points[0].y);
    for (const p of s.points) g.lineTo(p.x, p.y);
    // A tap leaves a round dot.
    if (s.points.length === 1) g.lineTo(s.points[0].x + 0.1, s.points[0].y);
    g.stroke();
  }
}

export function DrawingSurface({ strokes, version, onStart, onMove }: Props) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const drawing = useRef(false);

  // Painted as the strokes are rendered, not after the next frame: the ink keeps up with the pen
  // and a cleared card is blank in the same frame as the rest of the pad.
  useLayoutEffect(() => {
    if (canvas.current) paint(canvas.current, strokes);
  }, [strokes, version]);

  useEffect(() => {
    const redraw = () => canvas.current && paint(canvas.current, strokes);
    window.addEventListener('resize', redraw);
    return () => window.removeEventListener('resize', redraw);
  }, [strokes]);

  const at = (e: PointerEvent): [number, number] => {
    const r = (e.currentTarget as HTMLCanvasElement).getBoundingClientRect();
    return [e.clientX - r.left, e.clientY - r.top];
  };
  const stop = () => {
    drawing.current = false;
  };

  return (
    <div class="hand-card">
      <canvas
        ref={canvas}
        class="hand-canvas"
        style={{ height: `${PAD_HEIGHT}px`, touchAction: 'none' }}
        onPointerDown={(e) => {
          e.currentTarget.setPointerCapture(e.pointerId);
          drawing.current = true;
          onStart(...at(e));
        }}
        onPointerMove={(e) => {
          if (drawing.current) onMove(...at(e));
        }}
        onPointerUp={stop}
        onPointerLeave={stop}
      />
    </div>
  );
}
