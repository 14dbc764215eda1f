#include "shell/hauptwin.h"

#include "controls/formbuilders.h"
#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/fields.h"
#include "logbook/logbuchumbau.h"
#include "logbook/logbuchwechsel.h"
#include "logbook/records.h"
#include "output/journallauf.h"
#include "platform/dienst.h"
#include "platform/gui/desktopopen.h"
#include "platform/gui/qtext.h"
#include "platform/gui/windowfit.h"
#include "platform/hookregistry.h"
#include "platform/hooks.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "recordstore/strings.h"
#include "shapekinds/getsymbol.h"
#include "shell/autobackup.h"
#include "shell/hauptprogramm.h"
#include "shell/hilfe.h"
#include "shell/servermode.h"
#include "shell/setup.h"
#include "shell/startfenster.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include <cmath>
#include <cstdint>
#include <optional>

namespace quivel::shell {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

namespace {

// The clock as milliseconds, for the start window's minimum display time.
int64_t clockMs() {
  const platform::LocalDateTime t = platform::now();
  // Days from the civil date (proleptic Gregorian), so that midnight passes cleanly.
  int y = t.year;
  const int m = t.month;
  y -= m <= 2 ? 1 : 0;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days = static_cast<int64_t>(era) * 146097 + doe;
  return ((days * 24 + t.hour) * 60 + t.minute) * 60000LL + t.second * 1000LL + t.millisecond;
}

void processMessages() {
  QCoreApplication::processEvents();
}

} // namespace

HauptWinHooks &hauptWinHooks() {
  static HauptWinHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("shell", HauptWinHooks, hauptWinHooks, step, runWindow, openInternetAdresse,
                   runDruck);

QString THauptWin::FensterTitel() {
  return QStringLiteral("Velmora Quivel") + QStringLiteral("  ") + QStringLiteral("4") +
         QStringLiteral(" ") + QStringLiteral("Rel.5.5");
}

THauptWin::THauptWin(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("HauptWin"));
  setWindowTitle(QStringLiteral("Velmora Quivel"));
  resize(1000, 700);
  buildControls();
  // The overview's panels need this much room: the print panel (fixed size) stands right of
  // the previews, which take 41 % of the width beside the label list, and ends at 92 % of it.
  // Narrower, the print panel would lie over the print preview.
  const int frei = static_cast<int>(std::ceil((PanelDruck->width() + 12) * 100.0 / 51.0));
  setMinimumSize(panellinks->width() + frei, 600);
  lendParts();
  HauptWin = this;
  FormCreate();
  formCreateEnded_ = true;
}

THauptWin::THauptWin(QWidget *parent, OhneFormCreate) : QWidget(parent) {
  setObjectName(QStringLiteral("HauptWin"));
  buildControls();
  lendParts();
  HauptWin = this;
}

THauptWin::~THauptWin() {
  if (!closeStepsDone_)
    FormCloseQuery();
  FormDestroy();
  if (HauptWin == this)
    HauptWin = nullptr;
}

void THauptWin::buildControls() {
  panelUebersicht = new platform::TPanel(this);
  panelUebersicht->setObjectName(QStringLiteral("panelUebersicht"));
  panelUebersicht->setColor(platform::clWhite);
  panelUebersicht->OnResize = [this] { panelUebersichtResize(); };

  lQuivel = controls::MakeLabel(this, QStringLiteral("Quivel f\u00FCr"), {},
                                {.name = "lQuivel", .arialPixels = 14});
  lCall =
      controls::MakeLabel(this, QString(), {}, {.name = "lCall", .bold = true, .arialPixels = 19});
  platform::setTag(lCall, 99);
  lName = controls::MakeLabel(this, QString(), {}, {.name = "lName", .arialPixels = 11});
  // The own call at the right end of the menu bar, the name under it.
  lQuivel->move(0, 3);
  lCall->move(0, 0);
  lName->move(0, 22);
  LabelAssiTitel = controls::MakeLabel(this, QString(), {},
                                       {.name = "LabelAssiTitel", .bold = true, .arialPixels = 16});
  LabelAssiTitel->hide();

  buildOverview();
  buildListenPanels();

  StatusPanel = new platform::TPanel(this);
  StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
  StatusPanel->setBevelOuter(platform::TPanel::bvLowered);
  platform::setTag(StatusPanel, 98);
  eFortschrittlabel = new QLabel(StatusPanel);
  eFortschrittlabel->hide();
  eFortschritt = new QProgressBar(StatusPanel);
  eFortschritt->hide();
  lHinweis = new QLabel(StatusPanel);

  StartTimer = new QTimer(this);
  StartTimer->setInterval(3000);
  connect(StartTimer, &QTimer::timeout, this, [this] { StartTimerTimer(); });
  showtimer = new QTimer(this);
  showtimer->setInterval(1000);
  connect(showtimer, &QTimer::timeout, this, [this] { showtimerTimer(); });
  IconTimer = new QTimer(this);
  IconTimer->setInterval(500);
  connect(IconTimer, &QTimer::timeout, this, [this] { IconTimerTimer(); });

  OpenDialog1.Filter = controls::HauptWinOpenFilter;
  // All files first: a newcomer's logbook may be any of the kinds, an ADIF file most likely.
  OpenDialog1.FilterIndex = controls::HauptWinOpenFilterAlle;
  buildServermode();
}

void THauptWin::lendParts() {
  controls::MainWindowParts &parts = controls::mainWindowParts();
  parts.eFortschritt = eFortschritt;
  parts.eFortschrittlabel = eFortschrittlabel;
  parts.noticeLabel = lHinweis;
  parts.OpenFileDialog = &OpenDialog1;
  parts.mainWindow = this;
  parts.titleLabel = LabelAssiTitel;
  parts.callLabel = lCall;
}

void THauptWin::setColor(platform::TColor color) {
  color_ = color;
  update();
}

void THauptWin::step(const std::string &name) {
  if (hauptWinHooks().step)
    hauptWinHooks().step(name);
}

void THauptWin::zeile1(const QString &text) {
  if (StartFensterqv4 != nullptr)
    StartFensterqv4->Zeile1->setCaption(text);
}

void THauptWin::waitForStartTimer() {
  const int64_t start = clockMs();
  while (StartTimer->isActive()) {
    processMessages();
    const int64_t elapsed = clockMs() - start;
    if (elapsed >= StartTimer->interval() || elapsed < 0)
      StartTimerTimer();
    else
      platform::sleepMs(20);
  }
}

void THauptWin::FormCreate() {
  // Help, field descriptions, the overview without lists.
  InstallHilfe();
  platform::setHelpContext(this, HilfeHauptfenster);
  step("create: help");
  lb::FillFeldDefTable(0);
  step("create: field descriptions");
  CloseListen();
  step("create: lists closed");

  // The start window.
  StartFensterqv4 = new TStartFensterqv4(nullptr);
  StartFensterqv4->show();
  processMessages();
  StartFensterqv4->Zeile2->setCaption(QString());
  processMessages();
  step("create: start window");

  // The program's own folder, the data directory (made from the seed at the first start)
  // and the temporary directory.
  SetProgrammPfad();
  step("create: program folder");
  if (!RichteVerzeichnisseEin()) {
    step("create: no data directory");
    closeNow();
    return;
  }
  step("create: data directory");

  // The record store; the program ends when it cannot start.
  if (!rs::StartDateiverwaltung()) {
    step("create: record store failed");
    // A severe error of the start has ended the program already.
    if (!rs::ifdGlobals().programEnded)
      platform::Dienst(rs::ifdHooks().exitProgram, "IfdHooks.exitProgram", 1);
    return;
  }
  recordStoreStarted_ = true;
  step("create: record store");

  // The settings record exists from the first start on.
  if (!lb::OpenKEVASETP()) {
    terminateRequested_ = true;
    QCoreApplication::quit();
  } else {
    lb::DateiEintrag &e = lb::Dateien.KEVASETP;
    e.F->FirstRecord(1);
    if (rs::IfdErrorClass != 0) {
      e.F->ClearRecord();
      auto *s = e.rec<lb::TSetupRec>();
      s->MeLineale = 0xFF;
      s->MeFadenkreuz = 0xFF;
      e.F->AddRecord();
    }
    EigenesRufzeichen = rs::TrimStr(e.rec<lb::TSetupRec>()->Rufzeichen.view());
    lb::CloseKEVASETP();
  }
  step("create: settings record");

  // The own call, printing all QSOs, the window at the top left.
  lCall->setCaption(platform::toQString(EigenesRufzeichen));
  FormResize();
  DruckAlle = true;
  move(0, 0);
  step("create: own call");

  // The start window stays at least three seconds.
  if (StartFensterqv4 != nullptr) {
    zeile1(QStringLiteral("\u00D6ffne Datenbanken..."));
    StartTimer->start();
    waitForStartTimer();
  }
  step("create: start window time");

  // The label file and the other data files; without them the window closes.
  processMessages();
  step("create: before the label file");
  // The catalogue keeps an object whose file could not be opened or created (its record count
  // then fails): without its label file the program cannot work either.
  if (!lb::OpenQVLABELS() || lb::Dateien.QVLABELS.F->RecordCount() < 0) {
    closeNow();
    return;
  }
  step("create: label file");
  // A read of a logbook that a kill cut short is finished or undone before anything reads the
  // print list or the import file, whichever label is current (logbuchumbau.h).
  lb::PruefeLogbuchUmbau();
  // A label a kill left between its new logbook and the assignment of its placeholders goes
  // back to its old logbook (logbuchwechsel.h).
  (void)lb::PruefeLogbuchWechsel();
  if (!lb::OpenAllDateien(false)) {
    closeNow();
    return;
  }

  // The settings and the window's placement.
  zeile1(QStringLiteral("Lese Setup..."));
  processMessages();
  step("create: data files");
  LoadSetup();
  step("create: settings");
  if (HauptMaximiert) {
    move(0, 0);
    setWindowState(Qt::WindowMaximized);
  } else if (HauptHeight > 0) {
    setWindowState(Qt::WindowNoState);
    setGeometry(HauptLeft, HauptTop, HauptWidth, HauptHeight);
    // Stored under another screen or scaling, the window would reach beyond this one.
    platform::FitWindowOnScreen(this);
  }

  // Panel colours from the caption bars.
  PanelDatensaetze->setColor(hrDatenauswahl->colorunten());
  BlattUntergrund->setColor(hrDruckvorschau->colorunten());
  paneldruckvorschaubtn->setColor(hrDruckvorschau->colorunten());
  step("create: panel colours");

  // The print fields start at the first cell, one copy; the title names the program.
  zeile1(QStringLiteral("Initialisiere Hauptfenster..."));
  processMessages();
  step("create: initialising");
  for (controls::TqxEdit *e : {eSpalte, espalte2, eZeile, ezeile2})
    e->SetValue(static_cast<uint8_t>(1));
  eAnzahl->SetValue(static_cast<int32_t>(1));
  step("create: print fields");
  zeile1(QStringLiteral("Lade Label..."));
  processMessages();
  step("create: loading the label");
  setWindowTitle(FensterTitel());
  step("create: title");

  // The lists the main window shows; the windows that use them test the open state.
  lb::OpenKEVAQSLM();
  lb::OpenKEVAQSLO();
  lb::OpenQVPREFIX();
  lb::OpenPRINTED();
  step("create: lists opened");
  // A print run killed after it handed its output over and before its journal was written
  // whole: the user learns what of it is missing from the journal (journallauf.h).
  output::MeldeUnvollstaendigenJournalLauf();
  // A read that stood after it dropped another label's chosen QSOs, killed before it said so:
  // the user learns it now, once, before the label list reads anything.
  if (const std::optional<std::string> verlust = lb::NimmOffeneUmbauMeldung())
    controls::ShowHinweis("Datenauswahl", "Datenauswahl", *verlust);
  setColor(panellabelliste->Color());
  step("create: colour");
  BuildHauptmenue();
  FillLabelListe(true);
  panelUebersichtResize();
  FormResize();
  step("create: menu and label list");
}

void THauptWin::FormShow() {
  showtimer->start();
}

bool THauptWin::FormCloseQuery() {
  if (closeStepsDone_)
    return true;
  closeStepsDone_ = true;
  // The program ends: a page still opening stays open and nothing of it is told any more.
  platform::LetDesktopOpenersGo();
  platform::SetProgramEnding(false);
  CloseListen();
  step("close: lists closed");
  panelUebersicht->show();
  labelimagelistview->show();
  step("close: overview shown");
  step("close: before the files");
  if (recordStoreStarted_) {
    lb::CloseQVPREFIX();
    lb::CloseKEVAQSLM();
    lb::CloseKEVAQSLO();
    lb::ClosePRINTED();
    step("close: lists and journal");
    SaveSetup();
    step("close: settings saved");
    // The symbol chooser, kept since its first use, holds a use of the data files.
    shapekinds::FreeGetSymbolFenster();
    lb::CloseQVLABELS();
    lb::CloseAllDateien();
    step("close: data files");
    // The automatic label backup, switched as the backup wizard's autobackup settings say.
    if (autobackupEinstellungen().aktiv)
      RunAutobackup(!autobackupEinstellungen().abfrage, false);
    step("close: after the backup");
  }
  return true;
}

void THauptWin::FormDestroy() {
  controls::mainWindowParts().reset();
  if (recordStoreStarted_) {
    recordStoreStarted_ = false;
    rs::StopDateiverwaltung();
  }
  step("destroy");
}

void THauptWin::StartTimerTimer() {
  StartTimer->stop();
}

void THauptWin::showtimerTimer() {
  if (ListViewLabel->isVisible() && ListViewLabel->isEnabled())
    ListViewLabel->setFocus();
  showtimer->stop();
}

void THauptWin::MenueBeendenClick() {
  close();
}

void THauptWin::closeNow() {
  FormCloseQuery();
  hide();
}

// ---- Filled by the main-window and backup parts of the shell -----------------------------------

void THauptWin::CloseListen() {
  // The own data list gives its column widths back to its form and closes its data file.
  if (panelQVDatsHook_)
    panelQVDatsHook_();
  // Every panel of the form that is not a fixed part (Tag 0, 98 or 99) is a list panel.
  for (QObject *child : children()) {
    auto *panel = qobject_cast<platform::TPanel *>(child);
    if (panel == nullptr)
      continue;
    const int tag = platform::Tag(panel);
    if (tag != 0 && tag != 98 && tag != 99)
      panel->hide();
  }
  // A dialog may have left another label record in the buffer: make the remembered one current
  // again (the first label when it is gone).
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  if (lb::AktLabel != nullptr && e.F != nullptr && lb::AktLabel->Nummer != gemerkteLabelNummer_) {
    rs::IFDKeyStr key;
    rs::LongToKey(gemerkteLabelNummer_, key);
    e.F->SearchRecord(1, key);
    if (rs::IfdErrorClass != 0)
      e.F->FirstRecord(1);
    gemerkteLabelNummer_ = lb::AktLabel->Nummer;
  }
}

int THauptWin::ScaleUebersichtX(int p) const {
  const int frei = panelUebersicht->width() - panellinks->width();
  return static_cast<int>(std::nearbyint(static_cast<double>(frei) * p / 100.0));
}

int THauptWin::ScaleUebersichtY(int p) const {
  return static_cast<int>(
      std::nearbyint(static_cast<double>(panelUebersicht->height()) * p / 100.0));
}

void THauptWin::panelUebersichtResize() {
  if (panellinks == nullptr)
    return;
  QWidget *aktiv = QApplication::focusWidget();
  const QList<QWidget *> kinder =
      panelUebersicht->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget *w : kinder)
    w->hide();
  ListViewLabel->hide();

