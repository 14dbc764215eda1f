/*
 * Runs the window in which a label's mask is designed: it opens the label files, fits the sheet to
 * the label's format, loads the design and stores it again. RunMaskenEditor builds the window,
 * loads the design or triggers the template item, shows it modally and deletes it. The constructor
 * sets Bereit as its last step, and closing, first showing and writing the settings depend on it.
 * The outline is measured in millimetres and turned into pixels from the sheet's resolution and
 * Blatt->Zoom, so a new format or zoom needs a recalculation. LoadDesign and SaveDesign share
 * unvollstaendig_, which marks a design that was read only in part.
 */
#include "editor/maskeditqv4.h"

#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "editor/befehl.h"
#include "editor/befehlsschicht.h"
#include "editor/labelstore.h"
#include "editor/optionen.h"
#include "editor/undo.h"
#include "editor/vorlagen.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/keys.h"
#include "platform/dienst.h"
#include "platform/gui/components.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/fonts.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/qtext.h"
#include "platform/gui/screen.h"
#include "platform/hooks.h"
#include "recordstore/ifd_errors.h"
#include "shapes/element.h"
#include "shapes/konvert.h"
#include "shapes/qxblatt.h"
#include "shapes/qxhlinie.h"
#include "shapes/qximage.h"
#include "shapes/qxlineal.h"
#include "shapes/qxshape.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>
#include <cstring>

