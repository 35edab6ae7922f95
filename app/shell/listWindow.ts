// A long list drawn only around what its scrolling box shows: the items in view and a screen
// above and below, with the height of the rest held by two spacers. Heights are measured as
// items are drawn and kept by key; the rest count at the mean of those. The keyboard reaches every
// item: Tab and Shift+Tab across the drawn part's edge, the arrow keys, Page Up and Down, Home
// and End move the focus to that item wherever it is, drawing it and scrolling it in first. The
// list is a feed of articles, each saying its place among all (aria-posinset, aria-setsize), so
// that a screen reader counts every item, drawn or not.
import { h, type RefObject } from 'preact';
import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';

export interface ListWindowOptions {
  count: number;
  /** A key that stays with its item, under which its measured height is kept. */
  keyOf(index: number): string;
  /** The height taken for items before any is measured, in px. */
  estimate: number;
  /** The space the list puts between two items (its flex gap), in px. */
  gap: number;
}

/** Used by a component that lives as long as its list element. */
export interface ListWindow {
  /** The element whose children are the drawn items (with the two spacers around them). */
  listRef: RefObject<HTMLDivElement | null>;
  /** The drawn items are first ≤ index < end. */
  first: number;
  end: number;
  /** Heights of the spacers before and after the drawn items; 0 when there is none. */
  before: number;
  after: number;
  /** The list's key handler: moves the focus to items that are not drawn yet. */
  onKeyDown(e: KeyboardEvent): void;
}

/** The items drawn before the list has been laid out once: enough for a tall window. */
const FIRST_DRAWN = 24;
/** The attribute each drawn item carries with its index. */
export const ITEM_INDEX = 'data-index';

const TABBABLE = 'button, input, select, textarea, a[href], [tabindex]:not([tabindex="-1"])';
const tabbables = (item: Element) =>
  [...item.querySelectorAll<HTMLElement>(TABBABLE)].filter((e) => !(e as HTMLButtonElement).disabled);

/** The nearest box that scrolls `el`'s items: itself, one around it, or the page's. */
function scrollerOf(el: HTMLElement): HTMLElement {
  for (let p: HTMLElement | null = el; p; p = p.parentElement) {
    const y = getComputedStyle(p).overflowY;
    if (y === 'auto' || y === 'scroll') return p;
  }
  return document.scrollingElement as HTMLElement;
}

