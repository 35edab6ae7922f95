// How wide the side panel may be dragged. The editor keeps its 330 px minimum and each rule
// between the row's panes takes 1 px; the panel itself never goes under 260 px.

export const SIDE_MIN = 260;
export const EDITOR_MIN = 330;

/**
 * The widest the panel may be dragged in a row of `rowWidth`, beside panes (other than the
 * editor and the panel) of the given widths, with `children` panes in the row in all.
 */
export function maxSideWidth(rowWidth: number, otherWidths: readonly number[], children: number): number {
  const others = otherWidths.reduce((a, b) => a + b, 0);
  return Math.max(SIDE_MIN, rowWidth - others - EDITOR_MIN - (children - 1));
}

/** The width while dragging: moving left widens the panel. */
export function draggedWidth(startWidth: number, startX: number, x: number, max: number): number {
  return Math.round(Math.min(max, Math.max(SIDE_MIN, startWidth - (x - startX))));
}
