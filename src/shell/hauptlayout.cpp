// The controls of the main window's overview: the label list column, the caption bars, the
// label preview, the QSO panel, the print panel and the sheet schematic. Their places are
// computed by panelUebersichtResize.

#include "controls/formbuilders.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "shell/druckliste.h"
#include "shell/hauptwin.h"
#include "shell/hilfe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <utility>

namespace quivel::shell {

namespace {

// The upper colour goes to both coloroben and colorobenvoll, so a bar starts with the two alike.
// The bar belongs to its parent, which deletes it; no size is set here.
controls::TQxHauptRec *bar(QWidget *parent, const char *name, const QString &caption,
                           platform::TColor oben, platform::TColor unten, platform::TColor rahmen) {
  auto *r = new controls::TQxHauptRec(parent);
  r->setObjectName(QString::fromLatin1(name));
  r->setcaption(caption);
  r->setcoloroben(oben);
  r->setcolorobenvoll(oben);
  r->setcolorunten(unten);
  r->setcolorrahmen(rahmen);
  return r;
}

platform::TPanel *panel(QWidget *parent, const char *name) {
  auto *p = new platform::TPanel(parent);
  p->setObjectName(QString::fromLatin1(name));
  return p;
}

// Sets the width and the common height of 22 only; the caller moves the field to its place. The
// type is the kind of value the field is set up for, a byte for columns and rows, an integer for
// the number of copies.
controls::TqxEdit *numberField(QWidget *parent, const char *name, controls::qxeditdatatype type,
                               int width) {
  auto *e = new controls::TqxEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setDataType(type);
  e->resize(width, 22);
  return e;
}

// Top 4 and height 28 fit the button row of 40 pixels. The x and width given are starting values:
// buildOverview shifts and widens the visible buttons afterwards.
controls::TqxBitBtn *button(QWidget *parent, const char *name, const QString &caption, int x,
                            int width) {
  auto *b = new controls::TqxBitBtn(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setCaption(caption);
  b->setGeometry(x, 4, width, 28);
  return b;
}

// Gives a widget without a click of its own (labels, panels) a click handler.
// Runs a handler when the control loses the focus (the control's OnExit).
class FocusOutFilter : public QObject {
public:
  // The filter is a child of its target and is deleted with it, so callers create it with new and
  // keep no pointer.
  FocusOutFilter(QWidget *target, std::function<void()> onExit)
      : QObject(target), onExit_(std::move(onExit)) {
    target->installEventFilter(this);
  }

protected:
  // A filter sees the event before the control does, so the handler runs before the control's own
  // focus handling. The event is then passed on; swallowing it would leave the control drawn as if
  // it still had the focus. Qt also sends FocusOut when the whole window loses activation, so the
  // handler must bear being run without a change of field.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::FocusOut)
      onExit_();
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> onExit_;
};

// Turns a left-button release on a widget into a call of the handler, for labels and panels that
// have no clicked signal. Like the filter above it is owned by its target.
class ClickFilter : public QObject {
public:
  ClickFilter(QWidget *target, std::function<void()> onClick)
      : QObject(target), onClick_(std::move(onClick)) {
    target->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // The click counts at the release, not at the press, as with a push button: whoever drags off
    // the widget before letting go cancels it, because the position must still lie within the
    // widget's rectangle. A disabled widget does nothing.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
      auto *w = qobject_cast<QWidget *>(watched);
      if (w != nullptr && w->isEnabled() &&
          w->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        // The handler may open a dialog and return only when that is closed. Returning true then
        // ends the event here, so neither the widget nor a parent with a filter of its own handles
        // the same click again.
        onClick_();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> onClick_;
};

} // namespace

// Builds the widgets in stacking order, since of two siblings the later one lies on top: bars,
// then the panels on them, then the links. Several panels take their colour from a bar, so that
// bar must exist first. The connections come after the controls they use. The method must run once
// per window and before DisableHauptfenster, which needs the button row and the bars made here.
void THauptWin::buildOverview() {
  QWidget *u = panelUebersicht;
  const platform::TColor weiss = platform::clWhite;

  // Bars first: the panels placed on them come later and lie above them.
  hrUntergrund = bar(u, "hrUntergrund", QString(), platform::RGB(235, 240, 248),
                     platform::RGB(245, 248, 252), platform::RGB(200, 208, 222));
  // This bar is only the background and has no caption, so it needs no caption strip.
  hrUntergrund->setcaptionheight(0);
  hrLabelvorschau =
      bar(u, "hrLabelvorschau", QStringLiteral("Labelvorschau"), platform::RGB(110, 170, 110),
          platform::RGB(232, 245, 232), platform::RGB(70, 130, 70));
  hrDruckvorschau =
      bar(u, "hrDruckvorschau", QStringLiteral("Druckvorschau"), platform::RGB(120, 160, 220),
          platform::RGB(226, 236, 250), platform::RGB(80, 110, 170));
  hrDatenauswahl =
      bar(u, "hrDatenauswahl", QStringLiteral("Datenauswahl"), platform::RGB(255, 191, 85),
          platform::RGB(255, 239, 213), platform::RGB(200, 140, 60));
  hroptionen = bar(u, "hroptionen", QString(), platform::RGB(170, 140, 200),
                   platform::RGB(240, 234, 248), platform::RGB(120, 95, 160));

  // The label list column on the left.
  panellinks = panel(u, "panellinks");
  panellinks->setColor(platform::RGB(236, 242, 252));
  panellinks->resize(240, 100);
  panelkopflabelliste = panel(panellinks, "panelkopflabelliste");
  hrlinks = bar(panellinks, "hrlinks", QStringLiteral("Label-Liste"), platform::RGB(90, 130, 190),
                weiss, platform::RGB(60, 90, 150));
  // The list's panel is a child of the bar hrlinks, not of panellinks, so it moves and hides with
  // the bar and its coordinates count from the bar's corner.
  panellabelliste = panel(hrlinks, "panellabelliste");
  panellabelliste->setColor(platform::RGB(236, 242, 252));
  ListViewLabel = new QListWidget(panellabelliste);
  ListViewLabel->setObjectName(QStringLiteral("ListViewLabel"));
  ListViewLabel->setViewMode(QListView::IconMode);
  labelimagelistview = new QWidget(panellabelliste);
  labelimagelistview->setObjectName(QStringLiteral("labelimagelistview"));
  panelfusslabelliste = panel(panellinks, "panelfusslabelliste");
  rlabellistebilder = new QRadioButton(QStringLiteral("Bilder"), panelfusslabelliste);
  rlabellistebilder->setObjectName(QStringLiteral("rlabellistebilder"));
  // Both radio buttons have the same parent, which makes them exclude each other; checking one
  // here is enough. The handlers below listen to clicked, which setChecked does not emit, so this
  // line does not switch the view.
  rlabellistebilder->setChecked(true);
  rlabellistebilder->setGeometry(14, 2, 90, 22);
  rlabellisteicons = new QRadioButton(QStringLiteral("Icons"), panelfusslabelliste);
  rlabellisteicons->setObjectName(QStringLiteral("rlabellisteicons"));
  rlabellisteicons->setGeometry(110, 2, 90, 22);
  llabellisteneu = controls::MakeLabel(panelfusslabelliste, QStringLiteral("Neu"), {},
                                       {.name = "llabellisteneu", .bold = true, .arialPixels = 13});
  llabellisteneu->setFontColor(platform::RGB(40, 80, 160));
  llabellisteneu->setCursor(Qt::PointingHandCursor);
  llabellisteneu->move(16, 28);
  llabellisteliste =
      controls::MakeLabel(panelfusslabelliste, QStringLiteral("Labelliste"), {},
                          {.name = "llabellisteliste", .bold = true, .arialPixels = 13});
  llabellisteliste->setFontColor(platform::RGB(40, 80, 160));
  llabellisteliste->setCursor(Qt::PointingHandCursor);
  llabellisteliste->move(80, 28);

  // The label preview.
  lAktLabel =
      controls::MakeLabel(u, QString(), {}, {.name = "lAktLabel", .bold = true, .arialPixels = 12});
  // With automatic sizing off, a long or empty label name leaves the width to the layout instead
  // of changing it.
  lAktLabel->setAutoSize(false);
  lAktLabel->resize(100, 16);
  LabelUntergrund = panel(u, "LabelUntergrund");
  // The panel takes the bar's lower colour so that it blends into the bar it lies on; a new bar
  // colour needs no change here.
  LabelUntergrund->setColor(hrLabelvorschau->colorunten());
  LabelUntergrund->setCursor(Qt::PointingHandCursor);
  LabelUntergrund->setToolTip(QStringLiteral("Vorschau des Labels"));

  LabelBlatt = new controls::TGetLabelPanel(LabelUntergrund);
  LabelBlatt->setObjectName(QStringLiteral("LabelBlatt"));
  LabelBlatt->setToolTip(QStringLiteral("Vorschau des Labels"));
  labelimage = new QLabel(LabelUntergrund);
  labelimage->setObjectName(QStringLiteral("labelimage"));
  // The picture lets the mouse through, so a click on it reaches what lies beneath and the filter
  // on LabelUntergrund can open the editor.
  labelimage->setAttribute(Qt::WA_TransparentForMouseEvents);

  // The sheet schematic and its link to the print preview.
  BlattUntergrund = panel(u, "BlattUntergrund");
  BlattUntergrund->setColor(hrDruckvorschau->colorunten());
  Blatt = panel(BlattUntergrund, "Blatt");
  Blattbox = new QLabel(Blatt);
  Blattbox->setObjectName(QStringLiteral("Blattbox"));
  // Hiding the sheet also hides Blattbox, its child, so the click on the schematic works only once
  // the sheet is shown.
  Blatt->hide();
  paneldruckvorschaubtn = panel(u, "paneldruckvorschaubtn");
  paneldruckvorschaubtn->setColor(hrDruckvorschau->colorunten());

  // The QSOs chosen for printing.
  PanelDatensaetze = panel(u, "PanelDatensaetze");
  PanelDatensaetze->setColor(hrDatenauswahl->colorunten());
  lAktLogbuchjq4 = controls::MakeLabel(PanelDatensaetze, QStringLiteral("Datendatei: "), {},
                                       {.name = "lAktLogbuchjq4", .arialPixels = 12});
  lAktLogbuchjq4->setAutoSize(false);
  lanzqsojq4 =
      controls::MakeLabel(PanelDatensaetze, QStringLiteral("Auszudruckende Datens\u00E4tze: 0"), {},
                          {.name = "lanzqsojq4", .bold = true, .arialPixels = 12});
  lanzqsojq4->setAutoSize(false);
  qsogrid = new QTableView(PanelDatensaetze);
  qsogrid->setObjectName(QStringLiteral("qsogrid"));
  // A view does not own its model; the grid is made the parent so that the model is deleted with
  // it.
  qsomodell = new QsoListenModell(qsogrid);
  qsogrid->setModel(qsomodell);
  // Rows of one height: the view measures no row's contents.
  qsogrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  qsogrid->horizontalHeader()->hide();
  qsogrid->verticalHeader()->hide();
  qsogrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  qsogrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  // This list is hidden, but its enabled state still matters: MenueDatenauswahlClick offers to
  // read the logbook again only while it is enabled. Disabling PanelDatensaetze disables it as
  // well.
  qsoliste = new QListWidget(PanelDatensaetze);
  qsoliste->setObjectName(QStringLiteral("qsoliste"));
  qsoliste->hide();

  // The print panel.
  PanelDruck = panel(u, "PanelDruck");
  PanelDruck->setColor(hroptionen->colorunten());
  // The height is the button row's top of 136 plus its height of 40. The width is a minimum that
  // two steps below may raise.
  PanelDruck->resize(330, 176);
  // The object name is lDruck, not the member's name; a search by name must use it.
  lDruckab = controls::MakeLabel(PanelDruck, QStringLiteral("Druck ab Spalte/Zeile:"), {},
                                 {.name = "lDruck", .arialPixels = 12});
  lDruckab->move(6, 8);
  eSpalte = numberField(PanelDruck, "eSpalte", controls::dtByte, 36);
  eSpalte->setToolTip(QStringLiteral("erste Spalte des Ausdruckes bei Etikettenbl\u00E4ttern"));
  eSpalte->move(150, 4);
  eZeile = numberField(PanelDruck, "eZeile", controls::dtByte, 36);
  eZeile->setToolTip(QStringLiteral("erste Zeile des Ausdruckes bei Etikettenbl\u00E4ttern"));
  eZeile->move(192, 4);
  espalte2 = numberField(PanelDruck, "espalte2", controls::dtByte, 36);
  ezeile2 = numberField(PanelDruck, "ezeile2", controls::dtByte, 36);
  espalte2->hide();
  ezeile2->hide();
  lAnzahl = controls::MakeLabel(PanelDruck, QStringLiteral("Anzahl der Ausdrucke:"), {},
                                {.name = "lAnzahl", .arialPixels = 12});
  lAnzahl->move(6, 36);
  eAnzahl = numberField(PanelDruck, "eAnzahl", controls::dtInteger, 50);
  eAnzahl->move(150, 32);
  eHintereinander = new QCheckBox(QStringLiteral("hintereinander"), PanelDruck);
  eHintereinander->setObjectName(QStringLiteral("eHintereinander"));
  // As wide as its caption needs in the window's font; a larger desktop font widens the panel
  // (the overview places it by its width).
  const int hintereinanderBreite = std::max(eHintereinander->sizeHint().width(), 120);
  // With the minimum width of 120 this comes to 206 + 120 + 4 = 330, exactly the panel's width,
  // and nothing changes. A caption needing 150 widens the panel to 360.
  if (206 + hintereinanderBreite + 4 > PanelDruck->width())
    PanelDruck->resize(206 + hintereinanderBreite + 4, PanelDruck->height());
  eHintereinander->setGeometry(206, 32, hintereinanderBreite, 22);
  lSortierung_ = controls::MakeLabel(PanelDruck, QStringLiteral("Sortierung:"), {},
                                     {.name = "lSortierung_", .arialPixels = 12});
  lSortierung_->move(6, 64);
  eSortierung = new QComboBox(PanelDruck);
  eSortierung->setObjectName(QStringLiteral("eSortierung"));
  eSortierung->setToolTip(QStringLiteral("Sortierung der auszudruckenden Daten"));
  eSortierung->setGeometry(150, 60, 170, 24);
  lDruckername_ = controls::MakeLabel(PanelDruck, QStringLiteral("Drucker: "), {},
                                      {.name = "lDruckername_", .arialPixels = 12});
  lDruckername_->setAutoSize(false);
  lDruckername_->setGeometry(6, 94, 318, 16);
  panelschalterjq4 = panel(PanelDruck, "panelschalterjq4");
  panelschalterjq4->setGeometry(0, 136, 330, 40);
  btnDruck = button(panelschalterjq4, "btnDruck", QStringLiteral("Drucken"), 4, 78);
  // Shares the place of btnDruck and stays hidden here, so one can be shown in place of the other
  // without moving the row.
  btnemail = button(panelschalterjq4, "btnemail", QStringLiteral("EMail"), 4, 78);
  btnemail->hide();
  btnEinrichtungjq4 =
      button(panelschalterjq4, "btnEinrichtungjq4", QStringLiteral("Optionen"), 86, 78);
  btnhilfejq4 = button(panelschalterjq4, "btnhilfejq4", QStringLiteral("Hilfe"), 168, 70);
  btnDruckEndejq4 = button(panelschalterjq4, "btnDruckEndejq4", QStringLiteral("Beenden"), 242, 80);
  // Side by side, each as wide as its caption needs in the window's font: a larger desktop
  // font widens the panel.
  int rechts = 0;
  for (controls::TqxBitBtn *b : {btnDruck, btnEinrichtungjq4, btnhilfejq4, btnDruckEndejq4}) {
    // With the starting widths nothing moves: the buttons end at 82, 164, 238 and 322, and each
    // next one already begins 4 pixels further on. If "Optionen" needs 100 instead of 78, it ends
    // at 186, "Hilfe" moves from 168 to 190 and "Beenden" from 242 to 264, ending at 344.
    b->setGeometry(std::max(b->x(), rechts + 4), b->y(), std::max(b->width(), b->NeededWidth()),
                   b->height());
    // QRect::right() is the last pixel inside the rectangle, so the 1 gives the first free one.
    rechts = b->geometry().right() + 1;
  }
  // Copied after the loop, since btnDruck may have been widened there.
  btnemail->setGeometry(btnDruck->geometry());
  // The usual row needs 322 + 8 = 330 and fits; the example ending at 344 widens the panel to 352.
  // The row is resized after this, because buttons beyond its edge would be cut off.
  if (rechts + 8 > PanelDruck->width())
    PanelDruck->resize(rechts + 8, PanelDruck->height());
  panelschalterjq4->resize(PanelDruck->width(), panelschalterjq4->height());
  connect(btnDruckEndejq4, &QPushButton::clicked, this, [this] { btnDruckEndejq4Click(); });

  // The links under the bars.
  auto link = [&](const char *name, const QString &caption) {
    // Made on the overview itself, at a provisional size. The text is right-aligned, so it ends at
    // the label's right edge whatever its length.
    platform::TLabel *l = controls::MakeLabel(u, caption, {}, {.name = name, .arialPixels = 12});
    l->setAutoSize(false);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFontColor(platform::RGB(40, 80, 160));
    l->resize(100, 16);
    return l;
  };
  lLabelvorschau = link("lLabelvorschau", QStringLiteral("Label bearbeiten"));
  lDruckvorschau = link("lDruckvorschau", QStringLiteral("Druckvorschau vergr\u00F6\u00DFern"));
  lDatenauswahl = link("lDatenauswahl", QStringLiteral("Datenauswahl"));
  for (platform::TLabel *l :
       {lLabelvorschau, lDruckvorschau, lDatenauswahl, llabellisteneu, llabellisteliste})
    l->setCursor(Qt::PointingHandCursor);

  new ClickFilter(llabellisteneu, [this] { MenueLabelLabelNeuClick(); });
  new ClickFilter(llabellisteliste, [this] { MenueLabelLabelListeClick(); });
  new ClickFilter(lDatenauswahl, [this] { MenueDatenauswahlClick(); });
  new ClickFilter(lLabelvorschau, [this] { MenueLabelLabelBearbeitenClick(); });
  // The preview and the link above it lead to the same handler, as the schematic and its link do
  // below.
  new ClickFilter(LabelUntergrund, [this] { MenueLabelLabelBearbeitenClick(); });
  new ClickFilter(lDruckvorschau, [this] { lDruckvorschauClick(); });
  new ClickFilter(Blattbox, [this] { lDruckvorschauClick(); });
  // A label the user chooses reads its logbook again where a read failed before (the user may
  // have made room since).
  connect(ListViewLabel, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
    misslungenesEinlesen_.reset();
    // The item is null when the list has no current one, and the signal also comes when code
    // changes the current item, so the handler must cope with both. The reset has to come first,
    // as selecting the label may read its logbook.
    ListViewLabelSelectItem(item);
  });
  // Both views are switched on clicked, which only a click causes; code that sets the buttons must
  // switch the view itself.
  connect(rlabellistebilder, &QRadioButton::clicked, this, [this] { rlabellistebilderClick(); });
  connect(rlabellisteicons, &QRadioButton::clicked, this, [this] { rlabellisteiconsClick(); });
  // The signal activated comes for a choice by the user, even of the entry already chosen, and not
  // when code sets the index. The next connection differs: textChanged also fires when code fills
  // the field.
  connect(eSortierung, &QComboBox::activated, this, [this] { eSortierungChange(); });
  connect(eAnzahl, &QLineEdit::textChanged, this, [this] { eAnzahlChange(); });
  // Printing and e-mail share one handler; the button passed to it tells it which was pressed.
  connect(btnDruck, &QPushButton::clicked, this, [this] { btnDruckVClick(btnDruck); });
  connect(btnemail, &QPushButton::clicked, this, [this] { btnDruckVClick(btnemail); });
  connect(btnEinrichtungjq4, &QPushButton::clicked, this, [this] { btnEinrichtungClick(); });
  connect(btnhilfejq4, &QPushButton::clicked, this,
          [] { platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", HilfeDruck); });
  // Leaving the start column or row redraws the sheet picture with the new start.
  new FocusOutFilter(eSpalte, [this] { BlattBoxPaint(); });
  new FocusOutFilter(eZeile, [this] { BlattBoxPaint(); });

  // The list panels' background; hidden until a list is shown.
  hruntergrundalle = bar(this, "hruntergrundalle", QString(), platform::RGB(235, 240, 248),
                         platform::RGB(245, 248, 252), platform::RGB(200, 208, 222));
  // These two bars are children of the window, not of the overview, so they can be shown while the
  // overview is hidden. Without an explicit hide they would appear together with the window.
  hruntergrundalle->hide();
  hrDatlist = bar(this, "hrDatlist", QString(), platform::RGB(235, 240, 248),
                  platform::RGB(245, 248, 252), platform::RGB(200, 208, 222));
  hrDatlist->hide();
}

} // namespace quivel::shell
