// The glyph size of the Write screen.

export const AUTO_MAX = 56;
export const AUTO_MIN = 20;
export const MANUAL_MIN = 20;
export const MANUAL_MAX = 64;

/** Short texts are large; from 25 characters on the size falls 0.42 px a character, to 20 px. */
export function autoFontSize(length: number): number {
  return Math.round(Math.max(AUTO_MIN, Math.min(AUTO_MAX, AUTO_MAX - Math.max(0, length - 24) * 0.42)));
}

/** The size in use: the stored manual size when there is one, else the automatic size. */
export function glyphSize(length: number, manual: number | null): number {
  return manual ?? autoFontSize(length);
}
