// The workspace of a 1280 × 840 window: shortcuts, menus, typing in the desk editor with Latin and
// Basa keys, the boards, word suggestions, the window crossing 960 px with a document open, and
// the desk keeping the documents as safely as the phone screens, and a long document's glyph page
// holding about a window of elements.
import { readFile } from 'node:fs/promises';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { fillStorage, gotoApp, PHONE, seedStorage, storedItem } from './browser.ts';
import { area, deskSession, storedDesk, storedDocs, type Doc } from './deskSession.ts';

const session = deskSession();
const glyphs = (latin: string) => session.glyphs(latin);
const openDesk = session.openDesk;

// Not d1: an empty d1 is taken for an early sample and filled in by the store.
const doc = (latin: string, title = 'Letter'): Doc => ({ id: 'a1', title, latin, up: 1 });
const goTo = async (page: Page, label: string) => {
  await page.getByRole('button', { name: 'Go', exact: true }).click();
  await page.getByRole('menuitem', { name: label }).click();
};

describe('workspace shell', () => {
  it('shows the menu bar and the editor instead of the tab bar and gear', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('mbote')]);
    expect(await page.locator('.tab-bar, .gear-btn').count()).toBe(0);
    expect(await page.locator('.desk-menubar').getByRole('button').allTextContents()).toEqual(
      expect.arrayContaining(['File', 'View', 'Insert', 'Go']),
    );
    expect(await page.locator('.desk-brand').textContent()).toBe(glyphs('tu') + 'Tulondo');
    expect(await page.locator('.desk-note').textContent()).toBe('saved locally');
    expect(session.errors).toEqual([]);
  });

  it('opens a menu strip that Escape and a press outside close', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('mbote')]);
    const view = page.getByRole('button', { name: 'View', exact: true });
    await view.click();
    const strip = page.getByRole('menu', { name: 'View' });
    expect(await view.getAttribute('aria-expanded')).toBe('true');
    expect(await strip.getByRole('menuitem').allTextContents()).toContain('SplitCtrl+2');
    expect(await strip.locator('.desk-item.is-on').allTextContents()).toEqual([
      'SplitCtrl+2',
      'DocumentsCtrl+B',
      'Side panelCtrl+J',
    ]);
    await page.keyboard.press('Escape');
    await expect.poll(() => strip.count()).toBe(0);
    expect(await view.getAttribute('aria-expanded')).toBe('false');

    await view.click();
    await page.getByRole('button', { name: 'Go', exact: true }).click();
    expect(await page.getByRole('menu').getAttribute('aria-label')).toBe('Go');
    await page.locator('.desk-page').click();
    await expect.poll(() => page.getByRole('menu').count()).toBe(0);
  });

  it('Ctrl+B on another screen goes to the editor and toggles the rail flag', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('mbote')]);
    await goTo(page, 'Read');
    expect(await page.locator('.desk-screen-label').textContent()).toBe('Read');
    expect(await page.locator('.desk-editor').count()).toBe(0);
    await page.keyboard.press('Control+b');
    await page.locator('.desk-editor').waitFor();
    expect((await storedDesk(page)).rail).toBe(false);
  });

  it('Ctrl+N on another screen creates a document and opens it in the editor', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('mbote')]);
    await goTo(page, 'Settings');
    await page.keyboard.press('Control+n');
    await page.locator('.desk-editor').waitFor();
    expect(await area(page).inputValue()).toBe('');
    expect(await page.locator('.desk-title').inputValue()).toBe('');
    expect((await storedDocs(page)).map((d) => d.latin)).toEqual(['', 'mbote']);
  });

  it('shares an empty document as an empty glyph string, and says it was copied', async () => {
    const { page } = session.s;
    await page.addInitScript(() => {
      const w = window as unknown as { shared: string[] };
      w.shared = [];
      Object.defineProperty(navigator, 'share', { value: undefined });
      Object.defineProperty(navigator, 'clipboard', {
        value: { writeText: async (text: string) => void w.shared.push(text) },
      });
    });
    await openDesk(page, [doc(''), { ...doc('ba'), id: 'a2' }]);
    await page.getByRole('button', { name: 'File', exact: true }).click();
    await page.getByRole('menuitem', { name: 'Share' }).click();
    await expect.poll(() => page.locator('.desk-note').textContent()).toBe('Copied');
    await page.keyboard.press('Control+n');
    await area(page).focus();
    await page.keyboard.type('ba');
    await page.getByRole('button', { name: 'File', exact: true }).click();
    await page.getByRole('menuitem', { name: 'Share' }).click();
    expect(await page.evaluate(() => (window as unknown as { shared: string[] }).shared)).toEqual([
      '',
      `${glyphs('ba')}\n\n(ba)`,
    ]);
  });

  it('exports the readable page from the File menu and opens the export overlays', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('mbote', 'Nkanda ya ngai')]);
    const file = async (label: string) => {
      await page.getByRole('button', { name: 'File', exact: true }).click();
      await page.getByRole('menuitem', { name: label }).click();
    };
    const download = page.waitForEvent('download');
    await file('Export readable page');
    const saved = await download;
    expect(saved.suggestedFilename()).toBe('Nkanda ya ngai.html');
    // Without the host no path comes back: the note names the file.
    await expect.poll(() => page.locator('.desk-note').textContent()).toBe('saved to Nkanda ya ngai.html');
    const html = await readFile((await saved.path())!, 'utf8');
    expect(html).toContain('<title>Nkanda ya ngai</title>');
    expect(html).toContain('data:font/ttf;base64,');

    await file('Export image');
    await page.locator('.export-overlay-close').click();
    await page.getByRole('button', { name: 'View', exact: true }).click();
    await page.getByRole('menuitem', { name: 'Solid type (3D)' }).click();
    await expect.poll(() => page.locator('.solid-status').textContent(), { timeout: 30_000 }).toMatch(/^2 solids/);
    expect(session.errors).toEqual([]);
  });

  it('takes Ctrl+= and Ctrl+- from the page, changing only the glyph size within 16..56', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('mbote')], { zoom: 52 });
    const zoomed = () => page.locator('.desk-zoom-value').textContent();
    await page.keyboard.press('Control+=');
    expect(await zoomed()).toBe('56px');
    await page.keyboard.press('Control+=');
    expect(await zoomed()).toBe('56px');
    for (let i = 0; i < 12; i++) await page.keyboard.press('Control+-');
    expect(await zoomed()).toBe('16px');
    expect(await page.evaluate(() => window.visualViewport?.scale ?? 1)).toBe(1);
    expect((await storedDesk(page)).zoom).toBe(16);
  });
});

