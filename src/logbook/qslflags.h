#pragma once

// QSL-sent marking: the state of the QSL-sent field of the current QSO, and the change that
// marks a QSO as confirmed after a print run. The QSL characters themselves (received
// characters, sent marks, the characters added and removed after printing) are program-wide
// values of the field reader.

#include <string>
#include <string_view>

namespace quivel::logbook {

// The QSL-sent state of a QSL-sent text of the sibling product's newer logbooks: a text of
// more than one character gives the first of 'J', 'N', 'S' (tested in this order) that it
// holds, or "" when it holds none; a text of one character gives it; the empty text gives the
// character 0 (a one-character string).
std::string QSLSentStatusOfText(std::string_view text);

// The QSL-sent text after printing: `added` appended unless the text holds it, then the first
// `removed` taken out ("J" -> "S", "N" -> "NS", "S" -> "S" with the defaults).
std::string MarkQSLSentText(std::string_view text, char added, char removed);

} // namespace quivel::logbook
