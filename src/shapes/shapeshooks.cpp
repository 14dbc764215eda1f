#include "shapes/shapeshooks.h"

namespace quivel::shapes {

void ShapesHooks::reset() {
  *this = ShapesHooks();
}

ShapesHooks &shapesHooks() {
  static ShapesHooks hooks;
  return hooks;
}

} // namespace quivel::shapes
