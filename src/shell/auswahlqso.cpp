#include "shell/auswahlqso.h"

#include "controls/browgrid.h"
#include "controls/browlook.h"
#include "controls/lookhelpers.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/qslflags.h"
#include "platform/gui/colors.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "shell/auswahleinstellung.h"
#include "shell/auswoptionen.h"
#include "shell/hilfe.h"
#include "shell/listensetup.h"
#include "shell/setup.h"
#include "text/texthelpers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <exception>

namespace quivel::shell {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using controls::TqxBitBtn;
using controls::TqxBrow;

namespace {

Tauswahlqso *openInstance = nullptr;

constexpr int kHelpContext = 300050004;

QString q(const std::string &s) {
  return platform::toQString(s);
}

TqxBitBtn *button(QWidget *parent, const char *name, const std::string &caption,
                  const std::string &hint = std::string()) {
  auto *b = new TqxBitBtn(parent);
  b->setObjectName(name);
  // A '|' in a caption breaks it into two lines.
  std::string c = caption;
  std::replace(c.begin(), c.end(), '|', '\n');
  b->setCaption(q(c));
  if (!hint.empty())
    b->setToolTip(q(hint));
  return b;
}

QLabel *label(QWidget *parent, const char *name, const std::string &caption) {
  auto *l = new QLabel(q(caption), parent);
  l->setObjectName(name);
  return l;
}

std::string anzahl(int32_t n) {
  return std::to_string(n);
}

} // namespace

Tauswahlqso *Tauswahlqso::Instance() {
  return openInstance;
}

Tauswahlqso::Tauswahlqso(QWidget *parent) : QDialog(parent) {
  setObjectName("auswahlqso");
  setWindowTitle(q("Auswahl QSO"));
  BrowLinks = new TqxBrow(this);
  BrowLinks->setObjectName("BrowLinks");
  BrowRechts = new TqxBrow(this);
  BrowRechts->setObjectName("BrowRechts");
  BrowSplitterLinks = new QWidget(this);
  BrowSplitterRechts = new QWidget(this);
  btnLinksRechts =
      button(this, "btnLinksRechts", ">", "aktuellen Eintrag in rechte Liste kopieren");
  btnObenUnten = button(this, "btnObenUnten", "v", "aktuellen Eintrag in untere Liste kopieren");
  btnTrashlr = button(this, "btnTrashlr", "X", "Eintrag aus rechter Liste l\xF6schen");
  btnTrashou = button(this, "btnTrashou", "X", "Eintrag aus unterer Liste l\xF6schen");
  btnDreh = button(this, "btnDreh", "<>", "Position der Listen wechseln");

  panelbuttonsJq4 = new QWidget(this);
  panelbuttonsJq4->setObjectName("panelbuttonsJq4");
  btnCheckjq4 = button(panelbuttonsJq4, "btnCheckjq4", "QSO-|Auswahl");
  btnSuchejq4 = button(panelbuttonsJq4, "btnSuchejq4", "Suche");
  btnCheckallejq4links = button(panelbuttonsJq4, "btnCheckallejq4links", "&alle|ausw\xE4hlen");
  btnCheckaufhebenjq4links =
      button(panelbuttonsJq4, "btnCheckaufhebenjq4links", "&Auswahl|aufheben");
  btnSetupjq4 = button(panelbuttonsJq4, "btnSetupjq4", "Spalten");
  btnOKjq4 = button(panelbuttonsJq4, "btnOKjq4", "OK");
  btnZuruecksetzenjq4 = button(panelbuttonsJq4, "btnZuruecksetzenjq4", "rechts leeren");
  btnHilfejq4 = button(panelbuttonsJq4, "btnHilfejq4", "Hilfe");
  btnaendernjq4 = button(panelbuttonsJq4, "btnaendernjq4", "");
  btnaendernjq4->hide();
  lLogbucheintraegejq4 = label(panelbuttonsJq4, "lLogbucheintraegejq4", "Anzahl QSO:");
  lmarkiertlinks = label(panelbuttonsJq4, "lmarkiertlinks", "markiert:");
  lauswahleintraegejq4 =
      label(panelbuttonsJq4, "lauswahleintraegejq4", "Anzahl QSO (ausgew\xE4hlt):");

  panelunten = new QWidget(this);
  panelunten->setObjectName("panelunten");
  btnCheckjq3 = button(panelunten, "btnCheckjq3", "Datenauswahl");
  btnSuchejq3 = button(panelunten, "btnSuchejq3", "Suche");
  btnZuruecksetzenjq3 = button(panelunten, "btnZuruecksetzenjq3", "rechts leeren");
  btnSetupjq3 = button(panelunten, "btnSetupjq3", "Spalten");
  btnOKjq3 = button(panelunten, "btnOKjq3", "OK");
  btnHilfejq3 = button(panelunten, "btnHilfejq3", "Hilfe");
  btnaendernjq3 = button(panelunten, "btnaendernjq3", "");
  btnaendernjq3->hide();
  lLogbucheintraegejq3 = label(panelunten, "lLogbucheintraegejq3", "Logbucheintr\xE4ge:");
  lAuswahleintraegejq3 = label(panelunten, "lAuswahleintraegejq3", "ausgew\xE4hlte Eintr\xE4ge:");
  lLogcheckjq3 = label(panelunten, "lLogcheckjq3", "");
  captionLinks_ = label(this, "captionLinks", "Logbuch");
  captionRechts_ = label(this, "captionRechts", "auszudruckende Eintr\xE4ge");
  captionLinks_->setStyleSheet("QLabel { background: blue; color: white; font-weight: bold; }");
  captionRechts_->setStyleSheet("QLabel { background: red; color: white; font-weight: bold; }");
  lLogcheckjq3->hide();

  connect(btnLinksRechts, &QPushButton::clicked, this,
          [this] { btnLinksRechtsClick(btnLinksRechts); });
  connect(btnObenUnten, &QPushButton::clicked, this, [this] { btnLinksRechtsClick(btnObenUnten); });
  connect(btnTrashlr, &QPushButton::clicked, this, [this] { btnTrashouClick(); });
  connect(btnTrashou, &QPushButton::clicked, this, [this] { btnTrashouClick(); });
  connect(btnDreh, &QPushButton::clicked, this, [this] { btnDrehClick(); });
  for (TqxBitBtn *b : {btnCheckjq3, btnCheckjq4})
    connect(b, &QPushButton::clicked, this, [this] { btnCheckjq3Click(); });
  connect(btnCheckallejq4links, &QPushButton::clicked, this,
          [this] { btnCheckallejq4linksClick(); });
  connect(btnCheckaufhebenjq4links, &QPushButton::clicked, this,
          [this] { btnCheckaufhebenjq4linksClick(); });
  for (TqxBitBtn *b : {btnZuruecksetzenjq3, btnZuruecksetzenjq4})
    connect(b, &QPushButton::clicked, this, [this] { btnZuruecksetzenjq3Click(); });
  for (TqxBitBtn *b : {btnOKjq3, btnOKjq4})
    connect(b, &QPushButton::clicked, this, [this] {
      if (!lauf.running)
        btnOKjq3Click();
    });
  for (TqxBitBtn *b : {btnSetupjq3, btnSetupjq4})
    connect(b, &QPushButton::clicked, this, [this] {
      if (lauf.running)
        return;
      TListensetup dialog(nullptr);
      dialog.exec();
      // Both headers anew, both lists back on their current keys.
      for (auto [grid, flags] :
           {std::pair{BrowLinks, lb::lsLogbuch}, std::pair{BrowRechts, lb::lsAuswahl}}) {
        setHeader(*grid, flags);
        controls::IFDKeyStr key;
        grid->GetCurrentKey(key);
        grid->GotoKey(key, 0);
      }
    });
  for (TqxBitBtn *b : {btnHilfejq3, btnHilfejq4})
    connect(b, &QPushButton::clicked, this, [this] { btnHilfejq3Click(); });

  lauf.showDatum = [this](const std::string &d) { lLogcheckjq3->setText(q(d)); };
  lauf.showMarkiert = [this](int32_t n) { lmarkiertlinks->setText(q("markiert: " + anzahl(n))); };
  lauf.auswahlGeaendert = [this] { ShowCounts(); };
  zeigeBedingungen = [](Tauswahlqso &owner) {
    TAuswOptionen dialog(&owner);
    return dialog.exec();
  };
  openInstance = this;
  FormCreate();
}

Tauswahlqso::~Tauswahlqso() {
  FormDestroy();
  if (openInstance == this)
    openInstance = nullptr;
}

void Tauswahlqso::ShowCounts() {
  const std::string links = anzahl(lb::CountLogbuchQSOs(2, lb::lsLogbuch));
  const std::string rechts = anzahl(lb::CountLogbuchQSOs(2, lb::lsAuswahl));
  lLogbucheintraegejq4->setText(q("Anzahl QSO: " + links));
  lLogbucheintraegejq3->setText(q("Logbucheintr\xE4ge: " + links));
  lauswahleintraegejq4->setText(q("Anzahl QSO (ausgew\xE4hlt): " + rechts));
  lAuswahleintraegejq3->setText(q("ausgew\xE4hlte Eintr\xE4ge: " + rechts));
}

void Tauswahlqso::FormCreate() {
  lb::TLogbuchDefRec *def = lb::AktLabel != nullptr ? &lb::AktLabel->Logbuch : nullptr;
  if (def == nullptr)
    return;
  // 1. The newer look's buttons at the bottom.
  panelunten->hide();
  // 2. Colour.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, platform::toQColor(controls::FensterFarbe));
  setPalette(pal);
  setAutoFillBackground(true);
  BrowLinks->grid->setFixedCols(1);
  BrowLinks->grid->setColWidth(0, 20);
  // 3. Sort keys.
  const bool kind9 = def->Art == lb::laZentrellaLogbuch;
  uint8_t left = kind9 ? 6 : 1;
  if (def->SortLinks != 0 && def->SortLinks <= def->LogbuchSchluesselAnzahl)
    left = def->SortLinks;
  uint8_t right = kind9 ? 6 : 1;
  if (def->SortRechts != 0 && def->SortRechts <= def->AuswahlSchluesselAnzahl)
    right = def->SortRechts;
  if (kind9) {
    left = left < 5 ? 6 : left;
    right = right < 5 ? 6 : right;
  }
  // 4. Marks.
  lauf.ClearMarks();
  lmarkiertlinks->setText(q("markiert: 0"));
  // 5. Both sets.
  installEvents();
  if (!lb::OpenLogbuch(2, lb::lsLogbuch) || !lb::OpenLogbuch(2, lb::lsAuswahl))
    return;
  lauf.keyLinks = left;
  BrowLinks->Open(lb::GetLogbuchFile(2, lb::lsLogbuch), left, 0, 0, "", "");
  BrowRechts->Open(lb::GetLogbuchFile(2, lb::lsAuswahl), right, 0, 0, "", "");
  // 6. Count the print list by walking it.
  int32_t n = 0;
  for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl); ok;
       ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsAuswahl))
    ++n;
  def->AuswahlAnzahl = n;
  lb::StoreAktLabel();
  // 7. Style and counts.
  if (kind9) {
    controls::StyleBrowNew(*BrowLinks);
    controls::StyleBrowNew(*BrowRechts);
  } else {
    controls::StyleBrowOld(*BrowLinks);
    controls::StyleBrowOld(*BrowRechts);
  }
  ShowCounts();
  // 9. Title.
  const bool keineQSOs = def->KeinLogprogramm != 0;
  if (keineQSOs)
    captionLinks_->setText(q("Daten"));
  std::string titel = keineQSOs ? "Auswahl Datens\xE4tze" : "Auswahl QSO";
  const std::string programm = def->Programm.str();
  const std::string datei = def->Datei.str();
  if (!programm.empty())
    titel += "    (" + programm + " : " + datei + ")";
  else if (!datei.empty())
    titel += "    (" + datei + ")";
  std::string call = EigenesRufzeichen + "    ";
  if (call.size() > 21)
    call.resize(21);
  setWindowTitle(q(call + titel));
  // 11. Placement.
  resize(def->AuswWidth > 0 ? def->AuswWidth : 900, def->AuswHeight > 0 ? def->AuswHeight : 600);
  if (def->AuswTop > 0 || def->AuswLeft > 0)
    move(std::max<int>(def->AuswLeft, 0), std::max<int>(def->AuswTop, 0));
  if (def->AuswMaximiert != 0)
    setWindowState(Qt::WindowMaximized);
  // 13. Ready.
  lauf.printedTest = true;
  bereit_ = true;
  Layout();
}

