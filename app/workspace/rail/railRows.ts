// What the document rail shows of each document: the glyph chip, the two-line preview and the
// "N zita · date" line, and which documents a search lets through. Each document's tokens are
// kept between renders and brought up to date around the edit only, so typing into a long
// document does not tokenise it whole on every keystroke; the document being edited takes the
// editor's tokens and per-line counts instead of keeping a second list.
import { tokenise, updateTokens } from '../../core/index.ts';
import type { GlyphToken } from '../../core/types.ts';
import { glyphRuns, type Run } from '../../shell/GlyphText.tsx';
import { zitaCount } from '../../shell/zitaCount.ts';
import type { DocumentRecord } from '../../stores/index.ts';
import type { TextTokens } from '../../text/useTokens.ts';
import { statusCountsOfLines } from '../editor/tokenRun.ts';

export const PREVIEW_UNITS = 40;
const NO_CHIP = '·';
const NO_PREVIEW = '—';

/** Text in one face: letters left in Latin are never drawn in the glyph face. */
export interface Chip {
  text: string;
  literal: boolean;
}

export interface RailRow {
  doc: DocumentRecord;
  current: boolean;
  chip: Chip;
  /** The preview's runs, each in one face; their texts joined are the preview text. */
  preview: readonly Run[];
  zita: number;
}

const isLiteral = (t: GlyphToken) => t.kind === 'flag' || t.kind === 'lit';
// Line breaks read as spaces in the rail's one-block previews.
const asRailToken = (t: GlyphToken): GlyphToken => (t.kind === 'nl' ? { ...t, g: ' ', latin: ' ' } : t);
const railText = (t: GlyphToken) => (t.kind === 'nl' ? ' ' : isLiteral(t) ? t.latin : t.g);

/**
 * The first tokens whose glyph text reaches `limit` code units, with the text cut there: the
 * preview never needs the rest of the document.
 */
function headRuns(tokens: readonly GlyphToken[], limit: number): Run[] {
  const head: GlyphToken[] = [];
  let length = 0;
  for (const t of tokens) {
    if (length >= limit) break;
    head.push(asRailToken(t));
    length += railText(t).length;
  }
  const runs = glyphRuns(head);
  let left = limit;
  const cut: Run[] = [];
  for (const r of runs) {
    if (left <= 0) break;
    cut.push({ literal: r.literal, text: r.text.slice(0, left) });
    left -= r.text.length;
  }
  return cut;
}

/** The first character after leading white space, in its face; "·" when there is none. */
export function chipOf(tokens: readonly GlyphToken[]): Chip {
  for (const t of tokens) {
    const text = railText(t).trimStart();
    if (text === '') continue;
    // A whole code point: the glyphs are single units, but a letter left in Latin may not be.
    return { text: String.fromCodePoint(text.codePointAt(0)!), literal: isLiteral(t) };
  }
  return { text: NO_CHIP, literal: false };
}

/** The first 40 code units of the glyph text, or "—" for an empty text. */
export function previewOf(tokens: readonly GlyphToken[]): Run[] {
  const runs = headRuns(tokens, PREVIEW_UNITS);
  return runs.length === 0 ? [{ literal: false, text: NO_PREVIEW }] : runs;
}

/** The search as the rail applies it: trimmed, lower-cased, over the title, a space and the text. */
export function passesSearch(doc: Pick<DocumentRecord, 'title' | 'latin'>, search: string): boolean {
  const q = search.trim().toLowerCase();
  return q === '' || `${doc.title} ${doc.latin}`.toLowerCase().includes(q);
}

const formats = new Map<string, Intl.DateTimeFormat>();

// Making a format is far dearer than using one, and the rail dates every card on each render.
function dateFormat(lang: string): Intl.DateTimeFormat {
  let format = formats.get(lang);
  if (!format) {
    const options = { year: 'numeric', month: 'numeric', day: 'numeric' } as const;
    try {
      format = new Intl.DateTimeFormat(lang, options);
    } catch {
      format = new Intl.DateTimeFormat(undefined, options);
    }
    formats.set(lang, format);
  }
  return format;
}

/** The platform's short numeric date in the interface language: 12/15/2026, 15/12/2026. */
export function shortDate(up: number, lang: string): string {
  return dateFormat(lang).format(up);
}

interface Derived {
  latin: string;
  /** Kept for the next edit; null when they were the editor's, which are not ours to keep. */
  tokens: GlyphToken[] | null;
  chip: Chip;
  preview: Run[];
  zita: number;
}

