// The Learn and Trace screens as a person uses them: answering the quiz, tracing zita with the
// mouse and checking, and the counters they keep in the progress record. Traced zita are drawn
// along the font's own centre lines (fontgen --strokes), where the guide glyph lies.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { gotoApp, openSession, PHONE, seedStorage, storedItem, WIDE, type Session } from './browser.ts';

const buildDir = resolve(process.env.TULONDO_BUILD_DIR || resolve(import.meta.dirname, '../../build'));

type Points = [number, number][];
const glyphLines = new Map<string, { advance: number; strokes: Points[] }>();

beforeAll(() => {
  const work = mkdtempSync(join(tmpdir(), 'tulondo-trace-'));
  execFileSync(join(buildDir, 'fontgen/fontgen'), ['--strokes', join(work, 'strokes.json')]);
  const data = JSON.parse(readFileSync(join(work, 'strokes.json'), 'utf8')) as {
    candidates: { latin: string; advance: number; strokes: Points[] }[];
  };
  rmSync(work, { recursive: true, force: true });
  for (const c of data.candidates) glyphLines.set(c.latin, c);
});

const progress = async (page: Page) => JSON.parse((await storedItem(page, 'tulondo.progress')) ?? '{}');
const tab = (page: Page, name: string) => page.locator('.tab-btn', { hasText: name }).click();

/** Draws polylines given in surface units (0 to 320) with the mouse. */
async function draw(page: Page, strokes: Points[]): Promise<void> {
  const box = (await page.locator('canvas.trace-surface').boundingBox())!;
  const at = ([x, y]: [number, number]) => [box.x + (x * box.width) / 320, box.y + (y * box.height) / 320] as const;
  for (const stroke of strokes) {
    await page.mouse.move(...at(stroke[0]));
    await page.mouse.down();
    for (const p of stroke.slice(1)) await page.mouse.move(...at(p), { steps: 4 });
    await page.mouse.up();
  }
}

/** A zita's centre lines where its 240 px guide lies: the advance's middle and the em's at 160. */
function alongItsLines(latin: string): Points[] {
  const g = glyphLines.get(latin)!;
  const width = (g.advance * 240) / 2048;
  const s = (width > 249.6 ? Math.floor((240 * 249.6) / width) : 240) / 2048;
  return g.strokes.map((stroke) => stroke.map(([x, y]) => [160 + (x - g.advance / 2) * s, 160 + (541 - y) * s]));
}

const colouringIn: Points[] = Array.from({ length: 33 }, (_, i) => [
  [2, i * 10],
  [318, i * 10],
]);

const result = async (page: Page) => ({
  score: await page.locator('.trace-score').textContent(),
  message: await page.locator('.trace-message').textContent(),
  figures: await page.locator('.trace-figures').textContent(),
  next: await page.locator('.trace-next').textContent(),
  nextEnabled: await page.locator('.trace-next').isEnabled(),
});

describe('Learn in the phone layout', () => {
  let s: Session;
  beforeAll(async () => {
    s = await openSession({ viewport: PHONE });
  });
  afterAll(async () => s?.close());

  it('asks the drills, counts right and wrong answers at once, and Settings resets them', async () => {
    const { page } = s;
    await seedStorage(s, { 'tulondo.progress': '{"streak":4,"learned":9,"traceI":7,"tPassed":2}' });
    await gotoApp(page, s.server.url);
    await tab(page, 'Learn');
    expect(await page.locator('.tab-btn.is-current .tab-label').textContent()).toBe('Learn');
    expect(await page.locator('.learn-screen h1').textContent()).toBe('Learn Mandombe');
    expect(await page.locator('.quiz-counters').textContent()).toBe('4 in a row · 9 learned');
    expect(await page.locator('.unit-state').allTextContents()).toEqual(['done', 'done', 'done', 'open']);
    await page.locator('.quiz-answer', { hasText: 'ka' }).click();
    expect(await page.locator('.quiz-counters').textContent()).toBe('5 in a row · 10 learned');
    expect(await page.locator('.unit-state').allTextContents()).toEqual(['done', 'done', 'done', 'done']);
    expect(await progress(page)).toMatchObject({ streak: 5, learned: 10 });
    await page.getByRole('button', { name: 'Next zita →' }).click();
    await page.locator('.quiz-answer', { hasText: 'po' }).click();
    await page.locator('.quiz-answer', { hasText: 'mo' }).click();
    expect(await page.locator('.quiz-counters').textContent()).toBe('0 in a row · 10 learned');
    expect(await page.locator('.quiz-answer-mark').allTextContents()).toEqual(['correct', 'not this one']);
    await page.getByRole('button', { name: 'Next zita →' }).click();
    expect(await page.locator('.quiz-answer-label').allTextContents()).toEqual(['ka', 'ne', 'ti']);

    await page.locator('.gear-btn').click();
    await page.getByRole('button', { name: 'Reset' }).click();
    await tab(page, 'Learn');
    expect(await page.locator('.quiz-counters').textContent()).toBe('0 in a row · 0 learned');
    expect(await page.locator('.unit-state').allTextContents()).toEqual(['open', 'open', 'open', 'open']);
    await tab(page, 'Trace');
    expect(await page.locator('.trace-count').textContent()).toBe('glyph 1/100');
    expect(await page.locator('.trace-figures').textContent()).toBe('0 zita traced');
  });
});

