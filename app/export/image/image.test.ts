// The square picture's geometry and painting, without a browser: a recording surface stands in
// for the canvas, measuring every character as 10 px wide.
import { describe, expect, it } from 'vitest';
import {
  centred,
  clampPhoto,
  clampText,
  coverSize,
  imageFileName,
  layoutText,
  wrapWords,
  zoomAbout,
} from './geometry.ts';
import { paintPicture, type Picture, type PictureSurface } from './paint.ts';
import { savePicture } from './savePicture.ts';

describe('photo cover and clamp', () => {
  it.each([
    ['a portrait photo', { w: 600, h: 900 }, 1, { w: 1080, h: 1620 }],
    ['a landscape photo', { w: 4000, h: 3000 }, 1, { w: 1440, h: 1080 }],
    ['a small square', { w: 100, h: 100 }, 2, { w: 2160, h: 2160 }],
  ])('covers the square with %s', (_, image, zoom, want) => {
    const got = coverSize(image, zoom);
    expect(got.w).toBeCloseTo(want.w, 6);
    expect(got.h).toBeCloseTo(want.h, 6);
  });

  it('moves a portrait photo only vertically at zoom 1', () => {
    const drawn = coverSize({ w: 600, h: 900 }, 1);
    expect(clampPhoto({ x: 300, y: 100 }, drawn)).toEqual({ x: 0, y: 0 });
    expect(clampPhoto({ x: -300, y: -300 }, drawn)).toEqual({ x: 0, y: -300 });
    expect(clampPhoto({ x: -300, y: -2000 }, drawn)).toEqual({ x: 0, y: -540 });
  });

  it('holds the text centre within 453.6 of the picture centre', () => {
    expect(clampText({ x: 9999, y: -9999 })).toEqual({ x: 453.6, y: -453.6 });
    expect(clampText({ x: 12, y: -400 })).toEqual({ x: 12, y: -400 });
  });
});

describe('zoom about the centre', () => {
  it('keeps a centred photo centred from zoom 1 to 2', () => {
    const photo = { w: 600, h: 900 };
    const one = coverSize(photo, 1);
    const two = coverSize(photo, 2);
    const at = zoomAbout(centred(one), one, two);
    expect(at.x).toBeCloseTo(-540, 6);
    expect(at.y).toBeCloseTo(-1080, 6);
    expect(at).toEqual(centred(two));
  });

  it('keeps the point under the centre when the photo was moved, and clamps zooming out', () => {
    const photo = { w: 1000, h: 1000 };
    const two = coverSize(photo, 2);
    // The top-left quarter under the centre: (540 + 0) / 2160 = 1/4 of the way in.
    const at = { x: 0, y: 0 };
    const three = coverSize(photo, 3);
    const zoomedIn = zoomAbout(at, two, three);
    expect((540 - zoomedIn.x) / three.w).toBeCloseTo(540 / 2160, 9);
    // Back to 1: the same fraction would leave the edge uncovered, so the clamp holds it at 0.
    expect(zoomAbout(at, two, coverSize(photo, 1))).toEqual({ x: 0, y: 0 });
  });
});

const width = (s: string) => s.length * 10;

describe('word wrap', () => {
  it.each([
    ['fits on one line', 'ab cd', 50, ['ab cd']],
    ['breaks before the word that overflows', 'ab cd ef', 50, ['ab cd', 'ef']],
    ['a word wider than the limit stands alone', 'ab abcdefgh cd', 50, ['ab', 'abcdefgh', 'cd']],
    ['only a single space separates', 'ab\ncd  ef', 100, ['ab\ncd  ef']],
    ['the empty word of a double space vanishes at a line start', 'abcd  ef', 45, ['abcd', 'ef']],
    ['nothing for an empty text', '', 50, []],
  ])('%s', (_, text, limit, want) => expect(wrapWords(text, limit, width)).toEqual(want));
});

