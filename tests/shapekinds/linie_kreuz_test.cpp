// The line and the cross: box setters, the line's diagonal from the drag direction, its pen
// margin, drawing with GDI end points, mirroring, and the exact bytes of both records.

#include "../shapes/fake_editor.h"
#include "platform/gui/canvas.h"
#include "shapekinds/qxkreuz.h"
#include "shapekinds/qxlinie.h"
#include "shapekinds/registerkinds.h"
#include "shapes/elementkinds.h"
#include "shapes/qxblatt.h"
#include "shapes/shaperec.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace quivel::shapekinds {
namespace {

using namespace shapes;

// Pixels per mm on the panel, about 11.81, so 5 mm lands on pixel 59 and 25 mm on pixel 295.
constexpr double kLinieDpi300 = 300 / 25.4;

QImage white(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// A point outside the picture counts as not black, so a negative check also holds there. The mask
// drops the alpha byte, and a grey pixel does not count as ink.
bool black(const QImage &img, int x, int y) {
  return x >= 0 && y >= 0 && x < img.width() && y < img.height() &&
         (img.pixel(x, y) & 0xFFFFFF) == 0;
}

// Writes the complete record, kind letter included. EXPECT is used because a fatal ASSERT cannot
// stand in a function that returns a value.
std::vector<uint8_t> recordOf(TQxShape *e) {
  std::vector<uint8_t> buf(2000);
  ShapeWriter w(buf, 1, false);
  EXPECT_TRUE(e->WriteRecord(w));
  buf.resize(static_cast<std::size_t>(w.usedLength()));
  return buf;
}

// Writes just the part shared by the shapes. The record tests spell out a kind's own leading bytes
// by hand and append this, so they pin those bytes and the place where the shared part begins.
std::vector<uint8_t> shapeRecOf(TQxShape *e) {
  std::vector<uint8_t> buf(2000);
  ShapeWriter w(buf, 1, false);
  WriteShapeRec(w, e->CaptureShapeRec());
  buf.resize(static_cast<std::size_t>(w.usedLength()));
  return buf;
}

// Offers two containers: a 96-dpi sheet connected to a fake editor, for dragging and the property
// bar, and a 300-dpi panel for records and print drawing.
class KindsTest : public ::testing::Test {
protected:
  void SetUp() override {
    panel_ = std::make_unique<controls::TGetLabelPanel>();
    panel_->Factor = kLinieDpi300;
    panel_->resize(900, 900);
    blatt_ = std::make_unique<TQxBlatt>(&editor_);
    blatt_->dpiX = blatt_->dpiY = 96;
    blatt_->Zoom = 100;
    blatt_->resize(800, 800);
    blatt_->StdLinienBreite = 1;
  }
  // The sheet goes first because an element on it may link to the panel, as the cross test does.
  void TearDown() override {
    blatt_.reset();
    panel_.reset();
  }
  // Sheet pixels of a point in mm, and the x, y that ResizeTo takes for it.
  QPoint sheetPixel(double xmm, double ymm) {
    return QPoint(blatt_->Konvmm2Pix(xmm, true, true, false),
                  blatt_->Konvmm2Pix(ymm, false, true, false));
  }
  // ResizeTo counts from the background's corner. With the background at (10, 10), sheet pixel
  // (60, 40) becomes (50, 30); without one the point is unchanged.
  QPoint resizeArg(QPoint sheet) {
    const QPoint o = blatt_->Untergrund ? blatt_->Untergrund->pos() : QPoint();
    return sheet - o;
  }

  // Declared before the sheet that receives its address, so it is built earlier and destroyed
  // later.
  shapes::test::FakeEditor editor_;
  std::unique_ptr<TQxBlatt> blatt_;
  std::unique_ptr<controls::TGetLabelPanel> panel_;
};

// Diagonale depends on the slope and not on which end was the anchor: 0 when x and y change in the
// same direction, 1 when they change in opposite ones. From (10, 30) to (50, 10) x grows and y
// shrinks, giving 1; from (50, 30) to (10, 10) both shrink, giving 0. A level line gives 0.
TEST_F(KindsTest, LineRunsFromTheAnchorToThePointer) {
  struct Case {
    double ax, ay, px, py;
    uint8_t diagonale;
  };
  for (const Case c : {Case{10, 10, 50, 30, 0}, Case{50, 10, 10, 30, 1}, Case{10, 30, 50, 10, 1},
                       Case{50, 30, 10, 10, 0}, Case{10, 20, 50, 20, 0}}) {
    SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " -> " << c.px << "," << c.py);
    const QPoint a = sheetPixel(c.ax, c.ay), p = sheetPixel(c.px, c.py);
    auto *line = new TQxLinie(blatt_.get(), a.x(), a.y());
    EXPECT_FALSE(line->Loading);
    line->ResizeTo(resizeArg(p).x(), resizeArg(p).y());
    EXPECT_EQ(line->Diagonale, c.diagonale);
    // The line drawn at label coordinates joins the two points.
    line->PenWidthMM = 0.1;
    QImage img = white(800, 800);
    {
      platform::TCanvas canvas(&img);
      line->Draw(canvas, DrawThumbnail, 0, 0);
    }
    const QPoint la(blatt_->Konvmm2Pix(c.ax, true, true, false) - blatt_->KonvParams().UmrissLeft,
                    0);
    (void)la;
    // The third argument is false for a position, as here, and true for a length such as a pen
    // width.
    const int32_t ax = line->mm2Pix(true, true, false, c.ax),
                  ay = line->mm2Pix(false, true, false, c.ay);
    const int32_t px = line->mm2Pix(true, true, false, c.px),
                  py = line->mm2Pix(false, true, false, c.py);
    // GDI leaves out the last pixel: the start point (of the drawn direction) is inked, and
    // one of the two points is always inked next to its neighbour.
    EXPECT_TRUE(black(img, ax, ay) || black(img, px, py));
    // Halving whole pixels and rasterising a slope can each be off by one, so the right and lower
    // neighbours of the midpoint are accepted too.
    EXPECT_TRUE(black(img, (ax + px) / 2, (ay + py) / 2) ||
                black(img, (ax + px) / 2 + 1, (ay + py) / 2) ||
                black(img, (ax + px) / 2, (ay + py) / 2 + 1));
    delete line;
  }
}

// A level line has almost no height, so its control must grow by the pen across the line, or the
// stroke would be cut off. Along the line nothing is added, which is why Left stays on the 10 mm
// position.
TEST_F(KindsTest, PenMarginWidensTheControlAcrossTheLine) {
  const QPoint a = sheetPixel(10, 20), p = sheetPixel(50, 20);
  auto *line = new TQxLinie(blatt_.get(), a.x(), a.y());
  line->ResizeTo(resizeArg(p).x(), resizeArg(p).y());
  // A level drag leaves a tiny height instead of zero.
  EXPECT_DOUBLE_EQ(line->HeightMM, 0.000001);
  EXPECT_EQ(line->Diagonale, 0);
  const int32_t pen = line->mm2Pix(false, true, true, line->PenWidthMM);
  // With a pen of one pixel, pen / 2 is 0 and the shift of Top would go untested. A pen of 4 gives
  // a height of 5 and a top 2 pixels above the line.
  ASSERT_GT(pen, 1);
  EXPECT_EQ(line->Height(), pen + 1);
  EXPECT_EQ(line->Top(), line->mm2Pix(false, true, false, 20) - pen / 2);
  EXPECT_EQ(line->Left(), line->mm2Pix(true, true, false, 10));

  // Exactly as wide as tall: no margin on either axis.
  auto *square = new TQxLinie(blatt_.get(), NoPosition, NoPosition);
  // Even with a 1 mm pen, a box of 20 by 20 mm keeps exactly its converted size and position.
  square->PenWidthMM = 1;
  square->SetLeftMM(10);
  square->SetTopMM(10);
  square->SetRightMM(30);
  square->SetBottomMM(30);
  EXPECT_EQ(square->Width(), square->mm2Pix(true, true, true, 20));
  EXPECT_EQ(square->Height(), square->mm2Pix(false, true, true, 20));
  EXPECT_EQ(square->Left(), square->mm2Pix(true, true, false, 10));
}

TEST_F(KindsTest, LineRecordBytesAndTheFFDiagonal) {
  auto *line = new TQxLinie(panel_.get(), NoPosition, NoPosition);
  line->SetLeftMM(5);
  line->SetTopMM(5);
  line->SetRightMM(25);
  line->SetBottomMM(15);
  line->Diagonale = 1;
  line->Loading = false;
  const std::vector<uint8_t> bytes = recordOf(line);
  // The kind letter, the Diagonale byte and four more bytes, lowest first, precede the shared
  // part.
  std::vector<uint8_t> expected = {'L', 0x01, 0x0F, 0x00, 0x00, 0x00};
  const std::vector<uint8_t> base = shapeRecOf(line);
  expected.insert(expected.end(), base.begin(), base.end());
  EXPECT_EQ(bytes, expected);

  // A record with the byte FF: kept as read, drawn rising, mirrored to 0.
  std::vector<uint8_t> ff = bytes;
  ff[1] = 0xFF;
  auto *read = new TQxLinie(panel_.get(), NoPosition, NoPosition);
  // Reading starts at position 2, counted from 1, because ReadRecord expects the kind letter to
  // have been consumed by its caller.
  ShapeReader r(ff, 2, static_cast<int32_t>(ff.size()));
  ASSERT_TRUE(read->ReadRecord(r));
  EXPECT_EQ(read->Diagonale, 0xFF);
  EXPECT_DOUBLE_EQ(read->GetRightMM(), 25);
  EXPECT_NEAR(read->HeightMM, 10, 1e-12);
  QImage img = white(900, 900);
  {
    platform::TCanvas canvas(&img);
    read->Draw(canvas, DrawPrint, 0, 0);
  }
  const int l = RoundToInt(5 * kLinieDpi300), t = RoundToInt(5 * kLinieDpi300);
  const int rr = RoundToInt(25 * kLinieDpi300), b = RoundToInt(15 * kLinieDpi300);
  EXPECT_TRUE(black(img, l, b));  // starts at the bottom-left
  EXPECT_FALSE(black(img, l, t)); // not the top-left
  // The end pixel itself is left out when drawing, so the probes sit just before the top-right
  // corner: (293, 60) or (294, 59) for an end at (295, 59).
  EXPECT_TRUE(black(img, rr - 2, t + 1) || black(img, rr - 1, t));
  // Mirroring along either axis flips the slope. Any nonzero byte becomes 0 and 0 becomes 1, so FF
  // does not come back after two flips.
  read->Mirror(true);
  EXPECT_EQ(read->Diagonale, 0);
  read->Mirror(false);
  EXPECT_EQ(read->Diagonale, 1);
  // A record cut short fails.
  ShapeReader cut(bytes, 2, 4);
  EXPECT_FALSE((new TQxLinie(panel_.get(), NoPosition, NoPosition))->ReadRecord(cut));
}

TEST_F(KindsTest, CrossDrawsThroughTheMiddleWithoutDots) {
  auto *cross = new TqxKKreuz(panel_.get(), NoPosition, NoPosition);
  cross->SetLeftMM(20);
  cross->SetTopMM(20);
  cross->SetRightMM(30);
  cross->SetBottomMM(26);
  cross->Loading = false;
  QImage img = white(900, 900);
  {
    platform::TCanvas canvas(&img);
    cross->Draw(canvas, DrawPrint, 0, 0);
  }
  const int px = RoundToInt(20 * kLinieDpi300), py = RoundToInt(20 * kLinieDpi300);
  const int pw = RoundToInt(10 * kLinieDpi300), ph = RoundToInt(6 * kLinieDpi300);
  // The box starts at pixel 236 and is 118 by 71 pixels, so the arms cross at x 295, y 271. The
  // probes below test a point on an arm and one two pixels beside it, which shows that the arms
  // are thin as well as centred.
  const int ym = py + ph / 2, xm = px + pw / 2;
  EXPECT_TRUE(black(img, px + 5, ym));
  EXPECT_FALSE(black(img, px + 5, ym - 2));
  EXPECT_TRUE(black(img, xm, py + 5));
  EXPECT_FALSE(black(img, xm + 2, py + 5));
  EXPECT_NEAR(ym - py, 3 * kLinieDpi300, 1);
  EXPECT_NEAR(xm - px, 5 * kLinieDpi300, 1);

  // On the sheet, with print conditions and a link: still no dots.
  auto *onSheet = new TqxKKreuz(blatt_.get(), 100, 100);
  EXPECT_EQ(onSheet->Width(), 20);
  EXPECT_EQ(onSheet->Height(), 20);
  onSheet->NurDruckenWenn.push_back(logbook::TBedingungRec{});
  // Any other widget serves as the link's target; the link just has to be set, since it would
  // bring out a marker on kinds that have them.
  onSheet->VerknuepftMit = panel_.get();
  QImage own = white(onSheet->Width(), onSheet->Height());
  {
    platform::TCanvas canvas(&own);
    onSheet->Draw(canvas, DrawScreen, 0, 0);
  }
  EXPECT_FALSE(black(own, 1, 1));
  // Each pixel must be pure black or pure white, so a marker in any colour, wherever it lies,
  // fails the test.
  for (int y = 0; y < own.height(); ++y)
    for (int x = 0; x < own.width(); ++x)
      ASSERT_EQ(own.pixel(x, y) & 0xFFFFFF, (black(own, x, y) ? 0u : 0xFFFFFFu))
          << "a coloured dot";
}

TEST_F(KindsTest, CrossRecordBytesAndCopiesKeepTheAngles) {
  auto *cross = new TqxKKreuz(panel_.get(), NoPosition, NoPosition);
  cross->SetLeftMM(1);
  cross->SetTopMM(2);
  cross->SetRightMM(11);
  cross->SetBottomMM(8);
  cross->HorizWinkel = 12.5;
  cross->VertWinkel = -3;
  cross->Loading = false;
  const std::vector<uint8_t> bytes = recordOf(cross);
  std::vector<uint8_t> expected = {'Z'};
  // Appends the eight bytes of a double as they lie in memory. With the letter, two angles and
  // four more bytes, 21 bytes precede the shared part.
  auto real = [&expected](double v) {
    uint8_t b[8];
    std::memcpy(b, &v, 8);
    expected.insert(expected.end(), b, b + 8);
  };
  real(12.5);
  real(-3);
  expected.insert(expected.end(), {0x0F, 0x00, 0x00, 0x00});
  const std::vector<uint8_t> base = shapeRecOf(cross);
  expected.insert(expected.end(), base.begin(), base.end());
  EXPECT_EQ(bytes, expected);

  auto *read = new TqxKKreuz(panel_.get(), NoPosition, NoPosition);
  ShapeReader r(bytes, 2, static_cast<int32_t>(bytes.size()));
  ASSERT_TRUE(read->ReadRecord(r));
  // Writing the element again after reading shows that no field was lost or altered on the way.
  EXPECT_EQ(recordOf(read), bytes);

  TQxShape *copy = cross->CreateCopy(false, 0, 0, panel_.get());
  auto *c = dynamic_cast<TqxKKreuz *>(copy);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->HorizWinkel, 12.5);
  EXPECT_EQ(c->VertWinkel, -3);
  // Without a given position the copy is shifted by 10 panel pixels, about 0.85 mm, so its left
  // edge moves from 1 to about 1.85 mm. The line copy below passes true and lands on the given
  // pixel 200.
  EXPECT_NEAR(c->GetLeftMM(), 1 + 10 / kLinieDpi300, 1e-9);
  auto *lineCopy = dynamic_cast<TQxLinie *>(
      (new TQxLinie(panel_.get(), 50, 50))->CreateCopy(true, 200, 100, panel_.get()));
  ASSERT_NE(lineCopy, nullptr);
  EXPECT_EQ(lineCopy->Left(), 200);
}

