// The phone Basa board on the Write screen of a window between 760 and 959 px wide: writing with
// it, the KIKAKU lock, group highlights, its inert keys, the half-composed syllable it shares with
// the grid keyboard, and the window narrowing below the board's width and widening again.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { gotoApp, openSession, type Session } from './browser.ts';

const BOARD_WINDOW = { width: 800, height: 900 };

let s: Session;
let errors: string[] = [];

beforeAll(async () => {
  s = await openSession({ viewport: BOARD_WINDOW });
  s.page.on('pageerror', (e) => errors.push(e.message));
  // Every key press is counted by the vibrations it asks for.
  await s.page.addInitScript(() => {
    const w = window as unknown as { __buzz: number };
    w.__buzz = 0;
    Object.defineProperty(navigator, 'vibrate', { value: () => ((w.__buzz += 1), true) });
  });
});
afterAll(async () => s?.close());
beforeEach(async () => {
  errors = [];
  await s.page.setViewportSize(BOARD_WINDOW);
});

/** Opens the Write screen on one document holding `latin`, with the Basa board stored. */
async function openBoard(page: Page, latin = ''): Promise<void> {
  await gotoApp(page, s.server.url);
  await page.evaluate((text) => {
    localStorage.clear();
    localStorage.setItem('tulondo.docs', JSON.stringify([{ id: 'b1', title: 'Basa', latin: text, up: 1 }]));
    localStorage.setItem('tulondo.kb', JSON.stringify('basa'));
  }, latin);
  await page.reload();
  await page.locator('.app-shell').waitFor();
  await page.getByRole('button', { name: 'Write' }).click();
  await page.locator('.basa-kb').waitFor();
}

const key = (page: Page, id: string) => page.locator(`.basa-kb [data-key="${id}"]`);
const storedLatin = (page: Page) =>
  page.evaluate(() => JSON.parse(localStorage.getItem('tulondo.docs') ?? '[]')[0]?.latin as string);
const buzz = (page: Page) => page.evaluate(() => (window as unknown as { __buzz: number }).__buzz);
const pendingKeys = (page: Page) =>
  page.locator('.basa-kb .basa-c.is-pending').evaluateAll((els) => els.map((e) => e.getAttribute('data-key')));
const highlighted = (page: Page) =>
  page
    .locator('.basa-kb .basa-c.is-highlighted')
    .evaluateAll((els) => els.map((e) => e.getAttribute('data-key')).sort());
const switcher = (page: Page, name: string) => page.locator('.kb-switch-btn', { hasText: name });

describe('phone Basa board', () => {
  it('writes a syllable, digits, spaces, a line break and deletes through the Write screen', async () => {
    const { page } = s;
    await openBoard(page);
    // Without a pending consonant the vowels cannot be pressed.
    await expect(key(page, 'v:A').isDisabled()).resolves.toBe(true);
    await key(page, 'c:B').click();
    expect(await pendingKeys(page)).toEqual(['c:B']);
    await expect(page.locator('.write-preview').count()).resolves.toBe(1);
    await key(page, 'v:A').click();
    expect(await pendingKeys(page)).toEqual([]);
    await expect(key(page, 'v:A').isDisabled()).resolves.toBe(true);
    await key(page, 'n:5').click();
    await key(page, 's:NZILA').click();
    await key(page, 'k:NZILA').click();
    await key(page, 'k:YINGETA').first().click();
    await key(page, 'k:YINGETA').last().click();
    await expect.poll(() => storedLatin(page)).toBe('ba5  \n\n');
    await key(page, 'k:VUTUKISA').click();
    await key(page, 'k:VUTUKISA').click();
    await expect.poll(() => storedLatin(page)).toBe('ba5  ');
    await expect(page.locator('.write-echo').textContent()).resolves.toBe('ba5  ');
    expect(errors).toEqual([]);
  });

  it('with the KIKAKU lock and the nasal switch on, dj writes ndj and leaves the pending consonant', async () => {
    const { page } = s;
    await openBoard(page, 'ko');
    // The nasal switch is the grid keyboard's: pick b there, turn nasal on, come back.
    await switcher(page, '⣿').click();
    await page.locator('.grid-kb-cell', { hasText: /^.b$/ }).click();
    await page.locator('.grid-kb-nasal').click();
    await switcher(page, '⌨').click();
    expect(await pendingKeys(page)).toEqual(['c:B']);
    await expect(key(page, 'c:D').getAttribute('title')).resolves.toBe('nd');

    const lock = page.locator('.basa-kb-lock');
    await lock.click();
    await expect(lock.getAttribute('aria-pressed')).resolves.toBe('true');
    await expect(key(page, 'k:KIKAKU').evaluate((e) => e.classList.contains('is-on'))).resolves.toBe(true);
    await key(page, 'c:C').click();
    await expect.poll(() => storedLatin(page)).toBe('kondj');
    expect(await pendingKeys(page)).toEqual(['c:B']);
    // The nasal switch stays on as well.
    await expect(key(page, 'c:B').getAttribute('title')).resolves.toBe('nb');
    await key(page, 'v:A').click();
    await expect.poll(() => storedLatin(page)).toBe('kondjmba');

    // The lock's own function key turns it off again; consonants then only pick.
    await key(page, 'k:KIKAKU').click();
    await expect(lock.getAttribute('aria-pressed')).resolves.toBe('false');
    await key(page, 'c:Q').click();
    await expect.poll(() => storedLatin(page)).toBe('kondjmba');
    expect(await pendingKeys(page)).toEqual(['c:Q']);
  });

  it('highlights a group on its key, clears it on a second tap, and moves it to another group', async () => {
    const { page } = s;
    await openBoard(page);
    await key(page, 'm:Nkenge').click();
    expect(await highlighted(page)).toEqual(['c:C', 'c:D', 'c:M', 'c:R', 'c:V']);
    await expect(key(page, 'm:Nkenge').getAttribute('aria-pressed')).resolves.toBe('true');
    await key(page, 'm:Nkenge').click();
    expect(await highlighted(page)).toEqual([]);
    await key(page, 'm:Nkenge').click();
    await key(page, 'm:Nsona').click();
    expect(await highlighted(page)).toEqual(['c:G', 'c:J', 'c:P', 'c:T', 'c:Y']);
    // The pending consonant's clay border wins over the highlight.
    await key(page, 'c:T').click();
    expect(await highlighted(page)).toEqual(['c:G', 'c:J', 'c:P', 'c:Y']);
    expect(await pendingKeys(page)).toEqual(['c:T']);
    await expect.poll(() => storedLatin(page)).toBe('');
  });

  it('cannot press the mauve keys, the unexplained function keys or a vowel with nothing pending', async () => {
    const { page } = s;
    await openBoard(page, 'mbote');
    const inert = page.locator(
      '.basa-kb .basa-f, .basa-kb [data-key="k:SOBA"], .basa-kb [data-key="k:TALA"], ' +
        '.basa-kb [data-key="k:*"], .basa-kb [data-key="k:⇤ ⇥"], .basa-kb [data-key="k:MVL | NSK"], .basa-kb .basa-v',
    );
    // 13 mauve keys, 2 SOBA, 2 TALA, *, ⇤ ⇥, MVL | NSK and the five vowels.
    expect(await inert.count()).toBe(25);
    const enabled = await inert.evaluateAll((els) => els.filter((e) => !(e as HTMLButtonElement).disabled).length);
    expect(enabled).toBe(0);
    const before = await buzz(page);
    for (const i of [0, 5, 13, 15, 24]) await inert.nth(i).click({ force: true });
    expect(await buzz(page)).toBe(before);
    await expect.poll(() => storedLatin(page)).toBe('mbote');
    // Every other key answers a press, with feedback, as a key button.
    const keys = page.locator('.basa-kb button');
    expect(await keys.evaluateAll((els) => els.every((e) => e.classList.contains('key-btn')))).toBe(true);
    await key(page, 'm:Konzo').click();
    expect(await buzz(page)).toBe(before + 1);
  });
});

