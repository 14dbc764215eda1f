#include "shapes/editorhost.h"

#include "controls/qxedit.h"
#include "platform/gui/vclwidgets.h"
#include "platform/realcodec.h"
#include "shapes/konvert.h"

#include <QAction>
#include <QRadioButton>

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

int styleIndexOf(platform::TPenStyle style) {
  switch (style) {
  case platform::psSolid:
    return 0;
  case platform::psDash:
    return 1;
  case platform::psDot:
    return 2;
  case platform::psDashDot:
    return 3;
  case platform::psClear:
    return 4;
  default:
    return -1;
  }
}

platform::TPenStyle penStyleOfIndex(int index) {
  switch (index) {
  case 1:
    return platform::psDash;
  case 2:
    return platform::psDot;
  case 3:
    return platform::psDashDot;
  case 4:
    return platform::psClear;
  default:
    return platform::psSolid;
  }
}

namespace {

// What SetEditValue last put into an edit: the value and the text it showed for it.
constexpr const char *kGezeigterWert = "quivelGezeigterWert";
constexpr const char *kGezeigterText = "quivelGezeigterText";

} // namespace

void SetEditValue(controls::TqxEdit *edit, double value) {
  if (edit == nullptr)
    return;
  if (!edit->SetValue(platform::Extended80::fromDouble(value)) && !edit->SetValue(value))
    edit->SetValue(static_cast<int32_t>(RoundToInt(value)));
  edit->setProperty(kGezeigterWert, value);
  edit->setProperty(kGezeigterText, edit->text());
}

void SetEditValueAlsAenderung(controls::TqxEdit *edit, double value) {
  SetEditValue(edit, value);
  if (edit != nullptr)
    edit->setProperty(kGezeigterText, QVariant());
}

bool EditGeaendert(const controls::TqxEdit *edit) {
  if (edit == nullptr)
    return false;
  const QVariant text = edit->property(kGezeigterText);
  return !text.isValid() || text.toString() != edit->text();
}

void EnableControl(QWidget *control, bool on) {
  if (control != nullptr)
    control->setEnabled(on);
}

void EnableControl(QAction *action, bool on) {
  if (action != nullptr)
    action->setEnabled(on);
}

void ShowControl(QWidget *control, bool on) {
  if (control != nullptr)
    control->setVisible(on);
}

void ShowPositionUndGroesse(TMaskenEditorHost &ed, double l, double t, double r, double b) {
  SetEditValue(ed.eLinks, l);
  SetEditValue(ed.eOben, t);
  SetEditValue(ed.ebreite, r - l);
  SetEditValue(ed.eHoehe, b - t);
  ed.BasisBreite = r - l;
  ed.BasisHoehe = b - t;
  SetEditValue(ed.eMPx, l + (r - l) / 2);
  SetEditValue(ed.eMPy, t + (b - t) / 2);
  SetEditValue(ed.eBreiteProz, 100.0);
  SetEditValue(ed.eHoeheProz, 100.0);
  SetEditValue(ed.ewinkel, 0.0);
}

double GetEditValue(controls::TqxEdit *edit) {
  if (edit == nullptr)
    return 0;
  // The field shows a value rounded to its places: untouched, it gives the value it showed.
  if (!EditGeaendert(edit))
    return edit->property(kGezeigterWert).toDouble();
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

int RadioIndex(const QWidget *group) {
  if (group == nullptr)
    return 0;
  const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
  for (int i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked())
      return i;
  return buttons.isEmpty() ? group->property("ItemIndex").toInt() : 0;
}

void SetRadioIndex(QWidget *group, int index) {
  if (group == nullptr)
    return;
  const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
  if (index >= 0 && index < buttons.size())
    buttons[index]->setChecked(true);
  group->setProperty("ItemIndex", index);
}

} // namespace quivel::shapes
