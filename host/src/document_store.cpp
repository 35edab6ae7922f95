/*
 * Keeps each document as two files in one folder: a JSON snapshot of the whole text and a journal
 * of the edits made since, one checksummed line each. Reading replays the journal over the
 * snapshot; append writes new lines and, once the journal is large, compact folds them into a new
 * snapshot. Sequence numbers tie the two together: a snapshot names the last record it holds, and
 * replay passes over records up to it. read_from_disk fills journals_ with what append needs to
 * check and number edits, so an entry must match the files or be dropped. open makes the folder
 * that the other calls work in.
 */
#include "document_store.hpp"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "json.hpp"
#include "utf8.hpp"

namespace tulondo {
namespace {

constexpr std::string_view snapshot_extension = ".json";
constexpr std::string_view journal_extension = ".journal";
constexpr std::string_view order_name = "order.json";
constexpr std::string_view marker_name = "migrated.json";
constexpr std::string_view trash_name = "trash";
// Temporary files of replace_file: a crash can leave one, which open() removes.
constexpr std::string_view temporary_prefix = ".tmp-";
constexpr double day_ms = 24.0 * 3600 * 1000;

void append_utf16(std::u16string &out, std::string_view text) {
  // next moves i past the character it reads, so the loop has no step of its own.
  for (std::size_t i = 0; i < text.size();)
    utf8::append_utf16(out, utf8::next(text, i));
}

// The text being replayed, as UTF-16 with a gap at the last edit: typing edits one place after
// another, so each splice moves only what lies between it and the one before.
class GapText {
public:
  explicit GapText(std::string_view utf8) {
    append_utf16(units_, utf8);
    gap_at_ = units_.size();
  }

  std::uint64_t size() const { return units_.size() - gap_; }

  // Removing only widens the gap over the removed units; inserting fills the gap from its start.
  // The caller must ensure at + removed <= size(), as nothing is checked here. With "abcd",
  // splice(1, 2, "X") puts the gap at 1, widens it to 2 over "bc", writes X and leaves a gap of 1
  // at 2: the text is "aXd".
  void splice(std::size_t at, std::size_t removed, std::string_view inserted) {
    std::u16string added;
    append_utf16(added, inserted);
    move_gap(at);
    gap_ += removed;
    if (added.size() > gap_)
      widen(added.size());
    std::copy(added.begin(), added.end(), units_.begin() + static_cast<std::ptrdiff_t>(gap_at_));
    gap_at_ += added.size();
    gap_ -= added.size();
  }

  // As UTF-8; a surrogate left without its partner (an edit that split a pair) becomes U+FFFD.
  std::string utf8() const {
    std::string out;
    // One byte for each unit is exact for ASCII and only a starting size for other text.
    out.reserve(size());
    const std::size_t n = size();
    for (std::size_t i = 0; i < n; ++i) {
      const char32_t unit = at(i);
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n && at(i + 1) >= 0xDC00 &&
          at(i + 1) <= 0xDFFF) {
        // Joins the pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        // The extra step of i passes over the second half, which would otherwise be written again
        // as U+FFFD.
        utf8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (at(i + 1) - 0xDC00));
        ++i;
      } else if (unit >= 0xD800 && unit <= 0xDFFF) {
        utf8::append(out, 0xFFFD);
      } else {
        utf8::append(out, unit);
      }
    }
    return out;
  }

private:
  char16_t at(std::size_t i) const { return i < gap_at_ ? units_[i] : units_[i + gap_]; }

  // Slides the units between the old and the new place across the gap. The two ranges can overlap,
  // so a move to the left copies from the back and a move to the right from the front; the other
  // way round would overwrite units not yet copied.
  void move_gap(std::size_t to) {
    if (to < gap_at_) {
      std::copy_backward(units_.begin() + static_cast<std::ptrdiff_t>(to),
                         units_.begin() + static_cast<std::ptrdiff_t>(gap_at_),
                         units_.begin() + static_cast<std::ptrdiff_t>(gap_at_ + gap_));
    } else if (to > gap_at_) {
      std::copy(units_.begin() + static_cast<std::ptrdiff_t>(gap_at_ + gap_),
                units_.begin() + static_cast<std::ptrdiff_t>(to + gap_),
                units_.begin() + static_cast<std::ptrdiff_t>(gap_at_));
    }
    gap_at_ = to;
  }

  // Called only when needed exceeds gap_, so grow - gap_ is above zero. Growing by half the buffer
  // keeps a long run of insertions from shifting the tail each time: with 100 units and no gap, 5
  // needed units make a gap of 114.
  void widen(std::size_t needed) {
    const std::size_t grow = std::max(needed, units_.size() / 2 + 64);
    units_.insert(units_.begin() + static_cast<std::ptrdiff_t>(gap_at_ + gap_), grow - gap_, u'\0');
    gap_ = grow;
  }

  // The text with the gap inside it. The units from gap_at_ up to gap_at_ + gap_ are leftovers and
  // no part of the text.
  std::u16string units_;
  std::size_t gap_at_ = 0;
  std::size_t gap_ = 0;
};

