// @vitest-environment happy-dom
// A pending write waits for the frame that shows the change to be painted, not only for its
// frame callback, so storing never holds up the paint of a key.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { afterPaint } from './writeScheduler.ts';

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
