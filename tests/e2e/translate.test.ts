// The Translate screen as a person uses it: fetching the pack, translating, switching language,
// and taking a translation on to the Write screen.
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { catalogueFor } from '../../app/i18n/index.ts';
import { gotoApp, openSession, seedStorage, storedItem, type Session } from './browser.ts';
import { loadTestCore } from './core.ts';

const LANGUAGES = ['Kikongo', 'Lingala', 'Tshiluba', 'Kiswahili', 'Français', 'Português', 'Español'];
const en = catalogueFor('en');

let s: Session;
let glyphs: (latin: string) => string;
beforeAll(async () => {
  glyphs = (await loadTestCore()).mandombeText;
});
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => s?.close());

const button = (name: string) => s.page.getByRole('button', { name, exact: true });
const translateButton = () =>
  s.page.locator('.translate-screen').getByRole('button', { name: en.translate, exact: true });
const result = () => s.page.locator('.result-card');
const latinLine = () => s.page.locator('.result-latin');
const notes = () => s.page.locator('.result-note').allTextContents();

async function openTranslate(tab = en.tabs[5]) {
  await gotoApp(s.page, s.server.url);
  await s.page.locator('.tab-btn', { hasText: tab }).click();
  await s.page.locator('.translate-screen').waitFor();
}

async function openReady() {
  await seedStorage(s, { 'tulondo.model': '"ready"' });
  await openTranslate();
}

describe('translation pack', () => {
  it('is offered until downloaded, shows its arrival, then gives way to the translator', async () => {
    await openTranslate();
    const screen = s.page.locator('.translate-screen');
    expect(await screen.locator('.eyebrow').textContent()).toBe(en.transEyebrow);
    expect(await screen.locator('h1').textContent()).toBe(en.transTitle);
    expect(await screen.locator('.pack-title').textContent()).toBe(en.modelTitle);
    expect(await screen.locator('.pack-body').textContent()).toBe(en.modelBody);
    const absentOnly = async () => ({
      languages: await s.page.locator('.lang-btn').count(),
      boxes: await screen.locator('textarea').count(),
      disclaimers: await screen.getByText(en.disclaimer).count(),
    });
    expect(await absentOnly()).toEqual({ languages: 0, boxes: 0, disclaimers: 0 });

    await button(en.download).click();
    expect(await screen.locator('.pack-title').textContent()).toBe(en.downloading);
    // Sample the card while the pack arrives: the figures agree and only ever grow, and the
    // translator stays hidden. Each sample is read at one instant, as the card can go any time.
    const seen: number[] = [];
    for (;;) {
      const sample = await screen.evaluate((el, disclaimer) => {
        const card = el.querySelector('.pack-card');
        if (!card?.querySelector('.pack-percent')) return null;
        return {
          percent: card.querySelector('.pack-percent')?.textContent ?? '',
          size: card.querySelector('.pack-size')?.textContent ?? '',
          bar: (card.querySelector('.pack-bar-fill') as HTMLElement | null)?.style.width ?? '',
          translator: el.querySelectorAll('.lang-btn, textarea').length,
          disclaimer: (el.textContent ?? '').includes(disclaimer),
        };
      }, en.disclaimer);
      if (sample === null) break;
      const pct = Number(/^(\d+)%$/.exec(sample.percent)?.[1]);
      const mb = Number(/^(\d+\.\d) of 96 MB$/.exec(sample.size)?.[1]);
      expect(pct, sample.percent).toBeGreaterThanOrEqual(0);
      expect(Math.abs(mb - pct * 0.96), sample.size).toBeLessThanOrEqual(0.5 * 0.96 + 0.05);
      expect(sample).toMatchObject({ bar: sample.percent, translator: 0, disclaimer: false });
      seen.push(pct);
      await s.page.waitForTimeout(120);
    }
    expect(seen.length).toBeGreaterThan(3);
    expect(seen).toEqual([...seen].sort((a, b) => a - b));

    await button('Kikongo').waitFor();
    expect(await s.page.locator('.lang-btn').allTextContents()).toEqual(LANGUAGES);
    expect(await button('Kikongo').getAttribute('aria-pressed')).toBe('true');
    expect(await screen.locator('textarea').inputValue()).toBe('Hello my friend');
    expect(await screen.locator('textarea').getAttribute('placeholder')).toBe(en.inPlaceholder);
    expect(await screen.getByText(en.disclaimer).count()).toBe(1);
    expect(await result().count()).toBe(0);
    expect(await storedItem(s.page, 'tulondo.model')).toBe('"ready"');

    await s.page.reload();
    await s.page.locator('.tab-btn', { hasText: en.tabs[5] }).click();
    await button('Kikongo').waitFor();
  });
});

