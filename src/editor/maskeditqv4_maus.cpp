// The mask editor's mouse and keys: the sheet's, the outline's and the elements' mouse events,
// drawing a new element by press, move and release, selecting and dragging with click-through
// to the element beneath a transparent spot, the rubber band, the element popups, the rotation
// overlay, and the window's keys (moving, deleting, finishing, typing into a text).
//
// Coordinates: the sheet's handlers take points relative to the sheet's backdrop
// (BlattUntergrund), which moves with the scroll position; the outline and the elements convert
// theirs to it. The command layer and StartDragAt take sheet client pixels (backdrop + its
// position).

#include "editor/auswahl.h"
#include "editor/befehlsschicht.h"
#include "editor/maskeditqv4.h"
#include "editor/werkzeug.h"
#include "platform/dienst.h"
#include "platform/gui/components.h"
#include "platform/gui/keys.h"
#include "platform/gui/qtext.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxpolylinie.h"
#include "shapekinds/qxrotlab.h"
#include "shapekinds/qxtextfeld.h"
#include "shapes/element.h"
#include "shapes/qxblatt.h"
#include "shapes/qximage.h"
#include "shapes/qxlabel.h"
#include "shapes/qxmark.h"
#include "shapes/qxshape.h"
#include "shapes/selectionframe.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <string>

namespace quivel::editor {

using platform::TMouseButton;
using platform::TShiftState;
using shapes::TQxElement;
using shapes::TQxImage;
using shapes::TQxShape;

namespace {

constexpr TShiftState kTasten = platform::ssShift | platform::ssCtrl | platform::ssAlt;

bool istWaehlWerkzeug(TWerkzeug w) {
  return w == wkWaehlen || w == wkAllesWaehlen;
}

bool istPolyWerkzeug(TWerkzeug w) {
  return w == wkPolylinie || w == wkPolygon;
}

// A control that takes typed keys and arrows itself: edit lines, memos, combo boxes, spin boxes
// and lists (or a part of one of them).
bool nimmtTasten(QWidget *w) {
  for (; w != nullptr && !w->isWindow(); w = w->parentWidget())
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
        qobject_cast<QTextEdit *>(w) || qobject_cast<QComboBox *>(w) ||
        qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractItemView *>(w))
      return true;
  return false;
}

std::string trimmed(const std::string &s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos)
    return std::string();
  const std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// The window's keys as the class library delivers them: the key-down event first, then, for a
// key with a character, the key-press event (also when the key-down handler took the key).
class TastenFilter : public QObject {
public:
  explicit TastenFilter(TMaskenEditorqv4 *ed) : QObject(ed), ed_(ed) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress)
      return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (w == nullptr || w->window() != ed_)
      return false;
    // Only the first delivery: the focused control, or the window when none has the focus.
    QWidget *aktiv = ed_->focusWidget();
    if (w != (aktiv != nullptr ? aktiv : ed_))
      return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    TShiftState shift = 0;
    if (ke->modifiers() & Qt::ShiftModifier)
      shift |= platform::ssShift;
    if (ke->modifiers() & Qt::ControlModifier)
      shift |= platform::ssCtrl;
    if (ke->modifiers() & Qt::AltModifier)
      shift |= platform::ssAlt;
    const int vk = platform::virtualKeyOf(*ke);
    uint16_t key = static_cast<uint16_t>(vk);
    bool genommen = false;
    if (vk != 0) {
      ed_->FormKeyDown(key, shift);
      genommen = key == 0;
    }
    char zeichen = 0;
    if (vk == platform::VK_BACK || vk == platform::VK_RETURN || vk == platform::VK_ESCAPE) {
      zeichen = static_cast<char>(vk);
    } else if (!(shift & (platform::ssCtrl | platform::ssAlt)) && ke->text().size() == 1 &&
               ke->text().at(0).unicode() >= 0x20 && ke->text().at(0).unicode() != 0x7F) {
      const std::string cp = platform::fromQString(ke->text());
      if (cp.size() == 1)
        zeichen = cp[0];
    }
    if (zeichen != 0) {
      ed_->FormKeyPress(zeichen);
      genommen = genommen || zeichen == 0;
    }
    return genommen;
  }

private:
  TMaskenEditorqv4 *ed_;
};

} // namespace

