import { describe, expect, it } from 'vitest';
import type { DocumentRecord } from '../stores/index.ts';
import { storedKilobytes } from './storageSize.ts';

/** One document whose list serialises to exactly `length` characters. */
function listOfLength(length: number): DocumentRecord[] {
  const base: DocumentRecord[] = [{ id: 'd1', title: '', latin: '', up: 0 }];
  const pad = length - JSON.stringify(base).length;
  return [{ ...base[0]!, latin: 'a'.repeat(pad) }];
}

describe('stored size', () => {
  it.each([
    [0, 1],
    [1535, 1],
    [1536, 2],
    [2559, 2],
    [2560, 3],
  ])('a list of %i characters shows %i KB', (length, kb) => {
    const docs = length === 0 ? [] : listOfLength(length);
    if (length > 0) expect(JSON.stringify(docs)).toHaveLength(length);
    expect(storedKilobytes(docs)).toBe(kb);
  });

  it('counts UTF-16 code units, so Mandombe and accents count as stored', () => {
    const docs = [{ id: 'd1', title: '', latin: 'é'.repeat(1600), up: 0 }];
    expect(storedKilobytes(docs)).toBe(2);
  });
});
