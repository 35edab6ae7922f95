// @vitest-environment node
// The recogniser in the page (wasm, through app/core) against the native one (tulondo-cli
// recognise, built from the same sources): ranks and scores must be identical, on the shared
// table of stroke sets (ink/tests/stroke_sets.json) and on every candidate's own strokes.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { buildDir, fontPath, repoRoot, requireBuilt, wasmPath } from './builtFiles.test-helpers.ts';
import * as core from './index.ts';
import type { GroupingParams, RecognisedSyllable, Stroke } from './index.ts';

const cliPath = resolve(buildDir, 'cli/tulondo-cli');
const fontgenPath = resolve(buildDir, 'fontgen/fontgen');
requireBuilt(wasmPath, fontPath, cliPath, fontgenPath);

interface JsonStroke {
  points: [number, number][];
  startT?: number;
  endT?: number;
}
interface StrokeSet {
  name: string;
  params?: GroupingParams;
  strokes: JsonStroke[];
}
interface NativeAnswer {
  text: string;
  syllables: { spaceBefore: boolean; ranked: { latin: string; glyph: string; score: number }[] }[];
}

const sets = JSON.parse(
  readFileSync(resolve(repoRoot, 'ink/tests/stroke_sets.json'), 'utf8'),
) as StrokeSet[];

function toStrokes(strokes: JsonStroke[]): Stroke[] {
  return strokes.map((s) => {
    const xs = s.points.map((p) => p[0]);
    return {
      points: s.points.map(([x, y]) => ({ x, y })),
      startT: s.startT ?? 0,
      endT: s.endT ?? 0,
      minX: Math.min(...xs),
      maxX: Math.max(...xs),
    };
  });
}

function native(strokes: JsonStroke[], params?: GroupingParams): NativeAnswer {
  const args = ['recognise', '--font', fontPath];
  if (params) {
    args.push('--pause-ms', String(params.pauseMs), '--x-gap', String(params.xGapPx));
    args.push('--word-pause-ms', String(params.wordPauseMs), '--word-gap', String(params.wordGapPx));
  }
  const out = execFileSync(cliPath, args, { input: JSON.stringify(strokes), encoding: 'utf8' });
  return JSON.parse(out) as NativeAnswer;
}

function comparable(syllables: RecognisedSyllable[]): NativeAnswer {
  return {
    text: core.resultText(syllables),
    syllables: syllables.map((s) => ({
      spaceBefore: s.spaceBefore,
      ranked: s.ranked.map(({ latin, glyph, score }) => ({ latin, glyph, score })),
    })),
  };
}

describe('before the model is built', () => {
  it('recognising throws, and a file that is not a font is refused with its reason', async () => {
    vi.resetModules();
    const fresh = await import('./index.ts');
    await fresh.loadCore(readFileSync(wasmPath));
    expect(fresh.isFontLoaded()).toBe(false);
    expect(() => fresh.recognise([])).toThrow(/not built yet/);
    expect(() => fresh.loadFont(new Uint8Array([1, 2, 3]))).toThrow(
      /cannot use this font: the font file is too short/,
    );
    const truncated = readFileSync(fontPath).subarray(0, 4000);
    expect(() => fresh.loadFont(truncated)).toThrow(/cannot use this font/);
    expect(fresh.isFontLoaded()).toBe(false);
  });

  it('one font handed over serves the recogniser, the note reader and trace scoring', async () => {
    vi.resetModules();
    const fresh = await import('./index.ts');
    await fresh.loadCore(readFileSync(wasmPath));
    const dot = [[{ x: 160, y: 160 }]];
    expect(() => fresh.scoreTrace('\uE49C', dot)).toThrow(/not loaded yet/);
    fresh.loadFont(readFileSync(fontPath));
    expect(fresh.recognise(toStrokes(sets[0].strokes)).length).toBeGreaterThan(0);
    expect(fresh.scoreTrace('\uE49C', dot)).not.toBeNull();
    expect(() => fresh.readNote(new Uint8Array(22))).toThrow(fresh.NoteReadError);
  });
});

describe('recognition in wasm and natively', () => {
  beforeAll(async () => {
    await core.loadCore(readFileSync(wasmPath));
    core.loadFont(readFileSync(fontPath));
  });

  it.each(sets.map((s) => [s.name, s] as const))('agrees on %s', (_name, set) => {
    const page = comparable(core.recognise(toStrokes(set.strokes), set.params));
    expect(page).toEqual(native(set.strokes, set.params));
    expect(page.syllables.length).toBeGreaterThan(0);
    for (const s of page.syllables) expect(s.ranked).toHaveLength(5);
  });

  it("agrees on every candidate's own strokes, and ranks each first", () => {
    const work = mkdtempSync(join(tmpdir(), 'tulondo-ink-'));
    const file = join(work, 'strokes.json');
    execFileSync(fontgenPath, ['--strokes', file]);
    const data = JSON.parse(readFileSync(file, 'utf8')) as {
      candidates: { latin: string; strokes: [number, number][][] }[];
    };
    rmSync(work, { recursive: true, force: true });
    // One drawing: the candidates side by side, 1000 px apart, each about 100 px tall.
    const scale = 100 / 1640;
    const strokes: JsonStroke[] = [];
    data.candidates.forEach((c, i) => {
      c.strokes.forEach((points, k) => {
        const t = i * 10000 + k * 300;
        strokes.push({
          points: points.map(([x, y]) => [i * 1000 + x * scale, 150 - y * scale]),
          startT: t,
          endT: t + 200,
        });
      });
    });
    const page = comparable(core.recognise(toStrokes(strokes)));
    expect(page).toEqual(native(strokes));
    expect(page.syllables.map((s) => s.ranked[0].latin)).toEqual(data.candidates.map((c) => c.latin));
    expect(page.text.split(' ')).toEqual(data.candidates.map((c) => c.latin));
  });

  it('picks and word breaks make the result text', () => {
    const syllables = core.recognise(toStrokes(sets[4].strokes));
    expect(syllables.map((s) => s.spaceBefore)).toEqual([false, false, true]);
    syllables[0].pick = 4;
    expect(core.resultText(syllables)).toBe(
      `${syllables[0].ranked[4].latin}${syllables[1].ranked[0].latin} ${syllables[2].ranked[0].latin}`,
    );
  });
});
