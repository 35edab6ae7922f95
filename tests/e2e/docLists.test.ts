// A thousand documents on the Documents screen and in the desk's rail, as a person meets them:
// only the cards around the view are in the page, yet scrolling, searching and the keyboard
// reach every document and open it, and a screen reader is told the place of each among all.
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { backToDocs, gotoApp, openSession, PHONE, seedStorage, WIDE, type Session } from './browser.ts';

const COUNT = 1000;
const WORDS = ['mbote', 'mama', 'nsango', 'nini', 'kiese', 'kiaku', 'nkento', 'bana'];
const DOCS = Array.from({ length: COUNT }, (_, i) => ({
  id: `n${i}`,
  title: `Nkanda ${i + 1}`,
  // From one to four lines of preview, so that the cards differ in height.
  latin: Array.from({ length: 3 + ((i * 37) % 60) }, (_, k) => WORDS[(i + k) % WORDS.length]).join(' '),
  up: Date.now() - i * 60_000,
}));

/** More than any window of these sizes shows, with a screen above and below; far fewer than all. */
const BOUND = 60;

let s: Session;
beforeAll(async () => {
  s = await openSession();
});
afterAll(async () => s?.close());

async function open(viewport: { width: number; height: number }, desk?: object) {
  await s.page.setViewportSize(viewport);
  const items: Record<string, string> = { 'tulondo.docs': JSON.stringify(DOCS) };
  if (desk) items['tulondo.desk'] = JSON.stringify(desk);
  await seedStorage(s, items);
  await gotoApp(s.page, s.server.url);
}

/** The title of the card holding the focus. */
const focusedTitle = (page: Page, card: string, title: string) =>
  page.evaluate(
    ([card, title]) => document.activeElement?.closest(card)?.querySelector(title)?.textContent ?? null,
    [card, title],
  );

/** Whether the element stands wholly inside the box, as seen. */
async function inside(el: Locator, box: Locator): Promise<boolean> {
  const [a, b] = [await el.boundingBox(), await box.boundingBox()];
  return !!a && !!b && a.y >= b.y - 1 && a.y + a.height <= b.y + b.height + 1;
}

/**
 * What the box shows of the list: the title of the first card in view, or what stands in view
 * instead of cards (the height held for cards not drawn, or nothing).
 */
const cardInView = (page: Page, box: string, card: string, title: string) =>
  page.evaluate(
    ([box, card, title]) => {
      const r = document.querySelector(box)!.getBoundingClientRect();
      const [top, bottom] = [Math.max(r.top, 0), Math.min(r.bottom, innerHeight)];
      const inView = (e: Element) => {
        const b = e.getBoundingClientRect();
        return b.bottom > top && b.top < bottom && b.height > 0;
      };
      const list = document.querySelector(card)?.parentElement;
      if (!list) return 'no list';
      if ([...list.children].some((e) => !e.matches(card) && inView(e))) return 'undrawn cards in view';
      const shown = [...list.children].find((e) => e.matches(card) && inView(e));
      return shown?.querySelector(title)?.textContent ?? 'no card in view';
    },
    [box, card, title],
  );

