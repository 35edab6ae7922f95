import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Clock } from './clock.ts';
import { systemClock } from './clock.ts';
import { createProgressStore } from './progress.ts';
import { createSettingsStore } from './settings.ts';
import { createStorage, KEYS } from './storage.ts';
import { FullStorage, MemoryStorage } from './storage.test-helpers.ts';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const raw = (entries: Record<string, string>) => new MemoryStorage(entries);

describe('loading the settings', () => {
  it('has the documented defaults when nothing is stored', () => {
    const s = createSettingsStore(createStorage(new MemoryStorage()));
    expect({ ...pick(s) }).toEqual({
      lang: 'en',
      kb: null,
      colorFont: false,
      theme: 'system',
      einkMode: false,
      writeFontSize: null,
      model: 'absent',
      pct: 0,
    });
  });

  it.each([
    [KEYS.kb, '"wheel"', 'kb', 'hand'],
    [KEYS.kb, '"basa"', 'kb', 'basa'],
    [KEYS.color, 'true', 'colorFont', true],
    [KEYS.color, '"true"', 'colorFont', false],
    [KEYS.color, '1', 'colorFont', false],
    [KEYS.einkMode, 'true', 'einkMode', true],
    [KEYS.einkMode, '{}', 'einkMode', false],
    [KEYS.model, '"ready"', 'model', 'ready'],
    [KEYS.model, '"downloading"', 'model', 'absent'],
    [KEYS.lang, '"de"', 'lang', 'de'],
    [KEYS.lang, '42', 'lang', 'en'],
    [KEYS.theme, '"dark"', 'theme', 'dark'],
    [KEYS.writeFontSize, '36', 'writeFontSize', 36],
    [KEYS.writeFontSize, '"big"', 'writeFontSize', null],
    [KEYS.lang, 'not json', 'lang', 'en'],
  ] as const)('%s holding %s reads %s as %j', (key, text, field, want) => {
    const s = createSettingsStore(createStorage(raw({ [key]: text })));
    expect(s[field]).toEqual(want);
  });

  it('does not rewrite the old keyboard name until the user picks a keyboard', () => {
    const mem = raw({ [KEYS.kb]: '"wheel"' });
    const s = createSettingsStore(createStorage(mem));
    expect(mem.getItem(KEYS.kb)).toBe('"wheel"');
    s.setKb('grid');
    expect(mem.json(KEYS.kb)).toBe('grid');
  });
});

describe('setters', () => {
  it('set a stored value that is not JSON aside before storing the new choice', () => {
    vi.setSystemTime(77);
    const mem = raw({ [KEYS.lang]: '"f', [KEYS.theme]: '"dark"' });
    const s = createSettingsStore(createStorage(mem, () => Date.now()));
    expect(s.lang).toBe('en');
    s.setLang('pt');
    s.setTheme('light');
    expect(mem.getItem(`${KEYS.lang}.unreadable.77`)).toBe('"f');
    expect(mem.json(KEYS.lang)).toBe('pt');
    expect([...mem.items.keys()].filter((k) => k.includes('unreadable'))).toEqual([
      `${KEYS.lang}.unreadable.77`,
    ]);
  });

  it('store each choice under its key and notify', () => {
    const mem = new MemoryStorage();
    const s = createSettingsStore(createStorage(mem));
    const seen = vi.fn();
    s.subscribe(seen);
    s.setLang('fr');
    s.setTheme('dark');
    s.toggleEinkMode();
    s.toggleColorFont();
    s.setWriteFontSize(40);
    s.setWriteFontSize(null);
    expect([KEYS.lang, KEYS.theme, KEYS.einkMode, KEYS.color, KEYS.writeFontSize].map((k) => mem.json(k)))
      .toEqual(['fr', 'dark', true, true, null]);
    expect(seen).toHaveBeenCalledTimes(6);
  });

  it('take effect in memory when storage refuses every write', () => {
    const s = createSettingsStore(createStorage(new FullStorage()));
    s.setLang('pt');
    s.toggleEinkMode();
    expect([s.lang, s.einkMode]).toEqual(['pt', true]);
  });
});

