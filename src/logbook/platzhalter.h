#pragma once

// Placeholder values: the text that a placeholder of a label shows for the current QSO. The
// value of one column of the active logbook, read from the current record in the layout of the
// logbook's kind and shaped by the placeholder's output mask; or, for the own-station tokens,
// a field of the settings record; or, for "__QSLManager__", the QSL manager of the QSO's call;
// or, for column 100, the copy number of the print run. The same call tells whether the value
// is a date and gives its day number.

#include "logbook/records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quivel::logbook {

// The copy counter of the print run: while copy k (from 1) of a label is being filled it holds
// k - 1. The print run sets it; column 100 prints it.
inline int32_t KopieNummer = 0;

// The token of the QSL-manager placeholder (compared exactly).
inline constexpr std::string_view QSLManagerToken = "__QSLManager__";

// The value of column n (kinds 1 to 4, 6, 7: a column of the column table; kind 5: a sibling
// column; kind 9: a TLogFeld number; 100: the copy number) of the current QSO under the mask.
// The view flags choose the record buffers (bit 1, 3 or 7: the copy file's; bit 4 the
// alternative buffer of the "VOREX2000"/"ZENTRELLA" file); a given record replaces the row
// record. isDate is set false first and true when a date was read, dayNumber is written only
// then (-1 when the date could not be read). The mode byte takes no part.
void FormatPlatzhalter(uint8_t mode, int32_t n, std::string_view mask, uint16_t viewFlags,
                       bool &isDate, int32_t &dayNumber, const void *record, std::string &text);

// FormatPlatzhalter for a given logbook description.
std::string FormatPlatzhalterOf(const TLogbuchDefRec &def, int32_t n, std::string_view mask,
                                uint16_t viewFlags, bool &isDate, int32_t &dayNumber,
                                const void *record);

// The columns of the current row record, each as FormatPlatzhalterOf gives it without a mask,
// for a listing that wants all columns of many rows: a delimited, fixed-width or ADIF row's text
// is read once, and a delimited one split once, for all its columns, not once per column. For
// the other kinds each column is read as FormatPlatzhalterOf reads it.
class ZeilenSpalten {
public:
  ZeilenSpalten(const TLogbuchDefRec &def, uint16_t viewFlags);
  // The fields point into the object's own text.
  ZeilenSpalten(const ZeilenSpalten &) = delete;
  ZeilenSpalten &operator=(const ZeilenSpalten &) = delete;
  std::string spalte(int32_t n) const;

private:
  const TLogbuchDefRec &def_;
  uint16_t viewFlags_;
  bool gelesen_ = false; // the row's text is read (and split, for a delimited one)
  std::string text_;
  std::vector<std::string> geteilt_;     // the fields of a line with a text qualifier
  std::vector<std::string_view> felder_; // the fields, in text_ or in geteilt_
};

// True when the token is one of the own-station tokens ("__EigCALL__", "__EigName__", ...);
// value is then the settings record's field cut to maxLen characters (empty when the settings
// file cannot be opened or holds no record). False, with an empty value, for any other text.
// The settings file is opened and closed on every call.
bool GetEigPlatzhalter(std::string_view token, std::string &value, uint8_t maxLen);

} // namespace quivel::logbook
