#!/usr/bin/env node
// Input-to-paint latency while typing at the end of a 20,000-character document in the desk
// editor's Latin strip (split view, 1280 × 840, board shown), against a bare text area writing
// to the same store, in one run of Debian's Chromium: once with that document alone, once with
// 50 stored documents of 20,000 characters each, all of which feed the word suggestions.
// Figures are printed; the script never fails a build.
//
//   node bench/desk-latency.mjs        (after the wasm module and the font are built;
//                                        TULONDO_GENERATED_DIR to point at them, KEYS=n to type more,
//                                        ROUNDS=n for more rounds, KEY_PACE=burst for a quick run)

import { documentText, launchChromium, printComparison, probeTyping, servePage, typeKeys } from './typing-latency.mjs';

const KEYS = Number(process.env.KEYS) || 200;
// Rounds of each view, interleaved: the machine's own drift from one page to the next is as
// large as the differences measured, and only several rounds each average it out.
const ROUNDS = Number(process.env.ROUNDS) || 4;
const WARMUP = 20;
const DOC_LENGTH = 20_000;

const server = await servePage('desk-latency');
const browser = await launchChromium();

async function measure(view, docs) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
  const page = await context.newPage();
  await page.goto(`${server.base}?view=${view}`);
  await page.evaluate((docs) => {
    localStorage.setItem('tulondo.docs', JSON.stringify(docs));
    localStorage.setItem('tulondo.desk', JSON.stringify({ view: 'both', board: true }));
  }, docs);
  await page.reload();
  await page.waitForSelector('body[data-ready="1"] textarea');
  await page.evaluate(() => document.fonts.ready);
  await probeTyping(page, 'textarea');
  const samples = await typeKeys(page, KEYS, WARMUP);
  const length = await page.evaluate(() => document.querySelector('textarea').value.length);
  // The glyph page must show everything typed, with the caret after the last zita, once it has
  // followed the typing.
  const stale =
    view === 'desk' &&
    (await page.evaluate(async () => {
      // The panes follow once typing pauses.
      await new Promise((r) => setTimeout(r, 300));
      document.querySelector('.desk-caret').scrollIntoView({ block: 'center' });
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const shown = document.querySelector('.desk-status').textContent;
      const chars = document.querySelector('textarea').value.length;
      return !shown.includes(`${chars} chars`) || document.querySelector('.desk-caret').nextElementSibling !== null;
    }));
  await context.close();
  if (length !== docs[0].latin.length + WARMUP + KEYS) throw new Error(`typing was lost in ${view}`);
  if (stale) throw new Error('the desk editor does not show all that was typed');
  return samples;
}

console.log(`desk latency: ${KEYS} keys typed at the end of a ${DOC_LENGTH}-character document, split view`);
const doc = (i) => ({ id: `b${i}`, title: `Bench ${i}`, latin: documentText(DOC_LENGTH, true, 12345 + i), up: i });
for (const [name, count] of [['one document', 1], ['50 stored documents', 50]]) {
  const docs = Array.from({ length: count }, (_, i) => doc(i));
  // Interleaved rounds, so that both views see the same machine.
  const area = [];
  const desk = [];
  for (let round = 0; round < ROUNDS; round++) {
    area.push(...(await measure('area', docs)));
    desk.push(...(await measure('desk', docs)));
  }
  printComparison(name, 'text area alone', area, 'desk editor', desk);
}

await browser.close();
await server.close();
