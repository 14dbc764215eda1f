#include "logbook/datadir.h"

#include "controls/dialoghelpers.h"
#include "controls/edition.h"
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

// What a folder holds for a new data folder (the shell knows the seed it is compared with).
Ordnerinhalt inhaltVon(const std::string &dir) {
  return platform::Dienst(dataDirHooks().ordnerinhalt, "DataDirHooks.ordnerinhalt", dir);
}

// A folder a new data folder can be made, finished or completed in, at the user's word.
bool neuMoeglich(Ordnerinhalt inhalt) {
  return inhalt == Ordnerinhalt::Nichts || inhalt == Ordnerinhalt::Angefangen ||
         inhalt == Ordnerinhalt::Seedteile;
}

// Why a new data folder in dir would fail again for want of room ("" where it may not).
std::string platzFehltIn(const std::string &dir) {
  return platform::Dienst(dataDirHooks().platzFehlt, "DataDirHooks.platzFehlt", dir);
}

// Our own data is taken only where the marker is and the folder is not the program's own seed or
// install folder: the seed holds the marker too, and data written there would be copied into
// every new data folder.
bool datenIn(const SearchKind &kind, const std::string &dir) {
  return markerIn(dir, kind.marker) && (!kind.ownData || inhaltVon(dir) != Ordnerinhalt::Programm);
}

bool gleicherOrdner(const std::string &a, const std::string &b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec) && !ec;
}

// Where the folder picker opens: beside the folder the settings name (its nearest folder that
// exists, as its disk may not be mounted), at "Quivel 4" of the documents folder where that is
// there, else in the documents folder.
std::string pickerStart(const std::string &missingNamed, const std::string &ownFolder,
                        const std::string &documents) {
  std::error_code ec;
  if (!missingNamed.empty()) {
    for (std::filesystem::path p = std::filesystem::path(missingNamed).lexically_normal();
         !p.empty() && p != p.parent_path(); p = p.parent_path()) {
      if (std::filesystem::is_directory(p, ec))
        return p.string();
    }
  }
  if (std::filesystem::is_directory(ownFolder, ec))
    return ownFolder;
  return documents;
}

// The question before a new data folder is made in folder, which holds what inhalt says (marker:
// the data's marker file); `ende` adds that "Nein" ends the program.
std::string frageNeuerOrdner(const std::string &folder, Ordnerinhalt inhalt, const char *marker,
                             bool ende) {
  std::error_code ec;
  std::string text;
  if (inhalt == Ordnerinhalt::Angefangen)
    text = "Der Datenordner \"" + ordnerText(folder) +
           "\" wurde nicht fertig angelegt. Soll er aus den mitgelieferten Daten "
           "vervollst\xE4ndigt und von nun an verwendet werden?";
  else if (inhalt == Ordnerinhalt::Seedteile)
    // Nothing in it says the program began it: a data folder arriving from a backup or from
    // another machine looks the same until its data files are there.
    text = "Der Ordner \"" + ordnerText(folder) +
           "\" enth\xE4lt einen Teil der mitgelieferten Daten des Programms, aber nicht die "
           "Datei " +
           marker +
           ". Wird er gerade mit Ihren Daten gef\xFCllt (aus einer Datensicherung oder von "
           "einem anderen Rechner), antworten Sie mit \"Nein\": sind Ihre Daten vollst\xE4ndig "
           "angekommen, findet das Programm sie beim n\xE4"
           "chsten Start. Sollen die fehlenden Dateien aus den mitgelieferten Daten erg\xE4nzt "
           "und der Ordner von nun an als Datenordner verwendet werden? Die Dateien, die schon "
           "in ihm liegen, bleiben, wie sie sind.";
  else if (!ende && std::filesystem::is_directory(folder, ec))
    text = "Der Ordner \"" + ordnerText(folder) +
           "\" ist leer und enth\xE4lt keine Daten des Programms. Soll in ihm ein neuer "
           "Datenordner mit den mitgelieferten Daten angelegt und von nun an verwendet werden?";
  else
    text = "Soll der neue Datenordner \"" + ordnerText(folder) +
           "\" mit den mitgelieferten Daten angelegt und von nun an verwendet werden?";
  return ende ? text + " Mit \"Nein\" wird das Programm beendet." : text;
}

