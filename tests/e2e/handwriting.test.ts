// The handwriting pad on the Write screen as a person uses it: draw zita with the mouse, convert,
// fix a syllable by tapping its chip, insert. The zita are drawn from the font's own centre
// lines (fontgen --strokes), so the recogniser has a known answer.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { gotoApp, openSession, type Session } from './browser.ts';

const buildDir = resolve(process.env.TULONDO_BUILD_DIR || resolve(import.meta.dirname, '../../build'));

type Strokes = [number, number][][];
const glyphStrokes = new Map<string, Strokes>();

let s: Session;
let errors: string[] = [];

beforeAll(async () => {
  const work = mkdtempSync(join(tmpdir(), 'tulondo-hand-'));
  execFileSync(join(buildDir, 'fontgen/fontgen'), ['--strokes', join(work, 'strokes.json')]);
  const data = JSON.parse(readFileSync(join(work, 'strokes.json'), 'utf8')) as {
    candidates: { latin: string; strokes: Strokes }[];
  };
  rmSync(work, { recursive: true, force: true });
  for (const c of data.candidates) glyphStrokes.set(c.latin, c.strokes);
  s = await openSession();
  s.page.on('pageerror', (e) => errors.push(e.message));
});
afterAll(async () => s?.close());
beforeEach(() => {
  errors = [];
});

async function openPad(page: Page, latin: string): Promise<void> {
  await gotoApp(page, s.server.url);
  await page.evaluate((text) => {
    localStorage.clear();
    localStorage.setItem('tulondo.docs', JSON.stringify([{ id: 'h1', title: 'Hand', latin: text, up: 1 }]));
    localStorage.setItem('tulondo.kb', JSON.stringify('hand'));
  }, latin);
  await page.reload();
  await page.getByRole('button', { name: 'Write' }).click();
  await page.locator('.hand-canvas').waitFor();
}

const modelReady = (page: Page) => page.locator('.hand-pad[data-model="ready"]').waitFor();

/** Draws a syllable's strokes with the mouse, about 100 px tall, its left edge at `left`. */
async function drawSyllable(page: Page, latin: string, left: number): Promise<void> {
  const box = (await page.locator('.hand-canvas').boundingBox())!;
  const scale = 100 / 1640;
  for (const stroke of glyphStrokes.get(latin)!) {
    const at = ([x, y]: [number, number]) => [box.x + left + x * scale, box.y + 140 - y * scale] as const;
    await page.mouse.move(...at(stroke[0]));
    await page.mouse.down();
    for (const p of stroke.slice(1)) await page.mouse.move(...at(p), { steps: 3 });
    await page.mouse.up();
  }
}

const mainButton = (page: Page) => page.locator('.hand-main');
const chips = (page: Page) => page.locator('.hand-chip .hand-chip-latin');
const echo = (page: Page) => page.locator('.write-echo').textContent();

