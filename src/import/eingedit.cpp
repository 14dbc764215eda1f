/*
 * Builds the designer window for an input form and carries it from loading through editing to
 * storing. LadeFormular depends on Neu and FormNummer being set beforehand; afterwards the sheet
 * itself is the working copy. Mouse handlers on the sheet and, through verbinde, on the elements
 * select, place and drag, while an application-wide event filter turns key presses into moves and
 * text edits of the selected element. btnOKClick reads the sheet back in component order and
 * writes both record files; its early exits leave the window open.
 */
#include "import/eingedit.h"

#include "controls/formbuilders.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "import/logbuchwahl.h"
#include "logbook/catalogue.h"
#include "platform/gui/cursors.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/strings.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quivel::import {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

namespace {

// The drag cursor of the elements: the program's cursor slot 11.
constexpr int kElementZiehCursor = 11;

} // namespace

TEingabeEditor::TEingabeEditor(QWidget *owner) : Form(owner) {
  setObjectName(QStringLiteral("EingabeEditor"));
  setWindowTitle(QStringLiteral("EingabeEditor"));
  setClientSize(568, 396);
  platform::setHelpContext(this, HilfeEingabeEditor);

  panelUnten = new platform::TPanel(this);
  panelUnten->setObjectName(QStringLiteral("panelUnten"));
  blatt = new TqxEingBlatt(this);
  blatt->setObjectName(QStringLiteral("blatt"));
  blatt->OnMouseDown = [this](QObject *, platform::TMouseButton b, platform::TShiftState, int x,
                              int y) { blattMouseDown(b, x, y); };
  blatt->OnDragOver = [this](QObject *s, QObject *src, int x, int y, platform::TDragState,
                             bool &accept) { BlattDragOver(s, src, x, y, accept); };

  btnText = controls::MakeButton(panelUnten, QStringLiteral("Text"), QRect(8, 8, 60, 28),
                                 {.flatRound = true});
  btnText->OnClick = [this] { btnTextClick(); };
  btnFeld = controls::MakeButton(panelUnten, QStringLiteral("Eingabefeld"), QRect(72, 8, 86, 28),
                                 {.flatRound = true});
  btnFeld->OnClick = [this] { btnFeldClick(); };
  Label1 = new platform::TLabel(panelUnten);
  Label1->setCaption(QStringLiteral("Name"));
  Label1->move(166, 14);
  eName = new controls::TqxEdit(panelUnten);
  eName->setObjectName(QStringLiteral("eName"));
  // The field a few pixels after its caption, whatever the font makes of "Name".
  eName->setGeometry(std::max(200, Label1->x() + Label1->width() + 6), 11, 80, 22);
  eName->setMaxLength(20);
  btnOK = controls::MakeButton(panelUnten, QStringLiteral("OK"), QRect(0, 8, 80, 28),
                               {.flatRound = true});
  btnOK->setDefault(true);
  btnOK->OnClick = [this] { btnOKClick(); };
  btnAbbruch = controls::MakeButton(panelUnten, QStringLiteral("Abbrechen"), QRect(0, 8, 80, 28),
                                    {.flatRound = true});
  btnAbbruch->setCancel(true);
  btnAbbruch->setModalResult(platform::mrCancel);
  btnHilfe = controls::MakeButton(panelUnten, QStringLiteral("Hilfe"), QRect(0, 8, 80, 28),
                                  {.flatRound = true});
  btnHilfe->OnClick = [this] { btnHilfeClick(); };

  // The window sees every key before its controls (the designer edits the selected element).
  qApp->installEventFilter(this);
  FormResize();
  // While eName has the focus, eventFilter leaves the keys to it, until an element is selected and
  // setMarkiert takes the focus away.
  eName->setFocus();
}

TEingabeEditor::~TEingabeEditor() {
  qApp->removeEventFilter(this);
}

void TEingabeEditor::resizeEvent(QResizeEvent *event) {
  Form::resizeEvent(event);
  FormResize();
}

// Each button is measured from the one placed before it, so the order of the three moves must
// stay. With a width of 568 and buttons 80 wide, Hilfe lands at 468, Abbrechen at 378 and OK at
// 288.
void TEingabeEditor::FormResize() {
  const int h = 44;
  panelUnten->setGeometry(0, height() - h, width(), h);
  blatt->setGeometry(0, 0, width(), height() - h);
  btnHilfe->move(panelUnten->width() - 20 - btnHilfe->width(), btnHilfe->y());
  btnAbbruch->move(btnHilfe->x() - 10 - btnAbbruch->width(), btnAbbruch->y());
  btnOK->move(btnAbbruch->x() - 10 - btnOK->width(), btnOK->y());
}

