// @vitest-environment node
// The page's script engine (the wasm build, through app/core) against the native one (the
// tulondo-cli converter built from the same sources), on the edge cases of the script and on a
// generated corpus. Both builds must exist: run scripts/build.sh first.

import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it, vi } from 'vitest';
import * as core from './index.ts';
import type { ComposeVowel, GlyphToken } from './types.ts';

const repoRoot = resolve(import.meta.dirname, '../..');
const buildDir = resolve(process.env.TULONDO_BUILD_DIR || resolve(repoRoot, 'build'));
const generatedDir = resolve(
  process.env.TULONDO_GENERATED_DIR || resolve(buildDir, 'generated'),
);
const wasmPath = resolve(generatedDir, 'core/tulondo-core.wasm');
const cliPath = resolve(buildDir, 'cli/tulondo-cli');

function requireBuilt(path: string, what: string): void {
  if (!existsSync(path)) {
    throw new Error(
      `${what} is missing at ${path}: build it first (scripts/build.sh), or point ` +
        'TULONDO_BUILD_DIR / TULONDO_GENERATED_DIR at the build that has it',
    );
  }
}

/** The native converter's answer for a text (UTF-8 on stdin). */
function cli(command: 'tokens' | 'convert' | 'read', text: string): string {
  return execFileSync(cliPath, [command], { input: Buffer.from(text, 'utf8'), encoding: 'utf8' });
}

function nativeTokens(text: string): GlyphToken[] {
  return JSON.parse(cli('tokens', text)) as GlyphToken[];
}

// Loaded before the tables below are built, since some of them are made of glyphs.
requireBuilt(wasmPath, 'the wasm module (target tulondo_wasm)');
requireBuilt(cliPath, 'the native converter tulondo-cli');
await core.loadCore(readFileSync(wasmPath));

const cp = (spelling: string): number => {
  const tokens = core.tokenise(spelling);
  expect(tokens).toHaveLength(1);
  return tokens[0].cp!;
};

describe('before the module is loaded', () => {
  it('every function throws a clear error', async () => {
    vi.resetModules();
    const fresh = await import('./index.ts');
    for (const call of [
      () => fresh.tokenise('ba'),
      () => fresh.readBack('x'),
      () => fresh.composeSyllable('B', 'A'),
      () => fresh.groups(),
    ]) {
      expect(call).toThrow(/not loaded yet: await loadCore\(\)/);
    }
  });

  it('loads from a response of any type after a failed load', async () => {
    vi.resetModules();
    const fresh = await import('./index.ts');
    await expect(fresh.loadCore(new Response('', { status: 404 }))).rejects.toThrow(
      /could not fetch the script engine: 404/,
    );
    await expect(fresh.loadCore(new Uint8Array([0, 97, 115, 109]))).rejects.toThrow();
    expect(() => fresh.groups()).toThrow(/not loaded yet/);
    // Served without the application/wasm type, as a plain file server may do.
    const bytes = readFileSync(wasmPath);
    const response = new Response(bytes, { headers: { 'content-type': 'application/octet-stream' } });
    await fresh.loadCore(response);
    expect(fresh.mandombeText('ba')).toBe(core.mandombeText('ba'));
  });

  it('holds the module to the list of its functions and their arguments', async () => {
    const { instantiate } = await import('./module.ts');
    const { exportFaults } = await import('./exports.ts');
    const real: WebAssembly.Exports = Object.fromEntries(
      Object.entries((await instantiate(readFileSync(wasmPath))).x),
    );
    expect(exportFaults(real)).toEqual([]);
    const { tl_tokenise: _left, ...rest } = real;
    expect(exportFaults({ ...rest, memory: rest.tl_units, tl_read_back: () => 0 })).toEqual([
      'memory is missing',
      'tl_tokenise is missing',
      'tl_read_back takes 0 arguments, not 1',
    ]);
  });
});

