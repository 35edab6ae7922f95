// The desk editor: the document's Latin text in a plain text area, the same text as a page of
// glyphs above it with a caret, a board under it that types into the same caret, and a status
// line. The Latin text is the document; the glyphs are always derived from it.
import type { ComponentChildren } from 'preact';
import { useCallback, useEffect, useLayoutEffect, useMemo, useReducer, useRef, useState } from 'preact/hooks';
import type { GlyphToken } from '../../core/types.ts';
import type { Catalogue } from '../../i18n/index.ts';
import { useSteadyCallback } from '../../shell/hooks.ts';
import { ReadOnlyNotice } from '../../shell/ReadOnlyNotice.tsx';
import type { DocumentStore, SettingsStore } from '../../stores/index.ts';
import { physicalKey, type KeyAction } from '../../keys/actions.ts';
import { latinKeyId, SPECIAL_KEY_IDS, type KeyId } from '../../keys/layout.ts';
import { tailKeyLookup } from '../../keys/textOps.ts';
import { afterPaint } from '../../stores/writeScheduler.ts';
import { changeCurrent } from '../../text/currentDocument.ts';
import { DeskBasaBoard, LatinKeysBoard } from '../boards/DeskBoards.tsx';
import type { DeskChange, DeskPrefs } from '../deskPrefs.ts';
import { type Follower, useFollowed, useFollower } from '../../text/follow.ts';
import { currentTokens } from '../../text/documentTokens.ts';
import { applyKeyAction, basaBackspace, type Edit, insertText } from './editOps.ts';
import { EditorHeader } from './EditorHeader.tsx';
import { GlyphPage } from './GlyphPage.tsx';
import { LatinStrip } from './LatinStrip.tsx';
import { revealAreaCaret } from '../../text/revealCaret.ts';
import { StatusLine } from './StatusLine.tsx';
import { Suggestions } from './Suggestions.tsx';
import { acceptSuggestion, fragmentAt, suggestionsFor, Vocabulary } from './suggestions.ts';
import { caretTokenIndex, type RunPlace, tokenIndexAt } from './pagePlaces.ts';
import { statusCountsOfLines } from './statusCounts.ts';
import { useLitKey } from './useLitKey.ts';

export interface DeskEditorProps {
  c: Catalogue;
  docs: DocumentStore;
  settings: SettingsStore;
  prefs: DeskPrefs;
  update(change: DeskChange): void;
  /** Turns the reader on; without it the header has no reader button. */
  onReader?: () => void;
  /** The pane on the editor's right, given the editor's insert-at-caret and selected token. */
  side?: (editor: EditorSide) => ComponentChildren;
  /** When the panes that only show the text catch up with it; the editor's own without one. */
  follower?: Follower;
}

export interface EditorSide {
  insert(text: string): void;
  selected: GlyphToken | null;
}

/** Stores a change; with no document at all, the change becomes the first document. */
function store(docs: DocumentStore, changes: { latin?: string; title?: string }): void {
  if (docs.docs.length === 0) docs.createDocWithContent(changes.title ?? '', changes.latin ?? '');
  else changeCurrent(docs, changes);
}

const noModifiers = (e: KeyboardEvent) => !e.ctrlKey && !e.altKey && !e.metaKey;

