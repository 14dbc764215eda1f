#pragma once

// The backup engine: carries out a backup or restore that the wizard prepared. It closes the
// data files the run may replace, removes older dated backups, copies every selected data file
// into the backup folder (or packs each into a zip archive of its own), or copies and unpacks
// them back into the data directory, moves the progress display, and opens the files again.
//
// A restored file never replaces the current one until it is complete: the new bytes go to a
// file beside the target, which is renamed over it at the end; only then is the old index
// deleted (the record store rebuilds it on the next open). A failure leaves the current file
// and its index as they were.

#include "platform/optionalhook.h"
#include "recordstore/ifd_file.h"
#include "shell/backuptable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quivel::shell {

// The services of other parts of the program, and the seams tests use.
struct BackupHooks {
  // Loads the settings record again (after KEVASETP was restored).
  std::function<void()> loadSetup;
  // After the data files opened again: the main window's grids (the journal's and the other
  // embedded lists') follow the file objects opened anew and let go of those that did not open.
  std::function<void()> rebindJournalGrid;
  // Refills the main window's label list (after the import from the previous version).
  std::function<void()> fillLabelListe;
  // The program directory, with a trailing '/'. Default: recordstore::ProgrammPfad.
  std::function<std::string()> programmPfad;
  // Lets the message loop run (between blocks). Default: the application's event loop.
  std::function<void()> processMessages;
  // Writes a block of a new file (default platform::writeAt); tests inject failures here.
  std::function<int32_t(int fd, int64_t pos, const void *buf, std::size_t n, std::size_t *written)>
      writeBlock;
  // Copies up to n bytes at pos from one file into another (default: in the kernel, through a
  // buffer where the file system cannot); the bytes copied, 0 at the end, -1 on an error.
  // Empty (tests): copies go through read and writeBlock.
  platform::OptionalHook<int64_t(int in, int out, int64_t pos, std::size_t n)> copyBlock;
  // Puts a complete new file in the place of a target (replacing it). Default: rename(2).
  std::function<bool(const std::string &from, const std::string &to)> replaceFile;

  void reset();
};

BackupHooks &backupHooks();

// The program directory through the hook.
std::string ProgrammVerzeichnis();

// ---- Closing and opening the data files around a run ----------------------------------------

// The data files of the catalogue that were open before a run, with their number of users,
// and the current label.
struct GeschlosseneDateien {
  std::vector<std::pair<int, int>> uses; // entry index, users
  std::string labelKey;                  // key 1 of the current label; "" when none
  bool valid = false;
};

// Closes every data file a run may replace in all its users (the label file, the journal, the
// settings, the own formats, the notes, the input forms and their data files, and what
// CloseAllDateien closes). With the program's order the files are first closed as start-up
// opened them (CloseAllDateien, CloseQVLABELS).
GeschlosseneDateien CloseDatenDateien(bool programmReihenfolge);
// Opens them again: the label file (the remembered label current again, else the first), the
// files of OpenAllDateien when programmReihenfolge, and every file to its former number of
// users. Rebinds the journal grid when the journal is open again.
void OpenDatenDateien(const GeschlosseneDateien &closed, bool programmReihenfolge);

// ---- File operations ----

// A new file beside its target, written block by block (through BackupHooks::writeBlock) and
// renamed over the target only when complete. The new file's name is the target's with its
// last character replaced by '~' unless one is given. Unless committed (or kept), the new file
// is deleted when the object goes.
class NeueDatei {
public:
  explicit NeueDatei(const std::string &target, const std::string &tmp = std::string());
  ~NeueDatei();
  NeueDatei(const NeueDatei &) = delete;
  NeueDatei &operator=(const NeueDatei &) = delete;

  // Creates the new file (and the target's directory); false when it cannot be created.
  bool create();
  // Appends a block; false on an error or a short write.
  bool write(const void *buf, std::size_t n);
  // Copies the next block of the open file in through BackupHooks::copyBlock.
  int64_t copyBlock(int in, std::size_t n);
  // Closes the new file (synced first when durable) and renames it over the target.
  bool commit(bool durable);
  // Closes and deletes the new file (unless kept).
  void discard();
  // Leaves the new file behind when it is not committed.
  void keep() { keep_ = true; }

private:
  std::string target_;
  std::string tmp_;
  int fd_ = -1;
  int64_t pos_ = 0;
  bool committed_ = false;
  bool keep_ = false;
};

// The outcome of copying, packing or unpacking one file.
enum class DateiErgebnis { Ok, Skipped, Failed };

// Progress of one run, given to the wizard's run page (every member optional).
struct BackupAnzeige {
  std::function<void(const std::string &line1, const std::string &line2)> labels;
  std::function<void(int position, int maximum)> bar1;         // the file
  std::function<void(int64_t position, int64_t maximum)> bar2; // the whole run
};

