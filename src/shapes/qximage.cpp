/*
 * Implements the picture element: it loads a picture file, lets it be moved, resized and turned on
 * the editing sheet, and draws it on screen, preview, print or a label bitmap. An unturned picture
 * is described by LeftMM, TopMM, WidthMM and HeightMM, a turned one by its four Corners, whose
 * bounding box the edge getters return. Changes go to millimetres first, then through PixelBox to
 * the control, the property bar and the grips. bild_ keeps the loaded picture and RotSource its
 * bitmap for turning, while the control's own graphic may be replaced by a turned rendering.
 */
#include "shapes/qximage.h"

#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "logbook/conditions.h"
#include "platform/dienst.h"
#include "platform/gui/canvas.h"
#include "platform/gui/components.h"
#include "platform/gui/gradient.h"
#include "platform/gui/pictureloader.h"
#include "platform/gui/qtext.h"
#include "platform/gui/stretchbitmap.h"
#include "platform/gui/vclwidgets.h"
#include "platform/hookregistry.h"
#include "shapes/editorhost.h"
#include "shapes/elementkinds.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdetik.h"
#include "shapes/qxgrips.h"
#include "shapes/shapeshooks.h"
#include "shapes/verknuepfung.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <numbers>

namespace quivel::shapes {

namespace {

// The least width or height in millimetres; it keeps extents positive, so that shiftLow and
// shiftHigh can divide by them.
constexpr double kTiny = 0.000001;
constexpr double pi = std::numbers::pi;

// The background of a turned picture on the screen: a colour no picture is likely to use, so
// that only the corners become transparent.
constexpr platform::TColor kTurnedBackground = 0xFFFEFD;
// A new bitmap's colour, which the class library takes as its transparent colour.
constexpr platform::TColor kNewBitmapColor = platform::clWhite;

// Changes ASCII letters only and is independent of the locale; Paint uses it to find the file
// extension in any case.
std::string upper(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool fileExists(const std::string &name) {
  if (name.empty())
    return false;
  // Stored names may hold backslashes, which only Windows takes as separators. Only this local
  // copy is changed, so the element keeps the name as stored.
  std::string local = name;
  std::replace(local.begin(), local.end(), '\\', '/');
  return QFileInfo::exists(platform::toQString(local));
}

// The edge shifts of a turned box, as the text element makes them: the corners scale along
// one axis with the opposite edge fixed; a moving edge stops just before the opposite one; a
// box without extent on that axis is placed at the new edge.
void shiftLow(TQxEcken &p, double TQxPunkt::*axis, double d, double v) {
  // With corners at 0, 4 and 10 and d = 5, the factor is 5/10: 0 goes to 5, 4 to 7, and 10 stays.
  // Each corner moves in proportion to its distance from the fixed high edge.
  double lo = p[0].*axis, hi = lo;
  for (const TQxPunkt &q : p) {
    lo = std::min(lo, q.*axis);
    hi = std::max(hi, q.*axis);
  }
  // A shift of the whole extent or more would collapse or mirror the box, so it is cut to just
  // under w. The value v matters only when w is 0, where no proportion exists.
  const double w = hi - lo;
  if (d > 0 && w > 0 && d >= w)
    d = w - kTiny;
  if (w > 0) {
    for (TQxPunkt &q : p)
      q.*axis += (hi - q.*axis) * d / w;
  } else {
    for (TQxPunkt &q : p)
      q.*axis = v;
  }
}
// The mirror image of shiftLow with the low edge fixed: corners at 0, 4 and 10 with d = -5 become
// 0, 2 and 5. Only a negative d can cross the opposite edge, so only that is limited.
void shiftHigh(TQxEcken &p, double TQxPunkt::*axis, double d, double v) {
  double lo = p[0].*axis, hi = lo;
  for (const TQxPunkt &q : p) {
    lo = std::min(lo, q.*axis);
    hi = std::max(hi, q.*axis);
  }
  const double w = hi - lo;
  if (d < 0 && w > 0 && -d >= w)
    d = -(w - kTiny);
  if (w > 0) {
    for (TQxPunkt &q : p)
      q.*axis += (q.*axis - lo) * d / w;
  } else {
    for (TQxPunkt &q : p)
      q.*axis = v;
  }
}

} // namespace

// ---- Replacement artwork and hooks --------------------------------------------------------------

QImage Server3Icon() {
  // LadeBild uses this picture when the file is not found, so the element still has something to
  // show on the sheet.
  QImage icon(32, 32, QImage::Format_RGB888);
  icon.fill(Qt::white);
  QPainter p(&icon);
  // A grey tower with three drive bays and a green power light.
  p.setPen(QColor(40, 40, 48));
  p.setBrush(QColor(150, 156, 168));
  p.drawRect(8, 2, 15, 27);
  p.setBrush(QColor(70, 74, 86));
  for (int y : {6, 11, 16})
    p.drawRect(11, y, 9, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 200, 60));
  p.drawEllipse(QPoint(15, 24), 2, 2);
  return icon;
}

void ImageHooks::reset() {
  *this = ImageHooks{};
}

ImageHooks &imageHooks() {
  // One instance, built at the first call and shared by all callers, so a hook set once applies to
  // each picture.
  static ImageHooks hooks;
  return hooks;
}

QUIVEL_HOOK_STRUCT("shapes", ImageHooks, imageHooks, OpenPictureDialog);

// ---- Construction -------------------------------------------------------------------------------

TQxImage::TQxImage(QWidget *owner) : platform::TImage(nullptr) {
  // The property bar methods return while this is set.
  Loading = true;
  platform::setOwner(this, owner);
  BindToContainer(owner, *this);
  setParent(owner);
  // The control follows the picture's natural size until an edge is set; the edge setters then
  // switch to stretching.
  setAutoSize(true);
  setStretch(false);
  OnEndDrag = [this](QObject *sender, QObject *target, int x, int y) {
    ImageEndDrag(sender, target, x, y);
  };
  OnDragOver = [this](QObject *sender, QObject *source, int x, int y, platform::TDragState state,
                      bool &accept) { ImageDragOver(sender, source, x, y, state, accept); };
  setDragCursor(static_cast<platform::TCursor>(11));
  // An element made from a record gets the flag back from RegisterImageKind.
  Loading = false;
}

TQxImage::~TQxImage() = default;

void TQxImage::setPixelBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  // Damaged geometry gives huge pixel values: keep the control inside what a widget can hold.
  constexpr int32_t limit = QWIDGETSIZE_MAX;
  // Positions may be negative, as a picture can lie partly outside its parent; sizes are held at 0
  // or more.
  SetBounds(std::clamp(left, -limit, limit), std::clamp(top, -limit, limit),
            std::clamp(width, 0, limit), std::clamp(height, 0, limit));
}

