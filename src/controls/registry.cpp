#include "controls/registry.h"

#include "text/texthelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace quivel::controls {

namespace {

std::string envOr(const char *name, const std::string &fallback) {
  const char *v = std::getenv(name);
  if (v != nullptr && *v != '\0')
    return v;
  return fallback;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9')
    return u - '0';
  if (u >= 'a' && u <= 'f')
    return u - 'a' + 10;
  if (u >= 'A' && u <= 'F')
    return u - 'A' + 10;
  return -1;
}

// A path with '/' between its parts, none empty: "Software/Velmora/Quivel/4".
QString normalPath(const QString &path) {
  return path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// A key or section name as the file writes it, turned into a path: '\' separates the parts,
// "%XX" and "%UXXXX" stand for the letter of that number.
QString unescapeKey(std::string_view escaped) {
  const QString key = QString::fromUtf8(escaped.data(), qsizetype(escaped.size()));
  QString out;
  for (qsizetype i = 0; i < key.size(); ++i) {
    const QChar c = key.at(i);
    if (c == QLatin1Char('\\')) {
      out += QLatin1Char('/');
      continue;
    }
    if (c == QLatin1Char('%')) {
      const bool wide = i + 1 < key.size() && key.at(i + 1) == QLatin1Char('U');
      const qsizetype digits = wide ? 4 : 2;
      const qsizetype from = i + (wide ? 2 : 1);
      int code = 0;
      bool ok = from + digits <= key.size();
      for (qsizetype k = 0; ok && k < digits; ++k) {
        const int v = hexValue(key.at(from + k));
        ok = v >= 0;
        code = code * 16 + v;
      }
      if (ok) {
        out += QChar(char16_t(code));
        i = from + digits - 1;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// The other way: a path part as the file writes keys and section names.
std::string escapeKey(const QString &path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const QChar c : path) {
    const char16_t u = c.unicode();
    if (u == '/') {
      out += '\\';
    } else if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
               u == '_' || u == '-' || u == '.') {
      out += char(u);
    } else if (u <= 0xFF) {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += "%U";
      for (const int shift : {12, 8, 4, 0})
        out += kHex[(u >> shift) & 0xF];
    }
  }
  return out;
}

// The form the program writes a value in, the one earlier versions wrote as well: a leading
// '@' doubled, '"' and '\' and control characters escaped (a hex digit after a numeric escape
// escaped too, so that it does not run on), the whole in double quotes where it holds ',' ';'
// or '=' or begins or ends with a blank. Letters beyond ASCII stay as they are.
std::string escapeValue(const std::string &value) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto hexEscape = [](std::string &out, unsigned char c) {
    out += "\\x";
    if (c >= 16)
      out += kHex[c >> 4];
    out += kHex[c & 0xF];
  };
  const std::string s = !value.empty() && value.front() == '@' ? "@" + value : value;
  std::string out;
  bool quotes = false;
  bool escapeHexDigit = false;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ';' || c == ',' || c == '=')
      quotes = true;
    if (escapeHexDigit && isHexDigit(ch)) {
      hexEscape(out, c);
      continue;
    }
    escapeHexDigit = false;
    switch (c) {
    case '\0':
      out += "\\0";
      escapeHexDigit = true;
      break;
    case '\a':
      out += "\\a";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\v':
      out += "\\v";
      break;
    case '"':
    case '\\':
      out += '\\';
      out += ch;
      break;
    default:
      if (c <= 0x1F) {
        hexEscape(out, c);
        escapeHexDigit = true;
      } else {
        out += ch;
      }
    }
  }
  if (quotes || (!out.empty() && (out.front() == ' ' || out.back() == ' ')))
    out = '"' + out + '"';
  return out;
}

// Appends the letter of that number as UTF-8.
void appendUtf8(std::string &out, uint32_t code) {
  out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1).toStdString();
}

// The text with its double quotes dropped and its escapes resolved; nothing where an escape is
// not one the program writes.
std::optional<std::string> resolveEscapes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"')
      continue;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == text.size())
      return std::nullopt;
    switch (text[i]) {
    case 'a':
      out += '\a';
      break;
    case 'b':
      out += '\b';
      break;
    case 'f':
      out += '\f';
      break;
    case 'n':
      out += '\n';
      break;
    case 'r':
      out += '\r';
      break;
    case 't':
      out += '\t';
      break;
    case 'v':
      out += '\v';
      break;
    case '0':
      out += '\0';
      break;
    case '"':
    case '\\':
      out += text[i];
      break;
    case 'x': {
      uint32_t code = 0;
      std::size_t k = i + 1;
      for (; k < text.size() && isHexDigit(text[k]) && k < i + 5; ++k)
        code = code * 16 + uint32_t(hexValue(QChar::fromLatin1(text[k])));
      if (k == i + 1)
        return std::nullopt;
      appendUtf8(out, code);
      i = k - 1;
      break;
    }
    default:
      return std::nullopt;
    }
  }
  return out;
}

