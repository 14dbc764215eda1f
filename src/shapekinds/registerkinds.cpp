#include "shapekinds/registerkinds.h"

#include "shapekinds/qxkreuz.h"
#include "shapekinds/qxlinie.h"
#include "shapes/elementkinds.h"

namespace quivel::shapekinds {

void RegisterAllKinds() {
  shapes::RegisterShapeKinds();
  // Each kind of this folder adds its registration here.
  RegisterLineKind();
  RegisterCrossKind();
}

} // namespace quivel::shapekinds