void Tauswahlqso::installEvents() {
  BrowLinks->OnBuildRow = [](controls::RowRec &row) {
    lb::FormatQSOLine(2, lb::lsLogbuch, true, row.Text, "");
  };
  BrowRechts->OnBuildRow = [](controls::RowRec &row) {
    lb::FormatQSOLine(2, lb::lsAuswahl, true, row.Text, "");
  };
  BrowLinks->OnSetHeaderFooter = [this] { setHeader(*BrowLinks, lb::lsLogbuch); };
  BrowRechts->OnSetHeaderFooter = [this] { setHeader(*BrowRechts, lb::lsAuswahl); };
  BrowLinks->OnInitSortList = [this] { initSortList(*BrowLinks); };
  BrowRechts->OnInitSortList = [this] { initSortList(*BrowRechts); };
  BrowLinks->OnSortList2Key = [this](int i, controls::IFDKeyStr &, controls::IFDKeyStr &) {
    return sortList2Key(i, lb::lsLogbuch);
  };
  BrowRechts->OnSortList2Key = [this](int i, controls::IFDKeyStr &, controls::IFDKeyStr &) {
    return sortList2Key(i, lb::lsAuswahl);
  };
  BrowLinks->OnBrowColWidths = [](int n) {
    const lb::TLogbuchDefRec *d = lb::AktLogbuch();
    return d != nullptr && n >= 1 && n <= 52 ? int{d->BreitenLinks[n - 1]} : 0;
  };
  BrowRechts->OnBrowColWidths = [](int n) {
    const lb::TLogbuchDefRec *d = lb::AktLogbuch();
    return d != nullptr && n >= 1 && n <= 52 ? int{d->BreitenRechts[n - 1]} : 0;
  };
  BrowLinks->OnProcessPostCommand = [this] {
    if (lauf.running)
      return true;
    switch (BrowLinks->GetLastCommand()) {
    case 3:
      lauf.KopiereQSO();
      positionAuswahl();
      return true;
    case 187:
      if (BrowLinks->ReadCurrentRecord())
        lauf.AddSelectRow(1);
      BrowLinks->LineDown();
      BrowLinks->Repaint(true);
      return true;
    default:
      return false;
    }
  };
  BrowRechts->OnProcessPostCommand = [this] {
    if (lauf.running || BrowRechts->GetLastCommand() != 188)
      return lauf.running;
    btnTrashouClick();
    return true;
  };
  BrowLinks->OnBefore_Loesch = [] { return false; };
  BrowRechts->OnBefore_Loesch = [this] {
    btnTrashouClick();
    return false;
  };
  BrowLinks->OnBrowDoppelKlick = [this] {
    if (!lauf.running && BrowLinks->ReadCurrentRecord()) {
      lauf.AddSelectRow(1);
      BrowLinks->Repaint(true);
    }
  };
  BrowLinks->OnAddSelectRow = [this](int mode) {
    if (lauf.running || !BrowLinks->ReadCurrentRecord())
      return;
    lauf.AddSelectRow(mode);
    BrowLinks->Repaint(true);
  };
  BrowLinks->OnFindeSelectRow = [this](int ref) { return lauf.IsMarked(ref) ? 0 : 1; };
  BrowLinks->OnGetSelectRow = [this] {
    return BrowLinks->ReadCurrentRecord() && lauf.IsMarked(BrowLinks->DataFile()->CurrentRef());
  };
}

