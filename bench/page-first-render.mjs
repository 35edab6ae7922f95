// Prints how long the built page takes from navigation to its first render (the shell on
// screen), in Debian's Chromium, for both layouts: the phone layout in a 390 × 844 window and
// the workspace in the desktop's default 1280 × 840 (it is drawn from 960 px of width). For
// each, median and range over cold loads (fresh profile each time) and warm reloads (from the
// offline cache). A figure, never a pass or fail.
// Usage: node bench/page-first-render.mjs [dist folder] [runs]   (default build/dist, 9)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { serveDist } from './serve-dist.mjs';

const dist = resolve(process.argv[2] || process.env.TULONDO_DIST_DIR || 'build/dist');
const runs = Number(process.argv[3] || 9);
const { server, url } = await serveDist(dist);

const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

// Each layout's root element, and the window it is drawn in.
const layouts = [
  { name: 'phone layout, 390 × 844', viewport: { width: 390, height: 844 }, root: '.app-shell' },
  { name: 'workspace, 1280 × 840', viewport: { width: 1280, height: 840 }, root: '.desk-shell' },
];

// Records the moment the layout's root first appears, in the page's own clock (0 = navigation
// start).
const probe = (root) => {
  new MutationObserver((_, obs) => {
    if (document.querySelector(root)) {
      window.__firstRender = performance.now();
      obs.disconnect();
    }
  }).observe(document, { childList: true, subtree: true });
};

async function measure(page) {
  await page.waitForFunction(() => window.__firstRender !== undefined);
  return page.evaluate(() => window.__firstRender);
}

const results = [];
for (const layout of layouts) {
  const cold = [];
  const warm = [];
  for (let i = 0; i < runs; i++) {
    const profile = mkdtempSync(join(tmpdir(), 'tulondo-bench-'));
    const ctx = await chromium.launchPersistentContext(profile, {
      executablePath, headless: true, args, viewport: layout.viewport,
    });
    const page = ctx.pages()[0] ?? (await ctx.newPage());
    await page.addInitScript(probe, layout.root);
    await page.goto(url);
    cold.push(await measure(page));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    warm.push(await measure(page));
    await ctx.close();
    rmSync(profile, { recursive: true, force: true });
  }
  results.push({ layout, cold, warm });
}
server.close();

const fmt = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return `median ${s[Math.floor(s.length / 2)].toFixed(0)} ms (min ${s[0].toFixed(0)}, max ${s[s.length - 1].toFixed(0)})`;
};
for (const { layout, cold, warm } of results) {
  console.log(`${layout.name}: first render, cold load (fresh profile, ${runs} runs): ${fmt(cold)}`);
  console.log(`${layout.name}: first render, reload from the offline cache (${runs} runs): ${fmt(warm)}`);
}
