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
    expect(fresh.isCoreLoaded()).toBe(false);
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
    expect(fresh.isCoreLoaded()).toBe(false);
    // Served without the application/wasm type, as a plain file server may do.
    const bytes = readFileSync(wasmPath);
    const response = new Response(bytes, { headers: { 'content-type': 'application/octet-stream' } });
    await fresh.loadCore(response);
    expect(fresh.mandombeText('ba')).toBe(core.mandombeText('ba'));
  });
});

describe('tokenise', () => {
  // Each text runs through the wasm build and the native build; both must give exactly the same
  // records, and the records must show the case's point.
  const cases: { name: string; text: string; expect: Partial<GlyphToken>[] }[] = [
    { name: 'empty text', text: '', expect: [] },
    {
      name: 'capitalised word',
      text: 'Mbote',
      expect: [
        { kind: 'zita', latin: 'Mbo', cp: 0xe4c7, hue: 68, at: 0 },
        { kind: 'zita', latin: 'te', cp: 0xe572, hue: 232, at: 3 },
      ],
    },
    {
      name: 'a bare vowel never takes a coda',
      text: 'an',
      expect: [
        { kind: 'zita', latin: 'a', cp: 0xe400 },
        { kind: 'zita', latin: 'n', cp: 0xe40b },
      ],
    },
    {
      name: 'coda then lone nasals',
      text: 'bannn',
      expect: [
        { kind: 'zita', latin: 'ban', cp: 0xe600, coda: true, hue: 68 },
        { kind: 'zita', latin: 'n', at: 3 },
        { kind: 'zita', latin: 'n', at: 4 },
      ],
    },
    {
      name: 'coda before a consonant without a syllable',
      text: 'bank',
      expect: [{ latin: 'ban', coda: true }, { kind: 'zita', latin: 'k' }],
    },
    { name: 'nasal onset wins over the coda', text: 'banka', expect: [{ latin: 'ba' }, { latin: 'nka' }] },
    { name: 'nt onset', text: 'banta', expect: [{ latin: 'ba' }, { latin: 'nta' }] },
    { name: 'na syllable', text: 'bana', expect: [{ latin: 'ba' }, { latin: 'na' }] },
    { name: 'coda written m', text: 'bam', expect: [{ latin: 'bam', cp: 0xe600, coda: true }] },
    {
      name: 'apostrophe between letters',
      text: "ba'ba",
      expect: [{ kind: 'zita' }, { kind: 'brk', g: '', latin: "'" }, { kind: 'zita', at: 3 }],
    },
    {
      name: 'typographic apostrophe',
      text: 'ba’ba',
      expect: [{ kind: 'zita' }, { kind: 'brk', latin: '’' }, { kind: 'zita' }],
    },
    {
      name: 'leading apostrophe',
      text: "'ba",
      expect: [{ kind: 'lit', g: "'", latin: "'" }, { kind: 'zita' }],
    },
    {
      name: 'precomposed accent',
      text: 'café',
      expect: [
        { latin: 'ca', cp: 0xe49c },
        { latin: 'fé', cp: 0xe457, at: 2 },
      ],
    },
    {
      name: 'combining accent stays inside the token',
      text: 'cafe\u0301',
      expect: [{ latin: 'ca' }, { latin: 'fe\u0301', cp: 0xe457 }],
    },
    {
      name: 'open vowels',
      text: 'ɛlɔ',
      expect: [
        { latin: 'ɛ', cp: 0xe403 },
        { latin: 'lɔ', cp: 0xe4bc },
      ],
    },
    { name: 'precomposed cedilla', text: 'ça', expect: [{ kind: 'zita', latin: 'ça', cp: 0xe553 }] },
    {
      name: 'combining cedilla',
      text: 'c\u0327a',
      expect: [
        { kind: 'flag', latin: 'c' },
        { kind: 'lit', latin: '\u0327' },
        { kind: 'zita', latin: 'a' },
      ],
    },
    {
      name: 'letters without a syllable and other characters',
      text: 'xhqc-"/',
      expect: [
        { kind: 'flag', g: 'x' },
        { kind: 'flag', g: 'h' },
        { kind: 'flag', g: 'q' },
        { kind: 'flag', g: 'c' },
        { kind: 'lit', g: '-' },
        { kind: 'lit', g: '"' },
        { kind: 'lit', g: '/' },
      ],
    },
    {
      name: 'numerals and the full stop',
      text: '2.5',
      expect: [
        { kind: 'pua', cp: 0xe032, g: '\ue032' },
        { kind: 'pua', cp: 46, g: '.' },
        { kind: 'pua', cp: 0xe035 },
      ],
    },
    {
      name: 'tab is a space',
      text: 'a\tb',
      expect: [{ kind: 'zita' }, { kind: 'sp', g: ' ', latin: 'space', at: 1 }, { kind: 'zita' }],
    },
    {
      name: 'carriage return before line feed',
      text: '\r\n',
      expect: [
        { kind: 'sp', at: 0 },
        { kind: 'nl', g: '\n', latin: 'line break', at: 1 },
      ],
    },
    {
      name: 'a character outside the BMP',
      text: '😀',
      expect: [
        { kind: 'lit', g: '\ud83d', at: 0 },
        { kind: 'lit', g: '\ude00', at: 1 },
      ],
    },
    {
      name: 'long coda syllable',
      text: 'ntsham',
      expect: [{ kind: 'zita', latin: 'ntsham', coda: true }],
    },
    { name: 'tch alias with coda', text: 'tchin', expect: [{ latin: 'tchin', coda: true }] },
    { name: 'capital I with dot', text: '\u0130', expect: [{ kind: 'flag', latin: '\u0130' }] },
    {
      name: 'matching ignores case, latin keeps it',
      text: 'NKENGE',
      expect: [{ latin: 'NKE' }, { latin: 'NGE' }],
    },
    {
      name: 'ungrouped syllable has no hue',
      text: 'bla',
      expect: [{ kind: 'zita', latin: 'bla' }],
    },
  ];

  it.each(cases)('$name: wasm and native agree', ({ text, expect: want }) => {
    const tokens = core.tokenise(text);
    expect(tokens).toStrictEqual(nativeTokens(text));
    expect(tokens).toMatchObject(want);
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
    { name: 'after a Latin letter', mandombe: 'x' + glyphs('a'), latin: 'xa', glyphs: false },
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
    const keys = core.GROUPS.flatMap((g) => g.cons);
    expect(keys.filter((k) => !core.hasBareSyllable(k))).toEqual(['C', 'X', 'Q']);
    expect(core.hasBareSyllable('?')).toBe(false);
    expect(core.groupOfConsonant('K')).toBe(core.GROUPS[1]);
    expect(core.groupOfConsonant('H')).toBeUndefined();
  });

  it('places code points in their group', () => {
    expect(core.groupPosition(0xe600)).toEqual({ g: 1, tempo: 0 });
    expect(core.hueOf(0xe600)).toBe(68);
    expect(core.groupPosition(0xe400)).toBeUndefined();
    expect(core.hueOf(0xe400)).toBeUndefined();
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
  it('gives the worked example', () => {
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
