/** The pack's size in megabytes, as the catalogue texts name it. */
export const PACK_MB = 96;

/** The download's percentage as shown: a whole number followed by "%". */
export function percentText(pct: number): string {
  return `${Math.round(pct)}%`;
}

/** The part of the pack already arrived, in megabytes to one decimal ("4.8"). */
export function downloadedText(pct: number): string {
  // Rounded in tenths as integers: toFixed alone rounds 0.05-steps by their binary value.
  return (Math.round((pct * PACK_MB) / 10) / 10).toFixed(1);
}