describe('fitting the text inside the margins', () => {
  // Every glyph half as wide as the size is high, so that a line holds 885.6 / (size / 2) of them.
  const measureAt = (size: number) => (t: string) => t.length * size * 0.5;
  const words = (n: number) => Array.from({ length: n }, (_, i) => `w${String(i).padStart(3, '0')}`).join(' ');
  const tall = (lines: number, size: number) => lines * size * 1.35;

  it('keeps the chosen size when the lines fit', () => {
    expect(layoutText(words(10), 90, measureAt)).toEqual({ size: 90, lines: wrapWords(words(10), 885.6, measureAt(90)), held: null });
  });

  it('draws a text too tall for the chosen size at the largest size that fits', () => {
    const text = words(120);
    const got = layoutText(text, 90, measureAt);
    expect(got.held).toBeNull();
    expect(got.size).toBeLessThan(90);
    expect(got.size).toBeGreaterThanOrEqual(40);
    expect(got.lines).toEqual(wrapWords(text, 885.6, measureAt(got.size)));
    expect(tall(got.lines.length, got.size)).toBeLessThanOrEqual(885.6);
    // One size more would not fit.
    expect(tall(wrapWords(text, 885.6, measureAt(got.size + 1)).length, got.size + 1)).toBeGreaterThan(885.6);
  });

  it('cuts a text too long for the smallest size after the last whole line that fits, and counts its words', () => {
    const text = words(600);
    const got = layoutText(text, 90, measureAt);
    const all = wrapWords(text, 885.6, measureAt(40));
    // 16 lines of 54 px are 864 px: a seventeenth would reach into the margins.
    expect(got.size).toBe(40);
    expect(got.lines).toEqual(all.slice(0, 16));
    expect(got.held).toBe(got.lines.join(' ').split(' ').length);
    expect(got.lines.join(' ')).toBe(words(got.held!));
  });

  it('paints only the lines that fit, inside the margins', () => {
    const { ctx, calls } = recorder();
    // The recorder measures 10 px a character at any size: 88 to a line, 16 lines at 40 px.
    const layout = paintPicture(ctx, { ...base, text: words(2000) });
    const lines = calls.filter((c) => c.op === 'fillText');
    expect(lines).toHaveLength(16);
    expect(lines[0].font).toBe('40px MandombeSingle');
    const ys = lines.map((c) => c.args[2] as number);
    expect(Math.min(...ys) - 27).toBeGreaterThanOrEqual(97.2);
    expect(Math.max(...ys) + 27).toBeLessThanOrEqual(1080 - 97.2);
    expect(layout.held).toBe(lines.map((c) => String(c.args[0])).join(' ').split(' ').length);
  });
});

describe('file names', () => {
  it.each([
    ['Mbɔtɛ', 'Mb_t_.png'],
    ['', 'tulondo.png'],
    ['Nkanda ya ngai', 'Nkanda_ya_ngai.png'],
    ['a.b-c_d', 'a.b-c_d.png'],
    ['x'.repeat(45), `${'x'.repeat(40)}.png`],
  ])('%j → %j', (title, want) => expect(imageFileName(title)).toBe(want));
});

interface Call {
  op: string;
  args: unknown[];
  fill: string;
  font: string;
}

function recorder() {
  const calls: Call[] = [];
  const ctx = {
    font: '',
    fillStyle: '' as string | CanvasGradient | CanvasPattern,
    textAlign: 'start',
    textBaseline: 'alphabetic',
    measureText: (s: string) => ({ width: width(s) }) as TextMetrics,
  } as unknown as PictureSurface;
  for (const op of ['clearRect', 'fillRect', 'drawImage', 'fillText'] as const) {
    (ctx as unknown as Record<string, unknown>)[op] = (...args: unknown[]) =>
      calls.push({ op, args, fill: String(ctx.fillStyle), font: ctx.font });
  }
  return { ctx, calls };
}

const base: Picture = { text: '', emptyText: 'Nothing yet — start a document.', textSize: 90, offset: { x: 0, y: 0 }, photo: null };

