export type ScreenKey = 'docs' | 'write' | 'read' | 'learn' | 'trace' | 'translate' | 'boox' | 'settings';

/** The tab list of the phone layout, in order; `index` is the entry of the catalogue's `tabs`. */
export const TAB_LIST: readonly { screen: ScreenKey; word: string; index: number }[] = [
  { screen: 'docs', word: 'tulondo', index: 0 },
  { screen: 'write', word: 'soneka', index: 1 },
  { screen: 'read', word: 'tanga', index: 2 },
  { screen: 'learn', word: 'longa', index: 3 },
  { screen: 'trace', word: 'tanga', index: 4 },
  { screen: 'translate', word: 'mbandu', index: 5 },
];

/** A zita handed to the Learn screen to be asked once, as the reader or palette hands it over. */
export interface FocusGlyph {
  g: string;
  /** Its spelling as the transliterator wrote it. */
  latin: string;
  cp?: number;
}
