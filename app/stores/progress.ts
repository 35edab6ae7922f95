// The progress store: trace practice position and passes, quiz answers and the current streak.
import { Notifier, withFields } from './observable.ts';
import { KEYS, type Storage, type StorageEvents, windowStorageEvents } from './storage.ts';

export interface ProgressRecord {
  traceI: number;
  tPassed: number;
  learned: number;
  streak: number;
}

export interface ProgressStore extends Readonly<ProgressRecord> {
  bumpStreak(correct: boolean): void;
  bumpTracePassed(): void;
  advanceTrace(): void;
  reset(): void;
  subscribe(listener: () => void): () => void;
}

const FIELDS = ['traceI', 'tPassed', 'learned', 'streak'] as const;
const ZERO: ProgressRecord = { traceI: 0, tPassed: 0, learned: 0, streak: 0 };

/**
 * The stored record, or null when the value is not a progress record (missing, null and zero
 * fields all read as 0; any other kind of field makes the whole value unknown).
 */
export function parseProgress(value: unknown): ProgressRecord | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const rec = value as Record<string, unknown>;
  const out = { ...ZERO };
  for (const f of FIELDS) {
    const v = rec[f];
    if (v === undefined || v === null) continue;
    if (typeof v !== 'number' || !Number.isFinite(v)) return null;
    out[f] = Math.trunc(v);
  }
  return out;
}

export function createProgressStore(
  storage: Storage,
  outside: StorageEvents | null = windowStorageEvents(),
): ProgressStore {
  const notifier = new Notifier();
  // Reading never writes. A record of a shape this version does not know stays in storage until
  // the user's own progress replaces it, and is set aside under a key of its own before that.
  const parsed = parseProgress(storage.read(KEYS.prog, {}));
  if (parsed === null) storage.hold(KEYS.prog);
  let state: ProgressRecord = parsed ?? { ...ZERO };

  // Each change writes the whole record, so a page still holding the counts from before another
  // page's practice would write them back over it; the other page's record is taken up instead.
  outside?.addEventListener('storage', (e) => {
    if (e.key !== KEYS.prog && e.key !== null) return;
    const stored = storage.load(KEYS.prog);
    if (stored.state !== 'value') return;
    const theirs = parseProgress(stored.value);
    if (theirs === null) {
      storage.hold(KEYS.prog);
      return;
    }
    state = theirs;
    notifier.notify();
  });

  const change = (changes: Partial<ProgressRecord>) => {
    state = { ...state, ...changes };
    storage.write(KEYS.prog, state);
    notifier.notify();
  };

  const methods: Omit<ProgressStore, keyof ProgressRecord> = {
    bumpStreak(correct) {
      change(correct ? { streak: state.streak + 1, learned: state.learned + 1 } : { streak: 0 });
    },
    bumpTracePassed() {
      change({ tPassed: state.tPassed + 1 });
    },
    advanceTrace() {
      change({ traceI: state.traceI + 1 });
    },
    reset() {
      state = { ...ZERO };
      storage.write(KEYS.prog, {});
      notifier.notify();
    },
    subscribe: (listener) => notifier.subscribe(listener),
  };
  // Every field of the record reads as a property of the store.
  return withFields(methods, FIELDS, () => state);
}
