// Importing a tablet note as a person does: from the Documents link (phone) or File ▸ Import Boox
// (desktop), choose a file, review and edit the recognised text, open it in Write. The note is
// made by bench/note_make; what the page recognises must be what tulondo-cli reads in it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { gotoApp, openSession, storedItem, WIDE, type Session } from './browser.ts';

const buildDir = resolve(process.env.TULONDO_BUILD_DIR || resolve(import.meta.dirname, '../../build'));
const shots = process.env.TULONDO_SCREENSHOTS;

let work = '';
let note: Buffer;
let expected = '';
beforeAll(() => {
  work = mkdtempSync(join(tmpdir(), 'tulondo-boox-'));
  const file = join(work, 'lesson.note');
  execFileSync(join(buildDir, 'bench/note_make'), [file, '--pages', '2', '--lines', '2', '--words', '3']);
  note = readFileSync(file);
  expected = execFileSync(join(buildDir, 'cli/tulondo-cli'), ['note', file], { encoding: 'utf8' })
    .replace(/\n$/, '');
});
afterAll(() => rmSync(work, { recursive: true, force: true }));

let s: Session;
let errors: string[] = [];
afterEach(async () => s?.close());

async function open(viewport?: { width: number; height: number }): Promise<Page> {
  s = await openSession(viewport ? { viewport } : {});
  errors = [];
  s.page.on('pageerror', (e) => errors.push(e.message));
  await gotoApp(s.page, s.server.url);
  return s.page;
}

async function choose(page: Page, name: string, buffer: Buffer): Promise<void> {
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: 'Choose a .note file' }).click(),
  ]);
  expect(chooser.isMultiple()).toBe(false);
  await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer });
}

const review = (page: Page) => page.getByRole('textbox', { name: 'Recognized (edit before saving)' });
const openInWrite = (page: Page) => page.getByRole('button', { name: 'Open in Write →' });

describe('note import', () => {
  it('reads a note from the Documents link, takes edits and opens it in Write', async () => {
    const page = await open();
    await page.getByRole('button', { name: 'Import Boox' }).click();
    await page.getByRole('heading', { name: 'Import handwriting' }).waitFor();
    expect(await page.locator('.boox-file').getAttribute('accept')).toBe('.note');
    if (shots) await page.screenshot({ path: join(shots, 'boox-phone-idle.png') });

    await choose(page, 'Lesson 3.NOTE', note);
    await review(page).waitFor();
    expect(await review(page).inputValue()).toBe(expected);
    expect(expected.split('\n')).toHaveLength(2);
    expect(await page.locator('.boox-glyphs').textContent()).not.toBe('');
    if (shots) await page.screenshot({ path: join(shots, 'boox-phone-review.png'), fullPage: true });

    await review(page).fill('   ');
    expect(await openInWrite(page).isDisabled()).toBe(true);
    await review(page).fill('mbote mama');
    expect(await openInWrite(page).isEnabled()).toBe(true);
    await openInWrite(page).click();
    await page.locator('.write-screen').waitFor();
    const docs = JSON.parse((await storedItem(page, 'tulondo.docs'))!) as {
      id: string;
      title: string;
      latin: string;
    }[];
    expect(docs[0]).toMatchObject({ title: 'Lesson 3', latin: 'mbote mama' });
    expect(docs).toHaveLength(3);
    expect(errors).toEqual([]);
  });

  it('shows the error for a file that is not a note, and reads the next one chosen', async () => {
    const page = await open();
    await page.getByRole('button', { name: 'Import Boox' }).click();
    await choose(page, 'photo.note', Buffer.from('\x89PNG\r\n\x1a\n not a note at all'));
    const alert = page.getByRole('alert');
    await alert.waitFor();
    expect(await alert.textContent()).toBe(
      "Couldn't read that file -- is it a .note export from Boox Notes?",
    );
    expect(await review(page).count()).toBe(0);
    // The same file again is noticed too; then a good one replaces the error.
    await choose(page, 'photo.note', Buffer.from('still not a note'));
    await alert.waitFor();
    await choose(page, 'lesson.note', note);
    await review(page).waitFor();
    expect(await page.getByRole('alert').count()).toBe(0);
    expect(await review(page).inputValue()).toBe(expected);
    expect(errors).toEqual([]);
  });

  it('is reached from File ▸ Import Boox on the desktop and opens the document in the editor', async () => {
    const page = await open(WIDE);
    await page.getByRole('button', { name: 'File' }).click();
    await page.getByRole('menuitem', { name: 'Import Boox' }).click();
    await page.getByRole('heading', { name: 'Import handwriting' }).waitFor();
    if (shots) await page.screenshot({ path: join(shots, 'boox-desk-idle.png') });
    await choose(page, 'Lesson 3.note', note);
    await review(page).waitFor();
    if (shots) await page.screenshot({ path: join(shots, 'boox-desk-review.png') });
    await openInWrite(page).click();
    await expect
      .poll(async () => (JSON.parse((await storedItem(page, 'tulondo.docs'))!) as { title: string }[])[0]?.title)
      .toBe('Lesson 3');
    await page.locator('.desk-shell').waitFor();
    expect(await page.getByRole('heading', { name: 'Import handwriting' }).count()).toBe(0);
    expect(errors).toEqual([]);
  });
});
