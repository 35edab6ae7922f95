// Blocks of the glyph view not drawn yet, grouped into runs. Each run stands in the page as one
// empty box as tall as its blocks together: a long document then holds a handful of such boxes
// rather than one per block, and the browser has few of them to watch while typing goes on.

export interface PendingRun {
  /** The first and last block of the run. */
  from: number;
  to: number;
  /** The estimated heights of its blocks, in order. */
  heights: number[];
  height: number;
}

/** One item of the view in order: a drawn block, or a run of blocks not drawn yet. */
export type ViewItem = { block: number } | { run: PendingRun };

/** The first `count` blocks, runs of undrawn ones grouped. */
export function viewItems(
  count: number,
  isShown: (i: number) => boolean,
  heightOf: (i: number) => number,
): ViewItem[] {
  const items: ViewItem[] = [];
  let run: PendingRun | null = null;
  for (let i = 0; i < count; i++) {
    if (isShown(i)) {
      run = null;
      items.push({ block: i });
      continue;
    }
    const h = heightOf(i);
    if (run) {
      run.to = i;
      run.heights.push(h);
      run.height += h;
    } else {
      run = { from: i, to: i, heights: [h], height: h };
      items.push({ run });
    }
  }
  return items;
}

/**
 * The blocks of a run that lie in the part of its box between `top` and `bottom` (measured from
 * the box's top), by their estimated heights; at least the block nearest that part, so that a
 * box that came into view always gives way to some of its blocks.
 */
export function blocksWithin(run: PendingRun, top: number, bottom: number): number[] {
  const near: number[] = [];
  let y = 0;
  let nearest = run.from;
  let best = Infinity;
  run.heights.forEach((h, k) => {
    const i = run.from + k;
    if (y + h >= top && y <= bottom) near.push(i);
    const gap = Math.max(0, top - (y + h), y - bottom);
    if (gap < best) {
      best = gap;
      nearest = i;
    }
    y += h;
  });
  return near.length > 0 ? near : [nearest];
}