export function DeskEditor({ c, docs, settings, prefs, update, onReader, side, follower }: DeskEditorProps) {
  const doc = docs.cur();
  const latin = doc.latin;
  const [caret, setCaret] = useState<number | null>(null);
  const own = useFollower();
  const follow = follower ?? own;
  // The glyph page, its caret bar and the status line show the text and the caret as of the
  // last paint; another document is shown at once.
  const shownLatin = useFollowed(follow, latin);
  const shownCaret = useFollowed(follow, caret);
  // Tokens and lines are made again only around each edit, as on the Write screen, and shared
  // with the rail's card of this document.
  const shown = useMemo(() => {
    const { tokens, lines, latin: text } = currentTokens(docs);
    return { tokens, lines, caret: caretTokenIndex(tokens, shownCaret), counts: statusCountsOfLines(lines, text) };
  }, [docs, doc.id, shownLatin, shownCaret]);
  const [selected, setSelected] = useState<number | null>(null);
  const [armed, setArmed] = useState(false);
  const [lit, light] = useLitKey();
  const area = useRef<HTMLTextAreaElement>(null);
  const titleRef = useRef<HTMLInputElement>(null);
  // A caret to put into the text area once its new value is on screen.
  const pending = useRef<number | null>(null);
  // Another tab or window edits the document: it is shown and can be selected and copied, but
  // no key, board, palette or suggestion changes it.
  const readOnly = docs.access.readOnly;
  useLayoutEffect(() => {
    if (area.current) area.current.readOnly = readOnly;
    if (titleRef.current) titleRef.current.readOnly = readOnly;
  });

  // The word suggestions count every document. Counting them all takes a while for long texts,
  // so it waits until the editor is on the screen. From then on an edit made here is counted in
  // its own handler, so the words offered after a key are those of the text just typed; a change
  // from elsewhere (another document, a title, another page) is counted once it is on the page,
  // and offered then if it changes the words.
  const [vocab] = useState(() => new Vocabulary());
  // The documents the vocabulary counts; null until the first count.
  const counted = useRef<readonly unknown[] | null>(null);
  const [, recount] = useReducer((n: number) => n + 1, 0);
  const countDocs = () => {
    if (counted.current === docs.docs) return;
    vocab.update(docs.docs);
    counted.current = docs.docs;
  };
  const offered = useRef<{ fragment: string; words: readonly string[] }>({ fragment: '', words: [] });
  /** Counts the documents, and draws the words again when that changes the ones offered. */
  const countAndOffer = () => {
    countDocs();
    const { fragment, words } = offered.current;
    const now = suggestionsFor(vocab, fragment);
    if (now.length !== words.length || now.some((w, i) => w !== words[i])) recount(0);
  };
  useEffect(() => {
    let live = true;
    afterPaint(() => {
      if (live && counted.current === null) countAndOffer();
    });
    return () => {
      live = false;
    };
  }, []);

  useLayoutEffect(() => {
    const p = pending.current;
    if (p !== null && area.current) {
      area.current.setSelectionRange(p, p);
      revealAreaCaret(area.current);
    }
    pending.current = null;
  });

  // A new current document starts with nothing selected and the caret at its end.
  useEffect(() => {
    setSelected(null);
    setCaret(null);
    const a = area.current;
    if (!a || document.activeElement === a || document.activeElement === titleRef.current) return;
    a.focus();
    a.setSelectionRange(a.value.length, a.value.length);
  }, [doc.id]);

  const placeCaret = (p: number) => {
    pending.current = p;
    area.current?.setSelectionRange(p, p);
    setCaret(p);
  };
  const storeLatin = (next: string) => {
    setSelected(null);
    store(docs, { latin: next });
    countDocs();
  };
  const apply = (edit: Edit) => {
    if (docs.access.readOnly) return;
    storeLatin(edit.latin);
    placeCaret(edit.caret);
  };
  const selection = (): [number, number] => {
    const a = area.current;
    const text = docs.cur().latin;
    if (!a) return [caret ?? text.length, caret ?? text.length];
    a.focus();
    return [a.selectionStart, a.selectionEnd];
  };

  const press = (id: KeyId, action: KeyAction) => {
    if (docs.access.readOnly) return;
    follow.flush();
    light(id);
    if ('nasal' in action) {
      setArmed((on) => !on);
      return;
    }
    const [s, e] = selection();
    const r = applyKeyAction(docs.cur().latin, s, e, action, armed);
    setArmed(r.armed);
    if (r.latin !== undefined) storeLatin(r.latin);
    if (r.caret !== undefined) placeCaret(r.caret);
  };

  // The boards get callbacks that never change, so that a keystroke redraws only lit keys.
  const onPress = useSteadyCallback(press);
  const hideBoard = useCallback(() => update({ board: false }), [update]);

  const fragment = prefs.view === 'glyph' ? '' : fragmentAt(latin, caret ?? latin.length);
  const words = suggestionsFor(vocab, fragment);
  useLayoutEffect(() => {
    offered.current = { fragment, words };
  });
  useLayoutEffect(() => {
    if (counted.current !== null && counted.current !== docs.docs) countAndOffer();
  }, [docs.docs]);
  const accept = (word: string) => {
    area.current?.focus();
    apply(acceptSuggestion(latin, caret ?? latin.length, fragment, word));
  };
  // The chips get a callback that never changes, so that they are drawn again only when the
  // words do.
  const onAccept = useSteadyCallback(accept);

  // A caret the person moved or typed past is theirs: a place still waiting to be set after the
  // next render (when setting the same caret again drew nothing) would pull it back.
  const readCaret = () => {
    pending.current = null;
    if (area.current) setCaret(area.current.selectionStart);
  };
  const onInput = (e: InputEvent) => {
    pending.current = null;
    const a = e.currentTarget as HTMLTextAreaElement;
    const grew = a.value.length > docs.cur().latin.length;
    storeLatin(a.value);
    setCaret(a.selectionStart);
    if (grew && prefs.input === 'latin') {
      const id = tailKeyLookup(a.value.slice(Math.max(0, a.selectionStart - 4), a.selectionStart));
      if (id) light(id);
    }
  };
  const onKeyDown = (e: KeyboardEvent) => {
    if (e.key === 'Tab' && !e.shiftKey && noModifiers(e) && words.length > 0) {
      e.preventDefault();
      accept(words[0]);
      return;
    }
    if (prefs.input === 'latin') {
      const id = Object.hasOwn(SPECIAL_KEY_IDS, e.key) ? SPECIAL_KEY_IDS[e.key] : undefined;
      if (id) light(id);
      return;
    }
    if (e.isComposing) return;
    light(latinKeyId(e.code));
    const a = e.currentTarget as HTMLTextAreaElement;
    if (e.key === 'Backspace' && noModifiers(e)) {
      const edit = basaBackspace(a.value, a.selectionStart, a.selectionEnd);
      if (edit) {
        e.preventDefault();
        apply(edit);
      }
      return;
    }
    const typed = physicalKey(e);
    if (typed.type === 'unhandled') return;
    e.preventDefault();
    if (typed.type === 'text') apply(insertText(a.value, a.selectionStart, a.selectionEnd, typed.text));
  };

  // A place clicked on a page that was behind the text names the token now at that place.
  const onToken = (place: RunPlace) => {
    follow.flush();
    setSelected(tokenIndexAt(currentTokens(docs).lines, place));
    update({ panel: 'inspect', side: true });
  };
  const onBlank = () => {
    follow.flush();
    area.current?.focus();
    placeCaret(docs.cur().latin.length);
  };
  // The page gets callbacks that never change, so that a keystroke does not draw it again.
  const onPageToken = useSteadyCallback(onToken);
  const onPageBlank = useSteadyCallback(onBlank);
  const focusArea = () => area.current?.focus();
  const insertNow = (text: string) => {
    follow.flush();
    const [s, e] = selection();
    apply(insertText(docs.cur().latin, s, e, text));
  };
  // The side pane gets an insert that never changes, so that a keystroke does not draw it again.
  const insert = useSteadyCallback(insertNow);

  // The header gets callbacks that never change, so that typing does not draw it again.
  const onTitle = useCallback((title: string) => store(docs, { title }), [docs]);
  const onView = useCallback((view: DeskPrefs['view']) => update({ view }), [update]);
  const onZoom = useCallback((step: number) => update((d) => ({ zoom: d.zoom + step })), [update]);

  const editor = (
    <div class="desk-editor">
      <ReadOnlyNotice c={c} docs={docs} />
      <EditorHeader
        c={c}
        title={doc.title}
        view={prefs.view}
        zoom={prefs.zoom}
        titleRef={titleRef}
        onTitle={onTitle}
        onView={onView}
        onZoom={onZoom}
        onReader={onReader}
      />
      {prefs.view !== 'latin' && (
        <GlyphPage
          lines={shown.lines}
          latin={shownLatin}
          title={doc.title}
          untitled={c.untitled}
          zoom={prefs.zoom}
          color={settings.colorFont}
          eink={settings.einkMode}
          caret={shown.caret}
          selected={selected}
          onToken={onPageToken}
          onBlank={onPageBlank}
        />
      )}
      <LatinStrip
        c={c}
        prefs={prefs}
        latin={latin}
        areaRef={area}
        suggestions={<Suggestions c={c} words={words} onAccept={onAccept} />}
        onToggleInput={() => {
          update((d) => ({ input: d.input === 'basa' ? 'latin' : 'basa' }));
          focusArea();
        }}
        onToggleTall={() => update((d) => ({ tall: !d.tall }))}
        onShowBoard={() => update({ board: true })}
        onInput={onInput}
        onKeyDown={onKeyDown}
        onCaret={readCaret}
      />
      {prefs.board &&
        (prefs.input === 'latin' ? (
          <DeskBasaBoard c={c} lit={lit} armed={armed} onPress={onPress} onHide={hideBoard} />
        ) : (
          <LatinKeysBoard c={c} lit={lit} onPress={onPress} onHide={hideBoard} />
        ))}
      <StatusLine c={c} counts={shown.counts} />
    </div>
  );
  const shownToken = selected === null ? null : (shown.tokens[selected] ?? null);
  const sideProps = useMemo(() => ({ insert, selected: shownToken }), [insert, shownToken]);
  return (
    <>
      {editor}
      {side?.(sideProps)}
    </>
  );
}
