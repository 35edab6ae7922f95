// @vitest-environment happy-dom
// A pending write waits for the frame that shows the change to be painted, not only for its
// frame callback, so storing never holds up the paint of a key.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { afterPaint, afterTyping, TYPING_LAG_MOST_MS, TYPING_PAUSE_MS } from './writeScheduler.ts';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  Object.defineProperty(document, 'hidden', { value: false, configurable: true });
});

describe('afterPaint', () => {
  it('runs in a task of its own after the frame callbacks, not within them', async () => {
    const frames: FrameRequestCallback[] = [];
    vi.stubGlobal('requestAnimationFrame', (cb: FrameRequestCallback) => frames.push(cb));
    const ran = vi.fn();
    afterPaint(ran);
    await new Promise((r) => setTimeout(r, 5));
    expect(ran).not.toHaveBeenCalled();
    frames.splice(0).forEach((cb) => cb(0));
    expect(ran).not.toHaveBeenCalled();
    await vi.waitFor(() => expect(ran).toHaveBeenCalledOnce());
  });

  it('runs as a plain task in a hidden page, which gets no frames', async () => {
    vi.stubGlobal('requestAnimationFrame', () => 0);
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    const ran = vi.fn();
    afterPaint(ran);
    await vi.waitFor(() => expect(ran).toHaveBeenCalledOnce());
  });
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
