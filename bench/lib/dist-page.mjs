// What the benchmarks on the built page share: a copy of dist/ with two bare pages of our own
// beside it (a text area and a list, both reading the same stored documents as the app), served
// on 127.0.0.1; fresh browser contexts seeded before the app loads; the renderer's memory; and a
// time limit for each measure, so that a slow one prints "timed out" instead of hanging.
import { cpSync, existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { serveDist } from '../serve-dist.mjs';
import { launchChromium } from '../typing-latency.mjs';

export const distDir = resolve(process.env.TULONDO_DIST_DIR || resolve(import.meta.dirname, '../../build/dist'));

// Both bare pages read `tulondo.docs` as the app does, so that parsing the store is on both sides.
const BARE_AREA = `<!doctype html><meta charset="utf-8"><title>bare</title>
<body style="margin:0"><script>
const docs = JSON.parse(localStorage.getItem('tulondo.docs') || '[]');
const area = document.createElement('textarea');
area.className = 'bare-area';
area.style.cssText = 'width:' + (innerWidth - 40) + 'px;height:' + Math.round(innerHeight * 0.8) + 'px;margin:20px';
area.value = docs[0] ? docs[0].latin : '';
area.addEventListener('input', () => {
  docs[0].latin = area.value;
  localStorage.setItem('tulondo.docs', JSON.stringify(docs));
});
document.body.append(area);
</script></body>`;

const BARE_LIST = `<!doctype html><meta charset="utf-8"><title>bare</title>
<body style="margin:0;font:14px sans-serif"><script>
const docs = JSON.parse(localStorage.getItem('tulondo.docs') || '[]');
const list = document.createElement('ul');
list.className = 'bare-list';
list.style.cssText = 'margin:0;padding:8px;list-style:none;width:' + Math.min(innerWidth, 300) + 'px;height:100vh;overflow:auto';
for (const d of docs) {
  const li = document.createElement('li');
  li.className = 'bare-card';
  li.style.cssText = 'padding:8px;border-bottom:1px solid #ccc';
  const b = document.createElement('button');
  b.textContent = d.title;
  const p = document.createElement('p');
  p.style.cssText = 'margin:4px 0;overflow:hidden;max-height:3em';
  p.textContent = d.latin.slice(0, 200);
  li.append(b, p);
  list.append(li);
}
document.body.append(list);
</script></body>`;

/** Serves a copy of dist/ with bare-area.html and bare-list.html added. */
export async function serveWithBare() {
  if (!existsSync(join(distDir, 'index.html'))) {
    console.log(`no built page at ${distDir}: run scripts/build.sh first (or set TULONDO_DIST_DIR)`);
    process.exit(0);
  }
  const dir = mkdtempSync(join(tmpdir(), 'tulondo-bench-'));
  cpSync(distDir, dir, { recursive: true });
  writeFileSync(join(dir, 'bare-area.html'), BARE_AREA);
  writeFileSync(join(dir, 'bare-list.html'), BARE_LIST);
  // Chromium shows no page of the origin for an empty not-found answer: storage is seeded here.
  writeFileSync(join(dir, 'seed.html'), '<!doctype html><title>seed</title>');
  const { server, url } = await serveDist(dir);
  return {
    url,
    async close() {
      await new Promise((r) => server.close(r));
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

/**
 * A fresh context whose storage holds `items` before any page of the origin runs: seeded from a
 * blank page of the origin, with any offline worker unregistered first (it would answer every address
 * with the app itself).
 */
export async function seededPage(browser, url, viewport, items) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await page.goto(`${url}seed.html`);
  const hadWorker = await page.evaluate(async () => {
    const found = (await navigator.serviceWorker?.getRegistrations()) ?? [];
    await Promise.all(found.map((r) => r.unregister()));
    return found.length > 0;
  });
  if (hadWorker) await page.goto(`${url}seed.html`);
  await page.evaluate((entries) => {
    localStorage.clear();
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
  }, items);
  return { context, page };
}

/**
 * Installs, before the next navigation, a watch that records (in the page's clock, 0 being the
 * navigation's start) the first task after the frame painted once `ready()` holds. `ready` is the
 * source of a function run after every change of the document; `act`, if given, once per change
 * before it (to press a tab, say).
 */
export async function watchReady(page, ready, act = '() => {}') {
  await page.addInitScript(`(() => {
    const ready = ${ready};
    const act = ${act};
    let done = false;
    const check = () => {
      if (done) return;
      try { act(); } catch {}
      if (!ready()) return;
      done = true;
      window.__shownAt = performance.now();
      requestAnimationFrame(() => {
        const ch = new MessageChannel();
        ch.port1.onmessage = () => { window.__readyAt = performance.now(); };
        ch.port2.postMessage(0);
      });
    };
    new MutationObserver(check).observe(document, { childList: true, subtree: true, attributes: true });
  })()`);
}

/** The time recorded by watchReady, once there. */
export async function readyTime(page, timeout) {
  await page.waitForFunction(() => window.__readyAt !== undefined, null, { timeout, polling: 50 });
  return page.evaluate(() => window.__readyAt);
}

/**
 * The renderer's memory after a full collection: the JS heap in use (CDP Performance metrics)
 * and the DOM's size (elements in the document, and every node the renderer holds).
 */
export async function memory(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.enable');
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('Performance.enable');
  const { metrics } = await cdp.send('Performance.getMetrics');
  const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
  const elements = await page.evaluate(() => document.getElementsByTagName('*').length);
  await cdp.detach();
  return { heap: m.JSHeapUsedSize, nodes: m.Nodes, elements };
}

/** Runs `fn` with a time limit; answers its value, or the reason it could not be taken. */
export async function limited(ms, fn) {
  let timer;
  try {
    return await Promise.race([
      fn(),
      new Promise((_, fail) => {
        timer = setTimeout(() => fail(new Error('timed out')), ms);
      }),
    ]);
  } catch (e) {
    return { failed: e.message.split('\n')[0] };
  } finally {
    clearTimeout(timer);
  }
}

export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};

/**
 * The served page and a browser; without a browser there is nothing to measure, which is said
 * and ends the run with success, as a benchmark never fails.
 */
export async function startBench() {
  const server = await serveWithBare();
  try {
    return { server, browser: await launchChromium() };
  } catch (e) {
    console.log(`no figures: Chromium could not be started (${e.message.split('\n')[0]})`);
    await server.close();
    process.exit(0);
  }
}

/**
 * One line of a measure for the bare page and the app, from rounds that each may have failed;
 * answers the two medians, or null when either has no sample.
 */
export function report(label, bareRuns, runs, pick, fmt, widths = { label: 24, value: 10 }) {
  const ok = (rs) => rs.filter((r) => typeof r === 'number' || (r && !r.failed));
  const why = (rs) => rs.find((r) => r?.failed)?.failed;
  const b = ok(bareRuns).map(pick);
  const a = ok(runs).map(pick);
  if (!b.length || !a.length) {
    console.log(`  ${label.padEnd(widths.label)} not taken: ${why(runs) ?? why(bareRuns) ?? 'no samples'}`);
    return null;
  }
  const [mb, ma] = [median(b), median(a)];
  const failed = runs.length - a.length + bareRuns.length - b.length;
  console.log(`  ${label.padEnd(widths.label)} bare ${fmt(mb).padStart(widths.value)}   app ${fmt(ma).padStart(widths.value)}   ${(ma / mb).toFixed(2)}×` +
    (failed ? `   (${failed} rounds ${why(runs) ?? why(bareRuns)})` : ''));
  return { mb, ma };
}
