// The CD edition's main window: its start (FormCreate), its end (FormCloseQuery), the repair
// of labels without group and the handlers that differ from quivel's. The CD panel's own
// handlers are in cdpanel.cpp.

#include "cdedition/hauptwincd.h"

#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/keys.h"
#include "logbook/logbuchumbau.h"
#include "logbook/logbuchwechsel.h"
#include "output/getlabel.h"
#include "output/labelbaum.h"
#include "output/labelvorschau.h"
#include "platform/dienst.h"
#include "platform/gui/desktopopen.h"
#include "platform/gui/qtext.h"
#include "platform/gui/windowfit.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "recordstore/strings.h"
#include "shapekinds/getsymbol.h"
#include "shell/hauptprogramm.h"
#include "shell/hilfe.h"
#include "shell/setup.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTableView>
#include <QTreeWidget>

#include <cstring>

namespace quivel::cdedition {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

CDPanelHooks &cdPanelHooks() {
  static CDPanelHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("cdedition", CDPanelHooks, cdPanelHooks, BuildLabelVorschauCD,
                   ChooseEtikettenformatCD, SelectLabelNodeCD, RunDruckCD, PaintEtikettenblattBox,
                   rewriteLabel);

namespace {

// The names a record without group is tried under: "Leer", then "Leer2" .. "Leer11".
constexpr int kLeerVersuche = 11;

bool rewriteLabel() {
  if (cdPanelHooks().rewriteLabel)
    return cdPanelHooks().rewriteLabel();
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  const int32_t stream = e.rec<lb::TLabelRec>()->StreamLaenge;
  if (stream < 0 || static_cast<std::size_t>(stream) > lb::MaxShapeStream)
    return false;
  e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize + stream));
  if (rs::IfdErrorClass != 0)
    return false;
  e.F->PutRecord();
  return rs::IfdErrorClass == 0;
}

} // namespace

bool ReparierGruppenloseLabels() {
  lb::DateiEintrag &e = lb::Dateien.QVLABELS;
  if (!e.isOpen())
    return true;
  // The name the last main record got, by its old name: its continuation records (the same
  // old key, a higher sequence) follow it, so that they stay with their label.
  std::string alterName;
  std::string neuerName;
  for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->FirstRecord(1)) {
    auto *label = e.rec<lb::TLabelRec>();
    if (!rs::TrimStr(label->Gruppe.view()).empty())
      return true;
    const std::string alt = rs::TrimStr(label->Name.view());
    const bool folgesatz = label->Folge > 0 && !neuerName.empty() && alt == alterName;
    label->Gruppe = std::string("Leer");
    if (folgesatz)
      label->Name = neuerName;
    else if (alt.empty())
      label->Name = std::string("Leer");
    bool stored = rewriteLabel();
    for (int versuch = 2; !stored && versuch <= kLeerVersuche; ++versuch) {
      label = e.rec<lb::TLabelRec>();
      label->Gruppe = std::string("Leer");
      label->Name = "Leer" + std::to_string(versuch);
      stored = rewriteLabel();
    }
    if (!stored) {
      // Reading the first record again would find the same record without end.
      controls::ShowHinweis("Label", "Label ohne Gruppe",
                            "Ein Label ohne Gruppe konnte unter keinem der Namen \"Leer\" bis "
                            "\"Leer11\" gespeichert werden. Die Reparatur wurde beendet.");
      return false;
    }
    if (!folgesatz) {
      alterName = alt;
      neuerName = e.rec<lb::TLabelRec>()->Name.str();
    }
  }
  return true;
}

THauptWinCD::THauptWinCD(QWidget *parent) : THauptWin(parent, OhneFormCreate{}) {
  setObjectName(QStringLiteral("HauptWin"));
  setWindowTitle(FensterTitelCD());
  buildCDPanel();
  FormCreate();
}

THauptWinCD::~THauptWinCD() {
  // The base runs only quivel's close steps; ours must run while this window still exists.
  FormCloseQuery();
}

