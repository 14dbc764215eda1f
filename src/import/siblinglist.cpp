/*
 * Links a label to a logbook of the sibling program. The click handler narrows down step by step:
 * program directory, data directory, directories file, list file, chosen record; a failed step
 * returns false before the label's description is touched. The choice travels through the shared
 * record buffer of JQ4PRO: the chooser or its window leaves the file standing on the wanted
 * record, and the handler copies the file name from there before closing the list. Window rows
 * carry only their text, so a row is matched to its record by building the same text again.
 */
#include "import/siblinglist.h"

#include "controls/dialoghelpers.h"
#include "controls/formbuilders.h"
#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "import/buildlogbuchdef.h"
#include "import/importquelle.h"
#include "import/logbuchwahl.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/setupvalues.h"
#include "platform/dienst.h"
#include "platform/files.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "text/texthelpers.h"

#include <QListWidget>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace quivel::import {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

namespace {

// A path as the sibling program's files keep it or the user chose it (see text::StoredPath).
std::string slashes(std::string s) {
  return text::StoredPath(std::move(s));
}

// An empty directory stays empty; adding a slash would turn it into the root directory.
std::string mitSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/')
    dir += '/';
  return dir;
}

// Changes ASCII letters only ('a' 97 becomes 'A' 65); bytes such as umlauts pass through as they
// are.
std::string upper(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 32);
  return s;
}

// platform::fileExists answers 0 for a file that exists, so the test is for zero.
bool da(const std::string &path) {
  return platform::fileExists(path) == 0;
}

void fehler(const std::string &text) {
  platform::Dienst(importHooks().showFehler, "ImportHooks.showFehler", text);
}

// Describes whichever record was read last: the caller must have positioned JQ4PRO successfully
// first.
std::string eintragDesPuffers() {
  const auto *r = lb::Dateien.JQ4PRO.rec<lb::TJQ4ProRec>();
  return ZentrellaEintrag(r->Name, r->LogbuchDatei);
}

} // namespace

