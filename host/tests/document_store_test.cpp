/*
 * Tests the document store against real files in temporary folders. A document is a JSON snapshot
 * plus a journal of numbered, checksummed edits, and reading it replays the journal over the
 * snapshot. Most tests write through one store and then read with a new one, so that what is
 * checked is what reached the files and not what the first store remembers. Disk errors and
 * crashes come from a file layer that counts calls and fails at a chosen one; a read-only folder
 * and a full disk are set up in child processes, which answer by exit status.
 */
#include "document_store.hpp"
#include "folder_fixture.hpp"
#include "utf8.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;
using tulondo::DocumentEdit;
using tulondo::DocumentStore;
using tulondo::PosixFiles;
using tulondo::StoredDocument;
using tulondo::StoredList;
using tulondo::testing::cannot_mount;
using tulondo::testing::contents;
using tulondo::testing::in_child;
using tulondo::testing::names_in;
using tulondo::testing::TempDir;

namespace {

// Replaces what the file held. The stream is a temporary, so it is flushed and closed by the end
// of the statement and the bytes are there for the next read.
void write_file(const fs::path &file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

// A file layer that, from its `fail_at`th call on, fails: once with `error` (a write then having
// written half of its bytes), or, when `crash` is set, every call after it as well, as if the
// process had ended there.
class FailingFiles final : public tulondo::FileLayer {
public:
  int fail_at = 0; // 0: never
  int error = EIO;
  bool crash = false;
  // Runs on for the life of the object and is not reset, so a test aims at the n-th call from now
  // with fail_at = calls + n.
  int calls = 0;

  int open(const std::string &p, int flags, int &fd) override {
    return fails() ? error : real_.open(p, flags, fd);
  }
  int close(int fd) override {
    if (fails())
      return error;
    return real_.close(fd);
  }
  int write(int fd, std::string_view data) override {
    if (fails()) {
      // Puts down the first half, 5 of 10 bytes for instance, and still answers with the error, so
      // the caller finds a torn record in the file.
      real_.write(fd, data.substr(0, data.size() / 2));
      return error;
    }
    return real_.write(fd, data);
  }
  int fsync(int fd) override { return fails() ? error : real_.fsync(fd); }
  int fdatasync(int fd) override { return fails() ? error : real_.fdatasync(fd); }
  int truncate(int fd, off_t size) override { return fails() ? error : real_.truncate(fd, size); }
  int rename(const std::string &a, const std::string &b, bool replace) override {
    return fails() ? error : real_.rename(a, b, replace);
  }
  int unlink(const std::string &p) override { return fails() ? error : real_.unlink(p); }
  int make_folder(const std::string &p) override { return fails() ? error : real_.make_folder(p); }
  int read(const std::string &p, std::string &out) override {
    return fails() ? error : real_.read(p, out);
  }
  int list(const std::string &p, std::vector<std::string> &names) override {
    return fails() ? error : real_.list(p, names);
  }
  int sync_folder(const std::string &p) override { return fails() ? error : real_.sync_folder(p); }
  int has_name(int fd, bool &named) override { return fails() ? error : real_.has_name(fd, named); }

private:
  // Counts the call before deciding. With fail_at 3, calls 1 and 2 pass and 3 fails; call 4 passes
  // again, because the test is for equality, unless crash was set.
  bool fails() {
    ++calls;
    if (crashed_)
      return true;
    if (fail_at == 0 || calls != fail_at)
      return false;
    // Once this is true it stays so: setting fail_at back to 0 does not bring the layer back to
    // life.
    crashed_ = crash;
    return true;
  }
  PosixFiles real_;
  bool crashed_ = false;
};

// In milliseconds since the epoch. The digits reappear in the names of files that are set aside or
// moved to the trash.
constexpr double start_time = 1'700'000'000'000.0;

struct Fixture {
  TempDir dir;
  // The store's clock reads this field through the captured pointer, so changing it moves time for
  // stores that are already open. The fixture has to outlive them.
  double now = start_time;
  PosixFiles files;
  // Two levels below the temporary folder, and not made here: opening the store has to create what
  // is missing.
  fs::path folder() const { return dir.path() / "tulondo" / "documents"; }
  std::unique_ptr<DocumentStore> store(tulondo::FileLayer &layer) {
    auto s = std::make_unique<DocumentStore>(folder().string(), layer, [this] { return now; });
    const auto opened = s->open();
    // EXPECT, not ASSERT, because ASSERT returns without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(opened.ok()) << opened.text;
    return s;
  }
  std::unique_ptr<DocumentStore> store() { return store(files); }
};

StoredDocument doc(std::string id, std::string title, std::string latin, double up = start_time) {
  return {std::move(id), std::move(title), std::move(latin), up};
}

// The default time is one millisecond after that of doc(), so a test can tell whether a document
// took its time from the edit. Without a title, the edit leaves the title alone.
DocumentEdit edit(std::uint64_t at, std::uint64_t removed, std::string inserted,
                  double up = start_time + 1) {
  return {at, removed, std::move(inserted), std::nullopt, up};
}

// The text after a splice counted in UTF-16 units, as the page counts them.
std::string spliced(const std::string &text, const DocumentEdit &e) {
  // A second, simpler way to work out what an edit yields, used to check the store. The text is
  // widened to UTF-16, spliced there and turned back into UTF-8, so offsets mean the same as in
  // the journal.
  std::u16string units;
  for (std::size_t i = 0; i < text.size();)
    tulondo::utf8::append_utf16(units, tulondo::utf8::next(text, i));
  std::u16string inserted;
  for (const char c : e.inserted)
    inserted += static_cast<char16_t>(static_cast<unsigned char>(c)); // ASCII in these tests
  // Throws when the offset lies past the end, so callers pass edits that fit the text.
  units.replace(e.offset, e.removed, inserted);
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    // Joins a surrogate pair and steps over its second unit. For D83D DE00 this gives 0x10000 +
    // 0xF400 + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    tulondo::utf8::append(out, c);
  }
  return out;
}

// Builds the snapshot by hand, apart from the store's own writer. The text goes in unescaped, so
// it must hold no quotes, backslashes or line breaks. `seq` is the last journal record the
// snapshot already contains.
std::string snapshot(std::string_view id, std::string_view latin, int seq = 0) {
  return "{\"id\":\"" + std::string(id) + "\",\"title\":\"T\",\"latin\":\"" + std::string(latin) +
         "\",\"up\":5,\"seq\":" + std::to_string(seq) + "}\n";
}

// A failed listing is reported, but the list is still returned; callers that index it use at() or
// assert the size first.
StoredList listed(DocumentStore &store) {
  StoredList list;
  const auto result = store.list(list);
  EXPECT_TRUE(result.ok()) << result.text;
  return list;
}

} // namespace

