import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';

export const WIDE_QUERY = '(min-width: 960px)';

/** Whether the media query matches, following its changes. */
export function useMediaQuery(query: string): boolean {
  const [matches, setMatches] = useState(() => window.matchMedia(query).matches);
  useEffect(() => {
    const mq = window.matchMedia(query);
    const onChange = () => setMatches(mq.matches);
    onChange();
    mq.addEventListener('change', onChange);
    return () => mq.removeEventListener('change', onChange);
  }, [query]);
  return matches;
}

/** True for Control+P or Command+P, either case. */
export function isPrintShortcut(e: Pick<KeyboardEvent, 'ctrlKey' | 'metaKey' | 'key'>): boolean {
  return (e.ctrlKey || e.metaKey) && (e.key === 'p' || e.key === 'P');
}

/**
 * Adds a window listener for the component's lifetime, from the render's own task on, so that an
 * event sent right after the page has started is not missed.
 */
export function useWindowEvent<K extends string>(type: K, handler: (e: Event) => void): void {
  useLayoutEffect(() => {
    window.addEventListener(type, handler);
    return () => window.removeEventListener(type, handler);
  }, [type, handler]);
}

/**
 * A function that stays the same from render to render and calls the latest `fn`: a memoised
 * child given it is not drawn again only because its parent made a new closure.
 */
export function useSteadyCallback<A extends unknown[], R>(fn: (...args: A) => R): (...args: A) => R {
  const latest = useRef(fn);
  latest.current = fn;
  return useCallback((...args: A) => latest.current(...args), []);
}
