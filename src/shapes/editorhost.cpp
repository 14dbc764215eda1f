/*
 * Moves values between mask elements and the editor's property bar, whose controls may be nil.
 * SetEditValue notes the exact number and the text shown for it; EditGeaendert compares that text
 * with the current one, and GetEditValue returns the exact number while they agree. The font
 * helpers follow the same idea with the change flags: without a change by the user, the element's
 * own value comes back. The remaining functions hide, clear or preset groups of controls.
 */
#include "shapes/editorhost.h"

#include "controls/qxedit.h"
#include "platform/gui/gradient.h"
#include "platform/gui/qtext.h"
#include "platform/gui/vclwidgets.h"
#include "platform/realcodec.h"
#include "shapes/konvert.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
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

// Inverse of penStyleOfIndex for the rows 0 to 4. Any other style gives -1, which penStyleOfIndex
// turns into solid, so such a style does not survive the round trip.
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
// If this property is missing, the edit counts as changed and the noted value is not used.
constexpr const char *kGezeigterText = "quivelGezeigterText";

} // namespace

void SetEditValue(controls::TqxEdit *edit, double value) {
  if (edit == nullptr)
    return;
  // Tries the numeric types in turn until the edit accepts one; the rounded Int32 is the last
  // resort. An integer edit given 12.7 shows 13.
  if (!edit->SetValue(platform::Extended80::fromDouble(value)) && !edit->SetValue(value))
    edit->SetValue(static_cast<int32_t>(RoundToInt(value)));
  // The unrounded value is noted beside the text as the edit formatted it, so the text has to be
  // read after SetValue. For the 12.7 shown as 13, an untouched edit still gives 12.7.
  edit->setProperty(kGezeigterWert, value);
  edit->setProperty(kGezeigterText, edit->text());
}

// Setting an invalid QVariant removes the noted text, so it must follow SetEditValue, which writes
// it. GetEditValue then reads the number from the edit itself.
void SetEditValueAlsAenderung(controls::TqxEdit *edit, double value) {
  SetEditValue(edit, value);
  if (edit != nullptr)
    edit->setProperty(kGezeigterText, QVariant());
}

// Only the texts are compared: a user who types something and then restores the shown text has
// changed nothing. A nil edit counts as unchanged, so ApplyPositionUndGroesse leaves its edge
// alone.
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

void VerbirgTextSteuerung(TMaskenEditorHost &ed, const TextSteuerungWeg &wie) {
  for (controls::TqxEdit *e : {ed.eSpezial1, ed.eSpezial2, ed.eSpezial3}) {
    EnableControl(e, false);
    ShowControl(e, false);
    if (e == nullptr)
      continue;
    // The text noted by SetEditValue stays, so a field that showed a number counts as changed
    // until it is filled again.
    if (wie.spezialTextLeeren)
      e->setText(QString());
    // A kind that shows a count there gives the field a whole-number mask; the next element
    // finds the bar's own one.
    if (wie.spezialMaskeZurueck)
      e->SetPictureMask(TMaskenEditorHost::kSpezialMaske);
  }
  for (platform::TLabel *l : {ed.lSpezial1, ed.lSpezial2, ed.lSpezial3}) {
    if (l == nullptr)
      continue;
    if (wie.spezialCaptionsVerbergen) {
      l->setEnabled(false);
      l->setVisible(false);
    }
    l->setCaption(QString());
  }
  for (QCheckBox *c : {ed.checkSpezial, ed.CheckSpezial2})
    if (c) {
      c->setEnabled(false);
      c->setVisible(false);
      c->setText(QString());
    }
  // The list needs one common pointer type, hence the casts of the two edits to QWidget.
  for (QWidget *w : {ed.PanelText, ed.paneltextfeld, static_cast<QWidget *>(ed.eFormat), ed.eHoriz,
                     ed.eVertikal, static_cast<QWidget *>(ed.eDSNummer)}) {
    EnableControl(w, false);
    ShowControl(w, false);
  }
  ShowControl(ed.lFormat, false);
  ShowControl(ed.lDSNummer, false);
  if (wie.ausrichtungVerbergen)
    ShowControl(ed.eausrichtung, false);
  if (wie.feldindexVerbergen)
    ShowControl(ed.lFeldindex, false);
}

void ZeigeKeineFuellung(TMaskenEditorHost &ed) {
  if (ed.PanelFarbeVoll)
    ed.PanelFarbeVoll->setColor(platform::clBtnFace);
  if (ed.gradient) {
    ed.gradient->setStartColor(platform::clBtnFace);
    ed.gradient->setEndColor(platform::clBtnFace);
    // Only the width follows the panel; the gradient keeps its height.
    if (ed.PanelFarbeVoll)
      ed.gradient->resize(ed.PanelFarbeVoll->width(), ed.gradient->height());
  }
}

// A box from (10, 5) to (50, 25) shows width 40, height 20 and centre (30, 15), and 40 and 20
// become the base of the percentages. Afterwards these fields count as unchanged.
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
  // Reached when the edit does not deliver an Extended value; the integer read below comes last,
  // starting from 0.
  double d = 0;
  if (edit->GetValue(d))
    return d;
  int32_t i = 0;
  edit->GetValue(i);
  return i;
}

std::string GewaehlteSchrift(const TMaskenEditorHost &ed, const std::string &eigene) {
  if (!ed.GeaendertSchriftart || ed.eSchriftbox == nullptr || ed.eSchriftbox->currentIndex() < 0)
    return eigene;
  return platform::fromQString(ed.eSchriftbox->currentText());
}

uint8_t GewaehlterSchrifttyp(const TMaskenEditorHost &ed, uint8_t eigener) {
  if (!ed.GeaendertSchrifttyp)
    return eigener;
  constexpr uint8_t fettKursiv = 3;
  // Bits 0 and 1 come from the combo, the others from the element: stored 6 with a chosen 1 gives
  // (6 & ~3) | 1 = 5.
  return static_cast<uint8_t>((eigener & ~fettKursiv) | (ed.GetSchrifttyp() & fettKursiv));
}

int RadioIndex(const QWidget *group) {
  if (group == nullptr)
    return 0;
  // The index is the position in the order findChildren returns, so the creation order of the
  // buttons has to match the meaning of the numbers.
  const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
  for (int i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked())
      return i;
  // With buttons present but none checked, the result is 0, the same as for the first button.
  return buttons.isEmpty() ? group->property("ItemIndex").toInt() : 0;
}

void SetRadioIndex(QWidget *group, int index) {
  if (group == nullptr)
    return;
  const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
  // An index out of range leaves the checked button as it is. The property is written in any case,
  // but RadioIndex reads it only for a group without buttons.
  if (index >= 0 && index < buttons.size())
    buttons[index]->setChecked(true);
  group->setProperty("ItemIndex", index);
}

} // namespace quivel::shapes
