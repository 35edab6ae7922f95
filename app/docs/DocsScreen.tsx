// The Documents screen: every document with its glyph preview; new, open and delete (with a
// moment to undo it), and what the store has to tell about saving. Only the cards around the
// view are drawn, so a long list opens as fast as a short one.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import { mandombeText } from '../core/index.ts';
import { countWord, type Catalogue } from '../i18n/index.ts';
import type { DocumentRecord, DocumentStore } from '../stores/index.ts';
import { GLYPH_FACE, RunSpans } from '../shell/GlyphText.tsx';
import { ITEM_INDEX, Spacer, useListWindow } from '../shell/listWindow.ts';
import { CardTexts } from './cardText.ts';
import { relativeTime } from './relativeTime.ts';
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

interface CardProps extends Pick<Props, 'c' | 'onOpen'> {
  doc: DocumentRecord;
  now: number;
  texts: CardTexts;
  index: number;
  count: number;
  onDelete(id: string): void;
}

function DocCard(props: CardProps) {
  const { c, doc, now } = props;
  const { preview, words } = props.texts.of(doc);
  return (
    <article
      class="card doc-card"
      aria-setsize={props.count}
      aria-posinset={props.index + 1}
      {...{ [ITEM_INDEX]: props.index }}
    >
      <div class="doc-top">
        <button type="button" class="bare-btn doc-open" onClick={() => props.onOpen(doc.id)}>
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
        class="bare-btn doc-preview"
        aria-label={doc.title || c.untitled}
        onClick={() => props.onOpen(doc.id)}
      >
        {/* The glyph face is named in the element's own style: e-ink mode thickens exactly those. */}
        <div class="doc-preview-text" style={{ fontFamily: GLYPH_FACE }}>
          <RunSpans runs={preview} />
        </div>
      </button>
    </article>
  );
}

// A card with a one-line preview; measured cards replace it as they are drawn.
const CARD_ESTIMATE = 124;
const CARD_GAP = 14;

function DocList(props: Pick<Props, 'c' | 'onOpen'> & { docs: readonly DocumentRecord[]; onDelete(id: string): void }) {
  const { docs } = props;
  const now = useNow();
  const texts = useRef<CardTexts | null>(null);
  texts.current ??= new CardTexts();
  const keyOf = useCallback((i: number) => docs[i].id, [docs]);
  const win = useListWindow({ count: docs.length, keyOf, estimate: CARD_ESTIMATE, gap: CARD_GAP });
  const cards = [];
  for (let i = win.first; i < win.end; i++) {
    const d = docs[i];
    cards.push(
      <DocCard
        key={d.id}
        c={props.c}
        doc={d}
        now={now}
        texts={texts.current}
        index={i}
        count={docs.length}
        onOpen={props.onOpen}
        onDelete={props.onDelete}
      />,
    );
  }
  return (
    <div class="docs-list" role="feed" aria-label={props.c.desk.documents} ref={win.listRef} onKeyDown={win.onKeyDown}>
      <Spacer height={win.before} />
      {cards}
      <Spacer height={win.after} />
    </div>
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
        <button type="button" class="bare-btn import-link" onClick={onImport}>
          {c.boox}
        </button>
      )}
      {saveFile && <DocsFiles c={c} docs={docs} saveFile={saveFile} onOpen={onOpen} />}
      {docs.docs.length > 0 && <DocList c={c} docs={docs.docs} onOpen={onOpen} onDelete={undo.remove} />}
      <Footer c={c} docs={docs} />
      <UndoBar c={c} count={undo.deleted.length} onUndo={undo.undo} />
    </section>
  );
}
