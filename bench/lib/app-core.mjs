// Helpers shared by the benchmarks that drive the page's wasm engine from Node or Chromium.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { execFileSync } from 'node:child_process';

export const repoRoot = resolve(import.meta.dirname, '../..');
export const buildDir = resolve(process.env.TULONDO_BUILD_DIR || join(repoRoot, 'build'));
export const generatedDir = resolve(process.env.TULONDO_GENERATED_DIR || join(buildDir, 'generated'));

/** app/core (or a module built on it) bundled into one ES module's source text, with the bundler Vite brings. */
export async function bundleAppCore(input = join(repoRoot, 'app/core/index.ts')) {
  const { rolldown } = await import('rolldown');
  const dir = mkdtempSync(join(tmpdir(), 'tulondo-bench-'));
  try {
    const bundle = await rolldown({
      input,
      // The page build's address of the module; the benches hand loadCore the bytes instead.
      external: [/wasm-url/],
      logLevel: 'silent',
    });
    const file = join(dir, 'core.mjs');
    await bundle.write({ file, format: 'esm' });
    await bundle.close();
    return readFileSync(file, 'utf8');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** app/core (or a module built on it) as a module loaded into this Node process. */
export async function loadAppCore(input) {
  const dir = mkdtempSync(join(tmpdir(), 'tulondo-bench-'));
  try {
    const file = join(dir, 'core.mjs');
    const { writeFileSync } = await import('node:fs');
    writeFileSync(file, await bundleAppCore(input));
    return await import(pathToFileURL(file).href);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** The glyphs' centre-line strokes as fontgen writes them (font units, y up). */
export function fontStrokes() {
  const dir = mkdtempSync(join(tmpdir(), 'tulondo-bench-'));
  try {
    const file = join(dir, 'strokes.json');
    execFileSync(join(buildDir, 'fontgen/fontgen'), ['--strokes', file]);
    return JSON.parse(readFileSync(file, 'utf8'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** A seeded generator, so that every run draws the same hands. */
export function seeded(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296;
  };
  next.between = (lo, hi) => lo + (hi - lo) * next();
  return next;
}

/** Debian's Chromium, headless, through playwright-core (no browser is ever downloaded). */
export async function launchChromium() {
  const { chromium } = await import('playwright-core');
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath, headless: true, args });
}