void THauptWinCD::FormCreate() {
  // Help (F1 asks for the CD window's own page); the overview and the lists hidden.
  shell::InstallHilfe();
  platform::setHelpContext(this, CDHilfeFenster);
  panelUebersicht->hide();
  hruntergrundalle->hide();
  CloseListen();
  Step("create: help");

  // Directories, record store and settings file as quivel opens them; the settings file
  // stays open.
  shell::SetProgrammPfad();
  if (!shell::RichteVerzeichnisseEin()) {
    Step("create: no data directory");
    CloseNow();
    return;
  }
  Step("create: data directory");
  if (!rs::StartDateiverwaltung()) {
    Step("create: record store failed");
    if (!rs::ifdGlobals().programEnded)
      platform::Dienst(rs::ifdHooks().exitProgram, "IfdHooks.exitProgram", 1);
    return;
  }
  SetRecordStoreStarted();
  if (!lb::OpenKEVASETP()) {
    RequestTerminate();
    QCoreApplication::quit();
    return;
  }
  lb::DateiEintrag &setup = lb::Dateien.KEVASETP;
  setup.F->FirstRecord(1);
  if (rs::IfdErrorClass != 0) {
    setup.F->ClearRecord();
    auto *s = setup.rec<lb::TSetupRec>();
    s->MeLineale = 0xFF;
    s->MeFadenkreuz = 0xFF;
    setup.F->AddRecord();
  }
  shell::EigenesRufzeichen = rs::TrimStr(setup.rec<lb::TSetupRec>()->Rufzeichen.view());
  Step("create: settings record");

  // Printing all, the window at the top left.
  DruckAlle = true;
  move(0, 0);

  // The label file and the other data files; the settings; the print fields; the journal.
  if (!lb::OpenQVLABELS() || lb::Dateien.QVLABELS.F->RecordCount() < 0) {
    CloseNow();
    return;
  }
  // A read of a logbook that a kill cut short is finished or undone before anything reads the
  // print list or the import file, whichever label is current (logbuchumbau.h).
  lb::PruefeLogbuchUmbau();
  // A label a kill left between its new logbook and the assignment of its placeholders goes
  // back to its old logbook (logbuchwechsel.h).
  (void)lb::PruefeLogbuchWechsel();
  if (!lb::OpenAllDateien(false)) {
    CloseNow();
    return;
  }
  shell::LoadSetup();
  PanelDatensaetze->setColor(hrDatenauswahl->colorunten());
  BlattUntergrund->setColor(hrDruckvorschau->colorunten());
  paneldruckvorschaubtn->setColor(hrDruckvorschau->colorunten());
  for (controls::TqxEdit *e : {eSpalte, espalte2, eZeile, ezeile2})
    e->SetValue(static_cast<uint8_t>(1));
  eAnzahl->SetValue(static_cast<int32_t>(1));
  eanzahl2->SetValue(static_cast<int32_t>(1));
  lb::OpenPRINTED();
  Step("create: data files");

  // Only the CD panel, sized to its content, centred.
  setColor(panellabelliste->Color());
  // Smaller than the panel the window would cut it; larger, the panel follows it.
  setMinimumSize(panellabelliste->size());
  for (QWidget *w : {static_cast<QWidget *>(lQuivel), static_cast<QWidget *>(lCall),
                     static_cast<QWidget *>(lName), static_cast<QWidget *>(StatusPanel),
                     static_cast<QWidget *>(lHinweis)})
    w->hide();
  panellabelliste->move(0, 0);
  panellabelliste->show();
  setWindowState(Qt::WindowNoState);
  resize(panellabelliste->size());
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
  // A panel larger than a small or scaled screen is shown within it.
  platform::FitWindowOnScreen(this);
  lEtikette->setCaption(QString());
  CDBaumBereit = true;
  Step("create: CD panel");

  // Labels without group get one, so that the tree shows every label.
  lb::DateiEintrag &labels = lb::Dateien.QVLABELS;
  const std::string gemerkt =
      lb::MakeLabelKey(lb::AktLabel->Gruppe.view(), lb::AktLabel->Name.view(), 0);
  ReparierGruppenloseLabels();
  Step("create: label groups");

  // The tree; the remembered label becomes current again.
  output::FillLabelBaum(Labels2, CDBaumBereit, false);
  labels.F->SearchRecord(1, gemerkt);
  if (rs::IfdErrorClass != 0) {
    labels.F->ClearRecord();
  } else {
    const lb::TLabelRec &label = *lb::AktLabel;
    eGruppe2->SetTextValue(label.Gruppe.str());
    eName2->SetTextValue(label.Name.str());
    if (!rs::TrimStr(label.Etikettenformat.view()).empty()) {
      lEtikette->setCaption(platform::toQString(label.Etikettenformat.str()));
      lEtikette->show();
      Blatt2->show();
    }
    selectNode(label.Gruppe.str(), label.Name.str());
  }
  std::memcpy(&CDLogbuch, &lb::AktLabel->Logbuch, sizeof CDLogbuch);
  Step("create: label tree");

  // Without labels their buttons go; nothing is being copied, made or changed.
  if (labels.F->RecordCount() <= 0)
    setLabelButtons(false);
  CDKopieren = false;
  CDNeu = false;
  CDAendern = false;

  // The preview with the disc outlines, the sheet schematic.
  buildVorschauCD();
  AddCDOutlines();
  if (!rs::TrimStr(CDEtikettenformat).empty()) {
    Blatt2->show();
    Blattbox2->show();
    output::SizeEtikettenblattBox(CDEtikettenformat, Blattbox2, Blatt2, BlattUntergrund2);
    Blattbox2Click();
  } else {
    // The box lies on the frame: hiding the frame hides both, and the box shows again with it.
    Blatt2->hide();
  }

  // The tree takes the focus; the label list filled.
  if (Labels2->isEnabled())
    Labels2->setFocus();
  btnwebshop->setColor(0x02F7D2C0);
  FillLabelListe(true);
  Step("create: ready");
}

