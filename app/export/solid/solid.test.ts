// @vitest-environment happy-dom
// The solid model and its files, built from the shipped font without a browser: rows and gaps,
// names, the empty model, and OBJ, MTL and GLB files read back (the GLB by the Khronos
// validator). Needs the font and the wasm engine (scripts/build.sh).
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Box3, Mesh, type Group } from 'three';
import { OBJLoader } from 'three/addons/loaders/OBJLoader.js';
import { beforeAll, describe, expect, it } from 'vitest';
import { generatedDir } from '../../build/paths.ts';
import { loadCore, mandombeText } from '../../core/index.ts';
import { exportBaseName, glbFile, objFiles } from './exporters.ts';
import { parseSolidFont } from './font.ts';
import { drawnGeometry } from './drawnGeometry.ts';
import { buildSolidModel, DRAWN_PLAIN_FROM, GAP, ROW_STEP, startSolidModel } from './model.ts';
import { FINISHES, loadFailureText, solidCount } from './presets.ts';
import { asciiName } from '../image/geometry.ts';
// @ts-expect-error The validator ships without type declarations.
import * as validator from 'gltf-validator';

const font = parseSolidFont(
  new Uint8Array(readFileSync(join(generatedDir, 'fonts/MandombeSingle.ttf'))).buffer,
);
const clay = FINISHES[0];
const brass = FINISHES.find((f) => f.key === 'brass')!;

beforeAll(async () => {
  await loadCore(readFileSync(join(generatedDir, 'core/tulondo-core.wasm')));
});

const meshes = (g: Group) => g.children.filter((o): o is Mesh => o instanceof Mesh);
const model = (latin: string, finish = clay) => buildSolidModel(font, mandombeText(latin), 0.3, finish);

async function validGlb(g: Group): Promise<ArrayBuffer> {
  const glb = await glbFile(g);
  const report = await validator.validateBytes(new Uint8Array(glb));
  expect(report.issues.messages.filter((m: { severity: number }) => m.severity === 0)).toEqual([]);
  expect(report.issues.numErrors).toBe(0);
  return glb;
}

/** Vertices and triangles of an OBJ text, per object, parsed back. */
function objCounts(text: string) {
  const parsed = new OBJLoader().parse(text);
  return parsed.children.map((o) => {
    const g = (o as Mesh).geometry;
    return { name: o.name, vertices: g.getAttribute('position').count };
  });
}

