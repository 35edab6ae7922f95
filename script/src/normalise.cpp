// Normalising: the text as the tokeniser reads it, eight ASCII units at a time where it can,
// and the white space that divides its tokens.
#include "normalise.hpp"
#include "spelling_index.hpp"

#include <cstring>

namespace tulondo {

bool is_white_space_unit(char16_t u) {
  switch (u) {
  case 0x09:
  case 0x0A:
  case 0x0B:
  case 0x0C:
  case 0x0D:
  case 0x20:
  case 0xA0:
  case 0x1680:
  case 0x202F:
  case 0x205F:
  case 0x3000:
  case 0x2028:
  case 0x2029:
  case 0xFEFF:
    return true;
  default:
    return u >= 0x2000 && u <= 0x200A;
  }
}

namespace tokeniser {

namespace {

// Lower-cases four ASCII units at once: 0x20 is set in each lane that holds A to Z. No lane
// carries into the next, since each holds less than 0x80.
std::uint64_t lower_ascii_lanes(std::uint64_t w) {
  const std::uint64_t from_a = w + kLanes * (0x80 - u'A');     // bit 7 set from A on
  const std::uint64_t past_z = w + kLanes * (0x80 - u'Z' - 1); // bit 7 set after Z
  return w | (from_a & ~past_z & kLanes * 0x80) >> 2;
}

// Normalises `source` into `text`. Source offsets are written to `offsets` only from the first
// dropped unit on: until then every entry sits at its own index, which is most texts, and the
// tokeniser then needs no offset table at all. Answers whether that held to the end.
bool normalise_into(std::u16string_view source, std::u16string &text,
                    std::vector<std::uint32_t> &offsets) {
  // Sized once for the worst case (nothing dropped) and trimmed at the end. The spare capacity
  // lets the tokeniser pad the text without copying it.
  text.reserve(source.size() + kMaxSpellingUnits);
  text.resize(source.size());
  char16_t *out = text.data();
  std::uint32_t *off = nullptr;
  std::size_t k = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    // Runs of ASCII while nothing has been dropped, eight units at a time: the usual case.
    if (!off) {
      while (i + 8 <= source.size()) {
        std::uint64_t w0, w1;
        std::memcpy(&w0, source.data() + i, 8);
        std::memcpy(&w1, source.data() + i + 4, 8);
        if ((w0 | w1) & (kLanes * 0xFF80))
          break;
        w0 = lower_ascii_lanes(w0);
        w1 = lower_ascii_lanes(w1);
        std::memcpy(out + i, &w0, 8);
        std::memcpy(out + i + 4, &w1, 8);
        i += 8;
      }
      k = i;
      if (i == source.size())
        break;
    }
    char16_t u = source[i];
    if (u >= 0x80) {
      u = lower_unit(u);
      if (u >= 0x300 && u <= 0x36F && u != 0x327 && k > 0 && is_vowel(out[k - 1])) {
        // An accent on a vowel is dropped; the mark stays inside the vowel's token.
        if (!off) {
          offsets.resize(source.size() + 1);
          off = offsets.data();
          for (std::size_t j = 0; j < k; ++j)
            off[j] = static_cast<std::uint32_t>(j);
        }
        continue;
      }
      u = fold_lowered(u);
    } else if (u >= u'A' && u <= u'Z') {
      u = static_cast<char16_t>(u + 32);
    }
    out[k] = u;
    if (off)
      off[k] = static_cast<std::uint32_t>(i);
    ++k;
  }
  text.resize(k);
  if (!off)
    return true;
  off[k] = static_cast<std::uint32_t>(source.size());
  offsets.resize(k + 1);
  return false;
}

} // namespace

Normalised normalise_padded(std::u16string_view source, TokeniseScratch &scratch) {
  scratch.normalised.clear();
  scratch.offsets.clear();
  const bool identity = normalise_into(source, scratch.normalised, scratch.offsets);
  const std::size_t length = scratch.normalised.size();
  scratch.normalised.append(kMaxSpellingUnits, u'\0');
  return {std::u16string_view(scratch.normalised.data(), length), scratch.offsets.data(), identity};
}

} // namespace tokeniser

NormalisedText normalise(std::u16string_view source) {
  NormalisedText n;
  if (tokeniser::normalise_into(source, n.text, n.offsets)) {
    n.offsets.resize(n.text.size() + 1);
    for (std::size_t j = 0; j < n.offsets.size(); ++j)
      n.offsets[j] = static_cast<std::uint32_t>(j);
  }
  return n;
}

} // namespace tulondo