bool THauptWinCD::FormCloseQuery() {
  if (!BeginCloseSteps())
    return true;
  // The program ends: a page still opening stays open and nothing of it is told any more.
  platform::LetDesktopOpenersGo();
  platform::SetProgramEnding(false);
  CloseListen();
  panelUebersicht->show();
  labelimagelistview->show();
  if (RecordStoreStarted()) {
    lb::ClosePRINTED();
    shell::SaveSetup();
    // The settings file was left open at the start.
    lb::CloseKEVASETP();
    shapekinds::FreeGetSymbolFenster();
    lb::CloseQVLABELS();
    lb::CloseAllDateien();
  }
  Step("close");
  return true;
}

// ---- Handlers that differ from quivel's ------------------------------------------------------

void THauptWinCD::FillQSOListe() {
  qsogrid->hide();
  QSOAnzahl = 0;
  qsogrid->show();
}

void THauptWinCD::MenueLabelLabelAuswahlClick() {
  DisableHauptfenster();
  bool gewaehlt = false;
  if (shell::hauptWinHooks().runWindow)
    shell::hauptWinHooks().runWindow("ChooseLabel");
  else
    gewaehlt = output::ChooseLabel(this);
  if (gewaehlt)
    FillLabelListe(true);
  EnableHauptfenster();
}

void THauptWinCD::MenueLabelLabelBearbeitenClick() {
  lb::TLabelRec *label = lb::AktLabel;
  if (label != nullptr && label->EMailArt == 1) {
    controls::ShowHinweis("Maskeneditor", "Text-EMail",
                          "EMail-Label, die nur Text enthalten, k\xF6nnen im Maskeneditor nicht "
                          "bearbeitet werden.");
    return;
  }
  DisableHauptfenster();
  EnableHauptfenster();
}

void THauptWinCD::MenueLabelLabelListeClick() {
  DisableHauptfenster();
  EnableHauptfenster();
  FillLabelListe(true);
}

void THauptWinCD::MenueDatenauswahlClick() {
  DisableHauptfenster();
  ShowLabelInfo(true);
  EnableHauptfenster();
}

} // namespace quivel::cdedition
