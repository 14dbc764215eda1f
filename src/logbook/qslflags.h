#pragma once

// QSL-sent marking: the state of the QSL-sent field of the current QSO, and the change that
// marks a QSO as confirmed after a print run. The QSL characters themselves (received
// characters, sent marks, the characters added and removed after printing) are program-wide
// values of the field reader.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quivel::logbook {

struct TLogbuchDefRec;

// The QSL-sent state of a QSL-sent text of the sibling product's newer logbooks: a text of
// more than one character gives the first of 'J', 'N', 'S' (tested in this order) that it
// holds, or "" when it holds none; a text of one character gives it; the empty text gives the
// character 0 (a one-character string).
std::string QSLSentStatusOfText(std::string_view text);

// The QSL-sent text after printing: `added` appended unless the text holds it, then the first
// `removed` taken out ("J" -> "S", "N" -> "NS", "S" -> "S" with the defaults).
std::string MarkQSLSentText(std::string_view text, char added, char removed);

// The number of decimals of the frequencies in FormatQSOLine.
inline uint8_t FrequenzDezimalen = 4;

// The QSL-sent state of the current lsLogbuch QSO as one character: the QSL-sent byte of the
// sibling layouts, QSLSentStatusOfText of field 13 for "ZENTRELLA3" and "ZENTRELLA4"; "NOVAL"
// for the logbooks that keep none.
std::string GetQSLSentStatus();

// Whether the logbook of the description keeps a QSL-sent mark that MarkQSLSent sets: the
// sibling layouts and "ZENTRELLA3", "ZENTRELLA4" (those GetQSLSentStatus reads).
bool FuehrtQSLSent(const TLogbuchDefRec &def);

// Marks the current lsLogbuch QSO as QSL sent and stores its record: 'S' in the QSL-sent byte
// of the sibling layouts; MarkQSLSentText of field 13 with QslMarkAdded and QslMarkRemoved for
// "ZENTRELLA3" and "ZENTRELLA4". Other logbooks keep no mark: nothing happens. True when the
// record store reports no error (IfdErrorClass 0, cleared first); false as well when the mark
// could not be written (the item list would outgrow its record) or no logbook is open.
bool MarkQSLSent();
// The same for the current lsAuswahl QSO.
bool MarkQSLSentInAuswahl();

// The current QSO as one line: the fields or columns of the list positions (GetSpaltenFeldOf
// for the view flags) up to the first 0, each followed by ';' (semicolons) or a blank. The log
// check (46) only with a non-empty logCheck. Kind 9 reads the fields (frequencies with the
// mask "######," and FrequenzDezimalen '#'), other kinds the placeholder values. An end time
// a kind-9 QSO does not hold shows blank, as the label prints it; the sibling's binary records
// show theirs as the label prints them ("00:00" for 0, a blank time for -1). With mode 2, view
// flags 2 and blanks a call shorter than 8 characters is padded to 8; a longer one stays whole.
void FormatQSOLine(uint8_t mode, uint16_t viewFlags, bool semicolons, std::string &line,
                   std::string_view logCheck);
// Both forms of FormatQSOLine from one reading of the fields (either may be nil): a list of
// every QSO wants both, and each field is read and formatted once.
void FormatQSOLines(uint8_t mode, uint16_t viewFlags, std::string *blanks, std::string *semicolons,
                    std::string_view logCheck);
// The fields or columns of the list positions of the active logbook under the view flags, up
// to the first 0: what FormatQSOLines lists, found once for a list of many QSOs.
std::vector<int> QSOLineSpalten(uint16_t viewFlags);
// FormatQSOLines over those columns (QSOLineSpalten of the same view flags and logbook).
void FormatQSOLines(uint8_t mode, uint16_t viewFlags, const std::vector<int> &spalten,
                    std::string *blanks, std::string *semicolons, std::string_view logCheck);

} // namespace quivel::logbook
