// The workspace's own state: the Desk preferences as stored and updated, the shortcut table and
// the menu table's on-states and labels.
import { describe, expect, it } from 'vitest';
import { en } from '../i18n/en.ts';
import { createStorage, KEYS } from '../stores/index.ts';
import { BrokenStorage, MemoryStorage } from '../stores/storage.test-helpers.ts';
import type { ScreenKey } from '../shell/screens.ts';
import { DESK_DEFAULTS, loadDeskPrefs, mergeDeskPrefs, type DeskPrefs } from '../stores/layout.ts';
import { menuItems, screenLabel, shortHomePath, type MenuContext } from './menus.ts';
import { shortcutOf, shortcutPrefix } from './shortcuts.ts';

const stored = (value: string) => createStorage(new MemoryStorage({ [KEYS.desk]: value }));

describe('Desk preferences', () => {
  it('keeps the defaults for every field a stored record lacks or cannot hold', () => {
    expect(loadDeskPrefs(stored('{"view":"latin","rail":false}'))).toEqual({
      ...DESK_DEFAULTS,
      view: 'latin',
      rail: false,
    });
    expect(loadDeskPrefs(stored('{"view":"sideways","zoom":"big","board":1,"sideWidth":-3}'))).toEqual(
      DESK_DEFAULTS,
    );
  });

  it.each([
    ['nothing stored', createStorage(new MemoryStorage())],
    ['not JSON', stored('{view:')],
    ['a list', stored('[1,2]')],
    ['unreadable storage', createStorage(new BrokenStorage())],
  ])('reads the defaults from %s', (_, storage) => {
    expect(loadDeskPrefs(storage)).toEqual(DESK_DEFAULTS);
  });

  it('uses a stored zoom of 60 as loaded and brings it to 56 on the first change of any field', () => {
    const prefs = loadDeskPrefs(stored('{"zoom":60}'));
    expect(prefs.zoom).toBe(60);
    expect(mergeDeskPrefs(prefs, { tall: true })).toMatchObject({ zoom: 56, tall: true });
  });

  it.each([
    ['Ctrl+- at 16', 16, '-', 16],
    ['Ctrl++ at 56', 56, '+', 56],
    ['Ctrl+= at 32', 32, '=', 36],
    ['Ctrl+- at 18', 18, '-', 16],
  ])('%s', (_, zoom, key, expected) => {
    const action = shortcutOf({ key, ctrlKey: true, metaKey: false, altKey: false });
    const step = action === 'larger' ? 4 : action === 'smaller' ? -4 : 0;
    const prefs: DeskPrefs = { ...DESK_DEFAULTS, zoom };
    expect(mergeDeskPrefs(prefs, (d) => ({ zoom: d.zoom + step })).zoom).toBe(expected);
  });
});

describe('shortcuts', () => {
  const press = (key: string, mods: Partial<Record<'ctrlKey' | 'metaKey' | 'altKey', boolean>> = {}) =>
    shortcutOf({ key, ctrlKey: false, metaKey: false, altKey: false, ...mods });

  it('matches the character with Ctrl or ⌘, whatever Shift did to a letter, never with Alt', () => {
    expect(press('N', { ctrlKey: true })).toBe('newDoc');
    expect(press('b', { metaKey: true })).toBe('rail');
    expect(press('M', { ctrlKey: true })).toBe('input');
    expect(press('2', { ctrlKey: true })).toBe('viewBoth');
    expect(press('b', { ctrlKey: true, altKey: true })).toBeUndefined();
    expect(press('b')).toBeUndefined();
    expect(press('p', { ctrlKey: true })).toBeUndefined();
    expect(press('4', { ctrlKey: true })).toBe('reader');
  });

  it.each([
    ['MacIntel', '⌘'],
    ['iPad', '⌘'],
    ['Linux x86_64', 'Ctrl+'],
    ['', 'Ctrl+'],
  ])('labels shortcuts on %j with %s', (platform, prefix) => {
    expect(shortcutPrefix(platform)).toBe(prefix);
  });
});

