import { describe, expect, it, vi } from 'vitest';
import { type ConnectivityEnv, createConnectivity } from './connectivity.ts';

function fakeEnv(opts: { protocol?: string; onLine?: boolean; worker?: boolean } = {}) {
  const target = new EventTarget();
  let ready!: () => void;
  const env: ConnectivityEnv = {
    navigator: {
      onLine: opts.onLine,
      serviceWorker: opts.worker === false ? undefined : { ready: new Promise((r) => (ready = () => r(null))) },
    },
    location: { protocol: opts.protocol ?? 'https:' },
    addEventListener: (t, fn) => target.addEventListener(t, fn),
    removeEventListener: (t, fn) => target.removeEventListener(t, fn),
  };
  return { env, target, ready: () => ready() };
}

describe('connectivity status', () => {
  it('follows the online and offline events', () => {
    const { env, target } = fakeEnv({ onLine: false });
    const c = createConnectivity(env);
    expect(c.online).toBe(false);
    target.dispatchEvent(new Event('online'));
    expect(c.online).toBe(true);
    target.dispatchEvent(new Event('offline'));
    expect(c.online).toBe(false);
  });

  it('is pending over http until the worker is ready', async () => {
    const { env, ready } = fakeEnv({ protocol: 'http:' });
    const c = createConnectivity(env);
    expect(c.sw).toBe('pending');
    ready();
    await Promise.resolve();
    await Promise.resolve();
    expect(c.sw).toBe('ready');
  });

  it.each([
    ['the host scheme', { protocol: 'tulondo:' }],
    ['a browser without workers', { worker: false }],
  ])('has no offline cache under %s', (_, opts) => {
    expect(createConnectivity(fakeEnv(opts).env).sw).toBe('none');
  });

  it('keeps the install prompt until install shows it once', () => {
    const { env, target } = fakeEnv();
    const c = createConnectivity(env);
    const prompt = vi.fn();
    const e = Object.assign(new Event('beforeinstallprompt', { cancelable: true }), { prompt });
    target.dispatchEvent(e);
    expect(e.defaultPrevented).toBe(true);
    expect(c.canInstall).toBe(true);
    c.install();
    expect(prompt).toHaveBeenCalledOnce();
    expect(c.canInstall).toBe(false);
    c.install();
    expect(prompt).toHaveBeenCalledOnce();
  });

  it('stops listening once disposed', () => {
    const { env, target } = fakeEnv({ onLine: true });
    const c = createConnectivity(env);
    c.dispose();
    target.dispatchEvent(new Event('offline'));
    expect(c.online).toBe(true);
  });
});
