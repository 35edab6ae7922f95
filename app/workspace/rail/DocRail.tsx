// The document rail: every document as a card with its glyph preview, a search over titles and
// texts, new and delete; folded, a strip of glyph chips. The search survives folding. Only the
// cards around the view are drawn (and their rows made), so a long list costs what a short one
// does.
import { memo } from '../../shell/memo.ts';
import { useCallback, useMemo, useRef, useState } from 'preact/hooks';
import { saveFile } from '../../shell/save.ts';
import { countWord, type Catalogue } from '../../i18n/index.ts';
import { GLYPH_FACE, LITERAL_FACE, RunSpans } from '../../shell/GlyphText.tsx';
import { SetAsideNotice, setAsideText } from '../../shell/SetAsideNotice.tsx';
import type { DocumentRecord, DocumentStore, SetAsideNotice as SetAside } from '../../stores/index.ts';
import { currentTokens } from '../editor/docTokens.ts';
import { ITEM_INDEX, Spacer, useListWindow } from '../../shell/listWindow.ts';
import type { TextTokens } from '../../text/useTokens.ts';
import { RailRows, shortDate, type RailEntry, type RailRow } from './railRows.ts';
import './rail.css';

interface Props {
  c: Catalogue;
  docs: DocumentStore;
  /** The documents as the cards show them, which may follow the store a frame late. */
  shown?: readonly DocumentRecord[];
  /** The store's current document and count, given apart so that the rail is drawn again only
   * when they or the shown documents change, not on every keystroke. */
  curId: string | null;
  total: number;
  open: boolean;
  /** The store's save status and set-aside notice, given apart for the same reason. */
  saveFailed?: boolean;
  setAside?: SetAside | null;
  lang: string;
  onToggle(): void;
  onNew(): void;
  /** Deletes a document (with its Undo); the store's own delete when not given. */
  onDelete?(id: string): void;
}

export const DocRail = memo(function DocRail(props: Props) {
  const { c, docs, shown = docs.docs, curId, total, open, lang, onToggle, onNew } = props;
  const { saveFailed = false, setAside = null, onDelete = docs.deleteDoc } = props;
  const [search, setSearch] = useState('');
  const cache = useRef<RailRows | null>(null);
  cache.current ??= new RailRows();
  const entries = useMemo(() => cache.current!.entries(shown, curId, search), [shown, curId, search]);
  if (!open) {
    return (
      <FoldedRail
        c={c}
        rows={entries}
        cache={cache.current}
        total={total}
        failed={saveFailed}
        notice={setAside && setAsideText(c, setAside)}
        onOpen={onToggle}
        onNew={onNew}
        onPick={docs.setCurId}
      />
    );
  }

  return (
    <nav class="desk-rail no-print" aria-label={c.desk.documents}>
      <header class="rail-head">
        <span class="rail-label">{`Mikanda · ${total}`}</span>
        <button type="button" class="rail-sq" title={c.newDoc} aria-label={c.newDoc} onClick={onNew}>
          +
        </button>
        <button type="button" class="rail-sq" title={c.desk.collapse} aria-label={c.desk.collapse} onClick={onToggle}>
          «
        </button>
      </header>
      <input
        type="search"
        class="rail-search"
        value={search}
        placeholder={c.desk.search}
        aria-label={c.desk.search}
        spellcheck={false}
        onInput={(e) => setSearch(e.currentTarget.value)}
      />
      <SetAsideNotice c={c} docs={docs} saveFile={saveFile} class="docs-bar set-aside-notice rail-notice" />
      {entries.length === 0 ? (
        <div class="rail-list">
          <p class="rail-empty">
            {c.desk.noDocsA} <span class="rail-plus">+</span> {c.desk.noDocsB}
          </p>
        </div>
      ) : (
        <RailList
          c={c}
          entries={entries}
          cache={cache.current}
          text={currentTokens(docs)}
          lang={lang}
          onOpen={docs.setCurId}
          onDelete={onDelete}
        />
      )}
      {saveFailed && (
        <p class="rail-unsaved" role="status">
          {`${total}${countWord(c, total, 'docsNotSavedOne', 'docsNotSaved')}`}
        </p>
      )}
    </nav>
  );
});

// A card with a two-line preview; measured cards replace it as they are drawn.
const CARD_ESTIMATE = 84;
const CARD_GAP = 6;

function RailList(props: {
  c: Catalogue;
  entries: readonly RailEntry[];
  cache: RailRows;
  text: TextTokens | undefined;
  lang: string;
  onOpen(id: string): void;
  onDelete(id: string): void;
}) {
  const { entries } = props;
  const keyOf = useCallback((i: number) => entries[i].doc.id, [entries]);
  const win = useListWindow({ count: entries.length, keyOf, estimate: CARD_ESTIMATE, gap: CARD_GAP });
  const cards = [];
  for (let i = win.first; i < win.end; i++) {
    const row = props.cache.row(entries[i], props.text);
    cards.push(
      <RailCard
        key={row.doc.id}
        c={props.c}
        row={row}
        index={i}
        count={entries.length}
        lang={props.lang}
        onOpen={props.onOpen}
        onDelete={props.onDelete}
      />,
    );
  }
  return (
    <div class="rail-list" role="feed" aria-label={props.c.desk.documents} ref={win.listRef} onKeyDown={win.onKeyDown}>
      <Spacer height={win.before} />
      {cards}
      <Spacer height={win.after} />
    </div>
  );
}

