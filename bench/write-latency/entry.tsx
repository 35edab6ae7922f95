// The page the write-latency benchmark types into: the Write screen with Latin typing
// (?view=screen), or the same Latin text area on the same stores alone (?view=area).
import { render } from 'preact';
import '../../app/shell/fonts.css';
import '../../assets/style.css';
import '../../app/shell/shell.css';
import { loadCore } from '../../app/core/index.ts';
import { catalogueFor } from '../../app/i18n/index.ts';
import {
  createDocumentStore,
  createSettingsStore,
  createStorage,
  type DocumentStore,
  useStore,
} from '../../app/stores/index.ts';
import { replaceAll } from '../../app/text/currentDocument.ts';
import { LatinArea } from '../../app/write/LatinArea.tsx';
import { WriteScreen } from '../../app/write/WriteScreen.tsx';
import '../../app/write/write.css';

const c = catalogueFor('en');
const storage = createStorage();
const docs = createDocumentStore(storage);
const settings = createSettingsStore(storage);

function AreaOnly({ store }: { store: DocumentStore }) {
  const d = useStore(store);
  return (
    <section class="write-screen">
      <div class="write-keyboard">
        <LatinArea c={c} latin={d.cur().latin} replaceAll={(t) => replaceAll(d, t)} />
      </div>
    </section>
  );
}

function Screen() {
  useStore(docs);
  useStore(settings);
  return <WriteScreen c={c} docs={docs} settings={settings} />;
}

const view = new URLSearchParams(location.search).get('view');
loadCore().then(() => {
  render(
    <div class="app-shell">
      <main class="app-content">
        <div class="app-column">{view === 'area' ? <AreaOnly store={docs} /> : <Screen />}</div>
      </main>
    </div>,
    document.getElementById('root')!,
  );
  document.body.dataset.ready = '1';
});
