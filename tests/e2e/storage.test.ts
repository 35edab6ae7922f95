// The page starts and keeps working whatever local storage holds or refuses.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { backToDocs, fillStorage, gotoApp, openSession, seedStorage, storedItem, type Session } from './browser.ts';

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

/** The copies set aside from a key, oldest first. */
const setAside = (page: Page, key: string) =>
  page.evaluate((k) => {
    const keys = Object.keys(localStorage).filter((x) => x.startsWith(`${k}.unreadable.`)).sort();
    return keys.map((x) => localStorage.getItem(x));
  }, key);

describe('storage trouble', () => {
  it('starts with the defaults when every key holds broken JSON, the documents set aside', async () => {
    await seedStorage(s, Object.fromEntries(KEYS.map((k) => [k, '{"broken'])));
    const errors: string[] = [];
    s.page.on('pageerror', (e) => errors.push(e.message));
    await gotoApp(s.page, s.server.url);
    expect(await s.page.locator('.doc-card').count()).toBe(0);
    expect(await s.page.getByRole('alert').textContent()).toContain(
      'The stored documents could not be read and were set aside',
    );
    expect(await setAside(s.page, 'tulondo.docs')).toEqual(['{"broken']);
    expect(await s.page.getByRole('button', { name: 'Hide tabs' }).isVisible()).toBe(true);
    await s.page.getByRole('button', { name: 'Settings' }).click();
    for (const label of ['English', 'System', 'Two-tap grid']) {
      expect(await s.page.getByRole('button', { name: label }).getAttribute('aria-pressed')).toBe('true');
    }
    expect(await s.page.getByRole('button', { name: 'E-ink mode' }).getAttribute('aria-pressed')).toBe('false');
    expect(await s.page.locator('.settings-row', { hasText: 'Translation pack' }).locator('button').textContent())
      .toBe('Download');
    expect(await s.page.locator('.progress-line').textContent()).toBe('0 zita traced · 0 learned');
    // A choice made now replaces the broken value only after copying it aside.
    await s.page.getByRole('button', { name: 'Dark' }).click();
    expect(await storedItem(s.page, 'tulondo.theme')).toBe('"dark"');
    expect(await setAside(s.page, 'tulondo.theme')).toEqual(['{"broken']);
    expect(errors).toEqual([]);
  });

  it('sets other-shaped documents and progress aside before anything replaces them', async () => {
    const foreign = JSON.stringify({ format: 9, documents: [{ uuid: 'x' }] });
    await seedStorage(s, { 'tulondo.docs': foreign, 'tulondo.progress': '[7]' });
    await gotoApp(s.page, s.server.url);
    expect(await s.page.locator('.doc-card').count()).toBe(0);
    expect(await setAside(s.page, 'tulondo.docs')).toEqual([foreign]);
    await s.page.getByRole('button', { name: 'Settings' }).click();
    // Progress is only read so far: it stays where it is until the user's own replaces it.
    expect(await storedItem(s.page, 'tulondo.progress')).toBe('[7]');
    await s.page.getByRole('button', { name: 'Reset' }).click();
    expect(await storedItem(s.page, 'tulondo.progress')).toBe('{}');
    expect(await setAside(s.page, 'tulondo.progress')).toEqual(['[7]']);
  });

  it('keeps the readable documents of a list with a malformed record, and tells once', async () => {
    const stored = JSON.stringify([
      { id: 'd7', title: 'Mine', latin: 'mbote', up: Date.now() },
      { id: 'd8', title: ['not', 'a', 'title'], latin: 'lost?', up: 1 },
      { id: 'd9', title: 'Also mine', latin: 'nsango', up: Date.now() },
    ]);
    await seedStorage(s, { 'tulondo.docs': stored });
    await gotoApp(s.page, s.server.url);
    expect(await s.page.locator('.doc-title').allTextContents()).toEqual(['Mine', 'Also mine']);
    const notice = s.page.getByRole('alert');
    expect(await notice.textContent()).toContain('1 document could not be read and was set aside');
    expect(await setAside(s.page, 'tulondo.docs')).toEqual([stored]);
    await notice.getByRole('button', { name: 'OK' }).click();
    expect(await notice.count()).toBe(0);
    await s.page.reload();
    await s.page.locator('.docs-footer').waitFor();
    expect(await s.page.getByRole('alert').count()).toBe(0);
    expect(await s.page.locator('.doc-title').allTextContents()).toEqual(['Mine', 'Also mine']);
  });

  it('recovers the whole records of a cut list from the notice, saves the copy, and keeps it when dismissed', async () => {
    const docs = [
      { id: 'a1', title: 'One', latin: 'mbote', up: Date.now() },
      { id: 'a2', title: 'Two', latin: 'mama', up: Date.now() },
      { id: 'a3', title: 'Three', latin: 'nkento', up: Date.now() },
    ];
    const whole = JSON.stringify(docs);
    const stored = whole.slice(0, whole.indexOf('"Three"') + 4);
    await seedStorage(s, { 'tulondo.docs': stored });
    await gotoApp(s.page, s.server.url);
    const notice = s.page.getByRole('alert');
    await expect.poll(() => notice.textContent()).toContain('The stored documents could not be read and were set aside');
    await notice.getByRole('button', { name: 'Recover' }).click();
    await expect.poll(() => notice.textContent()).toContain('2 documents recovered');
    expect(await s.page.locator('.doc-title').allTextContents()).toEqual(['One', 'Two']);
    await s.page.screenshot({ path: 'test-results/docs-set-aside.png', fullPage: true });

    const download = s.page.waitForEvent('download');
    await notice.getByRole('button', { name: 'Save the copy as a file' }).click();
    const file = await (await download).path();
    expect(readFileSync(file!, 'utf8')).toBe(stored);
    await notice.getByRole('button', { name: 'OK' }).click();
    expect(await notice.count()).toBe(0);
    expect(await setAside(s.page, 'tulondo.docs')).toEqual([stored]);
  });

  it('says "not saved" while the storage quota is full, and saves everything once there is room', async () => {
    const { page } = s;
    await gotoApp(page, s.server.url);
    await page.getByRole('button', { name: 'Write' }).click();
    await page.getByRole('button', { name: 'Latin typing' }).click();
    const status = page.locator('.write-status');
    await expect.poll(() => status.textContent()).toBe('Saved');
    const fillers = await fillStorage(page);
    expect(fillers).toBeGreaterThan(0);

    const area = page.getByRole('textbox', { name: 'type in Latin — transliterates live' });
    await area.press('End');
    await area.pressSequentially(' mbote mama');
    await expect.poll(() => status.textContent()).toBe('Not saved');
    // Not a passing flash: it stays until a write succeeds.
    await page.waitForTimeout(1000);
    expect(await status.textContent()).toBe('Not saved');
    const stored = async () => JSON.parse((await storedItem(page, 'tulondo.docs'))!)[0].latin as string;
    expect(await stored()).toBe('Umuntu ngumuntu ngabantu.');
    await page.getByRole('button', { name: 'Docs' }).click();
    expect(await page.locator('.docs-footer').textContent()).toBe(
      "2 documents · not saved — this device's storage is full or unavailable",
    );

    await page.evaluate(() => localStorage.removeItem('filler.0'));
    await page.getByRole('button', { name: 'Write' }).click();
    await area.press('End');
    await area.pressSequentially(', nsango');
    await expect.poll(() => status.textContent()).toBe('Saved');
    expect(await stored()).toBe('Umuntu ngumuntu ngabantu. mbote mama, nsango');
    await page.getByRole('button', { name: 'Docs' }).click();
    expect(await page.locator('.docs-footer').textContent()).toBe('2 documents · saved on this device');
  });

  it('keeps what was typed beside long documents when the page crashes before the list is written', async () => {
    const long = { id: 'long', title: 'Long', latin: 'mbote mama nsango nini '.repeat(4000), up: 1 };
    await seedStorage(s, {
      'tulondo.docs': JSON.stringify([{ id: 'd1', title: 'Mine', latin: 'Mbote', up: 2 }, long]),
      'tulondo.kb': '"type"',
    });
    await gotoApp(s.page, s.server.url);
    await s.page.getByRole('button', { name: 'Write' }).click();
    const area = s.page.getByRole('textbox', { name: 'type in Latin — transliterates live' });
    await area.press('End');
    await area.pressSequentially(' mama');
    await expect.poll(() => s.page.locator('.write-status').textContent()).toBe('Saved');
    // Only the one document was written; the list waits for typing to pause.
    expect(JSON.parse((await storedItem(s.page, 'tulondo.docs'))!)[0].latin).toBe('Mbote');
    const cdp = await s.context.newCDPSession(s.page);
    const crashed = s.page.waitForEvent('crash');
    // The answer never comes: the page is gone.
    void cdp.send('Page.crash').catch(() => {});
    await crashed;
    const again = await s.context.newPage();
    await gotoApp(again, s.server.url);
    await again.getByRole('button', { name: 'Write' }).click();
    expect(await again.getByRole('textbox', { name: 'type in Latin — transliterates live' }).inputValue()).toBe(
      'Mbote mama',
    );
    const stored = JSON.parse((await storedItem(again, 'tulondo.docs'))!) as { latin: string }[];
    expect(stored.map((d) => d.latin.length)).toEqual(['Mbote mama'.length, long.latin.length]);
    expect(await storedItem(again, 'tulondo.docs.edit')).toBeNull();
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
    expect(await s.page.locator('.docs-footer').textContent()).toContain('not saved');
    await s.page.getByRole('button', { name: 'Settings' }).click();
    await s.page.getByRole('button', { name: 'Français' }).click();
    expect(await s.page.locator('h1').textContent()).toBe('Réglages');
    await s.page.getByRole('button', { name: 'Sombre' }).click();
    expect(await s.page.evaluate(() => document.documentElement.dataset.theme)).toBe('dark');
    expect(errors).toEqual([]);
  });
});