void Tauswahlqso::setHeader(TqxBrow &grid, uint16_t viewFlags) {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  const bool kind9 = def != nullptr && def->Art == lb::laZentrellaLogbuch;
  std::string titles;
  for (int pos = 1; pos <= 52; ++pos) {
    const int f = lb::GetSpaltenFeld(2, pos, viewFlags);
    if (f == 0 || (f == 46 && !kind9))
      continue;
    const std::string name = lb::GetFeldName(2, f, false, false, false, false, false);
    if (!name.empty())
      titles += name + ";";
  }
  if (titles.size() > 255)
    titles.resize(255);
  grid.SetColumns(titles, "", controls::BrowColumnBytes{}, controls::BrowColumnBytes{});
}

void Tauswahlqso::initSortList(TqxBrow &grid) {
  grid.ClearSortList();
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def == nullptr)
    return;
  if (def->Art == lb::laZentrellaLogbuch) {
    for (const std::string &n : BedingungFeldNamen())
      grid.AddSortEntry(n);
  } else if (def->Art == lb::laDatenbank) {
    const std::string p = def->Programm.str();
    if (p == "VOREX98")
      for (const char *n : {"Datum", "Call", "Locator", "DOK", "DXCC", "WAZ", "Cont"})
        grid.AddSortEntry(n);
    else if (p == "VOREX99" || p == "VOREX2000" || p == "ZENTRELLA")
      for (const char *n : {"Datum", "Call", "DOK", "DXCC"})
        grid.AddSortEntry(n);
  } else {
    for (int c = 0; c < 52; ++c) {
      const std::string n = def->Spalten[c].Name.str();
      if (n.empty())
        break;
      grid.AddSortEntry(n);
    }
  }
}

