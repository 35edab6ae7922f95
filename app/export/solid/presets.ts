// The solid type's finishes and camera views. Plain data: the panel shows them before the 3D
// library has arrived.

export interface Finish {
  key: 'clay' | 'ink' | 'bone' | 'brass';
  /** The swatch colour and the material colour alike. */
  color: string;
  roughness: number;
  metalness: number;
}

/** In swatch order; clay is the default. No environment map lights them, so metalness is low. */
export const FINISHES: readonly Finish[] = [
  { key: 'clay', color: '#C97A45', roughness: 0.52, metalness: 0.06 },
  { key: 'ink', color: '#2A241D', roughness: 0.44, metalness: 0.1 },
  { key: 'bone', color: '#E5DED0', roughness: 0.66, metalness: 0.02 },
  { key: 'brass', color: '#C9A227', roughness: 0.28, metalness: 0.34 },
];

export type ViewDirection = readonly [x: number, y: number, z: number];

/** Directions from the orbit target to the camera. `top` keeps off the up axis by a hair. */
export const VIEWS: readonly { label: string; dir: ViewDirection }[] = [
  { label: 'iso', dir: [1, 0.62, 1.25] },
  { label: 'front', dir: [0, 0, 1] },
  { label: 'top', dir: [0, 1, 0.001] },
  { label: 'right', dir: [1, 0, 0] },
  { label: 'left', dir: [-1, 0, 0] },
];

export const DEPTH = { initial: 0.3, min: 0.06, max: 1, step: 0.02 } as const;

/** What the status line counts: the characters of the glyph string that are not white space. */
export function solidCount(glyphs: string): number {
  let n = 0;
  for (const ch of glyphs) if (!/\s/u.test(ch)) n++;
  return n;
}

/**
 * What the status line says when opening failed. Only a failure to fetch the 3D library or the
 * font while the platform reports no network is put down to the connection; anything else (a
 * stage that cannot draw, a font without outlines) reads as its own message, offline or not.
 */
export function loadFailureText(
  offlineText: string,
  failure: unknown,
  { fetching, offline }: { fetching: boolean; offline: boolean },
): string {
  if (fetching && offline) return offlineText;
  return failure instanceof Error ? failure.message : String(failure);
}
