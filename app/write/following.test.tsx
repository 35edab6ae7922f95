// @vitest-environment happy-dom
// The Write screen's panes that only show the text (glyphs, echo, count) follow what is typed in
// the Latin text area once the frame is painted, and are current whenever anything else happens.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { generatedDir } from '../build/paths.ts';
import { loadCore } from '../core/index.ts';
import { catalogueFor } from '../i18n/index.ts';
import {
  createDocumentStore,
  createSettingsStore,
  createStorage,
  type DocumentStore,
  type SettingsStore,
  useStore,
} from '../stores/index.ts';
import { MemoryStorage } from '../stores/storage.test-helpers.ts';
import { WriteScreen } from './WriteScreen.tsx';

// What runs once the next frame is painted, in the test's hands.
const painted = vi.hoisted(() => [] as (() => void)[]);
vi.mock('../stores/writeScheduler.ts', async (original) => ({
  ...(await original<typeof import('../stores/writeScheduler.ts')>()),
  afterPaint: (fn: () => void) => painted.push(fn),
  afterTyping: (fn: () => void) => painted.push(fn),
}));

beforeAll(async () => {
  await loadCore(readFileSync(join(generatedDir, 'core/tulondo-core.wasm')));
});

afterEach(() => {
  act(() => render(null, document.body));
  painted.length = 0;
});

const c = catalogueFor('en');

function mount(kb: string) {
  const mem = new MemoryStorage({
    'tulondo.docs': JSON.stringify([
      { id: 'a', title: 'A', latin: 'mbote', up: 2 },
      { id: 'b', title: 'B', latin: 'nsango', up: 1 },
    ]),
    'tulondo.kb': JSON.stringify(kb),
  });
  const storage = createStorage(mem);
  const docs = createDocumentStore(storage, undefined, null);
  const settings = createSettingsStore(storage);
  function Screen({ docs, settings }: { docs: DocumentStore; settings: SettingsStore }) {
    useStore(docs);
    useStore(settings);
    return <WriteScreen c={c} docs={docs} settings={settings} />;
  }
  act(() => render(<Screen docs={docs} settings={settings} />, document.body));
  const q = (sel: string) => document.querySelector(sel) as HTMLElement;
  return {
    docs,
    settings,
    echo: () => q('.write-echo').textContent,
    count: () => q('.write-count').textContent,
    type(text: string) {
      const area = q('textarea') as HTMLTextAreaElement;
      act(() => {
        area.value = text;
        area.dispatchEvent(new Event('input', { bubbles: true }));
      });
    },
    press: (sel: string) => act(() => q(sel).click()),
    paint: () => act(() => painted.splice(0).forEach((fn) => fn())),
  };
}

describe('panes that follow the text', () => {
  it('follow a burst of typed keys with one update, once the frame is painted', () => {
    const w = mount('type');
    painted.length = 0;
    w.type('mbote ');
    w.type('mbote m');
    w.type('mbote ma');
    expect(w.docs.cur().latin).toBe('mbote ma');
    expect(w.echo()).toBe('mbote');
    expect(w.count()).toContain('2 mazita');
    w.paint();
    expect(w.echo()).toBe('mbote ma');
    expect(w.count()).toContain('3 mazita');
    // Nothing more was waiting.
    w.paint();
    expect(w.echo()).toBe('mbote ma');
  });

  it.each([
    [
      'another document is chosen',
      (w: ReturnType<typeof mount>) => act(() => w.docs.setCurId('b')),
      'nsango',
    ],
    ['the keyboard is switched', (w: ReturnType<typeof mount>) => act(() => w.settings.setKb('grid')), 'mbote ma'],
    ['Share is pressed', (w: ReturnType<typeof mount>) => w.press('.write-share'), 'mbote ma'],
    ['the image export is opened', (w: ReturnType<typeof mount>) => w.press('.write-share + .write-btn'), 'mbote ma'],
  ])('are current at once when %s right after typing', (_, act_, shown) => {
    const w = mount('type');
    const share = vi.fn(async () => {});
    Object.defineProperty(navigator, 'share', { value: share, configurable: true });
    w.type('mbote ma');
    expect(w.echo()).toBe('mbote');
    act_(w);
    expect(w.echo()).toBe(shown);
    // Share hands on the current text whatever the panes show.
    for (const call of share.mock.calls as unknown as [{ text: string }][]) {
      expect(call[0].text).toContain('(mbote ma)');
    }
  });

  it('show a grid key in its own frame', () => {
    const w = mount('grid');
    w.press('.grid-kb-cell');
    w.press('.grid-kb-vowel.is-active');
    expect(w.docs.cur().latin).not.toBe('mbote');
    expect(w.echo()).toBe(w.docs.cur().latin);
  });
});
