import { defineConfig } from 'vitest/config';

// Browser tests: a real Chromium against the built page. One browser at a time keeps them
// within the machine's two cores and avoids port and profile clashes.
export default defineConfig({
  test: {
    include: ['tests/e2e/**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