describe('handwriting pad', () => {
  it('offers the pad in the switcher, empty, with Convert disabled until something is drawn', async () => {
    const { page } = s;
    await openPad(page, '');
    const current = page.locator('.kb-switch-btn.is-current');
    expect(await current.textContent()).toBe('✎');
    expect(await current.getAttribute('title')).toBe('Handwriting');
    expect(await page.locator('.hand-hint').textContent()).toBe(
      'Draw continuously, left to right — tap Convert when done.',
    );
    expect(await page.locator('.hand-empty').textContent()).toBe('Draw a few zita first.');
    expect(await mainButton(page).textContent()).toBe('Convert to text');
    expect(await mainButton(page).isDisabled()).toBe(true);

    // The canvas is as wide as the keyboard, 178 px high, its backing store at the pixel ratio.
    const size = await page.locator('.hand-canvas').evaluate((c: HTMLCanvasElement) => ({
      css: [c.getBoundingClientRect().width, c.getBoundingClientRect().height],
      backing: [c.width, c.height],
      ratio: window.devicePixelRatio,
    }));
    expect(size.css[1]).toBe(178);
    expect(size.backing).toEqual(size.css.map((v) => Math.max(1, Math.round(v * size.ratio))));

    await page.mouse.click(
      (await page.locator('.hand-canvas').boundingBox())!.x + 60,
      (await page.locator('.hand-canvas').boundingBox())!.y + 60,
    );
    expect(await page.locator('.hand-empty').count()).toBe(0);
    expect(await mainButton(page).isDisabled()).toBe(false);
    await page.locator('.hand-undo').click();
    expect(await mainButton(page).isDisabled()).toBe(true);
    expect(errors).toEqual([]);
  });

  it('converts drawn zita, cycles a chip through five guesses, and inserts into an empty document', async () => {
    const { page } = s;
    await openPad(page, '');
    await modelReady(page);
    await drawSyllable(page, 'ka', 20);
    await drawSyllable(page, 'bo', 160);
    await mainButton(page).click();
    await expect.poll(() => chips(page).allTextContents()).toEqual(['ka', 'bo']);
    expect(await mainButton(page).textContent()).toBe('Insert');
    expect(await page.locator('.hand-chip').first().getAttribute('title')).toBe(
      'Tap a glyph to try the next best guess',
    );
    await page.screenshot({ path: 'test-results/handwriting-chips.png' });

    const first = page.locator('.hand-chip').first();
    const seen: string[] = [];
    for (let tap = 0; tap < 5; tap++) {
      await first.click();
      seen.push((await chips(page).first().textContent())!);
    }
    expect(new Set(seen.slice(0, 4)).size).toBe(4);
    expect(seen.slice(0, 4)).not.toContain('ka');
    expect(seen[4]).toBe('ka');

    await mainButton(page).click();
    // The echo follows a frame later, and the store writes after the paint.
    await expect.poll(() => echo(page)).toBe('kabo');
    await expect
      .poll(() => page.evaluate(() => JSON.parse(localStorage.getItem('tulondo.docs')!)[0].latin))
      .toBe('kabo');
    // Inserting clears the pad.
    expect(await page.locator('.hand-empty').count()).toBe(1);
    expect(await mainButton(page).textContent()).toBe('Convert to text');
    expect(errors).toEqual([]);
  });

  it('keeps the card and all around it in place while drawing, converting and fixing', async () => {
    const { page } = s;
    await openPad(page, 'mbote');
    await modelReady(page);
    // The card, the caption above it, the switcher and the buttons: where each one stands.
    const places = () =>
      page.evaluate(() =>
        ['.hand-card', '.hand-hint', '.kb-switch-btn', '.hand-main'].map((sel) => {
          const r = document.querySelector(sel)!.getBoundingClientRect();
          return [sel, Math.round(r.top), Math.round(r.left), Math.round(r.height)];
        }),
      );
    const before = await places();
    const box = (await page.locator('.hand-canvas').boundingBox())!;
    await page.mouse.move(box.x + 30, box.y + 40);
    await page.mouse.down();
    await page.mouse.move(box.x + 50, box.y + 90, { steps: 4 });
    expect(await places(), 'mid-stroke').toEqual(before);
    await page.mouse.move(box.x + 70, box.y + 130, { steps: 4 });
    await page.mouse.up();
    expect(await places(), 'after the stroke').toEqual(before);
    await drawSyllable(page, 'bo', 160);
    await mainButton(page).click();
    await expect.poll(() => page.locator('.hand-chip').count()).toBeGreaterThan(0);
    expect(await places(), 'after Convert').toEqual(before);
    await page.locator('.hand-chip').first().click();
    expect(await places(), 'after a chip is tapped').toEqual(before);
    await page.locator('.hand-clear').click();
    expect(await places(), 'cleared').toEqual(before);
    expect(errors).toEqual([]);
  });

  it('puts a space between words and before text inserted after a line break', async () => {
    const { page } = s;
    await openPad(page, 'mbote\n');
    await modelReady(page);
    await drawSyllable(page, 'ka', 20);
    await drawSyllable(page, 'ni', 250);
    await mainButton(page).click();
    await expect.poll(() => chips(page).allTextContents()).toEqual(['ka', 'ni']);
    await mainButton(page).click();
    await expect
      .poll(() => page.evaluate(() => JSON.parse(localStorage.getItem('tulondo.docs')!)[0].latin))
      .toBe('mbote\n ka ni');
  });

  it('does nothing on Convert while the model is still being built', async () => {
    // A browser of its own, so that no cache has the font: its file is held back until released.
    const other = await openSession();
    let release: () => void = () => {};
    const held = new Promise<void>((r) => (release = r));
    try {
      await other.context.route('**/fonts/MandombeSingle.ttf', async (route) => {
        await held;
        await route.continue();
      });
      const page = other.page;
      await page.goto(other.server.url);
      await page.evaluate(() => localStorage.setItem('tulondo.kb', JSON.stringify('hand')));
      // The page may have read its settings before the keyboard was stored.
      await page.reload();
      await page.getByRole('button', { name: 'Write' }).click();
      await page.locator('.hand-canvas').waitFor();
      await drawSyllable(page, 'ka', 20);
      expect(await page.locator('.hand-pad').getAttribute('data-model')).toBe('building');
      await mainButton(page).click();
      await page.waitForTimeout(300);
      expect(await chips(page).count()).toBe(0);
      expect(await mainButton(page).textContent()).toBe('Convert to text');
      release();
      await modelReady(page);
      await mainButton(page).click();
      await expect.poll(() => chips(page).allTextContents()).toEqual(['ka']);
    } finally {
      release();
      await other.close();
    }
  });

  it('drawing again after a conversion discards the result; Clear removes everything', async () => {
    const { page } = s;
    await openPad(page, '');
    await modelReady(page);
    await drawSyllable(page, 'ka', 20);
    await mainButton(page).click();
    await expect.poll(() => chips(page).count()).toBe(1);
    await drawSyllable(page, 'bo', 160);
    expect(await chips(page).count()).toBe(0);
    expect(await mainButton(page).textContent()).toBe('Convert to text');
    await mainButton(page).click();
    await expect.poll(() => chips(page).allTextContents()).toEqual(['ka', 'bo']);
    await page.locator('.hand-clear').click();
    expect(await chips(page).count()).toBe(0);
    expect(await page.locator('.hand-empty').count()).toBe(1);
    // Nothing drawn is left on the card.
    const inked = () =>
      page.locator('.hand-canvas').evaluate((c: HTMLCanvasElement) => {
        const d = c.getContext('2d')!.getImageData(0, 0, c.width, c.height).data;
        for (let i = 3; i < d.length; i += 4) if (d[i] > 0) return true;
        return false;
      });
    await expect.poll(inked).toBe(false);
  });
});
