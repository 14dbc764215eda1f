#include "shapes/qxshape.h"

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/conditions.h"
#include "platform/dienst.h"
#include "platform/gui/canvas.h"
#include "platform/gui/components.h"
#include "platform/gui/gradient.h"
#include "shapes/editorhost.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdetik.h"
#include "shapes/qxgrips.h"
#include "shapes/shapeshooks.h"
#include "shapes/verknuepfung.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>

#include <cmath>
#include <numbers>

namespace quivel::shapes {

namespace {

// The editor when it exists and the element is on a sheet.
TMaskenEditorHost *shapeEditorFor(const TQxShape &shape) {
  return shape.Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
}

void setEdit(controls::TqxEdit *e, double v) {
  SetEditValue(e, v);
}
double getEdit(controls::TqxEdit *e) {
  return GetEditValue(e);
}

// Brush and pen style bytes <-> the class library's styles (same order).
platform::TBrushStyle brushStyleOf(uint8_t b) {
  return static_cast<platform::TBrushStyle>(b);
}
platform::TPenStyle penStyleOf(uint8_t b) {
  return static_cast<platform::TPenStyle>(b);
}

} // namespace

// ---- Construction -------------------------------------------------------------------------------

TQxShape::TQxShape(QWidget *owner) : platform::TShape(nullptr) {
  Loading = true;
  SetBounds(0, 0, 0, 0);
  platform::setOwner(this, owner);

  BindToContainer(owner, *this);

  OnDragOver = [this](QObject *sender, QObject *source, int x, int y, platform::TDragState state,
                      bool &accept) { ShapeDragOver(sender, source, x, y, state, accept); };
  OnEndDrag = [this](QObject *sender, QObject *target, int x, int y) {
    ShapeEndDrag(sender, target, x, y);
  };
  setDragCursor(static_cast<platform::TCursor>(11)); // "KREUZ"

  setParent(owner);

  if (auto *blatt = qobject_cast<TQxBlatt *>(owner)) {
    Brush.setColor(blatt->StdFuellFarbe);
    Brush.setStyle(blatt->StdFuellStil);
    Pen.setStyle(blatt->StdLinienStil);
    Pen.setMode(blatt->StdLinienModus);
    Pen.setColor(blatt->StdLinienFarbe);
    PenWidthMM = blatt->StdLinienBreite;
  }
  Loading = false;
}

TQxShape::~TQxShape() = default;

TQxBlatt *TQxShape::Blatt() const {
  return qobject_cast<TQxBlatt *>(parentWidget());
}

TQxDEtik *TQxShape::DEtik() const {
  return qobject_cast<TQxDEtik *>(parentWidget());
}

bool TQxShape::IstVersteckt() const {
  return Versteckt || (OwnerSymbol != nullptr && OwnerSymbol->Versteckt);
}

// ---- Copy ---------------------------------------------------------------------------------------

void TQxShape::CopyFrom(const TQxShape &source) {
  NurDruckenWenn = source.NurDruckenWenn;
  NichtDruckenWenn = source.NichtDruckenWenn;
  Brush.Assign(source.Brush);
  Pen.Assign(source.Pen);
  setFont(source.font());
  RotateBy(source.Winkel);
  Anker = source.Anker;
  GrabPoint = source.GrabPoint;
  PenWidthMM = source.PenWidthMM;
  SetBounds(source.Left(), source.Top(), source.Width(), source.Height());
  PixelBox = source.PixelBox;
  setTag(source.Tag());
  Locked = source.Locked;
  FarbverlaufFarbe2 = source.FarbverlaufFarbe2;
  FarbverlaufReserve1 = source.FarbverlaufReserve1;
  FarbverlaufProzent = source.FarbverlaufProzent;
  FarbverlaufReserve2 = source.FarbverlaufReserve2;
  Farbverlauf = source.Farbverlauf;
  // Stored fields the editor has no control for travel too: a paste must not lose them.
  BoxErweitert = source.BoxErweitert;
  KarteKennz = source.KarteKennz;
  OnMouseDown = source.OnMouseDown;
  OnMouseMove = source.OnMouseMove;
  OnMouseUp = source.OnMouseUp;
  OnKonvPix2mm = source.OnKonvPix2mm;
  OnKonvmm2Pix = source.OnKonvmm2Pix;
}

TQxShape *TQxShape::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  (void)flag;
  (void)left;
  (void)top;
  auto *copy = new TQxShape(CopyOwner(*this, owner));
  copy->CopyFrom(*this);
  return copy;
}

