#include "editing_sheet.h"
#include "platform/gui/canvas.h"
#include "platform/gui/colors.h"
#include "platform/gui/components.h"
#include "shapes/elementkinds.h"
#include "shapes/qxblatt.h"
#include "shapes/qxhlinie.h"
#include "shapes/shaperec.h"
#include "shapes/shapeshooks.h"
#include "support/temp_dir.h"
#include "test_kind.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quivel::shapes {
namespace {

using test::SheetFixture;
using test::TTestShape;

QRgb rgbOf(platform::TColor c) {
  return platform::toQColor(c).rgb();
}

// The editor with its sheet at 96 dpi and zoom 100: backdrop at the origin (690 × 490), the
// outline at (20, 30), 105.8 × 79.4 mm.
class HilfsLinieTest : public SheetFixture<> {
protected:
  // The line's own control drawn in a mode onto a transparent image.
  static QImage render(TQxHilfsLinie &line, int mode) {
    QImage image(std::max(1, line.Width()), std::max(1, line.Height()), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
      platform::TCanvas canvas(&image);
      line.Draw(canvas, mode, 0, 0);
    }
    return image;
  }
};

// The menu adds a line at sheet row 20 / column 20; while the lines are hidden it shows them
// first, hidden ones included.
TEST_F(HilfsLinieTest, TheMenuShowsHiddenLinesThenAddsOneAtPixel20) {
  editor_->show();
  auto *old = new TQxHilfsLinie(blatt_, 100, 0, HilfsLinieVertikal);
  old->show();
  ASSERT_FALSE(blatt_->HilfsLinienSichtbar);
  blatt_->ToggleHilfsLinien();
  blatt_->ToggleHilfsLinien(); // now hidden
  ASSERT_FALSE(old->isVisible());

  TQxHilfsLinie *h = mmHilfslinienHorizontalClick(*blatt_);
  EXPECT_TRUE(blatt_->HilfsLinienSichtbar);
  EXPECT_TRUE(old->isVisible());
  EXPECT_TRUE(h->isVisible());
  EXPECT_TRUE(h->IsHorizontal());
  EXPECT_NEAR(h->GetTopMM(), blatt_->KonvPix2mm(20, false, true, false), 1e-9);
  EXPECT_DOUBLE_EQ(h->GetLeftMM(), 0);
  EXPECT_NEAR(h->GetRightMM(), 105.8, 1e-9);
  // The control: 10 pixels from 6 before the row, across the whole backdrop.
  EXPECT_EQ(h->geometry(), QRect(0, 14, 690, 10));
  EXPECT_EQ(h->Cursor(), platform::crSizeNS);
  EXPECT_EQ(h->Pen.Color(), platform::clBlue);
  EXPECT_EQ(h->Pen.Style(), platform::psSolid);

  // Shown already: the second item does not hide them again.
  TQxHilfsLinie *v = mmHilfslinienVertikalClick(*blatt_);
  EXPECT_TRUE(blatt_->HilfsLinienSichtbar);
  EXPECT_TRUE(h->isVisible());
  EXPECT_FALSE(v->IsHorizontal());
  EXPECT_NEAR(v->GetLeftMM(), blatt_->KonvPix2mm(20, true, true, false), 1e-9);
  EXPECT_NEAR(v->GetBottomMM(), 79.4, 1e-9);
  EXPECT_EQ(v->geometry(), QRect(14, 0, 10, 490));
  EXPECT_EQ(v->Cursor(), platform::crSizeWE);

  mmHilfsLinienAnzeigenClick(*blatt_);
  EXPECT_FALSE(blatt_->HilfsLinienSichtbar);
  EXPECT_FALSE(h->isVisible());
  EXPECT_FALSE(v->isVisible());
}

// Every edge setter leaves a width and height above 0 and keeps the opposite edge.
TEST_F(HilfsLinieTest, EdgeSettersFloorTheExtent) {
  struct Case {
    const char *name;
    void (*set)(TQxHilfsLinie &);
    double left, width, top, height;
  };
  const Case cases[] = {
      {"right left of LeftMM", [](TQxHilfsLinie &l) { l.SetRightMM(5); }, 10, 0.000001, 20, 4},
      {"right on LeftMM", [](TQxHilfsLinie &l) { l.SetRightMM(10); }, 10, 0.000001, 20, 4},
      {"left right of the right edge", [](TQxHilfsLinie &l) { l.SetLeftMM(40); }, 40, 0.000001, 20,
       4},
      {"left keeps the right edge", [](TQxHilfsLinie &l) { l.SetLeftMM(5); }, 5, 25, 20, 4},
      {"bottom above TopMM", [](TQxHilfsLinie &l) { l.SetBottomMM(1); }, 10, 20, 20, 0.000001},
      {"top below the bottom", [](TQxHilfsLinie &l) { l.SetTopMM(30); }, 10, 20, 30, 0.000001},
      {"top keeps the bottom", [](TQxHilfsLinie &l) { l.SetTopMM(22); }, 10, 20, 22, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TQxHilfsLinie line(blatt_, NoPosition, NoPosition, HilfsLinieVertikal);
    line.LeftMM = 10;
    line.WidthMM = 20;
    line.TopMM = 20;
    line.HeightMM = 4;
    c.set(line);
    EXPECT_DOUBLE_EQ(line.LeftMM, c.left);
    EXPECT_DOUBLE_EQ(line.WidthMM, c.width);
    EXPECT_DOUBLE_EQ(line.TopMM, c.top);
    EXPECT_DOUBLE_EQ(line.HeightMM, c.height);
  }
}

// On the screen the line is one pixel in the pen's colour, red while selected; printing,
// preview and exported pictures (modes 1 and 2) draw nothing.
TEST_F(HilfsLinieTest, RedOnlyWhileSelectedAndNothingOutsideTheScreen) {
  auto *h = new TQxHilfsLinie(blatt_, 0, 100, HilfsLinieHorizontal);
  auto *v = new TQxHilfsLinie(blatt_, 100, 0, HilfsLinieVertikal);
  h->Pen.setColor(platform::clGreen);
  for (TQxHilfsLinie *line : {h, v}) {
    SCOPED_TRACE(line->IsHorizontal() ? "horizontal" : "vertical");
    const QPoint on = line->IsHorizontal() ? QPoint(300, 5) : QPoint(5, 300);
    const QPoint off = line->IsHorizontal() ? QPoint(300, 4) : QPoint(4, 300);
    EXPECT_EQ(render(*line, DrawScreen).pixel(on), rgbOf(line->Pen.Color()));
    EXPECT_EQ(qAlpha(render(*line, DrawScreen).pixel(off)), 0);

    line->SetSelected(true);
    EXPECT_TRUE(line->Selected);
    EXPECT_EQ(platform::ComponentCount(line), 0) << "no grips";
    EXPECT_EQ(render(*line, DrawScreen).pixel(on), rgbOf(platform::clRed));
    line->SetSelected(false);
    EXPECT_EQ(render(*line, DrawScreen).pixel(on), rgbOf(line->Pen.Color()));

    line->SetSelected(true);
    for (int mode : {DrawPrint, DrawThumbnail}) {
      const QImage image = render(*line, mode);
      bool ink = false;
      for (int y = 0; y < image.height() && !ink; ++y)
        for (int x = 0; x < image.width() && !ink; ++x)
          ink = qAlpha(image.pixel(x, y)) != 0;
      EXPECT_FALSE(ink) << "mode " << mode;
    }
    line->SetSelected(false);
  }
}

// A rubber band takes what answers IsSelectable: a guide line never does, though it can be
// selected by a click.
TEST_F(HilfsLinieTest, NoRubberBandTakesIt) {
  auto *line = new TQxHilfsLinie(blatt_, 0, 100, HilfsLinieHorizontal);
  auto *other = new TTestShape(blatt_);
  other->SetBoundsMM(1, 1, 50, 50);
  EXPECT_TRUE(other->IsSelectable());
  EXPECT_FALSE(line->IsSelectable());
  EXPECT_TRUE(line->isEnabled());
}

// 'E', Richtung 1, version 15, then the base record: a horizontal line with cursor crSizeNS
// whose property bar lets only eOben be edited; written back it gives the same bytes.
TEST_F(HilfsLinieTest, RecordEReadsBackAHorizontalLine) {
  RegisterShapeKinds();
  ShapeRecValues v;
  v.PenColor = static_cast<int32_t>(platform::clBlue);
  v.PenStyle = static_cast<uint8_t>(platform::psDash);
  v.LeftMM = 0;
  v.TopMM = 25;
  v.RightMM = 105.8;
  v.BottomMM = 25.000001;
  std::vector<uint8_t> buf(2000);
  ShapeWriter w(buf, 1, false);
  for (uint8_t b : {0x45, 0x01, 0x0F, 0x00, 0x00, 0x00})
    w.WriteByte(b);
  WriteShapeRec(w, v);
  const int32_t size = w.Pos - 1;

  const ElementFactory make = FindElementKind('E');
  ASSERT_TRUE(make);
  TQxElement *e = make(blatt_);
  auto *line = dynamic_cast<TQxHilfsLinie *>(e);
  ASSERT_NE(line, nullptr);
  ShapeReader r(buf, 2, size);
  ASSERT_TRUE(line->ReadRecord(r));
  EXPECT_EQ(r.Pos, size + 1);
  line->Loading = false;
  EXPECT_EQ(line->Richtung, HilfsLinieHorizontal);
  EXPECT_EQ(line->Cursor(), platform::crSizeNS);
  EXPECT_DOUBLE_EQ(line->GetTopMM(), 25);
  EXPECT_EQ(line->Pen.Style(), platform::psDash);
  EXPECT_EQ(line->width(), 690);

  line->SetSelected(true);
  EXPECT_EQ(editor_->EigenschaftsElement, line);
  EXPECT_TRUE(editor_->eOben->isEnabled());
  for (QWidget *c : std::initializer_list<QWidget *>{
           editor_->eLinks, editor_->ebreite, editor_->eHoehe, editor_->eLinie, editor_->ewinkel,
           editor_->btnFarbeVoll, editor_->checkTransparent, editor_->eSGroesse})
    EXPECT_FALSE(c->isEnabled());
  EXPECT_TRUE(editor_->eStyle->isEnabled());
  EXPECT_TRUE(editor_->btnFarbeUmriss->isEnabled());
  EXPECT_FALSE(editor_->mmKopieren->isEnabled());
  EXPECT_FALSE(editor_->mmDuplizieren->isEnabled());
  EXPECT_TRUE(editor_->mmLschen->isEnabled());
  EXPECT_DOUBLE_EQ(GetEditValue(editor_->eOben), 25);
  EXPECT_DOUBLE_EQ(GetEditValue(editor_->eLinks), 0);
  EXPECT_EQ(editor_->eStyle->currentIndex(), 1);

  std::vector<uint8_t> again(2000);
  ShapeWriter w2(again, 1, false);
  ASSERT_TRUE(line->WriteRecord(w2));
  ASSERT_EQ(w2.Pos - 1, size);
  EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + size, again.begin()));

