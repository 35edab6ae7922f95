/** How much of the input names a document opened from a translation. */
export const TITLE_INPUT_LENGTH = 24;

/**
 * The title of a document opened from a translation: the language and the start of the input as
 * the user typed it (untrimmed). Counted in characters, so that a character outside the Basic
 * Multilingual Plane is never cut in half and the title never holds a broken surrogate.
 */
export function documentTitle(language: string, input: string): string {
  return `${language} — ${Array.from(input).slice(0, TITLE_INPUT_LENGTH).join('')}`;
}
