#include "editing_sheet.h"
#include "platform/gui/colors.h"
#include "platform/gui/components.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdrehg.h"
#include "shapes/qxgrips.h"
#include "shapes/qxlabel.h"
#include "shapes/shapeshooks.h"
#include "support/temp_dir.h"
#include "test_kind.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace quivel::shapes {
namespace {

using test::SheetFixture;
using test::TTestShape;
constexpr double pi = std::numbers::pi;

// The editor with its sheet at 96 dpi and zoom 100, the backdrop at the sheet's origin.
class DrehungTest : public SheetFixture<> {
protected:
  TTestShape *shape(double l, double t, double r, double b) {
    auto *s = new TTestShape(blatt_);
    s->SetBoundsMM(l, t, r, b);
    s->Loading = false;
    return s;
  }
  static QPoint centre(const QWidget *w) {
    return QPoint(w->x() + w->width() / 2, w->y() + w->height() / 2);
  }
  // Drags the grip so that its centre comes to c + (dx, dy) (the overlay lies at the origin).
  static bool dragTo(TqxDrehung *d, QPoint c, int dx, int dy) {
    return d->DoDragOver(d->Grip(), c.x() + dx, c.y() + dy, platform::dsDragMove);
  }
};

TEST(DrehungPlace, GripPlacementRule) {
  struct Case {
    const char *what;
    int cx, cy, left, top, right;
    QPoint grip;
  } cases[] = {
      {"free: right of and above the centre", 200, 200, 0, 0, 700, {270, 130}},
      {"near the right edge: 70 left of the centre", 650, 200, 0, 0, 700, {580, 130}},
      {"right edge − 10 still 50 right of the centre", 635, 200, 0, 0, 700, {690, 130}},
      {"near the top: 10 below the overlay's top", 200, 40, 0, 0, 700, {270, 10}},
      {"no room either side: 10 inside the left edge", 60, 100, 0, 0, 100, {10, 30}},
      {"scrolled overlay", 100, 50, -40, -30, 660, {170, -20}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TqxDrehung::GripPlace(c.cx, c.cy, c.left, c.top, c.right), c.grip) << c.what;
}

TEST_F(DrehungTest, OverlayCoversTheSheetAndPlacesItsGrip) {
  TTestShape *s = shape(160, 5, 170, 15); // near the right edge and the top
  const QPoint c = centre(s);
  std::unique_ptr<TqxDrehung> d(TqxDrehung::Starte(blatt_, s));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Left(), 0);
  EXPECT_EQ(d->Top(), 0);
  EXPECT_GE(d->Width(), blatt_->ClientWidth());
  EXPECT_GE(d->Height(), blatt_->ClientHeight());
  EXPECT_EQ(platform::Controls(blatt_).last(), d->Grip()) << "the grip lies on top";
  platform::TShape *g = d->Grip();
  EXPECT_EQ(g->parentWidget(), blatt_);
  EXPECT_EQ(g->geometry(),
            QRect(TqxDrehung::GripPlace(c.x(), c.y(), 0, 0, d->Width()), QSize(6, 6)));
  EXPECT_EQ(g->Left(), c.x() - 70);
  EXPECT_EQ(g->Top(), 10);
  EXPECT_EQ(g->Shape(), platform::stCircle);
  EXPECT_EQ(g->Cursor(), static_cast<platform::TCursor>(11));
  EXPECT_EQ(g->DragCursor(), static_cast<platform::TCursor>(12));
  EXPECT_EQ(g->DragMode(), platform::dmAutomatic);
  EXPECT_EQ(g->Brush.Color(), platform::clWhite);
  EXPECT_EQ(g->Pen.Color(), platform::clBlack);
}

TEST_F(DrehungTest, SweptAngleRotatesTheTarget) {
  TTestShape *s = shape(40, 40, 60, 60);
  const QPoint c = centre(s);
  std::unique_ptr<TqxDrehung> d(TqxDrehung::Starte(blatt_, s));
  // Onto the right of the centre (angle 0) first.
  ASSERT_TRUE(dragTo(d.get(), c, 100, 0));
  EXPECT_EQ(centre(d->Grip()), c + QPoint(100, 0));
  s->Winkel = 0;
  s->Log.clear();
  editor_->lGeandert->setCaption(QString());

  // A clockwise quarter turn on the screen, in two steps.
  dragTo(d.get(), c, 71, 71);
  dragTo(d.get(), c, 0, 100);
  EXPECT_NEAR(s->Winkel, pi / 2, 1e-12);
  EXPECT_EQ(s->Log, "WW");
  EXPECT_EQ(editor_->lGeandert->Caption(), QString::fromUtf8("Geändert"));

  // Right of the centre just below the horizontal, then up across it (counter-clockwise):
  // the angle jumps from a to 2π − a, one step of about +2π.
  dragTo(d.get(), c, 100, 10);
  s->Winkel = 0;
  dragTo(d.get(), c, 100, -10);
  const double a = std::acos(100 / std::hypot(100.0, 10.0));
  EXPECT_NEAR(s->Winkel, (2 * pi - a) - a, 1e-12);
  // And back down across it (clockwise): one step of about −2π.
  s->Winkel = 0;
  dragTo(d.get(), c, 100, 10);
  EXPECT_NEAR(s->Winkel, a - (2 * pi - a), 1e-12);

  // Another source is refused.
  EXPECT_FALSE(d->DoDragOver(s, c.x() + 10, c.y(), platform::dsDragMove));
}

TEST_F(DrehungTest, DropOnTheCentreRotatesNothing) {
  TTestShape *s = shape(40, 40, 60, 60);
  const QPoint c = centre(s);
  std::unique_ptr<TqxDrehung> d(TqxDrehung::Starte(blatt_, s));
  s->Log.clear();
  EXPECT_TRUE(dragTo(d.get(), c, 0, 0));
  EXPECT_EQ(centre(d->Grip()), c);
  EXPECT_TRUE(dragTo(d.get(), c, 0, 50)); // away from the centre again
  EXPECT_EQ(s->Log, "");
  EXPECT_EQ(s->Winkel, 0);
}

TEST_F(DrehungTest, FreeingRestoresGripsAndScrollRange) {
  TTestShape *s = shape(40, 40, 60, 60);
  s->SetSelected(true);
  auto grips = [s] {
    int shown = 0, all = 0;
    for (QObject *o : platform::Components(s))
      if (auto *g = qobject_cast<TQxGrip *>(o)) {
        ++all;
        shown += g->Visible() ? 1 : 0;
      }
    return std::pair(shown, all);
  };
  ASSERT_GT(grips().second, 0);
  ASSERT_EQ(grips().first, grips().second);
  EXPECT_FALSE(blatt_->AutoRangeSuspended());

  auto *d = TqxDrehung::Starte(blatt_, s);
  EXPECT_TRUE(blatt_->AutoRangeSuspended());
  EXPECT_EQ(grips().first, 0);
  QPointer<platform::TShape> grip = d->Grip();
  delete d;
  EXPECT_FALSE(blatt_->AutoRangeSuspended());
  EXPECT_EQ(grips().first, grips().second);
  EXPECT_TRUE(grip.isNull()) << "the grip goes with the overlay";

  // A target freed first leaves the overlay nothing to restore but the range.
  d = TqxDrehung::Starte(blatt_, s);
  delete s;
  EXPECT_TRUE(d->DoDragOver(d->Grip(), 10, 10, platform::dsDragMove));
  delete d;
  EXPECT_FALSE(blatt_->AutoRangeSuspended());
  EXPECT_EQ(TqxDrehung::Starte(blatt_, nullptr), nullptr);
  EXPECT_FALSE(blatt_->AutoRangeSuspended());
}

// A mouse event at pos in the editor window, through the window as the user's would come.
void sendMouse(QWidget *window, QEvent::Type type, QPoint pos) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  const QPointF global = window->mapToGlobal(QPointF(pos));
  QMouseEvent event(type, QPointF(pos), QPointF(pos), global, Qt::LeftButton, held, Qt::NoModifier);
  if (QWindow *handle = window->windowHandle())
    QApplication::sendEvent(handle, &event);
  else
    QApplication::sendEvent(window, &event);
}

