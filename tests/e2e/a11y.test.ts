// Accessibility as a person meets it: axe-core over every screen in the phone and the desktop
// window, light and dark, then the keyboard: Tab through a screen, press keys, see where the focus
// went and whether it can be seen.
import AxeBuilder from '@axe-core/playwright';
import type { ElementHandle, Locator, Page } from 'playwright-core';
import { resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { gotoApp, openSession, PHONE, WIDE, type Session } from './browser.ts';

const DOCS = [
  { id: 'a1', title: 'Mbote', latin: 'Mbote mama, nsango nini?\nKubi', up: 1 },
  { id: 'a2', title: '', latin: '', up: 2 },
];

/** Opens the app on our own documents and settings, on the Documents screen. */
async function start(page: Page, url: string, extra: Record<string, string> = {}): Promise<void> {
  await gotoApp(page, url);
  await page.evaluate(
    ([docs, items]) => {
      localStorage.clear();
      localStorage.setItem('tulondo.docs', docs);
      for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
    },
    [JSON.stringify(DOCS), extra] as const,
  );
  await page.reload();
  await page.locator('.docs-screen, .desk-editor').waitFor();
  await page.evaluate(() => document.fonts.ready);
}

const tab = (page: Page, name: string) => page.locator('.tab-btn', { hasText: name });

/** Chooses one of the fuzzer's seed notes on the Import Boox screen and waits for its review. */
async function reviewNote(page: Page): Promise<void> {
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: 'Choose a .note file' }).click(),
  ]);
  await chooser.setFiles(resolve(import.meta.dirname, '../../notes/fuzz/seeds/two-pages.note'));
  await page.locator('.boox-text').waitFor();
}

/** Every screen of the phone layout, reached the way a person reaches it. */
const PHONE_SCREENS: [string, Record<string, string>, (page: Page) => Promise<void>][] = [
  ['docs', {}, async () => {}],
  ['write with the grid keyboard', {}, async (page) => {
    await page.locator('.doc-open').first().click();
    await page.locator('.grid-kb').waitFor();
    // A pending consonant lights the vowel row: the look with the most coloured keys.
    await page.locator('.grid-kb-cell').first().click();
  }],
  ['write with Latin typing', { 'tulondo.kb': '"type"' }, async (page) => {
    await page.locator('.doc-open').first().click();
    await page.locator('.latin-type-area').waitFor();
  }],
  ['read', {}, async (page) => {
    await tab(page, 'Read').click();
    await page.locator('.read-screen textarea').fill('\u{E416}\u{E40E}');
  }],
  ['learn, answered wrong', {}, async (page) => {
    await tab(page, 'Learn').click();
    await page.locator('.quiz-answer', { hasText: 'ta' }).click();
  }],
  ['trace, checked', {}, async (page) => {
    await tab(page, 'Trace').click();
    await page.getByRole('button', { name: 'Check' }).click();
  }],
  ['translate', { 'tulondo.model': '"ready"' }, async (page) => {
    await tab(page, 'Translate').click();
    await page.getByRole('button', { name: 'Translate', exact: true }).last().click();
  }],
  ['settings', {}, async (page) => {
    await page.getByRole('button', { name: 'Settings' }).click();
    await page.locator('.settings-screen').waitFor();
  }],
  ['import boox with a note to review', {}, async (page) => {
    await page.getByRole('button', { name: 'Import Boox' }).click();
    await reviewNote(page);
  }],
];

const goTo = (name: string) => async (page: Page) => {
  await page.getByRole('button', { name: 'Go', exact: true }).click();
  await page.getByRole('menuitem', { name }).click();
};

/** Every screen of the workspace, reached through its menus. */
const DESK_SCREENS: typeof PHONE_SCREENS = [
  ['the desk editor with the Basa board', {}, async (page) => {
    await page.locator('.desk-editor').waitFor();
  }],
  ['the desk editor with the Latin keys and a menu open', { 'tulondo.desk': '{"input":"latin","view":"both"}' }, async (page) => {
    await page.getByRole('button', { name: 'View', exact: true }).click();
  }],
  ['read', {}, goTo('Read')],
  ['learn', {}, goTo('Learn')],
  ['trace', {}, goTo('Trace')],
  ['translate', { 'tulondo.model': '"ready"' }, goTo('Translate')],
  ['settings', {}, goTo('Settings')],
  ['import boox with a note to review', {}, async (page) => {
    await page.getByRole('button', { name: 'File', exact: true }).click();
    await page.getByRole('menuitem', { name: 'Import Boox' }).click();
    await reviewNote(page);
  }],
];

const VIEWS = [
  ['phone', 'light', PHONE, PHONE_SCREENS],
  ['phone', 'dark', PHONE, PHONE_SCREENS],
  ['desktop', 'light', WIDE, DESK_SCREENS],
  ['desktop', 'dark', WIDE, DESK_SCREENS],
] as const;

