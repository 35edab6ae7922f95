#!/usr/bin/env node
// The lists of stored documents on the built page, in Debian's Chromium, at 10, 100 and 1000
// stored documents: the phone's Documents screen (390 × 844) and the desk's rail (1280 × 840),
// each against a bare list of the same titles and the start of the same texts in the same
// window, in one run. The documents are stored before the app loads. For each:
//  - the list drawn: from the navigation's start to the first task after the frame painted once
//    the first card is in the document;
//  - the DOM once drawn, after a full collection: elements in the document, all nodes the
//    renderer holds (CDP's metrics), elements in the list alone, and how many cards are drawn.
// Each as a ratio to the bare list. Rounds are interleaved and medians taken. Every measure has
// a time limit and prints "timed out" (or why it could not be taken) instead; the script never
// fails.
//
//   node bench/doc-list-scale.mjs   (after scripts/build.sh; TULONDO_DIST_DIR for another dist/,
//                                    COUNTS=10,100 for some counts only, ROUNDS=n, LIMIT=seconds)

import { documentText } from './typing-latency.mjs';
import { limited, memory, readyTime, report, seededPage, startBench, watchReady } from './lib/dist-page.mjs';

const COUNTS = (process.env.COUNTS || '10,100,1000').split(',').map(Number).filter((n) => n > 0);
const ROUNDS = Number(process.env.ROUNDS) || 7;
const LIMIT = (Number(process.env.LIMIT) || 60) * 1000;

const DESK = { width: 1280, height: 840 };
const PHONE = { width: 390, height: 844 };
const views = {
  phoneBare: { path: 'bare-list.html', viewport: PHONE, card: '.bare-card' },
  phone: { path: '', viewport: PHONE, card: '.doc-card' },
  railBare: { path: 'bare-list.html', viewport: DESK, card: '.bare-card' },
  rail: { path: '', viewport: DESK, card: '.rail-card' },
};

const { server, browser } = await startBench();

/** A measure, or why it could not be taken (storage full, a page that never loads, ...). */
async function taken(name, data) {
  try {
    return await measure(name, data);
  } catch (e) {
    const why = { failed: e.message.split('\n')[0] };
    return { drawn: why, mem: why };
  }
}

async function measure(name, stored) {
  const v = views[name];
  const { context, page } = await seededPage(browser, server.url, v.viewport, { 'tulondo.docs': stored });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  try {
    await watchReady(page, `() => !!document.querySelector('${v.card}')`);
    const drawn = await limited(LIMIT, async () => {
      await page.goto(`${server.url}${v.path}`, { timeout: LIMIT });
      return readyTime(page, LIMIT);
    });
    if (typeof drawn !== 'number') return { drawn, mem: drawn };
    const mem = await limited(LIMIT, async () => ({
      ...(await memory(page)),
      ...(await page.evaluate((s) => ({
        cards: document.querySelectorAll(s).length,
        // The list alone: what the element holding the cards holds (the page around it differs).
        list: document.querySelector(s).parentElement.getElementsByTagName('*').length,
      }), v.card)),
    }));
    return { drawn, mem };
  } finally {
    if (errors.length) console.log(`  (page errors in ${name}: ${errors.slice(0, 2).join('; ')})`);
    await context.close().catch(() => {});
  }
}

const ms = (x) => `${x.toFixed(x < 100 ? 1 : 0)} ms`;

const WIDTHS = { label: 22, value: 9 };
function reportLine(label, bareRuns, runs, pick, fmt) {
  const medians = report(label, bareRuns, runs, pick, fmt, WIDTHS);
  if (medians && label === 'list drawn') growth.push({ view: currentView, count: currentCount, ...medians });
}

// The drawing times by view and count, for the growth beyond the fewest documents (the app's
// fixed cost of starting is in every one of its times).
const growth = [];
let currentView = '';
let currentCount = 0;
console.log(`document lists: ${ROUNDS} interleaved rounds, documents of 200–2,000 characters`);
for (const count of COUNTS) {
  const docs = Array.from({ length: count }, (_, i) => ({
    id: `d${i}`,
    title: `Nkanda ${i + 1}`,
    latin: documentText(200 + ((i * 7919) % 1800), true, 900 + i),
    up: 1_700_000_000_000 + i * 60_000,
  }));
  const stored = JSON.stringify(docs);
  for (const [bare, app, title] of [['phoneBare', 'phone', 'Documents screen, 390 × 844'],
    ['railBare', 'rail', 'desk rail, 1280 × 840']]) {
    const runs = { [bare]: [], [app]: [] };
    for (let round = 0; round < ROUNDS; round++) {
      for (const name of [bare, app]) runs[name].push(await taken(name, stored));
    }
    const get = (name, k) => runs[name].map((r) => r[k]);
    [currentView, currentCount] = [title, count];
    console.log(`\n${count} documents, ${title}:`);
    reportLine('list drawn', get(bare, 'drawn'), get(app, 'drawn'), (x) => x, ms);
    reportLine('DOM elements', get(bare, 'mem'), get(app, 'mem'), (m) => m.elements, (x) => x.toFixed(0));
    reportLine('renderer nodes', get(bare, 'mem'), get(app, 'mem'), (m) => m.nodes, (x) => x.toFixed(0));
    reportLine('list elements', get(bare, 'mem'), get(app, 'mem'), (m) => m.list, (x) => x.toFixed(0));
    reportLine('cards drawn', get(bare, 'mem'), get(app, 'mem'), (m) => m.cards, (x) => x.toFixed(0));
  }
}

for (const title of new Set(growth.map((g) => g.view))) {
  const rows = growth.filter((g) => g.view === title);
  for (const g of rows.slice(1)) {
    const [db, da] = [g.mb - rows[0].mb, g.ma - rows[0].ma];
    console.log(`\n${title}, from ${rows[0].count} to ${g.count} documents: bare +${ms(db)}, app +${ms(da)}` +
      (db > 0 ? `, ${(da / db).toFixed(2)}×` : ''));
  }
}

await browser.close();
await server.close();
