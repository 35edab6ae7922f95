#!/usr/bin/env node
// How well the recogniser's template matching tells the 187 candidates apart when each is drawn
// with its own centre-line strokes, with the masks drawn by Debian's Chromium exactly as the
// handwriting pad draws them (2D canvas text for the glyphs, 12 px round-capped lines for the ink).
// Prints the share ranked first, the confusions, the closest pairs, the same share for strokes
// with a hand-like wobble, and the time to build the masks and to rank one drawing.
// Figures are printed; the script never fails a build.
//
//   node bench/font-self-recognition.mjs   (after tulondo_font is built; TULONDO_BUILD_DIR to
//                                           point at the build tree, build/ by default)

import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launchChromium } from './lib/app-core.mjs';

const repoRoot = resolve(import.meta.dirname, '..');
const buildDir = resolve(process.env.TULONDO_BUILD_DIR || join(repoRoot, 'build'));
const fontPath = join(buildDir, 'generated/fonts/MandombeSingle.ttf');
const fontgen = join(buildDir, 'fontgen/fontgen');
for (const f of [fontPath, fontgen]) {
  if (!existsSync(f)) {
    console.error(`missing ${f}: build tulondo_font first`);
    process.exit(1);
  }
}
const work = mkdtempSync(join(tmpdir(), 'tulondo-bench-'));
const strokesPath = join(work, 'strokes.json');
execFileSync(fontgen, ['--strokes', strokesPath]);
const data = JSON.parse(readFileSync(strokesPath, 'utf8'));
const font = readFileSync(fontPath).toString('base64');
rmSync(work, { recursive: true, force: true });

const browser = await launchChromium();
const page = await browser.newPage();
await page.setContent(`<!doctype html><meta charset="utf-8"><style>
  @font-face { font-family: MandombeSingle; src: url(data:font/ttf;base64,${font}); }</style>`);

const result = await page.evaluate(async (candidates) => {
  await document.fonts.load('108px MandombeSingle');
  const SIDE = 120;
  const canvas = (() => {
    const c = document.createElement('canvas');
    c.width = c.height = SIDE;
    return c.getContext('2d', { willReadFrequently: true });
  })();
  const glyphMask = (text) => {
    const g = canvas;
    g.clearRect(0, 0, SIDE, SIDE);
    let size = 0.9 * SIDE;
    g.font = `${size}px MandombeSingle`;
    const width = g.measureText(text).width || 1;
    if (width > 0.78 * SIDE) size = Math.floor((0.9 * SIDE * 0.78 * SIDE) / width);
    g.font = `${size}px MandombeSingle`;
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    g.fillStyle = '#000';
    g.fillText(text, SIDE / 2, SIDE / 2);
    return g.getImageData(0, 0, SIDE, SIDE).data;
  };
  // Strokes come in font units with y up; the pad's y runs down.
  const inkMask = (strokes) => {
    const g = canvas;
    g.clearRect(0, 0, SIDE, SIDE);
    const pts = strokes.flat();
    const xs = pts.map((p) => p[0]);
    const ys = pts.map((p) => -p[1]);
    const [minX, maxX, minY, maxY] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
    const s = (0.72 * SIDE) / Math.max(Math.max(1, maxX - minX), Math.max(1, maxY - minY));
    const ox = SIDE / 2 - ((minX + maxX) / 2) * s;
    const oy = SIDE / 2 - ((minY + maxY) / 2) * s;
    g.lineWidth = Math.max(4, 0.1 * SIDE);
    g.lineCap = g.lineJoin = 'round';
    g.strokeStyle = '#000';
    for (const st of strokes) {
      g.beginPath();
      g.moveTo(st[0][0] * s + ox, -st[0][1] * s + oy);
      for (const p of st) g.lineTo(p[0] * s + ox, -p[1] * s + oy);
      if (st.length === 1) g.lineTo(st[0][0] * s + ox + 0.1, -st[0][1] * s + oy);
      g.stroke();
    }
    return g.getImageData(0, 0, SIDE, SIDE).data;
  };
  const score = (G, D) => {
    let g = 0, d = 0, b = 0;
    for (let i = 3; i < G.length; i += 8) {
      const gi = G[i] > 40, di = D[i] > 40;
      g += gi; d += di; b += gi && di;
    }
    return g && d ? (100 * b / g) * 0.6 + (100 * b / d) * 0.4 : 0;
  };
  const rank = (masks, ink) => {
    let best = 0, bestScore = -1, second = 0, secondScore = -1;
    masks.forEach((m, k) => {
      const s = score(m, ink);
      if (s > bestScore) [second, secondScore, best, bestScore] = [best, bestScore, k, s];
      else if (s > secondScore) [second, secondScore] = [k, s];
    });
    return { best, bestScore, second, secondScore };
  };
  // A seeded generator, so that the wobbly figure is the same every run.
  let seed = 20261220;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const between = (lo, hi) => lo + (hi - lo) * random();
  const wobble = (strokes) => {
    const sx = between(0.92, 1.08), sy = between(0.92, 1.08), lean = between(-0.08, 0.08);
    return strokes.map((st) => st.map(([x, y]) =>
      [x * sx + y * lean + between(-40, 40), y * sy + between(-40, 40)]));
  };

  let t0 = performance.now();
  const masks = candidates.map((c) => glyphMask(String.fromCharCode(...c.codePoints)));
  const maskMs = performance.now() - t0;
  let recognised = 0;
  const confusions = [];
  const leads = [];
  t0 = performance.now();
  candidates.forEach((c, i) => {
    const r = rank(masks, inkMask(c.strokes));
    if (r.best === i) {
      recognised++;
      leads.push([r.bestScore - r.secondScore, `${c.latin} / ${candidates[r.second].latin}`]);
    } else {
      confusions.push(`${c.latin} drawn, ${candidates[r.best].latin} first`);
    }
  });
  const rankMs = (performance.now() - t0) / candidates.length;
  let wobbly = 0, trials = 0;
  for (let round = 0; round < 3; round++)
    candidates.forEach((c, i) => {
      trials++;
      wobbly += rank(masks, inkMask(wobble(c.strokes))).best === i;
    });
  leads.sort((a, b) => a[0] - b[0]);
  return { recognised, total: candidates.length, confusions, closest: leads.slice(0, 8), wobbly,
    trials, maskMs, rankMs };
}, data.candidates);
await browser.close();

const pct = (a, b) => ((100 * a) / b).toFixed(1);
console.log(`self-recognition (Chromium canvas): ${result.recognised} of ${result.total} ` +
  `(${pct(result.recognised, result.total)} %)`);
for (const c of result.confusions) console.log(`  ${c}`);
console.log('closest pairs (drawn / runner-up, lead in score points): ' +
  result.closest.map(([lead, pair]) => `${pair} ${lead.toFixed(1)}`).join('; '));
console.log(`with hand-like wobble: ${result.wobbly} of ${result.trials} ` +
  `(${pct(result.wobbly, result.trials)} %)`);
console.log(`masks built in ${result.maskMs.toFixed(0)} ms; one drawing ranked in ` +
  `${result.rankMs.toFixed(2)} ms (ink mask + 187 scores)`);
