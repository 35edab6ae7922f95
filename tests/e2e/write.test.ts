// The Write screen as a person uses it on a phone-sized window: the two-tap grid keyboard,
// Latin typing, the glide strip, the automatic size, sharing, and a first input into an empty
// document list.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { gotoApp, openSession, paintedPixels, PHONE, type Session } from './browser.ts';

let s: Session;
let errors: string[] = [];

beforeAll(async () => {
  s = await openSession();
  s.page.on('pageerror', (e) => errors.push(e.message));
});
afterAll(async () => s?.close());
beforeEach(() => {
  errors = [];
});
afterEach(async () => {
  await s.page.setViewportSize(PHONE);
  await s.page.emulateMedia({ colorScheme: 'light' });
});

interface Setup {
  /** Stored documents; omitted, the first document is one titled "Test" holding `latin`. */
  docs?: { id: string; title: string; latin: string; up: number }[];
  latin?: string;
  kb?: string;
  color?: boolean;
  theme?: string;
  eink?: boolean;
}

/** Opens the app on stored data of our own, then goes to the Write tab. */
async function openWrite(page: Page, setup: Setup = {}): Promise<void> {
  await gotoApp(page, s.server.url);
  await page.evaluate((o) => {
    localStorage.clear();
    const docs = o.docs ?? [{ id: 'w1', title: 'Test', latin: o.latin ?? '', up: 1 }];
    localStorage.setItem('tulondo.docs', JSON.stringify(docs));
    if (o.kb) localStorage.setItem('tulondo.kb', JSON.stringify(o.kb));
    if (o.color) localStorage.setItem('tulondo.color', 'true');
    if (o.theme) localStorage.setItem('tulondo.theme', JSON.stringify(o.theme));
    if (o.eink) localStorage.setItem('tulondo.einkMode', 'true');
  }, setup);
  await page.reload();
  await page.locator('.app-shell').waitFor();
  await page.getByRole('button', { name: 'Write' }).click();
  await page.locator('.write-screen').waitFor();
}

const echo = (page: Page) => page.locator('.write-echo').textContent();
const storedDocs = (page: Page) =>
  page.evaluate(() => JSON.parse(localStorage.getItem('tulondo.docs') ?? 'null'));
const cell = (page: Page, label: string) =>
  page.locator('.grid-kb-cell', { has: page.locator('.grid-kb-label', { hasText: new RegExp(`^${label}$`) }) });
const vowel = (page: Page, label: string) =>
  page.locator('.grid-kb-vowel', { has: page.locator('.grid-kb-label', { hasText: new RegExp(`^${label}$`) }) });
const step = (page: Page) => page.locator('.grid-kb-step').textContent();
// Whether the caret is in view reaches the pane through an intersection observer, whose note
// comes with a frame after a scroll; a busy machine can take longer than any fixed wait.
const scrollNoticed = (page: Page) =>
  page.evaluate(
    () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 0)))),
  );
const box = async (page: Page, selector: string) =>
  (await page.locator(selector).first().boundingBox())!;

/** A CSS colour as the page paints it, as [r, g, b]. */
const rgbOf = (page: Page, color: string) =>
  page.evaluate((c) => {
    const ctx = document.createElement('canvas').getContext('2d')!;
    ctx.fillStyle = c;
    ctx.fillRect(0, 0, 1, 1);
    return [...ctx.getImageData(0, 0, 1, 1).data.slice(0, 3)];
  }, color);
const near = (a: number[], b: number[], tolerance = 3) =>
  a.every((v, i) => Math.abs(v - b[i]) <= tolerance);

