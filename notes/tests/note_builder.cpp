/*
 * Builds points entries and ZIP archives in memory, byte by byte. PointsEntryBuilder gathers
 * stroke data in one buffer and index records in a separate list, and joins them only when its
 * bytes are asked for, since the index must follow all the data. zip() likewise writes each entry
 * straight to the output while collecting directory records aside, then appends the directory and
 * the end records. made_up_note() drives both to produce a whole archive from a few counts.
 */
#include "note_builder.hpp"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <random>
#include <cstdio>
#include <stdexcept>

namespace tulondo::notes::testing {

namespace {

// Points entries are big-endian and the ZIP records little-endian: 76 goes out as 00 00 00 4C
// here, but as 4C 00 00 00 from le32.
void be32(Bytes &out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(v >> shift));
}
// Writes only the low 16 bits of v, so name and comment lengths, and entry counts without ZIP64,
// must stay within 65535 to be recorded in full.
void le16(Bytes &out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void le32(Bytes &out, std::uint32_t v) {
  le16(out, v & 0xFFFF);
  le16(out, v >> 16);
}
void le64(Bytes &out, std::uint64_t v) {
  le32(out, static_cast<std::uint32_t>(v));
  le32(out, static_cast<std::uint32_t>(v >> 32));
}
void text(Bytes &out, const std::string &s) {
  out.insert(out.end(), s.begin(), s.end());
}

Bytes deflate_raw(const Bytes &in) {
  z_stream z{};
  // Negative window bits give raw DEFLATE without zlib's header and checksum, which is the form
  // ZIP method 8 holds.
  if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // deflateBound gives the worst-case size for these settings, so a single Z_FINISH call can take
  // all the input and reach Z_STREAM_END; the spare room is cut off afterwards.
  Bytes out(deflateBound(&z, in.size()));
  z.next_in = const_cast<Bytef *>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END)
    throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

} // namespace

std::string uuid(unsigned n) {
  char s[40];
  std::snprintf(s, sizeof s, "%08x-0000-4000-8000-%012x", n, n);
  return s;
}

PointsEntryBuilder::PointsEntryBuilder(std::string page_uuid, std::string doc_uuid) {
  // Both ids are cut or padded to exactly 36 characters, which keeps the head at 4 + 36 + 36 = 76
  // bytes and the first stroke at offset 76.
  page_uuid.resize(36, '-');
  doc_uuid.resize(36, '-');
  be32(data_, 0x00000001); // the unread head
  text(data_, page_uuid);
  text(data_, doc_uuid);
}

PointsEntryBuilder &PointsEntryBuilder::stroke(const std::vector<XY> &points) {
  // Taken before the prefix is written, because the record's offset and size cover the prefix as
  // well as the points.
  const auto at = static_cast<std::uint32_t>(data_.size());
  be32(data_, 0xCAFEF00D); // the unread prefix
  for (XY p : points) {
    be32(data_, std::bit_cast<std::uint32_t>(p.x));
    be32(data_, std::bit_cast<std::uint32_t>(p.y));
    data_.push_back(7);      // tilt x
    data_.push_back(9);      // tilt y
    data_.push_back(0x0F);   // pressure
    data_.push_back(0xFF);   //
    be32(data_, 16);         // time delta
  }
  // 4 bytes of prefix and 16 a point (two floats, four single bytes, one 32-bit delta): 40 points
  // give 644.
  index_.emplace_back(at, static_cast<std::uint32_t>(4 + 16 * points.size()));
  return *this;
}

PointsEntryBuilder &PointsEntryBuilder::raw_record(std::uint32_t data, std::uint32_t size) {
  index_.emplace_back(data, size);
  return *this;
}

PointsEntryBuilder &PointsEntryBuilder::padding(std::size_t n) {
  data_.insert(data_.end(), n, 0xEE);
  return *this;
}

Bytes PointsEntryBuilder::bytes() const {
  // The index starts right where the data ends. With no strokes that is offset 76, and the entry
  // is 80 bytes long.
  return bytes_with_index_offset(static_cast<std::uint32_t>(data_.size()));
}

Bytes PointsEntryBuilder::bytes_with_index_offset(std::uint32_t index_offset) const {
  Bytes out = data_;
  // Each record takes 36 + 4 + 4 = 44 bytes, and the index offset always fills the entry's last
  // four.
  for (auto [d, s] : index_) {
    out.insert(out.end(), 36, 0xAB); // the unread part of the record
    be32(out, d);
    be32(out, s);
  }
  be32(out, index_offset);
  return out;
}

std::vector<std::vector<XY>> box_strokes(const std::vector<std::array<float, 4>> &boxes) {
  std::vector<std::vector<XY>> strokes;
  for (const auto &b : boxes)
    strokes.push_back({{b[0], b[1]}, {b[0], b[3]}, {b[2], b[3]}});
  return strokes;
}

Bytes zip(const std::vector<ArchiveEntry> &entries, const ArchiveOptions &options) {
  Bytes out, directory;
  for (const ArchiveEntry &e : entries) {
    const Bytes packed = e.method == 8 ? deflate_raw(e.bytes) : e.bytes;
    // Taken over the unpacked bytes, as the reader checks the sum after inflating.
    const std::uint32_t crc = static_cast<std::uint32_t>(
        ::crc32(0, e.bytes.data(), static_cast<uInt>(e.bytes.size())));
    // Must be read before the local header is written, since the directory record points at that
    // header's first byte.
    const std::uint64_t local = out.size();
    const std::uint32_t all_ones = 0xFFFFFFFF;
    // Local header: the directory's values are the ones the reader trusts, so these carry the
    // plain sizes (ZIP64 or not).
    le32(out, 0x04034b50);
    le16(out, options.zip64 ? 45 : 20);
    le16(out, 0);        // flags
    le16(out, e.method); //
    le16(out, 0);        // time
    le16(out, 0x21);     // date
    le32(out, crc);
    le32(out, static_cast<std::uint32_t>(packed.size()));
    le32(out, static_cast<std::uint32_t>(e.bytes.size()));
    le16(out, static_cast<std::uint32_t>(e.name.size()));
    le16(out, 0);
    text(out, e.name);
    out.insert(out.end(), packed.begin(), packed.end());

    le32(directory, 0x02014b50);
    le16(directory, 0x0314); // made by Unix, 2.0
    le16(directory, options.zip64 ? 45 : 20);
    le16(directory, 0);
    le16(directory, e.method);
    le16(directory, 0);
    le16(directory, 0x21);
    le32(directory, crc);
    le32(directory, options.zip64 ? all_ones : static_cast<std::uint32_t>(packed.size()));
    le32(directory, options.zip64 ? all_ones : static_cast<std::uint32_t>(e.bytes.size()));
    le16(directory, static_cast<std::uint32_t>(e.name.size()));
    le16(directory, options.zip64 ? 4 + 24 : 0);
    le16(directory, 0); // comment
    le16(directory, 0); // disk
    le16(directory, 0); // internal attributes
    le32(directory, 0); // external attributes
    le32(directory, options.zip64 ? all_ones : static_cast<std::uint32_t>(local));
    text(directory, e.name);
    // All-ones fields above send the reader here; the order must be size, compressed size, offset,
    // as it takes them in turn.
    if (options.zip64) {
      le16(directory, 0x0001);
      le16(directory, 24);
      le64(directory, e.bytes.size());
      le64(directory, packed.size());
      le64(directory, local);
    }
  }
  const std::uint64_t directory_at = out.size();
  out.insert(out.end(), directory.begin(), directory.end());
  if (options.zip64) {
    const std::uint64_t end64 = out.size();
    le32(out, 0x06064b50);
    // The 56-byte record less its signature and this field: 56 - 4 - 8 = 44.
    le64(out, 44); // size of the rest of the record
    le16(out, 45);
    le16(out, 45);
    le32(out, 0);
    le32(out, 0);
    le64(out, entries.size());
    le64(out, entries.size());
    le64(out, directory.size());
    le64(out, directory_at);
    // The locator must sit directly before the end record, because the reader looks for it exactly
    // 20 bytes ahead of that.
    le32(out, 0x07064b50);
    le32(out, 0);
    le64(out, end64);
    le32(out, 1);
  }
  le32(out, 0x06054b50);
  le16(out, 0);
  le16(out, 0);
  le16(out, options.zip64 ? 0xFFFF : static_cast<std::uint32_t>(entries.size()));
  le16(out, options.zip64 ? 0xFFFF : static_cast<std::uint32_t>(entries.size()));
  le32(out, options.zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(directory.size()));
  le32(out, options.zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(directory_at));
  le16(out, static_cast<std::uint32_t>(options.comment.size()));
  text(out, options.comment);
  return out;
}

Bytes made_up_note(const MadeUpNote &shape) {
  // The fixed seed repeats the same wobble on every run; adding or reordering draws changes all
  // later points.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> wobble(-2, 2);
  std::vector<ArchiveEntry> entries;
  const float height = 110;
  for (unsigned p = 0; p < shape.pages; ++p) {
    // One entry per line, as a tablet keeps a layer of strokes per entry.
    for (unsigned l = 0; l < shape.lines; ++l) {
      PointsEntryBuilder b(uuid(p + 1));
      float x = 100;
      // Lines start 275 units apart for writing 110 tall: 200, 475, 750.
      const float y = 200 + l * 2.5f * height;
      for (unsigned w = 0; w < shape.words; ++w) {
        // Words cycle through 2, 3 and 4 syllables, so the default 4 words make 2 + 3 + 4 + 2 = 11
        // syllables, or 22 strokes a line.
        for (unsigned s = 0; s < 2 + (w % 3); ++s) {
          // A syllable of two strokes: a tall one and a short one beside it.
          for (unsigned k = 0; k < 2; ++k) {
            std::vector<XY> stroke;
            const float top = y + (k ? 0.4f * height : 0), bottom = y + height;
            const float left = x + (k ? 0.45f * height : 0);
            for (unsigned i = 0; i < shape.points; ++i) {
              // t runs from 0 at the top to 1 at the bottom; a one-point stroke stays at 0 instead
              // of dividing by zero.
              const float t = shape.points > 1 ? float(i) / float(shape.points - 1) : 0;
              stroke.push_back({left + 0.3f * height * std::sin(3 * t) + wobble(rng),
                                top + (bottom - top) * t + wobble(rng)});
            }
            b.stroke(stroke);
          }
          x += 1.4f * height;
        }
        // Added to the last syllable's step of 154, this puts the next word 286 units on.
        x += 1.2f * height;
      }
      entries.push_back({"note/" + uuid(p + 1) + "/" + std::to_string(l) + "#points", b.bytes(),
                         shape.method});
    }
    entries.push_back({"note/" + uuid(p + 1) + ".json", Bytes(64, '{'), 8});
  }
  return zip(entries, {shape.zip64, {}});
}

} // namespace tulondo::notes::testing
