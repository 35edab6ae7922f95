// The Latin text drawn as Mandombe: one span per glyph token, then the pending consonant's
// preview and the caret bar. Lines are blocks and long lines are cut into chunks, each drawn
// again only when its own slice of the text changes (see glyphChunks.ts). Runs of lines form
// blocks, and blocks far from the view are drawn only as empty boxes of about their height (one
// box for each run of them) until they come near: a long document then opens as fast as a short
// one, since only the end, where writing happens, is drawn at first.
import type { ComponentChildren } from 'preact';
import { memo } from '../shell/memo.ts';
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { GlyphToken } from '../core/types.ts';
import { GLYPH_FACE } from '../shell/GlyphText.tsx';
import { groupInk } from '../shell/colors.ts';
import {
  type GlyphBlock,
  type GlyphChunk,
  type GlyphLine,
  glyphBlocks,
  sameBlock,
  sameChunk,
  sameLine,
} from '../text/glyphChunks.ts';
import { blocksWithin, type PendingRun, viewItems } from './pendingRuns.ts';

interface Look {
  color: boolean;
  /** Part of the comparisons only: group inks read the e-ink state when drawn. */
  eink: boolean;
}

/** A stretch of a chunk drawn in one span: a letter with no zita, a literal, or glyphs of one ink. */
interface Run {
  kind: 'flag' | 'lit' | 'glyphs';
  text: string;
  /** Group hue of the glyphs, when drawn in colour. */
  hue?: number;
}

/**
 * The chunk's tokens as runs. Neighbouring glyphs of the same ink share one span: a line then
 * holds a few spans per chunk rather than one per token, and the browser lays a long line out
 * again after each keystroke in far less time, the text and its breaks being the same.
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

function RunSpan({ run }: { run: Run }) {
  if (run.kind === 'flag') return <span class="wg-flag">{run.text}</span>;
  if (run.kind === 'lit') return <span class="wg-lit">{run.text}</span>;
  if (run.hue !== undefined) return <span style={{ color: groupInk(run.hue) }}>{run.text}</span>;
  return <span>{run.text}</span>;
}

const Chunk = memo(
  ({ chunk, color }: Look & { chunk: GlyphChunk }) => (
    <span class="wg-chunk">
      {chunkRuns(chunk.tokens, color).map((run, i) => (
        <RunSpan key={i} run={run} />
      ))}
    </span>
  ),
  (a, b) => sameChunk(a.chunk, b.chunk) && a.color === b.color && a.eink === b.eink,
);

const Line = memo(
  ({ line, color, eink, children }: Look & { line: GlyphLine; children?: ComponentChildren }) => (
    <div class="wg-line">
      {line.chunks.map((chunk, i) => (
        <Chunk key={i} chunk={chunk} color={color} eink={eink} />
      ))}
      {children}
    </div>
  ),
  // Only the last line has children (preview and caret), and it is drawn on every change.
  (a, b) =>
    a.children === undefined &&
    b.children === undefined &&
    sameLine(a.line, b.line) &&
    a.color === b.color &&
    a.eink === b.eink,
);

const Block = memo(
  ({ block, color, eink }: Look & { block: GlyphBlock }) => (
    <>
      {block.lines.map((line, i) => (
        <Line key={i} line={line} color={color} eink={eink} />
      ))}
    </>
  ),
  (a, b) => sameBlock(a.block, b.block) && a.color === b.color && a.eink === b.eink,
);

/** Rough advance of a glyph, in em, for the height of a block not drawn yet. */
const ADVANCE_EM = 0.8;
const LINE_HEIGHT = 1.42;
/** How far outside the view a block is drawn ahead of being scrolled to. */
const AHEAD = '1200px';

function estimatedHeight(block: GlyphBlock, size: number, width: number): number {
  const perRow = Math.max(1, Math.floor(width / (ADVANCE_EM * size)));
  let rows = 0;
  for (const line of block.lines) rows += Math.max(1, Math.ceil(line.src.length / perRow));
  return rows * LINE_HEIGHT * size;
}