describe('grid keyboard', () => {
  it('writes a nasal syllable in two taps and turns the switch off', async () => {
    const { page } = s;
    await openWrite(page, { latin: 'ko ' });
    await page.getByRole('button', { name: 'ᴺ nasal' }).click();
    await expect(cell(page, 'nb').count()).resolves.toBe(1);
    await cell(page, 'nb').click();
    expect(await step(page)).toBe('vowel for nb');
    // The pending consonant is previewed in the glyph view, nasal.
    await expect(page.locator('.write-preview').count()).resolves.toBe(1);
    await vowel(page, 'mba').click();

    expect(await echo(page)).toBe('ko mba');
    expect(await page.getByRole('button', { name: 'ᴺ nasal' }).getAttribute('aria-pressed')).toBe('false');
    expect(await step(page)).toBe('pick a consonant (mvuala)');
    await expect(page.locator('.write-preview').count()).resolves.toBe(0);
    await expect.poll(async () => (await storedDocs(page))[0].latin).toBe('ko mba');
    await page.screenshot({ path: 'test-results/write-grid.png' });
  });

  it('takes back a pending consonant with ⌫ before any text, and drops it for another input', async () => {
    const { page } = s;
    await openWrite(page, { latin: 'ko ' });
    const bksp = page.getByRole('button', { name: '⌫ vutukisa' });
    await cell(page, 'b').click();
    await expect(page.locator('.write-preview').count()).resolves.toBe(1);
    await bksp.click();
    expect(await step(page)).toBe('pick a consonant (mvuala)');
    await expect(page.locator('.write-preview').count()).resolves.toBe(0);
    expect(await echo(page)).toBe('ko ');
    // With nothing pending, ⌫ removes text again.
    await bksp.click();
    await expect.poll(() => echo(page)).toBe('ko');

    // Pending when the person turns to Latin typing: the grey glyph goes, and stays gone back
    // on the grid.
    await cell(page, 'k').click();
    await expect(page.locator('.write-preview').count()).resolves.toBe(1);
    await page.getByRole('button', { name: 'Latin typing' }).click();
    await expect.poll(() => page.locator('.write-preview').count()).toBe(0);
    await page.getByRole('button', { name: 'Two-tap grid' }).click();
    expect(await step(page)).toBe('pick a consonant (mvuala)');
    await expect(page.locator('.grid-kb-cell.is-pending').count()).resolves.toBe(0);
    await expect(page.locator('.write-preview').count()).resolves.toBe(0);
    await expect.poll(async () => (await storedDocs(page))[0].latin).toBe('ko');
  });

  it('offers no vowel before a consonant, and moves the choice between consonants', async () => {
    const { page } = s;
    await openWrite(page, { latin: 'ko' });
    const keys = page.locator('.grid-kb-vowel');
    await expect(keys.count()).resolves.toBe(6);
    for (let i = 0; i < 6; i++) expect(await keys.nth(i).isDisabled()).toBe(true);
    expect(await keys.nth(5).locator('.grid-kb-glyph').textContent()).toBe('');
    await keys.nth(0).click({ force: true });
    expect(await echo(page)).toBe('ko');

    await cell(page, 'b').click();
    await cell(page, 'k').click();
    await expect(page.locator('.grid-kb-cell.is-pending').count()).resolves.toBe(1);
    expect(await page.locator('.grid-kb-cell.is-pending .grid-kb-label').textContent()).toBe('k');
    expect(await echo(page)).toBe('ko');
    await vowel(page, 'ku').click();
    expect(await echo(page)).toBe('koku');
  });

  it.each(['dj', 'ch', 'tch'])('keeps %s pending: it has no bare syllable', async (c) => {
    const { page } = s;
    await openWrite(page, { latin: '' });
    await cell(page, c).click();
    expect(await step(page)).toBe(`vowel for ${c}`);
    const bare = vowel(page, 'bare');
    expect(await bare.isDisabled()).toBe(true);
    await bare.click({ force: true });
    expect(await echo(page)).toBe('');
    expect(await step(page)).toBe(`vowel for ${c}`);
    await vowel(page, `${c}a`).click();
    expect(await echo(page)).toBe(`${c}a`);
  });

  it('writes a bare consonant, spaces, line breaks and deletes', async () => {
    const { page } = s;
    await openWrite(page, { latin: '' });
    await cell(page, 'm').click();
    await vowel(page, 'bare').click();
    await page.getByRole('button', { name: 'space' }).click();
    await page.getByRole('button', { name: 'Line break' }).click();
    expect(await echo(page)).toBe('m \n');
    await page.getByRole('button', { name: '⌫ vutukisa' }).click();
    await page.getByRole('button', { name: '⌫ vutukisa' }).click();
    expect(await echo(page)).toBe('m');
  });

  it('offers the glide strip after bi and swallows it into the chosen zita', async () => {
    const { page } = s;
    await openWrite(page, { latin: 'kubi' });
    const strip = page.locator('.grid-kb-glide');
    expect(await strip.locator('.grid-kb-caption').textContent()).toBe('bi + vowel → one zita');
    expect(await strip.locator('.grid-kb-label').allTextContents()).toEqual([
      'bia', 'bie', 'bii', 'bio', 'biu',
    ]);
    // A glide option leaves a pending consonant and the nasal switch as they were.
    await cell(page, 'd').click();
    await page.getByRole('button', { name: 'ᴺ nasal' }).click();
    await strip.getByRole('button', { name: 'bio' }).click();
    expect(await echo(page)).toBe('kubio');
    expect(await step(page)).toBe('vowel for nd');
    await page.screenshot({ path: 'test-results/write-glide.png' });
  });

  it('shows no glide strip after mbi', async () => {
    const { page } = s;
    await openWrite(page, { latin: 'mbi' });
    await expect(page.locator('.grid-kb-glide').count()).resolves.toBe(0);
  });
});

