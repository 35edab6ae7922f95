// The application shell: tab bar, layouts, printing.
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { gotoApp, openSession, storedItem, type Session } from './browser.ts';
import { loadTestCore } from './core.ts';

let s: Session;
let glyphs: (latin: string) => string;
beforeAll(async () => {
  glyphs = (await loadTestCore()).mandombeText;
});
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => s?.close());

describe('shell', () => {
  it('labels each tab with the first two units of its word in Mandombe', async () => {
    await gotoApp(s.page, s.server.url);
    const words: Record<string, string> = {
      Docs: 'tulondo',
      Write: 'soneka',
      Read: 'tanga',
      Learn: 'longa',
      Trace: 'tanga',
      Translate: 'mbandu',
    };
    const labels = await s.page.locator('.tab-label').allTextContents();
    const icons = await s.page.locator('.tab-icon').allTextContents();
    expect(labels).toEqual(Object.keys(words).filter((l) => labels.includes(l)));
    expect(labels).toEqual(expect.arrayContaining(['Docs', 'Read']));
    expect(icons).toEqual(labels.map((l) => glyphs(words[l]!).slice(0, 2)));
    expect(icons.every((i) => i.length === 2)).toBe(true);
  });

  it('loads without a console error or warning, using the preloaded script engine', async () => {
    const messages: string[] = [];
    s.page.on('console', (m) => {
      if (m.type() === 'error' || m.type() === 'warning') messages.push(m.text());
    });
    s.page.on('pageerror', (e) => messages.push(e.message));
    await gotoApp(s.page, s.server.url);
    // Chromium warns a few seconds after load when a preloaded file went unused.
    await s.page.waitForTimeout(3500);
    const wasmFetches = await s.page.evaluate(
      () => performance.getEntriesByType('resource').filter((e) => e.name.endsWith('.wasm')).length,
    );
    expect(wasmFetches).toBe(1);
    expect(messages).toEqual([]);
  });

  it('collapsing the tab bar survives a reload', async () => {
    await gotoApp(s.page, s.server.url);
    await s.page.getByRole('button', { name: 'Hide tabs' }).click();
    expect(await s.page.locator('.tab-btn').count()).toBe(0);
    expect(await s.page.getByRole('button', { name: 'Show tabs' }).textContent()).toBe('▲');
    expect(await storedItem(s.page, 'tulondo.tabBarCollapsed')).toBe('true');
    await s.page.reload();
    await s.page.getByRole('button', { name: 'Show tabs' }).click();
    expect(await s.page.locator('.tab-btn').count()).toBeGreaterThanOrEqual(2);
    expect(await s.page.getByRole('button', { name: 'Hide tabs' }).textContent()).toBe('▼');
  });

  it('Control+P prints from any screen, also with the focus in a text area', async () => {
    await s.page.addInitScript(() => {
      (window as unknown as { printed: number }).printed = 0;
      window.print = () => {
        (window as unknown as { printed: number }).printed += 1;
      };
    });
    await gotoApp(s.page, s.server.url);
    await s.page.keyboard.press('Control+p');
    await s.page.getByRole('button', { name: 'Read' }).click();
    await s.page.locator('textarea').focus();
    await s.page.keyboard.press('Control+P');
    await s.page.locator('.gear-btn').click();
    await s.page.keyboard.press('Meta+p');
    expect(await s.page.evaluate(() => (window as unknown as { printed: number }).printed)).toBe(3);
  });

  it('crossing 960 px keeps the screen and its state', async () => {
    await s.page.setViewportSize({ width: 1000, height: 800 });
    await gotoApp(s.page, s.server.url);
    // The workspace reaches Read through its Go menu; the phone layout through its tab.
    await s.page.getByRole('button', { name: 'Go', exact: true }).click();
    await s.page.getByRole('menuitem', { name: 'Read' }).click();
    await s.page.locator('textarea').fill(glyphs('mama'));
    expect(await s.page.locator('.desk-screen-label').textContent()).toBe('Read');
    await s.page.setViewportSize({ width: 900, height: 800 });
    await s.page.locator('.app-shell').waitFor();
    expect(await s.page.locator('.desk-shell').count()).toBe(0);
    expect(await s.page.locator('.tab-btn.is-current').textContent()).toContain('Read');
    expect(await s.page.locator('textarea').inputValue()).toBe(glyphs('mama'));
    expect(await s.page.locator('.read-result').textContent()).toBe('mama');
    await s.page.setViewportSize({ width: 1000, height: 800 });
    await s.page.locator('.desk-shell').waitFor();
    expect(await s.page.locator('.read-result').textContent()).toBe('mama');
  });

  it('shows a plain error text when the script engine cannot load', async () => {
    await s.page.route(/\.wasm$/, (route) => route.fulfill({ status: 404, body: 'gone' }));
    await s.page.goto(s.server.url);
    const message = s.page.locator('.load-error');
    await message.waitFor();
    expect(await message.textContent()).toMatch(/^Tulondo could not start: the script engine did not load/);
  });
});