// ---- Selection and grips
// -------------------------------------------------------------------------

void TQxShape::SetSelected(bool value) {
  if (value && MaskenEditorqv4)
    MaskenEditorqv4->SetActiveControl(nullptr);
  if (value == Selected || !isEnabled() || (Locked && !SelectOnce && value))
    return;
  if (value)
    SelectOnce = false;
  TQxBlatt *blatt = Blatt();
  if (blatt == nullptr)
    return;
  if (value) {
    // Exactly one selected element per sheet.
    // Deselecting frees grips, so the walk goes over guarded pointers taken beforehand.
    std::vector<QPointer<QWidget>> others;
    for (QWidget *c : platform::Controls(blatt))
      if (c != this && AsElement(c) != nullptr)
        others.emplace_back(c);
    for (const QPointer<QWidget> &c : others) {
      TQxElement *e = c ? AsElement(c) : nullptr;
      if (e != nullptr && e->IsSelected())
        e->SetSelected(false);
    }
  }
  Selected = value;
  if (Locked)
    Invalidate();
  else if (value)
    CreateGrips();
  else
    FreeGrips();
  if (value) {
    SetupEigenschaften();
    ShowEigenschaften();
  } else {
    blatt->SetupEigenschaften();
    blatt->ShowEigenschaften();
  }
}

void TQxShape::CreateGrips() {
  if (Blatt() == nullptr || Locked)
    return;
  // The frame lines belong to the live editor.
  if (MaskenEditorqv4 != nullptr)
    for (int nr : {11, 12, 13, 14})
      new TQxEcke(this, nr);
  for (int nr = 1; nr <= 8; ++nr)
    new TQxEcke(this, nr);
  new TQxKreuz(this);
  PlaceGrips();
  ShowGrips(true);
}

void TQxShape::PlaceGrips() {
  if (Blatt() == nullptr || Locked)
    return;
  for (QObject *c : platform::Components(this))
    if (auto *g = qobject_cast<TQxGrip *>(c))
      if (qobject_cast<TQxEcke *>(g) != nullptr || qobject_cast<TQxKreuz *>(g) != nullptr)
        g->Place();
}

void TQxShape::ShowGrips(bool value) {
  if (Blatt() == nullptr || Locked)
    return;
  for (QObject *c : platform::Components(this)) {
    auto *g = qobject_cast<TQxGrip *>(c);
    if (g == nullptr)
      continue;
    g->setEnabled(value);
    g->setVisible(value);
    if (value)
      g->Place();
  }
}

void TQxShape::FreeGrips() {
  platform::freeComponents(this);
}

// ---- Dragging -----------------------------------------------------------------------------------

void TQxShape::ShapeDragOver(QObject *Sender, QObject *Source, int X, int Y,
                             platform::TDragState State, bool &Accept) {
  (void)Sender;
  (void)State;
  TQxBlatt *blatt = Blatt();
  if (blatt == nullptr)
    return;
  if (MaskenEditorqv4)
    MaskenEditorqv4->MarkGeaendert();
  Accept = true;
  const QPoint p(X + Left(), Y + Top());
  auto *grip = qobject_cast<TQxGrip *>(Source);
  const bool eckeOderKreuz = grip != nullptr && (grip->GripArt() == TQxGrip::Art::Ecke ||
                                                 grip->GripArt() == TQxGrip::Art::Kreuz);
  if (eckeOderKreuz) {
    grip->DragTo(p.x(), p.y());
  } else if (TQxElement *e = AsElement(Source)) {
    const QWidget *c = e->Control();
    e->MoveBy(p.x() - e->GrabPoint.x() - c->x(), p.y() - e->GrabPoint.y() - c->y(), true);
  }
  const int bx = blatt->Untergrund ? blatt->Untergrund->x() : 0;
  const int by = blatt->Untergrund ? blatt->Untergrund->y() : 0;
  blatt->ShowPosition(p.x() - bx, p.y() - by);
  // The kinds' own grips (vertex, arc, placeholder); a rounding grip follows only its own
  // rectangle.
  if (grip != nullptr && !eckeOderKreuz && grip->FolgtUeberElement())
    grip->DragTo(p.x(), p.y());
}

