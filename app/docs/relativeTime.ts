// How long ago a document changed, in the catalogue's short words: now, 5m, 2h, 3d in English.
import type { Catalogue } from '../i18n/index.ts';

const MINUTE = 60_000;

type TimeWords = Pick<Catalogue, 'timeNow' | 'minutesShort' | 'hoursShort' | 'daysShort'>;

export function relativeTime(up: number, now: number, c: TimeWords): string {
  const m = Math.round((now - up) / MINUTE);
  if (m < 1) return c.timeNow;
  if (m < 60) return `${m}${c.minutesShort}`;
  if (m < 1440) return `${Math.round(m / 60)}${c.hoursShort}`;
  return `${Math.round(m / 1440)}${c.daysShort}`;
}

/** Runs of non-white-space. */
export function wordCount(text: string): number {
  return text.split(/\s+/).filter((w) => w !== '').length;
}
