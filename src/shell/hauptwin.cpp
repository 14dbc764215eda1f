#include "shell/hauptwin.h"

#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/fields.h"
#include "logbook/records.h"
#include "platform/gui/qtext.h"
#include "platform/hooks.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "recordstore/strings.h"
#include "shell/autobackup.h"
#include "shell/ersteinrichtung.h"
#include "shell/hauptprogramm.h"
#include "shell/hilfe.h"
#include "shell/setup.h"
#include "shell/startfenster.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

#include <cstdint>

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

platform::TLabel *headerLabel(QWidget *parent, const QString &caption, int pixelSize, bool bold) {
  auto *l = new platform::TLabel(parent);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  l->setFont(f);
  l->setCaption(caption);
  return l;
}

controls::TqxEdit *numberField(QWidget *parent, controls::qxeditdatatype type) {
  auto *e = new controls::TqxEdit(parent);
  e->setDataType(type);
  e->resize(40, 22);
  return e;
}

} // namespace

HauptWinHooks &hauptWinHooks() {
  static HauptWinHooks hooks;
  return hooks;
}

QString THauptWin::FensterTitel() {
  return QStringLiteral("Velmora Quivel") + QStringLiteral("  ") + QStringLiteral("4") +
         QStringLiteral(" ") + QStringLiteral("Rel.5.5");
}

