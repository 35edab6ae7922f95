// The write policy against a backend that records what it is asked to store and refuses what the
// test says: when a change goes out, whole or alone, and what the status reads after.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { systemClock } from './clock.ts';
import type { DocumentBackend, SetAsideNotice, StartingDocuments } from './documentBackend.ts';
import type { DocumentRecord } from './documentList.ts';
import {
  createWritePolicy,
  EDIT_ALONE_ABOVE,
  LIST_AT_MOST_MS,
  LIST_QUIET_MS,
  SAVING_MS,
} from './documentWrites.ts';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const doc = (id: string, size = 1): DocumentRecord => ({ id, title: '', latin: 'x'.repeat(size), up: 1 });
const SHORT = [doc('a'), doc('b')];
const LONG = [doc('a'), doc('b', EDIT_ALONE_ABOVE + 1)];
const BOTH_LONG = [doc('a', EDIT_ALONE_ABOVE + 1), doc('b', EDIT_ALONE_ABOVE + 1)];

interface Setup {
  docs?: readonly DocumentRecord[];
  start?: Partial<Pick<StartingDocuments, 'changed' | 'trouble' | 'earlier'>>;
}

/** The policy over a recording backend, with frames and leaving in the test's hands. */
function setup({ docs = SHORT, start = {} }: Setup = {}) {
  const writes: string[] = [];
  const refuse = { list: false, edit: false };
  const state = { held: false, setAsideDone: true };
  const notices: (SetAsideNotice | null)[] = [];
  const backend: DocumentBackend = {
    load: () => {
      throw new Error('the policy does not load');
    },
    writeList: (list) => (writes.push(`list of ${list.length}`), !refuse.list),
    writeEdit: (d) => (writes.push(`${d.id} alone`), !refuse.edit),
    listHeld: () => state.held,
    setAsideDone: () => state.setAsideDone,
    writeNotice: (n) => void notices.push(n),
    dropNotice: () => void notices.push(null),
    copies: () => [],
    writeCurrent: () => {},
    othersList: () => null,
    othersEdit: () => null,
    watch: () => {},
  };
  const frames: (() => void)[] = [];
  const leave: (() => void)[] = [];
  let told = 0;
  const policy = createWritePolicy({
    backend,
    docs: () => docs,
    start: { changed: false, trouble: null, earlier: null, ...start },
    clock: systemClock,
    scheduler: { later: (fn) => frames.push(fn), onLeave: (fn) => leave.push(fn) },
    onStatus: () => (told += 1),
  });
  return {
    policy,
    writes,
    refuse,
    state,
    notices,
    told: () => told,
    frame: () => frames.splice(0).forEach((fn) => fn()),
    leave: () => leave.forEach((fn) => fn()),
    status: () => ({ saving: policy.saving, saveFailed: policy.saveFailed, pending: policy.pending }),
  };
}

describe('an edit', () => {
  it('goes out once at the next frame, however many came in it, and reads saving until 700 ms after', () => {
    const s = setup();
    s.policy.edited('a');
    s.policy.edited('a');
    expect([s.writes, s.status()]).toEqual([[], { saving: true, saveFailed: false, pending: true }]);
    s.frame();
    expect([s.writes, s.status()]).toEqual([['list of 2'], { saving: true, saveFailed: false, pending: false }]);
    vi.advanceTimersByTime(SAVING_MS - 1);
    expect(s.policy.saving).toBe(true);
    vi.advanceTimersByTime(1);
    expect([s.policy.saving, s.told()]).toEqual([false, 1]);
  });

  it('beside long documents goes alone each frame, and the list follows once typing pauses', () => {
    const s = setup({ docs: LONG });
    s.policy.edited('a');
    s.frame();
    expect([s.writes, s.policy.aloneId]).toEqual([['a alone'], 'a']);
    vi.advanceTimersByTime(LIST_QUIET_MS - 1);
    s.policy.edited('a');
    s.frame();
    vi.advanceTimersByTime(LIST_QUIET_MS - 1);
    expect(s.writes).toEqual(['a alone', 'a alone']);
    vi.advanceTimersByTime(1);
    expect([s.writes, s.policy.aloneId]).toEqual([['a alone', 'a alone', 'list of 2'], null]);
  });

  it('goes alone for at most a few seconds while typing goes on, then with the list', () => {
    const s = setup({ docs: LONG });
    for (let t = 0; t < LIST_AT_MOST_MS; t += LIST_QUIET_MS / 2) {
      s.policy.edited('a');
      s.frame();
      vi.advanceTimersByTime(LIST_QUIET_MS / 2);
    }
    s.policy.edited('a');
    s.frame();
    expect(s.writes.at(-1)).toBe('list of 2');
    expect(s.writes.filter((w) => w === 'list of 2')).toHaveLength(1);
  });

  it.each([
    ['a second document edited in the same frame', (s: ReturnType<typeof setup>) => s.policy.edited('b')],
    ['a stored list waiting to be set aside', (s: ReturnType<typeof setup>) => (s.state.held = true)],
    ['the page being left', (s: ReturnType<typeof setup>) => s.leave()],
  ])('beside long documents goes with the whole list after %s', (_, act) => {
    const s = setup({ docs: BOTH_LONG });
    s.policy.edited('a');
    act(s);
    s.frame();
    expect(s.writes).toEqual(['list of 2']);
  });
});

