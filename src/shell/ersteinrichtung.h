#pragma once

// The first data directory, made as an installer would before the program first looks for its
// data: when the registry names no data directory and neither the program directory nor the
// folder "Quivel 4" of the documents folder holds KEVA1001.DAT, "Quivel 4" is created and
// filled from the seed folder, and the registry names it. A data directory the registry names is
// never replaced, whether or not it holds the data now.
//
// A new data folder is made whole or not at all. Every file is written under a part name, forced
// to the disk and then named; KEVA1001.DAT, by which every start knows a data folder, is named
// last, when everything else is on the disk. Before its first file the copy puts its mark in the
// folder (QVANLAGE.MRK: the run's id and every file it writes there, each by its size and the
// checksum of its bytes), and it removes the mark when KEVA1001.DAT is in place. A folder is the
// program's own unfinished copy only by that mark and by what it holds measured against it (or
// where it holds nothing but the program's part files): a kill or a power cut leaves such a
// folder, which the next start finishes, every file of the copy that is not whole written anew.
// A folder holding the seed's files without the mark is the user's (a data folder still arriving
// from a backup or another machine): nothing is written into it but at the user's word, and then
// only what is missing; the files in it stay as they are.
//
// One copy into a folder at a time: the copy holds the folder's lock (flock on the folder, which
// the system lets go of at a kill), and a start that finds it held is told that another start
// makes the folder and ends. A copy that fails (a full disk, no right to write) removes what it
// wrote, where it still holds what it wrote, unless it was finishing an earlier copy, and says in
// German why and what to do. A folder holding any file that is not the program's own is never
// written into unasked, and no such file is ever replaced.

#include "logbook/datadir.h"

#include <string>

namespace quivel::shell {

// The folder name of the data directory in the documents folder.
inline constexpr const char *ErstesDatenverzeichnisName = "Quivel 4";

// The mark of a copy under way in a new data folder, and its first line.
inline constexpr const char *AnlageMarke = "QVANLAGE.MRK";
inline constexpr const char *AnlageMarkeKopf = "QUIVEL DATENORDNER-ANLAGE 1";

// What the first start's making of "Quivel 4" came to.
enum class Ersteinrichtung {
  Keine,        // nothing to make, or left to the search (a data folder exists, the settings
                // name one, no seed, or "Quivel 4" holds files of the user's)
  Angelegt,     // made now, or an unfinished copy finished now (told)
  Gescheitert,  // the copy failed (told); the search goes on
  AndererStart, // another start makes "Quivel 4" right now (told): this start ends
};

// Does the above for the program directory programmPfad and the seed folder seedDir.
Ersteinrichtung RichteErstesDatenverzeichnisEin(const std::string &programmPfad,
                                                const std::string &seedDir);

// Makes a new data directory from the seed folder seedDir in folder, which does not exist yet, is
// empty, holds an unfinished copy of the seed, or holds some of the seed's files, where the user
// asked for one at the start (files already there stay as they are). False with the reason in
// reason (Windows-1252 text: why, and what to do) where it could not; the registry is left to the
// caller. True also where the folder holds the data by then (another start made it).
bool RichteNeuesDatenverzeichnisEin(const std::string &folder, const std::string &seedDir,
                                    std::string &reason);

// What folder holds, measured against the seed folder seedDir: the seed folder (and every folder
// below it) and the folder of the executable it lies in are the program's; a folder holding
// KEVA1001.DAT is data, never new ground (Fremd); a folder whose copy another start holds is
// InArbeit; a folder of the program's unfinished copy (see above) is Angefangen; a folder holding
// nothing but the seed's folders, its files (byte for byte or cut short) and the program's part
// files is Seedteile.
logbook::Ordnerinhalt PruefeOrdner(const std::string &folder, const std::string &seedDir);

// Where a copy of this start failed on the file system that holds folder for a cause that is
// still there (no room, no more file entries, no right to write, a write-protected disk): the
// cause and what to do, in German (Windows-1252 text); "" otherwise, and where the cause is gone.
std::string BleibenderFehler(const std::string &folder);

// Forgets what earlier starts of this process knew of failed copies (every start begins anew).
void VergissHindernis();

// What folder, which holds KEVA1001.DAT, lacks of a whole data folder, measured against the
// seed folder seedDir: the seed's databases that are absent or cut short (the seed's beginning),
// the label file where the folder has had one (the files the program makes after it are there),
// and the files a sync or copy tool brings right now (its temporary file beside their place).
logbook::Datenordnerluecken PruefeDatenordner(const std::string &folder,
                                              const std::string &seedDir);

// Completes folder from the seed under the folder's lock: the seed's databases that are absent
// (with their index) are added, each only where no file of its name has arrived meanwhile; those
// cut short are replaced by the whole file. Nothing else in the folder is touched. False with the
// reason in German (Windows-1252 text) where it could not.
bool ErgaenzeDatenordner(const std::string &folder, const std::string &seedDir,
                         std::string &reason);

// A data folder whose copy was killed after KEVA1001.DAT took its name still holds the copy's
// mark: it goes (recognised by what it holds; left where another start holds the folder).
void EntferneAnlageMarke(const std::string &datenordner);

} // namespace quivel::shell