describe('menu table', () => {
  const context = (screen: ScreenKey, prefs: Partial<DeskPrefs> = {}, reader = false): MenuContext => ({
    c: en,
    screen,
    available: new Set<ScreenKey>(['docs', 'write', 'read', 'settings']),
    prefs: { ...DESK_DEFAULTS, ...prefs },
    reader,
    setReader: () => {},
    colorFont: true,
    update: () => {},
    go: () => {},
    toEditor: () => {},
    newDoc: () => {},
    deleteDoc: () => {},
    share: () => {},
    exportPage: () => {},
    exportImage: () => {},
    solid: () => {},
    print: () => {},
    toggleColorFont: () => {},
  });
  const onLabels = (items: { label: string; on?: boolean }[]) => items.filter((i) => i.on).map((i) => i.label);

  it('marks Write on for the docs screen and offers only the screens this build has', () => {
    const go = menuItems(context('docs')).go;
    expect(go.map((i) => i.label)).toEqual(['Write', 'Read', 'Settings']);
    expect(onLabels(go)).toEqual(['Write']);
    expect(onLabels(menuItems(context('read')).go)).toEqual(['Read']);
  });

  it('offers Import Boox last in File only when the import screen exists', () => {
    const screens: ScreenKey[] = [];
    const x = { ...context('write'), go: (screen: ScreenKey) => screens.push(screen) };
    expect(menuItems(x).file.map((i) => i.label)).not.toContain('Import Boox');
    const file = menuItems({ ...x, available: new Set<ScreenKey>(['docs', 'write', 'boox']) }).file;
    expect(file.at(-1)?.label).toBe('Import Boox');
    file.at(-1)!.run();
    expect(screens).toEqual(['boox']);
  });

    it('shows the view, rail, panel, board, input and colour states as on', () => {
    const items = menuItems(context('write', { view: 'latin', board: false, input: 'basa' }));
    expect(onLabels(items.view)).toEqual(['Latin only', 'Documents', 'Side panel', 'Color by group']);
    expect(onLabels(items.insert)).toEqual(['Palette', 'Basa keys']);
    expect(items.view.find((i) => i.label === 'Smaller')?.shortcut).toBe('−');
    expect(items.view.map((i) => i.label).slice(0, 6)).toEqual([
      'Glyphs only',
      'Split',
      'Latin only',
      'Reader',
      'Documents',
      'Side panel',
    ]);

    const closed = menuItems(context('write', { rail: false, side: false, panel: 'inspect' }, true));
    // With the reader on, no view mode is on; a closed panel marks neither of its tabs.
    expect(onLabels(closed.view)).toEqual(['Reader', 'Color by group']);
    expect(onLabels(closed.insert)).toEqual(['Board']);
  });

  it('turns the reader off for a view mode and a Go item, and opens the panel on a tab', () => {
    const calls: unknown[] = [];
    const x = {
      ...context('learn', { side: false }, true),
      available: new Set<ScreenKey>(['write', 'learn']),
      setReader: (on: boolean) => calls.push(['reader', on]),
      update: (change: unknown) => calls.push(change),
      go: (screen: ScreenKey) => calls.push(['go', screen]),
      toEditor: () => calls.push('toEditor'),
    };
    const items = menuItems(x);
    items.view.find((i) => i.label === 'Split')!.run();
    items.view.find((i) => i.label === 'Reader')!.run();
    items.insert.find((i) => i.label === 'Inspector')!.run();
    items.go.find((i) => i.label === 'Learn')!.run();
    expect(calls).toEqual([
      'toEditor',
      ['reader', false],
      { view: 'both' },
      'toEditor',
      ['reader', false],
      'toEditor',
      { panel: 'inspect', side: true },
      ['reader', false],
      ['go', 'learn'],
    ]);
  });

  it('runs Go to the editor before an arrangement item, but not before a zoom step', () => {
    const calls: string[] = [];
    const x = {
      ...context('read'),
      toEditor: () => calls.push('toEditor'),
      update: () => calls.push('update'),
    };
    const items = menuItems(x);
    items.view.find((i) => i.label === 'Glyphs only')!.run();
    items.view.find((i) => i.label === 'Larger')!.run();
    expect(calls).toEqual(['toEditor', 'update', 'update']);
  });

  it.each([
    ['write', undefined],
    ['docs', undefined],
    ['read', 'Read'],
    ['settings', 'Settings'],
    ['boox', 'Import Boox'],
    ['translate', 'Translate'],
  ] as const)('labels the screen %s as %s', (screen, label) => {
    expect(screenLabel(en, screen)).toBe(label);
  });

  it.each([
    ['/home/ana/Downloads/Mbote.html', '~/Downloads/Mbote.html'],
    ['/Users/ana/Downloads/Mbote (2).html', '~/Downloads/Mbote (2).html'],
    ['/srv/home/ana/Mbote.html', '/srv/home/ana/Mbote.html'],
    ['Mbote.html', 'Mbote.html'],
  ])('shows the saved path %s as %s', (path, shown) => {
    expect(shortHomePath(path)).toBe(shown);
  });
});