  // Cut inside the record: the read fails.
  for (int32_t cut : {2, 5, size - 1}) {
    TQxElement *f = make(blatt_);
    ShapeReader rc(buf, 2, cut);
    EXPECT_FALSE(f->ReadRecord(rc)) << cut;
    delete f->Control();
  }
}

// After the sheet is resized, lines still span the whole backdrop.
TEST_F(HilfsLinieTest, TheBackdropStaysSpannedAfterAResize) {
  editor_->show();
  TQxHilfsLinie *h = mmHilfslinienHorizontalClick(*blatt_);
  TQxHilfsLinie *v = mmHilfslinienVertikalClick(*blatt_);
  blatt_->Untergrund->SetBounds(-30, -10, 900, 700);
  blatt_->resize(650, 450);
  EXPECT_EQ(h->x(), -30);
  EXPECT_EQ(h->width(), 900);
  EXPECT_EQ(h->height(), 10);
  EXPECT_EQ(v->y(), -10);
  EXPECT_EQ(v->height(), 700);
  EXPECT_EQ(v->width(), 10);
}

// The property bar: eLinks places a vertical line, eOben a horizontal one.
TEST_F(HilfsLinieTest, ThePropertyBarMovesTheLine) {
  TQxHilfsLinie *v = mmHilfslinienVertikalClick(*blatt_);
  v->SetSelected(true);
  EXPECT_TRUE(editor_->eLinks->isEnabled());
  EXPECT_FALSE(editor_->eOben->isEnabled());
  SetEditValue(editor_->eLinks, 30);
  editor_->eStyle->setCurrentIndex(2);
  v->ApplyEigenschaften();
  EXPECT_DOUBLE_EQ(v->GetLeftMM(), 30);
  EXPECT_EQ(v->x(), blatt_->Konvmm2Pix(30, true, true, false) - 6);
  EXPECT_EQ(v->Pen.Style(), platform::psDot);
  EXPECT_DOUBLE_EQ(GetEditValue(editor_->eLinks), 30);

  TQxHilfsLinie *h = mmHilfslinienHorizontalClick(*blatt_);
  h->SetSelected(true);
  EXPECT_FALSE(v->Selected);
  SetEditValue(editor_->eOben, 12.5);
  h->ApplyEigenschaften();
  EXPECT_DOUBLE_EQ(h->GetTopMM(), 12.5);
  EXPECT_EQ(h->y(), blatt_->Konvmm2Pix(12.5, false, true, false) - 6);
  EXPECT_EQ(h->x(), 0) << "still across the backdrop";
}

