#!/usr/bin/env node
// Input-to-paint latency while typing at the end of a document in the Write screen's Latin text
// area, against the same text area on the same stores without the rest of the screen (glyph
// view, Latin echo, counts), in one run of Debian's Chromium: documents of 20,000 and 200,000
// characters, and one of 20,000 among 50 stored documents of that size. Then the time the Write
// screen takes to open a document of 1 MB (from the start of the page load to the first frame
// painted after the screen is drawn), against the text area alone.
//
// Latency of a key: from the keydown event's time stamp to the first task after the next
// animation frame, i.e. after the frame that shows the key has been laid out and painted.
// Figures are printed; the script never fails a build. At this length, the glyph view and the
// Latin echo above the text area are far out of view while typing at its end, as they are for
// a person typing there.
//
//   node bench/write-latency.mjs       (after the wasm module and the font are built;
//                                        TULONDO_GENERATED_DIR to point at them, KEYS=n to type more)

import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const repoRoot = resolve(import.meta.dirname, '..');
const generatedDir = resolve(
  process.env.TULONDO_GENERATED_DIR || resolve(repoRoot, 'build/generated'),
);
const KEYS = Number(process.env.KEYS) || 200;
const WARMUP = 20;
const OPEN_LENGTH = 1_000_000;

for (const f of ['core/tulondo-core.wasm', 'fonts/MandombeSingle.ttf']) {
  if (!existsSync(join(generatedDir, f))) {
    console.error(`missing ${join(generatedDir, f)}: build tulondo_wasm and tulondo_font first`);
    process.exit(1);
  }
}

const { build, preview } = await import('vite');
const { chromium } = await import('playwright-core');

const outDir = mkdtempSync(join(tmpdir(), 'tulondo-bench-'));
await build({
  configFile: false,
  logLevel: 'warn',
  root: join(repoRoot, 'bench/write-latency'),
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
const base = server.resolvedUrls.local[0];

// Running Kikongo-like prose: sentences of common syllables, paragraphs of 300–700 characters.
const SYLLABLES = ['ba', 'ka', 'na', 'ma', 'ku', 'mu', 'ntu', 'mbo', 'te', 'nsi', 'ngo', 'lu',
  'di', 'tu', 'ki', 'zi', 'bi', 'mi', 'le', 'ya', 'wa', 've', 'nda', 'nki', 'nza', 'sa', 'lo'];
function documentText(paragraphs, length) {
  let state = 12345;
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

const chromiumPath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args });

async function open(view, latin, others) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await context.newPage();
  await page.goto(`${base}?view=${view}`);
  await page.evaluate(
    ({ latin, others }) => {
      const docs = [{ id: 'b1', title: 'Bench', latin, up: 1 }];
      for (let i = 0; i < others; i++) docs.push({ id: `o${i}`, title: `Other ${i}`, latin, up: 1 });
      localStorage.setItem('tulondo.docs', JSON.stringify(docs));
      localStorage.setItem('tulondo.kb', '"type"');
    },
    { latin, others },
  );
  await page.reload();
  await page.waitForSelector('body[data-ready="1"] textarea', { timeout: 120_000 });
  return { context, page };
}

/** From the start of the page load to the first frame painted after the screen was drawn. */
async function openTime(view, latin) {
  const { context, page } = await open(view, latin, 0);
  const ms = await page.evaluate(
    () =>
      new Promise((done) =>
        requestAnimationFrame(() => {
          const ch = new MessageChannel();
          ch.port1.onmessage = () => done(performance.now());
          ch.port2.postMessage(0);
        }),
      ),
  );
  await context.close();
  return ms;
}