namespace quivel::editor {

namespace rs = quivel::recordstore;
using logbook::Dateien;
using logbook::TLabelRec;
using logbook::TSetupRec;
using shapes::TQxElement;

namespace {

// Sheet colour readSettings uses when the settings record holds 0 as background colour.
constexpr platform::TColor kBlattFarbe = 0x02D0F0FF;
// Ten characters with its four blanks; eigenesFormat compares exactly ten, so text and count must
// change together.
constexpr const char *kEigene = "Eigene    ";

// Literals and record texts here are CP1252 bytes ("\xE4" is ä) and must be converted before Qt
// shows them.
QString q(const std::string &cp1252) {
  return platform::toQString(cp1252);
}

// The key of a format: its name padded with blanks (or cut) to 30 characters.
std::string formatKey(const std::string &name) {
  // A name of 4 characters gets 26 blanks, one of 35 loses its last 5.
  std::string key = name.substr(0, std::min<std::size_t>(name.size(), 30));
  key.resize(30, ' ');
  return key;
}

// Chooses the file UmrissVonFormat searches: names with this prefix are looked up in KEVA1EE1 or
// KEVA1EE2, others in KEVA1001 or KEVA1002. A name shorter than ten characters does not count as
// an own format.
bool eigenesFormat(const std::string &name) {
  return name.size() >= 10 && name.compare(0, 10, kEigene) == 0;
}

// Looks a format up in one file, opened (counted) for the look-up.
template <typename Rec, typename Take>
bool lookUp(bool (*open)(), void (*close)(), logbook::DateiEintrag &entry, const std::string &name,
            Take take) {
  // A failed open returns without close(), so the open count stays balanced.
  if (!open())
    return false;
  bool found = false;
  if (entry.isOpen()) {
    entry.F->SearchRecord(1, formatKey(name));
    if (rs::IfdErrorClass == 0) {
      // Runs while the file is still open; the callback has to copy the values it needs, since
      // close() follows.
      take(*entry.rec<Rec>());
      found = true;
    }
  }
  close();
  return found;
}

// Any non-zero byte reads back as on, because readSettings tests these fields against 0.
uint8_t flag(bool on) {
  return on ? 0xFF : 0;
}

// The settings record; false when the file has none.
template <typename Use> bool withSetup(Use use) {
  // Opens the file just for this call, so it works whether or not the editor's other files are
  // open. The result says that a record was found and handed to the callback, not that a write
  // inside it succeeded.
  if (!logbook::OpenKEVASETP())
    return false;
  bool found = false;
  logbook::DateiEintrag &e = Dateien.KEVASETP;
  if (e.isOpen()) {
    e.F->FirstRecord(1);
    if (rs::IfdErrorClass == 0) {
      found = true;
      use(e);
    }
  }
  logbook::CloseKEVASETP();
  return found;
}

} // namespace

// Gives null when no editor is registered, since a dynamic_cast of a null pointer yields null;
// callers must test for it.
TMaskenEditorqv4 *OffenerEditor() {
  return dynamic_cast<TMaskenEditorqv4 *>(shapes::MaskenEditorqv4);
}

UmrissMasse UmrissVonEtikettenformat(const logbook::TEtikettenformatRec &r) {
  UmrissMasse m;
  // The record holds centimetres and the outline millimetres: a width of 7 becomes 70.
  m.BreiteMM = r.Breite * 10;
  m.HoeheMM = r.Hoehe * 10;
  // The record's row count (AnzSpalte) counts the labels per column, its column count
  // (AnzZeile) the labels per row.
  m.Zeilen = r.AnzSpalte;
  m.Spalten = r.AnzZeile;
  m.LinkerRand = r.LinkerRand * 10;
  m.ObererRand = r.ObererRand * 10;
  m.HorizAbstand = r.HorizAbstand * 10;
  m.VertAbstand = r.VertAbstand * 10;
  m.PapierArt = r.BlattFormat;
  m.Rund = true;
  return m;
}

// Tries the sources in a fixed order: the disc hook, the sheet format, the card format, the e-mail
// kind. A sheet format that is named but not found ends the search with EtiketteFehlt, even if a
// card format is set too. The measures are written only when the result is Gefunden.
UmrissQuelle UmrissVonFormat(const TLabelRec &label, UmrissMasse &m) {
  if (editorHooks().CDUmriss)
    if (const std::optional<UmrissMasse> cd = editorHooks().CDUmriss(label)) {
      m = *cd;
      return UmrissQuelle::Gefunden;
    }
  const std::string sheet = label.Etikettenformat.str();
  const std::string card = label.Kartenformat.str();
  if (!sheet.empty()) {
    const auto take = [&](const logbook::TEtikettenformatRec &r) {
      m = UmrissVonEtikettenformat(r);
    };
    const bool found =
        eigenesFormat(sheet)
            ? lookUp<logbook::TEtikettenformatRec>(logbook::OpenKEVA1EE1, logbook::CloseKEVA1EE1,
                                                   Dateien.KEVA1EE1, sheet, take)
            : lookUp<logbook::TEtikettenformatRec>(logbook::OpenKEVA1001, logbook::CloseKEVA1001,
                                                   Dateien.KEVA1001, sheet, take);
    return found ? UmrissQuelle::Gefunden : UmrissQuelle::EtiketteFehlt;
  }
  if (!card.empty()) {
    const auto take = [&](const logbook::TKartenformatRec &r) {
      // Resets what the caller passed in, so rows, columns and margins have their defaults and not
      // those of an earlier format.
      m = UmrissMasse{};
      m.BreiteMM = r.Breite * 10;
      m.HoeheMM = r.Hoehe * 10;
    };
    const bool found =
        eigenesFormat(card)
            ? lookUp<logbook::TKartenformatRec>(logbook::OpenKEVA1EE2, logbook::CloseKEVA1EE2,
                                                Dateien.KEVA1EE2, card, take)
            : lookUp<logbook::TKartenformatRec>(logbook::OpenKEVA1002, logbook::CloseKEVA1002,
                                                Dateien.KEVA1002, card, take);
    return found ? UmrissQuelle::Gefunden : UmrissQuelle::KarteFehlt;
  }
  if (label.EMailArt != logbook::emKeine) {
    m = UmrissMasse{};
    // The two-picture sheet is twice as wide as the single one: 2 x 140 = 280 mm, both 90 mm high.
    m.BreiteMM = label.EMailArt == logbook::emZweiBilder ? 280 : 140;
    m.HoeheMM = 90;
    return UmrissQuelle::Gefunden;
  }
  return UmrissQuelle::KeinFormat;
}

// ---- Creation and destruction -----------------------------------------------------------------

TMaskenEditorqv4::TMaskenEditorqv4(QWidget *owner) : platform::Form(owner) {
  setObjectName(QStringLiteral("MaskenEditorqv4"));
  buildControls();
  // Registered before the early returns below; the destructor takes the pointer back also for a
  // window that never became ready.
  shapes::MaskenEditorqv4 = this;
  connectHandlers();
  connectEigenschaften();
  connectPlatzhalterUndOptionen();
  if (editorHooks().CDFensterAufbau)
    editorHooks().CDFensterAufbau(*this);

  // The files of the editor.
  if (!logbook::OpenAllDateien(false))
    return;
  // Remembers that the destructor owes a CloseAllDateien; when opening fails it stays unset and
  // nothing is closed.
  dateienOffen_ = true;
  // Snapshots of an earlier run (a crash, perhaps another label) must not be reached by redo.
  DeleteSnapshotFiles();
  // The window keeps its painted contents when it grows; no tool panel is open.
  setAttribute(Qt::WA_StaticContents);
  ShowWerkzeugPanel(0);
  // The file types the picture dialog offers.
  OpenPictureDialog.Filter =
      "Alle Dateien (*.jpg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.bmp;*.ico;*.emf;*.wmf|Bitmaps "
      "(*.jpg,*.bmp)|*.jpg;*.bmp|Symbole (*.ico)|*.ico|Erweiterte Metadateien "
      "(*.emf)|*.emf|Metadateien (*.wmf)|*.wmf";
  // Placed over the main window.
  const controls::MainWindowParts &mw = controls::mainWindowParts();
  if (mw.hasGeometry) {
    const controls::MainWindowGeometry &g = mw.geometry;
    setGeometry(g.left,
                g.top + platform::GetSystemMetrics(platform::SM_CYCAPTION) +
                    platform::GetSystemMetrics(platform::SM_CYFRAME),
                g.clientWidth, g.clientHeight);
  }
  // The sheet at the screen's resolution; the select tool is chosen.
  Blatt->dpiX = Blatt->dpiY = platform::screenMetrics().PixelsPerInch;
  Werkzeug = wkWaehlen;
  // The outline from the label's format.
  if (logbook::AktLabel == nullptr)
    return;
  // Each way out of this switch other than Gefunden leaves Bereit unset: RunMaskenEditor then does
  // not show the window, and the destructor leaves the stored settings alone.
  UmrissMasse masse;
  switch (UmrissVonFormat(*logbook::AktLabel, masse)) {
  case UmrissQuelle::Gefunden:
    break;
  case UmrissQuelle::EtiketteFehlt:
    controls::ShowFehler("Etikette nicht in Datenbank!");
    return;
  case UmrissQuelle::KarteFehlt:
    controls::ShowFehler("Karte nicht in Datenbank!");
    return;
  case UmrissQuelle::KeinFormat:
    return;
  }
  setUmriss(masse, true);
  // Rulers, backdrop and outline join the sheet.
  {
    // The ruler's font takes the handle's record over and keeps it after the handle goes.
    const platform::HFONT font = CreateVerticalFont();
    LinealLinks->Font.setHandle(font);
    platform::DeleteObject(font);
  }
  LinealOben->Blatt = Blatt;
  LinealLinks->Blatt = Blatt;
  const auto dragOver = [this](QObject *sender, QObject *source, int x, int y,
                               platform::TDragState state, bool &accept) {
    Blatt->BlattDragOver(sender, source, x, y, state, accept);
  };
  LabelBlatt->OnDragOver = dragOver;
  BlattUntergrund->OnDragOver = dragOver;
  Blatt->LinealOben = LinealOben;
  Blatt->LinealLinks = LinealLinks;
  Blatt->Untergrund = BlattUntergrund;
  Blatt->Umriss = LabelBlatt;
  // Must be set before the centring below, which turns millimetres into pixels with this zoom.
  Blatt->Zoom = 100;
  // Forces the layout now, because the centring reads the sheet's client size, which is otherwise
  // not settled before the window is shown.
  if (layout() != nullptr)
    layout()->activate();
  // The outline centred in the sheet.
  umrissZentrieren();
  // Zoom at 100 %.
  ApplyZoom(0, 0, 100);
  // The first page of the property bar, its outline colour button focused.
  PageControl1->setCurrentIndex(0);
  SetActiveControl(btnFarbeUmriss);
  // Unchanged so far; the title names the label.
  lGeandert->setCaption(QString());
  setWindowTitle(q("      MaskenEditor  : " + logbook::AktLabel->Name.str()));
  // The fonts to choose from.
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  eSchriftbox->addItems(families);
  // Window placement, rulers and crosshair as the settings record left them.
  readSettings();
  // The view menu's check marks follow the state.
  syncViewChecks();
  // The QSOs of the automatic preview.
  const std::vector<std::string> zeilen =
      platform::Dienst(editorHooks().QsoZeilen, "EditorHooks.QsoZeilen");
  // The box gets one entry even without QSOs, so that index 0 chosen below exists.
  if (zeilen.empty()) {
    comboqso->addItem(QStringLiteral("kein QSO in der Auswahlliste"));
    comboqso->setFont(QFont(platform::substituteFace(QStringLiteral("Arial")), 8));
  } else {
    for (const std::string &z : zeilen)
      comboqso->addItem(q(z));
  }
  comboqso->setCurrentIndex(0);
  // The label's printer and paper become the current ones.
  platform::Dienst(editorHooks().SelectLabelDrucker, "EditorHooks.SelectLabelDrucker",
                   *logbook::AktLabel);
  // Last step on purpose: whoever tests Bereit may rely on the files, the outline and the settings
  // having been dealt with.
  Bereit = true;
}

TMaskenEditorqv4::~TMaskenEditorqv4() {
  // The child widgets still exist in this body, as Qt deletes them in the base class destructor;
  // that is why writeSettings below can still read check marks and sheet properties.
  FreeDrehungUndMarkierung();
  delete Ablage;
  Ablage = nullptr;
  // Clears the registration only if it is still this window's, so another editor registered
  // meanwhile keeps its own.
  if (shapes::MaskenEditorqv4 == this)
    shapes::MaskenEditorqv4 = nullptr;
  if (dateienOffen_)
    logbook::CloseAllDateien();
  // Skipped when the settings could not be read at the start, as the window's defaults would
  // otherwise replace the stored values. It may follow CloseAllDateien because withSetup opens its
  // file itself.
  if (Bereit && settingsGelesen_)
    writeSettings();
}

// Sets millimetres and shape only. The pixel box is still the old one afterwards, so callers go on
// with umrissZentrieren and ApplyZoom.
void TMaskenEditorqv4::setUmriss(const UmrissMasse &m, bool creation) {
  LabelBlatt->WidthMM = m.BreiteMM;
  LabelBlatt->HeightMM = m.HoeheMM;
  LabelBlatt->setShape(m.Rund ? platform::stRoundRect : platform::stRectangle);
  if (m.CDArt != 0) {
    // Discs are circles; the card kinds keep the rounded rectangle (the round-ended card
    // paints its own shape).
    LabelBlatt->CDInnendurchmesser = m.CDInnenMM;
    LabelBlatt->CDArt = m.CDArt;
    if (m.CDArt == 1 || m.CDArt == 2)
      LabelBlatt->setShape(platform::stCircle);
  }
  if (!creation)
    return;
  LabelBlatt->Spalten = m.Spalten;
  LabelBlatt->Zeilen = m.Zeilen;
  LabelBlatt->LinkerRand = m.LinkerRand;
  LabelBlatt->ObererRand = m.ObererRand;
  LabelBlatt->HorizAbstand = m.HorizAbstand;
  LabelBlatt->VertAbstand = m.VertAbstand;
  LabelBlatt->PapierArt = m.PapierArt;
}

void TMaskenEditorqv4::UmrissPixelBerechnen() {
  const double z = Blatt->Zoom;
  const int bx = BlattUntergrund->x(), by = BlattUntergrund->y();
  // 2540 is 25.4 mm per inch times 100 for the zoom in percent. At 96 dpi and zoom 100, 70 mm give
  // 96 * 70 * 100 / 2540 = 264.6, rounded to 265 pixels.
  const auto px = [&](int dpi, double mm) { return shapes::RoundToInt(dpi * mm * z / 2540.0); };
  // Positions count from the backdrop's corner, so the outline keeps its place on the backdrop
  // wherever that lies in the sheet.
  LabelBlatt->SetBounds(
      px(Blatt->dpiX, LabelBlatt->LeftMM) + bx, px(Blatt->dpiY, LabelBlatt->TopMM) + by,
      px(Blatt->dpiX, LabelBlatt->WidthMM), px(Blatt->dpiY, LabelBlatt->HeightMM));
}

// Works in three steps: the outline is put at 0 mm to get its pixel size, centred in pixels, and
// its millimetre origin is then derived from that position. Without the last step the next
// UmrissPixelBerechnen would move it back to the corner.
void TMaskenEditorqv4::umrissZentrieren() {
  BlattUntergrund->SetBounds(0, 0, Blatt->ClientWidth(), Blatt->ClientHeight());
  LabelBlatt->LeftMM = LabelBlatt->TopMM = 0;
  UmrissPixelBerechnen();
  const int w = LabelBlatt->width(), h = LabelBlatt->height();
  int left = 0, top = 0;
  // In a client width of 1000 an outline of 265 pixels starts at (1000 - 265) / 2 = 367; one as
  // wide as the sheet or wider starts at 0, so its left edge stays reachable.
  if (w < Blatt->ClientWidth())
    left = (Blatt->ClientWidth() - w) / 2;
  if (h < Blatt->ClientHeight())
    top = (Blatt->ClientHeight() - h) / 2;
  LabelBlatt->SetBounds(left, top, w, h);
  // The outline's millimetre origin from its pixel position.
  LabelBlatt->CalcLeftMM();
  LabelBlatt->CalcTopMM();
}

// ---- Settings -------------------------------------------------------------------------------

void TMaskenEditorqv4::readSettings() {
  TSetupRec s{};
  // Works on a copy, because withSetup closes the file before the values are applied.
  settingsGelesen_ = withSetup([&](logbook::DateiEintrag &e) { std::memcpy(&s, e.Buf, sizeof s); });
  if (!settingsGelesen_)
    return;
  // A maximised window ignores the stored rectangle. A height of 0 means that no placement was
  // stored, and the constructor's placement over the main window stays.
  if (s.MeMaximiert != 0)
    setWindowState(windowState() | Qt::WindowMaximized);
  else if (s.MeHeight > 0)
    setGeometry(s.MeLeft, s.MeTop, s.MeWidth, s.MeHeight);
  // The crosshair comes back only together with the rulers; with the rulers off its stored flag is
  // ignored.
  if (s.MeLineale != 0) {
    ToggleLineale();
    if (s.MeFadenkreuz != 0)
      LabelBlatt->SetFadenkreuz(true);
  }
  // The settings record has no field for the guide lines here, so their state is flipped once at
  // each reading instead of being restored.
  ToggleHilfslinien();
  // The distance is set before the grid is switched on, and a stored distance of 0 or less keeps
  // the grid off.
  if (s.MeGitter != 0 && s.MeGitterAbstand > 0) {
    LabelBlatt->Gitterabstand = s.MeGitterAbstand;
    LabelBlatt->SetGitter(true);
  }
  if (s.MeDruckrand != 0)
    ToggleDruckrand();
  // Without a stored height the zero flags mean "not stored" rather than "hidden", so both bars
  // stay visible.
  if (s.MeHeight > 0) {
    if (s.MeStatuszeile == 0)
      Statuszeile->hide();
    if (s.MeEigenschaftsleiste == 0)
      PanelUnten->hide();
  }
  Blatt->AmGitterAusrichten = s.MeBlattSchalter != 0;
  Blatt->Linksbuendig = s.MeKartenAusrichtung[0] != 0;
  Blatt->HorizZentriert = s.MeKartenAusrichtung[1] != 0;
  Blatt->Rechtsbuendig = s.MeKartenAusrichtung[2] != 0;
  Blatt->Oben = s.MeKartenAusrichtung[3] != 0;
  Blatt->VertZentriert = s.MeKartenAusrichtung[4] != 0;
  Blatt->Unten = s.MeKartenAusrichtung[5] != 0;
  const platform::TColor farbe =
      s.MeHGFarbe == 0 ? kBlattFarbe : static_cast<platform::TColor>(s.MeHGFarbe);
  Blatt->setColor(farbe);
  // Applies to pure white with an empty top byte: 0x00FFFFFF gets the blue outline 2 wide,
  // 0x02FFFFFF does not.
  if ((farbe & 0x00FFFFFF) == 0x00FFFFFF && (farbe >> 24) == 0) {
    LabelBlatt->Pen.setColor(platform::clBlue);
    LabelBlatt->Pen.setWidth(2);
    LabelBlatt->Pen.setStyle(platform::psSolid);
  }
  LabelBlatt->update();
}

void TMaskenEditorqv4::writeSettings() {
  withSetup([&](logbook::DateiEintrag &e) {
    TSetupRec s{};
    // Starts from the stored record, so settings fields that the editor does not handle are
    // written back unchanged.
    std::memcpy(&s, e.Buf, sizeof s);
    const QRect g = geometry();
    s.MeMaximiert = flag(windowState() & Qt::WindowMaximized);
    s.MeHeight = static_cast<int16_t>(g.height());
    s.MeLeft = static_cast<int16_t>(g.x());
    s.MeTop = static_cast<int16_t>(g.y());
    s.MeWidth = static_cast<int16_t>(g.width());
    // The view states are taken from the menu's check marks and not from the widgets, so code that
    // shows or hides a bar must update its mark as the Toggle methods do.
    s.MeLineale = flag(mmLineale->isChecked());
    s.MeFadenkreuz = flag(mmFadenkreuz->isChecked());
    s.MeGitter = flag(mmGitter->isChecked());
    s.MeGitterAbstand = LabelBlatt->Gitterabstand;
    s.MeStatuszeile = flag(mmStatuszeile->isChecked());
    s.MeEigenschaftsleiste = flag(mmEigenschaftsleiste->isChecked());
    s.MeBlattSchalter = flag(Blatt->AmGitterAusrichten);
    const bool ausr[6] = {Blatt->Linksbuendig, Blatt->HorizZentriert, Blatt->Rechtsbuendig,
                          Blatt->Oben,         Blatt->VertZentriert,  Blatt->Unten};
    for (int i = 0; i < 6; ++i)
      s.MeKartenAusrichtung[i] = flag(ausr[i]);
    s.MeHGFarbe = static_cast<int32_t>(Blatt->Color());
    s.MeDruckrand = flag(mmDruckrand->isChecked());
    std::memcpy(e.Buf, &s, sizeof s);
    // Overwrites the record withSetup has just made current; no other store call may come between.
    e.F->PutRecord();
  });
}

void TMaskenEditorqv4::syncViewChecks() {
  // isHidden() and not isVisible(): the constructor calls this before the window is shown, when
  // isVisible() is false for all its children.
  mmEigenschaftsleiste->setChecked(!PanelUnten->isHidden());
  mmStatuszeile->setChecked(!Statuszeile->isHidden());
  mmLineale->setChecked(!LinealOben->isHidden() && !panelLinealOben->isHidden());
  btnlineal->setChecked(mmLineale->isChecked());
  mmFadenkreuz->setChecked(LabelBlatt->Fadenkreuz);
  mmGitter->setChecked(LabelBlatt->Gitter);
  btngitter->setChecked(LabelBlatt->Gitter);
  mmDruckrand->setChecked(LabelBlatt->Druckrand);
  btndruckrand->setChecked(LabelBlatt->Druckrand);
  mmHilfslinienAnzeigen->setChecked(Blatt->HilfsLinienSichtbar);
}

// ---- Opening, closing, saving -----------------------------------------------------------------

void TMaskenEditorqv4::FreeDrehungUndMarkierung() {
  platform::Dienst(editorErweiterungen().FreeDrehung, "EditorErweiterungen.FreeDrehung");
  delete Drehung.data();
  Drehung = nullptr;
  delete Markierung;
  Markierung = nullptr;
  Werkzeug = wkWaehlen;
}

// Switches the open editor to the label now in AktLabel. The order matters: format check, old
// design freed, outline and zoom set, new design loaded, undo history started.
void TMaskenEditorqv4::OpenLabel() {
  if (logbook::AktLabel == nullptr)
    return;
  // The format is looked up before anything is freed: a label whose format is gone closes the
  // editor and leaves the design alone.
  UmrissMasse masse;
  const UmrissQuelle quelle = UmrissVonFormat(*logbook::AktLabel, masse);
  if (quelle == UmrissQuelle::EtiketteFehlt || quelle == UmrissQuelle::KarteFehlt) {
    controls::ShowFehler(quelle == UmrissQuelle::EtiketteFehlt ? "Etikette nicht in Datenbank!"
                                                               : "Karte nicht in Datenbank!");
    // Closes without the save question, since AktLabel already names the new label while the sheet
    // still shows the old design.
    CloseOhneFrage();
    return;
  }
  FreeDrehungUndMarkierung();
  FreeElements(Blatt);
  PlatzhalterListe->clear();
  PlatzhalterListe->hide();
  // A label without any format (KeinFormat) is opened too and keeps the outline measures already
  // set.
  if (quelle == UmrissQuelle::Gefunden)
    setUmriss(masse, false);
  Blatt->Zoom = 100;
  umrissZentrieren();
  ApplyZoom(0, 0, 100);
  setWindowTitle(q("MaskenEditor  : " + logbook::AktLabel->Name.str()));
  LoadDesign();
  // The undo history belongs to the label it was recorded on.
  StartUndoHistory();
}

bool TMaskenEditorqv4::LoadDesign() {
  // Copied first, because LoadLabel reads records into the buffer behind AktLabel and the message
  // needs the name afterwards.
  const std::string name = logbook::AktLabel ? logbook::AktLabel->Name.str() : std::string();
  std::string ort;
  unvollstaendig_ = !LoadLabel(Blatt, &ort);
  if (unvollstaendig_)
    controls::ShowFehler(MeldungUnvollstaendig(name, ort) +
                         " Angezeigt wird, was gelesen werden konnte.");
  return !unvollstaendig_;
}

// True means that the caller may go on, not that the design was stored: "Nein" to replacing a
// partly read design also returns true. Callers that need the difference test unvollstaendig_,
// which stays set in that case, as Speichern does.
bool TMaskenEditorqv4::SaveDesign() {
  if (unvollstaendig_ &&
      !controls::AskJaNein("Maskeneditor", "Sicherheitsabfrage",
                           "Das Label wurde nicht vollst\xE4ndig gelesen. Soll die gespeicherte "
                           "Fassung durch die angezeigte, unvollst\xE4ndige ersetzt werden?",
                           false))
    return true;
  if (!SaveLabel(Blatt))
    return false;
  unvollstaendig_ = false;
  return true;
}

void TMaskenEditorqv4::CloseOhneFrage() {
  ohneFrage_ = true;
  FormClose();
}

void TMaskenEditorqv4::FormClose() {
  // Guards against a second run while the questions are open or the window is already closing.
  if (schliessend_)
    return;
  schliessend_ = true;
  // The chain asks step by step: the second question comes only after a "Ja" to saving and a
  // failed save. "Ja" there keeps the editor open, "Nein" closes it without the changes. A window
  // that is not ready, or CloseOhneFrage, skips both.
  if (!ohneFrage_ && Bereit &&
      controls::AskJaNein("Maskeneditor", "Sicherheitsabfrage", "\xC4nderungen speichern?", true) &&
      !SaveDesign() &&
      controls::AskJaNein("Maskeneditor", "Sicherheitsabfrage",
                          "Das Label wurde nicht gespeichert. Weiter bearbeiten?", true)) {
    schliessend_ = false;
    return;
  }
  // The dialog ends with code 2 whether or not the design was saved, so a caller cannot read the
  // outcome of the save from it.
  Form::done(2);
}

// Cancelling takes the same way as closing the window, so the save question is not bypassed.
void TMaskenEditorqv4::reject() {
  FormClose();
}

void TMaskenEditorqv4::closeEvent(QCloseEvent *event) {
  if (schliessend_) {
    event->accept();
    return;
  }
  // The event is refused first and FormClose decides; if it goes through, a close event arriving
  // then finds schliessend_ set and is accepted.
  event->ignore();
  FormClose();
}

void TMaskenEditorqv4::Speichern() {
  std::unique_ptr<EditorFortschritt> p =
      platform::Dienst(editorHooks().Fortschritt, "EditorHooks.Fortschritt");
  if (p) {
    p->SetText("Sichere Label...");
    p->SetPosition(10);
  }
  // A failed save, or "Nein" to replacing a partly read design (which stays partly read),
  // stops the progress where it is.
  if (!SaveDesign() || unvollstaendig_)
    return;
  // Runs after the design is stored and only moves the bar: 91 steps from 10 to 100 with a pause
  // of 1 ms each.
  for (int i = 10; i <= 100; ++i) {
    if (p)
      p->SetPosition(i);
    platform::sleepMs(1);
  }
}

namespace {

// Reads the label of that group and name into AktLabel again.
void labelWiederLesen(const std::string &g, const std::string &n) {
  // Folge 0 is the main record; finding it fills the file's buffer, which AktLabel shows.
  if (Dateien.QVLABELS.isOpen())
    Dateien.QVLABELS.F->SearchRecord(1, logbook::MakeLabelKey(g, n, 0));
}

} // namespace

void TMaskenEditorqv4::mmNeuClick() {
  if (logbook::AktLabel == nullptr)
    return;
  // A failed save keeps the design on the sheet: nothing else is opened over it.
  if (controls::AskJaNein("Maskeneditor", "Sicherheitsabfrage", "Aktuelles Label speichern?",
                          true) &&
      !SaveDesign())
    return;
  // Taken as copies before the assistant runs, which may leave another record in the buffer; on a
  // refusal they lead back to the label still on the sheet.
  const std::string g = logbook::AktLabel->Gruppe.str(), n = logbook::AktLabel->Name.str();
  if (platform::Dienst(editorHooks().LabelAssistent, "EditorHooks.LabelAssistent", 1))
    OpenLabel();
  else
    labelWiederLesen(g, n);
}

void TMaskenEditorqv4::mmOeffnenClick() {
  if (logbook::AktLabel == nullptr)
    return;
  if (controls::AskJaNein("Maskeneditor", "Sicherheitsabfrage", "Aktuelles Label speichern?",
                          true) &&
      !SaveDesign())
    return;
  if (platform::Dienst(editorHooks().ChooseLabel, "EditorHooks.ChooseLabel"))
    OpenLabel();
}

// Stores the sheet under the label the assistant sets up. The old label's logbook description is
// carried over by hand, because the assistant works on the same record buffer. OpenLabel at the
// end shows the new label as it was stored.
void TMaskenEditorqv4::mmSpeichernUnterClick() {
  TLabelRec *akt = logbook::AktLabel;
  if (akt == nullptr)
    return;
  const std::string g = akt->Gruppe.str(), n = akt->Name.str();
  logbook::TLogbuchDefRec logbuch;
  std::memcpy(&logbuch, reinterpret_cast<const uint8_t *>(akt) + offsetof(TLabelRec, Logbuch),
              sizeof logbuch);
  if (!platform::Dienst(editorHooks().LabelAssistent, "EditorHooks.LabelAssistent", 2)) {
    labelWiederLesen(g, n);
    return;
  }
  // Fetched again, as the pointer from before the assistant may no longer be current; copyLogbuch
  // captures the variable by reference and uses the new value.
  akt = logbook::AktLabel;
  if (akt == nullptr)
    return;
  const auto copyLogbuch = [&] {
    std::memcpy(reinterpret_cast<uint8_t *>(akt) + offsetof(TLabelRec, Logbuch), &logbuch,
                sizeof logbuch);
  };
  copyLogbuch();
  if (!SaveLabel(Blatt))
    return;
  // SaveLabel leaves the stored main record in the buffer, so the description is put in again
  // before StoreAktLabel writes it.
  copyLogbuch();
  logbook::StoreAktLabel();
  OpenLabel();
}

// Throws away the sheet's state and reads the stored design again; the preselected answer is
// "Nein". Format, outline and zoom stay as they are, unlike in OpenLabel.
void TMaskenEditorqv4::mmZuruecksetzenClick() {
  if (!controls::AskJaNein("Maskeneditor", "Sicherheitsabfrage",
                           "Zustand nach dem letzten Speichern wiederherstellen?", false))
    return;
  FreeDrehungUndMarkierung();
  FreeElements(Blatt);
  LoadDesign();
}

void TMaskenEditorqv4::mmDruckereinrichtungClick() {
  platform::Dienst(editorHooks().ShowDruckeinrichtung, "EditorHooks.ShowDruckeinrichtung");
  // The margin follows the printer chosen now.
  if (LabelBlatt->Druckrand) {
    // Switched off and on again, so the flag and its check marks end as they were.
    ToggleDruckrand();
    ToggleDruckrand();
  }
}

void TMaskenEditorqv4::mmDruckvorschauClick() {
  // The preview prints the stored design: without a save it would show an older one.
  if (!SaveDesign())
    return;
  platform::Dienst(editorHooks().Druckvorschau, "EditorHooks.Druckvorschau");
}

// ---- Zoom -----------------------------------------------------------------------------------

void TMaskenEditorqv4::ApplyZoom(int32_t X, int32_t Y, double Zoom) {
  const double z = Blatt->Zoom;
  const int altLeft = BlattUntergrund->x(), altTop = BlattUntergrund->y();
  bool gefittet = false;
  if (Zoom == 0) {
    // Fits with 10 pixels to spare on either side and takes the smaller factor. Client area 1020 x
    // 720 and an outline of 265 x 200 at zoom 100: 1000 * 100 / 265 = 377.4 and 700 * 100 / 200 =
    // 350, so 350.
    const double w = LabelBlatt->width(), h = LabelBlatt->height();
    double fit = w > 0 ? (Blatt->ClientWidth() - 20) * z / w : 0;
    if (h > 0) {
      const double fitH = (Blatt->ClientHeight() - 20) * z / h;
      if (w <= 0 || fitH < fit)
        fit = fitH;
    }
    // A tiny window or an empty outline gives no usable zoom: the zoom stays.
    if (!(fit > 0) || !std::isfinite(fit))
      return;
    Zoom = fit;
    gefittet = true;
  }
  if (!(Zoom > 0) || !std::isfinite(Zoom))
    return;
  Blatt->LabelX = Labelx;
  Blatt->LabelY = Labely;

  // The element under the point, at the old zoom.
  QWidget *getroffen = nullptr;
  try {
    const QList<QWidget *> controls = platform::Controls(Blatt);
    // Searched from the end, because later children lie on top. It has to happen before
    // Blatt->Zoom changes, while the pixel boxes still match X and Y.
    for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
      auto *s = qobject_cast<shapes::TQxShape *>(*it);
      if (s == nullptr || !s->isEnabled())
        continue;
      const QRect r = s->geometry();
      if (X >= r.left() && X <= r.left() + r.width() && Y >= r.top() && Y <= r.top() + r.height() &&
          s->HitTest(X - r.left(), Y - r.top())) {
        getroffen = s;
        break;
      }
    }
  } catch (...) {
    // If a hit test throws, the old zoom is kept and the elements are not touched.
    Blatt->Zoom = z;
    UmrissPixelBerechnen();
    return;
  }
  // Set before the recalculations, which read the sheet's zoom; the outline comes first, then the
  // elements.
  Blatt->Zoom = Zoom;
  UmrissPixelBerechnen();

