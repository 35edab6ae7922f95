// The points entries of a tablet note, one struct per record, and the pages made of them.
// Every number in a points entry is big-endian; every offset is from the start of the entry.
#include "tulondo/notes/note.hpp"

#include "entry_threads.hpp"
#include "tulondo/ink/byte_reader.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace tulondo::notes {

using ink::ByteReader;

namespace {

// The fixed head of a points entry and, in its last four bytes, where the stroke index starts.
struct PointsEntryHeader {
  // 0: 4 bytes not read
  static constexpr std::uint64_t kPageUuid = 4;
  static constexpr std::uint64_t kPointsDocUuid = 40;
  static constexpr std::uint64_t kUuidLength = 36;
  static constexpr std::uint64_t kIndexOffsetSize = 4;

  // A UUID field, cut short where the entry ends.
  static std::string uuid(const ByteReader &r, std::uint64_t at) {
    if (at >= r.size())
      return {};
    const auto bytes = r.span(at, std::min(kUuidLength, r.size() - at));
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
  }
};

// 44 bytes per stroke: 36 not read, then where the stroke's data starts and how long it is.
struct StrokeIndexRecord {
  static constexpr std::uint64_t kSize = 44;
  std::uint32_t data = 0; // D, from the start of the entry
  std::uint32_t size = 0; // S, counting the data's 4-byte prefix

  static StrokeIndexRecord read(const ByteReader &r, std::uint64_t at) {
    const auto record = r.record<kSize>(at);
    return {record.be32(36), record.be32(40)};
  }
};

// 16 bytes per point; only x and y are kept.
struct PointRecord {
  static constexpr std::uint64_t kSize = 16;
  static constexpr std::uint64_t kStrokePrefix = 4; // before the first point, not read
  float x = 0;
  float y = 0;
  std::uint8_t tilt_x = 0;
  std::uint8_t tilt_y = 0;
  std::uint16_t pressure = 0;
  std::uint32_t time_delta = 0;

  static PointRecord read(const ByteReader &r, std::uint64_t at) {
    const auto record = r.record<kSize>(at);
    return {record.be_f32(0), record.be_f32(4), record.u8(8),
            record.u8(9),     record.be16(10),  record.be32(12)};
  }
};

struct Box {
  double min_x, max_x, min_y, max_y;
};

// Only called for strokes with points: those without are never kept.
Box box_of(const ink::Stroke &s) {
  Box b{s.min_x, s.max_x, s.points[0].y, s.points[0].y};
  for (const ink::Point &p : s.points) {
    b.min_y = std::min(b.min_y, p.y);
    b.max_y = std::max(b.max_y, p.y);
  }
  return b;
}

double median_of_heights(std::vector<double> &heights) {
  if (heights.empty())
    return kReferenceHeight;
  const auto mid = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
  std::nth_element(heights.begin(), mid, heights.end());
  return *mid;
}

void add_heights(std::span<const ink::Stroke> strokes, std::vector<double> &heights) {
  for (const ink::Stroke &s : strokes) {
    if (s.points.empty())
      continue;
    const Box b = box_of(s);
    if (b.max_y - b.min_y > 0)
      heights.push_back(b.max_y - b.min_y);
  }
}

} // namespace

bool is_points_entry(std::string_view name) {
  return name.ends_with("#points");
}

std::variant<PointsEntry, NoteError> read_points_entry(std::string_view name,
                                                       std::span<const std::uint8_t> bytes,
                                                       std::uint64_t &points_left) {
  const ByteReader r{bytes};
  const std::uint64_t length = r.size();
  if (length < PointsEntryHeader::kIndexOffsetSize)
    return NoteError{NoteError::Kind::damaged_entry, std::string(name),
                     "too short to hold its stroke index offset"};
  PointsEntry entry;
  entry.page_uuid = PointsEntryHeader::uuid(r, PointsEntryHeader::kPageUuid);
  entry.points_doc_uuid = PointsEntryHeader::uuid(r, PointsEntryHeader::kPointsDocUuid);

  const std::uint64_t index_end = length - PointsEntryHeader::kIndexOffsetSize;
  const std::uint64_t index = r.be32(index_end);
  if (index >= index_end)
    return entry;
  const std::uint64_t count = (index_end - index) / StrokeIndexRecord::kSize;
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto record = StrokeIndexRecord::read(r, index + i * StrokeIndexRecord::kSize);
    const std::uint64_t first = std::uint64_t(record.data) + PointRecord::kStrokePrefix;
    const std::uint64_t end = std::min(std::uint64_t(record.data) + record.size, length);
    if (first >= end)
      continue;
    const std::uint64_t n = (end - first) / PointRecord::kSize;
    if (n > points_left)
      return NoteError{NoteError::Kind::over_cap, std::string(name), "too many points"};
    std::vector<ink::Point> points;
    points.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t k = 0; k < n; ++k) {
      const auto p = PointRecord::read(r, first + k * PointRecord::kSize);
      // The same rule as wherever strokes are drawn.
      if (const ink::Point q{p.x, p.y}; ink::is_drawable(q))
        points.push_back(q);
    }
    if (!r.ok())
      return NoteError{NoteError::Kind::damaged_entry, std::string(name),
                       "a stroke is read past the end of the entry"};
    if (points.empty())
      continue;
    points_left -= points.size();
    entry.strokes.push_back(ink::make_stroke(std::move(points)));
  }
  return entry;
}

