/*
 * Shows the card formats in a modal window and hands the one taken back to the caller as text. A
 * new selection in the tree leads to MarkenChange, which reads the record from the standard or the
 * own file, fills the fields, unlocks them for own formats only and resizes the preview. Saving
 * runs through btnUebernahmejq3Click, which "Neu", "take" and a click in the tree also call once
 * the user agrees to keep open changes. It writes to KEVA1EE2 alone. Between these handlers,
 * currentMarke_, currentName_, newFormat_ and the enabled state of the buttons carry what is shown
 * and whether a new format is being entered.
 */
#include "output/kartenwin.h"

#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "platform/dienst.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/fonts.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace quivel::output {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
using controls::TqxEdit;

namespace {

constexpr int kKartenClientWidth = 660;
constexpr int kKartenClientHeight = 400;

// The standard card formats and the user's own ones.
const FormatDateien kDateien{lb::OpenKEVA1002, lb::CloseKEVA1002, lb::OpenKEVA1EE2,
                             lb::CloseKEVA1EE2, &lb::Dateien.KEVA1EE2};

// Rounds to the nearest whole number; in the default rounding mode halves go to the even
// neighbour, so 8.5 gives 8 and 9.5 gives 10.
int Round(double v) {
  return static_cast<int>(std::nearbyint(v));
}

} // namespace

TKartenWin::TKartenWin(QWidget *parent) : TFormatWin(parent, &kDateien) {
  Fensterkopf("KartenWin", "Karten", QSize(kKartenClientWidth, kKartenClientHeight),
              HilfeKartenformate);

  lKartentypen = MakeLabel("lKartentypen", "Kartentypen", 10, 8);
  Marken = MakeFormatBaum("Marken", QRect(10, 26, 220, 290),
                          "Durch Doppelklick auf eine Karte wird diese übernommen.",
                          {.change = [this](QTreeWidgetItem *node) { MarkenChange(node); },
                           .click = [this] { MarkenClick(); },
                           .dblClick = [this] { MarkenDblClick(); },
                           .enter = [this] { MarkenEnter(); },
                           .exit = [this] { MarkenExit(); }});

  // Builds one field of the right-hand column. The fields share the left edge 330 and the height
  // 21 and differ in type, mask, top and width.
  const auto edit = [this](const char *name, controls::qxeditdatatype type, const char *picture,
                           int top, int width) {
    auto *e = new TqxEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataType(type);
    e->SetPictureMask(picture);
    e->setGeometry(330, top, width, 21);
    return e;
  };
  MakeLabel(nullptr, "Name:", 244, 29);
  eName = edit("eName", controls::dtString, "", 26, 160);
  // Twenty characters is also the length to which btnUebernahmejq3Click cuts the name before it
  // stores it.
  new MaxTypedLength(20, eName);
  MakeLabel(nullptr, "Höhe (cm):", 244, 56);
  eHoehe = edit("eHoehe", controls::dtDouble, "###.##", 53, 70);
  MakeLabel(nullptr, "Breite (cm):", 244, 83);
  eBreite = edit("eBreite", controls::dtDouble, "###.##", 80, 70);
  for (TqxEdit *e : {eHoehe, eBreite}) {
    // Six characters are as many as the mask "###.##" has places, the separator included.
    e->setMaxLength(6);
    e->SetAlignment(Qt::AlignRight);
    e->SetValue(0.0);
  }

  MakeFeldKnoepfe(
      QPoint(244, 112), [this] { btnNeujq3Click(); }, [this] { btnLoeschenjq3Click(); },
      [this] { btnUebernahmejq3Click(); });

  // The three are nested: the backdrop holds the white card, and the card holds the paint box.
  // FormatChange relies on this, as it places the card in coordinates of the backdrop and makes it
  // 2 pixels larger than the box each way.
  BlattUntergrund = new platform::TPanel(this);
  BlattUntergrund->setObjectName(QStringLiteral("BlattUntergrund"));
  BlattUntergrund->setGeometry(244, 146, 406, 170);
  BlattUntergrund->setColor(platform::RGB(232, 232, 232));
  Blatt = new platform::TPanel(BlattUntergrund);
  Blatt->setObjectName(QStringLiteral("Blatt"));
  Blatt->setColor(platform::clWhite);
  Blatt->setGeometry(103, 8, 200, 150);
  BlattBox = new platform::TPaintBox(Blatt);
  BlattBox->setObjectName(QStringLiteral("BlattBox"));
  BlattBox->setGeometry(0, 0, 200, 150);
  BlattBox->setToolTip(FormatText("Vorschau der Karte"));

  Label2 = MakeLabel("Label2", "Sollte Ihr Kartenformat nicht in dieser Liste vorhanden", 10, 322);
  Label3 = MakeLabel("Label3", "sein, so können Sie unter dem Menüpunkt <Daten - ", 10, 337);
  Label4 = MakeLabel("Label4", "Kartenformate> in diese Liste ein neues Kartenformat eintragen.",
                     10, 352);

  MakeFensterKnoepfe(
      30, 2, [this] { btnendejq3Click(); }, [this] { btnabbruchjq3Click(); },
      [this] { BitBtn1Click(); });

  NichtsGewaehlt();

  // Event bindings.
  for (TqxEdit *e : {eName, eHoehe, eBreite}) {
    // The filter lets eventFilter see a key press before the field handles it.
    e->installEventFilter(this);
    connect(e, &QLineEdit::textChanged, this, [this] { eNameChange(); });
  }
}