describe('the board and the window width', () => {
  it('keeps a pending consonant between the grid keyboard and the Basa board', async () => {
    const { page } = s;
    await openBoard(page, 'a');
    await key(page, 'c:X').click();
    await switcher(page, '⣿').click();
    await expect(page.locator('.grid-kb-step').textContent()).resolves.toBe('vowel for ch');
    await expect(page.locator('.grid-kb-cell.is-pending').count()).resolves.toBe(1);
    await page.locator('.grid-kb-cell', { hasText: /^.k$/ }).click();
    await switcher(page, '⌨').click();
    expect(await pendingKeys(page)).toEqual(['c:K']);
    await key(page, 'v:U').click();
    await expect.poll(() => storedLatin(page)).toBe('aku');
  });

  it('falls back to the grid below 760 px with no kind highlighted, and comes back when widened', async () => {
    const { page } = s;
    await openBoard(page);
    await expect(switcher(page, '⌨').getAttribute('aria-pressed')).resolves.toBe('true');
    await key(page, 'c:L').click();

    await page.setViewportSize({ width: 759, height: 900 });
    await page.locator('.grid-kb').waitFor();
    await expect(page.locator('.basa-kb').count()).resolves.toBe(0);
    await expect(page.locator('.kb-switch-btn').allTextContents()).resolves.toEqual(['⣿', '✎', 'abc']);
    await expect(page.locator('.kb-switch-btn.is-current').count()).resolves.toBe(0);
    // The half-composed syllable stays on the grid.
    await expect(page.locator('.grid-kb-step').textContent()).resolves.toBe('vowel for l');
    await expect(page.evaluate(() => localStorage.getItem('tulondo.kb'))).resolves.toBe('"basa"');

    await page.setViewportSize({ width: 760, height: 900 });
    await page.locator('.basa-kb').waitFor();
    await expect(switcher(page, '⌨').getAttribute('aria-pressed')).resolves.toBe('true');
    await expect(switcher(page, '⌨').getAttribute('title')).resolves.toBe('Basa board');
    expect(await pendingKeys(page)).toEqual(['c:L']);
  });

  it('stretches every row to the board width, its keys in proportion, all 46 px high', async () => {
    const { page } = s;
    await openBoard(page);
    const rows = await page.locator('.basa-kb-row').evaluateAll((els) =>
      els.map((row) => {
        const r = row.getBoundingClientRect();
        const keys = [...row.children].map((k) => k.getBoundingClientRect());
        return {
          left: Math.round(keys[0].left - r.left),
          right: Math.round(r.right - keys[keys.length - 1].right),
          width: r.width,
          heights: [...new Set(keys.map((k) => k.height))],
          widths: keys.map((k) => k.width),
        };
      }),
    );
    expect(rows).toHaveLength(5);
    for (const row of rows) {
      expect([row.left, row.right, row.heights]).toEqual([0, 0, [46]]);
    }
    // Row 5: TALA is 1 wide and the space bar 4.2, with 4 px between keys.
    const [tala, , , , space] = rows[4].widths;
    const unit = (rows[4].width - 10 * 4) / 14.2;
    expect(tala).toBeCloseTo(unit, 0);
    expect(space).toBeCloseTo(4.2 * unit, 0);
  });
});