  for (QWidget *c : platform::Controls(Blatt)) {
    if (auto *s = qobject_cast<shapes::TQxShape *>(c))
      s->CalcPixels();
    else if (auto *b = qobject_cast<shapes::TQxImage *>(c)) {
      // Its edges set again recompute its pixel box at the new zoom.
      b->SetRightMM(b->GetRightMM());
      b->SetBottomMM(b->GetBottomMM());
    }
  }
  Blatt->InvalidateLineale();

  // A fit shows the whole outline. Otherwise the view follows the element or the point, except at
  // exactly 100 %, where nothing is scrolled.
  if (gefittet) {
    Blatt->ScrollInView(LabelBlatt);
  } else if (Zoom != 100) {
    if (getroffen != nullptr) {
      Blatt->ScrollInView(getroffen);
    } else {
      int left = 0, top = 0;
      if (z >= Zoom) {
        // Gives the shift of the point caused by zooming out. From 200 to 150 with X = 300 and the
        // backdrop at 0: 300 * 150 / 200 - 300 = -75.
        left = shapes::RoundToInt((X - altLeft) * Zoom / z) + BlattUntergrund->x() - X;
        top = shapes::RoundToInt((Y - altTop) * Zoom / z) + BlattUntergrund->y() - Y;
      } else {
        left = shapes::RoundToInt((Zoom - z) * X / 100);
        top = shapes::RoundToInt((Zoom - z) * Y / 100);
      }
      // ScrollInView takes a widget, so the wanted view is passed as a child of the sheet's client
      // size. It is not shown and disappears at the end of the block.
      QWidget hilfe(Blatt);
      hilfe.setAttribute(Qt::WA_TransparentForMouseEvents);
      hilfe.setGeometry(left, top, Blatt->ClientWidth(), Blatt->ClientHeight());
      Blatt->ScrollInView(&hilfe);
    }
  }
  // The field shows whole percent while the sheet keeps the exact value: a fit of 377.4 is
  // displayed as 377.
  eLabelzoom->SetValue(static_cast<int32_t>(shapes::RoundToInt(Zoom)));
}

