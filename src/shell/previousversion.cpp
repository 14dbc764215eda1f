/*
 * Brings the data files and pictures of an older installation into the data directory. After the
 * user has pointed out the old program file, the open data files are closed and a plan of copies
 * is built, step by step, from ImportSchritte and from what the old directory holds. The label
 * data file is copied first and decides whether the rest follows. Each copy notes its success in
 * its plan entry, and from these notes the index files that no longer fit their data files are
 * found and removed. At the end the data files are opened again, whether or not the labels came
 * over.
 */
#include "shell/previousversion.h"

#include "controls/dialoghelpers.h"
#include "controls/lookhelpers.h"
#include "controls/messagewindows.h"
#include "logbook/catalogue.h"
#include "platform/dienst.h"
#include "platform/files.h"
#include "recordstore/ifd_file.h"
#include "shell/backupengine.h"
#include "shell/backuptable.h"
#include "shell/fortschritt.h"
#include "text/texthelpers.h"

#include <QLabel>
#include <QProgressBar>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

namespace quivel::shell {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

namespace {

const char *const kCaption = "Import";
// The literal is split after \xFC because the following "be" would otherwise be read as further
// hex digits.
const char *const kHeadline = "Daten\xFC"
                              "bernahme aus Quivel 3";

// The entry of the directory that has the name in any case; "" when none.
std::string findIn(const std::string &dir, const std::string &name) {
  std::error_code ec;
  // A directory that can't be read counts as empty. When several spellings of the name exist, the
  // first one the iteration yields is taken, and that order is unspecified.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (it->is_regular_file(fec) && EqualsIgnoreCase(it->path().filename().string(), name))
      return it->path().filename().string();
  }
  return std::string();
}

// Every file of the directory with the extension (any case), sorted by name.
std::vector<std::string> withExtension(const std::string &dir, const std::string &ext) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    const std::string name = it->path().filename().string();
    // The size test leaves out a file whose whole name is the extension, such as ".bmp".
    if (it->is_regular_file(fec) && name.size() > ext.size() && EndsWithIgnoreCase(name, ext))
      out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The target in the data directory: a file of that name already there keeps its spelling,
// else data files take the catalogue's (upper case) and pictures their own.
std::string targetName(const std::string &name, bool dataFile) {
  const std::string there = findIn(rs::DatenPfad, name);
  if (!there.empty())
    return there;
  return dataFile ? UpperAscii(name) : name;
}

// One planned copy. ok stays false until copyOne succeeds, so a missing file and a failed copy
// look the same to the index check later; only quelle tells them apart.
struct Kopie {
  std::string name;   // as the step lists it
  std::string quelle; // the file found in the old directory ("" when missing)
  // False for pictures: they keep their own spelling in the data directory and take no part in the
  // pairing of data file and index.
  bool datenDatei = true;
  bool ok = false;
};

bool copyOne(const std::string &oldDir, Kopie &k) {
  if (k.quelle.empty())
    return false;
  BackupZaehler z;
  // Reusing the spelling already present makes the copy replace that file; on a case-sensitive
  // file system another spelling would put a second file beside it.
  const std::string target = rs::DatenPfad + targetName(k.quelle, k.datenDatei);
  k.ok = KopiereDatei(oldDir + k.quelle, target, k.quelle, false, false, z, {}, false) ==
         DateiErgebnis::Ok;
  return k.ok;
}

// The upper-case name without its extension, which joins a data file and its index: "qvlabels.dat"
// and "qvlabels.ix" both give "QVLABELS".
std::string stemOf(const std::string &name) {
  const auto dot = name.find_last_of('.');
  return UpperAscii(dot == std::string::npos ? name : name.substr(0, dot));
}

} // namespace

// The order carries meaning for the import: the first file of the first step must be the label
// data file, and the last step also takes the numbered files and the pictures.
const std::vector<ImportSchritt> &ImportSchritte() {
  static const std::vector<ImportSchritt> steps = {
      {"Importiere Label...", {"qvlabels.dat", "qvlabels.ix"}},
      {"Importiere eigene Etiketten...", {"keva1ee1.dat", "keva1ee1.ix"}},
      {"Importiere eigene Karten...", {"keva1ee2.dat", "keva1ee2.ix"}},
      {"Importiere Labelnotizen...", {"qvlabeln.dat", "qvlabeln.ix"}},
      {"Importiere eigene Dateien...",
       {"qvinput.dat", "qvinput.ix", "qvinputs.dat", "qvinputs.ix", "PRINTED.ix", "PRINTED.dat"}},
  };
  return steps;
}