void TQxShape::ShapeEndDrag(QObject *Sender, QObject *Target, int X, int Y) {
  (void)Sender;
  (void)Target;
  TQxBlatt *blatt = Blatt();
  if (blatt == nullptr)
    return;
  ShowGrips(true);
  blatt->EnableAutoRange();
  if (QPoint(X, Y) != mapToGlobal(GrabPoint) && MaskenEditorqv4)
    MaskenEditorqv4->SaveUndoStep();
}

// ---- Geometry -----------------------------------------------------------------------------------

void TQxShape::MoveBy(int32_t dx, int32_t dy, bool notify) {
  if (dx == 0 && dy == 0)
    return;
  double d = Pix2mm(dx, true, true, true);
  Moving = true;
  PixelBox = TPixelBox{Left(), Top(), Height(), Width()};
  // The far edge first, so that the width never becomes negative in between.
  if (d < 0) {
    SetLeftMM(GetLeftMM() + d);
    SetRightMM(GetRightMM() + d);
  } else if (d > 0) {
    SetRightMM(GetRightMM() + d);
    SetLeftMM(GetLeftMM() + d);
  }
  d = Pix2mm(dy, false, true, true);
  if (d < 0) {
    SetTopMM(GetTopMM() + d);
    SetBottomMM(GetBottomMM() + d);
  } else if (d > 0) {
    SetBottomMM(GetBottomMM() + d);
    SetTopMM(GetTopMM() + d);
  }
  Moving = false;
  ApplyPixelBounds();
  if (notify)
    ApplyVerknuepfungen(parentWidget());
}

void TQxShape::ResizeTo(int32_t x, int32_t y) {
  TQxBlatt *blatt = Blatt();
  if (blatt == nullptr)
    return;
  const int32_t e = x + (blatt->Untergrund ? blatt->Untergrund->x() : 0);
  const int32_t g = y + (blatt->Untergrund ? blatt->Untergrund->y() : 0);
  if (Anker.x() < e) {
    SetLeftMM(Pix2mm(Anker.x(), true, true, false));
    SetRightMM(Pix2mm(e, true, true, false));
  } else if (e < Anker.x()) {
    SetLeftMM(Pix2mm(e, true, true, false));
    SetRightMM(Pix2mm(Anker.x(), true, true, false));
  }
  if (Anker.y() < g) {
    SetTopMM(Pix2mm(Anker.y(), false, true, false));
    SetBottomMM(Pix2mm(g, false, true, false));
  } else if (g < Anker.y()) {
    SetTopMM(Pix2mm(g, false, true, false));
    SetBottomMM(Pix2mm(Anker.y(), false, true, false));
  }
}

void TQxShape::ApplyPixelBounds() {
  SetPixelBounds(PixelBox.Left, PixelBox.Top, PixelBox.Width, PixelBox.Height);
  ShowEigenschaften();
  if (Selected)
    PlaceGrips();
}

void TQxShape::SetPixelBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  // Damaged or extreme geometry gives huge pixel values: keep the control inside what a
  // widget can hold, so that no edge computation overflows.
  constexpr int32_t limit = QWIDGETSIZE_MAX;
  SetBounds(std::clamp(left, -limit, limit), std::clamp(top, -limit, limit),
            std::clamp(width, 0, limit), std::clamp(height, 0, limit));
}

void TQxShape::CalcHorzPixels() {
  const double left = GetLeftMM();
  const double width = GetRightMM() - left;
  PixelBox.Left = mm2Pix(true, true, false, left);
  PixelBox.Width = mm2Pix(true, true, true, width);
  if (BoxErweitert)
    PixelBox.Width = static_cast<int32_t>(std::clamp<int64_t>(
        static_cast<int64_t>(PixelBox.Width) + mm2Pix(true, true, true, width / 10), INT32_MIN,
        INT32_MAX));
  if (!Moving) {
    SetPixelBounds(PixelBox.Left, Top(), PixelBox.Width, Height());
    ShowEigenschaften();
    if (Selected)
      PlaceGrips();
  }
}

void TQxShape::CalcVertPixels() {
  const double top = GetTopMM();
  const double height = GetBottomMM() - top;
  PixelBox.Top = mm2Pix(false, true, false, top);
  PixelBox.Height = mm2Pix(false, true, true, height);
  if (BoxErweitert)
    PixelBox.Height = static_cast<int32_t>(std::clamp<int64_t>(
        static_cast<int64_t>(PixelBox.Height) + mm2Pix(false, true, true, height / 10), INT32_MIN,
        INT32_MAX));
  if (!Moving) {
    SetPixelBounds(Left(), PixelBox.Top, Width(), PixelBox.Height);
    ShowEigenschaften();
    if (Selected)
      PlaceGrips();
  }
}

