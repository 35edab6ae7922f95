#!/usr/bin/env node
// The note reader in the page. In Chromium, through app/core (wasm): reading alone (unpacking
// and parsing, no recognition) of a made-up note of about 20 MB, stored and deflated, in MB/s
// of the file; and a 40-page note read and recognised. Then end to end on the built page's
// Import Boox screen: from choosing the 40-page file to the text shown for review.
// Figures are printed; the script never fails a build.
//
//   node bench/note-import.mjs   (after scripts/build.sh; TULONDO_BUILD_DIR to override)

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildDir, bundleAppCore, generatedDir, launchChromium } from './lib/app-core.mjs';
import { serveDist } from './serve-dist.mjs';

const work = mkdtempSync(join(tmpdir(), 'tulondo-note-bench-'));
function made(name, args) {
  const file = join(work, name);
  execFileSync(join(buildDir, 'bench/note_make'), [file, ...args]);
  return readFileSync(file);
}
// As bench_notes: 40 pages × 4 lines × 10 words, 58 strokes a line.
const big = ['--pages', '40', '--lines', '4', '--words', '10', '--points', '130'];
const stored = made('stored.note', [...big, '--stored']);
const deflated = made('deflated.note', big);
const fortyPages = made('forty.note', ['--pages', '40', '--lines', '4', '--words', '10', '--points', '50']);

const b64 = (buf) => buf.toString('base64');
const coreSource = await bundleAppCore();
const browser = await launchChromium();
const page = await browser.newPage();
await page.setContent('<!doctype html><meta charset="utf-8"><title>bench</title>');

const inWasm = await page.evaluate(
  async ({ coreSource, wasm, font, stored, deflated, forty }) => {
    const bytes = (s) => Uint8Array.from(atob(s), (ch) => ch.charCodeAt(0));
    const core = await import(URL.createObjectURL(new Blob([coreSource], { type: 'text/javascript' })));
    await core.loadCore(bytes(wasm));
    core.loadFont(bytes(font));
    const best = (fn, runs) => {
      let ms = Infinity;
      let answer;
      for (let i = 0; i < runs; i++) {
        const t0 = performance.now();
        answer = fn();
        ms = Math.min(ms, performance.now() - t0);
      }
      return { ms, answer };
    };
    const out = {};
    for (const [name, file] of [['stored', bytes(stored)], ['deflated', bytes(deflated)]]) {
      const r = best(() => core.countNoteStrokes(file), 5);
      out[name] = { mb: file.length / 1e6, ms: r.ms, strokes: r.answer };
    }
    const f = bytes(forty);
    const r = best(() => core.readNote(f), 3);
    out.forty = { mb: f.length / 1e6, ms: r.ms, pages: r.answer.length, strokes: core.countNoteStrokes(f) };
    return out;
  },
  {
    coreSource,
    wasm: b64(readFileSync(join(generatedDir, 'core/tulondo-core.wasm'))),
    font: b64(readFileSync(join(generatedDir, 'fonts/MandombeSingle.ttf'))),
    stored: b64(stored),
    deflated: b64(deflated),
    forty: b64(fortyPages),
  },
);

for (const name of ['stored', 'deflated']) {
  const r = inWasm[name];
  console.log(
    `wasm read ${name} ${r.mb.toFixed(1)} MB, ${r.strokes} strokes: ${r.ms.toFixed(1)} ms, ` +
      `${(r.mb / (r.ms / 1000)).toFixed(0)} MB/s of file`,
  );
}
const f = inWasm.forty;
console.log(
  `wasm read + recognise ${f.pages} pages, ${f.strokes} strokes (${f.mb.toFixed(1)} MB deflated): ` +
    `${f.ms.toFixed(0)} ms`,
);

// End to end on the built page, on the phone layout's Import Boox screen.
const { server, url } = await serveDist(join(buildDir, 'dist'));
const ui = await browser.newPage({ viewport: { width: 390, height: 844 } });
await ui.goto(url);
await ui.getByRole('button', { name: 'Import Boox' }).click();
const times = [];
for (let run = 0; run < 3; run++) {
  const [chooser] = await Promise.all([
    ui.waitForEvent('filechooser'),
    ui.getByRole('button', { name: 'Choose a .note file' }).click(),
  ]);
  const t0 = Date.now();
  await chooser.setFiles({ name: `forty-${run}.note`, mimeType: 'application/octet-stream', buffer: fortyPages });
  // Busy, then back with the text: the review card is hidden while the file is read.
  await ui.getByRole('button', { name: 'Reading strokes…' }).waitFor({ timeout: 120_000 });
  await ui.locator('.boox-text').waitFor({ timeout: 120_000 });
  times.push(Date.now() - t0);
}
const lines = (await ui.locator('.boox-text').inputValue()).split('\n').length;
console.log(
  `page end to end, 40-page note (${f.strokes} strokes) to ${lines} lines for review: ` +
    `first ${times[0]} ms (builds the model), then ${Math.min(...times.slice(1))} ms`,
);

await browser.close();
server.close();
rmSync(work, { recursive: true, force: true });