// The upper limit is 2^53 - 1, up to which a double holds each integer exactly, so sequence
// numbers and offsets come back from JSON as they were written.
std::optional<std::uint64_t> whole_number(const json::Value *value) {
  if (value == nullptr || !value->is_number() || value->number < 0 ||
      value->number > 9007199254740991.0 || std::floor(value->number) != value->number)
    return std::nullopt;
  return static_cast<std::uint64_t>(value->number);
}

// A text member, "" when absent or null; nullopt when it is something else.
std::optional<std::string> text_member(const json::Value &object, std::string_view name) {
  const json::Value *member = object.find(name);
  if (member == nullptr || member->kind == json::Value::Kind::null)
    return std::string();
  if (!member->is_text())
    return std::nullopt;
  return member->text;
}

// A snapshot file as read: the document and the number of the last journal record already in it, 0
// when there is none.
struct Snapshot {
  StoredDocument doc;
  std::uint64_t seq = 0;
};

// Lenient about what is absent, strict about what is there: {} reads as an empty document with up
// and seq 0, while an up that is text makes the snapshot unreadable. A missing id is accepted, but
// another document's id is not, so a file under the wrong name is never taken for this document.
// why is set only on failure.
std::optional<Snapshot> parse_snapshot(std::string_view id, std::string_view text,
                                       std::string &why) {
  const auto value = json::parse(text);
  if (!value || !value->is_object()) {
    why = "the snapshot is not a document record";
    return std::nullopt;
  }
  const json::Value *own_id = value->find("id");
  if (own_id != nullptr && (!own_id->is_text() || own_id->text != id)) {
    why = "the snapshot belongs to another document";
    return std::nullopt;
  }
  auto title = text_member(*value, "title");
  auto latin = text_member(*value, "latin");
  const json::Value *up = value->find("up");
  const json::Value *seq = value->find("seq");
  if (!title || !latin || (up != nullptr && !up->is_number()) ||
      (seq != nullptr && !whole_number(seq))) {
    why = "the snapshot's fields are not those of a document record";
    return std::nullopt;
  }
  Snapshot snapshot;
  snapshot.doc = {std::string(id), std::move(*title), std::move(*latin), up ? up->number : 0};
  snapshot.seq = seq ? *whole_number(seq) : 0;
  return snapshot;
}

// seq must be the number of the last record contained in doc. Too low a number would make replay
// apply edits twice; too high a number would make it skip edits.
std::string snapshot_text(const StoredDocument &doc, std::uint64_t seq) {
  std::string text =
      "{\"id\":" + json::quote(doc.id) + ",\"title\":" + json::quote(doc.title) + ",\"latin\":";
  text += json::quote(doc.latin);
  text += ",\"up\":" + json::number(doc.up) + ",\"seq\":" + std::to_string(seq) + "}\n";
  return text;
}

// One journal line as read: the edit and its place in the document's sequence of edits.
struct Record {
  std::uint64_t seq = 0;
  DocumentEdit edit;
};

// A whole journal line (without its newline) whose checksum holds: its JSON text.
std::optional<std::string_view> checked_body(std::string_view line) {
  const auto tab = line.rfind('\t');
  // The tab and 8 hex digits make 9 characters. The last tab is the one that counts, as the
  // checksum itself holds none.
  if (tab == std::string_view::npos || line.size() - tab != 9)
    return std::nullopt;
  const std::string_view body = line.substr(0, tab);
  std::uint32_t stored = 0;
  for (const char c : line.substr(tab + 1)) {
    // Only lower-case digits pass, the form journal_line writes.
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0)
      return std::nullopt;
    stored = (stored << 4) | static_cast<std::uint32_t>(digit);
  }
  if (crc32(body) != stored)
    return std::nullopt;
  return body;
}

