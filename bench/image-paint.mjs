// Prints the image export's paint time while the text-size slider is dragged, in Debian's
// Chromium: from the slider's input event to the picture repainted (the render and the canvas
// drawing, before the frame is composited), median and p95 over a few sweeps of the slider.
// A figure, never a pass or fail.
// Usage: node bench/image-paint.mjs [dist folder] [sweeps]   (default build/dist, 5)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { serveDist } from './serve-dist.mjs';

const dist = resolve(process.argv[2] || process.env.TULONDO_DIST_DIR || 'build/dist');
const sweeps = Number(process.argv[3] || 5);
const { server, url } = await serveDist(dist);

const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const profile = mkdtempSync(join(tmpdir(), 'tulondo-bench-'));
const ctx = await chromium.launchPersistentContext(profile, { executablePath, headless: true, args,
  viewport: { width: 390, height: 844 } });
const page = ctx.pages()[0] ?? (await ctx.newPage());
try {
  await page.goto(url);
  await page.locator('.app-shell').waitFor();
  // A document of a few hundred zita, so that every paint wraps and draws many lines.
  const latin = Array.from({ length: 60 }, (_, i) => ['mbote', 'ya', 'ngai', 'nkundi', 'kiese'][i % 5]).join(' ');
  await page.evaluate((l) => {
    localStorage.setItem('tulondo.docs', JSON.stringify([{ id: 'b', title: 'Bench', latin: l, up: 1 }]));
  }, latin);
  await page.reload();
  await page.getByRole('button', { name: 'Write' }).click();
  await page.getByRole('button', { name: 'Image', exact: true }).click();
  await page.locator('.image-picture').waitFor();
  await page.evaluate(() => document.fonts.ready);

  const samples = await page.evaluate(async (n) => {
    const slider = [...document.querySelectorAll('.image-export input[type=range]')].at(-1);
    // A message posted now arrives after the render and its layout effect, which run as
    // microtasks of the input event.
    const settled = () => new Promise((r) => {
      const ch = new MessageChannel();
      ch.port1.onmessage = () => r();
      ch.port2.postMessage(0);
    });
    const out = [];
    for (let s = 0; s < n; s++) {
      for (let v = 40; v <= 220; v += 2) {
        const value = s % 2 ? 260 - v : v;
        const t0 = performance.now();
        slider.value = String(value);
        slider.dispatchEvent(new Event('input', { bubbles: true }));
        await settled();
        out.push(performance.now() - t0);
        await new Promise((r) => requestAnimationFrame(() => r()));
      }
    }
    return out;
  }, sweeps);
  samples.sort((a, b) => a - b);
  const at = (p) => samples[Math.min(samples.length - 1, Math.floor((p / 100) * samples.length))];
  console.log(`image export, text-size slider: median ${at(50).toFixed(2)} ms, p95 ${at(95).toFixed(2)} ms over ${samples.length} paints`);
} finally {
  await ctx.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
