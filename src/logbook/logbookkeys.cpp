/*
 * Derives the keys of logbook files whose layout is known only at run time, from a description
 * record. LogbuchKeysOf copies the description and its companions into a shared Captured, works
 * out a length for each key number and returns both lengths and builder in a schema. When the
 * builder is called, buildKey answers key 1 from the record number and otherwise branches on the
 * kind of file (Art). Lengths and key text are computed in separate places, so a change to one
 * needs the matching change to the other. LogbuchKeys supplies the current global description, and
 * InstallLogbuchKeys hooks it into the catalogue.
 */
#include "logbook/logbookkeys.h"

#include "logbook/callkeys.h"
#include "logbook/keys.h"
#include "logbook/logfeld.h"
#include "logbook/packed_decoders.h"
#include "logbook/rowfields.h"
#include "logbook/siblingkeys.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <algorithm>
#include <array>
#include <memory>

namespace quivel::logbook {

namespace rs = quivel::recordstore;

namespace {

constexpr std::string_view kDatePicture = "dd.mm.yyyy";
constexpr int kZentrellaKeys = 30;

std::string padded(std::string_view s, uint8_t w) {
  return text::PadStr(s, w);
}
std::string upperPadded(std::string_view s, uint8_t w) {
  return padded(rs::UpperStr(s), w);
}

// Dates reach this point as text whatever the source format, so they all end in the same
// four-character key form.
std::string dateKey(std::string_view text) {
  return rs::DateToKey(rs::StringToDate(kDatePicture, text));
}
std::string timeKey(std::string_view picture, std::string_view text) {
  return rs::TimeToKey(rs::StringToTime(picture, text));
}

// The width of a key column: the column's width cut to 30 and raised to 1.
uint8_t keyWidth(const TLogbuchDefRec &def, int c) {
  // The last column of a fixed-width file has no width (it runs to the line's end): its key
  // covers the value as far as a key reaches, not its first character.
  if (def.Art == laTextFest && c >= 1 && c <= 52 && SpaltenBreite(def, c) == 0)
    return 30;
  // A width of 80 gives a key of 30 characters and a width of 0 gives 1.
  return static_cast<uint8_t>(std::clamp<int>(SpaltenBreite(def, c), 1, 30));
}

// The j-th (1-based) entry of the table with a key length; nil when there is none.
const TFeldDefRec *keyedEntry(const TFeldDefTable &table, int j) {
  // The count goes down only at entries with a key length. With lengths 0, 12, 0, 6 and j = 2, the
  // fourth entry is returned.
  for (const TFeldDefRec &e : table)
    if (e.KeyLen != 0 && --j == 0)
      return &e;
  return nullptr;
}

// What a builder keeps of the open: the description, the set, the input form's key columns and
// the field descriptions.
struct Captured {
  TLogbuchDefRec def;
  LogbuchSet set;
  std::array<uint8_t, 52> formColumns{};
  TFeldDefTable feldDefs;

