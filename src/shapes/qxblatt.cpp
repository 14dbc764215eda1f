/*
 * Runs the editing sheet of the mask editor: unit conversion, dragging, z-order, guide lines and
 * the default style for the property bar. Conversions collect the sheet's current state into
 * BlattKonvParams and leave the arithmetic to the pure functions. The z-order commands take the
 * selected element with the controls it owns, build the complete wanted order and let
 * reorderControls establish it; they rely on backdrop and outline being the two lowest controls.
 * The property bar is reached through the global MaskenEditorqv4, which may be null, and
 * SetupEigenschaften must run before ShowEigenschaften fills it.
 */
#include "shapes/qxblatt.h"

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "platform/gui/components.h"
#include "platform/gui/gradient.h"
#include "platform/gui/qtext.h"
#include "platform/gui/vclwidgets.h"
#include "platform/runtime.h"
#include "shapes/editorhost.h"
#include "shapes/printoffset.h"
#include "shapes/qxgrips.h"
#include "shapes/qximage.h"
#include "shapes/qxlineal.h"
#include "shapes/qxshape.h"
#include "shapes/selectionframe.h"
#include "shapes/shapeshooks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace quivel::shapes {

// The cast cuts off a fractional resolution. Without a primary screen 96 is assumed.
int32_t BildschirmDpi(bool horiz) {
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    return static_cast<int32_t>(horiz ? screen->logicalDotsPerInchX()
                                      : screen->logicalDotsPerInchY());
  return 96;
}

namespace {

// An element for the z-order: a shape that is no locked symbol member, or a picture.
bool isZElement(const QWidget *c) {
  if (const auto *s = qobject_cast<const TQxShape *>(c))
    return !s->Locked;
  return qobject_cast<const TQxImage *>(c) != nullptr;
}

bool isSelectedElement(const QObject *c) {
  if (const auto *s = qobject_cast<const TQxShape *>(c))
    return s->Selected;
  if (const auto *i = qobject_cast<const TQxImage *>(c))
    return i->Selected;
  return false;
}

// Puts a control onto another parent, on top there, keeping it shown or hidden.
void reparent(QWidget *c, QWidget *parent) {
  if (auto *g = qobject_cast<platform::TGraphicControl *>(c)) {
    g->setParent(parent);
    return;
  }
  // QWidget::setParent hides the widget, so its state is noted first and a visible control is
  // shown again.
  const bool shown = !c->isHidden();
  c->setParent(parent);
  if (shown)
    c->show();
}

// A status label's text, set only when it changes.
void setStatusText(QWidget *w, const QString &text) {
  // Serves three kinds of label. A null widget fails each cast and is passed over.
  if (auto *l = qobject_cast<platform::TLabel *>(w)) {
    if (l->Caption() != text)
      l->setCaption(text);
  } else if (auto *p = qobject_cast<platform::TPanel *>(w)) {
    if (p->Caption() != text)
      p->setCaption(text);
  } else if (auto *q = qobject_cast<QLabel *>(w)) {
    if (q->text() != text)
      q->setText(text);
  }
}

void caption(platform::TLabel *l) {
  if (l)
    l->setCaption(QString());
}

} // namespace

// ---- The backdrop -------------------------------------------------------------------------------

TQxPuli::TQxPuli(QWidget *parent) : platform::TShape(parent) {}

void TQxPuli::Paint() {
  platform::TShape::Paint();
  // The backdrop moves with the scroll position, so a place or size other than at the last paint
  // means that the rulers are out of date. Remembering the geometry afterwards keeps an unchanged
  // repaint from updating them again.
  if (Left() != LastLeft || Top() != LastTop || Width() != LastWidth || Height() != LastHeight)
    if (auto *blatt = qobject_cast<TQxBlatt *>(parentWidget()))
      blatt->InvalidateLineale();
  LastLeft = Left();
  LastTop = Top();
  LastWidth = Width();
  LastHeight = Height();
}

// ---- The sheet ----------------------------------------------------------------------------------

