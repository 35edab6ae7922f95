// The page the desk-latency benchmark types into: the workspace on the editor in split view
// (?view=desk), or a bare text area of the same size writing to the same store (?view=area).
import { render } from 'preact';
import '../../app/shell/fonts.css';
import '../../assets/style.css';
import { loadCore } from '../../app/core/index.ts';
import { catalogueFor } from '../../app/i18n/index.ts';
import type { ScreenKey } from '../../app/shell/screens.ts';
import {
  createDocumentStore,
  createLayoutStore,
  createSettingsStore,
  createStorage,
  useStore,
} from '../../app/stores/index.ts';
import { changeCurrent } from '../../app/text/edits.ts';
import { Workspace } from '../../app/workspace/Workspace.tsx';

const c = catalogueFor('en');
const storage = createStorage();
const docs = createDocumentStore(storage);
const settings = createSettingsStore(storage);
const layout = createLayoutStore(storage);
const AVAILABLE = new Set<ScreenKey>(['docs', 'write']);

function AreaOnly() {
  const d = useStore(docs);
  return (
    <textarea
      class="desk-latin"
      style={{ width: '1240px', height: '90px' }}
      value={d.cur().latin}
      onInput={(e) => changeCurrent(d, { latin: e.currentTarget.value })}
    />
  );
}

function Desk() {
  useStore(docs);
  useStore(settings);
  return (
    <div class="desk-shell">
      <Workspace
        c={c}
        screen="write"
        go={() => {}}
        available={AVAILABLE}
        docs={docs}
        settings={settings}
        layout={layout}
      />
    </div>
  );
}

const view = new URLSearchParams(location.search).get('view');
loadCore().then(() => {
  render(view === 'area' ? <AreaOnly /> : <Desk />, document.getElementById('root')!);
  document.body.dataset.ready = '1';
});