describe('translator', () => {
  it('translates, keeps the result while the text is edited, and clears it on a new language', async () => {
    await openReady();
    await translateButton().click();
    expect(await latinLine().textContent()).toBe('mbote my nkundi');
    expect(await notes()).toEqual([`my${en.notInPack}`]);
    const shown = (await s.page.locator('.result-glyphs').textContent()) ?? '';
    expect(shown.startsWith(glyphs('mbote'))).toBe(true);
    expect(shown.endsWith(glyphs('nkundi'))).toBe(true);

    await s.page.locator('.translate-screen textarea').fill('Thank you, friend!');
    expect(await latinLine().textContent()).toBe('mbote my nkundi');
    await translateButton().click();
    expect(await latinLine().textContent()).toBe('matondo nkundi');
    expect(await notes()).toEqual([]);

    await button('Lingala').click();
    expect(await result().count()).toBe(0);
    expect(await button('Lingala').getAttribute('aria-pressed')).toBe('true');
    expect(await button('Kikongo').getAttribute('aria-pressed')).toBe('false');
    expect(await s.page.locator('.translate-screen textarea').inputValue()).toBe('Thank you, friend!');
    await translateButton().click();
    expect(await latinLine().textContent()).toBe('matondi moninga');
  });

  it('shows an empty result card for text with no words', async () => {
    await openReady();
    await s.page.locator('.translate-screen textarea').fill('   ?! ');
    await translateButton().click();
    expect(await result().isVisible()).toBe(true);
    expect(await latinLine().textContent()).toBe('');
    expect(await s.page.locator('.result-glyphs').textContent()).toBe('');
    expect(await notes()).toEqual([]);
    expect((await s.page.locator('.result-glyphs').boundingBox())?.height).toBeGreaterThan(30);
  });

  it('opens the translation as a new document on the Write screen', async () => {
    await openReady();
    await translateButton().click();
    await button(en.openInWrite).click();
    await s.page.locator('.write-screen').waitFor();
    expect(await s.page.locator('.write-title').inputValue()).toBe('Kikongo — Hello my friend');
    expect(await s.page.locator('.tab-btn.is-current .tab-label').textContent()).toBe(en.tabs[1]);
    const stored = JSON.parse((await storedItem(s.page, 'tulondo.docs')) ?? '[]') as {
      title: string;
      latin: string;
    }[];
    expect(stored.map((d) => [d.title, d.latin])).toEqual([
      ['Kikongo — Hello my friend', 'mbote my nkundi'],
      ['Umuntu ngumuntu ngabantu', 'Umuntu ngumuntu ngabantu.'],
      ['Letter to Mama Wazani', 'Mbote mama, nsango nini?'],
    ]);
  });
});

describe.each(['en', 'fr', 'es', 'pt'])('in the %s interface', (lang) => {
  it('names the languages as they stand and everything else from the catalogue', async () => {
    const c = catalogueFor(lang);
    await seedStorage(s, { 'tulondo.lang': JSON.stringify(lang) });
    await openTranslate(c.tabs[5]);
    const screen = s.page.locator('.translate-screen');
    expect(await screen.locator('h1').textContent()).toBe(c.transTitle);
    expect(await screen.getByRole('button', { name: c.download, exact: true }).count()).toBe(1);
    await screen.getByRole('button', { name: c.download, exact: true }).click();
    await screen.locator('.lang-btn').first().waitFor({ timeout: 10_000 });
    expect(await screen.locator('.lang-btn').allTextContents()).toEqual(LANGUAGES);
    expect(await screen.locator('.lang-group-label').allTextContents()).toEqual([c.afr, c.oth]);
    expect(await screen.locator('textarea').inputValue()).toBe('Hello my friend');
    await screen.getByRole('button', { name: c.translate, exact: true }).click();
    expect(await latinLine().textContent()).toBe('mbote my nkundi');
    expect(await notes()).toEqual([`my${c.notInPack}`]);
    expect(await screen.locator('.result-open').textContent()).toBe(c.openInWrite);
    expect(await screen.getByText(c.disclaimer).count()).toBe(1);
  });
});
