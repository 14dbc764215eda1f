/*
 * Lets the user pick the QSOs to print: the log list on the left or top, the print list on the
 * right or bottom, with marking, copying, removing, sorting and a selection by conditions. The
 * handlers read the current row into the list's file buffer and then call lauf, which keeps the
 * marks and works on that record; lauf reports back through callbacks set in the constructor.
 * While lauf.running is set, the handlers that change the lists do nothing or ask the run to stop.
 * FormCreate takes keys, widths and placement from the current label, and FormDestroy writes them
 * back.
 */
#include "shell/auswahlqso.h"

#include "controls/browgrid.h"
#include "controls/browlook.h"
#include "controls/formbuilders.h"
#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/fields.h"
#include "logbook/qslflags.h"
#include "platform/gui/colors.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "shell/auswahleinstellung.h"
#include "shell/auswoptionen.h"
#include "shell/hilfe.h"
#include "shell/listensetup.h"
#include "shell/setup.h"
#include "shell/suche.h"
#include "text/texthelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>

namespace quivel::shell {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using controls::TqxBitBtn;
using controls::TqxBrow;

namespace {

// The window constructed last, or null. The destructor clears it only while it still points to the
// window being destroyed, so a newer window stays registered.
Tauswahlqso *openInstance = nullptr;

constexpr int kQsoHelpContext = 300050004;

QString qsoText(const std::string &s) {
  return platform::toQString(s);
}

TqxBitBtn *button(QWidget *parent, const char *name, const std::string &caption,
                  const std::string &hint = std::string()) {
  // A '|' in a caption breaks it into two lines.
  std::string c = caption;
  std::replace(c.begin(), c.end(), '|', '\n');
  auto *b = controls::MakeButton(parent, qsoText(c), {}, {.name = name});
  // Without a hint the button gets no tooltip.
  if (!hint.empty())
    b->setToolTip(qsoText(hint));
  return b;
}

QLabel *label(QWidget *parent, const char *name, const std::string &caption) {
  auto *l = new QLabel(qsoText(caption), parent);
  l->setObjectName(name);
  return l;
}

std::string anzahl(int32_t n) {
  return std::to_string(n);
}

// A splitter bar between a list and the buttons: dragging it tells how far it moved.
class SplitterBar : public QWidget {
public:
  explicit SplitterBar(QWidget *parent, const char *name) : QWidget(parent) {
    setObjectName(name);
    setCursor(Qt::SplitHCursor);
  }
  // Gets the distance since the last report, in pixels, positive to the right.
  std::function<void(int dx)> onMoved;

protected:
  void mousePressEvent(QMouseEvent *e) override {
    // Screen coordinates are needed because the handler moves the bar itself: a position relative
    // to the bar would jump with each layout.
    if (e->button() == Qt::LeftButton)
      start_ = e->globalPosition().toPoint().x();
  }
  void mouseMoveEvent(QMouseEvent *e) override {
    if (!(e->buttons() & Qt::LeftButton))
      return;
    const int x = e->globalPosition().toPoint().x();
    if (x != start_ && onMoved)
      onMoved(x - start_);
    // The start moves along, so that the reports are steps and not totals: pressed at 100 and
    // dragged over 103 to 110, the handler gets 3 and then 7.
    start_ = x;
  }

private:
  int start_ = 0;
};

// The parent itself counts as inside, and a null pointer on either side gives false. Focus and
// mouse targets are often children deep within a list, so comparing pointers would not do.
bool inside(const QWidget *w, const QWidget *parent) {
  return w != nullptr && parent != nullptr && (w == parent || parent->isAncestorOf(w));
}

// The own colours of the marked rows.
constexpr platform::TColor kBlau = 0xFF0000;
// A TColor keeps blue in its high byte, so these two values are blues and not reds.
constexpr platform::TColor kNavy = 0x800000;

} // namespace

int Tauswahlqso::ShowModal() {
  return platform::execModal(*this);
}

// Null while no such window exists.
Tauswahlqso *Tauswahlqso::Instance() {
  return openInstance;
}

// The order matters: controls first, then the connections and the callbacks of lauf, and
// FormCreate last, because it fills the controls and already calls lauf.
Tauswahlqso::Tauswahlqso(QWidget *parent) : QDialog(parent) {
  setObjectName("auswahlqso");
  setWindowTitle(qsoText("Auswahl QSO"));
  BrowLinks = new TqxBrow(this);
  BrowLinks->setObjectName("BrowLinks");
  BrowRechts = new TqxBrow(this);
  BrowRechts->setObjectName("BrowRechts");
  auto *splitterLinks = new SplitterBar(this, "BrowSplitterLinks");
  auto *splitterRechts = new SplitterBar(this, "BrowSplitterRechts");
  BrowSplitterLinks = splitterLinks;
  BrowSplitterRechts = splitterRechts;
  // A splitter resizes its own list; the handler gives the other one the rest.
  splitterLinks->onMoved = [this](int dx) {
    BrowLinks->resize(std::max(BrowLinks->width() + dx, 40), BrowLinks->height());
    BrowSplitterLinksMoved();
  };
  splitterRechts->onMoved = [this](int dx) {
    // The right list grows when its bar moves to the left, hence the minus sign. Both lists are
    // held to at least 40 pixels here.
    BrowRechts->resize(std::max(BrowRechts->width() - dx, 40), BrowRechts->height());
    BrowSplitterRechtsMoved();
  };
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
  // The run's date line sits in the newer look's bar, where the entry count stands while no
  // run goes (the older look's bottom panel is hidden).
  lLogcheckjq3 = label(panelbuttonsJq4, "lLogcheckjq3", "");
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
      // The click is ignored during a run, which still works on both lists.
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
  for (TqxBitBtn *b : {btnSuchejq3, btnSuchejq4})
    connect(b, &QPushButton::clicked, this, [this] { btnSuchejq3Click(); });

  // lauf knows no controls; it shows its progress, the number of marks and a changed print list
  // through these callbacks. They capture this, so they are valid only as long as the window
  // lives.
  lauf.showDatum = [this](const std::string &d) { lLogcheckjq3->setText(qsoText(d)); };
  lauf.showMarkiert = [this](int32_t n) {
    lmarkiertlinks->setText(qsoText("markiert: " + anzahl(n)));
  };
  lauf.auswahlGeaendert = [this] { ShowCounts(); };
  // The conditions dialog sits behind a replaceable function; btnCheckjq3Click starts the run when
  // it returns 1.
  zeigeBedingungen = [](Tauswahlqso &owner) {
    TAuswOptionen dialog(&owner);
    return platform::execModal(dialog);
  };
  // OnEnter of both lists.
  focusConnection_ =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Only a move from outside into a list counts as entering it; a focus change between two
        // children of the same list is ignored.
        if (inside(now, BrowLinks) && !inside(old, BrowLinks))
          BrowLinksEnter();
        else if (inside(now, BrowRechts) && !inside(old, BrowRechts))
          BrowRechtsEnter();
      });
  openInstance = this;
  FormCreate();
}