/** One token as the shared case table writes it: "kind latin [cp in hex] [hHUE] [coda]". */
function describeToken(t: GlyphToken): string {
  let s = `${t.kind} ${t.latin}`;
  if (t.cp !== undefined) s += ` ${t.cp.toString(16).toUpperCase()}`;
  if (t.hue !== undefined) s += ` h${t.hue}`;
  if (t.coda) s += ' coda';
  return s;
}

const sharedCases = JSON.parse(
  readFileSync(resolve(repoRoot, 'script/tests/fixtures/tokenise-cases.json'), 'utf8'),
) as { name: string; text: string; tokens: string[] }[];

describe('tokenise', () => {
  // The native tests read the same table. Each text runs through the wasm build and the native
  // build; both must give exactly the same records, and the records the table's.
  it.each(sharedCases)('$name: wasm and native agree', ({ text, tokens: want }) => {
    const tokens = core.tokenise(text);
    expect(tokens.map(describeToken)).toEqual(want);
    // The converter's input is UTF-8, which cannot carry a lone surrogate.
    if (!/[\ud800-\udfff]/.test(text.replace(/[\ud800-\udbff][\udc00-\udfff]/g, ''))) {
      expect(tokens).toStrictEqual(nativeTokens(text));
    }
  });

  it('gives each token its offset and glyph', () => {
    expect(core.tokenise("Mb'a\t😀.")).toStrictEqual([
      { g: '\ue40a', latin: 'M', kind: 'zita', hue: 42, cp: 0xe40a, at: 0 },
      { g: '\ue401', latin: 'b', kind: 'zita', hue: 68, cp: 0xe401, at: 1 },
      { g: '', latin: "'", kind: 'brk', at: 2 },
      { g: '\ue400', latin: 'a', kind: 'zita', cp: 0xe400, at: 3 },
      { g: ' ', latin: 'space', kind: 'sp', at: 4 },
      { g: '😀', latin: '😀', kind: 'lit', at: 5 },
      { g: '.', latin: '.', kind: 'pua', cp: 46, at: 7 },
    ]);
  });

  it('keeps hue absent, not undefined, on ungrouped syllables', () => {
    expect(Object.keys(core.tokenise('bla')[0]).sort()).toEqual(['at', 'cp', 'g', 'kind', 'latin']);
  });

  it('treats absent text as empty and converts anything else', () => {
    expect(core.tokenise()).toEqual([]);
    expect(core.tokenise(null)).toEqual([]);
    expect(core.mandombeText(undefined)).toBe('');
    expect(core.tokenise(25).map((t) => t.cp)).toEqual([0xe032, 0xe035]);
  });

  it('keeps a lone surrogate as a token of its own', () => {
    // Not valid UTF-8, so only the wasm side can be given it.
    const tokens = core.tokenise('\ud800ba\udc00');
    expect(tokens.map((t) => [t.kind, t.latin])).toEqual([
      ['lit', '\ud800'],
      ['zita', 'ba'],
      ['lit', '\udc00'],
    ]);
    expect(core.mandombeText('\ud800ba')).toBe('\ud800' + tokens[1].g);
  });

  it('survives the memory growing under it and reuses its buffers', () => {
    const big = 'nsango mbote kiese '.repeat(60_000); // 1.1 M units: several times the first memory
    const tokens = core.tokenise(big);
    expect(tokens).toHaveLength(core.tokenise('nsango mbote kiese ').length * 60_000);
    expect(tokens.at(-1)).toMatchObject({ kind: 'sp', at: big.length - 1 });
    // A short text after a long one reads only its own units.
    expect(core.tokenise('ba')).toStrictEqual(nativeTokens('ba'));
    expect(core.readBack(core.mandombeText('mama'))).toBe('mama');
  });
});

