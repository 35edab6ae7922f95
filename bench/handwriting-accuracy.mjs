#!/usr/bin/env node
// How well the recogniser reads synthetic handwriting, through the page's wasm engine
// (app/core): every candidate's own centre lines replayed by a seeded hand-like deformation
// (rotation up to ±4°, shear up to ±0.1, each axis scaled by 0.92 to 1.08, a slow wobble of
// 1.5 % of the height, ends shortened or overshooting by up to 40 font units), 20 variants each,
// drawn 60 to 160 px tall, leftmost stroke first, with pauses of 120 to 450 ms between strokes.
// Prints top-1 and top-5, how many syllables grouping split, and the most confused pairs.
// Figures are printed; the script never fails a build.
//
//   node bench/handwriting-accuracy.mjs [--seed N]...   (after scripts/build.sh; TULONDO_BUILD_DIR
//                                                        to override; VARIANTS=n per candidate)
//
// Each --seed draws another set of hands (the default is one fixed seed); with several, each is
// reported on its own and then all together.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fontStrokes, generatedDir, loadAppCore, seeded } from './lib/app-core.mjs';
import { handDrawn } from './lib/synthetic-hand.mjs';

const VARIANTS = Number(process.env.VARIANTS || 20);
const core = await loadAppCore();
await core.loadCore(readFileSync(join(generatedDir, 'core/tulondo-core.wasm')));
core.loadFont(readFileSync(join(generatedDir, 'fonts/MandombeSingle.ttf')));
const { candidates } = fontStrokes();

const seeds = [];
for (let i = 2; i < process.argv.length; i++) {
  const arg = process.argv[i];
  const value = arg.startsWith('--seed=') ? arg.slice(7) : arg === '--seed' ? process.argv[++i] : null;
  if (value == null || !/^\d+$/.test(value)) {
    console.error(`usage: node bench/handwriting-accuracy.mjs [--seed N]...  (not ${arg})`);
    process.exit(2);
  }
  seeds.push(Number(value));
}
if (seeds.length === 0) seeds.push(20261221);

const pct = (a, b) => `${((100 * a) / b).toFixed(1)} %`;
const totals = { top1: 0, top5: 0, trials: 0, splits: 0 };
for (const seed of seeds) {
const rand = seeded(seed);
let top1 = 0, top5 = 0, trials = 0, splits = 0;
const confused = new Map();
const splitBy = new Map();
const byHeight = [[60, 0, 0], [100, 0, 0], [130, 0, 0], [160, 0, 0]]; // from px, top-1, trials
for (const c of candidates) {
  for (let v = 0; v < VARIANTS; v++) {
    const height = 60 + (100 * v) / (VARIANTS - 1);
    const strokes = handDrawn(c.strokes, { rand, height });
    const syllables = core.recognise(strokes);
    trials++;
    const band = byHeight.findLast((b) => height >= b[0]);
    band[2]++;
    if (syllables.length !== 1) {
      splits++;
      splitBy.set(c.latin, Math.max(splitBy.get(c.latin) ?? 0, height));
      continue;
    }
    const ranked = syllables[0].ranked.map((r) => r.latin);
    if (ranked[0] === c.latin) {
      top1++;
      band[1]++;
    } else {
      const pair = `${c.latin}→${ranked[0]}`;
      confused.set(pair, (confused.get(pair) ?? 0) + 1);
    }
    if (ranked.includes(c.latin)) top5++;
  }
}

console.log(`synthetic handwriting, seed ${seed}, ${candidates.length} candidates × ${VARIANTS} variants, 60–160 px:`);
console.log(`  top-1 ${pct(top1, trials)} (${top1}; target ≥ 92 %), top-5 ${pct(top5, trials)} (${top5}; target ≥ 99 %)`);
console.log(`  split by grouping: ${splits} of ${trials}` +
  (splits ? ` (${[...splitBy].map(([l, h]) => `${l} at ${h.toFixed(0)} px`).join(', ')})` : ''));
console.log(`  top-1 by height: ${byHeight.map(([h, ok, n], i) => `${h}${i < 3 ? `–${byHeight[i + 1][0]}` : ''} px ${pct(ok, n)}`).join(', ')}`);
const worst = [...confused].sort((a, b) => b[1] - a[1]).slice(0, 15);
console.log(`  most confused (drawn→read ×times): ${worst.map(([p, n]) => `${p} ×${n}`).join(', ')}`);
totals.top1 += top1, totals.top5 += top5, totals.trials += trials, totals.splits += splits;
}
if (seeds.length > 1) {
  console.log(`all ${seeds.length} seeds: top-1 ${pct(totals.top1, totals.trials)} (${totals.top1}), top-5 ` +
    `${pct(totals.top5, totals.trials)} (${totals.top5}), split by grouping: ${totals.splits} of ${totals.trials}`);
}
