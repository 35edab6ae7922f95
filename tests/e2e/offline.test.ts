// The offline cache: after one visit the page, its script engine and the Mandombe font come from
// the worker's precache with the server gone.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { gotoApp, openSession, type Session } from './browser.ts';

let s: Session;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => s?.close());

async function visitUntilCached(): Promise<void> {
  await gotoApp(s.page, s.server.url);
  await s.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
  await s.page.locator('.gear-btn').click();
  await s.page.getByText('Offline ready').waitFor();
}

/** Waits for the glyph face and tells whether it loaded. */
const glyphFaceLoaded = () =>
  s.page.evaluate(async () => {
    await document.fonts.load("40px 'MandombeSingle'");
    return [...document.fonts].some((f) => f.family.replace(/['"]/g, '') === 'MandombeSingle' && f.status === 'loaded');
  });

describe('offline cache', () => {
  it('Settings reports Offline ready once the worker has cached the page', async () => {
    await visitUntilCached();
    expect(await s.page.locator('.settings-row', { hasText: 'App & font cached' }).locator('.row-value').textContent())
      .toBe('Offline ready');
  });

  it('reloading with no network shows the full page with the Mandombe font', async () => {
    await visitUntilCached();
    await s.server.close();
    await s.page.reload();
    await s.page.locator('.app-shell').waitFor();
    await s.page.getByRole('button', { name: 'Docs' }).click();
    expect(await s.page.locator('.doc-card').count()).toBe(2);
    expect(await glyphFaceLoaded()).toBe(true);
    // The web fonts come from the cache as well.
    expect(
      await s.page.evaluate(async () => {
        await document.fonts.load("16px 'Space Grotesk'");
        return document.fonts.check("600 16px 'Space Grotesk'");
      }),
    ).toBe(true);
  });

  it('any path below the scope opens the page offline', async () => {
    await visitUntilCached();
    const base = s.server.url;
    await s.server.close();
    await s.page.goto(`${base}write`);
    await s.page.locator('.app-shell').waitFor();
    expect(await s.page.locator('.docs-footer').textContent()).toBe('2 documents · saved on this device');
    await s.page.goto(`${base}read?x=1#read=abc`);
    await s.page.locator('textarea.mandombe-input').waitFor();
    expect(await s.page.locator('textarea.mandombe-input').inputValue()).toBe('abc');
  });
});