describe.each(VIEWS)('axe in the %s window, %s', (_name, colorScheme, viewport, screens) => {
  let s: Session;
  beforeAll(async () => {
    s = await openSession({ viewport, colorScheme });
  });
  afterAll(async () => s?.close());

  it.each(screens)('%s has no serious or critical violation', async (_screen, items, open) => {
    await start(s.page, s.server.url, items);
    await open(s.page);
    const result = await new AxeBuilder({ page: s.page }).analyze();
    const grave = result.violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id}: ${v.help} — ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    expect(grave).toEqual([]);
  });
});

/** What has the focus, as a short description a failure message can show. */
async function focused(page: Page): Promise<string> {
  return page.evaluate(() => {
    const el = document.activeElement;
    if (!el || el === document.body) return 'body';
    const name = el.getAttribute('aria-label') ?? el.textContent?.trim() ?? '';
    return `${el.tagName.toLowerCase()}.${[...el.classList].join('.')} "${name}"`;
  });
}

/** The painted pixels around an element, to compare its focused and unfocused looks. */
async function around(page: Page, el: ElementHandle): Promise<Buffer> {
  const b = (await el.boundingBox())!;
  const pad = 6;
  const vp = page.viewportSize()!;
  const x = Math.max(0, b.x - pad);
  const y = Math.max(0, b.y - pad);
  return page.screenshot({
    animations: 'disabled',
    clip: {
      x,
      y,
      width: Math.min(vp.width, b.x + b.width + pad) - x,
      height: Math.min(vp.height, b.y + b.height + pad) - y,
    },
  });
}

/**
 * Presses Tab until the focus comes back round to where it started, checking at every stop that
 * the focused control looks different from its unfocused self. Answers the controls reached.
 */
async function tabThrough(page: Page): Promise<string[]> {
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  const reached: string[] = [];
  for (let i = 0; i < 120; i++) {
    await page.keyboard.press('Tab');
    const here = await focused(page);
    // Past the last control the focus leaves the page for a step, then starts again at the top.
    if (here === 'body') continue;
    if (here === reached[0]) break;
    expect(reached, `${here} reached twice in one round`).not.toContain(here);
    reached.push(here);
    const el = (await page.evaluateHandle(() => document.activeElement)).asElement()!;
    await el.scrollIntoViewIfNeeded();
    const withRing = await around(page, el);
    await el.evaluate((e) => (e as HTMLElement).blur());
    const without = await around(page, el);
    // Back to where Tab left it; after keyboard focus the browser keeps showing the ring.
    await el.evaluate((e) => (e as HTMLElement).focus());
    await el.dispose();
    expect(withRing.equals(without), `no visible focus on ${here}`).toBe(false);
  }
  return reached;
}

/** Every enabled control on screen, described as `focused` describes them. */
async function controls(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    [...document.querySelectorAll<HTMLElement>('button, input, textarea, a[href], [tabindex="0"]')]
      .filter((el) => !(el as HTMLButtonElement).disabled && el.getClientRects().length > 0)
      .map((el) => {
        const name = el.getAttribute('aria-label') ?? el.textContent?.trim() ?? '';
        return `${el.tagName.toLowerCase()}.${[...el.classList].join('.')} "${name}"`;
      }),
  );
}

