// The four lists the main window can show in place of its overview: the two QSL-manager
// lists, the journal of printed QSOs and the records of an own data file. The window shows and
// hides the list panels and hands the grids' events and the buttons to the adapters of the data
// concerned; only one list panel is visible at a time.

#include "controls/browlook.h"
#include "controls/formbuilders.h"
#include "controls/mainwindowparts.h"
#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"
#include "controls/smallcontrols.h"
#include "import/qvdats.h"
#include "logbook/catalogue.h"
#include "logbook/qslmlists.h"
#include "output/labelvorschau.h"
#include "output/printedf.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/strings.h"
#include "shell/hauptwin.h"

#include <QApplication>

#include <initializer_list>

namespace quivel::shell {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

namespace {

// Help topic of the two manager lists and the journal; the data file list has a topic of its own
// below.
constexpr int32_t HilfeListen = 300060001;
constexpr int32_t HilfeQVDats = 300080004;

// The help buttons of all four lists end here; the window itself knows only the topic number and
// leaves the display to the GUI hook.
void zeigeHilfe(int32_t context) {
  platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", context);
}

// Plain pointers to the widgets of one list. Qt's parent chain owns them (form, then panel, then
// the rest), so the struct may be copied and dropped freely.
struct ListenTeile {
  platform::TPanel *panel;
  controls::TqxBrow *grid;
  platform::TLabel *caption;
  // The bottom button bar that zeigeListenPanel shows.
  platform::TPanel *neu;
  // The second button bar at the same place as neu; it is filled and laid out too, but
  // zeigeListenPanel keeps it hidden.
  platform::TPanel *alt;
};

// A list panel with its grid, caption and the two button panels; the buttons, right to left,
// in the order given (the first is help).
ListenTeile baueListe(QWidget *form, const char *name, int tag, const char *gridName,
                      const char *captionName, const QString &caption, const char *neuName,
                      const char *altName) {
  ListenTeile t{};
  t.panel = new platform::TPanel(form);
  t.panel->setObjectName(QString::fromLatin1(name));
  platform::setTag(t.panel, tag);
  // A list starts hidden and appears only through zeigeListenPanel, so building the lists leaves
  // the overview on screen.
  t.panel->hide();
  t.caption = new platform::TLabel(t.panel);
  t.caption->setObjectName(QString::fromLatin1(captionName));
  QFont f(QStringLiteral("Arial"));
  // The size is given in pixels because the layout below is in pixels too: the caption starts at y
  // 6 and has to end above the grid at y 32.
  f.setPixelSize(16);
  f.setBold(true);
  t.caption->setFont(f);
  t.caption->setCaption(caption);
  t.grid = new controls::TqxBrow(t.panel);
  t.grid->setObjectName(QString::fromLatin1(gridName));
  t.neu = new platform::TPanel(t.panel);
  t.neu->setObjectName(QString::fromLatin1(neuName));
  platform::setTag(t.neu, 99);
  t.alt = new platform::TPanel(t.panel);
  t.alt->setObjectName(QString::fromLatin1(altName));
  platform::setTag(t.alt, 99);
  // Both button bars get the same rectangle in OnResize, so only one of them may be visible.
  t.alt->hide();
  // The resize handler outlives this call, so it captures a copy of the pointers and not the local
  // t.
  ListenTeile kopie = t;
  // Example for a panel of 800 x 600: the button bars lie at y 556 with height 44, the grid at (8,
  // 32) with 784 x 520. The grid thus ends at y 552, 4 pixels above the bar. Whoever changes the
  // bar's height must change the 48 in the grid's height with it.
  t.panel->OnResize = [kopie] {
    const int w = kopie.panel->width(), h = kopie.panel->height();
    kopie.caption->move(8, 6);
    kopie.neu->setGeometry(0, h - 44, w, 44);
    kopie.alt->setGeometry(0, h - 44, w, 44);
    kopie.grid->setGeometry(8, 32, w - 16, h - 32 - 48);
  };
  return t;
}

// Creates a button at (0, 0); its place in the bar comes later from the OnResize handler that
// reiheRechts or reiheAlt installs. A button left out of those calls would stay in the corner.
controls::TqxBitBtn *knopf(platform::TPanel *panel, const char *name, const QString &caption,
                           std::function<void()> onClick) {
  auto *b =
      controls::MakeButton(panel, caption, QRect(0, 0, 100, 28), {.name = name, .flatRound = true});
  b->OnClick = std::move(onClick);
  return b;
}

// The newer panel's buttons stand from the right edge leftwards in the order given.
void reiheRechts(platform::TPanel *panel, std::initializer_list<controls::TqxBitBtn *> knoepfe) {
  // The list is copied into a vector because the initializer list's array ends with the call,
  // while the handler runs at each later resize. Example with a panel 800 wide and three buttons
  // of 100: they land at x 690, 580 and 470, so the first one given stands rightmost.
  panel->OnResize = [panel, list = std::vector<controls::TqxBitBtn *>(knoepfe)] {
    int x = panel->width() - 10;
    for (controls::TqxBitBtn *b : list) {
      x -= b->width();
      b->move(x, 8);
      x -= 10;
    }
  };
}

// The older panel: help right-aligned 10 pixels from the right edge, close 10 pixels left of
// it; any further buttons from the left.
void reiheAlt(platform::TPanel *panel, controls::TqxBitBtn *hilfe, controls::TqxBitBtn *ende,
              std::initializer_list<controls::TqxBitBtn *> weitere) {
  // The help button must be moved first, because the close button takes its place from hilfe->x().
  // With a panel 800 wide and buttons of 100, help stands at 690 and close at 580, while the
  // further ones stand at 10, 120 and 230.
  panel->OnResize = [panel, hilfe, ende, list = std::vector<controls::TqxBitBtn *>(weitere)] {
    hilfe->move(panel->width() - 10 - hilfe->width(), 8);
    ende->move(hilfe->x() - 10 - ende->width(), 8);
    int x = 10;
    for (controls::TqxBitBtn *b : list) {
      b->move(x, 8);
      x += b->width() + 10;
    }
  };
}

} // namespace

// Builds the four lists and stores their parts in the window's members. It must run before any of
// the menu handlers below, which use these members without a check. The local q is reused for each
// list, so its parts have to be copied to the members before the next baueListe call. The buttons
// of both bars call the same handlers, which carry the jq3 names.
void THauptWin::buildListenPanels() {
  ListenTeile q =
      baueListe(this, "PanelQSLM", 6, "BrowQSLM", "lQSLMCaption",
                QStringLiteral("QQ7XA-QSL-Manager"), "panelbuttonsjq4", "panelQSLMunten");
  PanelQSLM = q.panel;
  BrowQSLM = q.grid;
  lQSLMCaption = q.caption;
  panelbuttonsjq4 = q.neu;
  panelQSLMunten = q.alt;
  BrowQSLM->OnBuildRow = [this](controls::RowRec &r) { BrowQSLMBuildRow(r); };
  BrowQSLM->OnSetHeaderFooter = [this] { BrowQSLMSetHeaderFooter(); };
  BrowQSLM->OnInitSortList = [this] { BrowQSLMInitSortList(); };
  // Index 0 of the sort list selects key 1 and any other index gives 0. The two key strings passed
  // by reference stay as they are.
  BrowQSLM->OnSortList2Key = [](int i, controls::IFDKeyStr &, controls::IFDKeyStr &) {
    return i == 0 ? 1 : 0;
  };
  {
    auto *e4 = knopf(panelbuttonsjq4, "btnQSLMendejq4", QStringLiteral("Schließen"),
                     [this] { btnQSLMendejq3Click(); });
    auto *n4 = knopf(panelbuttonsjq4, "btnQSLMneujq4", QStringLiteral("Neu einlesen"),
                     [this] { btnQSLMneujq3Click(); });
    auto *h4 = knopf(panelbuttonsjq4, "btnQSLMHilfejq4", QStringLiteral("Hilfe"),
                     [this] { btnQSLMHilfejq3Click(); });
    // Given from right to left, so on screen the bar reads Schließen, Neu einlesen, Hilfe.
    reiheRechts(panelbuttonsjq4, {h4, n4, e4});
    auto *h3 = knopf(panelQSLMunten, "btnQSLMHilfejq3", QStringLiteral("Hilfe"),
                     [this] { btnQSLMHilfejq3Click(); });
    auto *e3 = knopf(panelQSLMunten, "btnQSLMendejq3", QStringLiteral("Schließen"),
                     [this] { btnQSLMendejq3Click(); });
    auto *n3 = knopf(panelQSLMunten, "btnQSLMneujq3", QStringLiteral("Neu einlesen"),
                     [this] { btnQSLMneujq3Click(); });
    reiheAlt(panelQSLMunten, h3, e3, {n3});
  }

  q = baueListe(this, "PanelQSLMQQ", 7, "BrowQSLMQQ", "lQSLMQQCaption",
                QStringLiteral("QQ3ZB-QSL-Manager"), "panelQSLMQQuntenjq4", "panelQSLMQQunten");
  PanelQSLMQQ = q.panel;
  BrowQSLMQQ = q.grid;
  lQSLMQQCaption = q.caption;
  panelQSLMQQuntenjq4 = q.neu;
  panelQSLMQQunten = q.alt;
  BrowQSLMQQ->OnBuildRow = [this](controls::RowRec &r) { BrowQSLMQQBuildRow(r); };
  BrowQSLMQQ->OnSetHeaderFooter = [this] { BrowQSLMQQSetHeaderFooter(); };
  BrowQSLMQQ->OnInitSortList = [this] { BrowQSLMQQInitSortList(); };
  BrowQSLMQQ->OnSortList2Key = [](int i, controls::IFDKeyStr &, controls::IFDKeyStr &) {
    return i == 0 ? 1 : 0;
  };
  {
    auto *e4 = knopf(panelQSLMQQuntenjq4, "btnQSLMQQendejq4", QStringLiteral("Schließen"),
                     [this] { btnQSLMQQendejq3Click(); });
    auto *n4 = knopf(panelQSLMQQuntenjq4, "btnQSLMQQneujq4", QStringLiteral("Neu einlesen"),
                     [this] { btnQSLMQQneujq3Click(); });
    auto *h4 = knopf(panelQSLMQQuntenjq4, "btnQSLMQQhilfejq4", QStringLiteral("Hilfe"),
                     [this] { btnQSLMQQhilfejq3Click(); });
    reiheRechts(panelQSLMQQuntenjq4, {h4, n4, e4});
    auto *h3 = knopf(panelQSLMQQunten, "btnQSLMQQhilfejq3", QStringLiteral("Hilfe"),
                     [this] { btnQSLMQQhilfejq3Click(); });
    auto *e3 = knopf(panelQSLMQQunten, "btnQSLMQQendejq3", QStringLiteral("Schließen"),
                     [this] { btnQSLMQQendejq3Click(); });
    auto *n3 = knopf(panelQSLMQQunten, "btnQSLMQQneujq3", QStringLiteral("Neu einlesen"),
                     [this] { btnQSLMQQneujq3Click(); });
    reiheAlt(panelQSLMQQunten, h3, e3, {n3});
  }

  q = baueListe(this, "PanelGedruckt", 7, "browGedruckt", "lGedrucktCaption",
                QStringLiteral("Gedruckte Datensätze"), "PanelGedrucktUntenjq4",
                "PanelGedrucktUntenjq3");
  PanelGedruckt = q.panel;
  browGedruckt = q.grid;
  lGedrucktCaption = q.caption;
  PanelGedrucktUntenjq4 = q.neu;
  PanelGedrucktUntenjq3 = q.alt;
  // The adapters go in before the window's own handlers. The four assignments below therefore
  // replace whatever was installed for the same events; swapping the order could undo them.
  output::InstallGedrucktAdapters(*browGedruckt);
  browGedruckt->OnBuildRow = [this](controls::RowRec &r) { browGedrucktBuildRow(r); };
  browGedruckt->OnSetHeaderFooter = [this] { browGedrucktSetHeaderFooter(); };
  browGedruckt->OnInitSortList = [this] { browGedrucktInitSortList(); };
  // The grid's delete key takes the same path as the Löschen button, see gedrucktLoeschen.
  browGedruckt->OnBefore_Loesch = [this] { return browGedrucktBefore_Loesch(); };
  {
    auto *e4 = knopf(PanelGedrucktUntenjq4, "btnGedrucktendejq4", QStringLiteral("Schließen"),
                     [this] { btnGedrucktendejq3Click(); });
    auto *l4 = knopf(PanelGedrucktUntenjq4, "btnGedrucktLoeschenjq4", QStringLiteral("Löschen"),
                     [this] { btnGedrucktLoeschenjq3Click(); });
    auto *a4 = knopf(PanelGedrucktUntenjq4, "btnGedrucktAaendernjq4", QStringLiteral("Ändern"),
                     [this] { btnGedrucktAaendernjq3Click(); });
    auto *n4 = knopf(PanelGedrucktUntenjq4, "btnGedrucktNeujq4", QStringLiteral("Neu"),
                     [this] { btnGedrucktNeuJq3Click(); });
    auto *h4 = knopf(PanelGedrucktUntenjq4, "btnGedruckthilfejq4", QStringLiteral("Hilfe"),
                     [this] { btnGedruckthilfejq3Click(); });
    reiheRechts(PanelGedrucktUntenjq4, {h4, n4, a4, l4, e4});
    auto *h3 = knopf(PanelGedrucktUntenjq3, "btnGedruckthilfejq3", QStringLiteral("Hilfe"),
                     [this] { btnGedruckthilfejq3Click(); });
    auto *e3 = knopf(PanelGedrucktUntenjq3, "btnGedrucktendejq3", QStringLiteral("Schließen"),
                     [this] { btnGedrucktendejq3Click(); });
    auto *a3 = knopf(PanelGedrucktUntenjq3, "btnGedrucktAaendernjq3", QStringLiteral("Ändern"),
                     [this] { btnGedrucktAaendernjq3Click(); });
    auto *l3 = knopf(PanelGedrucktUntenjq3, "btnGedrucktLoeschenjq3", QStringLiteral("Löschen"),
                     [this] { btnGedrucktLoeschenjq3Click(); });
    auto *n3 = knopf(PanelGedrucktUntenjq3, "btnGedrucktNeuJq3", QStringLiteral("Neu"),
                     [this] { btnGedrucktNeuJq3Click(); });
    reiheAlt(PanelGedrucktUntenjq3, h3, e3, {a3, l3, n3});
  }

  // The caption stays empty here because it depends on the data file; OeffneDatendateiListe sets
  // it when the list opens.
  q = baueListe(this, "panelQVDats", 7, "browQVDats", "lQVDatsCaption", QString(),
                "panelQVDatsuntenjq4", "panelQVDatsuntenjq3");
  panelQVDats = q.panel;
  browQVDats = q.grid;
  lQVDatsCaption = q.caption;
  panelQVDatsuntenjq4 = q.neu;
  panelQVDatsuntenjq3 = q.alt;
  browQVDats->OnBuildRow = [this](controls::RowRec &r) { browQVDatsBuildRow(r); };
  browQVDats->OnSetHeaderFooter = [this] { browQVDatsSetHeaderFooter(); };
  browQVDats->OnInitSortList = [this] { browQVDatsInitSortList(); };
  // Unlike in the manager lists, the key is not fixed here: the import adapter works it out from
  // the grid and the index.
  browQVDats->OnSortList2Key = [this](int i, controls::IFDKeyStr &, controls::IFDKeyStr &) {
    return browQVDatsSortList2Key(i);
  };
  browQVDats->OnBrowColWidths = [this](int n) { return browQVDatsBrowColWidths(n); };
  browQVDats->OnBrowDoppelKlick = [this] { browQVDatsBrowDoppelKlick(); };
  browQVDats->OnBrowEnter = [this] { browQVDatsBrowEnter(); };
  browQVDats->OnBefore_Loesch = [this] { return browQVDatsBefore_Loesch(); };
  // Both bars get the same five buttons; the flag neu only picks the object names and the way they
  // are lined up.
  for (platform::TPanel *p : {panelQVDatsuntenjq4, panelQVDatsuntenjq3}) {
    const bool neu = p == panelQVDatsuntenjq4;
    auto *e = knopf(p, neu ? "btnQVDatsEndejq4" : "btnQVDatsEndejq3", QStringLiteral("Schließen"),
                    [this] { btnQVDatsEndejq3Click(); });
    auto *l = knopf(p, neu ? "btnQVDatsLoeschenjq4" : "btnQVDatsLoeschenjq3",
                    QStringLiteral("Löschen"), [this] { btnQVDatsLoeschenjq3Click(); });
    auto *a = knopf(p, neu ? "btnQVDatsAendernjq4" : "btnQVDatsAendernjq3",
                    QStringLiteral("Ändern"), [this] { btnQVDatsAendernjq3Click(); });
    auto *n = knopf(p, neu ? "btnQVDatsNeujq4" : "btnQVDatsNeujq3", QStringLiteral("Neu"),
                    [this] { btnQVDatsNeujq3Click(); });
    auto *h = knopf(p, neu ? "btnQVDatsHilfejq4" : "btnQVDatsHilfejq3", QStringLiteral("Hilfe"),
                    [this] { btnQVDatsHilfejq3Click(); });
    // The order differs with the layout. reiheRechts takes all five from the right edge, so
    // Schließen ends up leftmost; reiheAlt takes help and close apart and sets Ändern, Löschen and
    // Neu from the left.
    if (neu)
      reiheRechts(p, {h, n, a, l, e});
    else
      reiheAlt(p, h, e, {a, l, n});
  }
  // A stored call that saves the column widths and closes the data files. It does nothing while no
  // data file list is open, so an extra call has no effect.
  panelQVDatsHook_ = [this] { schliesseQVDats(); };
}

// ---- Opening and closing ------------------------------------------------------------------------

void THauptWin::zeigeListenPanel(platform::TPanel *panel, controls::TqxBrow *grid,
                                 platform::TPanel *neu, platform::TPanel *alt, bool neuerStil) {
  // Puts away a list that is still open before the next one appears. The two hide calls must come
  // after it, because closing a list can bring the overview back.
  CloseListen();
  panelUebersicht->hide();
  labelimagelistview->hide();
  // The flag changes only the look of the grid. The newer button bar is shown in either case, also
  // for the data file list, which passes false.
  if (neuerStil)
    controls::StyleBrowNew(*grid);
  else
    controls::StyleBrowOld(*grid);
  neu->show();
  alt->hide();
  // The colour is read anew at each opening, so the list takes on the background the window has at
  // that moment.
  const platform::TColor farbe = hrUntergrund->colorobenvoll();
  // The grid need not have a top or header panel, hence the checks.
  if (grid->panelTop != nullptr)
    grid->panelTop->setColor(farbe);
  if (grid->panelHeader != nullptr)
    grid->panelHeader->setColor(farbe);
  alt->setColor(farbe);
  panel->setColor(farbe);
  panel->show();
  panel->raise();
  // Comes last, so that the layout is worked out with the list visible and the overview hidden.
  FormResize();
}

void THauptWin::schliesseListenPanel(platform::TPanel *panel) {
  // Only the data file list holds files open that must be released here. This happens first, while
  // the grid still has the column widths that are to be saved.
  if (panel == panelQVDats)
    schliesseQVDats();
  panel->hide();
  panelUebersicht->show();
  labelimagelistview->show();
}

void THauptWin::MenueLabelDatenQSLMClick() {
  // The list is shown and laid out before its records are opened, so the grid already has its
  // place when the rows come in.
  zeigeListenPanel(PanelQSLM, BrowQSLM, panelbuttonsjq4, panelQSLMunten, true);
  lb::BrowseQSLM(*BrowQSLM);
  lQSLMCaption->setCaption(QStringLiteral("QQ7XA-QSL-Manager"));
}

void THauptWin::MenueLabelDatenQSLMQQClick() {
  zeigeListenPanel(PanelQSLMQQ, BrowQSLMQQ, panelQSLMQQuntenjq4, panelQSLMQQunten, true);
  lb::BrowseQSLMQQ(*BrowQSLMQQ);
  lQSLMQQCaption->setCaption(QStringLiteral("QQ3ZB-QSL-Manager"));
}

void THauptWin::MenueLabelDatenGedrucktClick() {
  zeigeListenPanel(PanelGedruckt, browGedruckt, PanelGedrucktUntenjq4, PanelGedrucktUntenjq3, true);
  // An exception while the journal opens ends only the opening: the panel stays up with its
  // caption, and Schließen leads back to the overview.
  try {
    output::OpenGedrucktBrow(*browGedruckt);
  } catch (const std::exception &) {
  }
  lGedrucktCaption->setCaption(QStringLiteral("Gedruckte Datensätze"));
}

void THauptWin::MenueLabelDatenEigeneClick() {
  DisableHauptfenster();
  // Declared outside the block because the dialog is gone at the block's end, and the main window
  // is enabled only after that.
  bool geleert = false;
  {
    import::TQVDateien w(this);
    // From this menu the data files are only maintained, not chosen for a label, so the selection
    // buttons are off and the cancel buttons read "Beenden".
    w.btnAuswahlJq3->setEnabled(false);
    w.btnAuswahlJq4->setEnabled(false);
    w.btnAbbruchJq3->setCaption(QStringLiteral("Beenden"));
    w.btnAbbruchJq4->setCaption(QStringLiteral("Beenden"));
    // The Enter key now triggers Bearbeiten, as the selection buttons are disabled.
    w.btnBearbeiten->setDefault(true);
    w.Ausfuehren();
    geleert = w.DrucklisteGeleert;
  }
  EnableHauptfenster();
  // The dialog can empty the print list. Only then is the QSO list filled again and the preview
  // generation raised; otherwise both stay as they are.
  if (geleert) {
    FillQSOListe();
    ++output::VorschauGeneration;
  }
}

void THauptWin::OeffneDatendateiListe() {
  // The form is the record QVINPUT currently stands on. Without one, nothing is opened and the
  // overview stays.
  const lb::TEingabeRec *form = lb::Dateien.QVINPUT.rec<lb::TEingabeRec>();
  if (form == nullptr)
    return;
  // Copied by value, because closing an earlier list and opening QVINPUT again can leave the
  // pointer stale. From here on only the number is used.
  const int32_t nummer = form->Nummer;
  zeigeListenPanel(panelQVDats, browQVDats, panelQVDatsuntenjq4, panelQVDatsuntenjq3, false);
  // The list keeps its form and data file open until the lists close.
  if (!lb::OpenQVINPUT())
    return;
  // Opening the file does not bring back the earlier record, so the form is looked up again by its
  // number through key 1.
  lb::Dateien.QVINPUT.F->SearchRecord(1, rs::LongToKey(nummer));
  // The data file is tried only when the form was found. On failure the error class is reset, so
  // that a later check does not take it for its own, and QVINPUT, opened just above, is closed
  // again. qvDatsForm_ stays 0 on this path, so schliesseQVDats has nothing to do.
  if (rs::IfdErrorClass != 0 || !lb::OpenEingabeDatei()) {
    rs::IfdErrorClass = 0;
    lb::CloseQVINPUT();
    return;
  }
  // Set only once both files are open. A number other than 0 is the sign that a data file list is
  // open, and it tells schliesseQVDats which form gets the column widths.
  qvDatsForm_ = nummer;
  btnservermode->setEnabled(false);
  QPalette pal = btnservermode->palette();
  // Without a colour group, setColor applies to all groups, so the grey also holds for the
  // disabled button.
  pal.setColor(QPalette::ButtonText, QColor(192, 192, 192));
  btnservermode->setPalette(pal);
  std::string caption;
  import::OpenDatendateiBrow(*browQVDats, caption, 255);
  // Every column at least as wide as its title and values, also when it keeps the width a user
  // left (which may be from a narrower font); the rows come in once the list is laid out.
  browQVDats->FitColumnsToRows(true);
  lQVDatsCaption->setCaption(platform::toQString(caption));
}

void THauptWin::schliesseQVDats() {
  // No data file list is open, so there is nothing to save or close. This lets several closing
  // paths call the method one after the other.
  if (qvDatsForm_ == 0)
    return;
  const int32_t nummer = qvDatsForm_;
  // Cleared before the work starts, so a second call that arrives during the closing returns at
  // once.
  qvDatsForm_ = 0;
  lb::DateiEintrag &f = lb::Dateien.QVINPUT;
  if (f.isOpen()) {
    // The file may have moved to another record since the list was opened. Without this search the
    // widths could be written into the wrong form.
    f.F->SearchRecord(1, rs::LongToKey(nummer));
    if (rs::IfdErrorClass == 0) {
      // The column widths the operator left go back into the form.
      controls::TBrowGrid *g = browQVDats->grid;
      // Fetched after the search, so that it points at the record just found, which PutRecord
      // writes back below.
      lb::TEingabeRec *form = f.rec<lb::TEingabeRec>();
      // Fixed columns carry no data and are left out. Without a grid the count is 0, the loop does
      // not run and the widths in the form stay unchanged.
      const int spalten = g != nullptr ? g->ColCount() - g->FixedCols() : 0;
      // Example with 7 columns, 2 of them fixed: spalten is 5, and i from 1 to 5 stores grid
      // columns 2 to 6 in BreitenLinks[0] to [4]. The limit of 52 keeps the index at 51 or below;
      // the widths of further columns are not stored.
      for (int i = 1; i <= spalten && i <= 52; ++i)
        form->Logbuch.BreitenLinks[i - 1] =
            static_cast<int16_t>(g->ColWidth(g->FixedCols() + i - 1));
      f.F->PutRecord();
    }
    // A failed search or write must not show up as an error in the next file operation; the files
    // are closed below in any case.
    rs::IfdErrorClass = 0;
  }
  // Closed in the reverse order of opening: first the data file, then the file with its form.
  lb::CloseEingabeDatei();
  lb::CloseQVINPUT();
  // The grid must not keep the closed file's object; the next "Bearbeiten" opens it anew.
  browQVDats->SetDataFile(nullptr);
}

// ---- Grid events and buttons --------------------------------------------------------------------

void THauptWin::BrowQSLMBuildRow(controls::RowRec &row) {
  lb::BuildQSLMRow(row, *BrowQSLM);
}
void THauptWin::BrowQSLMSetHeaderFooter() {
  lb::SetQSLMHeader(*BrowQSLM);
}
void THauptWin::BrowQSLMInitSortList() {
  lb::InitQSLMSortList(*BrowQSLM);
}
void THauptWin::BrowQSLMQQBuildRow(controls::RowRec &row) {
  lb::BuildQSLMQQRow(row, *BrowQSLMQQ);
}
void THauptWin::BrowQSLMQQSetHeaderFooter() {
  lb::SetQSLMQQHeader(*BrowQSLMQQ);
}
void THauptWin::BrowQSLMQQInitSortList() {
  lb::InitQSLMQQSortList(*BrowQSLMQQ);
}
// Serves the reread button of both bars and hands the shared progress bar to the import.
void THauptWin::btnQSLMneujq3Click() {
  lb::ReimportQSLM(*BrowQSLM, controls::GetFortschrittBar());
}
void THauptWin::btnQSLMQQneujq3Click() {
  lb::ReimportQSLMQQ(*BrowQSLMQQ, controls::GetFortschrittBar());
}
void THauptWin::browGedrucktBuildRow(controls::RowRec &row) {
  output::BuildGedrucktRow(row);
}
void THauptWin::browGedrucktSetHeaderFooter() {
  output::SetGedrucktHeaderFooter(*browGedruckt);
}
void THauptWin::browGedrucktInitSortList() {
  output::InitGedrucktSortList(*browGedruckt);
}
void THauptWin::btnGedrucktNeuJq3Click() {
  output::EditGedruckt(*browGedruckt, true);
}
void THauptWin::btnGedrucktAaendernjq3Click() {
  output::EditGedruckt(*browGedruckt, false);
}

// Loads the current record, asks, and then deletes. The result is false when there is no current
// record or the question is not answered with yes, and true after the delete call.
bool THauptWin::gedrucktLoeschen() {
  // The button and the grid's delete key ask the same question once and delete once.
  if (!browGedruckt->ReadCurrentRecord())
    return false;
  // The text is in single-byte Windows-1252, where \xF6 is "ö". The escape ends at the "s", which
  // is no hex digit.
  if (!controls::browMessageHooks().askJaNein(controls::BrowStandardCaption(), "Sicherheitsabfrage",
                                              " L\xF6schen \"Datensatz\""))
    return false;
  output::DeleteGedruckt(*browGedruckt);
  return true;
}

void THauptWin::btnGedrucktLoeschenjq3Click() {
  gedrucktLoeschen();
}
// The answer is false even after a deletion: the record is already gone by then, and a yes would
// let the grid delete once more.
bool THauptWin::browGedrucktBefore_Loesch() {
  gedrucktLoeschen();
  return false;
}
void THauptWin::browQVDatsBuildRow(controls::RowRec &row) {
  import::BuildDatendateiRow(row);
}
void THauptWin::browQVDatsSetHeaderFooter() {
  import::SetDatendateiHeaderFooter(*browQVDats);
}
void THauptWin::browQVDatsInitSortList() {
  import::InitDatendateiSortList(*browQVDats);
}
int THauptWin::browQVDatsSortList2Key(int i) {
  return import::GetDatendateiSortKey(*browQVDats, i);
}
int THauptWin::browQVDatsBrowColWidths(int n) {
  return import::GetDatendateiColWidth(n);
}
void THauptWin::btnQVDatsNeujq3Click() {
  import::NewDatendateiRecord(*browQVDats);
}
void THauptWin::btnQVDatsAendernjq3Click() {
  import::EditDatendateiRecord(*browQVDats);
}
// Double click, Enter and the button Ändern all open the same edit routine.
void THauptWin::browQVDatsBrowDoppelKlick() {
  import::EditDatendateiRecord(*browQVDats);
}
void THauptWin::browQVDatsBrowEnter() {
  import::EditDatendateiRecord(*browQVDats);
}
void THauptWin::btnQVDatsLoeschenjq3Click() {
  import::DeleteDatendateiRecord(*browQVDats);
}
// As in the journal, the adapter deletes by itself, so the grid is told not to.
bool THauptWin::browQVDatsBefore_Loesch() {
  import::DeleteDatendateiRecord(*browQVDats);
  return false;
}
void THauptWin::btnQSLMendejq3Click() {
  schliesseListenPanel(PanelQSLM);
}
void THauptWin::btnQSLMQQendejq3Click() {
  schliesseListenPanel(PanelQSLMQQ);
}
void THauptWin::btnGedrucktendejq3Click() {
  schliesseListenPanel(PanelGedruckt);
}
// Through schliesseListenPanel this also saves the column widths and closes the data file, which
// the three other close buttons do not need.
void THauptWin::btnQVDatsEndejq3Click() {
  schliesseListenPanel(panelQVDats);
}
void THauptWin::btnQSLMHilfejq3Click() {
  zeigeHilfe(HilfeListen);
}
void THauptWin::btnQSLMQQhilfejq3Click() {
  zeigeHilfe(HilfeListen);
}
void THauptWin::btnGedruckthilfejq3Click() {
  zeigeHilfe(HilfeListen);
}
void THauptWin::btnQVDatsHilfejq3Click() {
  zeigeHilfe(HilfeQVDats);
}

} // namespace quivel::shell
