import type { DocumentRecord } from '../stores/index.ts';

/**
 * The size of the document list as stored, in whole kilobytes: its JSON text's length in UTF-16
 * code units over 1024, halves rounded up, never below 1.
 */
export function storedKilobytes(docs: readonly DocumentRecord[]): number {
  return Math.max(1, Math.round(JSON.stringify(docs).length / 1024));
}