// ---- Wiring ------------------------------------------------------------------------------------

void TMaskenEditorqv4::connectMaus() {
  BlattUntergrund->OnMouseDown = [this](QObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    BlattMouseDown(s, b, sh, x, y);
  };
  BlattUntergrund->OnMouseMove = [this](QObject *s, TShiftState sh, int x, int y) {
    BlattMouseMove(s, sh, x, y);
  };
  BlattUntergrund->OnMouseUp = [this](QObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    BlattMouseUp(s, b, sh, x, y);
  };
  Blatt->OnMouseDown = BlattUntergrund->OnMouseDown;
  Blatt->OnMouseMove = BlattUntergrund->OnMouseMove;
  Blatt->OnMouseUp = BlattUntergrund->OnMouseUp;
  LabelBlatt->OnMouseDown = [this](QObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    LabelblattMouseDown(s, b, sh, x, y);
  };
  LabelBlatt->OnMouseMove = [this](QObject *s, TShiftState sh, int x, int y) {
    LabelBlattMouseMove(s, sh, x, y);
  };
  LabelBlatt->OnMouseUp = [this](QObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    LabelBlattMouseUp(s, b, sh, x, y);
  };
  qApp->installEventFilter(new TastenFilter(this));
}

// ---- The sheet ---------------------------------------------------------------------------------

void TMaskenEditorqv4::BlattMouseDown(QObject *, TMouseButton Button, TShiftState, int X, int Y) {
  const QPoint p(X + BlattUntergrund->x(), Y + BlattUntergrund->y());
  if (Button == platform::mbLeft)
    HandleBlattMouseDown(p.x(), p.y());
  else
    PopupBlatt->popup(Blatt->mapToGlobal(p));
}

void TMaskenEditorqv4::BlattMouseMove(QObject *, TShiftState Shift, int X, int Y) {
  // The pointer's position in the rulers and the status line.
  Blatt->ShowPosition(X, Y);
  TQxElement *sel = FindSelectedElement(Blatt);
  auto *shape = dynamic_cast<TQxShape *>(sel);
  // The element being drawn follows the pointer.
  if (Shift == platform::ssLeft && !istWaehlWerkzeug(Werkzeug) && shape != nullptr)
    shape->ResizeTo(X, Y);
  // So does the rubber-band vertex of a polyline, without a button.
  if (Shift == 0 && istPolyWerkzeug(Werkzeug))
    if (auto *poly = dynamic_cast<shapekinds::TQxPolyLinie *>(sel))
      poly->ResizeTo(X, Y);
  // The rubber band of a selection frame.
  if (Shift == platform::ssLeft && Werkzeug == wkAllesWaehlen && Markierung != nullptr)
    MarkierungResizeTo(X, Y);
  // No tool panel stays open while the pointer moves.
  ShowWerkzeugPanel(0);
}

void TMaskenEditorqv4::BlattMouseUp(QObject *, TMouseButton Button, TShiftState, int X, int Y) {
  const auto verwerfen = [this](QWidget *element) {
    delete element;
    Blatt->SetupEigenschaften();
    Blatt->ShowEigenschaften();
  };
  const auto behalten = [this] {
    MarkGeaendert();
    SaveUndoStep();
  };
  TQxElement *sel = FindSelectedElement(Blatt);
  if (Button == platform::mbLeft) {
    if (auto *s = dynamic_cast<TQxShape *>(sel)) {
      // A drawn shape ends at the pointer and shows its grips (a polyline in progress goes on).
      const bool polyInArbeit =
          istPolyWerkzeug(Werkzeug) && dynamic_cast<shapekinds::TQxPolyLinie *>(s) != nullptr;
      if (!istWaehlWerkzeug(Werkzeug)) {
        s->ResizeTo(X, Y);
        const bool getippt = (Werkzeug == wkText || Werkzeug == wkEingabeText) &&
                             dynamic_cast<shapes::TQxLabel *>(s) != nullptr;
        if (!polyInArbeit && !getippt)
          s->ShowGrips(true);
      }
      if (!polyInArbeit) {
        // A new element of no size (a click without moving) is not kept, nor one whose width
        // or height is exactly 0.000001 mm.
        const bool pixel =
            s->height() != 0 && s->width() != 0 && !(s->height() == 1 && s->width() == 1);
        const bool mm = s->GetRightMM() - s->GetLeftMM() != 0.000001 &&
                        s->GetBottomMM() - s->GetTopMM() != 0.000001;
        if (pixel && mm)
          behalten();
        else
          verwerfen(s);
      }
    } else if (auto *bild = dynamic_cast<TQxImage *>(sel)) {
      // A picture of one pixel is still a picture.
      if (bild->height() != 0 && bild->width() != 0)
        behalten();
      else
        verwerfen(bild);
    }
  }
  // The rubber band ends.
  if (Markierung != nullptr)
    MarkierungLoslassen();
}

