#include "output/seitenrender.h"

#include "platform/gui/canvas.h"
#include "platform/gui/components.h"
#include "platform/gui/vclwidgets.h"
#include "shapes/element.h"
#include "shapes/qxdetik.h"
#include "shapes/qxshape.h"

#include <QPainter>

namespace quivel::output {

namespace {

bool WirdGedruckt(QWidget *control, shapes::TQxElement *element) {
  if (platform::Tag(control) == ZellenRahmenTag || control->isHidden())
    return false;
  if (auto *shape = qobject_cast<shapes::TQxShape *>(control))
    return !shape->IstVersteckt();
  return !element->Versteckt;
}

} // namespace

void RenderSeite(shapes::TQxDEtik &seite, QPainter &painter, const shapes::DruckerMetrik &metrik) {
  seite.SetDruckerMetrik(metrik);
  painter.save();
  {
    platform::TCanvas canvas(&painter);
    for (QWidget *control : platform::Controls(&seite)) {
      shapes::TQxElement *element = shapes::AsElement(control);
      if (element != nullptr && WirdGedruckt(control, element))
        element->Draw(canvas, shapes::DrawPrint, 0, 0);
    }
  }
  painter.restore();
}

} // namespace quivel::output