TEST_F(DrehungTest, PointerDragOnAScrolledSheet) {
  // A backdrop larger than the sheet, scrolled: the overlay lies at the scrolled origin and
  // the grip's centre follows the pointer.
  blatt_->Untergrund->SetBounds(0, 0, 1400, 1000);
  editor_->show();
  blatt_->HorzScrollBar().setPosition(30);
  blatt_->VertScrollBar().setPosition(20);
  ASSERT_EQ(blatt_->Untergrund->Left(), -30);
  TTestShape *s = shape(60, 60, 80, 80);
  const QPoint c = centre(s);
  std::unique_ptr<TqxDrehung> d(TqxDrehung::Starte(blatt_, s));
  EXPECT_EQ(d->Left(), -30);
  EXPECT_EQ(d->Top(), -20);
  s->Log.clear();
  const QPoint g0 = centre(d->Grip());
  const QPoint right = c + QPoint(80, 0), below = c + QPoint(0, 80);
  sendMouse(editor_, QEvent::MouseButtonPress, g0);
  sendMouse(editor_, QEvent::MouseMove, g0 + QPoint(20, 20));
  sendMouse(editor_, QEvent::MouseMove, right);
  EXPECT_EQ(centre(d->Grip()), right);
  const double before = s->Winkel;
  sendMouse(editor_, QEvent::MouseMove, below);
  sendMouse(editor_, QEvent::MouseButtonRelease, below);
  EXPECT_EQ(centre(d->Grip()), below);
  EXPECT_NEAR(s->Winkel - before, pi / 2, 1e-12);
  EXPECT_FALSE(platform::currentDrag().active);
}

TEST_F(DrehungTest, BlueLineFromCentreToGrip) {
  editor_->show();
  auto *t = new TQxLabel(blatt_, NoPosition, NoPosition);
  t->FontName = "Arial";
  t->FontSizeMM = 8;
  t->FontColor = platform::clBlack;
  t->Brush.setStyle(platform::bsClear);
  t->SetText("DL1ABC");
  t->SetBoundsMM(30, 30, 80, 40);
  t->Loading = false;
  t->FitBoxToText();
  t->SetSelected(true);
  const QPoint c = centre(t);
  std::unique_ptr<TqxDrehung> d(TqxDrehung::Starte(blatt_, t));
  dragTo(d.get(), c, 90, 40);
  const QImage img = blatt_->grab().toImage();
  img.save(QString::fromStdString(quivel::test::testOutputDir() + "/rotation_overlay.png"));
  // Blue halfway along the line, the grip's white centre with its black rim.
  const QPoint mid = c + QPoint(45, 20);
  bool blue = false;
  for (int dy = -1; dy <= 1; ++dy)
    blue = blue || (img.pixel(mid.x(), mid.y() + dy) & 0xFFFFFF) == 0x0000FF;
  EXPECT_TRUE(blue);
  const QPoint g = centre(d->Grip());
  EXPECT_EQ(img.pixel(g.x() - 1, g.y() - 1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.pixel(g.x() - 3, g.y() - 1) & 0xFFFFFF, 0x000000u);
}

} // namespace
} // namespace quivel::shapes
