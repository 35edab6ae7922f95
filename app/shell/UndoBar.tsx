// Deleting a document takes one tap and happens at once; for a few seconds afterwards a short
// bar offers to put it back, in its place and with its id.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { Catalogue } from '../i18n/index.ts';
import type { DeletedDocument, DocumentStore } from '../stores/index.ts';

export const UNDO_MS = 5000;

export interface UndoDelete {
  /** The latest deletion that can still be undone, or null. */
  deleted: DeletedDocument | null;
  remove(id: string): void;
  undo(): void;
}

export function useUndoDelete(docs: DocumentStore): UndoDelete {
  const [deleted, setDeleted] = useState<DeletedDocument | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const stop = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };
  useEffect(() => stop, []);
  return {
    deleted,
    remove(id) {
      const gone = docs.deleteDoc(id);
      if (!gone) return;
      stop();
      setDeleted(gone);
      timer.current = setTimeout(() => setDeleted(null), UNDO_MS);
    },
    undo() {
      stop();
      if (deleted) docs.restoreDoc(deleted);
      setDeleted(null);
    },
  };
}

export function UndoBar({ c, undo }: { c: Catalogue; undo: UndoDelete }) {
  if (!undo.deleted) return null;
  return (
    <div class="docs-bar undo-bar no-print" role="status">
      <span class="docs-bar-text">{c.docDeleted}</span>
      <button type="button" class="docs-bar-btn" onClick={undo.undo}>
        {c.undo}
      </button>
    </div>
  );
}
