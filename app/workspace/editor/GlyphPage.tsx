// The glyph page: the document's tokens drawn as a page of Mandombe, with the caret bar and the
// selected token. It is drawn by the Write screen's glyph blocks (same-ink runs, far blocks as
// empty boxes until they come near the view, everything drawn for printing), so the page holds
// about as many elements as the view shows, whatever the length of the document.
import { memo } from '../../shell/memo.ts';
import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import { type GlyphClasses, GlyphBlocks } from '../../text/GlyphBlocks.tsx';
import type { GlyphLine } from '../../text/glyphChunks.ts';
import { tokenAtPoint } from '../../text/pointAt.ts';
import { revealCaret } from '../../text/revealCaret.ts';
import { placeOf, type RunPlace } from './pagePlaces.ts';

const CLASSES: GlyphClasses = {
  line: 'desk-line',
  chunk: 'desk-chunk',
  flag: 'desk-tok desk-flag',
  lit: 'desk-tok desk-lit',
  glyphs: 'desk-tok',
  selected: 'is-selected',
  caret: 'desk-caret',
  pending: 'desk-pending',
};

interface Props {
  lines: readonly GlyphLine[];
  latin: string;
  title: string;
  untitled: string;
  zoom: number;
  color: boolean;
  eink: boolean;
  /** Token index the caret stands before (the token count: after the last). */
  caret: number;
  selected: number | null;
  /** Called with the clicked token's place in the page; expected to stay the same function. */
  onToken(place: RunPlace): void;
  /** Expected to stay the same function. */
  onBlank(): void;
}

// Its props change only when the following panes catch up (or the view, zoom or selection
// does): the keystroke's own render leaves the page and its thousands of lines alone.
export const GlyphPage = memo(function GlyphPage(p: Props) {
  const lines = p.lines;
  const page = useRef<HTMLDivElement>(null);
  // The page follows the caret: wherever the caret moves to (typing at the end of a long
  // document, a click in the Latin strip, another document), its line is brought into view.
  // The page is drawn a frame after the key, so this measuring stays off the key's own path.
  const shownCaret = useRef(-1);
  // Blocks drawn around the caret, and boxes sized to the page's width, move the lines: the
  // caret is kept in view through them until the person scrolls the page.
  const holdCaret = useRef(false);
  const reveal = () => {
    const el = page.current;
    const bar = el?.querySelector('.desk-caret');
    if (el && bar) revealCaret(el, bar);
  };
  useLayoutEffect(() => {
    if (shownCaret.current === p.caret) return;
    shownCaret.current = p.caret;
    holdCaret.current = true;
    reveal();
  }, [p.caret, lines]);
  useEffect(() => {
    const run = page.current?.querySelector('.desk-run');
    if (!run || typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(() => {
      if (holdCaret.current) reveal();
    });
    ro.observe(run);
    return () => ro.disconnect();
  }, []);
  const letGo = () => {
    holdCaret.current = false;
  };
  const caretAt = placeOf(lines, p.caret);
  const selAt = p.selected === null ? null : placeOf(lines, p.selected);

  const onClick = (e: MouseEvent) => {
    // The token is found from the character under the pointer, in the lines as drawn; the
    // editor then names the token now at that place.
    const place = tokenAtPoint(e.clientX, e.clientY, lines, CLASSES);
    if (place) {
      e.stopPropagation();
      p.onToken(place);
      return;
    }
    p.onBlank();
  };

  return (
    <div
      ref={page}
      class="desk-page"
      // The page never takes the focus from the text area.
      onMouseDown={(e) => {
        e.preventDefault();
        letGo();
      }}
      onWheel={letGo}
      onTouchStart={letGo}
      onClick={onClick}
    >
      <div class="desk-page-card">
        <h1 class="print-only desk-print-title">{p.title || p.untitled}</h1>
        <GlyphBlocks
          lines={lines}
          class="desk-run"
          size={p.zoom}
          color={p.color}
          eink={p.eink}
          cls={CLASSES}
          lineHeight={1.44}
          inset={0}
          caret={caretAt}
          selected={selAt}
          scroller=".desk-page"
        />
        <p class="print-only desk-print-latin">{p.latin}</p>
      </div>
    </div>
  );
});