void TQxShape::CalcPixels() {
  CalcVertPixels();
  CalcHorzPixels();
}

void TQxShape::SetBoundsMM(double left, double top, double right, double bottom) {
  SetLeftMM(left);
  SetTopMM(top);
  SetRightMM(right);
  SetBottomMM(bottom);
}

int32_t TQxShape::DrawPix(bool horiz, bool forPaint, bool absolut, double mm) {
  return std::clamp(mm2Pix(horiz, forPaint, absolut, mm), -DrawPixelLimit, DrawPixelLimit);
}

// ---- Hit test, painting, printing
// ----------------------------------------------------------------

bool TQxShape::HitTest(int32_t x, int32_t y) {
  if (Blatt() == nullptr)
    return false;
  try {
    // The probe starts transparent, so only what the element painted at (x, y) counts.
    QImage probe(1, 1, QImage::Format_ARGB32);
    probe.fill(Qt::transparent);
    {
      platform::TCanvas canvas(&probe);
      Draw(canvas, DrawScreen, x, y);
    }
    const QRgb px = probe.pixel(0, 0);
    if (qAlpha(px) == 0)
      return false;
    const QRgb rgb = px & 0x00FFFFFFu;
    if (rgb == (platform::toQColor(Pen.Color()).rgb() & 0x00FFFFFFu))
      return true;
    return Brush.Style() != platform::bsClear &&
           rgb == (platform::toQColor(Brush.Color()).rgb() & 0x00FFFFFFu);
  } catch (...) {
    return false;
  }
}

void TQxShape::Draw(platform::TCanvas &canvas, int mode, int32_t x, int32_t y) {
  TDrawFrame frame{.Canvas = canvas, .Mode = mode, .X = x, .Y = y};
  frame.ForPaint = mode != DrawPrint;
  frame.OwnControl = mode == DrawScreen;
  if (frame.OwnControl) {
    frame.OriginX = DrawPix(true, true, false, GetLeftMM());
    frame.OriginY = DrawPix(false, true, false, GetTopMM());
  }
  frame.PenWidth = std::max(1, DrawPix(true, frame.ForPaint, true, PenWidthMM));
  if (!DrawKind(frame) || !frame.OwnControl || AufVorschau() || !ShowsMarkerDots())
    return;
  // The marker dots have a pen of their own, one pixel wide, so that they are the same small
  // dot for every kind at every pen width: fuchsia at the top left for print conditions, red
  // at the bottom left for a link to another element.
  const auto dot = [&](platform::TColor color, int x1, int y1, int x2, int y2) {
    canvas.Pen.setWidth(1);
    canvas.Pen.setStyle(platform::psSolid);
    canvas.Pen.setMode(platform::pmCopy);
    canvas.Pen.setColor(color);
    canvas.Brush.setStyle(platform::bsSolid);
    canvas.Brush.setColor(color);
    canvas.Ellipse(x1, y1, x2, y2);
  };
  if (HasBedingungen())
    dot(platform::clFuchsia, 0, 0, 4, 4);
  if (VerknuepftMit)
    dot(platform::clRed, 0, Height() - 5, 4, Height() - 1);
}

void TQxShape::SetCanvasPen(const TDrawFrame &frame, platform::TPenStyle style) {
  platform::TCanvas &canvas = frame.Canvas;
  canvas.Pen.setWidth(frame.PenWidth);
  canvas.Pen.setStyle(style);
  canvas.Pen.setMode(Locked && Selected ? platform::pmMergePenNot : Pen.Mode());
  canvas.Pen.setColor(Pen.Color());
  canvas.Brush.setColor(Brush.Color());
  canvas.Brush.setStyle(Brush.Style());
}

void TQxShape::Paint() {
  if (AufVorschau() && IstVersteckt())
    return;
  Draw(Canvas(), DrawScreen, 0, 0);
}

void TQxShape::Print() {
  TQxDEtik *d = DEtik();
  if (d != nullptr && IstVersteckt())
    return;
  if (d != nullptr && d->Ausgabebild) {
    platform::TCanvas canvas(&*d->Ausgabebild);
    Draw(canvas, DrawPrint, 0, 0);
    return;
  }
  platform::TCanvas *printer =
      platform::Dienst(shapesHooks().DruckerCanvas, "ShapesHooks.DruckerCanvas");
  if (printer != nullptr)
    Draw(*printer, DrawPrint, 0, 0);
}