int Tauswahlqso::sortList2Key(int i, uint16_t set) {
  if (i < 0 || lb::AktLabel == nullptr)
    return 0;
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  if (def.Art == lb::laZentrellaLogbuch || def.Art == lb::laDatenbank)
    return i + 1;
  uint8_t *spalten = set == lb::lsLogbuch ? def.SchluesselLogbuch : def.SchluesselAuswahl;
  const int c = i + 1;
  int k = 0;
  for (; k < 52 && spalten[k] != 0; ++k)
    if (spalten[k] == c)
      return k + 2;
  if (k >= 52) {
    // Every key slot is in use: the list keeps its order.
    controls::ShowHinweis(std::string(), "Hinweis",
                          "Nach dieser Spalte kann nicht mehr sortiert werden.");
    return 0;
  }
  lb::CloseLogbuch(2, set);
  spalten[k] = static_cast<uint8_t>(c);
  if (set == lb::lsLogbuch)
    def.LogbuchSchluesselAnzahl = def.LogbuchSchluesselAnzahl + 1;
  else
    def.AuswahlSchluesselAnzahl = def.AuswahlSchluesselAnzahl + 1;
  lb::StoreAktLabel();
  lb::OpenLogbuch(2, set);
  rs::TIFDFile *f = lb::GetLogbuchFile(2, set);
  (set == lb::lsLogbuch ? BrowLinks : BrowRechts)->SetDataFile(f);
  return k + 2;
}

