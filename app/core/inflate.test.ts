// @vitest-environment node
// The page's inflater as the note reader's module sees it: raw DEFLATE unpacked into a room of a
// given size, and what it answers when the stream does not fill that room exactly.

import { deflateRawSync, deflateSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { Inflated, inflateRawInto } from './inflate.ts';

const data = Uint8Array.from({ length: 5000 }, (_, i) => (i * 7 + (i >> 8)) & 0xff);
const packed = new Uint8Array(deflateRawSync(data));

// Unpacks into `room` bytes of a larger buffer and answers what came back, with the buffer, whose
// bytes past the room must stay as they were.
function into(stream: Uint8Array, room: number) {
  const buffer = new Uint8Array(room + 16).fill(0xa5);
  const answer = inflateRawInto(stream, buffer.subarray(0, room));
  return { answer, buffer };
}

describe('inflateRawInto', () => {
  it('unpacks a stream that fills its room exactly', () => {
    const { answer, buffer } = into(packed, data.length);
    expect(answer).toBe(Inflated.exactly);
    expect(buffer.subarray(0, data.length)).toEqual(data);
    expect(into(new Uint8Array(deflateRawSync(new Uint8Array(0))), 0).answer).toBe(Inflated.exactly);
  });

  it('stops at the end of a room too small, writing nothing past it', () => {
    for (const room of [0, 1, 4999]) {
      const { answer, buffer } = into(packed, room);
      expect(answer, `room ${room}`).toBe(Inflated.longer);
      expect(buffer.subarray(0, room)).toEqual(data.subarray(0, room));
      expect(buffer.subarray(room).every((b) => b === 0xa5), `room ${room}`).toBe(true);
    }
  });

  it('tells a stream that ends early from one that is damaged', () => {
    expect(into(packed, data.length + 1).answer).toBe(Inflated.shorter);
    const cases: [string, Uint8Array][] = [
      ['cut short', packed.subarray(0, packed.length >> 1)],
      ['empty', new Uint8Array(0)],
      ['zlib-wrapped', new Uint8Array(deflateSync(data))],
      ['reserved block type', Uint8Array.of(0x07, 0, 0, 0)],
    ];
    for (const [what, stream] of cases) expect(into(stream, data.length).answer, what).toBe(Inflated.damaged);
  });
});