TEST(DocumentId, TakesOnlyNamesThatStayInTheFolder) {
  for (const char *good : {"d1", "d1700000000000", "A-b_9", "x"})
    EXPECT_TRUE(tulondo::valid_document_id(good)) << good;
  // Besides paths and odd characters, some plain words are refused: trash, for one, is the store's
  // own folder beside the documents.
  for (const char *bad : {"", ".", "..", "../x", "a/b", "a\\b", "a.b", ".hidden", "order",
                          "migrated", "trash", "a b", "d\n1", "\xC3\xA9"})
    EXPECT_FALSE(tulondo::valid_document_id(bad)) << bad;
  // The letters themselves are allowed, so it is the length of 129 that gets this refused.
  EXPECT_FALSE(tulondo::valid_document_id(std::string(129, 'a')));
  // The length is given because a plain literal would end at the zero byte and leave just "d".
  EXPECT_FALSE(tulondo::valid_document_id(std::string_view("d\0x", 3)));
}

TEST(ReadDocument, ReplaysTheJournalOverTheSnapshot) {
  struct Case {
    const char *what;
    std::string latin;
    int snapshot_seq;
    std::vector<std::pair<std::uint64_t, DocumentEdit>> records;
    std::string expected;
    std::string title = "T";
  };
  // Touches no text, and carries quotes and a line break in the title, which have to survive the
  // escaping in the journal line.
  DocumentEdit titled = edit(0, 0, "");
  titled.title = "New \"title\"\n";
  // Each offset refers to the text as the records before it left it. "abc" becomes "abc!", then
  // ">abc!", and replacing the unit at 2 gives ">aXc!". In the emoji case the emoji takes two
  // units and the accented letter one, so 3 is the end of the text. With a snapshot at sequence 2,
  // records 1 and 2 are skipped and just the third applies.
  const Case cases[] = {
      {"typing at the end", "ab", 0, {{1, edit(2, 0, "c")}, {2, edit(3, 0, "d")}}, "abcd"},
      {"a deletion and a replacement",
       "hello world",
       0,
       {{1, edit(0, 5, "mbote")}, {2, edit(5, 6, "")}},
       "mbote"},
      {"edits out of order in the text",
       "abc",
       0,
       {{1, edit(3, 0, "!")}, {2, edit(0, 0, ">")}, {3, edit(2, 1, "X")}},
       ">aXc!"},
      {"records the snapshot holds are passed over",
       "abc",
       2,
       {{1, edit(0, 0, "zz")}, {2, edit(0, 0, "zz")}, {3, edit(3, 0, "d")}},
       "abcd"},
      {"UTF-16 offsets past an emoji and an accent",
       "\xF0\x9F\x98\x80\xC3\xA9",
       0,
       {{1, edit(3, 0, "x")}, {2, edit(0, 2, "")}},
       "\xC3\xA9x"},
      {"text with line breaks and quotes",
       "",
       0,
       {{1, edit(0, 0, "a\n\"b\"\t\\")}},
       "a\n\"b\"\t\\"},
      {"a title change", "a", 0, {{1, titled}}, "a", "New \"title\"\n"},
  };
  for (const auto &c : cases) {
    std::string journal;
    for (const auto &[seq, e] : c.records)
      journal += tulondo::journal_line(e, seq);
    const auto read =
        tulondo::read_document("d1", snapshot("d1", c.latin, c.snapshot_seq), journal);
    ASSERT_EQ(read.state, tulondo::ReadDocument::State::ok) << c.what << ": " << read.why;
    EXPECT_EQ(read.doc.latin, c.expected) << c.what;
    EXPECT_EQ(read.doc.title, c.title) << c.what;
    // The good size covers the whole journal, including records that were skipped because the
    // snapshot already held them.
    EXPECT_EQ(read.good_size, journal.size()) << c.what;
    EXPECT_EQ(read.seq, c.records.back().first) << c.what;
  }
}

