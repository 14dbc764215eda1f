#pragma once

// The logbook search and program recognition. SearchLogbuecher answers, for one chosen file,
// which program wrote it; for one directory, which logbooks lie in it; and for a whole drive (a
// mounted file system), where the logbook of a given program is. It knows the programs from
// the known-program list KEVAIH and their field lists KEVAIN, and recognises a file by fixed
// file-name rules, by its extension and by a signature: the field lengths of a dBase table, or
// the number of fields in the first line of a text file. The drive search runs in the window
// TSucheFilterLB.
//
// The drive search follows no symbolic link, stays on the file system it starts on and visits
// no directory twice, so loops and mounted network shares cannot keep it going.

#include "import/logbuchwahl.h"
#include "platform/gui/vclwidgets.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QListWidget;

namespace quivel::import {

// Fills the choice's status (1 found, 3 not found), program name, file name and found list.
// Single file (Datei set, Verzeichnis and Laufwerk empty): the file-name rules of "VRX23002.DAT",
// "LB00*.DAT", "KEVALB*.DAT" and "*.ADI" first, then every program, stopping at the first hit.
// Directory (Verzeichnis set): every program on every entry; each hit adds "program:path".
// Drive (Laufwerk set): the whole tree below it for the chosen program (Programm), each hit
// handed to `treffer` (or added to the found list when none is given); Anhalten stops it.
void SearchLogbuecher(TLogbuchWahl &wahl, bool fromAssistant);

// The services of a drive search: where hits go, which directory is being searched.
struct SuchRueckmeldung {
  std::function<void(const std::string &eintrag)> treffer;
  std::function<void(const std::string &verzeichnis)> verzeichnis;
};
void SearchLogbuecher(TLogbuchWahl &wahl, bool fromAssistant, const SuchRueckmeldung &rueck);

// Compares one file with the signature of a program: the built signature of the choice when it
// holds one, else the program's KEVAIN field list (program number `programmNr`). `dbf`: the
// program keeps a dBase table, whose field lengths are compared for the fields the reader
// counts (DbfFeldAnzahl: a tail after the field list is none); `trenn`: the separator of its text
// logbook ('0' is a blank).
bool PruefeSignatur(const std::string &path, TLogbuchWahl &wahl, int32_t programmNr, bool dbf,
                    char trenn);

// True for the logbook extensions "DAT", "DBF", "LGF", "CSV", "DA1", "ADI", "QDT" (any case).
bool IstLogbuchEndung(std::string_view endung);

// True for the program names whose file-name rules and built-in signatures the search knows.
bool IstBekanntesProgramm(std::string_view programm);

// "Suche Logbuch ...": the drive search for one program's logbook.
class TSucheFilterLB : public platform::Form {
  Q_OBJECT
public:
  explicit TSucheFilterLB(TLogbuchWahl &wahl, QWidget *parent = nullptr);
  QListWidget *Liste = nullptr;    // the programs of KEVAIH in key-2 order
  QComboBox *Drives = nullptr;     // the mounted file systems
  QListWidget *DatListe = nullptr; // the hits, sorted by text
  platform::TLabel *DateiLabel = nullptr;
  controls::TqxBitBtn *btnSuche = nullptr;    // "Suche starten"
  controls::TqxBitBtn *btnAnhalten = nullptr; // "Anhalten"
  controls::TqxBitBtn *btnabbruchjq4 = nullptr;
  controls::TqxBitBtn *btnhilfejq4 = nullptr;

  void btnSucheClick();
  void btnAnhaltenClick();

private:
  TLogbuchWahl &wahl_;
};

// The mounted file systems offered as drives (the program: QStorageInfo; tests replace it).
struct SuchHooks {
  std::function<std::vector<std::string>()> laufwerke;
  // The warning "nothing found" (caption "Logbuchsuche").
  std::function<void(const std::string &text)> showWarnung;
  void reset();
};
SuchHooks &suchHooks();

} // namespace quivel::import