// What a value written in the program's form stood for: quotes dropped, escapes resolved. Only
// a text escapeValue gives back exactly is taken as that form; nothing for any other.
std::optional<std::string> unescapeValue(std::string_view text) {
  std::optional<std::string> resolved = resolveEscapes(text);
  if (!resolved)
    return std::nullopt;
  std::string &out = *resolved;
  if (!out.empty() && out.front() == '@') {
    // A value of the program never begins with a single '@' (that marks other kinds of value).
    if (out.size() < 2 || out[1] != '@')
      return std::nullopt;
    out.erase(0, 1);
  }
  if (escapeValue(out) != text)
    return std::nullopt;
  return resolved;
}

// A folder line written by hand as the earlier versions' reader took it, where that differs from
// its plain text: a value in double quotes without them (escapes inside resolved), and a note
// after the value (a ';' after the closing quote, or after a blank) dropped. Nothing for any
// other text: a ';' inside a name ("/a;b/") stays part of it.
std::optional<std::string> earlierReading(std::string_view text) {
  if (text.starts_with('"')) {
    std::size_t close = 1;
    while (close < text.size() && text[close] != '"')
      close += text[close] == '\\' ? 2 : 1;
    if (close >= text.size())
      return std::nullopt;
    const std::string_view rest = trimBlanks(text.substr(close + 1));
    if (!rest.empty() && !rest.starts_with(';'))
      return std::nullopt;
    const std::string_view inner = text.substr(1, close - 1);
    return resolveEscapes(inner).value_or(std::string(inner));
  }
  for (std::size_t i = 1; i < text.size(); ++i)
    if (text[i] == ';' && isBlank(text[i - 1]))
      return std::string(trimBlanks(text.substr(0, i)));
  return std::nullopt;
}

// The hive's file as its lines, each kept as it stands.
struct IniLine {
  std::string bytes;  // the line as in the file, with its line end
  QString path;       // a value line's key path ("Software/Velmora/Quivel/4/<name>")
  QString section;    // a section line's path
  std::size_t wert{}; // a value line: where the value begins (after the '=')
  bool isSection = false;
  bool isValue() const { return !path.isEmpty(); }
  // The value as it stands, blanks around it aside.
  std::string_view value() const {
    std::string_view v(bytes);
    v.remove_prefix(wert);
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r'))
      v.remove_suffix(1);
    return trimBlanks(v);
  }
};

std::vector<IniLine> parseIni(const std::string &bytes) {
  std::vector<IniLine> lines;
  QString section;
  for (std::size_t from = 0; from < bytes.size();) {
    const std::size_t nl = bytes.find('\n', from);
    const std::size_t to = nl == std::string::npos ? bytes.size() : nl + 1;
    IniLine line;
    line.bytes = bytes.substr(from, to - from);
    std::string_view text(line.bytes);
    if (from == 0 && text.starts_with("\xEF\xBB\xBF"))
      text.remove_prefix(3);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
      text.remove_suffix(1);
    text = trimBlanks(text);
    from = to;
    if (text.starts_with('[')) {
      const std::size_t close = text.find(']');
      QString name =
          unescapeKey(text.substr(1, close == std::string_view::npos ? text.npos : close - 1))
              .trimmed();
      // "[General]" holds the keys outside any group; "[%General]" a group of that name.
      if (name.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 &&
          !text.starts_with("[%"))
        name.clear();
      section = normalPath(name);
      line.isSection = true;
      line.section = section;
    } else if (!text.empty() && !text.starts_with(';')) {
      const std::size_t eq = text.find('=');
      if (eq != std::string_view::npos) {
        const QString key = unescapeKey(trimBlanks(text.substr(0, eq)));
        line.path = normalPath(section + QLatin1Char('/') + key);
        line.wert = std::size_t(text.data() - line.bytes.data()) + eq + 1;
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

QString groupPath(const std::string &keyPath) {
  return normalPath(QString::fromStdString(text::ForwardSlashes(keyPath)));
}

QString valuePath(const std::string &keyPath, const std::string &valueName) {
  return normalPath(groupPath(keyPath) + QLatin1Char('/') + QString::fromStdString(valueName));
}

std::optional<std::string> readBytes(const std::string &file) {
  QFile f(QString::fromStdString(file));
  if (!f.open(QIODevice::ReadOnly))
    return std::nullopt;
  const QByteArray all = f.readAll();
  return all.toStdString();
}

// One hive: true when the key exists there (the file holds a value or a subkey below it);
// value receives the value's text as it stands (empty when missing).
bool readFromHive(const std::string &file, const std::string &keyPath, const std::string &valueName,
                  std::string &value) {
  const std::optional<std::string> bytes = readBytes(file);
  if (!bytes)
    return false;
  const QString group = groupPath(keyPath) + QLatin1Char('/');
  const QString wanted = valuePath(keyPath, valueName);
  bool exists = false;
  value.clear();
  for (const IniLine &line : parseIni(*bytes)) {
    if (!line.isValue() || !line.path.startsWith(group))
      continue;
    exists = true;
    if (line.path == wanted)
      value = line.value();
  }
  return exists;
}

bool readValue(const std::string &keyPath, const std::string &valueName, std::string &value) {
  std::string read;
  if (readFromHive(UserRegistryFile(), keyPath, valueName, read) ||
      readFromHive(MachineRegistryFile(), keyPath, valueName, read)) {
    value = read;
    return true;
  }
  return false;
}

// The file with the value's line changed in place, or added at the end of its section (a new
// section at the file's end when there is none); nothing when the file already says so.
std::optional<std::string> withValue(const std::string &bytes, const std::string &keyPath,
                                     const std::string &valueName, const std::string &value) {
  std::vector<IniLine> lines = parseIni(bytes);
  const QString wanted = valuePath(keyPath, valueName);
  const std::string escaped = escapeValue(value);
  std::string joined;
  const auto join = [&lines, &joined] {
    for (const IniLine &line : lines)
      joined += line.bytes;
    return joined;
  };
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (it->path != wanted)
      continue;
    if (it->value() == escaped)
      return std::nullopt;
    const std::size_t end = it->bytes.find_last_not_of("\r\n") + 1;
    it->bytes = it->bytes.substr(0, it->wert) + escaped + it->bytes.substr(std::max(end, it->wert));
    return join();
  }
  // A new line: in the file's own line ends, under the key path's first part as its section.
  const std::string eol = bytes.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  const qsizetype slash = wanted.indexOf(QLatin1Char('/'));
  const QString section = wanted.left(slash);
  const std::string line = escapeKey(wanted.mid(slash + 1)) + "=" + escaped + eol;
  std::size_t after = lines.size(); // the last line with content of the section's last block
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].isSection)
      inSection = lines[i].section == section;
    if (inSection && lines[i].bytes.find_first_not_of(" \t\r\n") != std::string::npos)
      after = i;
  }
  if (after < lines.size()) {
    if (!lines[after].bytes.ends_with('\n'))
      lines[after].bytes += eol;
    IniLine neu;
    neu.bytes = line;
    lines.insert(lines.begin() + std::ptrdiff_t(after) + 1, std::move(neu));
    return join();
  }
  std::string out = bytes;
  if (!out.empty() && !out.ends_with('\n'))
    out += eol;
  if (!out.empty())
    out += eol;
  return out + "[" + escapeKey(section) + "]" + eol + line;
}

