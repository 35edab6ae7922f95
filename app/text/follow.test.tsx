// @vitest-environment happy-dom
// The panes that only show the text follow it a frame late, on both screens that show it. On
// the Write screen what is typed into the Latin text area is followed once the frame is painted,
// and anything else is current at once; on the desk the glyph page and the counts catch up after
// a burst of keys, a board key and a switch of documents, the strip and the stored text never
// wait, and a click on the glyph page acts on the text as it is, even on a page still behind it.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { generatedDir } from '../build/paths.ts';
import { loadCore, tokenise } from '../core/index.ts';
import { catalogueFor } from '../i18n/index.ts';
import { en } from '../i18n/en.ts';
import {
  createDocumentStore,
  createSettingsStore,
  createStorage,
  type DocumentStore,
  KEYS,
  type SettingsStore,
  useStore,
} from '../stores/index.ts';
import { MemoryStorage } from '../stores/storage.test-helpers.ts';
import { DESK_DEFAULTS, type DeskPrefs } from '../workspace/deskPrefs.ts';
import { DeskEditor } from '../workspace/editor/DeskEditor.tsx';
import { WriteScreen } from '../write/WriteScreen.tsx';
import { Follower } from './follow.ts';

// What runs once the next frame is painted, in the test's hands.
const painted = vi.hoisted(() => [] as (() => void)[]);
vi.mock('../stores/writeScheduler.ts', async (original) => ({
  ...(await original<typeof import('../stores/writeScheduler.ts')>()),
  afterPaint: (fn: () => void) => painted.push(fn),
}));
vi.mock('./afterTyping.ts', async (original) => ({
  ...(await original<typeof import('./afterTyping.ts')>()),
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

function mountWrite(kb: string) {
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

describe('the Write screen\'s panes that follow the text area', () => {
  it('follow a burst of typed keys with one update, once the frame is painted', () => {
    const w = mountWrite('type');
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
      (w: ReturnType<typeof mountWrite>) => act(() => w.docs.setCurId('b')),
      'nsango',
    ],
    ['the keyboard is switched', (w: ReturnType<typeof mountWrite>) => act(() => w.settings.setKb('grid')), 'mbote ma'],
    ['Share is pressed', (w: ReturnType<typeof mountWrite>) => w.press('.write-share'), 'mbote ma'],
    ['the image export is opened', (w: ReturnType<typeof mountWrite>) => w.press('.write-share + .write-btn'), 'mbote ma'],
  ])('are current at once when %s right after typing', (_, act_, shown) => {
    const w = mountWrite('type');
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
    const w = mountWrite('grid');
    w.press('.grid-kb-cell');
    w.press('.grid-kb-vowel.is-active');
    expect(w.docs.cur().latin).not.toBe('mbote');
    expect(w.echo()).toBe(w.docs.cur().latin);
  });
});

/** An editor whose following panes catch up only when the test says the frame is painted. */
function mountDesk(docs: { id: string; latin: string }[], prefs: Partial<DeskPrefs> = { board: true }) {
  const backend = new MemoryStorage({
    [KEYS.docs]: JSON.stringify(docs.map((d, i) => ({ ...d, title: d.id, up: i }))),
  });
  const storage = createStorage(backend);
  const immediate = { later: (fn: () => void) => setTimeout(fn, 0), onLeave() {} };
  const store = createDocumentStore(storage, undefined, null, immediate);
  const settings = createSettingsStore(storage);
  const frames: (() => void)[] = [];
  const follower = new Follower((fn) => frames.push(fn));
  function Host() {
    const d = useStore(store);
    return (
      <DeskEditor
        c={en}
        docs={d}
        settings={settings}
        prefs={{ ...DESK_DEFAULTS, ...prefs }}
        update={() => {}}
        follower={follower}
        side={(editor) => <output class="probe-selected">{editor.selected?.latin ?? ''}</output>}
      />
    );
  }
  act(() => render(<Host />, document.body));
  const $ = <E extends Element>(s: string) => document.querySelector<E>(s)!;
  return {
    store,
    follower,
    painted: frames,
    area: () => $<HTMLTextAreaElement>('textarea.desk-latin'),
    chars: () => Number($('.desk-status').textContent!.match(/(\d+)\s*chars/)![1]),
    /** What the glyph page shows of each line, and whether its caret bar follows the last token. */
    page: () => $('.desk-run').textContent,
    caretAtEnd: () => $('.desk-caret').nextElementSibling === null,
    selected: () => $('.probe-selected').textContent,
    type(text: string) {
      for (const ch of text) {
        const a = this.area();
        const at = a.selectionStart;
        a.value = a.value.slice(0, at) + ch + a.value.slice(a.selectionEnd);
        a.setSelectionRange(at + 1, at + 1);
        act(() => void a.dispatchEvent(new Event('input', { bubbles: true })));
      }
    },
    paint() {
      act(() => frames.splice(0).forEach((fn) => fn()));
    },
  };
}

/**
 * A click on the first character of the glyph page. The page finds the token under the pointer
 * from the caret position there, which this test's document cannot lay out: the position is
 * said to be the start of the page's first text, within the box of what is clicked.
 */
function clickFirstGlyph() {
  const text = document.createTreeWalker(document.querySelector('.desk-run')!, NodeFilter.SHOW_TEXT).nextNode()!;
  const box = vi.spyOn(Range.prototype, 'getBoundingClientRect').mockReturnValue(new DOMRect(0, 0, 20, 20));
  Object.defineProperty(document, 'caretPositionFromPoint', {
    value: () => ({ offsetNode: text, offset: 0 }),
    configurable: true,
  });
  try {
    text.parentElement!.dispatchEvent(new MouseEvent('click', { bubbles: true, clientX: 5, clientY: 5 }));
  } finally {
    Reflect.deleteProperty(document, 'caretPositionFromPoint');
    box.mockRestore();
  }
}

/** What the glyph page reads when it shows the current text: glyphs, and flagged text as typed. */
const glyphsOf = (store: DocumentStore) =>
  tokenise(store.cur().latin)
    .map((t) => (t.kind === 'flag' || t.kind === 'lit' ? t.latin : t.g))
    .join('');

describe('the desk\'s panes that follow the Latin strip', () => {
  it.each([
    {
      name: 'a burst of keys, caught up by one update',
      act: (e: ReturnType<typeof mountDesk>) => e.type('mbote'),
    },
    {
      name: 'a board key, which edits at the caret',
      act: () => act(() => document.querySelector<HTMLElement>('.board-key[aria-label="e"]')!.click()),
    },
  ])('after $name', ({ act: doIt }) => {
    const e = mountDesk([{ id: 'a', latin: 'ba ' }]);
    const before = e.page();
    e.area().focus();
    e.area().setSelectionRange(3, 3);
    e.paint();
    doIt(e);
    // The text is stored and in the strip at once; the page and the counts wait for the paint.
    const latin = e.store.cur().latin;
    expect(latin).toMatch(/^ba .+/);
    expect(e.area().value).toBe(latin);
    expect(e.chars()).toBe(3);
    expect(e.page()).toBe(before);
    expect(e.painted).toHaveLength(1);
    e.paint();
    expect(e.chars()).toBe(latin.length);
    expect(e.page()).toBe(glyphsOf(e.store));
    expect(e.caretAtEnd()).toBe(true);
    expect(e.painted).toHaveLength(0);
  });

  it('shows another document at once and then stays with it', () => {
    const e = mountDesk([
      { id: 'a', latin: 'ba' },
      { id: 'b', latin: 'mbote mama' },
    ]);
    e.type('ku');
    act(() => e.store.setCurId('b'));
    expect(e.chars()).toBe('mbote mama'.length);
    e.paint();
    expect(e.chars()).toBe('mbote mama'.length);
    expect(e.page()).toBe(glyphsOf(e.store));
    expect(e.store.docs.find((d) => d.id === 'a')!.latin).toBe('baku');
  });

  it('acts on the text as it is when a token is clicked on a page still behind it', () => {
    const e = mountDesk([{ id: 'a', latin: 'ba' }]);
    e.area().focus();
    e.area().setSelectionRange(0, 2);
    e.type('mbote');
    expect(e.store.cur().latin).toBe('mbote');
    expect(e.page()).not.toBe(glyphsOf(e.store));
    // The page still shows "ba" where "mbo" now stands: the click selects "mbo", and the page
    // catches up without waiting for the frame.
    act(() => clickFirstGlyph());
    expect(e.selected()).toBe('mbo');
    expect(e.follower.behind).toBe(false);
    expect(e.page()).toBe(glyphsOf(e.store));
  });
});
