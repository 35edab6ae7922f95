#include "token_json.hpp"
#include "json.hpp"

#include "tulondo/utf.hpp"

#include <charconv>
#include <cstring>

namespace tulondo::cli {

namespace {

void append_number(std::string &out, std::uint64_t n) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// Everything of a token's object before the digits of its `at`: `{"g":...,"at":`.
void append_token_head(std::string &out, const Token &t, std::u16string_view slice) {
  out += "{\"g\":";
  switch (t.kind) {
  case TokenKind::nl:
    out += "\"\\n\"";
    break;
  case TokenKind::sp:
    out += "\" \"";
    break;
  case TokenKind::brk:
    out += "\"\"";
    break;
  case TokenKind::pua:
  case TokenKind::zita: {
    std::u16string glyph;
    append_code_point(glyph, t.cp);
    append_json_string(out, glyph);
    break;
  }
  default:
    append_json_string(out, slice);
  }
  out += ",\"latin\":";
  if (t.kind == TokenKind::nl)
    out += "\"line break\"";
  else if (t.kind == TokenKind::sp)
    out += "\"space\"";
  else
    append_json_string(out, slice);
  out += ",\"kind\":\"";
  out += token_kind_name(t.kind);
  out += '"';
  if (t.hue >= 0) {
    out += ",\"hue\":";
    append_number(out, static_cast<std::uint64_t>(t.hue));
  }
  if (t.kind == TokenKind::zita || t.kind == TokenKind::pua) {
    out += ",\"cp\":";
    append_number(out, t.cp);
  }
  if (t.coda)
    out += ",\"coda\":true";
  out += ",\"at\":";
}

// `at` as decimal digits, moved on by the small steps from one token to the next without a
// division per digit. The digits end at kEnd, with the object's closing brace after them and
// room behind, so that they are copied with one fixed-size copy.
class Decimal {
public:
  static constexpr std::size_t kCopy = 24; // bytes copied from the first digit; digits and '}'

