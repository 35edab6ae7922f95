// The board key to light, replaced by each new light and cleared 420 ms after the last one.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';
import type { KeyId } from '../../write/basa/layout.ts';

export const LIT_MS = 420;

export function useLitKey(): [KeyId | null, (id: KeyId) => void] {
  const [lit, setLit] = useState<KeyId | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );
  const light = useCallback((id: KeyId) => {
    setLit(id);
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      timer.current = null;
      setLit(null);
    }, LIT_MS);
  }, []);
  return [lit, light];
}