void TMaskenEditorqv4::LabelblattMouseDown(QObject *Sender, TMouseButton Button, TShiftState Shift,
                                           int X, int Y) {
  auto *w = qobject_cast<QWidget *>(Sender);
  const QPoint d = w != nullptr ? w->pos() - BlattUntergrund->pos() : QPoint();
  BlattMouseDown(Sender, Button, Shift, X + d.x(), Y + d.y());
}

void TMaskenEditorqv4::LabelBlattMouseMove(QObject *Sender, TShiftState Shift, int X, int Y) {
  auto *w = qobject_cast<QWidget *>(Sender);
  const QPoint d = w != nullptr ? w->pos() - BlattUntergrund->pos() : QPoint();
  BlattMouseMove(Sender, Shift, X + d.x(), Y + d.y());
}

void TMaskenEditorqv4::LabelBlattMouseUp(QObject *Sender, TMouseButton Button, TShiftState Shift,
                                         int X, int Y) {
  auto *w = qobject_cast<QWidget *>(Sender);
  const QPoint d = w != nullptr ? w->pos() - BlattUntergrund->pos() : QPoint();
  BlattMouseUp(Sender, Button, Shift, X + d.x(), Y + d.y());
}

// ---- Elements ----------------------------------------------------------------------------------

bool TMaskenEditorqv4::StartDragAt(int32_t X, int32_t Y, bool Gesperrt) {
  const QList<QWidget *> controls = platform::Controls(Blatt);
  for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
    auto *s = qobject_cast<TQxShape *>(*it);
    if (s == nullptr || !s->isEnabled() || s->Locked != Gesperrt)
      continue;
    const QRect r = s->geometry();
    if (X < r.left() || X > r.left() + r.width() || Y < r.top() || Y > r.top() + r.height())
      continue;
    if (!s->HitTest(X - r.left(), Y - r.top()))
      continue;
    if (s->Locked)
      s->SelectOnce = true;
    s->SetSelected(true);
    if (!s->Locked) {
      s->GrabPoint = QPoint(X - r.left(), Y - r.top());
      s->ShowGrips(false);
      Blatt->DisableAutoRange();
      s->BeginDrag(false, -1);
    }
    return true;
  }
  return false;
}

void TMaskenEditorqv4::ShapeMouseDown(QObject *Sender, TMouseButton Button, TShiftState Shift,
                                      int X, int Y) {
  if (qobject_cast<TQxImage *>(Sender) != nullptr) {
    ImageMouseDown(Sender, Button, Shift, X, Y);
    return;
  }
  auto *s = qobject_cast<TQxShape *>(Sender);
  if (s == nullptr)
    return;
  const QPoint p(s->x() + X, s->y() + Y);
  const bool links = Button == platform::mbLeft;
  if ((Shift & platform::ssShift) && links && istWaehlWerkzeug(Werkzeug)) {
    if (!StartDragAt(p.x(), p.y(), false))
      s->SetSelected(true);
    ZurAuswahlHinzufuegen();
  } else if ((Shift & platform::ssDouble) && links) {
    s->SetSelected(true);
  } else if (Button == platform::mbRight) {
    s->SetSelected(true);
    QMenu *menu =
        qobject_cast<shapekinds::TQxPlatzhalter *>(s) != nullptr ? PlatzhPopup : Objektpopup;
    menu->popup(Blatt->mapToGlobal(p));
  } else if (Werkzeug == wkVerknuepfen) {
    SetVerknuepfung(s, Blatt->VerknuepfungQuelle);
  } else if (istWaehlWerkzeug(Werkzeug) && links) {
    const bool strg = (Shift & platform::ssCtrl) != 0;
    if (StartDragAt(p.x(), p.y(), strg))
      return;
    if (strg && s->Locked)
      s->SelectOnce = true;
    s->SetSelected(true);
    if (s->Locked)
      return;
    s->GrabPoint = QPoint(X, Y);
    s->ShowGrips(false);
    Blatt->DisableAutoRange();
    if (s->DragMode() == platform::dmManual)
      s->BeginDrag(false, -1);
  } else if (istWaehlWerkzeug(Werkzeug)) {
    if (Button == platform::mbMiddle)
      s->SetSelected(true);
  } else {
    // A press of any other tool on an element acts there as on the free sheet.
    HandleBlattMouseDown(p.x(), p.y());
  }
}

