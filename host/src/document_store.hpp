#pragma once
// The person's documents as files in one folder, pure over that folder (no window, no GLib):
//   <id>.json      the snapshot, the document's record {id, title, latin, up} as the page keeps it,
//                  plus "seq", the last journal record it already holds;
//   <id>.journal   the edits since, one line each, appended as they are typed;
//   order.json     the ids in the list's order;
//   migrated.json  written once the page's earlier documents were copied in and read back;
//   trash/         deleted documents, <id>.<when>.json and .journal, until Undo or 30 days.
// A keystroke costs one journal line (its edit, never the document). When a journal grows past
// max(64 KiB, half its snapshot) the document is written whole into a new snapshot and the
// journal emptied; a crash between any two steps of that loses nothing, since every record
// carries a sequence number and the snapshot names the last one it holds.
//
// Offsets and lengths of edits count UTF-16 code units, as the page's strings do.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_layer.hpp"

namespace tulondo {

struct StoredDocument {
  std::string id;
  std::string title;
  std::string latin;
  double up = 0; // milliseconds since the epoch, as the page keeps it

  bool operator==(const StoredDocument &) const = default;
};

// One splice of the text: `removed` units at `offset` replaced by `inserted`; the title when it
// changed with this edit; `up` the time of the edit.
struct DocumentEdit {
  std::uint64_t offset = 0;
  std::uint64_t removed = 0;
  std::string inserted;
  std::optional<std::string> title;
  double up = 0;
};

// A file moved out of the way because it could not be read, under its new name.
struct SetAsideFile {
  std::string id;   // the document it belonged to ("" for order.json)
  std::string file; // its new name in the folder
  std::string why;
  std::string contents; // what it held, so that the page can read documents back out of it
};

// 0 on success, else the errno (or EINVAL, ENOENT, EEXIST for the store's own refusals) and a
// text for the person.
struct StoreResult {
  int error = 0;
  std::string text;
  bool ok() const { return error == 0; }
  static StoreResult success() { return {}; }
};

struct StoredList {
  std::vector<StoredDocument> docs; // in the list's order
  std::vector<SetAsideFile> set_aside;
  bool migrated = false;
};

// Whether `id` can name a document's files: 1 to 128 of A-Z a-z 0-9 _ -, and not a name the
// store keeps for itself. Ids come from the page and are never trusted further than this.
bool valid_document_id(std::string_view id);

// The CRC-32 (the one of zlib and PNG) of `data`, which each journal line carries.
std::uint32_t crc32(std::string_view data);

// The journal line of one edit, newline included.
std::string journal_line(const DocumentEdit &edit, std::uint64_t seq);

// What reading a snapshot and its journal found, without touching any file.
struct ReadDocument {
  enum class State { ok, unreadable_snapshot, unreadable_journal };
  State state = State::ok;
  StoredDocument doc;          // for unreadable_journal: the snapshot alone
  std::uint64_t seq = 0;       // the last record applied (or the snapshot's own)
  std::uint64_t good_size = 0; // bytes of the journal up to the end of its last good record
  std::uint64_t length = 0;    // the text's length in UTF-16 units
  std::string why;
};

// Reads a document from its snapshot and journal texts: the snapshot, then each journal record
// newer than it applied in turn. A torn or damaged last record (and anything after it that is not
// a whole record either) is dropped; a damaged record with a good one after it makes the whole
// journal unreadable, rather than replaying only part of what was typed.
ReadDocument read_document(std::string_view id, std::string_view snapshot,
                           std::string_view journal);

class DocumentStore {
public:
  using Clock = std::function<double()>; // milliseconds since the epoch

  // `folder` is made (with its parent) when missing, at open().
  DocumentStore(std::string folder, FileLayer &files, Clock now);
  ~DocumentStore();
  DocumentStore(const DocumentStore &) = delete;
  DocumentStore &operator=(const DocumentStore &) = delete;

  // Makes the folders, removes temporary files a crash left behind, and empties the trash of
  // what was deleted more than 30 days ago.
  StoreResult open();

  // Every document that can be read, in order.json's order (documents it does not name follow,
  // newest first). What cannot be read is set aside and named in the answer.
  StoreResult list(StoredList &out);
  StoreResult load(std::string_view id, StoredDocument &out, std::vector<SetAsideFile> &set_aside);

  // Appends the edits to the document's journal, in order. Answers success only once every one
  // is written; when one is not, none is kept. An edit out of the text's range is refused.
  StoreResult append(std::string_view id, const std::vector<DocumentEdit> &edits);
  // Writes the whole record as its new snapshot (creating the document if need be).
  StoreResult put(const StoredDocument &doc);
  StoreResult set_order(const std::vector<std::string> &ids);
  // Moves the document's files into the trash; restore() brings the latest of them back.
  StoreResult remove(std::string_view id);
  StoreResult restore(std::string_view id);
  // fdatasync of every journal written since the last sync. When one fails, what was answered as
  // written may not be on the disk: the next append answers that failure (and nothing of it is
  // kept), so that the page says "Not saved" and sends the whole record again.
  StoreResult sync();
  // Whether edits were appended and not yet synced, and since when.
  bool unsynced() const { return unsynced_since_ > 0; }
  double unsynced_since() const { return unsynced_since_; }

  // Writes documents kept elsewhere until now as files, reads each back and compares, then writes
  // the order and the marker. Refused once the marker exists: what the store holds then is newer.
  StoreResult migrate(const std::vector<StoredDocument> &docs);
  bool migrated();

  const std::string &folder() const { return folder_; }
  // The text's length in UTF-16 units as the journal has it, once the document was read or
  // written in this process.
  std::optional<std::uint64_t> length_of(std::string_view id) const {
    const auto found = journals_.find(id);
    return found == journals_.end() ? std::nullopt : std::optional(found->second.length);
  }

  // Journals this long (or half their snapshot, when that is longer) are folded into it.
  static constexpr std::uint64_t compact_above = 64 * 1024;
  static constexpr double trash_days = 30;

private:
  struct Journal {
    int fd = -1;
    std::uint64_t size = 0; // bytes known to be in the file, all whole records
    std::uint64_t next_seq = 1;
    std::uint64_t length = 0; // the text's length in UTF-16 units
    std::uint64_t snapshot_size = 0;
    bool unsynced = false;
  };

  std::string path(std::string_view name) const;
  std::string snapshot_path(std::string_view id) const;
  std::string journal_path(std::string_view id) const;
  // Reads the document from disk, setting aside what cannot be read and cutting a torn tail off
  // the journal so that new records never follow a broken one.
  StoreResult read_from_disk(std::string_view id, ReadDocument &read,
                             std::vector<SetAsideFile> &set_aside, std::uint64_t &snapshot_size);
  StoreResult open_journal(std::string_view id, Journal *&journal);
  void close_journal(std::string_view id);
  StoreResult write_snapshot(const StoredDocument &doc, std::uint64_t seq, std::uint64_t &size);
  // Writes `contents` to `name` in the folder through a temporary file, fsync and rename, then
  // fsyncs the folder.
  StoreResult replace_file(const std::string &name, std::string_view contents);
  void compact(std::string_view id, Journal &journal);
  // Renames `name` (in the folder) to a free "<stem>.unreadable-<time><extension>".
  std::optional<std::string> set_aside_file(const std::string &stem, const std::string &extension);
  StoreResult failure(int error, std::string_view doing) const;

  std::string folder_;
  FileLayer &files_;
  Clock now_;
  std::map<std::string, Journal, std::less<>> journals_;
  double unsynced_since_ = 0;
  std::optional<StoreResult> sync_failure_;
};

} // namespace tulondo
