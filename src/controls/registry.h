#pragma once

// The registry of the program, kept in INI files.
//
// A registry key path such as "Software\Velmora\Quivel\4" and a value name are kept as the
// group path and key of an INI file. The current user's hive is
// $XDG_CONFIG_HOME/quivel/registry.ini (default ~/.config); the machine's hive is
// quivel/registry.ini in the first directory of $XDG_CONFIG_DIRS (default /etc/xdg). Values are
// passed as the file system's 8-bit text (UTF-8), because what the program keeps there are
// folders.

#include <string>

namespace quivel::controls {

// The INI files standing for the current user's and the machine's hive.
std::string UserRegistryFile();
std::string MachineRegistryFile();

// Reads a string value. The key is looked up under the current user and, only when the key
// does not exist there, under the machine. A missing value reads as empty. True when a
// non-empty value was read; when the key exists in neither hive the value is left untouched.
bool ReadRegString(const std::string &keyPath, const std::string &valueName, std::string &value);

// Writes a string value under the current user (creating the key), or under the machine when
// the user's file cannot be written. True when the value was written.
bool WriteRegString(const std::string &keyPath, const std::string &valueName,
                    const std::string &value);

} // namespace quivel::controls
