// @vitest-environment happy-dom
// The timed note: it clears after its time, a new note restarts the time, and nothing outlives
// the component that showed it.
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NOTE_MS, useTimedNote } from './useTimedNote.ts';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  render(null, document.body);
  vi.useRealTimers();
});

function mount() {
  const seen: { note?: string | null; show?: (note: string | null, ms?: number) => void } = {};
  function Probe() {
    const [note, show] = useTimedNote();
    seen.note = note;
    seen.show = show;
    return null;
  }
  act(() => render(<Probe />, document.body));
  return seen;
}

const wait = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

describe('a timed note', () => {
  it('shows for its time, or for the time it is given', () => {
    const seen = mount();
    act(() => seen.show!('Copied'));
    wait(NOTE_MS - 1);
    expect(seen.note).toBe('Copied');
    wait(1);
    expect(seen.note).toBeNull();
    act(() => seen.show!('saved to ~/a.html', 5000));
    wait(NOTE_MS);
    expect(seen.note).toBe('saved to ~/a.html');
    wait(5000 - NOTE_MS);
    expect(seen.note).toBeNull();
  });

  it('replaced by a new note, gives the new one its whole time; cleared, it is gone at once', () => {
    const seen = mount();
    act(() => seen.show!('Copied'));
    wait(NOTE_MS - 100);
    act(() => seen.show!('Could not share'));
    wait(200);
    expect(seen.note).toBe('Could not share');
    act(() => seen.show!(null));
    expect([seen.note, vi.getTimerCount()]).toEqual([null, 0]);
  });

  it('leaves no timer behind its component, and drops a note asked for after it is gone', () => {
    const seen = mount();
    act(() => seen.show!('Copied'));
    act(() => render(null, document.body));
    expect(vi.getTimerCount()).toBe(0);
    act(() => seen.show!('Copied'));
    expect(vi.getTimerCount()).toBe(0);
  });
});
