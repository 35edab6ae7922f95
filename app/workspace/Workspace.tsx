// The workspace of wide windows: the menu bar and its strips, the window-wide shortcuts, and on
// write and docs the desk editor. Every other screen is drawn by the shell under the menu bar, in
// a centred column, at the same place in the tree as in the phone layout.
import { useCallback, useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { mandombeText } from '../core/index.ts';
import { ImageExport } from '../export/image/ImageExport.tsx';
import { fileActions } from '../files/fileActions.ts';
import { readablePageFile } from '../export/readablePage.ts';
import { saveFile } from '../shell/save.ts';
import { shareDocument } from '../shell/share.ts';
import { useTimedNote } from '../shell/useTimedNote.ts';
import { SolidPanel } from '../export/solid/SolidPanel.tsx';
import type { Catalogue } from '../i18n/index.ts';
import type { FocusGlyph, ScreenKey } from '../shell/screens.ts';
import { useUndoDelete } from '../shell/UndoBar.tsx';
import type { DocumentStore, LayoutStore, SettingsStore } from '../stores/index.ts';
import { shareBody } from '../text/edits.ts';
import { ZOOM_STEP, useDeskPrefs, type DeskView } from './deskPrefs.ts';
import { DeskEditor, type EditorSide } from './editor/DeskEditor.tsx';
import { Follower, useFollowed } from './follow.ts';
import { MenuBar, MenuStrip } from './MenuBar.tsx';
import {
  deskActions,
  menuItems,
  screenLabel,
  shortHomePath,
  type MenuItem,
  type MenuKey,
} from './menus.ts';
import { DocRail } from './rail/DocRail.tsx';
import { ReaderView } from './reader/ReaderView.tsx';
import { isUndoKey, platformString, shortcutOf, shortcutPrefix, type ShortcutAction } from './shortcuts.ts';
import { DeskSide } from './side/DeskSide.tsx';
import './desk.css';

export interface WorkspaceProps {
  c: Catalogue;
  screen: ScreenKey;
  go(screen: ScreenKey): void;
  available: ReadonlySet<ScreenKey>;
  docs: DocumentStore;
  settings: SettingsStore;
  /** Where the desk's arrangement is kept (see useDeskPrefs). */
  layout: LayoutStore;
  /** Asks the quiz about one zita: the shell keeps it as the focus glyph and goes to Learn. */
  onPractice?(glyph: FocusGlyph): void;
}

// "saved to …" stays long enough to read the path.
export const SAVED_NOTE_MS = 5000;

/** The screens the desk editor stands for in the workspace. */
export const isEditorScreen = (screen: ScreenKey): boolean => screen === 'write' || screen === 'docs';

export function Workspace({ c, screen, go, available, docs, settings, layout, onPractice }: WorkspaceProps) {
  const [prefs, update] = useDeskPrefs(layout);
  const [open, setOpen] = useState<MenuKey | null>(null);
  // The menu bar's note ("Copied", …), in place of the save status while it shows.
  const [note, showNote] = useTimedNote();
  const [overlay, setOverlay] = useState<'image' | 'solid' | null>(null);
  const [reader, setReader] = useState(false);
  // One Undo for every delete on the desk: the rail's × and File ▸ Delete this document.
  const undo = useUndoDelete(docs);
  const chrome = useRef<HTMLDivElement>(null);
  const editing = isEditorScreen(screen);
  const follower = useMemo(() => new Follower(), []);
  // The cards follow the text a frame late; a document made or deleted shows at once.
  const followedDocs = useFollowed(follower, docs.docs);
  const railDocs = followedDocs.length === docs.docs.length ? followedDocs : docs.docs;

  const toEditor = () => {
    if (!editing) go('write');
  };
  const newDoc = () => {
    setReader(false);
    docs.createDoc();
    go('write');
  };
  const share = async () => {
    const d = docs.cur();
    const shared = await shareDocument(c, d.title, shareBody(mandombeText(d.latin), d.latin));
    if (shared !== null) showNote(shared);
  };

  const exportPage = async () => {
    const d = docs.cur();
    try {
      const file = await readablePageFile(d.title, d.latin, {
        untitled: c.untitled,
        latinSource: c.desk.latinSource,
        footer: c.desk.exportPageFooter,
      });
      const saved = await saveFile(file.name, file.blob);
      if (!saved.ok) showNote(c.desk.saveFailed);
      else showNote(c.desk.savedTo + shortHomePath(saved.path ?? file.name), SAVED_NOTE_MS);
    } catch {
      showNote(c.desk.saveFailed);
    }
  };

  // Opened files become documents shown in the editor; every message stays long enough to read
  // a path or a file's name.
  const files = fileActions({
    c,
    docs,
    saveFile: (name, blob) => saveFile(name, blob),
    report: (text) => showNote(text, SAVED_NOTE_MS),
    onOpened: () => {
      setReader(false);
      go('write');
    },
  });

  const actions = deskActions({ update });
  const view = (v: DeskView) => {
    setReader(false);
    actions.view(v);
  };
  const run: Record<ShortcutAction, () => void> = {
    newDoc,
    viewGlyph: () => view('glyph'),
    viewBoth: () => view('both'),
    viewLatin: () => view('latin'),
    reader: () => setReader((on) => !on),
    larger: () => actions.zoom(ZOOM_STEP),
    smaller: () => actions.zoom(-ZOOM_STEP),
    rail: () => actions.flip('rail'),
    board: () => actions.flip('board'),
    side: () => actions.flip('side'),
    input: actions.toggleInput,
  };
  const latest = useRef({ run, toEditor, go, undo });
  latest.current = { run, toEditor, go, undo };
  // Callbacks that never change, so that the menu bar and the rail are not drawn again with
  // every keystroke in the editor.
  const onBrand = useCallback(() => latest.current.go('write'), []);
  const onMenu = useCallback((key: MenuKey) => setOpen((o) => (o === key ? null : key)), []);
  const flipRail = useCallback(() => latest.current.run.rail(), []);
  const onNew = useCallback(() => latest.current.run.newDoc(), []);
  const onReader = useCallback(() => setReader(true), []);
  const onDelete = useCallback((id: string) => latest.current.undo.remove(id), []);
  const onUndo = useCallback(() => latest.current.undo.undo(), []);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        setOpen(null);
        return;
      }
      // While the Undo shows, Ctrl+Z takes back the delete, wherever the focus is.
      if (isUndoKey(e) && latest.current.undo.deleted.length > 0) {
        e.preventDefault();
        latest.current.undo.undo();
        return;
      }
      const action = shortcutOf(e);
      if (!action) return;
      follower.flush();
      // The web view's own meaning of the key (zooming the page, a new window) never applies.
      e.preventDefault();
      if (action !== 'newDoc') latest.current.toEditor();
      latest.current.run[action]();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [follower]);

  useEffect(() => {
    if (open === null) return;
    const outside = (e: PointerEvent) => {
      if (!chrome.current?.contains(e.target as Node)) setOpen(null);
    };
    window.addEventListener('pointerdown', outside, true);
    return () => window.removeEventListener('pointerdown', outside, true);
  }, [open]);

  const items = menuItems({
    c,
    screen,
    available,
    prefs,
    reader,
    setReader,
    colorFont: settings.colorFont,
    update,
    go,
    toEditor,
    newDoc,
    deleteDoc: () => {
      const id = docs.cur().id;
      if (id) undo.remove(id);
    },
    share: () => void share(),
    exportPage: () => void exportPage(),
    exportImage: () => setOverlay('image'),
    solid: () => setOverlay('solid'),
    print: () => window.print(),
    toggleColorFont: () => settings.toggleColorFont(),
    files,
  });
  const choose = useCallback(
    (item: MenuItem) => {
      setOpen(null);
      follower.flush();
      item.run();
    },
    [follower],
  );
  const menuTitle: Record<MenuKey, string> = {
    file: c.desk.menuFile,
    view: c.desk.menuView,
    insert: c.desk.menuInsert,
    go: c.desk.menuGo,
  };

  // A refused write reads "Not saved" until a write succeeds, as on the Write screen.
  const statusText = note ?? (docs.saveFailed ? c.notSaved : docs.saving ? c.saving : c.desk.savedLocally);
  return (
    <>
      <div ref={chrome} class="desk-chrome">
        <MenuBar
          c={c}
          open={open}
          label={screenLabel(c, screen)}
          note={statusText}
          noteLive={note !== null || docs.saving}
          noteFailed={note === null && docs.saveFailed}
          undoCount={undo.deleted.length}
          onUndo={onUndo}
          onBrand={onBrand}
          onMenu={onMenu}
        />
        {open && (
          <MenuStrip
            title={menuTitle[open]}
            items={items[open]}
            prefix={shortcutPrefix(platformString())}
            onChoose={choose}
          />
        )}
      </div>
      {overlay !== null && (
        <Overlay kind={overlay} c={c} docs={docs} onClose={() => setOverlay(null)} />
      )}
      {editing && (
        <main class="desk-main">
          {reader ? (
            <ReaderView
              c={c}
              title={docs.cur().title}
              latin={docs.cur().latin}
              zoom={prefs.zoom}
              onZoom={actions.zoom}
              colorFont={settings.colorFont}
              eink={settings.einkMode}
              onClose={() => setReader(false)}
              onPractice={
                onPractice &&
                ((glyph) => {
                  setReader(false);
                  onPractice(glyph);
                })
              }
            />
          ) : (
            // A press anywhere in the panes acts on what they show: they catch up first.
            <div class="desk-body" onPointerDownCapture={follower.flush}>
              <DocRail
                c={c}
                docs={docs}
                shown={railDocs}
                curId={docs.curId}
                total={docs.docs.length}
                open={prefs.rail}
                saveFailed={docs.saveFailed}
                setAside={docs.setAside}
                lang={settings.lang}
                onDelete={onDelete}
                onToggle={flipRail}
                onNew={onNew}
              />
              <DeskEditor
                c={c}
                docs={docs}
                settings={settings}
                prefs={prefs}
                update={update}
                onReader={onReader}
                follower={follower}
                side={(editor: EditorSide) => <DeskSide c={c} prefs={prefs} update={update} editor={editor} />}
              />
            </div>
          )}
        </main>
      )}
    </>
  );
}

function Overlay(props: {
  kind: 'image' | 'solid';
  c: Catalogue;
  docs: DocumentStore;
  onClose(): void;
}) {
  const d = props.docs.cur();
  const Panel = props.kind === 'image' ? ImageExport : SolidPanel;
  return <Panel c={props.c} title={d.title} latin={d.latin} onClose={props.onClose} />;
}