void TMaskenEditorqv4::ImageMouseDown(QObject *Sender, TMouseButton Button, TShiftState Shift,
                                      int X, int Y) {
  auto *b = qobject_cast<TQxImage *>(Sender);
  if (b == nullptr)
    return;
  const QPoint p(b->x() + X, b->y() + Y);
  const bool links = Button == platform::mbLeft;
  if ((Shift & platform::ssShift) && links && istWaehlWerkzeug(Werkzeug)) {
    if (!StartDragAt(p.x(), p.y(), false))
      b->SetSelected(true);
    ZurAuswahlHinzufuegen();
  } else if ((Shift & platform::ssDouble) && links) {
    b->SetSelected(true);
  } else if (Button == platform::mbRight) {
    b->SetSelected(true);
    Objektpopup->popup(Blatt->mapToGlobal(p));
  } else if (Werkzeug == wkVerknuepfen) {
    SetVerknuepfung(b, Blatt->VerknuepfungQuelle);
  } else if (istWaehlWerkzeug(Werkzeug)) {
    b->SetSelected(true);
    if (!links)
      return;
    b->GrabPoint = QPoint(X, Y);
    b->ShowGrips(false);
    Blatt->DisableAutoRange();
    if (b->DragMode() == platform::dmManual)
      b->BeginDrag(false, -1);
  } else {
    HandleBlattMouseDown(p.x(), p.y());
  }
}

void TMaskenEditorqv4::DrehungMouseDown(QObject *Sender, TMouseButton, TShiftState, int, int) {
  // Freeing the overlay ends the rotation: it gives the scroll range back and shows the
  // target's grips again. The overlay goes once its own press has been handled.
  QWidget *overlay = Drehung.data();
  if (overlay == nullptr || overlay != Sender)
    overlay = qobject_cast<QWidget *>(Sender);
  if (overlay == Drehung.data())
    Drehung = nullptr;
  if (overlay != nullptr)
    overlay->deleteLater();
}

// ---- Keys --------------------------------------------------------------------------------------

void TMaskenEditorqv4::FormKeyDown(uint16_t &Key, TShiftState Shift) {
  if (nimmtTasten(ActiveControl()))
    return;
  TQxElement *sel = FindSelectedElement(Blatt);
  if (sel == nullptr && Markierung == nullptr)
    return;
  const bool ohneTasten = (Shift & kTasten) == 0;
  const auto polylinieBeenden = [&] {
    auto *poly = dynamic_cast<shapekinds::TQxPolyLinie *>(sel);
    if (poly == nullptr || !istPolyWerkzeug(Werkzeug))
      return;
    Werkzeug = wkWaehlen;
    poly->RemoveLastPoint();
    poly->ShowGrips(true);
  };
  switch (Key) {
  case platform::VK_LEFT:
  case platform::VK_UP:
  case platform::VK_RIGHT:
  case platform::VK_DOWN: {
    // Always taken; with a shift key the move is (0, 0) but the undo step is still written.
    int dx = 0, dy = 0;
    if (ohneTasten) {
      dx = Key == platform::VK_LEFT ? -2 : Key == platform::VK_RIGHT ? 2 : 0;
      dy = Key == platform::VK_UP ? -2 : Key == platform::VK_DOWN ? 2 : 0;
    }
    if (sel != nullptr)
      sel->MoveBy(dx, dy, true);
    else if (auto *frame = dynamic_cast<shapes::SelectionFrame *>(Markierung))
      frame->MoveBy(dx, dy);
    SaveUndoStep();
    Key = 0;
    return;
  }
  default:
    break;
  }
  if (!ohneTasten)
    return;
  switch (Key) {
  case platform::VK_RETURN:
    polylinieBeenden();
    btnZuweisenClick();
    Key = 0;
    break;
  case platform::VK_ESCAPE:
    if (Markierung != nullptr) {
      delete Markierung;
      Markierung = nullptr;
      Werkzeug = wkWaehlen;
    }
    platform::Dienst(editorErweiterungen().FreeDrehung, "EditorErweiterungen.FreeDrehung");
    delete Drehung.data();
    Drehung = nullptr;
    polylinieBeenden();
    break;
  case platform::VK_DELETE:
    if (mmLschen != nullptr)
      mmLschen->trigger();
    Key = 0;
    break;
  default:
    break;
  }
}

