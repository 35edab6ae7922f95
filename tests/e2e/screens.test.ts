// Pictures of every screen in the phone and the wide window, light and dark, for a person to
// look at (test-results/screens/). Each also checks that nothing spills sideways.
import { mkdirSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { gotoApp, openSession, PHONE, seedStorage, WIDE, type Session } from './browser.ts';
import { loadTestCore } from './core.ts';

const OUT = 'test-results/screens';
let glyphs: (latin: string) => string;
beforeAll(async () => {
  mkdirSync(OUT, { recursive: true });
  glyphs = (await loadTestCore()).mandombeText;
});

const cases = [
  ['phone', PHONE, 'light', false],
  ['phone', PHONE, 'dark', false],
  ['wide', WIDE, 'light', false],
  ['wide', WIDE, 'dark', false],
  ['large', { width: 1600, height: 1000 }, 'light', false],
  ['phone-eink', PHONE, 'light', true],
] as const;

describe.each(cases)('%s %s', (name, viewport, colorScheme, eink) => {
  let s: Session;
  beforeAll(async () => {
    s = await openSession({ viewport, colorScheme });
    if (eink) await seedStorage(s, { 'tulondo.einkMode': 'true' });
    await gotoApp(s.page, s.server.url);
  });
  afterAll(async () => s?.close());

  const shoot = async (screen: string) => {
    await s.page.evaluate(() => document.fonts.ready);
    await s.page.screenshot({ path: `${OUT}/${screen}-${name}-${colorScheme}.png` });
    const overflow = await s.page.evaluate(() => document.documentElement.scrollWidth > window.innerWidth);
    expect(overflow).toBe(false);
  };

  const wide = viewport.width >= 960;
  // The workspace goes to a screen through its Go menu, the phone layout through tabs and gear.
  const goTo = async (label: string) => {
    await s.page.getByRole('button', { name: 'Go', exact: true }).click();
    await s.page.getByRole('menuitem', { name: label }).click();
  };

  it('docs', async () => shoot(wide ? 'editor' : 'docs'));
  if (wide) {
    it('editor with the menu and the Basa keys', async () => {
      await s.page.locator('textarea.desk-latin').focus();
      await s.page.keyboard.type(' Mbo');
      await s.page.getByRole('button', { name: 'View', exact: true }).click();
      await shoot('editor-typing');
      await s.page.keyboard.press('Escape');
      await s.page.keyboard.press('Control+m');
      await shoot('editor-basa-keys');
      await s.page.keyboard.press('Control+m');
    });
  }
  it('read', async () => {
    if (wide) await goTo('Read');
    else await s.page.getByRole('button', { name: 'Read' }).click();
    await s.page.locator('textarea').fill(glyphs('Mbote mama, nsango nini?'));
    await shoot('read');
  });
  it('learn', async () => {
    if (wide) await goTo('Learn');
    else await s.page.locator('.tab-btn', { hasText: 'Learn' }).click();
    await shoot('learn');
    await s.page.locator('.quiz-answer', { hasText: 'ta' }).click();
    await shoot('learn-answered');
    const scroller = s.page.locator(wide ? '.desk-column-scroll' : '.app-content');
    await scroller.evaluate((el) => el.scrollTo(0, el.scrollHeight));
    await shoot('learn-end');
    await scroller.evaluate((el) => el.scrollTo(0, 0));
  });
  it('trace', async () => {
    if (wide) await goTo('Trace');
    else await s.page.locator('.tab-btn', { hasText: 'Trace' }).click();
    await shoot('trace');
    const box = (await s.page.locator('canvas.trace-surface').boundingBox())!;
    await s.page.mouse.move(box.x + 120, box.y + 90);
    await s.page.mouse.down();
    await s.page.mouse.move(box.x + 210, box.y + 230, { steps: 6 });
    await s.page.mouse.up();
    await s.page.getByRole('button', { name: 'Check' }).click();
    await shoot('trace-checked');
  });
  it('translate', async () => {
    if (wide) await goTo('Translate');
    else await s.page.locator('.tab-btn', { hasText: 'Translate' }).click();
    const scroller = s.page.locator(wide ? '.desk-column-scroll' : '.app-content');
    await shoot('translate-absent');
    await s.page.getByRole('button', { name: 'Download pack · 96 MB' }).click();
    await s.page.waitForTimeout(900);
    await shoot('translate-downloading');
    await s.page.getByRole('button', { name: 'Kikongo' }).waitFor({ timeout: 10_000 });
    await s.page.locator('.translate-screen textarea').fill('Hello my friend, thank you! café');
    await s.page.locator('.translate-screen .trans-primary').click();
    await shoot('translate');
    await scroller.evaluate((el) => el.scrollTo(0, el.scrollHeight));
    await shoot('translate-end');
    await scroller.evaluate((el) => el.scrollTo(0, 0));
  });
  it('settings', async () => {
    if (wide) await goTo('Settings');
    else await s.page.locator('.gear-btn').click();
    await shoot('settings');
    await s.page
      .locator(wide ? '.desk-column-scroll' : '.app-content')
      .evaluate((el) => el.scrollTo(0, el.scrollHeight));
    await shoot('settings-end');
  });
});
