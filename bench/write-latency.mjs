#!/usr/bin/env node
// Input-to-paint latency while typing at the end of a document in the Write screen's Latin text
// area, against the same text area on the same stores without the rest of the screen (glyph
// view, Latin echo, counts), in one run of Debian's Chromium: documents of 20,000 and 200,000
// characters, and one of 20,000 among 50 stored documents of that size. Then the time the Write
// screen takes to open a document of 1 MB (from the start of the page load to the first frame
// painted after the screen is drawn, and the latency of a key typed at once), against the text
// area alone.
//
// Latency of a key: from the keydown event's time stamp to the first task after the next
// animation frame, i.e. after the frame that shows the key has been laid out and painted. Keys
// come at a quick typist's pace, or in a run quicker than any pause (see typeKeys).
// Figures are printed; the script never fails a build. At this length, the glyph view and the
// Latin echo above the text area are far out of view while typing at its end, as they are for
// a person typing there.
//
//   node bench/write-latency.mjs       (after the wasm module and the font are built;
//                                        TULONDO_GENERATED_DIR to point at them, KEYS=n to type more,
//                                        ROUNDS=n for more rounds, KEY_PACE=burst for a quick run,
//                                        ONLY=text to run only the cases whose name holds it)

import {
  documentText,
  launchChromium,
  printComparison,
  probeTyping,
  servePage,
  stats,
  typeKeys,
} from './typing-latency.mjs';

const KEYS = Number(process.env.KEYS) || 200;
// Rounds of each view, interleaved: the machine's own drift from one page to the next is as
// large as the differences measured, and only several rounds each average it out.
const ROUNDS = Number(process.env.ROUNDS) || 4;
const WARMUP = 20;
const OPEN_LENGTH = 1_000_000;
const ONLY = process.env.ONLY ?? '';

const server = await servePage('write-latency');
const base = server.base;
const browser = await launchChromium();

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

/**
 * From the start of the page load to the first frame painted after the screen was drawn; then
 * the latency of one key typed at the end at once, and whether the stored document is then the
 * whole text with that key (a text area that opens holding only the end of a long text must
 * still store it whole).
 */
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
  await probeTyping(page, 'textarea');
  await page.keyboard.press('a');
  await page.waitForFunction(() => window.__latency.length >= 1, null, { polling: 'raf' });
  const key = await page.evaluate(() => window.__latency[0]);
  await page.waitForFunction(
    (n) => JSON.parse(localStorage.getItem('tulondo.docs'))[0].latin.length === n,
    latin.length + 1,
    { timeout: 10_000 },
  ).catch(() => {
    throw new Error(`the ${view} did not store the whole text with the key typed`);
  });
  await context.close();
  return { ms, key };
}

async function measure(view, latin, others = 0) {
  const { context, page } = await open(view, latin, others);
  await page.evaluate(() => document.fonts.ready);
  // The person typing sees the end of the text area, in both views.
  await page.evaluate(() => document.querySelector('textarea').scrollIntoView({ block: 'end' }));
  await probeTyping(page, 'textarea');
  const samples = await typeKeys(page, KEYS, WARMUP);
  const length = await page.evaluate(() => document.querySelector('textarea').value.length);
  // Lines out of view skip layout while typing: brought back into view, they must show
  // everything typed, with the caret inside the glyph card.
  const stale = view === 'screen' && (await page.evaluate(async () => {
    // The panes follow once typing pauses.
    await new Promise((r) => setTimeout(r, 300));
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
  if (!name.includes(ONLY)) continue;
  const latin = documentText(length, paragraphs);
  // Interleaved rounds, so that both views see the same machine.
  const area = [];
  const screen = [];
  for (let round = 0; round < ROUNDS; round++) {
    area.push(...(await measure('area', latin, others)));
    screen.push(...(await measure('screen', latin, others)));
  }
  printComparison(name, 'text area alone', area, 'Write screen', screen);
}

for (const [name, paragraphs] of [['paragraphs of 300-700 characters', true], ['one paragraph', false]]) {
  if (!`opening, ${name}`.includes(ONLY)) continue;
  const latin = documentText(OPEN_LENGTH, paragraphs);
  const area = [];
  const screen = [];
  for (let round = 0; round < 3; round++) {
    area.push(await openTime('area', latin));
    screen.push(await openTime('screen', latin));
  }
  const line = (label, runs) =>
    `  ${label.padEnd(21)} median ${f(stats(runs.map((r) => r.ms)).median)} ms` +
    `   first key ${f(stats(runs.map((r) => r.key)).median)} ms`;
  console.log(`\nopening a ${OPEN_LENGTH.toLocaleString('en')}-character document, ${name}:`);
  console.log(line('text area alone', area));
  console.log(line('Write screen', screen));
}

await browser.close();
await server.close();
