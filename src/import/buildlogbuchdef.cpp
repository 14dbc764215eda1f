#include "import/buildlogbuchdef.h"

#include "import/spaltenname.h"
#include "logbook/catalogue.h"
#include "recordstore/ifd_errors.h"
#include "text/texthelpers.h"

#include <cstring>

namespace quivel::import {

namespace {

using logbook::FieldMapSlot;
using logbook::kFieldMap;
using logbook::TLogbuchDefRec;

// The overrides of the program's KEVAIH record, laid over the fields as given.
void applyOverrides(TLogbuchDefRec &def, std::string_view programm) {
  // Open before (then this open only counts one more user) or not, the close below undoes it.
  if (!logbook::OpenKEVAIH())
    return;
  logbook::DateiEintrag &e = logbook::Dateien.KEVAIH;
  e.F->SearchRecord(2, text::PadStr(programm, 30));
  if (recordstore::IfdErrorClass == 1) {
    // A program the list does not know is no error of the description (the caller goes on
    // only while the record store reports none).
    recordstore::IfdErrorClass = 0;
  } else if (recordstore::IfdErrorClass == 0 && e.Buf != nullptr) {
    logbook::TImportDefRec known{};
    std::memcpy(&known, e.Buf, sizeof known);
    for (const FieldMapSlot &slot : kFieldMap) {
      const int32_t v = logbook::ReadFieldMapOverride(known, slot);
      // A Longint override counts above 0; a byte override when it is not 0.
      if (slot.overrideWidth == 4 ? v > 0 : v != 0)
        logbook::WriteFieldMap(def, slot, v);
    }
  }
  logbook::CloseKEVAIH();
}

} // namespace

bool BuildLogbuchDef(TLogbuchDefRec &def, uint8_t art, const LogbookChoice &choice,
                     const logbook::FieldMapValues &slots, const Spaltentabelle &spalten,
                     int16_t satzGroesse, char textzeichen, int32_t ersteZeile,
                     bool trennzeichenZusammen, char trennzeichen) {
  std::memset(static_cast<void *>(&def), 0, sizeof def);

  def.Art = art;
  def.Datei = choice.Datei;
  def.AuswahlSchluesselAnzahl = 1;
  def.LogbuchSchluesselAnzahl = 1;
  def.Trennzeichen = trennzeichen;
  def.TrennzeichenZusammen = trennzeichenZusammen ? 0xFF : 0;
  def.ErsteZeile = ersteZeile;
  def.Textzeichen = textzeichen;
  def.SatzGroesse = satzGroesse;
  std::memcpy(static_cast<void *>(def.Spalten), spalten.data(), sizeof def.Spalten);
  def.Programm = std::string_view(choice.Programm).substr(0, 20);
  for (std::size_t i = 0; i < kFieldMap.size(); ++i)
    logbook::WriteFieldMap(def, kFieldMap[i], slots[i]);
  def.KeinLogprogramm = choice.KeinLogprogramm ? 0xFF : 0;

  applyOverrides(def, choice.Programm);

  return MatchSpaltenname(def);
}

bool LogbuchArtVonProgramm(uint8_t &art, std::string_view programm) {
  if (programm.starts_with("VOREX") || programm == "ZENTRELLA") {
    art = logbook::laDatenbank;
    return true;
  }
  if (programm == "ZENTRELLA3" || programm == "ZENTRELLA4") {
    art = logbook::laZentrellaLogbuch;
    return true;
  }
  if (programm == "QW" || programm == "SWISSLOG (DOS)" || programm == "WINLOG 2" ||
      programm == "DXLOG 6.8" || programm == "SWISSLOG2 (DOS)") {
    art = logbook::laBinaer;
    return true;
  }
  if (art == logbook::laEingabeDatei)
    return true;
  if (programm == "ADIF") {
    art = logbook::laAdif;
    return true;
  }
  return false;
}

namespace {

// The fixed map of the older databases: slot offset, "VOREX98", the others. The band has no
// field there; it follows from the frequency.
struct DatenbankSlot {
  uint16_t offset;
  uint8_t vorex98;
  uint8_t andere;
};

constexpr DatenbankSlot kDatenbankKarte[] = {
    {2357, 1, 1},   {2361, 5, 5},   {2365, 4, 4},   {2369, 0, 0},   {2482, 22, 22}, {2486, 24, 24},
    {2490, 18, 18}, {2494, 29, 27}, {2498, 15, 15}, {2502, 2, 2},   {2506, 3, 3},   {2562, 31, 29},
    {2563, 33, 31}, {2564, 26, 26}, {2565, 25, 25}, {2566, 34, 32}, {2567, 23, 23}, {2782, 32, 30},
    {2783, 8, 8},   {2784, 21, 21}, {2941, 6, 6},   {2942, 7, 7},   {2943, 13, 13}, {2944, 9, 9},
};

constexpr bool datenbankSlotsExist() {
  for (const DatenbankSlot &d : kDatenbankKarte) {
    bool found = false;
    for (const FieldMapSlot &s : kFieldMap)
      found = found || s.offset == d.offset;
    if (!found)
      return false;
  }
  return true;
}
static_assert(datenbankSlotsExist());

} // namespace

void SetDatenbankFeldmap(TLogbuchDefRec &def) {
  const std::string programm = def.Programm.str();
  const bool zentrella = programm == "ZENTRELLA3" || programm == "ZENTRELLA4";

  int32_t keys = 16;
  if (programm == "VOREX98")
    keys = 12;
  else if (programm == "VOREX99")
    keys = 14;
  if (zentrella)
    keys = 30;
  def.AuswahlSchluesselAnzahl = keys;
  def.LogbuchSchluesselAnzahl = keys;

  if (programm == "VOREX98" || programm == "VOREX99" || programm == "VOREX2000" ||
      programm == "ZENTRELLA") {
    const bool vorex98 = programm == "VOREX98";
    for (const DatenbankSlot &s : kDatenbankKarte)
      logbook::WriteFieldMap(def, *logbook::FieldMapSlotAt(s.offset),
                             vorex98 ? s.vorex98 : s.andere);
  } else if (zentrella) {
    for (const FieldMapSlot &slot : kFieldMap)
      if (slot.feld != 73 && slot.feld != 74)
        logbook::WriteFieldMap(def, slot, slot.feld);
  }
}

} // namespace quivel::import