TQxBlatt::TQxBlatt(QWidget *parent) : platform::TScrollBox(parent) {
  // Elements copy these two handlers when they are bound to the sheet. The handlers capture this,
  // so such a copy may be called only while the sheet exists.
  OnKonvPix2mm = [this](int i, bool horiz, bool forpaint, bool absolut) {
    return KonvPix2mm(i, horiz, forpaint, absolut);
  };
  OnKonvmm2Pix = [this](double e, bool horiz, bool forpaint, bool absolut) {
    return Konvmm2Pix(e, horiz, forpaint, absolut);
  };
  OnDragOver = [this](QObject *sender, QObject *source, int x, int y, platform::TDragState state,
                      bool &accept) { BlattDragOver(sender, source, x, y, state, accept); };
  OnResize = [this]() { BlattResize(this); };
}

int32_t TQxBlatt::WirksameDpiX() const {
  return dpiX != 0 ? dpiX : BildschirmDpi(true);
}

int32_t TQxBlatt::WirksameDpiY() const {
  return dpiY != 0 ? dpiY : BildschirmDpi(false);
}

BlattKonvParams TQxBlatt::KonvParams() const {
  BlattKonvParams p;
  // Without an outline the origin and the paper sizes stay 0, and positions are then measured from
  // the sheet's own corner.
  if (Umriss) {
    p.UmrissLeft = Umriss->Left();
    p.UmrissTop = Umriss->Top();
    p.Papier = Umriss->Papier;
    p.FormatPapierBreite = Umriss->FormatPapierBreite;
    p.FormatPapierHoehe = Umriss->FormatPapierHoehe;
  }
  p.dpiX = dpiX;
  p.dpiY = dpiY;
  p.BildschirmDpiX = BildschirmDpi(true);
  p.BildschirmDpiY = BildschirmDpi(false);
  p.Zoom = Zoom;
  p.HorizZentriert = HorizZentriert;
  p.Rechtsbuendig = Rechtsbuendig;
  p.VertZentriert = VertZentriert;
  p.Unten = Unten;
  p.DruckVersatzH = DruckVersatzH;
  p.DruckVersatzV = DruckVersatzV;
  return p;
}

double TQxBlatt::KonvPix2mm(int32_t i, bool horiz, bool forpaint, bool absolut) const {
  BlattKonvParams p = KonvParams();
  // The printer is queried only for printer conversions. KonvParams leaves Drucker at 0, which the
  // screen branches do not read.
  if (!forpaint)
    p.Drucker = AktuelleDruckerMetrik();
  return BlattKonvPix2mm(p, i, horiz, forpaint, absolut);
}

int32_t TQxBlatt::Konvmm2Pix(double e, bool horiz, bool forpaint, bool absolut) const {
  BlattKonvParams p = KonvParams();
  if (!forpaint)
    p.Drucker = AktuelleDruckerMetrik();
  return BlattKonvmm2Pix(p, e, horiz, forpaint, absolut);
}

// ---- Dragging and the position display ----------------------------------------------------------

void TQxBlatt::BlattDragOver(QObject *Sender, QObject *Source, int X, int Y,
                             platform::TDragState State, bool &Accept) {
  (void)State;
  // Drags from any source are accepted. One that is neither grip nor element moves nothing, but
  // the position display still follows it.
  Accept = true;
  // A control on the sheet reports the mouse in its own coordinates, so its place is added. This
  // is right for direct children of the sheet, whose x and y are sheet pixels.
  if (Sender != this)
    if (auto *c = qobject_cast<QWidget *>(Sender)) {
      X += c->x();
      Y += c->y();
    }
  // (X, Y) are sheet pixels now; the position display takes them relative to the backdrop,
  // which moves with the scroll position.
  ShowPosition(X - (Untergrund ? Untergrund->x() : 0), Y - (Untergrund ? Untergrund->y() : 0));
  if (auto *grip = qobject_cast<TQxGrip *>(Source)) {
    // A grip that answers false here is not moved by the sheet.
    if (grip->FolgtUeberBlatt())
      grip->DragTo(X, Y);
  } else if (TQxElement *e = AsElement(Source)) {
    // MoveBy wants a distance: the pointer minus the grab point is the element's new corner, and
    // its present place comes off that. With the pointer at 120, the grab point at 15 and the
    // element at 100 it moves by 5.
    const QWidget *c = e->Control();
    e->MoveBy(X - e->GrabPoint.x() - c->x(), Y - e->GrabPoint.y() - c->y(), true);
  }
}

void TQxBlatt::InvalidateLineale() {
  for (QWidget *l : {LinealOben.data(), LinealLinks.data()})
    if (l)
      l->update();
}

