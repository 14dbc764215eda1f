#include "shell/setup.h"

#include "controls/browgrid.h"
#include "controls/edition.h"
#include "controls/lookhelpers.h"
#include "controls/messagewindows.h"
#include "controls/qxbrow.h"
#include "controls/registry.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "logbook/designsave.h"
#include "logbook/logfeld.h"
#include "logbook/records.h"
#include "logbook/setupvalues.h"
#include "output/printsettings.h"
#include "platform/dienst.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "platform/gui/vclwidgets.h"
#include "platform/hookregistry.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"
#include "shapes/printoffset.h"
#include "shell/hauptwin.h"
#include "text/texthelpers.h"

#include <QListWidget>
#include <QRadioButton>

#include <cstring>
#include <functional>

namespace quivel::shell {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

namespace {

// The own-station hint is shown at most once per run of the program.
bool ownDataHintShown = false;

lb::TSetupRec *setupBuffer() {
  return lb::Dateien.KEVASETP.rec<lb::TSetupRec>();
}

// Fills the browse grid's bars and the grid's font with the loaded colours.
void colourBrowser(controls::TqxBrow &brow) {
  if (brow.panelTop != nullptr)
    brow.panelTop->setColor(controls::FensterFarbe);
  if (brow.panelHeader != nullptr)
    brow.panelHeader->setColor(controls::FensterFarbe);
  if (brow.grid != nullptr)
    brow.grid->setFontColor(FarbeListenSchrift);
}

// After the settings are loaded: the main window's direct labels and panels take the loaded
// colours.
void colourMainWindow(THauptWin &win) {
  for (QObject *child : win.children()) {
    if (auto *label = qobject_cast<platform::TLabel *>(child)) {
      const int tag = platform::Tag(label);
      if (tag / 100 != 0 || tag == 98)
        continue;
      label->setFontColor(tag == 99 ? FarbeLabelHervor : FarbeLabelSchrift);
    } else if (auto *panel = qobject_cast<platform::TPanel *>(child)) {
      if (panel != win.StatusPanel)
        panel->setColor(controls::FensterFarbe);
      for (QObject *grandChild : panel->children()) {
        if (auto *brow = qobject_cast<controls::TqxBrow *>(grandChild))
          colourBrowser(*brow);
        else if (auto *inner = qobject_cast<platform::TPanel *>(grandChild);
                 inner != nullptr && platform::Tag(inner) == 99)
          inner->setColor(controls::FensterFarbe);
      }
    }
  }
}

// The stored Windows-1252 text of a path or printer name as the system's (UTF-8) text.
std::string systemText(const std::string &cp1252) {
  return platform::toQString(cp1252).toStdString();
}
std::string storedText(const std::string &utf8) {
  return platform::fromQString(QString::fromStdString(utf8));
}

// The current label's key as the next start looks it up: into the record, or for the CD
// edition, which keeps its label apart, into its own value.
void merkeLetztesLabel(lb::TSetupRec &s) {
  if (lb::AktLabel == nullptr)
    return;
  const std::string letztes =
      (text::PadStr(lb::AktLabel->Gruppe.view(), 10) + text::PadStr(lb::AktLabel->Name.view(), 20))
          .substr(0, 30);
  if (controls::IsCDEdition())
    controls::WriteRegString(lb::QuivelRegKey, CDLetztesLabelValue, systemText(letztes));
  else
    s.LetztesLabel = letztes;
}

} // namespace

void ResetSetupValues() {
  controls::FensterFarbe = 0x02F7D2C0;
  controls::FensterFarbeNeu = 0x02F7D2C0;
  FarbeLabelSchrift = platform::clBlack;
  FarbeLabelHervor = platform::clYellow;
  FarbeListenHG = platform::clWhite;
  FarbeListenSchrift = platform::clBlack;
  UndoAktiv = true;
  Ausrichtung = 0;
  HauptMaximiert = false;
  HauptLeft = HauptTop = HauptWidth = HauptHeight = 0;
  GemerkterDruckerIndex = -1;
  EigenesRufzeichen.clear();
  shapes::DruckVersatzH = 0;
  shapes::DruckVersatzV = 0;
  output::Druck90Grad = false;
  lb::QslMarkAdded = 'S';
  lb::QslMarkRemoved = 'J';
  lb::ZentrellaVerzeichnis.clear();
  ownDataHintShown = false;
  SetupGeladen = false;
}

void PrinterHooks::reset() {
  // The drawing platform's printer choice, by its list position.
  names = [] {
    std::vector<std::string> list;
    for (const QString &name : platform::Printer().PrinterNames())
      list.push_back(name.toStdString());
    return list;
  };
  index = [] { return platform::Printer().PrinterIndex(); };
  setIndex = [](int i) { platform::Printer().setPrinterIndex(i); };
}

PrinterHooks &printerHooks() {
  static PrinterHooks hooks = [] {
    PrinterHooks h;
    h.reset();
    return h;
  }();
  return hooks;
}

QUIVEL_HOOK_STRUCT("shell", PrinterHooks, printerHooks, names, index, setIndex);

bool ReadOrAddSetupRecord() {
  lb::DateiEintrag &e = lb::Dateien.KEVASETP;
  if (!e.isOpen())
    return false;
  e.F->FirstRecord(1);
  if (rs::IfdErrorClass == 0)
    return true;
  e.F->ClearRecord();
  e.F->AddRecord();
  return rs::IfdErrorClass == 0;
}

void LoadSetup() {
  if (!lb::OpenKEVASETP())
    return;
  if (!ReadOrAddSetupRecord()) {
    lb::CloseKEVASETP();
    return;
  }
  const lb::TSetupRec s = *setupBuffer();
  SetupGeladen = true;

  // The label that was current at the last save becomes current again; the CD edition keeps
  // its own (quivel's until it stored one).
  bool labelFound = false;
  lb::DateiEintrag &labels = lb::Dateien.QVLABELS;
  std::string letztes = s.LetztesLabel.str();
  std::string cdLabel;
  if (controls::IsCDEdition() &&
      controls::ReadRegString(lb::QuivelRegKey, CDLetztesLabelValue, cdLabel))
    letztes = storedText(cdLabel).substr(0, 30);
  if (labels.isOpen()) {
    labels.F->SearchRecord(1, text::PadStr(letztes, 30) + rs::LongToKey(0));
    labelFound = rs::IfdErrorClass == 0;
    // Renamed after the settings were stored (the program did not live to store them again):
    // the label that had that name.
    if (!labelFound && !rs::TrimStr(letztes).empty())
      labelFound = lb::FindRenamedLabel(labels, text::PadStr(letztes, 30));
    if (!labelFound)
      labels.F->ClearRecord();
  }

  if (labelFound) {
    if (s.FarbeHG != 0 || s.FarbeLabel != 0 || s.FarbeLabelHervor != 0 || s.FarbeListen != 0 ||
        s.FarbeSListen != 0) {
      controls::FensterFarbe = static_cast<TColor>(s.FarbeHG);
      controls::FensterFarbeNeu = static_cast<TColor>(s.FarbeHG);
      FarbeLabelSchrift = static_cast<TColor>(s.FarbeLabel);
      FarbeLabelHervor = static_cast<TColor>(s.FarbeLabelHervor);
      FarbeListenSchrift = static_cast<TColor>(s.FarbeSListen);
    }
    if (HauptWin != nullptr)
      colourMainWindow(*HauptWin);
  }

  // Printer: every installed printer of the stored name is selected in turn, so the last wins.
  PrinterHooks &printers = printerHooks();
  GemerkterDruckerIndex = platform::Dienst(printers.index, "PrinterHooks.index");
  if (!s.Drucker.empty()) {
    const std::string wanted = systemText(s.Drucker.str());
    const std::vector<std::string> names = platform::Dienst(printers.names, "PrinterHooks.names");
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == wanted)
        platform::Dienst(printers.setIndex, "PrinterHooks.setIndex", static_cast<int>(i));
  }

