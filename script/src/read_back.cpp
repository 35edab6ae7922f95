#include "tulondo/read_back.hpp"
#include "tulondo/divide.hpp"
#include "tulondo/syllables.hpp"
#include "tulondo/transliterate.hpp"
#include "tulondo/utf.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace tulondo {

namespace {

// Code points from U+E030 (numerals) to U+E7B2 (last coda), plus the plain full stop.
constexpr char32_t kFirst = kNumeralBase;
constexpr char32_t kLast = kCodaLast;

struct ReverseMap {
  std::vector<std::u16string> coda_spellings; // canonical spelling + "n"
  std::vector<std::u16string> numeral_keys;
  std::array<std::u16string_view, kLast - kFirst + 1> by_cp{};
  std::u16string_view full_stop;
  std::size_t size = 0;
};

const ReverseMap &reverse_map() {
  static const ReverseMap m = [] {
    ReverseMap m;
    m.numeral_keys.reserve(numeral_table().size());
    m.coda_spellings.reserve(nasal_coda_table().size());
    // An entry is never replaced once set, so the first spelling met wins: numerals, then the
    // Syllable table (canonical before aliases), then the codas.
    auto set = [&m](char32_t cp, std::u16string_view spelling) {
      std::u16string_view *slot = nullptr;
      if (cp == u'.')
        slot = &m.full_stop;
      else if (cp >= kFirst && cp <= kLast)
        slot = &m.by_cp[cp - kFirst];
      if (slot && slot->empty()) {
        *slot = spelling;
        ++m.size;
      }
    };
    for (const auto &n : numeral_table()) {
      m.numeral_keys.emplace_back(1, n.key);
      set(n.cp, m.numeral_keys.back());
    }
    for (const auto &e : syllable_table())
      set(e.cp, e.spelling);
    for (const auto &e : nasal_coda_table()) {
      m.coda_spellings.push_back(std::u16string(e.spelling) + u"n");
      set(e.cp, m.coda_spellings.back());
    }
    return m;
  }();
  return m;
}

} // namespace

std::optional<std::u16string_view> reverse_spelling(char32_t cp) {
  const ReverseMap &m = reverse_map();
  std::u16string_view s;
  if (cp == u'.')
    s = m.full_stop;
  else if (cp >= kFirst && cp <= kLast)
    s = m.by_cp[cp - kFirst];
  return s.empty() ? std::nullopt : std::optional(s);
}

std::size_t reverse_map_size() {
  return reverse_map().size;
}

namespace {

// One character of the input as read back: a glyph with its spelling, or a character passed
// through as it is.
struct Piece {
  std::size_t at = 0;           // where its text begins in the output
  char32_t cp = 0;              // the glyph, 0 for a character passed through
  std::u16string_view spelling; // empty for a character passed through
  std::u16string_view source;   // its units in the input
  bool apostrophe = false;      // an apostrophe is written before it
  bool raw = false;             // the glyph is written as itself, not spelled
  bool glyph() const { return cp != 0; }
  std::u16string_view written() const { return glyph() && !raw ? spelling : source; }
};

// A token starting at p is decided by the normalised text at p to p + 12 at most (a spelling of
// up to six letters, then the coda test's n and a spelling of up to six after it), so text
// appended 13 units or more after a token's start can no longer change it.
constexpr std::size_t kReach = 13;

// Reads the input forward, keeping the pieces of the last few units of the output, which are
// all that the next piece can merge with when the output is converted forward again.
class Reader {
public:
  explicit Reader(std::size_t size) { out_.reserve(size * 3); }

  void add(Piece piece) {
    const bool white = piece.source.size() == 1 && is_white_space_unit(piece.source[0]);
    piece.at = out_.size();
    bool glyphs = piece.glyph();
    for (const Piece &p : window_)
      glyphs = glyphs || p.glyph();
    window_.push_back(piece);
    write(window_.back());
    // Latin around no glyph stays as it is; white space never joins anything.
    if (glyphs && !white)
      separate();
    if (white) {
      window_.clear();
      return;
    }
    while (window_.size() > 1 && window_[1].at + kReach <= out_.size())
      window_.erase(window_.begin());
  }