Tauswahlqso::~Tauswahlqso() {
  // The focus moves while the dialog part is taken down; this part is gone by then.
  disconnect(focusConnection_);
  // The filter is installed late in FormCreate; removing it when it was not installed does no harm
  // in Qt.
  BrowLinks->grid->removeEventFilter(this);
  // Does nothing when the window has already been closed down through FormDestroy.
  FormDestroy();
  if (openInstance == this)
    openInstance = nullptr;
}

// Both looks' labels are set, the hidden ones too, so that they agree whichever look is shown. The
// counts come from the logbook and not from the grids.
void Tauswahlqso::ShowCounts() {
  const std::string links = anzahl(lb::CountLogbuchQSOs(2, lb::lsLogbuch));
  const std::string rechts = anzahl(lb::CountLogbuchQSOs(2, lb::lsAuswahl));
  lLogbucheintraegejq4->setText(qsoText("Anzahl QSO: " + links));
  lLogbucheintraegejq3->setText(qsoText("Logbucheintr\xE4ge: " + links));
  lauswahleintraegejq4->setText(qsoText("Anzahl QSO (ausgew\xE4hlt): " + rechts));
  lAuswahleintraegejq3->setText(qsoText("ausgew\xE4hlte Eintr\xE4ge: " + rechts));
}