TEST(ReadDocument, DropsATornOrDamagedLastRecordAndKeepsWhatCameBefore) {
  const std::string first = tulondo::journal_line(edit(2, 0, "c"), 1);
  const std::string last = tulondo::journal_line(edit(3, 0, "d"), 2);
  std::string bad_checksum = last;
  // The last byte is the newline, so this changes the character before it. Choosing between 0 and
  // 1 by what is there makes sure that it really changes.
  bad_checksum[bad_checksum.size() - 2] = bad_checksum[bad_checksum.size() - 2] == '0' ? '1' : '0';
  std::string flipped_text = last;
  // One letter for another keeps the JSON valid and the length the same, so it takes the checksum
  // to notice.
  flipped_text[flipped_text.find("\"d\"") + 1] = 'e';
  struct Case {
    const char *what;
    std::string tail;
  };
  // The last-but-one pair of journal lines have correct checksums and are dropped for what they
  // say: offset 99 lies outside a text of three units, and sequence 5 does not follow 1.
  const Case cases[] = {
      {"cut in the middle", last.substr(0, last.size() / 2)},
      {"cut before its newline", last.substr(0, last.size() - 1)},
      {"one byte of it", last.substr(0, 1)},
      {"a wrong checksum", bad_checksum},
      {"a changed letter", flipped_text},
      {"a wrong checksum, then a torn start", bad_checksum + last.substr(0, 5)},
      {"out of the text's range", tulondo::journal_line(edit(99, 0, "x"), 2)},
      {"a sequence number skipped", tulondo::journal_line(edit(3, 0, "x"), 5)},
      {"zeros, as a crash can leave a block", std::string(40, '\0')},
  };
  for (const auto &c : cases) {
    const auto read = tulondo::read_document("d1", snapshot("d1", "ab"), first + c.tail);
    ASSERT_EQ(read.state, tulondo::ReadDocument::State::ok) << c.what;
    EXPECT_EQ(read.doc.latin, "abc") << c.what;
    // The good size ends right after the first record; this is where a later append has to
    // continue.
    EXPECT_EQ(read.good_size, first.size()) << c.what;
    EXPECT_EQ(read.seq, 1u) << c.what;
  }
}

TEST(ReadDocument, RefusesAJournalDamagedInTheMiddle) {
  const std::string one = tulondo::journal_line(edit(2, 0, "c"), 1);
  std::string two = tulondo::journal_line(edit(3, 0, "d"), 2);
  // An intact third record after the damage is what sets this apart from a torn end: a write cut
  // short has nothing valid behind it, so dropping the rest here would lose edits that had been
  // written.
  const std::string three = tulondo::journal_line(edit(4, 0, "e"), 3);
  struct Case {
    const char *what;
    std::string journal;
  };
  std::string bad = two;
  bad[bad.find("\"d\"") + 1] = 'x';
  // The second case cuts ten bytes off the record and puts the newline back, so the lines still
  // divide correctly. In the third the numbers run 1, 3, 4, and the gap has a further record after
  // it.
  const Case cases[] = {
      {"a changed letter", one + bad + three},
      {"a record without its checksum", one + two.substr(0, two.size() - 10) + "\n" + three},
      {"a lost line", one + three + tulondo::journal_line(edit(5, 0, "f"), 4)},
  };
  for (const auto &c : cases) {
    const auto read = tulondo::read_document("d1", snapshot("d1", "ab"), c.journal);
    EXPECT_EQ(read.state, tulondo::ReadDocument::State::unreadable_journal) << c.what;
    // Record 1 is intact and would give "abc", but it is not applied either.
    EXPECT_EQ(read.doc.latin, "ab") << c.what << ": the snapshot alone, no partial replay";
  }
}

TEST(DocumentStore, WritesReadsBackAndKeepsTheOrder) {
  Fixture f;
  auto store = f.store();
  ASSERT_TRUE(store->put(doc("d1", "One", "first")).ok());
  ASSERT_TRUE(store->put(doc("d2", "Two", "second", start_time + 5)).ok());
  // Both edits travel in one batch, and the second counts from the result of the first: "first"
  // becomes "first words", then ">first words".
  ASSERT_TRUE(store->append("d1", {edit(5, 0, " words"), edit(0, 0, ">")}).ok());
  DocumentEdit retitle = edit(0, 0, "", start_time + 9);
  retitle.title = "Renamed";
  ASSERT_TRUE(store->append("d1", {retitle}).ok());
  ASSERT_TRUE(store->set_order({"d2", "d1"}).ok());
  // Read by a store of its own, as after a restart.
  PosixFiles files;
  auto again = f.store(files);
  const auto list = listed(*again);
  ASSERT_EQ(list.docs.size(), 2u);
  EXPECT_EQ(list.docs[0], doc("d2", "Two", "second", start_time + 5));
  EXPECT_EQ(list.docs[1], doc("d1", "Renamed", ">first words", start_time + 9));
  EXPECT_TRUE(list.set_aside.empty());
  EXPECT_FALSE(list.migrated);
  // A document the order does not name comes first when it is newest.
  write_file(f.folder() / "d3.json", snapshot("d3", "x"));
  // The list picks up a file that appeared after this store was opened. The time in the snapshot
  // is 5, older than both others, so the unnamed document lands last here.
  const auto with_third = listed(*again);
  ASSERT_EQ(with_third.docs.size(), 3u);
  EXPECT_EQ(with_third.docs[2].id, "d3");
}

