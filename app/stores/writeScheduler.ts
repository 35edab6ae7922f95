// When a store's pending write goes out. Typing raises many changes in one frame; writing the
// list once per frame instead of once per change keeps long documents cheap to type into, and
// the page's last moments (closing, switching away) send whatever is still pending at once.

export interface WriteScheduler {
  /** Calls `fn` once, after the current burst of changes (at the next animation frame). */
  later(fn: () => void): void;
  /** Calls `fn` whenever the page is hidden or closed, when nothing may be left pending. */
  onLeave(fn: () => void): void;
}

/** Frames in a visible page; a plain task where there are none (hidden pages, Node). */
export function pageScheduler(): WriteScheduler {
  const hasDocument = typeof document !== 'undefined';
  return {
    later(fn) {
      // A hidden page gets no frames, so its writes would wait until it is shown again.
      if (typeof requestAnimationFrame === 'function' && !(hasDocument && document.hidden)) {
        requestAnimationFrame(() => fn());
      } else {
        setTimeout(fn, 0);
      }
    },
    onLeave(fn) {
      if (typeof window === 'undefined' || !hasDocument) return;
      window.addEventListener('pagehide', fn);
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') fn();
      });
    },
  };
}
