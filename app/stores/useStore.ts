import { useEffect, useReducer } from 'preact/hooks';
import type { Observable } from './observable.ts';

/** Re-renders the calling component whenever the store changes; returns the store itself. */
export function useStore<S extends Observable>(store: S): S {
  const [, bump] = useReducer((n: number, _: unknown) => n + 1, 0);
  useEffect(() => store.subscribe(() => bump(undefined)), [store]);
  return store;
}
