import { describe, expect, it } from 'vitest';
import { salvageDocuments } from './salvage.ts';

const rec = (n: number, latin = `mbote ${n}`) => ({ id: `d${n}`, title: `Doc ${n}`, latin, up: 1000 + n });
const back = (r: { title: string; latin: string; up: number }) => ({ title: r.title, latin: r.latin, up: r.up });

/** A small seeded generator, so that a failing case can be run again. */
function random(seed: number) {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13;
    s ^= s >>> 17;
    s ^= s << 5;
    return (s >>> 0) / 2 ** 32;
  };
}

describe('reading documents out of a damaged stored list', () => {
  it('takes the two whole records of a list cut in the middle of its third', () => {
    const text = JSON.stringify([rec(1), rec(2), rec(3)]);
    const cut = text.indexOf('"latin"', text.indexOf('"d3"'));
    expect(salvageDocuments(text.slice(0, cut + 5))).toEqual([back(rec(1)), back(rec(2))]);
  });

  it.each([
    ['a whole list', JSON.stringify([rec(1), rec(2)]), [back(rec(1)), back(rec(2))]],
    ['a single record', JSON.stringify(rec(4)), [back(rec(4))]],
    ['a single record cut short', JSON.stringify(rec(4)).slice(0, -3), []],
    ['brackets and quotes inside the texts', JSON.stringify([rec(5, 'a "}]," b \\ [{'), rec(6)]), [
      back(rec(5, 'a "}]," b \\ [{')),
      back(rec(6)),
    ]],
    ['a record whose inside is broken, then a good one', `[{"title":"x",latin:"y"},${JSON.stringify(rec(7))}]`, [
      back(rec(7)),
    ]],
    ['fields of the wrong type', '[{"id":5,"title":["no"],"latin":"kept","up":"soon"}]', [
      { title: '', latin: 'kept', up: null },
    ]],
    ['values that are not records', '[7,"text",null,[1],{"uuid":"x"},{"latin":"ba"}]', [
      { title: '', latin: 'ba', up: null },
    ]],
    ['a list that stops being one', `[${JSON.stringify(rec(1))} garbage ${JSON.stringify(rec(2))}]`, [back(rec(1))]],
    ['text of another shape', '{"format":9,"documents":[{"title":"a"}]}', []],
    ['not JSON at all', 'hello', []],
    ['nothing', '', []],
  ])('%s', (_, text, expected) => {
    expect(salvageDocuments(text)).toEqual(expected);
  });

  it('at every cut of a stored list, gives back exactly the records that end before the cut', () => {
    const next = random(25);
    for (let trial = 0; trial < 20; trial++) {
      const records = Array.from({ length: 1 + Math.floor(next() * 5) }, (_, i) =>
        rec(i, Array.from({ length: Math.floor(next() * 12) }, () => '\\"{}[],a é\n'[Math.floor(next() * 12)]).join('')),
      );
      const text = JSON.stringify(records);
      // Where each record's text ends in the list.
      const ends: number[] = [];
      let at = 1;
      for (const r of records) {
        at += JSON.stringify(r).length;
        ends.push(at);
        at += 1;
      }
      for (let cut = 0; cut <= text.length; cut++) {
        const whole = ends.filter((e) => e <= cut).length;
        expect(salvageDocuments(text.slice(0, cut)), `${text.slice(0, cut)}`).toEqual(records.slice(0, whole).map(back));
      }
    }
  });

  it('answers every garbled or hostile text with a list of records, at once', () => {
    const next = random(7);
    const base = JSON.stringify([rec(1), rec(2, 'nsango "nini"'), rec(3)]);
    const alphabet = '[]{}",:\\ \n0aé\u0000\ud800';
    const texts = [
      '['.repeat(200_000),
      '{'.repeat(200_000),
      '[' + '"\\'.repeat(50_000),
      '[' + ','.repeat(100_000) + ']',
      '[' + '{"title":"a"},'.repeat(20_000),
    ];
    for (let i = 0; i < 400; i++) {
      const chars = [...base];
      // Flip, drop or insert a few characters of a good list.
      for (let k = 0; k < 1 + Math.floor(next() * 4); k++) {
        const p = Math.floor(next() * chars.length);
        const ch = alphabet[Math.floor(next() * alphabet.length)]!;
        const op = Math.floor(next() * 3);
        if (op === 0) chars[p] = ch;
        else if (op === 1) chars.splice(p, 1);
        else chars.splice(p, 0, ch);
      }
      texts.push(chars.join(''));
      texts.push(Array.from({ length: Math.floor(next() * 60) }, () => alphabet[Math.floor(next() * alphabet.length)]).join(''));
    }
    for (const text of texts) {
      const found = salvageDocuments(text);
      expect(Array.isArray(found)).toBe(true);
      for (const r of found) {
        expect([typeof r.title, typeof r.latin]).toEqual(['string', 'string']);
        expect(r.up === null || Number.isFinite(r.up)).toBe(true);
      }
    }
    expect(salvageDocuments('[' + '{"title":"a"},'.repeat(20_000))).toHaveLength(20_000);
  });
});