void TMaskenEditorqv4::eLabelzoomExit() {
  int32_t wert = 0;
  // 0 is refused here because ApplyZoom would take it as "fit"; text that is no number leaves the
  // zoom alone.
  if (!eLabelzoom->GetValue(wert) || wert <= 0)
    return;
  // The zoom point is the top left corner of the selected element, or of the outline when nothing
  // is selected.
  QWidget *bezug = LabelBlatt;
  if (TQxElement *e = FindSelectedElement(Blatt))
    bezug = e->Control();
  ApplyZoom(bezug->x(), bezug->y(), wert);
}

// ---- Layout ---------------------------------------------------------------------------------

void TMaskenEditorqv4::ScaleForScreen(int screenWidth) {
  const int rand = panelrechtsbegrenzung->x();
  if (!(screenWidth < 1000 && screenWidth < rand + 70) || rand <= 0)
    return;
  // Example: screen width 800 and boundary at 900 give 743 / 900 = 0.826, so a control at x = 450
  // moves to 371. The test above rules out a division by 0.
  const double f = static_cast<double>(screenWidth - 57) / rand;
  const auto cap = [](QWidget *w) {
    QFont font = w->font();
    if (font.pointSizeF() > 8)
      font.setPointSizeF(8);
    w->setFont(font);
  };
  const auto trunc = [f](int v) { return static_cast<int>(std::trunc(f * v)); };
  // A std::function because the lambda calls itself for panels and group boxes. Child positions
  // are relative to their parent, so the same factor fits at each depth.
  std::function<void(QWidget *)> skaliere = [&](QWidget *parent) {
    for (QObject *o : parent->children()) {
      auto *w = qobject_cast<QWidget *>(o);
      if (w == nullptr || w->isWindow())
        continue;
      const QRect r = w->geometry();
      const bool container =
          qobject_cast<platform::TPanel *>(w) != nullptr || qobject_cast<QGroupBox *>(w) != nullptr;
      if (container || qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
          qobject_cast<QComboBox *>(w) || qobject_cast<QPushButton *>(w) ||
          qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
        w->setGeometry(trunc(r.x()), trunc(r.y()), trunc(r.width()), trunc(r.height()));
        cap(w);
        if (container)
          skaliere(w);
      } else if (qobject_cast<platform::TLabel *>(w)) {
        w->move(trunc(r.x()), trunc(r.y()));
        cap(w);
      } else if (qobject_cast<QToolButton *>(w) || qobject_cast<platform::TImage *>(w)) {
        w->setGeometry(trunc(r.x()), trunc(r.y()), trunc(r.width()), trunc(r.height()));
      }
    }
  };
  skaliere(this);
}

