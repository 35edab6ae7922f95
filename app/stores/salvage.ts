// Reading documents back out of a stored text the page could not load: a list cut short by a
// crash mid-write or a full disk, a record with a field of the wrong type, or text of no known
// shape at all. The text comes from outside the page's control, so the reader takes any string,
// never throws, and goes through it once from start to end.

/** What could be read of one stored document; the id is not kept, since it goes back as a new one. */
export interface SalvagedRecord {
  title: string;
  latin: string;
  /** The time of its last change, or null when the record did not hold a usable one. */
  up: number | null;
}

const isSpace = (ch: number) => ch === 0x20 || ch === 0x09 || ch === 0x0a || ch === 0x0d || ch === 0xfeff;

function skipSpace(text: string, at: number): number {
  while (at < text.length && isSpace(text.charCodeAt(at))) at += 1;
  return at;
}

/** The index just after the string that opens at `at` (a quote), or -1 when it never closes. */
function stringEnd(text: string, at: number): number {
  for (let i = at + 1; i < text.length; i += 1) {
    const ch = text.charCodeAt(i);
    if (ch === 0x5c /* \ */) i += 1;
    else if (ch === 0x22 /* " */) return i + 1;
  }
  return -1;
}

/**
 * The index just after the value that starts at `at`, found by its brackets and quotes alone
 * (whether it is valid JSON is for the parser to say); -1 when the text ends inside it. A counter
 * stands for the nesting, so a text of a million brackets costs no stack.
 */
function valueEnd(text: string, at: number): number {
  const first = text.charCodeAt(at);
  if (first === 0x22) return stringEnd(text, at);
  if (first !== 0x7b /* { */ && first !== 0x5b /* [ */) {
    // A number, true, false or null: up to the next separator.
    let i = at;
    while (i < text.length) {
      const ch = text.charCodeAt(i);
      if (ch === 0x2c || ch === 0x5d || ch === 0x7d || isSpace(ch)) break;
      i += 1;
    }
    return i;
  }
  let depth = 0;
  for (let i = at; i < text.length; i += 1) {
    const ch = text.charCodeAt(i);
    if (ch === 0x22) {
      const end = stringEnd(text, i);
      if (end < 0) return -1;
      i = end - 1;
    } else if (ch === 0x7b || ch === 0x5b) {
      depth += 1;
    } else if (ch === 0x7d || ch === 0x5d) {
      depth -= 1;
      if (depth === 0) return i + 1;
    }
  }
  return -1;
}

function parse(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

/**
 * A stored value as a document, when it is one: an object holding a text title or a text
 * content. A field of another type reads as empty rather than costing the rest of the record.
 */
export function salvageRecord(value: unknown): SalvagedRecord | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const { title, latin, up } = value as Record<string, unknown>;
  if (typeof title !== 'string' && typeof latin !== 'string') return null;
  return {
    title: typeof title === 'string' ? title : '',
    latin: typeof latin === 'string' ? latin : '',
    up: typeof up === 'number' && Number.isFinite(up) && up > 0 ? up : null,
  };
}

/**
 * Every whole document record of a stored list (or of a single stored record), in order, up to
 * the first place where the text is cut off or no longer has the shape of a list. A record whose
 * brackets close but whose inside is not valid JSON is passed over, and the next is read.
 */
export function salvageDocuments(text: string): SalvagedRecord[] {
  if (typeof text !== 'string') return [];
  let at = skipSpace(text, 0);
  if (text.charCodeAt(at) === 0x7b) {
    const end = valueEnd(text, at);
    const record = end < 0 ? null : salvageRecord(parse(text.slice(at, end)));
    return record ? [record] : [];
  }
  if (text.charCodeAt(at) !== 0x5b) return [];
  const found: SalvagedRecord[] = [];
  at = skipSpace(text, at + 1);
  while (at < text.length) {
    const ch = text.charCodeAt(at);
    if (ch === 0x5d) break;
    if (ch === 0x2c) {
      // An empty place between commas is damage of a kind that loses nothing.
      at = skipSpace(text, at + 1);
      continue;
    }
    const end = valueEnd(text, at);
    if (end < 0 || end === at) break;
    const record = salvageRecord(parse(text.slice(at, end)));
    if (record) found.push(record);
    at = skipSpace(text, end);
    const next = text.charCodeAt(at);
    if (next === 0x2c) at = skipSpace(text, at + 1);
    else if (next !== 0x5d) break;
  }
  return found;
}
