/*
 * Reads call, mode, band, date and manager of the label's current QSO and checks them against the
 * journal PRINTED or enters them there. ReadGedrucktFelder chooses the source by the program name
 * in the logbook description: fixed byte offsets for a sibling product's record, else the field
 * map. Its result feeds the search key in IsQSOGedruckt and the new record in AddGedruckt. Both
 * open PRINTED only once the fields are read and close it before they return. A search reports its
 * outcome through the shared rs::IfdErrorClass, which is read before the file is closed.
 */
#include "output/gedruckt.h"

#include "logbook/activelogbook.h"
#include "logbook/bands.h"
#include "logbook/callkeys.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logfeld.h"
#include "logbook/platzhalter.h"
#include "logbook/rowbytes.h"
#include "platform/shortstring.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "text/texthelpers.h"
#include "text/zellen.h"

#include <cstring>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using text::PadStr;

namespace {

// Where a sibling product's QSO record keeps the journal's fields.
struct SiblingOffsets {
  std::size_t call, mode, freq, date;
  std::size_t manager; // 0: none in the record
};

// Also used for "ZENTRELLA" and "VOREX99". The last value 0 leaves Manager empty, and for
// "VOREX99" it is then filled from the callbook.
constexpr SiblingOffsets kKqso2000{4, 71, 52, 40, 0};
constexpr SiblingOffsets kVorex98{8, 82, 63, 51, 153};

// The QSL manager of a "VOREX99" call: the callbook record whose key 1 is exactly the base call
// cut or padded to 10; "" when there is none or the callbook cannot be opened.
std::string Vorex99Manager(const std::string &call) {
  std::string manager;
  if (!lb::OpenVRXCBUCH())
    return manager;
  const std::string key = PadStr(lb::MakeCallKey(call, true), 10);
  lb::Dateien.VRXCBUCH.F->SearchRecord(1, key);
  // Only a search without error has put the matching record into the buffer, so the manager is
  // taken here, before the callbook is closed.
  if (rs::IfdErrorClass == 0)
    manager = lb::RowBytes(lb::Dateien.VRXCBUCH.Buf, lb::Dateien.VRXCBUCH.F->BufSize).str(85);
  lb::CloseVRXCBUCH();
  return platform::cutTo(manager, 20);
}

// An invalid row gives false and leaves felder as it was.
bool ReadSibling(const lb::RowBytes &r, const SiblingOffsets &at, GedrucktFelder &felder) {
  if (!r.valid())
    return false;
  felder.Call = platform::cutTo(r.str(at.call), 20);
  felder.Mode = lb::GetModeCode(r.str(at.mode));
  // The record holds the frequency as a 6-byte Real48, so its raw bytes are copied once has()
  // confirms that all six are there.
  platform::Real48 freq;
  if (r.has(at.freq, 6))
    std::memcpy(freq.bytes, r.data + at.freq, 6);
  felder.Band = lb::GetBandCode(freq);
  felder.QSODatum = r.i32(at.date);
  if (at.manager != 0)
    felder.Manager = platform::cutTo(r.str(at.manager), 20);
  return true;
}

// The placeholder text of a column of the set's current QSO.
std::string ColumnText(const lb::TLogbuchDefRec &def, int32_t column, uint16_t viewFlags) {
  // isDate and day are passed only because the call takes them; callers here work with the text
  // alone.
  bool isDate = false;
  int32_t day = -1;
  return lb::FormatPlatzhalterOf(def, column, "", viewFlags, isDate, day, nullptr);
}

// These names must match the branches in ReadGedrucktFelder: a name added only here would count as
// known but still be read through the field map.
bool IstGeschwisterProgramm(std::string_view program) {
  return program == "VOREX2000" || program == "ZENTRELLA" || program == "VOREX99" ||
         program == "VOREX98";
}

// Whether the field map names the journal's key fields: call, mode, and a frequency or a band.
bool FeldKarteHatSchluessel(const lb::TLogbuchDefRec &def) {
  // Column 0 means that the map does not name the field.
  return lb::FeldKarteSpalte(def, lb::lfCall) != 0 && lb::FeldKarteSpalte(def, lb::lfMode) != 0 &&
         (lb::FeldKarteSpalte(def, lb::lfFreq) != 0 || lb::FeldKarteSpalte(def, lb::lfBand) != 0);
}

// The key fields are checked before any column text is fetched, so a false return leaves felder
// unchanged. The date is optional and does not decide the result.
bool ReadByFieldMap(const lb::TLogbuchDefRec &def, uint16_t viewFlags, GedrucktFelder &felder) {
  const int32_t callCol = lb::FeldKarteSpalte(def, lb::lfCall);
  const int32_t modeCol = lb::FeldKarteSpalte(def, lb::lfMode);
  const int32_t freqCol = lb::FeldKarteSpalte(def, lb::lfFreq);
  const int32_t dateCol = lb::FeldKarteSpalte(def, lb::lfQsoDate);
  if (!FeldKarteHatSchluessel(def))
    return false;
  felder.Call = platform::cutTo(ColumnText(def, callCol, viewFlags), 20);
  felder.Mode = lb::GetModeCode(ColumnText(def, modeCol, viewFlags));
  felder.Band = 0;
  if (freqCol != 0) {
    // Logbooks write the frequency with ',' or with '.' (ADIF always with '.'); both read.
    double freq = 0;
    // Starts at -1 so that only a parse that reports 0 sets the band; otherwise Band stays 0.
    int errorPos = -1;
    text::StrToRealParts(ColumnText(def, freqCol, viewFlags), freq, errorPos);
    if (errorPos == 0)
      felder.Band = lb::GetBandCode(freq);
  }
  felder.QSODatum =
      dateCol != 0 ? rs::StringToDate("dd.mm.yyyy", ColumnText(def, dateCol, viewFlags)) : -1;
  return true;
}

} // namespace