// Fills the window from the current label. Each early return leaves bereit_ false, and FormDestroy
// then writes nothing into the label, so values that were not set up cannot replace stored ones.
void Tauswahlqso::FormCreate() {
  lb::TLogbuchDefRec *def = lb::AktLabel != nullptr ? &lb::AktLabel->Logbuch : nullptr;
  if (def == nullptr)
    return;
  // The newer look's buttons at the bottom.
  panelunten->hide();
  // Placed over the main window, in the window colour; the log list's mark column.
  placeOverMainWindow();
  QPalette pal = palette();
  pal.setColor(QPalette::Window, platform::toQColor(controls::FensterFarbe));
  setPalette(pal);
  setAutoFillBackground(true);
  // The one fixed column is the mark column that BrowLinksDrawCell paints; FormDestroy leaves it
  // out when it stores the column widths.
  BrowLinks->grid->setFixedCols(1);
  BrowLinks->grid->setColWidth(0, 20);
  // Sort keys: the label's own, else the first (for kind 9 the sixth at least).
  const bool kind9 = def->Art == lb::laZentrellaLogbuch;
  uint8_t left = kind9 ? 6 : 1;
  // A stored key is used only if the logbook has that many keys; 0 means none is stored.
  if (def->SortLinks != 0 && def->SortLinks <= def->LogbuchSchluesselAnzahl)
    left = def->SortLinks;
  uint8_t right = kind9 ? 6 : 1;
  if (def->SortRechts != 0 && def->SortRechts <= def->AuswahlSchluesselAnzahl)
    right = def->SortRechts;
  if (kind9) {
    // Keys 1 to 4 of kind 9 belong to no field (see sortList2Key), so a stored 3 becomes 6, while
    // 5 and above stay.
    left = left < 5 ? 6 : left;
    right = right < 5 ? 6 : right;
  }
  // No QSO marked.
  lauf.ClearMarks();
  lmarkiertlinks->setText(qsoText("markiert: 0"));
  // Both lists open: the logbook and the print list.
  installEvents();
  // The handlers are installed before this point, so the lists have them when Open is called. If
  // either file cannot be opened, the window stays without data and bereit_ stays false.
  if (!lb::OpenLogbuch(2, lb::lsLogbuch) || !lb::OpenLogbuch(2, lb::lsAuswahl))
    return;
  // lauf has to know the log list's sort key; the methods that start a run set it again, since the
  // user may have changed the order by then.
  lauf.keyLinks = left;
  BrowLinks->Open(lb::GetLogbuchFile(2, lb::lsLogbuch), left, 0, 0, "", "");
  BrowRechts->Open(lb::GetLogbuchFile(2, lb::lsAuswahl), right, 0, 0, "", "");
  // Count the print list by walking it.
  int32_t n = 0;
  for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl); ok;
       ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsAuswahl))
    ++n;
  // Stored in the label further down, together with the logbook's count where that is taken here.
  def->AuswahlAnzahl = n;
  // A logbook opened in place (an own data file, the sibling's newer logbook) is not read, so
  // nothing counted its QSOs: they are counted the same way.
  if (def->Art == lb::laEingabeDatei || kind9) {
    int32_t m = 0;
    for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsLogbuch); ok;
         ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsLogbuch))
      ++m;
    def->LogbuchAnzahl = m;
  }
  // The counting walks end on a step that fails, so the error class is cleared before anything
  // else can look at it.
  rs::IfdErrorClass = 0;
  lb::StoreAktLabel();
  // The lists' look by logbook kind, and the counts.
  if (kind9) {
    controls::StyleBrowNew(*BrowLinks);
    controls::StyleBrowNew(*BrowRechts);
  } else {
    controls::StyleBrowOld(*BrowLinks);
    controls::StyleBrowOld(*BrowRechts);
  }
  ShowCounts();
  // The print list takes drags from the log list (BrowRechtsDragOver decides).
  BrowLinks->grid->installEventFilter(this);
  // The title: own call, what is selected, program and file.
  const bool keineQSOs = def->KeinLogprogramm != 0;
  // For data without a log program the window speaks of records instead of QSOs, in the caption
  // and in the title.
  if (keineQSOs)
    captionLinks_->setText(qsoText("Daten"));
  std::string titel = keineQSOs ? "Auswahl Datens\xE4tze" : "Auswahl QSO";
  const std::string programm = def->Programm.str();
  const std::string datei = def->Datei.str();
  // The title ends with "(program : file)", with "(file)" when no program is named, or with
  // nothing when both are empty.
  if (!programm.empty())
    titel += "    (" + programm + " : " + datei + ")";
  else if (!datei.empty())
    titel += "    (" + datei + ")";
  std::string call = EigenesRufzeichen + "    ";
  // The call and its four spaces take at most 21 characters: a call of 6 gives 10, one of 19 would
  // give 23 and is cut to 21.
  if (call.size() > 21)
    call.resize(21);
  setWindowTitle(qsoText(call + titel));
  // Placement from the label: each stored value above 0 replaces the computed one.
  if (def->AuswMaximiert != 0) {
    // A maximised window ignores the stored size and position.
    setWindowState(Qt::WindowMaximized);
  } else {
    QRect g = geometry();
    if (def->AuswHeight > 0)
      g.setHeight(def->AuswHeight);
    if (def->AuswWidth > 0)
      g.setWidth(def->AuswWidth);
    if (def->AuswTop > 0)
      g.moveTop(def->AuswTop);
    if (def->AuswLeft > 0)
      g.moveLeft(def->AuswLeft);
    setGeometry(g);
  }
  // The layout, with the stored list widths.
  breiteLinks_ = std::max<int>(def->BreiteLinks, 0);
  // A negative stored width becomes 0, which Layout takes as not set and answers by sharing the
  // width evenly.
  breiteRechts_ = std::max<int>(def->BreiteRechts, 0);
  // Ready; the lists take their places.
  lauf.printedTest = true;
  // From here on FormDestroy stores the window's state in the label.
  bereit_ = true;
  Layout();
  // The log grid's cells of marked rows.
  BrowLinks->grid->OnDrawCell = [this](QPainter &p, int c, int r, const QRect &rect) {
    BrowLinksDrawCell(p, c, r, rect);
  };
  // The log list from its top (on the last QSO for kind 9): the record the file was left
  // on by whoever read it last means nothing to the user.
  if (kind9) {
    lb::LastLogbuchQSO(2, 1, lb::lsLogbuch);
    // The record was reached by key 1, but the list may be sorted by another key. Its key value in
    // the list's own order is therefore fetched first, and the reference picks out the record
    // among equal keys.
    rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsLogbuch);
    if (f != nullptr && f->CurrentRef() > 0) {
      controls::IFDKeyStr key;
      f->GetKey(BrowLinks->GetKeyNr(), key);
      BrowLinks->GotoKey(key, f->CurrentRef());
    }
  } else {
    BrowLinks->FirstPage();
  }
  // Columns as wide as their titles and the values in view.
  BrowLinks->FitColumnsToRows();
  // This comes after the lists are positioned, because the widths depend on the rows in view.
  BrowRechts->FitColumnsToRows();
}

// The measures come from the stored geometry when there is one, else from the main window itself.
// t is the height taken up above the free area: caption, call label and, in the first case, the
// frame.
void Tauswahlqso::placeOverMainWindow() {
  // The window fills the main window's client area below its call label, 190 pixels narrower,
  // and sits in the part right of the label list.
  const controls::MainWindowParts &parts = controls::mainWindowParts();
  int mainLeft = 0, mainTop = 0, mainWidth = 0, clientWidth = 0, clientHeight = 0, t = 0;
  if (parts.hasGeometry) {
    const controls::MainWindowGeometry &m = parts.geometry;
    mainLeft = m.left;
    mainTop = m.top;
    mainWidth = m.clientWidth;
    clientWidth = m.clientWidth;
    clientHeight = m.clientHeight;
    t = m.captionHeight + m.labelBottom + m.frameHeight;
  } else if (parts.mainWindow != nullptr) {
    const QWidget *main = parts.mainWindow;
    const QRect frame = main->frameGeometry();
    mainLeft = frame.left();
    mainTop = frame.top();
    mainWidth = frame.width();
    clientWidth = main->width();
    clientHeight = main->height();
    const QWidget *call = parts.callLabel;
    t = (main->geometry().top() - frame.top()) +
        (call != nullptr ? call->geometry().top() + call->height() : 0);
  } else {
    // Without a main window there is nothing to align to, so just a size is set.
    resize(900, 600);
    return;
  }
  // Example with the main window at 100, 50, a client area of 1000 by 700 and t = 100: width is
  // 810 and height 580, top is 50 + 100 + 20 / 2 = 160 and left is 100 + 170 + 20 / 2 = 280. The
  // lower bounds keep the window usable over a very small main window.
  const int width = std::max(mainWidth - 190, 200);
  const int height = std::max(clientHeight - t - 20, 150);
  // Halves are rounded towards zero, as integer division does.
  const int top = mainTop + t + (clientHeight - height - t) / 2;
  const int left = mainLeft + 170 + (clientWidth - width - 170) / 2;
  setGeometry(left, top, width, height);
}

