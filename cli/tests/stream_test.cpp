// The streaming commands on inputs cut into pieces as small as one byte: the output must be
// byte for byte that of the input handled whole.
#include "text_commands.hpp"
#include "token_json.hpp"

#include "tulondo/transliterate.hpp"
#include "tulondo/utf.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tulondo::cli {
namespace {

using CommandBody = int (*)(std::FILE *, const std::string &, const Context &);

struct Outcome {
  int status;
  std::string out, err;
};

std::string slurp(std::FILE *f) {
  std::rewind(f);
  std::string s;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, f))
    s.append(buf, n);
  std::fclose(f);
  return s;
}

// Several workers, so that pieces converted out of turn must still be written in order.
Outcome run(CommandBody body, std::string_view input, StreamLimits limits = {}) {
  std::FILE *in = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  Context context{std::tmpfile(), std::tmpfile(), limits, 3, {}};
  int status = body(in, "input", context);
  std::fclose(in);
  return {status, slurp(context.out), slurp(context.err)};
}

std::string utf8(std::u16string_view s) {
  return utf16_to_utf8(s);
}

struct Named {
  const char *name;
  CommandBody body;
};
const Named kCommands[] = {{"convert", convert_text}, {"read", read_text}, {"tokens", tokens_text}};

// Pieces that meet in every way the transliterator and read back look across.
const char *const kTricky[] = {
    "ban ban",      "bana",          "banka banta bank", "bannn",        "ntsham tchin",
    "e\xcc\x81n",   "caf\xc3\xa9",   "ba'ba ba\xe2\x80\x99" "ba 'ba", "a\r\nb\r\n",
    "\r\n\r\n\r",   "a\rb",          "NKENGE Mbote",     "\xf0\x9f\x98\x80" "ba",
    "c\xcc\xa7" "a", "\xc4\xb0",     "2.5, 7!",          "ba\xef\xbb\xbf" "ba",
    "\xc9\x9bl\xc9\x94", "\xee\x98\x80\xee\x90\x80 \xee\x98\x80 \xee\x90\x80",
    "\xee\x93\x87\xee\x95\xb2.",     "a\xcc\x81\xcc\x82\xcc\x83 n", "nsh\xc3\xa7" "a",
};

TEST(Stream, PiecesOfAnySizeGiveTheOutputOfTheWholeInput) {
  for (const Named &command : kCommands) {
    for (const char *text : kTricky) {
      const Outcome whole = run(command.body, text);
      ASSERT_EQ(whole.status, 0) << command.name << " " << text << ": " << whole.err;
      for (std::size_t read_bytes = 1; read_bytes <= 6; ++read_bytes) {
        const Outcome pieces = run(command.body, text, {read_bytes, 1 << 20});
        EXPECT_EQ(pieces.out, whole.out)
            << command.name << " of \"" << text << "\" read " << read_bytes << " bytes at a time";
        EXPECT_EQ(pieces.err, "");
      }
    }
  }
}

TEST(Stream, WholeOutputIsTheEngineOutput) {
  // Without CR LF line ends (which the converter keeps) convert prints the Mandombe text.
  for (const char *text : kTricky) {
    const std::u16string source = std::get<std::u16string>(utf8_to_utf16(text));
    if (source.find(u'\r') != std::u16string::npos || source.rfind(u'\uFEFF', 0) == 0)
      continue;
    EXPECT_EQ(run(convert_text, text).out, utf8(mandombe_text(source))) << text;
  }
}