TEST(DocumentStore, RefusesEditsOutsideTheTextAndIdsThatAreNotNames) {
  Fixture f;
  auto store = f.store();
  ASSERT_TRUE(store->put(doc("d1", "", "abc")).ok());
  // "abc" has three units. An insertion at 3 is allowed, at the end, but 4 is past it; deleting
  // two units from 2 would also reach 4.
  EXPECT_EQ(store->append("d1", {edit(4, 0, "x")}).error, EINVAL);
  EXPECT_EQ(store->append("d1", {edit(2, 2, "")}).error, EINVAL);
  // A batch is kept whole or not at all.
  EXPECT_EQ(store->append("d1", {edit(3, 0, "d"), edit(9, 0, "x")}).error, EINVAL);
  // A well-formed id with no document behind it is ENOENT, while an id that could not be a file
  // name is EINVAL.
  EXPECT_EQ(store->append("nothing", {edit(0, 0, "x")}).error, ENOENT);
  for (const char *id : {"../escape", "a/b", ".."}) {
    EXPECT_EQ(store->put(doc(id, "", "x")).error, EINVAL) << id;
    EXPECT_EQ(store->remove(id).error, EINVAL) << id;
  }
  EXPECT_EQ(store->set_order({"d1", "../x"}).error, EINVAL);
  // Joined to the folder unchecked, "../escape" would have ended up here, one level up.
  EXPECT_FALSE(fs::exists(f.folder().parent_path() / "escape.json"));
  // A new store reads the files, which shows that the good first half of the refused batch was not
  // written.
  auto again = f.store();
  EXPECT_EQ(listed(*again).docs.at(0).latin, "abc");
}

TEST(DocumentStore, CutsATornEndBeforeAppendingAfterIt) {
  Fixture f;
  {
    auto store = f.store();
    ASSERT_TRUE(store->put(doc("d1", "", "ab")).ok());
    ASSERT_TRUE(store->append("d1", {edit(2, 0, "c")}).ok());
  }
  // The process ended half way through writing a record.
  const std::string torn = tulondo::journal_line(edit(3, 0, "LOST"), 2);
  // Twelve bytes without a newline, added after the intact first record once the store that wrote
  // it is gone.
  std::ofstream(f.folder() / "d1.journal", std::ios::app) << torn.substr(0, 12);
  {
    auto store = f.store();
    EXPECT_EQ(listed(*store).docs.at(0).latin, "abc");
    // The torn bytes have to go before this record is written. Left in place, they would run
    // together with it into one unreadable line, and "d" would be lost.
    ASSERT_TRUE(store->append("d1", {edit(3, 0, "d")}).ok());
  }
  auto store = f.store();
  const auto list = listed(*store);
  EXPECT_EQ(list.docs.at(0).latin, "abcd");
  EXPECT_TRUE(list.set_aside.empty());
}

TEST(DocumentStore, SetsAsideAJournalDamagedInTheMiddle) {
  Fixture f;
  {
    auto store = f.store();
    ASSERT_TRUE(store->put(doc("d1", "T", "ab")).ok());
    ASSERT_TRUE(store->append("d1", {edit(2, 0, "c")}).ok());
    ASSERT_TRUE(store->append("d1", {edit(3, 0, "d")}).ok());
    ASSERT_TRUE(store->append("d1", {edit(4, 0, "e")}).ok());
  }
  std::string journal = contents(f.folder() / "d1.journal");
  // Damages the second of three records, so a valid one follows it.
  journal[journal.find("\"d\"") + 1] = 'X';
  write_file(f.folder() / "d1.journal", journal);
  // Moves the clock on by a second, which is the time that the name of the set-aside file must
  // show.
  f.now = start_time + 1000;
  auto store = f.store();
  const auto list = listed(*store);
  ASSERT_EQ(list.docs.size(), 1u);
  // The text falls back to the snapshot. The edits for c, d and e are not in it, but their bytes
  // stay in the file that was set aside.
  EXPECT_EQ(list.docs[0].latin, "ab");
  ASSERT_EQ(list.set_aside.size(), 1u);
  EXPECT_EQ(list.set_aside[0].file, "d1.unreadable-1700000001000.journal");
  EXPECT_EQ(contents(f.folder() / list.set_aside[0].file), journal);
  EXPECT_FALSE(fs::exists(f.folder() / "d1.journal"));
  // Typing goes on from the snapshot.
  ASSERT_TRUE(store->append("d1", {edit(2, 0, "Z")}).ok());
  // The edit at 2 fits "ab" and went into a new journal, which a second store can replay.
  auto again = f.store();
  EXPECT_EQ(listed(*again).docs.at(0).latin, "abZ");
}

