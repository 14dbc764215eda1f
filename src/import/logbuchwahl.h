#pragma once

// The logbook choice record and the small windows on the road of reading a logbook:
// TOeffneLogbuch (what to do with the current logbook), TLogbuchFrage (which program wrote an
// unrecognised file), TLogbuchFrage2 (which of the look-alike sibling databases it is) and
// TLogbuchauswahl (which of several logbooks found in a directory).

#include "platform/gui/vclwidgets.h"

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QRadioButton;

namespace quivel::controls {
class TqxBitBtn;
}

namespace quivel::import {

// Help topics of the import windows.
inline constexpr int32_t HilfeLogbuchOeffnen = 300090001;
inline constexpr int32_t HilfeLogbuchauswahl = 300090002;
inline constexpr int32_t HilfeSucheLogbuch = 300090003;
inline constexpr int32_t HilfeFeldzuordnung = 300090004;
inline constexpr int32_t HilfeLogbuchwahlqv4 = 300090005;

// The choice record, filled while a logbook is chosen and handed to BuildLogbuchDef.
struct TLogbuchWahl {
  std::string Datei;       // full path of the chosen logbook file
  std::string Verzeichnis; // directory to search
  uint8_t Status = 0;      // 1: a logbook of a known program was found; 3: none
  std::string Programm;    // the program that wrote it (up to 30 characters); empty: unknown
  std::vector<std::string> Gefunden; // search results: program name, ":" and path
  bool KeinLogprogramm = false;      // the operator said it is no logging program's logbook
  // The drive search: the mount point searched (empty: no drive search), the stop flag that
  // "Anhalten" sets, and the signature built for one test.
  std::string Laufwerk;
  bool Anhalten = false;
  std::vector<uint8_t> Signatur;
  bool SignaturDbf = false;
};

// Splits a search entry at its first ":" into program name (cut to 30) and file name.
void TeileEintrag(const std::string &eintrag, std::string &programm, std::string &datei);

// "Logbuch öffnen": read the current logbook again (14), choose QSOs, or cancel.
class TOeffneLogbuch : public platform::Form {
  Q_OBJECT
public:
  explicit TOeffneLogbuch(QWidget *parent = nullptr);
  controls::TqxBitBtn *btnUpdate = nullptr;
  controls::TqxBitBtn *btnAuswahl = nullptr;
  controls::TqxBitBtn *btnabbruchjq4 = nullptr;
  controls::TqxBitBtn *btnhilfejq4 = nullptr;
  controls::TqxBitBtn *btnabbruchjq3 = nullptr; // the older look, hidden
  controls::TqxBitBtn *btnhilfejq3 = nullptr;
  // Enables or disables both choice buttons.
  void SetAuswahlMoeglich(bool on);
  void btnUpdateClick();
  void btnAuswahlClick();
};

// "LogbuchFrage": the program of a file the search did not recognise.
class TLogbuchFrage : public platform::Form {
  Q_OBJECT
public:
  explicit TLogbuchFrage(QWidget *parent = nullptr);
  QGroupBox *Gruppe = nullptr;
  QRadioButton *eVOREX98 = nullptr, *eVOREX99 = nullptr, *eVOREX2000 = nullptr;
  QRadioButton *eZentrella2 = nullptr, *eZentrella3 = nullptr, *eZentrella4 = nullptr;
  QRadioButton *eSwisslogDos = nullptr, *eDXLog = nullptr, *eWinlog = nullptr, *eQW = nullptr;
  QRadioButton *eADIF = nullptr, *eanderes = nullptr;
  QCheckBox *eKeinLogbuch = nullptr; // "kein Logbuchprogramm"
  controls::TqxBitBtn *btnOKjq4 = nullptr;
  controls::TqxBitBtn *btnabbruchjq4 = nullptr;
  // The program name of the checked button ("" for "anderes Logbuchprogramm").
  std::string Programm() const;
  void eKeinLogbuchClick();
};

// "LogbuchFrage2": which of the look-alike sibling databases.
class TLogbuchFrage2 : public platform::Form {
  Q_OBJECT
public:
  explicit TLogbuchFrage2(QWidget *parent = nullptr);
  QRadioButton *eVOREX99 = nullptr, *eVOREX2000 = nullptr, *eZentrella2 = nullptr;
  QRadioButton *ezentrella3 = nullptr, *ezentrella4 = nullptr;
  controls::TqxBitBtn *btnOKjq4 = nullptr;
  controls::TqxBitBtn *btnabbruchjq4 = nullptr;
  std::string Programm() const;
};

// "Logbuchauswahl": one of several logbooks found in a directory.
class TLogbuchauswahl : public platform::Form {
  Q_OBJECT
public:
  explicit TLogbuchauswahl(QWidget *parent = nullptr);
  QListWidget *Liste = nullptr;
  controls::TqxBitBtn *btnOKjq4 = nullptr;
  controls::TqxBitBtn *btnabbruchjq4 = nullptr;
  controls::TqxBitBtn *btnhilfejq4 = nullptr;
};

// Opens the help topic of a window through the application's help.
void ZeigeHilfe(int32_t context);

} // namespace quivel::import
