/*
 * Turns one numbered column of a foreign logbook record into display text. ReadFremdFeld picks one
 * of four binary layouts by the logbook's program name and hands the record bytes to that layout's
 * reader; the two sibling entry points share readSibling and differ in their offset tables and in
 * column 9. Each entry point clears the text first, so an unknown column or an invalid record
 * gives an empty string. Date columns also report through isDate and dayNumber; other columns
 * leave both untouched, so a caller that tests them has to preset them.
 */
#include "logbook/foreignreaders.h"

#include "logbook/callkeys.h"
#include "logbook/catalogue.h"
#include "logbook/formatting.h"
#include "logbook/packed_decoders.h"
#include "logbook/rowbytes.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_errors.h"
#include "text/texthelpers.h"

namespace quivel::logbook {

namespace rs = quivel::recordstore;

namespace {

constexpr std::string_view kDatePicture = "dd.mm.yyyy";
constexpr std::size_t kCallbookRecordSize = 333;

// For text stored without a length byte: in the DXLOG record column 4 fills bytes 7 to 19 and the
// next column starts at 20. A range that does not fit the record gives an empty string.
std::string chars(const RowBytes &r, std::size_t offset, uint8_t n) {
  if (!r.has(offset, n))
    return {};
  return text::CopyFixedToStr(r.data + offset, n);
}

// The reader of one layout: the record bytes copied out of the row record, the description
// (for the column types of FormatSpalteBasic) and the mask.
struct Fremd {
  // Offset 0 is the first byte behind the row record's fixed part, so the readers can use the
  // foreign layout's own offsets.
  RowBytes r;
  const TLogbuchDefRec &def;
  int32_t n;
  std::string_view mask;
  // These two refer to the caller's variables, which is why the const member datum can still set
  // them.
  bool &isDate;
  int32_t &dayNumber;

