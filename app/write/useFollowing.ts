// The text the panes that only show it (the glyph view, the Latin echo, the zita count) are drawn
// from. Typed into the Latin text area, a long text is drawn there in the key's own frame and in
// those panes once typing pauses, after that frame is painted: a burst of keys then costs the
// panes one drawing, and a key's paint waits for the text area alone. Every other change (a grid
// or board key, another document or keyboard, a change from another page) is shown at once, and
// anything that acts on what the panes show catches them up first.
import { useReducer, useRef } from 'preact/hooks';
import { afterTyping } from '../text/afterTyping.ts';

export interface Following {
  /** The text the panes show now. */
  shown: string;
  /** Says that `latin` comes from the text area, so the panes may follow it once typing pauses. */
  typed(latin: string): void;
  /** Shows the current text in the panes at once. */
  catchUp(): void;
}

interface State {
  shown: string;
  /** What was last typed, while the panes have yet to follow it; null when they need not wait. */
  typed: string | null;
  /** Document and keyboard the panes were drawn for: a change of either is shown at once. */
  context: string;
  waiting: boolean;
  latest: string;
}

/**
 * The text the panes show, given the current one. `context` names what a change must not
 * lag across (the document, the keyboard); `later` runs the panes' update.
 */
export function useFollowing(
  latin: string,
  context: string,
  later: (fn: () => void) => void = afterTyping,
): Following {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const ref = useRef<State | null>(null);
  ref.current ??= { shown: latin, typed: null, context, waiting: false, latest: latin };
  const s = ref.current;
  s.latest = latin;
  const lagging = s.typed !== null && latin === s.typed && context === s.context;
  if (!lagging) {
    s.shown = latin;
    s.typed = null;
  } else if (s.shown !== latin && !s.waiting) {
    s.waiting = true;
    later(() => {
      s.waiting = false;
      s.typed = null;
      if (s.shown !== s.latest) redraw(0);
    });
  }
  s.context = context;

  return {
    shown: s.shown,
    typed: (text) => {
      s.typed = text;
    },
    catchUp: () => {
      if (s.typed === null && s.shown === s.latest) return;
      s.typed = null;
      if (s.shown !== s.latest) redraw(0);
    },
  };
}
