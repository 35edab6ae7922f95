#!/usr/bin/env node
// Long documents on the built page, in Debian's Chromium: the desk editor's Latin strip (split
// view, 1280 × 840) and the phone's Write screen (390 × 844), each against a bare text area of
// the same window holding the same stored text, in one run, at 100,000, 1,000,000 and 4,000,000
// characters of generated Kikongo-like prose. For each:
//  - opening: from the navigation's start to the first task after the frame painted once the
//    document is shown (the text area holds it; on the desk the glyph page is drawn too; on the
//    phone the Write tab is pressed as soon as it is there) — ready for a key;
//  - the renderer's memory once open, after a full collection: JS heap in use, and DOM size
//    (elements in the document, and all nodes the renderer holds, from CDP's metrics);
//    A text area's own text is kept outside the JS heap, and its lines are nodes of its inner
//    editor that CDP counts but the document's elements do not: the node count is the fairer
//    figure of the two DOM ones.
//  - input-to-paint latency of keys typed at the end, paced as in the other typing benchmarks.
// Each as a ratio to the bare text area. Rounds of the views are interleaved and medians taken,
// as the machine drifts from one page to the next. Every measure has a time limit and prints
// "timed out" (or why it could not be taken) instead; the script never fails.
//
//   node bench/desk-long.mjs      (after scripts/build.sh; TULONDO_DIST_DIR for another dist/,
//                                  SIZES=100000,1000000 for some sizes only, ROUNDS=n, KEYS=n,
//                                  KEY_PACE=burst, LIMIT=seconds for each measure, ONLY=desk|phone)

import { documentText, probeTyping, stats, typeKeys } from './typing-latency.mjs';
import { limited, memory, readyTime, report, seededPage, startBench, watchReady } from './lib/dist-page.mjs';

const SIZES = (process.env.SIZES || '100000,1000000,4000000').split(',').map(Number).filter((n) => n > 0);
const ROUNDS = Number(process.env.ROUNDS) || 3;
const KEYS = Number(process.env.KEYS) || 40;
const WARMUP = 8;
const LIMIT = (Number(process.env.LIMIT) || 180) * 1000;
const ONLY = process.env.ONLY ?? '';

const DESK = { width: 1280, height: 840 };
const PHONE = { width: 390, height: 844 };

// What each view is: where it is, the window, what "shown" means there, and the text area typed in.
const views = {
  deskBare: { path: 'bare-area.html', viewport: DESK, area: 'textarea.bare-area',
    ready: (n) => `() => document.querySelector('textarea.bare-area')?.value.length === ${n}` },
  desk: { path: '', viewport: DESK, area: 'textarea.desk-latin',
    ready: (n) => `() => document.querySelector('textarea.desk-latin')?.value.length === ${n} &&
      !!document.querySelector('.desk-page .desk-run')?.firstElementChild` },
  phoneBare: { path: 'bare-area.html', viewport: PHONE, area: 'textarea.bare-area',
    ready: (n) => `() => document.querySelector('textarea.bare-area')?.value.length === ${n}` },
  // The Write screen may hold only the part of a long text near the caret in its text area, so
  // "shown" is the screen with its text area and glyph view drawn.
  phone: { path: '', viewport: PHONE, area: '.write-screen textarea',
    act: `() => {
      if (document.querySelector('.write-screen')) return;
      const tab = [...document.querySelectorAll('.tab-btn')].find((b) => b.textContent.includes('Write'));
      if (tab && !tab.classList.contains('is-current')) tab.click();
    }`,
    ready: () => `() => !!document.querySelector('.write-screen textarea') &&
      !!document.querySelector('.write-glyphs')` },
};

const { server, browser } = await startBench();

/** A measure, or why it could not be taken (storage full, a page that never loads, ...). */
async function taken(name, data) {
  try {
    return await measure(name, data);
  } catch (e) {
    const why = { failed: e.message.split('\n')[0] };
    return { open: why, mem: why, keys: why };
  }
}

async function measure(name, latin) {
  const v = views[name];
  const items = { 'tulondo.docs': JSON.stringify([{ id: 'long1', title: 'Long', latin, up: 1 }]) };
  if (v.viewport === DESK) items['tulondo.desk'] = JSON.stringify({ view: 'both', board: true });
  else items['tulondo.kb'] = '"type"';
  const { context, page } = await seededPage(browser, server.url, v.viewport, items);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  try {
    await watchReady(page, v.ready(latin.length), v.act);
    const open = await limited(LIMIT, async () => {
      await page.goto(`${server.url}${v.path}`, { timeout: LIMIT });
      return readyTime(page, LIMIT);
    });
    if (typeof open !== 'number') return { open, mem: open, keys: open };
    const mem = await limited(LIMIT, () => memory(page));
    const keys = await limited(LIMIT, async () => {
      await page.evaluate(() => document.fonts.ready);
      await probeTyping(page, v.area);
      return typeKeys(page, KEYS, WARMUP);
    });
    return { open, mem, keys };
  } finally {
    if (errors.length) console.log(`  (page errors in ${name}: ${errors.slice(0, 2).join('; ')})`);
    await context.close().catch(() => {});
  }
}

const ms = (x) => `${x.toFixed(x < 100 ? 1 : 0)} ms`;
const mb = (x) => `${(x / 2 ** 20).toFixed(1)} MB`;
const ratio = (a, b) => `${(a / b).toFixed(2)}×`;


function reportKeys(label, bareRuns, runs) {
  const flat = (rs) => rs.filter(Array.isArray).flat();
  const why = (rs) => rs.find((r) => r?.failed)?.failed;
  const b = flat(bareRuns);
  const a = flat(runs);
  if (!b.length || !a.length) {
    console.log(`  ${label.padEnd(24)} not taken: ${why(runs) ?? why(bareRuns) ?? 'no samples'}`);
    return;
  }
  const [sb, sa] = [stats(b), stats(a)];
  console.log(`  ${label.padEnd(24)} bare ${ms(sb.median).padStart(10)}   app ${ms(sa.median).padStart(10)}   ${ratio(sa.median, sb.median)}` +
    `   p95 bare ${ms(sb.p95)}, app ${ms(sa.p95)}, ${ratio(sa.p95, sb.p95)}`);
}

console.log(`long documents: ${ROUNDS} interleaved rounds, ${KEYS} keys typed at the end each (after ${WARMUP})`);
for (const size of SIZES) {
  const latin = documentText(size, true, 4242);
  for (const [bare, app, title] of [['deskBare', 'desk', 'desk editor, split view, 1280 × 840'],
    ['phoneBare', 'phone', 'Write screen, 390 × 844']]) {
    if (!app.includes(ONLY)) continue;
    const runs = { [bare]: [], [app]: [] };
    for (let round = 0; round < ROUNDS; round++) {
      for (const name of [bare, app]) runs[name].push(await taken(name, latin));
    }
    const get = (name, k) => runs[name].map((r) => r[k]);
    console.log(`\n${size.toLocaleString('en')} characters, ${title}:`);
    report('open (ready for a key)', get(bare, 'open'), get(app, 'open'), (x) => x, ms);
    report('JS heap', get(bare, 'mem'), get(app, 'mem'), (m) => m.heap, mb);
    report('DOM elements', get(bare, 'mem'), get(app, 'mem'), (m) => m.elements, (x) => x.toFixed(0));
    report('renderer nodes', get(bare, 'mem'), get(app, 'mem'), (m) => m.nodes, (x) => x.toFixed(0));
    reportKeys('key to paint, median', get(bare, 'keys'), get(app, 'keys'));
  }
}

await browser.close();
await server.close();
