// The file actions on the phone's Documents screen: open text files, save the current document
// as text, back up and restore; what the last one did is said under them for a while.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { Catalogue } from '../i18n/index.ts';
import type { SaveFileFn } from '../shell/SetAsideNotice.tsx';
import type { DocumentStore } from '../stores/index.ts';
import { fileActions } from './fileActions.ts';
import './files.css';

/** How long a message stays: long enough to read a path or a file's name. */
export const FILE_NOTE_MS = 5000;

interface Props {
  c: Catalogue;
  docs: DocumentStore;
  saveFile: SaveFileFn;
  /** After opening one file: go to its document. */
  onOpen?(id: string): void;
}

export function DocsFiles({ c, docs, saveFile, onOpen }: Props) {
  const [said, setSaid] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => {
    if (timer.current !== null) clearTimeout(timer.current);
  }, []);
  const latest = useRef({ c, docs, saveFile, onOpen });
  latest.current = { c, docs, saveFile, onOpen };
  const actions = useMemo(
    () =>
      fileActions({
        get c() {
          return latest.current.c;
        },
        get docs() {
          return latest.current.docs;
        },
        saveFile: (name, blob) => latest.current.saveFile(name, blob),
        report(text) {
          if (timer.current !== null) clearTimeout(timer.current);
          setSaid(text);
          timer.current = setTimeout(() => {
            timer.current = null;
            setSaid(null);
          }, FILE_NOTE_MS);
        },
        // One file is opened as a new document would be; several stay listed here, and so does
        // one opened beside files that could not be, so that what was said about them is read.
        onOpened: (id, count, all) => {
          if (count === 1 && all) latest.current.onOpen?.(id);
        },
      }),
    [],
  );
  const cur = docs.cur();
  return (
    <section class="docs-files" aria-label={c.filesHeading}>
      <div class="docs-files-row">
        <button type="button" class="docs-file-btn" onClick={actions.openText}>
          {c.openText}
        </button>
        <button type="button" class="docs-file-btn" onClick={actions.backup}>
          {c.backupAll}
        </button>
        <button type="button" class="docs-file-btn" onClick={actions.restore}>
          {c.restoreBackup}
        </button>
      </div>
      {cur.id !== '' && (
        <div class="docs-files-row">
          <span class="docs-files-cur">{c.currentDoc + (cur.title || c.untitled)}</span>
          <button type="button" class="docs-file-btn" onClick={actions.saveText}>
            {c.saveText}
          </button>
          <button type="button" class="docs-file-btn" onClick={actions.saveMandombe}>
            {c.saveMandombe}
          </button>
        </div>
      )}
      <p class="docs-files-said" role="status">
        {said ?? ''}
      </p>
    </section>
  );
}
