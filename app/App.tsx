// The page's root: creates the stores once, picks the catalogue, applies theme and e-ink, opens
// text in Read from outside, answers the print shortcut and lays out the phone layout or, from
// 960 px on, the workspace.
import { useCallback, useLayoutEffect, useState } from 'preact/hooks';
import { BooxScreen } from './boox/BooxScreen.tsx';
import { hostBridge, saveFile } from './shell/save.ts';
import { catalogueFor, LANGUAGES } from './i18n/index.ts';
import { LearnScreen } from './learn/LearnScreen.tsx';
import { TraceScreen } from './learn/TraceScreen.tsx';
import { ReadScreen } from './read/ReadScreen.tsx';
import { SettingsScreen } from './settings/SettingsScreen.tsx';
import { TranslateScreen } from './translate/TranslateScreen.tsx';
import { WriteScreen } from './write/WriteScreen.tsx';
import { isEditorScreen, Workspace } from './workspace/Workspace.tsx';
import {
  createConnectivity,
  createDocumentStore,
  openDocumentStore,
  createEditLock,
  createLayoutStore,
  createProgressStore,
  createSettingsStore,
  createStorage,
  useStore,
} from './stores/index.ts';
import { DocsScreen } from './docs/DocsScreen.tsx';
import { preparedHostDocuments } from './stores/hostDocuments.ts';
import { useMediaQuery, useWindowEvent, WIDE_QUERY, isPrintShortcut } from './shell/hooks.ts';
import { takeReadFragment } from './shell/readFragment.ts';
import type { FocusGlyph, ScreenKey } from './shell/screens.ts';
import { TabBar } from './shell/TabBar.tsx';
import './shell/shell.css';

/** Screens this build has; the tab bar and navigation offer only these. */
const AVAILABLE: ReadonlySet<ScreenKey> = new Set<ScreenKey>([
  'docs',
  'write',
  'read',
  'learn',
  'trace',
  'translate',
  'boox',
  'settings',
]);

function createStores() {
  const storage = createStorage();
  const settings = createSettingsStore(storage);
  // Marked before the first render: keys drawn then (and memoised) take the group colours from
  // the mark, so a mark set only after it would leave them in colour in e-ink mode.
  if (typeof document !== 'undefined') {
    applyThemeAttributes(document.documentElement, settings.theme, settings.einkMode);
  }
  return {
    // Another tab or window may edit a document; this page then only shows it. Inside the
    // desktop program the documents are the host's files (see stores/hostDocuments.ts).
    docs: openHostOrLocal(storage),
    settings,
    progress: createProgressStore(storage),
    layout: createLayoutStore(storage),
    connectivity: createConnectivity(),
  };
}

function openHostOrLocal(storage: ReturnType<typeof createStorage>) {
  const host = preparedHostDocuments();
  return host
    ? openDocumentStore(host, undefined, undefined, createEditLock())
    : createDocumentStore(storage, undefined, undefined, undefined, createEditLock());
}

/** Sets or removes the root element's theme and e-ink attributes; the style sheet does the rest. */
export function applyThemeAttributes(root: HTMLElement, theme: string, eink: boolean): void {
  if (theme === 'system') root.removeAttribute('data-theme');
  else root.setAttribute('data-theme', theme);
  if (eink) root.setAttribute('data-eink', 'on');
  else root.removeAttribute('data-eink');
}

