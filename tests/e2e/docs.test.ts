// The Documents screen as a person uses it, and what it leaves in storage.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { backToDocs, gotoApp, openSession, seedStorage, storedItem, type Session } from './browser.ts';

let s: Session;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => s?.close());

const cards = () => s.page.locator('.doc-card');
const footer = () => s.page.locator('.docs-footer');

describe('documents', () => {
  it('first start shows the two samples, stored at once', async () => {
    await gotoApp(s.page, s.server.url);
    await expect.poll(() => cards().count()).toBe(2);
    expect(await cards().locator('.doc-title').allTextContents()).toEqual([
      'Umuntu ngumuntu ngabantu',
      'Letter to Mama Wazani',
    ]);
    expect(await cards().locator('.doc-meta').allTextContents()).toEqual([
      '2h · 3 mazita',
      '1d · 4 mazita',
    ]);
    expect(await footer().textContent()).toBe('2 documents · saved on this device');
    const stored = JSON.parse((await storedItem(s.page, 'tulondo.docs'))!) as { id: string }[];
    expect(stored.map((d) => d.id)).toEqual(['d1', 'd2']);
  });

  it('deleting both samples and reloading stays empty', async () => {
    await gotoApp(s.page, s.server.url);
    await s.page.getByRole('button', { name: 'Delete' }).first().click();
    await s.page.getByRole('button', { name: 'Delete' }).first().click();
    await expect.poll(() => cards().count()).toBe(0);
    await s.page.reload();
    await s.page.locator('.docs-footer').waitFor();
    expect(await cards().count()).toBe(0);
    expect(await footer().textContent()).toBe('0 documents · saved on this device');
    expect(await s.page.getByRole('button', { name: 'New document' }).isVisible()).toBe(true);
    expect(await storedItem(s.page, 'tulondo.docs')).toBe('[]');
  });

  it('a new document goes first, untitled, with an empty preview and no words', async () => {
    await gotoApp(s.page, s.server.url);
    await s.page.getByRole('button', { name: 'New document' }).click();
    await backToDocs(s.page);
    await expect.poll(() => cards().count()).toBe(3);
    const first = cards().first();
    expect(await first.locator('.doc-title').textContent()).toBe('Untitled');
    expect(await first.locator('.doc-meta').textContent()).toBe('now · 0 mazita');
    expect((await first.locator('.doc-preview-text').textContent())?.trim()).toBe('');
    expect(await footer().textContent()).toBe('3 documents · saved on this device');
  });

  it('migrates the sample of an earlier version on load', async () => {
    await seedStorage(s, {
      'tulondo.docs': JSON.stringify([
        { id: 'd1', title: 'Nkunga wa Kongo', latin: 'Nkala mzuri, nyota moja.\nKongo na Lingala.', up: 1 },
        { id: 'd2', title: 'Letter to Mama Nsimba', latin: 'Mbote mama, nsango nini?', up: 2 },
      ]),
    });
    await gotoApp(s.page, s.server.url);
    expect(await cards().locator('.doc-title').allTextContents()).toEqual([
      'Umuntu ngumuntu ngabantu',
      'Letter to Mama Wazani',
    ]);
    const stored = JSON.parse((await storedItem(s.page, 'tulondo.docs'))!) as { latin: string }[];
    expect(stored[0]!.latin).toBe('Umuntu ngumuntu ngabantu.');
  });
});
