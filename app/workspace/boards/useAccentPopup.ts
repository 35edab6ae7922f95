// The accent popup of a desk board: holding a key with accent variants for 450 ms opens it above
// the key, and the release that ends such a hold writes nothing.
import { useCallback, useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { KeyAction } from '../../keys/actions.ts';
import type { KeyId } from '../../keys/layout.ts';
import type { BoardKeyFace } from './faces.ts';

export const HOLD_MS = 450;

export interface OpenPopup {
  id: KeyId;
  variants: readonly string[];
  /** The horizontal centre of the key's top edge, in viewport coordinates. */
  x: number;
  y: number;
}

export interface AccentHold {
  down(e: PointerEvent, face: BoardKeyFace): void;
  stop(): void;
  click(face: BoardKeyFace): void;
}

export type PressHandler = (id: KeyId, action: KeyAction) => void;

export function useAccentPopup(onPress: PressHandler) {
  const [popup, setPopup] = useState<OpenPopup | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const longPress = useRef(false);
  const press = useRef(onPress);
  press.current = onPress;

  const stop = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };
  useEffect(() => stop, []);

  // One set of handlers for the board's life, so that keys are drawn again only when lit.
  const hold = useMemo<AccentHold>(() => ({
    down(e, face) {
      longPress.current = false;
      stop();
      if (!face.variants) return;
      const key = e.currentTarget as HTMLElement;
      timer.current = setTimeout(() => {
        timer.current = null;
        longPress.current = true;
        const r = key.getBoundingClientRect();
        setPopup({ id: face.id, variants: face.variants!, x: r.left + r.width / 2, y: r.top });
      }, HOLD_MS);
    },
    stop,
    click(face) {
      if (!face.action) return;
      if (longPress.current) {
        longPress.current = false;
        return;
      }
      press.current(face.id, face.action);
    },
  }), []);

  const choose = (variant: string) => {
    if (!popup) return;
    press.current(popup.id, { insert: variant });
    setPopup(null);
  };

  const close = useCallback(() => setPopup(null), []);
  return { popup, hold, choose, close };
}
