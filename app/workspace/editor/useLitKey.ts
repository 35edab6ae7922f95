// The board key to light, replaced by each new light and cleared 420 ms after the last one. The
// lit key is kept outside the editor's state: each board key listens for its own id, so that a
// keystroke draws again the two keys whose light changed and neither the editor nor the board.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { KeyId } from '../../keys/layout.ts';

export const LIT_MS = 420;

/** The lit key, with a listener per key id. */
export class LitKey {
  private current: KeyId | null = null;
  private listeners = new Map<KeyId, Set<() => void>>();

  get id(): KeyId | null {
    return this.current;
  }

  set(id: KeyId | null): void {
    const before = this.current;
    if (before === id) return;
    this.current = id;
    if (before !== null) this.notify(before);
    if (id !== null) this.notify(id);
  }

  /** Calls `fn` whenever the light of `id` turns on or off; answers the unsubscribe. */
  listen(id: KeyId, fn: () => void): () => void {
    let set = this.listeners.get(id);
    if (!set) this.listeners.set(id, (set = new Set()));
    set.add(fn);
    return () => {
      set.delete(fn);
      if (set.size === 0) this.listeners.delete(id);
    };
  }

  private notify(id: KeyId): void {
    for (const fn of this.listeners.get(id) ?? []) fn();
  }
}

export function useLitKey(): [LitKey, (id: KeyId) => void] {
  const lit = useRef<LitKey | null>(null);
  lit.current ??= new LitKey();
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );
  const light = useCallback((id: KeyId) => {
    const key = lit.current!;
    key.set(id);
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      timer.current = null;
      key.set(null);
    }, LIT_MS);
  }, []);
  return [lit.current, light];
}

/** Whether `id` is the lit key, drawn again only when that changes. */
export function useIsLit(lit: LitKey, id: KeyId): boolean {
  const [on, setOn] = useState(lit.id === id);
  useLayoutEffect(() => {
    const check = () => setOn(lit.id === id);
    check();
    return lit.listen(id, check);
  }, [lit, id]);
  return on;
}
