// The settings store: interface language, keyboard, theme, e-ink, text size, colouring by group
// and the translation pack, each under its own tulondo.* key.
import { type Clock, systemClock } from './clock.ts';
import { Notifier, withFields } from './observable.ts';
import { KEYS, type Storage } from './storage.ts';

export type ModelState = 'absent' | 'downloading' | 'ready';

export interface SettingsRecord {
  lang: string;
  kb: string | null;
  colorFont: boolean;
  theme: string;
  einkMode: boolean;
  writeFontSize: number | null;
  model: ModelState;
  pct: number;
}

export interface SettingsStore extends Readonly<SettingsRecord> {
  setLang(code: string): void;
  setKb(kind: string): void;
  toggleColorFont(): void;
  setTheme(value: string): void;
  toggleEinkMode(): void;
  setWriteFontSize(size: number | null): void;
  startDownload(): void;
  removeModel(): void;
  subscribe(listener: () => void): () => void;
}

export const DOWNLOAD_TICK_MS = 220;

export function loadSettings(storage: Storage): SettingsRecord {
  const lang = storage.read(KEYS.lang, 'en');
  const kb = storage.read(KEYS.kb, null);
  const theme = storage.read(KEYS.theme, 'system');
  const size = storage.read(KEYS.writeFontSize, null);
  return {
    lang: typeof lang === 'string' ? lang : 'en',
    // The handwriting keyboard was once called the wheel.
    kb: kb === 'wheel' ? 'hand' : typeof kb === 'string' ? kb : null,
    colorFont: storage.read(KEYS.color, false) === true,
    theme: typeof theme === 'string' ? theme : 'system',
    einkMode: storage.read(KEYS.einkMode, false) === true,
    writeFontSize: typeof size === 'number' && Number.isFinite(size) && size > 0 ? size : null,
    // A download cut short by closing the page starts over: only a finished pack counts.
    model: storage.read(KEYS.model, 'absent') === 'ready' ? 'ready' : 'absent',
    pct: 0,
  };
}

export function createSettingsStore(storage: Storage, clock: Clock = systemClock): SettingsStore {
  const notifier = new Notifier();
  let state = loadSettings(storage);
  let ticker: unknown = null;

  const set = (changes: Partial<SettingsRecord>) => {
    state = { ...state, ...changes };
    notifier.notify();
  };
  const stopTicker = () => {
    if (ticker !== null) clock.clearInterval(ticker);
    ticker = null;
  };

  const methods: Omit<SettingsStore, keyof SettingsRecord> = {
    setLang(code) {
      storage.write(KEYS.lang, code);
      set({ lang: code });
    },
    setKb(kind) {
      storage.write(KEYS.kb, kind);
      set({ kb: kind });
    },
    toggleColorFont() {
      storage.write(KEYS.color, !state.colorFont);
      set({ colorFont: !state.colorFont });
    },
    setTheme(value) {
      storage.write(KEYS.theme, value);
      set({ theme: value });
    },
    toggleEinkMode() {
      storage.write(KEYS.einkMode, !state.einkMode);
      set({ einkMode: !state.einkMode });
    },
    setWriteFontSize(size) {
      storage.write(KEYS.writeFontSize, size);
      set({ writeFontSize: size });
    },
    startDownload() {
      if (state.model === 'downloading') return;
      stopTicker();
      // The pack ships with the program; the download only plays out its arrival.
      set({ pct: 0, model: 'downloading' });
      ticker = clock.setInterval(() => {
        const pct = Math.min(100, state.pct + 4 + 7 * clock.random());
        if (pct >= 100) {
          stopTicker();
          storage.write(KEYS.model, 'ready');
          set({ pct: 100, model: 'ready' });
        } else {
          set({ pct });
        }
      }, DOWNLOAD_TICK_MS);
    },
    removeModel() {
      stopTicker();
      storage.write(KEYS.model, 'absent');
      set({ model: 'absent', pct: 0 });
    },
    subscribe: (listener) => notifier.subscribe(listener),
  };
  // Every field of the record reads as a property of the store.
  return withFields(methods, Object.keys(state) as (keyof SettingsRecord)[], () => state);
}
