/*
 * Makes a set of sibling elements behave as one. The edges are the extremes of the members' edges,
 * moving an edge goes through scaleMembers, and style setters are handed on with forMembers.
 * Members come in from a record through ReadMembers or from another symbol through CopyMembers,
 * and both raise the symbol above them. CreateCopy yields a symbol without members, so CopyMembers
 * has to follow it. The Members list holds guarded pointers because the surface, not the symbol,
 * owns the elements.
 */
#include "shapekinds/qxsymbol.h"

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "platform/gui/components.h"
#include "platform/gui/vclwidgets.h"
#include "shapekinds/qxpolylinie.h"
#include "shapes/editorhost.h"
#include "shapes/elementkinds.h"
#include "shapes/qxblatt.h"
#include "shapes/qxlabel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

#include <algorithm>
#include <cstring>

namespace quivel::shapekinds {

using namespace shapes;

namespace {

// How close a scaled edge may come to the opposite one.
constexpr double kMinSpan = 0.1;

} // namespace

// Ready at once, since there is no position to wait for; RegisterSymbolKind sets Loading again for
// a symbol that is to be read.
TQxSymbol::TQxSymbol(QWidget *owner) : TQxShape(owner) {
  setShape(platform::stRectangle);
  Loading = false;
}

// Does not delete the members; that takes a call to FreeMembers.
TQxSymbol::~TQxSymbol() = default;

bool TQxSymbol::IstMitgliedBuchstabe(char letter) {
  // strchr also finds the terminating zero, so letter 0 has to be ruled out first. 'Y' is not in
  // the list, so symbols do not nest.
  return letter != 0 && std::strchr("BCLOPRSTWZ", letter) != nullptr;
}

template <typename F> void TQxSymbol::forMembers(F f) {
  // A member may go while the walk runs (a failing read, a deleted copy): guarded pointers.
  const auto list = Members;
  for (const QPointer<TQxShape> &m : list)
    if (m)
      f(*m);
}

QList<TQxShape *> TQxSymbol::GruppenMitglieder() const {
  QList<TQxShape *> out;
  for (const QPointer<TQxShape> &m : Members)
    if (m)
      out << m.data();
  return out;
}

// ---- Members ------------------------------------------------------------------------------------

void TQxSymbol::liftAboveMembers() {
  // The symbol goes up first and its components after it; the other way round it would cover its
  // own grips.
  raise();
  for (QObject *c : platform::Components(this))
    if (auto *w = qobject_cast<QWidget *>(c))
      w->raise();
}

void TQxSymbol::CopyMembers(const TQxSymbol &source, bool usePos, int32_t x, int32_t y,
                            QWidget *owner) {
  for (const QPointer<TQxShape> &m : source.Members) {
    if (!m)
      continue;
    // Each kind copies itself; the copy keeps the source member's Locked state.
    TQxShape *copy = m->CreateCopy(true, m->Left(), m->Top(), owner);
    if (copy == nullptr)
      continue;
    copy->Locked = m->Locked;
    copy->OwnerSymbol = this;
    Members << copy;
  }
  PlaceGrips();
  liftAboveMembers();
  // Placing comes last: the symbol's box is taken from its members, so before they are listed
  // there is nothing to move.
  PlaceCopy(*this, usePos, x, y);
}

void TQxSymbol::CopyGruppenMitglieder(const TQxElement &source, bool usePos, int32_t x, int32_t y,
                                      QWidget *owner) {
  if (const auto *symbol = qobject_cast<const TQxSymbol *>(source.Control()))
    CopyMembers(*symbol, usePos, x, y, owner);
}

void TQxSymbol::FreeMembers() {
  const auto list = Members;
  // The list is emptied before the deletes, so code run by a destructor finds no half-freed group.
  // Members already gone are null in the local copy, and deleting null does nothing.
  Members.clear();
  for (const QPointer<TQxShape> &m : list)
    delete m.data();
}

void TQxSymbol::ShowMembers(bool show) {
  // Disabling matters as well as hiding, because HitTest passes over disabled members.
  forMembers([show](TQxShape &m) {
    m.setEnabled(show);
    m.setVisible(show);
  });
}

// Rotatable starts true and is withdrawn by a member that is not a polyline, or at the end unless
// exactly one polyline was kept. Members read before a failure stay in the list. A count of 0
// succeeds and leaves a symbol that cannot be turned.
bool TQxSymbol::ReadMembers(int32_t count, ShapeReader &r) {
  Rotatable = true;
  int polylines = 0;
  int32_t read = 0;
  // Members live on the symbol's owner, the surface (a preview tile parents the symbol only).
  QWidget *container = qobject_cast<QWidget *>(platform::Owner(this));
  if (container == nullptr)
    container = parentWidget();
  for (; read < count; ++read) {
    if (r.Pos + 1 >= r.Size || r.Pos >= MaxStreamPos)
      break;
    char letter = 0;
    if (!r.ReadChar(letter) || !IstMitgliedBuchstabe(letter))
      break;
    const ElementFactory factory = FindElementKind(letter);
    TQxElement *e = factory ? factory(container) : nullptr;
    auto *member = dynamic_cast<TQxShape *>(e);
    if (member == nullptr) {
      delete e;
      break;
    }
    member->Locked = true;
    member->OwnerSymbol = this;
    if (!member->ReadRecord(r)) {
      delete member;
      break;
    }
    member->Loading = false;
    if (auto *poly = dynamic_cast<TQxPolyLinie *>(member)) {
      // Its record was read in full, so continue still counts it in read; otherwise the final
      // comparison would report a missing member. Three records with one such polyline give read =
      // 3 and two members.
      if (poly->PointCount() < 2) {
        delete poly; // an unfinished polyline is no member
        continue;
      }
      ++polylines;
    } else {
      Rotatable = false;
    }
    Members << member;
  }
  if (Rotatable && polylines != 1)
    Rotatable = false;
  CalcHorzPixels();
  CalcVertPixels();
  if (MaskenEditorqv4 != nullptr && Blatt() != nullptr)
    MaskenEditorqv4->MarkGeaendert();
  liftAboveMembers();
  return read >= count;
}

void TQxSymbol::ApplyRotation() {
  if (Rotatable && Winkel != 0 && Members.size() == 1 && Members.front()) {
    Members.front()->RotateBy(Winkel);
    Moving = true;
    // Each setter gets the value just read, so scaleMembers sees a shift of 0 and returns; what
    // remains is the recalculation of the pixel box from the turned member.
    SetTopMM(GetTopMM());
    SetLeftMM(GetLeftMM());
    SetRightMM(GetRightMM());
    SetBottomMM(GetBottomMM());
    Moving = false;
    ApplyPixelBounds();
  }
  Winkel = 0; // a symbol is at rest unturned, so a stored one carries angle 0
}

void TQxSymbol::RotateBy(double angle) {
  Winkel = angle;
  ApplyRotation();
}

// ---- Box ----------------------------------------------------------------------------------------

double TQxSymbol::GetLeftMM() {
  // The flag lets the first member set the value, as a start of 0 would win over positive edges in
  // std::min. Without members the result is 0.
  bool first = true;
  double v = 0;
  forMembers([&](TQxShape &m) {
    v = first ? m.GetLeftMM() : std::min(v, m.GetLeftMM());
    first = false;
  });
  return v;
}

double TQxSymbol::GetTopMM() {
  bool first = true;
  double v = 0;
  forMembers([&](TQxShape &m) {
    v = first ? m.GetTopMM() : std::min(v, m.GetTopMM());
    first = false;
  });
  return v;
}

double TQxSymbol::GetRightMM() {
  bool first = true;
  double v = 0;
  forMembers([&](TQxShape &m) {
    v = first ? m.GetRightMM() : std::max(v, m.GetRightMM());
    first = false;
  });
  return v;
}

double TQxSymbol::GetBottomMM() {
  bool first = true;
  double v = 0;
  forMembers([&](TQxShape &m) {
    v = first ? m.GetBottomMM() : std::max(v, m.GetBottomMM());
    first = false;
  });
  return v;
}

// Stretches the group with one edge fixed, each member edge moving in proportion to its distance
// from the fixed one. For a group from 10 to 30 whose left edge moves by 5, an edge at 10 goes to
// 15, one at 20 to 22.5, and one at 30 stays.
void TQxSymbol::scaleMembers(bool horiz, bool nearEdge, double x) {
  const double lo = horiz ? GetLeftMM() : GetTopMM();
  const double hi = horiz ? GetRightMM() : GetBottomMM();
  // Taken once before the loop: the extent changes as members are moved, so reading it again would
  // scale later members differently.
  const double w = hi - lo;
  // The moved edge stops 0.1 mm before the opposite one; a box no wider than that cannot
  // shrink any further.
  if (nearEdge && x > w)
    x = std::max(0.0, w - kMinSpan);
  // With w = 20 a far edge sent back by 25 gets x = -19.9; with w = 0.05 it gets 0 and nothing
  // moves.
  if (!nearEdge && x < 0 && -x > w)
    x = -std::max(0.0, w - kMinSpan);
  if (x == 0)
    return;
  const double fixed = nearEdge ? hi : lo;
  auto moved = [&](double e) {
    if (!(w > 0))
      return e + x; // no extent to scale: the members go with the edge
    return nearEdge ? e + x * (fixed - e) / w : e + x * (e - fixed) / w;
  };
  forMembers([&](TQxShape &m) {
    const bool wasMoving = m.Moving;
    m.Moving = Moving;
    const double a = horiz ? m.GetLeftMM() : m.GetTopMM();
    const double b = horiz ? m.GetRightMM() : m.GetBottomMM();
    // Both targets are worked out before either setter runs, so that setting one edge cannot
    // influence the other's target.
    const double na = moved(a), nb = moved(b);
    // Growing to the right (or down) sets the far edge first, shrinking the near one, so
    // that no member edge crosses the other on the way.
    const bool farFirst = x > 0;
    auto setNear = [&] { horiz ? m.SetLeftMM(na) : m.SetTopMM(na); };
    auto setFar = [&] { horiz ? m.SetRightMM(nb) : m.SetBottomMM(nb); };
    if (farFirst) {
      setFar();
      setNear();
    } else {
      setNear();
      setFar();
    }
    m.Moving = wasMoving;
    if (auto *text = dynamic_cast<TQxLabel *>(&m))
      text->FitTextToBox();
  });
}

void TQxSymbol::SetLeftMM(double v) {
  // The edge setters take an absolute position but scaleMembers a shift, hence the difference. The
  // pixel values are recalculated even when the shift is 0, which ApplyRotation relies on.
  scaleMembers(true, true, v - GetLeftMM());
  CalcHorzPixels();
}
void TQxSymbol::SetTopMM(double v) {
  scaleMembers(false, true, v - GetTopMM());
  CalcVertPixels();
}
void TQxSymbol::SetRightMM(double v) {
  scaleMembers(true, false, v - GetRightMM());
  CalcHorzPixels();
}
void TQxSymbol::SetBottomMM(double v) {
  scaleMembers(false, false, v - GetBottomMM());
  CalcVertPixels();
}

// Does nothing: the symbol's size follows from its members and changes through the four edge
// setters.
void TQxSymbol::ResizeTo(int32_t, int32_t) {}

void TQxSymbol::ApplyPixelBounds() {
  SetPixelBounds(PixelBox.Left, PixelBox.Top, PixelBox.Width, PixelBox.Height);
  if (Selected)
    PlaceGrips();
  forMembers([](TQxShape &m) { m.ApplyPixelBounds(); });
  ShowEigenschaften();
}

// Hits only where a member is hit, so gaps between members do not count. It is no plain query: a
// hit selects the symbol and starts a drag.
bool TQxSymbol::HitTest(int32_t x, int32_t y) {
  // (x, y) are element pixels like every kind's; the members are the symbol's siblings on the
  // sheet, so their boxes are compared in sheet pixels.
  const int32_t sx = x + Left(), sy = y + Top();
  for (const QPointer<TQxShape> &m : Members) {
    if (!m || !m->isEnabled())
      continue;
    const QRect g = m->geometry();
    // Edges included.
    if (sx < g.left() || sx > g.left() + g.width() || sy < g.top() || sy > g.top() + g.height())
      continue;
    // Each member expects its own pixels: with the symbol at 100, x = 15 is sheet pixel 115, which
    // is 5 in a member at 110.
    if (!m->HitTest(sx - g.left(), sy - g.top()))
      continue;
    SetSelected(true);
    GrabPoint = QPoint(x, y);
    ShowGrips(false);
    BeginDrag(false, -1);
    return true;
  }
  return false;
}

void TQxSymbol::MoveToParent(QWidget *newParent) {
  // Reparenting the symbol would not bring its siblings along, so they are moved explicitly.
  forMembers([newParent](TQxShape &m) { m.MoveToParent(newParent); });
  TQxShape::MoveToParent(newParent);
}

// ---- Style: passed on, the symbol's own values stay ---------------------------------------------

void TQxSymbol::SetBrushColor(platform::TColor color) {
  forMembers([color](TQxShape &m) { m.SetBrushColor(color); });
}
void TQxSymbol::SetBrushStyle(platform::TBrushStyle style) {
  forMembers([style](TQxShape &m) { m.SetBrushStyle(style); });
}
void TQxSymbol::SetPenColor(platform::TColor color) {
  forMembers([color](TQxShape &m) { m.SetPenColor(color); });
}
void TQxSymbol::SetPenWidthMM(double width) {
  forMembers([width](TQxShape &m) { m.SetPenWidthMM(width); });
}
void TQxSymbol::SetFontSize(double size) {
  forMembers([size](TQxShape &m) { m.SetFontSize(size); });
}
void TQxSymbol::SetFontName(const std::string &name) {
  forMembers([&name](TQxShape &m) { m.SetFontName(name); });
}
void TQxSymbol::SetFontStyle(uint8_t style) {
  forMembers([style](TQxShape &m) { m.SetFontStyle(style); });
}
void TQxSymbol::SetFontColor(platform::TColor color) {
  forMembers([color](TQxShape &m) { m.SetFontColor(color); });
}
void TQxSymbol::SetKarteKennz(const std::string &kennz) {
  forMembers([&kennz](TQxShape &m) { m.SetKarteKennz(kennz); });
}
void TQxSymbol::ScalePenWidth(double factor) {
  forMembers([factor](TQxShape &m) { m.ScalePenWidth(factor); });
}

// ---- Copy ---------------------------------------------------------------------------------------

TQxShape *TQxSymbol::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  (void)flag;
  (void)left;
  (void)top;
  auto *copy = new TQxSymbol(CopyOwner(*this, owner));
  copy->CopyFrom(*this);
  copy->SymbolName = SymbolName;
  copy->SymbolGruppe = SymbolGruppe;
  // Not Rotatable: a copy may be turned only once it was read again. The members come
  // with CopyMembers.
  return copy;
}