TMaskenEditorHost *TQxImage::editor() const {
  // Returns the editor only for a picture lying directly on an editing sheet, so pictures on other
  // parents do not touch the property bar.
  return qobject_cast<TQxBlatt *>(parentWidget()) != nullptr ? MaskenEditorqv4 : nullptr;
}

TQxImage *TQxImage::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  auto *copy = new TQxImage(CopyOwner(*this, owner));
  copy->NurDruckenWenn = NurDruckenWenn;
  copy->NichtDruckenWenn = NichtDruckenWenn;
  copy->setAutoSize(AutoSize());
  copy->setStretch(Stretch());
  copy->setFont(font());
  copy->OnKonvPix2mm = OnKonvPix2mm;
  copy->OnKonvmm2Pix = OnKonvmm2Pix;
  // This runs before geometry, Rotated, Corners and transparency are copied, because RotateBy
  // changes all of them or depends on them; the assignments below then set the final state.
  copy->RotateBy(AngleStep);
  copy->GrabPoint = GrabPoint;
  copy->SetBounds(Left(), Top(), Width(), Height());
  copy->TopMM = TopMM;
  copy->LeftMM = LeftMM;
  copy->WidthMM = WidthMM;
  copy->HeightMM = HeightMM;
  copy->setTag(Tag());
  copy->Rotated = Rotated;
  copy->BildReserve = BildReserve;
  copy->Corners = Corners;
  copy->OnMouseDown = OnMouseDown;
  copy->OnMouseMove = OnMouseMove;
  copy->OnMouseUp = OnMouseUp;
  copy->FileName = FileName;
  // Must follow RotateBy, which switches transparency on.
  copy->setTransparent(Transparent());
  copy->SetBild(bild_);
  // Must follow SetBild, which clears RotSource; taking over the converted bitmap saves the copy a
  // conversion.
  copy->RotSource = RotSource;
  // A copy is not linked.
  copy->VerknuepfungIndex = 0;
  copy->VerknuepftMit = nullptr;
  PlaceCopy(*copy, flag, left, top);
  return copy;
}

void TQxImage::SetBild(const platform::TGraphic &graphic) {
  // bild_ is kept apart from the control's graphic because Paint overwrites that graphic with a
  // turned rendering. Turning always starts from bild_, so quality is not lost turn by turn.
  bild_ = graphic;
  RotSource = QImage();
  // NaN equals no angle, so the next Paint of a turned picture renders it anew.
  LastPaintAngle = std::nan("");
  setGraphic(graphic);
}

// ---- Loading the file ---------------------------------------------------------------------------

void TQxImage::askForMissingFile() {
  // Nothing is asked when the file exists or BilderFragen is off.
  if (fileExists(FileName) || !BilderFragen)
    return;
  if (controls::AskJaNein("", "", "Bilddatei " + FileName + " nicht gefunden. Suchen?", false)) {
    std::optional<std::string> chosen;
    try {
      if (imageHooks().OpenPictureDialog) {
        chosen = imageHooks().OpenPictureDialog();
      } else {
        const QString f = QFileDialog::getOpenFileName(
            nullptr, QString(), QString(),
            QStringLiteral("Bilder (*.bmp *.jpg *.jpeg *.ico *.png *.gif *.emf *.wmf);;"
                           "Alle Dateien (*)"));
        if (!f.isEmpty())
          chosen = platform::fromQString(f);
      }
    } catch (...) {
      chosen.reset(); // the dialog's errors are swallowed
    }
    if (chosen && !chosen->empty()) {
      // The name is cut to 255 bytes, the limit ReadRecord applies when reading it back. A
      // cancelled or failed dialog leaves name and flag unchanged.
      FileName = chosen->substr(0, std::min<std::size_t>(chosen->size(), 255));
      FileChanged = true;
    }
  } else if (!controls::AskJaNein("", "",
                                  "Bei n\xE4"
                                  "chsten Bildern fragen?",
                                  false)) {
    // The literal of the question above is split after the escape because the following c is a
    // hexadecimal digit and would be read as part of it.
    BilderFragen = false;
  }
}