describe('parity on a generated corpus', () => {
  // A small linear congruential generator: the same corpus on every run.
  function corpus(seed: number, words: number): string {
    let state = seed >>> 0;
    const next = (n: number): number => {
      state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
      return state % n;
    };
    const pick = <T>(list: readonly T[]): T => list[next(list.length)];
    const onsets = ['', 'b', 'k', 'mb', 'nd', 'ng', 'nk', 'ns', 'nt', 'nz', 'l', 'm', 'n', 's',
      'sh', 'ch', 'x', 'tsh', 'tch', 'ntsh', 'dj', 'ndj', 'v', 'z', 'y', 'w', 'qu', 'c', 'ç',
      'ss', 'h', 'bl', 'kr', 'p', 'f', 'g', 'j', 'r', 't', 'd', 'q', 'Nk', 'MB', 'Ç', 'İ'];
    const vowels = ['a', 'e', 'i', 'o', 'u', 'ia', 'ua', 'ue', 'uo', 'ii', 'é', 'à', 'ɛ', 'ɔ',
      'Ɛ', 'o\u0302', 'e\u0301', 'A', 'U'];
    const codas = ['', '', '', 'n', 'm', 'nn', 'k'];
    const gaps = [' ', ' ', ' ', ', ', '. ', '\n', '\r\n', '\t', '\u00a0', '? ', "'", '’', ' - ',
      ' 2026 ', ' "', '" ', '\u0327', ' 😀 ', '\u3000', '/'];
    const out: string[] = [];
    for (let w = 0; w < words; w++) {
      for (let s = 1 + next(4); s > 0; s--) {
        out.push(pick(onsets), pick(vowels));
      }
      out.push(pick(codas), pick(gaps));
    }
    return out.join('');
  }

  it.each([1, 2, 3])('seed %i: same tokens, Mandombe text and read-back', (seed) => {
    const text = corpus(seed, 3000);
    expect(core.tokenise(text)).toStrictEqual(nativeTokens(text));
    const mandombe = core.mandombeText(text);
    // The converter keeps the CR of a CR LF line end, where the Mandombe text has a space.
    expect(cli('convert', text).replaceAll('\r\n', ' \n')).toBe(mandombe);
    expect(core.readBack(mandombe)).toBe(cli('read', mandombe));
  });
});

describe('updating tokens after an edit', () => {
  // Pieces that test every look-ahead across the edit: codas and the syllables that block them,
  // apostrophes between letters, accents dropped after vowels, surrogate pairs that an edit may
  // cut in two, and every kind of white space.
  const pieces = ['ba', 'n', 'm', 'a', 'nka', 'ns', 'sh', 'tch', 'c', 'x', "'", '’', '\u0301',
    'é', 'E', 'i', 'u', ' ', ' ', '\n', '\r', '\t', '\u00a0', '2', '.', '😀', '\ud83d', '-', 'İ'];
  function random(seed: number): (n: number) => number {
    let state = seed >>> 0;
    return (n) => ((state = (Math.imul(state, 1664525) + 1013904223) >>> 0) % n);
  }
  function piece(next: (n: number) => number): string {
    let s = '';
    for (let k = 1 + next(4); k > 0; k--) s += pieces[next(pieces.length)];
    return s;
  }

  it('gives what tokenising the whole text gives, over chains of random edits', () => {
    const next = random(77);
    for (let chain = 0; chain < 40; chain++) {
      let text = '';
      for (let k = next(40); k > 0; k--) text += piece(next);
      let tokens = core.tokenise(text);
      let last = 0;
      for (let edit = 0; edit < 40; edit++) {
        const at = next(text.length + 1);
        const cut = next(3) === 0 ? 0 : Math.min(text.length - at, next(8));
        // Edits at the end, as on the Write screen; near the last one, as when typing in the
        // middle of a text; and anywhere.
        const how = next(3);
        const where =
          how === 0 ? text.length - cut : how === 1 ? Math.min(text.length - cut, last + next(4)) : at;
        last = where;
        const edited = text.slice(0, where) + (next(4) === 0 ? '' : piece(next)) + text.slice(where + cut);
        const kept = tokens.slice();
        const update = core.updateTokens(text, tokens, edited);
        const want = core.tokenise(edited);
        const placed = update.tokens.map((t, i) => ({ ...t, at: core.atOf(update.tokens, i) }));
        expect(placed, JSON.stringify([text, edited])).toStrictEqual(want);
        for (let i = 0; i <= edited.length; i += 7) {
          expect(core.tokenAt(update.tokens, i)).toBe(core.tokenAt(want, i));
        }
        // The tokens it says it kept are the previous ones, unchanged.
        for (let i = 0; i < update.first; i++) expect(update.tokens[i]).toBe(kept[i]);
        text = edited;
        tokens = update.tokens;
      }
    }
  }, 60_000);

  it('keeps the tokens outside the edited word', () => {
    const text = 'mbote mama nsango';
    const tokens = core.tokenise(text);
    const kept = tokens.slice();
    const update = core.updateTokens(text, tokens, 'mbote maman nsango');
    // mbo te ␠ | ma man | ␠ nsa ngo
    expect(update).toMatchObject({ first: 3, end: 5, shift: 1 });
    expect(update.tokens[4]).toMatchObject({ latin: 'man', coda: true });
    expect(update.tokens[2]).toBe(kept[2]);
    expect(core.atOf(update.tokens, update.tokens.length - 1)).toBe(15);
    expect(core.settleTokens(update.tokens).at(-1)).toMatchObject({ latin: 'ngo', at: 15 });
    expect(core.updateTokens(text, update.tokens, text).tokens).toBe(update.tokens);
  });
});