/**
 * The blocks drawn so far, by index; the last is always drawn. A block is drawn once it comes
 * within AHEAD of the view, and stays drawn; all are drawn for printing.
 */
function useShownBlocks(root: { current: HTMLDivElement | null }, count: number) {
  const [shown, setShown] = useState<ReadonlySet<number>>(() => new Set());
  const [all, setAll] = useState(false);
  const io = useRef<IntersectionObserver | null>(null);
  const [width, setWidth] = useState(320);
  // The runs of the last render, by the index of their first block.
  const runs = useRef(new Map<number, PendingRun>());

  useEffect(() => {
    const el = root.current;
    if (!el) return;
    const ro =
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver(() => setWidth(Math.max(1, el.clientWidth - 32)));
    ro?.observe(el);
    if (typeof IntersectionObserver === 'undefined') {
      setAll(true);
    } else {
      io.current = new IntersectionObserver(
        (entries) => {
          const near: number[] = [];
          for (const e of entries) {
            const run = runs.current.get(Number((e.target as HTMLElement).dataset.block));
            if (!e.isIntersecting || !run) continue;
            const top = e.boundingClientRect.top;
            near.push(...blocksWithin(run, e.intersectionRect.top - top, e.intersectionRect.bottom - top));
          }
          if (near.length > 0) setShown((s) => new Set([...s, ...near]));
        },
        { rootMargin: `${AHEAD} 0px` },
      );
    }
    const print = () => setAll(true);
    window.addEventListener('beforeprint', print);
    return () => {
      ro?.disconnect();
      io.current?.disconnect();
      window.removeEventListener('beforeprint', print);
    };
  }, []);

  // Boxes of blocks not drawn yet are watched; new ones appear as the text grows or changes.
  useLayoutEffect(() => {
    const el = root.current;
    const watcher = io.current;
    if (!el || !watcher) return;
    watcher.disconnect();
    for (const box of el.querySelectorAll('.wg-pending')) watcher.observe(box);
  }, [count, shown, all]);

  return { isShown: (i: number) => all || i === count - 1 || shown.has(i), width, runs: runs.current };
}

interface Props extends Look {
  lines: readonly GlyphLine[];
  size: number;
  /** Glyph of the pending consonant, or null. */
  preview: string | null;
}

/**
 * Drawn again only when what it shows changes: the screen around it is drawn again on other
 * changes of the store too (the save status after every write), and going over every block of a
 * long text for those would add to each keystroke for nothing.
 */
export const GlyphView = memo(function GlyphView({ lines, size, color, eink, preview }: Props) {
  const root = useRef<HTMLDivElement>(null);
  const blocks = glyphBlocks(lines);
  const last = blocks.length - 1;
  const { isShown, width, runs } = useShownBlocks(root, blocks.length);
  const items = viewItems(last, isShown, (i) => estimatedHeight(blocks[i], size, width));
  runs.clear();
  for (const item of items) if ('run' in item) runs.set(item.run.from, item.run);
  const end = blocks[last];
  const endLines = end.lines.length - 1;
  return (
    <div
      ref={root}
      class="write-glyphs"
      style={{ fontFamily: GLYPH_FACE, fontSize: `${size}px` }}
    >
      {items.map((item) =>
        'block' in item ? (
          <Block key={item.block} block={blocks[item.block]} color={color} eink={eink} />
        ) : (
          <div
            key={`p${item.run.from}`}
            class="wg-pending"
            data-block={item.run.from}
            style={{ height: `${item.run.height}px` }}
          />
        ),
      )}
      {end.lines.map((line, i) =>
        i < endLines ? (
          <Line key={`e${i}`} line={line} color={color} eink={eink} />
        ) : (
          <Line key={`e${i}`} line={line} color={color} eink={eink}>
            {preview !== null && (
              <span class="write-preview" style={{ fontFamily: GLYPH_FACE }}>
                {preview}
              </span>
            )}
            <span class="write-caret" aria-hidden="true" />
          </Line>
        ),
      )}
    </div>
  );
});
