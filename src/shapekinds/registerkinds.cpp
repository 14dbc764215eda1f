#include "shapekinds/registerkinds.h"

#include "shapekinds/qxcircle.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxwelle.h"
#include "shapes/elementkinds.h"

namespace quivel::shapekinds {

void RegisterAllKinds() {
  shapes::RegisterShapeKinds();
  // Each kind of this folder adds its registration here.
  RegisterRectKind();
  RegisterCircleKind();
  RegisterWelleKind();
}

} // namespace quivel::shapekinds
