// The Documents screen: every document with its glyph preview; new, open and delete (with a
// moment to undo it), and what the store has to tell about saving.
import { useEffect, useState } from 'preact/hooks';
import { mandombeText } from '../core/index.ts';
import { countWord, type Catalogue } from '../i18n/index.ts';
import type { DocumentRecord, DocumentStore } from '../stores/index.ts';
import { GLYPH_FACE, GlyphText } from '../shell/GlyphText.tsx';
import { previewStart } from '../shell/preview.ts';
import { relativeTime, wordCount } from './relativeTime.ts';
import { SetAsideNotice, type SaveFileFn } from '../shell/SetAsideNotice.tsx';
import { UndoBar, useUndoDelete } from '../shell/UndoBar.tsx';
import { DocsFiles } from '../files/DocsFiles.tsx';
import './docs.css';

const PHRASE = 'mikanda na yo';

interface Props {
  c: Catalogue;
  docs: DocumentStore;
  onOpen(id: string): void;
  onNew(): void;
  /** Absent when there is no note import to go to; the import link is then left out. */
  onImport?: () => void;
  /** How the set-aside notice saves a copy as a file; without it the notice offers no save. */
  saveFile?: SaveFileFn;
}

/** The current time, refreshed every half minute so that relative times stay true. */
function useNow(): number {
  const [now, setNow] = useState(Date.now);
  useEffect(() => {
    const t = setInterval(() => setNow(Date.now()), 30_000);
    return () => clearInterval(t);
  }, []);
  return now;
}

function DocCard(props: { c: Catalogue; doc: DocumentRecord; now: number } & Pick<Props, 'onOpen'> & {
  onDelete(id: string): void;
}) {
  const { c, doc, now } = props;
  const words = wordCount(doc.latin);
  return (
    <article class="doc-card">
      <div class="doc-top">
        <button type="button" class="doc-open" onClick={() => props.onOpen(doc.id)}>
          <span class="doc-title">{doc.title || c.untitled}</span>
          <span class="doc-meta">
            {`${relativeTime(doc.up, now, c)} · ${words} ${countWord(c, words, 'wordOne', 'wordMany')}`}
          </span>
        </button>
        <button
          type="button"
          class="doc-delete"
          // No tooltip: in the host it would open over the Undo bar that the press brings up.
          aria-label={c.deleteDoc + (doc.title || c.untitled)}
          onClick={(e) => {
            // The second press of a double press lands on the next document's button, slid into
            // this one's place: only the first deletes.
            if (e.detail > 1) return;
            props.onDelete(doc.id);
          }}
        >
          ✕
        </button>
      </div>
      <button
        type="button"
        class="doc-preview"
        aria-label={doc.title || c.untitled}
        onClick={() => props.onOpen(doc.id)}
      >
        <GlyphText latin={previewStart(doc.latin) || ' '} class="doc-preview-text" />
      </button>
    </article>
  );
}

function Footer({ c, docs }: { c: Catalogue; docs: DocumentStore }) {
  const n = docs.docs.length;
  const words = docs.saveFailed
    ? countWord(c, n, 'docsNotSavedOne', 'docsNotSaved')
    : countWord(c, n, 'docsOnOne', 'docsOn');
  return <p class={`docs-footer${docs.saveFailed ? ' is-failed' : ''}`}>{`${n}${words}`}</p>;
}

export function DocsScreen({ c, docs, onOpen, onNew, onImport, saveFile }: Props) {
  const now = useNow();
  const undo = useUndoDelete(docs);
  return (
    <section class="screen docs-screen">
      <header class="docs-header">
        <p class="eyebrow">{c.docsEyebrow}</p>
        <div class="docs-phrase" style={{ fontFamily: GLYPH_FACE }} aria-hidden="true">
          {mandombeText(PHRASE)}
        </div>
        <p class="docs-phrase-latin">{PHRASE}</p>
      </header>
      <SetAsideNotice c={c} docs={docs} saveFile={saveFile} />
      <button type="button" class="new-doc" onClick={onNew}>
        <span class="new-doc-plus" aria-hidden="true">
          +
        </span>
        {c.newDoc}
      </button>
      {onImport && (
        <button type="button" class="import-link" onClick={onImport}>
          {c.boox}
        </button>
      )}
      {saveFile && <DocsFiles c={c} docs={docs} saveFile={saveFile} onOpen={onOpen} />}
      {docs.docs.map((d) => (
        <DocCard key={d.id} c={c} doc={d} now={now} onOpen={onOpen} onDelete={undo.remove} />
      ))}
      <Footer c={c} docs={docs} />
      <UndoBar c={c} count={undo.deleted.length} onUndo={undo.undo} />
    </section>
  );
}
