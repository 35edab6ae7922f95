// The solid type panel in Chromium (WebGL by its software renderer): opened from the Write
// screen, it reaches the ready status, changes view and finish, and exports files that read back.
import { readFileSync } from 'node:fs';
import type { Download, Page } from 'playwright-core';
import { OBJLoader } from 'three/addons/loaders/OBJLoader.js';
import { describe, expect, it } from 'vitest';
import { en } from '../../app/i18n/en.ts';
import { PHONE, WIDE } from './browser.ts';
import { exportSession, openFromWrite } from './exportOverlay.ts';
// @ts-expect-error The validator ships without type declarations.
import * as validator from 'gltf-validator';

const session = exportSession();

async function openSolid(page: Page, title: string, latin: string) {
  await openFromWrite(session.s, title, latin, '3D');
  await expect
    .poll(() => page.locator('.solid-status').textContent(), { timeout: 30_000 })
    .toMatch(new RegExp(`${en.solidReady}$|^(?!${en.solidLoad}).+`));
}

const statusOf = (page: Page) => page.locator('.solid-status').textContent();

/** The camera's distance to its orbit target and its direction, read from the stage. */
const camera = (page: Page) =>
  page.locator('three-d-stage').evaluate((el) => {
    const stage = el as unknown as {
      camera: { position: { x: number; y: number; z: number; distanceTo(v: unknown): number } };
      controls: { target: { x: number; y: number; z: number } };
    };
    const p = stage.camera.position;
    const t = stage.controls.target;
    const d = Math.hypot(p.x - t.x, p.y - t.y, p.z - t.z);
    return { d, dir: [(p.x - t.x) / d, (p.y - t.y) / d, (p.z - t.z) / d] };
  });

async function downloads(page: Page, n: number, click: () => Promise<void>): Promise<Download[]> {
  const got: Download[] = [];
  const done = new Promise<void>((resolve) => {
    const on = (d: Download) => {
      got.push(d);
      if (got.length === n) {
        page.off('download', on);
        resolve();
      }
    };
    page.on('download', on);
  });
  await click();
  await done;
  return got;
}

/** The names of the meshes a GLB holds: the nodes that carry a mesh, from its JSON chunk. */
function glbMeshNames(bytes: Uint8Array): string[] {
  const length = new DataView(bytes.buffer, bytes.byteOffset).getUint32(12, true);
  const json = JSON.parse(new TextDecoder().decode(bytes.subarray(20, 20 + length))) as {
    nodes?: { name?: string; mesh?: number }[];
  };
  return (json.nodes ?? []).filter((n) => n.mesh !== undefined).map((n) => n.name ?? '');
}

