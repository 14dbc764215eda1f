/*
 * Holds the one LabelHooks object of the program, built on first use and emptied by reset.
 */
#include "shapes/labelhooks.h"

#include "platform/hookregistry.h"

namespace quivel::shapes {

void LabelHooks::reset() {
  *this = LabelHooks();
}

LabelHooks &labelHooks() {
  static LabelHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("shapes", LabelHooks, labelHooks, BuildLabelVorschau, LoadLabel);

} // namespace quivel::shapes
