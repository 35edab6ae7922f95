// Whether the window is wide enough for the phone Basa board, following every resize.
import { useCallback, useState } from 'preact/hooks';
import { useWindowEvent } from '../shell/hooks.ts';

/** Below this window width the Basa board is neither offered nor shown. */
export const BASA_BOARD_WIDTH = 760;

export function useWideWindow(): boolean {
  const [wide, setWide] = useState(() => window.innerWidth >= BASA_BOARD_WIDTH);
  useWindowEvent(
    'resize',
    useCallback(() => setWide(window.innerWidth >= BASA_BOARD_WIDTH), []),
  );
  return wide;
}
