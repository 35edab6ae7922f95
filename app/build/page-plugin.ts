// Build steps of the page around Vite's own bundling: staging the generated inputs (the Mandombe
// font and the icons) as fixed-name public files, writing the install manifest and the
// registration script, and generating the offline-cache worker over the finished output.
import { copyFileSync, existsSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import type { Plugin } from 'vite';
import { generateSW } from 'workbox-build';
import { registerScript, webManifest } from './manifest.ts';

/** Inputs made by other build targets, as [file under the generated folder, target that makes it]. */
export const generatedInputs: readonly (readonly [string, string])[] = [
  ['core/tulondo-core.wasm', 'tulondo_wasm'],
  ['fonts/MandombeSingle.ttf', 'tulondo_font'],
  ['icons/icon-192.png', 'tulondo_icons'],
  ['icons/icon-512.png', 'tulondo_icons'],
  ['icons/icon-maskable-512.png', 'tulondo_icons'],
];

export function missingInputs(generatedDir: string): string[] {
  return generatedInputs
    .filter(([file]) => !existsSync(join(generatedDir, file)))
    .map(([file, target]) => `${join(generatedDir, file)} (made by the CMake target ${target})`);
}

/** Copies the generated files to a public folder under their served names. */
export function stagePublicDir(generatedDir: string, publicDir: string): void {
  const missing = missingInputs(generatedDir);
  if (missing.length > 0) {
    throw new Error(
      `The page build needs generated files that are missing:\n  ${missing.join('\n  ')}\n` +
        'Build them first (cmake --build build), or point TULONDO_GENERATED_DIR at the folder ' +
        'that holds them.',
    );
  }
  rmSync(publicDir, { recursive: true, force: true });
  mkdirSync(join(publicDir, 'fonts'), { recursive: true });
  copyFileSync(
    join(generatedDir, 'fonts/MandombeSingle.ttf'),
    join(publicDir, 'fonts/MandombeSingle.ttf'),
  );
  for (const icon of ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png']) {
    copyFileSync(join(generatedDir, 'icons', icon), join(publicDir, icon));
  }
  writeFileSync(join(publicDir, 'manifest.webmanifest'), JSON.stringify(webManifest, null, 2) + '\n');
  writeFileSync(join(publicDir, 'registerSW.js'), registerScript);
}

// Names Vite gives its bundled files: assets/<name>-<8 character hash>.<ext>. Those already carry
// their content in the name, so the worker stores them without a revision.
const hashedName = /^assets\/.+-[A-Za-z0-9_-]{8}\.[a-z0-9]+$/;

export async function writeWorker(distDir: string): Promise<string[]> {
  const { warnings, count } = await generateSW({
    globDirectory: distDir,
    globPatterns: ['**/*.{html,js,css,wasm,ttf,woff2,png,webmanifest}'],
    globIgnores: ['sw.js', 'workbox-*.js'],
    swDest: join(distDir, 'sw.js'),
    dontCacheBustURLsMatching: hashedName,
    navigateFallback: 'index.html',
    skipWaiting: true,
    clientsClaim: true,
    cleanupOutdatedCaches: true,
    inlineWorkboxRuntime: false,
    sourcemap: false,
    mode: 'production',
    // The Mandombe font and the wasm module are well above Workbox's 2 MB default.
    maximumFileSizeToCacheInBytes: 64 * 1024 * 1024,
  });
  if (count === 0) throw new Error(`no page files found in ${distDir} for the offline cache`);
  return warnings;
}

/**
 * Drops the woff fallbacks from the bundled web-font faces: every web view the page runs in reads
 * woff2, and each fallback would otherwise ship in the page and in the executable.
 */
export function woff2Only(): Plugin {
  return {
    name: 'tulondo-woff2-only',
    enforce: 'pre',
    transform(code, id) {
      if (!/[\\/]@fontsource[\\/].+\.css$/.test(id)) return null;
      return { code: code.replace(/,\s*url\([^)]*\.woff\)\s*format\(['"]woff['"]\)/g, ''), map: null };
    },
  };
}

export function tulondoPage(opts: { generatedDir: string; publicDir: string }): Plugin {
  let outDir = '';
  return {
    name: 'tulondo-page',
    apply: 'build',
    // The manifest link and the registration come last in the head, after the page script and
    // style sheet that Vite adds.
    transformIndexHtml: {
      order: 'post',
      handler(html, ctx) {
        const tail: string[] = [];
        // The script engine is the one thing the first render waits for: fetch it alongside the
        // page script instead of after it.
        const wasm = Object.keys(ctx.bundle ?? {}).find((f) => /^assets\/tulondo-core-.*\.wasm$/.test(f));
        const preload = wasm
          ? `<link rel="preload" href="./${wasm}" as="fetch" type="application/wasm" crossorigin>`
          : '';
        const rest = html.replace(
          /\s*<link rel="manifest"[^>]*>|\s*<script src="\.\/registerSW\.js"[^>]*><\/script>/g,
          (tag) => {
            tail.push(tag.trim().replace(/\s+vite-ignore/, '').replace(/\s+>/, '>'));
            return '';
          },
        );
        const withPreload = preload
          ? rest.replace(/(\s*)(<script type="module")/, `$1${preload}$1$2`)
          : rest;
        return withPreload.replace('</head>', `  ${tail.join('\n    ')}\n  </head>`);
      },
    },
    configResolved(config) {
      outDir = config.build.outDir;
      stagePublicDir(opts.generatedDir, opts.publicDir);
    },
    async writeBundle() {
      const warnings = await writeWorker(outDir);
      for (const w of warnings) this.warn(w);
      this.info?.(`offline cache worker written to ${relative(process.cwd(), join(outDir, 'sw.js'))}`);
    },
  };
}
