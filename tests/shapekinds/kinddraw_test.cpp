#include "kinds_fixture.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxwelle.h"

#include <gtest/gtest.h>

#include <memory>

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

} // namespace
} // namespace quivel::shapekinds
