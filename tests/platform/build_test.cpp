#include "support/temp_dir.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The record layouts are read and written as little-endian structs; a big-endian host
// would need every accessor changed.
TEST(Host, IsLittleEndian) {
  EXPECT_EQ(std::endian::native, std::endian::little);
}

TEST(TestSupport, TempDirIsRemovedWithItsFiles) {
  std::string path;
  {
    quivel::test::TempDir dir;
    path = dir.path();
    ASSERT_TRUE(quivel::test::writeFileBytes(dir.file("A.DAT"), std::string("\x01\x02", 2)));
    EXPECT_EQ(quivel::test::readFileBytes(dir.file("A.DAT")), std::string("\x01\x02", 2));
  }
  EXPECT_FALSE(quivel::test::fileExists(path));
}

// The program runs in a temporary home: HOME and every XDG folder the program writes to lie in
// it, also after a test before pointed one of them elsewhere.
TEST(TestSupport, TestsRunInATemporaryHome) {
  const std::string home = std::getenv("HOME");
  EXPECT_NE(home.find("quivel-home-"), std::string::npos) << home;
  const std::string root = home.substr(0, home.rfind('/'));
  for (const std::string &folder : quivel::test::SettingsFolders())
    EXPECT_EQ(folder.rfind(root, 0), 0u) << folder;
  setenv("XDG_CONFIG_HOME", "/nowhere", 1); // as a careless test would leave it
}

TEST(TestSupport, TheHomeIsSetAgainForEveryTest) {
  EXPECT_NE(std::string(std::getenv("XDG_CONFIG_HOME")), "/nowhere");
}

// The check of the real folders sees a settings file written or changed, in any folder named
// after the program, and nothing of other programs.
TEST(TestSupport, QuivelFilesSeeTheSettingsFileWritten) {
  quivel::test::TempDir real;
  std::filesystem::create_directories(real.file("ccache"));
  const quivel::test::QuivelFiles leer = quivel::test::QuivelFilesIn({real.path()});
  ASSERT_TRUE(quivel::test::writeFileBytes(real.file("ccache/a"), "x"));
  EXPECT_EQ(quivel::test::QuivelFilesIn({real.path()}), leer);
  std::filesystem::create_directories(real.file("quivel"));
  ASSERT_TRUE(quivel::test::writeFileBytes(real.file("quivel/registry.ini"), "[a]\n"));
  const quivel::test::QuivelFiles written = quivel::test::QuivelFilesIn({real.path()});
  EXPECT_NE(written, leer);
  EXPECT_TRUE(written.contains(real.file("quivel/registry.ini")));
  ASSERT_TRUE(quivel::test::writeFileBytes(real.file("quivel/registry.ini"), "[a]\nb=1\n"));
  EXPECT_NE(quivel::test::QuivelFilesIn({real.path()}), written);
  std::filesystem::create_directories(real.file("Quivel 4"));
  EXPECT_TRUE(quivel::test::QuivelFilesIn({real.path()}).contains(real.file("Quivel 4")));
}

} // namespace
