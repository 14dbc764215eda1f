#pragma once

// The test environment of the element kinds' fixtures: the label design's (shapes_env.h) with
// every kind registered as the program's start-up registers them, and the placeholders' hooks
// unset on construction and destruction.

#include "platform/hookregistry.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/registerkinds.h"
#include "support/shapes_env.h"

namespace quivel::test {

class KindsEnv : public ShapesEnv {
public:
  KindsEnv() {
    platform::ResetHookStructs("shapekinds");
    shapekinds::RegisterAllKinds();
  }
  ~KindsEnv() { platform::ResetHookStructs("shapekinds"); }
};

} // namespace quivel::test
