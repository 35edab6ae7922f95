// Cold start to first paint of the Tulondo executable, against a minimal WebKitGTK window that
// loads a blank page (bench/host-blank-window.cpp), alternated in one run; and the executable's
// size with the page embedded. Every start gets fresh data and cache folders. First paint is the
// page's first contentful paint, or for the blank page its first frame after the load, as each
// process reports it (TULONDO_REPORT_FIRST_PAINT).
//
//   xvfb-run -a node bench/host-startup.mjs build/host/tulondo build/host/tulondo-bench-blank-window [runs]
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [host, blank, runsArg] = process.argv.slice(2);
if (!host || !blank) {
  console.error("usage: node bench/host-startup.mjs HOST BLANK_WINDOW [runs]");
  process.exit(2);
}
const runs = Number(runsArg ?? 15);

// Removed at the end: the web view's helper processes outlive each start by a moment.
const homes = [];

function firstPaint(binary) {
  const home = mkdtempSync(join(tmpdir(), "tulondo-bench-"));
  const env = { ...process.env, TULONDO_REPORT_FIRST_PAINT: "1",
                XDG_DATA_HOME: join(home, "data"), XDG_CACHE_HOME: join(home, "cache") };
  return new Promise((resolve, reject) => {
    const start = performance.timeOrigin + performance.now();
    const child = spawn(binary, [], { env, stdio: ["ignore", "pipe", "ignore"] });
    let elapsed;
    child.stdout.on("data", (chunk) => {
      const report = /first-paint ([0-9.]+)/.exec(chunk.toString());
      if (elapsed === undefined && report) {
        elapsed = Number(report[1]) - start;
        child.kill("SIGTERM");
      }
    });
    child.on("exit", () => {
      homes.push(home);
      if (elapsed === undefined) reject(new Error(`${binary} ended before its first paint`));
      else resolve(elapsed);
    });
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

await firstPaint(blank);  // warm the system's file cache once for both
await firstPaint(host);
const times = { host: [], blank: [] };
for (let i = 0; i < runs; i++) {
  times.blank.push(await firstPaint(blank));
  times.host.push(await firstPaint(host));
}
console.log("host runs:", times.host.map((t) => t.toFixed(0)).join(" "));
console.log("blank runs:", times.blank.map((t) => t.toFixed(0)).join(" "));
const hostMedian = median(times.host);
const blankMedian = median(times.blank);
console.log(`start to first paint, median of ${runs}:`);
console.log(`  blank WebKitGTK window  ${blankMedian.toFixed(1)} ms  (min ${Math.min(...times.blank).toFixed(1)})`);
console.log(`  tulondo                 ${hostMedian.toFixed(1)} ms  (min ${Math.min(...times.host).toFixed(1)})`);
console.log(`  ratio                   ${(hostMedian / blankMedian).toFixed(2)}x  (target <= 1.3x)`);
await new Promise((resolve) => setTimeout(resolve, 1000));
for (const home of homes) rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
console.log(`executable size: ${(statSync(host).size / 1024).toFixed(0)} KiB (${statSync(host).size} bytes)`);
