/*
 * Draws an ellipse with a text set character by character along its edge, and handles that
 * element's creation, copying, property bar and record. DrawKind starts at StartWinkel and
 * searches along the ellipse for each next place, using PixToMM to turn measured font pixels into
 * the millimetres it calculates in. A new element is placed at once, while one made for a copy or
 * a record stays Loading until its fields are in. The property bar methods do nothing in that
 * state, and EigenschaftenFuellen stops filling the bar from being taken as input.
 */
#include "shapekinds/qxrotlab.h"

#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "logbook/catalogue.h"
#include "logbook/records.h"
#include "platform/gui/canvas.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "platform/gui/vclwidgets.h"
#include "platform/runtime.h"
#include "shapekinds/kinddraw.h"
#include "shapes/editorhost.h"
#include "shapes/elementkinds.h"
#include "shapes/qxblatt.h"
#include "shapes/qxlabel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quivel::shapekinds {

using namespace shapes;

namespace {

constexpr double kPi = std::numbers::pi;

// Takes off one closing bar at most: "abc|" gives "abc", "abc||" gives "abc|", and an empty text
// stays empty.
std::string ohneStrich(const std::string &s) {
  return !s.empty() && s.back() == '|' ? s.substr(0, s.size() - 1) : s;
}

void zeige(QWidget *w, bool on) {
  if (w != nullptr) {
    w->setEnabled(on);
    w->setVisible(on);
  }
}

} // namespace

// Any value above 1 counts as the largest size and gives 300.
int EMailBildDpi(uint8_t groesse) {
  return groesse == 0 ? 72 : groesse == 1 ? 150 : 300;
}

TQxRotLab::TQxRotLab(QWidget *owner, int32_t x, int32_t y) : TQxBoxShape(owner) {
  Loading = true;
  setShape(platform::stEllipse);
  SetText("Text");
  Pen.setStyle(platform::psClear);
  // Without a position the element stays Loading and takes no defaults from the sheet; CreateCopy
  // and ReadRecord bring their own values.
  if (x == NoPosition && y == NoPosition)
    return;
  if (auto *blatt = qobject_cast<TQxBlatt *>(owner)) {
    FontName = blatt->StdSchriftName;
    FontSizeMM = blatt->StdSchriftGroesse;
    FontColor = blatt->StdLinienFarbe;
  }
  PlaceAt(x, y, 0, 0);
  Loading = false;
}

// The copy is built without a position, so it is still Loading while the fields are set, and the
// pixel box is calculated only after that is cleared. A new field of this element has to be added
// here as well as in WriteFields and ReadRecord.
TQxShape *TQxRotLab::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  auto *copy = new TQxRotLab(CopyOwner(*this, owner), NoPosition, NoPosition);
  copy->CopyFrom(*this);
  copy->setShape(platform::stEllipse);
  copy->CopyBoxFrom(*this);
  copy->FontColor = FontColor;
  copy->FontSizeMM = FontSizeMM;
  copy->FontName = FontName;
  copy->FontStyle = FontStyle;
  copy->SetText(GetText());
  copy->StartWinkel = StartWinkel;
  copy->EndWinkel = EndWinkel;
  copy->EndWinkelFest = EndWinkelFest;
  copy->ZeichenWinkel = ZeichenWinkel;
  copy->Aufrecht = Aufrecht;
  // The last drawn pixel size goes along, so the copy's first drawing compares itself with the
  // size the original had.
  copy->PixBreite = PixBreite;
  copy->PixHoehe = PixHoehe;
  copy->Loading = false;
  copy->CalcPixels();
  PlaceCopy(*copy, flag, left, top);
  return copy;
}

void TQxRotLab::SetSelected(bool value) {
  const bool vorher = Selected;
  TQxShape::SetSelected(value);
  // DrawKind picks the pen mode from Selected, so a real change needs a redraw; a call that leaves
  // the value as it was causes none.
  if (Selected != vorher)
    Invalidate();
}

