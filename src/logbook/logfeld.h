#pragma once

// Reading a field of the current QSO by its number (TLogFeld), whatever the kind of the active
// logbook, and the tests of the QSL marks in the QSL-received and QSL-sent fields.
//
// The reader turns the field number into the logbook's column (field map, column names, the
// default sibling columns), fetches the column's raw text through FormatPlatzhalter with an
// empty mask, and repairs the value: empty values are derived from other columns, the call is
// completed with prefix and suffix columns, a few fields are normalised. It never reports an
// error and changes no file, record or label.

#include "logbook/records.h"

#include <cstdint>
#include <string>

namespace quivel::logbook {

// The default sibling column of a field for "VOREX2000" and "ZENTRELLA"; 0 when none.
int GetDefaultSpalte(int field);

// The column of the field map of the description for a field (0 for fields without a slot);
// fields 14/16, 15/17 and 28/44 read the same slot.
int32_t FeldKarteSpalte(const TLogbuchDefRec &def, int field);

// The column of the description a field's value is read from before any repair (field map,
// default sibling column, the columns searched by name); 0 for none.
int32_t LogFeldSpalte(const TLogbuchDefRec &def, int field);

// The value of a field of the current QSO (view flags: bit 0 lsLogbuch, bits 1, 3, 7 lsAuswahl,
// bit 4 the alternative "VOREX2000"/"ZENTRELLA" buffer), cut to 255 characters. The mode byte
// is handed on to FormatPlatzhalter.
void ReadLogFeld(uint8_t mode, uint8_t field, uint16_t viewFlags, std::string &value);

// As ReadLogFeld; a record override replaces the row record of the set for the logbook kinds
// that store rows of columns.
void ReadLogFeldFrom(uint8_t mode, uint8_t field, uint16_t viewFlags, std::string &value,
                     const void *record);

// The same for a given logbook description (the key builders use the description that was in
// force when their file was opened).
std::string ReadLogFeldOf(const TLogbuchDefRec &def, uint8_t mode, uint8_t field,
                          uint16_t viewFlags, const void *record);

// ---- QSL marks ---------------------------------------------------------------------------

// Program-wide QSL characters: a field 12 holding any of the received characters counts as
// received; a field 13 holding any of the sent marks counts as sent. The settings may replace
// the characters added to and removed from field 13 after printing.
inline std::string QslReceivedChars = "JjYy";
inline std::string QslSentMarks = "JSLE";
inline char QslMarkAdded = 'S';
inline char QslMarkRemoved = 'J';

// The test of a QSL field's text: with a character c other than 0, c when the text holds it;
// with 0, 'J' when field 12 holds a received character or field 13 a sent mark; else 0.
char QSLFlagOf(uint8_t field, std::string_view text, char c);

// QSLFlagOf the field as ReadLogFeld reads it.
char HasQSLFlag(uint8_t mode, uint8_t field, uint16_t viewFlags, char c);
// The same with a record override (ReadLogFeldFrom).
char HasQSLFlagFrom(uint8_t mode, uint8_t field, uint16_t viewFlags, char c, const void *record);

} // namespace quivel::logbook
