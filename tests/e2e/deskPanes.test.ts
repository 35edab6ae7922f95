// The workspace's panes beside and instead of the desk editor, in a desktop window: the document
// rail, the reader view and the side panel with its palette and inspector.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { WIDE } from './browser.ts';
import { area, deskSession, storedDesk, storedDocs, type Doc } from './deskSession.ts';

const session = deskSession();
const glyphs = (latin: string) => session.glyphs(latin);
const openDesk = session.openDesk;
const UP = Date.UTC(2026, 11, 15, 12);
const doc = (id: string, latin: string, title = ''): Doc => ({ id, title, latin, up: UP });
const rail = (page: Page) => page.locator('.desk-rail');
const cardTitles = (page: Page) => page.locator('.rail-card-title').allTextContents();

describe('document rail', () => {
  it('shows each document with its glyph preview and meta, an empty one as · and —', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('a1', 'mbote mama', 'Letter'), doc('a2', ''), doc('a3', '\nnsango')]);
    expect(await rail(page).locator('.rail-label').textContent()).toBe('Mikanda · 3');
    expect(await cardTitles(page)).toEqual(['Letter', 'Untitled', 'Untitled']);
    expect(await page.locator('.rail-preview').allTextContents()).toEqual([
      glyphs('mbote mama'),
      '—',
      ` ${glyphs('nsango')}`,
    ]);
    expect(await page.locator('.rail-meta').allTextContents()).toEqual([
      '4 zita · 12/15/2026',
      '0 zita · 12/15/2026',
      '2 zita · 12/15/2026',
    ]);
    expect(await page.locator('.rail-card.is-current .rail-card-title').textContent()).toBe('Letter');

    await page.getByRole('button', { name: 'Collapse', exact: true }).first().click();
    expect(await page.locator('.rail-chip').allTextContents()).toEqual([glyphs('mbo'), '·', glyphs('nsa')]);
    expect(await rail(page).locator('.rail-count').textContent()).toBe('3');
    await page.locator('.rail-chip').nth(2).click();
    expect(await area(page).inputValue()).toBe('\nnsango');
    expect((await storedDesk(page)).rail).toBe(false);
    await page.getByRole('button', { name: 'Show documents' }).click();
    await rail(page).locator('.rail-search').waitFor();
    expect(session.errors).toEqual([]);
  });

  it('searches titles and texts, keeps the header count, and filters the folded chips too', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('a1', 'nsango', 'Letter to Mama'), doc('a2', 'Mbote Mama'), doc('a3', 'kiese', 'Nkunga')]);
    const search = page.getByPlaceholder('Search');
    await search.fill('mama');
    expect(await cardTitles(page)).toEqual(['Letter to Mama', 'Untitled']);
    expect(await rail(page).locator('.rail-label').textContent()).toBe('Mikanda · 3');
    await search.fill('zzz');
    expect(await rail(page).locator('.rail-empty').textContent()).toBe('Nothing here. Press + to start.');
    await page.getByRole('button', { name: 'Collapse', exact: true }).first().click();
    expect(await page.locator('.rail-chip').count()).toBe(0);
    expect(await rail(page).locator('.rail-count').textContent()).toBe('3');
    // The search survives folding.
    await page.getByRole('button', { name: 'Show documents' }).click();
    expect(await search.inputValue()).toBe('zzz');
  });

  it('deletes without opening, and deleting the only document leaves the empty list', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('a1', 'mbote', 'First'), doc('a2', 'mama', 'Second')]);
    await page.locator('.rail-card').nth(1).getByRole('button', { name: 'Delete this document' }).click();
    expect((await storedDocs(page)).map((d) => d.id)).toEqual(['a1']);
    expect(await area(page).inputValue()).toBe('mbote');
    await page.getByRole('button', { name: 'Delete this document' }).click();
    expect(await storedDocs(page)).toEqual([]);
    expect(await rail(page).locator('.rail-empty').textContent()).toBe('Nothing here. Press + to start.');
    expect(await area(page).inputValue()).toBe('');
    await page.getByRole('button', { name: 'New document' }).first().click();
    expect(await cardTitles(page)).toEqual(['Untitled']);
  });

  it('opens a document by its card and follows View ▸ Documents', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('a1', 'mbote', 'First'), doc('a2', 'mama', 'Second')]);
    await page.locator('.rail-card').nth(1).click();
    expect(await area(page).inputValue()).toBe('mama');
    expect(await page.locator('.rail-card.is-current .rail-card-title').textContent()).toBe('Second');
    await page.getByRole('button', { name: 'View', exact: true }).click();
    await page.getByRole('menuitem', { name: /^Documents/ }).click();
    expect(await page.locator('.desk-rail.is-folded').count()).toBe(1);
  });
});

