// The Settings screen: every choice applies at once and is stored.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { catalogueFor } from '../../app/i18n/index.ts';
import { gotoApp, openSession, paintedPixels, seedStorage, storedItem, WIDE, type Rect, type Session } from './browser.ts';

let s: Session;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => s?.close());

const button = (name: string) => s.page.getByRole('button', { name, exact: true });
const pressed = async (name: string) => (await button(name).getAttribute('aria-pressed')) === 'true';
const row = (label: string) => s.page.locator('.settings-row', { hasText: label });
const openSettings = async () => {
  await gotoApp(s.page, s.server.url);
  await s.page.locator('.gear-btn').click();
};

describe('Settings', () => {
  it('shows the defaults with nothing stored', async () => {
    await openSettings();
    expect(await pressed('English')).toBe(true);
    expect(await pressed('System')).toBe(true);
    expect(await pressed('E-ink mode')).toBe(false);
    expect(await pressed('Two-tap grid')).toBe(true);
    expect(await row('Translation pack').locator('button').textContent()).toBe('Download');
    expect(await row('Documents stored').locator('.row-value').textContent()).toBe('1 KB');
    expect(await row('Connection').locator('.row-value').textContent()).toBe('Online');
  });

  it('switching to French relabels everything at once, and it survives a reload', async () => {
    await openSettings();
    await button('Français').click();
    const texts = async () => ({
      title: await s.page.locator('h1').textContent(),
      sections: await s.page.locator('.section-label').allTextContents(),
      tabs: await s.page.locator('.tab-label').allTextContents(),
      gear: await s.page.locator('.gear-btn').getAttribute('aria-label'),
      kb: await s.page.locator('.choice-list .choice').allTextContents(),
      lang: await s.page.evaluate(() => document.documentElement.lang),
    });
    const fr = await texts();
    expect(fr).toMatchObject({
      title: 'Réglages',
      kb: ['Grille en deux touches', 'Écriture manuscrite', 'Saisie latine', 'Clavier Basa'],
      lang: 'fr',
    });
    const c = catalogueFor('fr');
    expect(fr.sections).toEqual([c.language, c.themeSection, c.kbSection, c.offlineSection, c.progressSection]);
    expect(fr.tabs).toEqual(expect.arrayContaining(['Docs', 'Lire']));
    expect(fr.tabs).not.toContain('Read');
    expect(await storedItem(s.page, 'tulondo.lang')).toBe('"fr"');
    await s.page.locator('.tab-btn', { hasText: 'Docs' }).click();
    expect(await s.page.locator('.eyebrow').textContent()).toBe(c.docsEyebrow);
    expect(await s.page.locator('.new-doc').textContent()).toBe(`+${c.newDoc}`);
    expect(await s.page.locator('.docs-footer').textContent()).toBe(`2${c.docsOn}`);
    await s.page.reload();
    await s.page.locator('.gear-btn').click();
    expect(await texts()).toEqual(fr);
  });

  it('a stored language without a catalogue shows English', async () => {
    await seedStorage(s, { 'tulondo.lang': '"de"' });
    await openSettings();
    expect(await s.page.locator('h1').textContent()).toBe('Settings');
    expect(await s.page.locator('.choice.is-on').allTextContents()).not.toContain('English');
  });

  it('theme and e-ink set the root attributes and are stored', async () => {
    await openSettings();
    const attrs = () =>
      s.page.evaluate(() => [document.documentElement.dataset.theme ?? null, document.documentElement.dataset.eink ?? null]);
    await button('Dark').click();
    expect(await attrs()).toEqual(['dark', null]);
    await button('E-ink mode').click();
    expect(await attrs()).toEqual(['dark', 'on']);
    await button('System').click();
    await button('E-ink mode').click();
    expect(await attrs()).toEqual([null, null]);
    expect(await storedItem(s.page, 'tulondo.theme')).toBe('"system"');
    expect(await storedItem(s.page, 'tulondo.einkMode')).toBe('false');
  });

  it('picks a keyboard', async () => {
    await openSettings();
    await button('Latin typing').click();
    expect(await pressed('Latin typing')).toBe(true);
    expect(await pressed('Two-tap grid')).toBe(false);
    expect(await storedItem(s.page, 'tulondo.kb')).toBe('"type"');
    // The Basa board is offered whatever the window's width; the Write screen decides whether
    // it can show it.
    await button('Basa board').click();
    expect(await pressed('Basa board')).toBe(true);
    expect(await storedItem(s.page, 'tulondo.kb')).toBe('"basa"');
    await button('Handwriting').click();
    expect(await pressed('Handwriting')).toBe(true);
    expect(await storedItem(s.page, 'tulondo.kb')).toBe('"hand"');
  });

  it('downloads the pack in whole percent, ignores presses meanwhile, then offers Remove', async () => {
    await openSettings();
    const pack = row('Translation pack').locator('button');
    await pack.click();
    const seen = new Set<string>();
    await expect
      .poll(
        async () => {
          // Read and press in one step inside the page: pressing from here could land just after
          // the download finished, on the Remove button.
          const label = await pack.evaluate((b: HTMLButtonElement) => {
            const text = b.textContent ?? '';
            if (text.endsWith('%')) b.click();
            return text;
          });
          seen.add(label);
          return label;
        },
        { timeout: 10_000, interval: 100 },
      )
      .toBe('Remove');
    const percents = [...seen].filter((l) => l.endsWith('%'));
    expect(percents.length).toBeGreaterThan(2);
    for (const p of percents) expect(p).toMatch(/^\d{1,3}%$/);
    expect(await storedItem(s.page, 'tulondo.model')).toBe('"ready"');
    await pack.click();
    expect(await pack.textContent()).toBe('Download');
    expect(await storedItem(s.page, 'tulondo.model')).toBe('"absent"');
  });

  it('reset clears the progress line', async () => {
    await seedStorage(s, { 'tulondo.progress': '{"traceI":3,"tPassed":4,"learned":12,"streak":2}' });
    await openSettings();
    expect(await s.page.locator('.progress-line').textContent()).toBe('4 zita traced · 12 learned');
    await button('Reset').click();
    expect(await s.page.locator('.progress-line').textContent()).toBe('0 zita traced · 0 learned');
    expect(await storedItem(s.page, 'tulondo.progress')).toBe('{}');
  });

  it('inside the host says the app and font are built in, in a browser how they are cached', async () => {
    await openSettings();
    const cached = row('App & font cached').locator('.row-value');
    await expect.poll(() => cached.textContent()).toMatch(/^(No offline cache|Offline ready)$/);
    expect(await s.page.getByText('Built into the program').count()).toBe(0);

    // The host puts its command bridge on the window before any of the page's scripts run.
    await s.page.addInitScript(() => {
      Object.defineProperty(window, '__TULONDO_HOST__', { value: { invoke: async () => '' } });
    });
    await s.page.reload();
    await s.page.locator('.gear-btn').click();
    const builtIn = s.page.locator('.settings-row', { hasText: 'App & font' });
    await expect.poll(() => builtIn.locator('.row-value').textContent()).toBe('Built into the program');
    expect(await builtIn.locator('.status-ok').count()).toBe(1);
    expect(await s.page.getByText('No offline cache').count()).toBe(0);
    expect(await s.page.getByText('App & font cached').count()).toBe(0);
    await button('Français').click();
    const fr = catalogueFor('fr');
    expect(await s.page.locator('.settings-row', { hasText: fr.appBuiltIn }).locator('.row-value').textContent()).toBe(
      fr.builtIn,
    );
  });

  it('shows the stored size of the documents in kilobytes', async () => {
    const docs = [{ id: 'd1', title: '', latin: 'a'.repeat(3000), up: 0 }];
    await seedStorage(s, { 'tulondo.docs': JSON.stringify(docs) });
    await openSettings();
    expect(await row('Documents stored').locator('.row-value').textContent()).toBe('3 KB');
  });
});