void TQxBlatt::ShowPosition(int x, int y) {
  // Zoom 0 means "not set yet": there is no scale to measure with.
  if (Umriss == nullptr || Zoom == 0)
    return;
  // The arguments are relative to the backdrop. Adding its place gives sheet pixels, in which the
  // rulers and the outline are measured.
  const QPoint p(x + (Untergrund ? Untergrund->x() : 0), y + (Untergrund ? Untergrund->y() : 0));
  if (Umriss->Fadenkreuz)
    for (QWidget *w : {LinealOben.data(), LinealLinks.data()})
      if (auto *lineal = qobject_cast<TQxLineal *>(w))
        lineal->ShowMarker(p.x(), p.y());
  // Tested only now, so that the ruler markers follow the mouse even when the status line is
  // hidden.
  const TMaskenEditorHost *ed = MaskenEditorqv4;
  if (ed == nullptr || ed->Statuszeile == nullptr || ed->Statuszeile->isHidden())
    return;
  // Millimetres from the outline's left edge: 96 pixels at 96 dpi and zoom 200 are 96 * 25.4 * 100
  // / (96 * 200) = 12.7.
  const double mx = (p.x() - Umriss->Left()) * 25.4 * 100 / (WirksameDpiX() * Zoom);
  const double my = (p.y() - Umriss->Top()) * 25.4 * 100 / (WirksameDpiY() * Zoom);
  setStatusText(LabelX, QString::fromStdString(platform::StrFixed(mx, 7, 2)));
  setStatusText(LabelY, QString::fromStdString(platform::StrFixed(my, 7, 2)));
}

// ---- Selection and z-order ----------------------------------------------------------------------

QWidget *TQxBlatt::FindSelectedElement(QWidget *Container) {
  if (Container == nullptr)
    return nullptr;
  for (QObject *c : platform::Components(Container))
    if (isSelectedElement(c))
      return qobject_cast<QWidget *>(c);
  return nullptr;
}

// Gives the position among the sheet's controls, the order that the z-order commands work on,
// whereas FindSelectedElement goes through the components. The first selected one counts; -1 means
// none.
int TQxBlatt::IndexOfSelected() const {
  const QList<QWidget *> controls = platform::Controls(this);
  for (int i = 0; i < controls.size(); ++i)
    if (isSelectedElement(controls[i]))
      return i;
  return -1;
}

void TQxBlatt::MoveSelectedTo(QWidget *NewParent) {
  QWidget *selected = FindSelectedElement(this);
  if (TQxElement *e = AsElement(selected)) {
    e->MoveToParent(NewParent);
  } else {
    // With no single element selected, the editor's selection frame moves instead. When there is
    // no frame either, the method returns before the design is marked as changed.
    auto *frame =
        MaskenEditorqv4 ? dynamic_cast<SelectionFrame *>(MaskenEditorqv4->Markierung) : nullptr;
    if (frame == nullptr)
      return;
    frame->MoveToParent(NewParent);
  }
  if (MaskenEditorqv4)
    MaskenEditorqv4->MarkGeaendert();
}

void TQxBlatt::TakeBackControls(QWidget *Temp) {
  if (Temp == nullptr)
    return;
  // The controls return in the order they have on Temp, each on top of the one before, so their
  // order among themselves is kept.
  for (QWidget *c : platform::Controls(Temp))
    reparent(c, this);
  if (MaskenEditorqv4)
    MaskenEditorqv4->MarkGeaendert();
}

// Puts the selected element first and then the controls it owns, in their z-order, so that the
// commands move them as one block. With nothing selected, index is -1 and the list is empty.
QList<QWidget *> TQxBlatt::selectedGroup(int &index) const {
  QList<QWidget *> group;
  index = IndexOfSelected();
  if (index < 0)
    return group;
  const QList<QWidget *> controls = platform::Controls(this);
  QWidget *selected = controls[index];
  group.append(selected);
  for (QWidget *c : controls)
    if (c != selected && platform::Owner(c) == selected)
      group.append(c);
  return group;
}

