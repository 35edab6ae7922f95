// The ZIP container of a tablet note: the central directory (with ZIP64 end records) and the
// unpacking of one entry, stored or DEFLATE-compressed, into memory.
// https://pkware.cachefly.net/webdocs/casestudies/APPNOTE.TXT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tulondo::notes {

// Why a note could not be read. The kinds are what a person can act on; `subject` names the
// entry or the method the message is about.
struct NoteError {
  enum class Kind {
    not_an_archive,     // no readable ZIP directory
    unsupported_method, // an entry neither stored nor DEFLATE-compressed
    damaged_entry,      // an entry whose bytes do not unpack to what the directory says
    over_cap,           // more to unpack than one import may hold
  };
  Kind kind;
  std::string subject; // the entry's name, the method's number, or what is missing
  std::string detail;  // what exactly is wrong, for people; may be empty

  // "not an archive", "unsupported method 12", "damaged entry p1#points", "over the size cap",
  // followed by the detail in parentheses when there is one.
  std::string describe() const;
};

inline constexpr std::uint16_t kStored = 0;
inline constexpr std::uint16_t kDeflated = 8;

// One central directory record, its ZIP64 values already put in place.
struct ZipEntry {
  std::string name; // as stored: bytes, no encoding assumed
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0; // unpacked
  std::uint64_t local_header = 0;
};

// The central directory's records in directory order. Every method other than stored and DEFLATE
// is refused here, so that an archive is turned away before anything is unpacked.
std::variant<std::vector<ZipEntry>, NoteError> read_directory(std::span<const std::uint8_t> archive);

// What one import may still unpack; every entry's stated size is taken from it first.
struct UnpackBudget {
  std::uint64_t bytes_left;
};

// The entry's bytes, exactly `entry.size` of them with the stated CRC-32. An entry that claims
// more than the budget holds fails with over_cap before any memory is taken for it; one that
// would unpack to more than it claims fails as damaged.
std::variant<std::vector<std::uint8_t>, NoteError>
unpack(std::span<const std::uint8_t> archive, const ZipEntry &entry, UnpackBudget &budget);

// As unpack, into `bytes`, which is resized to the entry's size (its contents are lost, also on
// failure), so that one buffer can serve every entry of an archive in turn; nothing on success.
std::optional<NoteError> unpack_into(std::span<const std::uint8_t> archive, const ZipEntry &entry,
                                     UnpackBudget &budget, std::vector<std::uint8_t> &bytes);

// CRC-32 as ZIP (and PNG, and gzip) use it: polynomial 0xEDB88320, reflected.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

} // namespace tulondo::notes
