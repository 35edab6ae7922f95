// The C interface of the script engine inside the page's WebAssembly module.
//
// The page never holds C++ objects. Text goes in as UTF-16 code units that the page writes into
// the module's text input (tl_input, boundary.cpp); every operation then reads the first `len`
// units of it. Results come back in module-owned output buffers that the page reads through
// typed-array views right after the call:
//
//   - tl_tokenise fills the record buffer (tl_records) with two uint32 per token:
//       [0] at   — source offset of the token's first code unit
//       [1] bits 0–15 cp, 16–19 kind, 20 coda, 21–30 hue + 1 (0 when the zita has no group)
//     A token ends where the next one starts (tokens cover the text without gaps), and the last
//     one at the end of the text, so no end offset is stored.
//   - every operation answering text writes UTF-16 units to the unit buffer (tl_units) and
//     returns how many it wrote; structured answers are flattened into that buffer as
//     length-prefixed strings, in the layout given at each function.
//
// Buffers, the tokeniser's working buffers among them, grow geometrically and are reused, so
// re-tokenising text on every keystroke allocates nothing once they have reached its size. A
// call may grow the wasm memory, which detaches the page's old views: the page re-reads
// pointers after every call.
//
// Texts are at most tl_max_text_units() code units: tl_input refuses a larger text by answering
// a null pointer, and every call given a longer length answers kRefused; so does a call whose
// answer would not fit its length-prefixed layout.
//
// The module is single-threaded, like the page that drives it; the buffers below are the only
// state and belong to the boundary, not to the script engine.

#include <tulondo/learn.hpp>
#include <tulondo/physical_basa.hpp>
#include <tulondo/read_back.hpp>
#include <tulondo/recogniser.hpp>
#include <tulondo/syllables.hpp>
#include <tulondo/transliterate.hpp>
#include <tulondo/utf.hpp>

#include "boundary.hpp"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using tulondo::Token;
using tulondo::wasm::fits;
using tulondo::wasm::input_units;
using tulondo::wasm::reserve_for;

static_assert(tulondo::kCodaLast <= 0xFFFF, "zita code points must fit the 16-bit cp field");

constexpr std::uint32_t kKindShift = 16;
constexpr std::uint32_t kCodaBit = 1u << 20;
constexpr std::uint32_t kHueShift = 21;

// The answer of a call that refused its arguments or could not lay out its answer.
constexpr std::uint32_t kRefused = 0xFFFFFFFF;

std::vector<Token> g_tokens;
tulondo::TokeniseScratch g_scratch;
std::vector<std::uint32_t> g_records;
std::u16string g_units;
bool g_unit_overflow = false; // a length-prefixed string of the answer was too long for its prefix

void put_unit(char16_t unit) {
  g_units.push_back(unit);
}

void put_string(std::u16string_view text) {
  if (text.size() > 0xFFFF) {
    g_unit_overflow = true;
    return;
  }
  put_unit(static_cast<char16_t>(text.size()));
  g_units.append(text);
}

// Starts an answer laid out in the unit buffer.
void begin_flattened() {
  g_units.clear();
  g_unit_overflow = false;
}

// Our own tables hold ASCII or well-formed UTF-8, so decoding cannot fail; should it ever, the
// string is left empty rather than half-converted.
std::u16string from_utf8(std::string_view text) {
  auto decoded = tulondo::utf8_to_utf16(text);
  if (auto *units = std::get_if<std::u16string>(&decoded)) {
    return std::move(*units);
  }
  return {};
}

void put_utf8(std::string_view text) {
  put_string(from_utf8(text));
}

std::uint32_t answer(std::u16string_view text) {
  if (text.size() >= kRefused) {
    g_units.clear();
    return kRefused;
  }
  g_units.assign(text);
  return static_cast<std::uint32_t>(g_units.size());
}

std::uint32_t answer_flattened() {
  return g_unit_overflow ? kRefused : static_cast<std::uint32_t>(g_units.size());
}

// Consonant keys reach the engine as one ASCII character; anything else names no consonant.
bool is_ascii(std::int32_t unit) {
  return unit > 0 && unit < 0x80;
}

} // namespace