// ---- Property bar -------------------------------------------------------------------------------

void TQxSymbol::SetupEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr)
    return;
  TQxShape::SetupEigenschaften();
  for (QWidget *w :
       {static_cast<QWidget *>(ed->eLinks), static_cast<QWidget *>(ed->eOben),
        static_cast<QWidget *>(ed->ebreite), static_cast<QWidget *>(ed->eHoehe),
        static_cast<QWidget *>(ed->eBreiteProz), static_cast<QWidget *>(ed->eHoeheProz),
        static_cast<QWidget *>(ed->eLinie), static_cast<QWidget *>(ed->eMPx),
        static_cast<QWidget *>(ed->eMPy), ed->btnFarbeUmriss, ed->btnFarbeVoll,
        static_cast<QWidget *>(ed->checkTransparent), static_cast<QWidget *>(ed->eSchriftbox),
        static_cast<QWidget *>(ed->eSchrifttyp), static_cast<QWidget *>(ed->eSGroesse),
        static_cast<QWidget *>(ed->lSGroesse)})
    EnableControl(w, true);
  // The angle controls follow the condition ApplyRotation tests; on a mixed group a typed angle
  // would turn nothing and be reset to 0.
  EnableControl(static_cast<QWidget *>(ed->ewinkel), Rotatable);
  EnableControl(ed->btnWinkel, Rotatable);
  EnableControl(ed->mmDrehen, Rotatable);
  EnableControl(static_cast<QWidget *>(ed->eStyle), false);
  // Clears earlier change marks, so that ApplyEigenschaften passes on only what is changed from
  // now on.
  ed->ResetGeaendert();
  ed->EigenschaftsElement = this;
  for (QAction *a :
       {ed->mmAusschneiden, ed->mmKopieren, ed->mmEinfgen, ed->mmDuplizieren, ed->mmLschen,
        ed->mmPosition, ed->mmGroesse, ed->mmNachvorne, ed->mmNachhinten, ed->mmEinsnachvorne,
        ed->mmEinsnachhinten, ed->mmOptionen, ed->mmSymbolAufloesen})
    EnableControl(a, true);
  for (QAction *a :
       {ed->mmHorizontalspiegeln, ed->mmVertikalspiegeln, ed->mmText, ed->mmTextformatieren})
    EnableControl(a, false);
  EnableControl(static_cast<QWidget *>(ed->btnoptionennur), true);
  EnableControl(static_cast<QWidget *>(ed->btnoptionennicht), true);
  if (ed->loptionennur != nullptr)
    ed->loptionennur->setVisible(true);
  if (ed->loptionennicht != nullptr)
    ed->loptionennicht->setVisible(true);
  EnableControl(static_cast<QWidget *>(ed->btnoptionenoptional), false);
  if (ed->loptionenoptional != nullptr)
    ed->loptionenoptional->setVisible(false);
}