describe('painting', () => {
  it('paints an empty document as paper with the grey sentence in the middle', () => {
    const { ctx, calls } = recorder();
    paintPicture(ctx, base);
    expect(calls.map((c) => c.op)).toEqual(['clearRect', 'fillRect', 'fillText']);
    expect(calls[1]).toMatchObject({ args: [0, 0, 1080, 1080], fill: '#F4F1EB' });
    expect(calls[2]).toMatchObject({
      args: ['Nothing yet — start a document.', 540, 540],
      fill: '#8B8377',
      font: '28px "IBM Plex Mono", monospace',
    });
  });

  it('squeezes a word longer than the text width onto one line of 885.6 px', () => {
    const { ctx, calls } = recorder();
    paintPicture(ctx, { ...base, text: 'x'.repeat(200) });
    const lines = calls.filter((c) => c.op === 'fillText');
    expect(lines).toHaveLength(1);
    expect(lines[0].args).toEqual(['x'.repeat(200), 540, 540, 885.6]);
    expect(lines[0]).toMatchObject({ fill: '#17130E', font: '90px MandombeSingle' });
  });

  it('stacks the lines about the offset centre, on a dark band over a photo', () => {
    const { ctx, calls } = recorder();
    const image = {} as CanvasImageSource;
    // 60 characters of 10 px = 600 px a word: two words cannot share a line.
    const word = 'y'.repeat(60);
    paintPicture(ctx, {
      ...base,
      text: `${word} ${word}`,
      textSize: 100,
      offset: { x: 10, y: -20 },
      photo: { image, at: { x: 0, y: -270 }, drawn: { w: 1080, h: 1620 } },
    });
    expect(calls[1]).toMatchObject({ op: 'drawImage', args: [image, 0, -270, 1080, 1620] });
    // Two lines of 135: the block is 270 high about y = 520, the band 0.4 margin beyond it.
    const band = calls[2];
    expect(band.op).toBe('fillRect');
    expect(band.fill).toBe('rgba(0,0,0,0.38)');
    expect(band.args[0]).toBe(0);
    expect(band.args[1]).toBeCloseTo(520 - 135 - 38.88, 9);
    expect(band.args[2]).toBe(1080);
    expect(band.args[3]).toBeCloseTo(270 + 77.76, 9);
    const lines = calls.filter((c) => c.op === 'fillText');
    expect(lines.map((c) => [c.args[1], c.args[2], c.fill])).toEqual([
      [550, 520 - 135 + 67.5, '#fff'],
      [550, 520 - 135 + 202.5, '#fff'],
    ]);
  });

  it('shows the empty sentence white-ish on a photo, with no band', () => {
    const { ctx, calls } = recorder();
    paintPicture(ctx, { ...base, photo: { image: {} as CanvasImageSource, at: { x: 0, y: 0 }, drawn: { w: 1080, h: 1080 } } });
    expect(calls.map((c) => c.op)).toEqual(['clearRect', 'drawImage', 'fillText']);
    expect(calls[2].fill).toBe('rgba(255,255,255,.7)');
  });
});

describe('saving the picture', () => {
  const png = new Blob([new Uint8Array([137, 80, 78, 71])], { type: 'image/png' });
  const host = (answer: () => Promise<unknown>) =>
    ({ __TULONDO_HOST__: { invoke: answer } }) as unknown as Window;

  it.each([
    ['saved through the host', null, host(async () => '/home/u/Downloads/T.png'), 'saved'],
    ['failed when the host refuses', null, host(async () => Promise.reject(new Error('no space'))), 'failed'],
  ] as const)('is %s', async (_, __, win, want) => {
    expect(await savePicture(png, 'T', 'Untitled', {}, win)).toBe(want);
  });

  it('fails without a PNG, and saves nothing', async () => {
    let asked = false;
    const win = { __TULONDO_HOST__: { invoke: async () => { asked = true; return 'x'; } } } as unknown as Window;
    expect(await savePicture(null, 'T', 'Untitled', {}, win)).toBe('failed');
    expect(asked).toBe(false);
  });

  it('shares the file where files can be shared, and a dismissed sheet changes nothing', async () => {
    const shared: { files: File[]; title: string }[] = [];
    const nav = { canShare: () => true, share: async (d: { files: File[]; title: string }) => { shared.push(d); } };
    expect(await savePicture(png, '', 'Untitled', nav, host(async () => Promise.reject(new Error('unused'))))).toBe('saved');
    expect(shared[0].title).toBe('Untitled');
    expect(shared[0].files[0].name).toBe('tulondo.png');
    const dismiss = { canShare: () => true, share: async () => Promise.reject(new DOMException('', 'AbortError')) };
    expect(await savePicture(png, 'T', 'Untitled', dismiss, host(async () => '/x'))).toBe('unchanged');
  });
});