describe('a thousand documents on the Documents screen', () => {
  const cards = () => s.page.locator('.doc-card');

  it('draws a few cards, each placed among all, and scrolling shows cards all the way down', async () => {
    await open(PHONE);
    await expect.poll(() => cards().count()).toBeGreaterThan(2);
    expect(await cards().count()).toBeLessThan(BOUND);
    expect(await s.page.locator('.docs-footer').textContent()).toBe(`${COUNT} documents · saved on this device`);
    const feed = s.page.getByRole('feed', { name: 'Documents' });
    expect(await feed.locator('article').first().getAttribute('aria-setsize')).toBe(`${COUNT}`);
    expect(await feed.locator('article').first().getAttribute('aria-posinset')).toBe('1');

    await s.page.mouse.move(195, 400);
    for (let turn = 0; turn < 6; turn++) {
      await s.page.mouse.wheel(0, 9000);
      // Wherever the scroll stops, cards are drawn there, never an empty stretch.
      await expect.poll(() => cardInView(s.page, '.app-content', '.doc-card', '.doc-title')).toMatch(/^Nkanda \d+$/);
    }
    expect(await cards().count()).toBeLessThan(BOUND);
    const footer = s.page.locator('.docs-footer');
    for (let turn = 0; turn < 200 && !(await inside(footer, s.page.locator('.app-content'))); turn++) {
      await s.page.mouse.wheel(0, 20_000);
    }
    await expect.poll(() => inside(cards().last(), s.page.locator('.app-content'))).toBe(true);
    expect(await cards().last().locator('.doc-title').textContent()).toBe(`Nkanda ${COUNT}`);
    expect(await cards().last().getAttribute('aria-posinset')).toBe(`${COUNT}`);
    await s.page.screenshot({ path: 'test-results/docs-thousand-end.png' });
  });

  it('moves through every card by the keyboard, opens the last, and deletes and undoes a far one', async () => {
    await open(PHONE);
    // Tab from the top of the screen to the first card, then on across the drawn cards' edge.
    for (let i = 0; i < 10 && !(await focusedTitle(s.page, '.doc-card', '.doc-title')); i++) {
      await s.page.keyboard.press('Tab');
    }
    expect(await focusedTitle(s.page, '.doc-card', '.doc-title')).toBe('Nkanda 1');
    // Open, delete and preview: three stops a card.
    for (let i = 0; i < 3 * 70; i++) await s.page.keyboard.press('Tab');
    await expect.poll(() => focusedTitle(s.page, '.doc-card', '.doc-title')).toBe('Nkanda 71');
    await s.page.keyboard.press('Shift+Tab');
    await s.page.keyboard.press('Shift+Tab');
    await s.page.keyboard.press('Shift+Tab');
    await expect.poll(() => focusedTitle(s.page, '.doc-card', '.doc-title')).toBe('Nkanda 70');
    expect(await cards().count()).toBeLessThan(BOUND);

    await s.page.keyboard.press('End');
    await expect.poll(() => focusedTitle(s.page, '.doc-card', '.doc-title')).toBe(`Nkanda ${COUNT}`);
    await s.page.keyboard.press('ArrowUp');
    await s.page.keyboard.press('ArrowUp');
    await expect.poll(() => focusedTitle(s.page, '.doc-card', '.doc-title')).toBe(`Nkanda ${COUNT - 2}`);
    const focused = s.page.locator('.doc-card', { has: s.page.locator(':focus') });
    await expect.poll(() => inside(focused, s.page.locator('.app-content'))).toBe(true);
    expect(await cards().count()).toBeLessThan(BOUND);
    await s.page.screenshot({ path: 'test-results/docs-thousand-keyboard.png' });

    await s.page.keyboard.press('ArrowDown');
    await s.page.keyboard.press('ArrowDown');
    await expect.poll(() => focusedTitle(s.page, '.doc-card', '.doc-title')).toBe(`Nkanda ${COUNT}`);
    await s.page.keyboard.press('Enter');
    await expect.poll(() => s.page.getByRole('textbox', { name: 'Title' }).inputValue()).toBe(`Nkanda ${COUNT}`);

    // Back on the list, the ✕ of a far card deletes it, and Undo puts it back in its place.
    await backToDocs(s.page);
    await s.page.mouse.move(195, 400);
    const far = s.page.getByRole('button', { name: `Delete Nkanda ${COUNT - 1}`, exact: true });
    for (let turn = 0; turn < 200 && !(await far.count()); turn++) await s.page.mouse.wheel(0, 20_000);
    await far.click();
    const footer = s.page.locator('.docs-footer');
    await expect.poll(() => footer.textContent()).toBe(`${COUNT - 1} documents · saved on this device`);
    const titled = (n: number) => s.page.locator('.doc-title', { hasText: new RegExp(`^Nkanda ${n}$`) });
    expect(await titled(COUNT - 1).count()).toBe(0);
    await s.page.locator('.undo-bar').getByRole('button', { name: 'Undo' }).click();
    await expect.poll(() => titled(COUNT - 1).count()).toBe(1);
    expect(await footer.textContent()).toBe(`${COUNT} documents · saved on this device`);
  });
});