void TQxSymbol::ApplyEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftenFuellen)
    return;
  // The values are read before any setter runs, so nothing the setters cause in the bar alters
  // what is applied.
  const double schriftgroesse = GetEditValue(ed->eSGroesse);
  const std::string schriftart =
      ed->eSchriftbox != nullptr ? ed->eSchriftbox->currentText().toStdString() : std::string();
  const uint8_t schrifttyp = ed->GetSchrifttyp();
  const double linie = GetEditValue(ed->eLinie);
  ed->EigenschaftsElement = this;
  // Only what the operator changed reaches the members; text members take the outline colour
  // as their text colour.
  const platform::TColor fuell =
      ed->PanelFarbeVoll != nullptr ? ed->PanelFarbeVoll->Color() : platform::clWhite;
  const platform::TColor umriss =
      ed->panelFarbeUmriss != nullptr ? ed->panelFarbeUmriss->Color() : platform::clBlack;
  // The marks protect mixed groups: without them, one changed field would overwrite every member's
  // colours, fonts and line widths with what the bar happens to show.
  if (ed->GeaendertFuellfarbe)
    SetBrushColor(fuell);
  if (ed->GeaendertStiftfarbe)
    SetPenColor(umriss);
  if (ed->GeaendertTransparent && ed->checkTransparent != nullptr)
    SetBrushStyle(ed->checkTransparent->isChecked() ? platform::bsClear : platform::bsSolid);
  if (ed->GeaendertStiftstaerke)
    SetPenWidthMM(linie);
  if (ed->GeaendertSchriftgroesse)
    SetFontSize(schriftgroesse);
  if (ed->GeaendertSchriftart)
    SetFontName(schriftart);
  if (ed->GeaendertSchrifttyp)
    SetFontStyle(schrifttyp);
  if (ed->GeaendertStiftfarbe)
    SetFontColor(umriss);
  if (TQxBlatt *blatt = Blatt())
    blatt->update();
  ed->ResetGeaendert();
  TQxShape::ApplyEigenschaften();
  ShowEigenschaften();
  PlaceGrips();
}

