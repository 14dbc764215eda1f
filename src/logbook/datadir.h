#pragma once

// The directories of the data files: finding the program's data directory and the sibling
// program's data directory at start, and the progress the catalogue shows while the record
// store rebuilds an index.
//
// The program directory, the data directory found, the working data directory and the
// temporary directory are the record store's globals (recordstore::ProgrammPfad,
// GefundenerDatenPfad, DatenPfad, TempPfad). Every directory value ends with a separator unless
// it is empty. Directories are file-system paths (UTF-8), not Windows-1252 text.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quivel::logbook {

// The cache of FindZentrellaDatenverzeichnis: empty until its first call.
inline std::string ZentrellaDatenPfad;
// The sibling program's settings directory (the directory of JQ4PRO); set by the label
// assistant from the sibling's directories file. Empty until then.
inline std::string ZentrellaEinstellungenPfad;

// Marker files: a directory is the program's data directory when it holds KEVA1001.DAT and the
// sibling program's when it holds JQVerzeichnisse.DAT (found whatever the case of the name).
inline constexpr const char *QuivelMarkerFile = "KEVA1001.DAT";
inline constexpr const char *ZentrellaMarkerFile = "JQVerzeichnisse.DAT";

// Registry keys of the two data directories (value "Datenverzeichnis").
inline constexpr const char *QuivelRegKey = "Software\\Velmora\\Quivel\\4";
inline constexpr const char *ZentrellaRegKey = "Software\\Velmora\\Zentrella\\4";
inline constexpr const char *DatenverzeichnisValue = "Datenverzeichnis";

// What a folder holds, as far as a new data folder in it goes. Fremd comes first: a folder
// nothing is known of is never written into.
enum class Ordnerinhalt {
  Fremd,      // files that are not the program's own, or the data (KEVA1001.DAT): the user's,
              // never written into unasked
  Nichts,     // missing, or an empty folder
  Angefangen, // a new data folder whose copy a start of the program began and did not finish
              // (it carries the copy's mark, or holds nothing but the program's part files):
              // one to finish from the seed
  Programm,   // the program's seed or install folder, or a folder below them: never a data folder
  Seedteile,  // some of the seed's files (whole or cut short) without the mark of a copy of the
              // program: the user's (a data folder still arriving), written into only at the
              // user's word, and then only what is missing
  InArbeit,   // another start of the program makes a new data folder in it right now
};

// What a folder holding KEVA1001.DAT lacks of a whole data folder, as far as a start can tell
// before it writes into it: a data folder still arriving (a sync or a copy, a partial restore)
// holds the marker file long before its other databases.
struct Datenordnerluecken {
  std::vector<std::string> fehlen;    // files a whole data folder holds that this one lacks
  std::vector<std::string> ankommend; // of those, the ones a tool's temporary file beside them
                                      // shows still arriving
  std::vector<std::string> nichtMitgeliefert; // of those, the ones the seed does not bring (the
                                              // program makes them at its start: empty, or an
                                              // index anew)
  std::vector<std::string> gekuerzt; // shipped databases cut short (the shipped file's beginning)
  std::string labelSicherung;        // the label file is missing and its backup is there: the
                                     // backup's name (QVLABELS.BUP); "" otherwise
  bool ganz() const { return fehlen.empty() && gekuerzt.empty(); }
};

