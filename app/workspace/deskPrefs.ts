// The Desk preferences as the workspace uses them: the record itself lives in the layout store
// (one record under tulondo.desk); this is its face for the workspace's components, and the step
// by which the zoom keys and buttons change it.
import { useStore, type LayoutStore } from '../stores/index.ts';
import type { DeskChange, DeskPrefs } from '../stores/layout.ts';

export {
  DESK_DEFAULTS,
  type DeskChange,
  type DeskInput,
  type DeskPanel,
  type DeskPrefs,
  type DeskView,
} from '../stores/layout.ts';

export const ZOOM_STEP = 4;

/**
 * The record and its update, drawn again whenever it changes. Each update writes the whole
 * record; a write that fails leaves the change in force for as long as the page is open.
 */
export function useDeskPrefs(layout: LayoutStore): [DeskPrefs, (change: DeskChange) => void] {
  useStore(layout);
  return [layout.desk, layout.updateDesk];
}
