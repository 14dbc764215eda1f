#pragma once

// The test environment of the label design's fixtures: the data layer's (logbook_env.h), and
// on construction and destruction the label design's program-wide state as well, as at the
// program's start: the shapes', label's and pictures' hooks and the picture loader's unset, no
// element kind registered, no print offset, and missing pictures asked for. Tests that place
// elements of the real kinds use the kinds' environment above it (kinds_env.h).

#include "platform/gui/pictureloader.h"
#include "platform/hookregistry.h"
#include "shapes/elementkinds.h"
#include "shapes/labelhooks.h"
#include "shapes/printoffset.h"
#include "shapes/qximage.h"
#include "shapes/shapeshooks.h"
#include "support/logbook_env.h"

namespace quivel::test {

class ShapesEnv : public LogbookEnv {
public:
  ShapesEnv() { resetShapes(); }
  ~ShapesEnv() { resetShapes(); }

private:
  static void resetShapes() {
    platform::ResetHookStructs("shapes");
    shapes::ClearElementKinds();
    shapes::DruckVersatzH = shapes::DruckVersatzV = 0;
    shapes::BilderFragen = true;
    platform::pictureHooks().reset();
  }
};

} // namespace quivel::test
