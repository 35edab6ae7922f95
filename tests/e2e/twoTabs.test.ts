// Two tabs of one browser on one document: one edits, the other shows the document read-only
// until "Edit here" takes it over, and no key typed in the editing tab is lost on the way.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { gotoApp, openSession, PHONE, seedStorage, WIDE, type Session } from './browser.ts';

let s: Session;
let errors: string[];
beforeEach(async () => {
  s = await openSession();
  errors = [];
});
afterEach(async () => s?.close());

const NOTICE = 'Being edited in another tab or window — read-only here';
const notice = (page: Page) => page.getByRole('status').filter({ hasText: NOTICE });
const editHere = (page: Page) => page.getByRole('button', { name: 'Edit here' });

interface Layout {
  name: string;
  viewport: { width: number; height: number };
  /** Opens the document's editor on an already loaded page. */
  open(page: Page): Promise<void>;
  /** The text area holding the Latin text. */
  area(page: Page): Locator;
  /** Tries every other input of the layout that would change the document. */
  otherInputs(page: Page): Promise<void>;
}

/** A click where a person sees the control, whether or not the page lets it take clicks. */
async function clickWhereDrawn(page: Page, control: Locator) {
  const at = (await control.boundingBox())!;
  await page.mouse.click(at.x + at.width / 2, at.y + at.height / 2);
}

const phone: Layout = {
  name: 'the phone Write screen',
  viewport: PHONE,
  async open(page) {
    await page.getByRole('button', { name: 'Write' }).click();
    await page.locator('.write-screen').waitFor();
  },
  area: (page) => page.getByRole('textbox', { name: 'type in Latin — transliterates live' }),
  async otherInputs(page) {
    await page.getByRole('textbox', { name: 'Title' }).press('x');
    // The keyboard area takes no clicks: the switcher stays where it was.
    await clickWhereDrawn(page, page.getByRole('button', { name: 'Two-tap grid' }));
  },
};

const desk: Layout = {
  name: 'the desk editor',
  viewport: WIDE,
  async open(page) {
    await page.locator('.desk-editor').waitFor();
  },
  area: (page) => page.locator('textarea.desk-latin'),
  async otherInputs(page) {
    await page.getByRole('textbox', { name: 'Untitled' }).press('x');
    await clickWhereDrawn(page, page.locator('.desk-board').getByRole('button', { name: 'b', exact: true }));
    await clickWhereDrawn(page, page.locator('.palette-key').first());
  },
};

/** The document's text as a reload would show it: the newer of the list's and the edit record's. */
const storedText = (page: Page, id: string) =>
  page.evaluate((docId) => {
    const found: { latin: string; up: number }[] = [];
    const list = JSON.parse(localStorage.getItem('tulondo.docs') ?? '[]') as { id: string; latin: string; up: number }[];
    found.push(...list.filter((d) => d.id === docId));
    const edit = JSON.parse(localStorage.getItem('tulondo.docs.edit') ?? 'null') as { id: string; latin: string; up: number } | null;
    if (edit?.id === docId) found.push(edit);
    found.sort((a, b) => b.up - a.up);
    return found[0]?.latin ?? null;
  }, id);

/**
 * Types into the editing tab, one key at a time, while the read-only tab tries a key of its own
 * after each: the editing tab keeps every one of its keys, the other none.
 */
async function typeAlternately(editing: Page, readOnly: Page, area: (p: Page) => Locator, keys: string) {
  await area(editing).press('End');
  for (const ch of keys) {
    await area(editing).press(ch === ' ' ? 'Space' : ch);
    await area(readOnly).press('z');
  }
}

const long = { id: 'long', title: 'Long', latin: 'mbote mama nsango nini '.repeat(4000), up: 1 };