describe('solid type', () => {
  it('builds one tiny cube for an empty document and counts 0 solids', async () => {
    const { page } = session.s;
    await openSolid(page, '', '');
    await expect.poll(() => statusOf(page)).toBe(`0 ${en.solidReady}`);
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('✕');
    expect(await page.getByRole('button', { name: '3D', exact: true }).getAttribute('aria-pressed')).toBe('true');
  });

  it('keeps the distance from top to front, and renames the material for brass', async () => {
    const { page } = session.s;
    await openSolid(page, 'Nkanda ya ngai', 'mbote ya ngai, nkundi');
    // mbo te · ya · nga i , · nku ndi: eight characters that are not spaces.
    await expect.poll(() => statusOf(page)).toBe(`8 ${en.solidReady}`);
    const framed = await camera(page);
    await page.getByRole('button', { name: 'TOP', exact: true }).click();
    const top = await camera(page);
    expect(top.d).toBeCloseTo(framed.d, 3);
    expect(top.dir[1]).toBeCloseTo(1, 5);
    await page.getByRole('button', { name: 'FRONT', exact: true }).click();
    const front = await camera(page);
    expect(front.d).toBeCloseTo(framed.d, 3);
    expect(front.dir.map((v) => +v.toFixed(5))).toEqual([0, 0, 1]);
    await page.screenshot({ path: '/tmp/export-shots/solid-phone-front.png' });

    await page.getByRole('button', { name: 'brass' }).click();
    // The browser may hand the two files over in either order.
    const pair = await downloads(page, 2, () => page.getByRole('button', { name: 'Download OBJ + MTL' }).click());
    const [obj, mtl] = ['.obj', '.mtl'].map((ext) => pair.find((d) => d.suggestedFilename().endsWith(ext))!);
    expect([obj.suggestedFilename(), mtl.suggestedFilename()]).toEqual(['Nkanda_ya_ngai.obj', 'Nkanda_ya_ngai.mtl']);
    const mtlText = readFileSync((await mtl.path())!, 'utf8');
    expect(mtlText).toContain('newmtl mandombe_brass\n');
    expect(mtlText).toContain('\nNs 144\n');
    const objText = readFileSync((await obj.path())!, 'utf8');
    expect(objText.startsWith('mtllib Nkanda_ya_ngai.mtl\n')).toBe(true);
    const parsed = new OBJLoader().parse(objText);
    // Named by place in the glyph string: the spaces (3, 5, 9) make no solid.
    const names = parsed.children.map((o) => o.name);
    expect(names.slice(0, 3)).toEqual(['zita_01', 'zita_02', 'zita_04']);
    expect(names).toContain('zita_11');
    expect(names.filter((n) => ['zita_03', 'zita_05', 'zita_09'].includes(n))).toEqual([]);
    expect(parsed.children.every((o) => (o as unknown as { geometry: { getAttribute(n: string): { count: number } } }).geometry.getAttribute('position').count > 0)).toBe(true);

    const [glb] = await downloads(page, 1, () => page.getByRole('button', { name: 'Download GLB' }).click());
    expect(glb.suggestedFilename()).toBe('Nkanda_ya_ngai.glb');
    const report = await validator.validateBytes(new Uint8Array(readFileSync((await glb.path())!)));
    expect(report.issues.numErrors).toBe(0);
  });

  it('puts every solid the status counts into both files, the full stops too', async () => {
    const { page } = session.s;
    await openSolid(page, 'Mbote', 'Mbote mama, nsango nini? Kiese kiaku kia nene.');
    await expect.poll(() => statusOf(page)).toMatch(new RegExp(`^\\d+ ${en.solidReady}$`));
    const counted = Number((await statusOf(page))!.split(' ')[0]);
    // mbo te ma ma , nsa ngo ni ni ? kie se kia ku kia ne ne .
    expect(counted).toBe(18);

    const pair = await downloads(page, 2, () => page.getByRole('button', { name: 'Download OBJ + MTL' }).click());
    const obj = pair.find((d) => d.suggestedFilename().endsWith('.obj'))!;
    const objects = new OBJLoader().parse(readFileSync((await obj.path())!, 'utf8')).children.map((o) => o.name);
    const [glb] = await downloads(page, 1, () => page.getByRole('button', { name: 'Download GLB' }).click());
    const glbNames = glbMeshNames(new Uint8Array(readFileSync((await glb.path())!)));
    expect(objects).toHaveLength(counted);
    expect(glbNames).toEqual(objects);
    expect(objects.at(-1)).toBe('zita_25');
  });

  it('closes while the solids of a long text are being built, and redraws the view as it is dragged', async () => {
    const { page } = session.s;
    await page.setViewportSize(WIDE);
    const long = Array.from({ length: 120 }, (_, i) => ['mbote', 'kiese', 'nkundi', 'luzolo'][i % 4]).join(' ');
    await openFromWrite(session.s, 'Long', long, '3D');
    await page.locator('.solid-status').waitFor();
    await page.getByRole('button', { name: '✕' }).click();
    await expect.poll(() => page.locator('.solid-panel').count()).toBe(0);

    await openSolid(page, 'Long', long);
    await expect.poll(() => statusOf(page), { timeout: 60_000 }).toMatch(new RegExp(`^\\d+ ${en.solidReady}$`));
    const stage = page.locator('three-d-stage');
    const box = (await stage.boundingBox())!;
    const still = async () => {
      // Two looks a moment apart agree once the view has come to rest.
      let last = await stage.screenshot();
      for (;;) {
        await page.waitForTimeout(400);
        const next = await stage.screenshot();
        if (next.equals(last)) return next;
        last = next;
      }
    };
    const before = await still();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 160, box.y + box.height / 2 + 30, { steps: 6 });
    await page.mouse.up();
    const after = await still();
    expect(after.equals(before)).toBe(false);
    await page.screenshot({ path: '/tmp/export-shots/solid-long-desktop.png' });
  });

  it.each([
    ['phone', 'light'],
    ['phone', 'dark'],
    ['desktop', 'light'],
    ['desktop', 'dark'],
  ] as const)('fits the window: %s, %s', async (name, scheme) => {
    const { page } = session.s;
    const size = name === 'phone' ? PHONE : WIDE;
    await page.setViewportSize(size);
    await page.emulateMedia({ colorScheme: scheme });
    await openSolid(page, 'Nkanda ya ngai', 'mbote ya ngai\nkiese');
    const stage = (await page.locator('three-d-stage').boundingBox())!;
    const swatches = (await page.locator('.solid-finishes').boundingBox())!;
    expect(stage.height).toBeGreaterThan(200);
    expect(swatches.y + swatches.height).toBeLessThanOrEqual(size.height);
    await page.waitForTimeout(300);
    await page.screenshot({ path: `/tmp/export-shots/solid-${name}-${scheme}.png` });
  });
});
