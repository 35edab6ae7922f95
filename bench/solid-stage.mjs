#!/usr/bin/env node
// The solid type panel with software GL, as on a machine without a graphics card: Chromium
// rendering WebGL through SwiftShader, in the workspace's default 1280 × 840 window. For
// documents of 10, 500 and 2,000 zita it prints
//   - ready: from the View menu entry to the last solid on the stage (status "… solids");
//   - idle: frames drawn in one second while nothing moves (a few seconds after a drag);
//   - orbit: frames drawn while the view is dragged round for 3 s, the mean time a frame (3 s
//     over their number) and the median and p95 time between two of them;
//   - input while building: the longest the page kept a pointer move waiting, from the open
//     until the solids are all there (the longest task on the page's thread meanwhile);
//   - close: from a click on ✕ to the overlay gone from a painted frame, once while the solids
//     are still being built and once when they stand still.
// Figures only, never a pass or fail.
//
//   node bench/solid-stage.mjs [dist folder] [zita counts, comma-separated]
//   (default build/dist and 10,500,2000; after scripts/build.sh)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { serveDist } from './serve-dist.mjs';

const dist = resolve(process.argv[2] || process.env.TULONDO_DIST_DIR || 'build/dist');
const counts = (process.argv[3] || '10,500,2000').split(',').map(Number);
const { server, url } = await serveDist(dist);

const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

// Words of three zita, with as many different zita as a long letter has: a nasal onset may
// begin a word, and inside it only plain consonants follow, so every syllable is one zita.
const PLAIN = ['b', 'd', 'f', 'k', 'l', 'm', 'n', 'p', 's', 't', 'v', 'w', 'y', 'z'];
const NASAL = ['mb', 'nd', 'ng', 'nk', 'ns', 'nt', 'nz'];
const VOWELS = ['a', 'e', 'i', 'o', 'u'];
function documentOf(zita) {
  let seed = 12345;
  const pick = (list) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return list[Math.floor((seed / 2147483648) * list.length)];
  };
  const words = [];
  for (let i = 0; i < zita; i += 3) {
    let w = '';
    for (let j = i; j < Math.min(zita, i + 3); j++) {
      w += pick(j === i && pick([0, 1, 2]) === 0 ? NASAL : PLAIN) + pick(VOWELS);
    }
    words.push(w);
  }
  return words.join(' ');
}

const ms = (v) => (v === null || v === undefined ? '—' : `${v.toFixed(0)} ms`);
const quantile = (xs, q) => {
  if (xs.length === 0) return null;
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

// Counts the stage's frames and keeps the page's long tasks, from before the page's scripts run.
const probe = () => {
  window.__longest = 0;
  window.__frames = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__longest = Math.max(window.__longest, e.duration);
  }).observe({ type: 'longtask', buffered: true });
  const wrap = () => {
    const stage = document.querySelector('three-d-stage');
    const r = stage?.renderer;
    if (!r || r.__counted) return false;
    const render = r.render.bind(r);
    r.render = (...a) => {
      window.__frames.push(performance.now());
      return render(...a);
    };
    r.__counted = true;
    return true;
  };
  window.__countFrames = () => {
    const tick = () => {
      if (!wrap()) requestAnimationFrame(tick);
    };
    tick();
  };
};

async function openPanel(page, latin) {
  await page.goto(url);
  await page.evaluate((l) => {
    localStorage.clear();
    localStorage.setItem('tulondo.docs', JSON.stringify([{ id: 'b', title: 'Bench', latin: l, up: 1 }]));
  }, latin);
  await page.reload();
  await page.locator('.desk-shell').waitFor();
  await page.evaluate(() => window.__countFrames());
  await page.getByRole('button', { name: 'View', exact: true }).click();
  const t0 = Date.now();
  await page.evaluate(() => (window.__longest = 0));
  await page.getByRole('menuitem', { name: 'Solid type (3D)' }).click();
  return t0;
}

const statusText = (page) => page.locator('.solid-status').textContent();

/** Waits for the count in the status and the solids on the stage, drawn. */
async function waitReady(page, t0) {
  await page.waitForFunction(
    () => /solids/.test(document.querySelector('.solid-status')?.textContent ?? '') &&
      document.querySelector('three-d-stage')?.object != null,
    null,
    { timeout: 600_000, polling: 'raf' },
  );
  return Date.now() - t0;
}

