// Panes that only show the text (the glyph page, the status line, the rail's cards) follow the
// Latin strip a little late: a keystroke paints the strip and the word suggestions first, and
// the rest is drawn once typing pauses, in a task after that paint. A burst of keys costs one
// update of those panes. Whatever acts on what they show (a click, a board key, a menu command)
// flushes first, so it never acts on a page that is behind the text.
import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { afterTyping } from '../text/afterTyping.ts';

type Listener = () => void;

/** When the following panes catch up: one pending update at a time, or at once on flush. */
export class Follower {
  private readonly listeners = new Set<Listener>();
  private pending = false;

  constructor(private readonly later: (fn: () => void) => void = afterTyping) {}

  /** Asks for one update once typing pauses; asking again before it comes changes nothing. */
  schedule(): void {
    if (this.pending) return;
    this.pending = true;
    this.later(() => this.flush());
  }

  /** Brings every following value up to date now, if one is behind. */
  readonly flush = (): void => {
    if (!this.pending) return;
    this.pending = false;
    for (const fn of [...this.listeners]) fn();
  };

  get behind(): boolean {
    return this.pending;
  }

  subscribe(fn: Listener): () => void {
    this.listeners.add(fn);
    return () => {
      this.listeners.delete(fn);
    };
  }
}

/** `value` as the following panes show it: the value of the last update of `follower`. */
export function useFollowed<T>(follower: Follower, value: T): T {
  const [shown, setShown] = useState<{ value: T }>({ value });
  const latest = useRef(value);
  latest.current = value;
  const shownRef = useRef(shown.value);
  shownRef.current = shown.value;
  useLayoutEffect(
    () =>
      follower.subscribe(() => {
        if (!Object.is(shownRef.current, latest.current)) setShown({ value: latest.current });
      }),
    [follower],
  );
  if (!Object.is(shown.value, value)) follower.schedule();
  return shown.value;
}