// Makes a new data folder from the seed where the user asked for it; the settings name it from
// now on. False, told, when it could not be made.
bool neuerDatenordner(SearchKind &kind, const std::string &folder, std::string &dir) {
  std::string fehler;
  if (!platform::Dienst(dataDirHooks().neuerDatenordner, "DataDirHooks.neuerDatenordner", folder,
                        fehler)) {
    platform::Dienst(dataDirHooks().showFehler, "DataDirHooks.showFehler",
                     "Der neue Datenordner \"" + ordnerText(folder) +
                         "\" konnte nicht angelegt werden: " + fehler);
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
  if (datenIn(kind, startProbe)) {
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
    if (datenIn(kind, candidate)) {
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
    if (datenIn(kind, kind.cache)) {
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
  // user asks for a new data folder in it, which only an empty folder, or one holding a copy of
  // the seed that did not finish, can become.
  const std::string ersterOrdner = pickerStart(missingNamed, ownFolder, documents);
  for (;;) {
    std::string chosenFolder = ersterOrdner;
    if (!controls::BrowseForFolder("Ordner w\xE4hlen:", "", chosenFolder, false, false, true))
      break;
    std::string folder = withSeparator(chosenFolder);
    Ordnerinhalt inhalt = inhaltVon(folder);
    if (inhalt == Ordnerinhalt::Programm) {
      platform::Dienst(dataDirHooks().showHinweis, "DataDirHooks.showHinweis", kind.caption,
                       "Ordner des Programms",
                       "Der Ordner \"" + ordnerText(folder) +
                           "\" geh\xF6rt zum Programm selbst: aus ihm werden neue Datenordner "
                           "angelegt, und er ist nie ein Datenordner. W\xE4hlen Sie den Ordner, "
                           "in dem Ihre Daten liegen, oder einen leeren Ordner f\xFCr einen "
                           "neuen Datenordner.");
      continue;
    }
    if (markerIn(folder, kind.marker)) {
      controls::WriteRegString(kind.regKey, DatenverzeichnisValue, folder);
      kind.cache = folder;
      dir = folder;
      return;
    }
    // The documents folder itself is no data folder: it stands for its folder "Quivel 4".
    if (gleicherOrdner(folder, documents)) {
      folder = ownFolder;
      inhalt = inhaltVon(folder);
      if (datenIn(kind, folder)) {
        controls::WriteRegString(kind.regKey, DatenverzeichnisValue, folder);
        kind.cache = folder;
        dir = folder;
        return;
      }
    }
    if (inhalt == Ordnerinhalt::InArbeit) {
      platform::Dienst(dataDirHooks().showHinweis, "DataDirHooks.showHinweis", kind.caption,
                       "Datenordner wird angelegt",
                       "Der Ordner \"" + ordnerText(folder) +
                           "\" wird gerade von einem anderen Start des Programms als "
                           "Datenordner angelegt. Brechen Sie hier ab: der andere Start "
                           "\xF6"
                           "ffnet das Programm, sobald der Datenordner fertig ist. Oder w\xE4hlen "
                           "Sie einen anderen Ordner.");
      continue;
    }
    if (neuMoeglich(inhalt)) {
      // A copy that failed for want of room is not offered again until room has been freed.
      const std::string platz = platzFehltIn(folder);
      if (!platz.empty()) {
        platform::Dienst(dataDirHooks().showHinweis, "DataDirHooks.showHinweis", kind.caption,
                         "Zu wenig Platz",
                         "Im Ordner \"" + ordnerText(folder) +
                             "\" kann kein neuer Datenordner angelegt werden. " + platz +
                             " Geben Sie auf diesem Datentr\xE4ger Platz frei und w\xE4hlen "
                             "Sie den Ordner dann noch einmal, oder w\xE4hlen Sie einen Ordner "
                             "auf einem anderen Datentr\xE4ger.");
        continue;
      }
      if (platform::Dienst(dataDirHooks().askJaNein, "DataDirHooks.askJaNein", kind.caption,
                           "Neuer Datenordner",
                           frageNeuerOrdner(folder, inhalt, kind.marker, false)) &&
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
  // for a new data folder where a first start makes it, while nothing is there, only a copy of
  // the seed that did not finish, or only some of the seed's files; a folder there with files of
  // the user's is left alone, and so is one another start fills right now.
  const Ordnerinhalt eigenerInhalt = documents.empty() ? Ordnerinhalt::Fremd : inhaltVon(ownFolder);
  // A copy that failed for want of room is not offered again until room has been freed.
  const std::string platz = neuMoeglich(eigenerInhalt) ? platzFehltIn(ownFolder) : std::string();
  if (neuMoeglich(eigenerInhalt) && platz.empty() &&
      platform::Dienst(dataDirHooks().askJaNein, "DataDirHooks.askJaNein", kind.caption,
                       "Neuer Datenordner",
                       frageNeuerOrdner(ownFolder, eigenerInhalt, kind.marker, true)) &&
      neuerDatenordner(kind, ownFolder, dir))
    return;
  std::error_code ec;
  std::string belegt;
  if (!platz.empty())
    belegt = " Im Ordner \"" + ordnerText(ownFolder) +
             "\" kann kein neuer Datenordner angelegt werden. " + platz +
             " Geben Sie auf diesem Datentr\xE4ger Platz frei und starten Sie das Programm "
             "erneut.";
  else if (eigenerInhalt == Ordnerinhalt::InArbeit)
    belegt = " Der Ordner \"" + ordnerText(ownFolder) +
             "\" wird gerade von einem anderen Start des Programms als Datenordner angelegt; "
             "dieser Start \xF6"
             "ffnet das Programm, sobald der Ordner fertig ist.";
  else if (!documents.empty() && eigenerInhalt == Ordnerinhalt::Fremd &&
           std::filesystem::exists(std::filesystem::symlink_status(ownFolder, ec)) &&
           !markerIn(ownFolder, kind.marker))
    belegt = " Der Ordner \"" + ordnerText(ownFolder) +
             "\" enth\xE4lt Dateien, die nicht vom Programm stammen, aber nicht die Datei " +
             kind.marker +
             "; er bleibt, wie er ist. F\xFCr einen neuen Datenordner w\xE4hlen Sie beim "
             "n\xE4"
             "chsten Start einen leeren Ordner.";
  platform::Dienst(dataDirHooks().showFehler, "DataDirHooks.showFehler",
                   "Daten nicht gefunden! Das Programm wird beendet. Gesucht wurde in " + gesucht +
                       ". Liegen die Daten auf einer Platte, die noch nicht eingebunden ist, "
                       "binden Sie sie ein und starten Sie das Programm erneut. Liegen sie in "
                       "einem anderen Ordner, w\xE4hlen Sie ihn beim n\xE4"
                       "chsten Start (er "
                       "enth\xE4lt die Datei " +
                       kind.marker + ") oder tragen Sie ihn in der Datei \"" +
                       ordnerText(controls::UserRegistryFile()) +
                       "\" in die Zeile \"Velmora\\Quivel\\4\\Datenverzeichnis=\" ein." + belegt);
  dir.clear();
}

} // namespace

void DataDirHooks::reset() {
  showHinweisWeiter = nullptr;
  showFehler = nullptr;
  showHinweis = nullptr;
  askJaNein = nullptr;
  neuerDatenordner = nullptr;
  ordnerinhalt = nullptr;
  platzFehlt = nullptr;
}

DataDirHooks &dataDirHooks() {
  static DataDirHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("logbook", DataDirHooks, dataDirHooks, showHinweisWeiter, showFehler,
                   showHinweis, askJaNein, neuerDatenordner, ordnerinhalt, platzFehlt);

void FindDatenverzeichnis(const std::string &StartDir, std::string &Dir) {
  // The running program's caption: the CD-label edition asks under its own.
  search({rs::GefundenerDatenPfad, QuivelMarkerFile, QuivelRegKey, "Quivel 4",
          controls::ProgrammTitel(), true, true},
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
