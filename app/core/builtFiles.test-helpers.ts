// Where the engine tests find what the native and wasm builds made: the build tree (or the one
// TULONDO_BUILD_DIR names) and its generated files. For tests only; the page never imports it.
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';

export const repoRoot = resolve(import.meta.dirname, '../..');
export const buildDir = resolve(process.env.TULONDO_BUILD_DIR || resolve(repoRoot, 'build'));
export const generatedDir = resolve(process.env.TULONDO_GENERATED_DIR || resolve(buildDir, 'generated'));
export const wasmPath = resolve(generatedDir, 'core/tulondo-core.wasm');
export const fontPath = resolve(generatedDir, 'fonts/MandombeSingle.ttf');

/** Stops the test file at once, naming the missing file, when a build step has not run. */
export function requireBuilt(...paths: string[]): void {
  for (const path of paths) {
    if (!existsSync(path)) throw new Error(`${path} is missing: build it first (scripts/build.sh)`);
  }
}