bool writeToHive(const std::string &file, const std::string &keyPath, const std::string &valueName,
                 const std::string &value) {
  const QString path = QString::fromStdString(file);
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return false;
  // The same lock as earlier versions took: the other program may write the file meanwhile.
  QLockFile lock(path + QStringLiteral(".lock"));
  if (!lock.tryLock(10000))
    return false;
  const std::optional<std::string> bytes = readBytes(file);
  if (!bytes && QFileInfo::exists(path))
    return false;
  const std::optional<std::string> changed =
      withValue(bytes.value_or(std::string()), keyPath, valueName, value);
  if (!changed)
    return true;
  // Written whole beside it and then put in its place: a kill leaves the old file or the new.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly))
    return false;
  out.write(changed->data(), qint64(changed->size()));
  return out.commit();
}

std::string firstDir(const std::string &list) {
  const auto colon = list.find(':');
  return colon == std::string::npos ? list : list.substr(0, colon);
}

} // namespace

std::string UserRegistryFile() {
  const char *home = std::getenv("HOME");
  const std::string base =
      envOr("XDG_CONFIG_HOME", std::string(home != nullptr ? home : "") + "/.config");
  return base + "/quivel/registry.ini";
}

std::string MachineRegistryFile() {
  std::string dir = firstDir(envOr("XDG_CONFIG_DIRS", "/etc/xdg"));
  if (dir.empty())
    dir = "/etc/xdg";
  return dir + "/quivel/registry.ini";
}

bool ReadRegString(const std::string &keyPath, const std::string &valueName, std::string &value) {
  std::string read;
  if (!readValue(keyPath, valueName, read))
    return false;
  value = unescapeValue(read).value_or(read);
  return !value.empty();
}

bool ReadRegFolderString(const std::string &keyPath, const std::string &valueName,
                         std::string &value) {
  std::string read;
  if (!readValue(keyPath, valueName, read))
    return false;
  if (std::optional<std::string> written = unescapeValue(read))
    value = std::move(*written);
  else
    value = earlierReading(read).value_or(read);
  return !value.empty();
}

bool ReadRegPlainString(const std::string &keyPath, const std::string &valueName,
                        std::string &value) {
  if (!readValue(keyPath, valueName, value))
    return false;
  return !value.empty();
}

bool WriteRegString(const std::string &keyPath, const std::string &valueName,
                    const std::string &value) {
  return writeToHive(UserRegistryFile(), keyPath, valueName, value) ||
         writeToHive(MachineRegistryFile(), keyPath, valueName, value);
}

} // namespace quivel::controls
