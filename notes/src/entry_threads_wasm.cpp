// The page's module runs on one thread: every entry is unpacked and taken in turn on the caller.
#include "entry_threads.hpp"

namespace tulondo::notes {

unsigned unpack_threads(std::size_t, std::uint64_t) {
  return 1;
}

unsigned recognise_threads(std::size_t, std::uint64_t) {
  return 1;
}

void unpack_in_order(std::size_t count, unsigned, const std::function<std::uint64_t(std::size_t)> &,
                     const std::function<void(std::size_t)> &unpack,
                     const std::function<bool(std::size_t)> &take) {
  for (std::size_t i = 0; i < count; ++i) {
    unpack(i);
    if (!take(i))
      return;
  }
}

} // namespace tulondo::notes
