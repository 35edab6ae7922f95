#!/usr/bin/env node
// The recogniser's speed in the page: ranking one syllable through app/core (wasm, bit-packed
// masks and population counts) against a straightforward JavaScript version of the same
// algorithm over 120 × 120 RGBA byte masks, in the same Chromium run, on every candidate's own
// strokes and on hand-like variants; the two rankings must agree exactly. Also the time to hand
// the font to wasm (its tables checked, the model's 187 glyph masks drawn from it).
// Figures are printed; the script never fails a build.
//
//   node bench/handwriting-speed.mjs   (after scripts/build.sh; TULONDO_BUILD_DIR to override)

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { bundleAppCore, fontStrokes, generatedDir, launchChromium, repoRoot, seeded } from './lib/app-core.mjs';
import { handDrawn } from './lib/synthetic-hand.mjs';

const wasm = readFileSync(join(generatedDir, 'core/tulondo-core.wasm')).toString('base64');
const font = readFileSync(join(generatedDir, 'fonts/MandombeSingle.ttf')).toString('base64');
const coreSource = await bundleAppCore();
// The module's loader alone, for a second instance driven through the raw interface.
const moduleSource = await bundleAppCore(join(repoRoot, 'app/core/module.ts'));
const rand = seeded(7);
const drawings = [];
for (const c of fontStrokes().candidates) {
  drawings.push(handDrawn(c.strokes, { rand, height: 100, plain: true }));
  drawings.push(handDrawn(c.strokes, { rand, height: 60 + 100 * rand() }));
}

const browser = await launchChromium();
const page = await browser.newPage();
await page.setContent('<!doctype html><meta charset="utf-8"><title>bench</title>');