describe('a refused write', () => {
  it('reads not saved and stays pending until a write succeeds, at the latest when the page is left', () => {
    const s = setup();
    s.refuse.list = true;
    s.refuse.edit = true;
    s.policy.edited('a');
    s.frame();
    expect(s.status()).toEqual({ saving: false, saveFailed: true, pending: true });
    s.refuse.list = false;
    s.leave();
    expect([s.writes, s.status()]).toEqual([
      ['list of 2', 'a alone', 'list of 2'],
      { saving: false, saveFailed: false, pending: false },
    ]);
  });

  it('of the whole list lets the edited document go alone, the list to follow', () => {
    const s = setup();
    s.refuse.list = true;
    s.policy.edited('a');
    s.frame();
    expect([s.writes, s.status()]).toEqual([
      ['list of 2', 'a alone'],
      { saving: true, saveFailed: false, pending: false },
    ]);
    expect(s.policy.aloneId).toBe('a');
  });

  it('of a changed list is not saved alone: only the list can store a deletion', () => {
    const s = setup();
    s.refuse.list = true;
    s.policy.edited('a');
    s.policy.listChanged();
    expect([s.writes, s.status()]).toEqual([['list of 2'], { saving: false, saveFailed: true, pending: true }]);
  });
});

describe('a change of the list itself', () => {
  it('goes out at once with an edit still waiting for its frame, and the frame finds nothing left', () => {
    const s = setup();
    s.policy.edited('a');
    s.policy.listChanged();
    s.frame();
    expect([s.writes, s.policy.saving]).toEqual([['list of 2'], true]);
  });

  it('alone reads saved at once: only an edit raises saving', () => {
    const s = setup();
    s.policy.listChanged();
    vi.advanceTimersByTime(SAVING_MS);
    expect([s.writes, s.status(), s.told()]).toEqual([
      ['list of 2'],
      { saving: false, saveFailed: false, pending: false },
      0,
    ]);
  });

  it('found at start is written whole at once, without reading saving', () => {
    const s = setup({ docs: LONG, start: { changed: true } });
    expect([s.writes, s.status()]).toEqual([['list of 2'], { saving: false, saveFailed: false, pending: false }]);
  });

  it("follows another page's record in the place of this page's own with the next frame", () => {
    const s = setup({ docs: LONG });
    s.policy.edited('a');
    s.frame();
    s.policy.aloneReplaced('a');
    s.frame();
    s.policy.aloneReplaced('b');
    s.frame();
    expect(s.writes).toEqual(['a alone', 'list of 2']);
  });
});

describe('the set-aside notice', () => {
  it.each([
    ['told alone', null, { count: 2 }, { count: 2 }],
    ["added to an earlier start's", { count: 1 }, { count: 2 }, { count: 3 }],
    ['unknown when the earlier count is', { count: null }, { count: 2 }, { count: null }],
    ['unknown when its own count is', { count: 1 }, { count: null }, { count: null }],
  ] as const)('is %s, once the first write has copied everything aside', (_, earlier, trouble, told) => {
    const s = setup({ start: { earlier, trouble, changed: true } });
    expect(s.policy.setAside).toEqual(told);
    expect(s.notices).toEqual([told]);
    s.policy.dismissSetAside();
    expect([s.policy.setAside, s.notices.at(-1)]).toEqual([null, null]);
  });

  it('waits while what was found cannot be copied aside', () => {
    const s = setup({ start: { trouble: { count: 1 } } });
    s.state.setAsideDone = false;
    s.policy.edited('a');
    s.frame();
    expect([s.policy.setAside, s.notices]).toEqual([null, []]);
    s.state.setAsideDone = true;
    s.policy.edited('a');
    s.frame();
    expect(s.policy.setAside).toEqual({ count: 1 });
  });
});