describe.each([
  [phone.name, phone, 'a short list'],
  [desk.name, desk, 'a short list'],
  // Beside a long document the edited one is stored alone under its own key between lists.
  [phone.name, phone, 'a long document beside it'],
  [desk.name, desk, 'a long document beside it'],
])('two tabs on one document in %s, with %s', (_name: string, layout: Layout, list: string) => {
  const setup = async () => {
    const docs = [{ id: 'a1', title: 'Letter', latin: 'mbote', up: 1 }];
    if (list !== 'a short list') docs.push(long);
    await seedStorage(s, { 'tulondo.docs': JSON.stringify(docs), 'tulondo.kb': '"type"' });
    const pages: Page[] = [];
    for (const page of [s.page, await s.context.newPage()]) {
      page.on('pageerror', (e) => errors.push(e.message));
      await page.setViewportSize(layout.viewport);
      await gotoApp(page, s.server.url);
      await layout.open(page);
      pages.push(page);
    }
    return pages as [Page, Page];
  };

  it('lets the first edit, keeps the second read-only, and hands the document over with Edit here', async () => {
    const [first, second] = await setup();
    await expect.poll(() => notice(second).count()).toBe(1);
    expect(await notice(first).count()).toBe(0);

    await typeAlternately(first, second, layout.area, ' mama nsango');
    await layout.otherInputs(second);
    await expect.poll(() => layout.area(first).inputValue()).toBe('mbote mama nsango');
    // The read-only tab follows what the editing one types.
    await expect.poll(() => layout.area(second).inputValue()).toBe('mbote mama nsango');
    expect(await layout.area(second).isVisible()).toBe(true);

    // Taken over at once after the last key, before the first tab has shown "Saved".
    await layout.area(first).press('i');
    await editHere(second).click();
    await expect.poll(() => notice(second).count()).toBe(0);
    expect(await notice(first).count()).toBe(1);
    expect(await layout.area(second).inputValue()).toBe('mbote mama nsangoi');
    await expect.poll(() => storedText(second, 'a1')).toBe('mbote mama nsangoi');

    await typeAlternately(second, first, layout.area, ' nini?');
    await layout.otherInputs(first);
    await expect.poll(() => layout.area(first).inputValue()).toBe('mbote mama nsangoi nini?');
    await expect.poll(() => storedText(second, 'a1')).toBe('mbote mama nsangoi nini?');

    // And back: the first tab takes it again and goes on from the latest text.
    await editHere(first).click();
    await expect.poll(() => notice(first).count()).toBe(0);
    await expect.poll(() => notice(second).count()).toBe(1);
    await typeAlternately(first, second, layout.area, ' ko');
    await expect.poll(() => storedText(first, 'a1')).toBe('mbote mama nsangoi nini? ko');
    await expect.poll(() => layout.area(second).inputValue()).toBe('mbote mama nsangoi nini? ko');
    expect(await second.evaluate(() => JSON.parse(localStorage.getItem('tulondo.docs')!)[0].title)).toBe('Letter');
    expect(errors).toEqual([]);
  });

  it('lets the read-only tab edit once the editing tab is closed', async () => {
    const [first, second] = await setup();
    await expect.poll(() => notice(second).count()).toBe(1);
    await typeAlternately(first, second, layout.area, ' mama');
    await first.close();
    await expect.poll(() => notice(second).count()).toBe(0);
    expect(await layout.area(second).inputValue()).toBe('mbote mama');
    await layout.area(second).press('End');
    await layout.area(second).pressSequentially(' nsango');
    await expect.poll(() => storedText(second, 'a1')).toBe('mbote mama nsango');
    expect(errors).toEqual([]);
  });
});

describe('the keyboards of a read-only tab on the phone', () => {
  it('change nothing where the same clicks write in the editing tab', async () => {
    await seedStorage(s, {
      'tulondo.docs': JSON.stringify([{ id: 'a1', title: 'Letter', latin: 'mbote', up: 1 }]),
      'tulondo.kb': '"grid"',
    });
    const pages = [s.page, await s.context.newPage()];
    for (const page of pages) {
      await gotoApp(page, s.server.url);
      await phone.open(page);
    }
    const [first, second] = pages as [Page, Page];
    await expect.poll(() => notice(second).count()).toBe(1);
    const keys = (page: Page) => [
      page.locator('.grid-kb-cell', { has: page.locator('.grid-kb-label', { hasText: /^b$/ }) }),
      // The vowel a, the fifth of the row.
      page.locator('.grid-kb-vowel').nth(4),
      page.getByRole('button', { name: 'space' }),
    ];
    for (const key of keys(second)) await clickWhereDrawn(second, key);
    expect(await second.locator('.write-preview').count()).toBe(0);
    for (const key of keys(first)) await clickWhereDrawn(first, key);
    await expect.poll(() => storedText(first, 'a1')).toBe('mboteba ');
    await expect.poll(() => second.locator('.write-echo').textContent()).toBe('mboteba ');
  });
});

describe('two tabs on two documents', () => {
  it('lets each tab edit its own document', async () => {
    await seedStorage(s, {
      'tulondo.docs': JSON.stringify([
        { id: 'a1', title: 'One', latin: 'ba', up: 2 },
        { id: 'a2', title: 'Two', latin: 'ko', up: 1 },
      ]),
      'tulondo.kb': '"type"',
    });
    const first = s.page;
    const second = await s.context.newPage();
    for (const page of [first, second]) await gotoApp(page, s.server.url);
    await second.getByRole('button', { name: 'Two', exact: true }).click();
    await second.locator('.write-screen').waitFor();
    await phone.open(first);
    await typeAlternately(first, second, phone.area, 'na');
    await expect.poll(() => storedText(first, 'a1')).toBe('bana');
    // The second tab's keys, typed as the first tab's were, went into its own document.
    await expect.poll(() => storedText(first, 'a2')).toBe('kozz');
    expect(await notice(first).count()).toBe(0);
    expect(await notice(second).count()).toBe(0);
  });
});