void TMaskenEditorqv4::FormKeyPress(char &Key) {
  if (nimmtTasten(ActiveControl()))
    return;
  TQxElement *sel = FindSelectedElement(Blatt);
  // A text block types into its memo, which hands the text on.
  if (dynamic_cast<shapekinds::TqxTextfeld *>(sel) != nullptr) {
    if (ActiveControl() == etextfeld || static_cast<unsigned char>(Key) < 0x20)
      return;
    etextfeld->setPlainText(etextfeld->toPlainText() + platform::toQString(std::string(1, Key)));
    etextfeld->moveCursor(QTextCursor::End);
    SetActiveControl(etextfeld);
    Key = 0;
    return;
  }
  auto *label = dynamic_cast<shapes::TQxLabel *>(sel);
  auto *rund = dynamic_cast<shapekinds::TQxRotLab *>(sel);
  TQxShape *s = label != nullptr ? static_cast<TQxShape *>(label) : rund;
  if (s == nullptr)
    return;
  const auto leer = [](const std::string &t) {
    const std::string r = trimmed(t);
    return r.empty() || r == "|";
  };
  std::string text = s->GetText();
  if (Key == 8) {
    if (!text.empty()) {
      // A text to be entered at print time keeps its closing mark.
      if (text.back() == '|' && text.size() >= 2)
        text.erase(text.size() - 2, 1);
      else if (text.back() != '|')
        text.pop_back();
      s->SetText(text);
      if (leer(text)) {
        const bool bleibt =
            label != nullptr &&
            (label->AskAtPrint || qobject_cast<shapekinds::TQxPlatzhalter *>(label) != nullptr);
        if (!bleibt)
          delete s;
        Blatt->SetupEigenschaften();
        Key = 0;
        return;
      }
    }
  } else if (Key == 13 || Key == 27) {
    s->SetSelected(false);
    if (leer(text)) {
      delete s;
      Blatt->SetupEigenschaften();
      Key = 0;
      return;
    }
  } else {
    text = text == "|" ? std::string(1, Key) : text + Key;
    s->SetText(text);
  }
  Key = 0;
  TippenAktiv = true;
  eText->setText(platform::toQString(text));
  TippenAktiv = false;
  if (label != nullptr)
    label->FitBoxToText();
  s->update();
}

} // namespace quivel::editor

namespace quivel::editor {

// ---- Selection frame and property bar
// ------------------------------------------------------------

void TMaskenEditorqv4::MarkierungResizeTo(int X, int Y) {
  if (auto *frame = qobject_cast<shapes::TqxMark *>(Markierung))
    frame->ResizeTo(X, Y);
}

void TMaskenEditorqv4::MarkierungLoslassen() {
  auto *frame = qobject_cast<shapes::TqxMark *>(Markierung);
  if (frame == nullptr)
    return;
  switch (frame->SelectInside()) {
  case 0: {
    // Nothing or one element: no frame; the property bar belongs to what is selected now.
    delete frame;
    Markierung = nullptr;
    Werkzeug = wkWaehlen;
    if (TQxElement *sel = FindSelectedElement(Blatt)) {
      sel->SetupEigenschaften();
      sel->ShowEigenschaften();
    } else {
      Blatt->SetupEigenschaften();
      Blatt->ShowEigenschaften();
    }
    break;
  }
  case 1:
    frame->ShowGrips(true);
    break;
  default:
    break;
  }
}

void TMaskenEditorqv4::ZurAuswahlHinzufuegen() {
  AddToAuswahl();
}

} // namespace quivel::editor
