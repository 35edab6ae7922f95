// What the export overlays' browser tests share: one browser session whose page must raise no
// error, and a document opened on the Write screen with one of its action buttons pressed.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, expect } from 'vitest';
import { gotoApp, openSession, PHONE, type Session } from './browser.ts';

/** Opens the session for the file's tests; read `.s` inside a test. */
export function exportSession(): { s: Session } {
  const holder = {} as { s: Session };
  let errors: string[] = [];
  beforeAll(async () => {
    holder.s = await openSession();
    holder.s.page.on('pageerror', (e) => errors.push(e.message));
  });
  afterAll(async () => holder.s?.close());
  afterEach(async () => {
    expect(errors).toEqual([]);
    errors = [];
    await holder.s.page.setViewportSize(PHONE);
    await holder.s.page.emulateMedia({ colorScheme: 'light' });
  });
  return holder;
}

const DESK_ITEMS: Record<string, [string, string]> = {
  Image: ['File', 'Export image'],
  '3D': ['View', 'Solid type (3D)'],
};

/** A single stored document, then the Write screen, then the action button named `action`. */
export async function openFromWrite(s: Session, title: string, latin: string, action: string): Promise<Page> {
  const { page } = s;
  await gotoApp(page, s.server.url);
  await page.evaluate(
    ([t, l]) => {
      localStorage.clear();
      localStorage.setItem('tulondo.docs', JSON.stringify([{ id: 'x1', title: t, latin: l, up: 1 }]));
    },
    [title, latin],
  );
  await page.reload();
  await page.locator('.app-shell, .desk-shell').waitFor();
  if ((page.viewportSize()?.width ?? 0) >= 960) {
    // The workspace opens the overlays from its menus.
    const [menu, item] = DESK_ITEMS[action];
    await page.getByRole('button', { name: menu, exact: true }).click();
    await page.getByRole('menuitem', { name: item }).click();
    return page;
  }
  await page.getByRole('button', { name: 'Write' }).click();
  await page.getByRole('button', { name: action, exact: true }).click();
  return page;
}