void TQxBlatt::reorderControls(const QList<QWidget *> &order) {
  const QList<QWidget *> current = platform::Controls(this);
  // Controls at the bottom that already match stay where they are. When the whole order matches,
  // nothing is moved and the design is not marked as changed.
  qsizetype first = 0;
  while (first < current.size() && first < order.size() && current[first] == order[first])
    ++first;
  if (first >= order.size())
    return;
  // A control put onto a parent goes on top of it: everything from the first difference on
  // leaves the sheet and comes back in the new order.
  QWidget temp;
  // The detour through temp is needed because giving a widget the parent it already has does not
  // raise it.
  for (qsizetype i = first; i < order.size(); ++i)
    reparent(order[i], &temp);
  // Stacks the controls from bottom to top. This has to bring back everything that was put onto
  // temp, since a QWidget deletes its remaining children when it goes out of scope.
  for (qsizetype i = first; i < order.size(); ++i)
    reparent(order[i], this);
  if (MaskenEditorqv4)
    MaskenEditorqv4->MarkGeaendert();
}

void TQxBlatt::SendSelectedToBack() {
  int index = -1;
  const QList<QWidget *> group = selectedGroup(index);
  if (group.isEmpty())
    return;
  const QList<QWidget *> controls = platform::Controls(this);
  // With controls backdrop, outline, a, S, b, g, where S is selected and owns g, the new order is
  // backdrop, outline, S, g, a, b.
  QList<QWidget *> order;
  // Backdrop and outline stay at the bottom.
  for (qsizetype i = 0; i < controls.size() && i < 2; ++i)
    if (!group.contains(controls[i]))
      order.append(controls[i]);
  order.append(group);
  for (qsizetype i = 2; i < controls.size(); ++i)
    if (!group.contains(controls[i]))
      order.append(controls[i]);
  reorderControls(order);
}

void TQxBlatt::BringSelectedToFront() {
  int index = -1;
  const QList<QWidget *> group = selectedGroup(index);
  if (group.isEmpty())
    return;
  // The other controls keep their order, and the group goes on top of them.
  QList<QWidget *> order;
  for (QWidget *c : platform::Controls(this))
    if (!group.contains(c))
      order.append(c);
  order.append(group);
  reorderControls(order);
}

void TQxBlatt::SendSelectedBackward() {
  int index = -1;
  const QList<QWidget *> group = selectedGroup(index);
  if (group.isEmpty())
    return;
  const QList<QWidget *> controls = platform::Controls(this);
  // Looks downwards for the next shape or picture outside the group. Locked symbol members and
  // controls that are no elements do not count as a step of their own.
  int j = index - 1;
  while (j >= 0 && (!isZElement(controls[j]) || group.contains(controls[j])))
    --j;
  // Below index 2 lie only the backdrop and the outline, and -1 means that nothing was found: the
  // selection is already the lowest element.
  if (j < 2)
    return;
  QList<QWidget *> order;
  for (qsizetype i = 0; i < controls.size(); ++i) {
    if (group.contains(controls[i]))
      continue;
    // The control at j is not in the group, because the search passed over members, so the
    // continue above cannot skip this insertion.
    if (i == j)
      order.append(group);
    order.append(controls[i]);
  }
  reorderControls(order);
}

void TQxBlatt::BringSelectedForward() {
  int index = -1;
  const QList<QWidget *> group = selectedGroup(index);
  if (group.isEmpty())
    return;
  const QList<QWidget *> controls = platform::Controls(this);
  QWidget *above = nullptr;
  // The group's own controls may lie above the selected element and are passed over. When nothing
  // else is found, the selection is already on top.
  for (qsizetype k = index + 1; k < controls.size() && above == nullptr; ++k)
    if (isZElement(controls[k]) && !group.contains(controls[k]))
      above = controls[k];
  if (above == nullptr)
    return;
  QList<QWidget *> order;
  for (QWidget *c : controls)
    if (!group.contains(c))
      order.append(c);
  // Directly above that element and the controls it owns.
  qsizetype last = order.indexOf(above);
  // The controls owned by the element above can lie apart from it, so the highest of them counts.
  // For S, A, gA, b with gA owned by A, removing S leaves A, gA, b; last is the index of gA, and S
  // goes between gA and b.
  for (qsizetype i = 0; i < order.size(); ++i)
    if (platform::Owner(order[i]) == above)
      last = std::max(last, i);
  // Adding g to the position keeps the group's own order.
  for (qsizetype g = 0; g < group.size(); ++g)
    order.insert(last + 1 + g, group[g]);
  reorderControls(order);
}

// ---- The property bar for the defaults ----------------------------------------------------------

