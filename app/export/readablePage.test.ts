// The readable page as a file: its exact text for a small document, the escaping of what the
// user wrote, one piece per token, and the font that travels inside it. Needs the wasm engine
// (scripts/build.sh) for the glyphs.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { generatedDir } from '../build/paths.ts';
import { loadCore } from '../core/index.ts';
import { en } from '../i18n/en.ts';
import { base64, buildReadablePage, readablePageFile } from './readablePage.ts';

beforeAll(async () => {
  await loadCore(readFileSync(join(generatedDir, 'core/tulondo-core.wasm')));
});

const labels = { latinSource: en.desk.latinSource, footer: en.desk.exportPageFooter };
const font = new Uint8Array([0, 1, 2, 0xfa, 0xfb, 0xfc, 0xfd]);
const page = (title: string, latin: string) => buildReadablePage({ title, latin, labels, font });
const glyphCard = (html: string) => /<div class="glyphs">(.*)<\/div><\/div>\n/s.exec(html)?.[1];

describe('readable page', () => {
  it('is exactly the page format for a small document', () => {
    const golden = readFileSync(join(import.meta.dirname, 'fixtures/readable-page.html'), 'utf8');
    expect(page('Nkanda & "ngai" <1>', 'mbote & "ngai"\nx ya\'a')).toBe(golden);
  });

  it('escapes ampersands and double quotes in the title and the heading, and leaves apostrophes', () => {
    const html = page(`A & "B" l'C`, '');
    expect(html).toContain('<title>A &amp; &quot;B&quot; l\'C</title>\n');
    expect(html).toContain('  <h1>A &amp; &quot;B&quot; l\'C</h1>\n');
    // Escaped once: the entity of an ampersand typed as such is not escaped again.
    expect(page('&amp;', '')).toContain('<title>&amp;amp;</title>');
  });

  it.each([
    // Glyphs are private-use characters (\p{Co}).
    ['a line break', 'ba\nba', /^\p{Co}<br>\p{Co}$/u],
    ['a break between two zita', "ya'a", /^\p{Co}\p{Co}$/u],
    ['a letter without a zita', 'x', /^<span class="l flag">x<\/span>$/u],
    ['a literal among zita', 'ba @', /^\p{Co} <span class="l">@<\/span>$/u],
  ])('draws %s as its piece', (_, latin, card) => {
    expect(glyphCard(page('T', latin))).toMatch(card);
  });

  it('keeps line feeds in the Latin source and the card empty for an empty document', () => {
    expect(page('T', 'ba\nba')).toContain('<pre>ba\nba</pre>');
    const empty = page('T', '');
    expect(glyphCard(empty)).toBe('');
    expect(empty).toContain('<summary>Latin source</summary><pre></pre></details>');
  });

  it('calls an empty title Tulondo', () => {
    expect(page('', '')).toContain('<title>Tulondo</title>');
  });
});

describe('font embedding', () => {
  it.each([
    [[], ''],
    [[0x66], 'Zg=='],
    [[0x66, 0x6f], 'Zm8='],
    [[0x66, 0x6f, 0x6f], 'Zm9v'],
  ])('encodes %j as %j', (bytes, want) => expect(base64(new Uint8Array(bytes))).toBe(want));

  it('encodes a font-sized body whole and without line breaks', () => {
    const big = new Uint8Array(98_940).map((_, i) => (i * 7) & 0xff);
    const text = base64(big);
    expect(text).toHaveLength(131_920);
    expect(Buffer.from(text, 'base64').equals(Buffer.from(big))).toBe(true);
  });

  it('fetches the font anew and names the file by the title', async () => {
    const asked: string[] = [];
    const fetchFn = (async (path: string) => {
      asked.push(path);
      return new Response(font);
    }) as unknown as typeof fetch;
    const file = await readablePageFile('a/b', 'ba', { ...labels, untitled: en.untitled }, fetchFn);
    expect(asked).toEqual(['/fonts/MandombeSingle.ttf']);
    expect(file.name).toBe('a_b.html');
    expect(file.blob.type).toBe('text/html');
    expect(await file.blob.text()).toContain('base64,AAEC+vv8/Q==)');
  });

  // The same rule as the picture's tulondo.png: the file is named by the empty title, while the
  // page itself is headed by the untitled label.
  it.each([
    ['', 'tulondo.html', en.untitled],
    ['Untitled', 'Untitled.html', 'Untitled'],
  ])('names the page of the title %j %j, headed %j', async (title, name, heading) => {
    const fetchFn = (async () => new Response(font)) as unknown as typeof fetch;
    const file = await readablePageFile(title, 'ba', { ...labels, untitled: en.untitled }, fetchFn);
    expect(file.name).toBe(name);
    expect(await file.blob.text()).toContain(`<h1>${heading}</h1>`);
  });

  it('saves nothing when the font is not there', async () => {
    const missing = (async () => new Response('not found', { status: 404 })) as unknown as typeof fetch;
    const offline = (async () => Promise.reject(new TypeError('offline'))) as unknown as typeof fetch;
    const fileLabels = { ...labels, untitled: en.untitled };
    await expect(readablePageFile('T', 'ba', fileLabels, missing)).rejects.toThrow(/404/);
    await expect(readablePageFile('T', 'ba', fileLabels, offline)).rejects.toThrow('offline');
  });
});
