#include "save_download.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <latch>
#include <set>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using tulondo::save_download;

namespace {

class TempDir {
public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tulondo-save-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const fs::path &path() const { return path_; }

private:
  fs::path path_;
};

std::vector<std::uint8_t> bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

std::string contents(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> names_in(const fs::path &dir) {
  std::set<std::string> names;
  for (const auto &entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename());
  return names;
}

} // namespace

TEST(DownloadFileName, KeepsOnlyTheLastComponent) {
  struct Case {
    std::string_view name, expected;
  };
  const Case cases[] = {
      {"note.txt", "note.txt"},
      {"a/b/c.png", "c.png"},
      {"../../x.png", "x.png"},
      {"/etc/passwd", "passwd"},
      {"a/b/", "b"},
      {"a/.", "a"},
      {"", "tulondo-export"},
      {".", "tulondo-export"},
      {"..", "tulondo-export"},
      {"/", "tulondo-export"},
      {"a/..", "tulondo-export"},
      {"///", "tulondo-export"},
      {".hidden", ".hidden"},
      {"back\\slash.txt", "back\\slash.txt"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(tulondo::download_file_name(c.name), c.expected) << c.name;
}

TEST(SplitExtension, SplitsAtTheLastDotUnlessItOpensTheName) {
  struct Case {
    std::string_view name, stem, extension;
  };
  const Case cases[] = {
      {"photo.png", "photo", ".png"},
      {"a.b.png", "a.b", ".png"},
      {".png", ".png", ""},
      {".hidden", ".hidden", ""},
      {"README", "README", ""},
      {"a.", "a", "."},
      {"..x", ".", ".x"},
  };
  for (const auto &c : cases) {
    const auto split = tulondo::split_extension(c.name);
    EXPECT_EQ(split.stem, c.stem) << c.name;
    EXPECT_EQ(split.extension, c.extension) << c.name;
  }
}

TEST(SaveDownload, NumbersRepeatedNamesAndNeverOverwrites) {
  struct Case {
    std::string_view name;
    std::vector<std::string_view> written; // file names of consecutive saves
  };
  const Case cases[] = {
      {"note.txt", {"note.txt", "note (2).txt", "note (3).txt"}},
      {"../../x.png", {"x.png", "x (2).png"}},
      {"", {"tulondo-export", "tulondo-export (2)"}},
      {".hidden", {".hidden", ".hidden (2)"}},
      {"a.b.png", {"a.b.png", "a.b (2).png"}},
      {"docs/report.html", {"report.html"}},
  };
  for (const auto &c : cases) {
    TempDir dir;
    for (std::size_t i = 0; i < c.written.size(); ++i) {
      const auto data = bytes("save " + std::to_string(i));
      const auto answer = save_download(dir.path(), c.name, data);
      ASSERT_TRUE(answer.ok) << c.name << ": " << answer.text;
      EXPECT_EQ(answer.text, (dir.path() / c.written[i]).string()) << c.name;
      EXPECT_EQ(contents(answer.text), "save " + std::to_string(i)) << c.name;
    }
    // Nothing else appeared, and nothing above the folder.
    EXPECT_EQ(names_in(dir.path()).size(), c.written.size()) << c.name;
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "x.png"));
  }
}

TEST(SaveDownload, AnswersTheAbsolutePathOfAnEmptyFile) {
  TempDir dir;
  const auto answer = save_download(dir.path(), "empty.bin", {});
  ASSERT_TRUE(answer.ok) << answer.text;
  EXPECT_EQ(answer.text, dir.path().string() + "/empty.bin");
  EXPECT_TRUE(fs::path(answer.text).is_absolute());
  EXPECT_EQ(fs::file_size(answer.text), 0u);
}

TEST(SaveDownload, CreatesMissingFoldersWithTheirParents) {
  TempDir dir;
  const auto downloads = dir.path() / "home" / "Downloads";
  const auto answer = save_download(downloads, "a.txt", bytes("a"));
  ASSERT_TRUE(answer.ok) << answer.text;
  EXPECT_EQ(contents(downloads / "a.txt"), "a");
}

TEST(SaveDownload, FailsWithoutTouchingAnythingWhenAllNumbersAreTaken) {
  TempDir dir;
  std::ofstream(dir.path() / "x.png") << "original";
  for (int n = 2; n <= 999; ++n) {
    std::ofstream(dir.path() / ("x (" + std::to_string(n) + ").png")) << "original";
  }
  const auto before = names_in(dir.path());
  const auto answer = save_download(dir.path(), "x.png", bytes("new"));
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, "too many files with that name");
  EXPECT_EQ(names_in(dir.path()), before);
  EXPECT_EQ(contents(dir.path() / "x.png"), "original");
  EXPECT_EQ(contents(dir.path() / "x (999).png"), "original");
}

