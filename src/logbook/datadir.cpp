#include "logbook/datadir.h"

#include "controls/dialoghelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/registry.h"
#include "platform/dienst.h"
#include "platform/files.h"
#include "platform/gui/qtext.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"
#include "text/texthelpers.h"

#include <QLabel>
#include <QProgressBar>

#include <filesystem>
#include <system_error>

namespace quivel::logbook {

namespace rs = quivel::recordstore;

namespace {

// What differs between the search for our own data and the sibling's.
struct SearchKind {
  std::string &cache;
  const char *marker;
  const char *regKey;
  const char *documentsSubfolder; // "Quivel 4", "Zentrella 4"
  const char *caption;
  bool doubleSeparatorAfterRegistryValue;
  bool ownData; // failure falls back to a folder of our own
};

// A folder of the file system as a path prefix: "/" at its end unless it has one. Its name stands
// as it is: a folder named "Daten\\" or "C:" is no Windows path, and files go into it.
std::string withSeparator(std::string dir) {
  if (!dir.empty() && dir.back() != '/')
    dir += '/';
  return dir;
}

bool markerIn(const std::string &dir, const char *marker) {
  return platform::fileExists(dir + marker) == 0;
}

std::string workingDirectory() {
  std::error_code ec;
  const auto cwd = std::filesystem::current_path(ec);
  return ec ? std::string() : cwd.string();
}

// A folder as the message windows name it (Windows-1252 text).
std::string ordnerText(const std::string &dir) {
  return platform::fromQString(QString::fromStdString(dir));
}

// A folder that exists and holds nothing: the only kind, besides one that does not exist yet, a
// new data folder is made in. A folder with files of any kind is the user's.
bool leererOrdner(const std::string &dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec) && std::filesystem::is_empty(dir, ec) && !ec;
}

bool fehlenderOrdner(const std::string &dir) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(dir, ec);
  return status.type() == std::filesystem::file_type::not_found;
}

// Makes a new data folder from the seed where the user asked for it; the settings name it from
// now on. False, told, when it could not be made.
bool neuerDatenordner(SearchKind &kind, const std::string &folder, std::string &dir) {
  std::string fehler;
  if (!platform::Dienst(dataDirHooks().neuerDatenordner, "DataDirHooks.neuerDatenordner", folder,
                        fehler)) {
    platform::Dienst(dataDirHooks().showFehler, "DataDirHooks.showFehler",
                     "Der neue Datenordner \"" + ordnerText(folder) +
                         "\" konnte nicht angelegt werden: " + ordnerText(fehler));
    return false;
  }
  controls::WriteRegString(kind.regKey, DatenverzeichnisValue, folder);
  kind.cache = folder;
  dir = folder;
  return true;
}

// The sibling's data: the user's choice or nothing; the sibling's files are never made here.
void searchSibling(SearchKind kind, const std::string &startDir, std::string &dir) {
  const std::string documents = controls::DocumentsFolder();
  kind.cache = documents;
  platform::Dienst(dataDirHooks().showHinweisWeiter, "DataDirHooks.showHinweisWeiter", kind.caption,
                   "Datenbank nicht gefunden",
                   "Beim Start des Programms wurde die Datenbank nicht im Ordner \"" + startDir +
                       "\" gefunden. Geben Sie im folgenden Dialog an, wo sich die Daten des "
                       "Programms befinden.");
  std::string chosenFolder = kind.cache;
  const bool chosen =
      controls::BrowseForFolder("Ordner w\xE4hlen:", "", chosenFolder, false, false, false);
  kind.cache = withSeparator(chosen ? chosenFolder : kind.cache);
  if (chosen && markerIn(kind.cache, kind.marker)) {
    controls::WriteRegString(kind.regKey, DatenverzeichnisValue, kind.cache);
    dir = kind.cache;
    return;
  }
  platform::Dienst(dataDirHooks().showFehler, "DataDirHooks.showFehler", "Daten nicht gefunden!");
  dir.clear();
}

