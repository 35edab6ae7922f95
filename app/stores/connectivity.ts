// The connectivity status: the browser's online flag, the state of the offline cache and a kept
// install prompt.
import { Notifier } from './observable.ts';

export type WorkerState = 'none' | 'pending' | 'ready';

export interface ConnectivityStatus {
  readonly online: boolean;
  readonly sw: WorkerState;
  readonly canInstall: boolean;
  install(): void;
  subscribe(listener: () => void): () => void;
  /** Removes the window listeners; the shell calls it when it goes away. */
  dispose(): void;
}

interface InstallPromptEvent extends Event {
  prompt(): Promise<unknown> | void;
}

/** The parts of the page environment the status follows. */
export interface ConnectivityEnv {
  navigator: { onLine?: boolean; serviceWorker?: { ready: Promise<unknown> } };
  location: { protocol: string };
  addEventListener(type: string, fn: (e: Event) => void): void;
  removeEventListener(type: string, fn: (e: Event) => void): void;
}

export function createConnectivity(env: ConnectivityEnv = window): ConnectivityStatus {
  const notifier = new Notifier();
  let online = env.navigator.onLine !== false;
  const worker = env.navigator.serviceWorker;
  // Under the native host's own scheme there is no service worker to wait for.
  let sw: WorkerState = worker && env.location.protocol.startsWith('http') ? 'pending' : 'none';
  let kept: InstallPromptEvent | null = null;
  let disposed = false;

  if (sw === 'pending' && worker) {
    worker.ready.then(
      () => {
        if (disposed) return;
        sw = 'ready';
        notifier.notify();
      },
      () => {},
    );
  }

  const onOnline = () => {
    online = true;
    notifier.notify();
  };
  const onOffline = () => {
    online = false;
    notifier.notify();
  };
  const onPrompt = (e: Event) => {
    e.preventDefault();
    kept = e as InstallPromptEvent;
    notifier.notify();
  };
  env.addEventListener('online', onOnline);
  env.addEventListener('offline', onOffline);
  env.addEventListener('beforeinstallprompt', onPrompt);

  return {
    get online() {
      return online;
    },
    get sw() {
      return sw;
    },
    get canInstall() {
      return kept !== null;
    },
    install() {
      const e = kept;
      kept = null;
      notifier.notify();
      try {
        void Promise.resolve(e?.prompt()).catch(() => {});
      } catch {
        // A prompt that can no longer be shown is simply gone.
      }
    },
    subscribe: (listener) => notifier.subscribe(listener),
    dispose() {
      disposed = true;
      env.removeEventListener('online', onOnline);
      env.removeEventListener('offline', onOffline);
      env.removeEventListener('beforeinstallprompt', onPrompt);
    },
  };
}
