// Debian's Chromium driven by playwright-core: no browser is ever downloaded.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { serveStatic, type StaticServer } from './server.ts';

export const distDir = resolve(
  process.env.TULONDO_DIST_DIR || resolve(import.meta.dirname, '../../build/dist'),
);

export function chromiumPath(): string {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('chromium is not on PATH (scripts/bootstrap.sh installs Debian\'s chromium)');
  }
}

export const PHONE = { width: 390, height: 844 };
export const WIDE = { width: 1280, height: 840 };

export interface Session {
  server: StaticServer;
  context: BrowserContext;
  page: Page;
  close(): Promise<void>;
}

/** A fresh browser profile on the built page, served on 127.0.0.1. */
export async function openSession(opts: {
  viewport?: { width: number; height: number };
  colorScheme?: 'light' | 'dark';
  deviceScaleFactor?: number;
} = {}): Promise<Session> {
  if (!existsSync(join(distDir, 'index.html'))) {
    throw new Error(`no built page at ${distDir}: run scripts/build.sh (or set TULONDO_DIST_DIR)`);
  }
  const server = await serveStatic(distDir);
  const profile = mkdtempSync(join(tmpdir(), 'tulondo-e2e-'));
  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    viewport: opts.viewport ?? PHONE,
    colorScheme: opts.colorScheme ?? 'light',
    deviceScaleFactor: opts.deviceScaleFactor ?? 1,
  });
  const page = context.pages()[0] ?? (await context.newPage());
  return {
    server,
    context,
    page,
    async close() {
      await context.close();
      await server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Loads the page and waits until the shell has rendered. */
export async function gotoApp(page: Page, url: string): Promise<void> {
  await page.goto(url);
  await page.locator('.app-shell, .desk-shell').first().waitFor();
}

/** Stores values before the app ever runs, from a blank page of the same origin. */
export async function seedStorage(s: Session, items: Record<string, string>): Promise<void> {
  await s.page.goto(`${s.server.url}__blank__`);
  // Once the offline worker of an earlier visit controls the origin it answers every address
  // with the app itself, which would then load the storage as it is being seeded (and set aside
  // what it cannot read). Without the worker the blank address is a plain not-found page.
  const hadWorker = await s.page.evaluate(async () => {
    const found = (await navigator.serviceWorker?.getRegistrations()) ?? [];
    await Promise.all(found.map((r) => r.unregister()));
    return found.length > 0;
  });
  if (hadWorker) await s.page.goto(`${s.server.url}__blank__`);
  // The app page just left may go on running for a moment (on its way into the back-forward
  // cache), and a page that edits a document keeps it against older texts stored by others.
  // It lets go of its documents when it is really gone: only then is the storage replaced.
  await s.page.waitForFunction(async () => {
    const held = (await navigator.locks?.query())?.held ?? [];
    return !held.some((l) => l.name?.startsWith('tulondo.edit.'));
  });
  await s.page.evaluate((entries) => {
    localStorage.clear();
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
  }, items);
}

export async function storedItem(page: Page, key: string): Promise<string | null> {
  return page.evaluate((k) => localStorage.getItem(k), key);
}

/**
 * Fills the origin's real local storage quota with filler keys, in ever smaller pieces until not
 * even one more character fits; answers how many were stored.
 */
export const fillStorage = (page: Page): Promise<number> =>
  page.evaluate(() => {
    let n = 0;
    for (let size = 1 << 20; size >= 1; size >>= 1) {
      const piece = 'x'.repeat(size);
      for (;;) {
        try {
          localStorage.setItem(`filler.${n}`, piece);
          n += 1;
        } catch {
          break;
        }
      }
    }
    return n;
  });

export const generatedDir = resolve(
  process.env.TULONDO_GENERATED_DIR || resolve(distDir, '../generated'),
);

/** Back to the Documents screen from wherever an action led (opening a document leads to Write). */
export async function backToDocs(page: Page): Promise<void> {
  if (await page.locator('.docs-screen').count()) return;
  await page.locator('.tab-btn', { hasText: 'Docs' }).click();
  await page.locator('.docs-screen').waitFor();
}

/** The pixels of a part of the screen as painted, as [r, g, b] triplets. */
export type Rect = { x: number; y: number; width: number; height: number };
export async function paintedPixels(page: Page, clip: Rect) {
  const png = (await page.screenshot({ clip })).toString('base64');
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = img.width;
    canvas.height = img.height;
    const ctx = canvas.getContext('2d')!;
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, img.width, img.height).data;
    const out: number[][] = [];
    for (let i = 0; i < d.length; i += 4) out.push([d[i], d[i + 1], d[i + 2]]);
    return out;
  }, png);
}
