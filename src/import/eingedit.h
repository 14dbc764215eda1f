#pragma once

// TEingabeEditor, the designer of an input form: free texts and input fields placed on a sheet,
// moved with the mouse or the arrow keys, resized with their handles, their texts typed in
// directly. OK stores the form in QVINPUT and its elements in QVINPUTS; the input fields are
// numbered in the order in which they were placed, and each gets a key of the form's data file.
//
// A changed form keeps its input fields (their values and keys in the data file are laid out by
// field number): "Eingabefeld" is disabled, and fields can neither be deleted nor renamed;
// texts can always be added, edited and deleted. Nothing is stored before OK.

#include "import/eingelemente.h"
#include "platform/gui/control.h"
#include "platform/gui/vclwidgets.h"

#include <cstdint>

namespace quivel::controls {
class TqxBitBtn;
class TqxEdit;
} // namespace quivel::controls

namespace quivel::import {

inline constexpr int32_t HilfeEingabeEditor = 300080002;
// A form has at most this many input fields (one key of its data file each).
inline constexpr int MaxEingabeFelder = 52;
inline constexpr const char *ZuVieleEingabefelder =
    "Ein Formular kann h\xF6\x63hstens 52 Eingabefelder haben.";

class TEingabeEditor : public platform::Form {
  Q_OBJECT
public:
  explicit TEingabeEditor(QWidget *owner = nullptr);
  ~TEingabeEditor() override;

  bool Neu = true;        // a new form is designed
  uint8_t Werkzeug = 0;   // 0 none, 1 place a text, 2 place an input field
  int32_t FormNummer = 0; // the form being changed

  TqxEingBlatt *blatt = nullptr;
  platform::TPanel *panelUnten = nullptr;
  controls::TqxBitBtn *btnText = nullptr;
  controls::TqxBitBtn *btnFeld = nullptr;
  platform::TLabel *Label1 = nullptr;
  controls::TqxEdit *eName = nullptr;
  controls::TqxBitBtn *btnOK = nullptr;
  controls::TqxBitBtn *btnAbbruch = nullptr;
  controls::TqxBitBtn *btnHilfe = nullptr;

  // Loads the form FormNummer (its name, and for a changed form its elements).
  void LadeFormular();
  void btnTextClick() { Werkzeug = 1; }
  void btnFeldClick() { Werkzeug = 2; }
  // A press on the free sheet at (x, y).
  void blattMouseDown(platform::TMouseButton button, int x, int y);
  // A press on an element at (x, y) inside it.
  void ElementMouseDown(QObject *sender, platform::TMouseButton button, int x, int y);
  // The drag over the sheet or an element (both accept): a handle resizes, an element moves so
  // that its grab point lies under the mouse.
  void BlattDragOver(QObject *sender, QObject *source, int x, int y, bool &accept);
  void ElementDragOver(QObject *sender, QObject *source, int x, int y, bool &accept);
  void ElementEndDrag(QObject *sender, QObject *target, int x, int y);
  // The window's keys (not while eName has the focus); true when the key was consumed.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  bool FormKeyPress(int key, const QString &text);
  // Stores the form and closes with OK; "Kein Name angegeben!" keeps the window open.
  void btnOKClick();
  void btnHilfeClick();
  void FormResize();

  // Creates an element on the sheet with the designer's handlers.
  TqxEingText *NeuerText(int left, int top, const QString &caption);
  TQxEingFeld *NeuesFeld(int left, int top, const QString &text);
  // The input fields on the sheet.
  int FeldAnzahl() const;

protected:
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void verbinde(TEingElement *element);
  void entferne(TEingElement *element);
  bool textBearbeitbar(const TEingElement *element) const;
};

} // namespace quivel::import