// Unlike in a snapshot, only the title may be absent. The offsets are not compared with the text
// here; read_document does that, as it knows the length at this point of the replay.
std::optional<Record> parse_record(std::string_view body) {
  const auto value = json::parse(body);
  if (!value || !value->is_object())
    return std::nullopt;
  const auto seq = whole_number(value->find("seq"));
  const auto at = whole_number(value->find("at"));
  const auto removed = whole_number(value->find("del"));
  const json::Value *inserted = value->find("ins");
  const json::Value *title = value->find("title");
  const json::Value *up = value->find("up");
  if (!seq || !at || !removed || inserted == nullptr || !inserted->is_text() ||
      (title != nullptr && !title->is_text()) || up == nullptr || !up->is_number())
    return std::nullopt;
  Record record;
  record.seq = *seq;
  record.edit.offset = *at;
  record.edit.removed = *removed;
  record.edit.inserted = inserted->text;
  if (title != nullptr)
    record.edit.title = title->text;
  record.edit.up = up->number;
  return record;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string error_text(int error) {
  return std::generic_category().message(error);
}

// The time in a trash file's name: 1 to 16 ASCII digits.
bool is_time(std::string_view text) {
  return !text.empty() && text.size() <= 16 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// An id becomes a file name, so it may hold no slash and no dot. The three reserved names would
// collide with the store's own order.json, migrated.json and trash. The missing dot also lets
// <id>.<time>.json be taken apart without doubt and keeps set-aside names, which contain one, from
// being read as documents.
bool valid_document_id(std::string_view id) {
  if (id.empty() || id.size() > 128 || id == "order" || id == "migrated" || id == trash_name)
    return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

// The usual reflected CRC-32, as in zlib: "123456789" gives cbf43926. The table is made once, at
// the first call. A change here would make every journal line already on disk fail its check.
std::uint32_t crc32(std::string_view data) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char byte : data)
    c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Ends in a newline, which read_document splits at, and a checksum over the body alone. The title
// is written only when the edit sets one, so its absence on reading means unchanged.
std::string journal_line(const DocumentEdit &edit, std::uint64_t seq) {
  std::string body = "{\"seq\":" + std::to_string(seq) + ",\"at\":" + std::to_string(edit.offset) +
                     ",\"del\":" + std::to_string(edit.removed) + ",\"ins\":";
  body += json::quote(edit.inserted);
  if (edit.title)
    body += ",\"title\":" + json::quote(*edit.title);
  body += ",\"up\":" + json::number(edit.up) + "}";
  char checksum[16];
  // Eight digits with leading zeros, since checked_body refuses a shorter checksum.
  std::snprintf(checksum, sizeof checksum, "\t%08x\n", crc32(body));
  return body + checksum;
}

// Works on the two texts alone and touches no file. It replays records up to the first bad one and
// from there on only looks for a whole record: finding none, it treats the rest as a torn end and
// keeps the edits before it; finding one, it gives the snapshot alone with unreadable_journal.
// good_size is the number of journal bytes worth keeping, and length counts UTF-16 units, as
// offsets do.
ReadDocument read_document(std::string_view id, std::string_view snapshot_text_,
                           std::string_view journal) {
  ReadDocument read;
  auto snapshot = parse_snapshot(id, snapshot_text_, read.why);
  if (!snapshot) {
    read.state = ReadDocument::State::unreadable_snapshot;
    return read;
  }
  read.doc = snapshot->doc;
  read.seq = snapshot->seq;
  // Made at the first record to apply: a document without edits since its snapshot is read as
  // it is, never converted.
  std::optional<GapText> text;
  const auto units = [&] { return text ? text->size() : utf8::utf16_length(read.doc.latin); };
  std::string title = read.doc.title;
  double up = read.doc.up;

  std::size_t at = 0;
  // Where the first record that cannot be applied begins. Once set, nothing more is replayed.
  std::optional<std::size_t> first_bad;
  while (at < journal.size()) {
    const std::size_t end = journal.find('\n', at);
    if (end == std::string_view::npos) {
      if (!first_bad)
        first_bad = at; // torn: the write of the last record never finished
      break;
    }
    const std::string_view line = journal.substr(at, end - at);
    const auto body = checked_body(line);
    if (first_bad) {
      // A whole record after a damaged one: the damage is not a torn end but lies inside what
      // was typed, and replaying around it would make a text that never was.
      if (body) {
        read.state = ReadDocument::State::unreadable_journal;
        read.why = "a journal record in the middle is damaged";
        read.doc = snapshot->doc;
        read.seq = snapshot->seq;
        read.good_size = 0;
        read.length = utf8::utf16_length(read.doc.latin);
        return read;
      }
      at = end + 1;
      continue;
    }
    const auto record = body ? parse_record(*body) : std::nullopt;
    bool good = record.has_value();
    // With a snapshot at seq 5 and records 4, 5, 6, 7, the first two are passed over and the last
    // two applied. A gap such as 6, 8 makes record 8 bad, even when its checksum holds.
    if (good && record->seq > snapshot->seq) {
      // Records the snapshot already holds (a compaction that ended before emptying the
      // journal) are passed over; the others follow one another.
      const auto &edit = record->edit;
      const std::uint64_t length = units();
      // The offset is tested first, so length - edit.offset cannot wrap below zero; adding offset
      // and removed instead could overflow.
      good = record->seq == read.seq + 1 && edit.offset <= length &&
             edit.removed <= length - edit.offset;
      if (good) {
        if (!text)
          text.emplace(read.doc.latin);
        text->splice(edit.offset, edit.removed, edit.inserted);
        if (edit.title)
          title = *edit.title;
        up = edit.up;
        read.seq = record->seq;
      }
    } else if (good && read.seq != snapshot->seq) {
      good = false; // an old record after newer ones
    }
    if (!good)
      first_bad = at;
    else
      read.good_size = end + 1;
    at = end + 1;
  }
  // Covers the empty journal too, for which the loop never runs.
  if (!first_bad)
    read.good_size = journal.size();
  read.length = units();
  if (text)
    read.doc.latin = text->utf8();
  read.doc.title = std::move(title);
  read.doc.up = up;
  return read;
}

DocumentStore::DocumentStore(std::string folder, FileLayer &files, Clock now)
    : folder_(std::move(folder)), files_(files), now_(std::move(now)) {
  // path() adds its own slash. The root folder "/" keeps its only one.
  while (folder_.size() > 1 && folder_.back() == '/')
    folder_.pop_back();
}

// The last chance to flush. A failure cannot be reported from here, so a caller who wants to know
// calls sync() first.
DocumentStore::~DocumentStore() {
  sync();
  for (auto &[id, journal] : journals_)
    if (journal.fd >= 0)
      files_.close(journal.fd);
}

std::string DocumentStore::path(std::string_view name) const {
  return folder_ + "/" + std::string(name);
}
std::string DocumentStore::snapshot_path(std::string_view id) const {
  return path(std::string(id) + std::string(snapshot_extension));
}
std::string DocumentStore::journal_path(std::string_view id) const {
  return path(std::string(id) + std::string(journal_extension));
}

// Keeps the errno value beside the text, as callers decide by it: ENOENT, for one, means a new
// document to put.
StoreResult DocumentStore::failure(int error, std::string_view doing) const {
  return {error, std::string(doing) + ": " + error_text(error)};
}

StoreResult DocumentStore::open() {
  // The folder with its parents, as mkdir -p.
  std::string prefix;
  std::size_t at = 0;
  // Makes each parent in turn: for /a/b first /a, then /a/b. The search starts after the last
  // slash found, so the leading one yields no empty prefix. A folder that already exists has to
  // count as made, or a second start would fail here.
  while (at != std::string::npos) {
    const std::size_t next = folder_.find('/', at + 1);
    prefix = folder_.substr(0, next);
    at = next;
    if (prefix.empty())
      continue;
    if (const int error = files_.make_folder(prefix); error != 0)
      return failure(error, "the documents folder " + folder_ + " cannot be made");
  }
  std::vector<std::string> names;
  if (const int error = files_.list(folder_, names); error != 0)
    return failure(error, "the documents folder " + folder_ + " cannot be read");
  for (const auto &name : names)
    if (name.starts_with(temporary_prefix))
      files_.unlink(path(name)); // a replacement a crash left unfinished; the original stands
  // A read-only folder has no trash, but its documents can still be read.
  const std::string trash = path(trash_name);
  // Deletes trash files older than trash_days. Failures are passed over, as old trash must not
  // keep the store from opening.
  if (files_.make_folder(trash) == 0 && files_.list(trash, names) == 0) {
    const double now = now_();
    for (const auto &name : names) {
      // <id>.<time>.json or .journal
      const auto last = name.rfind('.');
      // For a.1700000000000.json, last is 15 and dot is 1, so the time is the 13 characters
      // between them. Names without two dots are left alone.
      const auto dot =
          last == std::string::npos || last == 0 ? std::string::npos : name.rfind('.', last - 1);
      if (dot == std::string::npos)
        continue;
      const std::string extension = name.substr(last);
      if (extension != snapshot_extension && extension != journal_extension)
        continue;
      const std::string when = name.substr(dot + 1, last - dot - 1);
      // Tested before std::stod, which throws on text that is no number.
      if (!is_time(when))
        continue;
      if (now - std::stod(when) > trash_days * day_ms)
        files_.unlink(trash + "/" + name);
    }
  }
  return StoreResult::success();
}

// Renames a file the store cannot read to <stem>.unreadable-<time><extension>, so its contents
// stay for the user. The rename does not replace: when the name is taken, the time goes up by one,
// for at most 1000 tries. Gives the new name, or nullopt when the file stays where it was.
std::optional<std::string> DocumentStore::set_aside_file(const std::string &stem,
                                                         const std::string &extension) {
  const std::string from = path(stem + extension);
  auto when = static_cast<long long>(now_());
  for (int attempt = 0; attempt < 1000; ++attempt, ++when) {
    const std::string name = stem + ".unreadable-" + std::to_string(when) + extension;
    const int error = files_.rename(from, path(name), false);
    if (error == 0) {
      files_.sync_folder(folder_);
      return name;
    }
    if (error != EEXIST)
      return std::nullopt;
  }
  return std::nullopt;
}

// Flushes, closes and forgets the journal; the next append then learns its state from the files
// again. Pointers from open_journal to this entry are invalid afterwards.
void DocumentStore::close_journal(std::string_view id) {
  const auto found = journals_.find(id);
  if (found == journals_.end())
    return;
  if (found->second.fd >= 0) {
    if (found->second.unsynced)
      files_.fdatasync(found->second.fd);
    files_.close(found->second.fd);
  }
  journals_.erase(found);
}

// Reads a document and brings its entry in journals_ in line with the files. It may also rename
// files: an unreadable snapshot or journal is set aside and reported in set_aside. A damaged
// journal still gives success, with the snapshot's text; an unreadable snapshot gives ENOENT,
// which list passes over and put takes as room for a new document.
StoreResult DocumentStore::read_from_disk(std::string_view id, ReadDocument &read,
                                          std::vector<SetAsideFile> &set_aside,
                                          std::uint64_t &snapshot_size) {
  std::string snapshot, journal;
  if (const int error = files_.read(snapshot_path(id), snapshot); error != 0) {
    if (error == ENOENT)
      return {ENOENT, "there is no document " + std::string(id)};
    return failure(error, "the document " + std::string(id) + " cannot be read");
  }
  const int journal_error = files_.read(journal_path(id), journal);
  // No journal file just means no edits since the snapshot, so ENOENT leaves journal empty.
  if (journal_error != 0 && journal_error != ENOENT)
    return failure(journal_error, "the journal of " + std::string(id) + " cannot be read");
  snapshot_size = snapshot.size();
  read = read_document(id, snapshot, journal);
  const std::string stem(id);
  if (read.state == ReadDocument::State::unreadable_snapshot) {
    close_journal(id);
    // Both go: the journal's edits are of the snapshot that cannot be read. The snapshot is
    // named in the notice; its journal lies beside it under the same time.
    const auto moved = set_aside_file(stem, std::string(snapshot_extension));
    if (journal_error == 0)
      set_aside_file(stem, std::string(journal_extension));
    set_aside.push_back(
        {stem, moved.value_or(stem + std::string(snapshot_extension)), read.why, snapshot});
    return {ENOENT, "the document " + stem + " could not be read and was set aside"};
  }
  if (read.state == ReadDocument::State::unreadable_journal) {
    close_journal(id);
    const auto moved = set_aside_file(stem, std::string(journal_extension));
    // New records must not follow the damaged ones: the next reading would find a whole record
    // after the damage and give up the new edits as well.
    if (!moved)
      return {EIO, "the journal of " + stem + " is damaged and cannot be set aside"};
    set_aside.push_back({stem, *moved, read.why, journal});
    // Matches good_size, which is 0 for a damaged journal, so the comparison below finds no torn
    // end to cut.
    journal.clear();
  }
  // An entry that is already there keeps its descriptor and its unsynced mark; only the numbers
  // taken from the files are renewed.
  Journal &state = journals_[stem];
  state.size = read.good_size;
  state.next_seq = read.seq + 1;
  state.length = read.length;
  state.snapshot_size = snapshot_size;
  // A torn end is cut off before anything is appended, else the next record would follow it on
  // the same line.
  if (read.good_size != journal.size() && state.fd >= 0) {
    if (files_.truncate(state.fd, static_cast<off_t>(read.good_size)) != 0) {
      files_.close(state.fd);
      state.fd = -1;
    }
  } else if (read.good_size != journal.size()) {
    state.fd = -2; // opened, and cut, by open_journal
  }
  return StoreResult::success();
}

// On success journal points to an entry with an open descriptor and its torn end cut off. A
// document with no entry yet is read first, so no journal is created for one without a readable
// snapshot.
StoreResult DocumentStore::open_journal(std::string_view id, Journal *&journal) {
  auto found = journals_.find(id);
  if (found == journals_.end()) {
    ReadDocument read;
    std::vector<SetAsideFile> ignored;
    std::uint64_t snapshot_size = 0;
    if (auto result = read_from_disk(id, read, ignored, snapshot_size); !result.ok())
      return result;
    found = journals_.find(id);
  }
  Journal &state = found->second;
  if (state.fd < 0) {
    const bool cut = state.fd == -2;
    int fd = -1;
    // With O_APPEND each write goes to the current end of the file, also after a truncate through
    // this descriptor; at a remembered position, it would leave a hole there.
    if (const int error = files_.open(journal_path(id), O_WRONLY | O_APPEND | O_CREAT, fd);
        error != 0) {
      return failure(error, "the journal cannot be opened");
    }
    if (cut) {
      if (const int error = files_.truncate(fd, static_cast<off_t>(state.size)); error != 0) {
        files_.close(fd);
        return failure(error, "the journal's torn end cannot be cut off");
      }
    }
    state.fd = fd;
  }
  journal = &state;
  return StoreResult::success();
}

StoreResult DocumentStore::list(StoredList &out) {
  out = {};
  std::vector<std::string> names;
  if (const int error = files_.list(folder_, names); error != 0)
    return failure(error, "the documents folder cannot be read");
  // Gives documents with equal up a fixed order, which the stable sort below preserves.
  std::sort(names.begin(), names.end());
  for (const auto &name : names) {
    if (!ends_with(name, snapshot_extension))
      continue;
    const std::string id = name.substr(0, name.size() - snapshot_extension.size());
    // Passes over order.json, migrated.json and set-aside snapshots.
    if (!valid_document_id(id))
      continue;
    ReadDocument read;
    std::uint64_t snapshot_size = 0;
    const auto result = read_from_disk(id, read, out.set_aside, snapshot_size);
    if (result.ok())
      out.docs.push_back(std::move(read.doc));
    else if (result.error != ENOENT)
      return result;
  }
  std::unordered_map<std::string, std::size_t> place;
  std::string order;
  const int order_error = files_.read(path(order_name), order);
  if (order_error == 0) {
    const auto value = json::parse(order);
    bool readable = value && value->is_array();
    if (readable) {
      for (const auto &item : value->items)
        if (item.is_text())
          place.emplace(item.text, place.size());
    } else {
      // A broken order loses only the arrangement: place stays empty and the documents come newest
      // first.
      const auto moved = set_aside_file("order", ".json");
      out.set_aside.push_back(
          {"", moved.value_or(std::string(order_name)), "the list's order cannot be read", ""});
    }
  } else if (order_error != ENOENT) {
    return failure(order_error, "the list's order cannot be read");
  }
  // Named documents in their order, then those the order does not name, newest first.
  std::stable_sort(out.docs.begin(), out.docs.end(), [&](const auto &a, const auto &b) {
    const auto pa = place.find(a.id), pb = place.find(b.id);
    if (pa != place.end() || pb != place.end()) {
      if (pa == place.end() || pb == place.end())
        return pa != place.end();
      return pa->second < pb->second;
    }
    return a.up > b.up;
  });
  out.migrated = migrated();
  return StoreResult::success();
}

// out is changed only on success; set_aside can gain an entry even when the call fails.
StoreResult DocumentStore::load(std::string_view id, StoredDocument &out,
                                std::vector<SetAsideFile> &set_aside) {
  if (!valid_document_id(id))
    return {EINVAL, "not a document id"};
  ReadDocument read;
  std::uint64_t snapshot_size = 0;
  auto result = read_from_disk(id, read, set_aside, snapshot_size);
  if (result.ok())
    out = std::move(read.doc);
  return result;
}

// Writes all the edits or none. They are checked and numbered on local copies of the journal's
// length and next number, which go back into the entry only after the whole write succeeded.
StoreResult DocumentStore::append(std::string_view id, const std::vector<DocumentEdit> &edits) {
  if (!valid_document_id(id))
    return {EINVAL, "not a document id"};
  // An earlier sync failed after its edits had been answered as saved. The next append, for
  // whichever document, reports it and writes nothing of its own; the failure is then cleared, so
  // the call after that goes on.
  if (sync_failure_) {
    const StoreResult failed = *std::exchange(sync_failure_, std::nullopt);
    return failed;
  }
  Journal *journal = nullptr;
  if (auto result = open_journal(id, journal); !result.ok())
    return result;
  std::string lines;
  std::uint64_t length = journal->length;
  std::uint64_t seq = journal->next_seq;
  for (const auto &edit : edits) {
    if (edit.offset > length || edit.removed > length - edit.offset)
      return {EINVAL, "the edit lies outside the document's text"};
    // Each edit is measured against the text the one before it leaves: 10 units, less 3 removed,
    // plus 2 inserted, give 9 for the next check.
    length = length - edit.removed + utf8::utf16_length(edit.inserted);
    lines += journal_line(edit, seq++);
  }
  if (lines.empty())
    return StoreResult::success();
  // A journal whose name is gone (its folder deleted or unmounted while open) would take the
  // edits and lose them when closed.
  bool named = true;
  if (const int error = files_.has_name(journal->fd, named); error != 0 || !named) {
    close_journal(id);
    return error != 0 ? failure(error, "the edit was not saved")
                      : StoreResult{ENOENT, "the edit was not saved: the documents folder " +
                                                folder_ + " or the document's files are gone"};
  }
  if (const int error = files_.write(journal->fd, lines); error != 0) {
    // Whatever part of the records reached the file is cut off again; when even that fails,
    // the journal is read afresh before the next append, which drops the torn record.
    if (files_.truncate(journal->fd, static_cast<off_t>(journal->size)) != 0)
      close_journal(id);
    return failure(error, "the edit was not saved");
  }
  journal->size += lines.size();
  journal->next_seq = seq;
  journal->length = length;
  journal->unsynced = true;
  // 0 means nothing waits to be flushed, so the time of the oldest waiting edit is kept.
  if (unsynced_since_ == 0)
    unsynced_since_ = now_();
  // The limit grows with the document, so a large one is not rewritten after every few edits: a
  // snapshot of 8 MB lets its journal reach 4 MB, or compact_above if that is more. How compaction
  // ends does not change the answer, as the edits are already in the journal.
  if (journal->size > std::max(compact_above, journal->snapshot_size / 2))
    compact(id, *journal);
  return StoreResult::success();
}

// Puts new contents under name so that a crash leaves either the old file or the new one, whole.
// The temporary file lies in the same folder, as a rename cannot cross file systems.
StoreResult DocumentStore::replace_file(const std::string &name, std::string_view contents) {
  const std::string temporary = path(std::string(temporary_prefix) + name);
  const std::string final_path = path(name);
  int fd = -1;
  if (const int error = files_.open(temporary, O_WRONLY | O_CREAT | O_TRUNC, fd); error != 0)
    return failure(error, "the file could not be written");
  const auto discard = [&](int error) {
    files_.unlink(temporary);
    return failure(error, "the file could not be written");
  };
  if (const int error = files_.write(fd, contents); error != 0) {
    files_.close(fd);
    return discard(error);
  }
  // Must come before the rename: otherwise the new name could reach the disk ahead of the contents
  // and point to an incomplete file after a crash.
  if (const int error = files_.fsync(fd); error != 0) {
    files_.close(fd);
    return discard(error);
  }
  if (const int error = files_.close(fd); error != 0)
    return discard(error);
  if (const int error = files_.rename(temporary, final_path, true); error != 0)
    return discard(error);
  // Makes the rename itself last. Nothing is discarded on failure, as the temporary file already
  // bears the final name.
  if (const int error = files_.sync_folder(folder_); error != 0)
    return failure(error, "the file could not be written");
  return StoreResult::success();
}

// size is set even when the write fails, so callers use it only after success.
StoreResult DocumentStore::write_snapshot(const StoredDocument &doc, std::uint64_t seq,
                                          std::uint64_t &size) {
  const std::string text = snapshot_text(doc, seq);
  size = text.size();
  return replace_file(doc.id + std::string(snapshot_extension), text);
}

// Folds the journal into the snapshot. Numbering goes on where it was: after a snapshot with seq
// 40 the next record is 41, whether or not the journal could be emptied.
void DocumentStore::compact(std::string_view id, Journal &journal) {
  ReadDocument read;
  std::vector<SetAsideFile> ignored;
  std::uint64_t snapshot_size = 0;
  // What the files hold: the snapshot and every record written.
  if (!read_from_disk(id, read, ignored, snapshot_size).ok() ||
      read.state != ReadDocument::State::ok || read.seq + 1 != journal.next_seq)
    return;
  std::uint64_t size = 0;
  if (!write_snapshot(read.doc, read.seq, size).ok())
    return; // the journal still holds everything; compaction is tried after the next edit
  journal.snapshot_size = size;
  // Emptied only now: the snapshot on disk holds every record, and would skip them if they
  // stayed.
  if (journal.fd >= 0 && files_.truncate(journal.fd, 0) == 0)
    journal.size = 0;
}

// Replaces the whole document, or creates it. An existing one keeps its numbering: with next_seq 8
// the snapshot gets seq 7, so old records still in the journal after a crash are passed over and
// the next edit is 8. A new one starts with seq 0.
StoreResult DocumentStore::put(const StoredDocument &doc) {
  if (!valid_document_id(doc.id))
    return {EINVAL, "not a document id"};
  Journal *journal = nullptr;
  auto opened = open_journal(doc.id, journal);
  std::uint64_t seq = 0;
  if (opened.ok()) {
    seq = journal->next_seq - 1;
  } else if (opened.error == ENOENT) {
    // A new document. A journal without its snapshot (a delete cut short) holds edits of another
    // text: it is kept, apart, rather than replayed onto this one.
    journals_.erase(doc.id);
    // When there is no such journal the rename fails, which changes nothing.
    set_aside_file(doc.id, std::string(journal_extension));
  } else {
    return opened;
  }
  std::uint64_t size = 0;
  if (auto result = write_snapshot(doc, seq, size); !result.ok())
    return result;
  Journal &state = journals_[doc.id];
  state.next_seq = seq + 1;
  state.length = utf8::utf16_length(doc.latin);
  state.snapshot_size = size;
  // If emptying fails, size stays as it is: the old records remain, are skipped by number, and new
  // ones follow them. A descriptor below zero is a new document, which has no journal file yet.
  if (state.fd >= 0 && files_.truncate(state.fd, 0) == 0)
    state.size = 0;
  else if (state.fd < 0)
    state.size = 0;
  return StoreResult::success();
}

// Replaces the order as a whole after checking each id. Whether the documents exist is not asked;
// list ignores ids it finds no document for.
StoreResult DocumentStore::set_order(const std::vector<std::string> &ids) {
  std::string text = "[";
  for (const auto &id : ids) {
    if (!valid_document_id(id))
      return {EINVAL, "not a document id"};
    if (text.size() > 1)
      text += ',';
    text += json::quote(id);
  }
  text += "]\n";
  return replace_file(std::string(order_name), text);
}

StoreResult DocumentStore::remove(std::string_view id) {
  if (!valid_document_id(id))
    return {EINVAL, "not a document id"};
  // Flushes the edits before the files move, and drops the entry, so a later append finds no
  // snapshot and fails instead of writing into the trash.
  close_journal(id);
  const std::string trash = path(trash_name);
  if (const int error = files_.make_folder(trash); error != 0)
    return failure(error, "the trash cannot be made");
  auto when = static_cast<long long>(now_());
  const std::string stem(id);
  // The snapshot first: a delete cut short then leaves a journal without a snapshot, which no
  // list shows, rather than a snapshot without its latest edits.
  for (int attempt = 0;; ++attempt, ++when) {
    // Both files get the same base, by which restore finds the journal that belongs to a snapshot.
    const std::string base = trash + "/" + stem + "." + std::to_string(when);
    const int error =
        files_.rename(snapshot_path(id), base + std::string(snapshot_extension), false);
    if (error == EEXIST && attempt < 1000)
      continue;
    if (error == ENOENT)
      return {ENOENT, "there is no document " + stem};
    if (error != 0)
      return failure(error, "the document could not be deleted");
    const int moved = files_.rename(journal_path(id), base + std::string(journal_extension), false);
    // ENOENT means the document had no journal. Otherwise the snapshot goes back, so that a failed
    // delete leaves the document listed.
    if (moved != 0 && moved != ENOENT) {
      files_.rename(base + std::string(snapshot_extension), snapshot_path(id), false);
      return failure(moved, "the document could not be deleted");
    }
    break;
  }
  // A move changes both folders, so both are flushed.
  files_.sync_folder(folder_);
  files_.sync_folder(trash);
  return StoreResult::success();
}

// Brings back the copy deleted last. The renames do not replace, so a living document with the
// same id makes the call fail instead of being overwritten.
StoreResult DocumentStore::restore(std::string_view id) {
  if (!valid_document_id(id))
    return {EINVAL, "not a document id"};
  const std::string trash = path(trash_name);
  std::vector<std::string> names;
  if (const int error = files_.list(trash, names); error != 0)
    return failure(error, "the trash cannot be read");
  // The dot keeps id a from matching the files of ab.
  const std::string prefix = std::string(id) + ".";
  std::optional<std::string> latest;
  double latest_when = -1;
  for (const auto &name : names) {
    if (!name.starts_with(prefix) || !ends_with(name, snapshot_extension))
      continue;
    // For a.json the count wraps below zero and the rest of the name, "json", is taken, which
    // is_time refuses.
    const std::string when =
        name.substr(prefix.size(), name.size() - prefix.size() - snapshot_extension.size());
    if (!is_time(when))
      continue;
    // Starting from -1, even a time of 0 counts. With a.100.json and a.200.json in the trash,
    // latest becomes a.200.
    if (std::stod(when) > latest_when) {
      latest_when = std::stod(when);
      latest = name.substr(0, name.size() - snapshot_extension.size());
    }
  }
  if (!latest)
    return {ENOENT, "the document is not in the trash"};
  const std::string base = trash + "/" + *latest;
  // The journal comes back before the snapshot, the reverse of remove: cut short in between, the
  // document is not listed yet, rather than listed without its latest edits.
  const int journal_back =
      files_.rename(base + std::string(journal_extension), journal_path(id), false);
  if (journal_back != 0 && journal_back != ENOENT)
    return failure(journal_back, "the document could not be brought back");
  if (const int error =
          files_.rename(base + std::string(snapshot_extension), snapshot_path(id), false);
      error != 0) {
    if (journal_back == 0)
      files_.rename(journal_path(id), base + std::string(journal_extension), false);
    return failure(error, "the document could not be brought back");
  }
  // Numbers remembered from before may not fit the files brought back; without an entry the next
  // append reads them afresh.
  journals_.erase(std::string(id));
  files_.sync_folder(folder_);
  files_.sync_folder(trash);
  return StoreResult::success();
}

// Goes on after a failure, so one bad journal does not keep the others from being flushed. The
// first failure is answered and also kept for the next append; the journal concerned stays marked
// and is tried again by the next sync.
StoreResult DocumentStore::sync() {
  StoreResult result;
  for (auto &[id, journal] : journals_) {
    if (journal.fd < 0 || !journal.unsynced)
      continue;
    if (const int error = files_.fdatasync(journal.fd); error != 0) {
      if (result.ok())
        result = failure(error, "the edits may not have reached the disk");
      continue;
    }
    journal.unsynced = false;
  }
  if (result.ok())
    unsynced_since_ = 0;
  else
    sync_failure_ = result;
  return result;
}

// The marker counts by being readable; what it holds is not looked at.
bool DocumentStore::migrated() {
  std::string marker;
  return files_.read(path(marker_name), marker) == 0;
}

// Runs once: the marker is written last, after each document was stored, read back and compared
// and the order saved. A run that fails earlier leaves no marker and can be repeated, with put
// replacing what the first run wrote.
StoreResult DocumentStore::migrate(const std::vector<StoredDocument> &docs) {
  if (migrated())
    return {EEXIST, "the documents were moved into files already"};
  for (const auto &doc : docs)
    if (!valid_document_id(doc.id))
      return {EINVAL, "the document id " + doc.id + " cannot name a file"};
  for (const auto &doc : docs)
    if (auto result = put(doc); !result.ok())
      return result;
  for (const auto &doc : docs) {
    StoredDocument back;
    std::vector<SetAsideFile> set_aside;
    if (auto result = load(doc.id, back, set_aside); !result.ok())
      return result;
    // Two entries with one id but different contents end here as well, since the later put
    // replaced the earlier.
    if (back != doc)
      return {EIO, "the document " + doc.id + " read back differs from what was written"};
  }
  std::vector<std::string> ids;
  for (const auto &doc : docs)
    ids.push_back(doc.id);
  if (auto result = set_order(ids); !result.ok())
    return result;
  return replace_file(std::string(marker_name), "{\"count\":" + std::to_string(docs.size()) +
                                                    ",\"at\":" + json::number(now_()) + "}\n");
}

} // namespace tulondo
