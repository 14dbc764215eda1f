#include "kinds_fixture.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxpolylinie.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxwelle.h"
#include "shapes/elementkinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quivel::shapekinds {
namespace {

// Every kind marks print conditions and links on its own control in the editor, and not on
// a preview.
using KindMarks = test::SheetKindsTest;

TEST_F(KindMarks, EveryKindMarksConditionsAndLinks) {
  const auto make = [&](char kind, QWidget *owner) -> shapes::TQxShape * {
    shapes::TQxShape *e = nullptr;
    if (kind == 'R')
      e = new TqxRect(owner, 0, 0);
    else if (kind == 'C')
      e = new TqxCircle(owner, 0, 0);
    else
      e = new TqxWelle(owner, 0, 0);
    e->SetRightMM(20);
    e->SetBottomMM(10);
    return e;
  };
  QWidget preview;
  preview.setObjectName(shapes::LabelblattVorschauName);
  for (char kind : {'R', 'C', 'W'}) {
    SCOPED_TRACE(kind);
    shapes::TQxShape *e = make(kind, blatt_);
    shapes::TQxShape *other = make(kind, blatt_);
    QImage img = test::render(*e, shapes::DrawScreen, 200, 100);
    EXPECT_NE(test::pixel(img, 1, 2), platform::clFuchsia);
    e->NurDruckenWenn.resize(1);
    e->VerknuepftMit = other;
    img = test::render(*e, shapes::DrawScreen, 200, 100);
    EXPECT_EQ(test::pixel(img, 1, 2), platform::clFuchsia);
    EXPECT_EQ(test::pixel(img, 1, e->Height() - 3), platform::clRed);
    // Not in print.
    img = test::render(*e, shapes::DrawPrint, 300, 200);
    EXPECT_NE(test::pixel(img, 1, 2), platform::clFuchsia);

    std::unique_ptr<shapes::TQxShape> onPreview(make(kind, &preview));
    onPreview->NurDruckenWenn.resize(1);
    img = test::render(*onPreview, shapes::DrawScreen, 200, 100);
    EXPECT_NE(test::pixel(img, 1, 2), platform::clFuchsia);
  }
}

// How many pixels of the colour the element's drawing on its own control holds.
int countOnOwnControl(shapes::TQxElement &e, platform::TColor color) {
  QImage image(std::max(1, e.Control()->width()), std::max(1, e.Control()->height()),
               QImage::Format_RGB888);
  image.fill(Qt::white);
  {
    platform::TCanvas canvas(&image);
    e.Draw(canvas, shapes::DrawScreen, 0, 0);
  }
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += test::pixel(image, x, y) == color ? 1 : 0;
  return n;
}

// The marker dots are one small dot, 13 pixels, for every registered kind at every pen width:
// the frame draws them with a pen of its own, after the kind. The cross, the guide line, the
// symbol (its members carry their own marks) and the picture show none.
TEST_F(KindMarks, MarkerDotsAreOneSizeForEveryKindAtEveryPenWidth) {
  constexpr int dotPixels = 13;
  const std::string withoutDots = "EIYZ";
  QWidget other;
  const std::string letters = shapes::RegisteredElementLetters();
  ASSERT_GE(letters.size(), 14u);
  for (char letter : letters) {
    for (double penMM : {0.0, 0.5, 2.0}) {
      SCOPED_TRACE(std::string("kind ") + letter + ", pen " + std::to_string(penMM) + " mm");
      std::unique_ptr<shapes::TQxElement> e(shapes::FindElementKind(letter)(blatt_));
      if (auto *shape = dynamic_cast<shapes::TQxShape *>(e.get())) {
        shape->Loading = false;
        shape->SetText("QQ1AA");
        shape->PenWidthMM = penMM;
        shape->Pen.setColor(platform::clBlue);
      }
      e->SetLeftMM(2);
      e->SetTopMM(2);
      e->SetRightMM(22);
      e->SetBottomMM(14);
      if (auto *poly = dynamic_cast<TQxPolyLinie *>(e.get())) {
        poly->Points = {{2, 2}, {22, 14}, {2, 14}};
        poly->CalcPixels();
      }
      e->NurDruckenWenn.resize(1);
      e->VerknuepftMit = &other;
      const int expected = withoutDots.find(letter) == std::string::npos ? dotPixels : 0;
      EXPECT_EQ(countOnOwnControl(*e, platform::clFuchsia), expected);
      EXPECT_EQ(countOnOwnControl(*e, platform::clRed), expected);
    }
  }
}

} // namespace
} // namespace quivel::shapekinds
