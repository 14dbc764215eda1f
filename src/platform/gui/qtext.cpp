#include "platform/gui/qtext.h"

#include "platform/codepage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace quivel::platform {

QString toQString(const std::string &cp1252) {
  // Windows-1252 is Latin-1 but for 0x80-0x9F: a text without those bytes converts as Latin-1,
  // at once (a list of many entries converts each of them).
  if (std::none_of(cp1252.begin(), cp1252.end(), [](char c) {
        const auto b = static_cast<uint8_t>(c);
        return b >= 0x80 && b <= 0x9F;
      }))
    return QString::fromLatin1(cp1252.data(), static_cast<qsizetype>(cp1252.size()));
  static const std::array<char16_t, 256> zeichen = [] {
    std::array<char16_t, 256> t{};
    for (std::size_t b = 0; b < t.size(); ++b)
      t[b] = static_cast<char16_t>(cp1252ToUnicode(static_cast<uint8_t>(b)));
    return t;
  }();
  QString out(static_cast<qsizetype>(cp1252.size()), Qt::Uninitialized);
  QChar *d = out.data();
  for (char c : cp1252)
    *d++ = QChar(zeichen[static_cast<uint8_t>(c)]);
  return out;
}

std::string fromQString(const QString &text) {
  // At most one byte per character, written in place; the characters Windows-1252 shares with
  // Latin-1 are their own byte (a list of many entries converts each of them).
  const qsizetype n = text.size();
  std::string out(static_cast<std::size_t>(n), '\0');
  std::size_t k = 0;
  const QChar *d = text.constData();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = d[i];
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out[k++] = static_cast<char>(u);
      continue;
    }
    char32_t codePoint = u;
    if (c.isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
      codePoint = QChar::surrogateToUcs4(c, d[i + 1]);
      ++i;
    }
    const int byte = unicodeToCp1252(codePoint);
    out[k++] = byte < 0 ? '?' : static_cast<char>(byte);
  }
  out.resize(k);
  return out;
}

} // namespace quivel::platform