describe('key feedback', () => {
  it('vibrates and clicks on every enabled key, also when nothing changes, never on a disabled one', async () => {
    const { page } = s;
    await page.addInitScript(() => {
      const w = window as unknown as { __buzz: number[]; __contexts: number; __voices: number };
      w.__buzz = [];
      w.__contexts = 0;
      w.__voices = 0;
      Object.defineProperty(navigator, 'vibrate', {
        value: (ms: number) => (w.__buzz.push(ms), true),
      });
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor() {
          super();
          w.__contexts += 1;
        }
        override createOscillator() {
          w.__voices += 1;
          return super.createOscillator();
        }
      };
    });
    await openWrite(page, { latin: '' });
    const feedback = () =>
      page.evaluate(() => {
        const w = window as unknown as { __buzz: number[]; __contexts: number; __voices: number };
        return { buzz: w.__buzz, contexts: w.__contexts, clicks: w.__voices };
      });
    // ⌫ on an empty text and the pending consonant tapped again change nothing, yet answer.
    await page.getByRole('button', { name: '⌫ vutukisa' }).click();
    await vowel(page, 'i').click({ force: true });
    await cell(page, 'b').click();
    await cell(page, 'b').click();
    expect(await feedback()).toEqual({ buzz: [10, 10, 10], contexts: 1, clicks: 3 });
    expect(await echo(page)).toBe('');
  });
});

describe('keyboard switcher', () => {
  it.each(['basa'])('shows the grid for a stored %s, with no kind highlighted', async (kb) => {
    const { page } = s;
    await openWrite(page, { kb });
    await expect(page.locator('.grid-kb').count()).resolves.toBe(1);
    await expect(page.locator('.kb-switch-btn.is-current').count()).resolves.toBe(0);
    await expect(page.locator('.kb-switch-btn').count()).resolves.toBe(3);
  });
});

describe('glyph view', () => {
  it.each([
    [0, 56],
    [25, 56],
    [26, 55],
    [108, 21],
    [109, 20],
    [400, 20],
  ])('sets a text of %i characters at %i px', async (length, px) => {
    const { page } = s;
    await openWrite(page, { latin: 'ba'.repeat(length).slice(0, length) });
    const count = await page.locator('.write-count').textContent();
    expect(count).toMatch(new RegExp(`^${px}px · \\d+ mazita$`));
    const size = await page.locator('.write-glyphs').evaluate((el) => el.style.fontSize);
    expect(size).toBe(`${px}px`);
  });

  it('counts the zita alone and follows a manual size until AUTO', async () => {
    const { page } = s;
    await openWrite(page, { latin: 'kubi xh 3' });
    // ku bi · x h · 3: the spaces, the letters left in Latin and the numeral are no zita.
    expect(await page.locator('.write-count').textContent()).toBe('56px · 2 mazita');
    await page.getByRole('slider', { name: 'Text size' }).fill('30');
    expect(await page.locator('.write-count').textContent()).toBe('30px · 2 mazita');
    expect(await page.evaluate(() => localStorage.getItem('tulondo.writeFontSize'))).toBe('30');
    await page.getByRole('button', { name: 'AUTO' }).click();
    expect(await page.locator('.write-count').textContent()).toBe('56px · 2 mazita');
    await expect(page.getByRole('button', { name: 'AUTO' }).count()).resolves.toBe(0);
  });

  it('draws letters without a zita small, red and in the serif face, colour or not', async () => {
    const { page } = s;
    await openWrite(page, { latin: 'kubi xh' });
    for (const colour of [false, true]) {
      const flag = page.locator('.write-glyphs .wg-flag').first();
      expect(await flag.textContent()).toBe('x');
      const style = await flag.evaluate((el) => {
        const cs = getComputedStyle(el);
        const view = getComputedStyle(el.closest('.write-glyphs')!);
        // The built style sheet may spell the colour in another space: compare pixels.
        const rgb = (color: string) => {
          const ctx = document.createElement('canvas').getContext('2d')!;
          ctx.fillStyle = color;
          ctx.fillRect(0, 0, 1, 1);
          return [...ctx.getImageData(0, 0, 1, 1).data.slice(0, 3)];
        };
        const [a, b] = [rgb(cs.color), rgb('oklch(0.55 0.17 28)')];
        return {
          font: cs.fontFamily,
          size: parseFloat(cs.fontSize) / parseFloat(view.fontSize),
          red: a.every((v, i) => Math.abs(v - b[i]) <= 2),
        };
      });
      expect(style.font).toContain('Liberation Serif');
      expect(style.size).toBeCloseTo(0.7, 2);
      expect(style.red).toBe(true);
      if (!colour) await page.getByRole('button', { name: 'COLOR' }).click();
    }
    // With colour on, zita take their group's ink.
    const zita = page.locator('.wg-chunk > span').first();
    expect(await zita.getAttribute('style')).toContain('oklch');
    await page.screenshot({ path: 'test-results/write-flags.png' });
  });
});