// ---- Record -------------------------------------------------------------------------------------

void TQxSymbol::WriteFields(ShapeWriter &w) {
  w.WriteChar('Y');
  w.WriteStr(SymbolName);
  w.WriteStr(SymbolGruppe);
  // Members that write nothing (an empty text, an unfinished polyline) are not counted, so
  // that N names the records that follow.
  int32_t n = 0;
  for (const QPointer<TQxShape> &m : Members) {
    if (!m)
      continue;
    // A trial run for each member: the writer starts at position 1, so a position beyond 1
    // afterwards means the member wrote something. With three members, one of them an empty text,
    // n becomes 2.
    ShapeWriter count({}, 1, true);
    m->WriteRecord(count);
    if (count.Pos > 1)
      ++n;
  }
  w.WriteInt(n);
  for (const QPointer<TQxShape> &m : Members)
    if (m)
      m->WriteRecord(w);
  w.WriteInt(15);
  TQxShape::WriteFields(w);
}

// The letter 'Y' has already been consumed by the loader, just as ReadMembers consumes a member's
// letter before calling its ReadRecord.
bool TQxSymbol::ReadRecord(ShapeReader &r) {
  int32_t n = 0;
  if (!r.ReadStr(SymbolName) || !r.ReadStr(SymbolGruppe) || !r.ReadInt(n))
    return false;
  // Fewer members than announced means the bytes that follow are no longer this record's.
  if (!ReadMembers(n, r))
    return false;
  int32_t version = 0;
  if (!r.ReadInt(version))
    return false;
  return TQxShape::ReadRecord(r);
}

void RegisterSymbolKind() {
  RegisterElementKind('Y', [](QWidget *container) -> TQxElement * {
    auto *s = new TQxSymbol(container);
    s->Loading = true; // until the loader has read it
    return s;
  });
}

} // namespace quivel::shapekinds