void TMaskenEditorqv4::FormResize() {
  const int w = width();
  // At a width of 750 the font fields are visible and checkSpezial is still hidden; it needs 800.
  const bool schmal = w < 700;
  eSchrifttyp->setVisible(!schmal);
  eSGroesse->setVisible(!schmal);
  lSGroesse->setVisible(!schmal);
  checkSpezial->setVisible(w >= 800);
}

void TMaskenEditorqv4::showEvent(QShowEvent *event) {
  Form::showEvent(event);
  // Show events come again, for example after minimising; scaling and centring belong to the first
  // one only.
  if (gezeigt_)
    return;
  gezeigt_ = true;
  ScaleForScreen(platform::screenMetrics().Width);
  // The sheet has its final size only now that the window is laid out: the outline is centred
  // in it again and the elements follow.
  if (Bereit && layout() != nullptr) {
    layout()->activate();
    umrissZentrieren();
    ApplyZoom(0, 0, Blatt->Zoom);
  }
}

void TMaskenEditorqv4::resizeEvent(QResizeEvent *event) {
  Form::resizeEvent(event);
  // A resize can arrive before buildControls has made the fields that FormResize touches.
  if (eSchrifttyp != nullptr)
    FormResize();
}

// ---- View toggles -----------------------------------------------------------------------------

