// A small W3C WebDriver client for WebKitWebDriver driving the Tulondo executable itself
// (started with --automation), so that the host is tested as it ships.
import { spawn } from "node:child_process";
import { createServer } from "node:net";

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// No WebDriver answer takes this long unless the driver or the browser is stuck; failing then
// beats hanging the test run until its outer time limit.
const REQUEST_TIMEOUT_MS = 30000;

async function request(base, method, path, body, timeoutMs = REQUEST_TIMEOUT_MS) {
  const response = await fetch(base + path, {
    signal: AbortSignal.timeout(timeoutMs),
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) {
    const { error, message } = answer.value ?? {};
    throw new Error(`WebDriver ${method} ${path}: ${error}: ${message}`);
  }
  return answer.value;
}

export class Session {
  constructor(driver, base, id) {
    this.driver = driver;
    this.base = base;
    this.id = id;
  }

  /** Runs `script` (a function body) in the page and answers its return value. */
  execute(script, ...args) {
    return request(this.base, "POST", `/session/${this.id}/execute/sync`, { script, args });
  }

  /** Runs `script` (a function body returning a promise) and answers what it resolves to. */
  executeAsync(script, ...args) {
    const body = `const done = arguments[arguments.length - 1];
      Promise.resolve((async () => { ${script} })(...Array.from(arguments).slice(0, -1)))
        .then((value) => done({ value }), (error) => done({ error: String(error) }));`;
    return request(this.base, "POST", `/session/${this.id}/execute/async`, { script: body, args })
      .then((answer) => {
        if ("error" in answer) throw new Error(answer.error);
        return answer.value;
      });
  }

  /** The first element matching a CSS selector: its WebDriver reference. */
  async find(selector) {
    const found = await request(this.base, "POST", `/session/${this.id}/element`, {
      using: "css selector",
      value: selector,
    });
    return Object.values(found)[0];
  }

  /** Clicks the element and types `text` into it, key by key, as the keyboard would. */
  type(element, text) {
    return request(this.base, "POST", `/session/${this.id}/element/${element}/value`, { text });
  }

  /** Sets how long scripts may run before the driver gives up on them. */
  setScriptTimeout(ms) {
    return request(this.base, "POST", `/session/${this.id}/timeouts`, { script: ms });
  }

  /** Asks for an outer window size; answers the rectangle the window took. */
  setWindowSize(width, height) {
    return request(this.base, "POST", `/session/${this.id}/window/rect`, { width, height });
  }

  navigate(url) {
    return request(this.base, "POST", `/session/${this.id}/url`, { url });
  }

  url() {
    return request(this.base, "GET", `/session/${this.id}/url`);
  }

  async close() {
    let ended = false;
    try {
      await request(this.base, "DELETE", `/session/${this.id}`, undefined, 20000);
      ended = true;
    } catch {
      // The driver may already have lost the window, or be stuck; it is ended below either way.
    }
    const exited = () => this.driver.exitCode !== null || this.driver.signalCode !== null;
    const waitExit = (ms) =>
      exited()
        ? Promise.resolve(true)
        : new Promise((resolve) => {
            const timer = setTimeout(() => resolve(false), ms);
            this.driver.once("exit", () => {
              clearTimeout(timer);
              resolve(true);
            });
          });
    if (!exited()) {
      this.driver.kill();
      if (!(await waitExit(5000))) {
        this.killGroup();
        await waitExit(5000);
      }
    }
    // A session that did not end cleanly may leave the browser and its web processes behind,
    // holding the test's output open; they share the driver's process group.
    if (!ended) this.killGroup();
  }

  killGroup() {
    try {
      process.kill(-this.driver.pid, "SIGKILL");
    } catch {
      // Already gone.
    }
  }
}

/**
 * Starts WebKitWebDriver and a session in which it launches `binary --automation`. With `output`
 * set, the lines the executable prints (it shares the driver's output) are handed to it. With
 * `prefix`, the driver is started through that command (e.g. in a mount namespace of its own).
 */
export async function startSession(binary, env, output, prefix = []) {
  const port = await freePort();
  // In a process group of its own, so that the browser it launches can be ended with it.
  const command = [...prefix, "WebKitWebDriver", `--port=${port}`];
  const driver = spawn(command[0], command.slice(1), {
    env,
    stdio: ["ignore", output ? "pipe" : "ignore", "inherit"],
    detached: true,
  });
  if (output) {
    let partial = "";
    driver.stdout.on("data", (chunk) => {
      const parts = (partial + chunk).split("\n");
      partial = parts.pop();
      for (const line of parts) output(line);
    });
  }
  const base = `http://127.0.0.1:${port}`;
  for (let attempt = 0; ; attempt++) {
    try {
      const status = await request(base, "GET", "/status");
      if (status.ready) break;
    } catch (error) {
      if (attempt > 100) {
        driver.kill();
        throw error;
      }
    }
    await sleep(50);
  }
  const session = await request(base, "POST", "/session", {
    capabilities: {
      alwaysMatch: {
        "webkitgtk:browserOptions": { binary, args: ["--automation"] },
      },
    },
  });
  return new Session(driver, base, session.sessionId);
}

/** Waits until `probe` answers something truthy, or fails after `ms`. */
export async function waitFor(probe, ms = 10000, what = "condition") {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// The executable started directly with `env`, its stdout read line by line: `lines` holds what it
// printed, `errors` its stderr, `exit` settles with how it ended (also kept in `ended`).
export function startDirectly(binary, env) {
  const child = spawn(binary, [], { env, stdio: ["ignore", "pipe", "pipe"] });
  const run = { child, lines: [], errors: "" };
  let partial = "";
  child.stdout.on("data", (chunk) => {
    const parts = (partial + chunk).split("\n");
    partial = parts.pop();
    run.lines.push(...parts);
  });
  child.stderr.on("data", (chunk) => (run.errors += chunk));
  run.exit = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
  run.exit.then((ended) => (run.ended = ended));
  return run;
}
