#include "json.hpp"

#include "tulondo/utf.hpp"

namespace tulondo::cli {

void append_json_string(std::string &out, std::u16string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Runs of printable ASCII that need no escape, which is most of any Latin text, in one go.
    std::size_t run = i;
    while (run < s.size() && s[run] >= 0x20 && s[run] < 0x80 && s[run] != '"' && s[run] != '\\')
      ++run;
    if (run > i) {
      const std::size_t at = out.size();
      out.resize(at + (run - i));
      for (std::size_t j = i; j < run; ++j)
        out[at + (j - i)] = static_cast<char>(s[j]);
      // Stops one short because the loop's own increment then lands on `run`, the first unit
      // outside the run.
      i = run - 1;
      continue;
    }
    const char16_t u = s[i];
    const bool high = u >= 0xD800 && u <= 0xDBFF, low = u >= 0xDC00 && u <= 0xDFFF;
    // Only a high surrogate directly followed by a low one is a pair; a high one at the end of `s`
    // counts as lone.
    const bool pair = high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
    if (u == '"' || u == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(u));
    } else if (u == '\n') {
      out += "\\n";
    } else if (u == '\r') {
      out += "\\r";
    } else if (u == '\t') {
      out += "\\t";
    } else if (u < 0x20 || ((high || low) && !pair)) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4)
        out.push_back(kHex[u >> shift & 0xF]);
    } else if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else {
      const std::size_t units = pair ? 2 : 1;
      append_utf16_as_utf8(s.substr(i, units), out);
      i += units - 1;
    }
  }
  out.push_back('"');
}

} // namespace tulondo::cli
