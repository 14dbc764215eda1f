#pragma once

// The first data directory, made as an installer would before the program first looks for its
// data: when the registry names no data directory and neither the program directory nor the
// folder "Quivel 4" of the documents folder holds KEVA1001.DAT, "Quivel 4" is created and
// filled from the seed folder, and the registry names it. A data directory the registry names is
// never replaced, whether or not it holds the data now.
//
// A new data folder is made whole or not at all. Every file is written under a part name, forced
// to the disk and then named; KEVA1001.DAT, by which every start knows a data folder, is named
// last, when everything else is on the disk. A copy a kill or a power cut stopped therefore
// leaves a folder no start takes for data, holding only the seed's files (whole or cut short),
// which the next start finishes: every file that is not the seed's byte for byte is written anew.
// A copy that fails (a full disk, no right to write) removes what it wrote where the folder was
// missing or empty before, and says in German why and what to do. A folder holding any file that
// is not the program's own is never written into unasked, and no such file is ever replaced.

#include "logbook/datadir.h"

#include <string>

namespace quivel::shell {

// The folder name of the data directory in the documents folder.
inline constexpr const char *ErstesDatenverzeichnisName = "Quivel 4";

// Does the above for the program directory programmPfad and the seed folder seedDir. True when
// the data directory was created or finished now; false when one existed, there is no seed (or
// no documents folder), "Quivel 4" holds files that are not the program's, or the copy failed
// (told). Finishing an unfinished copy is told too.
bool RichteErstesDatenverzeichnisEin(const std::string &programmPfad, const std::string &seedDir);

// Makes a new data directory from the seed folder seedDir in folder, which does not exist yet, is
// empty or holds an unfinished copy of the seed, where the user asked for one at the start. False
// with the reason in reason (Windows-1252 text: why, and what to do) where it could not; the
// registry is left to the caller.
bool RichteNeuesDatenverzeichnisEin(const std::string &folder, const std::string &seedDir,
                                    std::string &reason);

// What folder holds, measured against the seed folder seedDir: the seed folder (and every folder
// below it) and the folder of the executable it lies in are the program's; a folder holding
// KEVA1001.DAT is data, never new ground (Fremd); a folder holding nothing but the seed's folders,
// its files (byte for byte or cut short) and their part files is an unfinished copy.
logbook::Ordnerinhalt PruefeOrdner(const std::string &folder, const std::string &seedDir);

} // namespace quivel::shell
