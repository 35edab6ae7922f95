#!/usr/bin/env node
// Two figures of the workspace's panes in Debian's Chromium at 1280 × 840:
//  - re-paging a 100,000-character document in the reader after a zoom change (the render and
//    the layout it forces), against the same text as one plain multi-column element without token
//    spans, in the same run, alternating between 28 px and 32 px;
//  - switching the current document from the rail among 200 stored documents: from the click on
//    a card to the first task after the frame that shows it in the editor.
// Figures are printed; the script never fails a build.
//
//   node bench/desk-panes.mjs   (after the wasm module and the font are built;
//                                TULONDO_GENERATED_DIR to point at them, ROUNDS=n for more samples)

import { documentText, launchChromium, servePage, stats } from './typing-latency.mjs';

const ROUNDS = Number(process.env.ROUNDS) || 20;
const WARMUP = 4;
const READER_LENGTH = Number(process.env.LENGTH) || 100_000;
const DOCS = 200;

const server = await servePage('desk-panes');
const browser = await launchChromium();
const f = (ms) => ms.toFixed(2).padStart(7);

async function open(view, docs, query = '') {
  const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error(`page error in ${view}: ${e.message}`));
  page.on('response', (r) => r.status() >= 400 && console.error(`missing ${r.url()}`));
  page.on('console', (m) => m.type() === 'error' && console.error(`console in ${view}: ${m.text()}`));
  await page.goto(`${server.base}?view=${view}${query}`);
  await page.evaluate((docs) => localStorage.setItem('tulondo.docs', JSON.stringify(docs)), docs);
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]', { state: 'attached' });
  await page.evaluate(() => document.fonts.ready);
  return { page, close: () => context.close() };
}

/** Zoom changes: the time to render and lay out the columns again, read back by scrollWidth. */
async function zoomSamples(page, selector) {
  return page.evaluate(
    async ({ selector, rounds }) => {
      const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      const samples = [];
      for (let i = 0; i < rounds; i++) {
        await frame();
        const t0 = performance.now();
        window.__bench.setZoom(i % 2 ? 32 : 28);
        // Preact renders in a microtask; the layout is forced by reading the flow's width.
        await Promise.resolve();
        await Promise.resolve();
        void document.querySelector(selector).scrollWidth;
        samples.push(performance.now() - t0);
      }
      return samples;
    },
    { selector, rounds: ROUNDS + WARMUP },
  );
}

async function reader() {
  const latin = documentText(READER_LENGTH, true);
  const docs = [{ id: 'r1', title: 'Reader', latin, up: 1 }];
  const r = await open('reader', docs);
  const size = await r.page.evaluate(() => {
    const el = document.querySelector('.rd-frame');
    return { w: el.clientWidth, h: el.clientHeight, pages: document.querySelector('.rd-count').textContent };
  });
  const withSpans = [];
  const plain = [];
  const p = await open('plain', docs, `&w=${size.w}&h=${size.h}`);
  // Interleaved rounds, so that both see the same machine.
  for (let round = 0; round < 2; round++) {
    withSpans.push(...(await zoomSamples(r.page, '.rd-columns')).slice(WARMUP));
    plain.push(...(await zoomSamples(p.page, '.rd-columns')).slice(WARMUP));
  }
  const spans = await r.page.evaluate(() => document.querySelectorAll('.rd-columns span').length);
  await r.close();
  await p.close();
  const a = stats(plain);
  const b = stats(withSpans);
  console.log(`\nreader re-paging after a zoom change, ${READER_LENGTH} characters (${spans} spans, ${size.pages} pages at 32 px, frame ${size.w} × ${size.h}):`);
  console.log(`  plain multi-column    median ${f(a.median)} ms   p95 ${f(a.p95)} ms`);
  console.log(`  reader                median ${f(b.median)} ms   p95 ${f(b.p95)} ms`);
  console.log(`  ratio                 median ${(b.median / a.median).toFixed(2)}×     p95 ${(b.p95 / a.p95).toFixed(2)}×`);
}

async function railSwitch() {
  // Documents of 500 to 20,000 characters, so that the rail's previews and counts are real work.
  const docs = Array.from({ length: DOCS }, (_, i) => ({
    id: `b${i}`,
    title: `Bench ${i}`,
    latin: documentText(500 + ((i * 7919) % 19_500), true, 777 + i),
    up: 1_700_000_000_000 + i,
  }));
  const d = await open('desk', docs);
  const samples = await d.page.evaluate(async (rounds) => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const painted = () =>
      new Promise((r) => requestAnimationFrame(() => {
        const ch = new MessageChannel();
        ch.port1.onmessage = r;
        ch.port2.postMessage(0);
      }));
    const out = [];
    for (let i = 0; i < rounds; i++) {
      await frame();
      const cards = document.querySelectorAll('.rail-card');
      const target = cards[(i * 37 + 5) % cards.length];
      const title = target.querySelector('.rail-card-title').textContent;
      const t0 = performance.now();
      target.click();
      await painted();
      const t1 = performance.now();
      if (document.querySelector('.desk-title').value !== title) throw new Error('the editor did not switch');
      out.push(t1 - t0);
    }
    return out;
  }, ROUNDS + WARMUP);
  await d.close();
  const s = stats(samples.slice(WARMUP));
  console.log(`\nswitching documents from the rail among ${DOCS} stored documents (500–20,000 characters):`);
  console.log(`  click to editor paint median ${f(s.median)} ms   p95 ${f(s.p95)} ms`);
}

await reader();
if (!process.env.SKIP_RAIL) await railSwitch();
await browser.close();
await server.close();