bool HatLaufwerksbuchstaben(const std::string &path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool ReadJQVerzeichnisse(const std::string &datenPfad, JQVerzeichnisse &out) {
  const std::string file = platform::findExistingName(mitSlash(datenPfad) + "JQVerzeichnisse.dat");
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return false;
  // These defaults hold for a key the file lacks; they pass through the same resolving as values
  // read from it.
  std::string einst = "Einstellungen\\";
  std::string log = "Logbuch\\";
  std::string line;
  while (std::getline(in, line)) {
    // The stream is binary, so a Windows line end leaves its '\r' on the line; kept, it would
    // become part of the directory name.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    // 17 is the length of "DirEinstellungen:", as 11 is that of "DirLogbuch:" below; changing a
    // key means changing its number.
    if (line.rfind("DirEinstellungen:", 0) == 0)
      einst = line.substr(17);
    else if (line.rfind("DirLogbuch:", 0) == 0)
      log = line.substr(11);
  }
  // With the data directory "/daten", "Logbuch\" becomes "/daten/Logbuch/", while "C:\Log" becomes
  // "C:/Log/" and keeps its drive letter for the caller to detect.
  auto resolve = [&](const std::string &d) {
    const std::string s = mitSlash(slashes(d));
    return s.find(':') == std::string::npos ? mitSlash(datenPfad) + s : s;
  };
  out.einstellungen = resolve(einst);
  out.logbuch = resolve(log);
  return true;
}

// A name of up to 20 characters keeps the whole "  (", as 20 + 3 = 23: "Heim" and "heim.dat" give
// "Heim  (heim.dat)". A longer name loses part or all of it. The window finds records by this
// text, so fill and the searches must build it alike.
std::string ZentrellaEintrag(const std::string &name, const std::string &datei) {
  return (name + "  (").substr(0, 23) + datei + ")";
}

bool ChooseZentrellaLogbuch() {
  if (!lb::Dateien.JQ4PRO.isOpen())
    return false;
  rs::TIFDFile *f = lb::Dateien.JQ4PRO.F;
  // The entries of key 1: a record of the list may take several of the file's record slots.
  const int32_t n = f->KeyCount(1);
  if (n <= 0)
    return false;
  if (n == 1) {
    // Reading the record puts it into the buffer, where the caller expects the choice; a failed
    // read counts as no choice.
    f->FirstRecord(1);
    return rs::IfdErrorClass == 0;
  }
  TLogbuchwahlqv4 fenster;
  return platform::execModal(fenster) == platform::mrOk;
}

bool LabelAssi3Jq4Click() {
  if (!controls::NeueOberflaeche || lb::AktLabel == nullptr)
    return false;
  // A reference: assigning to it below changes the remembered program directory itself.
  std::string &programmPfad = lb::ZentrellaVerzeichnis;
  // Asks again also when a directory is remembered but the program is no longer in it. Cancelling
  // the file dialog does not end the handler; it goes on with the directory as it was.
  if (programmPfad.empty() || !da(mitSlash(slashes(programmPfad)) + "ZENTRELLA4.EXE")) {
    controls::ShowHinweisWeiter("", "",
                                "Geben Sie im folgenden Fenster an, wo sich die Datei "
                                "zentrella4.exe befindet.");
    std::string chosen;
    if (controls::RunFileDialog(nullptr, "exe", "", "",
                                "Wo befindet sich die Zentrella 4 - Anwendung ?", chosen, true)) {
      const std::string path = slashes(chosen);
      const std::size_t slash = path.find_last_of('/');
      const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
      const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
      if (upper(name) != "ZENTRELLA4.EXE") {
        fehler("Datei ZENTRELLA4.EXE nicht gefunden!");
        return false;
      }
      programmPfad = dir;
      // The remembered data directory belonged to the previous program directory and must not
      // serve as the fallback below.
      lb::ZentrellaDatenPfad.clear();
    }
  }
  std::string datenPfad;
  lb::FindZentrellaDatenverzeichnis(programmPfad, datenPfad);
  if (datenPfad.empty())
    datenPfad = lb::ZentrellaDatenPfad;
  JQVerzeichnisse dirs;
  if (datenPfad.empty() || !ReadJQVerzeichnisse(datenPfad, dirs))
    return false;
  if (HatLaufwerksbuchstaben(dirs.einstellungen)) {
    fehler("Das Einstellungsverzeichnis \"" + dirs.einstellungen +
           "\" enth\xE4"
           "lt einen Laufwerksbuchstaben und kann auf diesem System nicht gefunden werden.");
    return false;
  }
  if (!da(dirs.einstellungen + "jq4pro.dat"))
    return false;
  // Set once jq4pro.dat is known to be there, and kept even if the operator then cancels the
  // choice.
  lb::ZentrellaEinstellungenPfad = dirs.einstellungen;
  std::string datei;
  bool taken = false;
  if (lb::OpenJQ4PRO()) {
    if (ChooseZentrellaLogbuch()) {
      // Copied while the list is still open, because the record buffer belongs to the open file.
      datei = lb::Dateien.JQ4PRO.rec<lb::TJQ4ProRec>()->LogbuchDatei;
      taken = true;
    }
    // Closes the list after a cancelled choice too, before the early return.
    lb::CloseJQ4PRO();
  }
  if (!taken)
    return false;
  // The label's own description, edited in place. The field map is set after kind, file and
  // program, and the label is stored last so that it holds all of them.
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  def.Art = lb::laZentrellaLogbuch;
  def.Datei = (dirs.logbuch + datei).substr(0, 255);
  def.Programm = "ZENTRELLA4";
  SetDatenbankFeldmap(def);
  lb::StoreAktLabel();
  // The logbook is opened in place, without a reading: the shared print list is given to it.
  lb::UebernimmZeilen(false);
  return true;
}

// ---- TLogbuchwahlqv4 ---------------------------------------------------------------------------

namespace {} // namespace

TLogbuchwahlqv4::TLogbuchwahlqv4(QWidget *parent) : Form(parent) {
  setObjectName(QStringLiteral("Logbuchwahlqv4"));
  setWindowTitle(QStringLiteral("Logbuch wählen"));
  setClientSize(420, 400);
  platform::setHelpContext(this, HilfeLogbuchwahlqv4);
  auto *kopf = new platform::TLabel(this);
  QFont f = kopf->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  kopf->setFont(f);
  kopf->setCaption(QStringLiteral("Logbuchliste"));
  kopf->move(12, 10);
  auto *text = new platform::TLabel(this);
  text->setCaption(QStringLiteral("Wählen Sie ein Logbuch als aktuelles Logbuch aus:"));
  text->move(12, 40);
  ListBox1 = new QListWidget(this);
  ListBox1->setGeometry(12, 62, 396, 240);
  auto *sort = new platform::TLabel(this);
  sort->setCaption(QStringLiteral("Sortierung:"));
  sort->move(12, 316);
  btnNummer = controls::MakeButton(this, QStringLiteral("Nummer"), QRect(100, 310, 90, 26),
                                   {.modalResult = platform::mrNone, .flatRound = true});
  btnName = controls::MakeButton(this, QStringLiteral("Name"), QRect(196, 310, 90, 26),
                                 {.modalResult = platform::mrNone, .flatRound = true});
  // Has no modal result of its own: btnOKClick closes the window once the record is found, whereas
  // the cancel button closes it directly.
  btnOK = controls::MakeButton(this, QStringLiteral("&Übernehmen"), QRect(12, 356, 128, 30),
                               {.modalResult = platform::mrNone, .flatRound = true});
  btnOK->setDefault(true);
  btnabbruchjq4 = controls::MakeButton(this, QStringLiteral("&Abbrechen"), QRect(146, 356, 128, 30),
                                       {.modalResult = platform::mrCancel, .flatRound = true});
  btnhilfejq4 = controls::MakeButton(this, QStringLiteral("&Hilfe"), QRect(280, 356, 128, 30),
                                     {.modalResult = platform::mrNone, .flatRound = true});
  btnhilfejq4->setqxKind(controls::bkHelp);
  btnNummer->OnClick = [this] { btnNummerClick(); };
  btnName->OnClick = [this] { btnNameClick(); };
  btnOK->OnClick = [this] { btnOKClick(); };
  QObject::connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { btnOKClick(); });
  // Must follow the creation of ListBox1, which it fills.
  FormCreate();
  controls::PlaceOverMainWindow(this);
}