/** Clicks ✕ and answers the time until a frame has been painted without the overlay. */
async function timeClose(page) {
  const box = await page.getByRole('button', { name: '✕' }).boundingBox();
  await page.evaluate(() => {
    window.__closed = null;
    const gone = () => {
      if (document.querySelector('.solid-panel')) return requestAnimationFrame(gone);
      // The frame in which the overlay is gone has been handed to the compositor.
      requestAnimationFrame(() => (window.__closed = Date.now()));
    };
    requestAnimationFrame(gone);
  });
  const t0 = Date.now();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction(() => window.__closed !== null, null, { timeout: 600_000, polling: 50 });
  return (await page.evaluate(() => window.__closed)) - t0;
}

async function orbit(page) {
  const stage = await page.locator('three-d-stage').boundingBox();
  const cx = stage.x + stage.width / 2;
  const cy = stage.y + stage.height / 2;
  await page.evaluate(() => (window.__frames = []));
  await page.mouse.move(cx, cy);
  await page.mouse.down();
  const t0 = Date.now();
  let i = 0;
  while (Date.now() - t0 < 3000) {
    await page.mouse.move(cx + 120 * Math.sin(i / 6), cy + 40 * Math.cos(i / 6));
    i++;
  }
  const spent = Date.now() - t0;
  await page.mouse.up();
  const frames = await page.evaluate(() => window.__frames);
  const gaps = frames.slice(1).map((t, k) => t - frames[k]);
  return { mean: spent / Math.max(1, frames.length), median: quantile(gaps, 0.5), p95: quantile(gaps, 0.95), frames: frames.length };
}

async function idleFrames(page) {
  // Damping may carry a drag on for a moment; then nothing moves.
  await page.waitForTimeout(3000);
  await page.evaluate(() => (window.__frames = []));
  await page.waitForTimeout(1000);
  return page.evaluate(() => window.__frames.length);
}

const profile = mkdtempSync(join(tmpdir(), 'tulondo-bench-'));
const ctx = await chromium.launchPersistentContext(profile, { executablePath, headless: true, args,
  viewport: { width: 1280, height: 840 } });
const page = ctx.pages()[0] ?? (await ctx.newPage());
await page.addInitScript(probe);
const warnings = new Set();
page.on('console', (m) => {
  if (m.type() === 'warning' || m.type() === 'error') warnings.add(m.text().slice(0, 120));
});
try {
  const renderer = await (async () => {
    await page.goto(url);
    return page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      const info = gl?.getExtension('WEBGL_debug_renderer_info');
      return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'no WebGL';
    });
  })();
  console.log(`solid type panel, 1280 × 840, WebGL renderer: ${renderer}`);
  for (const zita of counts) {
    const latin = documentOf(zita);
    // Closed while the solids are still coming: a quarter of the way to ready, at the earliest.
    let t0 = await openPanel(page, latin);
    const ready = await waitReady(page, t0);
    const longest = await page.evaluate(() => window.__longest);
    const shown = (await statusText(page)).trim();
    const distinct = await page.evaluate(() => {
      const names = new Set();
      document.querySelector('three-d-stage').object.traverse((o) => o.geometry && names.add(o.geometry));
      return names.size;
    });
    const frame = await orbit(page);
    const idle = await idleFrames(page);
    const closeReady = await timeClose(page);

    t0 = await openPanel(page, latin);
    await page.waitForTimeout(Math.max(50, ready / 4));
    const during = (await statusText(page)).trim();
    const closeBuilding = await timeClose(page);

    console.log(`${String(zita).padStart(5)} zita (${latin.length} characters, ${distinct} distinct solids): "${shown}"`);
    console.log(`      ready ${ms(ready)} · longest task while building ${ms(longest)} · idle ${idle} frames/s`);
    console.log(`      orbit: ${frame.frames} frames in 3 s, ${ms(frame.mean)} a frame; between frames median ${ms(frame.median)}, p95 ${ms(frame.p95)}`);
    console.log(`      close when still ${ms(closeReady)} · close while building ${ms(closeBuilding)} (status then: "${during}")`);
  }
  const shadow = [...warnings].filter((w) => /PCFSoftShadowMap/.test(w));
  console.log(`three.js shadow-type warning: ${shadow.length ? shadow[0] : 'none'}`);
} finally {
  await ctx.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
