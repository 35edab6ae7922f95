// @vitest-environment happy-dom
// A memoised component skips a parent's render that brings the same props, and still draws every
// change of its own state: the rail's search box and the boards keep state inside such components.
import { render } from 'preact';
import { useState } from 'preact/hooks';
import { act } from 'preact/test-utils';
import { describe, expect, it } from 'vitest';
import { memo } from './memo.ts';

describe('memo', () => {
  it('skips same props, draws new ones, and always draws its own state', () => {
    let drawn = 0;
    let setCount: (n: number) => void = () => {};
    const Counter = memo(({ label }: { label: string }) => {
      const [count, set] = useState(0);
      setCount = set;
      drawn++;
      return (
        <p>
          {label} {count}
        </p>
      );
    });
    let setLabel: (s: string) => void = () => {};
    let setOther: (n: number) => void = () => {};
    function Parent() {
      const [label, set] = useState('a');
      const [, other] = useState(0);
      setLabel = set;
      setOther = other;
      return <Counter label={label} />;
    }
    const root = document.createElement('div');
    act(() => render(<Parent />, root));
    expect([root.textContent, drawn]).toEqual(['a 0', 1]);

    act(() => setOther(1));
    expect([root.textContent, drawn]).toEqual(['a 0', 1]);

    // Its own state, more than once: the second change must not be lost to the props check.
    act(() => setCount(1));
    act(() => setCount(2));
    expect([root.textContent, drawn]).toEqual(['a 2', 3]);

    act(() => setLabel('b'));
    expect([root.textContent, drawn]).toEqual(['b 2', 4]);

    act(() => setOther(2));
    act(() => setCount(3));
    expect([root.textContent, drawn]).toEqual(['b 3', 5]);
  });
});