// The fields are child widgets, which Qt deletes only in the QWidget base destructor, when the
// members of this class are already gone. They are therefore unhooked first, before the files are
// closed.
TKartenWin::~TKartenWin() {
  Unhook({eName, eHoehe, eBreite});
  FormDestroy();
}

void TKartenWin::FormCreate() {
  // The window started as every format window starts, the card's preview in its first
  // proportions of 4 to 5; the fields stay locked until a format is new or changed.
  StarteFormatFenster(4.0 / 5, false);
}

void TKartenWin::FormDestroy() {
  SchliesseFormatDateien();
}

void TKartenWin::PrepareForMode(bool manage) {
  KnoepfeFuerModus(manage, true);
}

// The standard formats and the own ones go into one tree. bereit_ is set only after it is filled.
void TKartenWin::FillMarken() {
  FillTree(lb::Dateien.KEVA1002, lb::Dateien.KEVA1EE2, 1, MarkeUndName<lb::TKartenformatRec>);
  bereit_ = true;
  BlattBox->update();
}

void TKartenWin::LeereFelder() {
  eName->SetValue(std::string());
  eHoehe->SetValue(0.0);
  eBreite->SetValue(0.0);
}

// A node without a parent is a group, a node below it a card format. The record is found by group
// and name together, so the same name may stand in both groups without being mixed up.
void TKartenWin::MarkenChange(QTreeWidgetItem *node) {
  if (!BaumWechsel(node))
    return;
  if (node->parent() == nullptr) {
    // A group node: nothing is shown, the preview keeps its size.
    currentMarke_ = TFormatTree::NodeText(node);
    LeereFelder();
    Loeschen().setEnabled(false);
    Nehmen().setEnabled(false);
    EnableFormatFelder(false);
    return;
  }
  currentMarke_ = TFormatTree::NodeText(node->parent());
  const std::string name = TFormatTree::NodeText(node);
  // The group decides both the file to read and the rights: only a format under "Eigene" may be
  // edited or deleted.
  const bool eigene = TrimBlanks(currentMarke_) == EigeneMarke;
  lb::DateiEintrag &e = eigene ? lb::Dateien.KEVA1EE2 : lb::Dateien.KEVA1002;
  e.F->SearchRecord(1, FormatSchluessel(currentMarke_, name));
  if (rs::IfdErrorClass == 0) {
    lb::TKartenformatRec rec;
    // The record is copied out of the file's buffer, so the values used below don't depend on what
    // the buffer holds later.
    std::memcpy(&rec, e.Buf, sizeof rec);
    eName->SetValue(name);
    currentName_ = name;
    eHoehe->SetValue(double{rec.Hoehe});
    eBreite->SetValue(double{rec.Breite});
    Nehmen().setEnabled(true);
    Loeschen().setEnabled(eigene);
    EnableFormatFelder(eigene);
  } else {
    // With the name emptied, EigenesFormatGezeigt answers false, so a record that could not be
    // read is not offered for deletion.
    currentName_.clear();
    LeereFelder();
    Nehmen().setEnabled(false);
    Loeschen().setEnabled(false);
    EnableFormatFelder(false);
  }
  FormatChange();
}

