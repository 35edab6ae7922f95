// The glyph page: the document's tokens drawn as a page of Mandombe, with the caret bar and the
// selected token. Lines and chunks are those of the Write screen's glyph view, each drawn again
// only when its own text, the caret or the selection within it changes.
import { memo } from '../../shell/memo.ts';
import { useLayoutEffect, useRef } from 'preact/hooks';
import type { GlyphToken } from '../../core/types.ts';
import { GLYPH_FACE } from '../../shell/GlyphText.tsx';
import { groupInk } from '../../shell/colors.ts';
import { type GlyphChunk, type GlyphLine, sameChunk, sameLine } from '../../text/glyphChunks.ts';
import { revealCaret } from '../../text/revealCaret.ts';
import { placeOf, type RunPlace } from './pagePlaces.ts';

const Caret = () => <span class="desk-caret" aria-hidden="true" />;

function TokenSpan({ t, k, color, selected }: { t: GlyphToken; k: number; color: boolean; selected: boolean }) {
  const sel = selected ? ' is-selected' : '';
  switch (t.kind) {
    case 'flag':
      return <span data-k={k} class={`desk-tok desk-flag${sel}`}>{t.latin}</span>;
    case 'lit':
      return <span data-k={k} class={`desk-tok desk-lit${sel}`}>{t.latin}</span>;
    case 'zita':
    case 'pua':
      return (
        <span
          data-k={k}
          class={`desk-tok${sel}`}
          style={color && t.hue !== undefined ? { color: groupInk(t.hue) } : undefined}
        >
          {t.g}
        </span>
      );
    default:
      return <span>{t.g}</span>;
  }
}

interface ChunkProps {
  chunk: GlyphChunk;
  color: boolean;
  eink: boolean;
  /** Token index within the chunk before which the caret stands, or -1. */
  caret: number;
  selected: number;
}

const Chunk = memo(
  ({ chunk, color, caret, selected }: ChunkProps) => (
    <span class="desk-chunk">
      {chunk.tokens.map((t, k) => [
        k === caret ? <Caret key={`c${k}`} /> : null,
        <TokenSpan key={k} t={t} k={k} color={color} selected={k === selected} />,
      ])}
      {caret === chunk.tokens.length && <Caret />}
    </span>
  ),
  (a, b) =>
    sameChunk(a.chunk, b.chunk) &&
    a.color === b.color &&
    a.eink === b.eink &&
    a.caret === b.caret &&
    a.selected === b.selected,
);

interface LineProps {
  line: GlyphLine;
  color: boolean;
  eink: boolean;
  /** Where the caret and the selected token stand, when in this line. */
  caret: RunPlace | null;
  selected: RunPlace | null;
}

const samePlace = (a: RunPlace | null, b: RunPlace | null) =>
  a === b || (a !== null && b !== null && a.chunk === b.chunk && a.k === b.k);

// A line is drawn again only when its own text, the caret or the selection within it changes.
const Line = memo(
  ({ line, color, eink, caret, selected }: LineProps) => (
    <div class="desk-line">
      {line.chunks.map((chunk, ci) => (
        <Chunk
          key={ci}
          chunk={chunk}
          color={color}
          eink={eink}
          caret={caret && caret.chunk === ci ? caret.k : -1}
          selected={selected && selected.chunk === ci ? selected.k : -1}
        />
      ))}
      {line.chunks.length === 0 && caret && <Caret />}
    </div>
  ),
  (a, b) =>
    sameLine(a.line, b.line) &&
    a.color === b.color &&
    a.eink === b.eink &&
    samePlace(a.caret, b.caret) &&
    samePlace(a.selected, b.selected),
);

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
  useLayoutEffect(() => {
    if (shownCaret.current === p.caret) return;
    shownCaret.current = p.caret;
    const el = page.current;
    const bar = el?.querySelector('.desk-caret');
    if (el && bar) revealCaret(el, bar);
  }, [p.caret, lines]);
  const caretAt = placeOf(lines, p.caret);
  const selAt = p.selected === null ? null : placeOf(lines, p.selected);

  const onClick = (e: MouseEvent) => {
    const target = e.target as Element | null;
    const tok = target?.closest('[data-k]');
    const chunk = tok?.closest('.desk-chunk');
    const line = chunk?.closest('.desk-line');
    if (tok && chunk && line && line.parentElement) {
      e.stopPropagation();
      // Chunks skipped on redraw keep the token's place within its chunk, so the index is
      // counted from the place in the page rather than stored on the element.
      const place = {
        line: [...line.parentElement.children].indexOf(line),
        chunk: [...line.querySelectorAll(':scope > .desk-chunk')].indexOf(chunk),
        k: Number(tok.getAttribute('data-k')),
      };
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
      onMouseDown={(e) => e.preventDefault()}
      onClick={onClick}
    >
      <div class="desk-page-card">
        <h1 class="print-only desk-print-title">{p.title || p.untitled}</h1>
        <div class="desk-run" style={{ fontFamily: GLYPH_FACE, fontSize: `${p.zoom}px` }}>
          {lines.map((line, li) => (
            <Line
              key={li}
              line={line}
              color={p.color}
              eink={p.eink}
              caret={caretAt.line === li ? caretAt : null}
              selected={selAt && selAt.line === li ? selAt : null}
            />
          ))}
        </div>
        <p class="print-only desk-print-latin">{p.latin}</p>
      </div>
    </div>
  );
});
