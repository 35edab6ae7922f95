// What the font fuzzer draws, shared with its seed generator, which keeps these glyphs' outlines.
#pragma once

namespace tulondo::ink::fuzzing {

// Two syllables, a vowelled one, the last syllable, a numeral and a coda syllable.
inline constexpr char16_t kCodePoints[] = {0xE400, 0xE401, 0xE405, 0xE5C8, 0xE030, 0xE600};

} // namespace tulondo::ink::fuzzing
