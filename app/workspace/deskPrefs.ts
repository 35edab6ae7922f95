// The Desk preferences: how the workspace was arranged, one record under tulondo.desk. A stored
// record is laid over the defaults field by field, so a record written by an older version (or
// cut short) keeps the defaults for whatever it lacks.
import { useCallback, useState } from 'preact/hooks';
import { KEYS, type Storage } from '../stores/index.ts';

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
export const ZOOM_STEP = 4;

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

/**
 * The record and its update. Each update writes the whole record; a write that fails leaves the
 * change in force for as long as the workspace is open.
 */
export function useDeskPrefs(storage: Storage): [DeskPrefs, (change: DeskChange) => void] {
  const [prefs, setPrefs] = useState(() => loadDeskPrefs(storage));
  const update = useCallback(
    (change: DeskChange) =>
      setPrefs((current) => {
        const next = mergeDeskPrefs(current, change);
        storage.write(KEYS.desk, next);
        return next;
      }),
    [storage],
  );
  return [prefs, update];
}
