// The square picture's geometry, in the picture's own pixels: how a photo covers the square,
// how far photo and text may be moved, how the text wraps and how a zoom keeps its centre.

export const PICTURE = 1080;
export const CENTRE = PICTURE / 2;
/** Side margin of the text block; the text is never wider than the square less two margins. */
export const MARGIN = PICTURE * 0.09;
export const TEXT_WIDTH = PICTURE - 2 * MARGIN;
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

/** The picture's file name: ASCII letters, digits, `_`, `.` and `-` kept, at most 40 of them. */
export function imageFileName(title: string): string {
  return `${asciiName(title)}.png`;
}

/** A title as a plain ASCII base name; every other run of characters becomes one `_`. */
export function asciiName(title: string): string {
  return (title || 'tulondo').replace(/[^A-Za-z0-9_.-]+/g, '_').slice(0, 40);
}
