// 50 documents of 1 MB each (50 MB, ten times what the web view's local storage holds) kept as
// the host's files: the Tulondo executable's start to its first contentful paint with them
// (the page draws once the documents are read), against a blank WebKitGTK window's start in the
// same run; then the time from a click on one of them in the rail to its text in the editor.
// Prints, never fails.
//
//   xvfb-run -a node bench/host-many-documents.mjs build/host/tulondo build/host/tulondo-bench-blank-window [runs]
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { startSession, waitFor } from "../tests/host/webdriver.mjs";

const [host, blank, runsArg] = process.argv.slice(2);
if (!host || !blank) {
  console.error("usage: node bench/host-many-documents.mjs HOST BLANK_WINDOW [runs]");
  process.exit(2);
}
const runs = Number(runsArg ?? 5);
const count = 50;
const size = 1_000_000;
const home = mkdtempSync(join(tmpdir(), "tulondo-bench-many-"));
const folder = join(home, "data", "tulondo", "documents");
mkdirSync(folder, { recursive: true });
const words = "mbote nsango nini kiese ntoto ";
const ids = [];
for (let i = 0; i < count; i++) {
  const id = `d${1700000000000 + i}`;
  ids.push(id);
  const latin = `${i} `.concat(words.repeat(Math.ceil(size / words.length))).slice(0, size);
  writeFileSync(join(folder, `${id}.json`),
    `${JSON.stringify({ id, title: `Document ${i}`, latin, up: 1700000000000 + i, seq: 0 })}\n`);
}
writeFileSync(join(folder, "order.json"), `${JSON.stringify(ids)}\n`);
writeFileSync(join(folder, "migrated.json"), `{"count":${count}}\n`);
const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, "data"), XDG_CACHE_HOME: join(home, "cache"),
              XDG_CONFIG_HOME: join(home, "config"), MESA_SHADER_CACHE_DISABLE: "true" };
const blankHomes = [];

function firstPaint(binary, ownEnv) {
  return new Promise((resolve, reject) => {
    const start = performance.timeOrigin + performance.now();
    const child = spawn(binary, [], { env: { ...ownEnv, TULONDO_REPORT_FIRST_PAINT: "1" }, stdio: ["ignore", "pipe", "ignore"] });
    let elapsed;
    child.stdout.on("data", (chunk) => {
      const report = /first-paint ([0-9.]+)/.exec(chunk.toString());
      if (elapsed === undefined && report) {
        elapsed = Number(report[1]) - start;
        child.kill("SIGTERM");
      }
    });
    child.on("exit", () => (elapsed === undefined ? reject(new Error(`${binary} ended before its first paint`)) : resolve(elapsed)));
  });
}
const blankEnv = () => {
  const own = mkdtempSync(join(tmpdir(), "tulondo-bench-blank-"));
  blankHomes.push(own);
  return { ...process.env, XDG_DATA_HOME: join(own, "data"), XDG_CACHE_HOME: join(own, "cache") };
};
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

try {
  await firstPaint(blank, blankEnv());
  await firstPaint(host, env);
  const times = { host: [], blank: [] };
  for (let i = 0; i < runs; i++) {
    times.blank.push(await firstPaint(blank, blankEnv()));
    times.host.push(await firstPaint(host, env));
  }
  console.log(`${count} documents of ${size / 1e6} MB as the host's files, start to first paint, median of ${runs}:`);
  console.log(`  blank WebKitGTK window  ${median(times.blank).toFixed(0)} ms`);
  console.log(`  tulondo with the list   ${median(times.host).toFixed(0)} ms`);
  console.log(`  ratio                   ${(median(times.host) / median(times.blank)).toFixed(2)}x  (target <= 1.5x)`);

  const session = await startSession(host, env);
  try {
    await waitFor(() => session.execute("return !!document.querySelector('textarea.desk-latin')"), 60000, "the editor");
    await session.setScriptTimeout(60000);
    const opened = [];
    for (const title of ["Document 3", "Document 1", "Document 2"]) {
      opened.push(await session.executeAsync(`
        const title = arguments[0];
        const target = [...document.querySelectorAll("button, [role=button], li, a")].find((e) =>
          (e.getAttribute("aria-label") || e.getAttribute("title") || "") === title || e.textContent.trim().startsWith(title));
        if (!target) return -1;
        const start = performance.now();
        target.click();
        const number = title.split(" ")[1] + " ";
        for (;;) {
          await new Promise((r) => requestAnimationFrame(r));
          const area = document.querySelector("textarea.desk-latin");
          if (area && area.value.startsWith(number) && area.value.length === arguments[1]) return performance.now() - start;
          if (performance.now() - start > 30000) return -2;
        }`, title, size));
    }
    console.log(`  one document opened from the rail (click to its text in the editor): ${opened.map((t) => (t < 0 ? "not found" : `${t.toFixed(0)} ms`)).join(", ")}  (target <= 300 ms)`);
  } finally {
    await session.close();
  }
} catch (error) {
  console.log(`many documents: ${error.message}`);
} finally {
  await new Promise((resolve) => setTimeout(resolve, 1000));
  for (const dir of [home, ...blankHomes]) rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}