describe('solid model', () => {
  it('is one cube of 0.001 for an empty document, and counts 0 solids', async () => {
    const g = model('');
    expect(solidCount(mandombeText(''))).toBe(0);
    expect(g.name).toBe('tulondo_text');
    expect(meshes(g)).toHaveLength(1);
    const size = new Box3().setFromObject(g).getSize(new (await import('three')).Vector3());
    expect(size.toArray().map((v) => +v.toFixed(6))).toEqual([0.001, 0.001, 0.001]);
    const { obj } = objFiles(g, 'tulondo');
    expect(obj).toMatch(/^mtllib tulondo\.mtl\no part_0\n/);
    await validGlb(g);
  });

  it('puts 10 zita in a row of 7 and a row of 3, 1.6 lower', () => {
    const g = model('bababababababababababa'.slice(0, 20));
    const m = meshes(g);
    expect(m.map((x) => x.name)).toEqual(Array.from({ length: 10 }, (_, i) => `zita_${String(i + 1).padStart(2, '0')}`));
    const ys = [...new Set(m.map((x) => +x.position.y.toFixed(9)))];
    expect(ys).toEqual([0, -ROW_STEP]);
    expect(m.filter((x) => x.position.y === 0)).toHaveLength(7);
    expect(m[7].position.x).toBe(0);
    // Centred on the vertical axis and standing on y = 0.
    const box = new Box3().setFromObject(g);
    expect(box.min.y).toBeCloseTo(0, 9);
    expect(box.min.x + box.max.x).toBeCloseTo(0, 9);
  });

  it('leaves 0.42 for a space and for a letter without a zita, and counts them as places', () => {
    const glyphs = mandombeText('ba ba');
    const spaced = meshes(buildSolidModel(font, glyphs, 0.3, clay));
    const flagged = meshes(buildSolidModel(font, mandombeText('baxba'), 0.3, clay));
    const advance = (font.data as unknown as { glyphs: Record<string, { ha: number }> }).glyphs[glyphs[0]].ha / 1000;
    for (const m of [spaced, flagged]) {
      expect(m.map((x) => x.name)).toEqual(['zita_01', 'zita_03']);
      expect(m[1].position.x - m[0].position.x).toBeCloseTo(advance + GAP, 9);
    }
    expect(solidCount(mandombeText('baxba'))).toBe(3);
    expect(solidCount(glyphs)).toBe(2);
    // The status counts the solids, so the letter without a zita is not among them.
    const build = startSolidModel(font, mandombeText('baxba'), 0.3, clay);
    while (!build.step(Infinity));
    expect(build.solids).toBe(2);
  });

  it('extrudes a repeated zita once and shares its geometry', () => {
    const m = meshes(model('ba ba ba be'));
    expect(new Set(m.map((x) => x.geometry)).size).toBe(2);
    expect(m[0].geometry).toBe(m[2].geometry);
  });

  it('is built a slice at a time to the same model, counting the places it has laid out', () => {
    const glyphs = mandombeText('mbote ya ngai, nkundi. kiese');
    const build = startSolidModel(font, glyphs, 0.3, clay);
    const seen: number[] = [];
    // A slice that is over before it starts still lays out one character.
    while (!build.step(0)) seen.push(build.done);
    expect(build.total).toBe(solidCount(glyphs));
    expect(build.done).toBe(build.total);
    expect(seen.length).toBeGreaterThan(10);
    expect(seen).toEqual([...seen].sort((a, b) => a - b));
    const whole = buildSolidModel(font, glyphs, 0.3, clay);
    expect(meshes(build.group).map((m) => [m.name, m.position.toArray()])).toEqual(
      meshes(whole).map((m) => [m.name, m.position.toArray()]),
    );
    expect(build.group.position.toArray()).toEqual(whole.position.toArray());
  });

  it('gives a long text lighter solids to draw, and keeps the bevelled ones for the files', async () => {
    const short = meshes(model('ba be'));
    expect(short.every((m) => !drawnGeometry.has(m.geometry))).toBe(true);
    const long = model(Array.from({ length: DRAWN_PLAIN_FROM }, () => 'ba').join(' '));
    const geometry = meshes(long)[0].geometry;
    const drawn = drawnGeometry.get(geometry)!;
    expect(drawn.getAttribute('position').count).toBeLessThan(geometry.getAttribute('position').count / 2);
    // The file is written from the bevelled solid, and carries nothing of the drawn one.
    const glb = await validGlb(long);
    expect(new TextDecoder().decode(new Uint8Array(glb)).includes('"extras"')).toBe(false);
    const { obj } = objFiles(long, 'x');
    expect(objCounts(obj)[0].vertices).toBe(geometry.getAttribute('position').count);
  });

  it('names the material by the finish, and the MTL gives brass Ns 144', () => {
    const g = model('mbote', brass);
    expect((meshes(g)[0].material as { name: string }).name).toBe('mandombe_brass');
    const { mtl } = objFiles(g, 'x');
    expect(mtl).toMatch(/^# Exported by three-d-stage\nnewmtl mandombe_brass\nKd \d\.\d{4} \d\.\d{4} \d\.\d{4}\nKs 0\.2000 0\.2000 0\.2000\nNs 144\nd 1\.0000\n\n$/);
  });

  it.each([
    ['clay', 96],
    ['ink', 112],
    ['bone', 68],
    ['brass', 144],
  ])('gives %s the shininess %i', (key, ns) => {
    const { mtl } = objFiles(model('ba', FINISHES.find((f) => f.key === key)!), 'x');
    expect(mtl).toContain(`\nNs ${ns}\n`);
  });
});

/** The names of the meshes a GLB holds: its nodes that carry a mesh, read from the JSON chunk. */
function glbMeshNames(glb: ArrayBuffer): string[] {
  const view = new DataView(glb);
  const length = view.getUint32(12, true);
  const json = JSON.parse(new TextDecoder().decode(new Uint8Array(glb, 20, length))) as {
    nodes?: { name?: string; mesh?: number }[];
  };
  return (json.nodes ?? []).filter((n) => n.mesh !== undefined).map((n) => n.name ?? '');
}

describe('solid files', () => {
  // Every solid the status counts is one of both files, the full stop too: "ma." is ma and the
  // dot; the sentence is mbo te ma ma , nsa ngo ni ni ? kie se kia ku kia ne ne . (18); in
  // "baxba" the x is a place without a solid.
  it.each([
    ['ma.', 2],
    ['Mbote mama, nsango nini? Kiese kiaku kia nene.', 18],
    ['1.5: ba. be!', 8],
    ['baxba', 2],
  ])('holds one solid per counted solid of %j in the OBJ and the GLB', async (latin, count) => {
    const glyphs = mandombeText(latin);
    const build = startSolidModel(font, glyphs, 0.3, clay);
    while (!build.step(Infinity));
    expect(build.solids).toBe(count);
    const g = build.group;
    const names = meshes(g).map((m) => m.name);
    expect(names).toHaveLength(count);
    const { obj } = objFiles(g, 'x');
    expect(objCounts(obj).map((o) => o.name)).toEqual(names);
    expect(glbMeshNames(await validGlb(g))).toEqual(names);
  });

  it('writes an OBJ that reads back mesh for mesh, and a valid GLB', async () => {
    const g = model('mbote ya ngai, nkundi');
    const { obj } = objFiles(g, 'Nkanda_ya_ngai');
    expect(obj.startsWith('mtllib Nkanda_ya_ngai.mtl\n')).toBe(true);
    expect(obj).toContain('usemtl mandombe_clay\n');
    const want = meshes(g).map((m) => ({
      name: m.name,
      // The OBJ writer spells every triangle's corners out, so an indexed solid reads back unrolled.
      vertices: m.geometry.index ? m.geometry.index.count : m.geometry.getAttribute('position').count,
    }));
    expect(objCounts(obj)).toEqual(want);
    const glb = await validGlb(g);
    expect(new TextDecoder().decode(new Uint8Array(glb, 0, 4))).toBe('glTF');
  });

  it.each([
    ['Nkanda ya ngai', 'Nkanda_ya_ngai'],
    ['', 'tulondo'],
    ['Mbɔtɛ', 'Mb_t_'],
  ])('names the files of %j after %j', (title, base) => {
    expect(exportBaseName(asciiName(title))).toBe(base);
  });

  it('falls back to model without a name', () => {
    expect(exportBaseName(null)).toBe('model');
  });
});

describe('a failed opening', () => {
  const OFFLINE = 'Solid type needs a connection the first time.';
  it.each([
    ['the library cannot be fetched offline', true, true, 'Failed to fetch', OFFLINE],
    ['the library cannot be fetched online', true, false, 'Failed to fetch', 'Failed to fetch'],
    ['the stage cannot draw offline', false, true, 'WebGL is not available', 'WebGL is not available'],
  ])('%s: reads its own text', (_, fetching, offline, message, expected) => {
    expect(loadFailureText(OFFLINE, new TypeError(message), { fetching, offline })).toBe(expected);
  });

  it('reads a thrown value that is not an error as text', () => {
    expect(loadFailureText(OFFLINE, 'no WebGL', { fetching: false, offline: false })).toBe('no WebGL');
  });
});
