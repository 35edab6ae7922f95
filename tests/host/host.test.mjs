// End-to-end tests of the Tulondo executable: started by WebKitWebDriver in --automation mode under
// Xvfb, with its Downloads folder, data and cache in a temporary home.
//
//   TULONDO_BINARY=build/host/tulondo xvfb-run -a node --test tests/host/host.test.mjs
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { startDirectly as startProcess, startSession, waitFor } from "./webdriver.mjs";

const binary = process.env.TULONDO_BINARY;
assert.ok(binary, "set TULONDO_BINARY to the executable under test");

const home = mkdtempSync(join(tmpdir(), "tulondo-host-"));
const downloads = join(home, "Downloads");
mkdirSync(join(home, "config"));
// The desktop names its Downloads folder in user-dirs.dirs; the host reads it from there.
writeFileSync(join(home, "config", "user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
const env = {
  ...process.env,
  HOME: home,
  XDG_CONFIG_HOME: join(home, "config"),
  XDG_DATA_HOME: join(home, "data"),
  XDG_CACHE_HOME: join(home, "cache"),
  // Mesa would otherwise keep writing shader caches into the temporary home as the processes end.
  MESA_SHADER_CACHE_DISABLE: "true",
};

const savedFiles = () => {
  try {
    return readdirSync(downloads).sort();
  } catch {
    return [];
  }
};
const clearDownloads = () => rmSync(downloads, { recursive: true, force: true });
// The text of a saved file, or undefined while it is not (yet) there: WebKit moves a finished
// download into place, so a file may briefly vanish.
const savedText = (name) => {
  try {
    return readFileSync(join(downloads, name), "utf8");
  } catch {
    return undefined;
  }
};

// A server on the loopback interface that records every request: the page must never reach it.
let server;
let serverUrl;
const serverHits = [];

let session;

before(async () => {
  server = createServer((request, response) => {
    serverHits.push(request.url);
    response.end("network");
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  serverUrl = `http://127.0.0.1:${server.address().port}/`;
  session = await startSession(binary, env);
  await waitFor(() => session.execute("return document.readyState === 'complete'"), 10000, "page");
});

after(async () => {
  await session?.close();
  server?.close();
  // The web view's helper processes end a moment after the window; what they still write is
  // removed once they are gone.
  for (let attempt = 0; ; attempt++) {
    try {
      rmSync(home, { recursive: true, force: true });
      break;
    } catch (error) {
      if (attempt === 50) throw error;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
});

const invoke = (command, args) =>
  session.executeAsync(
    `try { return { ok: true, text: await window.__TULONDO_HOST__.invoke(arguments[0], arguments[1]) }; }
     catch (error) { return { ok: false, text: error, type: typeof error }; }`,
    command,
    args,
  );

describe("the window", () => {
  test("opens at 1280 x 840 and keeps at least 360 x 560", async () => {
    assert.deepEqual(await session.execute("return [innerWidth, innerHeight]"), [1280, 840]);
    await session.setWindowSize(200, 200);
    await waitFor(() => session.execute("return innerWidth === 360"), 5000, "the resize");
    assert.deepEqual(await session.execute("return [innerWidth, innerHeight]"), [360, 560]);
    await session.setWindowSize(1280, 840);
  });
});

describe("serving the page", () => {
  test("opens index.html from the host's scheme with the bridge in place", async () => {
    const page = await session.execute(`return {
      url: location.href, title: document.title, secure: window.isSecureContext,
      bridge: typeof window.__TULONDO_HOST__?.invoke,
      frozen: Object.isFrozen(window.__TULONDO_HOST__) }`);
    assert.deepEqual(page, {
      url: "tulondo://app/index.html",
      title: "Tulondo",
      secure: true,
      bridge: "function",
      frozen: true,
    });
  });

  test("serves the page's files with the types their extensions imply", async () => {
    const answers = await session.executeAsync(`
      const script = document.querySelector("script[type=module][src]").src;
      const answers = {};
      for (const path of ["/index.html", "/", "/fonts/MandombeSingle.ttf", script]) {
        const response = await fetch(path);
        const body = new Uint8Array(await response.arrayBuffer());
        answers[path === script ? "script" : path] = {
          status: response.status,
          type: response.headers.get("content-type"),
          head: Array.from(body.slice(0, 4)),
          policy: response.headers.get("content-security-policy") !== null,
        };
      }
      return answers;`);
    assert.equal(answers["/index.html"].status, 200);
    assert.match(answers["/index.html"].type, /^text\/html/);
    assert.ok(answers["/index.html"].policy, "the page is served with its security policy");
    assert.deepEqual(answers["/"], answers["/index.html"]);
    assert.equal(answers["/fonts/MandombeSingle.ttf"].status, 200);
    assert.equal(answers["/fonts/MandombeSingle.ttf"].type, "font/ttf");
    assert.deepEqual(answers["/fonts/MandombeSingle.ttf"].head, [0, 1, 0, 0]);
    assert.equal(answers.script.status, 200);
    assert.match(answers.script.type, /^text\/javascript/);
  });

  test("answers 404 for any path outside the table, never the file system", async () => {
    const statuses = await session.executeAsync(`
      const statuses = [];
      for (const path of ["/nope.js", "/assets/", "/index.html/x", "/etc/passwd",
                          "/%2e%2e/%2e%2e/etc/passwd", "/fonts/mandombesingle.ttf"]) {
        statuses.push((await fetch(path)).status);
      }
      return statuses;`);
    assert.deepEqual(statuses, [404, 404, 404, 404, 404, 404]);
  });

  test("runs no script the policy does not list and reaches no network", async () => {
    const outcome = await session.executeAsync(`
      const script = document.createElement("script");
      script.textContent = "window.injectedRan = true";
      document.head.appendChild(script);
      let fetched;
      try { await fetch(arguments[0]); fetched = "reached"; } catch { fetched = "refused"; }
      let image = await new Promise((resolve) => {
        const img = new Image();
        img.onload = () => resolve("loaded");
        img.onerror = () => resolve("refused");
        img.src = arguments[0] + "pixel.png";
      });
      const wasm = await WebAssembly.compile(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]))
        .then(() => "compiled", (error) => String(error));
      return { injected: window.injectedRan === true, fetched, image, wasm };`, serverUrl);
    assert.deepEqual(outcome, { injected: false, fetched: "refused", image: "refused", wasm: "compiled" });
    assert.deepEqual(serverHits, []);
  });

  test("refuses navigation to any other origin", async () => {
    await session.execute("location.href = arguments[0]; return true;", serverUrl);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await session.url(), "tulondo://app/index.html");
    assert.deepEqual(serverHits, []);
    const opened = await session.execute("return window.open(arguments[0]) === null", serverUrl);
    assert.equal(opened, true);
  });
});

describe("save_download", () => {
  test("writes new files, numbering repeated names, and answers their full paths", async () => {
    clearDownloads();
    const bytes = Array.from({ length: 256 }, (_, i) => i);
    const cases = [
      ["note.txt", "note.txt"],
      ["note.txt", "note (2).txt"],
      ["../../x.png", "x.png"],
      ["", "tulondo-export"],
      // Names are made visible, plain and short enough for the file system.
      [".hidden", "hidden"],
      ["photo\u202Egnp.exe", "photo_gnp.exe"],
      ["line\nbreak\u001B[0m.txt", "line_break_[0m.txt"],
      ["é".repeat(200) + ".png", "é".repeat(125) + ".png"],
    ];
    for (const [name, expected] of cases) {
      const answer = await invoke("save_download", { name, data: bytes });
      assert.deepEqual(answer, { ok: true, text: join(downloads, expected) }, name);
      assert.deepEqual([...readFileSync(answer.text)], bytes, name);
    }
    assert.deepEqual(savedFiles(), [
      "hidden", "line_break_[0m.txt", "note (2).txt", "note.txt", "photo_gnp.exe", "tulondo-export",
      "x.png", "é".repeat(125) + ".png",
    ]);
  });

  test("saves a large file and an empty one", async () => {
    clearDownloads();
    const answer = await session.executeAsync(`
      const data = Array.from({ length: 5 * 1024 * 1024 }, (_, i) => (i * 7) & 255);
      return await window.__TULONDO_HOST__.invoke("save_download", { name: "big.bin", data });`);
    const saved = readFileSync(answer);
    assert.equal(saved.length, 5 * 1024 * 1024);
    assert.ok(saved.every((byte, i) => byte === ((i * 7) & 255)));

    const empty = await invoke("save_download", { name: "empty.txt", data: [] });
    assert.equal(empty.ok, true);
    assert.equal(readFileSync(empty.text).length, 0);
  });

  test("takes a Uint8Array or ArrayBuffer as the faster form of the bytes", async () => {
    clearDownloads();
    const paths = await session.executeAsync(`
      const bytes = new Uint8Array([0, 128, 255]);
      return [await window.__TULONDO_HOST__.invoke("save_download", { name: "typed.bin", data: bytes }),
              await window.__TULONDO_HOST__.invoke("save_download", { name: "typed.bin", data: bytes.buffer })];`);
    assert.deepEqual(paths, [join(downloads, "typed.bin"), join(downloads, "typed (2).bin")]);
    for (const path of paths) assert.deepEqual([...readFileSync(path)], [0, 128, 255]);
  });

  test("accepts the array form posted on the channel directly", async () => {
    clearDownloads();
    const path = await session.executeAsync(`
      return await window.webkit.messageHandlers.tulondo.postMessage(
        { command: "save_download", args: { name: "direct.bin", data: [1, 2, 255] } });`);
    assert.equal(path, join(downloads, "direct.bin"));
    assert.deepEqual([...readFileSync(path)], [1, 2, 255]);
  });

  test("refuses malformed arguments before anything is written", async () => {
    clearDownloads();
    const cases = [
      ["no name", { data: [1] }],
      ["name not a text", { name: 7, data: [1] }],
      ["no data", { name: "a.txt" }],
      ["data a text", { name: "a.txt", data: "abc" }],
      ["byte too large", { name: "a.txt", data: [1, 256] }],
      ["negative byte", { name: "a.txt", data: [-1] }],
      ["fraction", { name: "a.txt", data: [1.5] }],
      ["number as text", { name: "a.txt", data: ["1"] }],
      ["null element", { name: "a.txt", data: [null] }],
      ["forged packed form", { name: "a.txt", data: { base64: "not base64!" } }],
      ["arguments not an object", null],
    ];
    for (const [what, args] of cases) {
      const answer = await invoke("save_download", args);
      assert.equal(answer.ok, false, what);
      assert.equal(answer.type, "string", what);
      assert.match(answer.text, /^invalid arguments for save_download: /, what);
    }
    const direct = await session.executeAsync(`
      try {
        await window.webkit.messageHandlers.tulondo.postMessage(
          { command: "save_download", args: { name: "a.txt", data: [1, 300] } });
        return "saved";
      } catch (error) { return error.message; }`);
    assert.match(direct, /data must be an array of integers from 0 to 255/);
    assert.deepEqual(savedFiles(), []);
  });

  test("refuses names the channel would cut or empty, and numbers the longest names", async () => {
    clearDownloads();
    const refused = [
      ["a NUL", "a\u0000b.txt", "file name contains a NUL character"],
      ["a lone surrogate", "\uD83D.txt", "file name contains an unpaired surrogate"],
      ["a lone low surrogate", "x\uDE00y.txt", "file name contains an unpaired surrogate"],
    ];
    for (const [what, name, text] of refused) {
      assert.deepEqual(await invoke("save_download", { name, data: [1] }), { ok: false, text, type: "string" }, what);
    }
    assert.deepEqual(savedFiles(), []);

    // A surrogate pair is one character; a 255-byte name is numbered by shortening its stem.
    const longest = "n".repeat(251) + ".txt";
    const saves = [
      ["\uD83D\uDE00.txt", "\u{1F600}.txt"],
      [longest, longest],
      [longest, "n".repeat(247) + " (2).txt"],
    ];
    for (const [name, expected] of saves) {
      assert.deepEqual(await invoke("save_download", { name, data: [7] }), { ok: true, text: join(downloads, expected) });
    }
    assert.equal(savedFiles().length, 3);
  });

  test("fails for an unknown command", async () => {
    assert.deepEqual(await invoke("delete_everything", { name: "a.txt" }), {
      ok: false,
      text: "unknown command: delete_everything",
      type: "string",
    });
  });
});

describe("downloads the page starts", () => {
  test("land in the Downloads folder without overwriting", async () => {
    clearDownloads();
    mkdirSync(downloads, { recursive: true });
    writeFileSync(join(downloads, "solid.obj"), "kept");
    await session.execute(`
      for (const text of ["first", "second"]) {
        const url = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
        const link = document.createElement("a");
        link.href = url;
        link.download = "solid.obj";
        document.body.appendChild(link);
        link.click();
        link.remove();
      }
      return true;`);
    await waitFor(() => savedText("solid (2).obj") && savedText("solid (3).obj"), 10000, "two downloads");
    assert.deepEqual(savedFiles(), ["solid (2).obj", "solid (3).obj", "solid.obj"]);
    assert.equal(readFileSync(join(downloads, "solid.obj"), "utf8"), "kept");
    const contents = [readFileSync(join(downloads, "solid (2).obj"), "utf8"),
                      readFileSync(join(downloads, "solid (3).obj"), "utf8")].sort();
    assert.deepEqual(contents, ["first", "second"]);
  });

  test("from a link outside the document go through the web view's own downloads", async () => {
    clearDownloads();
    mkdirSync(downloads, { recursive: true });
    writeFileSync(join(downloads, "solid.glb"), "kept");
    await session.execute(`
      const link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob(["glb"], { type: "model/gltf-binary" }));
      link.download = "solid.glb";
      link.click();
      return true;`);
    await waitFor(() => savedText("solid (2).glb") === "glb", 10000, "the download");
    assert.equal(readFileSync(join(downloads, "solid.glb"), "utf8"), "kept");
  });
});

describe("downloads the page starts, failing", () => {
  test("are reported to the page", async () => {
    clearDownloads();
    // A file where the Downloads folder should be: no download can be saved.
    writeFileSync(downloads, "not a folder");
    try {
      const reports = await session.executeAsync(`
        const reports = [];
        const listen = (event) => reports.push(event.detail);
        window.addEventListener("tulondo:downloadFailed", listen);
        const start = (name, attached) => {
          const link = document.createElement("a");
          link.href = URL.createObjectURL(new Blob([name]));
          link.download = name;
          if (attached) document.body.appendChild(link);
          link.click();
          link.remove();
        };
        start("attached.obj", true);   // taken over by the bridge
        start("detached.glb", false);  // downloaded by the web view itself
        const until = Date.now() + 10000;
        while (reports.length < 2 && Date.now() < until) await new Promise((r) => setTimeout(r, 50));
        window.removeEventListener("tulondo:downloadFailed", listen);
        return reports;`);
      assert.deepEqual(reports.map((report) => report.name).sort(), ["attached.obj", "detached.glb"]);
      for (const report of reports) assert.match(report.error, /\S/, report.name);
      assert.equal(readFileSync(downloads, "utf8"), "not a folder");
    } finally {
      rmSync(downloads, { force: true });
    }
  });
});

describe("the solid type panel", () => {
  test("reaches ready in the web view and saves both OBJ and MTL into Downloads", async () => {
    clearDownloads();
    // The Write screen is the narrow layout's.
    await session.setWindowSize(800, 840);
    // The desktop program keeps its documents as the host's files: the one document is put there.
    await session.executeAsync(`
      const host = window.__TULONDO_HOST__;
      const listed = JSON.parse(await host.invoke("documents_list", {}));
      for (const doc of listed.docs) await host.invoke("documents_delete", { id: doc.id });
      await host.invoke("documents_put", { doc: { id: "h1", title: "Nkanda ya ngai", latin: "mbote ya ngai", up: 1 } });
      await host.invoke("documents_order", { ids: ["h1"] });
      return true;`);
    await session.execute(`
      window.tulondoBeforeReload = true;
      location.reload();
      return true;`);
    await waitFor(() => session.execute(`
      if (window.tulondoBeforeReload) return false;
      const tab = [...document.querySelectorAll(".tab-btn")].find((b) => b.textContent.endsWith("Write"));
      if (tab) tab.click();
      return document.querySelector(".write-screen") !== null;`), 15000, "the Write screen");
    await session.execute(`
      [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "3D").click();
      return true;`);
    await waitFor(() => session.execute(`
      const status = document.querySelector(".solid-status");
      return status && /^5 solids/.test(status.textContent) ? status.textContent : false;`),
      60000, "the ready status");
    // The export buttons come alive once the model is on the stage.
    await waitFor(() => session.execute(`
      const stage = document.querySelector("three-d-stage");
      const button = [...stage.shadowRoot.querySelectorAll("button")].find((b) => b.textContent === "Download OBJ + MTL");
      if (button.disabled) return false;
      button.click();
      return true;`), 15000, "the export button");
    await waitFor(() => savedText("Nkanda_ya_ngai.obj") && savedText("Nkanda_ya_ngai.mtl"), 15000, "OBJ and MTL");
    assert.deepEqual(savedFiles(), ["Nkanda_ya_ngai.mtl", "Nkanda_ya_ngai.obj"]);
    assert.match(savedText("Nkanda_ya_ngai.obj"), /^mtllib Nkanda_ya_ngai\.mtl\no zita_01\n/);
    assert.match(savedText("Nkanda_ya_ngai.mtl"), /^# Exported by three-d-stage\nnewmtl mandombe_clay\n/);
    await session.setWindowSize(1280, 840);
  });
});

describe("local storage", () => {
  test("persists across restarts in the user's data folder", async () => {
    await session.execute("localStorage.setItem('tulondo.hostTest', 'kept'); return true;");
    await session.close();
    session = await startSession(binary, env);
    await waitFor(() => session.execute("return document.readyState === 'complete'"), 10000, "page");
    assert.equal(await session.execute("return localStorage.getItem('tulondo.hostTest')"), "kept");
    assert.ok(readdirSync(join(home, "data", "tulondo")).length > 0);
  });
});

describe("without a Downloads folder", () => {
  test("a save fails with unknown path and writes nothing", async () => {
    const bare = join(home, "bare-config");
    mkdirSync(bare, { recursive: true });
    writeFileSync(join(bare, "user-dirs.dirs"), `XDG_DESKTOP_DIR="${join(home, "Desktop")}"\n`);
    await session.close();
    session = await startSession(binary, { ...env, XDG_CONFIG_HOME: bare });
    await waitFor(() => session.execute("return document.readyState === 'complete'"), 10000, "page");
    clearDownloads();
    assert.deepEqual(await invoke("save_download", { name: "a.txt", data: [1] }), {
      ok: false,
      text: "unknown path",
      type: "string",
    });
    assert.deepEqual(savedFiles(), []);
  });
});

// The live processes named `comm` (as /proc shows it, cut to 15 bytes) whose parent is `parent`.
const childProcesses = (parent, comm) =>
  readdirSync("/proc")
    .filter((entry) => /^[0-9]+$/.test(entry))
    .filter((pid) => {
      try {
        const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
        const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
        const [state, ppid] = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        return name === comm && Number(ppid) === parent && state !== "Z";
      } catch {
        return false;
      }
    })
    .map(Number);

// The executable started directly, its stdout read line by line: `lines` holds what it printed.
function startDirectly(extraEnv) {
  return startProcess(binary, { ...env, ...extraEnv });
}

// Polls `probe` about every millisecond, for what must be caught the moment it appears.
async function soon(probe, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    const value = probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
}

describe("a web process that ends", () => {
  // WebDriver ends its session when the page's process ends, so what the window shows is read
  // from what the executable reports.
  const reports = (run) => run.lines.filter((line) => line.startsWith("page-"));
  const webProcesses = (run) => childProcesses(run.child.pid, "WebKitWebProces");

  test("is started again with the page, and after too many ends the window says so", async () => {
    const run = startDirectly({ TULONDO_REPORT_LOADS: "1" });
    try {
      const webProcess = () => {
        const web = webProcesses(run);
        return web.length === 1 ? web[0] : undefined;
      };
      await waitFor(() => reports(run).length === 1, 15000, "the page");
      for (let end = 1; end <= 4; end++) {
        const ended = await waitFor(webProcess, 10000, "the web process");
        process.kill(ended, "SIGKILL");
        await waitFor(() => reports(run).length === end + 1, 15000, `what follows end ${end}`);
      }
      assert.deepEqual(reports(run), [
        ...Array(4).fill("page-loaded tulondo://app/index.html"),
        "page-stopped",
      ]);
      // Given up on, the page is not loaded again, and no web process is started to say so.
      await new Promise((resolve) => setTimeout(resolve, 1500));
      assert.equal(reports(run).length, 5);
      assert.deepEqual(webProcesses(run), []);
      run.child.kill("SIGTERM");
      assert.deepEqual(await run.exit, { code: 0, signal: null });
    } finally {
      run.child.kill("SIGTERM");
      await run.exit;
    }
  });

  test("as it starts, time after time, leaves the host running and saying that Tulondo stopped", async () => {
    // A web process that ends before it has told WebKit its process id (killed the moment it
    // appears) cannot be recovered from: the window says at once that Tulondo stopped. One that
    // ends a little later is an ordinary end, counted towards giving up.
    let endedAsItStarted = 0;
    for (let attempt = 1; attempt <= 3; attempt++) {
      const run = startDirectly({ TULONDO_REPORT_LOADS: "1" });
      try {
        await waitFor(() => reports(run).length === 1, 15000, "the page");
        const ended = new Set();
        const first = await waitFor(() => webProcesses(run)[0], 10000, "the web process");
        process.kill(first, "SIGKILL");
        ended.add(first);
        // Every web process started after that is ended the moment it appears.
        for (;;) {
          const next = await soon(
            () =>
              run.ended ||
              reports(run).includes("page-stopped") ||
              webProcesses(run).find((pid) => !ended.has(pid)),
            15000,
            `attempt ${attempt}: a new web process or the notice`,
          );
          if (typeof next !== "number") break;
          process.kill(next, "SIGKILL");
          ended.add(next);
        }
        const exited = await Promise.race([run.exit, new Promise((resolve) => setTimeout(resolve, 1000))]);
        assert.equal(exited, undefined, `attempt ${attempt}: the host ended: ${JSON.stringify(exited)} ${run.errors}`);
        assert.equal(reports(run).at(-1), "page-stopped", `attempt ${attempt}`);
        assert.deepEqual(webProcesses(run), [], `attempt ${attempt}`);
        if (/ended as it started/.test(run.errors)) endedAsItStarted++;
        run.child.kill("SIGTERM");
        assert.deepEqual(await run.exit, { code: 0, signal: null }, `attempt ${attempt}`);
      } finally {
        run.child.kill("SIGTERM");
        await run.exit;
      }
    }
    // The kill the moment a process appears lands before it has said who it is nearly always.
    assert.ok(endedAsItStarted > 0, "no web process was ended as it started");
  });
});

describe("asked to end by signals", () => {
  test("closes its window once, however many signals come", async () => {
    const run = startDirectly({ TULONDO_REPORT_FIRST_PAINT: "1" });
    await waitFor(() => run.lines.some((line) => line.startsWith("first-paint ")), 15000, "the page");
    for (const signal of ["SIGTERM", "SIGINT", "SIGHUP"]) run.child.kill(signal);
    assert.deepEqual({ ...(await run.exit), errors: run.errors }, { code: 0, signal: null, errors: "" });
  });
});

describe("start-up", () => {
  test("without a display it exits with status 101 and says why", () => {
    const bare = { ...env };
    delete bare.DISPLAY;
    delete bare.WAYLAND_DISPLAY;
    const run = spawnSync(binary, [], { env: bare, encoding: "utf8", timeout: 10000 });
    assert.equal(run.status, 101);
    assert.match(run.stderr, /Tulondo could not start: no display could be opened/);
  });
});