// Connects both lists to the logbook. The handlers that need a record call ReadCurrentRecord
// first, because lauf and the logbook functions work on the record in the file's buffer and not on
// a grid row.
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
    // n counts from 1 and the table has 52 entries; outside that range, or without a label, the
    // answer is 0.
    const lb::TLogbuchDefRec *d = lb::AktLogbuch();
    return d != nullptr && n >= 1 && n <= 52 ? int{d->BreitenLinks[n - 1]} : 0;
  };
  BrowRechts->OnBrowColWidths = [](int n) {
    const lb::TLogbuchDefRec *d = lb::AktLogbuch();
    return d != nullptr && n >= 1 && n <= 52 ? int{d->BreitenRechts[n - 1]} : 0;
  };
  BrowLinks->OnProcessPostCommand = [this] {
    // During a run each command is reported as handled, so that the keyboard cannot change the
    // lists.
    if (lauf.running)
      return true;
    switch (BrowLinks->GetLastCommand()) {
    // Copies the marked QSOs, or the current one, and moves the print list to the copy.
    case 3:
      lauf.KopiereQSO();
      positionAuswahl();
      return true;
    case 187:
      // After marking, the cursor goes down one row, so that repeating the key marks row after
      // row.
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
    // One return serves two cases: true during a run, when the command is swallowed, and false for
    // a command that is not dealt with here.
    if (lauf.running || BrowRechts->GetLastCommand() != 188)
      return lauf.running;
    btnTrashouClick();
    return true;
  };
  // Both lists answer false. The log list deletes nothing this way; in the print list
  // btnTrashouClick has already done the removal.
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
  // The same marking as by double click, but with the mode chosen by the grid.
  BrowLinks->OnAddSelectRow = [this](int mode) {
    if (lauf.running || !BrowLinks->ReadCurrentRecord())
      return;
    lauf.AddSelectRow(mode);
    BrowLinks->Repaint(true);
  };
  // Here 0 stands for marked and 1 for not marked, the reverse of the truth value OnGetSelectRow
  // returns.
  BrowLinks->OnFindeSelectRow = [this](int ref) { return lauf.IsMarked(ref) ? 0 : 1; };
  BrowLinks->OnGetSelectRow = [this] {
    // If the row cannot be read it counts as not marked, and the reference of a record read
    // earlier is not looked at.
    return BrowLinks->ReadCurrentRecord() && lauf.IsMarked(BrowLinks->DataFile()->CurrentRef());
  };
}

// Joins the names of the fields shown, in column order, each followed by a semicolon: two fields
// give "Datum;Call;".
void Tauswahlqso::setHeader(TqxBrow &grid, uint16_t viewFlags) {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  const bool kind9 = def != nullptr && def->Art == lb::laZentrellaLogbuch;
  std::string titles;
  for (int pos = 1; pos <= 52; ++pos) {
    const int f = lb::GetSpaltenFeld(2, pos, viewFlags);
    // Positions without a field are left out, and field 46 is shown for kind 9 alone.
    if (f == 0 || (f == 46 && !kind9))
      continue;
    const std::string name = lb::GetFeldName(2, f, false, false, false, false, false);
    if (!name.empty())
      titles += name + ";";
  }
  // The title list is held to 255 characters; what lies beyond is cut off, even within a title.
  if (titles.size() > 255)
    titles.resize(255);
  grid.SetColumns(titles, "", controls::BrowColumnBytes{}, controls::BrowColumnBytes{});
}

// Offers the columns to sort by. The order of the entries is a contract with sortList2Key, which
// gets the 0-based index of the chosen entry and derives the key number from it; change both
// together.
void Tauswahlqso::initSortList(TqxBrow &grid) {
  grid.ClearSortList();
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def == nullptr)
    return;
  if (def->Art == lb::laZentrellaLogbuch) {
    // Fields in use are entered in table order, the order in which sortList2Key counts their keys.
    for (const lb::TFeldDefRec &e : lb::FeldDefTable)
      if (e.InUse != 0)
        grid.AddSortEntry(lb::GetFeldName(2, e.LogFeld, false, false, false, false, false));
  } else if (def->Art == lb::laEingabeDatei) {
    // The field names of the input form, up to the first missing one.
    const std::string form = text::PadStr(def->Programm.str(), 30);
    for (int pos = 1; pos <= 52; ++pos) {
      // Stopping at the first gap keeps the index of an entry equal to its position less 1;
      // skipping the gap would shift the entries after it.
      const std::string n = lb::InputFormElementCaption(form, pos);
      if (n.empty())
        break;
      grid.AddSortEntry(n);
    }
  } else if (def->Art == lb::laDatenbank) {
    // These databases have fixed keys, and the names stand in key order: the third entry is key 3.
    // A program not named here gets an empty sort list.
    const std::string p = def->Programm.str();
    if (p == "VOREX98")
      for (const char *n : {"Datum", "Call", "Locator", "DOK", "DXCC", "WAZ", "Cont"})
        grid.AddSortEntry(n);
    else if (p == "VOREX99" || p == "VOREX2000" || p == "ZENTRELLA")
      for (const char *n : {"Datum", "Call", "DOK", "DXCC"})
        grid.AddSortEntry(n);
  } else {
    for (int c = 0; c < 52; ++c) {
      // As with the input form, the first column without a name ends the list, so entry i stays
      // column i + 1.
      if (def->Spalten[c].Name.view().empty())
        break;
      grid.AddSortEntry(lb::SpaltenAnzeigeName(*def, c + 1));
    }
  }
}