// The two byte counters of a run.
struct BackupZaehler {
  int64_t datei = 0;
  int64_t gesamt = 0;
  int64_t gesamtMax = 0;
};

// Copies a file into a new file beside the target and renames it over the target when
// complete. A target ending in ".DAT" loses its ".IX" afterwards when deleteIndex is set.
// Messages: " Fehler beim Öffnen von \r" + name, " Fehler beim Kopieren von \r" + name. With
// askSmaller (backup mode) an existing target more than 1/0.7 times the source's size is
// replaced only when the user says yes. Without meldungen the failures show no message.
DateiErgebnis KopiereDatei(const std::string &source, const std::string &target,
                           const std::string &name, bool askSmaller, bool deleteIndex,
                           BackupZaehler &zaehler, const BackupAnzeige &anzeige,
                           bool meldungen = true);

// Packs the file into a new zip archive holding it under its name.
DateiErgebnis PackeDatei(const std::string &source, const std::string &archive,
                         const std::string &name, BackupZaehler &zaehler,
                         const BackupAnzeige &anzeige);

// The most bytes a data file can hold: the record store addresses its files with 32-bit
// positions.
inline constexpr int64_t GroessteDatendatei = 0x7FFFFFFF;

// Unpacks an archive into dataDir. The archive must hold exactly one entry, a regular file (by
// the attributes of any system that made it) of 1 to GroessteDatendatei bytes, named as the
// archive without ".zip" (no directory part, no "..", nothing absolute); anything else is
// refused with a message naming the archive, and the data directory is not touched. The entry is
// written to a new file beside the target, refused when more bytes arrive than it declares, and
// renamed over the target when complete; the restored ".DAT" loses its ".IX".
DateiErgebnis EntpackeDatei(const std::string &archive, const std::string &dataDir,
                            BackupZaehler &zaehler, const BackupAnzeige &anzeige);

// The name a restored file takes in dataDir: the spelling of a file of that name already
// there (in any case), else the upper-case name as the catalogue writes it.
std::string ZielName(const std::string &dataDir, const std::string &name);

// Removes the dated backup folders of the kind directly inside dir except the three newest.
// Only folders named yyyymmdd_hhmm_k and links of that name are removed; a link goes as a
// link, nothing it points to is touched. Failures show "Verzeichnis " + name + " kann nicht
// gelöscht werden!" and the removal goes on.
void LoescheAlteSicherungen(const std::string &dir, int art);

// ---- The run ---------------------------------------------------------------------------------

// A file node of the wizard's tree: the table row it carries, its state (3 = file on) and its
// text (in restore mode the file name stands between '[' and ']').
struct BackupKnoten {
  int zeile = -1;
  int status = 4;
  std::string text;
};

inline constexpr int KnotenGruppeAn = 1;
inline constexpr int KnotenGruppeAus = 2;
inline constexpr int KnotenDateiAn = 3;
inline constexpr int KnotenDateiAus = 4;

// One file node per row of the table, in state file off (the backup tree's files).
std::vector<BackupKnoten> BackupKnotenDerTabelle();
// The restore tree's files: every file of the folder (its name without ".zip") that a row of
// the table takes in, as entry caption + " [" + file name + "]", in state file off, sorted by
// row and name.
std::vector<BackupKnoten> RestoreKnotenDesOrdners(const std::string &folder);

struct BackupAuftrag {
  bool sichern = true; // false: restore
  int art = 0;
  std::string verzeichnis;      // the directory as typed ("Backup\" by default)
  std::string unterverzeichnis; // the run's dated folder name, "" when none
  bool autostart = false;
  bool packen = false;
  bool alteLoeschen = false;
  std::string autorestoreName; // kind-4 restore: the ".BUP" file's name without extension
  std::vector<BackupKnoten> knoten;
  const bool *abbruch = nullptr; // set while the run goes on to stop it between files
};

struct BackupErgebnis {
  bool gelaufen = false; // false: refused before anything was touched
  bool abgebrochen = false;
  int fehler = 0;  // files that failed
  int dateien = 0; // files done
  // Backed-up files of the restore that were skipped as empty, by name (Windows-1252).
  std::vector<std::string> uebersprungen;
};

// Carries out the run. Refuses an empty directory ("Kein Backup-Verzeichnis angegeben.") and
// the program or data directory ("Sicherung in Programmverzeichnis nicht erlaubt."), except
// for the restore of the automatic label backup, which reads only its own file.
BackupErgebnis RunBackup(const BackupAuftrag &auftrag, const BackupAnzeige &anzeige);

// The folder a run reads or writes: the backup directory plus the run's dated folder.
std::string BackupOrdner(const BackupAuftrag &auftrag);

// Windows-1252 text of a file-system path, for messages.
std::string PfadText(const std::string &path);

} // namespace quivel::shell
