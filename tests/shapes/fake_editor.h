/*
 * Gives elements under test a mask editor whose fields they can fill and read back without the
 * real window. The constructor creates the controls as children of the widget and then publishes
 * the object through the global MaskenEditorqv4, which the destructor clears. Mouse and undo calls
 * are only logged by name, while focus, font and style calls are kept as plain values that a test
 * can read.
 */
#pragma once

// A mask editor for tests: every control the elements use, real and headless, and a record
// of the operations the elements call. Installs itself as MaskenEditorqv4 and takes itself
// away again.

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "platform/gui/gradient.h"
#include "platform/gui/vclwidgets.h"
#include "shapes/editorhost.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <string>
#include <vector>

namespace quivel::shapes::test {

class FakeEditor : public QWidget, public TMaskenEditorHost {
public:
  FakeEditor() {
    // Takes the host's pointer by reference and fills it. Fields start as decimal numbers, so
    // those of another type must be switched after this call.
    auto edit = [this](controls::TqxEdit *&e, const char *mask) {
      e = new controls::TqxEdit(this);
      e->setDataType(controls::dtExtended);
      e->SetPictureMask(mask);
    };
    for (controls::TqxEdit **e : {&eLinks, &eOben, &ebreite, &eHoehe, &eMPx, &eMPy})
      edit(*e, "####.#");
    edit(eBreiteProz, "#####.#");
    edit(eHoeheProz, "#####.#");
    edit(ewinkel, "####.##");
    edit(eLinie, "###.#");
    edit(eSGroesse, "###.#");
    for (controls::TqxEdit **e : {&eSpezial1, &eSpezial2, &eSpezial3})
      edit(*e, "####.#");
    // An empty mask, since this field takes text and not a number.
    edit(eFormat, "");
    eFormat->setDataType(controls::dtString);
    edit(eDSNummer, "##");
    eDSNummer->setDataType(controls::dtInteger);
    // The host declares these as bare QWidget pointers, so a plain widget is enough.
    for (QWidget **w : {&btnWinkel, &btnFarbeUmriss, &btnFarbeVoll, &eHoriz, &eVertikal,
                        &eausrichtung, &PanelText, &paneltextfeld})
      *w = new QWidget(this);
    panelFarbeUmriss = new platform::TPanel(this);
    PanelFarbeVoll = new platform::TPanel(this);
    PanelFarbeVoll->resize(80, 20);
    // The gradient is a child of the panel, which therefore has to exist first.
    gradient = new platform::TSRGradient(PanelFarbeVoll);
    for (QComboBox **c : {&eStyle, &eSchriftbox, &eSchrifttyp, &comboqso})
      *c = new QComboBox(this);
    // The order fixes the indexes: 0 is the solid line, 4 is no line.
    for (const char *s :
         {"durchgezogen", "Strichlinie", "Punktlinie", "Strich-Punkt", "Keine Linie"})
      eStyle->addItem(QString::fromUtf8(s));
    checkTransparent = new QCheckBox(this);
    checkSpezial = new QCheckBox(this);
    CheckSpezial2 = new QCheckBox(this);
    for (platform::TLabel **l :
         {&lGeandert, &lSGroesse, &lSpezial1, &lSpezial2, &lSpezial3, &lFormat, &lDSNummer,
          &lFeldindex, &loptionennur, &loptionennicht, &loptionenoptional})
      *l = new platform::TLabel(this);
    eText = new QLineEdit(this);
    etextfeld = new QPlainTextEdit(this);
    for (controls::TqxBitBtn **b : {&btnoptionennur, &btnoptionennicht, &btnoptionenoptional})
      *b = new controls::TqxBitBtn(this);
    for (QAction **a :
         {&mmAusschneiden, &mmKopieren, &mmEinfgen, &mmDuplizieren, &mmLschen, &mmPosition,
          &mmDrehen, &mmHorizontalspiegeln, &mmVertikalspiegeln, &mmGroesse, &mmNachvorne,
          &mmNachhinten, &mmEinsnachvorne, &mmEinsnachhinten, &mmText, &mmTextformatieren,
          &mmOptionen, &mmSymbolAufloesen})
      *a = new QAction(this);
    // Comes last, so the global never points to an editor whose controls are still unset. With
    // several editors the newest one wins.
    MaskenEditorqv4 = this;
  }
  ~FakeEditor() override {
    // Clears the global only while it still names this editor. If A is made, then B, destroying A
    // leaves B installed. The children are still alive here, as QWidget deletes them afterwards.
    if (MaskenEditorqv4 == this)
      MaskenEditorqv4 = nullptr;
  }

  QWidget *ActiveControl() const override { return active_; }
  // Counts each call, including one that passes null or the control already set.
  void SetActiveControl(QWidget *control) override {
    active_ = control;
    ++activeResets;
  }
  void SelectSchrift(const std::string &name) override { schrift = name; }
  // Shares one value with GetSchrifttyp, so a style shown by an element is what it reads back.
  void ShowSchrifttyp(uint8_t style) override { schrifttyp = style; }
  uint8_t GetSchrifttyp() const override { return schrifttyp; }
  // The text depends on art alone, for example "art 2", so a test can tell which kind was asked
  // for.
  std::string DescribeBedingungen(QWidget *, uint8_t art) override {
    return "art " + std::to_string(art);
  }
  void ShapeMouseDown(QObject *, platform::TMouseButton, platform::TShiftState, int, int) override {
    calls.push_back("ShapeMouseDown");
  }
  void LabelBlattMouseMove(QObject *, platform::TShiftState, int, int) override {
    calls.push_back("LabelBlattMouseMove");
  }
  void LabelBlattMouseUp(QObject *, platform::TMouseButton, platform::TShiftState, int,
                         int) override {
    calls.push_back("LabelBlattMouseUp");
  }
  // Goes into the same list as the mouse calls, so a test can check their order against each
  // other.
  void SaveUndoStep() override { calls.push_back("SaveUndoStep"); }

  // Grows for the editor's whole life; nothing here empties it.
  std::vector<std::string> calls;
  std::string schrift;
  uint8_t schrifttyp = 0;
  int activeResets = 0;

private:
  // The control last passed to SetActiveControl, not the widget with Qt's keyboard focus.
  QWidget *active_ = nullptr;
};

} // namespace quivel::shapes::test
