/*
 * Ties a mask element to the widget that holds it and writes its record. BindToContainer takes
 * over the container's unit conversions and sets mouse handlers to suit it; Pix2mm and mm2Pix
 * later go through those conversions, after ZelleSetzen has put a preview back on the element's
 * cell. An element that was never bound converts everything to 0.
 */
#include "shapes/element.h"

#include "platform/dienst.h"
#include "platform/gui/components.h"
#include "platform/gui/control.h"
#include "shapes/editorhost.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdetik.h"
#include "shapes/qxshape.h"
#include "shapes/shapeshooks.h"

namespace quivel::shapes {

bool TQxElement::WriteRecord(ShapeWriter &w) {
  const int32_t start = w.Pos;
  const bool skippedBefore = w.Skipped;
  // Cleared so that after WriteFields the flag speaks for this element alone; on success the
  // earlier state is put back. A record that starts at 120 and fails at 150 sets Pos back to 120,
  // and the flag stays set. A counting pass takes nothing back.
  w.Skipped = false;
  WriteFields(w);
  if (w.Skipped && !w.CountOnly) {
    // A half element would make every later record unreadable: take it back.
    w.Pos = start;
    return false;
  }
  w.Skipped = skippedBefore;
  return true;
}

void TQxElement::BindToContainer(QWidget *owner, platform::TControl &control) {
  if (auto *blatt = qobject_cast<TQxBlatt *>(owner)) {
    OnKonvPix2mm = blatt->OnKonvPix2mm;
    OnKonvmm2Pix = blatt->OnKonvmm2Pix;
    control.OnMouseDown = [](QObject *s, platform::TMouseButton b, platform::TShiftState sh, int x,
                             int y) {
      // The pointer is looked up at each event rather than captured, so the handler does nothing
      // once the editor is closed.
      if (MaskenEditorqv4)
        MaskenEditorqv4->ShapeMouseDown(s, b, sh, x, y);
    };
    control.OnMouseMove = [](QObject *s, platform::TShiftState sh, int x, int y) {
      if (MaskenEditorqv4)
        MaskenEditorqv4->LabelBlattMouseMove(s, sh, x, y);
    };
    control.OnMouseUp = [](QObject *s, platform::TMouseButton b, platform::TShiftState sh, int x,
                           int y) {
      if (MaskenEditorqv4)
        MaskenEditorqv4->LabelBlattMouseUp(s, b, sh, x, y);
    };
  } else if (auto *panel = qobject_cast<controls::TGetLabelPanel *>(owner)) {
    OnKonvPix2mm = panel->OnKonvPix2mm;
    OnKonvmm2Pix = panel->OnKonvmm2Pix;
    control.OnMouseDown = &TQxShape::IgnoreMouseDown;
  } else if (auto *detik = qobject_cast<TQxDEtik *>(owner)) {
    OnKonvPix2mm = detik->OnKonvPix2mm;
    OnKonvmm2Pix = detik->OnKonvmm2Pix;
    control.OnMouseDown = [](QObject *s, platform::TMouseButton b, platform::TShiftState sh, int x,
                             int y) {
      platform::Dienst(shapesHooks().LabelBlattMouseDown, "ShapesHooks.LabelBlattMouseDown", s, b,
                       sh, x, y);
    };
    // Remembers the cell current at binding time, since the preview's row and column can change
    // afterwards.
    VorschauOffset = {detik->Seite, detik->Zeile, detik->Spalte};
  } else if (auto *box = dynamic_cast<TElementBox *>(owner)) {
    OnKonvPix2mm = box->OnKonvPix2mm;
    OnKonvmm2Pix = box->OnKonvmm2Pix;
  }
}

// Bound at row 2, column 1, the element sets the preview back to these before each conversion. The
// preview stays there afterwards, and the page is not restored.
void TQxElement::ZelleSetzen() {
  if (auto *d = qobject_cast<TQxDEtik *>(Control()->parentWidget())) {
    d->Zeile = VorschauOffset[1];
    d->Spalte = VorschauOffset[2];
  }
}

double TQxElement::Pix2mm(int32_t pixels, bool horiz, bool forPaint, bool absolut) {
  ZelleSetzen();
  if (!OnKonvPix2mm)
    return 0;
  return OnKonvPix2mm(pixels, horiz, forPaint, absolut);
}

int32_t TQxElement::mm2Pix(bool horiz, bool forPaint, bool absolut, double mm) {
  ZelleSetzen();
  if (!OnKonvmm2Pix)
    return 0;
  // The callback takes the millimetres first, while this method takes them last.
  return OnKonvmm2Pix(mm, horiz, forPaint, absolut);
}

// The automatic preview panel is recognised by its object name, so renaming that widget would
// change the answer.
bool TQxElement::AufVorschau() const {
  const QWidget *p = Control()->parentWidget();
  return p != nullptr && (qobject_cast<const TQxDEtik *>(p) != nullptr ||
                          p->objectName() == QLatin1String(LabelblattVorschauName));
}

// The given owner is used only if the source belongs to a panel or sheet; otherwise the copy gets
// the source's own owner, or nil if that is no widget.
QWidget *TQxElement::CopyOwner(const TQxElement &source, QWidget *owner) {
  QObject *sourceOwner = platform::Owner(source.Control());
  const bool panelOrSheet = qobject_cast<platform::TPanel *>(sourceOwner) != nullptr ||
                            qobject_cast<TQxBlatt *>(sourceOwner) != nullptr;
  if (owner != nullptr && panelOrSheet)
    return owner;
  return qobject_cast<QWidget *>(sourceOwner);
}

TQxElement *AsElement(QObject *control) {
  // Gives nil for nil and for an object that is no element.
  return dynamic_cast<TQxElement *>(control);
}

} // namespace quivel::shapes