describe('Trace in the phone layout', () => {
  let s: Session;
  beforeAll(async () => {
    s = await openSession({ viewport: PHONE });
  });
  afterAll(async () => s?.close());

  const open = async (record: string) => {
    await seedStorage(s, { 'tulondo.progress': record });
    await gotoApp(s.page, s.server.url);
    await tab(s.page, 'Trace');
    await s.page.locator('canvas.trace-surface').waitFor();
  };

  it('passes a zita traced along its lines, counts every passing Check, and moves on', async () => {
    const { page } = s;
    await open('{"traceI":100,"tPassed":0}');
    expect(await page.locator('.trace-spelling').textContent()).toBe('di');
    expect(await page.locator('.trace-count').textContent()).toBe('glyph 1/100');
    expect(await result(page)).toEqual({
      score: '—',
      message: 'Trace it, then tap Check.',
      figures: '0 zita traced',
      next: 'Reach 65% to unlock',
      nextEnabled: false,
    });
    await draw(page, alongItsLines('di'));
    await page.getByRole('button', { name: 'Check' }).click();
    const passed = await result(page);
    expect(passed.message).toBe('passed — next one unlocked');
    expect(passed.figures).toMatch(/^\d+% covered · (9\d|100)% inside the lines$/);
    expect(Number(passed.score!.replace('%', ''))).toBeGreaterThanOrEqual(65);
    expect(passed.next).toBe('Next glyph →');
    expect(passed.nextEnabled).toBe(true);
    expect(await progress(page)).toMatchObject({ traceI: 100, tPassed: 1 });
    await page.getByRole('button', { name: 'Check' }).click();
    expect(await progress(page)).toMatchObject({ traceI: 100, tPassed: 2 });

    await page.getByRole('button', { name: 'Next glyph →' }).click();
    expect(await page.locator('.trace-spelling').textContent()).toBe('du');
    expect(await page.locator('.trace-count').textContent()).toBe('glyph 2/100');
    expect(await result(page)).toMatchObject({ score: '—', figures: '2 zita traced', nextEnabled: false });
    expect(await progress(page)).toMatchObject({ traceI: 101, tPassed: 2 });
    // Nothing of the last zita's strokes is left: checking now has nothing to score.
    await page.getByRole('button', { name: 'Check' }).click();
    expect(await result(page)).toMatchObject({ score: '—', message: 'Trace it, then tap Check.' });
    expect(await progress(page)).toMatchObject({ traceI: 101, tPassed: 2 });
  });

  it('locks Next again on a new stroke, and Undo and Clear take strokes away', async () => {
    const { page } = s;
    await open('{"traceI":0,"tPassed":5}');
    await draw(page, alongItsLines('di'));
    await page.getByRole('button', { name: 'Check' }).click();
    expect((await result(page)).nextEnabled).toBe(true);
    // A tap is a dot, and a stroke: it clears the result.
    await draw(page, [[[20, 20]]]);
    expect(await result(page)).toMatchObject({ score: '—', nextEnabled: false });
    await page.getByRole('button', { name: 'Undo' }).click();
    await page.getByRole('button', { name: 'Check' }).click();
    expect((await result(page)).nextEnabled).toBe(true);
    await page.getByRole('button', { name: 'Clear' }).click();
    expect(await result(page)).toMatchObject({ score: '—', nextEnabled: false });
    await page.getByRole('button', { name: 'Check' }).click();
    expect(await result(page)).toMatchObject({ score: '—', message: 'Trace it, then tap Check.' });
    // Both passing Checks counted; Undo and Clear counted nothing.
    expect(await progress(page)).toMatchObject({ traceI: 0, tPassed: 7 });
  });

  it('fails a dot on covering, and colouring in the whole surface on the lines', async () => {
    const { page } = s;
    await open('{"traceI":0,"tPassed":0}');
    await draw(page, [[[160, 160]]]);
    await page.getByRole('button', { name: 'Check' }).click();
    const dot = await result(page);
    expect(dot.message).toBe('need 65% to move on');
    expect(dot.nextEnabled).toBe(false);
    await page.getByRole('button', { name: 'Clear' }).click();
    await draw(page, colouringIn);
    await page.getByRole('button', { name: 'Check' }).click();
    const scrawl = await result(page);
    expect(scrawl.figures).toMatch(/^100% covered · 1\d% inside the lines$/);
    expect(scrawl.message).toBe('keep at least half of it inside the lines');
    expect(scrawl.nextEnabled).toBe(false);
    expect(await progress(page)).toMatchObject({ tPassed: 0 });
  });
});

