// The desktop program's documents as files, tested on the shipped executable under Xvfb: what
// the host answered as written survives the host and its web processes being killed at any
// moment, and a second launch raises the first window instead of opening a second writer.
//
//   TULONDO_BINARY=build/host/tulondo xvfb-run -a node --test tests/host/documents.test.mjs
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { appendFileSync, mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, unlinkSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, describe, test } from "node:test";

import { startDirectly, startSession, waitFor } from "./webdriver.mjs";

const binary = process.env.TULONDO_BINARY;
assert.ok(binary, "set TULONDO_BINARY to the executable under test");

const home = mkdtempSync(join(tmpdir(), "tulondo-documents-"));
mkdirSync(join(home, "config"));
const env = {
  ...process.env,
  HOME: home,
  XDG_CONFIG_HOME: join(home, "config"),
  XDG_DATA_HOME: join(home, "data"),
  XDG_CACHE_HOME: join(home, "cache"),
  MESA_SHADER_CACHE_DISABLE: "true",
  TULONDO_REPORT_WRITES: "1",
};
const documentsFolder = join(home, "data", "tulondo", "documents");

after(async () => {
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

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Live processes as /proc shows them: pid, parent and name (cut to 15 bytes).
function processes() {
  return readdirSync("/proc")
    .filter((entry) => /^[0-9]+$/.test(entry))
    .flatMap((pid) => {
      try {
        const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
        const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
        const [state, ppid] = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        return state === "Z" ? [] : [{ pid: Number(pid), ppid: Number(ppid), name }];
      } catch {
        return [];
      }
    });
}

// Every process below `root`.
function descendants(root) {
  const all = processes();
  const found = [];
  const walk = (parent) => {
    for (const p of all.filter((q) => q.ppid === parent)) {
      found.push(p);
      walk(p.pid);
    }
  };
  walk(root);
  return found;
}

// A small random generator of a fixed seed, so that a failing run can be replayed.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const editorText = (session) =>
  session.execute("const area = document.querySelector('textarea.desk-latin'); return area ? area.value : null;");

describe("documents kept as files", () => {
  test("keep every edit the host answered as written when it is killed at any moment", async () => {
    const seed = Number(process.env.TULONDO_KILL_SEED ?? 2027);
    const next = random(seed);
    const trials = Number(process.env.TULONDO_KILL_TRIALS ?? 30);
    const words = ["mbote ", "nsango ", "nini ", "kiese ", "\u00e9 ", "ntoto "];
    // The page's text as last read before the kill, and how much of it (or of what followed it)
    // the host had answered as written. Typing only adds at the end, so each text the page held
    // begins with every earlier one.
    let shown = null;
    let writtenLength = 0;
    let killsWhileTyping = 0;
    let trialsWithEdits = 0;
    for (let trial = 0; trial <= trials; trial++) {
      let acknowledged = 0;
      const session = await startSession(binary, env, (line) => {
        const match = /^documents-written d1 (\d+)$/.exec(line);
        if (match) acknowledged = Math.max(acknowledged, Number(match[1]));
      });
      try {
        await waitFor(() => editorText(session).then((t) => t !== null), 20000, "the editor");
        const start = await editorText(session);
        if (shown !== null) {
          const kept = shown.slice(0, writtenLength);
          assert.ok(
            start.length >= writtenLength && start.startsWith(kept) &&
              (shown.startsWith(start) || start.startsWith(shown)),
            `trial ${trial} (seed ${seed}): ${start.length} units read back, ${writtenLength} answered as ` +
              `written; read back ${JSON.stringify(start.slice(-40))}, shown ${JSON.stringify(shown.slice(-40))}`,
          );
        }
        if (trial === trials) break;
        // Typed a few keys at a time with short pauses, as a person types: the page stores an edit
        // once its frame is painted, and the driver's typing of one run holds the frames back.
        const chunks = [];
        for (let i = 0; i < 30; i++) chunks.push(words[Math.floor(next() * words.length)]);
        const pauses = chunks.map(() => Math.floor(next() * 80));
        const area = await session.find("textarea.desk-latin");
        let stopped = false;
        let sent = 0;
        let lastShown = start;
        const typing = (async () => {
          for (let i = 0; i < chunks.length && !stopped; i++) {
            await session.type(area, chunks[i]);
            sent = i + 1;
            const now = await editorText(session);
            if (!stopped) lastShown = now;
            await sleep(pauses[i]);
          }
        })().catch(() => {});
        // The processes are killed while the keys come, at a moment of the generator's choosing.
        await sleep(300 + Math.floor(next() * 3700));
        stopped = true;
        const host = descendants(session.driver.pid).find((p) => p.name === "tulondo");
        assert.ok(host, `trial ${trial}: the host's process`);
        const all = [host, ...descendants(host.pid)];
        for (const p of all) {
          try {
            process.kill(p.pid, "SIGKILL");
          } catch {
            // Already gone.
          }
        }
        if (sent < chunks.length) killsWhileTyping++;
        await typing;
        shown = lastShown;
        writtenLength = acknowledged;
        if (acknowledged > start.length) trialsWithEdits++;
      } finally {
        await session.close();
      }
    }
    console.log(`${trialsWithEdits} of ${trials} trials had edits answered before the kill; ` +
      `${killsWhileTyping} kills came while typing (seed ${seed})`);
    assert.ok(trialsWithEdits >= trials / 5, `only ${trialsWithEdits} trials had edits answered`);
    // Most kills came while the keys were still coming.
    assert.ok(killsWhileTyping > trials / 3, `only ${killsWhileTyping} kills came while typing`);
    // The folder holds documents, their journals and nothing half written.
    for (const name of readdirSync(documentsFolder)) assert.doesNotMatch(name, /unreadable/);
  });
});

describe("a disk that fills up", () => {
  test('shows "Not saved" while typing, and freeing space saves everything', async () => {
    // The documents folder is a small tmpfs of the driver's own mount namespace (and so of the
    // host it starts); the test reaches it through /proc/<driver>/root.
    const folder = join(home, "full", "tulondo", "documents");
    mkdirSync(folder, { recursive: true });
    const probe = spawnSync("unshare", ["--mount", "--propagation", "private", "true"]);
    if (probe.status !== 0) {
      console.log("skipped: a mount namespace of its own is not permitted here");
      return;
    }
    const mountThen = [
      "unshare", "--mount", "--propagation", "private", "sh", "-c",
      'mount -t tmpfs -o size=256k tulondo-test "$0" && exec "$@"', folder,
    ];
    let acknowledged = 0;
    const session = await startSession(
      binary,
      { ...env, XDG_DATA_HOME: join(home, "full") },
      (line) => {
        const match = /^documents-written d1 (\d+)$/.exec(line);
        if (match) acknowledged = Math.max(acknowledged, Number(match[1]));
      },
      mountThen,
    );
    try {
      await waitFor(() => editorText(session).then((t) => t !== null), 20000, "the editor");
      const notSaved = () => session.execute("return document.body.innerText.includes('Not saved')");
      let area = await session.find("textarea.desk-latin");
      await session.type(area, "mbote ");
      await waitFor(() => acknowledged > 0, 15000, "the first edit written");
      assert.equal(await notSaved(), false);
      // Every free block taken.
      const filler = `/proc/${session.driver.pid}/root${folder}/filler`;
      try {
        for (;;) appendFileSync(filler, Buffer.alloc(4096, 0x66));
      } catch (error) {
        assert.equal(error.code, "ENOSPC");
      }
      let failed = false;
      for (let i = 0; i < 200 && !failed; i++) {
        try {
          await session.type(area, "nsango nini ");
        } catch {
          // WebKit's driver now and then refuses keys while the page is busy: find the text
          // area again and go on typing; what is typed is read back from the editor below.
          area = await session.find("textarea.desk-latin");
          continue;
        }
        failed = await waitFor(() => notSaved().then((v) => v || "no"), 2000, "the status").then((v) => v === true)
          .catch(() => false);
      }
      assert.ok(failed, '"Not saved" never showed on a full disk');
      const refusedAt = acknowledged;
      unlinkSync(filler);
      await session.type(area, "kiese");
      await waitFor(() => notSaved().then((v) => !v), 15000, '"Not saved" to go');
      const typed = await editorText(session);
      assert.ok(typed.endsWith("kiese"));
      // What the files hold now is everything typed, the refused edits with it.
      await waitFor(() => acknowledged === typed.length, 15000, "everything written");
      assert.ok(acknowledged > refusedAt);
      const stored = JSON.parse(
        await session.executeAsync("return await window.__TULONDO_HOST__.invoke('documents_load', { id: 'd1' })"),
      );
      assert.equal(stored.doc.latin, typed);
    } finally {
      await session.close();
    }
  });
});

describe("one window", () => {
  test("a second launch raises the first window and ends, so one process writes the files", async () => {
    // The application is unique on the session bus: a bus of the test's own.
    const bus = spawnSync("dbus-daemon", ["--session", "--fork", "--print-address=1", "--print-pid=1"], {
      encoding: "utf8",
    });
    assert.equal(bus.status, 0, bus.stderr);
    const [address, pid] = bus.stdout.trim().split("\n");
    const withBus = { ...env, DBUS_SESSION_BUS_ADDRESS: address, TULONDO_REPORT_LOADS: "1" };
    const start = () => startDirectly(binary, withBus);
    const first = start();
    try {
      await waitFor(() => first.lines.includes("page-loaded tulondo://app/index.html"), 20000, "the first window");
      const second = start();
      const ended = await Promise.race([second.exit, sleep(15000).then(() => "still running")]);
      assert.deepEqual(ended, { code: 0, signal: null }, second.errors);
      assert.deepEqual(second.lines, []);
      await waitFor(() => first.lines.includes("window-presented"), 10000, "the first window raised");
      // One page, one web process: no second window was made.
      assert.equal(first.lines.filter((line) => line.startsWith("page-loaded")).length, 1);
      first.child.kill("SIGTERM");
      assert.deepEqual(await first.exit, { code: 0, signal: null });
    } finally {
      first.child.kill("SIGTERM");
      await first.exit;
      process.kill(Number(pid), "SIGTERM");
    }
  });
});
