#include "logbook/qslflags.h"

#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logfeld.h"
#include "logbook/platzhalter.h"
#include "logbook/rowbytes.h"
#include "logbook/siblingkeys.h"
#include "logbook/writefield.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"
#include "text/zellen.h"

#include <algorithm>
#include <cstring>

namespace quivel::logbook {

std::string QSLSentStatusOfText(std::string_view text) {
  if (text.size() > 1) {
    for (const char c : {'J', 'N', 'S'})
      if (text.find(c) != std::string_view::npos)
        return std::string(1, c);
    return {};
  }
  return std::string(1, text.empty() ? '\0' : text[0]);
}

std::string MarkQSLSentText(std::string_view text, char added, char removed) {
  std::string out(text);
  if (out.find(added) == std::string::npos)
    out.push_back(added);
  if (const std::size_t at = out.find(removed); at != std::string::npos)
    out.erase(at, 1);
  return out;
}

namespace {

// The QSL-sent byte of a sibling layout: 216 in the 721-byte records, 168 in the others.
std::size_t qslSentByte(LogbuchLayout layout) {
  return layout == LogbuchLayout::Vorex98 ? 216 : 168;
}

bool isNewerSiblingLogbook(std::string_view program) {
  return program == "ZENTRELLA3" || program == "ZENTRELLA4";
}

bool markQSLSentIn(uint16_t set) {
  recordstore::IfdErrorClass = 0;
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr)
    return false;
  const LogbuchLayout layout = LayoutOf(*def);
  recordstore::TIFDFile *f = GetLogbuchFile(2, set);
  if (layout != LogbuchLayout::Zeilen) {
    if (f == nullptr || f->RecordBuffer() == nullptr)
      return false;
    static_cast<uint8_t *>(f->RecordBuffer())[qslSentByte(layout)] = 'S';
    f->PutRecord();
  } else if (isNewerSiblingLogbook(def->Programm.view())) {
    if (f == nullptr || f->RecordBuffer() == nullptr)
      return false;
    std::string text;
    ReadLogFeld(2, lfQslSent, set, text);
    // A write that did not happen must not be reported as a mark set.
    if (!WriteLogFeld(2, lfQslSent, set, MarkQSLSentText(text, QslMarkAdded, QslMarkRemoved)))
      return false;
    int32_t length = 0;
    std::memcpy(&length, static_cast<uint8_t *>(f->RecordBuffer()) + 8, 4);
    length = std::clamp<int32_t>(length, 0, static_cast<int32_t>(LogbuchRecSize - 23));
    f->SetVarRecLength(static_cast<uint16_t>(length + 23));
    f->PutRecord();
  }
  return recordstore::IfdErrorClass == 0;
}

} // namespace

std::string GetQSLSentStatus() {
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr)
    return "NOVAL";
  const LogbuchLayout layout = LayoutOf(*def);
  if (layout != LogbuchLayout::Zeilen) {
    recordstore::TIFDFile *f = GetLogbuchFile(2, lsLogbuch);
    const uint8_t *rec = f != nullptr ? static_cast<const uint8_t *>(f->RecordBuffer()) : nullptr;
    return std::string(1, rec != nullptr ? static_cast<char>(rec[qslSentByte(layout)]) : '\0');
  }
  if (isNewerSiblingLogbook(def->Programm.view())) {
    std::string text;
    ReadLogFeld(2, lfQslSent, lsLogbuch, text);
    return QSLSentStatusOfText(text);
  }
  return "NOVAL";
}

bool FuehrtQSLSent(const TLogbuchDefRec &def) {
  return LayoutOf(def) != LogbuchLayout::Zeilen || isNewerSiblingLogbook(def.Programm.view());
}

bool MarkQSLSent() {
  return markQSLSentIn(lsLogbuch);
}

bool MarkQSLSentInAuswahl() {
  return markQSLSentIn(lsAuswahl);
}

std::vector<int> QSOLineSpalten(uint16_t viewFlags) {
  std::vector<int> spalten;
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr)
    return spalten;
  for (int pos = 1; pos <= 52; ++pos) {
    const int n = GetSpaltenFeldOf(*def, pos, viewFlags);
    if (n == 0)
      break;
    spalten.push_back(n);
  }
  return spalten;
}

void FormatQSOLines(uint8_t mode, uint16_t viewFlags, std::string *blanks, std::string *semicolons,
                    std::string_view logCheck) {
  FormatQSOLines(mode, viewFlags, QSOLineSpalten(viewFlags), blanks, semicolons, logCheck);
}

void FormatQSOLines(uint8_t mode, uint16_t viewFlags, const std::vector<int> &spalten,
                    std::string *blanks, std::string *semicolons, std::string_view logCheck) {
  if (blanks != nullptr)
    blanks->clear();
  if (semicolons != nullptr)
    semicolons->clear();
  const TLogbuchDefRec *def = AktLogbuch();
  if (def == nullptr)
    return;
  const bool kind9 = def->Art == laZentrellaLogbuch;
  // The row is read once for all its columns: a listing formats many rows.
  const ZeilenSpalten zeile(*def, viewFlags);
  // The column that holds the call: kind 9 lists its fields by number, the other kinds their
  // columns, of which the field map names the call's (the sibling's older logbooks keep it in
  // column 1 where the map names none).
  int32_t rufSpalte = kind9 ? lfCall : FeldKarteSpalte(*def, lfCall);
  if (rufSpalte == 0 && def->Art == laDatenbank)
    rufSpalte = GetDefaultSpalte(lfCall);
  for (const int n : spalten) {
    std::string text;
    if (n == lfLogCheck) {
      if (logCheck.empty())
        continue;
      if (kind9) {
        ReadLogFeld(mode, lfLogCheck, viewFlags, text);
      } else {
        text = RowBytes(Dateien.KQSO2000Auswahl.Buf, kSiblingQsoRecordSize).str(19);
      }
    } else if (!kind9) {
      // The sibling's binary records keep the end time as seconds, where 0 is midnight as well
      // as the value a QSO without one holds: the line shows what the label prints, "00:00"
      // for 0 and a blank time for -1, and no guess which of the two a 0 means.
      text = zeile.spalte(n);
    } else {
      ReadLogFeld(mode, static_cast<uint8_t>(n == lfTimeOn ? lfTimeOnAlt : n), viewFlags, text);
      // The field reader gives "00:00" for a QSO that holds no end time; the list shows it
      // blank, as the print does.
      if (n == lfTimeOff) {
        const std::string gehalten = zeile.spalte(lfTimeOff);
        if (gehalten.find_first_of("0123456789") == std::string::npos)
          text.clear();
      }
      if (n == lfFreq || n == lfFreqRx)
        text = recordstore::FormatReal("######," + std::string(FrequenzDezimalen, '#'),
                                       text::StrToRealDe(text));
    }
    if (semicolons != nullptr)
      text::AppendZelle(*semicolons, text);
    if (blanks != nullptr) {
      // The calls line up in a column of 8; a longer call stays whole, or two calls that differ
      // after the eighth letter would read alike and a search for the whole call find none.
      if (mode == 2 && viewFlags == 2 && n == rufSpalte && text.size() < 8)
        text = text::PadStr(text, 8);
      *blanks += text;
      *blanks += ' ';
    }
  }
}

void FormatQSOLine(uint8_t mode, uint16_t viewFlags, bool semicolons, std::string &line,
                   std::string_view logCheck) {
  FormatQSOLines(mode, viewFlags, semicolons ? nullptr : &line, semicolons ? &line : nullptr,
                 logCheck);
}

} // namespace quivel::logbook
