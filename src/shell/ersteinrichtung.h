#pragma once

// The first data directory, made as an installer would before the program first looks for its
// data: when the registry names no data directory and neither the program directory nor the
// folder "Quivel 4" of the documents folder holds KEVA1001.DAT, "Quivel 4" is created and
// filled from the seed folder, and the registry names it. Nothing that exists is overwritten; a
// data directory the registry names is never replaced, whether or not it holds the data now.

#include <string>

namespace quivel::shell {

// The folder name of the data directory in the documents folder.
inline constexpr const char *ErstesDatenverzeichnisName = "Quivel 4";

// Does the above for the program directory programmPfad and the seed folder seedDir. True when
// the data directory was created and filled now; false when one existed or there is no seed
// (or no documents folder).
bool RichteErstesDatenverzeichnisEin(const std::string &programmPfad, const std::string &seedDir);

// Makes a new data directory from the seed folder seedDir in folder, which does not exist yet or
// is empty, where the user asked for one at the start. False with the reason in reason where
// it could not; the registry is left to the caller.
bool RichteNeuesDatenverzeichnisEin(const std::string &folder, const std::string &seedDir,
                                    std::string &reason);

} // namespace quivel::shell