// Dragged (MoveBy), a line moves across its direction; along it the millimetres change but
// its control keeps spanning the backdrop.
TEST_F(HilfsLinieTest, DraggingMovesItAcrossOnly) {
  auto *h = new TQxHilfsLinie(blatt_, 0, 100, HilfsLinieHorizontal);
  const double top = h->GetTopMM(), height = h->HeightMM;
  h->MoveBy(24, 48, false);
  EXPECT_NEAR(h->GetTopMM(), top + 12.7, 1e-9);
  EXPECT_NEAR(h->HeightMM, height, 1e-9);
  EXPECT_NEAR(h->GetLeftMM(), 6.35, 1e-9);
  EXPECT_EQ(h->geometry(), QRect(0, 94 + 48, 690, 10));

  auto *v = new TQxHilfsLinie(blatt_, 100, 0, HilfsLinieVertikal);
  v->MoveBy(-48, 24, false);
  EXPECT_EQ(v->geometry(), QRect(94 - 48, 0, 10, 490));
}

// Dragging a new line (ResizeTo) puts it on the pointer's row or column across the outline,
// with the least extent across it.
TEST_F(HilfsLinieTest, ResizeToFollowsThePointer) {
  blatt_->Umriss->LeftMM = 2;
  blatt_->Umriss->TopMM = 3;
  auto *h = new TQxHilfsLinie(blatt_, 0, 50, HilfsLinieHorizontal);
  h->ResizeTo(0, 130);
  EXPECT_NEAR(h->GetTopMM(), blatt_->KonvPix2mm(130, false, true, false), 1e-9);
  EXPECT_DOUBLE_EQ(h->HeightMM, HilfsLinieMinKante);
  EXPECT_DOUBLE_EQ(h->GetLeftMM(), 2);
  EXPECT_NEAR(h->GetRightMM(), 107.8, 1e-9);
  EXPECT_EQ(h->y(), 124);

  auto *v = new TQxHilfsLinie(blatt_, 50, 0, HilfsLinieVertikal);
  v->ResizeTo(200, 0);
  EXPECT_NEAR(v->GetLeftMM(), blatt_->KonvPix2mm(200, true, true, false), 1e-9);
  EXPECT_DOUBLE_EQ(v->WidthMM, HilfsLinieMinKante);
  EXPECT_DOUBLE_EQ(v->GetTopMM(), 3);
  EXPECT_EQ(v->x(), 194);
}