  const int ch = panelUebersicht->height();
  panellinks->setGeometry(0, 0, panellinks->width(), ch);
  const int W0 = panellinks->width();
  auto X = [this](int p) { return ScaleUebersichtX(p); };
  auto Y = [this](int p) { return ScaleUebersichtY(p); };
  auto right = [](const QWidget *w) { return w->x() + w->width(); };
  auto bottom = [](const QWidget *w) { return w->y() + w->height(); };

  hrUntergrund->setGeometry(W0 + X(3), Y(3), X(94), Y(94));
  // The label list column: a thin head, the list's bar and the foot with its links.
  panelkopflabelliste->setGeometry(0, 0, W0, 5);
  hrlinks->setShadow(false);
  const int fussHoehe = ch - bottom(hrUntergrund) + llabellisteneu->y() + llabellisteneu->height();
  panelfusslabelliste->setGeometry(0, ch - fussHoehe, W0, fussHoehe);
  const int linksTop = panelkopflabelliste->height() - hrlinks->captionheight();
  hrlinks->setGeometry(8, linksTop, W0 - 16, panelfusslabelliste->y() - linksTop);
  panellabelliste->setGeometry(6, hrlinks->captionheight() + 4, hrlinks->width() - 12,
                               hrlinks->height() - hrlinks->captionheight() - 10);
  ListViewLabel->setGeometry(0, 0, panellabelliste->width(), panellabelliste->height());
  labelimagelistview->setGeometry(ListViewLabel->geometry());
  labelimagelistview->lower();

