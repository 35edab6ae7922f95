// tulondo-cli note: the text recognised in a tablet's .note file, one line per page.
#include "command.hpp"
#include "embedded_font.hpp"

#include "tulondo/notes/note.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace tulondo::cli {

namespace {

// A page UUID in JSON: the file's bytes one character each (as the page reads them), so that
// whatever bytes a file holds, the output stays valid JSON and ASCII.
void append_bytes_json(std::string &out, std::string_view bytes) {
  out += '"';
  for (unsigned char b : bytes) {
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
      out += static_cast<char>(b);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", b);
      out += escape;
    }
  }
  out += '"';
}

bool read_whole(const Input &input, std::vector<std::uint8_t> &bytes, std::string &failure) {
  unsigned char chunk[1 << 16];
  // A zero count means either end of file or an error, so `ferror` after the loop tells them
  // apart.
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, input.file)) > 0;)
    bytes.insert(bytes.end(), chunk, chunk + got);
  if (std::ferror(input.file)) {
    failure = "cannot read " + input.name + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

int run_note(std::span<const char *const> args, const Context &context) {
  bool json = false;
  std::string failure;
  // --json may come before or after the FILE; "--" ends the options.
  std::vector<const char *> rest, files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "--") {
      rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    if (a == "--json")
      json = true;
    else
      rest.push_back(args[i]);
  }
  if (!operands_only(rest, files, failure))
    return fail(context, failure);
  if (files.size() > 1)
    return fail(context, "takes at most one FILE argument");

  Input input;
  std::vector<std::uint8_t> bytes;
  if (!open_input(files, input, failure) || !read_whole(input, bytes, failure))
    return fail(context, failure);

  // The model is built while the note is unpacked and read, as neither needs the other; the
  // font's failure is still the one reported first.
  std::optional<std::variant<ink::Model, ink::FontError>> model;
  std::thread builder;
  try {
    builder = std::thread([&model] { model = ink::build_model(embedded_font()); });
  } catch (const std::system_error &) {
    // No thread to be had: the model is built after the note is read.
  }
  auto entries = notes::read_points_entries(bytes);
  if (builder.joinable())
    builder.join();
  else
    model = ink::build_model(embedded_font());
  if (auto *bad = std::get_if<ink::FontError>(&*model))
    return fail(context, "the embedded font: " + bad->reason);
  if (auto *error = std::get_if<notes::NoteError>(&entries))
    return fail(context, input.name + ": " + error->describe());
  const auto read = notes::pages_of(std::move(std::get<std::vector<notes::PointsEntry>>(entries)),
                                    std::get<ink::Model>(*model));

  std::string out;
  if (json) {
    out = "[";
    for (std::size_t i = 0; i < read.size(); ++i) {
      out += i ? ",\n{\"pageUUID\": " : "\n{\"pageUUID\": ";
      append_bytes_json(out, read[i].page_uuid);
      out += ", \"text\": ";
      append_bytes_json(out, read[i].text);
      out += "}";
    }
    out += read.empty() ? "]\n" : "\n]\n";
  } else {
    for (const notes::NotePage &page : read)
      out += page.text + "\n";
  }
  Output output(context.out);
  output.append(out);
  return output.finish(failure) ? 0 : fail(context, failure);
}

} // namespace

const Command kNoteCommand = {
    "note", "note [--json] [FILE]", "print the text handwritten in a tablet's .note file",
    "Recognises the handwriting of a tablet's .note file (a ZIP archive of points entries) and\n"
    "prints its text, one line per page in the order the pages first appear. A note without\n"
    "points entries prints nothing. FILE is standard input when it is missing or \"-\"; put\n"
    "\"--\" before a FILE whose name begins with \"-\".\n"
    "\n"
    "Options:\n"
    "  --json       print [{\"pageUUID\": \"...\", \"text\": \"...\"}, ...] instead\n"
    "  -h, --help   show this help\n",
    run_note};

} // namespace tulondo::cli