void TEingabeEditor::btnHilfeClick() {
  ZeigeHilfe(HilfeEingabeEditor);
}

// ---- Elements -----------------------------------------------------------------------------------

void TEingabeEditor::verbinde(TEingElement *element) {
  auto *control = dynamic_cast<platform::TControl *>(element->elementWidget());
  if (control == nullptr)
    return;
  control->OnMouseDown = [this](QObject *s, platform::TMouseButton b, platform::TShiftState, int x,
                                int y) { ElementMouseDown(s, b, x, y); };
  control->OnDragOver = [this](QObject *s, QObject *src, int x, int y, platform::TDragState,
                               bool &accept) { ElementDragOver(s, src, x, y, accept); };
  control->OnEndDrag = [this](QObject *s, QObject *t, int x, int y) { ElementEndDrag(s, t, x, y); };
  control->setDragCursor(static_cast<platform::TCursor>(kElementZiehCursor));
}

TqxEingText *TEingabeEditor::NeuerText(int left, int top, const QString &caption) {
  auto *t = new TqxEingText(blatt);
  t->setCaption(caption);
  // setCaption has already sized the element to its text, so this call only sets the position.
  t->setElementBounds(left, top, t->width(), t->height());
  verbinde(t);
  t->show();
  return t;
}

TQxEingFeld *TEingabeEditor::NeuesFeld(int left, int top, const QString &text) {
  auto *f = new TQxEingFeld(blatt);
  f->setText(text);
  f->setElementBounds(left, top, 121, 21);
  verbinde(f);
  f->show();
  return f;
}

int TEingabeEditor::FeldAnzahl() const {
  int n = 0;
  for (TEingElement *e : blatt->Elemente())
    if (!e->istText())
      ++n;
  return n;
}

void TEingabeEditor::entferne(TEingElement *element) {
  // The handles lie on the sheet, not inside the element, and are freed first. The sheet needs no
  // notice, because its guarded pointers turn null with the widget. The element pointer must not
  // be used after this.
  element->EntferneEcken();
  delete element->elementWidget();
}

bool TEingabeEditor::textBearbeitbar(const TEingElement *element) const {
  return element != nullptr && (element->istText() || Neu);
}

// ---- Loading ------------------------------------------------------------------------------------

void TEingabeEditor::LadeFormular() {
  if (!lb::OpenQVINPUT())
    return;
  if (!lb::OpenQVINPUTS()) {
    lb::CloseQVINPUT();
    return;
  }
  // A new form takes input fields; a changed form keeps its own, because its data file's values
  // and keys are laid out by field number.
  btnFeld->setEnabled(Neu);
  eName->setText(QString());
  if (!Neu) {
    lb::DateiEintrag &f = lb::Dateien.QVINPUT;
    f.F->SearchRecord(1, rs::LongToKey(FormNummer));
    if (rs::IfdErrorClass == 0)
      eName->setText(platform::toQString(f.rec<lb::TEingabeRec>()->Name.str()));
    lb::DateiEintrag &s = lb::Dateien.QVINPUTS;
    // Stops at the first record of another form, so it counts on a form's elements standing
    // together in the order of key 2. The order read becomes the component order, and with it the
    // field numbering when the form is stored again.
    for (s.F->FindRecord(2, rs::LongToKey(FormNummer)); rs::IfdErrorClass == 0;
         s.F->NextRecord(2)) {
      const lb::TEingabeElementRec &r = *s.rec<lb::TEingabeElementRec>();
      if (r.FormNr != FormNummer)
        break;
      const QString text = platform::toQString(r.Text.str());
      TEingElement *e = nullptr;
      if (r.Art == 'T')
        e = NeuerText(r.Left, r.Top, text);
      else
        e = NeuesFeld(r.Left, r.Top, text);
      e->FeldNr = r.FeldNr;
      // The stored bounds go in last, because NeuerText sizes to the text and NeuesFeld to 121 x
      // 21.
      e->setElementBounds(r.Left, r.Top, r.Width, r.Height);
    }
    // Running out of records leaves an error class set; it is cleared so that it isn't taken for a
    // failure later.
    rs::IfdErrorClass = 0;
  }
  lb::CloseQVINPUTS();
  lb::CloseQVINPUT();
}

// ---- Mouse --------------------------------------------------------------------------------------

