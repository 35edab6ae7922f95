// The document list as a value: each change answers the next list and leaves the one it was
// given, and the records it did not change, as they were.
import { describe, expect, it } from 'vitest';
import {
  currentOf,
  freeId,
  keepCurrent,
  laidOver,
  openList,
  othersExceed,
  recoverable,
  restored,
  takenUp,
  touched,
  withNew,
  without,
  type DocumentList,
  type DocumentRecord,
} from './documentList.ts';

const doc = (id: string, up = 1, latin = id): DocumentRecord => ({ id, title: id.toUpperCase(), latin, up });
const a = doc('a');
const b = doc('b');
const c = doc('c');
const abc: DocumentList = Object.freeze({ docs: Object.freeze([a, b, c]), curId: 'b' });

describe('the current document', () => {
  it.each([
    ['the current one', abc, b],
    ['the first when the current one is gone', { docs: [a, c], curId: 'b' }, a],
    ['an empty record without an id when there is none', { docs: [], curId: null }, doc('', 0)],
  ])('is %s', (_, list, expected) => {
    expect(currentOf(list)).toEqual(expected);
  });

  it.each([
    ['the one edited last time', 'c', 'c'],
    ['the first when that one is gone', 'x', 'a'],
    ['the first when what was stored is no id', 42, 'a'],
  ])('opens on %s', (_, lastCur, curId) => {
    expect(openList([a, b, c], lastCur).curId).toBe(curId);
  });

  it('opens an empty list on no document, and keeps the current one while it is there', () => {
    expect(openList([], 'a').curId).toBeNull();
    expect(keepCurrent(abc)).toBe(abc);
    expect(keepCurrent({ docs: [c, a], curId: 'b' }).curId).toBe('c');
    expect(keepCurrent({ docs: [], curId: 'b' }).curId).toBeNull();
  });
});

describe('making, deleting and putting back', () => {
  it('gives a new document an id of its time, the next free one on a clash', () => {
    expect(freeId([a], 7)).toBe('d7');
    expect(freeId([doc('d7'), doc('d8')], 7)).toBe('d9');
    expect(freeId([doc('d7')], 7, [doc('d8')])).toBe('d9');
  });

  it('puts a new document first, current', () => {
    const d = doc('d');
    expect(withNew(abc, d)).toEqual({ docs: [d, a, b, c], curId: 'd' });
  });

  it.each([
    ['the current one, the first remaining then current', 'b', [a, c], 'a', true],
    ['another one, the current one staying', 'c', [a, b], 'b', false],
  ])('deletes %s', (_, id, docs, curId, wasCurrent) => {
    const gone = without(abc, id)!;
    expect(gone.list).toEqual({ docs, curId });
    const index = abc.docs.findIndex((d) => d.id === id);
    expect(gone.deleted).toEqual({ doc: abc.docs[index], index, wasCurrent });
  });

  it('deletes nothing that is not there, and leaves no current document when the last one goes', () => {
    expect(without(abc, 'x')).toBeNull();
    expect(without({ docs: [a], curId: 'a' }, 'a')!.list).toEqual({ docs: [], curId: null });
  });

  it('puts a deleted document back in its place, at the end when the list shrank, once', () => {
    const gone = without(abc, 'b')!;
    expect(restored(gone.list, gone.deleted)).toEqual(abc);
    expect(restored({ docs: [c], curId: 'c' }, gone.deleted)).toEqual({ docs: [c, b], curId: 'b' });
    expect(restored(abc, gone.deleted)).toBeNull();
    const other = without(abc, 'c')!;
    expect(restored(other.list, other.deleted)!.curId).toBe('b');
  });
});

describe('an edit', () => {
  it('changes the given fields of the current document only, stamped with its time', () => {
    const next = touched(abc, { latin: 'new', title: undefined }, 9)!;
    expect(next.docs).toEqual([a, { ...b, latin: 'new', up: 9 }, c]);
    // The records not edited are the same records, whose stored text can be reused.
    expect(next.docs[0]).toBe(a);
    expect(next.docs[2]).toBe(c);
    expect(abc.docs[1]).toEqual(doc('b'));
  });

  it('changes nothing without a current document', () => {
    expect(touched({ docs: [a], curId: 'x' }, { latin: 'new' }, 9)).toBeNull();
  });
});

describe("another page's records", () => {
  it.each([
    ['a newer record', doc('b', 5, 'theirs'), [a, doc('b', 5, 'theirs'), c]],
    ['a record as old', doc('b', 1, 'theirs'), null],
    ['a record of no document here', doc('x', 5), null],
    ['no record', null, null],
  ])('lays %s over the list, or leaves the list itself', (_, record, expected) => {
    const docs = laidOver(abc.docs, record);
    if (expected === null) expect(docs).toBe(abc.docs);
    else expect(docs).toEqual(expected);
  });

  it.each([
    ['keeps mine where theirs is older', doc('b', 5, 'mine'), [a, doc('b', 5, 'mine')], true],
    ['takes theirs where it is as new', doc('b', 2, 'mine'), [a, doc('b', 2)], false],
    ['takes theirs whole without an edit of mine', undefined, [a, doc('b', 2)], false],
    ['does not bring back mine where theirs has deleted it', doc('c', 5), [a, doc('b', 2)], false],
  ])('taking up their list %s', (_, mine, docs, kept) => {
    expect(takenUp([a, doc('b', 2)], mine)).toEqual({ docs, kept });
  });
});

describe('recovering set-aside records', () => {
  it('adds each new title and text once, with a free id, and the time it had or now', () => {
    const added = recoverable(
      [a],
      [
        { title: 'A', latin: 'a', up: 3 },
        { title: 'New', latin: 'text', up: null },
        { title: '', latin: '', up: 4 },
        { title: 'New', latin: 'text', up: 5 },
        { title: 'Other', latin: 'text', up: 6 },
      ],
      100,
    );
    expect(added).toEqual([
      { id: 'd100', title: 'New', latin: 'text', up: 100 },
      { id: 'd101', title: 'Other', latin: 'text', up: 6 },
    ]);
  });
});

describe('the size of the other documents', () => {
  it.each([
    ['others at the limit', [doc('a', 1, 'x'.repeat(10)), doc('b', 1, 'y'.repeat(9))], false],
    ['others just over', [doc('a', 1, 'x'.repeat(10)), doc('b', 1, 'y'.repeat(10))], true],
    ['a long edited document alone', [doc('a', 1, 'x'.repeat(50)), doc('b', 1, '')], false],
  ])('tells %s apart', (_, docs, over) => {
    // Titles count too: "B" is one unit.
    expect(othersExceed(docs, 'a', 10)).toBe(over);
  });
});
