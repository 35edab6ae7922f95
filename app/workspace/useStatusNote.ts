// The menu bar's transient note ("Copied", …), cleared after its time; a new note replaces the
// old one and starts its own time.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';

export const NOTE_MS = 1800;
// "saved to …" stays long enough to read the path.
export const SAVED_NOTE_MS = 5000;

export function useStatusNote(): [string | null, (text: string, ms?: number) => void] {
  const [note, setNote] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );
  const show = useCallback((text: string, ms = NOTE_MS) => {
    if (timer.current !== null) clearTimeout(timer.current);
    setNote(text);
    timer.current = setTimeout(() => {
      timer.current = null;
      setNote(null);
    }, ms);
  }, []);
  return [note, show];
}