// The letter is an index counted from 'a': 'c' gives 2 and so "AM". The upper bound follows the
// array's size, so a text appended there extends the range.
std::string GedrucktModeText(char mode) {
  if (mode >= 'a' && mode < 'a' + static_cast<int>(GedrucktModeTexts.size()))
    return GedrucktModeTexts[static_cast<std::size_t>(mode - 'a')];
  return {};
}

// '0' lies outside the letter range and is handled first; 'e' gives index 4 and so "20 m".
std::string GedrucktBandText(char band) {
  if (band == '0')
    return "all";
  if (band >= 'a' && band < 'a' + static_cast<int>(GedrucktBandTexts.size()))
    return GedrucktBandTexts[static_cast<std::size_t>(band - 'a')];
  return {};
}

bool ReadGedrucktFelder(bool fromSelection, bool withManager, GedrucktFelder &felder) {
  // Cleared first, so that a false return never leaves the values of an earlier QSO behind.
  felder = GedrucktFelder{};
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def == nullptr)
    return false;
  const uint16_t viewFlags = fromSelection ? lb::lsAuswahl : lb::lsLogbuch;
  const std::string_view program = def->Programm.view();
  const lb::LogbuchPuffer puffer = lb::LogbuchPufferFuer(*def, viewFlags, nullptr);
  if (program == "VOREX2000" || program == "ZENTRELLA")
    return ReadSibling(puffer.sibling, kKqso2000, felder);
  if (program == "VOREX99") {
    if (!ReadSibling(puffer.sibling, kKqso2000, felder))
      return false;
    // Needs felder.Call, hence after ReadSibling. The callbook is opened only on request;
    // IsQSOGedruckt does without it because the manager is not part of the key.
    if (withManager)
      felder.Manager = Vorex99Manager(felder.Call);
    return true;
  }
  if (program == "VOREX98")
    return ReadSibling(puffer.sibling, kVorex98, felder);
  return ReadByFieldMap(*def, viewFlags, felder);
}

// Tests the description only and reads no QSO, so AddGedruckt can still add nothing when this is
// true, for instance when PRINTED does not open.
bool GedrucktEintragbar() {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def == nullptr || def->KeinLogprogramm != 0)
    return false;
  return IstGeschwisterProgramm(def->Programm.view()) || FeldKarteHatSchluessel(*def);
}

// Always a mode letter and a band letter after the call: a call of 6 characters gets 14 blanks,
// the mode stands at index 20 and the band at 21. A Band of 0 is appended as a character too, so
// the length stays the same.
std::string GedrucktKey1(const GedrucktFelder &felder) {
  return PadStr(felder.Call, 20) + felder.Mode + felder.Band;
}

bool IsQSOGedruckt(bool fromSelection) {
  GedrucktFelder felder;
  if (!ReadGedrucktFelder(fromSelection, false, felder))
    return false;
  if (!lb::OpenPRINTED())
    return false;
  lb::Dateien.PRINTED.F->SearchRecord(1, GedrucktKey1(felder));
  // Kept in a variable before ClosePRINTED, since later file calls share the same error state.
  const bool found = rs::IfdErrorClass == 0;
  lb::ClosePRINTED();
  return found;
}

void AddGedruckt(bool fromSelection, int32_t gedruckt) {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def == nullptr || def->KeinLogprogramm != 0)
    return;
  GedrucktFelder felder;
  if (!ReadGedrucktFelder(fromSelection, true, felder))
    return;
  if (!lb::OpenPRINTED())
    return;
  rs::TIFDFile *f = lb::Dateien.PRINTED.F;
  // The record buffer is shared, and Bemerkung is not assigned below, so it has to be cleared
  // before the fields are filled.
  f->ClearRecord();
  auto *rec = lb::Dateien.PRINTED.rec<lb::TGedrucktRec>();
  rec->Call = felder.Call;
  rec->Mode = felder.Mode;
  rec->Band = felder.Band;
  rec->QSODatum = felder.QSODatum;
  rec->Gedruckt = gedruckt > 0 ? gedruckt : rs::Today();
  rec->Manager = felder.Manager;
  f->AddRecord();
  lb::ClosePRINTED();
}

std::string GedrucktRowText(const lb::TGedrucktRec &rec) {
  // A ';' typed into a value must not split its cell in the grid.
  return ' ' + rs::FormatDate("dd.mm.yyyy", rec.Gedruckt) + ";" +
         text::ZellenText(PadStr(rec.Call.view(), 20)) + ";" +
         rs::FormatDate("dd.mm.yyyy", rec.QSODatum) + ";" + GedrucktModeText(rec.Mode) + ";" +
         GedrucktBandText(rec.Band) + ";" + text::ZellenText(PadStr(rec.Manager.view(), 20)) + ";" +
         text::ZellenText(rec.Bemerkung.str());
}

// The seven titles must keep the order of the cells in GedrucktRowText, since ';' alone separates
// the columns.
std::string GedrucktTitles() {
  return ' ' + PadStr("Gedruckt", 10) + ";" + PadStr("Call", 12) + ";" + PadStr("QSO-Datum", 10) +
         ";" + PadStr("Mode", 6) + ";" + PadStr("Band", 6) + ";" + PadStr("QSL-Manager", 12) + ";" +
         PadStr("Bemerkung", 60);
}

} // namespace quivel::output
