// Fuzzes the reading of a stored document: the input is a snapshot's text, a NUL, and the
// journal's. Whatever the bytes, reading answers a state, never reads out of bounds, and a
// document it answers is valid UTF-8 whose length is the one it reports; the journal's good part
// never exceeds the journal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "document_store.hpp"
#include "json.hpp"
#include "save_download.hpp"
#include "utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  const auto split = input.find('\0');
  const std::string_view snapshot = input.substr(0, split);
  const std::string_view journal =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  (void)tulondo::json::parse(input);
  const auto read = tulondo::read_document("d1", snapshot, journal);
  if (read.good_size > journal.size())
    std::abort();
  if (read.state != tulondo::ReadDocument::State::unreadable_snapshot) {
    const auto &latin = read.doc.latin;
    if (tulondo::utf8_lossy(latin) != latin ||
        tulondo::utf8_lossy(read.doc.title) != read.doc.title)
      std::abort();
    if (read.length != tulondo::utf8::utf16_length(latin))
      std::abort();
  }
  return 0;
}
