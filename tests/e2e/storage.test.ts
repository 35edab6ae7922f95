// The page starts and keeps working whatever local storage holds or refuses.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { backToDocs, gotoApp, openSession, seedStorage, storedItem, type Session } from './browser.ts';

let s: Session;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => s?.close());

const KEYS = [
  'tulondo.docs',
  'tulondo.lang',
  'tulondo.model',
  'tulondo.progress',
  'tulondo.kb',
  'tulondo.color',
  'tulondo.theme',
  'tulondo.writeFontSize',
  'tulondo.tabBarCollapsed',
  'tulondo.einkMode',
  'tulondo.desk',
];

describe('storage trouble', () => {
  it('starts with the defaults when every key holds broken JSON', async () => {
    await seedStorage(s, Object.fromEntries(KEYS.map((k) => [k, '{"broken'])));
    const errors: string[] = [];
    s.page.on('pageerror', (e) => errors.push(e.message));
    await gotoApp(s.page, s.server.url);
    expect(await s.page.locator('.doc-card').count()).toBe(2);
    expect(await s.page.getByRole('button', { name: 'Hide tabs' }).isVisible()).toBe(true);
    await s.page.getByRole('button', { name: 'Settings' }).click();
    for (const label of ['English', 'System', 'Two-tap grid']) {
      expect(await s.page.getByRole('button', { name: label }).getAttribute('aria-pressed')).toBe('true');
    }
    expect(await s.page.getByRole('button', { name: 'E-ink mode' }).getAttribute('aria-pressed')).toBe('false');
    expect(await s.page.locator('.settings-row', { hasText: 'Translation pack' }).locator('button').textContent())
      .toBe('Download');
    expect(await s.page.locator('.progress-line').textContent()).toBe('0 zita traced · 0 learned');
    expect(errors).toEqual([]);
  });

  it('shows other-shaped documents as absent and leaves them stored until the user changes them', async () => {
    const foreign = JSON.stringify({ format: 9, documents: [{ uuid: 'x' }] });
    await seedStorage(s, { 'tulondo.docs': foreign, 'tulondo.progress': '[7]' });
    await gotoApp(s.page, s.server.url);
    expect(await s.page.locator('.doc-card').count()).toBe(2);
    await s.page.getByRole('button', { name: 'Settings' }).click();
    expect(await storedItem(s.page, 'tulondo.docs')).toBe(foreign);
    expect(await storedItem(s.page, 'tulondo.progress')).toBe('[7]');
  });

  it('keeps working in memory when storage throws on every write', async () => {
    await s.page.addInitScript(() => {
      Storage.prototype.setItem = () => {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    const errors: string[] = [];
    s.page.on('pageerror', (e) => errors.push(e.message));
    await gotoApp(s.page, s.server.url);
    await s.page.getByRole('button', { name: 'New document' }).click();
    await backToDocs(s.page);
    await s.page.getByRole('button', { name: 'Delete' }).nth(1).click();
    expect(await s.page.locator('.doc-title').allTextContents()).toEqual(['Untitled', 'Letter to Mama Wazani']);
    await s.page.getByRole('button', { name: 'Settings' }).click();
    await s.page.getByRole('button', { name: 'Français' }).click();
    expect(await s.page.locator('h1').textContent()).toBe('Réglages');
    await s.page.getByRole('button', { name: 'Sombre' }).click();
    expect(await s.page.evaluate(() => document.documentElement.dataset.theme)).toBe('dark');
    expect(errors).toEqual([]);
  });
});
