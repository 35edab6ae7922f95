// A 5 MB save end to end inside the Tulondo executable: from the page's call of
// window.__TULONDO_HOST__.invoke("save_download", {name, data: [ ... bytes ... ]}) to its answer,
// the file written and closed; the same for bytes the page already holds in a Uint8Array; and,
// once, the same bytes posted as a plain array straight to the channel, the form the host
// accepts without the bridge's packing.
//
//   xvfb-run -a node bench/host-save.mjs build/host/tulondo [runs]
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { startSession, waitFor } from "../tests/host/webdriver.mjs";

const [binary, runsArg] = process.argv.slice(2);
if (!binary) {
  console.error("usage: node bench/host-save.mjs HOST [runs]");
  process.exit(2);
}
const runs = Number(runsArg ?? 5);
const home = mkdtempSync(join(tmpdir(), "tulondo-bench-"));
mkdirSync(join(home, "config"));
writeFileSync(join(home, "config", "user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${join(home, "Downloads")}"\n`);
const env = { ...process.env, XDG_CONFIG_HOME: join(home, "config"),
              XDG_DATA_HOME: join(home, "data"), XDG_CACHE_HOME: join(home, "cache") };

const session = await startSession(binary, env);
try {
  await waitFor(() => session.execute("return document.readyState === 'complete'"), 10000, "page");
  const size = 5 * 1024 * 1024;
  await session.setScriptTimeout(600000);
  await session.execute(`window.benchData = Array.from({ length: arguments[0] }, () => (Math.random() * 256) | 0);
    window.benchBytes = Uint8Array.from(window.benchData);
    return true;`, size);
  const time = (script) => session.executeAsync(`
    const start = performance.now();
    ${script}
    return performance.now() - start;`);
  const bridge = [];
  for (let i = 0; i < runs; i++) {
    bridge.push(await time(`await window.__TULONDO_HOST__.invoke("save_download", { name: "bench.bin", data: window.benchData });`));
  }
  const typed = [];
  for (let i = 0; i < runs; i++) {
    typed.push(await time(`await window.__TULONDO_HOST__.invoke("save_download",
      { name: "bench.bin", data: window.benchBytes });`));
  }
  const direct = await time(`await window.webkit.messageHandlers.tulondo.postMessage(
    { command: "save_download", args: { name: "bench.bin", data: window.benchData } });`);
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const megabytes = size / 1e6;
  const rate = (ms) => `${ms.toFixed(0)} ms = ${(megabytes / (ms / 1000)).toFixed(1)} MB/s`;
  console.log(`5 MiB save through the bridge, median of ${runs}: ${rate(median(bridge))}  (target >= 20 MB/s)`);
  console.log(`5 MiB save through the bridge as a Uint8Array, median of ${runs}: ${rate(median(typed))}`);
  console.log(`5 MiB save as a plain array posted on the channel, once: ${rate(direct)}`);
} finally {
  await session.close();
  // The web view's processes may still be writing their caches as they end.
  rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}