describe('sharing', () => {
  it('falls back to the clipboard and says "Copied" for a moment', async () => {
    const { page, context } = s;
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: s.server.url });
    await openWrite(page, { latin: 'kubi' });
    // Chromium on Linux has no share sheet; make sure of it.
    await page.evaluate(() => Object.defineProperty(navigator, 'share', { value: undefined }));
    const share = page.locator('.write-share');
    await share.click();
    await expect.poll(() => share.textContent()).toBe('Copied');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const glyphs = await page.locator('.write-glyphs').evaluate((el) =>
      [...el.querySelectorAll('.wg-chunk')].map((s) => s.textContent).join(''),
    );
    expect(copied).toBe(`${glyphs}\n\n(kubi)`);
    await expect.poll(() => share.textContent(), { timeout: 4000 }).toBe('Share');
  });

  it('says "Couldn\'t share" when the clipboard refuses', async () => {
    const { page } = s;
    await openWrite(page, { latin: 'kubi' });
    await page.evaluate(() => {
      Object.defineProperty(navigator, 'share', { value: undefined });
      Object.defineProperty(navigator, 'clipboard', {
        value: { writeText: () => Promise.reject(new Error('denied')) },
      });
    });
    await page.locator('.write-share').click();
    await expect.poll(() => page.locator('.write-share').textContent()).toBe("Couldn't share");
  });
});

describe('Latin typing', () => {
  it('replaces the whole text as typed, grows, and keeps the kind', async () => {
    const { page } = s;
    await openWrite(page, { latin: 'ko', kb: 'type' });
    const area = page.getByRole('textbox', { name: 'type in Latin — transliterates live' });
    expect(await area.inputValue()).toBe('ko');
    const before = (await area.boundingBox())!.height;
    await area.press('End');
    await area.pressSequentially(' mbote\nnsango\nnini\nkiese');
    // The glyphs and the echo follow the text area once its frame is painted.
    await expect.poll(() => echo(page)).toBe('ko mbote\nnsango\nnini\nkiese');
    expect((await area.boundingBox())!.height).toBeGreaterThan(before);
    // The area is as tall as its text, borders included: nothing is left to scroll.
    expect(await area.evaluate((el) => el.scrollHeight - el.clientHeight)).toBe(0);
    await area.evaluate((el) => (el.scrollTop = 10));
    expect(await area.evaluate((el) => el.scrollTop)).toBe(0);
    await expect.poll(async () => (await storedDocs(page))[0].latin).toBe('ko mbote\nnsango\nnini\nkiese');
    await page.screenshot({ path: 'test-results/write-type.png' });
    // An edit inside the text keeps the caret where it was.
    await area.press('Control+Home');
    await area.pressSequentially('a');
    await area.press('ArrowRight');
    await area.pressSequentially('b');
    await expect.poll(() => echo(page)).toBe('akbo mbote\nnsango\nnini\nkiese');
    await page.getByRole('button', { name: 'Two-tap grid' }).click();
    expect(await page.evaluate(() => localStorage.getItem('tulondo.kb'))).toBe('"grid"');
    await expect(page.locator('.grid-kb').count()).resolves.toBe(1);
  });

  it('shows what was typed far below the glyphs once they are scrolled back into view', async () => {
    const { page } = s;
    // Many lines: those out of view skip layout, the last one among them while the reader is
    // far up in the text.
    const latin = 'mbote mama nsango nini\n'.repeat(300) + 'kiese';
    await openWrite(page, { latin, kb: 'type' });
    const area = page.getByRole('textbox', { name: 'type in Latin — transliterates live' });
    await area.evaluate((el: HTMLTextAreaElement) => {
      el.focus();
      el.setSelectionRange(el.value.length, el.value.length);
    });
    const outOfView = () =>
      page.evaluate(() => {
        const caret = document.querySelector('.write-caret')!.getBoundingClientRect();
        return caret.top > document.querySelector('.write-pane')!.getBoundingClientRect().bottom;
      });
    // Opening shows the caret at the end; on a busy machine that may come after a first scroll
    // up, so the reader scrolls up until the caret is out of view.
    await expect
      .poll(async () => {
        await page.locator('.write-pane').evaluate((el) => el.scrollTo(0, 0));
        await scrollNoticed(page);
        return outOfView();
      })
      .toBe(true);
    await page.keyboard.type(' kubi');
    expect(await outOfView()).toBe(true);
    // The echo follows the text area a frame after the key's paint.
    await expect.poll(async () => (await echo(page))!.endsWith('kiese kubi')).toBe(true);

    await page.locator('.write-caret').evaluate((el) => el.scrollIntoView({ block: 'center' }));
    await page.evaluate(
      () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))),
    );
    const seen = await page.evaluate(() => {
      const caret = document.querySelector('.write-caret')!;
      const c = caret.getBoundingClientRect();
      const card = document.querySelector('.write-glyphs')!.getBoundingClientRect();
      const spans = [...document.querySelectorAll('.write-glyphs .wg-chunk > span')];
      const last = spans[spans.length - 1].getBoundingClientRect();
      return {
        caret: { x: c.x, y: c.y, width: c.width, height: c.height },
        glyphs: { x: last.x, y: last.y, width: last.width, height: last.height },
        inCard: c.top >= card.top && c.bottom <= card.bottom,
        hit: document.elementFromPoint(c.x + c.width / 2, c.y + c.height / 2) === caret,
        // The last zita, the caret right after it on the same line.
        adjacent: Math.abs(last.right - c.left) < 2 && c.top < last.bottom && c.bottom > last.top,
      };
    });
    expect(seen).toMatchObject({ inCard: true, hit: true, adjacent: true });
    // As painted: the caret bar in clay, and ink where the new zita stands.
    const clay = await rgbOf(page, 'oklch(52% 0.14 42)');
    const caretPixels = await paintedPixels(page, seen.caret);
    const clayPixels = caretPixels.filter((p) => near(p, clay, 12));
    expect(clayPixels.length).toBeGreaterThan(caretPixels.length / 2);
    const ink = await rgbOf(page, '#17130e');
    const glyphPixels = await paintedPixels(page, seen.glyphs);
    expect(glyphPixels.filter((p) => near(p, ink, 40)).length).toBeGreaterThan(10);
    expect(errors).toEqual([]);
  });

  it('creates a document for the first input when there is none', async () => {
    const { page } = s;
    await openWrite(page, { docs: [], kb: 'type' });
    const area = page.getByRole('textbox', { name: 'type in Latin — transliterates live' });
    await area.pressSequentially('mbote');
    await expect.poll(() => echo(page)).toBe('mbote');
    await expect.poll(() => storedDocs(page)).toMatchObject([{ latin: 'mbote' }]);
  });

  it('keeps the nasal switch across a switch to Latin typing, but not the pending consonant', async () => {
    const { page } = s;
    await openWrite(page, { latin: '' });
    await page.getByRole('button', { name: 'ᴺ nasal' }).click();
    await cell(page, 'nk').click();
    await page.getByRole('button', { name: 'Latin typing' }).click();
    await page.getByRole('button', { name: 'Two-tap grid' }).click();
    expect(await step(page)).toBe('pick a consonant (mvuala)');
    expect(await page.getByRole('button', { name: 'ᴺ nasal' }).getAttribute('aria-pressed')).toBe('true');
    await cell(page, 'nk').click();
    await vowel(page, 'nka').click();
    expect(await echo(page)).toBe('nka');
  });
});