TEST(SaveDownload, FailsWhenNoDownloadsFolderIsKnown) {
  const auto answer = save_download(std::nullopt, "a.txt", bytes("a"));
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, "unknown path");
}

TEST(SaveDownload, AnswersTheSystemErrorWhenTheFolderIsAFile) {
  TempDir dir;
  std::ofstream(dir.path() / "Downloads") << "a file, not a folder";
  const auto answer = save_download(dir.path() / "Downloads", "a.txt", bytes("a"));
  EXPECT_FALSE(answer.ok);
  EXPECT_FALSE(answer.text.empty());
  EXPECT_EQ(contents(dir.path() / "Downloads"), "a file, not a folder");
}

TEST(SaveDownload, RefusesANameWithANul) {
  TempDir dir;
  const auto answer = save_download(dir.path(), std::string_view("a\0b.txt", 7), bytes("a"));
  EXPECT_FALSE(answer.ok);
  EXPECT_TRUE(names_in(dir.path()).empty());
}

// Run in a child that gives up root first: root writes into read-only folders regardless.
void drop_privileges_or_exit() {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
    std::exit(3);
}

TEST(SaveDownloadDeathTest, AnswersTheSystemErrorInAReadOnlyFolder) {
  TempDir dir;
  const auto downloads = dir.path() / "Downloads";
  fs::create_directory(downloads);
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_read |
                                  fs::perms::others_exec | fs::perms::group_read |
                                  fs::perms::group_exec);
  fs::permissions(downloads, fs::perms::owner_read | fs::perms::owner_exec |
                                 fs::perms::others_read | fs::perms::others_exec |
                                 fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EXIT(
      {
        drop_privileges_or_exit();
        const auto in_folder = save_download(downloads, "a.txt", bytes("a"));
        const auto below = save_download(downloads / "sub", "a.txt", bytes("a"));
        std::fprintf(stderr, "[%s] [%s]\n", in_folder.text.c_str(), below.text.c_str());
        std::exit(!in_folder.ok && !below.ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "\\[Permission denied\\] \\[Permission denied\\]");
  EXPECT_TRUE(names_in(downloads).empty());
}

// A file size limit makes the write fail part way, as a full disk would.
[[noreturn]] void save_beyond_the_size_limit(const fs::path &downloads) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{1000, RLIM_INFINITY};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const std::vector<std::uint8_t> data(5000, 'x');
  const auto answer = save_download(downloads, "big.bin", data);
  std::fprintf(stderr, "[%s]\n", answer.text.c_str());
  std::exit(answer.ok ? 1 : 0);
}

TEST(SaveDownloadDeathTest, LeavesThePartialFileWhenWritingFails) {
  TempDir dir;
  EXPECT_EXIT(save_beyond_the_size_limit(dir.path()), ::testing::ExitedWithCode(0),
              "\\[File too large\\]");
  ASSERT_TRUE(fs::exists(dir.path() / "big.bin"));
  EXPECT_EQ(fs::file_size(dir.path() / "big.bin"), 1000u);
}

TEST(SaveDownload, ConcurrentSavesOfOneNameGetDistinctFiles) {
  TempDir dir;
  constexpr int savers = 64;
  std::vector<tulondo::CommandAnswer> answers(savers);
  std::latch start(savers);
  std::vector<std::thread> threads;
  for (int i = 0; i < savers; ++i) {
    threads.emplace_back([&, i] {
      // Large enough that the writes of different savers overlap in time.
      const std::vector<std::uint8_t> data(64 * 1024, static_cast<std::uint8_t>(i));
      start.arrive_and_wait();
      answers[i] = save_download(dir.path(), "photo.png", data);
    });
  }
  for (auto &thread : threads)
    thread.join();

  std::set<std::string> paths;
  for (int i = 0; i < savers; ++i) {
    ASSERT_TRUE(answers[i].ok) << answers[i].text;
    paths.insert(answers[i].text);
    EXPECT_EQ(contents(answers[i].text), std::string(64 * 1024, static_cast<char>(i)));
  }
  EXPECT_EQ(paths.size(), std::size_t{savers});
  EXPECT_EQ(names_in(dir.path()).size(), std::size_t{savers});
  EXPECT_TRUE(paths.contains((dir.path() / "photo.png").string()));
  EXPECT_TRUE(paths.contains((dir.path() / "photo (64).png").string()));
}

TEST(Utf8Lossy, ReplacesWhatIsNotUtf8) {
  struct Case {
    std::string_view in, out;
  };
  const Case cases[] = {
      {"/home/ana/Downloads/note.txt", "/home/ana/Downloads/note.txt"},
      {"Mbote \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "Mbote \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"a\xC3", "a\xEF\xBF\xBD"},               // cut short at the end
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD"},         // a surrogate
      {"\xE2\x82"
       "x",
       "\xEF\xBF\xBD"
       "x"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(tulondo::utf8_lossy(c.in), c.out);
}
