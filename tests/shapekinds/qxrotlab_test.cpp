// Text on a circle: where the characters go, that they never overlap, the turn of the start
// angle, the empty caption and record 'O'.

#include "kinds_fixture.h"
#include "shapekinds/qxrotlab.h"
#include "shapes/editorhost.h"
#include "shapes/elementkinds.h"
#include "shapes/shapestream.h"
#include "support/kinds_env.h"

#include <queue>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quivel::shapekinds {
namespace {

using test::SheetKindsTest;
using test::TestBox;

// Renders text on a circle without a sheet and judges it by its ink: where the ink lies and into
// how many separate pieces it falls.
class RotLabTest : public ::testing::Test {
protected:
  quivel::test::KindsEnv env_;
  // Builds the label empty, fills it and clears Loading last, once text, font and box are all set.
  // The box runs from 10 to 50 mm both ways, so the circle is 40 mm across with its centre at 30
  // mm.
  TQxRotLab *rund(const std::string &text, bool aufrecht = false) {
    auto *e = new TQxRotLab(&box_, shapes::NoPosition, shapes::NoPosition);
    e->FontName = "DejaVu Sans";
    e->FontSizeMM = 5;
    e->FontColor = platform::clBlack;
    e->Brush.setStyle(platform::bsClear);
    e->SetText(text);
    e->Aufrecht = aufrecht;
    e->SetBoundsMM(10, 10, 50, 50);
    e->Loading = false;
    return e;
  }
  // Grows the box pixel by pixel; uniting with the empty starting box gives just the new pixel. A
  // blank image leaves it empty, and right and bottom name the last inked pixel itself.
  static QRect ink(const QImage &image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (test::pixel(image, x, y) != platform::clWhite)
          box = box.united(QRect(x, y, 1, 1));
    return box;
  }
  // The number of separate ink blobs (8-connected).
  static int blobs(const QImage &image) {
    // One mark per pixel in row order. A pixel that is inked and not yet marked starts a new blob,
    // and the queue then marks everything connected to it.
    std::vector<char> seen(static_cast<std::size_t>(image.width() * image.height()), 0);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const auto at = static_cast<std::size_t>(y * image.width() + x);
        if (seen[at] || test::pixel(image, x, y) == platform::clWhite)
          continue;
        ++n;
        std::queue<QPoint> todo;
        todo.push({x, y});
        // Marked when queued, not when taken out, so that no pixel enters the queue twice.
        seen[at] = 1;
        while (!todo.empty()) {
          const QPoint p = todo.front();
          todo.pop();
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = p.x() + dx, ny = p.y() + dy;
              // Tested before the index is formed: nx = -1 would otherwise land on the last pixel
              // of the row above.
              if (nx < 0 || ny < 0 || nx >= image.width() || ny >= image.height())
                continue;
              const auto i = static_cast<std::size_t>(ny * image.width() + nx);
              if (!seen[i] && test::pixel(image, nx, ny) != platform::clWhite) {
                seen[i] = 1;
                todo.push({nx, ny});
              }
            }
        }
      }
    return n;
  }
  TestBox box_{96, 300};
};

TEST_F(RotLabTest, CharactersStartAtTheRightAndRunCounterClockwiseWithoutOverlap) {
  // The box is 118..590 pixels at 300 dpi, its centre at 354.
  const QImage eins = test::render(*rund("I"), shapes::DrawPrint, 700, 700);
  const QRect a = ink(eins);
  EXPECT_GT(a.left(), 500) << "at the right-hand end";
  EXPECT_NEAR(a.center().y(), 354, 30) << "on the horizontal axis";
  const QRect b = ink(test::render(*rund("II"), shapes::DrawPrint, 700, 700));
  EXPECT_LT(b.top(), a.top() - 10) << "the second character above the first";
  // The first character does not move when a second one is added; the text is not centred on its
  // start angle.
  EXPECT_EQ(b.bottom(), a.bottom());

  for (bool aufrecht : {false, true}) {
    const QImage bild = test::render(*rund("WWWWWW", aufrecht), shapes::DrawPrint, 700, 700);
    // Each W is one connected piece, so six characters give six blobs. Two letters touching even
    // at a corner would count as one and lower the number.
    EXPECT_EQ(blobs(bild), 6) << "aufrecht " << aufrecht;
    EXPECT_TRUE(bild.save(
        QString::fromStdString(test::outputPath(aufrecht ? "rotlab-aufrecht.png" : "rotlab.png"))));
  }
  // A spacing of 30 degrees spreads them further round.
  TQxRotLab *weit = rund("WWW");
  // Counter-clockwise from the right-hand end the text climbs, so wider spacing lifts the last
  // letter and gives a smaller top.
  weit->ZeichenWinkel = std::numbers::pi / 6;
  const QRect w = ink(test::render(*weit, shapes::DrawPrint, 700, 700));
  EXPECT_LT(w.top(), ink(test::render(*rund("WWW"), shapes::DrawPrint, 700, 700)).top());

  // A stored angle that is not a number ends the search instead of looping.
  TQxRotLab *nan = rund("WW");
  // Every ordered comparison with NaN is false, so a loop waiting for an angle to pass a limit
  // could run for ever. The test passes by returning.
  nan->StartWinkel = std::nan("");
  test::render(*nan, shapes::DrawPrint, 700, 700);
}

