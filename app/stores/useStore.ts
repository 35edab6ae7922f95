import { useLayoutEffect, useReducer } from 'preact/hooks';
import type { Observable } from './observable.ts';

/** Re-renders the calling component whenever the store changes; returns the store itself. */
export function useStore<S extends Observable>(store: S): S {
  const [, bump] = useReducer((n: number, _: unknown) => n + 1, 0);
  // A layout effect subscribes in the same task as the render, so a change that lands in
  // between (a promise settling, such as the offline cache becoming ready) is never missed.
  useLayoutEffect(() => store.subscribe(() => bump(undefined)), [store]);
  return store;
}