// ---- Print conditions ---------------------------------------------------------------------------

void TQxShape::EvalBedingungen() {
  if (BedingungenGeprueft)
    return;
  if (!logbook::CheckBedingungen(2, NurDruckenWenn, 2, false) && !NurDruckenWenn.empty())
    Versteckt = true;
  if (!BedingungenGeprueft)
    BedingungenGeprueft = Versteckt;
  if (logbook::CheckBedingungen(2, NichtDruckenWenn, 2, false))
    Versteckt = true;
  if (!BedingungenGeprueft)
    BedingungenGeprueft = Versteckt;
}

bool TQxShape::HasBedingungen() {
  return !NurDruckenWenn.empty() || !NichtDruckenWenn.empty();
}

// ---- Stream -------------------------------------------------------------------------------------

ShapeRecValues TQxShape::CaptureShapeRec() {
  ShapeRecValues v;
  v.PenWidthMM = PenWidthMM;
  v.BrushColor = static_cast<int32_t>(Brush.Color());
  v.PenColor = static_cast<int32_t>(Pen.Color());
  v.BrushStyle = static_cast<uint8_t>(Brush.Style());
  v.Winkel = Winkel;
  v.PenStyle = static_cast<uint8_t>(Pen.Style());
  v.LeftMM = GetLeftMM();
  v.TopMM = GetTopMM();
  v.RightMM = GetRightMM();
  v.BottomMM = GetBottomMM();
  v.NurDruckenWenn = NurDruckenWenn;
  v.NichtDruckenWenn = NichtDruckenWenn;
  v.BoxErweitert = BoxErweitert;
  v.KarteKennz = KarteKennz;
  v.FarbverlaufFarbe2 = static_cast<int32_t>(FarbverlaufFarbe2);
  v.FarbverlaufReserve1 = FarbverlaufReserve1;
  v.FarbverlaufProzent = FarbverlaufProzent;
  v.FarbverlaufReserve2 = FarbverlaufReserve2;
  v.Farbverlauf = Farbverlauf;
  v.VerknuepfungIndex = VerknuepfungIndex;
  return v;
}

void TQxShape::ApplyShapeRec(const ShapeRecValues &v, bool withEdges) {
  PenWidthMM = v.PenWidthMM;
  Brush.setColor(static_cast<platform::TColor>(v.BrushColor));
  Pen.setColor(static_cast<platform::TColor>(v.PenColor));
  Brush.setStyle(brushStyleOf(v.BrushStyle));
  Winkel = v.Winkel;
  Pen.setStyle(penStyleOf(v.PenStyle));
  if (withEdges)
    SetBoundsMM(v.LeftMM, v.TopMM, v.RightMM, v.BottomMM);
  NurDruckenWenn = v.NurDruckenWenn;
  NichtDruckenWenn = v.NichtDruckenWenn;
  BoxErweitert = v.BoxErweitert;
  KarteKennz = v.KarteKennz;
  FarbverlaufFarbe2 = static_cast<platform::TColor>(v.FarbverlaufFarbe2);
  FarbverlaufReserve1 = v.FarbverlaufReserve1;
  FarbverlaufProzent = v.FarbverlaufProzent;
  FarbverlaufReserve2 = v.FarbverlaufReserve2;
  Farbverlauf = v.Farbverlauf;
  VerknuepfungIndex = v.VerknuepfungIndex;
}

void TQxShape::WriteFields(ShapeWriter &w) {
  WriteShapeRec(w, CaptureShapeRec());
}

bool TQxShape::ReadRecord(ShapeReader &r) {
  ShapeRecValues v = CaptureShapeRec();
  const ShapeRecRead res = ReadShapeRec(r, v);
  ApplyShapeRec(v, res.edgesRead);
  if (!res.ok)
    return false;
  if (AufVorschau())
    EvalBedingungen();
  return true;
}

// ---- Parent -------------------------------------------------------------------------------------

void TQxShape::MoveToParent(QWidget *newParent) {
  TQxBlatt *blatt = Blatt();
  if (blatt == nullptr)
    return;
  QWidget *sheet = MaskenEditorqv4 && MaskenEditorqv4->Blatt
                       ? static_cast<QWidget *>(MaskenEditorqv4->Blatt)
                       : blatt;
  setParent(newParent);
  for (QWidget *c : platform::Controls(sheet))
    if (platform::Owner(c) == this)
      c->setParent(newParent);
}

