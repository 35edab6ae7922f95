// Opening text in the Read screen: by typing, by the address fragment and by the window event.
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { gotoApp, openSession, type Session } from './browser.ts';
import { loadTestCore } from './core.ts';

let s: Session;
let glyphs: (latin: string) => string;
beforeAll(async () => {
  const core = await loadTestCore();
  glyphs = core.mandombeText;
});
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => s?.close());

const result = () => s.page.locator('.read-result');
const area = () => s.page.locator('textarea.mandombe-input');

describe('Read screen', () => {
  it('reads pasted Mandombe back as it is typed, and says so when empty', async () => {
    await gotoApp(s.page, s.server.url);
    await s.page.getByRole('button', { name: 'Read' }).click();
    expect(await result().textContent()).toBe('Nothing to decode yet.');
    expect(await area().getAttribute('placeholder')).toBe('Paste Mandombe text here…');
    await area().fill(glyphs('Mbote mama, nsango nini?'));
    expect(await result().textContent()).toBe('mbote mama, nsango nini?');
    await area().fill('');
    expect(await result().textContent()).toBe('Nothing to decode yet.');
  });

  it('keeps the line breaks of what was pasted in the read-back', async () => {
    await gotoApp(s.page, s.server.url);
    await s.page.getByRole('button', { name: 'Read' }).click();
    await area().fill(glyphs('mbote mama\nnsango nini?\n\nkiese'));
    // As a person reads it: three lines of text, one blank line between the last two.
    expect(await result().evaluate((el) => (el as HTMLElement).innerText)).toBe(
      'mbote mama\nnsango nini?\n\nkiese',
    );
  });

  it('grows the text area with its text instead of scrolling', async () => {
    await gotoApp(s.page, s.server.url);
    await s.page.getByRole('button', { name: 'Read' }).click();
    const before = await area().evaluate((el) => el.clientHeight);
    await area().fill(glyphs('mbote mama\n'.repeat(8)));
    const [height, scroll] = await area().evaluate((el) => [el.clientHeight, el.scrollHeight]);
    expect(height).toBeGreaterThan(before);
    expect(scroll).toBeLessThanOrEqual(height + 1);
  });

  it('opens from #read= with the decoded text and drops the fragment', async () => {
    const text = glyphs('nsango nini');
    await gotoApp(s.page, `${s.server.url}?v=1#read=${encodeURIComponent(text)}`);
    expect(await area().inputValue()).toBe(text);
    expect(await result().textContent()).toBe('nsango nini');
    const url = new URL(s.page.url());
    expect([url.hash, url.search, url.pathname]).toEqual(['', '?v=1', '/']);

    // Taken once: going away and back does not bring the text back... but it stays typed.
    await s.page.getByRole('button', { name: 'Docs' }).click();
    await s.page.getByRole('button', { name: 'Read' }).click();
    expect(await area().inputValue()).toBe('');
  });

  it('keeps running on a malformed #read= and shows what could be decoded', async () => {
    const errors: string[] = [];
    s.page.on('pageerror', (e) => errors.push(e.message));
    await gotoApp(s.page, `${s.server.url}#read=ba%E0%A4%20%zz`);
    expect(await area().inputValue()).toBe('ba%E0%A4 %zz');
    expect(new URL(s.page.url()).hash).toBe('');
    expect(errors).toEqual([]);
  });

  it('opens text sent with the tulondo:openRead event', async () => {
    await gotoApp(s.page, s.server.url);
    const text = glyphs('mama');
    await s.page.evaluate(
      (detail) => window.dispatchEvent(new CustomEvent('tulondo:openRead', { detail })),
      text,
    );
    expect(await area().inputValue()).toBe(text);
    expect(await result().textContent()).toBe('mama');
    expect(await s.page.locator('.tab-btn.is-current').textContent()).toContain('Read');
  });
});
