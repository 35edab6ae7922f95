// JSON text for the commands' output.
#pragma once

#include <string>
#include <string_view>

namespace tulondo::cli {

// Appends `s` as a JSON string. Lone surrogates are escaped as \uXXXX, so nothing is lost.
void append_json_string(std::string &out, std::u16string_view s);

} // namespace tulondo::cli