TEST(Stream, RandomTextsInRandomPiecesGiveTheWholeOutput) {
  static const char *const kPieces[] = {
      "b", "a", "n", "m", "k", "e", "i", "o", "u", "s", "h", "t", "d", "j", "c", "x", "N",
      "\xc9\x9b", "\xc3\xa9", "\xcc\x81", "\xcc\xa7", "\xc3\xa7", "'", "\xe2\x80\x99", " ",
      "\t", "\r", "\n", "\r\n", "\xc2\xa0", "\xef\xbb\xbf", ",", ".", "7", "-",
      "\xf0\x9f\x98\x80", "\xee\x98\x80", "\xee\x90\x80", "\xee\x93\x87", "nts", "ndj", "sh"};
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1), bytes(1, 9),
      length(0, 120);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (std::size_t n = length(rng); n > 0; --n)
      text += kPieces[piece(rng)];
    for (const Named &command : kCommands) {
      const std::size_t read_bytes = bytes(rng);
      // Pieces of at most 64 units: runs longer than that with nowhere to divide are rare here,
      // and would show as a warning.
      const Outcome pieces = run(command.body, text, {read_bytes, 64});
      const Outcome whole = run(command.body, text);
      if (!pieces.err.empty())
        continue;
      ASSERT_EQ(pieces.out, whole.out)
          << command.name << " of \"" << text << "\" read " << read_bytes << " bytes at a time";
    }
  }
}

// Long texts of a few tokens repeated, as running text is: tokens are written in parts on
// several workers, through templates kept from one token to the next, and each line must be
// the token formatted on its own, its `at` past every power of ten.
TEST(Stream, TokensOfALongTextAreEachTokenFormattedWhole) {
  static const char *const kPieces[] = {
      "ba", "Ba", "BA", "nkento", "ban", "bam", "e\xcc\x81", "caf\xc3\xa9", "x", "\"", "\\",
      "\x01", "\t", "\r\n", "\n", " ", "  ", "\xc2\xa0", "\xef\xbb\xbf", "ba'ba", "'",
      "2.5", "\xf0\x9f\x98\x80", "\xee\x90\x80", "\xce\xb1", "ntsham", "ndjiku", "ta\xe2\x80\x99",
      // a vowel under many accents: a token longer than any kept template
      "o\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81"};
  std::mt19937 rng(28);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  for (std::size_t size : {std::size_t{2000}, std::size_t{150000}}) {
    std::string text = "Mbote ";
    while (text.size() < size)
      text += kPieces[piece(rng)];
    const std::u16string source = std::get<std::u16string>(utf8_to_utf16(text));
    std::string expected = "[\n";
    const std::vector<Token> tokens = tokenise(source);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (i)
        expected += ",\n";
      append_token_json(expected, tokens[i], source, 0);
    }
    expected += "\n]\n";
    for (std::size_t read_bytes : {std::size_t{777}, std::size_t{1} << 18}) {
      const Outcome o = run(tokens_text, text, {read_bytes, 1 << 20});
      ASSERT_EQ(o.status, 0) << o.err;
      EXPECT_TRUE(o.out == expected) << size << " bytes read " << read_bytes << " at a time";
    }
  }
}

TEST(Stream, DropsALeadingByteOrderMarkAndKeepsCrLf) {
  struct Case {
    const char *name;
    CommandBody body;
    std::string input, expected;
  };
  const std::string b = utf8(u"\uE401"), a = utf8(u"\uE400"), ba = utf8(u"\uE416");
  const Case cases[] = {
      {"bom", convert_text, "\xef\xbb\xbf" "ba", ba},
      {"bom only", convert_text, "\xef\xbb\xbf", ""},
      {"bom later", convert_text, "ba\xef\xbb\xbf", ba + " "},
      {"bom tokens", tokens_text, "\xef\xbb\xbf" "a",
       "[\n{\"g\":\"" + a + "\",\"latin\":\"a\",\"kind\":\"zita\",\"cp\":58368,\"at\":0}\n]\n"},
      {"bom read", read_text, "\xef\xbb\xbf" + ba, "ba"},
      {"crlf", convert_text, "a\r\nb\r\n", a + "\r\n" + b + "\r\n"},
      {"lf", convert_text, "a\nb", a + "\n" + b},
      {"lone cr", convert_text, "a\rb", a + " " + b},
      {"crlf read", read_text, a + "\r\n" + b, "a\r\nb"},
  };
  for (const Case &c : cases)
    for (std::size_t read_bytes : {1, 2, 4096}) {
      const Outcome o = run(c.body, c.input, {read_bytes, 1 << 20});
      EXPECT_EQ(o.status, 0) << c.name;
      EXPECT_EQ(o.out, c.expected) << c.name << ", read " << read_bytes << " bytes at a time";
    }
}