// Words of two to four zita, enough for several pages at any zoom.
const BOOK = Array.from({ length: 900 }, (_, i) => ['mbote', 'mama', 'nsango', 'kiese', 'ngolo'][i % 5]).join(' ');

async function openReader(page: Page, latin: string): Promise<void> {
  await openDesk(page, [doc('a1', latin, 'Book')]);
  await page.keyboard.press('Control+4');
  await page.locator('.desk-reader').waitFor();
}

const counter = async (page: Page) => {
  await page.evaluate(() => new Promise(requestAnimationFrame));
  const [shown, count] = (await page.locator('.rd-count').textContent())!.split(' / ').map(Number);
  return { shown, count };
};
/**
 * The counter once the reader has laid its pages out again: four frames alike in a row, since on
 * a busy machine a new layout and the page count measured from it can be frames apart.
 */
const settledCounter = async (page: Page) => {
  let last = await counter(page);
  let alike = 1;
  for (let i = 0; i < 40 && alike < 4; i++) {
    const next = await counter(page);
    alike = next.shown === last.shown && next.count === last.count ? alike + 1 : 1;
    last = next;
  }
  return last;
};
const bubble = (page: Page) => page.locator('.rd-bubble');

/** The centre of the nth place where `text` is drawn in the reader's text. */
async function drawnAt(page: Page, text: string, nth = 0): Promise<{ x: number; y: number }> {
  const at = await page.evaluate(
    ({ text, nth }) => {
      const walker = document.createTreeWalker(document.querySelector('.rd-columns')!, NodeFilter.SHOW_TEXT);
      let seen = 0;
      for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        for (let i = n.textContent!.indexOf(text); i >= 0; i = n.textContent!.indexOf(text, i + 1)) {
          if (seen++ < nth) continue;
          const r = document.createRange();
          r.setStart(n, i);
          r.setEnd(n, i + text.length);
          const b = r.getBoundingClientRect();
          return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
        }
      }
      return null;
    },
    { text, nth },
  );
  if (!at) throw new Error(`${text} is not drawn`);
  return at;
}

/** The left edges, relative to the frame, of the text's line boxes that lie inside the frame. */
const linesInView = (page: Page) =>
  page.evaluate(() => {
    const frame = document.querySelector('.rd-frame')!.getBoundingClientRect();
    const range = document.createRange();
    range.selectNodeContents(document.querySelector('.rd-columns')!);
    return [...range.getClientRects()]
      .filter((r) => r.width > 0 && r.left >= frame.left - 1 && r.right <= frame.right + 1)
      .map((r) => r.left - frame.left);
  });

