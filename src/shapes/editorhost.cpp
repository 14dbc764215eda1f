#include "shapes/editorhost.h"

#include "platform/gui/vclwidgets.h"

namespace quivel::shapes {

void TMaskenEditorHost::ResetGeaendert() {
  GeaendertKarteKennz = GeaendertTransparent = GeaendertStiftfarbe = GeaendertFuellfarbe = false;
  GeaendertSchriftart = GeaendertSchrifttyp = GeaendertStiftstaerke = false;
  GeaendertSchriftgroesse = GeaendertStiftstil = false;
}

void TMaskenEditorHost::MarkGeaendert() {
  if (lGeandert)
    lGeandert->setCaption(QString::fromUtf8("Geändert"));
}

} // namespace quivel::shapes
