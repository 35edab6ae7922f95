// @vitest-environment happy-dom
// The panes that follow the typing catch up once the key's frame is painted after a pause, and
// within a quick run of keys only once it pauses, or after the longest lag at the latest.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { afterTyping, TYPING_LAG_MOST_MS, TYPING_PAUSE_MS } from './afterTyping.ts';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('afterTyping', () => {
  it('follows a key after a pause at its paint, and waits within a quick run for it to pause', () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance', 'requestAnimationFrame'] });
    vi.stubGlobal('MessageChannel', undefined);
    const key = () => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'a' }));

    // A key after a pause: followed once the next frame is painted.
    vi.advanceTimersByTime(1000);
    key();
    const after = vi.fn();
    afterTyping(after);
    vi.advanceTimersByTime(20);
    expect(after).toHaveBeenCalledOnce();

    // Keys every 20 ms, then a pause.
    key();
    vi.advanceTimersByTime(20);
    key();
    const paused = vi.fn();
    afterTyping(paused);
    vi.advanceTimersByTime(20);
    key();
    vi.advanceTimersByTime(TYPING_PAUSE_MS - 5);
    expect(paused).not.toHaveBeenCalled();
    vi.advanceTimersByTime(10);
    expect(paused).toHaveBeenCalledOnce();

    // Keys every 20 ms that never pause.
    const burst = vi.fn();
    key();
    afterTyping(burst);
    let elapsed = 0;
    while (burst.mock.calls.length === 0 && elapsed < 2000) {
      key();
      vi.advanceTimersByTime(20);
      elapsed += 20;
    }
    expect(elapsed).toBeGreaterThanOrEqual(TYPING_LAG_MOST_MS);
    expect(elapsed).toBeLessThanOrEqual(TYPING_LAG_MOST_MS + 40);
  });
});