// A turn only moves the start of the text; the ellipse itself keeps its box. The start is brought
// back towards pi/2 to 5*pi/2 by one full turn at most: a start of pi turned by 3*pi/4 gives pi/4,
// which is below pi/2 and becomes 9*pi/4.
void TQxRotLab::RotateBy(double angle) {
  StartWinkel -= angle;
  if (StartWinkel < kPi / 2)
    StartWinkel += 2 * kPi;
  else if (StartWinkel > 5 * kPi / 2)
    StartWinkel -= 2 * kPi;
  // The turn is now held in StartWinkel, so the common angle must not carry it a second time.
  Winkel = 0;
}

// Painting and the TGetLabelPanel use the common scale. Elsewhere the resolution is that of the
// e-mail picture if the current label has an EMailArt above 0, otherwise that of the printer,
// asked separately for each direction.
double TQxRotLab::PixToMM(int32_t pixels, bool horizontal, bool forPaint) {
  if (forPaint || qobject_cast<controls::TGetLabelPanel *>(parentWidget()) != nullptr)
    return Pix2mm(pixels, horizontal, forPaint, true);
  int dpi = 0;
  const logbook::TLabelRec *label = logbook::AktLabel;
  if (label != nullptr && label->EMailArt > 0)
    dpi = EMailBildDpi(label->EMailBildGroesse);
  else
    dpi =
        platform::Printer().GetDeviceCaps(horizontal ? platform::LOGPIXELSX : platform::LOGPIXELSY);
  // At 150 dpi, 300 pixels give 50.8 mm. The lower limit of 1 prevents a division by zero when no
  // resolution is reported.
  return pixels * 25.4 / std::max(1, dpi);
}

// ---- Drawing ------------------------------------------------------------------------------------