THauptWin::THauptWin(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("HauptWin"));
  setWindowTitle(QStringLiteral("Velmora Quivel"));
  resize(1000, 700);
  buildControls();
  lendParts();
  HauptWin = this;
  FormCreate();
  formCreateEnded_ = true;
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

  lQuivel = headerLabel(this, QStringLiteral("Quivel f\u00FCr"), 18, false);
  lQuivel->setObjectName(QStringLiteral("lQuivel"));
  lCall = headerLabel(this, QString(), 26, true);
  lCall->setObjectName(QStringLiteral("lCall"));
  platform::setTag(lCall, 99);
  lName = headerLabel(this, QString(), 14, false);
  lName->setObjectName(QStringLiteral("lName"));
  LabelAssiTitel = headerLabel(this, QString(), 16, true);
  LabelAssiTitel->setObjectName(QStringLiteral("LabelAssiTitel"));
  LabelAssiTitel->hide();

  panellabelliste = new platform::TPanel(panelUebersicht);
  panellabelliste->setObjectName(QStringLiteral("panellabelliste"));
  panellabelliste->setColor(platform::RGB(236, 242, 252));
  ListViewLabel = new QListWidget(panellabelliste);
  ListViewLabel->setObjectName(QStringLiteral("ListViewLabel"));
  ListViewLabel->setViewMode(QListView::IconMode);
  labelimagelistview = new QWidget(panellabelliste);
  labelimagelistview->setObjectName(QStringLiteral("labelimagelistview"));
  rlabellistebilder = new QRadioButton(QStringLiteral("Bilder"), panellabelliste);
  rlabellistebilder->setObjectName(QStringLiteral("rlabellistebilder"));
  rlabellistebilder->setChecked(true);
  rlabellisteicons = new QRadioButton(QStringLiteral("Symbole"), panellabelliste);
  rlabellisteicons->setObjectName(QStringLiteral("rlabellisteicons"));

  hrDatenauswahl = new controls::TQxHauptRec(panelUebersicht);
  hrDatenauswahl->setObjectName(QStringLiteral("hrDatenauswahl"));
  hrDatenauswahl->setcaption(QStringLiteral("Datenauswahl"));
  hrDatenauswahl->setcoloroben(platform::RGB(255, 191, 85));
  hrDatenauswahl->setcolorobenvoll(platform::RGB(255, 191, 85));
  hrDatenauswahl->setcolorunten(platform::RGB(255, 239, 213));
  hrDatenauswahl->setcolorrahmen(platform::RGB(200, 140, 60));
  PanelDatensaetze = new platform::TPanel(hrDatenauswahl);
  PanelDatensaetze->setObjectName(QStringLiteral("PanelDatensaetze"));

  hrDruckvorschau = new controls::TQxHauptRec(panelUebersicht);
  hrDruckvorschau->setObjectName(QStringLiteral("hrDruckvorschau"));
  hrDruckvorschau->setcaption(QStringLiteral("Druckvorschau"));
  hrDruckvorschau->setcoloroben(platform::RGB(120, 160, 220));
  hrDruckvorschau->setcolorobenvoll(platform::RGB(120, 160, 220));
  hrDruckvorschau->setcolorunten(platform::RGB(226, 236, 250));
  hrDruckvorschau->setcolorrahmen(platform::RGB(80, 110, 170));
  BlattUntergrund = new platform::TPanel(hrDruckvorschau);
  BlattUntergrund->setObjectName(QStringLiteral("BlattUntergrund"));
  paneldruckvorschaubtn = new platform::TPanel(hrDruckvorschau);
  paneldruckvorschaubtn->setObjectName(QStringLiteral("paneldruckvorschaubtn"));
  eSpalte = numberField(paneldruckvorschaubtn, controls::dtByte);
  espalte2 = numberField(paneldruckvorschaubtn, controls::dtByte);
  eZeile = numberField(paneldruckvorschaubtn, controls::dtByte);
  ezeile2 = numberField(paneldruckvorschaubtn, controls::dtByte);
  eAnzahl = numberField(paneldruckvorschaubtn, controls::dtInteger);
  espalte2->hide();
  ezeile2->hide();

  StatusPanel = new platform::TPanel(this);
  StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
  StatusPanel->setBevelOuter(platform::TPanel::bvLowered);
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
  // 1-3: help, field descriptions, the overview without lists.
  InstallHilfe();
  step("create 1");
  lb::FillFeldDefTable(0);
  step("create 2");
  CloseListen();
  step("create 3");

  // 4: the start window.
  StartFensterqv4 = new TStartFensterqv4(nullptr);
  StartFensterqv4->show();
  processMessages();
  StartFensterqv4->Zeile2->setCaption(QString());
  processMessages();
  step("create 4");

  // 5-6: the program's own folder, the data directory (made from the seed at the first start)
  // and the temporary directory.
  SetProgrammPfad();
  step("create 5");
  RichteErstesDatenverzeichnisEin(rs::ProgrammPfad, SeedVerzeichnis);
  std::string dir;
  lb::FindDatenverzeichnis(rs::ProgrammPfad, dir);
  rs::DatenPfad = dir.empty() ? rs::GefundenerDatenPfad : dir;
  rs::TempPfad = rs::DatenPfad.empty() ? std::string() : rs::DatenPfad + "temp/";
  lb::EnsureTempPfad();
  step("create 6");

  // 7: the record store; the program ends when it cannot start.
  if (!rs::StartDateiverwaltung()) {
    step("create 7 failed");
    // A severe error of the start has ended the program already.
    if (!rs::ifdGlobals().programEnded && rs::ifdHooks().exitProgram)
      rs::ifdHooks().exitProgram(1);
    return;
  }
  recordStoreStarted_ = true;
  step("create 7");

  // 8: the settings record exists from the first start on.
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
  step("create 8");

  // 9: the own call, printing all QSOs, the window at the top left.
  lCall->setCaption(platform::toQString(EigenesRufzeichen));
  DruckAlle = true;
  move(0, 0);
  step("create 9");

  // 10: the start window stays at least three seconds.
  if (StartFensterqv4 != nullptr) {
    zeile1(QStringLiteral("\u00D6ffne Datenbanken..."));
    StartTimer->start();
    waitForStartTimer();
  }
  step("create 10");

  // 11-12: the label file and the other data files; without them the window closes.
  processMessages();
  step("create 11");
  // The catalogue keeps an object whose file could not be opened or created (its record count
  // then fails): without its label file the program cannot work either.
  if (!lb::OpenQVLABELS() || lb::Dateien.QVLABELS.F->RecordCount() < 0) {
    closeNow();
    return;
  }
  step("create 12");
  if (!lb::OpenAllDateien(false)) {
    closeNow();
    return;
  }

  // 13-14: the settings and the window's placement.
  zeile1(QStringLiteral("Lese Setup..."));
  processMessages();
  step("create 13");
  LoadSetup();
  step("create 14");
  if (HauptMaximiert) {
    move(0, 0);
    setWindowState(Qt::WindowMaximized);
  } else if (HauptHeight > 0) {
    setWindowState(Qt::WindowNoState);
    setGeometry(HauptLeft, HauptTop, HauptWidth, HauptHeight);
  }

  // 15: panel colours from the caption bars.
  PanelDatensaetze->setColor(hrDatenauswahl->colorunten());
  BlattUntergrund->setColor(hrDruckvorschau->colorunten());
  paneldruckvorschaubtn->setColor(hrDruckvorschau->colorunten());
  step("create 15");

  zeile1(QStringLiteral("Initialisiere Hauptfenster..."));
  processMessages();
  step("create 16");
  for (controls::TqxEdit *e : {eSpalte, espalte2, eZeile, ezeile2})
    e->SetValue(static_cast<uint8_t>(1));
  eAnzahl->SetValue(static_cast<int32_t>(1));
  step("create 17");
  zeile1(QStringLiteral("Lade Label..."));
  processMessages();
  step("create 18");
  setWindowTitle(FensterTitel());
  step("create 19");

  // 20: the lists the main window shows; the windows that use them test the open state.
  lb::OpenKEVAQSLM();
  lb::OpenKEVAQSLO();
  lb::OpenQVPREFIX();
  lb::OpenPRINTED();
  step("create 20");
  setColor(panellabelliste->Color());
  step("create 21");
  BuildHauptmenue();
  FillLabelListe(true);
  panelUebersichtResize();
  placeHeader();
  step("create 22");
}