  // Key 1 is the record number and has no column, and the description holds 52 columns, for keys 2
  // to 53. Anything outside that range gives 0.
  uint8_t column(uint16_t k) const {
    if (k < 2 || k > 53)
      return 0;
    return set == LogbuchSet::Logbuch ? def.SchluesselLogbuch[k - 2] : def.SchluesselAuswahl[k - 2];
  }
  uint16_t viewFlags() const { return set == LogbuchSet::Logbuch ? 1 : 2; }
};

std::string separatedKey(const std::string &text, char separator, int c, uint8_t w,
                         char qualifier = 0) {
  // A line without the separator counts as one value and is used whole, whichever column was asked
  // for. A line that has separators but lacks the column gives blanks instead.
  if (text.find(separator) == std::string::npos)
    return upperPadded(text, w);
  const auto part = SeparatedField(text, separator, c, qualifier);
  return part ? upperPadded(*part, w) : std::string(w, ' ');
}

// The program name selects the record layout and the code selects a field in it. Each result must
// come out as long as FremdKeyLength says for the same program and code; an unknown pair gives the
// empty key, matching length 0 there.
std::string fremdKey(const Captured &cap, const RowBytes &rec, uint8_t code, bool &defined) {
  defined = true;
  const std::string_view program = cap.def.Programm.view();
  // A short string of the record: a length byte beyond its field is cut to the field.
  auto shortStr = [&](std::size_t offset, std::size_t n) { return rec.str(offset).substr(0, n); };
  // The bytes are read directly through rec.data, so their presence is checked first; a record too
  // short gives empty text, which padding turns into blanks.
  auto fixedChars = [&](std::size_t offset, uint8_t n) {
    return rec.has(offset, n) ? text::CopyFixedToStr(rec.data + offset, n) : std::string();
  };
  if (program == "DXLOG 6.8") {
    switch (code) {
    case 1:
      return dateKey(DecodeDxlogDate(rec.u8(24), rec.u8(25)));
    case 2:
      return timeKey("hh:mm", DecodeDxlogTime(rec.u8(26), rec.u8(27)));
    case 3:
      return timeKey("hh:mm", DecodeDxlogTime(rec.u8(28), rec.u8(29)));
    case 4:
      return padded(fixedChars(30, 13), 13);
    case 5:
      return padded(DecodeDxlogFreq(rec.u8(43), rec.u8(44), rec.u8(45)), 10);
    case 6:
      return padded(DecodeDxlogMode(rec.u8(46)), 6);
    case 7:
      // Byte 46 carries both the mode of code 6 and this flag.
      return padded(DecodeDxlogFlag(rec.u8(46)), 1);
    case 8:
      return padded(DecodeDxlogRst(rec.u8(47), rec.u8(48)), 6);
    case 9:
      return padded(DecodeDxlogRst(rec.u8(49), rec.u8(50)), 6);
    case 10:
      return padded(fixedChars(51, 6), 6);
    case 11:
      return padded(rs::UpperStr(fixedChars(57, 15)), 15);
    default:
      break;
    }
  } else if (program == "WINLOG 2") {
    switch (code) {
    case 1:
      return std::string(20, ' ') + DecodeEmpty();
    case 2:
      return padded(shortStr(27, 12), 12);
    case 3:
      return padded(DecodeWinlogMode(rec.u8(40)), 6);
    case 4:
      return rs::FormatLong("###", rec.u8(41));
    case 5:
      return padded(shortStr(42, 3), 3);
    case 6:
      return padded(shortStr(46, 3), 3);
    case 7:
      return rs::FormatLong("###", rec.u8(50));
    default:
      break;
    }
  } else if (program == "SWISSLOG (DOS)") {
    switch (code) {
    case 1:
      return padded(shortStr(23, 13), 13);
    case 2:
      return dateKey(DecodeSwissDate(rec.u16(37)));
    case 3:
      return timeKey("hh:mm", DecodeSwissTime(rec.u16(39)));
    case 4:
      return timeKey("hh:mm", DecodeSwissTime(rec.u16(41)));
    case 5:
      return rs::FormatLong("#####", rec.i16(43));
    case 6:
      return padded(rs::UpperStr(shortStr(45, 25)), 25);
    case 7:
      return padded(shortStr(71, 7), 7);
    case 8:
      return padded(shortStr(79, 7), 7);
    case 9:
      return padded(shortStr(87, 5), 5);
    case 10:
      return padded(shortStr(93, 5), 5);
    case 11:
      return std::string(1, rec.ch(99));
    case 12:
      return std::string(1, rec.ch(100));
    case 13:
      return padded(shortStr(101, 6), 6);
    case 14:
      // The four bytes enter the key as stored; a record too short for them gives four blanks, so
      // the length stays 4.
      return rec.has(108, 4) ? rec.bytes(108, 4) : std::string(4, ' ');
    case 15:
      return padded(rs::UpperStr(shortStr(112, 30)), 30);
    default:
      break;
    }
  } else if (program == "QW") {
    switch (code) {
    case 1:
      return rs::LongToKey(rec.i32(23));
    case 2:
      return rs::FormatLong("###", rec.u8(27));
    case 3:
      return dateKey(DecodeQwDate(rec.i32(28)));
    case 4:
      return timeKey("hh:mm", DecodeQwTime(rec.u16(32)));
    case 5:
      return timeKey("hh:mm", DecodeQwTime(rec.u16(34)));
    case 6:
      return padded(shortStr(36, 12), 12);
    case 7:
      // The 16-bit number is widened to use the same five-character form as the record number.
      return rs::LongToKey(rec.u16(49));
    case 8:
      return rs::LongToKey(rec.u16(51));
    case 9:
      return padded(DecodeQwMode(rec.u8(53)), 6);
    case 10:
      return rs::FormatReal("########.###", rec.real48(54));
    case 11:
      return rs::FormatLong("###", rec.u8(60));
    case 12:
      return rs::FormatLong("######", rec.i32(61));
    case 13:
      return rs::FormatLong("######", rec.i32(65));
    default:
      break;
    }
  }
  defined = false;
  return {};
}

// Keys 2 to 4 have a fixed make-up, and from key 5 on the field table decides. All end in the
// date; the later ones add the time, so entries with equal leading text are ordered by when they
// took place.
std::string zentrellaKey(const Captured &cap, const void *record, uint16_t k) {
  const uint16_t flags = cap.viewFlags();
  auto field = [&](uint8_t f) { return ReadLogFeldOf(cap.def, 2, f, flags, record); };
  // An empty field still yields one character, a zero byte, so the parts behind it keep their
  // positions.
  auto first = [](const std::string &s) { return s.empty() ? '\0' : s[0]; };
  const std::string date = dateKey(field(lfQsoDate));
  if (k >= 2 && k <= 4) {
    const std::string qsl = field(lfQslRcvd);
    // The logbook set uses the field's first character as it stands, while the selection set
    // converts the text through QSLFlagOf.
    const char mark = cap.set == LogbuchSet::Logbuch ? first(qsl) : QSLFlagOf(lfQslRcvd, qsl, 0);
    const char band = first(field(lfBandAlt));
    const std::string mode = field(lfMode);
    // Keys 2 and 3 are 6 + 3 + 4 = 13 characters, key 4 is 8 + 3 + 4 = 15, as the schema declares.
    // Keys 2 and 3 differ only in whether band or mode class comes first.
    std::string key;
    if (k == 4)
      key = padded(field(lfDok), 8) + mark + band + ModeClassChar(mode, false);
    else if (k == 2)
      key = padded(field(lfDxccPfx), 6) + mark + band + ModeClassChar(mode, true);
    else
      key = padded(field(lfDxccPfx), 6) + mark + ModeClassChar(mode, true) + band;
    return key + date;
  }
  // Key 5 takes the first entry with a key length, key 6 the second, and so on.
  const TFeldDefRec *e = keyedEntry(cap.feldDefs, k - 4);
  if (e == nullptr)
    return " ";
  std::string key;
  // The call is converted by MakeCallKey, so searches must convert it too. The date field adds no
  // part of its own because the date follows anyway, leaving that key 8 characters long; another
  // field with KeyLen 12 gives 12 + 8 = 20.
  if (e->LogFeld == lfCall)
    key = padded(MakeCallKey(field(lfCall), true), e->KeyLen);
  else if (e->LogFeld != lfQsoDate)
    key = padded(field(e->LogFeld), e->KeyLen);
  return key + date + timeKey("hh:mm:ss", field(lfTimeOn));
}

std::string buildKey(const Captured &cap, const void *record, uint16_t k) {
  const RowBytes rec = RowRecordAsStored(record);
  if (k == 1)
    return rs::LongToKey(rec.i32(4));
  const TLogbuchDefRec &def = cap.def;
  // Handled before the column lookup because these keys come from the field table, not from the
  // description's key columns.
  if (def.Art == laZentrellaLogbuch)
    return k <= kZentrellaKeys ? zentrellaKey(cap, record, k) : std::string();
  const uint8_t c = cap.column(k);
  const uint8_t w = keyWidth(def, c);
  switch (def.Art) {
  case laDBase: {
    const auto bytes = DbfSpalte(def, rec, c, w);
    // The width given to DbfSpalte is also the count copied below, so the two must stay the same.
    if (!bytes)
      return std::string(w, ' ');
    return upperPadded(text::CopyFixedToStr(bytes->data(), w), w);
  }
  case laTextGetrennt:
    return separatedKey(RowLine(rec), def.Trennzeichen, c, w, def.Textzeichen);
  case laTextFest: {
    const auto part = FesteSpalte(def, RowLine(rec), c);
    // The value is cut to the key width before upper-casing, and a line too short to have the
    // column gives blanks.
    return part ? upperPadded(part->substr(0, w), w) : std::string(w, ' ');
  }
  case laBinaer: {
    bool defined = false;
    // Here c is not a column number but a field code of the foreign program.
    std::string key = fremdKey(cap, rec, c, defined);
    return key;
  }
  case laEingabeDatei: {
    // Column 0 reads the first field, as the input form's own key builder does.
    const uint8_t f = k <= 53 ? cap.formColumns[k - 2] : 0;
    // The columns come from the input form, not from the description, and the key is 20 characters
    // wide whatever w says.
    const auto bytes = EingabeSpalte(rec, std::max<int>(f, 1));
    return upperPadded(
        bytes ? text::CopyFixedToStr(bytes->data(), static_cast<uint8_t>(bytes->size()))
              : std::string(),
        20);
  }
  case laAdif:
    return separatedKey(RowAdifText(rec), def.Trennzeichen, c, w);
  default:
    return {};
  }
}

} // namespace

// These tables mirror the cases of fremdKey in code order: "QW" code 6 is padded to 12 there and
// the sixth entry here is 12. A new code needs an entry in both places.
uint8_t FremdKeyLength(std::string_view program, uint8_t code) {
  static constexpr uint8_t qw[] = {5, 3, 4, 4, 4, 12, 5, 5, 6, 12, 3, 6, 6};
  static constexpr uint8_t swiss[] = {13, 4, 4, 4, 5, 25, 7, 7, 5, 5, 1, 1, 6, 4, 30};
  static constexpr uint8_t winlog[] = {20, 12, 6, 3, 3, 3, 3};
  static constexpr uint8_t dxlog[] = {4, 4, 4, 13, 10, 6, 1, 6, 6, 6, 15};
  auto at = [code](const auto &table) -> uint8_t {
    // Codes count from 1; 0 and codes past the table give length 0.
    return code >= 1 && code <= std::size(table) ? table[code - 1] : 0;
  };
  if (program == "QW")
    return at(qw);
  if (program == "SWISSLOG (DOS)")
    return at(swiss);
  if (program == "WINLOG 2")
    return at(winlog);
  if (program == "DXLOG 6.8")
    return at(dxlog);
  return 0;
}

KeySchema LogbuchKeysOf(const TLogbuchDefRec &def, LogbuchSet set, uint16_t n,
                        const uint8_t *formKeyColumns, const TFeldDefTable &feldDefs) {
  // The builder runs long after this call, so it works on copies. Copies of the builder share this
  // one object, and later changes to def or feldDefs do not reach it.
  auto cap = std::make_shared<Captured>();
  cap->def = def;
  cap->set = set;
  cap->feldDefs = feldDefs;
  // The array must hold 52 entries; without one the columns stay 0, which reads as the first
  // field.
  if (formKeyColumns != nullptr)
    std::copy_n(formKeyColumns, 52, cap->formColumns.begin());

  KeySchema schema;
  if (def.Art == laZentrellaLogbuch) {
    schema.keys = {{5, false, true}, {13, true, true}, {13, true, true}, {15, true, true}};
    // Missing entries still get a place of length 0, so that position and key number stay in step
    // up to key 30.
    for (int k = 5; k <= kZentrellaKeys; ++k) {
      const TFeldDefRec *e = keyedEntry(feldDefs, k - 4);
      if (e == nullptr)
        schema.keys.push_back({0, false, false});
      else
        schema.keys.push_back(
            {static_cast<uint8_t>(e->LogFeld == lfQsoDate ? 8 : e->KeyLen + 8), true, true});
    }
  } else {
    schema.keys = {{5, false, true}};
    for (uint16_t k = 2; k <= n; ++k) {
      const uint8_t c = cap->column(k);
      if (def.Art == laBinaer) {
        // A code unknown to the program gets length 0, and its last flag is then false.
        const uint8_t length = FremdKeyLength(def.Programm.view(), c);
        schema.keys.push_back({length, true, length != 0});
      } else if (def.Art == laEingabeDatei) {
        schema.keys.push_back({20, true, true});
      } else {
        // Must use the same width function as buildKey, so that the declared length and the key
        // built agree.
        schema.keys.push_back({keyWidth(def, c), true, true});
      }
    }
  }
  schema.builder = [cap](const void *record, uint16_t keyNr) -> rs::IFDKeyStr {
    return buildKey(*cap, record, keyNr);
  };
  return schema;
}

// With no current label an empty description stands in, so a schema is still returned. The form's
// columns are taken from the current input-form record if there is one, and they matter only for
// input-form files.
KeySchema LogbuchKeys(LogbuchSet set, uint16_t n) {
  static const TLogbuchDefRec none{};
  const TLogbuchDefRec &def = AktLabel != nullptr ? AktLabel->Logbuch : none;
  const uint8_t *form = nullptr;
  if (const TEingabeRec *rec = Dateien.QVINPUT.rec<TEingabeRec>())
    form = set == LogbuchSet::Logbuch ? rec->Logbuch.SchluesselLogbuch
                                      : rec->Logbuch.SchluesselAuswahl;
  return LogbuchKeysOf(def, set, n, form, FeldDefTable);
}

// Repeating the call just stores the same function again.
void InstallLogbuchKeys() {
  catalogueHooks().logbuchKeys = LogbuchKeys;
}

} // namespace quivel::logbook