interface CardProps {
  c: Catalogue;
  row: RailRow;
  index: number;
  count: number;
  lang: string;
  onOpen(id: string): void;
  onDelete(id: string): void;
}

// The card's date is the local calendar day.
const dayOf = (up: number) => {
  const d = new Date(up);
  return (d.getFullYear() * 16 + d.getMonth()) * 32 + d.getDate();
};

// What a card shows of its row: typing changes the document record on every key, but the card
// only when its title, count, preview or day reads differently.
const sameRow = (a: RailRow, b: RailRow) =>
  a.doc.id === b.doc.id &&
  a.doc.title === b.doc.title &&
  (a.doc.up === b.doc.up || dayOf(a.doc.up) === dayOf(b.doc.up)) &&
  a.current === b.current &&
  a.chip === b.chip &&
  a.preview === b.preview &&
  a.zita === b.zita;

// Switching documents changes two cards: the others are not drawn again.
const RailCard = memo(
  (props: CardProps) => <Card {...props} />,
  (a, b) =>
    a.c === b.c &&
    a.lang === b.lang &&
    a.index === b.index &&
    a.count === b.count &&
    a.onOpen === b.onOpen &&
    a.onDelete === b.onDelete &&
    sameRow(a.row, b.row),
);

function Card(props: CardProps) {
  const { c, row } = props;
  const open = () => props.onOpen(row.doc.id);
  const title = row.doc.title || c.untitled;
  return (
    <article
      class={`rail-card${row.current ? ' is-current' : ''}`}
      aria-current={row.current ? 'true' : undefined}
      aria-setsize={props.count}
      aria-posinset={props.index + 1}
      {...{ [ITEM_INDEX]: props.index }}
      onClick={open}
    >
      <div class="rail-card-top">
        <button type="button" class="bare-btn rail-card-title" onClick={open}>
          {title}
        </button>
        <button
          type="button"
          class="bare-btn rail-delete"
          title={c.desk.deleteDoc}
          aria-label={c.desk.deleteDoc}
          onClick={(e) => {
            // Deleting never opens the document first.
            e.stopPropagation();
            // The second press of a double press lands on the next card's ×, slid into this
            // one's place: only the first deletes.
            if (e.detail > 1) return;
            props.onDelete(row.doc.id);
          }}
        >
          ×
        </button>
      </div>
      <div class="rail-preview" style={{ fontFamily: GLYPH_FACE }} aria-hidden="true">
        <RunSpans runs={row.preview} />
      </div>
      <div class="rail-meta">{`${row.zita} zita · ${shortDate(row.doc.up, props.lang)}`}</div>
    </article>
  );
}

function FoldedRail(props: {
  c: Catalogue;
  rows: readonly RailEntry[];
  cache: RailRows;
  total: number;
  failed: boolean;
  /** The set-aside notice's text while it stands; the strip shows a mark that opens the rail. */
  notice: string | null;
  onOpen(): void;
  onNew(): void;
  onPick(id: string): void;
}) {
  const { c } = props;
  return (
    <nav class="desk-rail is-folded no-print" aria-label={c.desk.documents}>
      <button type="button" class="rail-sq" title={c.desk.showDocs} aria-label={c.desk.showDocs} onClick={props.onOpen}>
        »
      </button>
      {props.notice && (
        <button
          type="button"
          class="rail-sq rail-flag"
          title={props.notice}
          aria-label={props.notice}
          onClick={props.onOpen}
        >
          !
        </button>
      )}
      <button type="button" class="rail-sq" title={c.newDoc} aria-label={c.newDoc} onClick={props.onNew}>
        +
      </button>
      <div class="rail-chips">
        {props.rows.map((r) => {
          const chip = props.cache.chip(r);
          return (
          <button
            key={r.doc.id}
            type="button"
            class={`rail-chip${r.current ? ' is-current' : ''}`}
            style={{ fontFamily: chip.literal ? LITERAL_FACE : GLYPH_FACE }}
            title={r.doc.title || c.untitled}
            aria-label={r.doc.title || c.untitled}
            aria-current={r.current ? 'true' : undefined}
            onClick={() => props.onPick(r.doc.id)}
          >
            {chip.text}
          </button>
          );
        })}
      </div>
      <span
        class={`rail-count${props.failed ? ' is-failed' : ''}`}
        title={props.failed ? c.notSaved : undefined}
      >
        {props.total}
      </span>
    </nav>
  );
}
