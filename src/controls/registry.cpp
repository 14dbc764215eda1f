#include "controls/registry.h"

#include "text/texthelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>

#include <cstdlib>

namespace quivel::controls {

namespace {

std::string envOr(const char *name, const std::string &fallback) {
  const char *v = std::getenv(name);
  if (v != nullptr && *v != '\0')
    return v;
  return fallback;
}

// "Software\Velmora\Quivel\4" -> "Software/Velmora/Quivel/4": the INI file nests groups by '/'.
QString groupPath(const std::string &keyPath) {
  QString g = QString::fromStdString(text::ForwardSlashes(keyPath));
  while (g.startsWith(QLatin1Char('/')))
    g.remove(0, 1);
  while (g.endsWith(QLatin1Char('/')))
    g.chop(1);
  return g;
}

// A key exists when the hive's file holds any value or subkey below it.
bool keyExists(QSettings &s, const QString &group) {
  s.beginGroup(group);
  const bool exists = !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
  s.endGroup();
  return exists;
}

// One hive: true when the key exists; value receives the value (empty when missing).
bool readFromHive(const std::string &file, const std::string &keyPath, const std::string &valueName,
                  std::string &value) {
  if (!QFileInfo::exists(QString::fromStdString(file)))
    return false;
  QSettings s(QString::fromStdString(file), QSettings::IniFormat);
  if (s.status() != QSettings::NoError)
    return false;
  const QString group = groupPath(keyPath);
  if (!keyExists(s, group))
    return false;
  s.beginGroup(group);
  value = s.value(QString::fromStdString(valueName)).toString().toStdString();
  s.endGroup();
  return true;
}

bool writeToHive(const std::string &file, const std::string &keyPath, const std::string &valueName,
                 const std::string &value) {
  const QString path = QString::fromStdString(file);
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return false;
  QSettings s(path, QSettings::IniFormat);
  s.beginGroup(groupPath(keyPath));
  s.setValue(QString::fromStdString(valueName), QString::fromStdString(value));
  s.endGroup();
  s.sync();
  return s.status() == QSettings::NoError;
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
  if (readFromHive(UserRegistryFile(), keyPath, valueName, read) ||
      readFromHive(MachineRegistryFile(), keyPath, valueName, read)) {
    value = read;
    return !value.empty();
  }
  return false;
}

bool WriteRegString(const std::string &keyPath, const std::string &valueName,
                    const std::string &value) {
  return writeToHive(UserRegistryFile(), keyPath, valueName, value) ||
         writeToHive(MachineRegistryFile(), keyPath, valueName, value);
}

} // namespace quivel::controls
