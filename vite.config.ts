import { join } from 'node:path';
import { defineConfig } from 'vite';
import { tulondoPage, woff2Only } from './app/build/page-plugin.ts';
import { distDir, generatedDir, repoRoot } from './app/build/paths.ts';

export default defineConfig({
  root: join(repoRoot, 'assets'),
  // Relative addresses: the same output is served from the host's own scheme and from any web
  // server path.
  base: './',
  publicDir: join(generatedDir, 'page-public'),
  // Vite keeps its cache and its one-build-at-a-time lock here: beside the output, so that builds
  // into different build folders never wait for each other.
  cacheDir: join(distDir, '../vite-cache'),
  resolve: {
    alias: { '@generated': generatedDir },
  },
  oxc: {
    jsx: { runtime: 'automatic', importSource: 'preact' },
  },
  build: {
    outDir: distDir,
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: 0,
    reportCompressedSize: false,
  },
  plugins: [woff2Only(), tulondoPage({ generatedDir, publicDir: join(generatedDir, 'page-public') })],
  server: { fs: { allow: [repoRoot, generatedDir] } },
});
