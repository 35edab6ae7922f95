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
import { ReaderText } from './ReaderText.tsx';
import { ReadingBubble, type PracticeGlyph, type Reading } from './ReadingBubble.tsx';
import './reader.css';

export const HOVER_MS = 260;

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
  const [width, setWidth] = useState(0);
  const [reading, setReading] = useState<Reading | null>(null);
  const frame = useRef<HTMLDivElement>(null);
  const columns = useRef<HTMLDivElement>(null);
  const hover = useRef<{ i: number; timer: ReturnType<typeof setTimeout> } | null>(null);

  const two = width >= TWO_COLUMNS_FROM;
  const layoutKey = `${p.zoom}|${readings}|${width}|${p.latin.length}`;
  const shown = shownPage(page, count);
  const visible = reading !== null && reading.key === layoutKey ? reading : null;

  const cancelHover = () => {
    if (hover.current) clearTimeout(hover.current.timer);
    hover.current = null;
  };
  useEffect(() => cancelHover, []);

  // The frame's width is followed continuously, so a resized window pages again.
  useLayoutEffect(() => {
    const el = frame.current;
    if (!el) return;
    setWidth(el.clientWidth);
    const observer = new ResizeObserver(() => setWidth(el.clientWidth));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  // Counted once the new layout has settled, in the next display frame.
  useLayoutEffect(() => {
    const id = requestAnimationFrame(() => {
      const el = columns.current;
      if (el) setCount(pageCount(el.scrollWidth, el.clientWidth));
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

  // The token whose reading is shown carries the selection colour; set on its element directly so
  // that the text is not drawn again for it.
  useLayoutEffect(() => {
    if (!visible) return;
    const el = columns.current?.querySelector(`[data-i="${visible.i}"]`);
    el?.classList.add('is-read');
    return () => el?.classList.remove('is-read');
  }, [visible, tokens, readings]);

  const zitaAt = (target: EventTarget | null): HTMLElement | null =>
    (target as Element | null)?.closest?.<HTMLElement>('[data-i]') ?? null;
  const show = (el: HTMLElement, pinned: boolean) => {
    const box = el.getBoundingClientRect();
    setReading({
      i: Number(el.dataset.i),
      x: box.left + box.width / 2,
      top: box.top,
      bottom: box.bottom,
      pinned,
      key: layoutKey,
    });
  };

  const onOver = (e: PointerEvent) => {
    if (e.pointerType !== 'mouse') return;
    const el = zitaAt(e.target);
    if (!el) return;
    const i = Number(el.dataset.i);
    if (hover.current?.i === i) return;
    cancelHover();
    hover.current = { i, timer: setTimeout(() => (hover.current = null, show(el, false)), HOVER_MS) };
  };
  const onOut = (e: PointerEvent) => {
    const el = zitaAt(e.target);
    if (!el || el.contains(e.relatedTarget as Node | null)) return;
    const i = Number(el.dataset.i);
    if (hover.current?.i === i) cancelHover();
    setReading((r) => (r && r.i === i && !r.pinned ? null : r));
  };
  const onClick = (e: MouseEvent) => {
    const el = zitaAt(e.target);
    if (!el) return;
    cancelHover();
    const i = Number(el.dataset.i);
    if (visible && visible.i === i && visible.pinned) setReading(null);
    else show(el, true);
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
      <div class="rd-card">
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
        <div ref={frame} class="rd-frame">
          <div
            ref={columns}
            class={`rd-columns${readings ? ' is-readings' : ''}${two ? ' is-two' : ''}`}
            style={{
              fontFamily: GLYPH_FACE,
              fontSize: `${p.zoom}px`,
              columnCount: two ? 2 : 1,
              columnGap: `${COLUMN_GAP}px`,
              transform: `translateX(${-offset}px)`,
              '--rd-ruby': `${Math.max(9, Math.round(p.zoom * 0.3))}px`,
            }}
            onPointerOver={onOver}
            onPointerOut={onOut}
            onClick={onClick}
          >
            {tokens.length === 0 ? (
              <p class="rd-empty">{c.desk.readerEmpty}</p>
            ) : (
              <ReaderText tokens={tokens} readings={readings} color={p.colorFont} eink={p.eink} />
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