void TEingabeEditor::blattMouseDown(platform::TMouseButton, int x, int y) {
  // A press on the sheet drops the selection even when no tool is set. A tool serves for one
  // press: a field's tool is reset before the limit check, so a refused field ends it too.
  for (TEingElement *e : blatt->Elemente())
    e->setMarkiert(false);
  if (Werkzeug == 1) {
    TqxEingText *t = NeuerText(x, y, QStringLiteral("Text"));
    t->setMarkiert(true);
    t->EckenSichtbar(false);
    Werkzeug = 0;
  } else if (Werkzeug == 2) {
    Werkzeug = 0;
    // The form's data file has one key per input field, and a form description holds 52.
    if (FeldAnzahl() >= MaxEingabeFelder) {
      controls::ShowHinweis("", "Eingabefeld", ZuVieleEingabefelder);
      return;
    }
    TQxEingFeld *f = NeuesFeld(x, y, QStringLiteral("Eingabefeld"));
    f->setMarkiert(true);
    f->EckenSichtbar(false);
  }
}

void TEingabeEditor::ElementMouseDown(QObject *sender, platform::TMouseButton button, int x,
                                      int y) {
  // With a tool set, a press on an element neither selects nor drags it, and the tool stays set.
  if (Werkzeug != 0)
    return;
  auto *e = dynamic_cast<TEingElement *>(sender);
  if (e == nullptr)
    return;
  e->setMarkiert(true);
  if (button == platform::mbLeft) {
    e->Griff = QPoint(x, y);
    e->EckenSichtbar(false);
    if (auto *c = dynamic_cast<platform::TControl *>(sender))
      c->BeginDrag(false);
  }
}

void TEingabeEditor::BlattDragOver(QObject *sender, QObject *source, int x, int y, bool &accept) {
  accept = true;
  const QPoint p = ZuBlattKoordinaten(blatt, sender, x, y);
  if (auto *ecke = qobject_cast<TQxEEcke *>(source)) {
    ecke->ZiehenAuf(p.x(), p.y());
    return;
  }
  if (auto *e = dynamic_cast<TEingElement *>(source)) {
    const QWidget *w = e->elementWidget();
    // This brings the grab point under the mouse. For an element at (100, 50) held at (10, 5),
    // with the mouse at (130, 60) on the sheet, dx is 20 and dy is 5, giving (120, 55).
    e->Verschieben(p.x() - e->Griff.x() - w->x(), p.y() - e->Griff.y() - w->y());
  }
}

void TEingabeEditor::ElementDragOver(QObject *sender, QObject *source, int x, int y, bool &accept) {
  BlattDragOver(sender, source, x, y, accept);
}

void TEingabeEditor::ElementEndDrag(QObject *sender, QObject *, int, int) {
  if (auto *e = dynamic_cast<TEingElement *>(sender))
    e->EckenSichtbar(true);
}

// ---- Keys ---------------------------------------------------------------------------------------

bool TEingabeEditor::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::KeyPress)
    return Form::eventFilter(watched, event);
  // The filter hangs on the application and so sees the key presses of its other windows too. Qt
  // also delivers a press to the QWindow, which is no QWidget; the cast lets that one pass.
  auto *w = qobject_cast<QWidget *>(watched);
  if (w == nullptr || w->window() != this)
    return Form::eventFilter(watched, event);
  if (eName->hasFocus())
    return false;
  auto *k = static_cast<QKeyEvent *>(event);
  // What FormKeyDown declines is offered to FormKeyPress. A consumed key stops here, so Return or
  // Escape with an editable element selected triggers neither the default nor the cancel button.
  if (FormKeyDown(k->key(), k->modifiers()) || FormKeyPress(k->key(), k->text()))
    return true;
  return false;
}

bool TEingabeEditor::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  TEingElement *e = blatt->Markiertes();
  if (e == nullptr)
    return false;
  const bool ohne = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  int dx = 0, dy = 0;
  switch (key) {
  case Qt::Key_Left:
    dx = -2;
    break;
  case Qt::Key_Right:
    dx = 2;
    break;
  case Qt::Key_Up:
    dy = -2;
    break;
  case Qt::Key_Down:
    dy = 2;
    break;
  case Qt::Key_Delete:
    if (e->istText() || Neu)
      entferne(e);
    return true;
  default:
    return false;
  }
  // With a modifier the arrow keys reach nothing at all.
  if (ohne) {
    e->Verschieben(dx, dy);
    e->PlatziereEcken();
  }
  return true;
}

