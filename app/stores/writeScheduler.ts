// When a store's pending write goes out. Typing raises many changes in one frame; writing the
// list once per frame instead of once per change keeps long documents cheap to type into, and
// the page's last moments (closing, switching away) send whatever is still pending at once.
// When the panes that show the text catch up with typing is paint timing, in text/afterTyping.ts.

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
