// @vitest-environment node
// The note reader in the page (wasm, through app/core) against the native one (tulondo-cli note,
// built from the same sources): the same pages and texts, and the same reason when a file is
// refused, on the fuzzer's seed notes, made-up notes stored, deflated and ZIP64, and damaged
// copies of them.

import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { buildDir, fontPath, repoRoot, requireBuilt, wasmPath } from './builtFiles.test-helpers.ts';
import * as core from './index.ts';

const cliPath = resolve(buildDir, 'cli/tulondo-cli');
const makePath = resolve(buildDir, 'bench/note_make');
requireBuilt(wasmPath, fontPath, cliPath, makePath);
const seedDir = resolve(repoRoot, 'notes/fuzz/seeds');

type Answer = { pages: core.NotePage[] } | { error: string };

function native(file: string): Answer {
  const run = spawnSync(cliPath, ['note', '--json', file], { encoding: 'utf8' });
  if (run.status === 0) return { pages: JSON.parse(run.stdout) as core.NotePage[] };
  expect(run.stdout).toBe('');
  // "tulondo-cli: note: FILE: reason"
  return { error: run.stderr.trim().slice(`tulondo-cli: note: ${file}: `.length) };
}

function inPage(bytes: Uint8Array): Answer {
  try {
    return { pages: core.readNote(bytes) };
  } catch (e) {
    if (!(e instanceof core.NoteReadError)) throw e;
    return { error: e.message };
  }
}

let work = '';
const made: { name: string; bytes: Uint8Array }[] = [];

beforeAll(async () => {
  await core.loadCore(readFileSync(wasmPath));
  core.loadFont(readFileSync(fontPath));
  work = mkdtempSync(join(tmpdir(), 'tulondo-notes-'));
  const shapes: Record<string, string[]> = {
    'three pages deflated': ['--pages', '3', '--lines', '2', '--words', '3'],
    'stored zip64': ['--pages', '2', '--lines', '1', '--stored', '--zip64'],
    'single points': ['--pages', '1', '--lines', '2', '--points', '1'],
  };
  for (const [name, args] of Object.entries(shapes)) {
    const file = join(work, `${name}.note`);
    execFileSync(makePath, [file, ...args]);
    made.push({ name, bytes: new Uint8Array(readFileSync(file)) });
  }
  for (const name of readdirSync(seedDir).sort()) {
    made.push({ name, bytes: new Uint8Array(readFileSync(join(seedDir, name))) });
  }
});
afterAll(() => rmSync(work, { recursive: true, force: true }));

describe('note reading in wasm and natively', () => {
  it('agrees on every whole note, and finds its pages', () => {
    for (const { name, bytes } of made) {
      const file = join(work, 'case.note');
      writeFileSync(file, bytes);
      const page = inPage(bytes);
      expect(page, name).toEqual(native(file));
      expect('pages' in page, name).toBe(true);
    }
    const three = inPage(made[0].bytes) as { pages: core.NotePage[] };
    expect(three.pages.map((p) => p.pageUUID)).toEqual([
      '00000001-0000-4000-8000-000000000001',
      '00000002-0000-4000-8000-000000000002',
      '00000003-0000-4000-8000-000000000003',
    ]);
    for (const p of three.pages) expect(p.text).toMatch(/^[a-z]+( [a-z]+)+$/);
    expect(core.importText(three.pages).split('\n')).toHaveLength(3);
  });

  it('agrees on damaged copies, refusing them for the same reason', () => {
    const reasons = new Set<string>();
    for (const { name, bytes } of made.slice(0, 2)) {
      const variants: [string, Uint8Array][] = [];
      for (const cut of [0.1, 0.5, 0.9, 0.999]) {
        variants.push([`${name} cut at ${cut}`, bytes.slice(0, Math.floor(bytes.length * cut))]);
      }
      for (let k = 1; k <= 12; k++) {
        const flipped = bytes.slice();
        flipped[Math.floor((bytes.length * k) / 13)] ^= 0x24;
        variants.push([`${name} flipped ${k}`, flipped]);
      }
      // The first entry's stated size one byte either side of its true one (where the end
      // record gives the directory's place: not in a ZIP64 archive).
      const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
      const record = view.getUint32(bytes.length - 22 + 16, true);
      for (const by of record === 0xffffffff ? [] : [-1, 1]) {
        const restated = bytes.slice();
        const sizes = new DataView(restated.buffer);
        sizes.setUint32(record + 24, view.getUint32(record + 24, true) + by, true);
        variants.push([`${name} stated ${by} byte`, restated]);
      }
      for (const [what, variant] of variants) {
        const file = join(work, 'case.note');
        writeFileSync(file, variant);
        const page = inPage(variant);
        expect(page, what).toEqual(native(file));
        if ('error' in page) reasons.add(page.error.replace(/ .*/, ''));
      }
    }
    expect([...reasons].sort()).toEqual(['damaged', 'not']);
  });

  it('counts the strokes without recognising them', () => {
    // 3 pages × 2 lines × words of 2, 3 and 4 syllables × 2 strokes.
    expect(core.countNoteStrokes(made[0].bytes)).toBe(3 * 2 * (2 + 3 + 4) * 2);
    expect(() => core.countNoteStrokes(new Uint8Array(10))).toThrow(/not an archive/);
  });
});

describe('before the model is built', () => {
  it('reading a note throws', async () => {
    vi.resetModules();
    const fresh = await import('./index.ts');
    await fresh.loadCore(readFileSync(wasmPath));
    expect(() => fresh.readNote(new Uint8Array(22))).toThrow(/not built yet/);
  });
});
