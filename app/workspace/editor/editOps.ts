// The desk editor's edits as pure functions of the text and the selection [start, end]: insert at
// the caret, the board actions, and the Basa Backspace. Each answers the new text and caret, so
// the editor only stores and places them. Positions count UTF-16 code units.
import { nasalFormEntry } from '../../core/index.ts';
import type { KeyAction } from '../../keys/actions.ts';
import { unitDeletionLength, verticalCaretMove } from '../../keys/textOps.ts';

export interface Edit {
  latin: string;
  caret: number;
}

export interface ActionResult {
  /** The new text, or undefined when the text does not change. */
  latin?: string;
  /** Where the caret goes (the selection collapses there), or undefined to leave it. */
  caret?: number;
  armed: boolean;
}

const clamp = (p: number, length: number) => Math.min(Math.max(0, p), length);

/** Replaces the selection (or the empty range at the caret) with the text; the caret follows it. */
export function insertText(latin: string, start: number, end: number, text: string): Edit {
  const s = clamp(Math.min(start, end), latin.length);
  const e = clamp(Math.max(start, end), latin.length);
  return { latin: latin.slice(0, s) + text + latin.slice(e), caret: s + text.length };
}

/**
 * Deletes the selection, or else one unit before the caret (a whole tch, ch or dj); nothing at
 * the text start. The caret goes to where the deleted text began.
 */
export function deleteUnit(latin: string, start: number, end: number): Edit | undefined {
  const s = clamp(Math.min(start, end), latin.length);
  const e = clamp(Math.max(start, end), latin.length);
  if (s < e) return { latin: latin.slice(0, s) + latin.slice(e), caret: s };
  const n = unitDeletionLength(latin.slice(Math.max(0, s - 3), s));
  if (n === 0) return undefined;
  return { latin: latin.slice(0, s - n) + latin.slice(s), caret: s - n };
}

/**
 * One board action. While armed, an insert of one of the spellings the Nasal form map lists is
 * replaced by its nasal form; any insert disarms, changed or not.
 */
export function applyKeyAction(
  latin: string,
  start: number,
  end: number,
  action: KeyAction,
  armed: boolean,
): ActionResult {
  if ('nasal' in action) return { armed: !armed };
  if ('insert' in action) {
    const text = armed ? (nasalFormEntry(action.insert) ?? action.insert) : action.insert;
    return { ...insertText(latin, start, end, text), armed: false };
  }
  const s = clamp(Math.min(start, end), latin.length);
  const e = clamp(Math.max(start, end), latin.length);
  if ('move' in action) {
    return { caret: clamp(action.move < 0 ? s - 1 : e + 1, latin.length), armed };
  }
  if ('line' in action) {
    return {
      caret: action.line < 0 ? verticalCaretMove(latin, s, -1) : verticalCaretMove(latin, e, 1),
      armed,
    };
  }
  const deleted = deleteUnit(latin, s, e);
  return deleted ? { ...deleted, armed } : { armed };
}

/**
 * Backspace in Basa input: undefined where the field's own editing applies (a selection, or the
 * caret at the start), else the edit that removes one unit.
 */
export function basaBackspace(latin: string, start: number, end: number): Edit | undefined {
  if (start !== end || start <= 0) return undefined;
  return deleteUnit(latin, start, end);
}
