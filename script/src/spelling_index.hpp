// A static open-addressing table over spellings packed into one integer: each code unit of a
// spelling takes five bits (a–z are 1–26, ç is 27), so the at most six units of a key fit in 30
// bits. The table holds every key of the Syllable and Nasal-coda tables and every proper prefix
// of one, so the longest match is found by walking forward and stopping as soon as the text can
// no longer extend a key.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tulondo {

inline constexpr int kMaxSpellingUnits = 6;

// 0 for a unit that occurs in no spelling.
constexpr std::uint32_t spelling_code(char16_t unit) {
  if (unit >= u'a' && unit <= u'z')
    return unit - u'a' + 1;
  return unit == u'\u00e7' ? 27 : 0;
}

struct SpellingSlot {
  std::uint32_t key = 0; // 0 marks an empty slot
  char32_t syllable = 0; // Syllable-table code point, 0 when the packed text is only a prefix
  char32_t coda = 0;     // Nasal-coda-table code point, or 0
  std::int16_t syllable_hue = -1; // group hues, -1 for none (filled in by the tables)
  std::int16_t coda_hue = -1;
  bool extends = false; // some longer key begins with this one
};

class SpellingIndex {
public:
  // Keys of one or two units pack below 1024 and are looked up directly; longer ones are hashed.
  static constexpr std::uint32_t kDirect = 1024;
  static constexpr std::size_t kSlots = 2048; // a power of two, well above the longer prefixes

  const SpellingSlot *find_packed(std::uint32_t key) const {
    if (key < kDirect)
      return direct_[key].key ? &direct_[key] : nullptr;
    for (std::uint32_t h = hash(key);; h = (h + 1) & (kSlots - 1)) {
      const SpellingSlot &s = slots_[h];
      if (s.key == key)
        return &s;
      if (s.key == 0)
        return nullptr;
    }
  }

  // The slot of a key of one or two units (packed below kDirect); empty slots have key 0.
  const SpellingSlot &direct(std::uint32_t key) const { return direct_[key]; }

  const SpellingSlot *find(std::u16string_view spelling) const {
    std::uint32_t key = 0;
    if (spelling.empty() || spelling.size() > kMaxSpellingUnits)
      return nullptr;
    for (char16_t u : spelling) {
      std::uint32_t c = spelling_code(u);
      if (!c)
        return nullptr;
      key = key << 5 | c;
    }
    return find_packed(key);
  }

  void add_syllable(std::u16string_view spelling, char32_t cp) { insert(spelling)->syllable = cp; }
  void add_coda(std::u16string_view spelling, char32_t cp) { insert(spelling)->coda = cp; }

  template <typename F> void for_each_slot(F &&f) {
    for (auto &s : direct_)
      if (s.key)
        f(s);
    for (auto &s : slots_)
      if (s.key)
        f(s);
  }

private:
  static std::uint32_t hash(std::uint32_t key) {
    return (key * 2654435761u) >> (32 - 11); // Fibonacci hashing into 2048 slots
  }

  SpellingSlot *slot_for(std::uint32_t key) {
    if (key < kDirect) {
      direct_[key].key = key;
      return &direct_[key];
    }
    for (std::uint32_t h = hash(key);; h = (h + 1) & (kSlots - 1)) {
      SpellingSlot &s = slots_[h];
      if (s.key == key || s.key == 0) {
        s.key = key;
        return &s;
      }
    }
  }

  SpellingSlot *insert(std::u16string_view spelling) {
    std::uint32_t key = 0;
    SpellingSlot *slot = nullptr;
    for (std::size_t k = 0; k < spelling.size(); ++k) {
      if (slot)
        slot->extends = true;
      key = key << 5 | spelling_code(spelling[k]);
      slot = slot_for(key);
    }
    return slot;
  }

  std::array<SpellingSlot, kDirect> direct_{};
  std::array<SpellingSlot, kSlots> slots_{};
};

const SpellingIndex &spelling_index();

} // namespace tulondo