describe('a very long text in the Latin text area', () => {
  // Longer than the area holds whole at first: it opens with the text's end, from a line start.
  const line = 'mbote mama nsango nini\n';
  const latin = line.repeat(12_000) + 'kiese';
  const areaOf = (page: Page) =>
    page.getByRole('textbox', { name: 'type in Latin — transliterates live' });
  const stored = async (page: Page) => ((await storedDocs(page)) as { latin: string }[])[0].latin;

  it('stores every edit whole, and takes in the rest before a key reaches its start', async () => {
    const { page } = s;
    await openWrite(page, { latin, kb: 'type' });
    const area = areaOf(page);
    const shown = await area.inputValue();
    expect(shown.length).toBeLessThan(latin.length);
    expect(latin.endsWith(shown) && latin[latin.length - shown.length - 1]).toBe('\n');
    await area.focus();
    await area.press('End');
    await page.keyboard.type(' kubi');
    await expect.poll(() => stored(page)).toBe(`${latin} kubi`);
    await expect.poll(() => echo(page)).toBe(`${latin} kubi`);
    // At the start of what the area shows, Backspace joins the line to the one before it.
    await area.press('Control+Home');
    await area.press('Backspace');
    const joined = `${latin.slice(0, -(shown.length + 1))}${shown} kubi`;
    await expect.poll(() => stored(page)).toBe(joined);
    expect(await area.inputValue()).toBe(joined);
    expect(errors).toEqual([]);
  });

  it('selects all of it, not only what it shows', async () => {
    const { page } = s;
    await openWrite(page, { latin, kb: 'type' });
    const area = areaOf(page);
    await area.focus();
    await area.press('Control+a');
    await page.keyboard.type('x');
    await expect.poll(() => stored(page)).toBe('x');
    expect(await area.inputValue()).toBe('x');
  });
});