bool TQxRotLab::DrawKind(const TDrawFrame &frame) {
  platform::TCanvas &canvas = frame.Canvas;
  const int mode = frame.Mode;
  const int32_t x = frame.X, y = frame.Y;
  const bool forPaint = frame.ForPaint;
  const int32_t w = DrawPix(true, forPaint, true, WidthMM);
  const int32_t h = DrawPix(false, forPaint, true, HeightMM);
  // A stored angle is kept as stored; only one not yet recorded follows the start angle.
  if (!EndWinkelFest && EndWinkel < StartWinkel)
    EndWinkel += 2 * kPi;
  // Off its own control the ellipse and the text sit at the element's place on the label.
  const int32_t ox = frame.OwnControl ? 0 : DrawPix(true, forPaint, false, GetLeftMM());
  const int32_t oy = frame.OwnControl ? 0 : DrawPix(false, forPaint, false, GetTopMM());

  // The pen: blue while the element is dragged; the ellipse always shows in the editor.
  canvas.Pen.setWidth(1);
  if (Dragging() || GripDrag) {
    canvas.Pen.setStyle(platform::psSolid);
    canvas.Pen.setColor(platform::clBlue);
  } else {
    canvas.Pen.setStyle(Pen.Style());
    canvas.Pen.setColor(Pen.Color());
  }
  canvas.Pen.setMode(Locked && Selected ? platform::pmMergePenNot : Pen.Mode());
  canvas.Font.setName(platform::toQString(FontName));
  canvas.Font.setStyle(static_cast<platform::TFontStyles>(FontStyle));
  canvas.Font.setColor(FontColor);
  canvas.Brush.setColor(Brush.Color());
  canvas.Brush.setStyle(Brush.Style());
  // A clear pen, the constructor's setting, would leave nothing to see on the sheet, so it becomes
  // dotted blue there. Printing keeps it clear, and a grip drag keeps the solid blue set above.
  if (Pen.Style() == platform::psClear && mode != DrawPrint && Blatt() != nullptr && !GripDrag) {
    canvas.Pen.setStyle(platform::psDot);
    canvas.Pen.setColor(platform::clBlue);
  }
  if (frame.OwnControl)
    canvas.Ellipse(-x, -y, Width() - x, Height() - y);
  else
    canvas.Ellipse(ox, oy, ox + w, oy + h);

  const std::string text = GetText();
  // Leaving before the size comparison keeps PixBreite and PixHoehe at their values from before
  // the grip drag, so the first full drawing afterwards notices the whole change.
  if (GripDrag || text.empty())
    return false;
  const double rx = WidthMM / 2, ry = HeightMM / 2;
  if (PixBreite > w || PixHoehe > h)
    Geschrumpft = true;
  if (PixBreite < w || PixHoehe < h)
    Gewachsen = true;
  PixBreite = w;
  PixHoehe = h;
  if (rx == 0 || ry == 0)
    return false;

  const int32_t fh = DrawPix(false, forPaint, true, FontSizeMM);
  {
    FontScope scope(canvas);
    scope.use(0, fh, 0);
    const int32_t th = canvas.TextHeight(QStringLiteral("X"));
    const double tx = PixToMM(th, true, forPaint), ty = PixToMM(th, false, forPaint);
    // Characters that are not upright extend outwards from their anchor, so the anchors move in by
    // one text height: with rx 20 and tx 3 they run on a half axis of 17. Upright ones hang
    // inwards from the ellipse itself.
    const double rxs = Aufrecht ? rx : rx - tx;
    const double rys = Aufrecht ? ry : ry - ty;
    const double s = ZeichenWinkel;

    // The direction of the character at phi; a negative one is taken a turn further.
    const auto richtung = [this](double phi) {
      // phi runs counter-clockwise from the right end. At the top, phi = pi/2, an upright
      // character gets direction 0, while the other kind gets pi and stands on its head with its
      // foot outwards.
      double psi = Aufrecht ? phi - kPi / 2 : phi + kPi / 2;
      if (!Aufrecht && psi < 0)
        psi += 2 * kPi;
      return psi;
    };
    std::string folge = text;
    // Places are filled counter-clockwise, but upright text reads clockwise, so its last character
    // has to be set first.
    if (Aufrecht)
      std::reverse(folge.begin(), folge.end());
    double phi = StartWinkel;
    for (std::size_t k = 0; k < folge.size(); ++k) {
      const QString c = platform::toQString(std::string(1, folge[k]));
      phi += s;
      double psi = richtung(phi);
      // The font takes its angle in tenths of a degree: pi/2 becomes 900.
      const auto e = static_cast<int32_t>(platform::Round(psi * 3600 / (2 * kPi)));
      scope.use(std::isfinite(psi) ? e : 0, fh, 0);
      const int32_t cw = canvas.TextWidth(c), ch = canvas.TextHeight(c);
      const double cwh = PixToMM(cw, true, forPaint), cwv = PixToMM(cw, false, forPaint);
      const double chh = PixToMM(ch, true, forPaint), chv = PixToMM(ch, false, forPaint);
      double ex = rxs * std::cos(phi), ey = rys * std::sin(phi);
      // ey counts upwards from the centre and pixels count downwards, hence ry - ey.
      canvas.TextOut(DrawPix(true, forPaint, true, rx + ex) + ox - x,
                     DrawPix(false, forPaint, true, ry - ey) + oy - y, c);
      if (!EndWinkelFest && !Gewachsen && !Geschrumpft && EndWinkel == 0) {
        EndWinkel = phi;
        EndWinkelFest = true;
      }
      // The last character needs no further place, and folge[k + 1] below relies on this exit.
      if (k + 1 == folge.size())
        break;

      // The next place: step along the ellipse until the next character clears this one.
      double f = 0, g = 0, nwh = 0, nwv = 0;
      if (!Aufrecht) {
        // The far end of this character's top edge, which the next one must clear.
        f = ex + cwh * std::cos(psi);
        g = ey + cwv * std::sin(psi);
      } else {
        // Upright, the next character lies on the left, so the point to clear is this one's lower
        // left corner, and the next one's width is needed to find its right edge.
        f = ex + chh * std::sin(psi);
        g = ey + chv * std::cos(psi - kPi);
        const int32_t nw = canvas.TextWidth(platform::toQString(std::string(1, folge[k + 1])));
        nwh = PixToMM(nw, true, forPaint);
        nwv = PixToMM(nw, false, forPaint);
      }
      for (;;) {
        phi += 0.01;
        psi = richtung(phi);
        ex = rxs * std::cos(phi);
        ey = rys * std::sin(phi);
        double beta = phi;
        // The side test below needs an angle within one turn. At most four turns come off, so the
        // loop also ends for a value that is not finite.
        for (int i = 0; i < 4 && beta >= 2 * kPi; ++i)
          beta -= 2 * kPi;
        // Outside one turn (or not a number at all) the search gives up a little further on.
        if (!(beta >= 0 && beta < 2 * kPi)) {
          phi += 0.5;
          break;
        }
        double v = 0;
        if (!Aufrecht) {
          // v is the height, at f, of the line along the next character's near edge, at right
          // angles to its writing direction.
          v = std::tan(psi - kPi / 2) * (f - ex) + ey;
        } else {
          const double p = ex + nwh * std::cos(psi), qq = ey + nwv * std::sin(psi);
          v = std::tan(psi + kPi / 2) * (f - p) + qq;
        }
        // Going counter-clockwise climbs on the right half and descends on the left, so the next
        // edge has passed the point when it lies above it on the right and below it on the left.
        const bool rechts = beta < kPi / 2 || beta >= 3 * kPi / 2;
        if ((rechts && g < v) || (!rechts && g > v))
          break;
      }
    }
  }
  Gewachsen = false;
  Geschrumpft = false;
  Gezeichnet = true;
  return true;
}