void TQxImage::LadeBild() {
  if (!fileExists(FileName)) {
    // FileName is left as it is, so saving the mask does not lose the reference to the missing
    // file.
    SetBild(platform::TGraphic(Server3Icon()));
    return;
  }
  std::string reason;
  const platform::TGraphic g = platform::LoadPicture(FileName, &reason);
  // An unreadable file is reported and still passed on as an empty graphic, which replaces the
  // previous picture; renderBox then draws nothing.
  if (g.Empty())
    platform::ReportPictureError(FileName, reason);
  SetBild(g);
}

// ---- Selection and grips ------------------------------------------------------------------------

void TQxImage::SetSelected(bool value) {
  // This stands before the test for an unchanged state, so the active control is dropped even when
  // the picture is already selected.
  if (value && MaskenEditorqv4)
    MaskenEditorqv4->SetActiveControl(nullptr);
  if (value == Selected || !isEnabled())
    return;
  TQxBlatt *blatt = qobject_cast<TQxBlatt *>(parentWidget());
  if (value && blatt != nullptr) {
    // The elements are collected first, since deselecting one can free its grips, which are
    // children of the same sheet. The guarded pointers skip a control that is deleted meanwhile.
    std::vector<QPointer<QWidget>> others;
    for (QWidget *c : platform::Controls(blatt))
      if (c != this && AsElement(c) != nullptr)
        others.emplace_back(c);
    for (const QPointer<QWidget> &c : others)
      if (TQxElement *e = c ? AsElement(c) : nullptr)
        e->SetSelected(false);
  }
  if (value)
    CreateGrips();
  else
    FreeGrips();
  Selected = value;
  if (value) {
    // The order matters: SetupEigenschaften makes this picture the bar's element, and
    // ShowEigenschaften fills the bar only for that element.
    SetupEigenschaften();
    ShowEigenschaften();
  } else if (blatt != nullptr) {
    // After deselecting, the bar goes back to the sheet's own properties.
    blatt->SetupEigenschaften();
    blatt->ShowEigenschaften();
  }
}

void TQxImage::CreateGrips() {
  if (qobject_cast<TQxBlatt *>(parentWidget()) == nullptr)
    return;
  // Numbers 1 to 4 are the corners and 5 to 8 the edge middles. The grips are owned by the
  // picture, which is how PlaceGrips, ShowGrips and FreeGrips find them.
  for (int nr = 1; nr <= 8; ++nr)
    new TQxEcke(this, nr);
  PlaceGrips();
  ShowGrips(true);
}

void TQxImage::PlaceGrips() {
  for (QObject *c : platform::Components(this))
    if (auto *g = qobject_cast<TQxEcke *>(c))
      g->Place();
}

void TQxImage::ShowGrips(bool value) {
  for (QObject *c : platform::Components(this))
    if (auto *g = qobject_cast<TQxEcke *>(c)) {
      g->setEnabled(value);
      g->setVisible(value);
      // Grips are placed again when shown, because the picture may have moved while they were
      // hidden.
      if (value)
        g->Place();
    }
}

void TQxImage::FreeGrips() {
  // This frees every component the picture owns, not only grips, so anything else given to it as
  // owner goes too.
  platform::freeComponents(this);
}

// ---- Dragging -----------------------------------------------------------------------------------

void TQxImage::ImageDragOver(QObject *Sender, QObject *Source, int X, int Y,
                             platform::TDragState State, bool &Accept) {
  (void)Sender;
  (void)State;
  auto *blatt = qobject_cast<TQxBlatt *>(parentWidget());
  if (blatt == nullptr)
    return;
  if (MaskenEditorqv4)
    MaskenEditorqv4->MarkGeaendert();
  Accept = true;
  // X and Y are relative to this picture; grips and elements expect sheet pixels, so its position
  // is added.
  const QPoint p(X + Left(), Y + Top());
  if (auto *grip = qobject_cast<TQxGrip *>(Source)) {
    // A grip that follows only its own rectangle, such as the rounding grip, is accepted here but
    // not moved.
    if (grip->FolgtUeberElement())
      grip->DragTo(p.x(), p.y());
  } else if (TQxElement *e = AsElement(Source)) {
    const QWidget *c = e->Control();
    // The element moves so that its grab point lies under the pointer. Pointer at x 120, grab
    // point 5, element at 100: the step is 15, and the element ends at 115.
    e->MoveBy(p.x() - e->GrabPoint.x() - c->x(), p.y() - e->GrabPoint.y() - c->y(), true);
  }
  // The position display counts from the backdrop's corner, or from the sheet's when there is no
  // backdrop.
  const int bx = blatt->Untergrund ? blatt->Untergrund->x() : 0;
  const int by = blatt->Untergrund ? blatt->Untergrund->y() : 0;
  blatt->ShowPosition(p.x() - bx, p.y() - by);
}

