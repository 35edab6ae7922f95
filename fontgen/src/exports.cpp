/*
 * Turns the grammar's drawings into two strings: a JSON document of centre-line strokes, and an
 * HTML page that carries the whole font inside it. Both are built by appending to one string, with
 * small helpers that each format one kind of value. The JSON takes its strokes straight from the
 * drawing functions, while the page leaves drawing to the embedded font and writes only characters
 * and labels. Nothing is kept between calls.
 */
#include "exports.hpp"

#include "grammar.hpp"
#include "tulondo/recogniser.hpp"
#include "tulondo/syllables.hpp"

#include <cmath>
#include <cstdio>

namespace tulondo::fontgen {

namespace {

// Rounds to tenths and drops a trailing ".0", so 12.34 gives "12.3" and 12.96 gives "13".
std::string number(double v) {
  double r = std::round(v * 10) / 10;
  if (r == 0)
    r = 0; // no "-0"
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", r);
  std::string s(buf);
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0)
    s.resize(s.size() - 2);
  return s;
}

// Pads to four digits, so 0x41 gives "0041".
std::string hex(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(cp));
  return buf;
}

// Writes two members without braces, so the caller opens and closes the object and puts a comma
// before them. A dot comes out as a stroke holding a single point.
void strokes_of(std::string &out, const Drawing &d) {
  out += "\"advance\":" + std::to_string(d.advance) + ",\"strokes\":[";
  for (size_t i = 0; i < d.strokes.size(); ++i) {
    const Stroke &s = d.strokes[i];
    out += i ? ",[" : "[";
    for (size_t k = 0; k < s.points.size(); ++k) {
      out += k ? ",[" : "[";
      out += number(s.points[k].x) + "," + number(s.points[k].y) + "]";
    }
    // A closed stroke returns to its first point, as the pen does.
    if (s.closed && !s.points.empty())
      out += ",[" + number(s.points[0].x) + "," + number(s.points[0].y) + "]";
    out += "]";
  }
  out += "]";
}

// Writes one number per UTF-16 unit; empty text gives "[]".
std::string code_points_json(std::u16string_view text) {
  std::string out = "[";
  for (size_t i = 0; i < text.size(); ++i)
    out += (i ? "," : "") + std::to_string(static_cast<unsigned>(text[i]));
  return out + "]";
}

// Covers text between tags only: quotes pass through, so the result does not suit an attribute
// value.
std::string html_escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '<')
      out += "&lt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

