import { defineConfig } from 'vitest/config';
import { generatedDir } from './app/build/paths.ts';

// Page units and the script engine's parity tests. Node by default; a test that needs a DOM asks
// for one with a `@vitest-environment happy-dom` comment.
export default defineConfig({
  resolve: { alias: { '@generated': generatedDir } },
  oxc: { jsx: { runtime: 'automatic', importSource: 'preact' } },
  test: {
    include: ['app/**/*.test.ts', 'app/**/*.test.tsx'],
    environment: 'node',
  },
});