// Turns a sort list entry into a key number and, for logbooks whose keys are made on demand, adds
// the key if it is missing. 0 means that there is no key to sort by.
int Tauswahlqso::sortList2Key(int i, uint16_t set) {
  if (i < 0 || lb::AktLabel == nullptr)
    return 0;
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  if (def.Art == lb::laZentrellaLogbuch) {
    // Keys 1 to 4 are fixed; every field in use owns the next one in table order. The log
    // list takes the first entry of the sort entry's caption, the print list the last.
    TqxBrow *grid = set == lb::lsLogbuch ? BrowLinks : BrowRechts;
    std::string text;
    grid->GetSortEntry(i, text);
    int key = 4;
    int found = 0;
    for (const lb::TFeldDefRec &e : lb::FeldDefTable) {
      if (e.InUse == 0)
        continue;
      // Counting starts at 4, so the first field in use has key 5 and the third key 7. Unused
      // fields are skipped before the count, as they own no key.
      ++key;
      if (lb::GetFeldName(2, e.LogFeld, false, false, false, false, false) == text) {
        found = key;
        if (set == lb::lsLogbuch)
          break;
      }
    }
    // A caption that matches no field falls back to the entry's position.
    return found != 0 ? found : i + 1;
  }
  if (def.Art == lb::laDatenbank)
    return i + 1;
  // The slots hold 1-based column numbers, filled from the front, with 0 as the end. Key 1 belongs
  // to no slot, so slot k is key k + 2. With slots 3, 5, 0 the entry i = 4 (column 5) is found in
  // slot 1 and gives key 3; i = 1 (column 2) is missing, goes into slot 2 and gives key 4.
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
  // The file is closed while its list of keys changes and opened again once the label holds the
  // new key. Otherwise the open file and the label would disagree about the keys.
  lb::CloseLogbuch(2, set);
  spalten[k] = static_cast<uint8_t>(c);
  if (set == lb::lsLogbuch)
    def.LogbuchSchluesselAnzahl = def.LogbuchSchluesselAnzahl + 1;
  else
    def.AuswahlSchluesselAnzahl = def.AuswahlSchluesselAnzahl + 1;
  lb::StoreAktLabel();
  lb::OpenLogbuch(2, set);
  // The file pointer is fetched anew after reopening and given to the list, which must not go on
  // with the one from before the close.
  rs::TIFDFile *f = lb::GetLogbuchFile(2, set);
  (set == lb::lsLogbuch ? BrowLinks : BrowRechts)->SetDataFile(f);
  return k + 2;
}

// Moves the print list to the record its file stands on, for use after copying, removing or a run.
// Without a current record, as in an empty list, the list is just refreshed.
void Tauswahlqso::positionAuswahl() {
  rs::TIFDFile *a = lb::GetLogbuchFile(2, lb::lsAuswahl);
  if (a == nullptr || a->CurrentRef() <= 0) {
    BrowRechts->Refresh();
  } else {
    controls::IFDKeyStr key;
    a->GetKey(BrowRechts->GetKeyNr(), key);
    BrowRechts->GotoKey(key, a->CurrentRef());
  }
  // The copied QSOs' values may be wider than what the print list showed so far.
  BrowRechts->FitColumnsToRows();
}

void Tauswahlqso::btnLinksRechtsClick(QObject *sender) {
  if (lauf.running)
    return;
  // With marks the copy needs no current row; without them the current row must be readable,
  // because it is what gets copied.
  if (lauf.MarkCount() == 0 && !BrowLinks->ReadCurrentRecord())
    return;
  lauf.KopiereQSO();
  BrowLinks->Repaint(true);
  positionAuswahl();
  // Only the two buttons move the cursor on, so that repeated clicks copy successive QSOs. A drop
  // passes the list itself as sender and leaves the cursor alone.
  if (sender == btnLinksRechts || sender == btnObenUnten)
    BrowLinks->LineDown();
}

// Shared by both delete buttons, the print list's delete key and its own command. The current row
// is read first, since EntferneAuswahl takes no argument and works on the record in the buffer.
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
  // The flag is stored as 0 or 255; reading code tests for non-zero. The label is saved at once,
  // and Layout reads the new value.
  def.ListenUntereinander = def.ListenUntereinander != 0 ? 0 : 255;
  lb::StoreAktLabel();
  Layout();
}

// The same button starts and stops. The run takes place inside this call, so a second click
// arrives while the first is still being handled; it merely leaves the request to stop and
// returns.
void Tauswahlqso::btnCheckjq3Click() {
  if (lauf.running) {
    lauf.RequestStop();
    return;
  }
  btnCheckjq3->setCaption("Stop");
  btnCheckjq4->setCaption("Stop");
  // Set before the conditions dialog opens, so that the lists are already locked while it is on
  // screen.
  lauf.running = true;
  lauf.stopRequested = false;
  // The entry count gives way to the date line, which takes up the same spot.
  lLogbucheintraegejq3->hide();
  lLogbucheintraegejq4->hide();
  lLogcheckjq3->show();
  try {
    // Without a dialog function the result is 2, which counts as cancelled.
    const int result = zeigeBedingungen ? zeigeBedingungen(*this) : 2;
    if (result == 1) {
      // The list may have been sorted anew since the window opened, so lauf gets the present key
      // just before the run.
      lauf.keyLinks = static_cast<uint8_t>(BrowLinks->GetKeyNr());
      lauf.RunBedingungen();
    }
  } catch (const std::exception &) {
    // A failure of the class library during the run ends the run only.
  }
  // What follows is done after a finished, stopped, failed or cancelled run alike, so that the
  // window cannot stay locked.
  lauf.running = false;
  lLogbucheintraegejq3->show();
  lLogbucheintraegejq4->show();
  lLogcheckjq3->hide();
  btnCheckjq3->setCaption("Datenauswahl");
  // The line break is written out here, because the '|' is translated only by button().
  btnCheckjq4->setCaption("QSO-\nAuswahl");
  ShowCounts();
  BrowLinks->Repaint(true);
  positionAuswahl();
  // A close that came in during the run was put off by closeEvent and is carried out now, as the
  // last step.
  if (closePending_)
    reject();
}