// ---- Property setters -------------------------------------------------------------------------

void TQxShape::SetBrushColor(platform::TColor color) {
  Brush.setColor(color);
}
void TQxShape::SetBrushStyle(platform::TBrushStyle style) {
  Brush.setStyle(style);
}
void TQxShape::SetPenColor(platform::TColor color) {
  Pen.setColor(color);
}
void TQxShape::SetPenWidthMM(double width) {
  PenWidthMM = width;
}
void TQxShape::SetPenStyle(platform::TPenStyle style) {
  Pen.setStyle(style);
}
void TQxShape::SetKarteKennz(const std::string &kennz) {
  KarteKennz = kennz.substr(0, std::min<std::size_t>(kennz.size(), 255));
}
void TQxShape::ScalePenWidth(double factor) {
  PenWidthMM *= factor;
}
bool TQxShape::IsSelectable() {
  return isEnabled() && !Locked;
}

void TQxShape::SetText(const std::string &text) {
  text_ = text;
  Invalidate();
}

// ---- Property bar -------------------------------------------------------------------------------

void TQxShape::SetupEigenschaften() {
  TMaskenEditorHost *ed = shapeEditorFor(*this);
  if (Loading || ed == nullptr)
    return;
  const bool free = !Locked;
  for (QWidget *w :
       {static_cast<QWidget *>(ed->eLinks), static_cast<QWidget *>(ed->eOben),
        static_cast<QWidget *>(ed->ebreite), static_cast<QWidget *>(ed->eHoehe),
        static_cast<QWidget *>(ed->eBreiteProz), static_cast<QWidget *>(ed->eHoeheProz),
        static_cast<QWidget *>(ed->eMPx), static_cast<QWidget *>(ed->eMPy),
        static_cast<QWidget *>(ed->ewinkel), ed->btnWinkel, static_cast<QWidget *>(ed->eSchriftbox),
        static_cast<QWidget *>(ed->eSchrifttyp), static_cast<QWidget *>(ed->eSGroesse),
        static_cast<QWidget *>(ed->lSGroesse)})
    EnableControl(w, free);
  for (QWidget *w :
       {static_cast<QWidget *>(ed->eLinie), ed->btnFarbeUmriss, ed->btnFarbeVoll,
        static_cast<QWidget *>(ed->eStyle), static_cast<QWidget *>(ed->checkTransparent)})
    EnableControl(w, true);
  VerbirgTextSteuerung(
      *ed, {.spezialMaskeZurueck = true, .ausrichtungVerbergen = true, .feldindexVerbergen = true});
  ed->ResetGeaendert();
  ed->EigenschaftsElement = this;
  if (Locked)
    return;
  for (QAction *a :
       {ed->mmAusschneiden, ed->mmKopieren, ed->mmEinfgen, ed->mmDuplizieren, ed->mmLschen,
        ed->mmPosition, ed->mmDrehen, ed->mmHorizontalspiegeln, ed->mmVertikalspiegeln,
        ed->mmGroesse, ed->mmNachvorne, ed->mmNachhinten, ed->mmEinsnachvorne, ed->mmEinsnachhinten,
        ed->mmText, ed->mmTextformatieren, ed->mmOptionen})
    EnableControl(a, true);
  EnableControl(static_cast<QWidget *>(ed->btnoptionennur), true);
  EnableControl(static_cast<QWidget *>(ed->btnoptionennicht), true);
  EnableControl(static_cast<QWidget *>(ed->btnoptionenoptional), false);
  ShowControl(static_cast<QWidget *>(ed->loptionennur), true);
  ShowControl(static_cast<QWidget *>(ed->loptionennicht), true);
  ShowControl(static_cast<QWidget *>(ed->loptionenoptional), false);
  EnableControl(ed->mmSymbolAufloesen, false);
}

