// Where the page build finds its generated inputs and where it writes the page.
import { resolve } from 'node:path';

export const repoRoot = resolve(import.meta.dirname, '../..');
export const generatedDir = resolve(
  process.env.TULONDO_GENERATED_DIR || resolve(repoRoot, 'build/generated'),
);
export const distDir = resolve(process.env.TULONDO_DIST_DIR || resolve(repoRoot, 'build/dist'));
