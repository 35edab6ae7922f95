// Text files and backups as a person uses them, on the desk (File menu) and on the phone's
// Documents screen: opening text files, saving the current document as Latin or glyph text,
// backing up every document and restoring the backup, also a damaged one, in a fresh profile and
// in one that still holds the documents.
import { readFile } from 'node:fs/promises';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { gotoApp, openSession, PHONE, seedStorage, WIDE, type Session } from './browser.ts';
import { loadTestCore } from './core.ts';
import { storedDocs, type Doc } from './deskSession.ts';

const SHOTS = 'test-results';
const DOCS: Doc[] = [
  { id: 'a1', title: 'Nkanda ya ngai', latin: 'Mbote mama,\nnsango nini?', up: 1_700_000_000_000 },
  { id: 'a2', title: 'Nkanda ya ngai', latin: 'The same title, ZZZZ another text.', up: 1_700_000_100_000 },
  { id: 'a3', title: 'ñandú/é', latin: 'kiese 𝄞', up: 1_700_000_200_000 },
];

let mandombeText: (latin: string) => string = () => '';
beforeAll(async () => {
  mandombeText = (await loadTestCore()).mandombeText;
});

const utf8 = (s: string) => Buffer.from(s, 'utf8');

interface Layout {
  name: string;
  viewport: { width: number; height: number };
  /** Runs one of the file actions as a person finds it in this layout. */
  act(page: Page, label: string): Promise<void>;
  /** What the layout says after an action. */
  said(page: Page): Promise<string | null>;
}

const LAYOUTS: Layout[] = [
  {
    name: 'the desk',
    viewport: WIDE,
    async act(page, label) {
      await page.getByRole('button', { name: 'File', exact: true }).click();
      await page.getByRole('menuitem', { name: label }).click();
    },
    said: (page) => page.locator('.desk-note').textContent(),
  },
  {
    name: 'the phone',
    viewport: PHONE,
    async act(page, label) {
      if ((await page.locator('.docs-screen').count()) === 0) {
        await page.locator('.tab-btn', { hasText: 'Docs' }).click();
      }
      await page.locator('.docs-files').getByRole('button', { name: label }).click();
    },
    said: (page) => page.locator('.docs-files-said').textContent(),
  },
];