TEST_F(RotLabTest, TurnsRecordAndResolution) {
  TQxRotLab *e = rund("QSL");
  e->StartWinkel = 1.7;
  e->RotateBy(0.5);
  // The start angle counts counter-clockwise and RotateBy turns clockwise, so 1.7 - 0.5 gives 1.2;
  // the result is expected one full turn higher. Winkel goes back to 0, since StartWinkel has
  // taken up the turn.
  EXPECT_NEAR(e->StartWinkel, 1.2 + 2 * std::numbers::pi, 1e-12);
  EXPECT_EQ(e->Winkel, 0);

  EXPECT_EQ(EMailBildDpi(0), 72);
  EXPECT_EQ(EMailBildDpi(1), 150);
  EXPECT_EQ(EMailBildDpi(2), 300);
  EXPECT_NEAR(e->PixToMM(96, true, true), 25.4, 1e-9) << "on screen through the container";

  // An empty caption is written, reads back empty and draws nothing on paper with a clear pen.
  TQxRotLab *leer = rund("");
  leer->Pen.setStyle(platform::psClear);
  std::vector<uint8_t> buf(shapes::MaxStreamPos);
  shapes::ShapeWriter w(buf, 1, false);
  ASSERT_TRUE(leer->WriteRecord(w));
  // Cut to the bytes used, so that the size handed to the reader is the end of the record.
  buf.resize(static_cast<std::size_t>(w.usedLength()));
  ASSERT_FALSE(buf.empty());
  EXPECT_EQ(buf[0], 'O');
  shapes::ShapeReader r(buf, 2, static_cast<int32_t>(buf.size()));
  auto *back = new TQxRotLab(&box_, shapes::NoPosition, shapes::NoPosition);
  ASSERT_TRUE(back->ReadRecord(r));
  EXPECT_EQ(back->GetText(), "");
  EXPECT_EQ(back->PixBreite, 100000);
  EXPECT_NEAR(back->GetRightMM(), 50, 1e-9);
  EXPECT_TRUE(ink(test::render(*leer, shapes::DrawPrint, 700, 700)).isEmpty());

  // A record that ends before its style byte fails: 'O', colour, size and an empty name.
  std::vector<uint8_t> kurz(buf.begin(), buf.begin() + 1 + 4 + 8 + 1);
  shapes::ShapeReader rk(kurz, 2, static_cast<int32_t>(kurz.size()));
  // Lives on the stack and is destroyed at the end of the test, before the fixture's box_.
  TQxRotLab k(&box_, shapes::NoPosition, shapes::NoPosition);
  EXPECT_FALSE(k.ReadRecord(rk));
}

TEST_F(SheetKindsTest, RotLabShowsItsEllipseInTheEditor) {
  auto *e = new TQxRotLab(blatt_, 100, 100);
  EXPECT_EQ(e->GetText(), "Text");
  EXPECT_EQ(e->Pen.Style(), platform::psClear);
  e->SetRightMM(40);
  e->SetBottomMM(30);
  // With no text left, any blue pixel must belong to the ellipse.
  e->SetText("");
  const QImage bild = test::render(*e, shapes::DrawScreen, e->Width(), e->Height());
  // Counts pixels over the whole image instead of probing fixed places, which could fall into a
  // gap of the dotted line.
  int blau = 0;
  for (int y = 0; y < bild.height(); ++y)
    for (int x = 0; x < bild.width(); ++x)
      blau += test::pixel(bild, x, y) == platform::clBlue ? 1 : 0;
  EXPECT_GT(blau, 50) << "a dotted blue ellipse though the pen is clear; " << e->Width() << "x"
                      << e->Height() << " " << std::hex << test::pixel(bild, 0, bild.height() / 2)
                      << " " << test::pixel(bild, 1, bild.height() / 2);
  bild.save(QString::fromStdString(test::outputPath("rotlab-editor.png")));

  // The property bar: the spacing in degrees, the text colour following the line colour.
  editor_->EigenschaftsElement = e;
  e->SetupEigenschaften();
  EXPECT_EQ(editor_->lSpezial1->Caption(), QStringLiteral("Zeichenabstand in \u00B0"));
  EXPECT_EQ(editor_->checkSpezial->text(), QStringLiteral("Zeichen aufrecht"));
  // The field is in degrees, the member in radians: 10 becomes about 0.1745.
  editor_->eSpezial1->setText(QStringLiteral("10"));
  // The line colour alone is set here, and applying must carry it over to FontColor.
  editor_->panelFarbeUmriss->setColor(0x0000FF);
  e->ApplyEigenschaften();
  EXPECT_NEAR(e->ZeichenWinkel, 10 * 2 * std::numbers::pi / 360, 1e-9);
  EXPECT_EQ(e->FontColor, 0x0000FFu);
}

} // namespace
} // namespace quivel::shapekinds
