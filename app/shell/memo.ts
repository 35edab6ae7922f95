// A component drawn again only when its props change. This was the one thing the page took from
// Preact's React layer, and loading that layer makes it rewrite the props of every element of
// every render (a copy of each, a pattern test per name) for React's spellings, which the page
// never uses: a share of each keystroke's render, on every screen.
import type { Component, ComponentChildren, FunctionComponent, VNode } from 'preact';

function shallowSame(a: object, b: object): boolean {
  const x = a as Record<string, unknown>;
  const y = b as Record<string, unknown>;
  for (const k in x) if (x[k] !== y[k]) return false;
  for (const k in y) if (!(k in x)) return false;
  return true;
}

/**
 * `render` drawn only when `same` says the props differ from the last ones (by default, when one
 * of them is no longer the same value). `render` runs as the memoised component itself, so its
 * hooks belong to it.
 */
export function memo<P extends object>(
  render: (props: P) => VNode | ComponentChildren,
  same: (prev: P, next: P) => boolean = shallowSame,
): FunctionComponent<P> {
  function shouldComponentUpdate(this: Component<P>, next: P): boolean {
    return !same(this.props as P, next);
  }
  function Memoised(this: Component<P>, props: P) {
    // Set before the first render only: the state hooks of `render` wrap it then, so that a
    // change of their own state draws the component again whatever its props.
    this.shouldComponentUpdate ??= shouldComponentUpdate;
    return render(props) as VNode;
  }
  return Memoised as FunctionComponent<P>;
}
