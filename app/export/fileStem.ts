/**
 * A safe file name stem from a document title: letters and numbers of any script are kept with
 * `.`, `_`, space and `-`; every other run becomes one `_`; trimmed, at most 60 UTF-16 units.
 */
export function fileStem(title: string): string {
  const stem = (title || 'tulondo')
    .replace(/[^\p{L}\p{N}._ -]+/gu, '_')
    .trim()
    .slice(0, 60);
  return stem === '' ? 'tulondo' : stem;
}