bool TEingabeEditor::FormKeyPress(int key, const QString &text) {
  TEingElement *e = blatt->Markiertes();
  if (!textBearbeitbar(e))
    return false;
  QString s = e->ElementText();
  if (key == Qt::Key_Backspace) {
    // A text of blanks only is removed with its element. An empty one stays, since chop does
    // nothing to it: from "ab" two presses leave "", a third changes nothing, and Return then
    // removes the element.
    if (!s.isEmpty() && s.trimmed().isEmpty()) {
      entferne(e);
      return true;
    }
    s.chop(1);
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
    if (s.trimmed().isEmpty()) {
      e->setMarkiert(false);
      entferne(e);
    }
    return true;
  } else if (!text.isEmpty() && text.at(0).isPrint()) {
    s += text;
  } else {
    return false;
  }
  e->setElementText(s.left(50));
  e->elementWidget()->update();
  // A text's width follows its content, so its handles must move along; a field keeps its size.
  if (e->istText())
    e->PlatziereEcken();
  return true;
}

// ---- Storing ------------------------------------------------------------------------------------

void TEingabeEditor::btnOKClick() {
  if (!lb::OpenQVINPUT())
    return;
  if (!lb::OpenQVINPUTS()) {
    lb::CloseQVINPUT();
    return;
  }
  lb::DateiEintrag &f = lb::Dateien.QVINPUT;
  lb::DateiEintrag &s = lb::Dateien.QVINPUTS;
  if (Neu) {
    f.F->ClearRecord();
  } else {
    // Makes the stored record current, so that parts not set below, such as Logbuch.Datei, keep
    // their values.
    f.F->SearchRecord(1, rs::LongToKey(FormNummer));
    if (rs::IfdErrorClass != 0) {
      lb::CloseQVINPUTS();
      lb::CloseQVINPUT();
      return;
    }
  }
  const std::string name = platform::fromQString(eName->text());
  if (name.empty()) {
    controls::ShowAchtung("Eingabedaten unvollst\xE4ndig!", "Kein Name angegeben!");
    lb::CloseQVINPUTS();
    lb::CloseQVINPUT();
    return;
  }
  lb::TEingabeRec *form = f.rec<lb::TEingabeRec>();
  form->Name = name.substr(0, 20);
  if (Neu)
    f.F->AddRecord();
  else
    f.F->PutRecord();
  if (rs::IfdErrorClass != 0) {
    lb::CloseQVINPUTS();
    lb::CloseQVINPUT();
    return;
  }
  // Read only now, because nothing here sets Nummer for a new form and both the elements and the
  // data file's name need it. The form is therefore written twice: first for its number, at the
  // end with its Logbuch part.
  const int32_t nummer = form->Nummer;

  // The old elements go; the sheet's elements are written anew.
  for (s.F->FindRecord(2, rs::LongToKey(nummer));
       rs::IfdErrorClass == 0 && s.rec<lb::TEingabeElementRec>()->FormNr == nummer;)
    s.F->DeleteRecord(3);
  rs::IfdErrorClass = 0;

  int32_t zaehler = 1;
  form->Logbuch.LogbuchSchluesselAnzahl = 1;
  std::memset(form->Logbuch.SchluesselLogbuch, 0, sizeof form->Logbuch.SchluesselLogbuch);
  for (TEingElement *e : blatt->Elemente()) {
    const QWidget *w = e->elementWidget();
    s.F->ClearRecord();
    lb::TEingabeElementRec *r = s.rec<lb::TEingabeElementRec>();
    r->FormNr = nummer;
    r->Left = w->x();
    r->Top = w->y();
    r->Width = w->width();
    r->Height = w->height();
    r->Text = platform::fromQString(e->ElementText()).substr(0, 50);
    if (e->istText()) {
      r->Art = 'T';
      r->FeldNr = 0;
    } else {
      r->Art = 'F';
      // Numbers are counted afresh in component order; the FeldNr an element was loaded with isn't
      // used.
      r->FeldNr = zaehler;
      // The key count starts at 1 and stays one above the number of fields. The first field gives
      // n = 2, so entry 0 becomes 1 and the count 2; the 52nd gives n = 53 and puts 52 into entry
      // 51. Beyond that no key is added.
      const int32_t n = form->Logbuch.LogbuchSchluesselAnzahl + 1;
      if (n - 1 <= MaxEingabeFelder) {
        form->Logbuch.LogbuchSchluesselAnzahl = n;
        form->Logbuch.SchluesselLogbuch[n - 2] = static_cast<uint8_t>(n - 1);
      }
      ++zaehler;
    }
    s.F->AddRecord();
  }
  if (Neu) {
    char datei[16];
    // Number 42 gives QV000042 and 1234567 gives QV234567, eight characters each. A changed form
    // keeps the file name it has.
    std::snprintf(datei, sizeof datei, "QV%06d", static_cast<int>(nummer % 1000000));
    form->Logbuch.Datei = std::string(datei);
  }
  f.F->PutRecord();
  lb::CloseQVINPUTS();
  lb::CloseQVINPUT();
  done(platform::mrOk);
}

} // namespace quivel::import
