// What a document's card on the Documents screen draws of its text: the preview's runs and the
// word count. Both read the whole start of the text, so each is made once per version of a
// document and kept, for the documents drawn lately only: scrolling back over a card draws it
// again without reading its text again.
import { tokenise } from '../core/index.ts';
import type { DocumentRecord } from '../stores/index.ts';
import { glyphRuns, type Run } from '../shell/GlyphText.tsx';
import { previewStart } from '../shell/preview.ts';
import { wordCount } from './relativeTime.ts';

export interface CardText {
  /** The preview's runs, each in one face; a single space for an empty text. */
  preview: readonly Run[];
  words: number;
}

interface Kept extends CardText {
  up: number;
  latin: string;
}

/** More than a tall window shows with a screen above and below. */
export const KEPT_CARDS = 200;

export class CardTexts {
  private kept = new Map<string, Kept>();

  constructor(private readonly limit = KEPT_CARDS) {}

  of(doc: Pick<DocumentRecord, 'id' | 'latin' | 'up'>): CardText {
    const had = this.kept.get(doc.id);
    if (had) this.kept.delete(doc.id);
    // The time changes with every edit; the text is still compared, as a store may keep a time.
    const made =
      had && had.up === doc.up && had.latin === doc.latin
        ? had
        : {
            up: doc.up,
            latin: doc.latin,
            preview: glyphRuns(tokenise(previewStart(doc.latin) || ' ')),
            words: wordCount(doc.latin),
          };
    // Kept last in the map's order: the first one is the one drawn longest ago.
    this.kept.set(doc.id, made);
    if (this.kept.size > this.limit) this.kept.delete(this.kept.keys().next().value!);
    return made;
  }

  get size(): number {
    return this.kept.size;
  }
}