void search(SearchKind kind, std::string startDir, std::string &dir) {
  if (!startDir.empty())
    startDir = withSeparator(startDir);

  dir = kind.cache;
  if (!kind.cache.empty())
    return;

  // An empty start directory means the working directory; its absolute form is cached, so
  // that the directory found is never mistaken for "none".
  const std::string startProbe = startDir.empty() ? withSeparator(workingDirectory()) : startDir;
  if (markerIn(startProbe, kind.marker)) {
    kind.cache = startProbe;
    dir = kind.cache;
    return;
  }

  std::string value;
  // The folder the settings name and that does not hold the data (a disk not mounted, a folder
  // moved): the user is told of it and chooses; no other folder is taken in its place unasked.
  std::string missingNamed;
  if (controls::ReadRegFolderString(kind.regKey, DatenverzeichnisValue, value)) {
    // Paths kept in the registry may have been written with backslashes.
    value = text::StoredPath(value);
    const std::string candidate =
        kind.doubleSeparatorAfterRegistryValue ? value + "/" : withSeparator(value);
    if (markerIn(candidate, kind.marker)) {
      kind.cache = candidate;
      dir = kind.cache;
      return;
    }
    if (kind.ownData)
      missingNamed = value;
  }

  const std::string documents = controls::DocumentsFolder();
  const std::string ownFolder = withSeparator(documents) + kind.documentsSubfolder + "/";
  if (!documents.empty() && missingNamed.empty()) {
    kind.cache = ownFolder;
    if (markerIn(kind.cache, kind.marker)) {
      dir = kind.cache;
      return;
    }
  }
  kind.cache.clear();
  if (!kind.ownData) {
    searchSibling(kind, startDir, dir);
    return;
  }

  // Where the data was looked for, for the messages.
  const std::string gesucht =
      missingNamed.empty()
          ? "\"" + ordnerText(startDir) + "\"" +
                (documents.empty() ? std::string() : " und \"" + ordnerText(ownFolder) + "\"")
          : "\"" + ordnerText(missingNamed) + "\"";
  platform::Dienst(dataDirHooks().showHinweisWeiter, "DataDirHooks.showHinweisWeiter", kind.caption,
                   "Datenbank nicht gefunden",
                   "Beim Start des Programms wurde die Datenbank nicht im Ordner \"" +
                       ordnerText(missingNamed.empty() ? startDir : missingNamed) +
                       "\" gefunden. Geben Sie im folgenden Dialog an, wo sich die Daten des "
                       "Programms befinden.");

  // A folder is taken only where it holds the data. Any other folder stays as it is, unless the
  // user asks for a new data folder in it, which only an empty folder can become.
  for (;;) {
    std::string chosenFolder = documents;
    if (!controls::BrowseForFolder("Ordner w\xE4hlen:", "", chosenFolder, false, false, true))
      break;
    const std::string folder = withSeparator(chosenFolder);
    if (markerIn(folder, kind.marker)) {
      controls::WriteRegString(kind.regKey, DatenverzeichnisValue, folder);
      kind.cache = folder;
      dir = folder;
      return;
    }
    if (leererOrdner(folder)) {
      if (platform::Dienst(dataDirHooks().askJaNein, "DataDirHooks.askJaNein", kind.caption,
                           "Neuer Datenordner",
                           "Der Ordner \"" + ordnerText(folder) +
                               "\" ist leer und enth\xE4lt keine Daten des Programms. Soll in "
                               "ihm ein neuer Datenordner mit den mitgelieferten Daten angelegt "
                               "und von nun an verwendet werden?") &&
          neuerDatenordner(kind, folder, dir))
        return;
      continue;
    }
    platform::Dienst(dataDirHooks().showHinweis, "DataDirHooks.showHinweis", kind.caption,
                     "Keine Daten in diesem Ordner",
                     "Der Ordner \"" + ordnerText(folder) +
                         "\" enth\xE4lt die Daten des Programms nicht: ihm fehlt die Datei " +
                         kind.marker +
                         ". W\xE4hlen Sie den Ordner, in dem die Daten liegen, oder einen leeren "
                         "Ordner f\xFCr einen neuen Datenordner.");
  }

  // Cancelled: the program does not run on a database it would make empty. The user may ask
  // for a new data folder where a first start makes it, while nothing is there.
  if (!documents.empty() && (fehlenderOrdner(ownFolder) || leererOrdner(ownFolder)) &&
      platform::Dienst(dataDirHooks().askJaNein, "DataDirHooks.askJaNein", kind.caption,
                       "Neuer Datenordner",
                       "Soll der neue Datenordner \"" + ordnerText(ownFolder) +
                           "\" mit den mitgelieferten Daten angelegt und von nun an verwendet "
                           "werden? Mit \"Nein\" wird das Programm beendet.") &&
      neuerDatenordner(kind, ownFolder, dir))
    return;
  platform::Dienst(dataDirHooks().showFehler, "DataDirHooks.showFehler",
                   "Daten nicht gefunden! Das Programm wird beendet. Gesucht wurde in " + gesucht +
                       ". Liegen die Daten auf einer Platte, die noch nicht eingebunden ist, "
                       "binden Sie sie ein und starten Sie das Programm erneut. Liegen sie in "
                       "einem anderen Ordner, w\xE4hlen Sie ihn beim n\xE4"
                       "chsten Start (er "
                       "enth\xE4lt die Datei " +
                       kind.marker + ") oder tragen Sie ihn in der Datei \"" +
                       ordnerText(controls::UserRegistryFile()) +
                       "\" in die Zeile \"Velmora\\Quivel\\4\\Datenverzeichnis=\" ein.");
  dir.clear();
}

} // namespace

