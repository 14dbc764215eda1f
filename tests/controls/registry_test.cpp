// The registry stand-in: the current user's INI file first, the machine's only when the key is
// missing for the user.

#include "controls/registry.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace quivel::controls {
namespace {

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (dir_.path() + "/user").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (dir_.path() + "/machine").c_str(), 1);
  }
  void writeMachine(const std::string &ini) {
    std::filesystem::create_directories(dir_.path() + "/machine/quivel");
    ASSERT_TRUE(test::writeFileBytes(dir_.path() + "/machine/quivel/registry.ini", ini));
  }
  void writeUser(const std::string &ini) {
    std::filesystem::create_directories(dir_.path() + "/user/quivel");
    ASSERT_TRUE(test::writeFileBytes(dir_.path() + "/user/quivel/registry.ini", ini));
  }
  test::TempDir dir_;
};

const char *kKey = "Software\\Velmora\\Quivel\\4";

TEST_F(RegistryTest, HivesAreTheConfigFiles) {
  EXPECT_EQ(UserRegistryFile(), dir_.path() + "/user/quivel/registry.ini");
  EXPECT_EQ(MachineRegistryFile(), dir_.path() + "/machine/quivel/registry.ini");
}

TEST_F(RegistryTest, KeyOnlyUnderTheMachineIsReadFromThere) {
  writeMachine("[Software/Velmora/Quivel/4]\nDatenverzeichnis=/srv/quivel\n");
  std::string v = "untouched";
  EXPECT_TRUE(ReadRegString(kKey, "Datenverzeichnis", v));
  EXPECT_EQ(v, "/srv/quivel");
}

TEST_F(RegistryTest, UserKeyWinsEvenWithAnEmptyValue) {
  writeMachine("[Software/Velmora/Quivel/4]\nDatenverzeichnis=/srv/quivel\n");
  writeUser("[Software/Velmora/Quivel/4]\nDatenverzeichnis=\nAnderes=x\n");
  std::string v = "untouched";
  EXPECT_FALSE(ReadRegString(kKey, "Datenverzeichnis", v));
  EXPECT_EQ(v, "");
  // A missing value under an existing user key does not fall back either.
  v = "untouched";
  EXPECT_FALSE(ReadRegString(kKey, "Fehlt", v));
  EXPECT_EQ(v, "");
}

TEST_F(RegistryTest, MissingKeyLeavesTheValueUntouched) {
  std::string v = "untouched";
  EXPECT_FALSE(ReadRegString(kKey, "Datenverzeichnis", v));
  EXPECT_EQ(v, "untouched");
}

TEST_F(RegistryTest, WriteCreatesTheUserKeyAndReadsBack) {
  EXPECT_TRUE(WriteRegString(kKey, "Datenverzeichnis", "/home/op/Dokumente/Quivel 4/"));
  EXPECT_TRUE(test::fileExists(UserRegistryFile()));
  std::string v;
  EXPECT_TRUE(ReadRegString(kKey, "Datenverzeichnis", v));
  EXPECT_EQ(v, "/home/op/Dokumente/Quivel 4/");
  // Another key of the same file is separate.
  EXPECT_FALSE(ReadRegString("Software\\Velmora\\Zentrella\\4", "Datenverzeichnis", v));
}

} // namespace
} // namespace quivel::controls
