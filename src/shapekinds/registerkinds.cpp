/*
 * Gathers the registration calls of the element kinds in one function, the shapes' own first, then
 * one call for each kind header included here. A new kind in this folder needs both its header and
 * its call added.
 */
#include "shapekinds/registerkinds.h"

#include "shapekinds/qxcircle.h"
#include "shapekinds/qxkreuz.h"
#include "shapekinds/qxlinie.h"
#include "shapekinds/qxpheck.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxpolylinie.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxrotlab.h"
#include "shapekinds/qxspule.h"
#include "shapekinds/qxsymbol.h"
#include "shapekinds/qxtextfeld.h"
#include "shapekinds/qxwelle.h"
#include "shapes/elementkinds.h"

namespace quivel::shapekinds {

void RegisterAllKinds() {
  shapes::RegisterShapeKinds();
  RegisterLineKind();
  RegisterRectKind();
  RegisterCircleKind();
  RegisterWelleKind();
  RegisterCrossKind();
  RegisterPlatzhalterKind();
  RegisterPHEcke();
  RegisterPolyLinieKind();
  RegisterSpuleKind();
  RegisterSymbolKind();
  RegisterTextfeldKind();
  RegisterRotLabKind();
}

} // namespace quivel::shapekinds
