#include "shapes/editorhost.h"

#include "controls/qxedit.h"
#include "platform/gui/vclwidgets.h"
#include "platform/realcodec.h"
#include "shapes/konvert.h"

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

void SetEditValue(controls::TqxEdit *edit, double value) {
  if (edit == nullptr)
    return;
  if (edit->SetValue(platform::Extended80::fromDouble(value)) || edit->SetValue(value))
    return;
  edit->SetValue(static_cast<int32_t>(RoundToInt(value)));
}

double GetEditValue(controls::TqxEdit *edit) {
  if (edit == nullptr)
    return 0;
  platform::Extended80 e;
  if (edit->GetValue(e))
    return e.toDouble();
  double d = 0;
  if (edit->GetValue(d))
    return d;
  int32_t i = 0;
  edit->GetValue(i);
  return i;
}

} // namespace quivel::shapes
