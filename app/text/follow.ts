// Panes that only show the text (the glyphs, the Latin echo, the counts, the rail's cards)
// follow the text a little late: a keystroke paints the text area first, and the rest is drawn
// once typing pauses, in a task after that paint. A burst of keys costs one update of those
// panes. Whatever acts on what they show (a click, a board key, a menu command, Share) flushes
// first, so it never acts on a page that is behind the text; a change that needs no waiting
// (another document, a grid key) is shown at once.
import { useLayoutEffect, useReducer, useRef } from 'preact/hooks';
import { afterTyping } from './afterTyping.ts';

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

/** A follower that lives as long as the component. */
export function useFollower(): Follower {
  const own = useRef<Follower | null>(null);
  own.current ??= new Follower();
  return own.current;
}

/**
 * `value` as the following panes show it: the value of the last update of `follower`. With
 * `lag` false the value is shown at once, as it is: a change that did not come from typing.
 */
export function useFollowed<T>(follower: Follower, value: T, lag = true): T {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const state = useRef<{ shown: T; latest: T } | null>(null);
  state.current ??= { shown: value, latest: value };
  const s = state.current;
  s.latest = value;
  if (!lag) s.shown = value;
  useLayoutEffect(
    () =>
      follower.subscribe(() => {
        if (Object.is(s.shown, s.latest)) return;
        s.shown = s.latest;
        redraw(0);
      }),
    [follower],
  );
  // The update is asked for once this render is on the page, never while rendering.
  useLayoutEffect(() => {
    if (!Object.is(s.shown, s.latest)) follower.schedule();
  });
  return s.shown;
}
