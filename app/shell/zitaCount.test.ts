// @vitest-environment node
// The one zita count, over the built script engine's tokens. Run scripts/build.sh first.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { generatedDir } from '../build/paths.ts';
import { loadCore, tokenise } from '../core/index.ts';
import { nextTokens, type TextTokens } from '../text/documentTokens.ts';
import { zitaCount, zitaCountOfLines } from './zitaCount.ts';

beforeAll(async () => {
  await loadCore(readFileSync(resolve(generatedDir, 'core/tulondo-core.wasm')));
});

describe('zita count', () => {
  it.each([
    ['', 0],
    // Mbo te ma ma · nsa ngo ni ni · Kie se kia ku kia ne ne; spaces and punctuation are no zita.
    ['Mbote mama, nsango nini? Kiese kiaku kia nene.', 15],
    // A bare consonant is a zita; letters left in Latin, numerals and line breaks are not.
    ['m k\nxh 3', 2],
    ["ku'a", 2],
  ])('%j holds %i zita', (latin, n) => expect(zitaCount(tokenise(latin))).toBe(n));

  it('sums line by line to the count from scratch through edits that keep earlier lines', () => {
    const texts = [
      'mbote mama\nkiese kiaku\nnene',
      'mbote mama\nkiese kiaku\nnene kia',
      'mbote\nkiese kiaku\nnene kia',
      'mbotekiese kiaku\nnene kia\n',
      'mbote mama, nsango nini? '.repeat(40),
      '',
    ];
    let state: TextTokens | null = null;
    for (const latin of texts) {
      state = nextTokens(state, latin);
      expect(zitaCountOfLines(state.lines), latin).toBe(zitaCount(tokenise(latin)));
    }
  });
});
