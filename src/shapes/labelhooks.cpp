#include "shapes/labelhooks.h"

namespace quivel::shapes {

void LabelHooks::reset() {
  *this = LabelHooks();
}

LabelHooks &labelHooks() {
  static LabelHooks hooks;
  return hooks;
}

} // namespace quivel::shapes
