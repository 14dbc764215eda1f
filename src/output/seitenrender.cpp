/*
 * Gathers a page's label elements as guarded pointers and draws them singly, with the print check
 * repeated at each draw, so a null or since hidden entry is skipped.
 */
#include "output/seitenrender.h"

#include "platform/gui/canvas.h"
#include "platform/gui/components.h"
#include "platform/gui/vclwidgets.h"
#include "shapes/element.h"
#include "shapes/qxdetik.h"
#include "shapes/qxshape.h"

#include <QPainter>

namespace quivel::output {

std::vector<QPointer<QWidget>> SeitenElemente(const shapes::TQxDEtik &seite) {
  std::vector<QPointer<QWidget>> out;
  for (QWidget *c : platform::Controls(&seite))
    if (shapes::AsElement(c) != nullptr)
      out.emplace_back(c);
  return out;
}

bool WirdGedruckt(QWidget *control) {
  shapes::TQxElement *element = control != nullptr ? shapes::AsElement(control) : nullptr;
  // isHidden() ignores a merely unshown parent, so elements of a page that was never on screen
  // still count as printable.
  if (element == nullptr || platform::Tag(control) == ZellenRahmenTag || control->isHidden())
    return false;
  // Shapes answer through IstVersteckt() instead of the plain Versteckt flag.
  if (auto *shape = qobject_cast<shapes::TQxShape *>(control))
    return !shape->IstVersteckt();
  return !element->Versteckt;
}

void ZeichneElement(shapes::TQxDEtik &seite, QWidget *control, QPainter &painter,
                    const shapes::DruckerMetrik &metrik) {
  if (!WirdGedruckt(control))
    return;
  seite.SetDruckerMetrik(metrik);
  // The inner block destroys the canvas before restore() puts the painter's state back for the
  // next element.
  painter.save();
  {
    platform::TCanvas canvas(&painter);
    shapes::AsElement(control)->Draw(canvas, shapes::DrawPrint, 0, 0);
  }
  painter.restore();
}

} // namespace quivel::output
