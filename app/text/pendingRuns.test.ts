import { describe, expect, it } from 'vitest';
import { blocksWithin, type PendingRun, viewItems } from './pendingRuns.ts';

describe('runs of blocks not drawn yet', () => {
  it('groups neighbouring undrawn blocks into one run with their heights summed', () => {
    const shown = new Set([2, 5]);
    const items = viewItems(7, (i) => shown.has(i), (i) => 10 * (i + 1));
    expect(items).toEqual([
      { run: { from: 0, to: 1, heights: [10, 20], height: 30 } },
      { block: 2 },
      { run: { from: 3, to: 4, heights: [40, 50], height: 90 } },
      { block: 5 },
      { run: { from: 6, to: 6, heights: [70], height: 70 } },
    ]);
    expect(viewItems(3, () => true, () => 1)).toEqual([{ block: 0 }, { block: 1 }, { block: 2 }]);
    expect(viewItems(0, () => false, () => 1)).toEqual([]);
  });

  const run: PendingRun = { from: 4, to: 7, heights: [100, 100, 100, 100], height: 400 };
  it.each([
    ['the bottom edge, as when scrolling up from the drawn end', 390, 400, [7]],
    ['the top edge', 0, 5, [4]],
    ['the middle, as when the scroll bar is dragged there', 150, 260, [5, 6]],
    ['all of it', 0, 400, [4, 5, 6, 7]],
    ['a bare touch at the bottom', 400, 400, [7]],
    ['a part past the box', 450, 500, [7]],
  ])('gives way to the blocks in view: %s', (_, top, bottom, blocks) => {
    expect(blocksWithin(run, top, bottom)).toEqual(blocks);
  });
});