describe('Trace on a screen of pixel ratio 2', () => {
  let s: Session;
  beforeAll(async () => {
    s = await openSession({ viewport: PHONE, deviceScaleFactor: 2 });
  });
  afterAll(async () => s?.close());

  it('paints a 640-pixel backing store and scores the same drawing as at ratio 1', async () => {
    const { page } = s;
    await seedStorage(s, { 'tulondo.progress': '{}' });
    await gotoApp(page, s.server.url);
    await tab(page, 'Trace');
    const canvas = page.locator('canvas.trace-surface');
    expect(await canvas.evaluate((c: HTMLCanvasElement) => [c.width, c.height])).toEqual([640, 640]);
    // The guide is painted: some pixel in the middle of the surface carries ink.
    await page.evaluate(() => document.fonts.ready);
    const inked = await canvas.evaluate((c: HTMLCanvasElement) => {
      const data = c.getContext('2d')!.getImageData(0, 0, 640, 640).data;
      let n = 0;
      for (let i = 3; i < data.length; i += 4) if (data[i] > 0) n++;
      return n;
    });
    expect(inked).toBeGreaterThan(10_000);
    await draw(page, colouringIn);
    await page.getByRole('button', { name: 'Check' }).click();
    expect(await page.locator('.trace-figures').textContent()).toMatch(/^100% covered · 1\d% inside the lines$/);
  });
});

describe('Learn and Trace in the workspace', () => {
  let s: Session;
  beforeAll(async () => {
    s = await openSession({ viewport: WIDE });
  });
  afterAll(async () => s?.close());

  it('are items of the Go menu, shown in the centred column', async () => {
    const { page } = s;
    await seedStorage(s, {});
    await gotoApp(page, s.server.url);
    await page.getByRole('button', { name: 'Go', exact: true }).click();
    const items = await page.getByRole('menuitem').allTextContents();
    expect(items.join('|')).toMatch(/Learn.*\|.*Trace/);
    await page.getByRole('menuitem', { name: 'Learn' }).click();
    await page.locator('.desk-column .learn-screen').waitFor();
    await page.getByRole('button', { name: 'Go', exact: true }).click();
    await page.getByRole('menuitem', { name: 'Trace' }).click();
    await page.locator('.desk-column .trace-screen').waitFor();
    await draw(page, alongItsLines('di'));
    await page.getByRole('button', { name: 'Check' }).click();
    expect(await page.locator('.trace-message').textContent()).toBe('passed — next one unlocked');
  });
});
