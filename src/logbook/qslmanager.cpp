/*
 * Finds the QSL manager for the current QSO's call. The call is cut out of the open record buffers
 * in a way that depends on the logbook kind, padded to the key form of the two lists, and searched
 * in KEVAQSLO first, then in KEVAQSLM when that gave no manager. A search leaves its hit in the
 * catalogue's shared buffer, so the manager is taken from there before the list is closed. Failure
 * shows as an empty string, not as an error.
 */
#include "logbook/qslmanager.h"

#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/logfeld.h"
#include "logbook/rowfields.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

namespace quivel::logbook {

namespace rs = quivel::recordstore;

namespace {

std::string trimmed(std::string_view s) {
  return rs::TrimStr(s);
}

// The call column of a separated text, as it stands. A column after a separator that ends the
// text is an empty call: the neighbouring column is never taken for it.
std::string separatedCall(std::string_view text, char separator, int c) {
  return SeparatedField(text, separator, c).value_or(std::string());
}

// The call as the manager lookup reads it from the buffers of a set.
std::string callOf(const TLogbuchDefRec &def, bool auswahl) {
  const uint16_t flags = auswahl ? lsAuswahl : lsLogbuch;
  const LogbuchPuffer buffers = LogbuchPufferFuer(def, flags, nullptr);
  const RowBytes &row = buffers.row;
  const int32_t c = FeldKarteSpalte(def, lfCall);
  switch (def.Art) {
  case laDBase: {
    if (c < 1)
      return {};
    const uint8_t width = SpaltenBreite(def, c);
    const auto bytes = DbfSpalte(def, row, c, width);
    return bytes ? text::CopyFixedToStr(bytes->data(), width) : std::string();
  }
  case laTextGetrennt:
    if (c < 1 || !row.valid())
      return {};
    return separatedCall(RowLine(row), def.Trennzeichen, c);
  case laTextFest: {
    if (c < 1 || c > 52 || !row.valid())
      return {};
    const std::string line = RowLine(row);
    // The column begins after the widths of the columns before it: with widths 10 and 8, a call in
    // column 3 starts at offset 18. A line that ends at or before that offset holds no call.
    std::size_t start = 0;
    for (int i = 1; i < c; ++i)
      start += SpaltenBreite(def, i);
    if (start >= line.size())
      return {};
    return trimmed(std::string_view(line).substr(start, SpaltenBreite(def, c)));
  }
  case laBinaer: {
    // The offsets below count from kRowDataOffset, not from the start of the row; the program name
    // decides which of them holds the call.
    const RowBytes raw = row.sub(kRowDataOffset, kRowDataSize);
    const std::string_view program = def.Programm.view();
    if (program == "QW")
      return trimmed(raw.str(13));
    if (program == "SWISSLOG (DOS)")
      return trimmed(raw.str(0));
    if (program == "WINLOG 2")
      return trimmed(raw.str(4));
    if (program == "DXLOG 6.8") {
      if (!raw.has(7, 13))
        return {};
      return text::CopyFixedToStr(raw.data + 7, 13);
    }
    return {};
  }
  case laDatenbank: {
    // This kind takes the call from the sibling buffer at an offset fixed by the layout, so
    // neither the row nor the column number c plays a part.
    const RowBytes &rec = buffers.sibling;
    switch (LayoutOf(def)) {
    case LogbuchLayout::Vorex98:
      return trimmed(rec.str(8));
    case LogbuchLayout::Vorex99:
    case LogbuchLayout::Kqso2000:
      return trimmed(rec.str(4));
    case LogbuchLayout::Zeilen:
      break;
    }
    return {};
  }
  case laEingabeDatei: {
    if (c < 1)
      return {};
    const auto field = EingabeSpalte(row, c);
    if (!field || field->empty())
      return {};
    return text::CopyFixedToStr(field->data(), static_cast<uint8_t>(field->size()));
  }
  case laAdif:
    if (c < 1 || !row.valid())
      return {};
    return separatedCall(RowAdifText(row), def.Trennzeichen, c);
  case laZentrellaLogbuch: {
    std::string call;
    ReadLogFeld(2, lfCall, flags, call);
    return call;
  }
  default:
    return {};
  }
}

} // namespace

std::string ExtractQSLViaText(std::string_view text) {
  std::size_t p = text.find("via");
  if (p == std::string_view::npos)
    p = text.find("VIA");
  if (p == std::string_view::npos)
    return {};
  // Trimming comes before the search for a blank. Untrimmed, the rest of "via QQ9AB direct" would
  // start with a blank, and the cut after the first blank would leave just that blank.
  std::string s = trimmed(text.substr(p + 3));
  const std::size_t blank = s.find(' ');
  if (blank != std::string::npos)
    s.resize(blank + 1);
  return s;
}

void ExtractQSLVia(std::string &result) {
  const RowBytes rec(Dateien.KEVAQSLO.Buf, sizeof(TQSLMQQRec));
  result = rec.valid() ? ExtractQSLViaText(rec.str(offsetof(TQSLMQQRec, Text))) : std::string();
}

std::string QSLManagerCall(bool auswahl) {
  const TLogbuchDefRec *def = AktLogbuch();
  return def != nullptr ? callOf(*def, auswahl) : std::string();
}

void FindQSLManager(bool auswahl, std::string &result) {
  result.clear();
  const std::string call = QSLManagerCall(auswahl);
  if (call.empty())
    return;
  const std::string key = text::PadStr(call, 12);
  if (OpenKEVAQSLO()) {
    Dateien.KEVAQSLO.F->SearchRecord(1, key);
    if (rs::IfdErrorClass == 0)
      ExtractQSLVia(result);
    CloseKEVAQSLO();
  }
  // The result is still empty here when KEVAQSLO did not open, when the search in it failed, or
  // when the text found names no manager.
  if (result.empty() && OpenKEVAQSLM()) {
    Dateien.KEVAQSLM.F->SearchRecord(1, key);
    if (rs::IfdErrorClass == 0) {
      const RowBytes rec(Dateien.KEVAQSLM.Buf, sizeof(TQSLMRec));
      result = rec.str(offsetof(TQSLMRec, Via));
    }
    CloseKEVAQSLM();
  }
}

} // namespace quivel::logbook
