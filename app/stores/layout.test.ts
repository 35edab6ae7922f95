// The layout store: the tab-bar flag and the desk record as read at start, changed and written.
import { describe, expect, it } from 'vitest';
import { createLayoutStore, DESK_DEFAULTS } from './layout.ts';
import { createStorage, KEYS } from './storage.ts';
import { BrokenStorage, FullStorage, MemoryStorage } from './storage.test-helpers.ts';

const layoutOf = (entries: Record<string, string>) => {
  const backend = new MemoryStorage(entries);
  return { backend, layout: createLayoutStore(createStorage(backend)) };
};

describe('the tab-bar flag', () => {
  it.each([
    ['nothing stored', {}, false],
    ['true', { [KEYS.tabBarCollapsed]: 'true' }, true],
    ['false', { [KEYS.tabBarCollapsed]: 'false' }, false],
    ['the text "true"', { [KEYS.tabBarCollapsed]: '"true"' }, false],
    ['not JSON', { [KEYS.tabBarCollapsed]: 'tru' }, false],
  ])('reads %s as %s', (_, entries, collapsed) => {
    expect(layoutOf(entries).layout.tabsCollapsed).toBe(collapsed);
  });

  it('writes each toggle as true or false and tells its listeners', () => {
    const { backend, layout } = layoutOf({});
    let told = 0;
    layout.subscribe(() => (told += 1));
    layout.toggleTabs();
    expect([layout.tabsCollapsed, backend.getItem(KEYS.tabBarCollapsed)]).toEqual([true, 'true']);
    layout.toggleTabs();
    expect([layout.tabsCollapsed, backend.getItem(KEYS.tabBarCollapsed)]).toEqual([false, 'false']);
    expect(told).toBe(2);
  });

  it('keeps a toggle whose write fails, and a storage that cannot be read starts unfolded', () => {
    const full = createLayoutStore(createStorage(new FullStorage({ [KEYS.tabBarCollapsed]: 'true' })));
    full.toggleTabs();
    expect(full.tabsCollapsed).toBe(false);
    const broken = createLayoutStore(createStorage(new BrokenStorage()));
    broken.toggleTabs();
    expect([broken.tabsCollapsed, broken.desk]).toEqual([true, DESK_DEFAULTS]);
  });
});

describe('the desk record', () => {
  it('writes the whole record on a change and leaves the tab-bar flag alone', () => {
    const { backend, layout } = layoutOf({ [KEYS.desk]: '{"view":"latin"}' });
    layout.updateDesk((d) => ({ zoom: d.zoom + 40 }));
    expect(backend.json(KEYS.desk)).toEqual({ ...DESK_DEFAULTS, view: 'latin', zoom: 56 });
    expect(backend.getItem(KEYS.tabBarCollapsed)).toBeNull();
    expect(layout.desk).toEqual({ ...DESK_DEFAULTS, view: 'latin', zoom: 56 });
  });
});
