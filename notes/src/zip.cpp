// The ZIP container, one struct per record in file order, each read only after its whole extent
// has been checked against the archive.
// https://pkware.cachefly.net/webdocs/casestudies/APPNOTE.TXT (sections 4.3 and 4.5)
#include "tulondo/notes/zip.hpp"

#include "inflate.hpp"
#include "tulondo/ink/byte_reader.hpp"

#include <algorithm>
#include <limits>
#include <optional>

namespace tulondo::notes {

using ink::ByteReader;

std::string NoteError::describe() const {
  std::string text;
  switch (kind) {
  case Kind::not_an_archive:
    text = "not an archive";
    break;
  case Kind::unsupported_method:
    text = "unsupported method " + subject;
    break;
  case Kind::damaged_entry:
    text = "damaged entry " + subject;
    break;
  case Kind::over_cap:
    text = "over the size cap";
    break;
  }
  if (!detail.empty())
    text += " (" + detail + ")";
  return text;
}

namespace {

NoteError not_an_archive(std::string detail) {
  return {NoteError::Kind::not_an_archive, {}, std::move(detail)};
}
NoteError damaged(const ZipEntry &entry, std::string detail) {
  return {NoteError::Kind::damaged_entry, entry.name, std::move(detail)};
}

constexpr std::uint16_t kMax16 = 0xFFFF;
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;

// 4.3.16: the last record of every archive; a comment of up to 64 KiB may follow it.
struct EndOfCentralDirectory {
  static constexpr std::uint32_t kSignature = 0x06054b50;
  static constexpr std::uint64_t kSize = 22;
  std::uint64_t at = 0;              // where the record starts
  std::uint16_t disk = 0;            // number of this disk
  std::uint16_t directory_disk = 0;  // disk where the central directory starts
  std::uint16_t entries_on_disk = 0; //
  std::uint16_t entries = 0;         // total number of entries
  std::uint32_t directory_size = 0;  //
  std::uint32_t directory_offset = 0;
  std::uint16_t comment_length = 0;

  // Searched backwards from the end, over at most the longest comment, for the nearest
  // signature whose comment fits inside the archive.
  static std::optional<EndOfCentralDirectory> find(const ByteReader &r) {
    if (r.size() < kSize)
      return std::nullopt;
    const std::uint64_t last = r.size() - kSize;
    const std::uint64_t first = last > kMax16 ? last - kMax16 : 0;
    for (std::uint64_t at = last + 1; at-- > first;) {
      if (r.le32(at) != kSignature)
        continue;
      EndOfCentralDirectory e;
      e.at = at;
      e.disk = r.le16(at + 4);
      e.directory_disk = r.le16(at + 6);
      e.entries_on_disk = r.le16(at + 8);
      e.entries = r.le16(at + 10);
      e.directory_size = r.le32(at + 12);
      e.directory_offset = r.le32(at + 16);
      e.comment_length = r.le16(at + 20);
      if (r.has(at + kSize, e.comment_length) && r.ok())
        return e;
    }
    return std::nullopt;
  }
};

// 4.3.15: just before the end record when the archive has ZIP64 end records.
struct Zip64Locator {
  static constexpr std::uint32_t kSignature = 0x07064b50;
  static constexpr std::uint64_t kSize = 20;
  std::uint32_t end_disk = 0;    // disk with the ZIP64 end record
  std::uint64_t end_offset = 0;  // where the ZIP64 end record starts
  std::uint32_t disk_count = 0;  //

  static std::optional<Zip64Locator> read(const ByteReader &r, std::uint64_t end_at) {
    if (end_at < kSize)
      return std::nullopt;
    const std::uint64_t at = end_at - kSize;
    if (r.le32(at) != kSignature)
      return std::nullopt;
    const Zip64Locator locator{r.le32(at + 4), r.le64(at + 8), r.le32(at + 16)};
    if (!r.ok())
      return std::nullopt;
    return locator;
  }
};

// 4.3.14: the 64-bit counts and offsets of the central directory.
struct Zip64EndRecord {
  static constexpr std::uint32_t kSignature = 0x06064b50;
  static constexpr std::uint64_t kSize = 56; // without the extensible data that may follow
  std::uint32_t disk = 0;
  std::uint32_t directory_disk = 0;
  std::uint64_t entries = 0;
  std::uint64_t directory_size = 0;
  std::uint64_t directory_offset = 0;