void Tauswahlqso::btnCheckallejq4linksClick() {
  // As with the conditions run, a click during a run asks it to stop.
  if (lauf.running) {
    lauf.RequestStop();
    return;
  }
  lauf.keyLinks = static_cast<uint8_t>(BrowLinks->GetKeyNr());
  lauf.MarkAll();
  BrowLinks->Repaint(true);
  // The window may also have been asked to close while the marks were being set.
  if (closePending_)
    reject();
}

void Tauswahlqso::btnCheckaufhebenjq4linksClick() {
  if (lauf.running)
    return;
  // The repaint is needed because the grid shows the marks but lauf holds them.
  lauf.ClearMarks();
  BrowLinks->Repaint(true);
}

void Tauswahlqso::btnZuruecksetzenjq3Click() {
  if (lauf.running)
    return;
  // The list is refreshed only if the emptying took place; the counts are shown again in either
  // case.
  if (lauf.Leeren())
    BrowRechts->Refresh();
  ShowCounts();
}

void Tauswahlqso::btnSuchejq3Click() {
  if (lauf.running)
    return;
  TSuche dialog(this);
  platform::execModal(dialog);
}

void Tauswahlqso::btnHilfejq3Click() {
  bool callHelp = true;
  ShowHilfe(HELP_CONTEXT, kQsoHelpContext, callHelp);
}

// One width for Layout and both splitter handlers. One and a half of it, 60 pixels, is the strip
// between the lists, and the three must agree on it.
int Tauswahlqso::buttonWidth() const {
  return 40;
}

// Places everything for the current window size and the label's arrangement. It can be called at
// any size and as often as needed: besides the window it depends on the label, breiteLinks_ and
// breiteRechts_, and it corrects these two when they do not fit.
void Tauswahlqso::Layout() {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  const bool stacked = def != nullptr && def->ListenUntereinander != 0;
  // The buttons and splitters of the layout.
  btnObenUnten->setVisible(stacked);
  // The arrows and delete buttons exist twice, one pair per arrangement. Splitters make sense only
  // between lists that stand side by side.
  btnTrashou->setVisible(stacked);
  btnLinksRechts->setVisible(!stacked);
  btnTrashlr->setVisible(!stacked);
  BrowSplitterLinks->setVisible(!stacked);
  BrowSplitterRechts->setVisible(!stacked);
  BrowSplitterLinks->setEnabled(!stacked);
  BrowSplitterRechts->setEnabled(!stacked);
  const int w = width();
  const int panelH = 60;
  const int top = 20;
  // h is what remains between the captions at the top and the button panel: a window 600 high
  // leaves 520.
  const int h = height() - panelH - top;
  panelbuttonsJq4->setGeometry(0, h + top, w, panelH);
  const int bw = buttonWidth();
  const int bh = 30;
  if (stacked) {
    // One above the other: each list half the height less half a button, the lower one 5
    // less; the buttons 2 pixels above the print list, two button widths apart.
    const int half = h / 2 - bh / 2;
    captionLinks_->setGeometry(0, 0, w, top);
    BrowLinks->setGeometry(0, top, w, half - top);
    // With h = 520, half is 245 and lower 240, so lowerTop is 300. The upper list ends at 245, the
    // buttons take 248 to 278, the caption starts at 280 and the lower list ends at 540, where the
    // panel begins.
    const int lower = h - half - bh - 5;
    const int lowerTop = top + h - lower;
    captionRechts_->setGeometry(0, lowerTop - top, w, top);
    BrowRechts->setGeometry(0, lowerTop, w, lower);
    const int x = w / 2 - 20;
    const int y = lowerTop - top - bh - 2;
    btnObenUnten->setGeometry(x, y, bw, bh);
    btnDreh->setGeometry(x + 2 * bw, y, bw, bh);
    btnTrashou->setGeometry(x + 4 * bw, y, bw, bh);
  } else {
    // Side by side: when both lists and one and a half buttons no longer fill the width
    // exactly, each list gets half of it less three quarters of a button.
    if (breiteLinks_ <= 0 || breiteRechts_ <= 0 || breiteLinks_ + breiteRechts_ + bw * 3 / 2 != w) {
      // At w = 800 both lists get 370 and the strip 60. At w = 801 the left one stays at 370 and
      // the right one gets 371, so the rest of an odd width goes to the right and the sum fits the
      // test above. After a resize the sum no longer fits and a dragged division is replaced by
      // halves.
      breiteLinks_ = w / 2 - bw * 3 / 4;
      breiteRechts_ = w - breiteLinks_ - bw * 3 / 2;
    }
    const int lw = breiteLinks_;
    const int rw = breiteRechts_;
    captionLinks_->setGeometry(0, 0, lw, top);
    BrowLinks->setGeometry(0, top, lw, h);
    captionRechts_->setGeometry(w - rw, 0, rw, top);
    BrowRechts->setGeometry(w - rw, top, rw, h);
    // The bars are 4 pixels wide and lie within the strip, at its two edges.
    BrowSplitterLinks->setGeometry(lw, top, 4, h);
    BrowSplitterRechts->setGeometry(w - rw - 4, top, 4, h);
    // A quarter of a button on either side centres the 40-pixel buttons in the strip of 60.
    const int x = lw + bw / 4;
    const int y = h / 2 - 20;
    btnLinksRechts->setGeometry(x, y, bw, bh);
    btnDreh->setGeometry(x, y + 2 * bh, bw, bh);
    btnTrashlr->setGeometry(x, y + 4 * bh, bw, bh);
  }
  // The newer look's buttons from the left, the labels above them.
  int x = 5;
  for (TqxBitBtn *b : {btnCheckjq4, btnSuchejq4, btnCheckallejq4links, btnCheckaufhebenjq4links,
                       btnSetupjq4, btnZuruecksetzenjq4, btnOKjq4, btnHilfejq4}) {
    // Eight buttons, 90 pixels from one to the next: the last one starts at 635 and ends at 720.
    b->setGeometry(x, 22, 85, 34);
    x += 90;
  }
  lLogbucheintraegejq4->setGeometry(5, 2, 160, 18);
  lLogcheckjq3->setGeometry(5, 2, 160, 18);
  lmarkiertlinks->setGeometry(170, 2, 120, 18);
  lauswahleintraegejq4->setGeometry(w / 2 + 10, 2, 220, 18);
  // The older look's buttons right-aligned: Hilfe, OK, Spalten (15 pixels apart), then
  // rechts leeren, Suche, Datenauswahl (5 pixels apart).
  panelunten->setGeometry(0, h + top, w, panelH);
  int right = w - 5;
  int gap = 15;
  for (TqxBitBtn *b :
       {btnHilfejq3, btnOKjq3, btnSetupjq3, btnZuruecksetzenjq3, btnSuchejq3, btnCheckjq3}) {
    right -= 85;
    b->setGeometry(right, 22, 85, 34);
    // The gap is taken off before it changes, so Spalten and rechts leeren are still 15 pixels
    // apart. At w = 800 the buttons start at 710, 610, 510, 410, 320 and 230.
    right -= gap;
    if (b == btnSetupjq3)
      gap = 5;
  }
}