void TQxBlatt::SetupEigenschaften() {
  TMaskenEditorHost *ed = MaskenEditorqv4;
  if (ed == nullptr)
    return;
  // The sheet stands for the defaults here and has no place, size or angle to edit, so these
  // fields are locked while the line, fill and font fields are enabled below.
  for (QWidget *w :
       {static_cast<QWidget *>(ed->eLinks), static_cast<QWidget *>(ed->eOben),
        static_cast<QWidget *>(ed->ebreite), static_cast<QWidget *>(ed->eHoehe),
        static_cast<QWidget *>(ed->eBreiteProz), static_cast<QWidget *>(ed->eHoeheProz),
        static_cast<QWidget *>(ed->eMPx), static_cast<QWidget *>(ed->eMPy),
        static_cast<QWidget *>(ed->ewinkel), ed->btnWinkel})
    EnableControl(w, false);
  for (QWidget *w :
       {static_cast<QWidget *>(ed->eLinie), ed->btnFarbeUmriss, ed->btnFarbeVoll,
        static_cast<QWidget *>(ed->eStyle), static_cast<QWidget *>(ed->checkTransparent),
        static_cast<QWidget *>(ed->eSchriftbox), static_cast<QWidget *>(ed->eSchrifttyp),
        static_cast<QWidget *>(ed->eSGroesse), static_cast<QWidget *>(ed->lSGroesse)})
    EnableControl(w, true);
  VerbirgTextSteuerung(*ed, {.spezialTextLeeren = true, .ausrichtungVerbergen = true});
  ed->ResetGeaendert();
  // Claims the property bar for the sheet. ShowEigenschaften returns without filling anything
  // while another element is entered here.
  ed->EigenschaftsElement = this;
  // These commands act on an element, and with the sheet in the bar there is none; inserting and
  // text remain available.
  for (QAction *a : {ed->mmAusschneiden, ed->mmKopieren, ed->mmDuplizieren, ed->mmLschen,
                     ed->mmPosition, ed->mmDrehen, ed->mmHorizontalspiegeln, ed->mmVertikalspiegeln,
                     ed->mmGroesse, ed->mmNachvorne, ed->mmNachhinten, ed->mmEinsnachvorne,
                     ed->mmEinsnachhinten, ed->mmOptionen, ed->mmSymbolAufloesen})
    EnableControl(a, false);
  for (QAction *a : {ed->mmEinfgen, ed->mmText, ed->mmTextformatieren})
    EnableControl(a, true);
  for (controls::TqxBitBtn *b : {ed->btnoptionennur, ed->btnoptionennicht, ed->btnoptionenoptional})
    EnableControl(static_cast<QWidget *>(b), false);
  for (platform::TLabel *l : {ed->loptionennur, ed->loptionennicht, ed->loptionenoptional}) {
    ShowControl(l, false);
    caption(l);
  }
}

void TQxBlatt::ShowEigenschaften() {
  TMaskenEditorHost *ed = MaskenEditorqv4;
  if (ed == nullptr || ed->EigenschaftsElement != this)
    return;
  // The flag is set while the program itself fills the fields. Its earlier value is restored at
  // the end, so that a nested call does not clear it for the outer one.
  const bool wasFilling = ed->EigenschaftenFuellen;
  ed->EigenschaftenFuellen = true;
  if (ed->PanelFarbeVoll)
    ed->PanelFarbeVoll->setColor(StdFuellFarbe);
  if (ed->gradient) {
    ed->gradient->setStartColor(StdFuellFarbe);
    ed->gradient->setEndColor(StdVerlaufFarbe2);
    // The width of the gradient control itself carries StdVerlaufBreite, and ApplyEigenschaften
    // reads it back from there. Resizing this control elsewhere would change the default.
    ed->gradient->resize(StdVerlaufBreite, ed->gradient->height());
  }
  if (ed->panelFarbeUmriss)
    ed->panelFarbeUmriss->setColor(StdLinienFarbe);
  const bool clear = StdFuellStil == platform::bsClear;
  if (ed->checkTransparent)
    ed->checkTransparent->setChecked(clear);
  if (clear)
    ZeigeKeineFuellung(*ed);
  // A negative index means that the pen style has no entry in the list; the selection then stays
  // as it is.
  const int style = styleIndexOf(StdLinienStil);
  if (ed->eStyle && style >= 0)
    ed->eStyle->setCurrentIndex(style);
  SetEditValue(ed->eLinie, StdLinienBreite);
  // These fields are for display only, as ApplyEigenschaften does not read them. An outline of 100
  // x 60 mm shows its centre at 50 and 30.
  const double breite = Umriss ? Umriss->WidthMM : 0;
  const double hoehe = Umriss ? Umriss->HeightMM : 0;
  SetEditValue(ed->eLinks, 0);
  SetEditValue(ed->eOben, 0);
  SetEditValue(ed->ebreite, breite);
  SetEditValue(ed->eHoehe, hoehe);
  SetEditValue(ed->eBreiteProz, 100);
  SetEditValue(ed->eHoeheProz, 100);
  SetEditValue(ed->ewinkel, 0);
  SetEditValue(ed->eMPx, breite / 2);
  SetEditValue(ed->eMPy, hoehe / 2);
  for (controls::TqxEdit *e : {ed->eSpezial1, ed->eSpezial2, ed->eSpezial3})
    SetEditValue(e, 0);
  if (ed->checkSpezial)
    ed->checkSpezial->setChecked(false);
  SetEditValue(ed->eSGroesse, StdSchriftGroesse);
  ed->SelectSchrift(StdSchriftName);
  ed->ShowSchrifttyp(StdSchriftStil);
  ed->EigenschaftenFuellen = wasFilling;
}