// Packs three bytes into 24 bits and cuts them into four digits. Missing bytes count as zero and
// their digits become '=': the single byte 0x4D gives 19, 16, hence "TQ==".
std::string base64(const std::vector<std::uint8_t> &b) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < b.size(); i += 3) {
    std::uint32_t v = static_cast<std::uint32_t>(b[i]) << 16;
    if (i + 1 < b.size())
      v |= static_cast<std::uint32_t>(b[i + 1]) << 8;
    if (i + 2 < b.size())
      v |= b[i + 2];
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < b.size() ? kDigits[(v >> 6) & 63] : '=';
    out += i + 2 < b.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

// Three bytes are the longest form written, so `cp` must be below 0x10000. U+E000 becomes EE 80
// 80.
void utf8(std::string &out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

} // namespace

std::string strokes_json() {
  std::string out = "{\"unitsPerEm\":" + std::to_string(kUnitsPerEm) +
                    ",\"penWidth\":" + number(kPenWidth) + ",\"yUp\":true,\"candidates\":[";
  std::vector<Candidate> candidates = recogniser_candidates();
  for (size_t i = 0; i < candidates.size(); ++i) {
    out += i ? ",\n{" : "\n{";
    out += "\"latin\":\"" + candidates[i].latin +
           "\",\"codePoints\":" + code_points_json(candidates[i].glyph) + ",";
    strokes_of(out, draw_text(candidates[i].glyph));
    out += "}";
  }
  out += "],\"syllables\":[";
  // A flag instead of the index decides the comma, because code points without a spelling are
  // skipped.
  bool first = true;
  for (char32_t cp : font_code_points()) {
    std::optional<std::string> spelling = spelling_of(cp);
    if (!spelling)
      continue;
    out += first ? "\n{" : ",\n{";
    first = false;
    // The same comparison makes draw_code_point add the coda bar, so the flag agrees with the
    // strokes.
    out += "\"codePoint\":" + std::to_string(static_cast<unsigned>(cp)) + ",\"spelling\":\"" +
           *spelling + "\",\"coda\":" + (cp >= kCodaBase ? "true" : "false") + ",";
    // The dereference relies on every font code point with a spelling also having a drawing.
    strokes_of(out, *draw_code_point(cp));
    out += "}";
  }
  out += "]}\n";
  return out;
}

std::string specimen_html(const std::vector<std::uint8_t> &font) {
  std::string out =
      R"(<!doctype html><html><head><meta charset="utf-8"><title>MandombeSingle</title>
<style>
@font-face { font-family: MandombeSingle; src: url(data:font/ttf;base64,)" +
      base64(font) + R"() format("truetype"); }
body { margin: 16px; background: #fff; color: #222; font: 11px "DejaVu Sans Mono", monospace; }
h2 { font: bold 14px "DejaVu Sans", sans-serif; margin: 18px 0 6px; }
.grid { display: grid; grid-template-columns: repeat(16, 96px); gap: 2px; }
.cell { border: 1px solid #e4e4e4; height: 124px; display: flex; flex-direction: column;
        align-items: center; justify-content: flex-end; overflow: hidden; }
.g { font-family: MandombeSingle; font-size: 64px; line-height: 92px; }
.l { line-height: 13px; } .c { line-height: 12px; color: #888; font-size: 9px; }
</style></head><body>
)";
  auto cell = [&](char32_t cp, const std::string &label) {
    out += "<div class=\"cell\"><div class=\"g\">";
    utf8(out, cp);
    out += "</div><div class=\"l\">" + html_escape(label) + "</div><div class=\"c\">" + hex(cp) +
           "</div></div>\n";
  };
  out += "<h2>Numerals, punctuation, nasal mark</h2><div class=\"grid\">\n";
  // The order must match draw_code_point: digits at offsets 0 to 9, then ",!?;:" from 10, so '?'
  // is offset 12.
  const char *keys = "0123456789,!?;:";
  for (int i = 0; i < 15; ++i)
    cell(kNumeralBase + static_cast<char32_t>(i), std::string(1, keys[i]));
  // The mark has no advance and its ink lies left of its origin, so here it hangs beside the
  // cell's middle.
  cell(kNasalMark, "(nasal)");
  out += "</div><h2>Syllables</h2><div class=\"grid\">\n";
  // Both loops need spelling_of to answer for every code point in their range, since the result is
  // dereferenced unchecked.
  for (char32_t cp = kSyllableBase; cp <= kSyllableLast; ++cp)
    cell(cp, *spelling_of(cp));
  out += "</div><h2>Syllables with nasal coda</h2><div class=\"grid\">\n";
  for (char32_t cp = kCodaBase; cp <= kCodaLast; ++cp)
    cell(cp, *spelling_of(cp) + "~");
  // The ASCII pieces that Compose syllable joins, and a few of the joins, for comparison.
  out += "</div><h2>ASCII pieces and joined keys</h2><div class=\"grid\">\n";
  // Starting above 0x20 leaves out the space, which has no ink.
  for (char32_t cp : font_code_points())
    if (cp > 0x20 && cp < 0x80)
      cell(cp, std::string(1, static_cast<char>(cp)));
  // A pair has no code point of its own, so its last line reads "keys" where a cell shows the hex
  // value.
  for (std::string_view keys : {"-C", "X+", "_Q", "-c", "x+", "_q", "6D", "B!", "G1", "^F"}) {
    out += "<div class=\"cell\"><div class=\"g\">" + html_escape(keys) + "</div><div class=\"l\">" +
           html_escape(keys) + "</div><div class=\"c\">keys</div></div>\n";
  }
  out += "</div></body></html>\n";
  return out;
}

} // namespace tulondo::fontgen