void Tauswahlqso::BrowSplitterLinksMoved() {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def == nullptr || def->ListenUntereinander != 0)
    return;
  breiteLinks_ = BrowLinks->width();
  // The other width is derived from the window's, so that the sum passes Layout's test; otherwise
  // Layout would undo the drag. With w = 800 a left list of 500 leaves 240. If nothing is left, as
  // with 760, Layout goes back to halves.
  breiteRechts_ = width() - breiteLinks_ - buttonWidth() * 3 / 2;
  Layout();
}

void Tauswahlqso::BrowSplitterRechtsMoved() {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  if (def == nullptr || def->ListenUntereinander != 0)
    return;
  // The mirror image: here the right list keeps its dragged width and the left one gets the rest.
  breiteRechts_ = BrowRechts->width();
  breiteLinks_ = width() - breiteRechts_ - buttonWidth() * 3 / 2;
  Layout();
}

bool Tauswahlqso::BrowRechtsDragOver(QObject *source) const {
  const auto *w = qobject_cast<const QWidget *>(source);
  // Accepts just the log list and its children, so that the print list cannot be dropped onto
  // itself.
  return w != nullptr && inside(w, BrowLinks);
}

void Tauswahlqso::BrowRechtsDragDrop(QObject *source) {
  if (BrowRechtsDragOver(source))
    btnLinksRechtsClick(BrowLinks);
}

// Entering the log list makes copying available and deleting not, since the delete button acts on
// the print list. The buttons of the present arrangement are switched; the other pair is hidden.
void Tauswahlqso::BrowLinksEnter() {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  const bool stacked = def != nullptr && def->ListenUntereinander != 0;
  (stacked ? btnObenUnten : btnLinksRechts)->setEnabled(true);
  (stacked ? btnTrashou : btnTrashlr)->setEnabled(false);
}

// The reverse: in the print list entries can be removed but not copied.
void Tauswahlqso::BrowRechtsEnter() {
  const lb::TLogbuchDefRec *def = lb::AktLogbuch();
  const bool stacked = def != nullptr && def->ListenUntereinander != 0;
  (stacked ? btnObenUnten : btnLinksRechts)->setEnabled(false);
  (stacked ? btnTrashou : btnTrashlr)->setEnabled(true);
}

// Passes the key to the list that has the focus. The list sets key to 0 when it has used it up,
// and that is reported as true; with the focus elsewhere the key is left alone.
bool Tauswahlqso::FormKeyDown(uint16_t &key, Qt::KeyboardModifiers shift) {
  QWidget *focus = QApplication::focusWidget();
  for (TqxBrow *grid : {BrowLinks, BrowRechts}) {
    if (inside(focus, grid)) {
      grid->KeyDown(key, shift);
      return key == 0;
    }
  }
  return false;
}

// Paints the marked rows itself and leaves the header and the other rows to the list's own
// drawing, apart from the mark column.
void Tauswahlqso::BrowLinksDrawCell(QPainter &p, int col, int row, const QRect &rect) {
  TqxBrow &brow = *BrowLinks;
  controls::TBrowGrid &g = *brow.grid;
  if (row < g.FixedRows()) {
    brow.DrawCell(p, col, row, rect);
    return;
  }
  // The mark is taken from the text of column 0 and not from lauf, so marks that change need a
  // repaint that rebuilds the rows.
  const bool marked = g.Cell(0, row) == "+";
  const bool selected = row == g.Row();
  if (col == 0) {
    // The mark column: light blue for a marked row (blue for the selected one), else a pale
    // button face reaching one pixel beyond the cell.
    if (marked)
      p.fillRect(rect,
                 platform::toQColor(selected ? kBlau : controls::ChangeColorPercent(kBlau, 60)));
    else
      p.fillRect(rect.adjusted(-1, -1, 1, 1),
                 platform::toQColor(controls::ChangeColorPercent(platform::clBtnFace, 40)));
    return;
  }
  if (!marked) {
    brow.DrawCell(p, col, row, rect);
    return;
  }
  p.fillRect(rect, platform::toQColor(selected ? kNavy : platform::clWhite));
  // Blue on navy cannot be read: the selected marked row takes the light blue of its mark.
  p.setPen(platform::toQColor(selected ? controls::ChangeColorPercent(kBlau, 60) : kBlau));
  p.setFont(g.font());
  const QRect textRect = rect.adjusted(2, 2, -2, -2);
  // The clipping keeps long values out of the neighbouring cell. It is switched off again below
  // because the painter goes on to other cells.
  p.setClipRect(textRect);
  const QFontMetrics fm(g.font());
  // drawText with a point takes the baseline of the text, so the ascent is added to place its
  // upper edge at the top of the cell.
  p.drawText(QPoint(textRect.left(), textRect.top() + fm.ascent()), qsoText(g.Cell(col, row)));
  p.setClipping(false);
}

