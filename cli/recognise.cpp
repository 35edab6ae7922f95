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
#include <span>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace tulondo::cli {

namespace {

using namespace tulondo::ink;

int fail(const std::string &message) {
  std::fprintf(stderr, "tulondo-cli: recognise: %s\n", message.c_str());
  return kExitFailure;
}

// Inputs larger than this are refused before they are read whole. Stroke JSON read takes up to
// about six times its size while it is recognised (the strokes take 16 bytes a point), so the
// cap keeps a run under half a gigabyte; a pad's drawing is a few kilobytes.
constexpr std::size_t kMostInputBytes = std::size_t{64} << 20;
constexpr const char *kMostInputText = "64 MiB";

// The whole of a file, or of standard input when the path is empty, up to kMostInputBytes.
std::optional<std::string> slurp(const std::string &path, std::string &error) {
  const std::string name = path.empty() ? "standard input" : path;
  std::FILE *file = path.empty() ? stdin : std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot read " + name + ": " + std::strerror(errno);
    return std::nullopt;
  }
  const auto too_large = [&] {
    error = name + " is larger than " + kMostInputText + ", the most recognise reads";
    if (file != stdin)
      std::fclose(file);
    return std::nullopt;
  };
  std::string bytes;
  // A regular file's size is known: too large is refused at once, and the text is read into
  // one allocation of its size rather than grown by doubling.
  struct stat info {};
  if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) {
    if (static_cast<std::uint64_t>(info.st_size) > kMostInputBytes)
      return too_large();
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  char chunk[1 << 16];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    if (got > kMostInputBytes - bytes.size())
      return too_large();
    bytes.append(chunk, got);
  }
  const int failed = std::ferror(file) ? errno : 0;
  if (file != stdin)
    std::fclose(file);
  if (failed) {
    error = "cannot read " + name + ": " + std::strerror(failed);
    return std::nullopt;
  }
  return bytes;
}

// The whole text must be a finite number. "12ms" stops at the m and is refused, as are an empty
// text and "1e999", which overflows; "inf" parses but fails isfinite.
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
      // A backslash, the u, four hex digits and the closing zero take 7 bytes; a char16_t never
      // needs a fifth digit. A surrogate pair becomes two escapes, as JSON expects.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(u));
      out += buf;
    }
  }
  out += '"';
}

// Spellings and the result text are plain ASCII letters and spaces.
void append_ascii(std::string &out, std::string_view text) {
  // Nothing is escaped here, so the text must hold no quote, backslash or control character.
  out += '"';
  out += text;
  out += '"';
}

// One syllable of the output's "syllables" array.
std::string syllable_json(const Model &model, const RecognisedSyllable &syllable) {
  std::string out = "{\"spaceBefore\":";
  out += syllable.space_before ? "true" : "false";
  out += ",\"ranked\":[";
  for (std::size_t k = 0; k < syllable.ranked.size(); ++k) {
    const Ranked &r = syllable.ranked[k];
    const Candidate &c = model.candidates[r.candidate];
    out += k ? ",{\"latin\":" : "{\"latin\":";
    append_ascii(out, c.latin);
    out += ",\"glyph\":";
    append_glyph(out, c.glyph);
    out += ",\"score\":" + json_number(r.score) + "}";
  }
  out += "]}";
  return out;
}

// The result as JSON on standard output: the text first, then every syllable. The output is
// several hundred bytes a syllable, many times the strokes it came from, so it is not held
// whole: a first pass makes the text, a second writes the syllables one by one.
// Writes the result through `output`, syllable by syllable, so that the whole JSON text is never
// held at once; answers whether every write succeeded, else sets the failure text.
bool write_result(const Model &model, std::span<const Stroke> strokes,
                  const GroupingParams &params, Output &output, std::string &failure) {
  std::string text;
  recognise_each(model, strokes, params, [&](const RecognisedSyllable &s) {
    text += result_text(model, std::span<const RecognisedSyllable>(&s, 1));
  });
  std::string out = "{\"text\":";
  append_ascii(out, text);
  out += ",\"syllables\":[";
  std::string().swap(text);
  bool first = true;
  recognise_each(model, strokes, params, [&](const RecognisedSyllable &s) {
    out += first ? "\n" : ",\n";
    first = false;
    out += syllable_json(model, s);
    if (out.size() >= (1 << 16)) {
      output.append(out);
      output.flush_if_full();
      out.clear();
    }
  });
  out += first ? "]}\n" : "\n]}\n";
  output.append(out);
  return output.finish(failure);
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
  std::optional<std::string> input = slurp(input_path, error);
  if (!input)
    return fail(error);
  const std::string where = input_path.empty() ? "standard input" : input_path;
  auto strokes = strokes_from_json(*input);
  if (auto *bad = std::get_if<JsonError>(&strokes))
    return fail(where + ": " + bad->describe());
  // The text is not needed once its strokes are read.
  std::string().swap(*input);

  auto model = build_model(font);
  if (auto *bad = std::get_if<FontError>(&model))
    return fail((font_path.empty() ? std::string("the embedded font") : font_path) + ": " +
                bad->reason);
  const Model &m = std::get<Model>(model);
  Output output(context.out);
  return write_result(m, std::get<std::vector<Stroke>>(strokes), params, output, error)
             ? 0
             : fail(error);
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