describe.each(LAYOUTS)('files on $name', (layout) => {
  let s: Session;
  beforeAll(async () => {
    s = await openSession({ viewport: layout.viewport });
  });
  afterAll(async () => s?.close());

  const open = async (docs: Doc[]) => {
    await seedStorage(s, { 'tulondo.docs': JSON.stringify(docs) });
    await gotoApp(s.page, s.server.url);
  };
  /** Runs an action that opens the file chooser and answers it with these files. */
  const choose = async (label: string, files: { name: string; buffer: Buffer }[]) => {
    const chooser = s.page.waitForEvent('filechooser');
    await layout.act(s.page, label);
    await (await chooser).setFiles(files.map((f) => ({ ...f, mimeType: 'text/plain' })));
  };
  /** Runs an action that saves a file; answers its name and bytes. */
  const download = async (label: string) => {
    const saved = s.page.waitForEvent('download');
    await layout.act(s.page, label);
    const d = await saved;
    return { name: d.suggestedFilename(), bytes: await readFile((await d.path())!) };
  };
  const said = (text: string) => expect.poll(() => layout.said(s.page)).toBe(text);
  const slug = layout.name.replace(/\W+/g, '-');

  it('opens text files as documents in the order chosen, and says what it could not open', async () => {
    await open([DOCS[0]]);
    await choose('Open text file…', [
      { name: 'Letter.txt', buffer: Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), utf8('Mbote\r\nmama')]) },
      { name: 'Kongo.mandombe.txt', buffer: utf8(mandombeText('Kongo dia ntotila')) },
      { name: 'broken.txt', buffer: Buffer.from([0x6d, 0xff, 0x62]) },
    ]);
    await said('2 files opened · broken.txt is not UTF-8 text and was not opened');
    await s.page.screenshot({ path: `${SHOTS}/files-opened-${slug}.png` });
    await expect
      .poll(async () => (await storedDocs(s.page)).map((d) => [d.title, d.latin]))
      .toEqual([
        ['Letter', 'Mbote\nmama'],
        ['Kongo', 'kongo dia ntotila'],
        [DOCS[0].title, DOCS[0].latin],
      ]);
    // The first file chosen is the current document.
    if (layout.viewport === WIDE) expect(await s.page.locator('.desk-title').inputValue()).toBe('Letter');
    else expect(await s.page.locator('.docs-files-cur').textContent()).toBe('Current document: Letter');

    await choose('Open text file…', [{ name: 'huge.txt', buffer: Buffer.alloc(16 * 1024 * 1024 + 1, 0x61) }]);
    await said('huge.txt is over 16 MB and was not opened');
    expect(await storedDocs(s.page)).toHaveLength(3);
  });

  it('opens one file straight into its document', async () => {
    await open([DOCS[0]]);
    await choose('Open text file…', [{ name: 'Nsango.md', buffer: utf8('# Nsango\nmbote') }]);
    const title = s.page.getByRole('textbox', { name: 'Title' });
    await expect.poll(() => title.inputValue()).toBe('Nsango');
    await expect.poll(async () => (await storedDocs(s.page))[0]).toMatchObject({ title: 'Nsango', latin: '# Nsango\nmbote' });
  });

  it('saves the current document as Latin text and as Mandombe text', async () => {
    await open([DOCS[2], DOCS[0]]);
    const latin = await download('Save as text…');
    expect(latin.name).toBe('ñandú_é.txt');
    expect(latin.bytes.toString('utf8')).toBe(DOCS[2].latin);
    await said('saved to ñandú_é.txt');
    const glyphs = await download('Save Mandombe text…');
    expect(glyphs.name).toBe('ñandú_é.mandombe.txt');
    expect(glyphs.bytes.toString('utf8')).toBe(mandombeText(DOCS[2].latin));
    await said('saved to ñandú_é.mandombe.txt');
  });

  it('backs up every document and restores them as they were, never over what is there', async () => {
    await open(DOCS);
    const backup = await download('Back up all documents…');
    const today = new Date();
    const two = (n: number) => String(n).padStart(2, '0');
    expect(backup.name).toBe(`tulondo-backup-${today.getFullYear()}-${two(today.getMonth() + 1)}-${two(today.getDate())}.zip`);
    await said(`saved to ${backup.name}`);
    // The texts stand in the archive as files, named after their titles.
    for (const name of ['Nkanda ya ngai.txt', 'Nkanda ya ngai (2).txt', 'ñandú_é.txt', 'documents.json']) {
      expect(backup.bytes.includes(utf8(name))).toBe(true);
    }

    // A fresh profile: the restored documents are the originals.
    await open([]);
    await choose('Restore from backup…', [{ name: backup.name, buffer: backup.bytes }]);
    await said('3 documents restored');
    await expect.poll(() => storedDocs(s.page)).toEqual(DOCS);
    if (layout.viewport === PHONE) {
      expect(await s.page.locator('.doc-card .doc-title').allTextContents()).toEqual(DOCS.map((d) => d.title));
    }
    await s.page.screenshot({ path: `${SHOTS}/files-restored-${slug}.png` });

    // Into a profile that holds them still, one changed since: nothing is replaced or doubled.
    const changed = { ...DOCS[1], latin: 'Written after the backup.', up: 1_800_000_000_000 };
    await open([DOCS[0], changed, DOCS[2]]);
    await choose('Restore from backup…', [{ name: backup.name, buffer: backup.bytes }]);
    await said('1 document restored · 2 already here');
    const after = await storedDocs(s.page);
    expect(after.slice(1)).toEqual([DOCS[0], changed, DOCS[2]]);
    expect(after[0]).toEqual({ ...DOCS[1], id: expect.not.stringMatching(/^a\d$/) });

    // Damaged: documents.json and one text file no longer match their checksums. The other
    // texts come back as documents named by their files.
    const damaged = Buffer.from(backup.bytes);
    for (let at = damaged.indexOf('ZZZZ'); at >= 0; at = damaged.indexOf('ZZZZ', at + 4)) damaged.write('YYYY', at);
    await open([]);
    await choose('Restore from backup…', [{ name: 'damaged.zip', buffer: damaged }]);
    await said('2 documents restored · 1 document could not be read');
    await s.page.screenshot({ path: `${SHOTS}/files-damaged-${slug}.png` });
    expect((await storedDocs(s.page)).map((d) => [d.title, d.latin])).toEqual([
      ['Nkanda ya ngai', DOCS[0].latin],
      ['ñandú_é', DOCS[2].latin],
    ]);

    // Not a backup at all: nothing is made.
    await choose('Restore from backup…', [{ name: 'letter.zip', buffer: utf8('Mbote mama') }]);
    await said('letter.zip is not a backup: it is not a ZIP archive');
    expect(await storedDocs(s.page)).toHaveLength(2);
  });
});

describe('the menus', () => {
  let s: Session;
  beforeAll(async () => {
    s = await openSession({ viewport: WIDE });
  });
  afterAll(async () => s?.close());

  it('lists the file actions in the File menu', async () => {
    await seedStorage(s, { 'tulondo.docs': JSON.stringify(DOCS) });
    await gotoApp(s.page, s.server.url);
    await s.page.getByRole('button', { name: 'File', exact: true }).click();
    expect(await s.page.getByRole('menu').getByRole('menuitem').allTextContents()).toEqual([
      'New documentCtrl+N',
      'Open text file…',
      'Delete this document',
      'Share',
      'Save as text…',
      'Save Mandombe text…',
      'Export readable page',
      'Export image',
      'PrintCtrl+P',
      'Import Boox',
      'Back up all documents…',
      'Restore from backup…',
    ]);
    await s.page.screenshot({ path: `${SHOTS}/files-menu.png` });
  });
});
