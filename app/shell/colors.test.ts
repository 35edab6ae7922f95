import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { loadCore } from '../core/index.ts';
import { einkActive, groupInk, groupTint } from './colors.ts';

// The group hues come from the engine's group table.
const generated = process.env.TULONDO_GENERATED_DIR ?? fileURLToPath(new URL('../../build/generated', import.meta.url));
await loadCore(readFileSync(`${generated}/core/tulondo-core.wasm`));

const STYLE_SHEET = readFileSync(
  fileURLToPath(new URL('../../assets/style.css', import.meta.url)),
  'utf8',
);

/** A stand-in for the page's root element, carrying only the attribute the helpers read. */
function stubRoot(eink: string | null): void {
  vi.stubGlobal('document', {
    documentElement: { getAttribute: (name: string) => (name === 'data-eink' ? eink : null) },
  });
}

describe('colour helpers', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('sees e-ink only when the root says "on"', () => {
    expect(einkActive()).toBe(false); // no document at all
    for (const [value, active] of [['on', true], [null, false], ['off', false], ['', false]] as const) {
      stubRoot(value);
      expect(einkActive(), String(value)).toBe(active);
    }
  });

  it.each([
    [42, 'oklch(var(--tint-l) var(--tint-c) 42)', 'oklch(var(--group-ink-l) var(--group-ink-c) 42)'],
    [232, 'oklch(var(--tint-l) var(--tint-c) 232)', 'oklch(var(--group-ink-l) var(--group-ink-c) 232)'],
    [17, 'oklch(var(--tint-l) var(--tint-c) 17)', 'oklch(var(--group-ink-l) var(--group-ink-c) 17)'],
  ])('hue %i in colour', (hue, tint, ink) => {
    stubRoot(null);
    expect(groupTint(hue)).toBe(tint);
    expect(groupInk(hue)).toBe(ink);
  });

  it.each([
    [42, 'var(--eink-tint-0)'],
    [68, 'var(--eink-tint-1)'],
    [232, 'var(--eink-tint-2)'],
    [190, 'var(--eink-tint-3)'],
    [999, 'var(--eink-tint-0)'],
  ])('hue %i in e-ink', (hue, tint) => {
    stubRoot('on');
    expect(groupTint(hue)).toBe(tint);
    expect(groupInk(hue)).toBe('var(--eink-ink)');
  });
});

describe('style sheet tokens', () => {
  /** Custom properties declared by the first rule that opens with this selector. */
  function declared(selector: string): Map<string, string> {
    const start = STYLE_SHEET.indexOf(`${selector} {`);
    if (start < 0) throw new Error(`no rule for ${selector}`);
    const body = STYLE_SHEET.slice(start, STYLE_SHEET.indexOf('}', start));
    return new Map([...body.matchAll(/(--[\w-]+):\s*([^;]+);/g)].map((m) => [m[1]!, m[2]!.trim()]));
  }

  const light = declared(':root');
  const chosenDark = declared(":root[data-theme='dark']");
  const systemDark = declared(":root:not([data-theme='light'])");

  it('declares every colour token in the light and both dark rules', () => {
    const colourTokens = [...light.keys()].filter((name) => !name.startsWith('--font-'));
    expect(colourTokens).toHaveLength(38);
    expect([...chosenDark.keys()]).toEqual(colourTokens);
    expect([...systemDark.keys()]).toEqual(colourTokens);
  });

  it('gives the chosen and the system dark set the same values', () => {
    expect(systemDark).toEqual(chosenDark);
  });
});