void Tauswahlqso::positionAuswahl() {
  rs::TIFDFile *a = lb::GetLogbuchFile(2, lb::lsAuswahl);
  if (a == nullptr || a->CurrentRef() <= 0) {
    BrowRechts->Refresh();
    return;
  }
  controls::IFDKeyStr key;
  a->GetKey(BrowRechts->GetKeyNr(), key);
  BrowRechts->GotoKey(key, a->CurrentRef());
}

void Tauswahlqso::btnLinksRechtsClick(QObject *sender) {
  if (lauf.running)
    return;
  if (lauf.MarkCount() == 0 && !BrowLinks->ReadCurrentRecord())
    return;
  lauf.KopiereQSO();
  BrowLinks->Repaint(true);
  positionAuswahl();
  if (sender == btnLinksRechts || sender == btnObenUnten)
    BrowLinks->LineDown();
}

void Tauswahlqso::btnTrashouClick() {
  if (lauf.running || !BrowRechts->ReadCurrentRecord())
    return;
  lauf.EntferneAuswahl();
  positionAuswahl();
}

void Tauswahlqso::btnDrehClick() {
  if (lauf.running || lb::AktLabel == nullptr)
    return;
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  def.ListenUntereinander = def.ListenUntereinander != 0 ? 0 : 255;
  lb::StoreAktLabel();
  Layout();
}