const sameChip = (a: Chip, b: Chip) => a.text === b.text && a.literal === b.literal;
const samePreview = (a: readonly Run[], b: readonly Run[]) =>
  a.length === b.length && a.every((r, i) => r.text === b[i].text && r.literal === b[i].literal);

/** The derived row of the tokens, keeping the previous chip and preview when they read the same. */
function fromTokens(previous: Derived | undefined, latin: string, tokens: readonly GlyphToken[], zita: number) {
  const chip = chipOf(tokens);
  const preview = previewOf(tokens);
  return {
    latin,
    chip: previous && sameChip(previous.chip, chip) ? previous.chip : chip,
    preview: previous && samePreview(previous.preview, preview) ? previous.preview : preview,
    zita,
  };
}

function derive(previous: Derived | undefined, latin: string): Derived {
  if (previous?.latin === latin) return previous;
  // The previous list is taken over by updateTokens; it belongs to this cache alone.
  const tokens = previous?.tokens
    ? updateTokens(previous.latin, previous.tokens, latin).tokens
    : tokenise(latin);
  return { ...fromTokens(previous, latin, tokens, zitaCount(tokens)), tokens };
}

function deriveCurrent(previous: Derived | undefined, text: TextTokens): Derived {
  if (previous?.latin === text.latin) return previous;
  const zita = statusCountsOfLines(text.lines, text.latin).zita;
  return { ...fromTokens(previous, text.latin, text.tokens, zita), tokens: null };
}

/** A document that passes the search, before its row is made. */
export interface RailEntry {
  doc: DocumentRecord;
  current: boolean;
}

/**
 * Rows of the documents that pass the search, in the store's order, from a cache kept by id.
 * The search reads every document; the rows are made for the cards drawn only, as the rail
 * draws the cards in view.
 */
export class RailRows {
  private byId = new Map<string, Derived>();
  private chips = new Map<string, { latin: string; chip: Chip }>();

  /** The documents that pass the search, forgetting what was kept of deleted ones. */
  entries(docs: readonly DocumentRecord[], curId: string | null, search: string): RailEntry[] {
    const current = curId !== null && docs.some((d) => d.id === curId) ? curId : docs[0]?.id;
    const entries: RailEntry[] = [];
    for (const doc of docs) if (passesSearch(doc, search)) entries.push({ doc, current: doc.id === current });
    if (this.byId.size + this.chips.size > 0) {
      const ids = new Set(docs.map((d) => d.id));
      for (const id of this.byId.keys()) if (!ids.has(id)) this.byId.delete(id);
      for (const id of this.chips.keys()) if (!ids.has(id)) this.chips.delete(id);
    }
    return entries;
  }

  /**
   * The row of an entry. `text`, when given, holds the tokens and lines of the current
   * document's text as the editor has them; that document's row is made from them.
   */
  row({ doc, current }: RailEntry, text?: TextTokens): RailRow {
    const mine = current && text?.latin === doc.latin;
    const d = mine ? deriveCurrent(this.byId.get(doc.id), text) : derive(this.byId.get(doc.id), doc.latin);
    this.byId.set(doc.id, d);
    return { doc, current, chip: d.chip, preview: d.preview, zita: d.zita };
  }

  /** The chip of an entry: from its row when one was made, else from the start of its text. */
  chip({ doc }: RailEntry): Chip {
    const d = this.byId.get(doc.id);
    if (d?.latin === doc.latin) return d.chip;
    const had = this.chips.get(doc.id);
    if (had?.latin === doc.latin) return had.chip;
    const chip = chipOf(tokenise(headOf(doc.latin)));
    this.chips.set(doc.id, { latin: doc.latin, chip });
    return chip;
  }

  /** Every row at once, as the rows of entries. */
  rows(docs: readonly DocumentRecord[], curId: string | null, search: string, text?: TextTokens): RailRow[] {
    return this.entries(docs, curId, search).map((e) => this.row(e, text));
  }
}

/**
 * The start of a text that holds its chip: up to the first space or line break at least 64 code
 * units past its first character that is not white space. White space ends every token, so the
 * tokens of this start are the text's own first tokens.
 */
const HEAD_END = /[ \n]/g;
function headOf(latin: string): string {
  const start = latin.search(/\S/);
  if (start < 0) return latin;
  HEAD_END.lastIndex = start + 64;
  const end = HEAD_END.exec(latin);
  return end ? latin.slice(0, end.index + 1) : latin;
}
