import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { stagePublicDir, writeWorker } from './page-plugin.ts';

let dir: string;
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'tulondo-page-build-'));
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

const put = (path: string, content: string | Uint8Array) => {
  mkdirSync(join(path, '..'), { recursive: true });
  writeFileSync(path, content);
};

describe('staging the generated inputs', () => {
  it('names each missing file and the target that makes it', () => {
    put(join(dir, 'gen/icons/icon-192.png'), 'png');
    expect(() => stagePublicDir(join(dir, 'gen'), join(dir, 'public'))).toThrow(
      /core\/tulondo-core\.wasm \(made by the CMake target tulondo_wasm\)[\s\S]*fonts\/MandombeSingle\.ttf \(made by the CMake target tulondo_font\)[\s\S]*icon-512\.png \(made by the CMake target tulondo_icons\)/,
    );
  });

  it('copies font and icons under their served names beside the manifest and registration', () => {
    put(join(dir, 'gen/fonts/MandombeSingle.ttf'), 'font');
    put(join(dir, 'gen/core/tulondo-core.wasm'), 'wasm');
    for (const icon of ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png']) {
      put(join(dir, 'gen/icons', icon), icon);
    }
    stagePublicDir(join(dir, 'gen'), join(dir, 'public'));
    expect(readFileSync(join(dir, 'public/fonts/MandombeSingle.ttf'), 'utf8')).toBe('font');
    expect(readFileSync(join(dir, 'public/icon-maskable-512.png'), 'utf8')).toBe('icon-maskable-512.png');
    const manifest = JSON.parse(readFileSync(join(dir, 'public/manifest.webmanifest'), 'utf8'));
    expect(manifest).toMatchObject({ name: 'Tulondo', start_url: '/', scope: '/', display: 'standalone' });
    expect(manifest.icons.map((i: { src: string }) => i.src)).toEqual([
      '/icon-192.png',
      '/icon-512.png',
      '/icon-maskable-512.png',
    ]);
    expect(readFileSync(join(dir, 'public/registerSW.js'), 'utf8')).toContain(
      "register('./sw.js', { scope: './' })",
    );
  });
});

// Workbox bundles the worker with Rollup and Terser: several seconds of CPU on a busy machine,
// more than Vitest's default five.
const WORKER_BUILD_TIMEOUT = 60_000;

describe('the offline-cache worker', () => {
  it('precaches every page file, MD5 revisions for fixed names and none for hashed ones', async () => {
    const dist = join(dir, 'dist');
    const files: Record<string, string> = {
      'index.html': '<!doctype html>',
      'registerSW.js': 'register()',
      'manifest.webmanifest': '{}',
      'icon-192.png': 'i',
      'fonts/MandombeSingle.ttf': 'glyphs',
      'assets/index-AbCd1234.js': 'js',
      'assets/index-Zz_9-xYw.css': 'css',
      'assets/tulondo-core-Qq12Ww34.wasm': 'wasm',
      'assets/ibm-plex-sans-latin-400-normal-CDDApCn2.woff2': 'woff2',
    };
    for (const [name, content] of Object.entries(files)) put(join(dist, name), content);
    put(join(dist, 'assets/ignored-AbCd1234.woff'), 'fallback face');

    await writeWorker(dist);
    const sw = readFileSync(join(dist, 'sw.js'), 'utf8');
    const entries = new Map(
      [...sw.matchAll(/url:"([^"]+)",revision:(null|"[0-9a-f]+")/g)].map((m) => [m[1], m[2]]),
    );
    const md5 = (s: string) => `"${createHash('md5').update(s).digest('hex')}"`;
    expect(Object.fromEntries(entries)).toEqual({
      'index.html': md5(files['index.html']!),
      'registerSW.js': md5(files['registerSW.js']!),
      'manifest.webmanifest': md5(files['manifest.webmanifest']!),
      'icon-192.png': md5(files['icon-192.png']!),
      'fonts/MandombeSingle.ttf': md5(files['fonts/MandombeSingle.ttf']!),
      'assets/index-AbCd1234.js': 'null',
      'assets/index-Zz_9-xYw.css': 'null',
      'assets/tulondo-core-Qq12Ww34.wasm': 'null',
      'assets/ibm-plex-sans-latin-400-normal-CDDApCn2.woff2': 'null',
    });
    // Pages load offline from any path: navigations fall back to the cached index.html.
    expect(sw).toMatch(/createHandlerBoundToURL\("index\.html"\)/);
    expect(sw).toContain('skipWaiting');
    expect(sw).toContain('clientsClaim');
    expect(sw).toContain('cleanupOutdatedCaches');
  }, WORKER_BUILD_TIMEOUT);
});
