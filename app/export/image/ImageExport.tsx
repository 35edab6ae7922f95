// The image export overlay: the document as a 1080 × 1080 picture, on the paper colour or on a
// photo, with the text and photo moved by dragging on the picture, and saved as a PNG.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { mandombeText } from '../../core/index.ts';
import type { Catalogue } from '../../i18n/index.ts';
import { ExportSlider } from '../ExportSlider.tsx';
import { OverlayFrame } from '../OverlayFrame.tsx';
import { useTimedNote } from '../../shell/useTimedNote.ts';
import {
  centred,
  clampPhoto,
  clampText,
  coverSize,
  PICTURE,
  zoomAbout,
  type Point,
  type Size,
} from './geometry.ts';
import { paintPicture } from './paint.ts';
import { decodePhoto, type Photo } from './photo.ts';
import { encodePng, savePicture } from './savePicture.ts';
import './image.css';

const ORIGIN: Point = { x: 0, y: 0 };

interface Props {
  c: Catalogue;
  title: string;
  latin: string;
  onClose: () => void;
}

type MoveMode = 'text' | 'photo';
type SaveOutcome = 'saved' | 'failed';

interface Drag {
  pointer: number;
  mode: MoveMode;
  from: Point;
  start: Point;
}

export function ImageExport({ c, title, latin, onClose }: Props) {
  const text = useMemo(() => mandombeText(latin), [latin]);
  const [photo, setPhoto] = useState<Photo | null>(null);
  const [textSize, setTextSize] = useState(90);
  const [zoom, setZoom] = useState(1);
  const [photoAt, setPhotoAt] = useState<Point>(ORIGIN);
  const [offset, setOffset] = useState<Point>(ORIGIN);
  const [mode, setMode] = useState<MoveMode>('text');
  // How the last save went, shown on the Save button for a moment.
  const [saved, showSaved] = useTimedNote<SaveOutcome>();
  const [fontsReady, setFontsReady] = useState(0);
  /** How many words the picture holds when the text is cut short; null when it holds them all. */
  const [held, setHeld] = useState<number | null>(null);
  const lastSize = useRef<Size>({ w: PICTURE, h: PICTURE });
  const canvas = useRef<HTMLCanvasElement>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const drag = useRef<Drag | null>(null);
  const open = useRef(true);

  const drawn = photo ? coverSize(photo, zoom) : null;

  useLayoutEffect(() => {
    const ctx = canvas.current?.getContext('2d');
    if (!ctx) return;
    const layout = paintPicture(ctx, {
      text,
      emptyText: c.empty,
      textSize,
      offset,
      photo: photo && drawn ? { image: photo.image, at: photoAt, drawn } : null,
    });
    setHeld(layout.held);
  }, [text, c.empty, photo, textSize, zoom, photoAt, offset, fontsReady]);

  // A canvas draws with whatever face is loaded at that moment; the picture is painted again
  // once the glyph face (and the face of the empty-document sentence) are in.
  useEffect(() => {
    const fonts = document.fonts;
    if (!fonts) return;
    Promise.all([fonts.load('90px MandombeSingle'), fonts.load('28px "IBM Plex Mono"'), fonts.ready])
      .catch(() => undefined)
      .then(() => open.current && setFontsReady((n) => n + 1));
  }, []);

  useEffect(
    () => () => {
      open.current = false;
    },
    [],
  );

  const choosePhoto = async (file: File) => {
    const chosen = await decodePhoto(file);
    if (!chosen || !open.current) return;
    const size = coverSize(chosen, 1);
    lastSize.current = size;
    setPhoto(chosen);
    setZoom(1);
    setPhotoAt(centred(size));
    setMode('photo');
  };

  const changeZoom = (z: number) => {
    if (!photo) return;
    const next = coverSize(photo, z);
    setPhotoAt(zoomAbout(photoAt, lastSize.current, next));
    lastSize.current = next;
    setZoom(z);
  };

  const removePhoto = () => {
    setPhoto(null);
    setZoom(1);
    setMode('text');
  };

  const reset = () => {
    setOffset(ORIGIN);
    if (photo) {
      const size = coverSize(photo, 1);
      lastSize.current = size;
      setZoom(1);
      setPhotoAt(centred(size));
    }
  };

  const onPointerDown = (e: PointerEvent) => {
    const el = e.currentTarget as HTMLCanvasElement;
    el.setPointerCapture?.(e.pointerId);
    const m: MoveMode = photo ? mode : 'text';
    drag.current = {
      pointer: e.pointerId,
      mode: m,
      from: { x: e.clientX, y: e.clientY },
      start: m === 'photo' ? photoAt : offset,
    };
  };

  const onPointerMove = (e: PointerEvent) => {
    const d = drag.current;
    if (!d || d.pointer !== e.pointerId) return;
    const scale = PICTURE / ((e.currentTarget as HTMLElement).getBoundingClientRect().width || PICTURE);
    const moved = {
      x: d.start.x + (e.clientX - d.from.x) * scale,
      y: d.start.y + (e.clientY - d.from.y) * scale,
    };
    if (d.mode === 'photo' && drawn) setPhotoAt(clampPhoto(moved, drawn));
    else setOffset(clampText(moved));
  };

  const endDrag = (e: PointerEvent) => {
    if (drag.current?.pointer === e.pointerId) drag.current = null;
  };

  const save = async () => {
    const png = canvas.current ? await encodePng(canvas.current) : null;
    const outcome = await savePicture(png, title, c.untitled);
    showSaved(outcome === 'unchanged' ? null : outcome);
  };

  const status = saved ?? 'idle';
  const saveLabel =
    status === 'saved' ? c.imageSaved : status === 'failed' ? c.imageSaveFailed : c.imageSave;

  return (
    <OverlayFrame eyebrow={c.imageEyebrow} title={title || c.untitled} onClose={onClose} class="image-export">
      <div class={`image-stage${held !== null ? ' has-note' : ''}`}>
        <canvas
          ref={canvas}
          class={`image-picture${photo && mode === 'photo' ? ' is-photo' : ''}`}
          width={PICTURE}
          height={PICTURE}
          onPointerDown={onPointerDown}
          onPointerMove={onPointerMove}
          onPointerUp={endDrag}
          onPointerCancel={endDrag}
        />
        {held !== null && (
          <p class="image-held" role="status">
            {c.imageHoldsFirst + held + c.imageHoldsWords}
          </p>
        )}
      </div>
      <div class="export-controls image-controls">
        <div class="export-row">
          <button type="button" class="export-btn" onClick={() => fileInput.current?.click()}>
            {c.imageBgUpload}
          </button>
          {photo && (
            <button type="button" class="export-btn" onClick={removePhoto}>
              {c.imageBgClear}
            </button>
          )}
          <button type="button" class="export-btn image-reset" title={c.reset} aria-label={c.reset} onClick={reset}>
            ↺
          </button>
          <input
            ref={fileInput}
            type="file"
            accept="image/*"
            hidden
            onChange={(e) => {
              const input = e.currentTarget;
              const file = input.files?.[0];
              // Emptied at once, so that choosing the same file again is a change too.
              input.value = '';
              if (file) void choosePhoto(file);
            }}
          />
        </div>
        {photo && (
          <div class="export-row">
            {(['photo', 'text'] as const).map((m) => (
              <button
                key={m}
                type="button"
                class={`export-btn image-mode${mode === m ? ' is-on' : ''}`}
                aria-pressed={mode === m}
                onClick={() => setMode(m)}
              >
                {m === 'photo' ? c.imageMovePhoto : c.imageMoveText}
              </button>
            ))}
          </div>
        )}
        {photo && (
          <ExportSlider label={c.imageZoom} min={1} max={3} step={0.02} value={zoom}
            shown={`${zoom.toFixed(2)}×`} onInput={changeZoom} />
        )}
        <ExportSlider label={c.fontSize} min={40} max={220} step={2} value={textSize}
          shown={`${textSize}`} onInput={setTextSize} />
        <button type="button" class={`export-btn image-save is-${status}`} onClick={save}>
          {saveLabel}
        </button>
      </div>
    </OverlayFrame>
  );
}