TEST(DocumentStore, SetsAsideASnapshotItCannotReadAndNeverOverwritesIt) {
  struct Case {
    const char *what;
    std::string text;
  };
  // Valid JSON is not enough: the record must carry the id that the file is named after, and a
  // number for its time.
  const Case cases[] = {
      {"not JSON", "\x01\x02garbage"},
      {"cut short", snapshot("d1", "abc").substr(0, 20)},
      {"empty", ""},
      {"another document's record", snapshot("d9", "abc")},
      {"a text where a number belongs", "{\"id\":\"d1\",\"latin\":\"x\",\"up\":\"soon\"}"},
      {"a list", "[1,2]"},
  };
  for (const auto &c : cases) {
    Fixture f;
    // The files have to be in place before the store opens, so the folder is made by hand.
    fs::create_directories(f.folder());
    write_file(f.folder() / "d1.json", c.text);
    // The journal belongs to the unreadable snapshot and has to move away with it.
    write_file(f.folder() / "d1.journal", tulondo::journal_line(edit(0, 0, "x"), 1));
    write_file(f.folder() / "d2.json", snapshot("d2", "fine"));
    // A copy set aside earlier at the same moment keeps its name and bytes.
    write_file(f.folder() / "d1.unreadable-1700000000000.json", "earlier");
    auto store = f.store();
    const auto list = listed(*store);
    ASSERT_EQ(list.docs.size(), 1u) << c.what;
    EXPECT_EQ(list.docs[0].latin, "fine") << c.what;
    ASSERT_EQ(list.set_aside.size(), 1u) << c.what;
    EXPECT_EQ(list.set_aside[0].id, "d1");
    // The name for 1700000000000 is taken, so the time in the name goes up by one until it is
    // free. The journal's name was free and keeps the unchanged time.
    EXPECT_EQ(list.set_aside[0].file, "d1.unreadable-1700000000001.json") << c.what;
    EXPECT_EQ(contents(f.folder() / "d1.unreadable-1700000000001.json"), c.text) << c.what;
    EXPECT_EQ(contents(f.folder() / "d1.unreadable-1700000000000.json"), "earlier") << c.what;
    EXPECT_TRUE(fs::exists(f.folder() / "d1.unreadable-1700000000000.journal")) << c.what;
    EXPECT_FALSE(fs::exists(f.folder() / "d1.json")) << c.what;
    // A new document of that id starts clean, without the old journal's edits.
    ASSERT_TRUE(store->put(doc("d1", "", "new")).ok());
    auto again = f.store();
    EXPECT_EQ(listed(*again).docs.size(), 2u);
    StoredDocument back;
    std::vector<tulondo::SetAsideFile> none;
    // Loads the document by its id. Had the old journal stayed, its "x" would be in front of
    // "new".
    ASSERT_TRUE(again->load("d1", back, none).ok());
    EXPECT_EQ(back.latin, "new") << c.what;
  }
}

TEST(DocumentStore, CompactsALongJournalIntoTheSnapshot) {
  Fixture f;
  auto store = f.store();
  ASSERT_TRUE(store->put(doc("d1", "", "")).ok());
  std::string expected;
  // The text is ASCII, so its size in bytes is also its length in UTF-16 units and serves as the
  // offset of the end.
  for (int i = 0; i < 200; ++i) {
    const std::string piece = std::string(500, static_cast<char>('a' + i % 26));
    ASSERT_TRUE(store->append("d1", {edit(expected.size(), 0, piece)}).ok());
    expected += piece;
  }
  // 200 records of about 560 bytes passed 64 KiB at least once, and were folded in.
  EXPECT_LT(fs::file_size(f.folder() / "d1.journal"), DocumentStore::compact_above);
  // The document was put empty, so a snapshot of this size can come only from journal text folded
  // into it.
  EXPECT_GT(fs::file_size(f.folder() / "d1.json"), 32u * 1024);
  auto again = f.store();
  EXPECT_EQ(listed(*again).docs.at(0).latin, expected);
  // The exact set of names also shows that compaction left no temporary file behind.
  EXPECT_EQ(names_in(f.folder()), (std::set<std::string>{"d1.json", "d1.journal", "trash"}));
}

// Every prefix of the work, cut short at any file call by a crash, leaves a store that holds
// every edit that was answered as written (and perhaps the one being written when it ended).
TEST(DocumentStore, ACrashAtAnyStepOfCompactionLosesNoEditAnsweredAsWritten) {
  // A large starting text makes the snapshot written by compaction large as well. The 70 edits of
  // 1000 characters exceed 64 KiB in the journal, which sets off that compaction.
  const std::string base(40 * 1024, 'b');
  std::vector<DocumentEdit> edits;
  for (int i = 0; i < 70; ++i)
    edits.push_back(edit(static_cast<std::uint64_t>(i) * 3, i % 4 == 0 ? 1 : 0,
                         std::string(1000, static_cast<char>('a' + i % 26)), start_time + i));
  // How many file calls the whole run makes, with one compaction among them.
  int total = 0;
  {
    // With fail_at left at 0 this layer just counts. The total includes the calls made by open(),
    // so the last rounds below can get through the whole run without a crash.
    Fixture f;
    FailingFiles counting;
    auto store = f.store(counting);
    ASSERT_TRUE(store->put(doc("d1", "", base)).ok());
    for (const auto &e : edits)
      ASSERT_TRUE(store->append("d1", {e}).ok());
    total = counting.calls;
    EXPECT_LT(fs::file_size(f.folder() / "d1.journal"), 64u * 1024) << "no compaction ran";
  }
  for (int crash_at = 1; crash_at <= total; ++crash_at) {
    Fixture f;
    FailingFiles failing;
    // Entry n is the text after n edits, with the starting text at 0, so `answered` serves both as
    // a count and as an index.
    std::vector<std::string> states{base}; // after each edit
    std::size_t answered = 0;
    bool created = false;
    {
      auto store = f.store(failing);
      // Counts from here, after open() has finished, so the first call that can fail belongs to
      // the put.
      failing.fail_at = crash_at + failing.calls;
      failing.crash = true;
      created = store->put(doc("d1", "", base)).ok();
      for (const auto &e : edits) {
        // Recorded before the append is tried, so the state of an edit that was under way at the
        // crash is there to compare with.
        states.push_back(spliced(states.back(), e));
        if (created && store->append("d1", {e}).ok())
          answered = states.size() - 1;
        else
          break;
      }
    }
    // Reads with a plain file layer, as a new process would after the crash.
    PosixFiles files;
    auto after = f.store(files);
    const auto list = listed(*after);
    ASSERT_TRUE(list.set_aside.empty()) << "crash at call " << crash_at;
    if (!created) {
      // The document was never answered as made; if it is there, it is whole.
      if (!list.docs.empty()) {
        EXPECT_EQ(list.docs[0].latin, base) << "crash at call " << crash_at;
      }
      continue;
    }
    ASSERT_EQ(list.docs.size(), 1u) << "crash at call " << crash_at;
    const std::string &text = list.docs[0].latin;
    // The record may have reached the file whole before a later call of the same append failed, so
    // one edit beyond the answered ones is accepted. The bounds check covers a run in which each
    // edit was answered and no further state exists.
    const bool one_more = answered + 1 < states.size() && text == states[answered + 1];
    EXPECT_TRUE(text == states[answered] || one_more)
        << "crash at call " << crash_at << ": " << answered << " edits answered";
    // And the store goes on working from there.
    ASSERT_TRUE(after->append("d1", {edit(0, 0, "Z")}).ok()) << "crash at call " << crash_at;
    auto again = f.store(files);
    EXPECT_EQ(listed(*again).docs.at(0).latin.substr(0, 1), "Z");
  }
}

