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
      '2h · 3 words',
      '1d · 4 words',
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
    expect(await first.locator('.doc-meta').textContent()).toBe('now · 0 words');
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

  it('keeps a sample the user emptied empty after a reload', async () => {
    await gotoApp(s.page, s.server.url);
    await cards().first().locator('.doc-open').click();
    await s.page.getByRole('button', { name: 'Latin typing' }).click();
    await s.page.getByRole('textbox', { name: 'type in Latin — transliterates live' }).fill('');
    await s.page.getByRole('textbox', { name: 'Title' }).fill('');
    await expect.poll(() => s.page.locator('.write-status').textContent()).toBe('Saved');
    await s.page.reload();
    await s.page.locator('.docs-footer').waitFor();
    expect(await cards().locator('.doc-title').allTextContents()).toEqual(['Untitled', 'Letter to Mama Wazani']);
    expect(await cards().first().locator('.doc-meta').textContent()).toBe('now · 0 words');
  });

  it('offers Undo for a few seconds after a delete, putting the document back in its place', async () => {
    await gotoApp(s.page, s.server.url);
    const before = await storedItem(s.page, 'tulondo.docs');
    await s.page.getByRole('button', { name: 'Delete' }).first().click();
    expect(await cards().locator('.doc-title').allTextContents()).toEqual(['Letter to Mama Wazani']);
    const bar = s.page.locator('.undo-bar');
    expect(await bar.textContent()).toContain('Document deleted');
    await expect.poll(async () => JSON.parse((await storedItem(s.page, 'tulondo.docs'))!).length).toBe(1);
    await bar.getByRole('button', { name: 'Undo' }).click();
    expect(await cards().locator('.doc-title').allTextContents()).toEqual([
      'Umuntu ngumuntu ngabantu',
      'Letter to Mama Wazani',
    ]);
    expect(await bar.count()).toBe(0);
    await expect.poll(() => storedItem(s.page, 'tulondo.docs')).toBe(before);

    // Left alone, the offer goes after a few seconds and the deletion stands.
    await s.page.getByRole('button', { name: 'Delete' }).nth(1).click();
    expect(await bar.isVisible()).toBe(true);
    await expect.poll(() => bar.count(), { timeout: 8000 }).toBe(0);
    expect(await cards().count()).toBe(1);
    await s.page.screenshot({ path: 'test-results/docs-after-undo.png' });
  });

  it('deletes one document for a double press on ✕, whose tooltip never covers the Undo bar', async () => {
    await gotoApp(s.page, s.server.url);
    const del = s.page.getByRole('button', { name: 'Delete Umuntu ngumuntu ngabantu' });
    // The accessible name says what it deletes; no tooltip opens over the bar below.
    expect(await del.getAttribute('title')).toBeNull();
    await del.dblclick();
    expect(await cards().locator('.doc-title').allTextContents()).toEqual(['Letter to Mama Wazani']);
    expect(await s.page.locator('.undo-bar').textContent()).toContain('Document deleted');
  });

  it.each([
    ['fr', ["à l'instant · 1 mot", '3j · 0 mot'], '1 document · enregistré sur cet appareil', 'Supprimer', 'Annuler'],
    ['es', ['ahora · 1 palabra', '3d · 0 palabras'], '1 documento · guardado en este dispositivo', 'Eliminar', 'Deshacer'],
    ['pt', ['agora · 1 palavra', '3d · 0 palavras'], '1 documento · guardado neste dispositivo', 'Eliminar', 'Desfazer'],
    ['en', ['now · 1 word', '3d · 0 words'], '1 document · saved on this device', 'Delete', 'Undo'],
  ])('counts and labels in %s', async (lang, metas, footerText, del, undo) => {
    await seedStorage(s, {
      'tulondo.lang': JSON.stringify(lang),
      'tulondo.docs': JSON.stringify([
        { id: 'a', title: 'A', latin: 'mbote', up: Date.now() },
        { id: 'b', title: 'B', latin: '', up: Date.now() - 3 * 86_400_000 },
      ]),
    });
    await gotoApp(s.page, s.server.url);
    expect(await cards().locator('.doc-meta').allTextContents()).toEqual(metas);
    await s.page.getByRole('button', { name: `${del} B`, exact: true }).click();
    expect(await footer().textContent()).toBe(footerText);
    expect(await s.page.locator('.undo-bar').getByRole('button').textContent()).toBe(undo);
  });

  it('counts words on the card, and the same zita on the Write screen and the desk', async () => {
    const latin = 'Mbote mama, nsango nini? Kiese kiaku kia nene.';
    await seedStorage(s, { 'tulondo.docs': JSON.stringify([{ id: 'a', title: 'A', latin, up: Date.now() }]) });
    await gotoApp(s.page, s.server.url);
    expect(await cards().locator('.doc-meta').textContent()).toBe('now · 8 words');
    await s.page.locator('.doc-open').click();
    // Mbo te ma ma · nsa ngo ni ni · Kie se kia ku kia ne ne.
    await expect.poll(() => s.page.locator('.write-count').textContent()).toMatch(/ · 15 mazita$/);
    await s.page.setViewportSize({ width: 1280, height: 840 });
    await expect.poll(() => s.page.locator('.desk-stat').first().textContent()).toBe('15 zita');
    expect(await s.page.locator('.rail-meta').textContent()).toMatch(/^15 zita · /);
  });
});