describe('desk editor', () => {
  it('types into the document, drawing glyphs, counts and the caret as it goes', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('')]);
    await area(page).focus();
    await page.keyboard.type('mbote x');
    // The store writes at the next frame after the last key.
    await expect.poll(async () => (await storedDocs(page))[0].latin).toBe('mbote x');
    // The panes follow once the typing pauses.
    await expect.poll(() => page.locator('.desk-run').textContent()).toBe(glyphs('mbote ') + 'x');
    expect(await page.locator('.desk-status').textContent()).toContain('7 chars');
    expect(await page.locator('.desk-status-flags').textContent()).toBe('1 letter with no zita');
    await page.keyboard.press('Home');
    await page.keyboard.press('ArrowRight');
    // The caret stands before the first token at or after it: the second zita.
    const caretBefore = () => page.locator('.desk-caret').evaluate((el) => el.nextElementSibling?.textContent);
    await expect.poll(caretBefore).toBe(glyphs('te'));
  });

  it('keeps the caret in view on the glyph page as it moves through a long document', async () => {
    const { page } = session.s;
    await openDesk(page, [doc(Array.from({ length: 80 }, (_, i) => `mbote ${i}`).join('\n'))]);
    const caretInView = () =>
      page.evaluate(() => {
        const pane = document.querySelector('.desk-page')!.getBoundingClientRect();
        const bar = document.querySelector('.desk-caret')!.getBoundingClientRect();
        return bar.top >= pane.top && bar.bottom <= pane.bottom;
      });
    await area(page).focus();
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' ba');
    await expect.poll(caretInView).toBe(true);
    const scrolled = () => page.locator('.desk-page').evaluate((el) => el.scrollTop);
    const atEnd = await scrolled();
    expect(atEnd).toBeGreaterThan(0);
    await page.keyboard.press('Control+Home');
    await page.keyboard.press('ArrowRight');
    // The page follows a frame behind the strip: until it has, the bar still stands at the end.
    await expect.poll(scrolled).toBeLessThan(atEnd);
    await expect.poll(caretInView).toBe(true);
  });

  it('creates the first document from the first letter typed into an empty store', async () => {
    const { page } = session.s;
    await openDesk(page, []);
    expect(await page.locator('.desk-status').textContent()).toContain('0 zita0 coda0 chars565 spellings');
    expect(await page.locator('.desk-status-ok').textContent()).toBe('every letter converted');
    await area(page).focus();
    await page.keyboard.type('ba');
    await expect.poll(async () => (await storedDocs(page)).map((d) => [d.title, d.latin])).toEqual([['', 'ba']]);
  });

  it('suggests words of every document and takes the first with Tab, keeping the capital', async () => {
    const { page } = session.s;
    await openDesk(page, [doc(''), { ...doc('mbote mama, mbote nkento'), id: 'd2' }]);
    await area(page).focus();
    await page.keyboard.type('Mbo');
    const chips = page.locator('.desk-chip-latin');
    expect(await chips.allTextContents()).toEqual(['mbote']);
    await page.keyboard.press('Tab');
    // One space follows the word taken, so the next word is typed at once.
    expect(await area(page).inputValue()).toBe('Mbote ');
    expect(await chips.count()).toBe(0);
    await page.keyboard.type('nk');
    await page.locator('.desk-chip').first().click();
    expect(await area(page).inputValue()).toBe('Mbote nkento ');
    // Taken before a space, it steps over that space rather than adding one.
    for (let i = 0; i < 'nkento '.length + 1; i++) await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    expect(await area(page).inputValue()).toBe('Mbo nkento ');
    await page.keyboard.press('Tab');
    expect(await area(page).inputValue()).toBe('Mbote nkento ');
    await page.keyboard.type('x');
    expect(await area(page).inputValue()).toBe('Mbote xnkento ');
    expect(await page.evaluate(() => document.activeElement?.className)).toBe('desk-latin');
  });

  it('keeps typing in the glyph-only view, without suggestions', async () => {
    const { page } = session.s;
    await openDesk(page, [doc(''), { ...doc('mbote'), id: 'd2' }]);
    await area(page).focus();
    await page.keyboard.press('Control+1');
    await page.keyboard.type('mbo');
    await expect.poll(async () => (await storedDocs(page))[0].latin).toBe('mbo');
    expect(await page.locator('.desk-chip').count()).toBe(0);
    expect(await page.locator('.desk-strip-head').count()).toBe(0);
  });

  it('selects a clicked zita for the side panel and puts the caret at the end on a blank click', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('ba na')], { panel: 'palette', side: false });
    await page.locator('.desk-tok').nth(1).click();
    expect(await page.locator('.desk-tok.is-selected').textContent()).toBe(glyphs('na'));
    expect(await storedDesk(page)).toMatchObject({ panel: 'inspect', side: true });
    await page.locator('.desk-page-card').click({ position: { x: 20, y: 300 } });
    expect(await area(page).evaluate((a: HTMLTextAreaElement) => [a.selectionStart, document.activeElement === a])).toEqual([5, true]);
  });

  it('types in order after a blank click that leaves the caret where it was', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('ba na')], { panel: 'palette', side: false });
    // The caret is known to be at the end already (a click in the text area told the editor), so
    // the blank click moves nothing: the first key must still move the caret past itself.
    await area(page).click();
    await page.keyboard.press('End');
    await page.locator('.desk-page-card').click({ position: { x: 20, y: 300 } });
    await page.keyboard.type(' xyz');
    await expect.poll(async () => (await storedDocs(page))[0].latin).toBe('ba na xyz');
    await page.locator('.desk-page-card').click({ position: { x: 20, y: 300 } });
    await page.keyboard.type('w');
    await expect.poll(async () => (await storedDocs(page))[0].latin).toBe('ba na xyzw');
  });

  it('types through the Basa keys mapping, Backspace taking tch as one unit', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('')]);
    await area(page).focus();
    await page.keyboard.press('Control+m');
    expect(await page.locator('.desk-board-title').textContent()).toBe('Basa keys');
    // KeyE k, Period u, KeyC tch, then Shift+KeyW mb and KeyM a.
    for (const key of ['KeyE', 'Period', 'KeyC']) await page.keyboard.press(key);
    expect(await area(page).inputValue()).toBe('kutch');
    expect(await page.locator('.board-key.is-lit').getAttribute('aria-label')).toBe('tch');
    await page.keyboard.press('Backspace');
    expect(await area(page).inputValue()).toBe('ku');
    await page.keyboard.press('Shift+KeyW');
    await page.keyboard.press('KeyM');
    await page.keyboard.press('KeyU');
    expect(await area(page).inputValue()).toBe('kumba');
  });
});