TEST(DocumentStore, AFailedWriteIsNotKeptAndTheNextEditSavesEverything) {
  Fixture f;
  FailingFiles failing;
  auto store = f.store(failing);
  ASSERT_TRUE(store->put(doc("d1", "", "ab")).ok());
  ASSERT_TRUE(store->append("d1", {edit(2, 0, "c")}).ok());
  failing.error = ENOSPC;
  failing.fail_at = failing.calls + 1; // the next write: half of it reaches the file
  // Just this one call fails; after it the layer works again, like a disk on which space was
  // freed.
  const auto refused = store->append("d1", {edit(3, 0, "d")});
  EXPECT_EQ(refused.error, ENOSPC);
  EXPECT_NE(refused.text.find("No space left on device"), std::string::npos) << refused.text;
  // The page sends the edit again with the next one.
  ASSERT_TRUE(store->append("d1", {edit(3, 0, "d"), edit(4, 0, "e")}).ok());
  // The resent edit is at 3 again, so the refused one must not have counted towards the length,
  // and its half-written record must not remain in front of the new ones.
  auto again = f.store();
  EXPECT_EQ(listed(*again).docs.at(0).latin, "abcde");
}

TEST(DocumentStore, AFolderThatVanishedIsAnErrorNeverASave) {
  Fixture f;
  auto store = f.store();
  ASSERT_TRUE(store->put(doc("d1", "", "ab")).ok());
  ASSERT_TRUE(store->append("d1", {edit(2, 0, "c")}).ok());
  // Linux lets writes go on through a descriptor whose file was unlinked, so a write that succeeds
  // does not prove that the edit was kept. The store has to notice that the files are gone.
  fs::remove_all(f.folder());
  const auto appended = store->append("d1", {edit(3, 0, "d")});
  EXPECT_EQ(appended.error, ENOENT);
  EXPECT_NE(appended.text.find("are gone"), std::string::npos) << appended.text;
  // Nor is the document written anew somewhere the person did not leave it.
  EXPECT_FALSE(store->append("d1", {edit(3, 0, "d")}).ok());
  EXPECT_EQ(store->put(doc("d1", "", "abcd")).error, ENOENT);
  StoredList list;
  EXPECT_EQ(store->list(list).error, ENOENT);
  // None of the refused calls may make the folder again, since an empty one would look like a
  // store without documents.
  EXPECT_FALSE(fs::exists(f.folder()));
}

TEST(DocumentStore, DeleteMovesToTheTrashAndUndoBringsItBack) {
  Fixture f;
  auto store = f.store();
  ASSERT_TRUE(store->put(doc("d1", "Kept", "ab")).ok());
  ASSERT_TRUE(store->append("d1", {edit(2, 0, "c")}).ok());
  ASSERT_TRUE(store->remove("d1").ok());
  EXPECT_TRUE(listed(*store).docs.empty());
  // Snapshot and journal move together, both named with the time of deletion, so that restoring
  // can bring back the edits as well.
  EXPECT_EQ(names_in(f.folder() / "trash"),
            (std::set<std::string>{"d1.1700000000000.json", "d1.1700000000000.journal"}));
  EXPECT_EQ(store->remove("d1").error, ENOENT);
  ASSERT_TRUE(store->restore("d1").ok());
  // The text and the time both include the appended edit, which shows that the journal came back
  // with the snapshot.
  EXPECT_EQ(listed(*store).docs.at(0), doc("d1", "Kept", "abc", start_time + 1));
  EXPECT_TRUE(names_in(f.folder() / "trash").empty());
  // Restoring never replaces a document of that id.
  ASSERT_TRUE(store->remove("d1").ok());
  ASSERT_TRUE(store->put(doc("d1", "Other", "x")).ok());
  // The error leaves the newer document as it is; the deleted one must not overwrite it.
  EXPECT_EQ(store->restore("d1").error, EEXIST);
  EXPECT_EQ(listed(*store).docs.at(0).latin, "x");
  EXPECT_EQ(store->restore("d9").error, ENOENT);
}

