// The reader: the document as pages of Mandombe, turned by keys or the page edges, with the
// reading of a zita on hover or click. Read-only.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { tokenise } from '../../core/index.ts';
import type { Catalogue } from '../../i18n/index.ts';
import { GLYPH_FACE } from '../../shell/GlyphText.tsx';
import { ZoomControl } from '../ZoomControl.tsx';
import {
  COLUMN_GAP,
  pageCount,
  pageOffset,
  readerKey,
  shownPage,
  turnedPage,
  TWO_COLUMNS_FROM,
} from './paging.ts';
import { flowOf } from './flow.ts';
import { hitAt, type Hit } from './hit.ts';
import { ReaderText } from './ReaderText.tsx';
import { ReadingBubble, type PracticeGlyph, type Reading } from './ReadingBubble.tsx';
import './reader.css';

export const HOVER_MS = 260;
// The text frame's margins inside the page card.
const CARD_X = 60;
const CARD_Y = 44;

export interface ReaderViewProps {
  c: Catalogue;
  title: string;
  latin: string;
  zoom: number;
  onZoom(step: number): void;
  colorFont: boolean;
  eink: boolean;
  onClose(): void;
  /** Absent while no screen can practise a glyph; the bubble then offers no button. */
  onPractice?: (glyph: PracticeGlyph) => void;
}