// The texts are compared because selecting a group leaves currentName_ as it was; the remembered
// name counts only while the selected node carries it.
bool TKartenWin::EigenesFormatGezeigt() const {
  return IsEigeneNode(Marken->Selected()) && !currentName_.empty() &&
         TFormatTree::NodeText(Marken->Selected()) == currentName_;
}

// Does something only after "Neu". The flag is dropped before the selected node is shown again in
// place of the entries.
void TKartenWin::MarkenClick() {
  if (!newFormat_)
    return;
  if (Speichern().isEnabled() && controls::AskJaNein("", "", "\xC4nderungen speichern?", true))
    btnUebernahmejq3Click();
  newFormat_ = false;
  if (QTreeWidgetItem *node = Marken->Selected())
    MarkenChange(node);
}

void TKartenWin::MarkenEnter() {
  // Deleting follows the selection: only a shown own card format can be deleted.
  const bool eigene = lb::Dateien.KEVA1EE2.isOpen() && lb::Dateien.KEVA1EE2.F->RecordCount() > 0 &&
                      EigenesFormatGezeigt();
  Loeschen().setEnabled(eigene);
}

// When the focus leaves the tree, a delete button stays enabled only if it has the focus itself,
// so that it can still be pressed. If the focus went to a field, both are disabled.
void TKartenWin::MarkenExit() {
  const bool eigene = lb::Dateien.KEVA1EE2.isOpen() && lb::Dateien.KEVA1EE2.F->RecordCount() > 0 &&
                      EigenesFormatGezeigt();
  QWidget *aktiv = QApplication::focusWidget();
  btnLoeschenjq3->setEnabled(eigene && aktiv == btnLoeschenjq3);
  btnLoeschenjq4->setEnabled(eigene && aktiv == btnLoeschenjq4);
}

void TKartenWin::MarkenDblClick() {
  // A group node names no card format: a double click on it takes nothing.
  QTreeWidgetItem *node = Marken->Selected();
  if (node == nullptr || node->parent() == nullptr)
    return;
  btnendejq3Click();
}

void TKartenWin::EnableFormatFelder(bool enable) {
  for (TqxEdit *e : {eName, eHoehe, eBreite}) {
    e->setEnabled(enable);
    e->setFrame(enable);
  }
}

// Scales the preview to the entered size; without two sizes above zero it stays as it is. Example
// with the backdrop of 406 by 170: a card 10 high and 14 wide allows 15.3 pixels per cm by height
// and 26.1 by width. The smaller one counts, so the box becomes 214 by 153 and the card 216 by
// 155, placed at left 95 and top 8.
void TKartenWin::FormatChange() {
  double h = 0, w = 0;
  eHoehe->GetValue(h);
  eBreite->GetValue(w);
  if (!(h > 0 && w > 0))
    return;
  // The card fills 90 % of the backdrop in its limiting direction.
  const double s = std::min(BlattUntergrund->height() * 90 / (h * 100),
                            BlattUntergrund->width() * 90 / (w * 100));
  BlattBox->resize(Round(s * w), Round(s * h));
  Blatt->resize(BlattBox->width() + 2, BlattBox->height() + 2);
  Blatt->move(BlattUntergrund->width() / 2 - Blatt->width() / 2,
              Round(BlattUntergrund->height() * 0.05));
}

// Saving is offered under the same conditions that btnUebernahmejq3Click checks again: a name and
// two sizes above zero.
void TKartenWin::eNameKeyPress() {
  double h = 0, w = 0;
  eHoehe->GetValue(h);
  eBreite->GetValue(w);
  Speichern().setEnabled(!eName->TextValue().empty() && h > 0 && w > 0);
}

void TKartenWin::spinHoeheClick() {
  eNameKeyPress();
  FormatChange();
}

bool TKartenWin::eventFilter(QObject *watched, QEvent *event) {
  // The fields as they stand before the key takes effect.
  if (event->type() == QEvent::KeyPress && static_cast<QWidget *>(watched)->isEnabled() &&
      (watched == eName || watched == eHoehe || watched == eBreite))
    eNameKeyPress();
  return TFormatWin::eventFilter(watched, event);
}

