// tulondo-cli: Latin text to Mandombe and back, on files or standard input.
#include "recognise.hpp"
#include "tulondo/read_back.hpp"
#include "tulondo/transliterate.hpp"
#include "tulondo/utf.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>

namespace {

constexpr const char *kUsage = R"(Usage: tulondo-cli COMMAND [ARG]

Commands:
  convert [FILE]   print the Mandombe text of FILE (standard input when no FILE)
  read [FILE]      print the Latin read-back of the Mandombe text in FILE
  tokens [FILE]    print the glyph tokens of FILE as one JSON array
  glide TEXT       print the glide completion of TEXT as JSON (null when none)
  recognise [FILE] recognise handwriting: FILE holds a JSON array of strokes
                   {"points": [[x, y], ...], "startT": ms, "endT": ms}; prints the text and
                   the five best candidates of every syllable as JSON. Options: --pause-ms N,
                   --x-gap N, --word-pause-ms N, --word-gap N, --font FILE
  --help           show this help

Text is UTF-8 in and UTF-8 out. Offsets ("at") count UTF-16 code units.
Exit status: 0 on success, 2 on bad usage or input that is not readable UTF-8.
)";

struct Failure {
  std::string message;
};

std::variant<std::string, Failure> read_all(const char *path) {
  std::FILE *f = path ? std::fopen(path, "rb") : stdin;
  std::string name = path ? path : "standard input";
  if (!f)
    return Failure{"cannot read " + name + ": " + std::strerror(errno)};
  std::string bytes;
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    bytes.append(buf, n);
  bool failed = std::ferror(f);
  int err = errno;
  if (path)
    std::fclose(f);
  if (failed)
    return Failure{"cannot read " + name + ": " + std::strerror(err)};
  return bytes;
}

std::variant<std::u16string, Failure> decode(const std::string &bytes, const std::string &name) {
  auto text = tulondo::utf8_to_utf16(bytes);
  if (auto *err = std::get_if<tulondo::Utf8Error>(&text))
    return Failure{name + ": invalid UTF-8 at byte offset " + std::to_string(err->offset) + " (" +
                   err->reason + ")"};
  return std::get<std::u16string>(std::move(text));
}

// JSON string of UTF-16 text; lone surrogates are escaped as \uXXXX so nothing is lost.
void append_json_string(std::string &out, std::u16string_view s) {
  out.push_back('"');
  for (std::size_t i = 0; i < s.size(); ++i) {
    char16_t u = s[i];
    bool high = u >= 0xD800 && u <= 0xDBFF, low = u >= 0xDC00 && u <= 0xDFFF;
    if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      out += tulondo::utf16_to_utf8(s.substr(i, 2));
      ++i;
    } else if (high || low || u < 0x20) {
      switch (u) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(u));
        out += buf;
      }
      }
    } else if (u == '"' || u == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(u));
    } else {
      out += tulondo::utf16_to_utf8(s.substr(i, 1));
    }
  }
  out.push_back('"');
}

std::string tokens_json(std::u16string_view text) {
  std::string out = "[";
  bool first = true;
  for (const auto &t : tulondo::tokenise(text)) {
    out += first ? "\n" : ",\n";
    first = false;
    out += "{\"g\":";
    append_json_string(out, tulondo::token_glyph(t, text));
    out += ",\"latin\":";
    append_json_string(out, tulondo::token_latin(t, text));
    out += ",\"kind\":\"" + std::string(tulondo::token_kind_name(t.kind)) + "\"";
    if (t.hue >= 0)
      out += ",\"hue\":" + std::to_string(t.hue);
    if (t.kind == tulondo::TokenKind::zita || t.kind == tulondo::TokenKind::pua)
      out += ",\"cp\":" + std::to_string(t.cp);
    if (t.coda)
      out += ",\"coda\":true";
    out += ",\"at\":" + std::to_string(t.at) + "}";
  }
  out += first ? "]\n" : "\n]\n";
  return out;
}

std::string glide_json(std::u16string_view text) {
  auto g = tulondo::glide_completion(text);
  if (!g)
    return "null\n";
  std::string out = "{\"stem\":";
  append_json_string(out, g->stem);
  out += ",\"opts\":[";
  for (std::size_t i = 0; i < g->opts.size(); ++i) {
    out += i ? ",{\"v\":" : "{\"v\":";
    append_json_string(out, std::u16string(1, g->opts[i].v));
    out += ",\"key\":";
    append_json_string(out, g->opts[i].key);
    out += "}";
  }
  out += "]}\n";
  return out;
}

int fail(const std::string &message) {
  std::cerr << "tulondo-cli: " << message << "\n";
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2)
    return fail(std::string("missing command\n") + kUsage);
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    return 0;
  }

  if (command == "recognise")
    return tulondo::cli::run_recognise(argc - 2, argv + 2);

  std::u16string text;
  if (command == "glide") {
    if (argc != 3)
      return fail("glide takes exactly one TEXT argument");
    auto decoded = decode(argv[2], "TEXT");
    if (auto *f = std::get_if<Failure>(&decoded))
      return fail(f->message);
    text = std::get<std::u16string>(std::move(decoded));
  } else if (command == "convert" || command == "read" || command == "tokens") {
    if (argc > 3)
      return fail(command + " takes at most one FILE argument");
    const char *path = argc == 3 && std::string(argv[2]) != "-" ? argv[2] : nullptr;
    auto bytes = read_all(path);
    if (auto *f = std::get_if<Failure>(&bytes))
      return fail(f->message);
    auto decoded = decode(std::get<std::string>(bytes), path ? path : "standard input");
    if (auto *f = std::get_if<Failure>(&decoded))
      return fail(f->message);
    text = std::get<std::u16string>(std::move(decoded));
  } else {
    return fail("unknown command '" + command + "' (try --help)");
  }

  std::string out;
  if (command == "convert")
    out = tulondo::utf16_to_utf8(tulondo::mandombe_text(text));
  else if (command == "read")
    out = tulondo::utf16_to_utf8(tulondo::read_back(text));
  else if (command == "tokens")
    out = tokens_json(text);
  else
    out = glide_json(text);
  std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
  std::cout.flush();
  return std::cout ? 0 : fail("cannot write the output");
}