  shapes::DruckVersatzH = s.VersatzH;
  shapes::DruckVersatzV = s.VersatzV;
  lb::ZentrellaVerzeichnis = systemText(s.ZentrellaVerzeichnis.str());
  Ausrichtung = s.Ausrichtung;
  UndoAktiv = s.UndoAus == 0;
  output::Druck90Grad = s.Drehen90 != 0;

  if (HauptWin != nullptr && HauptWin->ListViewLabel != nullptr) {
    const bool large = s.LabelListeKlein == 0;
    HauptWin->ListViewLabel->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    if (large && HauptWin->rlabellistebilder != nullptr)
      HauptWin->rlabellistebilder->setChecked(true);
    if (!large && HauptWin->rlabellisteicons != nullptr)
      HauptWin->rlabellisteicons->setChecked(true);
  }

  HauptMaximiert = s.Maximiert != 0;
  HauptLeft = s.Left;
  HauptTop = s.Top;
  HauptWidth = s.Width;
  HauptHeight = s.Height;

  if (s.QSLZeichenSetzen != 0)
    lb::QslMarkAdded = s.QSLZeichenSetzen;
  if (s.QSLZeichenEntfernen != 0)
    lb::QslMarkRemoved = s.QSLZeichenEntfernen;

  // The own call comes from the record too: nothing else supplies it.
  const std::string name = rs::TrimStr(s.Name.view());
  EigenesRufzeichen = rs::TrimStr(s.Rufzeichen.view());
  if (HauptWin != nullptr) {
    if (HauptWin->lName != nullptr)
      HauptWin->lName->setCaption(platform::toQString(name));
    if (HauptWin->lCall != nullptr)
      HauptWin->lCall->setCaption(platform::toQString(EigenesRufzeichen));
    // The captions took their new widths: call, name and "Quivel für" are placed anew from
    // the right edge.
    HauptWin->FormResize();
  }
  if (EigenesRufzeichen.empty() && name.empty() && !ownDataHintShown) {
    ownDataHintShown = true;
    controls::ShowHinweis("", "", EigeneDatenHinweis);
  }

