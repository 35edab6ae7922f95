#include "command.hpp"
#include "embedded_font.hpp"

#include "tulondo/ink/json.hpp"
#include "tulondo/ink/recogniser.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace tulondo::cli {

namespace {

using namespace tulondo::ink;

int fail(const std::string &message) {
  std::fprintf(stderr, "tulondo-cli: recognise: %s\n", message.c_str());
  return kExitFailure;
}

// The whole of a file, or of standard input when the path is empty.
std::optional<std::string> slurp(const std::string &path, std::string &error) {
  const std::string name = path.empty() ? "standard input" : path;
  std::FILE *file = path.empty() ? stdin : std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  char chunk[1 << 16];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
    bytes.append(chunk, got);
  const int failed = std::ferror(file) ? errno : 0;
  if (file != stdin)
    std::fclose(file);
  if (failed) {
    error = "cannot read " + name + ": " + std::strerror(failed);
    return std::nullopt;
  }
  return bytes;
}

std::optional<double> parse_number(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Glyph text in JSON, every unit outside ASCII as an escape so that the output stays ASCII.
void append_glyph(std::string &out, std::u16string_view glyph) {
  out += '"';
  for (char16_t u : glyph) {
    if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\') {
      out += static_cast<char>(u);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(u));
      out += buf;
    }
  }
  out += '"';
}

// Spellings and the result text are plain ASCII letters and spaces.
void append_ascii(std::string &out, std::string_view text) {
  out += '"';
  out += text;
  out += '"';
}

std::string result_json(const Model &model, const std::vector<RecognisedSyllable> &syllables) {
  std::string out = "{\"text\":";
  append_ascii(out, result_text(model, syllables));
  out += ",\"syllables\":[";
  for (std::size_t i = 0; i < syllables.size(); ++i) {
    out += i ? ",\n" : "\n";
    out += "{\"spaceBefore\":";
    out += syllables[i].space_before ? "true" : "false";
    out += ",\"ranked\":[";
    for (std::size_t k = 0; k < syllables[i].ranked.size(); ++k) {
      const Ranked &r = syllables[i].ranked[k];
      const Candidate &c = model.candidates[r.candidate];
      out += k ? ",{\"latin\":" : "{\"latin\":";
      append_ascii(out, c.latin);
      out += ",\"glyph\":";
      append_glyph(out, c.glyph);
      out += ",\"score\":" + json_number(r.score) + "}";
    }
    out += "]}";
  }
  out += syllables.empty() ? "]}\n" : "\n]}\n";
  return out;
}

} // namespace

int run_recognise(std::span<const char *const> args, const Context &context) {
  const int argc = static_cast<int>(args.size());
  const char *const *argv = args.data();
  GroupingParams params;
  std::string input_path, font_path;
  bool have_input = false;
  struct Option {
    std::string_view name;
    double *value;
  };
  const Option numeric[] = {{"--pause-ms", &params.pause_ms},
                            {"--x-gap", &params.x_gap_px},
                            {"--word-pause-ms", &params.word_pause_ms},
                            {"--word-gap", &params.word_gap_px}};
  bool options = true; // until "--", after which every argument is a FILE
  for (int i = 0; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
      continue;
    }
    if (!options) {
      if (have_input)
        return fail("takes at most one FILE argument");
      have_input = true;
      input_path = arg == "-" ? "" : std::string(arg);
      continue;
    }
    std::string_view name = arg, value;
    bool inline_value = false;
    if (arg.starts_with("--") && arg.find('=') != std::string_view::npos) {
      name = arg.substr(0, arg.find('='));
      value = arg.substr(arg.find('=') + 1);
      inline_value = true;
    }
    const bool is_font = name == "--font";
    const Option *option = nullptr;
    for (const Option &o : numeric)
      if (name == o.name)
        option = &o;
    if (is_font || option) {
      if (!inline_value) {
        if (i + 1 >= argc)
          return fail(std::string(name) + " needs a value");
        value = argv[++i];
      }
      if (is_font) {
        font_path = value;
        continue;
      }
      const auto number = parse_number(value);
      if (!number || *number < 0)
        return fail(std::string(name) + " needs a number of 0 or more, got '" + std::string(value) +
                    "'");
      *option->value = *number;
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-')
      return fail("unknown option '" + std::string(arg) + "'");
    if (have_input)
      return fail("takes at most one FILE argument");
    have_input = true;
    input_path = arg == "-" ? "" : std::string(arg);
  }

  std::string error;
  std::optional<std::string> font_file;
  std::span<const std::uint8_t> font = embedded_font();
  if (!font_path.empty()) {
    font_file = slurp(font_path, error);
    if (!font_file)
      return fail(error);
    font = {reinterpret_cast<const std::uint8_t *>(font_file->data()), font_file->size()};
  }
  const std::optional<std::string> input = slurp(input_path, error);
  if (!input)
    return fail(error);
  const std::string where = input_path.empty() ? "standard input" : input_path;
  auto strokes = strokes_from_json(*input);
  if (auto *bad = std::get_if<JsonError>(&strokes))
    return fail(where + ": " + bad->describe());

  auto model = build_model(font);
  if (auto *bad = std::get_if<FontError>(&model))
    return fail((font_path.empty() ? std::string("the embedded font") : font_path) + ": " +
                bad->reason);
  const Model &m = std::get<Model>(model);
  const std::string out =
      result_json(m, recognise(m, std::get<std::vector<Stroke>>(strokes), params));
  Output output(context.out);
  output.append(out);
  return output.finish(error) ? 0 : fail(error);
}

// The help gives the grouping's defaults.
static_assert(GroupingParams{}.pause_ms == 650 && GroupingParams{}.x_gap_px == 30 &&
              GroupingParams{}.word_pause_ms == 1500 && GroupingParams{}.word_gap_px == 85);

const Command kRecogniseCommand = {
    "recognise", "recognise [OPTION]... [FILE]",
    "recognise handwritten strokes and print the text and candidates as JSON",
    "Recognises handwriting. FILE holds a JSON array of strokes in drawing order,\n"
    "  {\"points\": [[x, y], ...], \"startT\": ms, \"endT\": ms}\n"
    "(the times may be left out), x to the right and y down, in pixels. The strokes are\n"
    "grouped into syllables and words by the pauses and gaps between them; prints the\n"
    "recognised text and the five best candidates of every syllable, best first:\n"
    "  {\"text\": \"...\", \"syllables\": [{\"spaceBefore\": bool, \"ranked\":\n"
    "    [{\"latin\": \"...\", \"glyph\": \"...\", \"score\": n}, ...]}, ...]}\n"
    "FILE is standard input when it is missing or \"-\"; put \"--\" before a FILE whose name\n"
    "begins with \"-\".\n"
    "\n"
    "Options (N is a number of 0 or more; --name=N works too):\n"
    "  --pause-ms N        longest pause between two strokes of one syllable (650)\n"
    "  --x-gap N           widest gap in pixels between a stroke and its syllable (30)\n"
    "  --word-pause-ms N   a longer pause before a syllable starts a word (1500)\n"
    "  --word-gap N        a wider gap in pixels before a syllable starts a word (85)\n"
    "  --font FILE         read the glyph shapes from this TrueType font instead of the\n"
    "                      MandombeSingle font built in\n"
    "  -h, --help          show this help\n",
    run_recognise};

} // namespace tulondo::cli
