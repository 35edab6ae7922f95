// The layout store: how the page was arranged, so that it opens the same way next time. The
// workspace's arrangement is one record under tulondo.desk; whether the phone's tab bar is folded
// away is a flag under tulondo.tabBarCollapsed. A stored desk record is laid over the defaults
// field by field, so a record written by an older version (or cut short) keeps the defaults for
// whatever it lacks. A write that fails leaves the change in force for as long as the page is
// open.
import { Notifier } from './observable.ts';
import { KEYS, type Storage } from './storage.ts';

export type DeskView = 'glyph' | 'both' | 'latin';
export type DeskPanel = 'palette' | 'inspect';
export type DeskInput = 'latin' | 'basa';

export interface DeskPrefs {
  view: DeskView;
  panel: DeskPanel;
  /** Glyph size in pixels of the editor's page and the reader. */
  zoom: number;
  rail: boolean;
  tall: boolean;
  board: boolean;
  side: boolean;
  sideWidth: number | null;
  input: DeskInput;
}

export const DESK_DEFAULTS: Readonly<DeskPrefs> = Object.freeze({
  view: 'both',
  panel: 'palette',
  zoom: 32,
  rail: true,
  tall: false,
  board: true,
  side: true,
  sideWidth: null,
  input: 'latin',
});

export const ZOOM_MIN = 16;
export const ZOOM_MAX = 56;

export type DeskChange = Partial<DeskPrefs> | ((current: DeskPrefs) => Partial<DeskPrefs>);

const oneOf =
  <T extends string>(...values: T[]) =>
  (v: unknown): v is T =>
    typeof v === 'string' && (values as string[]).includes(v);

const isBool = (v: unknown): v is boolean => typeof v === 'boolean';
const isNumber = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

// What each field accepts from storage; a field of another type keeps its default rather than
// reaching the editor as, say, a zoom of "big".
const VALID: { [K in keyof DeskPrefs]: (v: unknown) => v is DeskPrefs[K] } = {
  view: oneOf('glyph', 'both', 'latin'),
  panel: oneOf('palette', 'inspect'),
  zoom: (v): v is number => isNumber(v) && v > 0,
  rail: isBool,
  tall: isBool,
  board: isBool,
  side: isBool,
  sideWidth: (v): v is number | null => v === null || (isNumber(v) && v > 0),
  input: oneOf('latin', 'basa'),
};

/** The defaults overlaid with the stored record's readable fields. A stored zoom is kept as is. */
export function loadDeskPrefs(storage: Storage): DeskPrefs {
  const stored = storage.read(KEYS.desk, null);
  const prefs: DeskPrefs = { ...DESK_DEFAULTS };
  if (typeof stored !== 'object' || stored === null || Array.isArray(stored)) return prefs;
  const record = stored as Record<string, unknown>;
  for (const key of Object.keys(VALID) as (keyof DeskPrefs)[]) {
    const value = record[key];
    if (VALID[key](value)) (prefs as unknown as Record<string, unknown>)[key] = value;
  }
  return prefs;
}

export const clampZoom = (zoom: number): number => Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, zoom));

/** The change merged over the current record, with the zoom brought into range. */
export function mergeDeskPrefs(current: DeskPrefs, change: DeskChange): DeskPrefs {
  const partial = typeof change === 'function' ? change(current) : change;
  const next = { ...current, ...partial };
  return { ...next, zoom: clampZoom(next.zoom) };
}

export interface LayoutStore {
  readonly desk: DeskPrefs;
  /** Whether the phone layout's tab bar is folded away. */
  readonly tabsCollapsed: boolean;
  /** Merges the change over the desk record and writes the whole record. */
  updateDesk(change: DeskChange): void;
  toggleTabs(): void;
  subscribe(listener: () => void): () => void;
}

export function createLayoutStore(storage: Storage): LayoutStore {
  const notifier = new Notifier();
  let desk = loadDeskPrefs(storage);
  let tabsCollapsed = storage.read(KEYS.tabBarCollapsed, false) === true;
  return {
    get desk() {
      return desk;
    },
    get tabsCollapsed() {
      return tabsCollapsed;
    },
    updateDesk(change) {
      desk = mergeDeskPrefs(desk, change);
      storage.write(KEYS.desk, desk);
      notifier.notify();
    },
    toggleTabs() {
      tabsCollapsed = !tabsCollapsed;
      storage.write(KEYS.tabBarCollapsed, tabsCollapsed);
      notifier.notify();
    },
    subscribe: (listener) => notifier.subscribe(listener),
  };
}
