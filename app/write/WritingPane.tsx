// The part of the Write screen between the actions and the keyboard: the glyph view and the
// Latin echo. It takes whatever height the keyboard leaves and scrolls on its own, so the
// header stays at the top and the keyboard (or the Latin text area) whole at the bottom on a
// short window. Writing happens at the end, at the caret bar, and the pane keeps that end's
// line in view as the text grows, for as long as the caret bar is in view: a reader who has
// scrolled elsewhere in the text is left where they are.
import type { ComponentChildren } from 'preact';
import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import { revealCaret } from '../text/revealCaret.ts';

interface Props {
  latin: string;
  preview: string | null;
  size: number;
  children: ComponentChildren;
}

export function WritingPane({ latin, preview, size, children }: Props) {
  const pane = useRef<HTMLDivElement>(null);
  // Whether the caret bar was in view when last drawn. It is watched rather than measured on
  // each edit: measuring would lay out the lines of a long text that are out of view, which the
  // glyph view lets the browser skip while typing.
  const following = useRef(true);
  const watcher = useRef<{
    io: IntersectionObserver;
    ro: ResizeObserver | null;
    caret: Element | null;
  } | null>(null);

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
            if (following.current && caret) revealCaret(root, caret);
          });
    ro?.observe(root);
    if (root.firstElementChild) ro?.observe(root.firstElementChild);
    watcher.current = { io, ro, caret: null };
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

  // Shown whole from the first frame on. After that the caret bar, always at the end of the
  // glyph card, moves down or up only when the card changes height, and the resize watch above
  // brings it back into view then, after the browser's own layout of the frame: measuring here
  // on every edit would lay out the page a second time per keystroke.
  const shown = useRef(false);
  useLayoutEffect(() => {
    const root = pane.current;
    const caret = root?.querySelector('.write-caret');
    if (!root || !caret) return;
    // The caret bar is drawn anew when the text gains a line.
    const w = watcher.current;
    if (w && w.caret !== caret) {
      if (w.caret) w.io.unobserve(w.caret);
      w.io.observe(caret);
      w.caret = caret;
    }
    if (!shown.current || (!w?.ro && following.current)) revealCaret(root, caret);
    shown.current = true;
  }, [latin, preview, size]);

  return (
    // A pane that scrolls on its own takes the focus, so the keyboard can scroll it too.
    <div ref={pane} class="write-pane is-scrolling" tabIndex={0}>
      {children}
    </div>
  );
}
