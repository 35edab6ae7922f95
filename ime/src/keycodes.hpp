// Key positions: the Linux input event code of a key (what IBus hands an engine as its keycode)
// to the KeyboardEvent.code name the physical Basa mapping is written in.
#pragma once

#include <string_view>

namespace tulondo::ime {

// The name of the key at that position, or empty for a key the mapping has no use for.
std::string_view code_of_keycode(unsigned keycode);
// The reverse, for tests and benchmarks that press keys by name; 0 for an unknown name.
unsigned keycode_of_code(std::string_view code);

} // namespace tulondo::ime