void THauptWin::FormShow() {
  showtimer->start();
}

bool THauptWin::FormCloseQuery() {
  if (closeStepsDone_)
    return true;
  closeStepsDone_ = true;
  CloseListen();
  step("close 1");
  panelUebersicht->show();
  labelimagelistview->show();
  step("close 2");
  step("close 3");
  if (recordStoreStarted_) {
    lb::CloseQVPREFIX();
    lb::CloseKEVAQSLM();
    lb::CloseKEVAQSLO();
    lb::ClosePRINTED();
    step("close 4");
    SaveSetup();
    step("close 5");
    lb::CloseQVLABELS();
    lb::CloseAllDateien();
    step("close 6");
    if (AutobackupAktiv)
      RunAutobackup(!AutobackupAbfrage, false);
    step("close 7");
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

void THauptWin::IconTimerTimer() {
  // The server-mode animation belongs to the server mode.
  IconPhase = !IconPhase;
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
  // The embedded lists are not built here; there is no list panel to hide yet.
}

void THauptWin::BuildHauptmenue() {
  // The main menu is built by the main-window part of the shell.
}

void THauptWin::FillLabelListe(bool Neu) {
  // The label list is filled by the main-window part of the shell.
  if (Neu)
    ListViewLabel->clear();
}

void THauptWin::panelUebersichtResize() {
  // A plain arrangement of the overview until the main-window part lays it out: the label list
  // on the left, the data selection and the print preview on the right.
  const int w = panelUebersicht->width();
  const int h = panelUebersicht->height();
  const int top = 80;
  const int listWidth = 300;
  panellabelliste->setGeometry(170, top, listWidth, std::max(0, h - top - 10));
  ListViewLabel->setGeometry(6, 6, listWidth - 12, std::max(0, panellabelliste->height() - 40));
  labelimagelistview->setGeometry(ListViewLabel->geometry());
  labelimagelistview->lower();
  rlabellistebilder->setGeometry(6, panellabelliste->height() - 28, 100, 22);
  rlabellisteicons->setGeometry(110, panellabelliste->height() - 28, 100, 22);
  const int right = 170 + listWidth + 10;
  const int rw = std::max(0, w - right - 10);
  const int half = std::max(0, (h - top - 20) / 2);
  hrDatenauswahl->setGeometry(right, top, rw, half);
  PanelDatensaetze->setGeometry(8, 32, std::max(0, rw - 16), std::max(0, half - 40));
  hrDruckvorschau->setGeometry(right, top + half + 10, rw, half);
  BlattUntergrund->setGeometry(8, 32, std::max(0, rw - 16), std::max(0, half - 80));
  paneldruckvorschaubtn->setGeometry(8, half - 44, std::max(0, rw - 16), 36);
  int x = 8;
  for (controls::TqxEdit *e : {eSpalte, eZeile, eAnzahl}) {
    e->move(x, 7);
    x += 50;
  }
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
  FormCloseQuery();
  event->accept();
}

void THauptWin::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), platform::toQColor(color_));
}

void THauptWin::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const int statusHeight = 24;
  panelUebersicht->setGeometry(0, 0, width(), std::max(0, height() - statusHeight));
  StatusPanel->setGeometry(0, height() - statusHeight, width(), statusHeight);
  eFortschrittlabel->setGeometry(6, 3, 300, 18);
  eFortschritt->setGeometry(310, 4, 200, 16);
  lHinweis->setGeometry(6, 3, std::max(0, width() - 12), 18);
  placeHeader();
}

void THauptWin::placeHeader() {
  lQuivel->move(180, 14);
  lCall->move(lQuivel->x() + lQuivel->width() + 10, 8);
  lName->move(lCall->x() + lCall->width() + 16, 16);
  LabelAssiTitel->move(180, 48);
  for (QWidget *w : {static_cast<QWidget *>(lQuivel), static_cast<QWidget *>(lCall),
                     static_cast<QWidget *>(lName), static_cast<QWidget *>(LabelAssiTitel)})
    w->raise();
}

} // namespace quivel::shell
