// The part of the Write screen between the actions and the keyboard: the glyph view and the
// Latin echo. It takes whatever height the keyboard leaves and scrolls on its own, so the
// keyboard stays whole on a short window. Writing happens at the end, at the caret bar, and the
// pane keeps that end in view as the text grows, for as long as the caret bar is in view: a
// reader who has scrolled elsewhere in the text is left where they are.
import type { ComponentChildren } from 'preact';
import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';

interface Props {
  /**
   * Whether the pane scrolls on its own and follows the caret bar. Not with Latin typing: its
   * text area grows with the text, so the whole screen scrolls instead, and the person typing
   * watches the text area rather than the glyphs far above it.
   */
  follow: boolean;
  latin: string;
  preview: string | null;
  size: number;
  children: ComponentChildren;
}

/** Room kept below the caret bar, so the glyph card's own padding shows under the last line. */
const BELOW_CARET = 16;

/** Scrolls the pane by the least amount that shows the caret bar whole. */
function revealCaret(pane: HTMLElement, caret: Element): void {
  const view = pane.getBoundingClientRect();
  const bar = caret.getBoundingClientRect();
  if (bar.bottom + BELOW_CARET > view.bottom) {
    pane.scrollTop += bar.bottom + BELOW_CARET - view.bottom;
  } else if (bar.top < view.top) {
    pane.scrollTop -= view.top - bar.top;
  }
}

export function WritingPane({ follow, latin, preview, size, children }: Props) {
  const pane = useRef<HTMLDivElement>(null);
  // Whether the caret bar was in view when last drawn. It is watched rather than measured on
  // each edit: measuring would lay out the lines of a long text that are out of view, which the
  // glyph view lets the browser skip while typing.
  const following = useRef(true);
  const followRef = useRef(follow);
  followRef.current = follow;
  const watcher = useRef<{ io: IntersectionObserver; caret: Element | null } | null>(null);

  useEffect(() => {
    const root = pane.current;
    if (!root || typeof IntersectionObserver === 'undefined') return;
    const io = new IntersectionObserver(
      (entries) => {
        for (const e of entries) {
          if (e.target === watcher.current?.caret) following.current = e.isIntersecting;
        }
      },
      { root },
    );
    // The pane changes height with the keyboard below it and with the window, and the glyph
    // card with the font arriving and the size easing to a new value; the end stays in view
    // through all that too. Resize callbacks come before the visibility check of the same
    // frame, so the caret is back in view by then.
    const ro =
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver(() => {
            const caret = watcher.current?.caret;
            if (followRef.current && following.current && caret) revealCaret(root, caret);
          });
    ro?.observe(root);
    if (root.firstElementChild) ro?.observe(root.firstElementChild);
    watcher.current = { io, caret: null };
    const caret = root.querySelector('.write-caret');
    if (caret) {
      io.observe(caret);
      watcher.current.caret = caret;
    }
    return () => {
      io.disconnect();
      ro?.disconnect();
      watcher.current = null;
    };
  }, []);

  useLayoutEffect(() => {
    const root = pane.current;
    const caret = root?.querySelector('.write-caret');
    if (!root || !caret || !follow) return;
    // The caret bar is drawn anew when the text gains a line.
    const w = watcher.current;
    if (w && w.caret !== caret) {
      if (w.caret) w.io.unobserve(w.caret);
      w.io.observe(caret);
      w.caret = caret;
    }
    if (following.current) revealCaret(root, caret);
  }, [follow, latin, preview, size]);

  return (
    // A pane that scrolls on its own takes the focus, so the keyboard can scroll it too.
    <div
      ref={pane}
      class={follow ? 'write-pane is-scrolling' : 'write-pane'}
      tabIndex={follow ? 0 : undefined}
    >
      {children}
    </div>
  );
}
