/*
 * Produces the text of one column of a logbook record, whatever the kind of the logbook.
 * FormatPlatzhalterOf first settles the requests that need no column, then fetches the raw column
 * by kind and passes it with the mask to FormatSpalte; binary files and the sibling layouts have
 * readers that format for themselves. ZeilenSpalten splits a text line once, so that many of its
 * columns can be read cheaply. The callbook and setup lookups open and close their files
 * themselves and share the buffers in Dateien and the error state rs::IfdErrorClass.
 */
#include "logbook/platzhalter.h"

#include "logbook/activelogbook.h"
#include "logbook/callkeys.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/foreignreaders.h"
#include "logbook/formatting.h"
#include "logbook/qslmanager.h"
#include "logbook/rowfields.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/strings.h"
#include "text/codepages.h"
#include "text/texthelpers.h"

#include <array>

namespace quivel::logbook {

namespace rs = quivel::recordstore;

namespace {

constexpr std::size_t kCallbookRecordSize = 333;

struct EigToken {
  std::string_view token;
  std::size_t offset;
};

// The offsets count from the start of the setup record, as GetEigPlatzhalter reads it, and must be
// kept in step with TSetupRec by hand.
constexpr std::array<EigToken, 24> kEigTokens{{
    {"__EigCALL__", 755},       {"__EigName__", 770},       {"__EigStrasse__", 821},
    {"__EigOrt__", 872},        {"__EigLand__", 923},       {"__EigDOK__", 974},
    {"__EigLocator__", 985},    {"__EigWAZ__", 992},        {"__EigITU__", 995},
    {"__EigEMail__", 998},      {"__EigInternet__", 1049},  {"__EigQSLManager__", 1150},
    {"__EigExCall1__", 1165},   {"__EigExCall2__", 1180},   {"__EigExCall3__", 1195},
    {"__EigExCall4__", 1210},   {"__EigMitglied1__", 1225}, {"__EigMitglied2__", 1246},
    {"__EigMitglied3__", 1267}, {"__EigMitglied4__", 1288}, {"__EigMitglied5__", 1309},
    {"__EigStation1__", 1330},  {"__EigStation2__", 1356},  {"__EigStation3__", 1382},
}};

// Kind 9: the value of the item that carries field n.
std::string itemValue(const RowBytes &row, int32_t n) {
  const std::size_t length = RowStoredLength(row);
  if (length == 0 || n < 1 || n > 255)
    return {};
  // A number that FeldDefTable does not list gives empty text even if the row holds an item for
  // it.
  bool described = false;
  for (const TFeldDefRec &e : FeldDefTable)
    described = described || e.LogFeld == n;
  if (!described)
    return {};
  std::size_t p = 1; // data position of the item's length byte (1 = offset 23)
  for (;;) {
    // An item is a length byte, a field number and the value, and the length counts all of them.
    // Length 5 at p = 1 means three value bytes and the next item at p = 6. A length below 2
    // cannot be an item, and a 0 would keep the loop on the same spot for ever.
    const uint8_t l = row.u8(kRowDataOffset + p - 1);
    if (l < 2)
      return {};
    // Position of the item's last byte. The test below stops an item from running past the stored
    // data, and it also ends the walk after the last item, where p already lies beyond length.
    const std::size_t last = p + l - 1;
    if (last > length || last >= kRowDataSize)
      return {};
    if (row.u8(kRowDataOffset + p) == n)
      return row.bytes(kRowDataOffset + p + 1, l - 2u);
    p += l;
  }
}

std::string kqso2000Text(const RowBytes &r, std::size_t offset, std::string_view mask) {
  return FormatText(r.str(offset), mask);
}

std::string kqso2000Freq(const RowBytes &r, std::size_t offset, std::string_view mask) {
  const double v = r.real48(offset);
  // A frequency of zero or less counts as missing and prints as blanks, whatever the mask.
  return v > 0 ? FormatZahl("#####,###", v, mask) : std::string(10, ' ');
}

// Column 9 of the "VOREX2000"/"ZENTRELLA" file: the QSL-via text of the call in the callbook.
std::string kqso2000QslVia(const RowBytes &r) {
  std::string text;
  if (!OpenVRXCBUCHZentrella())
    return text;
  // The error state is shared, so an error left by an earlier file access would make the test
  // below discard a record that was found.
  rs::IfdErrorClass = 0;
  rs::TIFDFile *f = Dateien.VRXCBUCHZentrella.F;
  const std::string key = text::PadStr(MakeCallKey(r.str(4), true), 10);
  std::string current;
  f->GetKey(1, current);
  // When the file already stands on the wanted key the search is skipped and the record in the
  // buffer is used.
  if (current != key)
    f->SearchRecord(1, key);
  if (rs::IfdErrorClass == 0)
    text = RowBytes(Dateien.VRXCBUCHZentrella.Buf, kCallbookRecordSize).str(85);
  CloseVRXCBUCHZentrella();
  return text;
}

// GetDefaultSpalte yields column numbers of this kind: field 28 becomes column 3, the time at
// offset 44. The offsets belong to the sibling record, and a number without a case gives empty
// text. Columns 9 and 22 to 24 ignore the mask.
std::string kqso2000Column(const RowBytes &r, int32_t n, std::string_view mask, bool &isDate,
                           int32_t &dayNumber) {
  switch (n) {
  case 1:
    return kqso2000Text(r, 4, mask);
  case 2: {
    const int32_t day = r.i32(40);
    // Of these columns this one alone reports a date; the times do not.
    isDate = true;
    dayNumber = day;
    return rs::FormatDate(DatumPicture(mask), day);
  }
  case 3:
    return rs::FormatTime(ZeitPicture(mask), r.i32(44));
  case 4:
    return kqso2000Freq(r, 52, mask);
  case 5:
    return kqso2000Text(r, 71, mask);
  case 6:
    return kqso2000Text(r, 78, mask);
  case 7:
    return kqso2000Text(r, 89, mask);
  case 8:
    return kqso2000Text(r, 100, mask);
  case 9:
    return kqso2000QslVia(r);
  case 10:
    return kqso2000Text(r, 142, mask);
  case 11:
    return rs::FormatTime(ZeitPicture(mask), r.i32(48));
  case 12:
    return kqso2000Freq(r, 58, mask);
  case 13:
    return kqso2000Text(r, 273, mask);
  case 14:
    return kqso2000Text(r, 212, mask);
  case 15:
    return kqso2000Text(r, 26, mask);
  case 16:
    return kqso2000Text(r, 223, mask);
  case 17:
    return kqso2000Text(r, 239, mask);
  case 18:
    return kqso2000Text(r, 281, mask);
  case 19:
    return kqso2000Text(r, 170, mask);
  case 20:
    return kqso2000Text(r, 181, mask);
  case 21:
    return kqso2000Text(r, 121, mask);
  case 22:
    return text::CharToStr(r.ch(169));
  case 23:
    return text::CharToStr(r.ch(168));
  case 24:
    return r.str(196);
  default:
    return {};
  }
}

std::string fixedText(const std::optional<std::string> &bytes) {
  if (!bytes || bytes->empty())
    return {};
  // The length is passed in a single byte, so the input may hold at most 255 bytes.
  return text::CopyFixedToStr(bytes->data(), static_cast<uint8_t>(bytes->size()));
}

// Stands in when no logbook is active, so that FormatPlatzhalter can still answer the copy number
// and the tokens. Being static, it outlives the returned reference.
const TLogbuchDefRec &noLogbook() {
  static const TLogbuchDefRec empty{};
  return empty;
}

} // namespace

std::string FormatPlatzhalterOf(const TLogbuchDefRec &def, int32_t n, std::string_view mask,
                                uint16_t viewFlags, bool &isDate, int32_t &dayNumber,
                                const void *record) {
  // Cleared first, so that every early return reports no date. Callers should read dayNumber just
  // when isDate comes back true.
  isDate = false;
  // The copy number depends on no record, so it is answered before any buffer is looked up.
  if (n == 100)
    return rs::FormatLong("@@@", KopieNummer);
  const LogbuchPuffer buffers = LogbuchPufferFuer(def, viewFlags, record);
  // The mask can carry a token in place of a format; the column number then plays no part.
  if (mask == QSLManagerToken) {
    std::string manager;
    FindQSLManager(IstAuswahlSicht(viewFlags), manager);
    return text::OemToAnsiUmlaut(manager);
  }
  std::string own;
  if (GetEigPlatzhalter(mask, own, 255))
    return own;
  // This has to follow the token tests, since a token may come with column 0 and would otherwise
  // be lost.
  if (n == 0)
    return {};

  const RowBytes &row = buffers.row;
  const uint8_t kind = def.Art;
  std::string raw;
  switch (kind) {
  case laDBase:
    // A dBase table's letters are in the code page its header names (a table of the DOS era that
    // names none: the DOS map of the German letters), converted before the mask works on them.
    raw = text::DbfTextToCp1252(def.DbfSprache,
                                fixedText(DbfSpalte(def, row, n, SpaltenBreite(def, n))));
    break;
  case laTextGetrennt:
    raw =
        SeparatedField(RowLine(row), def.Trennzeichen, n, def.Textzeichen).value_or(std::string());
    break;
  case laTextFest:
    raw = FesteSpalte(def, RowLine(row), n).value_or(std::string());
    break;
  case laBinaer: {
    std::string text;
    ReadFremdFeld(def, row.data, n, mask, isDate, dayNumber, text);
    return text;
  }
  case laDatenbank: {
    std::string text;
    // These layouts are read from the sibling buffer, not from the row the other kinds use.
    const RowBytes &rec = buffers.sibling;
    if (!rec.valid())
      return text;
    // The two older layouts keep their texts in the DOS code page (their writer maps them so).
    switch (LayoutOf(def)) {
    case LogbuchLayout::Vorex98:
      ReadVorex98Feld(rec.data, n, mask, isDate, dayNumber, text);
      return text::OemToAnsiUmlaut(text);
    case LogbuchLayout::Vorex99:
      ReadVorex99Feld(rec.data, n, mask, isDate, dayNumber, viewFlags, text);
      return text::OemToAnsiUmlaut(text);
    case LogbuchLayout::Kqso2000:
      text = kqso2000Column(rec, n, mask, isDate, dayNumber);
      break;
    case LogbuchLayout::Zeilen:
      break;
    }
    return text;
  }
  case laEingabeDatei:
    raw = fixedText(EingabeSpalte(row, n));
    break;
  case laAdif:
    raw = SeparatedField(RowAdifText(row), def.Trennzeichen, n).value_or(std::string());
    break;
  case laZentrellaLogbuch:
    raw = itemValue(row, n);
    break;
  default:
    return {};
  }
  // Without this test a missing row would still be formatted, as an empty column, and the mask
  // could make text out of it.
  if (!row.valid())
    return {};
  SpaltenDatum date;
  std::string text = FormatSpalte(raw, n, kind, mask, date, def);
  if (date.isDate) {
    isDate = true;
    dayNumber = date.day;
  }
  // The sibling product's logbook keeps its letters in the DOS code page; text files and ADIF are
  // already converted to the program's code page on the read, own data files are typed in it,
  // and dBase values were converted above.
  if (kind == laZentrellaLogbuch)
    return text::OemToAnsiUmlaut(text);
  return text;
}

void FormatPlatzhalter(uint8_t, int32_t n, std::string_view mask, uint16_t viewFlags, bool &isDate,
                       int32_t &dayNumber, const void *record, std::string &text) {
  const TLogbuchDefRec *def = AktLogbuch();
  text = FormatPlatzhalterOf(def != nullptr ? *def : noLogbook(), n, mask, viewFlags, isDate,
                             dayNumber, record);
}

// Prepares the current record of the three text kinds. For other kinds, or without a valid row,
// gelesen_ is not set here and spalte reads each column through FormatPlatzhalterOf.
ZeilenSpalten::ZeilenSpalten(const TLogbuchDefRec &def, uint16_t viewFlags)
    : def_(def), viewFlags_(viewFlags) {
  const uint8_t kind = def.Art;
  if (kind != laTextGetrennt && kind != laTextFest && kind != laAdif)
    return;
  const RowBytes row = LogbuchPufferFuer(def, viewFlags, nullptr).row;
  if (!row.valid())
    return;
  gelesen_ = true;
  text_ = kind == laAdif ? RowAdifText(row) : RowLine(row);
  // Fixed columns need no splitting; spalte cuts them from text_ by their positions.
  if (kind == laTextFest)
    return;
  // As SeparatedField reads a field: a line that holds the text qualifier by SplitFelder, any
  // other line field by field between the separators.
  const char sep = def.Trennzeichen;
  const char q = kind == laTextGetrennt ? def.Textzeichen : '\0';
  if (q != 0 && q != ' ' && q != sep && text_.find(q) != std::string::npos) {
    geteilt_ = SplitFelder(text_, sep, q);
    // felder_ holds views into geteilt_, or into text_ on the path below, so neither string store
    // may change once the fields are set.
    felder_.assign(geteilt_.begin(), geteilt_.end());
    return;
  }
  const std::string_view t = text_;
  std::size_t start = 0;
  // With ',' as separator "a,b,,c" gives four fields, the third empty, so the numbering of later
  // columns holds.
  for (std::size_t p = t.find(sep); p != std::string_view::npos; p = t.find(sep, start)) {
    felder_.push_back(t.substr(start, p - start));
    start = p + 1;
  }
  // The rest after the last separator is a field too; a line without separators is a single one.
  felder_.push_back(t.substr(start));
}

std::string ZeilenSpalten::spalte(int32_t n) const {
  // Numbers outside 1 to 52 also take this way, because 100 still means the copy number there.
  if (!gelesen_ || n < 1 || n > 52) {
    bool isDate = false;
    int32_t day = rs::kNoDate;
    return FormatPlatzhalterOf(def_, n, "", viewFlags_, isDate, day, nullptr);
  }
  std::string_view raw;
  // Declared outside the branch because raw views it until the function returns.
  std::string fest;
  if (def_.Art == laTextFest) {
    fest = FesteSpalte(def_, text_, n).value_or(std::string());
    raw = fest;
  } else if (static_cast<std::size_t>(n) <= felder_.size()) {
    // A line with fewer fields leaves raw empty for the missing columns.
    raw = felder_[static_cast<std::size_t>(n - 1)];
  }
  // For such columns trimming is enough and FormatSpalte is spared.
  if (SpalteNurGetrimmt(def_, n))
    return rs::TrimStr(raw);
  SpaltenDatum date;
  return FormatSpalte(raw, n, def_.Art, "", date, def_);
}

// The result says whether the token is known, not whether a value was found. If the setup file
// cannot be opened or read, a known token still gives true with an empty value, so
// FormatPlatzhalterOf does not go on to use it as a mask.
bool GetEigPlatzhalter(std::string_view token, std::string &value, uint8_t maxLen) {
  value.clear();
  const EigToken *match = nullptr;
  for (const EigToken &t : kEigTokens)
    if (t.token == token) {
      match = &t;
      break;
    }
  if (match == nullptr)
    return false;
  if (OpenKEVASETP()) {
    Dateien.KEVASETP.F->FirstRecord(1);
    if (rs::IfdErrorClass == 0)
      value = platform::cutTo(RowBytes(Dateien.KEVASETP.Buf, sizeof(TSetupRec)).str(match->offset),
                              maxLen);
    CloseKEVASETP();
  }
  return true;
}

} // namespace quivel::logbook
