// Reading Mandombe text back to Latin: the reverse map from glyphs to spellings, and the reader
// that puts an apostrophe wherever plain juxtaposition would read forward differently.
#include "tulondo/read_back.hpp"
#include "spelt_range.hpp"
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

struct ReverseMap {
  std::vector<std::u16string> coda_spellings; // canonical spelling + "n"
  std::vector<std::u16string> numeral_keys;
  std::array<std::u16string_view, kSpeltLast - kSpeltFirst + 1> by_cp{};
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
      else if (cp >= kSpeltFirst && cp <= kSpeltLast)
        slot = &m.by_cp[cp - kSpeltFirst];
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
  else if (cp >= kSpeltFirst && cp <= kSpeltLast)
    s = m.by_cp[cp - kSpeltFirst];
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

} // namespace tulondo