  void set(std::uint64_t value) {
    value_ = value;
    char digits[24];
    const std::size_t n =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    start_ = kEnd - n;
    std::memcpy(d_ + start_, digits, n);
    d_[kEnd] = '}';
  }
  void add(std::uint64_t step) {
    if (step >= 10) {
      set(value_ + step);
      return;
    }
    value_ += step;
    char *p = d_ + kEnd - 1;
    unsigned c = static_cast<unsigned>(*p - '0') + static_cast<unsigned>(step);
    while (c >= 10) {
      *p = static_cast<char>('0' + c - 10);
      --p;
      if (p < d_ + start_) {
        start_ = static_cast<std::size_t>(p - d_);
        *p = '0';
      }
      c = static_cast<unsigned>(*p - '0') + 1;
    }
    *p = static_cast<char>('0' + c);
  }
  // Writes the digits and '}' at `out`, which has room for kCopy bytes; answers their end.
  char *write(char *out) const {
    std::memcpy(out, d_ + start_, kCopy);
    return out + (kEnd + 1 - start_);
  }

private:
  static constexpr std::size_t kEnd = 24; // 20 digits at most before it
  char d_[kEnd + kCopy] = {};
  std::size_t start_ = kEnd;
  std::uint64_t value_ = 0;
};

// Templates of tokens that cover at most this many units, keyed by those units.
constexpr std::size_t kKeyUnits = 8;
constexpr std::size_t kEntryBits = 11;
constexpr std::size_t kEntries = std::size_t{1} << kEntryBits;

} // namespace

void append_token_json(std::string &out, const Token &t, std::u16string_view piece,
                       std::uint64_t piece_offset) {
  append_token_head(out, t, piece.substr(t.at, t.end - t.at));
  append_number(out, piece_offset + t.at);
  out += '}';
}

// One kept template: the token it is for (all but `at`) and its text, ",\n" to `"at":`. The
// table is direct-mapped, with a second place to try: a token whose places hold others
// replaces the second.
struct TokenJsonWriter::Entry {
  static constexpr std::size_t kText = 104;
  std::uint64_t units[2]; // the source units, zeros after them
  std::uint64_t token;    // the rest of the token, packed (see below); 0 for a slot never filled
  char text[kText];
};

namespace {

// Everything of a token but `at` and its units, in one word, never 0: the code point, the hue,
// the kind, the coda and the number of units.
std::uint64_t packed_token(const Token &t, std::size_t size) {
  return std::uint64_t{t.cp} | std::uint64_t{static_cast<std::uint16_t>(t.hue)} << 32 |
         std::uint64_t{static_cast<std::uint8_t>(t.kind) + 1u} << 48 | std::uint64_t{t.coda} << 52 |
         std::uint64_t{size} << 56;
}

} // namespace

TokenJsonWriter::TokenJsonWriter() = default;
TokenJsonWriter::~TokenJsonWriter() = default;

void TokenJsonWriter::append(const std::vector<Token> &tokens, std::u16string_view piece,
                             std::uint64_t piece_offset, Buffer<char> &out) {
  if (tokens.empty())
    return;
  if (!entries_)
    entries_.reset(new Entry[kEntries]()); // on first use: most workers never write tokens
  const std::size_t start = out.size();
  // Room is taken a chunk at a time; a kept template writes at most kMost bytes (its
  // fixed-size copy, then its digits).
  constexpr std::size_t kChunk = 1 << 16;
  constexpr std::size_t kMost = Entry::kText + Decimal::kCopy + 8;
  char *p = out.room(kChunk);
  char *limit = p + (kChunk - kMost);
  Decimal at;
  at.set(piece_offset + tokens.front().at);
  std::uint32_t last_at = tokens.front().at;
  for (const Token &t : tokens) {
    if (p > limit) {
      out.commit(p);
      p = out.room(kChunk);
      limit = p + (kChunk - kMost);
    }
    at.add(t.at - last_at);
    last_at = t.at;
    const std::size_t size = t.end - t.at;
    const Entry *e = nullptr;
    if (size <= kKeyUnits) {
      std::uint64_t units[2] = {0, 0};
      if (t.at + kKeyUnits <= piece.size()) {
        std::memcpy(units, piece.data() + t.at, sizeof units);
        if (size < 4) {
          units[0] &= (std::uint64_t{1} << 16 * size) - 1;
          units[1] = 0;
        } else if (size < 8) {
          units[1] &= (std::uint64_t{1} << 16 * (size - 4)) - 1;
        }
      } else {
        std::memcpy(units, piece.data() + t.at, 2 * size);
      }
      const std::uint64_t token = packed_token(t, size);
      const std::uint64_t mixed =
          (units[0] ^ (units[1] << 32 | units[1] >> 32) ^ token * 0xC2B2AE3D27D4EB4Full) *
          0x9E3779B97F4A7C15ull;
      Entry *const first = &entries_[mixed >> (64 - kEntryBits)];
      Entry *const second = &entries_[mixed >> 20 & (kEntries - 1)];
      auto holds = [&](const Entry *x) {
        return x->token == token && x->units[0] == units[0] && x->units[1] == units[1];
      };
      if (holds(first)) {
        e = first;
      } else if (holds(second)) {
        e = second;
      } else {
        scratch_.assign(",\n");
        append_token_head(scratch_, t, piece.substr(t.at, size));
        if (scratch_.size() < Entry::kText) {
          Entry *const free = first->token == 0 ? first : second;
          free->units[0] = units[0];
          free->units[1] = units[1];
          free->token = token;
          std::memcpy(free->text, scratch_.data(), scratch_.size());
          free->text[Entry::kText - 1] = static_cast<char>(scratch_.size());
          e = free;
        }
      }
    }
    if (e) {
      const std::size_t length = static_cast<unsigned char>(e->text[Entry::kText - 1]);
      std::memcpy(p, e->text, 64);
      if (length > 64)
        std::memcpy(p + 64, e->text + 64, Entry::kText - 64);
      p += length;
    } else {
      // A token of many units (a vowel under a long run of accents) or of a long text.
      if (size > kKeyUnits) {
        scratch_.assign(",\n");
        append_token_head(scratch_, t, piece.substr(t.at, size));
      }
      out.commit(p);
      out.append(scratch_);
      p = out.room(kChunk);
      limit = p + (kChunk - kMost);
    }
    p = at.write(p);
  }
  out.commit(p);
  if (piece_offset == 0 && tokens.front().at == 0)
    out.data()[start] = '['; // the input's first token opens the array
}

} // namespace tulondo::cli