void TQxBlatt::ApplyEigenschaften() {
  // EigenschaftsElement is not tested here, so the caller has to make sure that the bar is showing
  // the sheet's values; otherwise another element's values would become the defaults.
  TMaskenEditorHost *ed = MaskenEditorqv4;
  if (ed == nullptr)
    return;
  if (ed->PanelFarbeVoll)
    StdFuellFarbe = ed->PanelFarbeVoll->Color();
  if (ed->gradient) {
    StdVerlaufFarbe2 = ed->gradient->EndColor();
    StdVerlaufBreite = ed->gradient->width();
  }
  // The check box knows two states, so a default fill style can come out of here only as clear or
  // solid.
  if (ed->checkTransparent)
    StdFuellStil = ed->checkTransparent->isChecked() ? platform::bsClear : platform::bsSolid;
  if (ed->panelFarbeUmriss)
    StdLinienFarbe = ed->panelFarbeUmriss->Color();
  if (ed->eStyle)
    StdLinienStil = penStyleOfIndex(ed->eStyle->currentIndex());
  StdLinienBreite = GetEditValue(ed->eLinie);
  // With no font chosen the index is -1, and the previous default name is kept.
  if (ed->eSchriftbox && ed->eSchriftbox->currentIndex() >= 0)
    StdSchriftName = platform::fromQString(ed->eSchriftbox->currentText());
  StdSchriftStil = ed->GetSchrifttyp();
  StdSchriftGroesse = GetEditValue(ed->eSGroesse);
}

// ---- Guide lines --------------------------------------------------------------------------------

void TQxBlatt::ToggleHilfsLinien() {
  HilfsLinienSichtbar = !HilfsLinienSichtbar;
  // GuideLine is recognised by dynamic_cast, and the same object is then cast to QWidget to reach
  // its visibility.
  for (QObject *c : platform::Components(this))
    if (dynamic_cast<GuideLine *>(c) != nullptr)
      if (auto *w = qobject_cast<QWidget *>(c))
        w->setVisible(HilfsLinienSichtbar);
}

void TQxBlatt::BlattResize(QObject *Sender) {
  (void)Sender;
  for (QObject *c : platform::Components(this))
    if (dynamic_cast<GuideLine *>(c) != nullptr)
      if (auto *s = qobject_cast<TQxShape *>(c)) {
        // After a resize only the guide lines have their pixels calculated again, on both axes;
        // other elements are not touched.
        s->CalcHorzPixels();
        s->CalcVertPixels();
      }
}

void TQxBlatt::SetHilfsLinienCursor(bool Active) {
  for (QObject *c : platform::Components(this))
    if (auto *line = dynamic_cast<GuideLine *>(c))
      if (auto *g = qobject_cast<platform::TGraphicControl *>(c))
        g->setCursor(!Active                ? platform::crDefault
                     : line->IsHorizontal() ? platform::crSizeNS
                                            : platform::crSizeWE);
}

} // namespace quivel::shapes