const result = await page.evaluate(async ({ coreSource, moduleSource, wasm, font, drawings }) => {
  const bytes = (b64) => Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
  const load = (source) => import(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  const core = await load(coreSource);
  await core.loadCore(bytes(wasm));
  const fontBytes = bytes(font);
  const raw = await (await load(moduleSource)).instantiate(bytes(wasm));
  const x = raw.x;

  // The font handed over, repeated on the raw interface of a second instance (app/core hands it
  // over only once, so the first run, in the engine's baseline tier, is reported on its own too).
  const buildMs = [];
  for (let run = 0; run < 30; run++) {
    const t0 = performance.now();
    raw.putBytes(fontBytes);
    x.tl_load_font();
    buildMs.push(performance.now() - t0);
  }
  core.loadFont(fontBytes);

  // The glyph masks as RGBA bytes, black on transparent, drawn by our rasteriser from the font
  // the second instance holds.
  const SIDE = 120;
  const candidates = core.recogniserCandidates();
  const glyphRGBA = candidates.map((_, i) => {
    const alpha = new Uint8Array(x.memory.buffer, x.tl_ink_glyph_alpha(i), SIDE * SIDE);
    const rgba = new Uint8ClampedArray(SIDE * SIDE * 4);
    for (let p = 0; p < SIDE * SIDE; p++) rgba[4 * p + 3] = alpha[p];
    return rgba;
  });

  // ---- the straightforward JavaScript version ------------------------------------------
  const PEN = Math.max(4, 0.1 * SIDE);
  function polyline(rgba, pts, width) {
    const r = width / 2, reach = r + 1;
    const nearest = new Float32Array(SIDE * SIDE).fill(Infinity);
    let x0 = SIDE, y0 = SIDE, x1 = -1, y1 = -1;
    for (let i = 0; i < pts.length; i++) {
      const a = pts[i], b = pts[i + 1 < pts.length ? i + 1 : i];
      const left = Math.max(0, Math.floor(Math.min(a.x, b.x) - reach));
      const right = Math.min(SIDE - 1, Math.ceil(Math.max(a.x, b.x) + reach));
      const top = Math.max(0, Math.floor(Math.min(a.y, b.y) - reach));
      const bottom = Math.min(SIDE - 1, Math.ceil(Math.max(a.y, b.y) + reach));
      const dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      for (let y = top; y <= bottom; y++) {
        for (let xx = left; xx <= right; xx++) {
          const px = xx + 0.5, py = y + 0.5;
          let t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
          t = Math.min(1, Math.max(0, t));
          const ex = px - (a.x + t * dx), ey = py - (a.y + t * dy);
          const d2 = Math.fround(ex * ex + ey * ey);
          if (d2 < nearest[y * SIDE + xx]) nearest[y * SIDE + xx] = d2;
        }
      }
      x0 = Math.min(x0, left); y0 = Math.min(y0, top);
      x1 = Math.max(x1, right); y1 = Math.max(y1, bottom);
    }
    for (let y = y0; y <= y1; y++) {
      for (let xx = x0; xx <= x1; xx++) {
        const d2 = nearest[y * SIDE + xx];
        if (d2 === Infinity) continue;
        const alpha = Math.round(Math.min(1, Math.max(0, r + 0.5 - Math.sqrt(d2))) * 255);
        if (alpha > 0) {
          const k = 4 * (y * SIDE + xx) + 3;
          rgba[k] = alpha + Math.floor((rgba[k] * (255 - alpha) + 127) / 255);
        }
      }
    }
  }
  function inkMask(strokes) {
    const rgba = new Uint8ClampedArray(SIDE * SIDE * 4);
    let minX = Infinity, maxX = -Infinity, minY = Infinity, maxY = -Infinity;
    for (const s of strokes) for (const p of s.points) {
      minX = Math.min(minX, p.x); maxX = Math.max(maxX, p.x);
      minY = Math.min(minY, p.y); maxY = Math.max(maxY, p.y);
    }
    if (!(minX <= maxX)) return rgba;
    const w = Math.max(1, maxX - minX), h = Math.max(1, maxY - minY);
    const s = (0.72 * SIDE) / Math.max(w, h);
    const ox = SIDE / 2 - ((minX + maxX) / 2) * s, oy = SIDE / 2 - ((minY + maxY) / 2) * s;
    for (const st of strokes) {
      if (st.points.length === 0) continue;
      const pts = st.points.map((p) => ({ x: p.x * s + ox, y: p.y * s + oy }));
      if (pts.length === 1) pts.push({ x: pts[0].x + 0.1, y: pts[0].y });
      polyline(rgba, pts, PEN);
    }
    return rgba;
  }
  function score(G, D) {
    let g = 0, d = 0, b = 0;
    for (let i = 3; i < G.length; i += 8) {
      const gi = G[i] > 40, di = D[i] > 40;
      if (gi) g++;
      if (di) d++;
      if (gi && di) b++;
    }
    return g === 0 || d === 0 ? 0 : ((100 * b) / g) * 0.6 + ((100 * b) / d) * 0.4;
  }
  function rankJs(strokes) {
    const ink = inkMask(strokes);
    const all = glyphRGBA.map((m, i) => ({ i, score: score(m, ink) }));
    all.sort((a, b) => b.score - a.score); // stable
    return all.slice(0, 5);
  }

  // ---- the same syllables both ways ----------------------------------------------------
  let mismatches = 0;
  const example = [];
  for (const strokes of drawings) {
    const w = core.recognise(strokes, { pauseMs: 1e9, xGapPx: 1e9 })[0].ranked;
    const j = rankJs(strokes);
    const same = j.every((r, k) => candidates[r.i].latin === w[k].latin && r.score === w[k].score);
    if (!same) {
      mismatches++;
      if (example.length < 3) example.push({ wasm: w.map((r) => `${r.latin} ${r.score}`), js: j.map((r) => `${candidates[r.i].latin} ${r.score}`) });
    }
  }
  const time = (fn, rounds) => {
    for (let i = 0; i < 3; i++) drawings.forEach(fn); // warm up
    const t0 = performance.now();
    for (let i = 0; i < rounds; i++) drawings.forEach(fn);
    return (performance.now() - t0) / (rounds * drawings.length);
  };
  const wasmMs = time((s) => core.recognise(s, { pauseMs: 1e9, xGapPx: 1e9 }), 20);
  const jsMs = time(rankJs, 3);
  return { buildMs, mismatches, example, wasmMs, jsMs, count: drawings.length };
}, { coreSource, moduleSource, wasm, font, drawings });
await browser.close();

const sorted = [...result.buildMs].sort((a, b) => a - b);
const p95 = sorted[Math.min(sorted.length - 1, Math.ceil(0.95 * sorted.length) - 1)];
console.log(`font handed to wasm (tables checked, 187 masks drawn): median ${sorted[sorted.length >> 1].toFixed(1)} ms, ` +
  `p95 ${p95.toFixed(1)} ms, fastest ${sorted[0].toFixed(1)} ms, first ${result.buildMs[0].toFixed(1)} ms ` +
  `over ${sorted.length} runs (one animation frame is 16.7 ms)`);
console.log(`rank one syllable (${result.count} drawings): wasm ${(1000 * result.wasmMs).toFixed(0)} µs, ` +
  `JavaScript over RGBA masks ${(1000 * result.jsMs).toFixed(0)} µs: ${(result.jsMs / result.wasmMs).toFixed(0)}× faster (target ≥ 50×)`);
console.log(`rankings identical: ${result.mismatches === 0 ? 'yes' : `no, ${result.mismatches} differ`}`);
for (const e of result.example) console.log('  ', JSON.stringify(e));
