/*
 * Finds, counts and places the elements among a container's controls. Placing works in two steps:
 * the flag VerknuepfungOffen is set on the elements that wait for their target, then repeated
 * passes move those whose target no longer waits. Distances are worked out in millimetres and
 * turned into pixels by the element's or the container's own conversion.
 */
#include "shapes/verknuepfung.h"

#include "controls/smallcontrols.h"
#include "platform/gui/components.h"
#include "platform/gui/vclwidgets.h"
#include "shapes/element.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdetik.h"
#include "shapes/qxshape.h"

#include <vector>

namespace quivel::shapes {

namespace {

constexpr int kSeitenrahmenTag = 555;

// mm to screen pixels as a length, through the element's own conversion when it has one, else
// through the container's.
int32_t laengeInPixel(TQxElement *e, QWidget *container, bool horiz, double mm) {
  // A shape converts for itself. Other elements use the container's callback; where that is not
  // set the length is 0 and the element stays put.
  if (auto *s = dynamic_cast<TQxShape *>(e))
    return s->mm2Pix(horiz, true, true, mm);
  if (auto *b = qobject_cast<TQxBlatt *>(container))
    return b->OnKonvmm2Pix ? b->OnKonvmm2Pix(mm, horiz, true, true) : 0;
  if (auto *d = qobject_cast<TQxDEtik *>(container))
    return d->OnKonvmm2Pix ? d->OnKonvmm2Pix(mm, horiz, true, true) : 0;
  if (auto *p = qobject_cast<controls::TGetLabelPanel *>(container))
    return p->OnKonvmm2Pix ? p->OnKonvmm2Pix(mm, horiz, true, true) : 0;
  if (auto *box = dynamic_cast<TElementBox *>(container))
    return box->OnKonvmm2Pix ? box->OnKonvmm2Pix(mm, horiz, true, true) : 0;
  return 0;
}

} // namespace

bool ZaehltAlsElement(const QWidget *control) {
  auto *c = const_cast<QWidget *>(control);
  if (AsElement(c) == nullptr)
    return false;
  // The tag test applies to shapes alone: a picture with Tag 555 still counts.
  return !(qobject_cast<TQxShape *>(c) != nullptr && platform::Tag(c) == kSeitenrahmenTag);
}

int32_t ElementAnzahl(const QWidget *container) {
  int32_t n = 0;
  for (QWidget *c : platform::Controls(container))
    n += ZaehltAlsElement(c) ? 1 : 0;
  return n;
}

TQxElement *FindElementByIndex(const QWidget *container, int32_t position) {
  if (container == nullptr || position < 1)
    return nullptr;
  int32_t n = 0;
  // n rises only for controls that count: with a page frame, a shape and a picture, position 2
  // gives the picture.
  for (QWidget *c : platform::Controls(container))
    if (ZaehltAlsElement(c) && ++n == position)
      return AsElement(c);
  return nullptr;
}

void ApplyVerknuepfungen(QWidget *container) {
  if (container == nullptr)
    return;
  std::vector<TQxElement *> elements;
  for (QWidget *c : platform::Controls(container))
    if (TQxElement *e = AsElement(c))
      elements.push_back(e);
  ApplyVerknuepfungen(container, elements);
}

void ApplyVerknuepfungen(QWidget *container, const std::vector<TQxElement *> &elements) {
  if (container == nullptr)
    return;
  for (TQxElement *e : elements) {
    if (e->VerknuepftMit && e->VerknuepftMit->parentWidget() != container)
      e->VerknuepftMit = nullptr;
    e->VerknuepfungOffen = e->VerknuepftMit != nullptr && AsElement(e->VerknuepftMit) != nullptr;
  }
  const double gap = qobject_cast<TQxDEtik *>(container) != nullptr ? 2.0 : 1.0;
  bool moved = true;
  // A pass that moves something clears at least one flag, so the loop ends. Elements in a cycle,
  // and those linked to one, keep their flag and their place.
  while (moved) {
    moved = false;
    for (TQxElement *e : elements) {
      if (!e->VerknuepfungOffen)
        continue;
      TQxElement *t = AsElement(e->VerknuepftMit);
      if (t == nullptr || t->VerknuepfungOffen)
        continue;
      const int32_t dy = laengeInPixel(e, container, false, t->GetBottomMM() - e->GetBottomMM());
      // Target's right edge at 40, gap 1, own left edge at 10: the element moves 31 mm to the
      // right.
      const int32_t dx = laengeInPixel(e, container, true, t->GetRightMM() + gap - e->GetLeftMM());
      e->MoveBy(dx, dy, false);
      e->VerknuepfungOffen = false;
      moved = true;
    }
  }
}

} // namespace quivel::shapes
