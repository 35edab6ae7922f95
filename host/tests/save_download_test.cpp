#include "save_download.hpp"
#include "folder_fixture.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
using tulondo::testing::cannot_mount;
using tulondo::testing::contents;
using tulondo::testing::in_child;
using tulondo::testing::names_in;
using tulondo::testing::TempDir;

namespace {

std::vector<std::uint8_t> bytes(std::string_view text) {
  return {text.begin(), text.end()};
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
      {"back\\slash.txt", "back\\slash.txt"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(tulondo::download_file_name(c.name), c.expected) << c.name;
}

TEST(DownloadFileName, NeverNamesAHiddenFile) {
  struct Case {
    std::string_view name, expected;
  };
  const Case cases[] = {
      {".hidden", "hidden"},   {"..x.png", "x.png"},      {".tar.gz", "tar.gz"},
      {"a/.config", "config"}, {"...", "tulondo-export"}, {"a/....", "tulondo-export"},
      {"a.b.", "a.b."}, // dots elsewhere stay
      {" .x", " .x"},   // not hidden
  };
  for (const auto &c : cases)
    EXPECT_EQ(tulondo::download_file_name(c.name), c.expected) << c.name;
}

TEST(DownloadFileName, ReplacesControlCharacters) {
  struct Case {
    const char *what;
    std::string_view name, expected;
  };
  const Case cases[] = {
      {"an escape sequence", "a\x1B[31mred\x1B[0m.txt", "a_[31mred_[0m.txt"},
      {"line breaks", "one\r\ntwo\n.txt", "one__two_.txt"},
      {"a tab and a bell", "a\tb\x07.txt", "a_b_.txt"},
      {"DEL", "a\x7F.txt", "a_.txt"},
      {"a C1 control (NEL)",
       "a\xC2\x85"
       "b.txt",
       "a_b.txt"},
      {"a right-to-left override", "photo\xE2\x80\xAEgnp.exe", "photo_gnp.exe"},
      {"embeddings and their end",
       "\xE2\x80\xAA"
       "a\xE2\x80\xAB"
       "b\xE2\x80\xAC.txt",
       "_a_b_.txt"},
      {"isolates",
       "\xE2\x81\xA6"
       "a\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9.txt",
       "_a___.txt"},
      {"marks",
       "\xE2\x80\x8E"
       "a\xE2\x80\x8F"
       "b\xD8\x9C.txt",
       "_a_b_.txt"},
      {"line and paragraph separators",
       "a\xE2\x80\xA8"
       "b\xE2\x80\xA9.txt",
       "a_b_.txt"},
      {"a control before a dot", "\n.hidden", "_.hidden"},
      {"a dot before a control", ".\x1B", "_"},
      {"bytes that are not UTF-8",
       "a\xFF"
       "b.txt",
       "a\xEF\xBF\xBD"
       "b.txt"},
      // Letters, emoji and the joiners that emoji and many scripts need are kept.
      {"letters and emoji", "Mbote \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80.txt",
       "Mbote \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80.txt"},
      {"a family emoji with zero-width joiners",
       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7.png",
       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7.png"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(tulondo::download_file_name(c.name), c.expected) << c.what;
}

TEST(SplitExtension, SplitsAtTheLastDotUnlessItOpensTheName) {
  struct Case {
    std::string_view name, stem, extension;
  };
  // A dot at index 0 never splits, so ".png" is all stem. In "..x" the last dot is at index 1,
  // which leaves "." as the stem. Stem and extension joined always give the name back.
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
      {".hidden", {"hidden", "hidden (2)"}},
      {"a.b.png", {"a.b.png", "a.b (2).png"}},
      {"docs/report.html", {"report.html"}},
      {"\x1B]0;title\x07note\n.txt", {"_]0;title_note_.txt", "_]0;title_note_ (2).txt"}},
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
  // Neither "home" nor "Downloads" exists yet, so two levels have to be created.
  const auto downloads = dir.path() / "home" / "Downloads";
  const auto answer = save_download(downloads, "a.txt", bytes("a"));
  ASSERT_TRUE(answer.ok) << answer.text;
  EXPECT_EQ(contents(downloads / "a.txt"), "a");
}

TEST(SaveDownload, FailsWithoutTouchingAnythingWhenAllNumbersAreTaken) {
  TempDir dir;
  std::ofstream(dir.path() / "x.png") << "original";
  // Together with the plain name this occupies 999 names; 999 is the last number that is tried.
  for (int n = 2; n <= 999; ++n) {
    std::ofstream(dir.path() / ("x (" + std::to_string(n) + ").png")) << "original";
  }
  // Comparing the full listing before and after also catches a temporary file left behind by the
  // failed save.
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

TEST(SaveDownload, NamesWhatIsWrongWithAFolderThatCannotBeMade) {
  struct Case {
    const char *what;
    std::string downloads; // below the temporary folder
    std::string expected;  // with <dir> for the temporary folder
  };
  const Case cases[] = {
      {"a link that leads nowhere", "dangling",
       "the Downloads folder <dir>/dangling is a link to <dir>/missing/Downloads, which does not "
       "exist"},
      {"a relative link that leads nowhere", "relative",
       "the Downloads folder <dir>/relative is a link to gone, which does not exist"},
      {"a file", "file", "the Downloads folder <dir>/file is a file, not a folder"},
      {"a link to a file", "to-file", "the Downloads folder <dir>/to-file is a file, not a folder"},
      {"a parent that is a link leading nowhere", "dangling/Downloads",
       "the Downloads folder <dir>/dangling/Downloads cannot be made: <dir>/dangling is a link to "
       "<dir>/missing/Downloads, which does not exist"},
      {"a parent that is a file", "file/Downloads",
       "the Downloads folder <dir>/file/Downloads cannot be made: <dir>/file is a file, not a "
       "folder"},
  };
  for (const auto &c : cases) {
    TempDir dir;
    const std::string root = dir.path().string();
    std::ofstream(dir.path() / "file") << "a file, not a folder";
    fs::create_symlink(dir.path() / "missing" / "Downloads", dir.path() / "dangling");
    fs::create_symlink("gone", dir.path() / "relative");
    fs::create_symlink(dir.path() / "file", dir.path() / "to-file");
    const auto before = names_in(dir.path());

    const auto answer = save_download(dir.path() / c.downloads, "a.txt", bytes("a"));
    EXPECT_FALSE(answer.ok) << c.what;
    std::string expected = c.expected;
    for (auto at = expected.find("<dir>"); at != std::string::npos; at = expected.find("<dir>"))
      expected.replace(at, 5, root);
    EXPECT_EQ(answer.text, expected) << c.what;
    // Nothing was made, not even where the link points.
    EXPECT_EQ(names_in(dir.path()), before) << c.what;
    EXPECT_EQ(contents(dir.path() / "file"), "a file, not a folder") << c.what;
  }
}

TEST(SaveDownload, SavesThroughALinkToAFolder) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  fs::create_symlink(dir.path() / "real", dir.path() / "Downloads");
  const auto answer = save_download(dir.path() / "Downloads", "a.txt", bytes("a"));
  ASSERT_TRUE(answer.ok) << answer.text;
  EXPECT_EQ(answer.text, (dir.path() / "Downloads" / "a.txt").string());
  EXPECT_EQ(contents(dir.path() / "real" / "a.txt"), "a");
}

TEST(SaveDownload, RefusesANameWithANul) {
  TempDir dir;
  // The explicit length is needed: built from the literal alone, the view would end at the NUL and
  // hold just "a", a valid name.
  const auto answer = save_download(dir.path(), std::string_view("a\0b.txt", 7), bytes("a"));
  EXPECT_FALSE(answer.ok);
  EXPECT_TRUE(names_in(dir.path()).empty());
}

// Run in a child that gives up root first: root writes into read-only folders regardless.
void drop_privileges_or_exit() {
  // The group must change first, because after setuid the process no longer has the right to call
  // setgid. A process that is not root is left as it is. Exit status 3 differs from the expected
  // 0, so a failed drop fails the test.
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
    std::exit(3);
}

// GoogleTest runs suites whose names end in DeathTest before the others, so this child is started
// before the concurrent test creates its threads.
TEST(SaveDownloadDeathTest, AnswersTheSystemErrorInAReadOnlyFolder) {
  TempDir dir;
  const auto downloads = dir.path() / "Downloads";
  fs::create_directory(downloads);
  // mkdtemp makes the folder accessible to its owner alone. Opening it for reading and passing
  // through lets the unprivileged child reach Downloads, so that the refusal comes from the write
  // permission missing there.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_read |
                                  fs::perms::others_exec | fs::perms::group_read |
                                  fs::perms::group_exec);
  fs::permissions(downloads, fs::perms::owner_read | fs::perms::owner_exec |
                                 fs::perms::others_read | fs::perms::others_exec |
                                 fs::perms::group_read | fs::perms::group_exec);
  // The child cannot report through EXPECT macros, so it prints both reasons to stderr, where the
  // pattern is matched, and puts the two ok flags into its exit status. The second save has to
  // create "sub" first and so fails a step earlier.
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

// Fails part way in two real ways: a full file system (a 64 KiB tmpfs, mounted in a mount
// namespace of the child's own, where that is permitted) and a file size limit.
TEST(SaveDownload, LeavesNothingBehindWhenWritingFailsPartWay) {
  struct Case {
    std::string_view what;
    std::string_view error;
    bool full_disk;
  };
  const Case cases[] = {
      {"a full disk", "No space left on device", true},
      {"a file size limit", "File too large", false},
  };
  for (const auto &c : cases) {
    TempDir dir;
    const auto downloads = dir.path() / "Downloads";
    fs::create_directory(downloads);
    const int status = in_child([&] {
      // By default SIGXFSZ kills a process that writes past its file size limit. Ignored, it lets
      // the write fail with EFBIG, which is the "File too large" expected above.
      std::signal(SIGXFSZ, SIG_IGN);
      if (c.full_disk) {
        // The order matters: first a mount namespace of its own, then every mount made private so
        // nothing propagates back to the parent, and only then the tmpfs. The mount disappears
        // with the child.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tulondo-test", downloads.c_str(), "tmpfs", 0, "size=64k") != 0) {
          std::_Exit(cannot_mount);
        }
        std::ofstream(downloads / "kept.txt") << "kept";
      } else {
        // Only the soft limit is lowered, to 1000 bytes for any file this child writes.
        const rlimit limit{1000, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      // 256 KiB exceeds both the 64 KiB tmpfs and the 1000 byte limit, while some of it can still
      // be written, so the failure comes part way.
      const std::vector<std::uint8_t> data(256 * 1024, 'x');
      const auto answer = save_download(downloads, "big.bin", data);
      const auto left = names_in(downloads);
      // The file that was there before the disk filled up must survive, and no partial or
      // temporary file may join it.
      const std::set<std::string> expected =
          c.full_disk ? std::set<std::string>{"kept.txt"} : std::set<std::string>{};
      std::_Exit(!answer.ok && answer.text == c.error && left == expected ? 0 : 1);
    });
    if (status == cannot_mount) {
      std::printf("skipped %s: mounting a tmpfs is not permitted here\n", c.what.data());
      continue;
    }
    EXPECT_EQ(status, 0) << c.what;
    // For the full disk this looks at the folder underneath the child's mount, so it shows that
    // nothing was written outside the tmpfs.
    EXPECT_TRUE(names_in(downloads).empty()) << c.what;
  }
}

TEST(SaveDownload, LeavesTheFileWithTheUmaskAppliedTo0666) {
  TempDir dir;
  // The umask belongs to the whole process, so it is restored before the first ASSERT, which could
  // return early. 0666 without the bits of 027 is 0640.
  const mode_t previous = ::umask(027);
  const auto answer = save_download(dir.path(), "a.txt", bytes("a"));
  ::umask(previous);
  ASSERT_TRUE(answer.ok) << answer.text;
  struct stat status {};
  ASSERT_EQ(::stat(answer.text.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST(FittedName, ShortensTheStemAtACharacterBoundaryToFitTheLimit) {
  struct Case {
    std::string stem, extension;
    int number;
    std::string expected;
  };
  const std::string e_acute = "\xC3\xA9", smile = "\xF0\x9F\x98\x80";
  auto times = [](const std::string &piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
      out += piece;
    return out;
  };
  const Case cases[] = {
      {"photo", ".png", 1, "photo.png"},
      {"photo", ".png", 2, "photo (2).png"},
      {"hidden", "", 3, "hidden (3)"},
      // 251 + 4 = 255 bytes fit as they are; numbered, four bytes of the stem give way.
      {std::string(251, 'a'), ".txt", 1, std::string(251, 'a') + ".txt"},
      {std::string(251, 'a'), ".txt", 2, std::string(247, 'a') + " (2).txt"},
      {std::string(251, 'a'), ".txt", 10, std::string(246, 'a') + " (10).txt"},
      {std::string(251, 'a'), ".txt", 999, std::string(245, 'a') + " (999).txt"},
      // Too long for the file system even unnumbered: the stem gives way, the extension stays.
      {std::string(300, 'a'), ".txt", 1, std::string(251, 'a') + ".txt"},
      {std::string(300, 'a'), "", 1, std::string(255, 'a')},
      // 247 bytes would end inside the 124th two-byte letter: 123 are kept.
      {times(e_acute, 125), ".txt", 2, times(e_acute, 123) + " (2).txt"},
      {times(e_acute, 200), ".png", 1, times(e_acute, 125) + ".png"},
      // 247 bytes end inside the 62nd four-byte character: 61 are kept.
      {times(smile, 62), ".txt", 2, times(smile, 61) + " (2).txt"},
      {times(smile, 100), "", 1, times(smile, 63)},
      // An extension that leaves no room for one character of the stem is no extension: the
      // whole name is shortened instead.
      {"a", "." + std::string(250, 'x'), 2, "a." + std::string(249, 'x') + " (2)"},
      {"a", "." + std::string(300, 'x'), 1, "a." + std::string(253, 'x')},
      {e_acute, "." + std::string(249, 'x'), 2, e_acute + "." + std::string(248, 'x') + " (2)"},
  };
  for (const auto &c : cases) {
    const auto name = tulondo::fitted_name({c.stem, c.extension}, c.number, 255);
    EXPECT_EQ(name, c.expected) << c.stem.size() << "+" << c.extension.size() << " bytes, number "
                                << c.number;
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(tulondo::utf8_lossy(name), name);
  }
}

TEST(SaveDownload, ShortensNamesTooLongForTheFileSystem) {
  struct Case {
    const char *what;
    std::string name;
    std::vector<std::string> written; // file names of consecutive saves
  };
  const std::string e_acute = "\xC3\xA9", smile = "\xF0\x9F\x98\x80";
  std::string mixed;
  for (int i = 0; i < 100; ++i)
    mixed += e_acute;
  for (int i = 0; i < 100; ++i)
    mixed += smile;
  // 100 two-byte letters and 12 four-byte emoji fill 248 of the 250 bytes left beside ".html";
  // beside " (2).html", 11 emoji fill 244 of 246.
  const auto letters_and = [&](int emoji) {
    std::string out;
    for (int i = 0; i < 100; ++i)
      out += e_acute;
    for (int i = 0; i < emoji; ++i)
      out += smile;
    return out;
  };
  const std::string longest = std::string(251, 'n') + ".txt";
  const Case cases[] = {
      {"the longest name",
       longest,
       {longest, std::string(247, 'n') + " (2).txt", std::string(247, 'n') + " (3).txt"}},
      {"one byte too long",
       std::string(256, 'x'),
       {std::string(255, 'x'), std::string(251, 'x') + " (2)"}},
      {"a long extension",
       "a." + std::string(252, 'x'),
       {"a." + std::string(252, 'x'), "a." + std::string(249, 'x') + " (2)"}},
      {"letters and emoji",
       mixed + ".html",
       {letters_and(12) + ".html", letters_and(11) + " (2).html"}},
  };
  for (const auto &c : cases) {
    TempDir dir;
    for (std::size_t i = 0; i < c.written.size(); ++i) {
      const auto answer = save_download(dir.path(), c.name, bytes("a"));
      ASSERT_TRUE(answer.ok) << c.what << ", save " << i << ": " << answer.text;
      EXPECT_EQ(answer.text, (dir.path() / c.written[i]).string()) << c.what << ", save " << i;
      EXPECT_EQ(contents(answer.text), "a") << c.what;
    }
    EXPECT_EQ(names_in(dir.path()).size(), c.written.size()) << c.what;
  }
}

TEST(SaveDownload, ConcurrentSavesOfOneNameGetDistinctFiles) {
  TempDir dir;
  constexpr int savers = 64;
  // Sized before the threads start, so each one writes only its own element and no lock is needed;
  // the joins make the results visible here.
  std::vector<tulondo::CommandAnswer> answers(savers);
  std::latch start(savers);
  std::vector<std::thread> threads;
  for (int i = 0; i < savers; ++i) {
    threads.emplace_back([&, i] {
      // Large enough that the writes of different savers overlap in time.
      const std::vector<std::uint8_t> data(64 * 1024, static_cast<std::uint8_t>(i));
      // Holds every thread until all 64 have arrived, so that they compete for the same name at
      // once.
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
    // Each saver fills its file with its own byte value, so a file mixed from two savers or cut
    // short would not match.
    EXPECT_EQ(contents(answers[i].text), std::string(64 * 1024, static_cast<char>(i)));
  }
  EXPECT_EQ(paths.size(), std::size_t{savers});
  EXPECT_EQ(names_in(dir.path()).size(), std::size_t{savers});
  EXPECT_TRUE(paths.contains((dir.path() / "photo.png").string()));
  // 64 savers use the plain name and the numbers 2 to 64, so the highest number shows that none
  // was skipped.
  EXPECT_TRUE(paths.contains((dir.path() / "photo (64).png").string()));
}

TEST(Utf8Lossy, ReplacesWhatIsNotUtf8) {
  struct Case {
    std::string_view in, out;
  };
  // An overlong pair gives two replacement characters, one for each byte, while a surrogate's
  // three bytes or a sequence cut short give one. The byte after a broken sequence is kept. The
  // literal after \xFF is split because 'b' would otherwise be read as part of the hex escape.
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