extern "C" {

// ---- answer buffers ----------------------------------------------------------------------

EMSCRIPTEN_KEEPALIVE const std::uint32_t *tl_records() {
  return g_records.data();
}
EMSCRIPTEN_KEEPALIVE const char16_t *tl_units() {
  return g_units.data();
}
// How many units the last call left in the unit buffer, for calls that answer something else.
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_units_length() {
  return static_cast<std::uint32_t>(g_units.size());
}

// ---- transliterator ----------------------------------------------------------------------

// Tokens of the input; answers the token count, records in tl_records.
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_tokenise(std::uint32_t len) {
  if (!fits(len)) {
    return kRefused;
  }
  tulondo::tokenise(input_units(len), g_tokens, g_scratch);
  reserve_for(g_records, g_tokens.size() * 2);
  std::uint32_t *out = g_records.data();
  for (const Token &token : g_tokens) {
    const std::uint32_t hue = token.hue < 0 ? 0u : static_cast<std::uint32_t>(token.hue) + 1;
    *out++ = token.at;
    *out++ = (static_cast<std::uint32_t>(token.cp) & 0xFFFF) |
             (static_cast<std::uint32_t>(token.kind) << kKindShift) | (token.coda ? kCodaBit : 0u) |
             (hue << kHueShift);
  }
  return static_cast<std::uint32_t>(g_tokens.size());
}

// The normalised text: its n units, then n + 1 source offsets as pairs of units (low, high).
// Answers n.
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_normalise(std::uint32_t len) {
  if (!fits(len)) {
    return kRefused;
  }
  const tulondo::NormalisedText normalised = tulondo::normalise(input_units(len));
  g_units.assign(normalised.text);
  for (std::uint32_t offset : normalised.offsets) {
    put_unit(static_cast<char16_t>(offset & 0xFFFF));
    put_unit(static_cast<char16_t>(offset >> 16));
  }
  return static_cast<std::uint32_t>(normalised.text.size());
}

EMSCRIPTEN_KEEPALIVE std::uint32_t tl_mandombe_text(std::uint32_t len) {
  if (!fits(len)) {
    return kRefused;
  }
  return answer(tulondo::mandombe_text(input_units(len)));
}

// Layout: stem, option count, then per option its vowel unit and its key. Answers 0 for none
// (an answer always has a stem of two letters or more).
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_glide_completion(std::uint32_t len) {
  begin_flattened();
  if (!fits(len)) {
    return kRefused;
  }
  const auto completion = tulondo::glide_completion(input_units(len));
  if (!completion) {
    return 0;
  }
  put_string(completion->stem);
  put_unit(static_cast<char16_t>(completion->opts.size()));
  for (const tulondo::GlideOption &option : completion->opts) {
    put_unit(option.v);
    put_string(option.key);
  }
  return answer_flattened();
}

// ---- reading back ------------------------------------------------------------------------

EMSCRIPTEN_KEEPALIVE std::uint32_t tl_read_back(std::uint32_t len) {
  if (!fits(len)) {
    return kRefused;
  }
  return answer(tulondo::read_back(input_units(len)));
}

// ---- syllable inventory and groups -------------------------------------------------------

EMSCRIPTEN_KEEPALIVE std::uint32_t tl_syllable_spelling_count() {
  return static_cast<std::uint32_t>(tulondo::syllable_table().size());
}

// Layout: glyph text, then spelling. Answers the hue, or -1 when the syllable has none.
EMSCRIPTEN_KEEPALIVE std::int32_t tl_compose_syllable(std::int32_t consonant, std::int32_t vowel,
                                                      std::int32_t nasal) {
  begin_flattened();
  const tulondo::Vowel v =
      is_ascii(vowel) ? tulondo::Vowel{static_cast<char>(vowel)} : tulondo::Vowel{};
  const tulondo::ComposedSyllable composed =
      tulondo::compose_syllable(static_cast<char>(consonant), v, nasal != 0);
  put_string(composed.g);
  put_utf8(composed.latin);
  return composed.hue ? *composed.hue : -1;
}

// Index of the group holding the consonant key, or -1.
EMSCRIPTEN_KEEPALIVE std::int32_t tl_group_of_consonant(std::int32_t consonant) {
  if (!is_ascii(consonant)) {
    return -1;
  }
  const auto group = tulondo::group_of_consonant(static_cast<char>(consonant));
  return group ? *group : -1;
}

EMSCRIPTEN_KEEPALIVE std::uint32_t tl_consonant_spelling(std::int32_t consonant) {
  return answer(from_utf8(tulondo::consonant_spelling(static_cast<char>(consonant))));
}

EMSCRIPTEN_KEEPALIVE std::int32_t tl_has_bare_syllable(std::int32_t consonant) {
  return is_ascii(consonant) && tulondo::has_bare_syllable(static_cast<char>(consonant)) ? 1 : 0;
}

// The nasal form of the spelling in the input buffer.
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_nasal_form(std::uint32_t len) {
  if (!fits(len)) {
    return kRefused;
  }
  return answer(from_utf8(tulondo::nasal_form(tulondo::utf16_to_utf8(input_units(len)))));
}

// The Nasal form map's own entry for the spelling in the input buffer: its length, written to
// the unit buffer, or -1 when the spelling has no entry (only the "n" prefix rule would apply).
EMSCRIPTEN_KEEPALIVE std::int32_t tl_nasal_form_entry(std::uint32_t len) {
  const auto entry = tulondo::nasal_form_entry(tulondo::utf16_to_utf8(input_units(len)));
  if (!entry) {
    g_units.clear();
    return -1;
  }
  return static_cast<std::int32_t>(answer(from_utf8(*entry)));
}

// Group number × 8 + tempo, or -1 when the code point has no group.
EMSCRIPTEN_KEEPALIVE std::int32_t tl_group_position(std::uint32_t cp) {
  const auto position = tulondo::group_position(static_cast<char32_t>(cp));
  return position ? position->g * 8 + position->tempo : -1;
}

// The Numeral table's code point for a key, or -1.
EMSCRIPTEN_KEEPALIVE std::int32_t tl_numeral_cp(std::uint32_t key) {
  if (key > 0xFFFF) {
    return -1;
  }
  const auto cp = tulondo::numeral_cp(static_cast<char16_t>(key));
  return cp ? static_cast<std::int32_t>(*cp) : -1;
}

// Tables, read once when the page loads the module.

EMSCRIPTEN_KEEPALIVE std::uint32_t tl_group_count() {
  return static_cast<std::uint32_t>(tulondo::group_table().size());
}

// Layout: name, family, the five consonant keys, the five vowel keys, then one unit each for
// the order (0 CV, 1 VC), the bare key and the hue.
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_group(std::uint32_t index) {
  begin_flattened();
  const auto groups = tulondo::group_table();
  if (index >= groups.size()) {
    return 0;
  }
  const tulondo::Group &group = groups[index];
  put_utf8(group.n);
  put_utf8(group.fam);
  put_utf8(std::string_view(group.cons.data(), group.cons.size()));
  put_utf8(std::string_view(group.vk.data(), group.vk.size()));
  put_unit(group.order == tulondo::Order::CV ? 0 : 1);
  put_unit(static_cast<char16_t>(group.nv));
  put_unit(static_cast<char16_t>(group.hue));
  return answer_flattened();
}

// Layout: count, then per family its name and hue.
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_families() {
  begin_flattened();
  const auto families = tulondo::family_table();
  put_unit(static_cast<char16_t>(families.size()));
  for (const tulondo::Family &family : families) {
    put_utf8(family.name);
    put_unit(static_cast<char16_t>(family.hue));
  }
  return answer_flattened();
}

// Layout: count, then each label.
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_tempo_labels() {
  begin_flattened();
  const auto labels = tulondo::tempo_labels();
  put_unit(static_cast<char16_t>(labels.size()));
  for (std::string_view label : labels) {
    put_utf8(label);
  }
  return answer_flattened();
}

EMSCRIPTEN_KEEPALIVE std::uint32_t tl_vowel_order() {
  return answer(from_utf8(tulondo::kVowelOrder));
}

// Layout: count, then per key of the physical Basa mapping its code, its text (empty for the key
// that types nothing) and its text with Shift.
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_physical_basa() {
  begin_flattened();
  const auto keys = tulondo::physical_basa_table();
  put_unit(static_cast<char16_t>(keys.size()));
  for (const tulondo::PhysicalBasaKey &key : keys) {
    put_utf8(key.code);
    put_utf8(key.text);
    put_utf8(key.shifted);
  }
  return answer_flattened();
}

// Layout: count, then per candidate its glyph text and spelling.
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_recogniser_candidates() {
  begin_flattened();
  const std::vector<tulondo::Candidate> candidates = tulondo::recogniser_candidates();
  put_unit(static_cast<char16_t>(candidates.size()));
  for (const tulondo::Candidate &candidate : candidates) {
    put_string(candidate.glyph);
    put_utf8(candidate.latin);
  }
  return answer_flattened();
}

// ---- learning ----------------------------------------------------------------------------

// Distractors for the spelling in the input buffer; `cp` < 0 means no code point. Layout: count,
// then each spelling.
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_pick_distractors(std::uint32_t len, std::int32_t cp) {
  begin_flattened();
  if (!fits(len)) {
    return kRefused;
  }
  const std::optional<char32_t> code_point =
      cp < 0 ? std::nullopt : std::optional<char32_t>(static_cast<char32_t>(cp));
  const auto picked = tulondo::pick_distractors(input_units(len), code_point);
  put_unit(static_cast<char16_t>(picked.size()));
  for (std::u16string_view spelling : picked) {
    put_string(spelling);
  }
  return answer_flattened();
}

} // extern "C"