describe('desk boards', () => {
  const key = (page: Page, name: string) => page.locator('.desk-board').getByRole('button', { name, exact: true });

  it('lights the key of the letter typed, and writes at the caret when a key is clicked', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('na')]);
    await area(page).focus();
    await page.keyboard.type('tch');
    expect(await page.locator('.board-key.is-lit').getAttribute('aria-label')).toBe('tch');
    await page.keyboard.press('Home');
    await key(page, 'b').click();
    await key(page, 'a').click();
    expect(await area(page).inputValue()).toBe('banatch');
    expect(await page.evaluate(() => document.activeElement?.className)).toBe('desk-latin');
  });

  it('gives the Latin box three lines and brings the caret line into it after every key', async () => {
    const { page } = session.s;
    const latin = Array.from({ length: 40 }, (_, i) => `mbote mama ${i}`).join('\n');
    await openDesk(page, [doc(latin)]);
    const box = area(page);
    const lineHeight = 13 * 1.6;
    expect((await box.boundingBox())!.height).toBeGreaterThanOrEqual(3 * lineHeight + 12);
    // Where the caret's line stands in the box's view: its top and bottom edge, from the view's
    // top, measured by a copy of the box laid out the same way up to the caret.
    const caretLine = () =>
      box.evaluate((a: HTMLTextAreaElement) => {
        const style = getComputedStyle(a);
        const copy = document.createElement('div');
        const copied = ['font', 'lineHeight', 'padding', 'border', 'boxSizing', 'overflowWrap'] as const;
        for (const p of copied) copy.style[p] = style[p];
        copy.style.width = `${a.getBoundingClientRect().width}px`;
        copy.style.whiteSpace = 'pre-wrap';
        copy.style.position = 'absolute';
        copy.style.visibility = 'hidden';
        copy.textContent = a.value.slice(0, a.selectionStart);
        const mark = document.createElement('span');
        mark.textContent = '\u200b';
        copy.append(mark);
        document.body.append(copy);
        const top = mark.offsetTop - a.scrollTop;
        copy.remove();
        return { top, bottom: top + parseFloat(style.lineHeight), view: a.clientHeight };
      });
    const inView = async () => {
      const line = await caretLine();
      return line.top >= 0 && line.bottom <= line.view;
    };

    await box.click();
    await page.keyboard.press('Control+Home');
    expect(await inView()).toBe(true);
    // Scrolled away from the caret with the wheel, then a board key: the box follows the caret.
    await box.hover();
    await page.mouse.wheel(0, 2000);
    await expect.poll(() => box.evaluate((a) => a.scrollHeight - a.clientHeight - a.scrollTop)).toBeLessThan(2);
    expect(await inView()).toBe(false);
    await key(page, 'k').click();
    expect(await box.inputValue()).toMatch(/^kmbote/);
    await expect.poll(inView).toBe(true);

    await page.keyboard.press('Control+End');
    await box.hover();
    await page.mouse.wheel(0, -2000);
    await expect.poll(() => box.evaluate((a) => a.scrollTop)).toBe(0);
    expect(await inView()).toBe(false);
    await key(page, 'a').click();
    expect(await box.inputValue()).toMatch(/39a$/);
    await expect.poll(inView).toBe(true);

    // A key typed on the Basa keys mapping is written by the editor, not the web view: the same.
    await page.getByRole('button', { name: 'latin keys' }).click();
    await box.hover();
    await page.mouse.wheel(0, -2000);
    await expect.poll(() => box.evaluate((a) => a.scrollTop)).toBe(0);
    expect(await inView()).toBe(false);
    await page.keyboard.press('KeyM');
    await expect.poll(inView).toBe(true);
    expect(session.errors).toEqual([]);
  });

  it('SOBA arms the next consonant, lighting both SOBA keys', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('')]);
    await key(page, 'SOBA').first().click();
    expect(await page.locator('.board-key.is-lit[aria-label="SOBA"]').count()).toBe(2);
    await key(page, 'k').click();
    await key(page, 'a').click();
    expect(await area(page).inputValue()).toBe('nka');
  });

  it('opens the accents on a long press, writing nothing on release; a short press writes the vowel', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('')]);
    const e = key(page, 'e');
    await e.hover();
    await page.mouse.down();
    await page.waitForTimeout(600);
    await page.mouse.up();
    const pop = page.locator('.accent-pop');
    await pop.waitFor();
    expect(await area(page).inputValue()).toBe('');
    await pop.getByRole('menuitem', { name: 'ɛ́' }).click();
    expect(await area(page).inputValue()).toBe('ɛ\u0301');
    expect(await pop.count()).toBe(0);
    await e.click();
    // A consonant held as long never opens a popup and writes on release.
    await key(page, 'k').hover();
    await page.mouse.down();
    await page.waitForTimeout(600);
    await page.mouse.up();
    expect(await pop.count()).toBe(0);
    expect(await area(page).inputValue()).toBe('ɛ\u0301ek');

    await e.hover();
    await page.mouse.down();
    await page.waitForTimeout(600);
    await page.mouse.up();
    await pop.waitFor();
    await page.keyboard.press('Escape');
    await expect.poll(() => pop.count()).toBe(0);
  });

  it('hides the board and brings it back from the strip', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('')]);
    await page.locator('.desk-board-hide').click();
    expect(await page.locator('.desk-board').count()).toBe(0);
    await page.getByRole('button', { name: 'board', exact: true }).click();
    expect(await page.locator('.desk-board').count()).toBe(1);
  });
});

