// The Latin text drawn as Mandombe, for the Write screen's glyph view and the desk's glyph page.
// Lines are blocks and long lines are cut into chunks, each drawn again only when its own slice
// of the text changes (see glyphChunks.ts). Within a chunk, neighbouring glyphs of the same ink
// share one span. Runs of lines form blocks, and blocks far from the view are drawn only as
// empty boxes of about their height (one box for each run of them) until they come near: a long
// document then opens as fast as a short one, and the page holds about as many elements as the
// view shows, whatever the length of the text: blocks that go far from the view again become
// boxes of the height they had. Everything is drawn before printing.
//
// The chunk holding the caret bar or the selected token is drawn one span per token, so that the
// bar stands between two tokens and the selection covers one; there is one such chunk at most
// for each, so the page stays bounded by the view.
import type { ComponentChildren } from 'preact';
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { GlyphToken } from '../core/types.ts';
import { GLYPH_FACE } from '../shell/GlyphText.tsx';
import { groupInk } from '../shell/colors.ts';
import { memo } from '../shell/memo.ts';
import {
  type GlyphBlock,
  type GlyphChunk,
  type GlyphLine,
  glyphBlocks,
  sameBlock,
  sameChunk,
  sameLine,
} from './glyphChunks.ts';
import { blocksWithin, type PendingRun, viewItems } from './pendingRuns.ts';

/** The class names one page draws with. */
export interface GlyphClasses {
  line: string;
  chunk: string;
  flag: string;
  lit: string;
  /** Spans of glyphs; none when not given. */
  glyphs?: string;
  /** Added to the selected token's span. */
  selected?: string;
  caret?: string;
  pending: string;
}

/** A token's place in the lines: line, chunk within the line, token within the chunk. */
export interface LinePlace {
  line: number;
  chunk: number;
  k: number;
}

interface Look {
  color: boolean;
  /** Part of the comparisons only: group inks read the e-ink state when drawn. */
  eink: boolean;
  cls: GlyphClasses;
}

/** A stretch of a chunk drawn in one span: a letter with no zita, a literal, or glyphs of one ink. */
interface Run {
  kind: 'flag' | 'lit' | 'glyphs';
  text: string;
  /** Group hue of the glyphs, when drawn in colour. */
  hue?: number;
}

/**
 * The tokens as runs. Neighbouring glyphs of the same ink share one span: a line then holds a
 * few spans per chunk rather than one per token, and the browser lays a long line out again
 * after each keystroke in far less time, the text and its breaks being the same.
 */
function chunkRuns(tokens: readonly GlyphToken[], color: boolean): Run[] {
  const runs: Run[] = [];
  let last: Run | undefined;
  for (const t of tokens) {
    if (t.kind === 'flag' || t.kind === 'lit') {
      runs.push({ kind: t.kind, text: t.latin });
      last = undefined;
      continue;
    }
    const hue = color ? t.hue : undefined;
    if (last && last.hue === hue) {
      last.text += t.g;
    } else {
      last = { kind: 'glyphs', text: t.g, hue };
      runs.push(last);
    }
  }
  return runs;
}

/** The text a token is drawn with: letters with no zita and literals as typed. */
export const drawnText = (t: GlyphToken): string => (t.kind === 'flag' || t.kind === 'lit' ? t.latin : t.g);

function RunSpan({ run, cls, selected }: { run: Run; cls: GlyphClasses; selected?: boolean }) {
  const sel = selected && cls.selected ? ` ${cls.selected}` : '';
  if (run.kind === 'flag') return <span class={cls.flag + sel}>{run.text}</span>;
  if (run.kind === 'lit') return <span class={cls.lit + sel}>{run.text}</span>;
  const style = run.hue !== undefined ? { color: groupInk(run.hue) } : undefined;
  const name = (cls.glyphs ?? '') + sel;
  return (
    <span class={name === '' ? undefined : name.trim()} style={style}>
      {run.text}
    </span>
  );
}

