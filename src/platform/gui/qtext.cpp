#include "platform/gui/qtext.h"

#include "platform/codepage.h"

namespace quivel::platform {

QString toQString(const std::string &cp1252) {
  // Written in place: a list of many entries converts each of them.
  QString out(static_cast<qsizetype>(cp1252.size()), Qt::Uninitialized);
  QChar *d = out.data();
  for (char c : cp1252)
    *d++ = QChar(static_cast<char16_t>(cp1252ToUnicode(static_cast<uint8_t>(c))));
  return out;
}

std::string fromQString(const QString &text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    char32_t codePoint = c.unicode();
    if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
      codePoint = QChar::surrogateToUcs4(c, text.at(i + 1));
      ++i;
    }
    const int byte = unicodeToCp1252(codePoint);
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return out;
}

} // namespace quivel::platform