// Reads through the whole file, so afterwards the record buffer no longer matches a row the
// operator may pick.
void TLogbuchwahlqv4::fill(uint16_t key) {
  ListBox1->clear();
  if (!lb::Dateien.JQ4PRO.isOpen())
    return;
  rs::TIFDFile *f = lb::Dateien.JQ4PRO.F;
  for (f->FirstRecord(key); rs::IfdErrorClass == 0; f->NextRecord(key))
    ListBox1->addItem(platform::toQString(eintragDesPuffers()));
  // The loop ends by an error class other than 0; left standing, it would look like a failure to
  // the next check.
  rs::IfdErrorClass = 0;
}

void TLogbuchwahlqv4::FormCreate() {
  fill(1);
  // Nothing is preselected, so accepting has no effect until a row is picked.
  ListBox1->setCurrentRow(-1);
}

// Run after a refill: selects the current logbook's row, or the first row when there is no number
// or no match, then moves the file to the record of that row. The early return for an empty list
// also keeps item(row) from being null.
void TLogbuchwahlqv4::selectCurrent() {
  if (ListBox1->count() == 0)
    return;
  rs::TIFDFile *f = lb::Dateien.JQ4PRO.F;
  int row = 0;
  if (AktuellesLogbuch != 0) {
    f->SearchRecord(1, rs::LongToKey(AktuellesLogbuch));
    if (rs::IfdErrorClass == 0) {
      const auto items =
          ListBox1->findItems(platform::toQString(eintragDesPuffers()), Qt::MatchExactly);
      if (!items.isEmpty())
        row = ListBox1->row(items.front());
    }
    rs::IfdErrorClass = 0;
  }
  ListBox1->setCurrentRow(row);
  // The list file stands on that logbook again.
  const std::string wanted = platform::fromQString(ListBox1->item(row)->text());
  for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
    if (eintragDesPuffers() == wanted)
      break;
  rs::IfdErrorClass = 0;
}

void TLogbuchwahlqv4::btnNummerClick() {
  fill(1);
  selectCurrent();
}

void TLogbuchwahlqv4::btnNameClick() {
  fill(2);
  selectCurrent();
}

// Searches by key 1 whatever order the list shows, since only the text is compared; of records
// with equal text the first is taken. On a match the file stays on that record, which is what
// ChooseZentrellaLogbuch hands on with mrOk. Without a match the window stays open.
void TLogbuchwahlqv4::btnOKClick() {
  // Without a selected entry there is nothing to take; the window stays open.
  if (ListBox1->currentItem() == nullptr || !lb::Dateien.JQ4PRO.isOpen())
    return;
  const std::string wanted = platform::fromQString(ListBox1->currentItem()->text());
  rs::TIFDFile *f = lb::Dateien.JQ4PRO.F;
  for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1)) {
    if (eintragDesPuffers() == wanted) {
      done(platform::mrOk);
      return;
    }
  }
  rs::IfdErrorClass = 0;
}

} // namespace quivel::import
