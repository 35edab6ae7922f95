// What the typing benchmarks share: building a bench page with Vite and serving it, Debian's
// Chromium, generated Kikongo-like prose, the keydown-to-paint probe and the figures printed.

import { copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

export const repoRoot = resolve(import.meta.dirname, '..');
export const generatedDir = resolve(
  process.env.TULONDO_GENERATED_DIR || resolve(repoRoot, 'build/generated'),
);

/** Builds the page in `bench/<name>` with the generated font beside it and serves it. */
export async function servePage(name) {
  for (const f of ['core/tulondo-core.wasm', 'fonts/MandombeSingle.ttf']) {
    if (!existsSync(join(generatedDir, f))) {
      console.error(`missing ${join(generatedDir, f)}: build tulondo_wasm and tulondo_font first`);
      process.exit(1);
    }
  }
  const { build, preview } = await import('vite');
  const outDir = mkdtempSync(join(tmpdir(), 'tulondo-bench-'));
  await build({
    configFile: false,
    logLevel: 'warn',
    root: join(repoRoot, 'bench', name),
    base: '/',
    publicDir: false,
    resolve: { alias: { '@generated': generatedDir } },
    oxc: { jsx: { runtime: 'automatic', importSource: 'preact' } },
    build: { outDir, emptyOutDir: true, target: 'es2022', assetsInlineLimit: 0 },
  });
  mkdirSync(join(outDir, 'fonts'));
  copyFileSync(join(generatedDir, 'fonts/MandombeSingle.ttf'), join(outDir, 'fonts/MandombeSingle.ttf'));
  const server = await preview({
    configFile: false,
    logLevel: 'warn',
    root: tmpdir(),
    build: { outDir },
    preview: { host: '127.0.0.1', port: 0 },
  });
  return {
    base: server.resolvedUrls.local[0],
    async close() {
      await new Promise((r) => server.httpServer.close(r));
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}

// Debian's Chromium, as every browser benchmark launches it.
export { launchChromium } from './lib/app-core.mjs';

// Running Kikongo-like prose: sentences of common syllables, paragraphs of 300–700 characters.
const SYLLABLES = ['ba', 'ka', 'na', 'ma', 'ku', 'mu', 'ntu', 'mbo', 'te', 'nsi', 'ngo', 'lu',
  'di', 'tu', 'ki', 'zi', 'bi', 'mi', 'le', 'ya', 'wa', 've', 'nda', 'nki', 'nza', 'sa', 'lo'];

export function documentText(length, paragraphs, seed = 12345) {
  let state = seed;
  const next = (n) => ((state = (Math.imul(state, 1664525) + 1013904223) >>> 0) % n);
  let text = '';
  let para = 0;
  let paraLength = 300 + next(400);
  while (text.length < length) {
    let word = '';
    for (let k = 1 + next(3); k > 0; k--) word += SYLLABLES[next(SYLLABLES.length)];
    text += word;
    para += word.length + 1;
    if (next(9) === 0) text += next(2) ? '.' : ',';
    if (paragraphs && para >= paraLength) {
      text += '\n';
      para = 0;
      paraLength = 300 + next(400);
    } else {
      text += ' ';
    }
  }
  return text.slice(0, length);
}

/**
 * Focuses the text area at the end of its text and records, for every key, the time from the
 * keydown event's time stamp to the first task after the next animation frame, i.e. after the
 * frame that shows the key has been laid out and painted.
 */
export async function probeTyping(page, selector) {
  await page.evaluate((selector) => {
    const area = document.querySelector(selector);
    area.focus();
    area.setSelectionRange(area.value.length, area.value.length);
    area.scrollTop = area.scrollHeight;
    window.__latency = [];
    area.addEventListener('keydown', (e) => {
      const t0 = e.timeStamp;
      requestAnimationFrame(() => {
        const ch = new MessageChannel();
        ch.port1.onmessage = () => window.__latency.push(performance.now() - t0);
        ch.port2.postMessage(0);
      });
    });
  }, selector);
}

/**
 * Types `count` keys of a phrase, waiting for each one's paint; answers the samples after the
 * warm-up.
 *
 * At a person's pace (the default), each key comes 50–150 ms after the last one's paint, as a
 * quick typist's keys do, and the wait for that paint polls with timers: a key then finds the
 * display's frames stopped unless the page itself drew just before it, as a person's key does.
 * Polling with frame callbacks instead would draw a frame of the benchmark's own just before
 * every key, and about half the keys would wait for the display's next frame for that alone: the
 * medians would then read whichever of the two kinds of key the middle one happened to be.
 * KEY_PACE=burst types that way still, each key 0–17 ms after the frame that saw the last one
 * painted: a run of keys quicker than any pause of the panes that follow the typing.
 */
export async function typeKeys(page, count, warmup) {
  const phrase = 'mbote mama nsango nini ';
  const burst = process.env.KEY_PACE === 'burst';
  // The same seed gives every run the same waits.
  let seed = 7;
  const wait = () => {
    seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0;
    return burst ? seed % 17 : 50 + (seed % 101);
  };
  for (let i = 0; i < warmup + count; i++) {
    const ch = phrase[i % phrase.length];
    const ms = wait();
    if (ms > 0) await page.waitForTimeout(ms);
    await page.keyboard.press(ch === ' ' ? 'Space' : ch);
    await page.waitForFunction((n) => window.__latency.length >= n, i + 1, {
      polling: burst ? 'raf' : 4,
    });
  }
  return (await page.evaluate(() => window.__latency)).slice(warmup);
}

export function stats(samples) {
  const s = [...samples].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { median: at(0.5), p95: at(0.95) };
}

const f = (ms) => ms.toFixed(2).padStart(6);

/** Prints the bare text area's figures, the screen's, and their ratios. */
export function printComparison(name, areaLabel, area, screenLabel, screen) {
  const a = stats(area);
  const w = stats(screen);
  console.log(`\n${name}:`);
  console.log(`  ${areaLabel.padEnd(21)} median ${f(a.median)} ms   p95 ${f(a.p95)} ms`);
  console.log(`  ${screenLabel.padEnd(21)} median ${f(w.median)} ms   p95 ${f(w.p95)} ms`);
  console.log(`  ratio                 median ${(w.median / a.median).toFixed(2)}×     p95 ${(w.p95 / a.p95).toFixed(2)}×`);
}
