import { useEffect, useLayoutEffect, useState } from 'preact/hooks';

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