  lb::CloseKEVASETP();

  if (text::LanguageSwitch >= 2)
    text::LanguageSwitch = 1;
}

namespace {

// Writes the settings record back with what `aendere` changed in it; nothing before the
// settings were loaded, since the record would then hold only defaults.
void AendereSetupSatz(const std::function<void(lb::TSetupRec &)> &aendere) {
  if (!SetupGeladen || !lb::OpenKEVASETP())
    return;
  if (!ReadOrAddSetupRecord()) {
    lb::CloseKEVASETP();
    return;
  }
  lb::TSetupRec s = *setupBuffer();
  aendere(s);
  std::memcpy(setupBuffer(), &s, sizeof s);
  lb::Dateien.KEVASETP.F->PutRecord();
  lb::CloseKEVASETP();
}

void schreibeSetup(lb::TSetupRec &s);

} // namespace

void SpeichereLetztesLabel() {
  AendereSetupSatz(merkeLetztesLabel);
}

void SaveSetup() {
  AendereSetupSatz(schreibeSetup);
}

namespace {

void schreibeSetup(lb::TSetupRec &s) {

  // The two programs share the record; each keeps its own current label and window placement,
  // so the CD edition keeps its label apart and leaves quivel's placement as it is.
  const bool cd = controls::IsCDEdition();
  merkeLetztesLabel(s);

  // The printer chosen while the program ran is stored; the selection goes back to the one
  // found at start.
  PrinterHooks &printers = printerHooks();
  const int current = platform::Dienst(printers.index, "PrinterHooks.index");
  const std::vector<std::string> names = platform::Dienst(printers.names, "PrinterHooks.names");
  s.Drucker = (current >= 0 && static_cast<std::size_t>(current) < names.size())
                  ? storedText(names[static_cast<std::size_t>(current)]).substr(0, 100)
                  : std::string();
  if (GemerkterDruckerIndex >= 0)
    platform::Dienst(printers.setIndex, "PrinterHooks.setIndex", GemerkterDruckerIndex);

  s.VersatzH = shapes::DruckVersatzH;
  s.VersatzV = shapes::DruckVersatzV;
  s.ZentrellaVerzeichnis = storedText(lb::ZentrellaVerzeichnis).substr(0, 255);
  s.Ausrichtung = Ausrichtung;
  s.UndoAus = UndoAktiv ? 0 : 0xFF;
  s.Drehen90 = output::Druck90Grad ? 0xFF : 0;

  if (HauptWin != nullptr && !cd) {
    // The style is the radio button's choice: the list draws both styles as icons, only of
    // another size.
    if (HauptWin->rlabellisteicons != nullptr)
      s.LabelListeKlein = HauptWin->rlabellisteicons->isChecked() ? 1 : 0;
    const bool maximised = HauptWin->isMaximized();
    s.Maximiert = maximised ? 0xFF : 0;
    const QRect r = HauptWin->geometry();
    s.Top = static_cast<int16_t>(r.top());
    s.Left = static_cast<int16_t>(r.left());
    s.Width = static_cast<int16_t>(r.width());
    s.Height = static_cast<int16_t>(r.height());
  }

  s.QSLZeichenSetzen = lb::QslMarkAdded;
  s.QSLZeichenEntfernen = lb::QslMarkRemoved;
}

} // namespace

} // namespace quivel::shell