describe('a thousand documents in the rail', () => {
  const cards = () => s.page.locator('.rail-card');
  const current = () => s.page.locator('.rail-card.is-current .rail-card-title');
  const deskTitle = () => s.page.getByRole('textbox', { name: 'Title' });

  it('draws a few cards, finds a far document by search and opens it', async () => {
    await open(WIDE);
    await expect.poll(() => cards().count()).toBeGreaterThan(2);
    expect(await cards().count()).toBeLessThan(BOUND);
    expect(await s.page.locator('.rail-label').textContent()).toBe(`Mikanda · ${COUNT}`);
    expect(await cards().first().getAttribute('aria-setsize')).toBe(`${COUNT}`);

    await s.page.getByRole('searchbox', { name: 'Search' }).fill('nkanda 937');
    await expect.poll(() => s.page.locator('.rail-card-title').allTextContents()).toEqual(['Nkanda 937']);
    expect(await cards().first().getAttribute('aria-setsize')).toBe('1');
    await cards().first().click();
    await expect.poll(() => deskTitle().inputValue()).toBe('Nkanda 937');
    await s.page.getByRole('searchbox', { name: 'Search' }).fill('');
    await expect.poll(() => cards().count()).toBeGreaterThan(2);
    expect(await cards().count()).toBeLessThan(BOUND);

    // Scrolled to it, the current card is filled as before.
    await s.page.mouse.move(120, 400);
    await s.page.mouse.wheel(0, 936 * 80);
    await expect.poll(() => cardInView(s.page, '.rail-list', '.rail-card', '.rail-card-title')).toMatch(/^Nkanda \d+$/);
    await s.page.locator('.rail-list').evaluate((list) => {
      list.scrollTop = list.scrollHeight;
    });
    await expect.poll(() => cards().last().locator('.rail-card-title').textContent()).toBe(`Nkanda ${COUNT}`);
    await expect.poll(() => inside(cards().last(), s.page.locator('.rail-list'))).toBe(true);
    expect(await cards().count()).toBeLessThan(BOUND);
    await s.page.screenshot({ path: 'test-results/rail-thousand-end.png' });
  });

  it('moves through every card by the keyboard and opens one far down', async () => {
    await open(WIDE);
    await s.page.getByRole('searchbox', { name: 'Search' }).click();
    await s.page.keyboard.press('Tab');
    expect(await focusedTitle(s.page, '.rail-card', '.rail-card-title')).toBe('Nkanda 1');
    // Title and ✕: two stops a card.
    for (let i = 0; i < 2 * 60; i++) await s.page.keyboard.press('Tab');
    await expect.poll(() => focusedTitle(s.page, '.rail-card', '.rail-card-title')).toBe('Nkanda 61');
    await s.page.keyboard.press('Home');
    await expect.poll(() => focusedTitle(s.page, '.rail-card', '.rail-card-title')).toBe('Nkanda 1');
    await s.page.keyboard.press('End');
    await expect.poll(() => focusedTitle(s.page, '.rail-card', '.rail-card-title')).toBe(`Nkanda ${COUNT}`);
    for (let i = 0; i < 5; i++) await s.page.keyboard.press('ArrowUp');
    await expect.poll(() => focusedTitle(s.page, '.rail-card', '.rail-card-title')).toBe(`Nkanda ${COUNT - 5}`);
    const focused = s.page.locator('.rail-card', { has: s.page.locator(':focus') });
    await expect.poll(() => inside(focused, s.page.locator('.rail-list'))).toBe(true);
    expect(await cards().count()).toBeLessThan(BOUND);
    await s.page.keyboard.press('Enter');
    await expect.poll(() => current().textContent()).toBe(`Nkanda ${COUNT - 5}`);
    await expect.poll(() => deskTitle().inputValue()).toBe(`Nkanda ${COUNT - 5}`);
    await s.page.screenshot({ path: 'test-results/rail-thousand-keyboard.png' });
  });
});