describe('limits of the engine', () => {
  it('refuses a text past the stated maximum with a clear error', () => {
    expect(core.MAX_TEXT_UNITS).toBe(16 * 1024 * 1024);
    const tooLong = 'a'.repeat(core.MAX_TEXT_UNITS + 1);
    expect(() => core.tokenise(tooLong)).toThrow(RangeError);
    expect(() => core.readBack(tooLong)).toThrow(/at most 16777216 UTF-16 code units/);
    expect(() => core.mandombeText(tooLong)).toThrow(RangeError);
    // The engine stays usable afterwards.
    expect(core.tokenise('ba')).toHaveLength(1);
  });

  it('tokenises a text of the maximum length', () => {
    const text = 'nsango '.repeat(Math.floor(core.MAX_TEXT_UNITS / 7));
    expect(core.mandombeText(text).length).toBe((text.length / 7) * 3);
  });

  it('refuses lengths past the maximum at the C interface too', async () => {
    const { instantiate } = await import('./module.ts');
    const raw = await instantiate(readFileSync(wasmPath));
    expect(raw.x.tl_input(2 ** 31 + 5)).toBe(0);
    expect(raw.x.tl_input(core.MAX_TEXT_UNITS + 1)).toBe(0);
    expect(raw.x.tl_tokenise(0xffff_fff0)).toBe(-1);
    expect(raw.x.tl_read_back(core.MAX_TEXT_UNITS + 1)).toBe(-1);
    expect(raw.x.tl_input(16)).not.toBe(0);
  });
});

describe('normalise', () => {
  it.each([
    { text: 'Ça\u0301', normal: 'ça', offsets: [0, 1, 3] },
    { text: 'ɛ\u0130', normal: 'e\u0130', offsets: [0, 1, 2] },
    { text: 'b\u0301', normal: 'b\u0301', offsets: [0, 1, 2] },
    { text: '', normal: '', offsets: [0] },
  ])('$text', ({ text, normal, offsets }) => {
    expect(core.normalise(text)).toEqual({ text: normal, offsets });
  });

  it('carries offsets beyond 16 bits', () => {
    const { text, offsets } = core.normalise('b'.repeat(70_000) + 'A\u0301x');
    expect(text.slice(-2)).toBe('ax');
    expect(offsets.slice(-3)).toEqual([70_000, 70_002, 70_003]);
  });
});