describe('crossing 960 px', () => {
  it('keeps the document and its text both ways', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('mama'), { ...doc('nkento', 'Second'), id: 'd2' }]);
    await page.keyboard.press('Control+n');
    await area(page).focus();
    await page.keyboard.type('mbote');
    await page.setViewportSize({ width: 900, height: 800 });
    await page.locator('.app-shell').waitFor();
    expect(await page.locator('.desk-shell').count()).toBe(0);
    expect(await page.locator('.write-glyphs').textContent()).toContain(glyphs('mbote'));
    await page.setViewportSize({ width: 1000, height: 800 });
    await page.locator('.desk-editor').waitFor();
    expect(await area(page).inputValue()).toBe('mbote');
    await area(page).focus();
    await page.keyboard.type(' na');
    await expect
      .poll(async () => (await storedDocs(page)).map((d) => d.latin))
      .toEqual(['mbote na', 'mama', 'nkento']);
  });
});

describe('keeping the documents safe on the desk', () => {
  const note = (page: Page) => page.locator('.desk-note');
  const titles = (page: Page) => page.locator('.rail-card-title').allTextContents();
  const three = [doc('mbote', 'One'), { ...doc('mama', 'Two'), id: 'a2' }, { ...doc('nkento', 'Three'), id: 'a3' }];

  it('says "Not saved" in the menu bar and the rail while the quota is full, until a write succeeds', async () => {
    const { page } = session.s;
    await openDesk(page, [doc('mbote', 'One'), { ...doc('mama', 'Two'), id: 'a2' }]);
    expect(await note(page).textContent()).toBe('saved locally');
    expect(await fillStorage(page)).toBeGreaterThan(0);
    await area(page).focus();
    await page.keyboard.press('End');
    await page.keyboard.type(' na');
    await expect.poll(() => note(page).textContent()).toBe('Not saved');
    const unsaved = page.locator('.rail-unsaved');
    expect(await unsaved.textContent()).toBe("2 documents · not saved — this device's storage is full or unavailable");
    await page.screenshot({ path: 'test-results/desk-not-saved.png' });
    // Not a passing flash: it stays while nothing can be stored.
    await page.waitForTimeout(1000);
    expect(await note(page).textContent()).toBe('Not saved');
    expect((await storedDocs(page))[0].latin).toBe('mbote');

    await page.evaluate(() => localStorage.removeItem('filler.0'));
    await page.keyboard.type(' yo');
    await expect.poll(() => note(page).textContent()).toBe('saved locally');
    expect(await unsaved.count()).toBe(0);
    // The edit refused before is stored with the one that succeeded.
    expect((await storedDocs(page))[0].latin).toBe('mbote na yo');
    expect(session.errors).toEqual([]);
  });

  it('tells of a set-aside list at the top of the rail, recovers its whole records and saves the copy', async () => {
    const { page } = session.s;
    const whole = JSON.stringify(three);
    // Cut inside the third record's text.
    const stored = whole.slice(0, whole.indexOf('nkento') + 3);
    await seedStorage(session.s, { 'tulondo.docs': stored });
    await gotoApp(page, session.s.server.url);
    const notice = page.locator('.desk-rail').getByRole('alert');
    await expect.poll(() => notice.textContent()).toContain('The stored documents could not be read and were set aside');
    expect(await page.locator('.rail-empty').count()).toBe(1);
    const copyKey = await page.evaluate(() => Object.keys(localStorage).find((k) => k.startsWith('tulondo.docs.unreadable.')));
    expect(copyKey).toBeTruthy();
    await page.screenshot({ path: 'test-results/desk-set-aside.png' });

    await notice.getByRole('button', { name: 'Recover' }).click();
    await expect.poll(() => notice.textContent()).toContain('2 documents recovered');
    expect(await titles(page)).toEqual(['One', 'Two']);
    await expect.poll(async () => (await storedDocs(page)).map((d) => d.latin)).toEqual(['mbote', 'mama']);
    // New documents, not the old ids: nothing else can stand under them.
    expect((await storedDocs(page)).map((d) => d.id)).not.toContain('a1');

    const download = page.waitForEvent('download');
    await notice.getByRole('button', { name: 'Save the copy as a file' }).click();
    const saved = await download;
    expect(saved.suggestedFilename()).toBe(`${copyKey}.txt`);
    expect(await readFile((await saved.path())!, 'utf8')).toBe(stored);
    await expect.poll(() => notice.textContent()).toContain(`saved to ${copyKey}.txt`);
    await page.screenshot({ path: 'test-results/desk-set-aside-recovered.png' });

    // Folded, the rail keeps a mark of it that opens the rail again.
    await page.keyboard.press('Control+b');
    await page.getByRole('button', { name: 'The stored documents could not be read and were set aside' }).click();
    expect(await notice.isVisible()).toBe(true);

    // The notice stays until the person dismisses it, across a restart; the copy stays after.
    await page.reload();
    await page.locator('.desk-editor').waitFor();
    await expect.poll(() => notice.textContent()).toContain('The stored documents could not be read and were set aside');
    await notice.getByRole('button', { name: 'Recover' }).click();
    await expect.poll(() => notice.textContent()).toContain('0 documents recovered');
    expect(await titles(page)).toEqual(['One', 'Two']);
    await notice.getByRole('button', { name: 'OK' }).click();
    expect(await notice.count()).toBe(0);
    expect(await storedItem(page, copyKey!)).toBe(stored);
    await page.reload();
    await page.locator('.desk-editor').waitFor();
    expect(await titles(page)).toEqual(['One', 'Two']);
    expect(await page.getByRole('alert').count()).toBe(0);
    expect(session.errors).toEqual([]);
  });

  it('offers Undo in the menu bar after a delete from the rail or the File menu, and takes Ctrl+Z', async () => {
    const { page } = session.s;
    await openDesk(page, three);
    const undo = page.locator('.desk-undo');
    await page.locator('.rail-card', { hasText: 'Two' }).getByRole('button', { name: 'Delete this document' }).click();
    expect(await titles(page)).toEqual(['One', 'Three']);
    expect(await undo.textContent()).toBe('Document deleted' + 'Undo');
    await page.screenshot({ path: 'test-results/desk-undo.png' });
    await expect.poll(async () => (await storedDocs(page)).length).toBe(2);
    await area(page).focus();
    await page.keyboard.press('Control+z');
    expect(await titles(page)).toEqual(['One', 'Two', 'Three']);
    expect(await undo.count()).toBe(0);
    await expect.poll(async () => (await storedDocs(page)).map((d) => d.id)).toEqual(['a1', 'a2', 'a3']);

    // File ▸ Delete this document deletes the current one, and its Undo makes it current again.
    await page.locator('.rail-card', { hasText: 'Three' }).click();
    await page.getByRole('button', { name: 'File', exact: true }).click();
    await page.getByRole('menuitem', { name: 'Delete this document' }).click();
    expect(await titles(page)).toEqual(['One', 'Two']);
    await undo.getByRole('button', { name: 'Undo' }).click();
    expect(await titles(page)).toEqual(['One', 'Two', 'Three']);
    expect(await page.locator('.rail-card.is-current .rail-card-title').textContent()).toBe('Three');
    expect(await area(page).inputValue()).toBe('nkento');

    // Left alone, the offer goes after a few seconds and Ctrl+Z is the editor's again.
    await page.locator('.rail-card', { hasText: 'One' }).getByRole('button', { name: 'Delete this document' }).click();
    await expect.poll(() => undo.count(), { timeout: 8000 }).toBe(0);
    await page.keyboard.press('Control+z');
    expect(await titles(page)).toEqual(['Two', 'Three']);
  });

  it('deletes one document for a quick double click on ×, and one Undo puts back two quick deletes', async () => {
    const { page } = session.s;
    await openDesk(page, three);
    const cross = page.locator('.rail-card').first().getByRole('button', { name: 'Delete this document' });
    await cross.dblclick();
    expect(await titles(page)).toEqual(['Two', 'Three']);
    // A second delete a moment later, by a separate press on the card that slid up.
    await page.waitForTimeout(600);
    await cross.click();
    expect(await titles(page)).toEqual(['Three']);
    expect(await page.locator('.desk-undo .docs-bar-text').textContent()).toBe('2 documents deleted');
    await page.locator('.desk-undo').getByRole('button', { name: 'Undo' }).click();
    expect(await titles(page)).toEqual(['One', 'Two', 'Three']);
    await expect.poll(async () => (await storedDocs(page)).map((d) => d.id)).toEqual(['a1', 'a2', 'a3']);
  });

  it('opens the document that was being edited after a restart, in both layouts', async () => {
    const { page } = session.s;
    await openDesk(page, three);
    await page.locator('.rail-card', { hasText: 'Two' }).click();
    await area(page).focus();
    await page.keyboard.press('End');
    await page.keyboard.type(' yo');
    await expect.poll(async () => (await storedDocs(page))[1].latin).toBe('mama yo');
    await page.reload();
    await page.locator('.desk-editor').waitFor();
    expect(await area(page).inputValue()).toBe('mama yo');
    expect(await page.locator('.rail-card.is-current .rail-card-title').textContent()).toBe('Two');

    await page.setViewportSize(PHONE);
    await page.reload();
    await page.locator('.docs-screen').waitFor();
    await page.locator('.tab-btn', { hasText: 'Write' }).click();
    expect(await page.getByRole('textbox', { name: 'Title' }).inputValue()).toBe('Two');

    // A document that is gone gives way to the first.
    await page.evaluate(() => localStorage.setItem('tulondo.docs.cur', JSON.stringify('gone')));
    await page.setViewportSize({ width: 1280, height: 840 });
    await page.reload();
    await page.locator('.desk-editor').waitFor();
    expect(await area(page).inputValue()).toBe('mbote');
  });
});

