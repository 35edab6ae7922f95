// The readable page: one self-contained HTML file that shows a document in Mandombe on any
// device. The font travels inside it as a data URL, so the reader needs nothing installed, and
// the page follows the reader's light or dark preference without a line of script.
import { tokenise } from '../core/index.ts';
import type { GlyphToken } from '../core/index.ts';
import { fileStem } from '../shell/fileStem.ts';

/** The page's own copy of the embedded font. */
export const FONT_PATH = '/fonts/MandombeSingle.ttf';

export interface ReadablePageLabels {
  /** Summary of the collapsed Latin section. */
  latinSource: string;
  footer: string;
}

export interface ReadablePageInput {
  /** The document title, or the catalogue's "Untitled" for an empty one. */
  title: string;
  latin: string;
  labels: ReadablePageLabels;
  /** The bytes of the Mandombe font, embedded whole. */
  font: Uint8Array;
}

/** Ampersand first, so that the entities written after it are not escaped again. */
export function escapeHtml(text: string): string {
  return text
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

/** Standard base64 with padding and no line breaks. */
export function base64(bytes: Uint8Array): string {
  // In slices: String.fromCharCode takes its characters as arguments, and a whole font would
  // overflow the argument limit.
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary);
}

function tokenPiece(t: GlyphToken): string {
  switch (t.kind) {
    case 'nl':
      return '<br>';
    case 'brk':
      return '';
    case 'flag':
      return `<span class="l flag">${escapeHtml(t.g)}</span>`;
    case 'lit':
      return `<span class="l">${escapeHtml(t.g)}</span>`;
    default:
      return escapeHtml(t.g);
  }
}

/** The glyph card's content: one piece per token, with nothing between them. */
export function glyphHtml(tokens: readonly GlyphToken[]): string {
  return tokens.map(tokenPiece).join('');
}

function styleRules(fontBase64: string): string[] {
  return [
    `@font-face { font-family: "MandombeSingle"; src: url(data:font/ttf;base64,${fontBase64}) format("truetype"); }`,
    ':root { --bg: #F4F1EB; --card: #FFFFFF; --ink: #17130E; --muted: #8B8377; --flag: oklch(0.5 0.17 28); }',
    '@media (prefers-color-scheme: dark) { :root { --bg: #0F0C09; --card: #1B1711; --ink: #F4F1EB; --muted: #A39B8D; } }',
    '* { box-sizing: border-box; }',
    'body { margin: 0; background: var(--bg); color: var(--ink); font-family: system-ui, sans-serif; }',
    'main { max-width: 760px; margin: 0 auto; padding: 32px 18px 48px; }',
    'h1 { font-size: 20px; font-weight: 600; letter-spacing: -.01em; margin: 0 0 16px; }',
    '.page { background: var(--card); border-radius: 14px; padding: 28px 30px; box-shadow: 0 2px 10px rgb(0 0 0 / .06); }',
    '.glyphs { font-family: "MandombeSingle", serif; font-size: 34px; line-height: 1.5; white-space: pre-wrap; overflow-wrap: anywhere; }',
    '.l { font-family: "Liberation Serif", Georgia, serif; font-size: .66em; }',
    '.flag { color: var(--flag); text-decoration: underline wavy var(--flag); }',
    'details { margin-top: 18px; color: var(--muted); font-size: 13px; }',
    'details pre { white-space: pre-wrap; font-family: ui-monospace, monospace; color: var(--ink); }',
    'footer { margin-top: 22px; font-size: 11px; color: var(--muted); font-family: ui-monospace, monospace; }',
  ];
}

/** The whole page as one string; saved as UTF-8. */
export function buildReadablePage({ title, latin, labels, font }: ReadablePageInput): string {
  const heading = escapeHtml(title || 'Tulondo');
  const lines = [
    '<!DOCTYPE html>',
    '<html>',
    '<head>',
    '<meta charset="utf-8">',
    '<meta name="viewport" content="width=device-width, initial-scale=1">',
    `<title>${heading}</title>`,
    '<style>',
    ...styleRules(base64(font)).map((rule) => `  ${rule}`),
    '</style>',
    '</head>',
    '<body>',
    '<main>',
    `  <h1>${heading}</h1>`,
    `  <div class="page"><div class="glyphs">${glyphHtml(tokenise(latin))}</div></div>`,
    `  <details><summary>${escapeHtml(labels.latinSource)}</summary><pre>${escapeHtml(latin)}</pre></details>`,
    `  <footer>${escapeHtml(labels.footer)}</footer>`,
    '</main>',
    '</body>',
    '</html>',
  ];
  return lines.map((line) => `${line}\n`).join('');
}

/**
 * The font's bytes from the page's own origin. A request that fails, or is answered with an
 * error status, fails: an error page embedded as the font would save a page that cannot show a
 * single glyph, and report it saved.
 */
export async function fetchFontBytes(
  path: string = FONT_PATH,
  fetchFn: typeof fetch = globalThis.fetch,
): Promise<Uint8Array> {
  const response = await fetchFn(path);
  if (!response.ok) throw new Error(`the font could not be fetched (${response.status})`);
  return new Uint8Array(await response.arrayBuffer());
}

export interface ReadablePageFile {
  name: string;
  blob: Blob;
}

export interface ReadablePageFileLabels extends ReadablePageLabels {
  /** The heading of a document without a title. */
  untitled: string;
}

/**
 * The page for a document, ready for the save operation: the font fetched anew, the page built,
 * named by the title's file stem. An untitled document is headed by the untitled label, but its
 * file is named by the stem of the empty title (tulondo.html), as its picture and its solids are.
 * Rejects when the font cannot be had; nothing is saved then.
 */
export async function readablePageFile(
  title: string,
  latin: string,
  labels: ReadablePageFileLabels,
  fetchFn: typeof fetch = globalThis.fetch,
): Promise<ReadablePageFile> {
  const font = await fetchFontBytes(FONT_PATH, fetchFn);
  const page = buildReadablePage({ title: title || labels.untitled, latin, labels, font });
  return { name: `${fileStem(title)}.html`, blob: new Blob([page], { type: 'text/html' }) };
}
