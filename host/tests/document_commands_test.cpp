/*
 * Drives the document store through its text interface: a command name and JSON arguments go in,
 * and a flag with a JSON or error text comes out. Each run goes through a small fixture that owns
 * a temporary folder and an opened store with a fixed clock. One test sends a document through
 * put, append, order and list, then parses the answer. The other feeds in arguments that must be
 * refused, compares the exact message, and checks that the refusal left nothing behind on disk.
 */
#include "document_commands.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "json.hpp"

namespace fs = std::filesystem;
using tulondo::run_document_command;

namespace {

// The members are destroyed in reverse order, so the file layer handed to the store outlives it.
struct Store {
  fs::path dir;
  tulondo::PosixFiles files;
  std::unique_ptr<tulondo::DocumentStore> store;
  Store() {
    // mkdtemp writes the chosen name over the six X's, so it needs a mutable string, which then
    // holds the real path.
    std::string pattern = (fs::temp_directory_path() / "tulondo-commands-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    store = std::make_unique<tulondo::DocumentStore>((dir / "documents").string(), files,
                                                     [] { return 1000.0; });
    store->open();
  }
  ~Store() {
    // The store goes first, while its folder still exists. The error code overload keeps a failed
    // removal from throwing out of the destructor.
    store.reset();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  tulondo::CommandAnswer run(std::string_view command, std::string_view args) {
    return run_document_command(*store, command, args);
  }
};

} // namespace

TEST(DocumentCommands, RoundTripTheRecordsThePageKeeps) {
  Store s;
  // A title and text with quotes, a line break, an emoji spelt as an escaped pair and as UTF-8.
  ASSERT_TRUE(s.run("documents_put",
                    R"({"doc":{"id":"d1","title":"A \"b\"","latin":"x\n\ud83d\ude00y","up":5}})")
                  .ok);
  // Offsets count UTF-16 units: x is 0, the line break 1, the emoji 2 and 3, y 4. Inserting z at 4
  // puts it before y; the second edit then deletes x, which leaves the line break, the emoji and
  // "zy".
  const auto appended = s.run(
      "documents_append",
      R"({"id":"d1","edits":[{"at":4,"del":0,"ins":"z","up":6},{"at":0,"del":1,"ins":"","title":"New","up":7}]})");
  ASSERT_TRUE(appended.ok) << appended.text;
  EXPECT_EQ(appended.text, R"({"written":2})");
  ASSERT_TRUE(s.run("documents_order", R"({"ids":["d1"]})").ok);
  const auto list = s.run("documents_list", "{}");
  ASSERT_TRUE(list.ok) << list.text;
  const auto value = tulondo::json::parse(list.text);
  ASSERT_TRUE(value && value->is_object()) << list.text;
  const auto &doc = value->find("docs")->items.at(0);
  EXPECT_EQ(doc.find("latin")->text, "\n\xF0\x9F\x98\x80zy");
  EXPECT_EQ(doc.find("title")->text, "New");
  EXPECT_EQ(doc.find("up")->number, 7);
  EXPECT_FALSE(value->find("migrated")->boolean);
  EXPECT_EQ(value->find("folder")->text, (s.dir / "documents").string());
}

TEST(DocumentCommands, RefuseArgumentsThatAreNotWhatTheyShouldBe) {
  struct Case {
    const char *command, *args, *expected;
  };
  const Case cases[] = {
      {"documents_put", R"({"doc":{"id":"../x","title":"","latin":"","up":0}})",
       "invalid arguments for documents_put: id must be a document id"},
      {"documents_put", R"({"doc":{"id":"d1","title":"","latin":"\ud800","up":0}})",
       "invalid arguments for documents_put: expected an object (texts must be whole UTF-16, "
       "without unpaired surrogates)"},
      {"documents_put", R"({"doc":{"id":"d1","latin":"","up":0}})",
       "invalid arguments for documents_put: doc must be {id, title, latin, up}"},
      {"documents_delete", R"({"id":"/etc/passwd"})",
       "invalid arguments for documents_delete: id must be a document id"},
      {"documents_load", R"({})", "invalid arguments for documents_load: id must be a document id"},
      {"documents_append", R"({"id":"d1","edits":[{"at":-1,"del":0,"ins":"","up":0}]})",
       "invalid arguments for documents_append: each edit is {at, del, ins, title?, up}"},
      {"documents_append", R"({"id":"d1","edits":{}})",
       "invalid arguments for documents_append: edits must be a list"},
      {"documents_append", R"({"id":"d1","edits":[{"at":0,"del":0,"ins":"x","up":0}]})",
       "there is no document d1"},
      {"documents_order", R"({"ids":["d1","a.b"]})",
       "invalid arguments for documents_order: id must be a document id"},
      {"documents_list", "[]",
       "invalid arguments for documents_list: expected an object (texts must be whole UTF-16, "
       "without unpaired surrogates)"},
      {"documents_frobnicate", "{}", "unknown command: documents_frobnicate"},
  };
  // A fresh store for each case keeps one refusal from influencing the next.
  for (const auto &c : cases) {
    Store s;
    const auto answer = s.run(c.command, c.args);
    EXPECT_FALSE(answer.ok) << c.command << " " << c.args;
    EXPECT_EQ(answer.text, c.expected) << c.command << " " << c.args;
    // The single entry is the trash folder that opening makes; a second one would mean that a
    // refused command had written something.
    EXPECT_EQ(std::distance(fs::directory_iterator(s.dir / "documents"), {}), 1) << c.args;
  }
}