describe('reader view', () => {
  // Two columns of a 1000 px frame hold about as much as one column of 900 px: the count stays
  // near the one-column count while each page shows two columns.
  it('pages one column under a 1000 px frame and two with a rule from there', async () => {
    const { page } = session.s;
    await openReader(page, BOOK);
    const frameWidth = () => page.locator('.rd-frame').evaluate((el) => el.clientWidth);
    const chrome = WIDE.width - (await frameWidth());
    await page.setViewportSize({ width: 900 + chrome, height: WIDE.height });
    await expect.poll(frameWidth).toBe(900);
    const one = (await counter(page)).count;
    expect(await page.locator('.rd-columns').evaluate((el) => getComputedStyle(el).columnCount)).toBe('1');
    await page.setViewportSize({ width: 1000 + chrome, height: WIDE.height });
    await expect.poll(frameWidth).toBe(1000);
    const columns = page.locator('.rd-columns');
    await expect.poll(() => columns.evaluate((el) => getComputedStyle(el).columnCount)).toBe('2');
    expect(await columns.evaluate((el) => getComputedStyle(el).columnRuleWidth)).toBe('1px');
    const two = (await counter(page)).count;
    expect(two).toBeGreaterThanOrEqual(Math.floor(one * 0.8));
    expect(two).toBeLessThanOrEqual(Math.ceil(one * 1.2));
    // Lines of both columns are in view on the first page.
    const lefts = await linesInView(page);
    expect(Math.min(...lefts)).toBeLessThan(50);
    expect(Math.max(...lefts)).toBeGreaterThan(536);
  });

  it('turns with the keys, staying within the first and last page, and never with Ctrl', async () => {
    const { page } = session.s;
    await openReader(page, BOOK);
    const { count } = await counter(page);
    expect(count).toBeGreaterThan(2);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('PageDown');
    expect((await counter(page)).shown).toBe(3);
    await page.keyboard.press('Control+ArrowRight');
    expect((await counter(page)).shown).toBe(3);
    await page.keyboard.press('End');
    await page.keyboard.press('Space');
    expect(await counter(page)).toEqual({ shown: count, count });
    // The last page's lines start at the frame's left edge, not cut by it.
    expect(Math.min(...(await linesInView(page)))).toBeLessThan(2);
    await page.keyboard.press('Home');
    await page.keyboard.press('Shift+Space');
    expect((await counter(page)).shown).toBe(1);
    await page.locator('.desk-reader-edge.is-right').click();
    expect((await counter(page)).shown).toBe(2);
    await page.locator('.desk-reader-edge.is-left').click();
    expect((await counter(page)).shown).toBe(1);
  });

  it('keeps the shown page in range when a larger zoom changes the count on the last page', async () => {
    const { page } = session.s;
    await openReader(page, BOOK);
    await page.getByRole('button', { name: 'Smaller' }).click();
    await page.keyboard.press('End');
    const before = await settledCounter(page);
    expect(before.shown).toBe(before.count);
    for (let i = 0; i < 3; i++) await page.getByRole('button', { name: 'Larger' }).click();
    const after = await settledCounter(page);
    expect(after.count).toBeGreaterThan(before.count);
    expect(after.shown).toBeLessThanOrEqual(after.count);
    await page.keyboard.press('ArrowLeft');
    await expect.poll(async () => (await counter(page)).shown).toBe(Math.min(before.shown, after.count) - 1);
  });

  it('shows a reading on hover after a moment, pins it on click and hides it on a second click', async () => {
    const { page } = session.s;
    await openReader(page, 'q 5 mbote a');
    const hover = async (at: { x: number; y: number }) => {
      await page.mouse.move(at.x, at.y);
      await page.waitForTimeout(400);
    };
    const mbo = await drawnAt(page, glyphs('mbo'));
    // A letter left in Latin and a numeral have no reading.
    await page.locator('.rd-flag').hover();
    await page.waitForTimeout(400);
    expect(await bubble(page).count()).toBe(0);
    await hover(await drawnAt(page, glyphs('5')));
    expect(await bubble(page).count()).toBe(0);

    await hover(mbo);
    expect(await bubble(page).textContent()).toBe(`${glyphs('mbo')}mboNkandu · Pakundungu`);
    // The selection colour lies behind the zita whose reading is shown, the bubble above it.
    const mark = (await page.locator('.rd-mark').boundingBox())!;
    expect(Math.abs(mark.x + mark.width / 2 - mbo.x)).toBeLessThan(2);
    expect((await bubble(page).boundingBox())!.y).toBeLessThan(mark.y);
    await page.mouse.move(5, 300);
    await expect.poll(() => bubble(page).count()).toBe(0);

    // Leaving before 260 ms shows nothing.
    await page.mouse.move(mbo.x, mbo.y);
    await page.mouse.move(5, 300);
    await page.waitForTimeout(400);
    expect(await bubble(page).count()).toBe(0);

    await page.mouse.click(mbo.x, mbo.y);
    expect(await bubble(page).getAttribute('class')).toContain('is-pinned');
    expect(await bubble(page).getByRole('button').allTextContents()).toEqual(['Practice in Learn →']);
    await page.mouse.move(5, 300);
    expect(await bubble(page).count()).toBe(1);
    await page.mouse.click(mbo.x, mbo.y);
    expect(await bubble(page).count()).toBe(0);

    // A vowel alone has no group: glyph and spelling only, and the pinned bubble's button.
    const a = await drawnAt(page, glyphs('a'));
    await page.mouse.click(a.x, a.y);
    expect(await bubble(page).textContent()).toBe(`${glyphs('a')}aPractice in Learn →`);
    await page.keyboard.press('ArrowRight');
    expect(await bubble(page).count()).toBe(0);
    expect(session.errors).toEqual([]);
  });

  it('closes the reader and asks the pinned zita in Learn with Practice in Learn', async () => {
    const { page } = session.s;
    await openReader(page, 'mbote a');
    const mbo = await drawnAt(page, glyphs('mbo'));
    await page.mouse.click(mbo.x, mbo.y);
    await bubble(page).getByRole('button', { name: 'Practice in Learn' }).click();
    await page.locator('.desk-column .learn-screen').waitFor();
    expect(await page.locator('.rd-count').count()).toBe(0);
    expect(await page.locator('.quiz-glyph').textContent()).toBe(glyphs('mbo'));
    const answers = await page.locator('.quiz-answer-label').allTextContents();
    expect(answers).toContain('mbo');
    expect(session.errors).toEqual([]);
  });

  it('writes every spelling above its zita in readings mode, and closes with Escape', async () => {
    const { page } = session.s;
    await openReader(page, 'mbote mama');
    const readings = page.getByRole('button', { name: 'readings' });
    await readings.click();
    expect(await readings.getAttribute('aria-pressed')).toBe('true');
    expect(await page.locator('.rd-zita rt').allTextContents()).toEqual(['mbo', 'te', 'ma', 'ma']);
    // With a span per zita, a click on one still pins its reading.
    await page.locator('.rd-zita').nth(1).click();
    expect(await bubble(page).textContent()).toContain('te');
    await page.keyboard.press('Escape');
    await page.locator('.desk-editor').waitFor();
    expect(await page.locator('.desk-reader').count()).toBe(0);
  });

  it('shows the empty text on one page', async () => {
    const { page } = session.s;
    await openReader(page, '');
    expect(await page.locator('.rd-frame').textContent()).toBe('Nothing to read yet — write something first.');
    expect(await counter(page)).toEqual({ shown: 1, count: 1 });
  });
});

