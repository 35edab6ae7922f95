// @vitest-environment happy-dom
// The panes that follow the Latin strip a frame late: they catch up after a burst of keys, a
// board key and a switch of documents, the strip and the stored text never wait, and a click
// on the glyph page acts on the text as it is, even when the page is still behind it.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { generatedDir } from '../../build/paths.ts';
import { loadCore, tokenise } from '../../core/index.ts';
import { en } from '../../i18n/en.ts';
import { createDocumentStore, createSettingsStore, createStorage, KEYS, useStore } from '../../stores/index.ts';
import type { DocumentStore } from '../../stores/index.ts';
import { MemoryStorage } from '../../stores/storage.test-helpers.ts';
import { DESK_DEFAULTS, type DeskPrefs } from '../deskPrefs.ts';
import { Follower } from '../follow.ts';
import { DeskEditor } from './DeskEditor.tsx';

beforeAll(async () => {
  await loadCore(readFileSync(resolve(generatedDir, 'core/tulondo-core.wasm')));
});

afterEach(() => act(() => render(null, document.body)));

/** An editor whose following panes catch up only when the test says the frame is painted. */
function mount(docs: { id: string; latin: string }[], prefs: Partial<DeskPrefs> = { board: true }) {
  const backend = new MemoryStorage({
    [KEYS.docs]: JSON.stringify(docs.map((d, i) => ({ ...d, title: d.id, up: i }))),
  });
  const storage = createStorage(backend);
  const immediate = { later: (fn: () => void) => setTimeout(fn, 0), onLeave() {} };
  const store = createDocumentStore(storage, undefined, null, immediate);
  const settings = createSettingsStore(storage);
  const painted: (() => void)[] = [];
  const follower = new Follower((fn) => painted.push(fn));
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
    painted,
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
      act(() => painted.splice(0).forEach((fn) => fn()));
    },
  };
}

/** What the glyph page reads when it shows the current text: glyphs, and flagged text as typed. */
const glyphsOf = (store: DocumentStore) =>
  tokenise(store.cur().latin)
    .map((t) => (t.kind === 'flag' || t.kind === 'lit' ? t.latin : t.g))
    .join('');

describe('panes that follow the Latin strip', () => {
  it.each([
    {
      name: 'a burst of keys, caught up by one update',
      act: (e: ReturnType<typeof mount>) => e.type('mbote'),
    },
    {
      name: 'a board key, which edits at the caret',
      act: () => act(() => document.querySelector<HTMLElement>('.board-key[aria-label="e"]')!.click()),
    },
  ])('after $name', ({ act: doIt }) => {
    const e = mount([{ id: 'a', latin: 'ba ' }]);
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
    const e = mount([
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
    const e = mount([{ id: 'a', latin: 'ba' }]);
    e.area().focus();
    e.area().setSelectionRange(0, 2);
    e.type('mbote');
    expect(e.store.cur().latin).toBe('mbote');
    expect(e.page()).not.toBe(glyphsOf(e.store));
    // The page still shows "ba" where "mbo" now stands: the click selects "mbo", and the page
    // catches up without waiting for the frame.
    act(() => document.querySelector<HTMLElement>('.desk-run [data-k="0"]')!.click());
    expect(e.selected()).toBe('mbo');
    expect(e.follower.behind).toBe(false);
    expect(e.page()).toBe(glyphsOf(e.store));
  });
});
