// Unpacking the points entries of a note on several threads while the caller reads them in
// archive order, and recognising its blocks the same way. Natively the entries are inflated by worker threads (entry_threads_native.cpp);
// the page's module has no threads and does everything on the caller (entry_threads_wasm.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tulondo::notes {

// How many threads should unpack `entries` entries of `bytes` in all: 1 (the caller alone) for
// a single entry or a small note, where starting threads costs more than it saves, and always
// in the page's module.
unsigned unpack_threads(std::size_t entries, std::uint64_t bytes);

// How many threads should recognise `blocks` blocks of `points` points in all: every processor
// (up to a bound) for a note large enough to be worth it, else 1; always 1 in the page's module.
unsigned recognise_threads(std::size_t blocks, std::uint64_t points);

// Calls `unpack(i)` for every i below `count` on up to `threads` threads, and `take(i)` on the
// calling thread for each i in turn, once `unpack(i)` has returned; `take` answering false stops
// there (entries not yet begun are never unpacked). Unpacking runs ahead of `take` by a bounded
// number of bytes, entry i counting `size(i)`. Everything `unpack(i)` wrote is visible to
// `take(i)`; no two calls share an i.
void unpack_in_order(std::size_t count, unsigned threads,
                     const std::function<std::uint64_t(std::size_t)> &size,
                     const std::function<void(std::size_t)> &unpack,
                     const std::function<bool(std::size_t)> &take);

} // namespace tulondo::notes