  std::u16string take() { return std::move(out_); }

private:
  // The newest piece was written after the others as they were. Where converting the window
  // forward no longer gives the window's glyphs followed by the newest piece's, the piece is set
  // apart: by an apostrophe between two letters, which reads as a break and draws nothing, or,
  // where no apostrophe can stand (an accent after a vowel, an apostrophe typed next to a
  // glyph), by writing the glyph itself, which joins nothing on either side.
  void separate() {
    if (joins_plainly())
      return;
    Piece &last = window_.back();
    const std::size_t from = window_.front().at;
    std::u16string_view before(out_.data() + from, last.at - from);
    glyphs_of(before, expected_);
    glyphs_of(last.written(), scratch_);
    expected_ += scratch_;
    if (holds())
      return;

    const std::vector<Piece> plain = window_;
    const bool letters = last.at > from && is_letter_unit(lower_unit(out_[last.at - 1])) &&
                         is_letter_unit(lower_unit(last.written().front()));
    if (letters && (last.glyph() || window_[window_.size() - 2].glyph())) {
      last.apostrophe = true;
      rewrite(window_.size() - 1);
      if (holds())
        return;
      last.apostrophe = false;
    }
    // The newest glyph first, then the glyphs before it, nearest first.
    for (std::size_t k = window_.size(); k-- > 0;) {
      if (!window_[k].glyph() || window_[k].raw)
        continue;
      window_[k].raw = true;
      window_[k].apostrophe = false;
      if (k + 1 < window_.size())
        window_[k + 1].apostrophe = false;
      rewrite(k);
      if (holds())
        return;
    }
    // Only text that no conversion makes can get here; it is left as plainly written.
    window_ = plain;
    rewrite(0);
  }

  // The test of holds() before anything is set apart, made on fewer units: the tokens before a
  // place where the text divides do not depend on what follows it, so only the units from the
  // nearest such place before the newest piece need converting. Mostly that place is the start
  // of the newest piece itself, and nothing needs converting at all.
  bool joins_plainly() {
    const std::size_t at = window_.back().at;
    std::size_t from = at;
    while (from > window_.front().at && !tokenise_may_divide(out_[from - 1], out_[from]))
      --from;
    if (from == at)
      return true;
    // Glyphs spelled one after the other, the commonest case, depend on nothing else: each run
    // of them is converted once. A place where the text divides is never inside a spelling.
    std::size_t k = window_.size() - 1;
    while (k > 0 && window_[k].at > from)
      --k;
    bool plain = window_[k].at == from;
    run_.clear();
    for (std::size_t j = k; plain && j < window_.size(); ++j) {
      plain = window_[j].glyph() && !window_[j].raw && !window_[j].apostrophe;
      run_.push_back(static_cast<char16_t>(window_[j].cp)); // every glyph is in the first plane
    }
    if (!plain)
      return converts_apart(from, at);
    auto known = runs_.find(run_);
    if (known == runs_.end())
      known = runs_.emplace(run_, converts_apart(from, at)).first;
    return known->second;
  }

  // Whether the units from `from` on convert to the glyphs of those before `at` followed by the
  // glyphs of those after it.
  bool converts_apart(std::size_t from, std::size_t at) {
    const std::u16string_view text(out_.data() + from, out_.size() - from);
    glyphs_of(text.substr(0, at - from), expected_);
    glyphs_of(text.substr(at - from), scratch_);
    expected_ += scratch_;
    glyphs_of(text, scratch_);
    return scratch_ == expected_;
  }

  bool holds() {
    const std::size_t from = window_.front().at;
    glyphs_of(std::u16string_view(out_.data() + from, out_.size() - from), scratch_);
    return scratch_ == expected_;
  }

  void write(const Piece &p) {
    if (p.apostrophe)
      out_.push_back(u'\'');
    out_.append(p.written());
  }

  void rewrite(std::size_t k) {
    out_.resize(window_[k].at);
    for (std::size_t j = k; j < window_.size(); ++j) {
      window_[j].at = out_.size();
      write(window_[j]);
    }
  }

  // The Mandombe text of a few units, in buffers kept for the whole read.
  void glyphs_of(std::u16string_view text, std::u16string &glyphs) {
    mandombe_text(text, glyphs, tokenise_scratch_);
  }

  std::u16string out_;
  std::vector<Piece> window_;
  TokeniseScratch tokenise_scratch_;
  std::u16string expected_, scratch_;
  // Runs of glyphs as their code points: whether the last converts apart from those before it.
  std::unordered_map<std::u16string, bool> runs_;
  std::u16string run_;
};

} // namespace

// Each glyph is written as its spelling, and an apostrophe is put between two spellings, or a
// spelling and a letter passed through, exactly where plain juxtaposition would read forward
// differently (ban + a is bana = ba + na; c + a is ca = ka).
std::u16string read_back(std::u16string_view text) {
  Reader reader(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = text[i];
    std::size_t units = 1;
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    }
    Piece piece;
    piece.source = text.substr(i, units);
    if (auto spelling = reverse_spelling(cp)) {
      piece.cp = cp;
      piece.spelling = *spelling;
    }
    reader.add(piece);
    i += units;
  }
  return reader.take();
}