void TMaskenEditorqv4::ToggleEigenschaftsleiste() {
  PanelUnten->setVisible(PanelUnten->isHidden());
  mmEigenschaftsleiste->setChecked(!PanelUnten->isHidden());
}

void TMaskenEditorqv4::ToggleLineale() {
  // The rulers count as off when either the panel or the upper ruler is hidden, the same test as
  // in syncViewChecks; the switch then brings all three parts into one state.
  const bool zeigen = LinealOben->isHidden() || panelLinealOben->isHidden();
  panelLinealOben->setVisible(zeigen);
  LinealOben->setVisible(zeigen);
  LinealLinks->setVisible(zeigen);
  mmLineale->setChecked(zeigen);
  btnlineal->setChecked(zeigen);
}

void TMaskenEditorqv4::ToggleFadenkreuz() {
  LabelBlatt->SetFadenkreuz(!LabelBlatt->Fadenkreuz);
  mmFadenkreuz->setChecked(LabelBlatt->Fadenkreuz);
}

void TMaskenEditorqv4::ToggleGitter() {
  LabelBlatt->SetGitter(!LabelBlatt->Gitter);
  mmGitter->setChecked(LabelBlatt->Gitter);
  btngitter->setChecked(LabelBlatt->Gitter);
}

void TMaskenEditorqv4::ToggleDruckrand() {
  LabelBlatt->SetDruckrand(!LabelBlatt->Druckrand);
  mmDruckrand->setChecked(LabelBlatt->Druckrand);
  btndruckrand->setChecked(LabelBlatt->Druckrand);
}

