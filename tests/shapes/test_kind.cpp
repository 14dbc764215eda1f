/*
 * Keeps a box as four edges in mm and turns them into pixels in two ways: each edge setter
 * recalculates its own axis, and drawing converts the edges afresh unless the widget itself is the
 * box. The write and read methods must keep the same field order, and the kind letter has to be
 * consumed before the read method starts.
 */
#include "test_kind.h"

#include "platform/gui/canvas.h"

namespace quivel::shapes::test {

TTestShape::TTestShape(QWidget *owner, int32_t x, int32_t y) : TQxShape(owner) {
  Loading = true;
  if (x != NoPosition || y != NoPosition) {
    SetLeftMM(Pix2mm(x, true, true, false));
    SetTopMM(Pix2mm(y, false, true, false));
  }
  Loading = false;
}

void TTestShape::SetLeftMM(double v) {
  Log += 'L';
  L = v;
  CalcHorzPixels();
}
void TTestShape::SetTopMM(double v) {
  Log += 'T';
  T = v;
  CalcVertPixels();
}
void TTestShape::SetRightMM(double v) {
  Log += 'R';
  R = v;
  CalcHorzPixels();
}
void TTestShape::SetBottomMM(double v) {
  Log += 'B';
  B = v;
  CalcVertPixels();
}

void TTestShape::RotateBy(double angle) {
  Log += 'W';
  Winkel += angle;
}

TQxShape *TTestShape::CreateCopy(bool flag, int32_t left, int32_t top, QWidget *owner) {
  (void)flag;
  (void)left;
  (void)top;
  auto *copy = new TTestShape(CopyOwner(*this, owner));
  copy->CopyFrom(*this);
  // The edges go straight into the fields, so these lines add no letters to the copy's Log.
  copy->L = L;
  copy->T = T;
  copy->R = R;
  copy->B = B;
  copy->Eigen = Eigen;
  return copy;
}

bool TTestShape::DrawKind(const TDrawFrame &frame) {
  ++DrawCount;
  platform::TCanvas &canvas = frame.Canvas;
  const int32_t x = frame.X, y = frame.Y;
  const bool forPaint = frame.ForPaint;
  int32_t left = 0, top = 0, right = Width(), bottom = Height();
  if (!frame.OwnControl) {
    left = mm2Pix(true, forPaint, false, L);
    top = mm2Pix(false, forPaint, false, T);
    right = mm2Pix(true, forPaint, false, R);
    bottom = mm2Pix(false, forPaint, false, B);
  }
  canvas.Pen.Assign(Pen);
  canvas.Pen.setWidth(frame.PenWidth);
  canvas.Brush.Assign(Brush);
  canvas.Rectangle(left - x, top - y, right - x, bottom - y);
  return true;
}

void TTestShape::WriteFields(ShapeWriter &w) {
  w.WriteChar(TestKindLetter);
  w.WriteByte(Eigen);
  w.WriteInt(15);
  TQxShape::WriteFields(w);
}

bool TTestShape::ReadRecord(ShapeReader &r) {
  int32_t version = 0;
  // Byte first, then version, as written; the version is read only to get past it.
  if (!r.ReadByte(Eigen) || !r.ReadInt(version))
    return false;
  return TQxShape::ReadRecord(r);
}

void RegisterTestKind() {
  RegisterElementKind(TestKindLetter, [](QWidget *container) -> TQxElement * {
    auto *shape = new TTestShape(container);
    // The constructor ends with Loading false, so the factory raises it again before handing the
    // shape out.
    shape->Loading = true;
    return shape;
  });
}

} // namespace quivel::shapes::test
