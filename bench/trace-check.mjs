#!/usr/bin/env node
// The time of one Check on the Trace screen, in Chromium through app/core: both 320 × 320
// rasters (the guide glyph from the font, the strokes at 17 units) and the score, on each of the
// 100 practice zita traced along its own lines (points every 2 units, as a pointer reports them),
// on a fast scrawl (points every 8 units) and on colouring in the whole surface slowly (every 2
// units, the densest a hand gives). Also the one-time font read.
// Figures are printed; the script never fails a build.
//
//   node bench/trace-check.mjs   (after scripts/build.sh; TULONDO_BUILD_DIR to override)

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { bundleAppCore, fontStrokes, generatedDir, launchChromium, seeded } from './lib/app-core.mjs';

const wasm = readFileSync(join(generatedDir, 'core/tulondo-core.wasm')).toString('base64');
const font = readFileSync(join(generatedDir, 'fonts/MandombeSingle.ttf')).toString('base64');
const coreSource = await bundleAppCore();
const byLatin = new Map(fontStrokes().candidates.map((c) => [c.latin, c]));

/** A polyline given every `step` units, as pointer moves arrive: about 2 when tracing slowly,
 *  8 to 16 when scribbling fast at 60 events a second. */
function dense(points, step = 2) {
  const out = [points[0]];
  for (let i = 1; i < points.length; i++) {
    const [a, b] = [points[i - 1], points[i]];
    const n = Math.max(1, Math.ceil(Math.hypot(b.x - a.x, b.y - a.y) / step));
    for (let k = 1; k <= n; k++) out.push({ x: a.x + ((b.x - a.x) * k) / n, y: a.y + ((b.y - a.y) * k) / n });
  }
  return out;
}

const rand = seeded(11);
const scrawl = [];
for (let s = 0; s < 12; s++) {
  const points = [];
  for (let k = 0; k < 40; k++) points.push({ x: rand.between(20, 300), y: rand.between(20, 300) });
  scrawl.push(dense(points, 8));
}
const colouringIn = Array.from({ length: 33 }, (_, i) => dense([{ x: 0, y: i * 10 }, { x: 320, y: i * 10 }]));

const browser = await launchChromium();
const page = await browser.newPage();
await page.setContent('<!doctype html><meta charset="utf-8"><title>bench</title>');

const result = await page.evaluate(
  async ({ coreSource, wasm, font, lines, scrawl, colouringIn }) => {
    const bytes = (b64) => Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
    const core = await import(URL.createObjectURL(new Blob([coreSource], { type: 'text/javascript' })));
    await core.loadCore(bytes(wasm));
    // Decoded first: the figure is the hand-over alone.
    const fontBytes = bytes(font);
    const t0 = performance.now();
    core.loadFont(fontBytes);
    const fontMs = performance.now() - t0;

    const practice = core.groups().flatMap((g) =>
      g.cons.flatMap((c) => core.VOWEL_ORDER.map((v) => core.composeSyllable(c, v, false))),
    );
    const time = (glyph, strokes, runs) => {
      const ms = [];
      let last = null;
      for (let r = 0; r < runs; r++) {
        const t = performance.now();
        last = core.scoreTrace(glyph, strokes);
        ms.push(performance.now() - t);
      }
      return { ms, last };
    };
    // Warm-up, so that the first figures are not the engine's compile.
    for (let i = 0; i < 20; i++) core.scoreTrace(practice[0].g, lines[practice[0].latin]);

    const own = [];
    let passes = 0;
    for (const z of practice) {
      const { ms, last } = time(z.g, lines[z.latin], 5);
      own.push(...ms);
      if (last?.pass) passes++;
    }
    return {
      fontMs,
      own,
      passes,
      points: Object.values(lines).reduce((n, s) => n + s.reduce((m, p) => m + p.length, 0), 0) / 100,
      scrawl: time(practice[0].g, scrawl, 50),
      colouringIn: time(practice[0].g, colouringIn, 50),
    };
  },
  {
    coreSource,
    wasm,
    font,
    lines: Object.fromEntries(
      [...byLatin].map(([latin, g]) => {
        const s = 240 / 2048;
        return [
          latin,
          g.strokes.map((stroke) =>
            dense(stroke.map(([x, y]) => ({ x: 160 + (x - g.advance / 2) * s, y: 160 + (541 - y) * s }))),
          ),
        ];
      }),
    ),
    scrawl,
    colouringIn,
  },
);
await browser.close();

const stats = (ms) => {
  const sorted = [...ms].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(2)} ms, p95 ${at(0.95).toFixed(2)} ms, max ${sorted.at(-1).toFixed(2)} ms`;
};
console.log(`font handed over once (read, and the recogniser's masks drawn): ${result.fontMs.toFixed(2)} ms`);
console.log(
  `Check, 100 practice zita along their own lines (${result.points.toFixed(0)} points each on average, ` +
    `${result.passes}/100 pass): ${stats(result.own)}`,
);
console.log(`Check, a fast scrawl of 12 strokes × 40 turns (${JSON.stringify(result.scrawl.last)}): ${stats(result.scrawl.ms)}`);
console.log(`Check, colouring in the whole surface (${JSON.stringify(result.colouringIn.last)}): ${stats(result.colouringIn.ms)}`);
