// The handwriting pad, the Write screen's input method for the keyboard kind `hand`: draw zita,
// convert them to text, fix a syllable by tapping its chip, insert the text. The strokes and the
// result live as long as the pad is shown.
import { useEffect, useRef, useState } from 'preact/hooks';
import {
  isFontLoaded,
  recognise,
  resultText,
  type RecognisedSyllable,
  type Stroke,
} from '../core/index.ts';
import type { Catalogue } from '../i18n/index.ts';
import { KeyButton } from '../keys/KeyButton.tsx';
import { DrawingSurface } from './DrawingSurface.tsx';
import { ensureEngineFont } from '../shell/mandombeFont.ts';
import { cyclePick, extendStroke, startStroke } from './padState.ts';
import { SyllableChips } from './SyllableChips.tsx';
import './handwriting.css';

// Long enough for the busy state to be painted before recognition blocks the page.
const PAINT_DELAY_MS = 30;

interface Props {
  c: Catalogue;
  insert(text: string): void;
}

export function HandwritingPad({ c, insert }: Props) {
  // The strokes grow point by point while drawing; a version number repaints them.
  const drawn = useRef<Stroke[]>([]);
  const [version, setVersion] = useState(0);
  const strokes = drawn.current;
  const changed = () => setVersion((v) => v + 1);
  const [result, setResult] = useState<RecognisedSyllable[] | null>(null);
  const [busy, setBusy] = useState(false);
  const [ready, setReady] = useState(isFontLoaded);

  useEffect(() => {
    let shown = true;
    // A failure here leaves Convert doing nothing; the next pad shown tries again.
    ensureEngineFont().then(
      () => shown && setReady(true),
      () => {},
    );
    return () => {
      shown = false;
    };
  }, []);

  const clear = () => {
    drawn.current = [];
    setResult(null);
    changed();
  };
  const convert = () => {
    if (!isFontLoaded()) return;
    setBusy(true);
    const list = drawn.current;
    setTimeout(() => {
      try {
        setResult(recognise(list));
      } finally {
        setBusy(false);
      }
    }, PAINT_DELAY_MS);
  };
  const text = result ? resultText(result) : '';
  const main = result
    ? { label: c.handInsert, enabled: text !== '', press: () => (insert(text), clear()) }
    : { label: c.handConvert, enabled: strokes.length > 0 && !busy, press: convert };

  return (
    <div class="hand-pad" aria-busy={busy} data-model={ready ? 'ready' : 'building'}>
      <p class="hand-hint">{c.handHint}</p>
      <DrawingSurface
        strokes={strokes}
        version={version}
        onStart={(x, y) => {
          // A new stroke discards the result: the next conversion covers every stroke.
          setResult(null);
          drawn.current = [...drawn.current, startStroke({ x, y }, performance.now())];
          changed();
        }}
        onMove={(x, y) => {
          const last = drawn.current[drawn.current.length - 1];
          if (!last) return;
          extendStroke(last, { x, y }, performance.now());
          changed();
        }}
      />
      {/* One row of a fixed height holds the chips, the empty-pad hint or nothing, so that the
          card never moves under the pen as one gives way to another. */}
      <div class="hand-below">
        {result && result.length > 0 ? (
          <SyllableChips c={c} result={result} cycle={(i) => setResult(cyclePick(result, i))} />
        ) : strokes.length === 0 ? (
          <p class="hand-empty">{c.handEmpty}</p>
        ) : null}
      </div>
      <div class="hand-buttons">
        <KeyButton class="hand-small hand-clear" onPress={clear}>
          ✕
        </KeyButton>
        <KeyButton
          class="hand-small hand-undo"
          onPress={() => {
            drawn.current = drawn.current.slice(0, -1);
            setResult(null);
            changed();
          }}
        >
          ↶
        </KeyButton>
        <KeyButton class="hand-main" disabled={!main.enabled} onPress={main.press}>
          {main.label}
        </KeyButton>
      </div>
    </div>
  );
}
