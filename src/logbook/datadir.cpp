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

  kind.cache = documents;
  platform::Dienst(
      dataDirHooks().showHinweisWeiter, "DataDirHooks.showHinweisWeiter", kind.caption,
      "Datenbank nicht gefunden",
      "Beim Start des Programms wurde die Datenbank nicht im Ordner \"" +
          (missingNamed.empty() ? startDir : missingNamed) +
          "\" gefunden. Geben Sie im folgenden Dialog an, wo sich die Daten des Programms "
          "befinden.");

  std::string chosenFolder = kind.cache;
  const bool chosen =
      controls::BrowseForFolder("Ordner w\xE4hlen:", "", chosenFolder, false, false, false);
  kind.cache = withSeparator(chosen ? chosenFolder : kind.cache);
  if (chosen && markerIn(kind.cache, kind.marker)) {
    controls::WriteRegString(kind.regKey, DatenverzeichnisValue, kind.cache);
    dir = kind.cache;
    return;
  }
  if (!chosen && kind.ownData && !documents.empty()) {
    // Never let a new database spill into the documents folder itself.
    std::error_code ec;
    std::filesystem::create_directories(ownFolder, ec);
    kind.cache = ownFolder;
  }
  platform::Dienst(dataDirHooks().showFehler, "DataDirHooks.showFehler", "Daten nicht gefunden!");
  dir.clear();
}

} // namespace

void DataDirHooks::reset() {
  showHinweisWeiter = nullptr;
  showFehler = nullptr;
}

DataDirHooks &dataDirHooks() {
  static DataDirHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("logbook", DataDirHooks, dataDirHooks, showHinweisWeiter, showFehler);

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