void TQxShape::ShowEigenschaften() {
  TMaskenEditorHost *ed = shapeEditorFor(*this);
  if (Loading || ed == nullptr || ed->EigenschaftsElement != this || ed->EigenschaftenFuellen)
    return;
  ed->EigenschaftenFuellen = true;
  const double l = GetLeftMM(), t = GetTopMM(), r = GetRightMM(), b = GetBottomMM();
  ShowPositionUndGroesse(*ed, l, t, r, b);

  if (ed->PanelFarbeVoll)
    ed->PanelFarbeVoll->setColor(Brush.Color());
  if (ed->gradient) {
    ed->gradient->setEndColor(Farbverlauf ? FarbverlaufFarbe2 : Brush.Color());
    ed->gradient->setStartColor(Brush.Color());
    const int panelWidth = ed->PanelFarbeVoll ? ed->PanelFarbeVoll->width() : 0;
    ed->gradient->resize(RoundToInt(panelWidth * FarbverlaufProzent / 100), ed->gradient->height());
  }
  // The fill sample is what an apply takes as the fill: the brush colour, the gradient's
  // second colour only while the gradient is on.
  if (ed->PanelFarbeVoll && Farbverlauf)
    ed->PanelFarbeVoll->setColor(FarbverlaufFarbe2);
  if (ed->panelFarbeUmriss)
    ed->panelFarbeUmriss->setColor(Pen.Color());
  const bool clear = Brush.Style() == platform::bsClear;
  if (ed->checkTransparent)
    ed->checkTransparent->setChecked(clear);
  if (clear)
    ZeigeKeineFuellung(*ed);
  // No row for the pen's style: none is shown, and an apply keeps the style.
  if (ed->eStyle)
    ed->eStyle->setCurrentIndex(styleIndexOf(Pen.Style()));
  setEdit(ed->eLinie, PenWidthMM);
  if (ed->checkSpezial)
    ed->checkSpezial->setChecked(false);
  const auto describe = [&](platform::TLabel *label, uint8_t art) {
    if (label)
      label->setCaption(QString::fromStdString(ed->DescribeBedingungen(this, art)));
  };
  describe(ed->loptionennur, 1);
  describe(ed->loptionennicht, 2);
  describe(ed->loptionenoptional, 3);
  ed->EigenschaftenFuellen = false;
}

void TQxShape::ApplyEigenschaften() {
  TMaskenEditorHost *ed = shapeEditorFor(*this);
  if (Loading || ed == nullptr || ed->EigenschaftenFuellen)
    return;
  // A clear brush shows the button face in the fill sample, not its colour: that stays unless
  // the user chose a fill.
  const bool fuellungGezeigt = Brush.Style() != platform::bsClear || ed->GeaendertFuellfarbe;
  if (fuellungGezeigt && Farbverlauf && ed->gradient)
    Brush.setColor(ed->gradient->StartColor());
  else if (fuellungGezeigt && ed->PanelFarbeVoll)
    Brush.setColor(ed->PanelFarbeVoll->Color());
  if (ed->panelFarbeUmriss)
    Pen.setColor(ed->panelFarbeUmriss->Color());
  // The box shows only clear or not: a hatched brush keeps its style until the box changes.
  if (ed->checkTransparent &&
      ed->checkTransparent->isChecked() != (Brush.Style() == platform::bsClear))
    Brush.setStyle(ed->checkTransparent->isChecked() ? platform::bsClear : platform::bsSolid);

  const double a = getEdit(ed->ewinkel) * 2 * std::numbers::pi / 360;
  if (a != 0)
    RotateBy(a);
  // The angle field holds an increment, not an absolute angle.
  ed->EigenschaftenFuellen = true;
  setEdit(ed->ewinkel, 0.0);
  ed->EigenschaftenFuellen = false;

  // A pen style the combo has no row for stays until another row is chosen.
  if (ed->eStyle && ed->eStyle->currentIndex() != styleIndexOf(Pen.Style()))
    Pen.setStyle(penStyleOfIndex(ed->eStyle->currentIndex()));
  PenWidthMM = getEdit(ed->eLinie);
  // A rotation and a geometry change are never applied in the same call.
  if (a == 0)
    ApplyPositionUndGroesse(*ed, *this);
}

void TQxShape::ShowTextColour(platform::TColor fontColor) {
  TMaskenEditorHost *ed = shapeEditorFor(*this);
  if (ed != nullptr && ed->panelFarbeUmriss)
    ed->panelFarbeUmriss->setColor(fontColor);
}

platform::TColor TQxShape::ChosenTextColour(platform::TColor fontColor) {
  TMaskenEditorHost *ed = shapeEditorFor(*this);
  return ed != nullptr && ed->panelFarbeUmriss ? ed->panelFarbeUmriss->Color() : fontColor;
}

} // namespace quivel::shapes