// The real cascade: which token set wins under each theme attribute, system preference and
// medium, and whether the helpers' colour texts are colours a browser accepts.
describe('theme in a browser', () => {
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    let executablePath: string;
    try {
      executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
    } catch {
      throw new Error('the theme tests need Chromium on PATH (Debian package "chromium")');
    }
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    browser = await chromium.launch({ executablePath, args });
    page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
    await page.setContent(`<!doctype html><html><head><style>${STYLE_SHEET}</style></head>
      <body><div id="root">
        <div class="desk-body" style="display: flex; flex: none; width: 1000px; position: relative">
          <div class="desk-editor" id="editor">editor</div>
          <aside id="side" style="position: relative">
            <div class="desk-resize" id="handle"></div>side
          </aside>
        </div>
        <p class="no-print" id="menu">menu</p>
        <p class="print-only" id="title">title</p>
        <span id="glyphs" style="font-family: MandombeSingle, serif; font-size: 32px">glyphs</span>
        <div id="sized" style="font-family: MandombeSingle, serif">
          <span style="font-size: 16px">a</span><span style="font-size: 24px">b</span><span
            style="font-size: 40px">c</span><span style="font-size: 64px">d</span>
        </div>
        <span id="swatch">swatch</span>
      </div></body></html>`);
  }, 30_000);

  afterAll(async () => {
    await browser?.close();
  });

  async function setRoot(theme: string | null, eink = false): Promise<void> {
    await page.evaluate(
      ([t, e]) => {
        const root = document.documentElement;
        if (t === null) root.removeAttribute('data-theme');
        else root.setAttribute('data-theme', t);
        if (e) root.setAttribute('data-eink', 'on');
        else root.removeAttribute('data-eink');
      },
      [theme, eink] as const,
    );
  }

  const tokens = () =>
    page.evaluate(() => {
      const style = getComputedStyle(document.documentElement);
      return {
        paper: style.getPropertyValue('--paper').trim(),
        tintL: style.getPropertyValue('--tint-l').trim(),
        scheme: style.colorScheme,
      };
    });

  const LIGHT = { paper: '#f4f1eb', tintL: '0.965', scheme: 'light' };
  const DARK = { paper: '#17130e', tintL: '0.28', scheme: 'dark' };

  it.each([
    [null, 'light', LIGHT],
    [null, 'dark', DARK],
    ['light', 'dark', LIGHT],
    ['light', 'light', LIGHT],
    ['dark', 'light', DARK],
    ['dark', 'dark', DARK],
    ['sepia', 'dark', DARK],
    ['sepia', 'light', LIGHT],
  ] as const)('data-theme %s with the system %s', async (theme, system, expected) => {
    await page.emulateMedia({ media: 'screen', colorScheme: system });
    await setRoot(theme);
    expect(await tokens()).toEqual(expected);
  });

  it('prints in the light set, without screen-only parts', async () => {
    await setRoot('dark');
    await page.emulateMedia({ media: 'print', colorScheme: 'dark' });
    const printed = await page.evaluate(() => ({
      paper: getComputedStyle(document.documentElement).getPropertyValue('--paper').trim(),
      body: getComputedStyle(document.body).backgroundColor,
      menu: getComputedStyle(document.getElementById('menu')!).display,
      title: getComputedStyle(document.getElementById('title')!).display,
    }));
    expect(printed).toEqual({ paper: '#f4f1eb', body: 'rgb(255, 255, 255)', menu: 'none', title: 'block' });

    await page.emulateMedia({ media: 'screen' });
    const shown = await page.evaluate(() => ({
      menu: getComputedStyle(document.getElementById('menu')!).display,
      title: getComputedStyle(document.getElementById('title')!).display,
    }));
    expect(shown).toEqual({ menu: 'block', title: 'none' });
  });

  it('sets text heavier, stops motion and strokes glyphs in e-ink mode', async () => {
    await page.emulateMedia({ media: 'screen', colorScheme: 'light' });
    await setRoot(null, true);
    const eink = await page.evaluate(() => ({
      weight: getComputedStyle(document.getElementById('swatch')!).fontWeight,
      stroke: getComputedStyle(document.getElementById('glyphs')!).webkitTextStrokeWidth,
      plainStroke: getComputedStyle(document.getElementById('swatch')!).webkitTextStrokeWidth,
      transition: getComputedStyle(document.getElementById('handle')!, '::before').transitionProperty,
    }));
    expect(eink).toEqual({ weight: '600', stroke: '0.5px', plainStroke: '0px', transition: 'none' });
  });

  it('in e-ink mode never emboldens glyphs, and strokes them only from 24 px, by their size', async () => {
    await page.emulateMedia({ media: 'screen', colorScheme: 'light' });
    await setRoot(null, true);
    const sized = await page.evaluate(() =>
      [...document.getElementById('sized')!.children].map((el) => {
        const style = getComputedStyle(el);
        return [style.fontSize, style.webkitTextStrokeWidth, style.fontSynthesisWeight];
      }),
    );
    expect(sized).toEqual([
      ['16px', '0px', 'none'],
      ['24px', '0px', 'none'],
      ['40px', '1px', 'none'],
      ['64px', '1.25px', 'none'],
    ]);
    await setRoot(null, false);
    const plain = await page.evaluate(
      () => getComputedStyle(document.getElementById('sized')!.children[3]).webkitTextStrokeWidth,
    );
    expect(plain).toBe('0px');
  });

  it('resolves the helpers to the grey steps in e-ink mode and to colours otherwise', async () => {
    await page.emulateMedia({ media: 'screen', colorScheme: 'light' });
    const paint = (colour: string) =>
      page.evaluate((c) => {
        const swatch = document.getElementById('swatch')!;
        swatch.style.backgroundColor = '';
        swatch.style.backgroundColor = c;
        return getComputedStyle(swatch).backgroundColor;
      }, colour);
    const grey = (token: string) =>
      page.evaluate((t) => {
        const probe = document.createElement('span');
        probe.style.backgroundColor = `var(${t})`;
        document.body.append(probe);
        const colour = getComputedStyle(probe).backgroundColor;
        probe.remove();
        return colour;
      }, token);

    await setRoot(null, true);
    stubRoot('on');
    const steps = await Promise.all([42, 68, 232, 190].map((hue) => paint(groupTint(hue))));
    expect(steps).toEqual(
      await Promise.all([0, 1, 2, 3].map((i) => grey(`--eink-tint-${i}`))),
    );
    expect(new Set(steps).size).toBe(4);

    await setRoot(null, false);
    stubRoot(null);
    for (const colour of [groupTint(232), groupInk(232)]) {
      const painted = await paint(colour);
      expect(painted, colour).not.toBe('rgba(0, 0, 0, 0)');
      expect(painted, colour).not.toBe('');
    }
    vi.unstubAllGlobals();
  });

  it('gives the editor exactly the space a sized side panel leaves', async () => {
    const widths = () =>
      page.evaluate(() => [
        document.getElementById('editor')!.getBoundingClientRect().width,
        document.getElementById('side')!.getBoundingClientRect().width,
      ]);
    // The panel may shrink like any flex item; with the editor's 470 px basis both would give
    // way and the panel would end up narrower than the width it was dragged to.
    await page.evaluate(() => {
      const side = document.getElementById('side')!;
      side.style.width = '640px';
      side.style.flex = '';
      side.classList.remove('desk-side-sized');
    });
    const [editor, side] = await widths();
    expect(side).toBeLessThan(640);
    expect(editor! + side!).toBe(1000);
    await page.evaluate(() => document.getElementById('side')!.classList.add('desk-side-sized'));
    expect(await widths()).toEqual([360, 640]);
  });

  it('draws the resize line only on hover or while dragging', async () => {
    const line = () =>
      page.evaluate(() => getComputedStyle(document.getElementById('handle')!, '::before').backgroundColor);
    const clay = await page.evaluate(() => {
      const probe = document.createElement('span');
      probe.style.color = 'var(--clay)';
      document.body.append(probe);
      const colour = getComputedStyle(probe).color;
      probe.remove();
      return colour;
    });
    await setRoot('light');
    await page.mouse.move(5, 650);
    expect(await line()).toBe('rgba(0, 0, 0, 0)');

    const box = await page.locator('#handle').boundingBox();
    await page.mouse.move(box!.x + box!.width / 2, box!.y + box!.height / 2);
    await expect.poll(line).toBe(clay);
    await page.mouse.move(5, 650);
    await expect.poll(line).toBe('rgba(0, 0, 0, 0)');

    await page.evaluate(() => document.getElementById('handle')!.classList.add('is-dragging'));
    await expect.poll(line).toBe(clay);
  });
});