  hrLabelvorschau->setGeometry(W0 + X(6), Y(6), X(35), Y(35));
  hrDruckvorschau->setGeometry(hrLabelvorschau->x(), Y(47), hrLabelvorschau->width(), Y(45));
  hroptionen->setGeometry(W0 + X(94) - PanelDruck->width() - X(2),
                          Y(94) - PanelDruck->height() - Y(4), PanelDruck->width() + X(2),
                          PanelDruck->height() + Y(4));
  hrDatenauswahl->setGeometry(right(hrLabelvorschau) + X(3), hrLabelvorschau->y(),
                              right(hroptionen) - (right(hrLabelvorschau) + X(3)),
                              hroptionen->y() - hrLabelvorschau->y() - Y(6));

  const int capL = hrLabelvorschau->captionheight();
  VorschauRect = QRect(hrLabelvorschau->x() + X(2),
                       hrLabelvorschau->y() + capL + lAktLabel->height() + Y(2) + 5,
                       hrLabelvorschau->width() - X(4),
                       hrLabelvorschau->height() - capL - lAktLabel->height() - Y(4) - 5);
  LabelUntergrund->setGeometry(VorschauRect);
  const int capD = hrDruckvorschau->captionheight();
  BlattUntergrund->setGeometry(hrDruckvorschau->x() + X(2), hrDruckvorschau->y() + capD + Y(2),
                               hrDruckvorschau->width() - X(4),
                               hrDruckvorschau->height() - capD - Y(4));
  paneldruckvorschaubtn->setGeometry(hrDruckvorschau->x() + X(2),
                                     bottom(hrDruckvorschau) - lDruckvorschau->height() - 8,
                                     hrDruckvorschau->width() - X(4), lDruckvorschau->height());
  const int capA = hrDatenauswahl->captionheight();
  PanelDatensaetze->setGeometry(hrDatenauswahl->x() + X(2), hrDatenauswahl->y() + capA + Y(2),
                                hrDatenauswahl->width() - X(4),
                                hrDatenauswahl->height() - capA - Y(4));
  PanelDruck->move(hroptionen->x() + X(1), hroptionen->y() + Y(2));
  lLabelvorschau->setGeometry(hrLabelvorschau->x(), bottom(hrLabelvorschau) + 2,
                              hrLabelvorschau->width() - 7, lLabelvorschau->height());
  lAktLabel->setGeometry(LabelUntergrund->x(), LabelUntergrund->y() - lAktLabel->height() - 5,
                         LabelUntergrund->width(), lAktLabel->height());
  lDruckvorschau->setGeometry(hrDruckvorschau->x(), bottom(hrDruckvorschau) + 2,
                              hrDruckvorschau->width() - 7, lDruckvorschau->height());
  lDatenauswahl->setGeometry(hrDatenauswahl->x(), bottom(hrDatenauswahl) + 2,
                             hrDatenauswahl->width() - 7, lDatenauswahl->height());

