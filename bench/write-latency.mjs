#!/usr/bin/env node
// Input-to-paint latency while typing at the end of a 20,000-character document in the Write
// screen's Latin text area, against the same text area on the same stores without the rest of
// the screen (glyph view, Latin echo, counts), in one run of Debian's Chromium.
//
// Latency of a key: from the keydown event's time stamp to the first task after the next
// animation frame, i.e. after the frame that shows the key has been laid out and painted.
// Figures are printed; the script never fails a build. At this length, the glyph view and the
// Latin echo above the text area are far out of view while typing at its end, as they are for
// a person typing there.
//
//   node bench/write-latency.mjs       (after the wasm module and the font are built;
//                                        TULONDO_GENERATED_DIR to point at them, KEYS=n to type more)

import {
  documentText,
  launchChromium,
  printComparison,
  probeTyping,
  servePage,
  typeKeys,
} from './typing-latency.mjs';

const KEYS = Number(process.env.KEYS) || 200;
const WARMUP = 20;
const DOC_LENGTH = 20_000;

const server = await servePage('write-latency');
const base = server.base;
const browser = await launchChromium();

async function measure(view, latin) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await context.newPage();
  await page.goto(`${base}?view=${view}`);
  await page.evaluate((latin) => {
    localStorage.setItem('tulondo.docs', JSON.stringify([{ id: 'b1', title: 'Bench', latin, up: 1 }]));
    localStorage.setItem('tulondo.kb', '"type"');
  }, latin);
  await page.reload();
  await page.waitForSelector('body[data-ready="1"] textarea');
  await page.evaluate(() => document.fonts.ready);
  // The person typing sees the end of the text area, in both views.
  await page.evaluate(() => document.querySelector('textarea').scrollIntoView({ block: 'end' }));
  await probeTyping(page, 'textarea');
  const samples = await typeKeys(page, KEYS, WARMUP);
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

console.log(`write latency: ${KEYS} keys typed at the end of a ${DOC_LENGTH}-character document`);
for (const [name, paragraphs] of [['paragraphs of 300-700 characters', true], ['one paragraph', false]]) {
  const latin = documentText(DOC_LENGTH, paragraphs);
  // Interleaved rounds, so that both views see the same machine.
  const area = [];
  const screen = [];
  for (let round = 0; round < 2; round++) {
    area.push(...(await measure('area', latin)));
    screen.push(...(await measure('screen', latin)));
  }
  printComparison(name, 'text area alone', area, 'Write screen', screen);
}

await browser.close();
await server.close();