void TQxImage::ImageEndDrag(QObject *Sender, QObject *Target, int X, int Y) {
  (void)Sender;
  (void)Target;
  auto *blatt = qobject_cast<TQxBlatt *>(parentWidget());
  if (blatt == nullptr)
    return;
  blatt->EnableAutoRange();
  ShowGrips(true);
  if (QPoint(X, Y) != mapToGlobal(GrabPoint) && MaskenEditorqv4)
    MaskenEditorqv4->SaveUndoStep();
}

// ---- Geometry -----------------------------------------------------------------------------------

double TQxImage::GetLeftMM() {
  if (!Rotated)
    return LeftMM;
  // For a turned picture the edges are those of the box around the corners; LeftMM and its
  // companions describe the unturned form.
  return std::min({Corners[0].x, Corners[1].x, Corners[2].x, Corners[3].x});
}
double TQxImage::GetTopMM() {
  if (!Rotated)
    return TopMM;
  return std::min({Corners[0].y, Corners[1].y, Corners[2].y, Corners[3].y});
}
double TQxImage::GetRightMM() {
  if (!Rotated)
    return LeftMM + WidthMM;
  return std::max({Corners[0].x, Corners[1].x, Corners[2].x, Corners[3].x});
}
double TQxImage::GetBottomMM() {
  if (!Rotated)
    return TopMM + HeightMM;
  return std::max({Corners[0].y, Corners[1].y, Corners[2].y, Corners[3].y});
}

void TQxImage::SetLeftMM(double v) {
  // The shift is taken before LeftMM changes, since the getter would otherwise return the new
  // value for an unturned picture.
  const double d = v - GetLeftMM();
  WidthMM = LeftMM + WidthMM - v;
  LeftMM = v;
  // Written as a negation so that NaN is replaced as well as 0 and negative widths.
  if (!(WidthMM > 0))
    WidthMM = kTiny;
  // From here on the millimetres determine the size, not the picture's natural pixels.
  setAutoSize(false);
  setStretch(true);
  // The corners are scaled towards the fixed right edge. With a box from 10 to 30 and a new left
  // of 15, a corner at 20 goes to 22.5.
  if (Rotated)
    shiftLow(Corners, &TQxPunkt::x, d, v);
  calcHorzPixels();
}

void TQxImage::SetTopMM(double v) {
  const double d = v - GetTopMM();
  HeightMM = TopMM + HeightMM - v;
  TopMM = v;
  if (!(HeightMM > 0))
    HeightMM = kTiny;
  setAutoSize(false);
  setStretch(true);
  if (Rotated)
    shiftLow(Corners, &TQxPunkt::y, d, v);
  calcVertPixels();
}

void TQxImage::SetRightMM(double v) {
  const double d = v - GetRightMM();
  // The left edge stays, so it must already hold its final value when both are set, as ReadRecord
  // does.
  WidthMM = v - GetLeftMM();
  if (!(WidthMM > 0))
    WidthMM = kTiny;
  setAutoSize(false);
  setStretch(true);
  if (Rotated)
    shiftHigh(Corners, &TQxPunkt::x, d, v);
  calcHorzPixels();
}

void TQxImage::SetBottomMM(double v) {
  const double d = v - GetBottomMM();
  HeightMM = v - GetTopMM();
  if (!(HeightMM > 0))
    HeightMM = kTiny;
  setAutoSize(false);
  setStretch(true);
  if (Rotated)
    shiftHigh(Corners, &TQxPunkt::y, d, v);
  calcVertPixels();
}

void TQxImage::calcHorzPixels() {
  const double l = GetLeftMM();
  PixelBox.Left = mm2Pix(true, true, false, l);
  // The width is converted as a length of its own, and at least one pixel is kept so that a tiny
  // picture does not vanish.
  PixelBox.Width = std::max(1, mm2Pix(true, true, true, GetRightMM() - l));
  // While bounds are suspended only PixelBox is updated; MoveBy applies it once after both axes.
  if (BoundsSuspended)
    return;
  setPixelBounds(PixelBox.Left, Top(), PixelBox.Width, Height());
  ShowEigenschaften();
  if (Selected)
    PlaceGrips();
}

void TQxImage::calcVertPixels() {
  const double t = GetTopMM();
  PixelBox.Top = mm2Pix(false, true, false, t);
  PixelBox.Height = std::max(1, mm2Pix(false, true, true, GetBottomMM() - t));
  if (BoundsSuspended)
    return;
  setPixelBounds(Left(), PixelBox.Top, Width(), PixelBox.Height);
  ShowEigenschaften();
  if (Selected)
    PlaceGrips();
}

void TQxImage::MoveBy(int32_t dx, int32_t dy, bool notify) {
  if (dx == 0 && dy == 0)
    return;
  BoundsSuspended = true;
  // ApplyPixelBounds uses the whole box, so it is filled with the present bounds first; an axis
  // that does not move keeps them.
  PixelBox = TPixelBox{Left(), Top(), Height(), Width()};
  double d = Pix2mm(dx, true, true, true);
  // The edge on the side of the movement goes first, so the box grows before it shrinks. From 10
  // to 30 with d = 50, right goes to 80, then left to 60, and the width stays 20. Left first would
  // pass the right edge and cut the width to the minimum. For a turned picture the two scalings
  // together amount to a plain shift.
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
  BoundsSuspended = false;
  // Both axes take effect in one change of bounds, without an intermediate position on the screen.
  ApplyPixelBounds();
  if (notify)
    ApplyVerknuepfungen(parentWidget());
}

