// The menu table: every item of File, View, Insert and Go with its label, shortcut, on-state and
// action, built from the workspace's current state. Items of screens this build does not have
// are left out.
import type { FileActions } from '../files/fileActions.ts';
import type { Catalogue } from '../i18n/index.ts';
import type { ScreenKey } from '../shell/screens.ts';
import type { DeskChange, DeskPrefs, DeskView } from './deskPrefs.ts';
import { ZOOM_STEP } from './deskPrefs.ts';

export type MenuKey = 'file' | 'view' | 'insert' | 'go';
export const MENU_KEYS: readonly MenuKey[] = ['file', 'view', 'insert', 'go'];

export interface MenuItem {
  label: string;
  /** The key after the platform prefix, such as "N" or "−". */
  shortcut?: string;
  on?: boolean;
  run(): void;
}

export interface MenuContext {
  c: Catalogue;
  screen: ScreenKey;
  available: ReadonlySet<ScreenKey>;
  prefs: DeskPrefs;
  /** Whether the reader stands in the editor's place. */
  reader: boolean;
  setReader(on: boolean): void;
  colorFont: boolean;
  update(change: DeskChange): void;
  go(screen: ScreenKey): void;
  toEditor(): void;
  newDoc(): void;
  deleteDoc(): void;
  share(): void;
  exportPage(): void;
  exportImage(): void;
  solid(): void;
  print(): void;
  toggleColorFont(): void;
  /** Opening and saving text files, backing up and restoring; without them the items are left out. */
  files?: FileActions;
}

/** The actions the View and Insert items and the shortcuts share. */
export function deskActions(x: Pick<MenuContext, 'update'>) {
  const flip = (key: 'rail' | 'board' | 'side' | 'tall') => x.update((d) => ({ [key]: !d[key] }));
  return {
    view: (view: DeskView) => x.update({ view }),
    zoom: (step: number) => x.update((d) => ({ zoom: d.zoom + step })),
    flip,
    toggleInput: () => x.update((d) => ({ input: d.input === 'basa' ? 'latin' : 'basa' })),
  };
}

// Go items by screen, with the index of their label in `tabs`; settings has its own label.
const GO_SCREENS: readonly { screen: ScreenKey; tab?: number }[] = [
  { screen: 'write', tab: 1 },
  { screen: 'read', tab: 2 },
  { screen: 'learn', tab: 3 },
  { screen: 'trace', tab: 4 },
  { screen: 'translate', tab: 5 },
  { screen: 'settings' },
];

export function menuItems(x: MenuContext): Record<MenuKey, MenuItem[]> {
  const { c, prefs } = x;
  const a = deskActions(x);
  const editor = (run: () => void) => () => {
    x.toEditor();
    run();
  };
  const viewItem = (label: string, shortcut: string, view: DeskView): MenuItem => ({
    label,
    shortcut,
    on: !x.reader && prefs.view === view,
    run: editor(() => {
      x.setReader(false);
      a.view(view);
    }),
  });
  const panelItem = (label: string, panel: DeskPrefs['panel']): MenuItem => ({
    label,
    on: prefs.side && prefs.panel === panel,
    run: editor(() => x.update({ panel, side: true })),
  });
  const editing = x.screen === 'write' || x.screen === 'docs';
  const f = x.files;
  return {
    file: [
      { label: c.newDoc, shortcut: 'N', run: x.newDoc },
      ...(f ? [{ label: c.openText, run: f.openText }] : []),
      { label: c.desk.deleteDoc, run: x.deleteDoc },
      { label: c.share, run: x.share },
      ...(f ? [{ label: c.saveText, run: f.saveText }, { label: c.saveMandombe, run: f.saveMandombe }] : []),
      { label: c.desk.exportPage, run: x.exportPage },
      { label: c.desk.exportImage, run: x.exportImage },
      { label: c.desk.print, shortcut: 'P', run: x.print },
      ...(x.available.has('boox') ? [{ label: c.boox, run: () => x.go('boox') }] : []),
      ...(f ? [{ label: c.backupAll, run: f.backup }, { label: c.restoreBackup, run: f.restore }] : []),
    ],
    view: [
      viewItem(c.desk.glyphsOnly, '1', 'glyph'),
      viewItem(c.desk.split, '2', 'both'),
      viewItem(c.desk.latinOnly, '3', 'latin'),
      { label: c.desk.reader, shortcut: '4', on: x.reader, run: editor(() => x.setReader(!x.reader)) },
      { label: c.desk.documents, shortcut: 'B', on: prefs.rail, run: editor(() => a.flip('rail')) },
      { label: c.desk.sidePanel, shortcut: 'J', on: prefs.side, run: editor(() => a.flip('side')) },
      { label: c.desk.larger, shortcut: '+', run: () => a.zoom(ZOOM_STEP) },
      { label: c.desk.smaller, shortcut: '−', run: () => a.zoom(-ZOOM_STEP) },
      { label: c.desk.colorByGroup, on: x.colorFont, run: x.toggleColorFont },
      { label: c.desk.solid, run: x.solid },
    ],
    insert: [
      panelItem(c.desk.palette, 'palette'),
      panelItem(c.desk.inspector, 'inspect'),
      { label: c.desk.board, shortcut: 'K', on: prefs.board, run: editor(() => a.flip('board')) },
      { label: c.desk.basaKeys, shortcut: 'M', on: prefs.input === 'basa', run: editor(a.toggleInput) },
    ],
    go: GO_SCREENS.filter((g) => x.available.has(g.screen)).map(({ screen, tab }) => ({
      label: tab === undefined ? c.settings : c.tabs[tab],
      on: screen === 'write' ? editing : x.screen === screen,
      run: () => {
        x.setReader(false);
        x.go(screen);
      },
    })),
  };
}

/** The label beside the menus while a screen other than the editor is shown, else none. */
export function screenLabel(c: Catalogue, screen: ScreenKey): string | undefined {
  if (screen === 'write' || screen === 'docs') return undefined;
  if (screen === 'boox') return c.boox;
  if (screen === 'settings') return c.settings;
  const index = ['docs', 'write', 'read', 'learn', 'trace', 'translate'].indexOf(screen);
  return c.tabs[index];
}

export { shortHomePath } from '../shell/paths.ts';
