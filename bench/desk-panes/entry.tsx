// The page the desk-panes benchmark drives: the reader on a long document (?view=reader), the
// same text as one plain multi-column element without token spans (?view=plain), or the whole
// workspace on the stored documents (?view=desk). Each view offers the benchmark a hook on
// window.__bench.
import { render } from 'preact';
import { useState } from 'preact/hooks';
import '../../app/shell/fonts.css';
import '../../assets/style.css';
import { loadCore, mandombeText } from '../../app/core/index.ts';
import { catalogueFor } from '../../app/i18n/index.ts';
import { GLYPH_FACE } from '../../app/shell/GlyphText.tsx';
import type { ScreenKey } from '../../app/shell/screens.ts';
import { createDocumentStore, createLayoutStore, createSettingsStore, createStorage, useStore } from '../../app/stores/index.ts';
import { ReaderView } from '../../app/workspace/reader/ReaderView.tsx';
import { Workspace } from '../../app/workspace/Workspace.tsx';
import '../../app/workspace/desk.css';

const c = catalogueFor('en');
const storage = createStorage();
const docs = createDocumentStore(storage);
const settings = createSettingsStore(storage);
const layout = createLayoutStore(storage);
const AVAILABLE = new Set<ScreenKey>(['docs', 'write']);

interface Bench {
  setZoom?(zoom: number): void;
}
const bench: Bench = {};
(window as unknown as { __bench: Bench }).__bench = bench;

function Reader() {
  const [zoom, setZoom] = useState(32);
  bench.setZoom = setZoom;
  const d = docs.cur();
  return (
    <div class="desk-shell">
      <main class="desk-main">
        <ReaderView
          c={c}
          title={d.title}
          latin={d.latin}
          zoom={zoom}
          onZoom={(step) => setZoom((z) => z + step)}
          colorFont={false}
          eink={false}
          onClose={() => {}}
        />
      </main>
    </div>
  );
}

// The same frame as the reader's at this window size, holding the glyph text as one text node.
function Plain() {
  const params = new URLSearchParams(location.search);
  const [zoom, setZoom] = useState(32);
  bench.setZoom = setZoom;
  return (
    <div class="rd-frame" style={{ width: `${params.get('w')}px`, height: `${params.get('h')}px`, flex: 'none' }}>
      <div
        class="rd-columns is-two"
        style={{ fontFamily: GLYPH_FACE, fontSize: `${zoom}px`, columnCount: 2, columnGap: '72px' }}
      >
        {mandombeText(docs.cur().latin)}
      </div>
    </div>
  );
}

function Desk() {
  useStore(docs);
  useStore(settings);
  return (
    <div class="desk-shell">
      <Workspace c={c} screen="write" go={() => {}} available={AVAILABLE} docs={docs} settings={settings} layout={layout} />
    </div>
  );
}

const VIEWS = { reader: Reader, plain: Plain, desk: Desk };
const view = (new URLSearchParams(location.search).get('view') ?? 'desk') as keyof typeof VIEWS;
loadCore().then(() => {
  const View = VIEWS[view];
  render(<View />, document.getElementById('root')!);
  document.body.dataset.ready = '1';
});