describe('desk editor on a long document', () => {
  // About 200,000 characters: drawn one element per token, the page would hold some 100,000.
  const long = ['nsango mbote', ...Array.from({ length: 6000 }, (_, i) => `mbote mama nzo ${i} kiese ntangu`)].join('\n');
  const pageElements = (page: Page) => page.locator('.desk-run').evaluate((el) => el.getElementsByTagName('*').length);
  const BOUND = 5000;

  /** The box of the first drawn glyph of `text` on the glyph page, or null while none is drawn in view. */
  const glyphBox = (page: Page, text: string) =>
    page.evaluate((text) => {
      const pane = document.querySelector('.desk-page')!.getBoundingClientRect();
      const walk = document.createTreeWalker(document.querySelector('.desk-run')!, NodeFilter.SHOW_TEXT);
      for (let t = walk.nextNode(); t; t = walk.nextNode()) {
        const at = t.textContent!.indexOf(text);
        if (at < 0) continue;
        const range = document.createRange();
        range.setStart(t, at);
        range.setEnd(t, at + 1);
        const r = range.getBoundingClientRect();
        if (r.top >= pane.top && r.bottom <= pane.bottom) return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
      }
      return null;
    }, text);

  it('holds a page of elements bounded by the window, and selects, inspects and shows the caret there', async () => {
    const { page } = session.s;
    await openDesk(page, [doc(long)], { panel: 'palette', side: true });
    await expect.poll(() => page.locator('.desk-caret').count()).toBe(1);
    expect(await pageElements(page)).toBeLessThan(BOUND);
    expect(await page.locator('.desk-status').textContent()).toContain(`${long.length} chars`);

    // Scrolled through to the start, as a person would, the page still holds about a window.
    const pane = (await page.locator('.desk-page').boundingBox())!;
    await page.mouse.move(pane.x + pane.width / 2, pane.y + pane.height / 2);
    const marker = glyphs('nsango');
    for (let i = 0; i < 60 && !(await glyphBox(page, marker)); i++) {
      await page.mouse.wheel(0, -40_000);
      await page.waitForTimeout(50);
      expect(await pageElements(page)).toBeLessThan(BOUND);
    }
    await expect.poll(() => glyphBox(page, marker)).not.toBeNull();

    // A click on the first zita of the first line selects it and shows it in the inspector.
    const box = (await glyphBox(page, marker))!;
    await page.mouse.click(box.x, box.y);
    await expect.poll(() => page.locator('.inspect-latin').textContent()).toBe('nsa');
    expect(await page.locator('.desk-tok.is-selected').textContent()).toBe(glyphs('nsa'));
    expect(await page.locator('.inspect-row').count()).toBeGreaterThan(0);
    expect(await storedDesk(page)).toMatchObject({ panel: 'inspect', side: true });

    // The caret moved to the start of the text is drawn there and kept in view.
    await area(page).focus();
    await page.keyboard.press('Control+Home');
    const caretInView = () =>
      page.evaluate(() => {
        const view = document.querySelector('.desk-page')!.getBoundingClientRect();
        const bar = document.querySelector('.desk-caret')?.getBoundingClientRect();
        return !!bar && bar.top >= view.top && bar.bottom <= view.bottom;
      });
    await expect.poll(caretInView).toBe(true);
    await page.keyboard.type('ba ');
    await expect.poll(() => page.locator('.desk-status').textContent()).toContain(`${long.length + 3} chars`);
    await expect.poll(caretInView).toBe(true);
    expect(await pageElements(page)).toBeLessThan(BOUND);
    expect(session.errors).toEqual([]);
  });
});