TEST(Stream, BadUtf8StopsWithTheByteOffsetOfTheWholeInput) {
  struct Case {
    std::string input, message;
    std::size_t read_bytes;
  };
  const std::string long_prefix(1000, 'a');
  const Case cases[] = {
      {"ba\xff" "ba", "input: invalid UTF-8 at byte offset 2 (invalid lead byte)", 4096},
      {"abc\xc3", "input: invalid UTF-8 at byte offset 3 (truncated sequence)", 1},
      {"abc\xe2\x82", "input: invalid UTF-8 at byte offset 3 (truncated sequence)", 2},
      {"\xef\xbb\xbf" "ab\xc0\xaf", "input: invalid UTF-8 at byte offset 5 (overlong encoding)", 3},
      {long_prefix + " \xed\xa0\x80", "input: invalid UTF-8 at byte offset 1001 (encoded surrogate)",
       7},
  };
  for (const Named &command : kCommands)
    for (const Case &c : cases) {
      const Outcome o = run(command.body, c.input, {c.read_bytes, 1 << 20});
      EXPECT_EQ(o.status, 2) << command.name;
      EXPECT_EQ(o.err, "tulondo-cli: " + c.message + "\n") << command.name;
    }
  // Output for the text before the fault may have been written, never any after it, and the
  // token array is left open so that it cannot pass for the whole.
  const std::string text = "ba ba ba ba \xff ba";
  for (const Named &command : kCommands) {
    const Outcome o = run(command.body, text, {3, 1 << 20});
    const std::string before = run(command.body, "ba ba ba ba ").out;
    EXPECT_EQ(o.status, 2);
    EXPECT_FALSE(o.out.empty()) << command.name << ": pieces before the fault are written";
    EXPECT_EQ(before.compare(0, o.out.size(), o.out), 0) << command.name << ": " << o.out;
  }
  EXPECT_EQ(run(tokens_text, text, {3, 1 << 20}).out.find(']'), std::string::npos);
  EXPECT_EQ(run(convert_text, "ba \xff", {4096, 1 << 20}).out, "")
      << "an input read in one block writes nothing";
}

TEST(Stream, ARunWithNowhereToDivideIsCutAtTheLimitWithAWarning) {
  // An e with forty accents: the accents belong to the e only as long as they follow it.
  std::string text = "e";
  for (int i = 0; i < 40; ++i)
    text += "\xcc\x81";
  const Outcome o = run(convert_text, text, {5, 8});
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.err.find("warning: input: no place to divide the text in the 8 code units before "
                       "offset 8"),
            std::string::npos)
      << o.err;
  EXPECT_EQ(o.out.rfind(utf8(u"\uE403"), 0), 0u) << "the e is still its glyph";
  // White space often enough: no warning and the whole output, whatever the limit.
  std::string spaced;
  for (int i = 0; i < 50; ++i)
    spaced += "ban ";
  const Outcome small = run(convert_text, spaced, {3, 8});
  EXPECT_EQ(small.err, "");
  EXPECT_EQ(small.out, run(convert_text, spaced).out);
}

TEST(Stream, OutputThatCannotBeWrittenFails) {
  std::FILE *in = std::tmpfile();
  std::fputs("Mbote", in);
  std::rewind(in);
  std::FILE *full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  Context context{full, std::tmpfile(), {}, 3, "convert"};
  EXPECT_EQ(convert_text(in, "input", context), 2);
  EXPECT_EQ(slurp(context.err),
            "tulondo-cli: convert: cannot write the output: No space left on device\n");
  std::fclose(full);
  std::fclose(in);
}

} // namespace
} // namespace tulondo::cli