async function measure(view, latin, others = 0) {
  const { context, page } = await open(view, latin, others);
  await page.evaluate(() => document.fonts.ready);
  await page.evaluate(() => {
    const area = document.querySelector('textarea');
    area.focus();
    area.setSelectionRange(area.value.length, area.value.length);
    // The person typing sees the end of the text area, in both views.
    area.scrollIntoView({ block: 'end' });
    window.__latency = [];
    area.addEventListener('keydown', (e) => {
      const t0 = e.timeStamp;
      requestAnimationFrame(() => {
        const ch = new MessageChannel();
        ch.port1.onmessage = () => window.__latency.push(performance.now() - t0);
        ch.port2.postMessage(0);
      });
    });
  });
  const phrase = 'mbote mama nsango nini ';
  for (let i = 0; i < WARMUP + KEYS; i++) {
    await page.keyboard.press(phrase[i % phrase.length] === ' ' ? 'Space' : phrase[i % phrase.length]);
    await page.waitForFunction((n) => window.__latency.length >= n, i + 1, { polling: 'raf' });
  }
  const samples = (await page.evaluate(() => window.__latency)).slice(WARMUP);
  const length = await page.evaluate(() => document.querySelector('textarea').value.length);
  // Lines out of view skip layout while typing: brought back into view, they must show
  // everything typed, with the caret inside the glyph card.
  const stale = view === 'screen' && (await page.evaluate(async () => {
    document.querySelector('.write-caret').scrollIntoView({ block: 'center' });
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const echo = document.querySelector('.write-echo').textContent;
    const card = document.querySelector('.write-glyphs').getBoundingClientRect();
    const caret = document.querySelector('.write-caret').getBoundingClientRect();
    const inside = caret.top >= card.top && caret.bottom <= card.bottom;
    return echo !== document.querySelector('textarea').value || !inside;
  }));
  await context.close();
  if (length !== latin.length + WARMUP + KEYS) throw new Error(`typing was lost in ${view}`);
  if (stale) throw new Error('the Write screen does not show all that was typed');
  return samples;
}

function stats(samples) {
  const s = [...samples].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { median: at(0.5), p95: at(0.95) };
}

const f = (ms) => ms.toFixed(2).padStart(6);
console.log(`write latency: ${KEYS} keys typed at the end of a document`);
const cases = [
  ['20,000 characters, paragraphs of 300-700', 20_000, true, 0],
  ['20,000 characters, one paragraph', 20_000, false, 0],
  ['200,000 characters, paragraphs of 300-700', 200_000, true, 0],
  ['200,000 characters, one paragraph', 200_000, false, 0],
  ['20,000 characters among 50 stored documents of 20,000', 20_000, true, 49],
];
for (const [name, length, paragraphs, others] of cases) {
  const latin = documentText(paragraphs, length);
  // Interleaved rounds, so that both views see the same machine.
  const area = [];
  const screen = [];
  for (let round = 0; round < 2; round++) {
    area.push(...(await measure('area', latin, others)));
    screen.push(...(await measure('screen', latin, others)));
  }
  const a = stats(area);
  const w = stats(screen);
  console.log(`\n${name}:`);
  console.log(`  text area alone       median ${f(a.median)} ms   p95 ${f(a.p95)} ms`);
  console.log(`  Write screen          median ${f(w.median)} ms   p95 ${f(w.p95)} ms`);
  console.log(`  ratio                 median ${(w.median / a.median).toFixed(2)}×     p95 ${(w.p95 / a.p95).toFixed(2)}×`);
}

for (const [name, paragraphs] of [['paragraphs of 300-700 characters', true], ['one paragraph', false]]) {
  const latin = documentText(paragraphs, OPEN_LENGTH);
  const area = [];
  const screen = [];
  for (let round = 0; round < 3; round++) {
    area.push(await openTime('area', latin));
    screen.push(await openTime('screen', latin));
  }
  console.log(`\nopening a ${OPEN_LENGTH.toLocaleString('en')}-character document, ${name}:`);
  console.log(`  text area alone       median ${f(stats(area).median)} ms`);
  console.log(`  Write screen          median ${f(stats(screen).median)} ms`);
}

await browser.close();
await new Promise((r) => server.httpServer.close(r));
rmSync(outDir, { recursive: true, force: true });
