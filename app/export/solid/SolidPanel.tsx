// The solid type panel: the document's zita extruded from the font's outlines, shown on the 3D
// stage, with views, depth and finish. The 3D library arrives with the first opening.
import { createElement } from 'preact';
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { Group } from 'three';
import type { Font } from 'three/addons/loaders/FontLoader.js';
import { mandombeText } from '../../core/index.ts';
import type { Catalogue } from '../../i18n/index.ts';
import { ExportSlider } from '../ExportSlider.tsx';
import { OverlayFrame } from '../OverlayFrame.tsx';
import { asciiName } from '../image/geometry.ts';
import { DEPTH, FINISHES, loadFailureText, VIEWS, type Finish } from './presets.ts';
import type { ThreeDStage } from './ThreeDStage.ts';
import './solid.css';

type SolidKit = typeof import('./solidKit.ts');
type Status = 'idle' | 'load' | 'ready' | 'error';

/** The longest the model's building holds the page before it lets input and a frame through. */
const SLICE_MS = 12;

/** Runs `fn` as a task of its own, after whatever input and drawing is waiting. */
function nextTask(fn: () => void): () => void {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    channel.port1.close();
    fn();
  };
  channel.port2.postMessage(0);
  return () => channel.port1.close();
}

interface Progress {
  done: number;
  total: number;
}

interface Props {
  c: Catalogue;
  title: string;
  latin: string;
  onClose: () => void;
}

export function SolidPanel({ c, title, latin, onClose }: Props) {
  const glyphs = useMemo(() => mandombeText(latin), [latin]);
  const [status, setStatus] = useState<Status>('idle');
  const [error, setError] = useState('');
  const [depth, setDepth] = useState<number>(DEPTH.initial);
  const [finish, setFinish] = useState<Finish>(FINISHES[0]);
  const stage = useRef<ThreeDStage>(null);
  const kit = useRef<SolidKit | null>(null);
  const font = useRef<Font | null>(null);
  const model = useRef<Group | null>(null);
  const loading = useRef(false);
  /** Stops the build under way and frees what it has made so far. */
  const stopBuild = useRef<(() => void) | null>(null);
  const [progress, setProgress] = useState<Progress | null>(null);
  /** The solids of the model on the stage, which the status counts. */
  const [solids, setSolids] = useState(0);

  // Built a slice at a time. The last model stays on the stage until the new one is complete;
  // a newer build (the depth slider dragged on) replaces one under way.
  const build = () => {
    const k = kit.current;
    const f = font.current;
    const el = stage.current;
    if (!k || !f || !el) return;
    stopBuild.current?.();
    const job = k.startSolidModel(f, glyphs, depth, finish);
    let cancelNext = () => {};
    let stopped = false;
    const slice = () => {
      if (stopped) return;
      if (!job.step(performance.now() + SLICE_MS)) {
        setProgress({ done: job.done, total: job.total });
        cancelNext = nextTask(slice);
        return;
      }
      stopBuild.current = null;
      const last = model.current;
      model.current = job.group;
      el.setObject(job.group);
      if (last) k.disposeSolidModel(last);
      setSolids(job.solids);
      setProgress(null);
    };
    stopBuild.current = () => {
      stopped = true;
      cancelNext();
      k.disposeSolidModel(job.group);
      stopBuild.current = null;
    };
    setProgress({ done: 0, total: job.total });
    cancelNext = nextTask(slice);
  };

  useEffect(() => {
    let open = true;
    const shownOn = stage.current;
    const load = async () => {
      if (loading.current) return;
      loading.current = true;
      setStatus('load');
      setError('');
      // Whether the failure, if any, came while the library or the font was being fetched.
      let fetching = true;
      try {
        const k = await import('./solidKit.ts');
        fetching = false;
        k.defineThreeDStage();
        const el = stage.current;
        await customElements.whenDefined('three-d-stage');
        if (!el) return;
        await el.ready;
        if (!open || stage.current !== el) return;
        if (!font.current) {
          fetching = true;
          font.current = await k.loadSolidFont();
          fetching = false;
        }
        if (!open) return;
        kit.current = k;
        setStatus('ready');
      } catch (e) {
        if (!open) return;
        setStatus('error');
        setError(loadFailureText(c.solidOffline, e, { fetching, offline: navigator.onLine === false }));
      } finally {
        loading.current = false;
      }
    };
    void load();
    return () => {
      open = false;
      stopBuild.current?.();
      if (model.current) kit.current?.disposeSolidModel(model.current);
      model.current = null;
      // Until the library has arrived the element is a plain one, without a scene to let go of.
      if (shownOn && 'dispose' in shownOn) shownOn.dispose();
    };
  }, []);

  // Built once ready, and again on every change of depth, finish or text.
  useEffect(() => {
    if (status === 'ready') build();
  }, [status, depth, finish, glyphs]);

  // From ready until the first model stands, and again while a new one is made.
  const building = status === 'ready' && (progress !== null || model.current === null);
  const shownStatus: Status = building ? 'load' : status;
  const statusText =
    building
      ? c.solidLoad
      : status === 'ready'
      ? `${solids} ${c.solidReady}`
      : status === 'error'
        ? error || '—'
        : status === 'load'
          ? c.solidLoad
          : c.solidIdle;

  return (
    <OverlayFrame eyebrow={c.solidEyebrow} title={title || c.untitled} onClose={onClose} class="solid-panel">
      {createElement('three-d-stage', {
        ref: stage,
        class: 'solid-stage',
        name: asciiName(title) || 'tulondo',
        style: { '--stage-bg': '#17130E' },
      })}
      <div class="export-controls solid-controls">
        <p class={`solid-status is-${shownStatus}`} role="status">
          <span class="solid-dot" aria-hidden="true" />
          <span>{statusText}</span>
          {building && progress && (
            <span class="solid-progress">{`${progress.done} / ${progress.total}`}</span>
          )}
        </p>
        <div class="solid-views">
          {VIEWS.map((v) => (
            <button key={v.label} type="button" class="export-btn" onClick={() => stage.current?.setView(v.dir)}>
              {v.label.toUpperCase()}
            </button>
          ))}
        </div>
        <ExportSlider label={c.depth} min={DEPTH.min} max={DEPTH.max} step={DEPTH.step} value={depth}
          shown={depth.toFixed(2)} onInput={setDepth} />
        <div class="solid-finishes">
          {FINISHES.map((f) => (
            <button
              key={f.key}
              type="button"
              class={`solid-swatch${f.key === finish.key ? ' is-on' : ''}`}
              style={{ background: f.color }}
              title={f.key}
              aria-label={f.key}
              aria-pressed={f.key === finish.key}
              onClick={() => setFinish(f)}
            />
          ))}
        </div>
      </div>
    </OverlayFrame>
  );
}