describe('glide completion', () => {
  it.each([
    { text: 'kabi', want: { stem: 'bi', opts: ['bia', 'bie', 'bii', 'bio', 'biu'] } },
    { text: 'mbi', want: null },
    { text: 'chi', want: { stem: 'chi', opts: ['chia', 'chie', 'chii', 'chio', 'chiu'] } },
    { text: '', want: null },
  ])('$text', ({ text, want }) => {
    const got = core.glideCompletion(text);
    if (want === null) {
      expect(got).toBeNull();
      return;
    }
    expect(got).toEqual({ stem: want.stem, opts: want.opts.map((key) => ({ v: key.at(-1), key })) });
  });
});

describe('read back', () => {
  const glyphs = (text: string): string => core.mandombeText(text);

  // `glyphs` marks the texts made only of Mandombe glyphs (and spaces): reading them back and
  // converting forward again must give the very same glyphs.
  it.each([
    { name: 'a sentence', mandombe: glyphs('Mbote mama, nsango nini?'), latin: 'mbote mama, nsango nini?', glyphs: true },
    { name: 'sh aliases', mandombe: glyphs('cha xa sha'), latin: 'sha sha sha', glyphs: true },
    { name: 'qu alias', mandombe: glyphs('quo'), latin: 'ko', glyphs: true },
    { name: 'coda written m', mandombe: glyphs('bam'), latin: 'ban', glyphs: true },
    { name: 'coda before a vowel', mandombe: glyphs('ban') + glyphs('a'), latin: "ban'a", glyphs: true },
    { name: 'vowel after a syllable', mandombe: glyphs('kaa'), latin: 'kaa', glyphs: true },
    { name: 'no Mandombe', mandombe: 'plain text', latin: 'plain text', glyphs: false },
    { name: 'after a Latin letter it would join', mandombe: glyphs("x'a"), latin: "x'a", glyphs: true },
    { name: 'after a Latin letter it would not join', mandombe: glyphs("ñ'a"), latin: 'ña', glyphs: true },
    { name: 'nasal mark', mandombe: '\ue3ff', latin: '\ue3ff', glyphs: false },
  ])('$name', ({ mandombe, latin, glyphs: onlyGlyphs }) => {
    expect(core.readBack(mandombe)).toBe(latin);
    if (onlyGlyphs) {
      expect(core.mandombeText(core.readBack(mandombe))).toBe(mandombe);
    }
  });
});