describe('with the keyboard', () => {
  let s: Session;
  beforeAll(async () => {
    s = await openSession({ viewport: PHONE });
  });
  afterAll(async () => s?.close());

  it.each(PHONE_SCREENS)(
    'every control of %s is reached by Tab and shows its focus',
    async (_screen, items, open) => {
      await start(s.page, s.server.url, items);
      await open(s.page);
      const reached = await tabThrough(s.page);
      expect([...reached].sort()).toEqual([...(await controls(s.page))].sort());
    },
  );

  it('the tab bar marks the current screen', async () => {
    await start(s.page, s.server.url);
    const current = () => s.page.locator('.tab-btn[aria-current="page"]').allTextContents();
    expect(await current()).toEqual([expect.stringContaining('Docs')]);
    await tab(s.page, 'Read').click();
    expect(await current()).toEqual([expect.stringContaining('Read')]);
  });

  it('each Delete names its document, Untitled when it has no title', async () => {
    await start(s.page, s.server.url);
    const names = await s.page.locator('.doc-delete').evaluateAll((els) =>
      els.map((e) => e.getAttribute('aria-label')),
    );
    expect(names).toEqual(['Delete Mbote', 'Delete Untitled']);
    await s.page.getByRole('button', { name: 'Delete Untitled', exact: true }).click();
    await expect.poll(() => s.page.locator('.doc-card').count()).toBe(1);
    expect(await s.page.locator('.doc-title').allTextContents()).toEqual(['Mbote']);
  });

  it('the title field is named Title, in the language of the interface', async () => {
    await start(s.page, s.server.url);
    await s.page.locator('.doc-open').nth(1).click();
    // The placeholder is what an empty title reads; the field's name stays what it is.
    const title = s.page.getByRole('textbox', { name: 'Title', exact: true });
    expect(await title.getAttribute('placeholder')).toBe('Untitled');
    expect(await s.page.getByRole('textbox', { name: 'Untitled' }).count()).toBe(0);
    await start(s.page, s.server.url, { 'tulondo.lang': '"fr"' });
    await s.page.locator('.doc-open').first().click();
    const titre = s.page.getByRole('textbox', { name: 'Titre', exact: true });
    expect(await titre.inputValue()).toBe('Mbote');
  });

  it('pressing grid keys keeps the focus on a key', async () => {
    await start(s.page, s.server.url);
    await s.page.locator('.doc-open').nth(1).click();
    const press = async (key: Locator) => {
      await key.focus();
      await s.page.keyboard.press('Enter');
    };
    const cell = (label: string) =>
      s.page.locator('.grid-kb-cell', { hasText: new RegExp(`${label}$`) });
    const echo = () => s.page.locator('.write-echo').textContent();

    // A consonant, then its vowel: the vowel row goes dark once the syllable is written, and the
    // focus goes back to the consonant for the next syllable.
    await press(cell('k'));
    await press(s.page.getByRole('button', { name: 'ku', exact: true }));
    await expect.poll(echo).toBe('ku');
    expect(await focused(s.page)).toMatch(/^button\.key-btn\.grid-kb-cell.* "k"$/);
    await s.page.keyboard.press('Enter');
    await press(s.page.getByRole('button', { name: 'ka', exact: true }));
    await expect.poll(echo).toBe('kuka');

    // ↵ has a name and writes a line break; the focus stays on it.
    await press(s.page.getByRole('button', { name: 'Line break', exact: true }));
    await expect.poll(echo).toBe('kuka\n');
    expect(await focused(s.page)).toMatch(/"Line break"$/);

    // A glide option replaces the stem and its strip goes away: the focus lands on space.
    await press(cell('b'));
    await press(s.page.getByRole('button', { name: 'bi', exact: true }));
    await press(s.page.getByRole('button', { name: 'bio', exact: true }));
    await expect.poll(echo).toBe('kuka\nbio');
    expect(await focused(s.page)).toMatch(/grid-kb-space/);
    await s.page.keyboard.press('Enter');
    await expect.poll(echo).toBe('kuka\nbio ');
  });

  it('the settings gear never covers the content as a screen scrolls', async () => {
    await start(s.page, s.server.url);
    await s.page.getByRole('button', { name: 'Settings' }).click();
    const covered = () =>
      s.page.evaluate(() => {
        const gear = document.querySelector('.gear-btn')!.getBoundingClientRect();
        const port = document.querySelector('.app-content')!.getBoundingClientRect();
        const hits: string[] = [];
        const hit = (r: DOMRect, what: string) => {
          // Only the part inside the scrolling area is painted.
          const top = Math.max(r.top, port.top);
          const bottom = Math.min(r.bottom, port.bottom);
          const across = r.left < gear.right && r.right > gear.left;
          if (top < bottom && across && top < gear.bottom && bottom > gear.top) hits.push(what);
        };
        const content = document.querySelector('.app-content')!;
        // Controls by their box; text by the boxes of its lines, not of the block holding it.
        for (const el of content.querySelectorAll<HTMLElement>('button, input, textarea')) {
          if (el.closest('.gear-btn') || el.getClientRects().length === 0) continue;
          hit(el.getBoundingClientRect(), el.getAttribute('aria-label') ?? el.textContent!.trim());
        }
        const walker = document.createTreeWalker(content, NodeFilter.SHOW_TEXT);
        for (let n = walker.nextNode(); n; n = walker.nextNode()) {
          if (!n.textContent!.trim() || n.parentElement!.closest('.gear-btn')) continue;
          const range = document.createRange();
          range.selectNodeContents(n);
          for (const r of range.getClientRects()) hit(r, n.textContent!.trim().slice(0, 30));
        }
        return hits;
      });
    const content = s.page.locator('.app-content');
    const height = await content.evaluate((el) => el.scrollHeight - el.clientHeight);
    expect(height).toBeGreaterThan(0);
    for (let y = 0; y <= height; y += 40) {
      await content.evaluate((el, top) => el.scrollTo(0, top), y);
      expect(await covered(), `scrolled ${y}px`).toEqual([]);
    }
  });
});
