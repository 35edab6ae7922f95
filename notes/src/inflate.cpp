#include "inflate.hpp"

#include <algorithm>
#include <climits>
#include <vector>

// Only the zlib decoder: no image formats, no files, no failure texts (a global we never read).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_ZLIB
#define STBI_SUPPORT_ZLIB
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#include <stb_image.h>

namespace tulondo::notes {

namespace {
constexpr std::size_t kPadding = 8;
}

bool inflate_exactly(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
  // The decoder counts in int; entries are capped far below that, but a caller need not know.
  if (packed.size() > INT_MAX - kPadding || out.size() > INT_MAX)
    return false;
  // This decoder gives up on a code that starts within the last two bytes of its input, since
  // it expects the zlib trailer to follow the DEFLATE data, as it always does in a PNG. Raw
  // DEFLATE has no trailer: zero bytes stand in for it. They are never read as data, because
  // the stream's final block ends before them; a stream cut short may run on into them, and
  // then fails the exact size (and the caller's CRC-32).
  std::vector<char> input(packed.size() + kPadding, 0);
  std::copy(packed.begin(), packed.end(), input.begin());
  // A zero-length output still needs a place to point at.
  char none = 0;
  char *to = out.empty() ? &none : reinterpret_cast<char *>(out.data());
  const int got = stbi_zlib_decode_noheader_buffer(to, static_cast<int>(out.size()), input.data(),
                                                   static_cast<int>(input.size()));
  return got >= 0 && static_cast<std::size_t>(got) == out.size();
}

} // namespace tulondo::notes
