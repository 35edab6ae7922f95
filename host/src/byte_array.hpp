#pragma once
// Reading the bytes of a save from the forms the command channel carries them in.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tulondo {

// The bytes of a JSON array whose every element is an integer from 0 to 255 ("[104,105]");
// nullopt for anything else (fractions, exponents, signs, texts, null, nesting).
std::optional<std::vector<std::uint8_t>> bytes_from_json_array(std::string_view json);

// The bytes of standard Base64 text with padding; nullopt when it is not exactly that.
std::optional<std::vector<std::uint8_t>> bytes_from_base64(std::string_view text);

} // namespace tulondo
