// How long ago a document changed, in the same letters in every language: now, 5m, 2h, 3d.
const MINUTE = 60_000;

export function relativeTime(up: number, now: number): string {
  const m = Math.round((now - up) / MINUTE);
  if (m < 1) return 'now';
  if (m < 60) return `${m}m`;
  if (m < 1440) return `${Math.round(m / 60)}h`;
  return `${Math.round(m / 1440)}d`;
}

/** Runs of non-white-space. */
export function wordCount(text: string): number {
  return text.split(/\s+/).filter((w) => w !== '').length;
}
