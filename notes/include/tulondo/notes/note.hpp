// Handwritten notes from Boox e-ink tablets: the points entries of a .note archive, gathered
// into pages of blocks, each block recognised with grouping gaps scaled to its writing.
#pragma once

#include "tulondo/ink/recogniser.hpp"
#include "tulondo/notes/zip.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tulondo::notes {

// How much one import may take in, so that a crafted archive cannot exhaust memory: the bytes
// unpacked from all its points entries together, and the points read from them (an index may
// point many strokes at the same bytes, so the points are counted on their own).
struct ReadLimits {
  std::uint64_t unpacked_bytes = 256ull << 20;
  std::uint64_t points = 4ull << 20; // 64 MiB of point records, about 50 full pages
  // Threads that unpack the points entries and recognise the blocks: 0 chooses for the machine
  // and the note (one for a small note, and in the page's module), 1 is the caller alone. The
  // result is the same.
  unsigned workers = 0;
};

// One points entry: the pen strokes of one layer of a page, in index order.
struct PointsEntry {
  std::string page_uuid;       // 36 ASCII characters, fewer when the entry is cut short
  std::string points_doc_uuid; // read, never used
  std::vector<ink::Stroke> strokes;
};

// Whether an entry of this name holds points ("…#points").
bool is_points_entry(std::string_view name);

// The entry's strokes. Offsets read from it never reach outside it: a stroke's data is cut at
// the entry's end, an index at or past the last four bytes gives no strokes. Strokes left with
// no points are skipped, as are points whose x or y is not a finite number within ±2^24 (no
// tablet writes those, and the recogniser's rasters need sane coordinates). `points_left` is
// the budget shared by the whole import; an entry under four bytes has no index offset and
// fails as damaged, one that needs more points than the budget holds fails over the cap.
std::variant<PointsEntry, NoteError> read_points_entry(std::string_view name,
                                                       std::span<const std::uint8_t> entry,
                                                       std::uint64_t &points_left);

// Every points entry of the archive, in central directory order.
std::variant<std::vector<PointsEntry>, NoteError>
read_points_entries(std::span<const std::uint8_t> archive, const ReadLimits &limits = {});

// The strokes of one points entry, recognised as a unit.
struct NoteBlock {
  std::vector<ink::Stroke> strokes;
  double avg_x = 0; // mean of the strokes' box centres; 0, 0 without strokes
  double avg_y = 0;
};

NoteBlock make_block(std::vector<ink::Stroke> strokes);

inline constexpr double kReferenceHeight = 110;

// The median of the stroke heights above 0 (the upper middle one for an even count), or 110
// when there is none.
double median_stroke_height(std::span<const ink::Stroke> strokes);
double median_stroke_height(std::span<const NoteBlock> blocks);

// The size of a block's writing against the reference height, within a factor of 4 either way.
double note_scale(std::span<const ink::Stroke> strokes);

// Gaps scaled by the note scale; pauses never separate (note strokes carry no times).
ink::GroupingParams note_grouping(std::span<const ink::Stroke> strokes);

// Like lines of text: blocks further apart in y than the tolerance by y, others by x. The rule is
// not transitive, so the order of a chain of near blocks depends on the sort; this one is a
// stable merge sort, which stays in bounds and terminates whatever the rule answers.
void order_blocks(std::vector<NoteBlock> &blocks, double tolerance);

struct NotePage {
  std::string page_uuid;
  std::string text; // the blocks' texts in reading order, joined by single spaces
};

// The pages of the points entries, by page UUID in the order the UUIDs first occur. The blocks
// are recognised on `workers` threads (0 chooses, as ReadLimits::workers); the text is the same.
std::vector<NotePage> pages_of(std::vector<PointsEntry> entries, const ink::Model &model,
                               unsigned workers = 0);

// The archive's pages with their recognised text; none when it has no points entry.
std::variant<std::vector<NotePage>, NoteError>
read_note(std::span<const std::uint8_t> archive, const ink::Model &model,
          const ReadLimits &limits = {});

// The page texts joined by line breaks.
std::string import_text(std::span<const NotePage> pages);

} // namespace tulondo::notes