void Tauswahlqso::btnCheckjq3Click() {
  if (lauf.running) {
    lauf.RequestStop();
    return;
  }
  btnCheckjq3->setCaption("Stop");
  btnCheckjq4->setCaption("Stop");
  lauf.running = true;
  lauf.stopRequested = false;
  lLogbucheintraegejq3->hide();
  lLogcheckjq3->show();
  try {
    const int result = zeigeBedingungen ? zeigeBedingungen(*this) : 2;
    if (result == 1) {
      lauf.keyLinks = static_cast<uint8_t>(BrowLinks->GetKeyNr());
      lauf.RunBedingungen();
    }
  } catch (const std::exception &) {
    // A failure of the class library during the run ends the run only.
  }
  lauf.running = false;
  lLogbucheintraegejq3->show();
  lLogcheckjq3->hide();
  btnCheckjq3->setCaption("Datenauswahl");
  btnCheckjq4->setCaption("QSO-\nAuswahl");
  ShowCounts();
  BrowLinks->Repaint(true);
  positionAuswahl();
  if (closePending_)
    reject();
}

void Tauswahlqso::btnCheckallejq4linksClick() {
  if (lauf.running) {
    lauf.RequestStop();
    return;
  }
  lauf.keyLinks = static_cast<uint8_t>(BrowLinks->GetKeyNr());
  lauf.MarkAll();
  BrowLinks->Repaint(true);
  if (closePending_)
    reject();
}

void Tauswahlqso::btnCheckaufhebenjq4linksClick() {
  if (lauf.running)
    return;
  lauf.ClearMarks();
  BrowLinks->Repaint(true);
}

void Tauswahlqso::btnZuruecksetzenjq3Click() {
  if (lauf.running)
    return;
  if (lauf.Leeren())
    BrowRechts->Refresh();
  ShowCounts();
}

void Tauswahlqso::btnHilfejq3Click() {
  bool callHelp = true;
  ShowHilfe(HELP_CONTEXT, kHelpContext, callHelp);
}

void Tauswahlqso::Layout() {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  const bool stacked = def != nullptr && def->ListenUntereinander != 0;
  btnObenUnten->setVisible(stacked);
  btnTrashou->setVisible(stacked);
  btnLinksRechts->setVisible(!stacked);
  btnTrashlr->setVisible(!stacked);
  BrowSplitterLinks->setVisible(false);
  BrowSplitterRechts->setVisible(false);
  const int w = width();
  const int panelH = 60;
  const int top = 20;
  const int h = height() - panelH - top;
  panelbuttonsJq4->setGeometry(0, h + top, w, panelH);
  const int bw = 40;
  const int bh = 30;
  if (stacked) {
    const int half = h / 2 - bh / 2;
    captionLinks_->setGeometry(0, 0, w, top);
    BrowLinks->setGeometry(0, top, w, half - top);
    captionRechts_->setGeometry(0, top + half + bh + 4 - top, w, top);
    BrowRechts->setGeometry(0, top + half + bh + 4, w, h - half - bh - 4);
    const int x = w / 2 - 20;
    btnObenUnten->setGeometry(x, top + half + 2 - top, bw, bh);
    btnDreh->setGeometry(x + 2 * bw, half + 2, bw, bh);
    btnTrashou->setGeometry(x + 4 * bw, half + 2, bw, bh);
  } else {
    int lw = def != nullptr && def->BreiteLinks > 0 ? def->BreiteLinks : 0;
    int rw = def != nullptr && def->BreiteRechts > 0 ? def->BreiteRechts : 0;
    if (lw + rw + bw * 3 / 2 != w) {
      lw = w / 2 - bw * 3 / 4;
      rw = lw;
    }
    captionLinks_->setGeometry(0, 0, lw, top);
    BrowLinks->setGeometry(0, top, lw, h);
    captionRechts_->setGeometry(w - rw, 0, rw, top);
    BrowRechts->setGeometry(w - rw, top, rw, h);
    const int x = lw + bw / 4;
    btnLinksRechts->setGeometry(x, h / 2 - 20, bw, bh);
    btnDreh->setGeometry(x, h / 2 - 20 + 2 * bh, bw, bh);
    btnTrashlr->setGeometry(x, h / 2 - 20 + 4 * bh, bw, bh);
  }
  // The newer look's buttons from the left, the labels above them.
  int x = 5;
  for (TqxBitBtn *b : {btnCheckjq4, btnSuchejq4, btnCheckallejq4links, btnCheckaufhebenjq4links,
                       btnSetupjq4, btnZuruecksetzenjq4, btnOKjq4, btnHilfejq4}) {
    b->setGeometry(x, 22, 85, 34);
    x += 90;
  }
  lLogbucheintraegejq4->setGeometry(5, 2, 160, 18);
  lmarkiertlinks->setGeometry(170, 2, 120, 18);
  lauswahleintraegejq4->setGeometry(w / 2 + 10, 2, 220, 18);
}

