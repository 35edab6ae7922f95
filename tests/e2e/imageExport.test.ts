// The image export overlay as a person uses it from the Write screen: the picture of an empty
// document, dragging the text, a photo (and a file that is not one), and saving the PNG.
import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { en } from '../../app/i18n/en.ts';
import { PHONE, WIDE } from './browser.ts';
import { exportSession, openFromWrite } from './exportOverlay.ts';

const session = exportSession();

async function openImage(page: Page, title: string, latin: string) {
  await openFromWrite(session.s, title, latin, en.image);
  await page.locator('.image-picture').waitFor();
  // Painted again once the faces are in.
  await page.evaluate(() => document.fonts.ready);
  await page.waitForTimeout(100);
}

interface Ink {
  /** Pixels that are not the paper colour, and the box around them. */
  count: number;
  box: { x0: number; y0: number; x1: number; y1: number };
  corner: number[];
  /** The ink pixel most unlike the paper. */
  darkest: number[];
}

/** What the picture holds, read back from its own pixels (1080 × 1080). */
const pictureInk = (page: Page): Promise<Ink> =>
  page.locator('.image-picture').evaluate((canvas: HTMLCanvasElement) => {
    const d = canvas.getContext('2d')!.getImageData(0, 0, 1080, 1080).data;
    const paper = [d[0], d[1], d[2]];
    let count = 0;
    let darkest = paper;
    let least = 765;
    const box = { x0: 1080, y0: 1080, x1: -1, y1: -1 };
    for (let i = 0; i < d.length; i += 4) {
      const diff = Math.abs(d[i] - paper[0]) + Math.abs(d[i + 1] - paper[1]) + Math.abs(d[i + 2] - paper[2]);
      if (diff < 24) continue;
      const p = i / 4;
      const x = p % 1080;
      const y = Math.floor(p / 1080);
      count++;
      box.x0 = Math.min(box.x0, x);
      box.x1 = Math.max(box.x1, x);
      box.y0 = Math.min(box.y0, y);
      box.y1 = Math.max(box.y1, y);
      const sum = d[i] + d[i + 1] + d[i + 2];
      if (sum < least) {
        least = sum;
        darkest = [d[i], d[i + 1], d[i + 2]];
      }
    }
    return { count, box, corner: paper, darkest };
  });

