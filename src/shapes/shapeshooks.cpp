/*
 * Holds the single program-wide set of callbacks through which the shapes reach outside services,
 * and answers printer capability queries from the installed callback or, without one, from the
 * platform's printer.
 */
#include "shapes/shapeshooks.h"

#include "platform/gui/printer.h"
#include "platform/hookregistry.h"

namespace quivel::shapes {

void ShapesHooks::reset() {
  *this = ShapesHooks();
}

ShapesHooks &shapesHooks() {
  // Built on first use, so it does not depend on the initialisation order of other files.
  static ShapesHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("shapes", ShapesHooks, shapesHooks, LabelBlattMouseDown, IstDruckVorschau,
                   DruckerCanvas, DruckerMetrikHook);

namespace {

DruckerMetrik PlattformDruckerMetrik() {
  const platform::PrinterMetrics m = platform::Printer().Metrics();
  DruckerMetrik d;
  d.LogPixelsX = m.LogPixelsX;
  d.LogPixelsY = m.LogPixelsY;
  d.PhysicalWidth = m.PhysicalWidth;
  d.PhysicalHeight = m.PhysicalHeight;
  d.PrintableWidth = m.PrintableWidth;
  d.PrintableHeight = m.PrintableHeight;
  d.PhysicalOffsetX = m.PhysicalOffsetX;
  d.PhysicalOffsetY = m.PhysicalOffsetY;
  d.Querformat = m.Orientation == platform::poLandscape;
  return d;
}

} // namespace

DruckerMetrik AktuelleDruckerMetrik() {
  // Tested on every call, so installing or resetting the hook takes effect at once.
  if (shapesHooks().DruckerMetrikHook)
    return shapesHooks().DruckerMetrikHook();
  return PlattformDruckerMetrik();
}

} // namespace quivel::shapes