// ---- Property bar -------------------------------------------------------------------------------

void TQxRotLab::SetupEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr)
    return;
  TQxShape::SetupEigenschaften();
  const bool frei = !Locked;
  if (ed->checkSpezial != nullptr) {
    ed->checkSpezial->setText(QStringLiteral("Zeichen aufrecht"));
    platform::setHelpContext(ed->checkSpezial, 100010029);
  }
  zeige(ed->checkSpezial, frei);
  zeige(ed->PanelText, true);
  zeige(ed->eSpezial1, frei);
  if (ed->eSpezial1 != nullptr)
    platform::setHelpContext(ed->eSpezial1, 100010030);
  if (ed->lSpezial1 != nullptr) {
    ed->lSpezial1->setCaption(QStringLiteral("Zeichenabstand in \u00B0"));
    ed->lSpezial1->setVisible(frei);
  }
  zeige(ed->eSpezial2, false);
  if (ed->lSpezial2 != nullptr)
    ed->lSpezial2->setVisible(false);
  // Mirroring is not offered for this element.
  for (QAction *a : {ed->mmHorizontalspiegeln, ed->mmVertikalspiegeln})
    if (a != nullptr)
      a->setEnabled(false);
}

void TQxRotLab::ShowEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftsElement != this || ed->EigenschaftenFuellen)
    return;
  TQxShape::ShowEigenschaften();
  // Setting the fields below can trigger change handlers; while this is set, ApplyEigenschaften
  // returns at once and half-filled fields do not reach the element.
  ed->EigenschaftenFuellen = true;
  if (ed->eText != nullptr)
    ed->eText->setText(platform::toQString(ohneStrich(GetText())));
  SetEditValue(ed->eSGroesse, FontSizeMM);
  ed->SelectSchrift(FontName);
  ed->ShowSchrifttyp(FontStyle);
  if (ed->checkSpezial != nullptr)
    ed->checkSpezial->setChecked(Aufrecht);
  // The bar shows degrees, the field holds radians: pi/18 appears as 10.
  SetEditValue(ed->eSpezial1, ZeichenWinkel * 360 / (2 * kPi));
  ShowTextColour(FontColor);
  ed->EigenschaftenFuellen = false;
}

