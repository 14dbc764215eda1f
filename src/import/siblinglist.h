#pragma once

// The sibling program's logbook list. The maker's logging program (version 4) keeps several
// logbooks, listed in its own list file "jq4pro.dat"; the label assistant's button
// "Zentrella 4 - Logbuch auswählen" links a label directly to one of them: the description
// becomes kind 9 with the chosen logbook file and the program "ZENTRELLA4", and no import is
// needed because the logbook layer reads that logbook in place.
//
// The sibling's directories file "JQVerzeichnisse.dat" in its data directory names the settings
// directory (the list's folder) and the logbook directory. Windows paths are read with "\" as
// "/"; a directory that still holds a drive letter cannot be resolved here and is reported.

#include "platform/gui/vclwidgets.h"

#include <cstdint>
#include <string>

class QListWidget;

namespace quivel::controls {
class TqxBitBtn;
}

namespace quivel::import {

// The two directories of the sibling's directories file, each with a trailing separator.
struct JQVerzeichnisse {
  std::string einstellungen; // "DirEinstellungen:" (default "Einstellungen\")
  std::string logbuch;       // "DirLogbuch:" (default "Logbuch\")
};

// Reads "JQVerzeichnisse.dat" (found whatever the case of its name) from the sibling data
// directory: the last line of a key wins; a directory without ":" is relative to the data
// directory. False when the file is not there.
bool ReadJQVerzeichnisse(const std::string &datenPfad, JQVerzeichnisse &out);

// True when a path begins with a drive letter ("C:").
bool HatLaufwerksbuchstaben(const std::string &path);

// The handler the label assistant's page 3 binds to its button btnjq4 (TLabelAssi3.btnjq4Click):
// finds the sibling program (asking where "ZENTRELLA4.EXE" is when it is not known), its data
// directory, directories file and logbook list, lets the operator choose a logbook and links
// the current label to it. True when the label was linked (the assistant then moves to its
// next page). Nothing happens in the older look.
bool LabelAssi3Jq4Click();

// Lets the operator choose a logbook of the open list JQ4PRO: none gives false; exactly one is
// taken without asking; of two or more the window TLogbuchwahlqv4 asks. On true the chosen
// record is the list's current record.
bool ChooseZentrellaLogbuch();

// The text of a list entry: the name and "  (" cut to 23 characters, the file name and ")".
std::string ZentrellaEintrag(const std::string &name, const std::string &datei);

// "Logbuch wählen": one of the sibling's logbooks.
class TLogbuchwahlqv4 : public platform::Form {
  Q_OBJECT
public:
  explicit TLogbuchwahlqv4(QWidget *parent = nullptr);
  QListWidget *ListBox1 = nullptr;
  controls::TqxBitBtn *btnNummer = nullptr;
  controls::TqxBitBtn *btnName = nullptr;
  controls::TqxBitBtn *btnOK = nullptr; // "&Übernehmen"
  controls::TqxBitBtn *btnabbruchjq4 = nullptr;
  controls::TqxBitBtn *btnhilfejq4 = nullptr;
  // The number of the current logbook; nothing in this program sets it (0).
  int32_t AktuellesLogbuch = 0;

  void FormCreate();
  void btnNummerClick();
  void btnNameClick();
  void btnOKClick();

private:
  // Fills the list in the order of a key of JQ4PRO.
  void fill(uint16_t key);
  void selectCurrent();
};

} // namespace quivel::import