describe('title and status', () => {
  it('edits the title and shows saving, then saved', async () => {
    const { page } = s;
    await openWrite(page, { latin: '' });
    const title = page.getByRole('textbox', { name: 'Title' });
    await title.fill('Mbote ya ngai');
    expect(await page.locator('.write-status').textContent()).toBe('Saving…');
    await expect.poll(() => page.locator('.write-status').textContent()).toBe('Saved');
    expect((await storedDocs(page))[0].title).toBe('Mbote ya ngai');
    expect(errors).toEqual([]);
  });
});

describe('storing', () => {
  it('writes a burst of keys once a frame, and at once when the page goes away', async () => {
    const { page } = s;
    await openWrite(page, { latin: '', kb: 'type' });
    // All in one task, with no frame in between: the input events, then the page being left.
    const seen = await page.evaluate(() => {
      const area = document.querySelector<HTMLTextAreaElement>('#write-latin')!;
      const stored = () => JSON.parse(localStorage.getItem('tulondo.docs')!)[0].latin as string;
      const writes: string[] = [];
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k: string, v: string) {
        if (k === 'tulondo.docs') writes.push(v);
        setItem.call(this, k, v);
      };
      for (const text of ['m', 'mb', 'mbo', 'mbot', 'mbote']) {
        area.value = text;
        area.dispatchEvent(new Event('input', { bubbles: true }));
      }
      const beforeLeaving = stored();
      window.dispatchEvent(new Event('pagehide'));
      return { beforeLeaving, afterLeaving: stored(), writes: writes.length };
    });
    expect(seen).toEqual({ beforeLeaving: '', afterLeaving: 'mbote', writes: 1 });
  });

  it('writes after the frame that shows the keys, not before it is painted', async () => {
    const { page } = s;
    await openWrite(page, { latin: '', kb: 'type' });
    const seen = await page.evaluate(
      () =>
        new Promise<{ inFrame: string; afterFrame: string; echoInFrame: string; echoAfter: string }>((done) => {
          const area = document.querySelector<HTMLTextAreaElement>('#write-latin')!;
          const stored = () => JSON.parse(localStorage.getItem('tulondo.docs')!)[0].latin as string;
          const echo = () => document.querySelector('.write-echo')!.textContent ?? '';
          area.value = 'mbote';
          area.dispatchEvent(new Event('input', { bubbles: true }));
          // Asked for after the input, so it runs after every frame callback the input asked for.
          requestAnimationFrame(() => {
            const inFrame = stored();
            const echoInFrame = echo();
            setTimeout(() => done({ inFrame, afterFrame: stored(), echoInFrame, echoAfter: echo() }), 50);
          });
        }),
    );
    expect(seen).toEqual({ inFrame: '', afterFrame: 'mbote', echoInFrame: '', echoAfter: 'mbote' });
  });
});