/** One span per token, with the caret bar before token `caret` (the count: after the last). */
function tokenSpans(tokens: readonly GlyphToken[], look: Look, caret: number, selected: number) {
  const { cls, color } = look;
  const out = [];
  for (let k = 0; k <= tokens.length; k++) {
    if (k === caret) out.push(<span key={`c${k}`} class={cls.caret} aria-hidden="true" />);
    const t = tokens[k];
    if (!t) break;
    const [run] = chunkRuns([t], color);
    // White space takes no token class: it is not a token one picks.
    const space = t.kind !== 'flag' && t.kind !== 'lit' && t.kind !== 'zita' && t.kind !== 'pua';
    if (space) out.push(<span key={k}>{run.text}</span>);
    else out.push(<RunSpan key={k} run={run} cls={cls} selected={k === selected} />);
  }
  return out;
}

interface ChunkProps extends Look {
  chunk: GlyphChunk;
  /** Token index within the chunk before which the caret stands, or -1. */
  caret: number;
  selected: number;
}

const Chunk = memo(
  ({ chunk, caret, selected, ...look }: ChunkProps) => (
    <span class={look.cls.chunk}>
      {caret < 0 && selected < 0
        ? chunkRuns(chunk.tokens, look.color).map((run, i) => <RunSpan key={i} run={run} cls={look.cls} />)
        : tokenSpans(chunk.tokens, look, caret, selected)}
    </span>
  ),
  (a, b) =>
    sameChunk(a.chunk, b.chunk) &&
    a.color === b.color &&
    a.eink === b.eink &&
    a.cls === b.cls &&
    a.caret === b.caret &&
    a.selected === b.selected,
);

/** Where the caret and the selected token stand within a line or a block, when there. */
interface Marks {
  caret: LinePlace | null;
  selected: LinePlace | null;
}

const samePlace = (a: LinePlace | null, b: LinePlace | null) =>
  a === b || (a !== null && b !== null && a.line === b.line && a.chunk === b.chunk && a.k === b.k);

interface LineProps extends Look, Marks {
  line: GlyphLine;
  children?: ComponentChildren;
}

// A line is drawn again only when its own text, the caret or the selection within it changes.
// Only the last line may have children (the Write screen's preview and caret), and it is then
// drawn on every change.
const Line = memo(
  ({ line, caret, selected, children, ...look }: LineProps) => (
    <div class={look.cls.line}>
      {line.chunks.map((chunk, ci) => (
        <Chunk
          key={ci}
          chunk={chunk}
          {...look}
          caret={caret && caret.chunk === ci ? caret.k : -1}
          selected={selected && selected.chunk === ci ? selected.k : -1}
        />
      ))}
      {line.chunks.length === 0 && caret && <span class={look.cls.caret} aria-hidden="true" />}
      {children}
    </div>
  ),
  (a, b) =>
    a.children === undefined &&
    b.children === undefined &&
    sameLine(a.line, b.line) &&
    a.color === b.color &&
    a.eink === b.eink &&
    a.cls === b.cls &&
    samePlace(a.caret, b.caret) &&
    samePlace(a.selected, b.selected),
);

interface BlockProps extends Look, Marks {
  block: GlyphBlock;
  /** Drawn after the block's last line, in it. */
  end?: ComponentChildren;
}

const inLine = (place: LinePlace | null, li: number) => (place && place.line === li ? place : null);

const Block = memo(
  ({ block, caret, selected, end, ...look }: BlockProps) => {
    const last = block.lines.length - 1;
    return (
      <>
        {block.lines.map((line, li) =>
          li === last && end !== undefined ? (
            <Line key={li} line={line} {...look} caret={inLine(caret, li)} selected={inLine(selected, li)}>
              {end}
            </Line>
          ) : (
            <Line key={li} line={line} {...look} caret={inLine(caret, li)} selected={inLine(selected, li)} />
          ),
        )}
      </>
    );
  },
  (a, b) =>
    a.end === undefined &&
    b.end === undefined &&
    sameBlock(a.block, b.block) &&
    a.color === b.color &&
    a.eink === b.eink &&
    a.cls === b.cls &&
    samePlace(a.caret, b.caret) &&
    samePlace(a.selected, b.selected),
);

/**
 * Rough advance of one unit of Latin source, in em, for the height of a block not drawn yet:
 * a zita stands for two or three letters of its spelling.
 */