  static std::optional<Zip64EndRecord> read(const ByteReader &r, std::uint64_t at) {
    if (!r.has(at, kSize) || r.le32(at) != kSignature)
      return std::nullopt;
    Zip64EndRecord e;
    // size of the record (8), version made by (2), version needed (2)
    e.disk = r.le32(at + 16);
    e.directory_disk = r.le32(at + 20);
    // entries on this disk (8)
    e.entries = r.le64(at + 32);
    e.directory_size = r.le64(at + 40);
    e.directory_offset = r.le64(at + 48);
    if (!r.ok())
      return std::nullopt;
    return e;
  }
};

// 4.3.12: one record of the central directory, followed by its name, extra field and comment.
struct CentralDirectoryHeader {
  static constexpr std::uint32_t kSignature = 0x02014b50;
  static constexpr std::uint64_t kSize = 46;
  // version made by (2), version needed (2)
  std::uint16_t flags = 0;  // offset 8
  std::uint16_t method = 0; // 10
  // modification time (2), date (2)
  std::uint32_t crc32 = 0;           // 16
  std::uint32_t compressed_size = 0; // 20
  std::uint32_t size = 0;            // 24
  std::uint16_t name_length = 0;     // 28
  std::uint16_t extra_length = 0;    // 30
  std::uint16_t comment_length = 0;  // 32
  std::uint16_t start_disk = 0;      // 34
  // internal attributes (2), external attributes (4)
  std::uint32_t local_header = 0; // 42

  std::uint64_t total_size() const {
    return kSize + std::uint64_t(name_length) + extra_length + comment_length;
  }

  static std::optional<CentralDirectoryHeader> read(const ByteReader &r, std::uint64_t at) {
    if (!r.has(at, kSize) || r.le32(at) != kSignature)
      return std::nullopt;
    CentralDirectoryHeader h;
    h.flags = r.le16(at + 8);
    h.method = r.le16(at + 10);
    h.crc32 = r.le32(at + 16);
    h.compressed_size = r.le32(at + 20);
    h.size = r.le32(at + 24);
    h.name_length = r.le16(at + 28);
    h.extra_length = r.le16(at + 30);
    h.comment_length = r.le16(at + 32);
    h.start_disk = r.le16(at + 34);
    h.local_header = r.le32(at + 42);
    if (!r.has(at, h.total_size()) || !r.ok())
      return std::nullopt;
    return h;
  }
};

// 4.5.3: the ZIP64 extended information field of a directory record holds, in this order, only
// those of the four values whose 32-bit (or 16-bit) field is all ones.
bool apply_zip64_extra(ByteReader extra, const CentralDirectoryHeader &h, ZipEntry &entry) {
  constexpr std::uint16_t kZip64Tag = 0x0001;
  const bool need_size = h.size == kMax32;
  const bool need_compressed = h.compressed_size == kMax32;
  const bool need_offset = h.local_header == kMax32;
  if (!need_size && !need_compressed && !need_offset)
    return true;
  for (std::uint64_t at = 0; extra.has(at, 4);) {
    const std::uint16_t tag = extra.le16(at);
    const std::uint16_t length = extra.le16(at + 2);
    if (!extra.has(at + 4, length) || !extra.ok())
      return false;
    if (tag == kZip64Tag) {
      const ByteReader field = extra.slice(at + 4, length);
      std::uint64_t next = 0;
      auto take = [&](std::uint64_t &value) {
        if (!field.has(next, 8))
          return false;
        value = field.le64(next);
        next += 8;
        return field.ok();
      };
      return (!need_size || take(entry.size)) &&
             (!need_compressed || take(entry.compressed_size)) &&
             (!need_offset || take(entry.local_header));
    }
    at += 4 + std::uint64_t(length);
  }
  return false;
}

// 4.3.7: the header in front of every entry's data; only its length matters, since the
// directory's values are the ones trusted.
struct LocalFileHeader {
  static constexpr std::uint32_t kSignature = 0x04034b50;
  static constexpr std::uint64_t kSize = 30;
  std::uint16_t name_length = 0;  // offset 26
  std::uint16_t extra_length = 0; // 28