// Open changes are offered for saving before the fields are emptied. Disabling the take button is
// more than looks: btnUebernahmejq3Click reads that state as "this is a new format".
void TKartenWin::btnNeujq3Click() {
  if (Speichern().isEnabled() && controls::AskJaNein("", "", "\xC4nderungen speichern?", true))
    btnUebernahmejq3Click();
  LeereFelder();
  EnableFormatFelder(true);
  eName->setFocus();
  Loeschen().setEnabled(false);
  Nehmen().setEnabled(false);
  newFormat_ = true;
}

void TKartenWin::btnUebernahmejq3Click() {
  // A name and a size are needed.
  const std::string name = eName->TextValue();
  double h = 0, w = 0;
  eHoehe->GetValue(h);
  eBreite->GetValue(w);
  if (name.empty() || !(h > 0) || !(w > 0))
    return;
  lb::DateiEintrag &e = lb::Dateien.KEVA1EE2;
  lb::TKartenformatRec rec;
  // Starts from a cleared record and copies it out first, so fields not set here keep their
  // cleared values. The result of AddRecord is left in IfdErrorClass for the caller.
  const auto add = [&] {
    e.F->ClearRecord();
    std::memcpy(&rec, e.Buf, sizeof rec);
    rec.Marke = EigeneMarke;
    rec.Name = name.substr(0, 20);
    rec.Hoehe = h;
    rec.Breite = w;
    std::memcpy(e.Buf, &rec, sizeof rec);
    e.F->AddRecord();
  };
  bool gespeichert = false;
  if (!btnendejq3->isEnabled()) {
    // A new card format after "Neu".
    add();
    gespeichert = rs::IfdErrorClass == 0;
  } else if (IsEigeneNode(Marken->Selected())) {
    // The own card format shown, read again so that nothing but it is written over.
    e.F->SearchRecord(1, FormatSchluessel(EigeneMarke, currentName_));
    if (rs::IfdErrorClass == 0) {
      std::memcpy(&rec, e.Buf, sizeof rec);
      // Under a changed name the user decides: "yes" adds a second card and leaves the old one,
      // "no" renames the old one in place.
      const bool umbenannt = name != rec.Name.str();
      if (umbenannt && controls::AskJaNein("", "", name + " als neue Karte speichern?", true)) {
        add();
      } else {
        rec.Name = name.substr(0, 20);
        rec.Hoehe = h;
        rec.Breite = w;
        std::memcpy(e.Buf, &rec, sizeof rec);
        e.F->PutRecord();
      }
      gespeichert = rs::IfdErrorClass == 0;
    }
  }
  // Also reached when the selected format is not an own one or its record was not found, as
  // gespeichert is then still false.
  if (!gespeichert) {
    ZeigeSpeicherFehler(e, name, false);
    return;
  }
  // The stored card format is shown again under "Eigene".
  std::memcpy(&rec, e.Buf, sizeof rec);
  // The name is taken from the record and not from the field, because the record holds the form
  // cut to 20 characters under which the tree lists it.
  reselectName_ = rec.Name.str();
  ZeigeGespeichertesFormat(reselectName_);
  newFormat_ = false;
}

void TKartenWin::btnLoeschenjq3Click() {
  // Only the own card format the user selected is deleted; the one after it is shown.
  if (!LoescheEigenesFormat(lb::Dateien.KEVA1EE2, MarkeUndName<lb::TKartenformatRec>,
                            reselectName_))
    return;
  LeereFelder();
  Loeschen().setEnabled(false);
}

// Open changes are offered for saving first, so that a format just edited is stored before it is
// taken.
void TKartenWin::btnendejq3Click() {
  if (Speichern().isEnabled() && controls::AskJaNein("", "", "\xC4nderungen speichern?", true))
    btnUebernahmejq3Click();
  NimmFormat();
}

void TKartenWin::btnabbruchjq3Click() {
  done(platform::mrCancel);
}

void TKartenWin::BitBtn1Click() {
  platform::Dienst(platform::guiHooks().showHelp, "GuiHooks.showHelp", HilfeKartenformate);
}

// The window's creation and run are left to the shared template; only the step that sets the mode
// is passed in, as it is particular to this window.
bool ChooseKartenformat(bool manage, std::string &card, int maxLength) {
  return ZeigeFormatFenster<TKartenWin>(
      card, maxLength, [manage](TKartenWin &window) { window.PrepareForMode(manage); });
}

} // namespace quivel::output
