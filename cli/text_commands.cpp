// convert, read, tokens and glide: the transliterator and read back on files and standard input.
#include "text_commands.hpp"
#include "command.hpp"
#include "json.hpp"
#include "piece_workers.hpp"
#include "token_json.hpp"

#include "tulondo/divide.hpp"
#include "tulondo/read_back.hpp"
#include "tulondo/transliterate.hpp"
#include "tulondo/utf.hpp"

#include <vector>

namespace tulondo::cli {

namespace {

// The converter writes a CR of a CR LF line end as it was, so it must see the LF after it.
bool convert_may_divide(char16_t before, char16_t after) {
  // Cut between the two, the CR would end its piece and be converted like a lone CR, which comes
  // out as a space.
  return !(before == u'\r' && after == u'\n') && tokenise_may_divide(before, after);
}

// Ends a streaming command: what was converted is written out, then the first failure is
// reported, the input's before the output's.
int finish(const TextReader &reader, Output &output, const Context &context) {
  std::string write_failure;
  // This comes before the look at the reader's failure, so that the text converted ahead of a
  // fault still reaches the output.
  const bool written = output.finish(write_failure);
  if (reader.failure())
    return fail(context, *reader.failure());
  return written ? 0 : fail(context, write_failure);
}

// Runs a streaming command on its FILE argument (or standard input).
template <typename Body>
int run_on_input(std::span<const char *const> args, const Context &context, Body body) {
  std::vector<const char *> files;
  std::string failure;
  if (!operands_only(args, files, failure))
    return fail(context, failure);
  if (files.size() > 1)
    return fail(context, "takes at most one FILE argument");
  Input input;
  if (!open_input(files, input, failure))
    return fail(context, failure);
  return body(input.file, input.name);
}

int run_convert(std::span<const char *const> args, const Context &context) {
  return run_on_input(args, context, [&](std::FILE *in, const std::string &name) {
    return convert_text(in, name, context);
  });
}

int run_read(std::span<const char *const> args, const Context &context) {
  return run_on_input(args, context, [&](std::FILE *in, const std::string &name) {
    return read_text(in, name, context);
  });
}

int run_tokens(std::span<const char *const> args, const Context &context) {
  return run_on_input(args, context, [&](std::FILE *in, const std::string &name) {
    return tokens_text(in, name, context);
  });
}

int run_glide(std::span<const char *const> args, const Context &context) {
  std::vector<const char *> texts;
  std::string failure;
  if (!operands_only(args, texts, failure))
    return fail(context, failure);
  if (texts.size() != 1)
    return fail(context, "takes exactly one TEXT argument");
  auto decoded = utf8_to_utf16(texts[0]);
  if (auto *error = std::get_if<Utf8Error>(&decoded))
    return fail(context, "TEXT: invalid UTF-8 at byte offset " + std::to_string(error->offset) +
                             " (" + error->reason + ")");
  Output output(context.out);
  std::string out;
  auto g = glide_completion(std::get<std::u16string>(decoded));
  if (!g) {
    out += "null\n";
  } else {
    out += "{\"stem\":";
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
  }
  output.append(out);
  return output.finish(failure) ? 0 : fail(context, failure);
}

// The part of every streaming command's help after its first paragraph.
#define TULONDO_STREAM_HELP                                                                        \
  "FILE is standard input when it is missing or \"-\"; put \"--\" before a FILE whose name\n"      \
  "begins with \"-\". Text is UTF-8 in and out; a leading byte-order mark is dropped and line\n"   \
  "ends are kept. The input is read a block at a time and converted in pieces, so output\n"        \
  "starts before the input ends; input that is not UTF-8 stops the command with the byte\n"        \
  "offset of the first bad sequence, after the output for the text before it.\n"                   \
  "\n"                                                                                             \
  "Options:\n"                                                                                     \
  "  -h, --help   show this help\n"

} // namespace

int convert_text(std::FILE *in, const std::string &name, const Context &context) {
  TextReader reader(in, name, convert_may_divide, context.limits, context.err, context.command);
  Output output(context.out);
  convert_pieces(
      reader, output,
      [](std::u16string_view piece, std::uint64_t, Buffer<char> &out, PieceScratch &scratch) {
        // No glyph takes more than three bytes per source unit (a surrogate pair, four for two).
        out.commit(write_mandombe_utf8(piece, out.room(3 * piece.size()), scratch.tokenise,
                                       LineEnds::kept));
      },
      context.workers);
  return finish(reader, output, context);
}

int read_text(std::FILE *in, const std::string &name, const Context &context) {
  TextReader reader(in, name, read_back_may_divide, context.limits, context.err, context.command);
  Output output(context.out);
  convert_pieces(
      reader, output,
      [](std::u16string_view piece, std::uint64_t, Buffer<char> &out, PieceScratch &scratch) {
        out.commit(write_read_back_utf8(piece, out.room(kReadBackUtf8PerUnit * (piece.size() + 1)),
                                        scratch.read_back));
      },
      context.workers);
  return finish(reader, output, context);
}

// Each token's JSON is some thirty times the size of its text, so the pieces are converted in
// parts of this many units: the parts held at once stay a few megabytes.
constexpr std::size_t kTokensPartUnits = 1 << 14;

int tokens_text(std::FILE *in, const std::string &name, const Context &context) {
  TextReader reader(in, name, tokenise_may_divide, context.limits, context.err, context.command);
  Output output(context.out);
  const std::size_t parts = convert_pieces(
      reader, output,
      [](std::u16string_view piece, std::uint64_t offset, Buffer<char> &out,
         PieceScratch &scratch) {
        tokenise(piece, scratch.tokens, scratch.tokenise);
        scratch.token_json.append(scratch.tokens, piece, offset, out);
      },
      context.workers, kTokensPartUnits);
  // After a failure the array stays open, so that what was written cannot pass for all of it.
  if (!reader.failure())
    output.append(parts ? "\n]\n" : "[]\n");
  return finish(reader, output, context);
}

extern const Command kConvertCommand{
    "convert", "convert [FILE]", "print the Mandombe text of FILE (standard input when no FILE)",
    "Prints the Mandombe text of FILE: every Latin spelling as the private-use code point of its\n"
    "glyph in the MandombeSingle font; text with no glyph stays as it is.\n"
    "\n" TULONDO_STREAM_HELP,
    run_convert};
extern const Command kReadCommand{
    "read", "read [FILE]", "print the Latin read-back of the Mandombe text in FILE",
    "Prints the Latin read-back of the Mandombe text in FILE: every glyph as its spelling, with\n"
    "an apostrophe where a coda meets a vowel; other text stays as it is.\n"
    "\n" TULONDO_STREAM_HELP,
    run_read};
extern const Command kTokensCommand{
    "tokens", "tokens [FILE]", "print the glyph tokens of FILE as one JSON array",
    "Prints the glyph tokens of FILE as one JSON array, one token a line:\n"
    "  {\"g\": glyph, \"latin\": spelling, \"kind\": \"zita\" | \"pua\" | \"lit\" | \"flag\" |\n"
    "   \"sp\" | \"nl\" | \"brk\", \"hue\", \"cp\" and \"coda\" where they apply,\n"
    "   \"at\": the offset in UTF-16 code units}\n"
    "After a fault in the input the array is left open, so that it cannot pass for the whole.\n"
    "\n" TULONDO_STREAM_HELP,
    run_tokens};
extern const Command kGlideCommand{
    "glide", "glide TEXT", "print the glide completion of TEXT as JSON (null when none)",
    "Prints the glide completion of TEXT, the syllables with a second vowel that can extend its\n"
    "last syllable (one ending in i or u), as JSON:\n"
    "{\"stem\": \"...\", \"opts\": [{\"v\": vowel, \"key\": spelling}, ...]}, or null when it has\n"
    "none. Put \"--\" before a TEXT that begins with \"-\".\n"
    "\n"
    "Options:\n"
    "  -h, --help   show this help\n",
    run_glide};

} // namespace tulondo::cli