export function App() {
  const [stores] = useState(createStores);
  const docs = useStore(stores.docs);
  const settings = useStore(stores.settings);
  const progress = useStore(stores.progress);
  const connectivity = useStore(stores.connectivity);
  const layout = useStore(stores.layout);
  const c = catalogueFor(settings.lang);
  // Both layouts draw from the same stores and shell state, so crossing 960 px keeps it all.
  const wide = useMediaQuery(WIDE_QUERY);
  const [readText, setReadText] = useState<string | null>(() => takeReadFragment());
  const [screen, setScreen] = useState<ScreenKey>(() => (readText !== null ? 'read' : 'docs'));
  const [focus, setFocus] = useState<FocusGlyph | null>(null);

  useLayoutEffect(() => {
    applyThemeAttributes(document.documentElement, settings.theme, settings.einkMode);
  }, [settings.theme, settings.einkMode]);

  useLayoutEffect(() => {
    document.documentElement.lang = LANGUAGES.some((l) => l.code === settings.lang)
      ? settings.lang
      : 'en';
  }, [settings.lang]);

  useLayoutEffect(() => () => stores.connectivity.dispose(), [stores]);

  const go = useCallback((next: ScreenKey) => {
    if (AVAILABLE.has(next)) setScreen(next);
  }, []);
  // The reader hands a zita over to be asked once in the quiz.
  const practice = useCallback((glyph: FocusGlyph) => {
    setFocus(glyph);
    setScreen('learn');
  }, []);

  useWindowEvent(
    'tulondo:openRead',
    useCallback((e: Event) => {
      const detail = (e as CustomEvent<unknown>).detail;
      setReadText(typeof detail === 'string' ? detail : detail == null ? '' : String(detail));
      setScreen('read');
    }, []),
  );
  useWindowEvent(
    'keydown',
    useCallback((e: Event) => {
      const k = e as KeyboardEvent;
      if (!isPrintShortcut(k)) return;
      k.preventDefault();
      window.print();
    }, []),
  );

  let content;
  switch (screen) {
    case 'write':
      content = <WriteScreen c={c} docs={docs} settings={settings} />;
      break;
    case 'read':
      content = <ReadScreen c={c} initial={readText} onTaken={() => setReadText(null)} />;
      break;
    case 'learn':
      content = (
        <LearnScreen c={c} progress={progress} focus={focus} onFocusDone={() => setFocus(null)} />
      );
      break;
    case 'trace':
      content = <TraceScreen c={c} progress={progress} />;
      break;
    case 'translate':
      content = (
        <TranslateScreen c={c} settings={settings} docs={docs} onOpenInWrite={() => go('write')} />
      );
      break;
    case 'boox':
      content = <BooxScreen c={c} docs={docs} onOpenInWrite={() => go('write')} />;
      break;
    case 'settings':
      content = (
        <SettingsScreen
          c={c}
          settings={settings}
          progress={progress}
          docs={docs}
          offlineReady={connectivity.sw === 'ready'}
          builtIn={hostBridge() !== null}
          online={connectivity.online}
          canInstall={connectivity.canInstall}
          install={() => connectivity.install()}
        />
      );
      break;
    default:
      content = (
        <DocsScreen
          c={c}
          docs={docs}
          onOpen={(id) => {
            docs.setCurId(id);
            go('write');
          }}
          onNew={() => {
            docs.createDoc();
            go('write');
          }}
          onImport={AVAILABLE.has('boox') ? () => go('boox') : undefined}
          saveFile={(name, blob) => saveFile(name, blob)}
        />
      );
  }

  // Both layouts keep the screen's content at the same place in one tree, so crossing 960 px
  // keeps the screen's own state (a text being read, a scroll position) as well as the stores'.
  // In the workspace the editor takes the place of write and docs.
  const column = !wide || !isEditorScreen(screen);
  return (
    <div class={wide ? 'desk-shell' : 'app-shell'}>
      {wide ? (
        <Workspace
          c={c}
          screen={screen}
          go={go}
          available={AVAILABLE}
          docs={docs}
          settings={settings}
          layout={stores.layout}
          onPractice={practice}
        />
      ) : null}
      {column ? (
        <main class={wide ? 'desk-column-scroll' : 'app-content'}>
          {/* Inside the scrolling area, so that it scrolls away with the top of the screen
              instead of floating over the content below. */}
          {wide ? null : (
            <button
              type="button"
              class="gear-btn no-print"
              aria-label={c.settings}
              title={c.settings}
              onClick={() => go('settings')}
            >
              ⚙
            </button>
          )}
          <div class={wide ? 'desk-column' : 'app-column'}>{content}</div>
        </main>
      ) : null}
      {wide ? null : (
        <TabBar
          c={c}
          screen={screen}
          available={AVAILABLE}
          collapsed={layout.tabsCollapsed}
          onToggle={layout.toggleTabs}
          onGo={go}
        />
      )}
    </div>
  );
}