const side = (page: Page) => page.locator('.desk-side');
const sideWidth = (page: Page) => side(page).evaluate((el) => Math.round(el.getBoundingClientRect().width));

async function drag(page: Page, dx: number): Promise<void> {
  const box = (await page.locator('.desk-resize').boundingBox())!;
  const x = box.x + box.width / 2;
  const y = box.y + 200;
  await page.mouse.move(x, y);
  await page.mouse.down();
  if (dx !== 0) await page.mouse.move(x + dx / 2, y);
  if (dx !== 0) await page.mouse.move(x + dx, y);
  await page.mouse.up();
}

describe('side panel', () => {
  it('drags within 260 px and what the rail and the editor leave, and double-click resets', async () => {
    const { page } = session.s;
    await page.setViewportSize({ width: 1200, height: WIDE.height });
    await openDesk(page, [doc('a1', 'mbote')]);
    expect(await sideWidth(page)).toBeGreaterThanOrEqual(336);
    expect(await page.locator('.desk-resize').getAttribute('aria-label')).toBe('Drag to resize · double-click to reset');

    await drag(page, 0);
    expect((await storedDesk(page)).sideWidth ?? null).toBeNull();
    expect(await page.locator('.desk-side-sized').count()).toBe(0);

    await drag(page, -900);
    expect((await storedDesk(page)).sideWidth).toBe(1200 - 244 - 330 - 2);
    expect(await sideWidth(page)).toBe(624);
    expect(await page.locator('.desk-editor').evaluate((el) => Math.round(el.getBoundingClientRect().width))).toBe(330);

    await drag(page, 900);
    expect((await storedDesk(page)).sideWidth).toBe(260);
    expect(await sideWidth(page)).toBe(260);

    await page.locator('.desk-resize').dblclick();
    expect((await storedDesk(page)).sideWidth).toBeNull();
    expect(await page.locator('.desk-side-sized').count()).toBe(0);
    expect(await sideWidth(page)).toBeGreaterThanOrEqual(336);
  });

  it('inserts palette spellings at the caret, nasal forms with the toggle on', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('a1', 'ote')]);
    await area(page).focus();
    await page.keyboard.press('Home');
    const key = (text: string) => side(page).getByRole('button', { name: text, exact: true });
    await page.getByRole('button', { name: 'nasal', exact: true }).click();
    expect(await page.locator('.palette-row').first().locator('.palette-key').nth(1).getAttribute('title')).toBe('mb');
    await page.locator('.palette-row').first().locator('.palette-key').nth(1).click();
    expect(await area(page).inputValue()).toBe('mbote');
    await page.getByRole('button', { name: 'nasal', exact: true }).click();
    await page.keyboard.press('End');
    await key('a').click();
    await key('.').click();
    expect(await area(page).inputValue()).toBe('mbotea.');
    await expect.poll(async () => (await storedDocs(page))[0].latin).toBe('mbotea.');
    // The palette never took the focus: typing goes on at the caret.
    await page.keyboard.type('x');
    expect(await area(page).inputValue()).toBe('mbotea.x');
  });

  it('inspects the clicked zita until the text changes, and follows the tabs and Insert items', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('a1', 'mbote 7')], { panel: 'palette' });
    await page.locator('.desk-tok').nth(1).click();
    expect(await page.getByRole('button', { name: 'inspect' }).getAttribute('aria-pressed')).toBe('true');
    expect(await page.locator('.inspect-latin').textContent()).toBe('te');
    expect(await page.locator('.inspect-row').allTextContents()).toContain('tempo3º · 90°');
    await page.locator('.desk-tok').nth(2).click();
    expect(await page.locator('.inspect-row').allTextContents()).toEqual(['kindkisinsu or numeral']);
    await area(page).focus();
    await page.keyboard.type('a');
    expect(await page.locator('.inspect-empty').count()).toBe(1);

    await page.getByRole('button', { name: 'Collapse', exact: true }).last().click();
    expect(await page.locator('.desk-side.is-collapsed').count()).toBe(1);
    await page.getByRole('button', { name: 'Insert', exact: true }).click();
    await page.getByRole('menuitem', { name: 'Palette' }).click();
    expect(await page.locator('.palette').count()).toBe(1);
    expect((await storedDesk(page))).toMatchObject({ side: true, panel: 'palette' });
    await page.keyboard.press('Control+j');
    expect(await page.locator('.desk-side.is-collapsed').count()).toBe(1);
    await page.getByRole('button', { name: 'Show panel' }).click();
    expect(await page.locator('.palette').count()).toBe(1);
    expect(session.errors).toEqual([]);
  });
});
