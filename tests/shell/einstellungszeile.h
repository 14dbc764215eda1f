#pragma once

// A line of the settings file as the user writes it by hand, as the README and the hint of a
// setting not set say: "Velmora\Quivel\4\<name>=<value>" in the section [Software] of the
// user's settings file. It goes at the file's end in a section of its own, as a user may add it;
// the last line of a value holds.

#include "controls/registry.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quivel::shell::testing {

inline void SchreibeEinstellungsZeile(const std::string &name, const std::string &value) {
  const std::string datei = controls::UserRegistryFile();
  std::filesystem::create_directories(std::filesystem::path(datei).parent_path());
  std::string ini = test::readFileBytes(datei);
  if (!ini.empty() && ini.back() != '\n')
    ini += '\n';
  ini += "\n[Software]\nVelmora\\Quivel\\4\\" + name + "=" + value + "\n";
  ASSERT_TRUE(test::writeFileBytes(datei, ini));
}

} // namespace quivel::shell::testing
