// The file name stem every saved file takes from its document's title, shared by the exports and
// the text files and backups.
const MAX_UNITS = 60;

/**
 * A safe file name stem from a document title: letters and numbers of any script are kept with
 * `.`, `_`, space and `-`; every other run becomes one `_`; trimmed, at most 60 UTF-16 units.
 */
export function fileStem(title: string): string {
  let stem = (title || 'tulondo').replace(/[^\p{L}\p{N}._ -]+/gu, '_').trim();
  if (stem.length > MAX_UNITS) {
    // A letter beyond the first plane takes two units; cutting between them would leave half a
    // character, which no file system name can hold, so such a letter is left out whole.
    const cut = /[\uD800-\uDBFF]/.test(stem[MAX_UNITS - 1]) ? MAX_UNITS - 1 : MAX_UNITS;
    stem = stem.slice(0, cut);
  }
  return stem === '' ? 'tulondo' : stem;
}
