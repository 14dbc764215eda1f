#pragma once

// Reading a logbook: the one road by which a label gets its QSOs. The operator says where the
// logbook is (or asks for the current one to be read again); the program finds out which
// program wrote it, describes it in the label's TLogbuchDefRec and copies its records into the
// import file, from which the logbook layer serves every QSO field.
//
// The choice modes: 0 and 1 ask with TOeffneLogbuch; 11 the file dialog; 12 search a
// directory; 13 choose the program, then search a drive; 14 read the current logbook again
// (update); 15 one of the program's own data files.

#include "import/buildlogbuchdef.h"
#include "import/importassi.h"
#include "import/logbuchleser.h"
#include "import/logbuchwahl.h"
#include "logbook/logbuchdef.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace quivel::import {

// The slot values (in the order of logbook::kFieldMap) of the assistant's field map.
logbook::FieldMapValues SlotsVonAssistent(const std::array<int32_t, 58> &feldSpalten);

// The services of other parts of the program that the road uses; the lead's start-up installs
// the real ones, tests their fakes.
struct ReadLogbuchHooks {
  // RunImportAssistent (importassi.h): the import assistant for a file the program does not
  // know. The start-up installs the real one.
  std::function<void(const std::string &fileName, ImportAssiErgebnis &out, DateiKopf &header)>
      runImportAssistent;
  // ChooseDatendatei: the own data-file chooser of mode 15; true when a data file was chosen,
  // with the choice's file name, name and flag, the slotWerte of call, mode, frequency and band,
  // and the kind (6).
  std::function<bool(TLogbuchWahl &wahl, int32_t &call, int32_t &mode, int32_t &freq, int32_t &band,
                     uint8_t &art)>
      chooseDatendatei;
  // NummeriereLabelUm (output/labelsaetze.h): the current label's description becomes `neu`,
  // and where its columns got other numbers its e-mail field, its e-mail text's column
  // placeholders and its design follow them. The start-up installs it.
  std::function<bool(const logbook::TLogbuchDefRec &vorher, const logbook::TLogbuchDefRec &neu,
                     const std::array<uint8_t, 53> &nummer, bool umnummeriert)>
      nummeriereLabelUm;
  void reset();
};
ReadLogbuchHooks &readLogbuchHooks();

// Reads a logbook into the current label (AktLabel). True when a logbook was identified and
// read; `chosen` false when the choice was cancelled or failed (nothing else happened then).
// With fromAssistant the label assistant's progress controls are used when they exist.
bool ReadLogbuch(int mode, bool fromAssistant, bool &chosen);

// The steps of ReadLogbuch, for the assistant's buttons and for tests.
bool ChooseLogbuch(bool &update, TLogbuchWahl &wahl, const logbook::TLogbuchDefRec &def, int mode,
                   bool fromAssistant, uint8_t &art, logbook::FieldMapValues &slotWerte);
bool ChooseLogbuchDatei(TLogbuchWahl &wahl, bool fromAssistant);
bool SearchLogbuchVerzeichnis(TLogbuchWahl &wahl, bool fromAssistant);
bool SearchLogbuchProgramm(TLogbuchWahl &wahl);

// The text settings of a text file that identification finds.
struct TextEinstellungen {
  char trennzeichen = 0;
  bool zusammen = false;
  int32_t ersteZeile = 1;
  char textzeichen = 0;
};

bool IdentifyLogbuch(bool update, LogbuchDatei &f, const logbook::TLogbuchDefRec &def,
                     TLogbuchWahl &wahl, uint8_t &art, Spaltentabelle &spalten,
                     logbook::FieldMapValues &slotWerte, TextEinstellungen &text, DbfKopf &kopf);
bool OpenLogbuchDatei(uint8_t art, const std::string &fileName, const std::string &programm,
                      DbfKopf &kopf, LogbuchDatei &f);
// `bisher`, when given, is the label's description of the same dBase table before a read from
// scratch (DieselbeDbfTabelle): the columns it stored whose field is gone or changed its type are
// told as on a read again. For an ADIF file it is the column layout the read keeps each tag on
// (ReadADIF), and `eigene`, when given, the label's description its design numbers columns by
// (else `bisher`).
bool ReadLogbuchDaten(bool update, logbook::TLogbuchDefRec &def, LogbuchDatei &f,
                      bool fromAssistant, const DbfKopf &kopf,
                      const logbook::TLogbuchDefRec *bisher = nullptr,
                      const logbook::TLogbuchDefRec *eigene = nullptr);
void CloseLogbuchImport(uint8_t art, LogbuchDatei &f);

// The shell installs ReadLogbuch as shell::logbuchEinlesenHooks().readLogbuch at start.

} // namespace quivel::import