describe('syllables and groups', () => {
  it('has the tables of the script', () => {
    expect(core.syllableSpellingCount()).toBe(565);
    expect(core.recogniserCandidates()).toHaveLength(187);
    expect(core.recogniserCandidates()[0]).toEqual({ glyph: '\ue402', latin: 'd' });
    expect(core.groups()).toBe(core.GROUPS);
    expect(core.GROUPS.map((g) => [g.n, g.fam, g.cons.join(''), g.vk.join(''), g.order, g.nv, g.hue]))
      .toEqual([
        ['Nkenge', 'Pakundungu', 'DMVRC', '67890', 'VC', '-', 42],
        ['Nkandu', 'Pakundungu', 'BKNWX', '!@#$%', 'CV', '+', 68],
        ['Nsona', 'Pelekete', 'GPTYJ', '12345', 'CV', '=', 232],
        ['Konzo', 'Pelekete', 'FLSZQ', '^&*()', 'VC', '_', 190],
      ]);
    expect(core.FAMILIES).toEqual([
      { name: 'Pakundungu', hue: 42 },
      { name: 'Pelekete', hue: 232 },
    ]);
    expect(core.TEMPO_LABELS).toEqual(['1º · 0°', '2º · 45°', '3º · 90°', '4º · 135°', 'Nzanza']);
    expect(core.VOWEL_ORDER).toEqual(['I', 'U', 'E', 'O', 'A']);
  });

  it.each<{ c: string; v: ComposeVowel | null | undefined; nasal: boolean; want: object }>([
    { c: 'D', v: 'I', nasal: false, want: { g: '\ue431', latin: 'di', hue: 42 } },
    { c: 'B', v: 'A', nasal: true, want: { g: '\ue4c4', latin: 'mba', hue: 68 } },
    { c: 'X', v: 'NONE', nasal: false, want: { g: 'X+', latin: 'ch', hue: 68 } },
    { c: 'X', v: undefined, nasal: true, want: { g: 'x+', latin: 'nsh', hue: 68 } },
    { c: 'H', v: 'A', nasal: false, want: { g: '\ue488', latin: 'ha', hue: 42 } },
    { c: 'M', v: 'A', nasal: true, want: { g: '\ue4c3', latin: 'nma', hue: 42 } },
    { c: 'D', v: null, nasal: true, want: { g: '\ue402', latin: 'nd', hue: 42 } },
  ])('compose $c $v nasal=$nasal', ({ c, v, nasal, want }) => {
    expect(core.composeSyllable(c, v, nasal)).toEqual(want);
  });

  it('rejects what is not a consonant key or vowel', () => {
    expect(() => core.composeSyllable('BB', 'A')).toThrow(RangeError);
    expect(() => core.composeSyllable('b', 'A')).toThrow(/one letter A to Z/);
    expect(() => core.composeSyllable('B', 'Y' as never)).toThrow(/I U E O A or NONE/);
    expect(() => core.consonantSpelling('')).toThrow(RangeError);
  });

  it('spells consonants and their nasal forms', () => {
    expect(['C', 'Q', 'X', 'J', 'B'].map(core.consonantSpelling)).toEqual(['dj', 'tch', 'ch', 'j', 'b']);
    expect(['b', 'dj', 'ch', 'tch', 'm', 'l'].map(core.nasalForm)).toEqual(['mb', 'ndj', 'nsh', 'ntsh', 'nm', 'nl']);
    expect(['d', 'tch', 'm', 'l', 'nd'].map(core.nasalFormEntry)).toEqual(['nd', 'ntsh', undefined, undefined, undefined]);
    const keys = core.GROUPS.flatMap((g) => g.cons);
    expect(keys.filter((k) => !core.hasBareSyllable(k))).toEqual(['C', 'X', 'Q']);
    expect(core.hasBareSyllable('?')).toBe(false);
    expect(core.groupOfConsonant('K')).toBe(core.GROUPS[1]);
    expect(core.groupOfConsonant('H')).toBeUndefined();
  });

  it('places code points in their group', () => {
    expect(core.groupPosition(0xe600)).toEqual({ g: 1, tempo: 0 });
    expect(core.groupPosition(0xe400)).toBeUndefined();
    expect(core.groupPosition()).toBeUndefined();
    expect(core.groupPosition(-1)).toBeUndefined();
    expect(core.groupPosition(cp('tsho'))).toEqual({ g: 3, tempo: 4 });
  });

  it('gives numeral glyphs', () => {
    expect(['0', '9', ':', '.', 'a', '10'].map(core.numeralGlyph)).toEqual([
      '\ue030', '\ue039', '\ue03e', '.', undefined, undefined,
    ]);
  });
});

describe('distractor picker', () => {
  it('walks the two-letter spellings for ka, leaving out its other spellings', () => {
    // 103 two-letter candidates once ka and ca are left out; the walk starts at index 69.
    expect(core.pickDistractors('ka', 0xe49c)).toEqual(['te', 'sa', 'pu']);
  });

  it('never offers the answer or another spelling of its glyph', () => {
    const picked = core.pickDistractors('mbu', cp('mbu'));
    expect(picked).toHaveLength(3);
    for (const s of picked) {
      expect(s).toHaveLength(3);
      expect(cp(s)).not.toBe(cp('mbu'));
    }
    expect(core.pickDistractors('ca', 0xe49c)).not.toContain('ka');
  });

  it('seeds with the length when the code point is absent, and has none for long spellings', () => {
    expect(core.pickDistractors('ka')).toEqual(core.pickDistractors('ka', null));
    expect(core.pickDistractors('ka')).not.toEqual(core.pickDistractors('ka', 0xe49c));
    expect(core.pickDistractors('nshuaa', 0xe50f)).toEqual([]);
    expect(() => core.pickDistractors('ka', 1.5)).toThrow(RangeError);
  });
});
