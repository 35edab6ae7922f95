// When a store's pending write goes out. Typing raises many changes in one frame; writing the
// list once per frame instead of once per change keeps long documents cheap to type into, and
// the page's last moments (closing, switching away) send whatever is still pending at once.

export interface WriteScheduler {
  /** Calls `fn` once, after the current burst of changes (once the next frame is painted). */
  later(fn: () => void): void;
  /** Calls `fn` whenever the page is hidden or closed, when nothing may be left pending. */
  onLeave(fn: () => void): void;
}

/**
 * Calls `fn` in a task of its own just after the next frame is painted: work that the frame
 * need not show (storing, panes that may follow a frame behind) then stays off the path from a
 * key to its paint. A frame callback alone would run before the frame is laid out and painted.
 * A hidden page gets no frames, so there it is a plain task at once (as in Node).
 */
export function afterPaint(fn: () => void): void {
  const visible = typeof document === 'undefined' || !document.hidden;
  if (typeof requestAnimationFrame !== 'function' || !visible) {
    setTimeout(fn, 0);
    return;
  }
  requestAnimationFrame(() => {
    if (typeof MessageChannel === 'undefined') {
      setTimeout(fn, 0);
      return;
    }
    // A message comes before a zero timeout, which browsers may hold back by some milliseconds.
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      fn();
    };
    channel.port2.postMessage(null);
  });
}

/** How long typing must pause before the panes that follow it catch up (ms). */
export const TYPING_PAUSE_MS = 40;
/** How long those panes lag at most while keys keep coming without a pause (ms). */
export const TYPING_LAG_MOST_MS = 250;

let lastKey = -Infinity;
let listening = false;

function listenForKeys(): void {
  if (listening || typeof window === 'undefined') return;
  listening = true;
  const note = () => {
    lastKey = performance.now();
  };
  window.addEventListener('keydown', note, { capture: true, passive: true });
  window.addEventListener('input', note, { capture: true, passive: true });
}

/**
 * Calls `fn` once typing pauses, after the frame that shows the latest key: when no key has
 * come for `TYPING_PAUSE_MS`, or `TYPING_LAG_MOST_MS` after the call at the latest. Panes drawn
 * a frame after each key would paint a frame of their own just as the next key of a quick
 * burst comes, and that key's paint would wait for the frame after; drawn in the pause, they
 * cost a burst one frame, out of the keys' way. The waits are timers, not frame callbacks,
 * since asking for frames would keep them coming.
 */
export function afterTyping(fn: () => void): void {
  listenForKeys();
  const asked = performance.now();
  const settle = () => {
    const now = performance.now();
    const left = Math.min(Math.max(lastKey, asked) + TYPING_PAUSE_MS, asked + TYPING_LAG_MOST_MS) - now;
    if (left <= 0) fn();
    else setTimeout(settle, left);
  };
  afterPaint(settle);
}

/** Frames in a visible page; a plain task where there are none (hidden pages, Node). */
export function pageScheduler(): WriteScheduler {
  const hasDocument = typeof document !== 'undefined';
  return {
    later: afterPaint,
    onLeave(fn) {
      if (typeof window === 'undefined' || !hasDocument) return;
      window.addEventListener('pagehide', fn);
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') fn();
      });
    },
  };
}