void MenueLabelExtrasImportClick(QWidget *hauptWin) {
  if (hauptWin != nullptr)
    controls::DisableButtons(hauptWin);
  // Switches the buttons on again on every way out, including the early returns after a cancelled
  // dialog or a wrong file.
  struct Reenable {
    QWidget *w;
    ~Reenable() {
      if (w != nullptr)
        controls::EnableButtons(w);
    }
  } reenable{hauptWin};

  controls::ShowHinweisWeiter(
      kCaption, kHeadline,
      "Mit der folgenden Funktion werden die Label sowie selbst erstellte Etiketten- und "
      "Kartenformate in Quivel 4 \xFC"
      "bernommen.\r\nGeben Sie im folgenden Dialog an, wo Quivel 3 installiert ist.");

  controls::FileDialogComponent OpenDialogImport;
  OpenDialogImport.Filter = "Quivel|quivel.exe";
  OpenDialogImport.DefaultExt = "exe";
  OpenDialogImport.FileName = "quivel.exe";
  if (!controls::ExecOpenDialog(hauptWin, OpenDialogImport,
                                "Wo befindet sich die Quivel 3- Anwendung ?", std::string()))
    return;

  const std::string chosen = text::StoredPath(OpenDialogImport.FileName);
  const auto slash = chosen.find_last_of('/');
  // Keeps the final slash, since file names are simply appended: "/old/Quivel.exe" gives "/old/"
  // and "Quivel.exe", which passes the check below because case is ignored.
  const std::string oldDir =
      slash == std::string::npos ? std::string() : chosen.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
  if (UpperAscii(file) != "QUIVEL.EXE") {
    controls::ShowFehler("Datei QUIVEL.EXE nicht gefunden!");
    return;
  }

  // The files must be closed before they are replaced. The result is handed to OpenDatenDateien at
  // the end, so no return may be added in between.
  const GeschlosseneDateien closed = CloseDatenDateien(true);
  auto window = std::make_unique<TFortschrittAusgabe>(hauptWin);
  window->Label1->setText(QString::fromLatin1(ImportSchritte()[0].text.c_str()));
  window->ProgressBar1->setRange(0, 100);
  window->ProgressBar1->setValue(0);
  window->ShowNow();

  // Every file to copy, step by step.
  std::vector<std::pair<std::string, std::vector<Kopie>>> plan;
  for (const ImportSchritt &s : ImportSchritte()) {
    std::vector<Kopie> files;
    // Missing files enter the plan too, with an empty quelle; they count for the progress and for
    // the index check.
    for (const std::string &n : s.dateien)
      files.push_back({n, findIn(oldDir, n), true});
    plan.emplace_back(s.text, files);
  }
  // A reference into plan: adding another step after this point could leave it dangling.
  std::vector<Kopie> &eigene = plan.back().second;
  for (int n = 1; n <= 1000; ++n) {
    char name[16];
    // Gives QV000001 to QV001000; for n = 12 the files looked for are QV000012.DAT and
    // QV000012.IX. Unlike the fixed names, only those found are planned.
    std::snprintf(name, sizeof name, "QV00%04d", n);
    for (const char *ext : {".DAT", ".IX"}) {
      const std::string found = findIn(oldDir, std::string(name) + ext);
      if (!found.empty())
        eigene.push_back({std::string(name) + ext, found, true});
    }
  }
  for (const char *ext : {".bmp", ".emf", ".wmf"})
    for (const std::string &picture : withExtension(oldDir, ext))
      eigene.push_back({picture, picture, false});

  std::size_t total = 0;
  for (const auto &step : plan)
    total += step.second.size();
  std::size_t done = 0;
  auto advance = [&] {
    ++done;
    // Percent in whole numbers: 30 of 120 files give 25. The lower limit of 1 avoids a division by
    // zero.
    window->ProgressBar1->setValue(static_cast<int>(done * 100 / std::max<std::size_t>(total, 1)));
    platform::Dienst(backupHooks().processMessages, "BackupHooks.processMessages");
  };

  // Without the label data nothing else is copied, so the existing data files and indexes stay in
  // place.
  Kopie &labels = plan.front().second.front();
  if (!copyOne(oldDir, labels)) {
    controls::ShowHinweis(kCaption, kHeadline, "Labeldaten konnten nicht importiert werden.");
  } else {
    advance();
    std::vector<std::string> failed;
    for (auto &[text, files] : plan) {
      window->Label1->setText(QString::fromLatin1(text.c_str()));
      for (Kopie &k : files) {
        // Compared by address: this entry has already been copied and counted above.
        if (&k == &labels)
          continue;
        // A file the old installation doesn't have is no failure; only one that was found but
        // couldn't be copied is reported.
        if (!k.quelle.empty() && !copyOne(oldDir, k))
          failed.push_back(k.quelle);
        advance();
      }
    }
    // An index belongs to its data file: where only one of the two came over, the index goes
    // and the record store rebuilds it from the data file.
    std::set<std::string> stems;
    for (const auto &step : plan)
      for (const Kopie &k : step.second)
        if (k.datenDatei)
          stems.insert(stemOf(k.name));
    for (const std::string &stem : stems) {
      bool dat = false, ix = false;
      for (const auto &step : plan)
        for (const Kopie &k : step.second)
          if (k.datenDatei && stemOf(k.name) == stem) {
            if (EndsWithIgnoreCase(k.name, ".DAT"))
              dat = k.ok;
            else
              ix = k.ok;
          }
      // If QVLABELS.DAT was copied but the old directory had no QVLABELS.IX, dat is true and ix
      // false, and the index still lying in the data directory is removed. The same happens when
      // only the index came over. When both or neither were copied, nothing is removed.
      if (dat != ix) {
        const std::string index = findIn(rs::DatenPfad, stem + ".IX");
        std::error_code ec;
        if (!index.empty())
          fs::remove(rs::DatenPfad + index, ec);
      }
    }
    if (failed.empty()) {
      controls::ShowHinweis(kCaption, kHeadline, "Import beendet.");
    } else {
      std::string t = "Import beendet, " + std::to_string(failed.size()) +
                      " Dateien konnten nicht importiert werden:";
      for (const std::string &f : failed)
        t += "\r\n" + PfadText(f);
      controls::ShowHinweis(kCaption, kHeadline, t);
    }
  }

  // The data files are opened before the label list is filled again, and this also runs when the
  // label copy failed.
  OpenDatenDateien(closed, true);
  window.reset();
  platform::Dienst(backupHooks().fillLabelListe, "BackupHooks.fillLabelListe");
}

} // namespace quivel::shell
