#pragma once

// The one conversion between the stored Windows-1252 text and Qt's QString. Everything
// below the GUI keeps Windows-1252 bytes; widgets get and give QString through these two.

#include <QString>

#include <string>

namespace quivel::platform {

// The Windows-1252 bytes as a QString (every byte maps to one character).
QString toQString(const std::string &cp1252);

// The QString as Windows-1252 bytes; a character the code page lacks becomes '?' (a
// surrogate pair counts as one character).
std::string fromQString(const QString &text);

} // namespace quivel::platform
