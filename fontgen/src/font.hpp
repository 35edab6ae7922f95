// MandombeSingle assembled: every mapped code point drawn by the grammar and outlined.
#pragma once

#include "truetype.hpp"

#include <cstdint>
#include <vector>

namespace tulondo::fontgen {

inline constexpr const char *kFamily = "MandombeSingle";
inline constexpr const char *kCopyright = "Copyright 2026 The Tulondo developers";
inline constexpr const char *kLicense =
    "This Font Software is licensed under the SIL Open Font License, Version 1.1. This license "
    "is available with a FAQ at: https://openfontlicense.org";
inline constexpr const char *kLicenseUrl = "https://openfontlicense.org";

// Glyph 0 is .notdef; glyph i + 1 draws font_code_points()[i].
FontSource mandombe_single_source();
std::vector<std::uint8_t> mandombe_single();

} // namespace tulondo::fontgen