TEST_F(KindsTest, CrossPropertyBarTakesTheAnglesAsTyped) {
  auto *cross = new TqxKKreuz(blatt_.get(), 100, 100);
  cross->SetSelected(true);
  EXPECT_EQ(editor_.lSpezial2->Caption(), QStringLiteral("Horiz.Winkel:"));
  EXPECT_EQ(editor_.lSpezial3->Caption(), QStringLiteral("Vert.Winkel:"));
  EXPECT_TRUE(editor_.eSpezial2->isEnabled());
  EXPECT_FALSE(editor_.ewinkel->isEnabled());
  SetEditValue(editor_.eSpezial2, 45.5);
  SetEditValue(editor_.eSpezial3, 7);
  // Taken before applying, to show that new angles do not move the cross by more than 0.06 mm.
  const double left = cross->GetLeftMM();
  cross->ApplyEigenschaften();
  EXPECT_DOUBLE_EQ(cross->HorizWinkel, 45.5);
  EXPECT_DOUBLE_EQ(cross->VertWinkel, 7);
  EXPECT_NEAR(cross->GetLeftMM(), left, 0.06);
  // Another element selected: moving the cross leaves the bar alone.
  auto *other = new TqxKKreuz(blatt_.get(), 300, 300);
  other->HorizWinkel = 1;
  other->SetSelected(true);
  // 99 is neither element's angle (45.5 and 1), so a refresh of the bar from either one would
  // show.
  SetEditValue(editor_.eSpezial2, 99);
  cross->MoveBy(5, 5, false);
  EXPECT_EQ(GetEditValue(editor_.eSpezial2), 99);
  other->SetSelected(false);
}

TEST_F(KindsTest, LettersAreRegistered) {
  RegisterAllKinds();
  // Finding a factory is not enough: it is also called, to show that it builds an element on the
  // panel.
  for (char letter : {'L', 'Z', 'I', 'T'}) {
    SCOPED_TRACE(letter);
    ElementFactory f = FindElementKind(letter);
    ASSERT_TRUE(f);
    TQxElement *e = f(panel_.get());
    ASSERT_NE(e, nullptr);
    delete e->Control();
  }
}

} // namespace
} // namespace quivel::shapekinds