// Follows a drag in three stages: the press notes the start, a move beyond the system's drag
// distance begins the drag, and the release ends it. Events that are no part of a drag go on to
// the grid, so clicking and selecting work as usual.
bool Tauswahlqso::eventFilter(QObject *watched, QEvent *event) {
  // A left drag from the log grid; a release over the print list is its drop.
  if (watched == BrowLinks->grid && !lauf.running) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto *e = static_cast<QMouseEvent *>(event);
      // A press with Shift, Ctrl or another modifier starts no drag and is left to the grid.
      dragPressed_ = e->button() == Qt::LeftButton && e->modifiers() == Qt::NoModifier;
      dragging_ = false;
      dragStart_ = e->globalPosition().toPoint();
      break;
    }
    case QEvent::MouseMove: {
      auto *e = static_cast<QMouseEvent *>(event);
      if (dragPressed_ && !dragging_ &&
          (e->globalPosition().toPoint() - dragStart_).manhattanLength() >=
              QApplication::startDragDistance()) {
        dragging_ = true;
        BrowLinks->grid->setCursor(Qt::DragCopyCursor);
      }
      // Moves during a drag are kept from the grid, which would otherwise act on them too.
      if (dragging_)
        return true;
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto *e = static_cast<QMouseEvent *>(event);
      // The state is saved and reset before the drop, so that the drag is over whatever the drop
      // does.
      const bool was = dragging_;
      dragPressed_ = false;
      dragging_ = false;
      if (was) {
        BrowLinks->grid->unsetCursor();
        // The grid holds the mouse since the press and so receives the release wherever it
        // happens; the widget under the pointer has to be looked up by its screen position.
        QWidget *target = QApplication::widgetAt(e->globalPosition().toPoint());
        if (inside(target, BrowRechts))
          BrowRechtsDragDrop(BrowLinks->grid);
        return true;
      }
      break;
    }
    default:
      break;
    }
  }
  return QDialog::eventFilter(watched, event);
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
    // Read at the end of btnCheckjq3Click and btnCheckallejq4linksClick, which then close the
    // window. Closing here would destroy it under the running loop.
    closePending_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Writes the window's state back to the label and closes the files. It can be called directly and
// again from the destructor; destroyed_ lets it work once.
void Tauswahlqso::FormDestroy() {
  if (destroyed_)
    return;
  destroyed_ = true;
  // If FormCreate did not get to its end, the grids hold no useful values and the label is left
  // untouched.
  if (lb::AktLabel == nullptr || !bereit_) {
    lb::CloseQVSELECT();
    return;
  }
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  // The keys are read while the lists still have their files, before the logbooks are closed
  // below.
  def.SortLinks = static_cast<uint8_t>(BrowLinks->GetKeyNr());
  def.SortRechts = static_cast<uint8_t>(BrowRechts->GetKeyNr());
  def.AuswMaximiert = isMaximized() ? 255 : 0;
  const QRect g = geometry();
  def.AuswHeight = static_cast<int16_t>(g.height());
  def.AuswWidth = static_cast<int16_t>(g.width());
  def.AuswTop = static_cast<int16_t>(g.top());
  def.AuswLeft = static_cast<int16_t>(g.left());
  // One above the other, both lists are as wide as the window, so the widths stored for the side
  // by side arrangement are kept.
  if (def.ListenUntereinander == 0) {
    def.BreiteLinks = static_cast<int16_t>(BrowLinks->width());
    def.BreiteRechts = static_cast<int16_t>(BrowRechts->width());
  }
  // Leaves out the fixed columns and stores at most 52: with one fixed column and 11 in all, ten
  // widths are stored, entry 0 taken from grid column 1.
  auto widths = [](TqxBrow &grid, int16_t *spalten) {
    const int fixed = grid.grid->FixedCols();
    const int n = std::min(grid.grid->ColCount() - fixed, 52);
    for (int c = 1; c <= n; ++c)
      spalten[c - 1] = static_cast<int16_t>(grid.grid->ColWidth(fixed + c - 1));
  };
  int16_t links[52];
  int16_t rechts[52];
  // The copies start from the stored widths, so that entries beyond the columns now shown keep
  // their values.
  std::memcpy(links, def.BreitenLinks, sizeof links);
  std::memcpy(rechts, def.BreitenRechts, sizeof rechts);
  widths(*BrowLinks, links);
  widths(*BrowRechts, rechts);
  std::memcpy(def.BreitenLinks, links, sizeof links);
  std::memcpy(def.BreitenRechts, rechts, sizeof rechts);
  lb::CloseLogbuch(2, lb::lsLogbuch);
  lb::CloseLogbuch(2, lb::lsAuswahl);
  lb::CloseQVSELECT();
  // The label is saved last, when all values above have been entered.
  lb::StoreAktLabel();
  lauf.nurListe.clear();
  lauf.nichtListe.clear();
}

// The hook for named selections is installed along with the window, because the conditions dialog
// opened from here uses it. The window is created without a parent, whatever owner is passed; the
// caller owns it through the unique_ptr.
void InstallAuswahlQso() {
  InstallAuswahlEinstellung();
  qsoAuswahlHooks().createAuswahlqso = [](WindowOwner) -> std::unique_ptr<AuswahlQsoWindow> {
    return std::make_unique<Tauswahlqso>(nullptr);
  };
}

} // namespace quivel::shell