describe('translation pack download', () => {
  const fixedRandom = (r: number): Clock => ({ ...systemClock, random: () => r });

  it('counts up every 220 ms and stores ready at 100', () => {
    const mem = new MemoryStorage();
    // r = 0 adds 4 per tick: 25 ticks to 100.
    const s = createSettingsStore(createStorage(mem), fixedRandom(0));
    s.startDownload();
    expect([s.model, s.pct]).toEqual(['downloading', 0]);
    expect(mem.getItem(KEYS.model)).toBeNull();
    vi.advanceTimersByTime(220);
    expect(s.pct).toBe(4);
    vi.advanceTimersByTime(220 * 23);
    expect([s.model, s.pct]).toEqual(['downloading', 96]);
    vi.advanceTimersByTime(220);
    expect([s.model, s.pct]).toEqual(['ready', 100]);
    expect(mem.json(KEYS.model)).toBe('ready');
  });

  it('takes at most 10 ticks with the largest steps, capped at 100', () => {
    const s = createSettingsStore(createStorage(new MemoryStorage()), fixedRandom(0.999999));
    s.startDownload();
    vi.advanceTimersByTime(220 * 9);
    expect(s.model).toBe('downloading');
    vi.advanceTimersByTime(220);
    expect([s.model, s.pct]).toEqual(['ready', 100]);
  });

  it('ignores a start while downloading, and remove stops it', () => {
    const mem = new MemoryStorage();
    const s = createSettingsStore(createStorage(mem), fixedRandom(0));
    s.startDownload();
    vi.advanceTimersByTime(440);
    s.startDownload();
    expect(s.pct).toBe(8);
    s.removeModel();
    expect([s.model, s.pct, mem.json(KEYS.model)]).toEqual(['absent', 0, 'absent']);
    vi.advanceTimersByTime(10_000);
    expect(s.pct).toBe(0);
  });

  it('leaves absent stored when the page closes mid-download', () => {
    const mem = new MemoryStorage();
    createSettingsStore(createStorage(mem), fixedRandom(0.5)).startDownload();
    vi.advanceTimersByTime(660);
    expect(createSettingsStore(createStorage(mem)).model).toBe('absent');
  });
});

describe('progress', () => {
  it('counts streaks, answers and traces, writing the whole record each time', () => {
    const mem = new MemoryStorage();
    const p = createProgressStore(createStorage(mem));
    p.bumpStreak(true);
    p.bumpStreak(true);
    p.bumpStreak(false);
    p.bumpStreak(true);
    p.bumpTracePassed();
    p.advanceTrace();
    expect(mem.json(KEYS.prog)).toEqual({ traceI: 1, tPassed: 1, learned: 3, streak: 1 });
  });

  it('stores {} on reset, which reads back as zeros', () => {
    const mem = raw({ [KEYS.prog]: '{"traceI":4,"tPassed":2,"learned":9,"streak":3}' });
    const p = createProgressStore(createStorage(mem));
    expect(p.learned).toBe(9);
    p.reset();
    expect(mem.getItem(KEYS.prog)).toBe('{}');
    const again = createProgressStore(createStorage(mem));
    expect([again.traceI, again.tPassed, again.learned, again.streak]).toEqual([0, 0, 0, 0]);
  });

  it('reads missing and null fields as 0', () => {
    const p = createProgressStore(createStorage(raw({ [KEYS.prog]: '{"learned":null,"streak":2}' })));
    expect([p.traceI, p.learned, p.streak]).toEqual([0, 0, 2]);
  });

  it('takes up the counts another page stored before adding its own', () => {
    const mem = new MemoryStorage();
    const listeners: ((e: { key: string | null }) => void)[] = [];
    const ours = createProgressStore(createStorage(mem), {
      addEventListener: (_, fn) => listeners.push(fn),
    });
    const theirs = createProgressStore(createStorage(mem), null);
    theirs.bumpStreak(true);
    theirs.bumpTracePassed();
    listeners.forEach((fn) => fn({ key: KEYS.prog }));
    ours.bumpStreak(true);
    expect(mem.json(KEYS.prog)).toEqual({ traceI: 0, tPassed: 1, learned: 2, streak: 2 });
    // A reset on the other page reaches this one too.
    theirs.reset();
    listeners.forEach((fn) => fn({ key: KEYS.prog }));
    expect([ours.tPassed, ours.learned]).toEqual([0, 0]);
  });

  it.each(['[1,2]', '"x"', '{"learned":"lots"}', '7', '{"learned":3,"str'])(
    'treats %s as absent, and sets it aside before the first change replaces it',
    (text) => {
      vi.setSystemTime(1234);
      const mem = raw({ [KEYS.prog]: text });
      const p = createProgressStore(createStorage(mem, () => Date.now()));
      expect([p.traceI, p.tPassed, p.learned, p.streak]).toEqual([0, 0, 0, 0]);
      expect(mem.getItem(KEYS.prog)).toBe(text);
      p.bumpTracePassed();
      expect(mem.json(KEYS.prog)).toEqual({ traceI: 0, tPassed: 1, learned: 0, streak: 0 });
      expect(mem.getItem(`${KEYS.prog}.unreadable.1234`)).toBe(text);
      p.bumpTracePassed();
      expect([...mem.items.keys()].filter((k) => k.includes('unreadable'))).toHaveLength(1);
    },
  );
});

function pick(s: ReturnType<typeof createSettingsStore>) {
  const { lang, kb, colorFont, theme, einkMode, writeFontSize, model, pct } = s;
  return { lang, kb, colorFont, theme, einkMode, writeFontSize, model, pct };
}