  static std::optional<LocalFileHeader> read(const ByteReader &r, std::uint64_t at) {
    if (!r.has(at, kSize) || r.le32(at) != kSignature)
      return std::nullopt;
    const LocalFileHeader h{r.le16(at + 26), r.le16(at + 28)};
    if (!r.ok())
      return std::nullopt;
    return h;
  }
};

} // namespace

std::variant<std::vector<ZipEntry>, NoteError> read_directory(std::span<const std::uint8_t> archive) {
  const ByteReader r{archive};
  const auto end = EndOfCentralDirectory::find(r);
  if (!end)
    return not_an_archive("no end of central directory record");

  std::uint64_t entries = end->entries;
  std::uint64_t directory_size = end->directory_size;
  std::uint64_t directory_offset = end->directory_offset;
  bool several_disks = end->disk != 0 || end->directory_disk != 0;
  if (const auto locator = Zip64Locator::read(r, end->at)) {
    const auto end64 = Zip64EndRecord::read(r, locator->end_offset);
    if (!end64)
      return not_an_archive("the ZIP64 end record is missing or cut short");
    entries = end64->entries;
    directory_size = end64->directory_size;
    directory_offset = end64->directory_offset;
    // The 16-bit disk numbers of the end record may be all ones then.
    several_disks = locator->end_disk != 0 || locator->disk_count > 1 || end64->disk != 0 ||
                    end64->directory_disk != 0;
  } else if (end->entries == kMax16 || end->directory_size == kMax32 ||
             end->directory_offset == kMax32) {
    return not_an_archive("the ZIP64 end record locator is missing");
  }
  if (several_disks)
    return not_an_archive("the archive spans several disks");
  if (!r.has(directory_offset, directory_size))
    return not_an_archive("the central directory lies outside the file");

  const ByteReader directory = r.slice(directory_offset, directory_size);
  std::vector<ZipEntry> out;
  std::uint64_t at = 0;
  // Every record takes at least 46 bytes of the directory, so a made-up count cannot keep this
  // loop going past the directory's end.
  for (std::uint64_t i = 0; i < entries; ++i) {
    const auto h = CentralDirectoryHeader::read(directory, at);
    if (!h)
      return not_an_archive("the central directory is cut short");
    ZipEntry e;
    const auto name = directory.span(at + CentralDirectoryHeader::kSize, h->name_length);
    e.name.assign(reinterpret_cast<const char *>(name.data()), name.size());
    e.flags = h->flags;
    e.method = h->method;
    e.crc32 = h->crc32;
    e.compressed_size = h->compressed_size;
    e.size = h->size;
    e.local_header = h->local_header;
    const ByteReader extra =
        directory.slice(at + CentralDirectoryHeader::kSize + h->name_length, h->extra_length);
    if (!directory.ok())
      return not_an_archive("the central directory is cut short");
    if (!apply_zip64_extra(extra, *h, e))
      return damaged(e, "its ZIP64 sizes are missing");
    if (e.method != kStored && e.method != kDeflated)
      return NoteError{NoteError::Kind::unsupported_method, std::to_string(e.method), {}};
    out.push_back(std::move(e));
    at += h->total_size();
  }
  return out;
}

std::optional<NoteError> unpack_into(std::span<const std::uint8_t> archive, const ZipEntry &entry,
                                     UnpackBudget &budget, std::vector<std::uint8_t> &bytes) {
  constexpr std::uint16_t kEncrypted = 1;
  if (entry.flags & kEncrypted)
    return damaged(entry, "it is encrypted");
  if (entry.size > budget.bytes_left)
    return NoteError{NoteError::Kind::over_cap, entry.name, {}};
  const ByteReader r{archive};
  const auto local = LocalFileHeader::read(r, entry.local_header);
  if (!local)
    return damaged(entry, "its local header is missing");
  const std::uint64_t data =
      entry.local_header + LocalFileHeader::kSize + local->name_length + local->extra_length;
  if (!r.has(data, entry.compressed_size))
    return damaged(entry, "its data runs past the end of the file");
  const auto packed = r.span(data, entry.compressed_size);

  budget.bytes_left -= entry.size;
  if (entry.method == kStored) {
    if (entry.compressed_size != entry.size)
      return damaged(entry, "its stored and stated sizes differ");
    bytes.assign(packed.begin(), packed.end());
  } else {
    // Only the part of the buffer that was not there before is cleared; the inflater writes
    // all of it in any case.
    bytes.resize(static_cast<std::size_t>(entry.size));
    switch (inflate_into(packed, bytes)) {
    case Inflated::exactly:
      break;
    case Inflated::longer:
      return damaged(entry, "its DEFLATE data unpacks to more than its stated size");
    case Inflated::shorter:
      return damaged(entry, "its DEFLATE data unpacks to less than its stated size");
    case Inflated::damaged:
      return damaged(entry, "its DEFLATE data is damaged");
    }
  }
  if (crc32(bytes) != entry.crc32)
    return damaged(entry, "its CRC-32 does not match");
  return std::nullopt;
}

std::variant<std::vector<std::uint8_t>, NoteError>
unpack(std::span<const std::uint8_t> archive, const ZipEntry &entry, UnpackBudget &budget) {
  std::vector<std::uint8_t> bytes;
  if (auto error = unpack_into(archive, entry, budget, bytes))
    return std::move(*error);
  return bytes;
}

} // namespace tulondo::notes