TEST(DocumentStore, EmptiesTheTrashOfWhatWasDeletedMoreThan30DaysAgo) {
  Fixture f;
  {
    auto store = f.store();
    ASSERT_TRUE(store->put(doc("old", "", "a")).ok());
    ASSERT_TRUE(store->remove("old").ok());
    // "old" is deleted on day 0 and "young" on day 2, which is 172,800,000 ms later and gives the
    // name young.1700172800000.json.
    f.now += 2 * 24 * 3600 * 1000.0;
    ASSERT_TRUE(store->put(doc("young", "", "b")).ok());
    ASSERT_TRUE(store->remove("young").ok());
  }
  write_file(f.folder() / "trash" / "someone's note.txt", "not ours");
  // On day 31 "old" has been in the trash for 31 days and "young" for 29. Opening the store does
  // the clearing, and the note stays because its name is not one the store gives.
  f.now = start_time + 31 * 24 * 3600 * 1000.0;
  auto store = f.store();
  EXPECT_EQ(names_in(f.folder() / "trash"),
            (std::set<std::string>{"young.1700172800000.json", "someone's note.txt"}));
  EXPECT_EQ(store->restore("old").error, ENOENT);
  EXPECT_TRUE(store->restore("young").ok());
}

TEST(DocumentStore, AReplacedFileIsWholeAndLeavesNoTemporaryFile) {
  Fixture f;
  FailingFiles failing;
  auto store = f.store(failing);
  ASSERT_TRUE(store->put(doc("d1", "", "first")).ok());
  ASSERT_TRUE(store->set_order({"d1"}).ok());
  // A put that fails at each of its steps leaves the earlier record, or (from the rename on)
  // the new one; never a mixture, and no temporary file once the store opens again.
  for (int step = 1; step <= 6; ++step) {
    // Moves the failure one file call further into the put each round. `crash` stays false, so the
    // calls after the failing one work again.
    failing.fail_at = failing.calls + step;
    failing.error = ENOSPC;
    // The result is left unchecked: what counts is the state of the files, whichever step failed.
    store->put(doc("d1", "", "second" + std::to_string(step)));
    failing.fail_at = 0;
    auto again = f.store();
    const auto latin = listed(*again).docs.at(0).latin;
    // Any "second" text will do, because a round that got as far as the rename has replaced
    // "first" for the rounds after it.
    EXPECT_TRUE(latin == "first" || latin.starts_with("second")) << step << ": " << latin;
    for (const auto &name : names_in(f.folder()))
      EXPECT_FALSE(name.starts_with(".tmp-")) << step << ": " << name;
  }
}

TEST(DocumentStore, MigratesA2MBDocumentAndWritesTheMarkerLast) {
  Fixture f;
  std::string big;
  // Mixes two-byte and four-byte characters with quotes, line breaks and tabs, so that both
  // escaping and encoding are exercised over 2 MiB.
  for (int i = 0; big.size() < 2 * 1024 * 1024; ++i)
    big += "Mbote " + std::to_string(i) + " \xC3\xA9\xF0\x9F\x98\x80 \"quoted\"\n\t";
  // The older document comes first, so the comparison below also shows that the given order is
  // kept and the list is not sorted by time.
  const std::vector<StoredDocument> docs = {doc("d2", "Big", big, 7), doc("d1", "Small", "a", 9)};
  {
    FailingFiles failing;
    auto store = f.store(failing);
    failing.fail_at = failing.calls + 3; // a disk that fills part way, and stays full
    failing.error = ENOSPC;
    failing.crash = true;
    EXPECT_EQ(store->migrate(docs).error, ENOSPC);
    // Some files may already be written, but without the marker the migration does not count as
    // done and can be run again.
    EXPECT_FALSE(store->migrated());
  }
  auto store = f.store();
  // Runs over whatever the failed attempt left behind and has to finish all the same.
  const auto result = store->migrate(docs);
  ASSERT_TRUE(result.ok()) << result.text;
  EXPECT_TRUE(store->migrated());
  auto again = f.store();
  const auto list = listed(*again);
  EXPECT_TRUE(list.migrated);
  EXPECT_EQ(list.docs, docs);
  // Once moved, the files are what counts: a second migration is refused, not replayed over them.
  ASSERT_TRUE(again->append("d1", {edit(1, 0, "b", 10)}).ok());
  EXPECT_EQ(again->migrate(docs).error, EEXIST);
  // Replaying the migration would have put d1 back to "a" and lost the edit made since.
  EXPECT_EQ(listed(*again).docs.at(1).latin, "ab");
}

TEST(DocumentStore, AFailedSyncIsToldWithTheNextEditAndTheWholeRecordSavesIt) {
  Fixture f;
  FailingFiles failing;
  auto store = f.store(failing);
  ASSERT_TRUE(store->put(doc("d1", "", "ab")).ok());
  ASSERT_TRUE(store->append("d1", {edit(2, 0, "c")}).ok());
  // The next file call is the one made by sync(), so it is the flush of "c" that fails.
  failing.fail_at = failing.calls + 1;
  failing.error = EIO;
  EXPECT_EQ(store->sync().error, EIO);
  // The disk works again by now, yet this append is refused to pass on the earlier failure. On
  // Linux a later fsync can succeed although the data of a failed one was lost, so trying again
  // would prove nothing.
  const auto told = store->append("d1", {edit(3, 0, "d")});
  EXPECT_EQ(told.error, EIO);
  EXPECT_NE(told.text.find("may not have reached the disk"), std::string::npos) << told.text;
  // Writes the complete text anew, which no longer depends on the journal bytes in doubt;
  // appending works again after it.
  ASSERT_TRUE(store->put(doc("d1", "", "abcd")).ok());
  ASSERT_TRUE(store->append("d1", {edit(4, 0, "e")}).ok());
  auto again = f.store();
  EXPECT_EQ(listed(*again).docs.at(0).latin, "abcde");
}

