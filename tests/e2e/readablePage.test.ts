// The exported readable page opened in a browser that has no Mandombe font installed: its glyphs
// are drawn with the face the file carries, and it follows the reader's dark preference.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildReadablePage } from '../../app/export/readablePage.ts';
import { en } from '../../app/i18n/en.ts';
import { distDir, openSession, type Session } from './browser.ts';
import { loadTestCore } from './core.ts';

let s: Session;
let html: string;

beforeAll(async () => {
  await loadTestCore();
  html = buildReadablePage({
    title: 'Mbote & "ngai"',
    latin: 'mbote ya ngai\nx kiese',
    labels: { latinSource: en.desk.latinSource, footer: en.desk.exportPageFooter },
    font: new Uint8Array(readFileSync(join(distDir, 'fonts/MandombeSingle.ttf'))),
  });
  s = await openSession({ viewport: { width: 390, height: 844 } });
});
afterAll(async () => s?.close());

/** Opens the page and waits for its fonts; the page is self-contained, so no server is asked. */
async function open(scheme: 'light' | 'dark') {
  await s.page.emulateMedia({ colorScheme: scheme });
  await s.page.setContent(html);
  await s.page.evaluate(() => document.fonts.ready);
}

describe('the readable page in a browser', () => {
  it.each([
    ['light', 'rgb(244, 241, 235)', 'rgb(255, 255, 255)', 'rgb(23, 19, 14)'],
    ['dark', 'rgb(15, 12, 9)', 'rgb(27, 23, 17)', 'rgb(244, 241, 235)'],
  ] as const)('shows the %s colours', async (scheme, bg, card, ink) => {
    await open(scheme);
    const colours = await s.page.evaluate(() => ({
      bg: getComputedStyle(document.body).backgroundColor,
      card: getComputedStyle(document.querySelector('.page')!).backgroundColor,
      ink: getComputedStyle(document.querySelector('.glyphs')!).color,
    }));
    expect(colours).toEqual({ bg, card, ink });
    await s.page.screenshot({ path: `/tmp/export-shots/readable-${scheme}.png`, fullPage: true });
  });

  it('draws the glyphs with the embedded face, in dark mode too', async () => {
    await open('dark');
    const drawn = await s.page.evaluate(() => {
      const faces = [...document.fonts].filter((f) => f.family.replace(/"/g, '') === 'MandombeSingle');
      const glyphs = document.querySelector('.glyphs')!;
      // The same glyph text once more in the fallback face alone: drawn otherwise, it measures
      // otherwise.
      const fallback = document.createElement('div');
      fallback.style.cssText = 'font: 34px serif; position: absolute; white-space: pre';
      const line = document.createElement('div');
      line.style.cssText = 'font: 34px "MandombeSingle", serif; position: absolute; white-space: pre';
      const text = glyphs.firstChild!.textContent!;
      fallback.textContent = text;
      line.textContent = text;
      document.body.append(fallback, line);
      return {
        faces: faces.map((f) => f.status),
        installed: document.fonts.check('34px MandombeSingle'),
        widths: [line.getBoundingClientRect().width, fallback.getBoundingClientRect().width],
      };
    });
    expect(drawn.faces).toEqual(['loaded']);
    expect(drawn.installed).toBe(true);
    expect(drawn.widths[0]).not.toBeCloseTo(drawn.widths[1], 0);
  });

  it('shows a letter without a zita small and red, and the Latin source on opening', async () => {
    await open('light');
    const flag = s.page.locator('.glyphs .flag');
    expect(await flag.textContent()).toBe('x');
    expect(await flag.evaluate((el) => [getComputedStyle(el).fontSize, getComputedStyle(el).color])).toEqual([
      '22.44px',
      'oklch(0.5 0.17 28)',
    ]);
    expect(await s.page.locator('pre').isVisible()).toBe(false);
    await s.page.locator('summary').click();
    expect(await s.page.locator('pre').textContent()).toBe('mbote ya ngai\nx kiese');
  });
});
