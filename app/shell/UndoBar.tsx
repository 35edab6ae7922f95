// Deleting a document takes one tap and happens at once; for a few seconds afterwards a short
// bar offers to put it back, in its place and with its id. A second delete while the offer
// stands joins it (a quick second tap lands on the next document's button, which has slid into
// the place of the first), and Undo then puts back both.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { Catalogue } from '../i18n/index.ts';
import type { DeletedDocument, DocumentStore } from '../stores/index.ts';

export const UNDO_MS = 5000;

export interface UndoDelete {
  /** The deletions that can still be undone, the latest last; empty when there are none. */
  deleted: readonly DeletedDocument[];
  remove(id: string): void;
  undo(): void;
}

export function useUndoDelete(docs: DocumentStore): UndoDelete {
  // The list itself lives in a ref, so that an Undo pressed before the next paint still sees
  // the delete just made; the state only draws it.
  const list = useRef<readonly DeletedDocument[]>([]);
  const [deleted, setDeleted] = useState<readonly DeletedDocument[]>([]);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const stop = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };
  const set = (next: readonly DeletedDocument[]) => {
    list.current = next;
    setDeleted(next);
  };
  useEffect(() => stop, []);
  return {
    deleted,
    remove(id) {
      const gone = docs.deleteDoc(id);
      if (!gone) return;
      stop();
      set([...list.current, gone]);
      timer.current = setTimeout(() => {
        timer.current = null;
        set([]);
      }, UNDO_MS);
    },
    undo() {
      stop();
      // The latest first: each then goes back to the place it had when it was deleted.
      for (const d of [...list.current].reverse()) docs.restoreDoc(d);
      set([]);
    },
  };
}

/** What the bar says: one document deleted, or how many. */
export function undoText(c: Catalogue, count: number): string {
  return count === 1 ? c.docDeleted : `${count}${c.docsDeletedMany}`;
}

interface BarProps {
  c: Catalogue;
  /** How many deletions the Undo puts back; nothing is drawn at 0. */
  count: number;
  onUndo(): void;
  class?: string;
}

export function UndoBar({ c, count, onUndo, class: cls = 'docs-bar undo-bar' }: BarProps) {
  if (count === 0) return null;
  return (
    <div class={`${cls} no-print`} role="status">
      <span class="docs-bar-text">{undoText(c, count)}</span>
      <button type="button" class="bar-btn" onClick={onUndo}>
        {c.undo}
      </button>
    </div>
  );
}