describe('layout', () => {
  const keyboardWhole = (page: Page) =>
    page.evaluate(() => {
      const r = (sel: string) => document.querySelector(sel)!.getBoundingClientRect();
      const content = document.querySelector('.app-content')!;
      const pane = r('.write-pane');
      const caret = r('.write-caret');
      return {
        // The keyboard's last row ends above the tab bar, and nothing needs scrolling to get there.
        bottomRowAboveTabs: r('.grid-kb-bottom').bottom <= r('.tab-bar').top,
        keyboardMeetsTabs: Math.abs(r('.write-keyboard').bottom - r('.tab-bar').top) < 1,
        contentScrolls: content.scrollHeight > content.clientHeight,
        caretInPane: caret.top >= pane.top - 0.5 && caret.bottom <= pane.bottom + 0.5,
      };
    });

  it.each([
    ['phone', PHONE],
    ['short window', { width: 900, height: 800 }],
  ])('keeps the whole keyboard above the tab bar on a %s, the glyphs scrolling above it', async (_, size) => {
    const { page } = s;
    await page.setViewportSize(size);
    const whole = {
      bottomRowAboveTabs: true,
      keyboardMeetsTabs: true,
      contentScrolls: false,
      caretInPane: true,
    };
    await openWrite(page, { latin: '' });
    expect(await keyboardWhole(page)).toEqual(whole);
    // One syllable written, then a text long enough to fill the pane, with the glide strip.
    await cell(page, 'b').click();
    await vowel(page, 'ba').click();
    expect(await keyboardWhole(page)).toEqual(whole);
    await openWrite(page, { latin: 'Mbote mama, nsango nini? '.repeat(12) + 'kubi' });
    await expect(page.locator('.grid-kb-glide').count()).resolves.toBe(1);
    expect(await keyboardWhole(page)).toEqual(whole);
    await cell(page, 'k').click();
    expect(await keyboardWhole(page)).toEqual(whole);
    const pane = page.locator('.write-pane');
    expect(await pane.evaluate((el) => el.scrollHeight > el.clientHeight)).toBe(true);
  });

  it('keeps the end in view while writing, but leaves a reader who scrolled up where they are', async () => {
    const { page } = s;
    await openWrite(page, { latin: 'Mbote mama, nsango nini? '.repeat(12) });
    const pane = page.locator('.write-pane');
    const space = page.getByRole('button', { name: 'space' });
    for (let i = 0; i < 3; i++) {
      await cell(page, 'n').click();
      await vowel(page, 'na').click();
      await page.getByRole('button', { name: 'Line break' }).click();
    }
    // The pane brings the caret back into view in the frame after the card grows.
    await expect.poll(async () => (await keyboardWhole(page)).caretInPane).toBe(true);
    await pane.evaluate((el) => el.scrollTo(0, 0));
    await scrollNoticed(page);
    await space.click();
    await page.getByRole('button', { name: 'Line break' }).click();
    expect(await pane.evaluate((el) => el.scrollTop)).toBe(0);
    // Back at the end, the pane follows again.
    await page.locator('.write-caret').scrollIntoViewIfNeeded();
    await scrollNoticed(page);
    for (let i = 0; i < 3; i++) await page.getByRole('button', { name: 'Line break' }).click();
    // The pane brings the caret back into view in the frame after the card grows.
    await expect.poll(async () => (await keyboardWhole(page)).caretInPane).toBe(true);
  });

  it('holds header, slider and text area in place while a long Latin text is typed', async () => {
    const { page } = s;
    await openWrite(page, { latin: '', kb: 'type' });
    const area = page.getByRole('textbox', { name: 'type in Latin — transliterates live' });
    const where = () =>
      page.evaluate(() => {
        const r = (sel: string) => document.querySelector(sel)!.getBoundingClientRect();
        const content = document.querySelector('.app-content')!;
        const pane = r('.write-pane');
        const caret = r('.write-caret');
        const gear = r('.gear-btn');
        const glyphs = r('.write-glyphs');
        const visibleGlyphs = { top: Math.max(glyphs.top, pane.top), bottom: Math.min(glyphs.bottom, pane.bottom) };
        return {
          titleTop: Math.round(r('.write-title').top),
          sliderTop: Math.round(r('.write-size').top),
          areaAboveTabs: r('.latin-type-area').bottom <= r('.tab-bar').top + 0.5,
          contentScrolls: content.scrollTop > 0 || content.scrollHeight > content.clientHeight,
          caretInPane: caret.top >= pane.top - 0.5 && caret.bottom <= pane.bottom + 0.5,
          gearClearOfGlyphs: gear.bottom <= visibleGlyphs.top || gear.top >= visibleGlyphs.bottom,
        };
      });
    await area.click();
    await page.keyboard.type('mbote');
    const start = await where();
    expect(start).toMatchObject({ areaAboveTabs: true, contentScrolls: false, caretInPane: true, gearClearOfGlyphs: true });
    await page.keyboard.type('\nmbote mama nsango nini'.repeat(16));
    // The glyphs follow once the typing pauses, and the pane then brings the caret into view.
    await expect.poll(where).toEqual(start);
    // The area has stopped growing and scrolls within itself, the last line in view (its own
    // padding below may stay hidden).
    expect(await area.evaluate((el) => el.scrollHeight > el.clientHeight)).toBe(true);
    expect(await area.evaluate((el) => el.scrollHeight - el.scrollTop - el.clientHeight)).toBeLessThan(15);
  });

  it('shows the current line whole after the size goes back to AUTO', async () => {
    const { page } = s;
    for (const [latin, manual] of [
      ['Mbote mama, nsango nini? kubi', 64],
      ['Mbote mama, nsango nini? kubi', 20],
      ['Mbote mama, nsango nini? '.repeat(3), 64],
    ] as const) {
      await openWrite(page, { latin });
      await page.evaluate((n) => localStorage.setItem('tulondo.writeFontSize', String(n)), manual);
      await page.reload();
      await page.getByRole('button', { name: 'Write' }).click();
      await page.getByRole('button', { name: 'AUTO' }).click();
      // The size eases to its new value over 0.18 s.
      await page.waitForTimeout(500);
      const line = await page.evaluate(() => {
        const pane = document.querySelector('.write-pane')!.getBoundingClientRect();
        const caret = document.querySelector('.write-caret')!;
        const bar = caret.getBoundingClientRect();
        const height = parseFloat(getComputedStyle(caret).lineHeight);
        return { top: bar.bottom - height - pane.top, bottom: pane.bottom - bar.bottom };
      });
      expect(line.top, `${latin} from ${manual} px`).toBeGreaterThanOrEqual(-0.5);
      expect(line.bottom, `${latin} from ${manual} px`).toBeGreaterThanOrEqual(0);
    }
  });

  it('never lets the actions row pass under the settings gear', async () => {
    const { page } = s;
    // Too short for the whole keyboard: the screen scrolls as a whole.
    await page.setViewportSize({ width: 390, height: 560 });
    await openWrite(page, { latin: 'kubi' });
    const content = page.locator('.app-content');
    const max = await content.evaluate((el) => el.scrollHeight - el.clientHeight);
    expect(max).toBeGreaterThan(0);
    const gear = await box(page, '.gear-btn');
    const color = page.getByRole('button', { name: 'COLOR' });
    for (const y of [0, 20, 44, 70, max]) {
      await content.evaluate((el, top) => el.scrollTo(0, top), y);
      const b = (await color.boundingBox())!;
      const apart =
        b.x + b.width <= gear.x || b.y + b.height <= gear.y || b.y >= gear.y + gear.height;
      expect(apart, `scrolled by ${y}`).toBe(true);
    }
    // Tapped where it sits next to the gear, the button toggles colour and Settings stays shut.
    await content.evaluate((el) => el.scrollTo(0, 30));
    const b = (await color.boundingBox())!;
    await page.mouse.click(b.x + b.width - 3, b.y + b.height / 2);
    expect(await color.getAttribute('aria-pressed')).toBe('true');
    await expect(page.locator('.write-screen').count()).resolves.toBe(1);
  });
});