  // Inside the panels: the QSO table under its two captions, the schematic's backdrop.
  lAktLogbuchjq4->setGeometry(6, 4, PanelDatensaetze->width() - 12, 16);
  lanzqsojq4->setGeometry(6, PanelDatensaetze->height() - 20, PanelDatensaetze->width() - 12, 16);
  qsogrid->setGeometry(6, 24, PanelDatensaetze->width() - 12, PanelDatensaetze->height() - 48);
  lDruckvorschau->raise();

  ListViewLabel->show();
  for (QWidget *w : kinder)
    w->show();
  if (aktiv != nullptr && aktiv->isVisible() && aktiv->isEnabled())
    aktiv->setFocus();
  FillLabelListe(false);
  if (ListViewLabel->currentItem() != nullptr)
    ListViewLabel->scrollToItem(ListViewLabel->currentItem(), QAbstractItemView::PositionAtTop);
}

void THauptWin::FormResize() {
  const int cw = width();
  const int ch = height();
  lCall->move(cw - lCall->width() - 30, lCall->y());
  lName->move(lCall->x(), lName->y());
  if (lName->width() > lCall->width() && !lName->Caption().isEmpty()) {
    lName->move(cw - lName->width() - 30, lName->y());
    lCall->move(lName->x(), lCall->y());
  }
  lQuivel->move(lCall->x() - lQuivel->width() - 20, lQuivel->y());
  for (QObject *child : children()) {
    auto *panel = qobject_cast<platform::TPanel *>(child);
    if (panel == nullptr)
      continue;
    const int tag = platform::Tag(panel);
    if (tag != 0 && tag != 98 && tag != 99)
      panel->setGeometry(150, 50, cw - 300, ch - 100);
  }
  hruntergrundalle->setGeometry(100, 30, cw - 200, ch - 70);
  for (QWidget *w : {static_cast<QWidget *>(lQuivel), static_cast<QWidget *>(lCall),
                     static_cast<QWidget *>(lName), static_cast<QWidget *>(LabelAssiTitel)})
    w->raise();
}