void Tauswahlqso::FormResize() {
  Layout();
}

void Tauswahlqso::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void Tauswahlqso::closeEvent(QCloseEvent *event) {
  if (lauf.running) {
    // The run ends first; the window closes when it has.
    lauf.RequestStop();
    closePending_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void Tauswahlqso::FormDestroy() {
  if (destroyed_)
    return;
  destroyed_ = true;
  if (lb::AktLabel == nullptr || !bereit_) {
    lb::CloseQVSELECT();
    return;
  }
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  def.SortLinks = static_cast<uint8_t>(BrowLinks->GetKeyNr());
  def.SortRechts = static_cast<uint8_t>(BrowRechts->GetKeyNr());
  def.AuswMaximiert = isMaximized() ? 255 : 0;
  const QRect g = geometry();
  def.AuswHeight = static_cast<int16_t>(g.height());
  def.AuswWidth = static_cast<int16_t>(g.width());
  def.AuswTop = static_cast<int16_t>(g.top());
  def.AuswLeft = static_cast<int16_t>(g.left());
  if (def.ListenUntereinander == 0) {
    def.BreiteLinks = static_cast<int16_t>(BrowLinks->width());
    def.BreiteRechts = static_cast<int16_t>(BrowRechts->width());
  }
  auto widths = [](TqxBrow &grid, int16_t *spalten) {
    const int fixed = grid.grid->FixedCols();
    const int n = std::min(grid.grid->ColCount() - fixed, 52);
    for (int c = 1; c <= n; ++c)
      spalten[c - 1] = static_cast<int16_t>(grid.grid->ColWidth(fixed + c - 1));
  };
  int16_t links[52];
  int16_t rechts[52];
  std::memcpy(links, def.BreitenLinks, sizeof links);
  std::memcpy(rechts, def.BreitenRechts, sizeof rechts);
  widths(*BrowLinks, links);
  widths(*BrowRechts, rechts);
  std::memcpy(def.BreitenLinks, links, sizeof links);
  std::memcpy(def.BreitenRechts, rechts, sizeof rechts);
  lb::CloseLogbuch(2, lb::lsLogbuch);
  lb::CloseLogbuch(2, lb::lsAuswahl);
  lb::CloseQVSELECT();
  lb::StoreAktLabel();
  lauf.nurListe.clear();
  lauf.nichtListe.clear();
}

void InstallAuswahlQso() {
  InstallAuswahlEinstellung();
  qsoAuswahlHooks().createAuswahlqso = [](WindowOwner) -> std::unique_ptr<AuswahlQsoWindow> {
    return std::make_unique<Tauswahlqso>(nullptr);
  };
}

} // namespace quivel::shell