namespace {

// Reads the unpacked bytes of `e` into `entries`, taking its points from `points_left`.
std::optional<NoteError> read_unpacked(const ZipEntry &e, std::span<const std::uint8_t> bytes,
                                       std::uint64_t &points_left,
                                       std::vector<PointsEntry> &entries) {
  auto entry = read_points_entry(e.name, bytes, points_left);
  if (auto *error = std::get_if<NoteError>(&entry))
    return std::move(*error);
  entries.push_back(std::move(std::get<PointsEntry>(entry)));
  return std::nullopt;
}

// Unpacks and reads the entries one after the other, with one buffer for them all: each is
// read before the next is unpacked.
std::optional<NoteError> read_in_turn(std::span<const std::uint8_t> archive,
                                      std::span<const ZipEntry *const> points,
                                      UnpackBudget &budget, std::uint64_t &points_left,
                                      std::vector<PointsEntry> &entries) {
  std::vector<std::uint8_t> bytes;
  for (const ZipEntry *e : points) {
    if (auto error = unpack_into(archive, *e, budget, bytes))
      return error;
    if (auto error = read_unpacked(*e, bytes, points_left, entries))
      return error;
  }
  return std::nullopt;
}

// Unpacks the entries on `threads` threads, each into a buffer of its own, and reads them on
// this one in archive order, so that the first failing entry is the one reported, as in turn.
// Every entry fits in `budget` by its stated size (checked by the caller), and the workers hold
// only a bounded amount unpacked ahead of the reader; each buffer is let go once it is read.
std::optional<NoteError> read_threaded(std::span<const std::uint8_t> archive,
                                       std::span<const ZipEntry *const> points, unsigned threads,
                                       UnpackBudget &budget, std::uint64_t &points_left,
                                       std::vector<PointsEntry> &entries) {
  struct Unpacked {
    std::vector<std::uint8_t> bytes;
    std::optional<NoteError> error;
  };
  std::vector<Unpacked> unpacked(points.size());
  std::optional<NoteError> failure;
  unpack_in_order(
      points.size(), threads, [&](std::size_t i) { return points[i]->size; },
      [&](std::size_t i) {
        UnpackBudget own{points[i]->size};
        unpacked[i].error = unpack_into(archive, *points[i], own, unpacked[i].bytes);
      },
      [&](std::size_t i) {
        Unpacked &u = unpacked[i];
        budget.bytes_left -= points[i]->size;
        failure = u.error ? std::move(u.error)
                          : read_unpacked(*points[i], u.bytes, points_left, entries);
        std::vector<std::uint8_t>().swap(u.bytes);
        return !failure;
      });
  return failure;
}

} // namespace

std::variant<std::vector<PointsEntry>, NoteError>
read_points_entries(std::span<const std::uint8_t> archive, const ReadLimits &limits) {
  auto directory = read_directory(archive);
  if (auto *error = std::get_if<NoteError>(&directory))
    return std::move(*error);
  std::vector<const ZipEntry *> points;
  for (const ZipEntry &e : std::get<std::vector<ZipEntry>>(directory))
    if (is_points_entry(e.name))
      points.push_back(&e);
  // The leading entries whose stated sizes fit in the cap together; unpacking the one after
  // them, if any, fails over the cap (unless an entry before it fails first).
  std::size_t fitting = 0;
  std::uint64_t stated = 0;
  while (fitting < points.size() && points[fitting]->size <= limits.unpacked_bytes - stated)
    stated += points[fitting++]->size;
  const unsigned threads = limits.workers ? limits.workers : unpack_threads(fitting, stated);

  UnpackBudget budget{limits.unpacked_bytes};
  std::uint64_t points_left = limits.points;
  std::vector<PointsEntry> entries;
  std::span<const ZipEntry *const> in_turn = points;
  if (threads > 1 && fitting > 1) {
    const auto threaded = in_turn.first(fitting);
    in_turn = in_turn.subspan(fitting);
    if (auto error = read_threaded(archive, threaded, threads, budget, points_left, entries))
      return std::move(*error);
  }
  if (auto error = read_in_turn(archive, in_turn, budget, points_left, entries))
    return std::move(*error);
  return entries;
}

NoteBlock make_block(std::vector<ink::Stroke> strokes) {
  NoteBlock block;
  std::erase_if(strokes, [](const ink::Stroke &s) { return s.points.empty(); });
  block.strokes = std::move(strokes);
  if (block.strokes.empty())
    return block;
  double sx = 0, sy = 0;
  for (const ink::Stroke &s : block.strokes) {
    const Box b = box_of(s);
    sx += (b.min_x + b.max_x) / 2;
    sy += (b.min_y + b.max_y) / 2;
  }
  const double n = static_cast<double>(block.strokes.size());
  block.avg_x = sx / n;
  block.avg_y = sy / n;
  return block;
}

