/*
 * Exercises loading, saving and locating the input method's settings on real files below a
 * temporary directory. The fixture picks the path but creates nothing, so a test starts with the
 * file absent until it writes one. The path test touches no file and works through environment
 * variables instead.
 */
#include "settings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using tulondo::ime::Output;

class SettingsFile : public ::testing::Test {
protected:
  // The process id and test name keep tests running in parallel apart; the removal clears what an
  // earlier run with the same id left.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tulondo-ime-settings-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    file_ = dir_ / "tulondo" / "ime.conf";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The temporary stream closes at the end of its statement, so the text is on disk before a test
  // loads it.
  void write(const std::string &text) {
    fs::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary) << text;
  }
  std::string read() {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_, file_;
};

TEST_F(SettingsFile, AbsentFileGivesTheDefaultsAndMayBeWritten) {
  const auto loaded = tulondo::ime::load_settings(file_);
  EXPECT_EQ(loaded.settings.output, Output::mandombe);
  EXPECT_TRUE(loaded.writable);
  EXPECT_EQ(loaded.problem, "");
  // False means success here; the parent folders do not exist yet, so saving has to create them.
  EXPECT_FALSE(tulondo::ime::save_settings(file_, {Output::latin}));
  EXPECT_EQ(tulondo::ime::load_settings(file_).settings.output, Output::latin);
  EXPECT_FALSE(fs::exists(file_.string() + ".new-" + std::to_string(::getpid())));
}

TEST_F(SettingsFile, ReadsCommentsSpacesAndLaterKeys) {
  write("# mine\n\n  output = latin \r\nnewer_key=1\n");
  const auto loaded = tulondo::ime::load_settings(file_);
  EXPECT_EQ(loaded.settings.output, Output::latin);
  EXPECT_TRUE(loaded.writable);
}

TEST_F(SettingsFile, BrokenFilesFallBackAndAreNeverWrittenOver) {
  // An unknown value, a missing equals sign, and 5000 bytes that would otherwise pass as one
  // comment line.
  for (const std::string &text : {std::string("output=klingon\n"), std::string("output latin\n"), std::string(5000, '#')}) {
    write(text);
    const auto loaded = tulondo::ime::load_settings(file_);
    EXPECT_EQ(loaded.settings.output, Output::mandombe) << text;
    EXPECT_FALSE(loaded.writable) << text;
    EXPECT_NE(loaded.problem.find(file_.string()), std::string::npos) << loaded.problem;
    EXPECT_EQ(read(), text);
  }
  // The file must go first, since a directory cannot be created over it.
  fs::remove(file_);
  fs::create_directories(file_);
  EXPECT_FALSE(tulondo::ime::load_settings(file_).writable);
}

TEST_F(SettingsFile, PathFollowsXdgConfigHome) {
  const char *old = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the pointer from getenv; afterwards `old` only tells set
  // from unset.
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(tulondo::ime::settings_path(), fs::path("/somewhere/config/tulondo/ime.conf"));
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  ::setenv("HOME", "/home/someone", 1);
  // A relative XDG_CONFIG_HOME is ignored in favour of .config under HOME.
  EXPECT_EQ(tulondo::ime::settings_path(), fs::path("/home/someone/.config/tulondo/ime.conf"));
  if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
