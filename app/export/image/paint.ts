// Painting the square picture: the paper or a photo, the Mandombe text wrapped and centred on
// it inside the margins (on a darkened band over a photo), or a short sentence when there is no
// text. A text too long for the chosen size is drawn smaller; one too long for the smallest size
// is cut after the last whole line that fits, and the painting says how many words it holds.
import { CENTRE, layoutText, LINE_HEIGHT, MARGIN, PICTURE, TEXT_WIDTH, type Point, type Size, type TextLayout } from './geometry.ts';

export const PAPER = '#F4F1EB';
export const INK = '#17130E';
const BAND = 'rgba(0,0,0,0.38)';
const EMPTY_ON_PHOTO = 'rgba(255,255,255,.7)';
const EMPTY_ON_PAPER = '#8B8377';

/** The few drawing operations the picture needs; a 2D canvas context has them all. */
export type PictureSurface = Pick<
  CanvasRenderingContext2D,
  | 'clearRect'
  | 'fillRect'
  | 'drawImage'
  | 'fillText'
  | 'measureText'
  | 'font'
  | 'fillStyle'
  | 'textAlign'
  | 'textBaseline'
>;

export interface Picture {
  /** Mandombe text of the document. */
  text: string;
  /** The catalogue's sentence for a document with nothing in it. */
  emptyText: string;
  textSize: number;
  /** Offset of the text block's centre from the picture's centre. */
  offset: Point;
  photo: { image: CanvasImageSource; at: Point; drawn: Size } | null;
}

export function paintPicture(ctx: PictureSurface, p: Picture): TextLayout {
  ctx.clearRect(0, 0, PICTURE, PICTURE);
  if (p.photo) {
    const { image, at, drawn } = p.photo;
    ctx.drawImage(image, at.x, at.y, drawn.w, drawn.h);
  } else {
    ctx.fillStyle = PAPER;
    ctx.fillRect(0, 0, PICTURE, PICTURE);
  }

  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  const layout = layoutText(p.text, p.textSize, (size) => {
    ctx.font = `${size}px MandombeSingle`;
    return (s) => ctx.measureText(s).width;
  });
  ctx.font = `${layout.size}px MandombeSingle`;
  const { lines } = layout;
  const lineHeight = layout.size * LINE_HEIGHT;
  const block = lines.length * lineHeight;
  const cx = CENTRE + p.offset.x;
  const cy = CENTRE + p.offset.y;

  if (lines.length === 0) {
    ctx.font = '28px "IBM Plex Mono", monospace';
    ctx.fillStyle = p.photo ? EMPTY_ON_PHOTO : EMPTY_ON_PAPER;
    ctx.fillText(p.emptyText, cx, cy);
    return layout;
  }
  if (p.photo) {
    ctx.fillStyle = BAND;
    ctx.fillRect(0, cy - block / 2 - 0.4 * MARGIN, PICTURE, block + 0.8 * MARGIN);
  }
  ctx.fillStyle = p.photo ? '#fff' : INK;
  lines.forEach((line, k) => {
    // The maximum width squeezes a word too long for any line to the width of the text block.
    ctx.fillText(line, cx, cy - block / 2 + lineHeight * (k + 0.5), TEXT_WIDTH);
  });
  return layout;
}
