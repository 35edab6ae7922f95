// The square picture's geometry, in the picture's own pixels: how a photo covers the square,
// how far photo and text may be moved, how the text wraps and how a zoom keeps its centre.

export const PICTURE = 1080;
export const CENTRE = PICTURE / 2;
/** Side margin of the text block; the text is never wider than the square less two margins. */
export const MARGIN = PICTURE * 0.09;
export const TEXT_WIDTH = PICTURE - 2 * MARGIN;
/** The same margin above and below: the lines are never taller than this together. */
export const TEXT_HEIGHT = PICTURE - 2 * MARGIN;
/** The smallest text size, the slider's lowest. */
export const MIN_TEXT_SIZE = 40;
export const LINE_HEIGHT = 1.35;
/**
 * How far the text block's centre may stray from the picture's centre, either way: 0.42 of the
 * side, written out because 1080 × 0.42 in binary floating point falls just short of it.
 */
export const TEXT_REACH = 453.6;

export interface Point {
  x: number;
  y: number;
}

export interface Size {
  w: number;
  h: number;
}

/** The photo's drawn size: just covering the square at zoom 1, larger as the zoom grows. */
export function coverSize(image: Size, zoom: number): Size {
  const scale = Math.max(PICTURE / image.w, PICTURE / image.h) * zoom;
  return { w: image.w * scale, h: image.h * scale };
}

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** Keeps the photo's top-left corner where the photo still covers the whole square. */
export function clampPhoto(at: Point, drawn: Size): Point {
  return {
    x: clamp(at.x, Math.min(0, PICTURE - drawn.w), 0),
    y: clamp(at.y, Math.min(0, PICTURE - drawn.h), 0),
  };
}

export function clampText(offset: Point): Point {
  return {
    x: clamp(offset.x, -TEXT_REACH, TEXT_REACH),
    y: clamp(offset.y, -TEXT_REACH, TEXT_REACH),
  };
}

/** The top-left corner that centres a drawn photo on the square. */
export function centred(drawn: Size): Point {
  return { x: (PICTURE - drawn.w) / 2, y: (PICTURE - drawn.h) / 2 };
}

/**
 * Where the photo goes when its drawn size changes from `last` to `next`: the point of the photo
 * under the picture's centre stays there.
 */
export function zoomAbout(at: Point, last: Size, next: Size): Point {
  const a = (CENTRE - at.x) / last.w;
  const b = (CENTRE - at.y) / last.h;
  return clampPhoto({ x: CENTRE - a * next.w, y: CENTRE - b * next.h }, next);
}

/**
 * Greedy wrap at single spaces. A word wider than the limit stands alone on its line (it is
 * squeezed when drawn). Line breaks of the document are not special: only the space separates.
 */
export function wrapWords(text: string, limit: number, measure: (s: string) => number): string[] {
  const lines: string[] = [];
  let line = '';
  for (const word of text.split(' ')) {
    const candidate = line === '' ? word : `${line} ${word}`;
    if (measure(candidate) > limit && line !== '') {
      lines.push(line);
      line = word;
    } else {
      line = candidate;
    }
  }
  if (line !== '') lines.push(line);
  return lines;
}

export interface TextLayout {
  /** The glyph size the lines are drawn at. */
  size: number;
  lines: string[];
  /** When the text is cut short, how many of its words the lines hold; otherwise null. */
  held: number | null;
}

const wordsIn = (line: string) => line.split(/\s+/).filter((w) => w !== '').length;

/**
 * The lines of the text inside the margins. At the chosen size when they fit; otherwise at the
 * largest smaller size that fits, down to the smallest; and when even that is too large, the
 * lines that fit at the smallest size, whole words only, with the count of words they hold.
 * `measureAt` answers a measure of text at a given glyph size.
 */
export function layoutText(
  text: string,
  chosen: number,
  measureAt: (size: number) => (s: string) => number,
): TextLayout {
  if (text === '') return { size: chosen, lines: [], held: null };
  const wrapAt = (size: number) => wrapWords(text, TEXT_WIDTH, measureAt(size));
  const fits = (lines: string[], size: number) => lines.length * size * LINE_HEIGHT <= TEXT_HEIGHT;
  const lines = wrapAt(chosen);
  if (fits(lines, chosen)) return { size: chosen, lines, held: null };
  // Fewer and shorter lines as the size falls: the largest size that fits, found by halving.
  let lo = MIN_TEXT_SIZE;
  let hi = chosen - 1;
  let best: TextLayout | null = null;
  while (lo <= hi) {
    const mid = Math.floor((lo + hi) / 2);
    const at = wrapAt(mid);
    if (fits(at, mid)) {
      best = { size: mid, lines: at, held: null };
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (best) return best;
  const size = Math.min(chosen, MIN_TEXT_SIZE);
  const kept = (size === chosen ? lines : wrapAt(size)).slice(0, Math.floor(TEXT_HEIGHT / (size * LINE_HEIGHT)));
  return { size, lines: kept, held: kept.reduce((n, line) => n + wordsIn(line), 0) };
}

/** The picture's file name: ASCII letters, digits, `_`, `.` and `-` kept, at most 40 of them. */
export function imageFileName(title: string): string {
  return `${asciiName(title)}.png`;
}

/** A title as a plain ASCII base name; every other run of characters becomes one `_`. */
export function asciiName(title: string): string {
  return (title || 'tulondo').replace(/[^A-Za-z0-9_.-]+/g, '_').slice(0, 40);
}