/** The first index from `low` on whose offset is past `y` (offsets.length when none is). */
function firstAbove(offsets: Float64Array, y: number, low: number): number {
  let [lo, hi] = [low, offsets.length];
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (offsets[mid] > y) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

/** Where the list's first item stands in the scrolling box's content. */
function listTopIn(list: HTMLElement, box: HTMLElement): number {
  if (list === box) return 0;
  if (box === document.scrollingElement) return list.getBoundingClientRect().top + window.scrollY;
  return list.getBoundingClientRect().top - box.getBoundingClientRect().top - box.clientTop + box.scrollTop;
}

interface Focus {
  index: number;
  /** Which of the item's tabbable elements: a position, counted from the end when negative. */
  slot: number;
}

export function useListWindow({ count, keyOf, estimate, gap }: ListWindowOptions): ListWindow {
  const listRef = useRef<HTMLDivElement>(null);
  const heights = useRef(new Map<string, number>()).current;
  const [range, setRange] = useState({ first: 0, end: Math.min(count, FIRST_DRAWN) });
  // Bumped when measured heights change what the spacers hold.
  const [measured, setMeasured] = useState(0);
  const pending = useRef<Focus | null>(null);
  const width = useRef(0);
  // The sum of the kept heights: items not measured yet are taken to be of the mean height.
  const total = useRef(0);
  // Whether the box was scrolled to its end: measuring the items drawn there keeps it there.
  const atEnd = useRef(false);

  const keep = (key: string, h: number) => {
    total.current += h - (heights.get(key) ?? 0);
    heights.set(key, h);
  };

  // Where each item starts, from the top of the first; offsets[count] is the list's height.
  const offsets = useMemo(() => {
    const guess = heights.size > 0 ? total.current / heights.size : estimate;
    const at = new Float64Array(count + 1);
    for (let i = 0; i < count; i++) at[i + 1] = at[i] + (heights.get(keyOf(i)) ?? guess) + gap;
    return at;
    // keyOf changes with the items; `measured` says the heights did.
  }, [count, keyOf, estimate, gap, measured]);
  const offsetsRef = useRef(offsets);
  offsetsRef.current = offsets;

  /** The items that the scrolling box shows, and a screen either side. */
  const visible = useCallback(() => {
    const list = listRef.current;
    const at = offsetsRef.current;
    const n = at.length - 1;
    if (!list || n === 0) return { first: 0, end: 0 };
    const box = scrollerOf(list);
    const page = box === document.scrollingElement;
    const view = page ? window.innerHeight : box.clientHeight;
    // Where the first item stands below the top of the box's view.
    const listTop = listTopIn(list, box) - (page ? window.scrollY : box.scrollTop);
    const from = -listTop - view;
    const to = -listTop + 2 * view;
    // The first item that ends below `from`, and the first after it that starts below `to`.
    const first = Math.min(firstAbove(at, from, 1) - 1, n - 1);
    const end = Math.max(firstAbove(at, to, 0), first + 1);
    return { first, end: Math.min(end, n) };
  }, []);

  const update = useCallback(() => {
    const next = visible();
    setRange((r) => (r.first === next.first && r.end === next.end ? r : next));
  }, [visible]);

  // The range drawn, kept inside the list when it shrinks; a focus being moved is always drawn.
  let { first, end } = range;
  end = Math.min(end, count);
  first = Math.min(first, Math.max(0, end - 1));
  if (end === 0 && count > 0) end = Math.min(count, FIRST_DRAWN);
  const want = pending.current;
  if (want && want.index < count && (want.index < first || want.index >= end)) {
    first = want.index;
    end = want.index + 1;
  }

  // After each drawing: measure what was drawn, follow a moved focus, and draw what is in view.
  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list) return;
    let changed = false;
    for (const el of list.children) {
      const index = (el as HTMLElement).getAttribute(ITEM_INDEX);
      if (index === null) continue;
      const key = keyOf(Number(index));
      const h = el.getBoundingClientRect().height;
      const had = heights.get(key);
      if (had === undefined || Math.abs(had - h) > 0.01) {
        changed = true;
        keep(key, h);
      }
    }
    if (atEnd.current && end === count) {
      const box = scrollerOf(list);
      box.scrollTop = box.scrollHeight;
    }
    const focus = pending.current;
    if (focus) {
      const item = list.querySelector(`[${ITEM_INDEX}="${focus.index}"]`);
      if (item) {
        pending.current = null;
        const all = tabbables(item);
        const target = all[focus.slot < 0 ? all.length + focus.slot : focus.slot] ?? all[0];
        (target ?? (item as HTMLElement)).focus();
      }
    }
    if (changed) setMeasured((m) => m + 1);
    else update();
  });

  // Scrolling and a change of the box's size draw other items; a new width makes the kept
  // heights stale, as the items wrap differently.
  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list) return;
    const box = scrollerOf(list);
    const target: EventTarget = box === document.scrollingElement ? window : box;
    const scrolled = () => {
      atEnd.current = box.scrollTop > 0 && box.scrollTop + box.clientHeight >= box.scrollHeight - 2;
      update();
    };
    target.addEventListener('scroll', scrolled, { passive: true });
    // The list's height changes too when its drawn items change size by themselves (as the
    // fonts arrive): they are measured again.
    const seen = new ResizeObserver(() => {
      if (list.clientWidth !== width.current) {
        if (width.current !== 0) {
          heights.clear();
          total.current = 0;
        }
        width.current = list.clientWidth;
      }
      setMeasured((m) => m + 1);
    });
    seen.observe(box);
    seen.observe(list);
    return () => {
      target.removeEventListener('scroll', scrolled);
      seen.disconnect();
    };
  }, [update]);

  const onKeyDown = useCallback(
    (e: KeyboardEvent) => {
      const list = listRef.current;
      const n = offsetsRef.current.length - 1;
      if (!list || e.altKey || e.ctrlKey || e.metaKey || n === 0) return;
      const item = (e.target as HTMLElement).closest(`[${ITEM_INDEX}]`);
      if (!item || !list.contains(item)) return;
      const index = Number(item.getAttribute(ITEM_INDEX));
      const all = tabbables(item);
      const slot = all.indexOf(e.target as HTMLElement);
      let to: Focus | null = null;
      if (e.key === 'Tab') {
        // Only where the browser's own move would leave the drawn items behind.
        const next = item.parentElement?.querySelector(`[${ITEM_INDEX}="${index + (e.shiftKey ? -1 : 1)}"]`);
        const edge = e.shiftKey ? slot === 0 : slot === all.length - 1;
        const neighbour = e.shiftKey ? index - 1 : index + 1;
        if (edge && !next && neighbour >= 0 && neighbour < n) to = { index: neighbour, slot: e.shiftKey ? -1 : 0 };
      } else if (!e.shiftKey) {
        const keep = Math.max(slot, 0);
        const down = e.key === 'ArrowDown' || e.key === 'PageDown';
        const up = e.key === 'ArrowUp' || e.key === 'PageUp';
        if (down && index + 1 < n) to = { index: index + 1, slot: keep };
        else if (up && index > 0) to = { index: index - 1, slot: keep };
        else if (e.key === 'Home') to = { index: 0, slot: keep };
        else if (e.key === 'End') to = { index: n - 1, slot: keep };
        else if (down || up) e.preventDefault();
      }
      if (!to) return;
      e.preventDefault();
      pending.current = to;
      // Scrolled to first, so that the item is drawn where it stands and focusing it scrolls no
      // further than its own height.
      const at = offsetsRef.current;
      const box = scrollerOf(list);
      const listTop = listTopIn(list, box);
      const top = listTop + at[to.index];
      const bottom = listTop + at[to.index + 1] - gap;
      if (top < box.scrollTop) box.scrollTop = top;
      else if (bottom > box.scrollTop + box.clientHeight) box.scrollTop = bottom - box.clientHeight;
      const drawn = visible();
      const inside = drawn.first <= to.index && to.index < drawn.end;
      setRange(inside ? drawn : { first: to.index, end: to.index + 1 });
    },
    [visible, gap],
  );

  return {
    listRef,
    first,
    end,
    before: first > 0 ? offsets[first] - gap : 0,
    after: end < count ? offsets[count] - offsets[end] - gap : 0,
    onKeyDown,
  };
}

/** The height of the items not drawn, on one side of the drawn ones. */
export function Spacer({ height }: { height: number }) {
  return height > 0 ? h('div', { 'aria-hidden': 'true', style: { height: `${height}px`, flex: 'none' } }) : null;
}
