// @vitest-environment happy-dom
// The Desk preferences as the workspace holds them: every update writes the whole record, and a
// write that fails leaves the change in force (and is drawn).
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, it } from 'vitest';
import { createLayoutStore, createStorage, KEYS } from '../stores/index.ts';
import { FullStorage, MemoryStorage } from '../stores/storage.test-helpers.ts';
import { type DeskChange, type DeskPrefs, useDeskPrefs } from './deskPrefs.ts';

function mount(backend: MemoryStorage) {
  const layout = createLayoutStore(createStorage(backend));
  const seen: { prefs?: DeskPrefs; update?: (c: DeskChange) => void } = {};
  function Probe() {
    const [prefs, update] = useDeskPrefs(layout);
    seen.prefs = prefs;
    seen.update = update;
    return null;
  }
  act(() => render(<Probe />, document.body));
  return seen;
}

describe('useDeskPrefs', () => {
  it('writes the whole record, clamped, on every update', () => {
    const backend = new MemoryStorage({ [KEYS.desk]: '{"zoom":60,"tall":true}' });
    const seen = mount(backend);
    act(() => seen.update!((d) => ({ board: !d.board })));
    expect(backend.json(KEYS.desk)).toEqual({
      view: 'both',
      panel: 'palette',
      zoom: 56,
      rail: true,
      tall: true,
      board: false,
      side: true,
      sideWidth: null,
      input: 'latin',
    });
  });

  it('keeps a change whose write fails', () => {
    const seen = mount(new FullStorage());
    act(() => seen.update!({ view: 'latin' }));
    act(() => seen.update!((d) => ({ zoom: d.zoom - 4 })));
    expect(seen.prefs).toMatchObject({ view: 'latin', zoom: 28 });
  });
});
