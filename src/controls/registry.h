#pragma once

// The registry of the program, kept in INI files.
//
// A registry key path such as "Software\Velmora\Quivel\4" and a value name are kept as a line of
// an INI file: the key path's first part is the section, the rest and the value name the line's
// key, as in
//
//   [Software]
//   Velmora\Quivel\4\Datenverzeichnis=/home/op/Documents/Quivel 4/
//
// (a section named with a longer part of the path, "[Software/Velmora/Quivel/4]", is read as
// well). The current user's hive is $XDG_CONFIG_HOME/quivel/registry.ini (default ~/.config);
// the machine's hive is quivel/registry.ini in the first directory of $XDG_CONFIG_DIRS (default
// /etc/xdg). Values are passed as the file system's 8-bit text (UTF-8), because what the program
// keeps there are folders. Where a value stands more than once, the last line holds.
//
// The user also writes lines into the file by hand (the addresses and texts the program does not
// bring). Such a value is read as it stands, from the '=' to the line end: ',', ';', '"' and '\'
// are part of it; only blanks around it are not. A value the program writes itself goes into the
// file in the form earlier versions wrote too: in double quotes where it holds ',', ';' or '=' or
// begins or ends with a blank, with '\"', '\\' and escapes such as '\n' inside.
//
// A write changes only the line of its value (or adds it); every other line of the file, and
// the file's own line ends, stay byte for byte.

#include <string>

namespace quivel::controls {

// The INI files standing for the current user's and the machine's hive.
std::string UserRegistryFile();
std::string MachineRegistryFile();

// Reads a string value the program writes itself (WriteRegString). The key is looked up under
// the current user and, only when the key does not exist there, under the machine. A missing
// value reads as empty. True when a non-empty value was read; when the key exists in neither
// hive the value is left untouched. A value in the form WriteRegString writes reads as it was
// written; any other (a value edited by hand) reads as it stands.
bool ReadRegString(const std::string &keyPath, const std::string &valueName, std::string &value);

// The same for a folder the program keeps (the data directory), which users also write by hand as
// the earlier versions' reader took it: where the line is not in the program's written form, a
// value in double quotes reads without them and a note after it ("; alte Platte", after the
// closing quote or after a blank) is dropped; any other line reads as it stands.
bool ReadRegFolderString(const std::string &keyPath, const std::string &valueName,
                         std::string &value);

// The same for a value the user writes by hand: always read as it stands from the '=' to the
// line end (blanks around it aside), whatever it holds.
bool ReadRegPlainString(const std::string &keyPath, const std::string &valueName,
                        std::string &value);

// Writes a string value under the current user (creating the key), or under the machine when
// the user's file cannot be written. True when the value was written.
bool WriteRegString(const std::string &keyPath, const std::string &valueName,
                    const std::string &value);

} // namespace quivel::controls