double median_stroke_height(std::span<const ink::Stroke> strokes) {
  std::vector<double> heights;
  add_heights(strokes, heights);
  return median_of_heights(heights);
}

double median_stroke_height(std::span<const NoteBlock> blocks) {
  std::vector<double> heights;
  for (const NoteBlock &b : blocks)
    add_heights(b.strokes, heights);
  return median_of_heights(heights);
}

double note_scale(std::span<const ink::Stroke> strokes) {
  return std::min(4.0, std::max(0.25, median_stroke_height(strokes) / kReferenceHeight));
}

ink::GroupingParams note_grouping(std::span<const ink::Stroke> strokes) {
  const double k = note_scale(strokes);
  constexpr double kNever = std::numeric_limits<double>::infinity();
  const ink::GroupingParams pad;
  return {kNever, pad.x_gap_px * k, kNever, pad.word_gap_px * k};
}

void order_blocks(std::vector<NoteBlock> &blocks, double tolerance) {
  const auto before = [tolerance](const NoteBlock &a, const NoteBlock &b) {
    if (std::fabs(a.avg_y - b.avg_y) > tolerance)
      return a.avg_y < b.avg_y;
    return a.avg_x < b.avg_x;
  };
  // Bottom-up merge sort: a block of the right run goes first only when it must, which keeps
  // equal blocks in entry order.
  std::vector<NoteBlock> from = std::move(blocks), to(from.size());
  const std::size_t n = from.size();
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi)
        to[k++] = std::move(before(from[j], from[i]) ? from[j++] : from[i++]);
      while (i < mid)
        to[k++] = std::move(from[i++]);
      while (j < hi)
        to[k++] = std::move(from[j++]);
    }
    std::swap(from, to);
  }
  blocks = std::move(from);
}

std::vector<NotePage> pages_of(std::vector<PointsEntry> entries, const ink::Model &model,
                               unsigned workers) {
  struct Gathered {
    std::string uuid;
    std::vector<NoteBlock> blocks;
  };
  std::vector<Gathered> pages;
  std::unordered_map<std::string, std::size_t> page_of_uuid;
  for (PointsEntry &e : entries) {
    const auto [at, added] = page_of_uuid.try_emplace(e.page_uuid, pages.size());
    if (added)
      pages.push_back({std::move(e.page_uuid), {}});
    pages[at->second].blocks.push_back(make_block(std::move(e.strokes)));
  }
  // Every block with strokes, page by page in reading order: each is recognised on its own, so
  // they are shared out among the workers and their texts joined here in that order.
  struct Job {
    std::size_t page;
    const NoteBlock *block;
    std::string text;
  };
  std::vector<Job> jobs;
  std::uint64_t points = 0;
  std::vector<NotePage> out;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    Gathered &g = pages[p];
    order_blocks(g.blocks, 0.6 * median_stroke_height(std::span<const NoteBlock>(g.blocks)));
    for (const NoteBlock &b : g.blocks) {
      if (b.strokes.empty())
        continue;
      jobs.push_back({p, &b, {}});
      for (const ink::Stroke &s : b.strokes)
        points += s.points.size();
    }
    out.push_back({std::move(g.uuid), {}});
  }
  std::vector<bool> started(out.size());
  const unsigned threads = workers ? workers : recognise_threads(jobs.size(), points);
  const auto recognise = [&](std::size_t i) {
    const NoteBlock &b = *jobs[i].block;
    jobs[i].text =
        ink::result_text(model, ink::recognise(model, b.strokes, note_grouping(b.strokes)));
  };
  const auto take = [&](std::size_t i) {
    NotePage &page = out[jobs[i].page];
    if (started[jobs[i].page])
      page.text += ' ';
    page.text += jobs[i].text;
    started[jobs[i].page] = true;
    std::string().swap(jobs[i].text);
    return true;
  };
  if (threads > 1 && jobs.size() > 1) {
    // A block's text is small and its strokes are held anyway: nothing bounds how far ahead
    // the workers run.
    unpack_in_order(
        jobs.size(), threads, [](std::size_t) { return std::uint64_t{0}; }, recognise, take);
  } else {
    for (std::size_t i = 0; i < jobs.size(); ++i)
      recognise(i), take(i);
  }
  return out;
}

std::variant<std::vector<NotePage>, NoteError>
read_note(std::span<const std::uint8_t> archive, const ink::Model &model, const ReadLimits &limits) {
  auto entries = read_points_entries(archive, limits);
  if (auto *error = std::get_if<NoteError>(&entries))
    return std::move(*error);
  return pages_of(std::move(std::get<std::vector<PointsEntry>>(entries)), model, limits.workers);
}

std::string import_text(std::span<const NotePage> pages) {
  std::string text;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i)
      text += '\n';
    text += pages[i].text;
  }
  return text;
}

} // namespace tulondo::notes
