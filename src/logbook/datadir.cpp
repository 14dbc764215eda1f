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

// Why a new data folder in dir would fail again as a copy of this start failed ("" where it may
// not).
std::string bleibenderFehlerIn(const std::string &dir) {
  return platform::Dienst(dataDirHooks().bleibenderFehler, "DataDirHooks.bleibenderFehler", dir);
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

// Names of files, as the messages list them.
std::string namensListe(const std::vector<std::string> &namen) {
  std::string liste;
  for (const std::string &n : namen)
    liste += (liste.empty() ? "" : ", ") + ordnerText(n);
  return liste;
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
  else if (inhalt == Ordnerinhalt::Seedteile) {
    // Nothing in it says the program began it: a data folder arriving from a backup or from
    // another machine looks the same until its data files are there.
    const Datenordnerluecken l =
        platform::Dienst(dataDirHooks().luecken, "DataDirHooks.luecken", folder);
    text = "Der Ordner \"" + ordnerText(folder) +
           "\" enth\xE4lt einen Teil der mitgelieferten Daten des Programms, aber nicht die "
           "Datei " +
           marker +
           ". Wird er gerade mit Ihren Daten gef\xFCllt (aus einer Datensicherung oder von "
           "einem anderen Rechner), antworten Sie mit \"Nein\": sind Ihre Daten vollst\xE4ndig "
           "angekommen, findet das Programm sie beim n\xE4"
           "chsten Start. Sollen die fehlenden Dateien aus den mitgelieferten Daten erg\xE4nzt "
           "und der Ordner von nun an als Datenordner verwendet werden?" +
           (l.gekuerzt.empty()
                ? std::string(" Die Dateien, die schon in ihm liegen, bleiben, wie sie sind.")
                : " K\xFCrzer als die mitgelieferten und damit abgeschnitten sind " +
                      namensListe(l.gekuerzt) +
                      ": sie werden durch die mitgelieferten ersetzt. Die anderen Dateien, die "
                      "schon in ihm liegen, bleiben, wie sie sind.");
  } else if (!ende && std::filesystem::is_directory(folder, ec))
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

// How the user decided on a folder holding the marker file that lacks what a whole data folder
// holds.
enum class Lueckenwahl {
  Nehmen,  // whole, or completed now: taken
  Waehlen, // another folder is chosen
  Ende,    // wait: the start ends, nothing written
};

// The question for a data folder that lacks files: what it lacks, said true, and what "Ja" does.
std::string frageLuecken(const std::string &folder, const Datenordnerluecken &l) {
  std::string text = "Der Datenordner \"" + ordnerText(folder) + "\" ist nicht vollst\xE4ndig.";
  if (!l.fehlen.empty())
    text += " Es fehlen Dateien, die ein vollst\xE4ndiger Datenordner enth\xE4lt: " +
            namensListe(l.fehlen) + ".";
  if (!l.ankommend.empty())
    text += " Davon werden gerade \xFC"
            "bertragen (eine Datei eines \xDC"
            "bertragungsprogramms liegt daneben): " +
            namensListe(l.ankommend) + ".";
  if (!l.gekuerzt.empty())
    text +=
        " K\xFCrzer als die mitgelieferten und damit abgeschnitten: " + namensListe(l.gekuerzt) +
        ".";
  if (!l.labelSicherung.empty())
    text += " Ihre Labeldatei fehlt; eine Sicherung Ihrer Labels liegt in \"" +
            ordnerText(folder + l.labelSicherung) +
            "\". Holen Sie sie nach dem Start in der Datensicherung mit \"Autobackup-Dateien in "
            "das Programm einlesen (Autorestore)\" zur\xFC"
            "ck, wenn die Labeldatei nicht mehr ankommt.";
  text +=
      " Wird der Ordner gerade gef\xFCllt (von einer Synchronisation, einer Kopie oder aus einer "
      "Datensicherung), warten Sie, bis alles angekommen ist, und starten Sie das Programm "
      "dann erneut. Soll der Ordner jetzt aus den mitgelieferten Daten erg\xE4nzt werden?";
  if (!l.nichtMitgeliefert.empty())
    text += " Was nicht zu ihnen geh\xF6rt (" + namensListe(l.nichtMitgeliefert) +
            "), legt das Programm beim Start leer oder neu an.";
  if (!l.gekuerzt.empty())
    text += " Die abgeschnittenen Dateien werden durch die mitgelieferten ersetzt.";
  return text + " Alle anderen Dateien im Ordner bleiben, wie sie sind, auch solche, die "
                "inzwischen ankommen.";
}

// A folder holding the marker file is taken where it is whole (always for the sibling's data).
// Otherwise the user is told what it lacks and decides: complete it from the seed (it is taken
// then), choose another folder, or wait, which ends the start without writing anything.
Lueckenwahl pruefeDatenordner(const SearchKind &kind, const std::string &folder) {
  if (!kind.ownData)
    return Lueckenwahl::Nehmen;
  const Datenordnerluecken l =
      platform::Dienst(dataDirHooks().luecken, "DataDirHooks.luecken", folder);
  if (l.ganz())
    return Lueckenwahl::Nehmen;
  const auto frage = [&kind](const std::string &text) {
    return platform::Dienst(dataDirHooks().askJaNein, "DataDirHooks.askJaNein", kind.caption,
                            "Datenordner unvollst\xE4ndig", text);
  };
  if (frage(frageLuecken(folder, l))) {
    std::string fehler;
    if (platform::Dienst(dataDirHooks().ergaenzeDatenordner, "DataDirHooks.ergaenzeDatenordner",
                         folder, fehler))
      return Lueckenwahl::Nehmen;
    platform::Dienst(dataDirHooks().showFehler, "DataDirHooks.showFehler",
                     "Der Datenordner \"" + ordnerText(folder) +
                         "\" konnte nicht erg\xE4nzt werden: " + fehler);
  }
  if (frage("Soll ein anderer Ordner als Datenordner gew\xE4hlt werden? Mit \"Nein\" wird das "
            "Programm beendet, ohne etwas in den Ordner \"" +
            ordnerText(folder) +
            "\" zu schreiben; starten Sie es erneut, wenn alle Dateien angekommen sind."))
    return Lueckenwahl::Waehlen;
  return Lueckenwahl::Ende;
}

// Where the data was looked for and what was found there, for the search's messages.
struct Suchstand {
  std::string startDir;
  std::string documents;
  std::string ownFolder;
  std::string missingNamed;   // the folder the settings name and that does not hold the data
  std::string unvollstaendig; // a folder with the data that lacks files, the user chose another
};

// The user's choice of the data folder, after the search found none it could take; a new data
// folder where the user asks for one. Dir is empty where none was taken.
void waehleDatenordner(SearchKind &kind, const Suchstand &s, std::string &dir) {
  const std::string &documents = s.documents;
  const std::string &ownFolder = s.ownFolder;
  const std::string &missingNamed = s.missingNamed;
  // Where the data was looked for, for the messages.
  std::string gesucht;
  if (!missingNamed.empty())
    gesucht = "\"" + ordnerText(missingNamed) + "\"";
  else
    gesucht = "\"" + ordnerText(s.startDir) + "\"" +
              (documents.empty() ? std::string() : " und \"" + ordnerText(ownFolder) + "\"");
  if (s.unvollstaendig.empty())
    platform::Dienst(
        dataDirHooks().showHinweisWeiter, "DataDirHooks.showHinweisWeiter", kind.caption,
        "Datenbank nicht gefunden",
        "Beim Start des Programms wurde die Datenbank nicht im Ordner \"" +
            ordnerText(missingNamed.empty() ? s.startDir : missingNamed) + "\"" +
            (missingNamed.empty() && !documents.empty()
                 ? " und nicht im Ordner \"" + ordnerText(ownFolder) + "\""
                 : std::string()) +
            " gefunden. Geben Sie im folgenden Dialog an, wo sich die Daten des Programms "
            "befinden.");

  // A folder is taken only where it holds the data. Any other folder stays as it is, unless the
  // user asks for a new data folder in it, which only an empty folder, or one holding a copy of
  // the seed that did not finish, can become.
  const std::string ersterOrdner = s.unvollstaendig.empty()
                                       ? pickerStart(missingNamed, ownFolder, documents)
                                       : pickerStart(s.unvollstaendig, ownFolder, documents);
  // A folder with the data the user picked: taken where it is whole or completed (true), or the
  // user waits (true, dir empty); false where the user chose another folder (picked again).
  const auto nimmGewaehlt = [&kind, &dir](const std::string &folder) {
    switch (pruefeDatenordner(kind, folder)) {
    case Lueckenwahl::Nehmen:
      controls::WriteRegString(kind.regKey, DatenverzeichnisValue, folder);
      kind.cache = folder;
      dir = folder;
      return true;
    case Lueckenwahl::Ende:
      dir.clear();
      return true;
    case Lueckenwahl::Waehlen:
      break;
    }
    return false;
  };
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
      if (nimmGewaehlt(folder))
        return;
      continue;
    }
    // The documents folder itself is no data folder: it stands for its folder "Quivel 4".
    if (gleicherOrdner(folder, documents)) {
      folder = ownFolder;
      inhalt = inhaltVon(folder);
      if (datenIn(kind, folder)) {
        if (nimmGewaehlt(folder))
          return;
        continue;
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
      // A copy that failed for a cause that is still there is not offered again.
      const std::string bleibt = bleibenderFehlerIn(folder);
      if (!bleibt.empty()) {
        platform::Dienst(dataDirHooks().showHinweis, "DataDirHooks.showHinweis", kind.caption,
                         "Neuer Datenordner nicht m\xF6glich",
                         "Im Ordner \"" + ordnerText(folder) +
                             "\" kann kein neuer Datenordner angelegt werden. " + bleibt +
                             " Oder w\xE4hlen Sie einen anderen Ordner.");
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

  // Cancelled after a data folder that lacks files: the start ends, that folder as it was.
  if (!s.unvollstaendig.empty()) {
    platform::Dienst(dataDirHooks().showFehler, "DataDirHooks.showFehler",
                     "Kein Datenordner gew\xE4hlt. Das Programm wird beendet; in den Ordner \"" +
                         ordnerText(s.unvollstaendig) +
                         "\" wurde nichts geschrieben. Starten Sie das Programm erneut, wenn "
                         "alle seine Dateien angekommen sind.");
    dir.clear();
    return;
  }

  // Cancelled: the program does not run on a database it would make empty. The user may ask
  // for a new data folder where a first start makes it, while nothing is there, only a copy of
  // the seed that did not finish, or only some of the seed's files; a folder there with files of
  // the user's is left alone, and so is one another start fills right now.
  const Ordnerinhalt eigenerInhalt = documents.empty() ? Ordnerinhalt::Fremd : inhaltVon(ownFolder);
  // A copy that failed for a cause that is still there is not offered again.
  const std::string bleibt =
      neuMoeglich(eigenerInhalt) ? bleibenderFehlerIn(ownFolder) : std::string();
  if (neuMoeglich(eigenerInhalt) && bleibt.empty() &&
      platform::Dienst(dataDirHooks().askJaNein, "DataDirHooks.askJaNein", kind.caption,
                       "Neuer Datenordner",
                       frageNeuerOrdner(ownFolder, eigenerInhalt, kind.marker, true)) &&
      neuerDatenordner(kind, ownFolder, dir))
    return;
  std::error_code ec;
  std::string belegt;
  if (!bleibt.empty())
    belegt = " Im Ordner \"" + ordnerText(ownFolder) +
             "\" kann kein neuer Datenordner angelegt werden. " + bleibt +
             " Starten Sie das Programm dann erneut.";
  else if (eigenerInhalt == Ordnerinhalt::InArbeit)
    belegt = " Der Ordner \"" + ordnerText(ownFolder) +
             "\" wird gerade von einem anderen Start des Programms als Datenordner angelegt; "
             "der andere Start \xF6"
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

void search(SearchKind kind, std::string startDir, std::string &dir) {
  if (!startDir.empty())
    startDir = withSeparator(startDir);

  dir = kind.cache;
  if (!kind.cache.empty())
    return;

  Suchstand stand;
  stand.startDir = startDir;
  // A folder with the data found: taken where it is whole (true, dir set), the user asked where
  // it lacks files (true with dir empty where the user waits; false where another is chosen).
  const auto gefunden = [&kind, &dir, &stand](const std::string &folder) {
    switch (pruefeDatenordner(kind, folder)) {
    case Lueckenwahl::Nehmen:
      kind.cache = folder;
      dir = kind.cache;
      return true;
    case Lueckenwahl::Ende:
      kind.cache.clear();
      dir.clear();
      return true;
    case Lueckenwahl::Waehlen:
      stand.unvollstaendig = folder;
      break;
    }
    return false;
  };

  // An empty start directory means the working directory; its absolute form is cached, so
  // that the directory found is never mistaken for "none".
  const std::string startProbe = startDir.empty() ? withSeparator(workingDirectory()) : startDir;
  if (datenIn(kind, startProbe) && gefunden(startProbe))
    return;

  std::string value;
  // The folder the settings name and that does not hold the data (a disk not mounted, a folder
  // moved): the user is told of it and chooses; no other folder is taken in its place unasked.
  if (stand.unvollstaendig.empty() &&
      controls::ReadRegFolderString(kind.regKey, DatenverzeichnisValue, value)) {
    // Paths kept in the registry may have been written with backslashes.
    value = text::StoredPath(value);
    const std::string candidate =
        kind.doubleSeparatorAfterRegistryValue ? value + "/" : withSeparator(value);
    if (datenIn(kind, candidate)) {
      if (gefunden(candidate))
        return;
    } else if (kind.ownData) {
      stand.missingNamed = value;
    }
  }

  stand.documents = controls::DocumentsFolder();
  stand.ownFolder = withSeparator(stand.documents) + kind.documentsSubfolder + "/";
  if (!stand.documents.empty() && stand.missingNamed.empty() && stand.unvollstaendig.empty()) {
    kind.cache = stand.ownFolder;
    if (datenIn(kind, kind.cache) && gefunden(stand.ownFolder))
      return;
  }
  kind.cache.clear();
  if (!kind.ownData) {
    searchSibling(kind, startDir, dir);
    return;
  }
  waehleDatenordner(kind, stand, dir);
}

} // namespace

void DataDirHooks::reset() {
  showHinweisWeiter = nullptr;
  showFehler = nullptr;
  showHinweis = nullptr;
  askJaNein = nullptr;
  neuerDatenordner = nullptr;
  ordnerinhalt = nullptr;
  bleibenderFehler = nullptr;
  luecken = nullptr;
  ergaenzeDatenordner = nullptr;
}

DataDirHooks &dataDirHooks() {
  static DataDirHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("logbook", DataDirHooks, dataDirHooks, showHinweisWeiter, showFehler,
                   showHinweis, askJaNein, neuerDatenordner, ordnerinhalt, bleibenderFehler,
                   luecken, ergaenzeDatenordner);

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