namespace {

// The glyphs as the streaming read back writes them: each spelling's bytes (every spelling is
// ASCII) in one word, so that eight are stored at once and the next spelling overwrites the rest.
struct Spelt {
  std::uint64_t bytes = 0;
  std::uint8_t size = 0;            // 0 for a code point that is no glyph
  std::uint8_t first = 0, last = 0; // its first and last byte
};

struct SpeltGlyphs {
  std::array<Spelt, kLast - kFirst + 1> by_cp{};
  // ASCII as read back writes it: a glyph's spelling (the full stop), or the character itself,
  // which converting looks at only from its own place on. An apostrophe looks at the letters
  // either side of it, and white space ends a word: neither is here.
  std::array<Spelt, 0x80> ascii{};
  std::array<bool, 0x80> ascii_white{};
  // tokenise_may_divide for two ASCII units, which is all that spellings hold, by the unit
  // before times 128 and the unit after; and a row of ones after them, for the start of a word.
  static constexpr unsigned kWordStart = 128;
  std::array<std::uint8_t, 129 * 128> divides{};

  SpeltGlyphs() {
    auto spell = [](char32_t cp, Spelt &spelt) {
      const auto spelling = reverse_spelling(cp);
      if (!spelling || spelling->size() + 1 > kReadBackUtf8PerUnit)
        return;
      char bytes[8] = {};
      for (std::size_t i = 0; i < spelling->size(); ++i) {
        if ((*spelling)[i] >= 0x80)
          return;
        bytes[i] = static_cast<char>((*spelling)[i]);
      }
      std::memcpy(&spelt.bytes, bytes, 8);
      spelt.size = static_cast<std::uint8_t>(spelling->size());
      spelt.first = static_cast<std::uint8_t>(bytes[0]);
      spelt.last = static_cast<std::uint8_t>(bytes[spelt.size - 1]);
    };
    for (char32_t cp = kFirst; cp <= kLast; ++cp)
      spell(cp, by_cp[cp - kFirst]);
    for (char16_t u = 0; u < 0x80; ++u) {
      ascii_white[u] = is_white_space_unit(u);
      if (u == u'\'' || ascii_white[u])
        continue;
      ascii[u].size = 1;
      ascii[u].bytes = u;
      ascii[u].first = ascii[u].last = static_cast<std::uint8_t>(u);
    }
    spell(u'.', ascii[u'.']);
    for (char16_t b = 0; b < 128; ++b)
      for (char16_t a = 0; a < 128; ++a)
        divides[b * 128u + a] = tokenise_may_divide(b, a);
    std::fill(divides.begin() + kWordStart * 128, divides.end(), std::uint8_t{1});
  }

  // What a unit reads back as, or none.
  const Spelt *of(char16_t u) const {
    const Spelt *spelt = nullptr;
    if (static_cast<char32_t>(u) - kFirst <= kLast - kFirst)
      spelt = &by_cp[u - kFirst];
    else if (u < 0x80)
      spelt = &ascii[u];
    return spelt && spelt->size ? spelt : nullptr;
  }
};

const SpeltGlyphs &spelt_glyphs() {
  static const SpeltGlyphs g;
  return g;
}

} // namespace

// Whether the tokens of a few spelt units begin at every place where a glyph's spelling does,
// decided once per text in a table of fixed size whose entries are replaced as others come.
struct ReadBackScratch::State {
  static constexpr std::size_t kKeyUnits = 8; // runs of more units than this are not kept
  static constexpr std::size_t kBits = 14;
  struct Entry {
    std::uint64_t units[kKeyUnits / 4]; // the run's units of text, zeros after them
    std::uint8_t size;                  // of the run in units; 0 for an entry never filled
    bool aligned;
  };
  std::vector<Entry> entries = std::vector<Entry>(std::size_t{1} << kBits, Entry{});
  TokeniseScratch tokenise;
  std::vector<Token> tokens;
  std::u16string text, fallback;

  // A run of `size` units of text, given as `units` when there are at most kKeyUnits of them,
  // was spelt as `bytes`, where `starts` has a bit for each offset at which the spelling of
  // one of them begins, bit 0 among them.
  bool aligned(const std::uint64_t (&units)[kKeyUnits / 4], std::size_t size, const char *bytes,
               std::size_t bytes_size, std::uint64_t starts) {
    if (size > kKeyUnits)
      return tokens_begin_at(bytes, bytes_size, starts);
    const std::uint64_t mixed =
        (units[0] * 0x9E3779B97F4A7C15ull ^ units[1] * 0xC2B2AE3D27D4EB4Full ^ size) *
        0xFF51AFD7ED558CCDull;
    Entry &first = entries[mixed >> (64 - kBits)];
    Entry &second = entries[mixed >> 20 & (entries.size() - 1)];
    auto holds = [&](const Entry &e) {
      return e.units[0] == units[0] && e.units[1] == units[1] && e.size == size;
    };
    if (holds(first))
      return first.aligned;
    if (holds(second))
      return second.aligned;
    Entry &free = first.size == 0 ? first : second;
    free.units[0] = units[0];
    free.units[1] = units[1];
    free.size = static_cast<std::uint8_t>(size);
    free.aligned = tokens_begin_at(bytes, bytes_size, starts);
    return free.aligned;
  }