void TQxImage::ApplyPixelBounds() {
  setPixelBounds(PixelBox.Left, PixelBox.Top, PixelBox.Width, PixelBox.Height);
  ShowEigenschaften();
  if (Selected)
    PlaceGrips();
}

// ---- Turning ------------------------------------------------------------------------------------

void TQxImage::RotateBy(double phi) {
  AngleStep = phi;
  // The box around a turned picture has corners the picture does not cover, and these must let the
  // sheet show through.
  setTransparent(true);
  if (TMaskenEditorHost *ed = editor(); ed != nullptr && ed->checkTransparent != nullptr)
    ed->checkTransparent->setChecked(true);
  // This calls RotateBy(0) at its end, which sets AngleStep back to 0. The recursion stops there,
  // because ApplyRotation returns at once for 0.
  ApplyRotation();
  const double l = GetLeftMM(), t = GetTopMM();
  PixelBox.Left = mm2Pix(true, true, false, l);
  PixelBox.Top = mm2Pix(false, true, false, t);
  PixelBox.Width = std::max(1, mm2Pix(true, true, true, GetRightMM() - l));
  PixelBox.Height = std::max(1, mm2Pix(false, true, true, GetBottomMM() - t));
  if (BoundsSuspended)
    return;
  setPixelBounds(PixelBox.Left, PixelBox.Top, PixelBox.Width, PixelBox.Height);
  if (TMaskenEditorHost *ed = editor()) {
    // The earlier value is restored instead of false, since the turn may happen while a caller is
    // filling the bar itself.
    const bool guard = ed->EigenschaftenFuellen;
    ed->EigenschaftenFuellen = true;
    SetEditValue(ed->eLinks, l);
    SetEditValue(ed->eOben, t);
    SetEditValue(ed->ebreite, GetRightMM() - l);
    SetEditValue(ed->eHoehe, GetBottomMM() - t);
    ed->EigenschaftenFuellen = guard;
  }
  if (Selected)
    PlaceGrips();
}

void TQxImage::ApplyRotation() {
  if (AngleStep == 0)
    return;
  Rotated = true;
  // All corners at zero mean the picture was never turned, so they are taken from the unturned
  // box. Later turns continue from the corners as they are.
  const bool allZero = std::all_of(Corners.begin(), Corners.end(),
                                   [](const TQxPunkt &p) { return p.x == 0 && p.y == 0; });
  if (allZero) {
    // The order is top-left, top-right, bottom-right, bottom-left; TopEdgeAngle relies on the
    // first two being the ends of the top edge.
    Corners[0] = {LeftMM, TopMM};
    Corners[1] = {LeftMM + WidthMM, TopMM};
    Corners[2] = {LeftMM + WidthMM, TopMM + HeightMM};
    Corners[3] = {LeftMM, TopMM + HeightMM};
  }
  // The same turn as the text element's corners.
  DreheEcken(Corners, AngleStep);
  // Clears the step just applied, so that it is not applied again, and brings the pixel box up to
  // date.
  RotateBy(0);
}

double TQxImage::TopEdgeAngle() const {
  if (!Rotated)
    return 0;
  const double dx = Corners[1].x - Corners[0].x, dy = Corners[1].y - Corners[0].y;
  const double len = std::hypot(dx, dy);
  // Corners that coincide, or a length that is NaN, count as unturned.
  if (!(len > 0))
    return 0;
  // The arc cosine covers only 0 to pi, and the clamp keeps a rounding error beyond 1 from giving
  // NaN. If the top edge runs upward, the angle is taken from the full circle: an edge pointing
  // straight down gives 90 degrees, straight up 270.
  double a = std::acos(std::clamp(dx / len, -1.0, 1.0));
  if (Corners[1].y < Corners[0].y)
    a = 2 * pi - a;
  return a;
}

// ---- Drawing ------------------------------------------------------------------------------------

void TQxImage::ensureRotSource() {
  // The conversion is done once per picture; SetBild empties the result, and an empty picture
  // leaves it null, which the callers test.
  if (RotSource.isNull() && !bild_.Empty())
    RotSource = bild_.ToBitmap24();
}

QImage TQxImage::turned(int w, int h, platform::TColor background) {
  // The product is formed in 64 bits so that it cannot overflow; a size beyond the limit returns a
  // null image.
  if (int64_t{w} * h > platform::MaxStretchPixels)
    return {};
  QImage target(std::max(1, w), std::max(1, h), QImage::Format_RGB888);
  platform::TStretchBitmap sb;
  sb.Quelle = &RotSource;
  sb.Ziel = &target;
  sb.Hintergrund = background;
  // TopEdgeAngle is in radians and is passed on in degrees counted the other way round: pi / 2
  // becomes 270.
  sb.Rotate(static_cast<float>(360 - TopEdgeAngle() * 360 / (2 * pi)));
  return target;
}

