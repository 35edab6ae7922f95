#pragma once

#include <cstdint>
#include <span>

namespace tulondo::cli {

// The bytes of MandombeSingle.ttf as the build generated it.
std::span<const std::uint8_t> embedded_font();

} // namespace tulondo::cli
