// Typing at the end of a 200,000-character document in the Tulondo executable, whose documents
// are the host's files (each key's edit a journal line), against a bare text area of the same
// text in the same page and run: the time from each key's input event to the end of the frame
// that shows it (the next animation frame, then a task after its paint), median and p95, and
// their ratio. Keys come one by one through WebDriver, 80-160 ms apart, after a few keys that are
// not counted (the first key into an area pays for its first frames). Each key's time is also split
// into its handlers, the wait for its frame to begin (the web view starts a frame only once it has
// painted the one before) and the frame itself. Prints, never fails.
//
//   xvfb-run -a node bench/host-typing.mjs build/host/tulondo [keys]
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { startSession, waitFor } from "../tests/host/webdriver.mjs";

const [binary, keysArg] = process.argv.slice(2);
if (!binary) {
  console.error("usage: node bench/host-typing.mjs HOST [keys]");
  process.exit(2);
}
const keys = Number(keysArg ?? 60);
const home = mkdtempSync(join(tmpdir(), "tulondo-bench-typing-"));
mkdirSync(join(home, "config"));
const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, "config"),
              XDG_DATA_HOME: join(home, "data"), XDG_CACHE_HOME: join(home, "cache"),
              MESA_SHADER_CACHE_DISABLE: "true" };
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const length = 200000;
// Keys typed into each area before the counted ones.
const WARMUP = 5;

const session = await startSession(binary, env);
try {
  await waitFor(() => session.execute("return !!document.querySelector('textarea.desk-latin')"), 20000, "the editor");
  // The long document, written as the host's files, made current, and the page loaded again.
  await session.executeAsync(`
    const latin = "mbote nsango nini ".repeat(Math.ceil(arguments[0] / 18)).slice(0, arguments[0]);
    const host = window.__TULONDO_HOST__;
    await host.invoke("documents_put", { doc: { id: "dbench", title: "Long", latin, up: Date.now() } });
    await host.invoke("documents_order", { ids: ["dbench", "d1", "d2"] });
    localStorage.setItem("tulondo.docs.cur", JSON.stringify("dbench"));
    return true;`, length);
  await session.navigate("tulondo://app/index.html");
  await waitFor(() => session.execute(
    "const a = document.querySelector('textarea.desk-latin'); return !!a && a.value.length === arguments[0];", length),
  30000, "the long document in the editor");
  await session.execute(`
    window.benchLatencies = [];
    window.benchSplits = [];
    window.benchWatch = (area) => area.addEventListener("input", (event) => {
      const start = event.timeStamp;
      let handled = start;
      // Listeners on the window come after the area's own and the drawing they ask for.
      window.addEventListener("input", () => (handled = performance.now()), { once: true });
      requestAnimationFrame(() => {
        const frame = performance.now();
        setTimeout(() => {
          const end = performance.now();
          window.benchLatencies.push(end - start);
          window.benchSplits.push([handled - start, frame - handled, end - frame]);
        }, 0);
      });
    }, true);
    window.benchWatch(document.querySelector("textarea.desk-latin"));
    const bare = document.createElement("textarea");
    bare.id = "bench-bare";
    bare.style.cssText = "position:fixed;left:0;top:0;width:50vw;height:50vh;z-index:99999";
    bare.value = document.querySelector("textarea.desk-latin").value;
    document.body.appendChild(bare);
    window.benchWatch(bare);
    return true;`);
  const measure = async (selector) => {
    const area = await session.find(selector);
    for (let i = -WARMUP; i < keys; i++) {
      if (i === 0) {
        // The first frames of an area can take most of a second: the count starts once they are in.
        await waitFor(() => session.execute("return window.benchLatencies.length >= arguments[0];", WARMUP),
          30000, "the keys before the counted ones");
        await sleep(300);
        await session.execute("window.benchLatencies = []; window.benchSplits = []; return true;");
      }
      await session.type(area, "mbote "[(i + WARMUP) % 6]);
      await sleep(80 + Math.random() * 80);
    }
    await sleep(500);
    return session.execute("return { latencies: window.benchLatencies.slice(), splits: window.benchSplits.slice() };");
  };
  // The bare area lies over the page while it is typed into, and is moved away after.
  const bareRun = await measure("#bench-bare");
  await session.execute("document.getElementById('bench-bare').style.display = 'none'; return true;");
  const storedRun = await measure("textarea.desk-latin");
  const bare = bareRun.latencies;
  const stored = storedRun.latencies;
  const written = JSON.parse(await session.executeAsync(
    "return await window.__TULONDO_HOST__.invoke('documents_load', { id: 'dbench' })"));
  const at = (values, q) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(q * values.length))];
  const line = (name, values) =>
    `${name}: median ${at(values, 0.5).toFixed(1)} ms, p95 ${at(values, 0.95).toFixed(1)} ms over ${values.length} keys`;
  console.log(`typing at the end of a ${length}-character document, key to painted frame:`);
  console.log(`  ${line("desk editor, documents as the host's files", stored)}`);
  console.log(`  ${line("bare text area, same page and run", bare)}`);
  const split = (name, run) => {
    const part = (k) => at(run.splits.map((x) => x[k]), 0.5).toFixed(1);
    console.log(`  ${name} medians: handlers ${part(0)} ms, wait for the frame ${part(1)} ms, frame ${part(2)} ms`);
  };
  split("desk editor", storedRun);
  split("bare text area", bareRun);
  console.log(`  ratio: median ${(at(stored, 0.5) / at(bare, 0.5)).toFixed(2)}x, p95 ${(at(stored, 0.95) / at(bare, 0.95)).toFixed(2)}x (target <= 1.2x)`);
  console.log(`  the host's copy holds ${written.doc.latin.length - length} of the ${keys + WARMUP} keys typed into the editor`);
} catch (error) {
  console.log(`host typing: ${error.message}`);
} finally {
  await session.close();
  rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}