  bool tokens_begin_at(const char *bytes, std::size_t size, std::uint64_t starts) {
    text.assign(bytes, bytes + size);
    tulondo::tokenise(text, tokens, tokenise);
    std::uint64_t begun = 0; // spellings begin in the first 64 bytes only
    for (const Token &t : tokens)
      if (t.at < 64)
        begun |= std::uint64_t{1} << t.at;
    return (starts & ~begun) == 0;
  }
};

ReadBackScratch::ReadBackScratch() : state_(std::make_unique<State>()) {}
ReadBackScratch::~ReadBackScratch() = default;
ReadBackScratch::State &ReadBackScratch::state() {
  return *state_;
}

// Read back starts afresh after every white-space unit, which it copies as it is, so each word
// reads back on its own. A word of glyphs and ASCII characters is spelt as it comes, and it
// stays so when the tokens of what was written begin where each glyph's spelling and each
// character does: then the text from any such start or any place where the text divides, up to
// the end of a glyph's spelling, converts to the glyphs of its two parts on either side of that
// spelling's start, which is the reader's test, so the reader would set nothing apart.
// Spellings meet where the text divides most of the time, and the tokens on either side of such
// a place are those of each side alone, so only the runs between such places are tokenised,
// each once per text. Any other word (one with an apostrophe to set, a glyph to leave as it
// is, a character beyond ASCII) is written again by read_back.
char *write_read_back_utf8(std::u16string_view text, char *out, ReadBackScratch &scratch) {
  const SpeltGlyphs &g = spelt_glyphs();
  ReadBackScratch::State &state = scratch.state();
  const char16_t *s = text.data();
  const std::size_t n = text.size();
  // A run of spellings with nowhere to divide longer than this is left to read_back.
  constexpr std::size_t kLongestRun = 64;
  for (std::size_t i = 0; i < n;) {
    const std::size_t word = i;
    char *const word_out = out;
    // The run of spellings that the last glyph ends: where it begins in the word's output, a
    // bit for each spelling's start in it, and its units of text.
    std::size_t run = 0;
    std::uint64_t starts = 0;
    std::size_t units = 0;
    std::uint64_t key[ReadBackScratch::State::kKeyUnits / 4] = {};
    unsigned before = SpeltGlyphs::kWordStart; // the last byte written in the word
    bool plain = true;
    for (; i < n; ++i) {
      const char16_t u = s[i];
      const Spelt *spelt = g.of(u);
      if (!spelt) {
        plain = u < 0x80 ? g.ascii_white[u] : is_white_space_unit(u);
        break;
      }
      const std::size_t at = static_cast<std::size_t>(out - word_out);
      std::memcpy(out, &spelt->bytes, 8);
      out += spelt->size;
      const bool divides = g.divides[before * 128 + spelt->first];
      before = spelt->last;
      if (divides) {
        if (units > 1 && !state.aligned(key, units, word_out + run, at - run, starts)) {
          plain = false;
          break;
        }
        run = at;
        starts = 1;
        units = 1;
        key[0] = u;
        key[1] = 0;
      } else if (at - run < kLongestRun) {
        starts |= std::uint64_t{1} << (at - run);
        if (units < ReadBackScratch::State::kKeyUnits)
          key[units / 4] |= std::uint64_t{u} << 16 * (units % 4);
        ++units;
      } else {
        plain = false;
        break;
      }
    }
    const std::size_t end = static_cast<std::size_t>(out - word_out);
    if (plain && units > 1 && !state.aligned(key, units, word_out + run, end - run, starts))
      plain = false;
    if (!plain) {
      while (i < n && !is_white_space_unit(s[i]))
        ++i;
      state.fallback = read_back(text.substr(word, i - word));
      out = encode_utf8(state.fallback, word_out);
    }
    if (i < n) {
      if (s[i] < 0x80)
        *out++ = static_cast<char>(s[i]);
      else
        out = encode_utf8(text.substr(i, 1), out);
      ++i;
    }
  }
  return out;
}

} // namespace tulondo