const ADVANCE_EM = 0.36;
/** How far outside the view a block is drawn ahead of being scrolled to. */
const AHEAD = '1200px';

/** Heights of blocks once drawn, by their first line: how tall a block's box is once it goes. */
type Measured = WeakMap<GlyphLine, { lines: number; width: number; size: number; height: number }>;

function estimatedHeight(
  block: GlyphBlock,
  size: number,
  width: number,
  lineHeight: number,
  measured: Measured,
): number {
  const first = block.lines[0];
  const m = first && measured.get(first);
  if (m && m.lines === block.lines.length && m.width === width && m.size === size) return m.height;
  const perRow = Math.max(1, Math.floor(width / (ADVANCE_EM * size)));
  let rows = 0;
  for (const line of block.lines) rows += Math.max(1, Math.ceil(line.src.length / perRow));
  return rows * lineHeight * size;
}

/**
 * The blocks drawn, by index; the last is always drawn. A block is drawn while it lies within
 * AHEAD of the view: it comes in as it comes near and goes again, into a box of the height it had,
 * once it is that far away, so the page holds the blocks around the view and no more. All are
 * drawn while printing. `scroller`, when given, names the ancestor the page scrolls in, which the
 * view is then measured against.
 */
function useShownBlocks(
  root: { current: HTMLDivElement | null },
  count: number,
  inset: number,
  pending: string,
  scroller?: string,
) {
  const [shown, setShown] = useState<ReadonlySet<number>>(() => new Set());
  const [all, setAll] = useState(false);
  const io = useRef<IntersectionObserver | null>(null);
  const [width, setWidth] = useState(320);
  // The runs of the last render, by the index of their first block, and each drawn block's
  // element's block.
  const runs = useRef(new Map<number, PendingRun>());
  const drawnBlocks = useRef(new Map<Element, { index: number; block: GlyphBlock }>());
  const measured = useRef<Measured>(new WeakMap());
  const look = useRef({ width, size: 0 });

  useEffect(() => {
    const el = root.current;
    if (!el) return;
    const ro =
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver(() => setWidth(Math.max(1, el.clientWidth - inset)));
    ro?.observe(el);
    if (typeof IntersectionObserver === 'undefined') {
      setAll(true);
    } else {
      io.current = new IntersectionObserver(
        (entries) => {
          const near: number[] = [];
          const far: number[] = [];
          for (const e of entries) {
            const drawn = drawnBlocks.current.get(e.target);
            if (drawn) {
              if (e.isIntersecting) continue;
              const first = drawn.block.lines[0];
              const height = e.boundingClientRect.height;
              if (first && height > 0) {
                measured.current.set(first, { lines: drawn.block.lines.length, ...look.current, height });
              }
              far.push(drawn.index);
              continue;
            }
            const run = runs.current.get(Number((e.target as HTMLElement).dataset.block));
            if (!e.isIntersecting || !run) continue;
            const top = e.boundingClientRect.top;
            near.push(...blocksWithin(run, e.intersectionRect.top - top, e.intersectionRect.bottom - top));
          }
          if (near.length === 0 && far.length === 0) return;
          setShown((s) => {
            if (far.every((i) => !s.has(i)) && near.every((i) => s.has(i))) return s;
            const next = new Set(s);
            for (const i of far) next.delete(i);
            for (const i of near) next.add(i);
            return next;
          });
        },
        { root: scroller ? el.closest(scroller) : null, rootMargin: `${AHEAD} 0px` },
      );
      watch(el, io.current);
    }
    const print = () => setAll(true);
    const printed = () => setAll(typeof IntersectionObserver === 'undefined');
    window.addEventListener('beforeprint', print);
    window.addEventListener('afterprint', printed);
    return () => {
      ro?.disconnect();
      io.current?.disconnect();
      window.removeEventListener('beforeprint', print);
      window.removeEventListener('afterprint', printed);
    };
  }, []);

  /** Watches the boxes of blocks not drawn yet, and the drawn blocks, to see them come and go. */
  function watch(el: HTMLElement, watcher: IntersectionObserver): void {
    watcher.disconnect();
    for (const box of el.querySelectorAll(`.${pending}`)) watcher.observe(box);
    for (const block of drawnBlocks.current.keys()) watcher.observe(block);
  }

  // New boxes and blocks appear as the text grows or changes, and as blocks come and go.
  useLayoutEffect(() => {
    const el = root.current;
    if (el && io.current) watch(el, io.current);
  }, [count, shown, all]);

  return {
    isShown: (i: number) => all || i === count - 1 || shown.has(i),
    width,
    runs: runs.current,
    drawnBlocks: drawnBlocks.current,
    measured: measured.current,
    look: look.current,
  };
}