void TQxImage::Paint() {
  if (!Rotated) {
    platform::TImage::Paint();
    return;
  }
  ensureRotSource();
  if (RotSource.isNull())
    return;
  // The graphic set below already has the control's pixel size, so it must not be stretched again.
  setStretch(false);
  const double a = TopEdgeAngle();
  // The same colour has to fill the background of the turn and be made transparent when drawing,
  // or the corners would appear as solid areas.
  const platform::TColor bg =
      upper(FileName).find(".BMP") == std::string::npos ? kTurnedBackground : kNewBitmapColor;
  // The negated comparison is also true for the NaN that SetBild leaves.
  if (!(a == LastPaintAngle)) {
    const QImage t = turned(width(), height(), bg);
    if (t.isNull())
      return;
    setGraphic(platform::TGraphic(t.scaled(std::max(1, width()), std::max(1, height()),
                                           Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    LastPaintAngle = a;
  }
  // Only the background of the turn is left out: a quarter turn has none, and the picture's
  // own bottom-left colour must not vanish with it.
  Canvas().Draw(0, 0, platform::WithTransparentColor(Graphic().Bitmap(), bg));
}

void TQxImage::renderBox(platform::TCanvas &canvas, bool forPaint) {
  const double l = GetLeftMM(), t = GetTopMM();
  // Everything is converted from millimetres for the target at hand, with forPaint choosing
  // between screen and print, so the control's pixel bounds play no part.
  const int32_t x = mm2Pix(true, forPaint, false, l);
  const int32_t y = mm2Pix(false, forPaint, false, t);
  const int32_t w = mm2Pix(true, forPaint, true, GetRightMM() - l);
  const int32_t h = mm2Pix(false, forPaint, true, GetBottomMM() - t);
  // Nothing sensible fits a box beyond the widget range or the stretch limit.
  if (w <= 0 || h <= 0 || std::abs(int64_t{x}) + w > QWIDGETSIZE_MAX ||
      std::abs(int64_t{y}) + h > QWIDGETSIZE_MAX || int64_t{w} * h > platform::MaxStretchPixels)
    return;
  const platform::TRect box = platform::Rect(x, y, x + w, y + h);
  if (!Rotated) {
    // Metafiles are drawn through the painter into the target box instead of going through a
    // bitmap.
    if (bild_.IsMetafile()) {
      if (QPainter *p = canvas.painter())
        bild_.Draw(*p, QRectF(x, y, w, h));
    } else if (!bild_.Empty()) {
      // Transparency applies only when it is switched on; the turned branch below always leaves
      // out its background.
      canvas.StretchDraw(box, Transparent() ? platform::WithTransparentColor(bild_.Bitmap())
                                            : bild_.Bitmap());
    }
    return;
  }
  ensureRotSource();
  if (RotSource.isNull())
    return;
  // The turned picture on a background that alone is left out (a quarter turn leaves no
  // background, and the picture's own colours must stay).
  canvas.StretchDraw(
      box, platform::WithTransparentColor(turned(w, h, kTurnedBackground), kTurnedBackground));
}

void TQxImage::Draw(platform::TCanvas &canvas, int mode, int32_t x, int32_t y) {
  (void)x;
  (void)y;
  if (!Visible())
    return;
  setAutoSize(false);
  setStretch(true);
  // The mode only selects the conversion, since position and size come from the millimetres; x and
  // y are not used.
  renderBox(canvas, mode != DrawPrint);
}

void TQxImage::Print() {
  if (!Visible())
    return;
  setAutoSize(false);
  setStretch(true);
  auto *d = qobject_cast<TQxDEtik *>(parentWidget());
  // With an output bitmap present, the area is rendered there and the printer is not used.
  if (d != nullptr && d->Ausgabebild) {
    platform::TCanvas canvas(&*d->Ausgabebild);
    renderBox(canvas, false);
    return;
  }
  // On a label area a turned picture prints only into the area's bitmap; anywhere else (the
  // editor's test print) it is turned onto the printer's canvas like any picture.
  if (Rotated && d != nullptr)
    return;
  platform::TCanvas *printer =
      platform::Dienst(shapesHooks().DruckerCanvas, "ShapesHooks.DruckerCanvas");
  // Without a printer canvas nothing is printed.
  if (printer != nullptr)
    renderBox(*printer, false);
}

// ---- Parent -------------------------------------------------------------------------------------

void TQxImage::MoveToParent(QWidget *newParent) {
  // The old parent is noted before the change, because the grips are still its children and have
  // to be found there.
  QWidget *sheet = parentWidget();
  setParent(newParent);
  if (sheet == nullptr)
    return;
  for (QWidget *c : platform::Controls(sheet))
    if (platform::Owner(c) == this)
      c->setParent(newParent);
}

// ---- Print conditions ---------------------------------------------------------------------------

void TQxImage::EvalBedingungen() {
  // An empty list does not hide the picture, whatever the check returns.
  if (!logbook::CheckBedingungen(2, NurDruckenWenn, 2, false) && !NurDruckenWenn.empty())
    Versteckt = true;
  if (logbook::CheckBedingungen(2, NichtDruckenWenn, 2, false))
    Versteckt = true;
  // Versteckt is only set here, never cleared, so a picture hidden earlier stays hidden. Draw and
  // Print both return for an invisible picture.
  if (Versteckt)
    setVisible(false);
}

// ---- Record -------------------------------------------------------------------------------------

void TQxImage::WriteFields(ShapeWriter &w) {
  w.WriteChar('I');
  // The getters are used, so a turned picture stores its bounding box here and its actual shape in
  // the corners further down.
  w.WriteMM(GetLeftMM());
  w.WriteMM(GetTopMM());
  w.WriteMM(GetRightMM());
  w.WriteMM(GetBottomMM());
  w.WriteStr(FileName);
  w.WriteBedingungen(NurDruckenWenn);
  w.WriteBedingungen(NichtDruckenWenn);
  // The version tells ReadRecord which of the fields after it exist; a new field belongs at the
  // end, with a higher number.
  w.WriteInt(15);
  w.WriteMM(AngleStep);
  w.WriteBool(Rotated);
  w.WriteBool(BildReserve);
  for (const TQxPunkt &p : Corners) {
    w.WriteMM(p.x);
    w.WriteMM(p.y);
  }
  w.WriteBool(Transparent());
  w.WriteInt(VerknuepfungIndex);
}

bool TQxImage::ReadRecord(ShapeReader &r) {
  double v = 0;
  if (!r.ReadMM(v))
    return false;
  // The edges are set in the order left, top, right, bottom, because width and height are measured
  // from the first two. On a new element Rotated is still false, so no corners are scaled.
  SetLeftMM(v);
  if (!r.ReadMM(v))
    return false;
  SetTopMM(v);
  if (!r.ReadMM(v))
    return false;
  SetRightMM(v);
  if (!r.ReadMM(v))
    return false;
  SetBottomMM(v);
  if (!r.ReadStr(FileName, 255))
    return false;
  // Only the name is settled here; the picture itself is loaded later by LadeBild.
  askForMissingFile();
  if (!r.ReadBedingungen(NurDruckenWenn) || !r.ReadBedingungen(NichtDruckenWenn))
    return false;
  int32_t version = 0;
  if (!r.ReadInt(version))
    return false;
  bool ok = true;
  // Each version adds to the one before: a version 13 record has the angle, the flags and the
  // corners, while transparency and link index keep their present values.
  if (version >= 12)
    ok = r.ReadMM(AngleStep);
  if (ok && version >= 13) {
    ok = r.ReadBool(Rotated) && r.ReadBool(BildReserve);
    // After the first failure the remaining reads are skipped, and the method returns false below.
    for (TQxPunkt &p : Corners)
      ok = ok && r.ReadMM(p.x) && r.ReadMM(p.y);
  }
  if (ok && version >= 14) {
    bool transparent = false;
    ok = r.ReadBool(transparent);
    if (ok)
      setTransparent(transparent);
  }
  if (ok && version >= 15)
    ok = r.ReadInt(VerknuepfungIndex);
  if (!ok)
    return false;
  // The edges were set while the element counted as unturned, so the pixels are calculated again
  // now that the corners are known.
  if (Rotated) {
    // The pixel box of the turned corners.
    calcHorzPixels();
    calcVertPixels();
  }
  // Conditions are evaluated only in the preview; on the editing sheet a picture stays visible
  // whatever they say.
  if (AufVorschau())
    EvalBedingungen();
  return true;
}

// ---- Property bar -------------------------------------------------------------------------------

void TQxImage::SetupEigenschaften() {
  TMaskenEditorHost *ed = editor();
  if (Loading || ed == nullptr)
    return;
  // From here on ShowEigenschaften of this picture fills the bar, and that of other elements
  // returns.
  ed->EigenschaftsElement = this;
  for (QWidget *w :
       {static_cast<QWidget *>(ed->eLinks), static_cast<QWidget *>(ed->eOben),
        static_cast<QWidget *>(ed->ebreite), static_cast<QWidget *>(ed->eHoehe),
        static_cast<QWidget *>(ed->eBreiteProz), static_cast<QWidget *>(ed->eHoeheProz),
        static_cast<QWidget *>(ed->eMPx), static_cast<QWidget *>(ed->eMPy),
        static_cast<QWidget *>(ed->ewinkel), ed->btnWinkel,
        static_cast<QWidget *>(ed->checkTransparent), static_cast<QWidget *>(ed->btnoptionennur),
        static_cast<QWidget *>(ed->btnoptionennicht)})
    EnableControl(w, true);
  for (QWidget *w : {static_cast<QWidget *>(ed->eLinie), ed->btnFarbeUmriss, ed->btnFarbeVoll,
                     static_cast<QWidget *>(ed->eStyle), static_cast<QWidget *>(ed->eSchriftbox),
                     static_cast<QWidget *>(ed->eSchrifttyp), static_cast<QWidget *>(ed->eSGroesse),
                     static_cast<QWidget *>(ed->lSGroesse), static_cast<QWidget *>(ed->eFormat),
                     ed->eHoriz, ed->eVertikal, static_cast<QWidget *>(ed->btnoptionenoptional)})
    EnableControl(w, false);
  for (QCheckBox *c : {ed->checkSpezial, ed->CheckSpezial2})
    if (c != nullptr) {
      c->setChecked(false);
      c->setEnabled(false);
      c->setText(QString());
    }
  for (QWidget *w : {ed->PanelText, ed->paneltextfeld}) {
    EnableControl(w, false);
    ShowControl(w, false);
  }
  for (QWidget *w :
       {static_cast<QWidget *>(ed->eFormat), static_cast<QWidget *>(ed->lFormat), ed->eHoriz,
        ed->eVertikal, static_cast<QWidget *>(ed->eDSNummer), static_cast<QWidget *>(ed->lDSNummer),
        static_cast<QWidget *>(ed->lFeldindex), ed->eausrichtung})
    ShowControl(w, false);
  EnableControl(static_cast<QWidget *>(ed->eDSNummer), false);
  ShowControl(static_cast<QWidget *>(ed->loptionennur), true);
  ShowControl(static_cast<QWidget *>(ed->loptionennicht), true);
  ShowControl(static_cast<QWidget *>(ed->loptionenoptional), false);
  ed->ResetGeaendert();
  for (QAction *a : {ed->mmAusschneiden, ed->mmKopieren, ed->mmEinfgen, ed->mmDuplizieren,
                     ed->mmLschen, ed->mmPosition, ed->mmGroesse, ed->mmNachvorne, ed->mmNachhinten,
                     ed->mmEinsnachvorne, ed->mmEinsnachhinten, ed->mmOptionen})
    EnableControl(a, true);
  // The menu command for turning is off, while the angle field enabled above is what
  // ApplyEigenschaften reads to turn the picture.
  for (QAction *a : {ed->mmDrehen, ed->mmText, ed->mmTextformatieren, ed->mmSymbolAufloesen})
    EnableControl(a, false);
}

void TQxImage::ShowEigenschaften() {
  TMaskenEditorHost *ed = editor();
  if (Loading || ed == nullptr || ed->EigenschaftsElement != this || ed->EigenschaftenFuellen)
    return;
  // Stops ApplyEigenschaften from taking over values while the fields are being filled.
  ed->EigenschaftenFuellen = true;
  const double l = GetLeftMM(), t = GetTopMM(), r = GetRightMM(), b = GetBottomMM();
  ShowPositionUndGroesse(*ed, l, t, r, b);
  if (ed->PanelFarbeVoll)
    ed->PanelFarbeVoll->setColor(platform::clBtnFace);
  if (ed->panelFarbeUmriss)
    ed->panelFarbeUmriss->setColor(platform::clBtnFace);
  if (ed->gradient) {
    ed->gradient->setStartColor(platform::clBtnFace);
    ed->gradient->setEndColor(platform::clBtnFace);
    if (ed->PanelFarbeVoll)
      ed->gradient->resize(ed->PanelFarbeVoll->width(), ed->gradient->height());
  }
  if (ed->checkTransparent)
    ed->checkTransparent->setChecked(Transparent());
  if (ed->eStyle)
    ed->eStyle->setCurrentIndex(4);
  SetEditValue(ed->eLinie, 0.0);
  // The number selects the condition list to describe: 1 for the only-if label, 2 for the not-if
  // label, 3 for the optional one.
  const auto describe = [&](platform::TLabel *label, uint8_t art) {
    if (label)
      label->setCaption(QString::fromStdString(ed->DescribeBedingungen(this, art)));
  };
  describe(ed->loptionennur, 1);
  describe(ed->loptionennicht, 2);
  describe(ed->loptionenoptional, 3);
  ed->EigenschaftenFuellen = false;
}

void TQxImage::ApplyEigenschaften() {
  TMaskenEditorHost *ed = editor();
  if (Loading || ed == nullptr || ed->EigenschaftenFuellen)
    return;
  if (ed->checkTransparent)
    setTransparent(ed->checkTransparent->isChecked());
  // The field holds degrees and RotateBy expects radians: 90 becomes pi / 2.
  const double phi = GetEditValue(ed->ewinkel) * 2 * pi / 360;
  if (phi != 0)
    RotateBy(phi);
  ed->EigenschaftenFuellen = true;
  // The typed angle is a step relative to the present position, so it is cleared; otherwise the
  // next apply would turn the picture again.
  SetEditValue(ed->ewinkel, 0.0);
  ed->EigenschaftenFuellen = false;
  if (phi != 0)
    return; // position and size edits of the same apply are ignored
  ApplyPositionUndGroesse(*ed, *this);
}

bool LadeBildNachLesen(TQxElement *element) {
  // Elements of other kinds, and a null pointer, give false and are left alone.
  auto *image = dynamic_cast<TQxImage *>(element);
  if (image == nullptr)
    return false;
  image->LadeBild();
  // True tells the caller that another file was chosen while reading, so the name differs from the
  // stored one.
  return image->FileChanged;
}

// ---- Registration -------------------------------------------------------------------------------

void RegisterImageKind() {
  RegisterElementKind('I', [](QWidget *container) -> TQxElement * {
    auto *image = new TQxImage(container);
    // The constructor has cleared the flag; it is set again so that the edge setters called by
    // ReadRecord do not fill the property bar.
    image->Loading = true;
    return image;
  });
}

} // namespace quivel::shapes
