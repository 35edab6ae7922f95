// What the workspace's browser tests share: one desktop-sized session for a file, with the
// glyphs of the built engine, the page errors seen by each test, and the workspace opened on
// stored documents and Desk preferences.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach } from 'vitest';
import { gotoApp, openSession, seedStorage, storedItem, WIDE, type Session } from './browser.ts';
import { loadTestCore } from './core.ts';

export interface Doc {
  id: string;
  title: string;
  latin: string;
  up: number;
}

export interface DeskSession {
  readonly s: Session;
  glyphs(latin: string): string;
  /** Page errors since the test began. */
  readonly errors: string[];
  /** The workspace on stored documents (the first is current) and Desk preferences. */
  openDesk(page: Page, docs: Doc[], desk?: object): Promise<void>;
}

/** Registers the session's hooks for the calling test file. */
export function deskSession(): DeskSession {
  let s: Session | undefined;
  let glyphs: (latin: string) => string = () => '';
  let errors: string[] = [];
  beforeAll(async () => {
    glyphs = (await loadTestCore()).mandombeText;
    s = await openSession({ viewport: WIDE });
    s.page.on('pageerror', (e) => errors.push(e.message));
  });
  afterAll(async () => s?.close());
  beforeEach(async () => {
    errors = [];
    await s!.page.setViewportSize(WIDE);
  });
  return {
    get s() {
      return s!;
    },
    glyphs: (latin) => glyphs(latin),
    get errors() {
      return errors;
    },
    async openDesk(page, docs, desk) {
      const items: Record<string, string> = { 'tulondo.docs': JSON.stringify(docs) };
      if (desk) items['tulondo.desk'] = JSON.stringify(desk);
      await seedStorage(s!, items);
      await gotoApp(page, s!.server.url);
      await page.locator('.desk-editor').waitFor();
    },
  };
}

export const storedDocs = async (page: Page): Promise<Doc[]> =>
  JSON.parse((await storedItem(page, 'tulondo.docs')) ?? '[]');
export const storedDesk = async (page: Page) => JSON.parse((await storedItem(page, 'tulondo.desk')) ?? '{}');
export const area = (page: Page) => page.locator('textarea.desk-latin');