void TMaskenEditorqv4::ToggleStatuszeile() {
  Statuszeile->setVisible(Statuszeile->isHidden());
  mmStatuszeile->setChecked(!Statuszeile->isHidden());
}

void TMaskenEditorqv4::ToggleHilfslinien() {
  Blatt->ToggleHilfsLinien();
  mmHilfslinienAnzeigen->setChecked(Blatt->HilfsLinienSichtbar);
}

// ---- Host operations --------------------------------------------------------------------------

QWidget *TMaskenEditorqv4::ActiveControl() const {
  // Qt's focusWidget() also names the control that would get the focus while the window itself is
  // inactive.
  return focusWidget();
}

void TMaskenEditorqv4::SetActiveControl(QWidget *control) {
  if (control != nullptr)
    control->setFocus();
  else if (QWidget *f = focusWidget())
    f->clearFocus();
}

std::string TMaskenEditorqv4::DescribeBedingungen(QWidget *element, uint8_t art) {
  // The namespace is needed: the bare name would find this method instead of the free function.
  return editor::DescribeBedingungen(shapes::AsElement(element), art);
}

void TMaskenEditorqv4::SaveUndoStep() {
  SaveUndoStepOfEditor();
}

void TMaskenEditorqv4::WMEigenschaften() {
  if (TQxElement *e = FindSelectedElement(Blatt))
    e->ShowEigenschaften();
  else
    Blatt->ShowEigenschaften();
}

