// Keeps the keyboard focus on the keyboard when a key's own press disables or removes it (a vowel
// once its syllable is written, a glide option once chosen). The browser would otherwise drop
// the focus to the page body, and the next Tab would start again from the top of the page.
import type { RefObject } from 'preact';
import { useLayoutEffect, useRef } from 'preact/hooks';

/**
 * Answers a wrapper for key actions: `keep(selector, action)` runs the action and, once the
 * keyboard has been drawn again, focuses the element under `root` that `selector` names if the
 * focus was lost. Focus that moved elsewhere (the title field, another key) is left alone.
 */
export function useKeepFocus(root: RefObject<HTMLElement | null>) {
  const fallback = useRef<string | null>(null);
  useLayoutEffect(() => {
    const selector = fallback.current;
    fallback.current = null;
    const box = root.current;
    if (selector === null || !box) return;
    const active = document.activeElement;
    const lost =
      active === null ||
      active === document.body ||
      !active.isConnected ||
      (box.contains(active) && (active as HTMLButtonElement).disabled === true);
    if (lost) box.querySelector<HTMLElement>(selector)?.focus();
  });
  return (selector: string, action: () => void) => () => {
    fallback.current = selector;
    action();
  };
}