/** The index of the block holding line `line`, and the block's first line. */
function blockOf(blocks: readonly GlyphBlock[], line: number): { block: number; first: number } {
  let first = 0;
  for (let b = 0; b < blocks.length; b++) {
    const n = blocks[b].lines.length;
    if (line < first + n) return { block: b, first };
    first += n;
  }
  return { block: blocks.length - 1, first: first - (blocks.at(-1)?.lines.length ?? 0) };
}

export interface GlyphBlocksProps {
  lines: readonly GlyphLine[];
  /** Class of the element that holds the lines. */
  class: string;
  size: number;
  color: boolean;
  eink: boolean;
  cls: GlyphClasses;
  /** Line height in em, and the element's horizontal padding in px: the sizes of undrawn boxes. */
  lineHeight: number;
  inset: number;
  /** Where the caret bar and the selected token stand, if anywhere. */
  caret?: LinePlace | null;
  selected?: LinePlace | null;
  /** Drawn at the end of the last line (a preview, a caret bar). */
  end?: ComponentChildren;
  /** A selector for the ancestor the lines scroll in; the window when not given. */
  scroller?: string;
}

/** The data attribute on each drawn block's element: the index of the block's first line. */
export const LINE_ATTR = 'data-line';

/**
 * The lines drawn in an element of their own. Each drawn block stands in an element that says
 * where its first line is, so that a place in the page names its line even when the blocks
 * before it are not drawn.
 */
export function GlyphBlocks(p: GlyphBlocksProps) {
  const root = useRef<HTMLDivElement>(null);
  const blocks = glyphBlocks(p.lines);
  const last = blocks.length - 1;
  const shownBlocks = useShownBlocks(root, blocks.length, p.inset, p.cls.pending, p.scroller);
  const { isShown, width, runs, drawnBlocks, measured, look } = shownBlocks;
  look.width = width;
  look.size = p.size;
  // The blocks holding the caret and the selection are always drawn.
  const caretAt = p.caret ? blockOf(blocks, p.caret.line) : null;
  const selAt = p.selected ? blockOf(blocks, p.selected.line) : null;
  const drawn = (i: number) => isShown(i) || i === caretAt?.block || i === selAt?.block;
  const items = viewItems(blocks.length, drawn, (i) =>
    estimatedHeight(blocks[i], p.size, width, p.lineHeight, measured),
  );
  drawnBlocks.clear();
  runs.clear();
  for (const item of items) if ('run' in item) runs.set(item.run.from, item.run);
  const local = (place: LinePlace | null | undefined, at: { block: number; first: number } | null, i: number) =>
    place && at && at.block === i ? { ...place, line: place.line - at.first } : null;
  let at = 0;
  const firsts = blocks.map((b) => {
    const f = at;
    at += b.lines.length;
    return f;
  });
  return (
    <div ref={root} class={p.class} style={{ fontFamily: GLYPH_FACE, fontSize: `${p.size}px` }}>
      {items.map((item) =>
        'block' in item ? (
          <div
            key={item.block}
            {...{ [LINE_ATTR]: firsts[item.block] }}
            ref={(el) => {
              if (el) drawnBlocks.set(el, { index: item.block, block: blocks[item.block] });
            }}
          >
            <Block
              block={blocks[item.block]}
              color={p.color}
              eink={p.eink}
              cls={p.cls}
              caret={local(p.caret, caretAt, item.block)}
              selected={local(p.selected, selAt, item.block)}
              end={item.block === last ? p.end : undefined}
            />
          </div>
        ) : (
          <div
            key={`p${item.run.from}`}
            class={p.cls.pending}
            data-block={item.run.from}
            style={{ height: `${item.run.height}px` }}
          />
        ),
      )}
    </div>
  );
}
