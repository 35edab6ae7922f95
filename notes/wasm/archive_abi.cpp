// The C interface of the archive reader that restoring a backup uses, beside the note reader's:
// the same ZIP directory and unpacking (notes/src/zip.cpp), for every entry of an archive,
// within one budget for all of them.
//
// The page copies the archive into the byte input (tl_bytes, script/wasm/boundary.cpp) and calls
// tl_archive_read with the most the archive may unpack to. The answer is the number of entries,
// or a negative kind when nothing of it can be used:
//
//   -1 not an archive, -2 a compression method the reader lacks, -3 a damaged directory,
//   -4 more to unpack than the budget allows (stated sizes, before anything is unpacked)
//
// with the reason in tl_error. Each entry comes back as five numbers in
// tl_archive_entries: start and length of its name, start and length of its bytes, and 1 when
// its bytes unpacked whole with their CRC-32 (0 when the entry is damaged; it then has no bytes),
// counted in bytes of tl_archive_bytes. The byte input is released by the read.

#include "../../script/wasm/boundary.hpp"

#include <tulondo/notes/zip.hpp>

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace tulondo::notes;

std::vector<std::uint32_t> g_entries;
std::vector<std::uint8_t> g_bytes;

std::int32_t refused(std::int32_t kind, std::string reason) {
  tulondo::wasm::release_bytes();
  g_entries.clear();
  std::vector<std::uint8_t>().swap(g_bytes);
  tulondo::wasm::set_error(std::move(reason));
  return kind;
}

std::int32_t kind_of(const NoteError &error) {
  switch (error.kind) {
  case NoteError::Kind::not_an_archive:
    return -1;
  case NoteError::Kind::unsupported_method:
    return -2;
  case NoteError::Kind::damaged_entry:
    return -3;
  case NoteError::Kind::over_cap:
    return -4;
  }
  return -1;
}

void append(std::vector<std::uint8_t> &to, const void *from, std::size_t length) {
  const auto *p = static_cast<const std::uint8_t *>(from);
  to.insert(to.end(), p, p + length);
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE std::int32_t tl_archive_read(std::uint32_t budget_bytes) {
  g_entries.clear();
  g_bytes.clear();
  const std::span<const std::uint8_t> archive = tulondo::wasm::input_bytes();
  auto directory = read_directory(archive);
  if (auto *error = std::get_if<NoteError>(&directory))
    return refused(kind_of(*error), error->describe());
  const auto &entries = std::get<std::vector<ZipEntry>>(directory);
  // An archive that says it holds more than it may is refused whole, before any of it takes
  // memory: what it claims is all the bytes an entry can unpack to.
  std::uint64_t claimed = 0;
  for (const ZipEntry &e : entries) {
    // Each size is weighed alone first, so that no made-up 64-bit size can wrap the sum.
    if (e.size > budget_bytes || (claimed += e.size + e.name.size()) > budget_bytes)
      return refused(-4, NoteError{NoteError::Kind::over_cap, e.name, {}}.describe());
  }
  g_bytes.reserve(static_cast<std::size_t>(claimed));
  UnpackBudget budget{budget_bytes};
  std::vector<std::uint8_t> bytes;
  for (const ZipEntry &e : entries) {
    const auto name_at = static_cast<std::uint32_t>(g_bytes.size());
    append(g_bytes, e.name.data(), e.name.size());
    const bool whole = !unpack_into(archive, e, budget, bytes).has_value();
    const auto data_at = static_cast<std::uint32_t>(g_bytes.size());
    if (whole)
      append(g_bytes, bytes.data(), bytes.size());
    g_entries.insert(g_entries.end(),
                     {name_at, static_cast<std::uint32_t>(e.name.size()), data_at,
                      whole ? static_cast<std::uint32_t>(bytes.size()) : 0u, whole ? 1u : 0u});
  }
  tulondo::wasm::release_bytes();
  tulondo::wasm::clear_error();
  return static_cast<std::int32_t>(entries.size());
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t *tl_archive_entries() {
  return g_entries.data();
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t *tl_archive_bytes() {
  return g_bytes.data();
}

} // extern "C"