void THauptWin::RunAutobackup(bool ohneAbfrage, bool erzwungen) {
  step("RunAutobackup");
  shell::RunAutobackup(ohneAbfrage, erzwungen);
}

// ---- Qt events ---------------------------------------------------------------------------------

void THauptWin::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  FormShow();
}

void THauptWin::closeEvent(QCloseEvent *event) {
  // A run waits for the mail program deeper in the stack: the files stay open until it is back.
  // The mail program is let go, the run ends without sending more (its end names the messages
  // it left unsent), and the window closes after it.
  if (platform::ProgramAwaited()) {
    platform::SetProgramEnding(true);
    platform::LetDesktopOpenersGo();
    closeAfterRun_ = true;
    event->ignore();
    return;
  }
  FormCloseQuery();
  event->accept();
}

void THauptWin::CloseAfterRun() {
  if (!closeAfterRun_)
    return;
  closeAfterRun_ = false;
  QTimer::singleShot(0, this, [this] { close(); });
}

void THauptWin::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), platform::toQColor(color_));
}

void THauptWin::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const int statusHeight = 24;
  int menuHeight = 0;
  if (Hauptmenue != nullptr) {
    menuHeight = Hauptmenue->sizeHint().height();
    Hauptmenue->setGeometry(0, 0, width(), menuHeight);
  }
  panelUebersicht->setGeometry(0, menuHeight, width(),
                               std::max(0, height() - statusHeight - menuHeight));
  StatusPanel->setGeometry(0, height() - statusHeight, width(), statusHeight);
  eFortschrittlabel->setGeometry(6, 3, 300, 18);
  eFortschritt->setGeometry(310, 4, 200, 16);
  lHinweis->setGeometry(6, 3, std::max(0, width() - 12), 18);
  FormResize();
}

} // namespace quivel::shell