export function ReaderView(p: ReaderViewProps) {
  const { c } = p;
  const tokens = useMemo(() => tokenise(p.latin), [p.latin]);
  const [readings, setReadings] = useState(false);
  const [page, setPage] = useState(0);
  const [count, setCount] = useState(1);
  const [size, setSize] = useState({ w: 0, h: 0 });
  const width = size.w;
  const [reading, setReading] = useState<Reading | null>(null);
  const card = useRef<HTMLDivElement>(null);
  const columns = useRef<HTMLDivElement>(null);
  const hover = useRef<{ i: number; timer: ReturnType<typeof setTimeout> | null } | null>(null);
  // Read plainly, the text flows without a span per zita; see ReaderText.
  const flow = useMemo(() => (readings || p.colorFont ? null : flowOf(tokens)), [tokens, readings, p.colorFont]);

  const two = width >= TWO_COLUMNS_FROM;
  const layoutKey = `${p.zoom}|${readings}|${width}|${p.latin.length}`;
  const shown = shownPage(page, count);
  const visible = reading !== null && reading.key === layoutKey ? reading : null;

  const cancelHover = () => {
    const timer = hover.current?.timer;
    if (timer) clearTimeout(timer);
    hover.current = null;
  };
  useEffect(() => cancelHover, []);

  // The card's size is followed continuously, so a resized window pages again.
  useLayoutEffect(() => {
    const el = card.current;
    if (!el) return;
    const measure = () => setSize({ w: Math.max(0, el.clientWidth - 2 * CARD_X), h: Math.max(0, el.clientHeight - 2 * CARD_Y) });
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  // Counted once the new layout has settled, in the next display frame. The page turned to is
  // kept within the new count, so that the page shown stays the one shown when the count grows
  // again (a page turned to before the count came, as End right after a zoom, lands on the last).
  useLayoutEffect(() => {
    const id = requestAnimationFrame(() => {
      const el = columns.current;
      if (!el) return;
      const n = pageCount(el.scrollWidth, el.clientWidth);
      setCount(n);
      setPage((pg) => Math.min(pg, n - 1));
    });
    return () => cancelAnimationFrame(id);
  }, [tokens, p.zoom, readings, two, width]);

  const turn = (step: number) => {
    setReading(null);
    setPage((pg) => turnedPage(pg, count, step));
  };
  const toEnd = (last: boolean) => {
    setReading(null);
    setPage(last ? count - 1 : 0);
  };

  const latest = useRef({ turn, toEnd, close: p.onClose });
  latest.current = { turn, toEnd, close: p.onClose };
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const key = readerKey(e);
      if (!key) return;
      e.preventDefault();
      const r = latest.current;
      if (key === 'next') r.turn(1);
      else if (key === 'prev') r.turn(-1);
      else if (key === 'first') r.toEnd(false);
      else if (key === 'last') r.toEnd(true);
      else r.close();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const zitaAt = (e: MouseEvent): Hit | null => {
    const el = columns.current;
    const hit = el ? hitAt(el, e, tokens, flow) : null;
    return hit && tokens[hit.i].kind === 'zita' ? hit : null;
  };
  const show = (hit: Hit, pinned: boolean) => {
    const { box } = hit;
    setReading({
      i: hit.i,
      x: box.left + box.width / 2,
      left: box.left,
      right: box.right,
      top: box.top,
      bottom: box.bottom,
      pinned,
      key: layoutKey,
    });
  };
  // Leaving a zita stops its timer and hides its reading unless it was pinned.
  const leave = () => {
    const left = hover.current?.i;
    cancelHover();
    if (left !== undefined) setReading((r) => (r && r.i === left && !r.pinned ? null : r));
  };

  const onMove = (e: PointerEvent) => {
    if (e.pointerType !== 'mouse') return;
    const hit = zitaAt(e);
    const i = hit ? hit.i : -1;
    if ((hover.current?.i ?? -1) === i) return;
    leave();
    if (columns.current) columns.current.style.cursor = hit ? 'help' : '';
    if (!hit) return;
    const entry: { i: number; timer: ReturnType<typeof setTimeout> | null } = { i, timer: null };
    entry.timer = setTimeout(() => {
      entry.timer = null;
      show(hit, false);
    }, HOVER_MS);
    hover.current = entry;
  };
  const onClick = (e: MouseEvent) => {
    const hit = zitaAt(e);
    if (!hit) return;
    const timer = hover.current?.timer;
    if (timer) clearTimeout(timer);
    if (hover.current) hover.current.timer = null;
    if (visible && visible.i === hit.i && visible.pinned) setReading(null);
    else show(hit, true);
  };

  const offset = pageOffset(shown, width);
  const token = visible ? tokens[visible.i] : undefined;
  return (
    <section class="desk-reader" aria-label={c.desk.reader}>
      <header class="rd-head no-print">
        <span class="rd-label">{c.desk.reader}</span>
        <span class="rd-title">{p.title || c.untitled}</span>
        <button
          type="button"
          class={`desk-mini${readings ? ' is-pressed' : ''}`}
          aria-pressed={readings}
          onClick={() => setReadings((r) => !r)}
        >
          {c.desk.readings}
        </button>
        <ZoomControl c={c} zoom={p.zoom} onZoom={p.onZoom} />
        <span class="rd-count" aria-live="polite">{`${shown + 1} / ${count}`}</span>
        <button type="button" class="rail-sq" title={c.desk.closeReader} aria-label={c.desk.closeReader} onClick={p.onClose}>
          ×
        </button>
      </header>
      <div ref={card} class="rd-card">
        <div
          class="desk-reader-edge is-left"
          style={{ cursor: shown > 0 ? 'w-resize' : 'default' }}
          onClick={() => turn(-1)}
        />
        <div
          class="desk-reader-edge is-right"
          style={{ cursor: shown < count - 1 ? 'e-resize' : 'default' }}
          onClick={() => turn(1)}
        />
        {visible && (
          <div
            class="rd-mark"
            style={{
              left: `${visible.left}px`,
              top: `${visible.top}px`,
              width: `${visible.right - visible.left}px`,
              height: `${visible.bottom - visible.top}px`,
            }}
          />
        )}
        <div class="rd-frame" style={{ width: `${size.w}px`, height: `${size.h}px` }}>
          <div
            ref={columns}
            class={`rd-columns${readings ? ' is-readings' : ''}${two ? ' is-two' : ''}`}
            style={{
              fontFamily: GLYPH_FACE,
              fontSize: `${p.zoom}px`,
              columnCount: two ? 2 : 1,
              columnGap: `${COLUMN_GAP}px`,
              transform: `translateX(${-offset}px)`,
              // Set only with readings shown: a change of a custom property restyles the whole text.
              ...(readings ? { '--rd-ruby': `${Math.max(9, Math.round(p.zoom * 0.3))}px` } : {}),
            }}
            onPointerMove={onMove}
            onPointerLeave={leave}
            onClick={onClick}
          >
            {tokens.length === 0 ? (
              <p class="rd-empty">{c.desk.readerEmpty}</p>
            ) : (
              <ReaderText tokens={tokens} flow={flow} readings={readings} color={p.colorFont} eink={p.eink} />
            )}
          </div>
        </div>
      </div>
      <p class="rd-keys no-print">{c.desk.readerKeys}</p>
      {visible && token && (
        <ReadingBubble c={c} reading={visible} token={token} onPractice={p.onPractice} />
      )}
    </section>
  );
}
