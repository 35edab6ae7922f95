// A short note that tells how something just went ("Copied", "saved to …", a picture's save),
// cleared after its time. A new note replaces the one shown and starts its own time. A note asked
// for once the component is gone (a share sheet or a save answering late) is dropped, and no
// timer outlives the component.
import { useCallback, useEffect, useRef, useState } from 'preact/hooks';

export const NOTE_MS = 1800;

/** The note shown (null when none) and how to show one; `show(null)` clears it at once. */
export function useTimedNote<T = string>(): [T | null, (note: T | null, ms?: number) => void] {
  const [note, setNote] = useState<T | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      if (timer.current !== null) clearTimeout(timer.current);
      timer.current = null;
    };
  }, []);
  const show = useCallback((next: T | null, ms = NOTE_MS) => {
    if (!mounted.current) return;
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
    setNote(next);
    if (next === null) return;
    timer.current = setTimeout(() => {
      timer.current = null;
      setNote(null);
    }, ms);
  }, []);
  return [note, show];
}
