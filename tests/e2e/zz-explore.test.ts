import { afterAll, beforeAll, it } from 'vitest';
import { gotoApp, openSession, type Session } from './browser.ts';
let s: Session;
beforeAll(async () => { s = await openSession(); });
afterAll(async () => s?.close());
async function openWrite(latin: string, kb: string, extra: Record<string,string> = {}) {
  const { page } = s;
  await gotoApp(page, s.server.url);
  await page.evaluate(([l, k, e]) => {
    localStorage.clear();
    localStorage.setItem('tulondo.docs', JSON.stringify([{ id: 'w1', title: 'Test', latin: l, up: 1 }]));
    localStorage.setItem('tulondo.kb', JSON.stringify(k));
    for (const [a, b] of Object.entries(e as Record<string,string>)) localStorage.setItem(a, b);
  }, [latin, kb, extra] as const);
  await page.reload();
  await page.getByRole('button', { name: 'Write' }).click();
  await page.locator('.write-screen').waitFor();
}
it('typing', async () => {
  const { page } = s;
  await openWrite('', 'type');
  const area = page.locator('#write-latin');
  await area.click();
  await page.keyboard.type('mbote mama nsango nini\n'.repeat(14));
  await page.screenshot({ path: '/tmp/shots/typing.png' });
});

const cases: [string, string][] = [
  ['Mbote mama, nsango nini? kubi', '20'], ['Mbote mama, nsango nini? kubi', '64'],
  ['Mbote mama, nsango nini? '.repeat(3), '64'], ['Mbote mama, nsango nini? '.repeat(3), '20'],
  ['Mbote mama, nsango nini?\nkiese\nmama', '64'], ['Mbote mama, nsango nini? '.repeat(8), '64'],
];
it.each(cases)('auto %s %s', async (latin, size) => {
  const { page } = s;
  await openWrite(latin, 'grid', { 'tulondo.writeFontSize': size });
  await page.waitForTimeout(300);
  await page.getByRole('button', { name: 'AUTO' }).click();
  await page.waitForTimeout(600);
  const r = await page.evaluate(() => {
    const p = document.querySelector('.write-pane')!.getBoundingClientRect();
    const c = document.querySelector('.write-caret')!.getBoundingClientRect();
    return [p.top, p.bottom, c.top, c.bottom];
  });
  console.log(latin.length, size, JSON.stringify(r));
  await page.screenshot({ path: `/tmp/shots/auto-${latin.length}-${size}.png` });
});