void DataDirHooks::reset() {
  showHinweisWeiter = nullptr;
  showFehler = nullptr;
  showHinweis = nullptr;
  askJaNein = nullptr;
  neuerDatenordner = nullptr;
}

DataDirHooks &dataDirHooks() {
  static DataDirHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("logbook", DataDirHooks, dataDirHooks, showHinweisWeiter, showFehler,
                   showHinweis, askJaNein, neuerDatenordner);

void FindDatenverzeichnis(const std::string &StartDir, std::string &Dir) {
  search(
      {rs::GefundenerDatenPfad, QuivelMarkerFile, QuivelRegKey, "Quivel 4", "Quivel", true, true},
      StartDir, Dir);
}

void FindZentrellaDatenverzeichnis(const std::string &ExeDir, std::string &Dir) {
  search({ZentrellaDatenPfad, ZentrellaMarkerFile, ZentrellaRegKey, "Zentrella 4", "Zentrella",
          false, false},
         ExeDir, Dir);
}

void ResetDatenverzeichnisCaches() {
  rs::GefundenerDatenPfad.clear();
  ZentrellaDatenPfad.clear();
}

void ShowIndexaufbau(const std::string &Name, uint8_t Phase, int32_t Third, int32_t Count, int32_t,
                     int32_t, const void *) {
  QProgressBar *bar = controls::GetFortschrittBar();
  if (bar == nullptr)
    return;
  QLabel *label = controls::GetFortschrittLabel();
  QLabel *notice = controls::mainWindowParts().noticeLabel;
  switch (Phase) {
  case 0:
    if (label != nullptr) {
      const std::string caption = (" Indexaufbau Datei: " + Name.substr(0, 40)).substr(0, 60) + " ";
      label->setText(platform::toQString(caption));
      label->show();
    }
    bar->setMinimum(0);
    bar->setMaximum(1000);
    bar->show();
    if (label != nullptr)
      label->repaint();
    if (controls::NeueOberflaeche && notice != nullptr)
      notice->hide();
    break;
  case 1:
    if (Third != 0 || Count < 100 || Count % 100 == 0)
      bar->setValue(Count % 1000);
    break;
  case 2:
    if (label != nullptr) {
      label->clear();
      label->hide();
    }
    bar->hide();
    if (controls::NeueOberflaeche && notice != nullptr)
      notice->show();
    break;
  default:
    break;
  }
}

} // namespace quivel::logbook