describe('looks', () => {
  // A key that can be pressed now is lit in the fixed warm white on a light page and in the
  // theme's vowel colours on a dark one, whichever way the page came to be dark.
  it.each([
    ['light', { theme: 'light' }, 'light'],
    ['dark', { theme: 'dark' }, 'light'],
    ['dark by the system', {}, 'dark'],
  ] as const)('lights the live keys for a %s page', async (name, setup, system) => {
    const { page } = s;
    await page.emulateMedia({ colorScheme: system });
    await openWrite(page, { latin: 'kubi', ...setup });
    await cell(page, 'b').click();
    const dark = name !== 'light';
    const token = (t: string) =>
      page.evaluate((n) => getComputedStyle(document.documentElement).getPropertyValue(n), t);
    const want = {
      fill: await rgbOf(page, dark ? await token('--vowel-bg') : 'oklch(0.97 0.02 42)'),
      edge: await rgbOf(page, dark ? await token('--vowel-edge') : 'oklch(0.78 0.06 42)'),
      label: await rgbOf(page, dark ? await token('--clay') : 'oklch(0.52 0.13 42)'),
      ink: await rgbOf(page, await token('--ink')),
    };
    const vowelKey = vowel(page, 'ba');
    const option = page.locator('.grid-kb-option').first();
    const label = option.locator('.grid-kb-label');
    const got = {
      vowelFill: await rgbOf(page, await vowelKey.evaluate((el) => getComputedStyle(el).backgroundColor)),
      vowelInk: await rgbOf(page, await vowelKey.evaluate((el) => getComputedStyle(el).color)),
      optionFill: await rgbOf(page, await option.evaluate((el) => getComputedStyle(el).backgroundColor)),
      optionEdge: await rgbOf(page, await option.evaluate((el) => getComputedStyle(el).borderTopColor)),
      optionLabel: await rgbOf(page, await label.evaluate((el) => getComputedStyle(el).color)),
    };
    expect(near(got.vowelFill, want.fill), 'vowel fill').toBe(true);
    expect(near(got.vowelInk, want.ink), 'vowel ink').toBe(true);
    expect(near(got.optionFill, want.fill), 'option fill').toBe(true);
    expect(near(got.optionEdge, want.edge), 'option edge').toBe(true);
    expect(near(got.optionLabel, want.label), 'option label').toBe(true);
    // On a dark page no lit key is brighter than the vowel fill of the theme.
    if (dark) expect(Math.max(...got.vowelFill, ...got.optionFill)).toBeLessThan(80);
  });

  it.each([
    ['light', {}],
    ['dark', { theme: 'dark' }],
    ['eink', { eink: true }],
  ] as const)('draws the screen in %s', async (name, setup) => {
    const { page } = s;
    await openWrite(page, { latin: 'Mbote mama, nsango nini? kubi', color: true, ...setup });
    await cell(page, 'b').click();
    await page.screenshot({ path: `test-results/write-${name}.png` });
    // E-ink draws the groups in grey steps instead of their hues.
    const tint = await cell(page, 'd').evaluate((el) => el.style.background);
    expect(tint.includes('--eink-tint-')).toBe(name === 'eink');
    await page.locator('.app-content').evaluate((el) => el.scrollTo(0, el.scrollHeight));
    await page.screenshot({ path: `test-results/write-${name}-keyboard.png` });
    expect(errors).toEqual([]);
  });
});