// The messages of the search. The program shows them in its message windows; tests record.
struct DataDirHooks {
  // The hint box with a "Weiter" button: caption, headline, text.
  std::function<void(const std::string &caption, const std::string &headline,
                     const std::string &text)>
      showHinweisWeiter;
  // The error box.
  std::function<void(const std::string &text)> showFehler;
  // The hint box with its close button: caption, headline, text.
  std::function<void(const std::string &caption, const std::string &headline,
                     const std::string &text)>
      showHinweis;
  // A yes/no question (no preselected): caption, headline, text; true for yes.
  std::function<bool(const std::string &caption, const std::string &headline,
                     const std::string &text)>
      askJaNein;
  // Makes a new data folder from the seed in the folder given (with a trailing separator; it
  // does not exist yet, is empty, holds a copy that did not finish, or some of the seed's files,
  // which stay as they are), as the first start makes one. False with the reason in the second
  // argument (Windows-1252 text: why, and what to do) where it could not; what the copy wrote in
  // a folder that was missing, empty or held some of the seed's files is gone then.
  std::function<bool(const std::string &folder, std::string &reason)> neuerDatenordner;
  // What the folder given holds (Ordnerinhalt).
  std::function<Ordnerinhalt(const std::string &folder)> ordnerinhalt;
  // Why a new data folder in the folder given would fail again as a copy of this start failed
  // there (no room, no more files, no right to write): the cause and what to do (Windows-1252
  // text); "" where no copy failed so, or the cause is gone since.
  std::function<std::string(const std::string &folder)> bleibenderFehler;
  // What the folder given, which holds the marker file, lacks of a whole data folder; nothing
  // where it is whole.
  std::function<Datenordnerluecken(const std::string &folder)> luecken;
  // Completes the folder given from the seed: the shipped files that are absent (never over a
  // file that arrived meanwhile) and those cut short. False with the reason (Windows-1252 text)
  // where it could not.
  std::function<bool(const std::string &folder, std::string &reason)> ergaenzeDatenordner;

  void reset();
};

DataDirHooks &dataDirHooks();

// Finds the program's data directory, starting with StartDir (normally the program
// directory), then the registry, then the folder "Quivel 4" in the documents folder, then the
// user's choice. Dir receives the directory with a trailing separator, or "" when none holds
// the marker file. A search that found the directory is kept in GefundenerDatenPfad and every
// later call returns it without looking again.
//
// A folder holding the marker file that lacks what a whole data folder holds (Datenordnerluecken)
// is not taken unasked: the user is told what it lacks and chooses to wait (the program ends and
// nothing is written), to choose another folder, or to complete it from the seed.
//
// Where the settings name a folder without the data, only that folder is named and the user
// chooses. A chosen folder is taken only where it holds the marker file, and then named in the
// settings; for any other the user is told what it lacks and chooses again. The program's own
// seed and install folders are never taken, whatever they hold (told when chosen). Nothing is
// written into a folder unless the user asks for a new data folder: in a chosen folder that is
// empty, holds an unfinished copy of the seed or some of the seed's files (the documents folder
// itself stands for its "Quivel 4"), or, after the choice was cancelled, in "Quivel 4" of the
// documents folder while that does not exist or holds no more than that; it is made, finished or
// completed from the seed and named in the settings. The question says what the folder holds:
// only a folder carrying the mark of the program's copy is said to be an unfinished copy. A
// folder another start fills right now, and one on a disk where a copy of this start failed for
// want of room with no room freed since, is not offered (told). Otherwise the search ends with
// the error box naming where the data was looked for and how to name its folder; Dir and
// GefundenerDatenPfad are then empty, and the program does not start on any folder. The messages
// carry the running program's caption.
void FindDatenverzeichnis(const std::string &StartDir, std::string &Dir);

// The same for the sibling program's data directory, starting with the directory of its
// executable; the cache is ZentrellaDatenPfad.
void FindZentrellaDatenverzeichnis(const std::string &ExeDir, std::string &Dir);

// The progress routine of index rebuilds, shown in the main window's status panel: phase 0
// shows the file's name and the bar (0..1000), phase 1 moves the bar with the records read
// (Count), phase 2 hides both. Nothing happens while the main window lends no progress bar.
void ShowIndexaufbau(const std::string &Name, uint8_t Phase, int32_t Third, int32_t Count,
                     int32_t Written = 0, int32_t Length = 0, const void *Record = nullptr);

// Forget both caches (tests only; the program keeps them to the end of the run).
void ResetDatenverzeichnisCaches();

} // namespace quivel::logbook