/** How dark each pixel of a part of the screen is painted, 0 (paper) to 255 (black). */
async function darkness(clip: Rect): Promise<number[]> {
  return (await paintedPixels(s.page, clip)).map(([r, g, b]) => 255 - (r + g + b) / 3);
}

const inked = (px: readonly number[]) => px.filter((v) => v > 128).length;
const differing = (a: readonly number[], b: readonly number[]) =>
  a.filter((v, i) => Math.abs(v - b[i]) > 96).length;

describe('e-ink glyphs', () => {
  // m and r are one mvwala turned 45° and 135°: their counters are what tells them apart, and
  // once filled both read as the same solid diamond.
  async function shots(eink: boolean) {
    await s.page.setViewportSize(WIDE);
    await seedStorage(s, {
      'tulondo.einkMode': String(eink),
      'tulondo.docs': JSON.stringify([
        { id: 'c', title: 'C', latin: 'ba', up: 3 },
        { id: 'm', title: 'M', latin: 'm', up: 2 },
        { id: 'r', title: 'R', latin: 'r', up: 1 },
      ]),
    });
    await gotoApp(s.page, s.server.url);
    await s.page.evaluate(() => document.fonts.ready);
    const glyphAt = async (selector: string, width: number, height: number, nth = 0) => {
      const box = (await s.page.locator(selector).nth(nth).boundingBox())!;
      return darkness({ x: box.x, y: box.y, width, height });
    };
    // The rail's previews are 16 px glyphs on 21 px lines; the page draws 32 px glyphs.
    return {
      m: await glyphAt('.rail-preview', 16, 21, 1),
      r: await glyphAt('.rail-preview', 16, 21, 2),
      page: await glyphAt('.desk-run', 48, 48),
    };
  }

  it('keeps 16 px glyphs open and apart, and still thickens large ones', async () => {
    const plain = await shots(false);
    const eink = await shots(true);
    expect(await s.page.evaluate(() => document.documentElement.dataset.eink)).toBe('on');
    expect(differing(plain.m, plain.r)).toBeGreaterThan(8);
    expect(differing(eink.m, eink.r)).toBeGreaterThanOrEqual(differing(plain.m, plain.r) * 0.75);
    expect(inked(eink.m)).toBeLessThanOrEqual(inked(plain.m) * 1.25);
    expect(inked(eink.page)).toBeGreaterThan(inked(plain.page) * 1.05);
  });
});

describe('e-ink stored at start', () => {
  // The desk's palette and boards are drawn once and memoised, so they see the e-ink mark only if
  // it is set before the first render.
  it('draws the desk palette and board keys in the e-ink greys from the first render', async () => {
    await s.page.setViewportSize(WIDE);
    await seedStorage(s, { 'tulondo.einkMode': 'true' });
    await gotoApp(s.page, s.server.url);
    const styles = async (selector: string) =>
      s.page.locator(selector).evaluateAll((els) => els.map((el) => (el as HTMLElement).style.background));
    await expect.poll(async () => (await styles('.palette-key.is-consonant')).length).toBeGreaterThan(0);
    for (const selector of ['.palette-key.is-consonant', '.board-key']) {
      const tints = (await styles(selector)).filter((b) => b !== '');
      expect(tints.length, selector).toBeGreaterThan(0);
      expect(tints.filter((b) => b.includes('oklch')), selector).toEqual([]);
    }
  });
});