void TQxRotLab::ApplyEigenschaften() {
  TMaskenEditorHost *ed = Blatt() != nullptr ? MaskenEditorqv4 : nullptr;
  if (Loading || ed == nullptr || ed->EigenschaftenFuellen)
    return;
  // The line shows the text without its entry bar: unchanged, the text keeps it.
  if (ed->eText != nullptr) {
    const std::string neu = platform::fromQString(ed->eText->text());
    if (neu != ohneStrich(GetText()))
      SetText(neu);
  }
  // An angle left as shown keeps its stored radians (degrees and back are not exact).
  if (shapes::EditGeaendert(ed->eSpezial1))
    ZeichenWinkel = GetEditValue(ed->eSpezial1) * 2 * kPi / 360;
  if (ed->checkSpezial != nullptr)
    Aufrecht = ed->checkSpezial->isChecked();
  FontSizeMM = GetEditValue(ed->eSGroesse);
  FontName = GewaehlteSchrift(*ed, FontName);
  FontStyle = GewaehlterSchrifttyp(*ed, FontStyle);
  const platform::TColor color = ChosenTextColour(FontColor);
  // The pen colour is put back after the common part unless a new text colour was chosen. The
  // comparison needs the old FontColor, so that is assigned last.
  const platform::TColor pen = Pen.Color();
  TQxShape::ApplyEigenschaften();
  if (color == FontColor)
    Pen.setColor(pen);
  FontColor = color;
  ShowEigenschaften();
  Invalidate();
}

// ---- Record -------------------------------------------------------------------------------------

void TQxRotLab::WriteFields(ShapeWriter &w) {
  // ReadRecord takes the fields in exactly this order, starting after the type letter; both must
  // change together.
  w.WriteChar('O');
  w.WriteInt(static_cast<int32_t>(FontColor));
  w.WriteMM(FontSizeMM);
  w.WriteStr(FontName);
  w.WriteByte(FontStyle);
  w.WriteStr(GetText());
  w.WriteMM(StartWinkel);
  w.WriteMM(ZeichenWinkel);
  w.WriteMM(EndWinkel);
  // Stored as it stands now: a later drawing must not change what the next save writes.
  if (!w.CountOnly)
    EndWinkelFest = true;
  w.WriteBool(Aufrecht);
  w.WriteInt(15);
  TQxShape::WriteFields(w);
}

bool TQxRotLab::ReadRecord(ShapeReader &r) {
  int32_t color = 0, version = 0;
  std::string text;
  // The style byte is checked like every field: a record that ends before it fails.
  if (!r.ReadInt(color) || !r.ReadMM(FontSizeMM) || !r.ReadStr(FontName) ||
      !r.ReadByte(FontStyle) || !r.ReadStr(text) || !r.ReadMM(StartWinkel) ||
      !r.ReadMM(ZeichenWinkel) || !r.ReadMM(EndWinkel) || !r.ReadBool(Aufrecht) ||
      !r.ReadInt(version))
    return false;
  FontColor = static_cast<platform::TColor>(color);
  // The end angle from the record counts as settled, so drawing does not shift it by a turn.
  EndWinkelFest = true;
  SetText(text);
  if (!TQxShape::ReadRecord(r))
    return false;
  // Larger than an ordinary box in pixels, so the first drawing after reading counts as shrunk.
  PixBreite = 100000;
  PixHoehe = 100000;
  return true;
}

void RegisterRotLabKind() {
  // The letter must match the one WriteFields puts first. The new element is still Loading, ready
  // for ReadRecord.
  RegisterElementKind('O', [](QWidget *container) -> TQxElement * {
    return new TQxRotLab(container, NoPosition, NoPosition);
  });
}

} // namespace quivel::shapekinds