describe('image export', () => {
  it('opens on the close button and shows an empty document as paper with the grey sentence centred', async () => {
    const { page } = session.s;
    await openImage(page, '', '');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('✕');
    expect(await page.locator('.export-overlay-title').textContent()).toBe(en.untitled);
    const ink = await pictureInk(page);
    expect(ink.corner).toEqual([0xf4, 0xf1, 0xeb]);
    // Antialiased glyph edges lie between paper and the grey; the core of a letter is the grey.
    ink.darkest.forEach((v, i) => expect(Math.abs(v - [0x8b, 0x83, 0x77][i])).toBeLessThan(12));
    expect(Math.abs((ink.box.x0 + ink.box.x1) / 2 - 540)).toBeLessThan(8);
    expect(Math.abs((ink.box.y0 + ink.box.y1) / 2 - 540)).toBeLessThan(8);
    // One line of 28 px text: nowhere near the picture's edges.
    expect(ink.box.y1 - ink.box.y0).toBeLessThan(40);
    expect(await page.locator('.image-picture').evaluate((el) => el.getBoundingClientRect().width)).toBe(358);
    await page.locator('.export-overlay-close').click();
    expect(await page.locator('.export-overlay').count()).toBe(0);
  });

  it('stops the dragged text 453.6 px below the centre', async () => {
    const { page } = session.s;
    await openImage(page, 'T', 'mbote');
    const before = await pictureInk(page);
    const box = (await page.locator('.image-picture').boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height * 3, { steps: 4 });
    await page.mouse.up();
    const after = await pictureInk(page);
    const mid = (i: Ink) => (i.box.y0 + i.box.y1) / 2;
    expect(mid(after) - mid(before)).toBeCloseTo(453.6, -0.5);
    expect(after.box.x0).toBe(before.box.x0);
  });

  it('squeezes a long word to the width of the text block', async () => {
    const { page } = session.s;
    await openImage(page, 'T', 'mbote'.repeat(30));
    const ink = await pictureInk(page);
    expect(ink.box.x1 - ink.box.x0).toBeLessThanOrEqual(886);
    expect(ink.box.x1 - ink.box.x0).toBeGreaterThan(860);
    // One line of 90 px glyphs.
    expect(ink.box.y1 - ink.box.y0).toBeLessThan(130);
  });

  // A letter of 1,750 characters: 350 words of five zita-letters each.
  const letter = Array.from({ length: 350 }, (_, i) => ['mbote', 'nkusu', 'kiese', 'luzolo', 'mama'][i % 5]).join(' ').slice(0, 1750);
  const within = (ink: Ink) => [ink.box.x0, ink.box.y0, 1079 - ink.box.x1, 1079 - ink.box.y1];

  it.each([
    ['shrinks a text too tall for the chosen size to fit inside the margins', letter.slice(0, 500), false],
    ['keeps the margins for a text too long for the smallest size, and says how much it holds', letter, true],
  ])('%s', async (_, latin, cut) => {
    const { page } = session.s;
    await openImage(page, 'T', latin);
    const ink = await pictureInk(page);
    // The margin is 97.2 px on every side.
    for (const gap of within(ink)) expect(gap).toBeGreaterThanOrEqual(97);
    const note = page.locator('.image-held');
    if (!cut) {
      expect(await note.count()).toBe(0);
      return;
    }
    await expect.poll(() => note.textContent()).toMatch(/^The picture holds the first \d+ words$/);
    const held = Number((await note.textContent())!.match(/\d+/)![0]);
    expect(held).toBeGreaterThan(20);
    expect(held).toBeLessThan(latin.split(' ').length);
    await page.screenshot({ path: '/tmp/export-shots/image-long-phone.png' });
    // The workspace opens it from its File menu, and says the same beside the controls.
    await page.setViewportSize(WIDE);
    await openImage(page, 'T', latin);
    await expect.poll(() => note.textContent()).toBe(`The picture holds the first ${held} words`);
    await page.screenshot({ path: '/tmp/export-shots/image-long-desktop.png' });
  });

  it('takes a photo, darkens a band under the text, and ignores a file that is not an image', async () => {
    const { page } = session.s;
    await openImage(page, 'T', 'mbote');
    const chooser = page.locator('input[type=file]');
    expect(await chooser.getAttribute('accept')).toBe('image/*');
    await chooser.setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('not a picture') });
    await page.waitForTimeout(200);
    expect(await page.getByRole('button', { name: en.imageBgClear }).count()).toBe(0);

    // A portrait photo, green over blue, made on the spot.
    const png = await page.evaluate(() => {
      const c = document.createElement('canvas');
      c.width = 200;
      c.height = 400;
      const ctx = c.getContext('2d')!;
      ctx.fillStyle = '#00ff00';
      ctx.fillRect(0, 0, 200, 200);
      ctx.fillStyle = '#0000ff';
      ctx.fillRect(0, 200, 200, 200);
      return c.toDataURL('image/png').split(',')[1];
    });
    await chooser.setInputFiles({ name: 'p.png', mimeType: 'image/png', buffer: Buffer.from(png, 'base64') });
    await page.getByRole('button', { name: en.imageBgClear }).waitFor();
    expect(await page.getByRole('button', { name: en.imageMovePhoto, exact: true }).getAttribute('aria-pressed')).toBe('true');
    expect(await page.getByLabel(en.imageZoom).inputValue()).toBe('1');
    const at = (x: number, y: number) =>
      page.locator('.image-picture').evaluate((c: HTMLCanvasElement, [px, py]) =>
        [...c.getContext('2d')!.getImageData(px, py, 1, 1).data.slice(0, 3)], [x, y]);
    // Centred: the green half ends at the middle; the band darkens the text's strip.
    expect(await at(5, 100)).toEqual([0, 255, 0]);
    expect(await at(5, 1000)).toEqual([0, 0, 255]);
    // The band: black at 0.38 over the blue, 0.62 × 255 left.
    const band = await at(5, 600);
    expect(Math.abs(band[2] - 158)).toBeLessThanOrEqual(2);

    // Dragging sideways moves nothing at zoom 1; upwards it shows more of the blue.
    const box = (await page.locator('.image-picture').boundingBox())!;
    await page.mouse.move(box.x + 20, box.y + box.height - 5);
    await page.mouse.down();
    await page.mouse.move(box.x + 200, box.y + 5, { steps: 3 });
    await page.mouse.up();
    expect(await at(5, 100)).toEqual([0, 0, 255]);
    expect(await at(1075, 5)).toEqual([0, 0, 255]);
    await page.screenshot({ path: '/tmp/export-shots/image-photo-phone.png' });

    await page.getByRole('button', { name: en.imageBgClear }).click();
    expect(await page.getByLabel(en.imageZoom).count()).toBe(0);
    expect(await at(5, 5)).toEqual([0xf4, 0xf1, 0xeb]);
  });

  it('saves a PNG of 1080 × 1080 named by the title, and says so for a moment', async () => {
    const { page } = session.s;
    await openImage(page, 'Mbɔtɛ', 'mbote ya ngai');
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: en.imageSave }).click(),
    ]);
    expect(download.suggestedFilename()).toBe('Mb_t_.png');
    const png = readFileSync((await download.path())!);
    expect(png.subarray(1, 4).toString('latin1')).toBe('PNG');
    expect([png.readUInt32BE(16), png.readUInt32BE(20)]).toEqual([1080, 1080]);
    const button = page.locator('.image-save');
    expect(await button.textContent()).toBe(en.imageSaved);
    await expect.poll(() => button.textContent(), { timeout: 4000 }).toBe(en.imageSave);
  });

  it.each([
    ['phone', 'light'],
    ['phone', 'dark'],
    ['desktop', 'light'],
    ['desktop', 'dark'],
  ] as const)('fits the window: %s, %s', async (name, scheme) => {
    const size = name === 'phone' ? PHONE : WIDE;
    const { page } = session.s;
    await page.setViewportSize(size);
    await page.emulateMedia({ colorScheme: scheme });
    await openImage(page, 'Nkanda ya ngai', 'mbote ya ngai, nkundi ame\nkiese kiaku');
    const picture = (await page.locator('.image-picture').boundingBox())!;
    const save = (await page.locator('.image-save').boundingBox())!;
    expect(picture.width).toBeLessThanOrEqual(420);
    expect(picture.x).toBeGreaterThanOrEqual(0);
    expect(picture.x + picture.width).toBeLessThanOrEqual(size.width);
    expect(save.y + save.height).toBeLessThanOrEqual(size.height);
    await page.screenshot({ path: `/tmp/export-shots/image-${name}-${scheme}.png` });
  });
});
