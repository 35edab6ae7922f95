// @vitest-environment node
// Trace scoring in the page (wasm, through app/core): the figures the native tests pin for the
// same strokes (ink/tests/trace_test.cpp), and the page-side refusals.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { buildDir, fontPath, requireBuilt, wasmPath } from './builtFiles.test-helpers.ts';
import * as core from './index.ts';
import type { TraceStroke } from './index.ts';

const fontgenPath = resolve(buildDir, 'fontgen/fontgen');
requireBuilt(wasmPath, fontPath, fontgenPath);

const KA = '\uE49C';

/** The centre lines of ka on the trace surface, where its guide glyph lies. */
function kaAlongItsLines(): TraceStroke[] {
  const work = mkdtempSync(join(tmpdir(), 'tulondo-trace-'));
  const file = join(work, 'strokes.json');
  execFileSync(fontgenPath, ['--strokes', file]);
  const data = JSON.parse(readFileSync(file, 'utf8')) as {
    candidates: { latin: string; advance: number; strokes: [number, number][][] }[];
  };
  rmSync(work, { recursive: true, force: true });
  const ka = data.candidates.find((c) => c.latin === 'ka');
  if (!ka) throw new Error('the font has no ka strokes');
  // 240 px on a 2048-unit em, the advance's middle at x = 160, the em's middle (541 up) at y = 160.
  const s = 240 / 2048;
  return ka.strokes.map((points) =>
    points.map(([x, y]) => ({ x: 160 + (x - ka.advance / 2) * s, y: 160 + (541 - y) * s })),
  );
}

const colouringIn: TraceStroke[] = Array.from({ length: 33 }, (_, i) => [
  { x: 0, y: i * 10 },
  { x: 320, y: i * 10 },
]);

describe('before the font is read', () => {
  it('scoring throws, and bytes that are not a font are refused with their reason', async () => {
    vi.resetModules();
    const fresh = await import('./index.ts');
    await fresh.loadCore(readFileSync(wasmPath));
    expect(() => fresh.scoreTrace(KA, [[{ x: 1, y: 1 }]])).toThrow(/not loaded yet/);
    expect(() => fresh.loadFont(new Uint8Array([0, 1, 0, 0, 9]))).toThrow(
      /cannot use this font: the font file is too short/,
    );
    expect(fresh.isFontLoaded()).toBe(false);
  });
});

describe('scoring in wasm', () => {
  beforeAll(async () => {
    await core.loadCore(readFileSync(wasmPath));
    core.loadFont(readFileSync(fontPath));
  });

  it('passes ka traced along its own lines, all of the ink inside them', () => {
    const result = core.scoreTrace(KA, kaAlongItsLines());
    expect(result).not.toBeNull();
    expect(result!.prec).toBe(100);
    expect(result!.cov).toBeGreaterThanOrEqual(64);
    expect(result!.cov).toBeLessThanOrEqual(74);
    expect(result!.pass).toBe(true);
  });

  it('fails colouring in the whole surface on what lies inside the lines', () => {
    expect(core.scoreTrace(KA, colouringIn)).toEqual({ cov: 100, prec: 13, score: 65, pass: false });
  });

  it('fails a dot, and has nothing to score without ink on the surface or a glyph', () => {
    const dot = core.scoreTrace(KA, [[{ x: 160, y: 160 }]]);
    expect(dot?.pass).toBe(false);
    expect(dot!.cov).toBeLessThanOrEqual(3);
    expect(core.scoreTrace(KA, [])).toBeNull();
    expect(core.scoreTrace(KA, [[], []])).toBeNull();
    expect(core.scoreTrace(KA, [[{ x: -40, y: -40 }, { x: -30, y: 500 }]])).toBeNull();
    expect(core.scoreTrace('', [[{ x: 160, y: 160 }]])).toBeNull();
  });

  it('leaves out points that are not numbers', () => {
    const clean = core.scoreTrace(KA, kaAlongItsLines());
    const noisy = kaAlongItsLines().map((s) => [{ x: NaN, y: 3 }, ...s, { x: Infinity, y: 0 }]);
    expect(core.scoreTrace(KA, noisy)).toEqual(clean);
  });
});