TEST(DocumentStore, SyncsWhatWasAppendedAndSaysWhenItHasNot) {
  Fixture f;
  auto store = f.store();
  ASSERT_TRUE(store->put(doc("d1", "", "")).ok());
  EXPECT_FALSE(store->unsynced());
  // Sets the store's clock apart from the edit's own time, start_time + 1, so the check below
  // shows that the clock at the append is what gets reported.
  f.now += 10;
  ASSERT_TRUE(store->append("d1", {edit(0, 0, "a")}).ok());
  EXPECT_TRUE(store->unsynced());
  EXPECT_EQ(store->unsynced_since(), start_time + 10);
  ASSERT_TRUE(store->sync().ok());
  EXPECT_FALSE(store->unsynced());
}

TEST(DocumentStore, AReadOnlyFolderIsReadAndRefusesWritesWithTheReason) {
  Fixture f;
  {
    auto store = f.store();
    ASSERT_TRUE(store->put(doc("d1", "", "ab")).ok());
    ASSERT_TRUE(store->append("d1", {edit(2, 0, "c")}).ok());
  }
  const auto folder = f.folder();
  // Readable by all on the way there, writable by none in the folder itself.
  for (fs::path p = folder; p != f.dir.path().parent_path(); p = p.parent_path())
    fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  // A child that gives up root is no longer the owner, so the files need to be readable by others.
  for (const auto &name : names_in(folder))
    fs::permissions(folder / name, fs::perms::others_read | fs::perms::group_read,
                    fs::perm_options::add);
  // Takes write permission on the folder from everyone, the owner included, so no file can be
  // made, renamed or removed in it.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec | fs::perms::group_read |
                              fs::perms::group_exec);
  // The work runs in a child because giving up root cannot be undone. The group goes first: after
  // setuid the process may no longer change it. Each exit status stands for the step that failed.
  const int status = in_child([&] {
    // Root writes into read-only folders regardless: the child gives it up first.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      std::_Exit(3);
    PosixFiles files;
    DocumentStore store(folder.string(), files, [] { return start_time; });
    // Opening must succeed even though nothing can be written, otherwise the documents could not
    // be read either.
    if (!store.open().ok())
      std::_Exit(4);
    StoredList list;
    if (!store.list(list).ok() || list.docs.size() != 1 || list.docs[0].latin != "abc")
      std::_Exit(5);
    const auto put = store.put(doc("d2", "", "x"));
    const auto removed = store.remove("d1");
    const auto appended = store.append("d1", {edit(3, 0, "d")});
    std::fprintf(stderr, "%s | %s | %s\n", put.text.c_str(), removed.text.c_str(),
                 appended.text.c_str());
    std::_Exit(put.error == EACCES && !removed.ok() && !appended.ok() ? 0 : 6);
  });
  EXPECT_EQ(status, 0);
  // Checked from the parent: the refused calls left no new or missing names.
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"d1.json", "d1.journal", "trash"}));
}

TEST(DocumentStore, AFullDiskIsAnErrorAndFreeingSpaceSavesEverything) {
  Fixture f;
  fs::create_directories(f.folder());
  const auto folder = f.folder();
  const int status = in_child([&] {
    // The child gets a mount namespace of its own, made private so that the mount does not spread
    // to the rest of the system. The 64 KiB file system goes away when the child ends.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tulondo-test", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
      std::_Exit(cannot_mount);
    PosixFiles files;
    DocumentStore store(folder.string(), files, [] { return start_time; });
    if (!store.open().ok() || !store.put(doc("d1", "", "")).ok())
      std::_Exit(4);
    // Filler that takes all but a little of the space.
    std::ofstream(folder / "filler", std::ios::binary) << std::string(60 * 1024, 'f');
    std::string typed;
    int refused = 0;
    std::string why;
    // Types until the first refusal. Up to 40,000 characters are tried against the roughly 4 KiB
    // that the filler leaves, so the limit just keeps a missing error from looping on.
    for (int i = 0; i < 400 && refused == 0; ++i) {
      // `typed` grows only when an append is accepted, so its size remains the end of the text as
      // the store knows it.
      const auto result = store.append("d1", {edit(typed.size(), 0, std::string(100, 'x'))});
      if (result.ok())
        typed += std::string(100, 'x');
      else
        ++refused, why = result.text;
    }
    if (refused == 0 || why.find("No space left on device") == std::string::npos)
      std::_Exit(5);
    ::unlink((folder / "filler").c_str());
    // The refused edit comes again with the next one.
    if (!store
             .append("d1", {edit(typed.size(), 0, std::string(100, 'x')),
                            edit(typed.size() + 100, 0, "!")})
             .ok())
      std::_Exit(6);
    // The retried piece and the exclamation mark were accepted as one batch, so both belong to the
    // expected text.
    typed += std::string(100, 'x') + "!";
    DocumentStore again(folder.string(), files, [] { return start_time; });
    StoredList list;
    if (!again.list(list).ok() || list.docs.size() != 1 || list.docs[0].latin != typed)
      std::_Exit(7);
    // _Exit skips destructors and exit handlers, so the child does not clean up things that the
    // parent still uses.
    std::_Exit(0);
  });
  // A system that forbids the mount says nothing about the store, so the test is skipped and does
  // not fail.
  if (status == cannot_mount)
    GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  EXPECT_EQ(status, 0);
}