// A sheet with an element and two guide lines, one of them selected, as the user sees it.
TEST_F(HilfsLinieTest, PictureOfASheetWithGuideLines) {
  editor_->show();
  auto *box = new TTestShape(blatt_);
  box->Brush.setColor(platform::clYellow);
  box->Brush.setStyle(platform::bsSolid);
  box->SetBoundsMM(10, 10, 60, 40);
  box->show();
  TQxHilfsLinie *h = mmHilfslinienHorizontalClick(*blatt_);
  h->SetTopMM(10);
  TQxHilfsLinie *v = mmHilfslinienVertikalClick(*blatt_);
  v->SetLeftMM(60);
  v->SetSelected(true);
  const QImage image = blatt_->grab().toImage();
  ASSERT_TRUE(
      image.save(QString::fromStdString(quivel::test::testOutputDir() + "/guide_lines_sheet.png")));
  // The visible line lies one pixel before the converted position.
  const int row = blatt_->Konvmm2Pix(10, false, true, false) - 1;
  const int col = blatt_->Konvmm2Pix(60, true, true, false) - 1;
  EXPECT_EQ(image.pixel(5, row), rgbOf(platform::clBlue));
  EXPECT_EQ(image.pixel(600, row), rgbOf(platform::clBlue));
  EXPECT_EQ(image.pixel(col, 480), rgbOf(platform::clRed));
}

} // namespace
} // namespace quivel::shapes