  std::string zahl(std::string_view picture, double v) const {
    return FormatZahl(picture, v, mask);
  }
  std::string text(std::string_view s) const { return FormatTextBasic(s, mask); }
  // The date found while formatting stays in a local and is dropped; only datum reports a date to
  // the caller.
  std::string spalte(std::string_view s) const {
    SpaltenDatum date;
    return FormatSpalteBasic(s, n, laBinaer, mask, date, def);
  }
  // Returns the text unchanged, without applying the mask, and parses it back with kDatePicture to
  // get the day number. isDate becomes true even when the text is empty.
  std::string datum(std::string s) const {
    isDate = true;
    dayNumber = rs::StringToDate(kDatePicture, s);
    return s;
  }
};

std::string readQw(const Fremd &f) {
  const RowBytes &r = f.r;
  switch (f.n) {
  case 1:
    return f.zahl("######", r.i32(0));
  case 2:
    return f.zahl("###", r.u8(4));
  case 3:
    return f.datum(DecodeQwDate(r.i32(5)));
  case 4:
    return f.spalte(DecodeQwTime(r.u16(9)));
  case 5:
    return f.spalte(DecodeQwTime(r.u16(11)));
  case 6:
    return f.text(r.str(13));
  case 7:
    return f.zahl("##########", r.u16(26));
  case 8:
    return f.zahl("##########", r.u16(28));
  case 9:
    return f.text(DecodeQwMode(r.u8(30)));
  case 10:
    return f.zahl("########.###", r.real48(31));
  case 11:
    return f.zahl("###", r.u8(37));
  case 12:
    return f.zahl("######", r.i32(38));
  case 13:
    return f.zahl("######", r.i32(42));
  default:
    return {};
  }
}

std::string readSwisslog(const Fremd &f) {
  const RowBytes &r = f.r;
  switch (f.n) {
  case 1:
    return f.text(r.str(0));
  case 2:
    return f.datum(DecodeSwissDate(r.u16(14)));
  case 3:
    return f.spalte(DecodeSwissTime(r.u16(16)));
  case 4:
    return f.spalte(DecodeSwissTime(r.u16(18)));
  case 5:
    return f.zahl("#####", r.i16(20));
  case 6:
    return f.text(r.str(22));
  case 7:
    return f.text(r.str(48));
  case 8:
    return f.text(r.str(56));
  case 9:
    return f.text(r.str(64));
  case 10:
    return f.text(r.str(70));
  case 11:
    // Columns 11, 12 and 14 are returned as stored; the mask has no effect on them.
    return text::CharToStr(r.ch(76));
  case 12:
    return text::CharToStr(r.ch(77));
  case 13:
    return f.text(r.str(78));
  case 14:
    return r.bytes(85, 4);
  case 15:
    return f.text(r.str(89));
  default:
    return {};
  }
}

std::string readWinlog(const Fremd &f) {
  const RowBytes &r = f.r;
  switch (f.n) {
  case 1:
    // Reads nothing from the record; the first bytes used are those of column 2 at offset 4.
    return DecodeEmpty();
  case 2:
    return f.text(r.str(4));
  case 3:
    return f.text(DecodeWinlogMode(r.u8(17)));
  case 4:
    return f.zahl("###", r.u8(18));
  case 5:
    return f.text(r.str(19));
  case 6:
    return f.text(r.str(23));
  case 7:
    return f.zahl("###", r.u8(27));
  default:
    return {};
  }
}

std::string readDxlog(const Fremd &f) {
  const RowBytes &r = f.r;
  switch (f.n) {
  case 1:
    // Here datum parses what spalte returns, so the day number comes from the already formatted
    // text.
    return f.datum(f.spalte(DecodeDxlogDate(r.u8(1), r.u8(2))));
  case 2:
    return f.spalte(DecodeDxlogTime(r.u8(3), r.u8(4)));
  case 3:
    return f.spalte(DecodeDxlogTime(r.u8(5), r.u8(6)));
  case 4:
    return f.text(chars(r, 7, 13));
  case 5:
    return f.text(DecodeDxlogFreq(r.u8(20), r.u8(21), r.u8(22)));
  case 6:
    // Columns 6 and 7 are both decoded from byte 23.
    return f.text(DecodeDxlogMode(r.u8(23)));
  case 7:
    return f.text(DecodeDxlogFlag(r.u8(23)));
  case 8:
    return f.text(DecodeDxlogRst(r.u8(24), r.u8(25)));
  case 9:
    return f.text(DecodeDxlogRst(r.u8(26), r.u8(27)));
  case 10:
    return f.text(chars(r, 28, 6));
  case 11:
    // Ends exactly at the record size: 34 + 15 = 49.
    return f.text(chars(r, 34, 15));
  default:
    return {};
  }
}

// The offsets of the 24 sibling columns in the VOREX98 and VOREX99 records (index n - 1).
struct SiblingOffsets {
  // The initialisers below are positional, so the member order must stay the column order 1 to 24.
  std::size_t call, datum, zeit, freq1, mode, rsts, rstr, name, qslvia, remarks, zende, freq2, sat,
      pow, loc, ant, trx, dok, special, eigloc, qth, qslr, qsls, dxcc;
};
constexpr SiblingOffsets kVorex98{8,   51,  55, 63,  82,  89, 100, 111, 153, 190, 59,  69,
                                  714, 333, 23, 344, 355, 37, 218, 229, 132, 217, 216, 255};
// The 0 for qslvia is no real offset: ReadVorex99Feld answers column 9 itself and must keep it
// away from readSibling.
constexpr SiblingOffsets kVorex99{4,   40,  44, 52,  71,  78, 89,  100, 0,   142, 48,  58,
                                  273, 212, 26, 223, 239, 19, 170, 181, 121, 169, 168, 196};

// A frequency of zero or less shows as ten blanks, not as an empty string.
std::string freqText(double v, std::string_view mask) {
  return v > 0 ? FormatZahl("#####,###", v, mask) : std::string(10, ' ');
}

// Columns 1 to 24 of an older sibling record, column 9 of VOREX99 excepted.
std::string readSibling(const RowBytes &r, const SiblingOffsets &o, bool vorex98, int32_t n,
                        std::string_view mask, bool &isDate, int32_t &dayNumber) {
  auto text = [&](std::size_t offset) { return FormatTextBasic(r.str(offset), mask); };
  switch (n) {
  case 1:
    return text(o.call);
  case 2: {
    // The record already holds a day number, so it goes to the caller as it is and only the text
    // depends on the mask.
    const int32_t day = r.i32(o.datum);
    isDate = true;
    dayNumber = day;
    return rs::FormatDate(DatumPicture(mask), day);
  }
  case 3:
    return rs::FormatTime(ZeitPicture(mask), r.i32(o.zeit));
  case 4:
    return freqText(r.real48(o.freq1), mask);
  case 5:
    return text(o.mode);
  case 6:
    return text(o.rsts);
  case 7:
    return text(o.rstr);
  case 8:
    return text(o.name);
  case 9:
    return text(o.qslvia);
  case 10:
    return text(o.remarks);
  case 11:
    return rs::FormatTime(ZeitPicture(mask), r.i32(o.zende));
  case 12:
    return freqText(r.real48(o.freq2), mask);
  case 13:
    return text(o.sat);
  case 14:
    return text(o.pow);
  case 15:
    return text(o.loc);
  case 16:
    return text(o.ant);
  case 17:
    return text(o.trx);
  case 18:
    return text(o.dok);
  case 19:
    return text(o.special);
  case 20:
    return text(o.eigloc);
  case 21:
    return text(o.qth);
  case 22:
    return text::CharToStr(r.ch(o.qslr));
  case 23:
    return text::CharToStr(r.ch(o.qsls));
  case 24:
    // The mask is applied to this column for VOREX98 only; VOREX99 returns the stored string.
    return vorex98 ? text(o.dxcc) : r.str(o.dxcc);
  default:
    return {};
  }
}

} // namespace

void ReadFremdFeld(const TLogbuchDefRec &def, const void *rowRecord, int32_t n,
                   std::string_view mask, bool &isDate, int32_t &dayNumber, std::string &text) {
  text.clear();
  const RowBytes row(rowRecord, LogbuchRecSize);
  const std::string_view program = def.Programm.view();
  std::size_t size = 0;
  std::string (*reader)(const Fremd &) = nullptr;
  // The name must match exactly, and each branch sets size and reader together because the offsets
  // in a reader assume that record size.
  if (program == "QW") {
    size = 58;
    reader = readQw;
  } else if (program == "SWISSLOG (DOS)") {
    size = 128;
    reader = readSwisslog;
  } else if (program == "WINLOG 2") {
    size = 28;
    reader = readWinlog;
  } else if (program == "DXLOG 6.8") {
    size = 49;
    reader = readDxlog;
  }
  if (reader == nullptr || !row.valid())
    return;
  const Fremd f{row.sub(LogbuchRecFixedSize, size), def, n, mask, isDate, dayNumber};
  // Conversion comes last, on the formatted text, and covers all columns of the four layouts; the
  // sibling readers below do not convert.
  text = text::OemToAnsiUmlaut(reader(f));
}

void ReadVorex98Feld(const void *record, int32_t n, std::string_view mask, bool &isDate,
                     int32_t &dayNumber, std::string &text) {
  text.clear();
  const RowBytes r(record, 721);
  if (!r.valid())
    return;
  text = readSibling(r, kVorex98, true, n, mask, isDate, dayNumber);
}

void ReadVorex99Feld(const void *record, int32_t n, std::string_view mask, bool &isDate,
                     int32_t &dayNumber, uint16_t, std::string &text) {
  text.clear();
  const RowBytes r(record, 293);
  if (!r.valid())
    return;
  if (n != 9) {
    text = readSibling(r, kVorex99, false, n, mask, isDate, dayNumber);
    return;
  }
  // Column 9 comes from the callbook, not from the QSO record. If it cannot be opened, the text
  // stays empty.
  if (!OpenVRXCBUCH())
    return;
  // Offset 4 is the call, as in kVorex99; the key made from it is padded to 10 for the search by
  // key 1.
  const std::string key = text::PadStr(MakeCallKey(r.str(4), true), 10);
  Dateien.VRXCBUCH.F->SearchRecord(1, key);
  // The outcome is checked right after the search, and the text is taken from the file's buffer
  // before the callbook is closed.
  if (rs::IfdErrorClass == 0) {
    const RowBytes cb(Dateien.VRXCBUCH.Buf, kCallbookRecordSize);
    text = FormatTextBasic(cb.str(85), mask);
  }
  // Reached whether or not the call was found, so each successful open is paired with a close.
  CloseVRXCBUCH();
}

} // namespace quivel::logbook
