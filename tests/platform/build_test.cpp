#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <bit>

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

} // namespace
