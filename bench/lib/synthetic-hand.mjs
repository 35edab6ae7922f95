// Synthetic handwriting: a glyph's centre lines (font units, y up) replayed as a hand on the pad
// would draw them, with a seeded, hand-like deformation. Shared by the handwriting benchmarks.

/** Points every `step` units along a polyline, so that wobble bends strokes between vertices. */
function resample(points, step) {
  if (points.length < 2) return points.map((p) => [...p]);
  const out = [[...points[0]]];
  for (let i = 1; i < points.length; i++) {
    const [x0, y0] = points[i - 1];
    const [x1, y1] = points[i];
    const n = Math.max(1, Math.ceil(Math.hypot(x1 - x0, y1 - y0) / step));
    for (let k = 1; k <= n; k++) out.push([x0 + ((x1 - x0) * k) / n, y0 + ((y1 - y0) * k) / n]);
  }
  return out;
}

/** Moves the stroke's ends along its first and last segments: negative shortens. */
function trimEnds(points, startBy, endBy) {
  if (points.length < 2) return points;
  const extend = (a, b, by) => {
    const len = Math.hypot(a[0] - b[0], a[1] - b[1]) || 1;
    return [a[0] + ((a[0] - b[0]) / len) * by, a[1] + ((a[1] - b[1]) / len) * by];
  };
  const out = points.map((p) => [...p]);
  out[0] = extend(points[0], points[1], startBy);
  out[out.length - 1] = extend(points[points.length - 1], points[points.length - 2], endBy);
  return out;
}

/**
 * The strokes of one syllable on the pad: `height` px for the 1640-unit block, y downwards, the
 * left edge at `left`, leftmost stroke first, with times from `t0`. `rand` is a seeded generator
 * with `between(lo, hi)`; `plain` draws without deformation.
 */
export function handDrawn(strokes, { rand, height, left = 20, t0 = 0, plain = false }) {
  const s = height / 1640;
  const angle = plain ? 0 : (rand.between(-4, 4) * Math.PI) / 180;
  const shear = plain ? 0 : rand.between(-0.1, 0.1);
  const sx = plain ? 1 : rand.between(0.92, 1.08);
  const sy = plain ? 1 : rand.between(0.92, 1.08);
  const wobble = plain ? 0 : 0.015 * 1640;
  const [cos, sin] = [Math.cos(angle), Math.sin(angle)];
  const drawn = strokes.map((stroke) => {
    let pts = resample(stroke, 40);
    if (!plain && pts.length > 1) {
      pts = trimEnds(pts, rand.between(-40, 40), rand.between(-40, 40));
    }
    // Wobble: a slow wave along the stroke, different on each axis.
    const [fx, fy, px, py] = [rand.between(0.5, 1.5), rand.between(0.5, 1.5), rand() * 6.3, rand() * 6.3];
    return pts.map(([x, y], k) => {
      const u = pts.length > 1 ? k / (pts.length - 1) : 0;
      const wx = x + wobble * Math.sin(px + u * fx * Math.PI);
      const wy = y + wobble * Math.sin(py + u * fy * Math.PI);
      const tx = (wx + shear * wy) * sx;
      const ty = wy * sy;
      return { x: (tx * cos - ty * sin) * s, y: -(tx * sin + ty * cos) * s };
    });
  });
  // Leftmost stroke first, as a hand writing left to right; the syllable starts at `left`.
  const minX = Math.min(...drawn.flat().map((p) => p.x));
  const minY = Math.min(...drawn.flat().map((p) => p.y));
  const ordered = drawn
    .map((pts) => pts.map((p) => ({ x: p.x - minX + left, y: p.y - minY + 8 })))
    .sort((a, b) => Math.min(...a.map((p) => p.x)) - Math.min(...b.map((p) => p.x)));
  let t = t0;
  return ordered.map((points) => {
    let length = 0;
    for (let i = 1; i < points.length; i++) length += Math.hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    const startT = t;
    const endT = t + Math.max(16, length / 0.6); // about 0.6 px per ms
    t = endT + (plain ? 200 : rand.between(120, 450));
    const xs = points.map((p) => p.x);
    return { points, startT, endT, minX: Math.min(...xs), maxX: Math.max(...xs) };
  });
}
