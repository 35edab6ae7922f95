// When the panes that only show the text catch up with the typing: after the frame that shows
// the latest key, and within a quick run of keys once the run pauses. Paint timing for the
// follower (follow.ts); when stored changes go out is the stores' own business.
import { afterPaint } from '../stores/writeScheduler.ts';

/**
 * Keys closer together than this are a quick run (ms): the panes that follow the typing wait
 * for a pause this long before they catch up.
 */
export const TYPING_PAUSE_MS = 50;
/** How long those panes lag at most while keys keep coming without a pause (ms). */
export const TYPING_LAG_MOST_MS = 250;

let lastKey = -Infinity;
/** Time between the last key and the one before it. */
let lastGap = Infinity;
let listening = false;

function listenForKeys(): void {
  if (listening || typeof window === 'undefined') return;
  listening = true;
  const note = (e: Event) => {
    const now = performance.now();
    // A key's input comes after its own keydown: only keydowns tell the pace.
    if (e.type === 'keydown') lastGap = now - lastKey;
    lastKey = now;
  };
  window.addEventListener('keydown', note, { capture: true, passive: true });
  window.addEventListener('input', note, { capture: true, passive: true });
}

/**
 * Calls `fn` after the frame that shows the latest key, once its drawing is out of the way of the
 * next key. A frame painted just before a key makes that key wait for the display's next frame
 * instead of getting one at once, so:
 * - a key that came after a pause of `TYPING_PAUSE_MS` or more is followed as soon as its own
 *   frame is painted: the panes' frame is over well before a key at that pace comes;
 * - within a quick run of keys, the panes wait until no key has come for `TYPING_PAUSE_MS`, or
 *   `TYPING_LAG_MOST_MS` after the call at the latest. Drawn after each key instead, they would
 *   paint a frame of their own just as the next key comes; drawn in the pause, they cost the run
 *   one frame, out of the keys' way.
 * The waits are timers, not frame callbacks, since asking for frames would keep them coming.
 */
export function afterTyping(fn: () => void): void {
  listenForKeys();
  const asked = performance.now();
  const settle = () => {
    if (lastGap >= TYPING_PAUSE_MS && lastKey <= asked) {
      fn();
      return;
    }
    const now = performance.now();
    const left = Math.min(Math.max(lastKey, asked) + TYPING_PAUSE_MS, asked + TYPING_LAG_MOST_MS) - now;
    if (left <= 0) fn();
    else setTimeout(settle, left);
  };
  afterPaint(settle);
}
