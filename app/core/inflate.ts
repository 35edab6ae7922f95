// The page's DEFLATE inflater, which the wasm module imports for the note reader
// (notes/src/inflate_wasm.cpp): pako, a port of zlib, driven through its zlib interface so that
// it unpacks straight into the module's memory and stops, as zlib does, where the room ends.

import { ZStream, Z_BUF_ERROR, Z_FINISH, Z_OK, Z_STREAM_END, zlibInflate, zlibInflateEnd, zlibInflateInit2 } from 'pako';

/** What inflateRawInto found, as the numbers the module reads. */
export const Inflated = {
  /** The stream ended with the room full. */
  exactly: 0,
  /** The stream goes on past the room's end. */
  longer: 1,
  /** The stream ended before the room was full. */
  shorter: 2,
  /** Not a valid DEFLATE stream, or cut short. */
  damaged: 3,
} as const;
export type Inflated = (typeof Inflated)[keyof typeof Inflated];

/**
 * Unpacks the raw DEFLATE stream `packed` (no zlib or gzip wrapping) into `out`, never writing
 * past its end however much more the stream holds.
 */
export function inflateRawInto(packed: Uint8Array, out: Uint8Array<ArrayBuffer>): Inflated {
  const z = new ZStream();
  // Negative window bits: raw DEFLATE, with the largest window.
  if (zlibInflateInit2(z, -15) !== Z_OK) return Inflated.damaged;
  z.input = packed;
  z.next_in = 0;
  z.avail_in = packed.length;
  z.output = out;
  z.next_out = 0;
  z.avail_out = out.length;
  const status = zlibInflate(z, Z_FINISH);
  zlibInflateEnd(z);
  if (status === Z_STREAM_END) return z.avail_out === 0 ? Inflated.exactly : Inflated.shorter;
  if (status === Z_BUF_ERROR && z.avail_out === 0) return Inflated.longer;
  return Inflated.damaged;
}

/**
 * The module's `tulondo` imports. `memory` answers the module's memory once it is instantiated;
 * the imports are only called after that.
 */
export function inflateImports(memory: () => WebAssembly.Memory): WebAssembly.ModuleImports {
  return {
    inflate_raw: (packed: number, packedLength: number, out: number, outLength: number): number => {
      const buffer = memory().buffer as ArrayBuffer;
      return inflateRawInto(
        new Uint8Array(buffer, packed, packedLength),
        new Uint8Array(buffer, out, outLength),
      );
    },
  };
}