// ---- Handlers -----------------------------------------------------------------------------------

// The menu items are connected where they are made (buildMenus); here the buttons and panels.
void TMaskenEditorqv4::connectHandlers() {
  connect(btngitter, &QToolButton::clicked, this, [this] { ToggleGitter(); });
  connect(btnlineal, &QToolButton::clicked, this, [this] { ToggleLineale(); });
  connect(btndruckrand, &QToolButton::clicked, this, [this] { ToggleDruckrand(); });
  connect(btnundo, &QToolButton::clicked, this, [] { UndoSchrittZurueck(); });
  connect(btnredo, &QToolButton::clicked, this, [] { UndoSchrittVor(); });
  connect(TBSpeichern, &QToolButton::clicked, this, [this] { Speichern(); });
  // close() leads through closeEvent to FormClose, so the button asks the same questions as the
  // window frame.
  connect(btnende, &QToolButton::clicked, this, [this] { close(); });

  // The automatic preview's QSO selection goes to the program's dispatcher.
  connect(btnqsoauswahl, &QToolButton::clicked, this,
          [this] { ExecuteBefehlHook(BefehlVonTag(btnqsoauswahl->property("Tag").toInt())); });
  connectWerkzeuge();
  connectMaus();
  connect(eLabelzoom, &QLineEdit::editingFinished, this, [this] { eLabelzoomExit(); });
  connectBefehle();
}

// ---- The creation protocol --------------------------------------------------------------------

int RunMaskenEditor(QWidget *owner, EditorAufruf aufruf) {
  auto *ed = new TMaskenEditorqv4(owner);
  int result = 0;
  if (ed->Bereit) {
    // The assistant's call starts from a template and loads no stored design. The other calls load
    // one; Startdialog skips the template offer, and Hauptfenster also records a first undo step.
    if (aufruf == EditorAufruf::LabelAssistent) {
      if (ed->mmVorlageeinfuegen != nullptr)
        ed->mmVorlageeinfuegen->trigger();
    } else {
      ed->Blatt->SetupEigenschaften();
      ed->Blatt->ShowEigenschaften();
      ed->LoadDesign();
      if (aufruf != EditorAufruf::Startdialog)
        OfferVorlage();
      if (aufruf == EditorAufruf::Hauptfenster)
        ed->SaveUndoStep();
    }
    result = ed->ShowModal();
  }
  // Runs the destructor at once, so the settings are written and the label files closed before the
  // caller goes on.
  delete ed;
  return result;
}

} // namespace quivel::editor
