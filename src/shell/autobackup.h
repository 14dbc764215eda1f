#pragma once

// The automatic backup of the label file: at program end "QVLABELS.DAT" of the data directory
// is copied to "QVLABELS.BUP" in the autobackup directory, and the autorestore copies it back
// on request. Both copy in blocks of 30000 bytes through a new file that takes the old one's
// place only when complete.

#include <cstdint>
#include <functional>
#include <string>

namespace quivel::shell {

// The autobackup settings; they hold while the program runs (the wizard edits them).
struct AutobackupEinstellungen {
  bool aktiv = true;    // "Autobackup-Funktion aktivieren"
  bool abfrage = false; // "Abfrage beim Programmende"
  bool packen = false;
  std::string verzeichnis; // empty: the data directory

  void reset() { *this = AutobackupEinstellungen(); }
};

AutobackupEinstellungen &autobackupEinstellungen();

// The label file's name without extension, and the sizes the backup compares.
inline constexpr const char *AutobackupName = "QVLABELS";
inline constexpr int64_t AutobackupMindestgroesse = 8024;

// Copies the label file into "QVLABELS.BUP". Unless ohneFrage, asks "Autobackup
// durchführen?" first. Nothing happens for an empty label file, nor (unless erzwungen) when
// the label file is smaller than a copy of at least 8024 bytes. True when a new copy took the
// old one's place.
bool RunAutobackup(bool ohneFrage, bool erzwungen);

// Where the wizard shows the progress of a restore it started (every member optional).
struct AutorestoreAnzeige {
  std::function<void(const std::string &line1, const std::string &line2)> labels;
  std::function<void(int position, int maximum)> bar1;
  std::function<void(int64_t position, int64_t maximum)> bar2;
};

// Copies "QVLABELS.BUP" back into the data directory (its ".IX" deleted) and reports the
// outcome. Without a name (the chooser) it asks first and reads the autobackup directory; with
// a name (the wizard) the name must be "QVLABELS" in any case and the file lies in verzeichnis.
// The label file is closed meanwhile and opened again with its current label. True on success.
bool RunAutorestore(const std::string &verzeichnis = std::string(),
                    const std::string &name = std::string(),
                    const AutorestoreAnzeige *anzeige = nullptr);

} // namespace quivel::shell
