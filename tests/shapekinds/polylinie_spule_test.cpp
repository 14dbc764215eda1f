// The polyline/polygon and the coil: vertices as the only geometry (edges, moves, turns,
// mirrors), drawing by pixels, and their records as bytes.

#include "kinds_fixture.h"
#include "platform/gui/components.h"
#include "shapekinds/qxpolylinie.h"
#include "shapekinds/qxspule.h"
#include "shapes/elementkinds.h"
#include "shapes/shapestream.h"
#include "support/kinds_env.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <set>

namespace quivel::shapekinds {
namespace {

using test::SheetKindsTest;
using test::TestBox;

std::vector<uint8_t> bytesOf(shapes::TQxElement &e) {
  std::vector<uint8_t> buf(shapes::MaxStreamPos);
  shapes::ShapeWriter w(buf, 1, false);
  EXPECT_TRUE(e.WriteRecord(w));
  buf.resize(static_cast<std::size_t>(w.usedLength()));
  return buf;
}

// Reads a record back through the kinds' registry, as the loaders do.
template <typename T> T *readBack(const std::vector<uint8_t> &bytes, QWidget *container) {
  shapes::ShapeReader r(bytes, 1, static_cast<int32_t>(bytes.size()));
  char letter = 0;
  EXPECT_TRUE(r.ReadChar(letter));
  shapes::TQxElement *e = shapes::FindElementKind(letter)(container);
  EXPECT_TRUE(e->ReadRecord(r));
  auto *t = dynamic_cast<T *>(e);
  t->Loading = false;
  return t;
}

double rd(const std::vector<uint8_t> &b, std::size_t at) {
  double v = 0;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}
int32_t ri(const std::vector<uint8_t> &b, std::size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// 10 pixels per mm on screen and in print.
class PolyTest : public ::testing::Test {
protected:
  quivel::test::KindsEnv env_;
  TQxPolyLinie *poly(std::vector<TPolyPoint> pts, bool polygon = false) {
    auto *p = new TQxPolyLinie(&box_, shapes::NoPosition, shapes::NoPosition);
    for (const TPolyPoint &v : pts)
      p->AddPointMM(false, v.X, v.Y);
    p->Polygon = polygon;
    p->Loading = false;
    p->PenWidthMM = 0.1;
    p->Pen.setColor(platform::clBlack);
    return p;
  }
  TestBox box_{254, 254};
};

TEST_F(PolyTest, EdgesFollowTheVerticesAndStopShortOfTheOppositeEdge) {
  TQxPolyLinie *p = poly({{10, 10}, {30, 20}, {20, 40}});
  EXPECT_EQ(p->GetLeftMM(), 10);
  EXPECT_EQ(p->GetRightMM(), 30);
  EXPECT_EQ(p->GetTopMM(), 10);
  EXPECT_EQ(p->GetBottomMM(), 40);
  // The left edge to 20: the vertex on it moves 10, the one on the right stays, the middle one
  // in proportion.
  p->SetLeftMM(20);
  EXPECT_DOUBLE_EQ(p->Points[0].X, 20);
  EXPECT_DOUBLE_EQ(p->Points[1].X, 30);
  EXPECT_DOUBLE_EQ(p->Points[2].X, 25);
  // Beyond the right edge: 0.000001 mm short of it; the vertices never swap sides.
  p->SetLeftMM(50);
  EXPECT_NEAR(p->GetRightMM() - p->GetLeftMM(), 0.000001, 1e-9);
  EXPECT_DOUBLE_EQ(p->GetRightMM(), 30);
  p->SetBottomMM(0);
  EXPECT_NEAR(p->GetBottomMM() - p->GetTopMM(), 0.000001, 1e-9);
  EXPECT_DOUBLE_EQ(p->GetTopMM(), 10);
  // A vertical polyline has no width to scale: its vertices go with the edge.
  TQxPolyLinie *v = poly({{5, 0}, {5, 10}});
  v->SetLeftMM(7);
  EXPECT_EQ(v->Points, (std::vector<TPolyPoint>{{7, 0}, {7, 10}}));
  // The box set from a record never moves the vertices.
  v->SetBoundsMM(0, 0, 100, 100);
  EXPECT_EQ(v->Points, (std::vector<TPolyPoint>{{7, 0}, {7, 10}}));
}

TEST_F(PolyTest, MovesTurnsAndMirrorsWorkOnTheVertices) {
  TQxPolyLinie *p = poly({{10, 10}, {30, 20}, {20, 40}});
  const auto start = p->Points;
  p->MoveBy(2, 3, false); // 0.2 and 0.3 mm
  for (std::size_t i = 0; i < start.size(); ++i) {
    EXPECT_NEAR(p->Points[i].X, start[i].X + 0.2, 1e-9);
    EXPECT_NEAR(p->Points[i].Y, start[i].Y + 0.3, 1e-9);
  }
  p->MoveBy(-2, -3, false);

  // A quarter turn about the box centre (20, 25); the angle is 0 again afterwards.
  p->RotateBy(std::numbers::pi / 2);
  EXPECT_EQ(p->Winkel, 0);
  const std::vector<TPolyPoint> turned{{35, 15}, {25, 35}, {5, 25}};
  for (std::size_t i = 0; i < turned.size(); ++i) {
    EXPECT_NEAR(p->Points[i].X, turned[i].X, 1e-9) << i;
    EXPECT_NEAR(p->Points[i].Y, turned[i].Y, 1e-9) << i;
  }
  // A vertex on the centre stays where it is.
  TQxPolyLinie *c = poly({{0, 0}, {10, 10}, {5, 5}});
  c->RotateBy(1.0);
  EXPECT_NEAR(c->Points[2].X, 5, 1e-12);
  EXPECT_NEAR(c->Points[2].Y, 5, 1e-12);

  const auto vorher = p->Points;
  p->Mirror(true);
  EXPECT_NEAR(p->Points[0].X, 5, 1e-9);
  EXPECT_NEAR(p->GetLeftMM(), 5, 1e-9);
  EXPECT_NEAR(p->GetRightMM(), 35, 1e-9);
  p->Mirror(true);
  for (std::size_t i = 0; i < vorher.size(); ++i)
    EXPECT_NEAR(p->Points[i].X, vorher[i].X, 1e-9);
  p->Mirror(false);
  p->Mirror(false);
  for (std::size_t i = 0; i < vorher.size(); ++i)
    EXPECT_NEAR(p->Points[i].Y, vorher[i].Y, 1e-9);
}

TEST_F(PolyTest, DrawingAndItsLimits) {
  // Ended at once: one vertex, not drawn, not written.
  auto *einzeln = new TQxPolyLinie(&box_, 50, 50);
  ASSERT_EQ(einzeln->PointCount(), 2);
  einzeln->RemoveLastPoint();
  EXPECT_EQ(einzeln->PointCount(), 1);
  EXPECT_TRUE(test::record(*einzeln, shapes::DrawPrint).empty());
  EXPECT_TRUE(bytesOf(*einzeln).empty());
  // All vertices on one point: nothing.
  EXPECT_TRUE(test::record(*poly({{3, 3}, {3, 3}, {3, 3}}), shapes::DrawPrint).empty());

  // A vertical two-vertex line is drawn, at its absolute place in print.
  TQxPolyLinie *senk = poly({{5, 1}, {5, 9}});
  const QImage bild = test::render(*senk, shapes::DrawPrint, 120, 120);
  EXPECT_EQ(test::pixel(bild, 50, 50), platform::clBlack);
  EXPECT_EQ(test::pixel(bild, 60, 50), platform::clWhite);

  // A closed polygon fills with its brush; open, the same vertices only draw the outline.
  TQxPolyLinie *dreieck = poly({{1, 1}, {11, 1}, {6, 11}}, true);
  dreieck->Brush.setColor(0x0000FF);
  dreieck->Brush.setStyle(platform::bsSolid);
  QImage voll = test::render(*dreieck, shapes::DrawPrint, 130, 130);
  EXPECT_EQ(test::pixel(voll, 60, 40), 0x0000FFu);
  dreieck->Polygon = false;
  QImage offen = test::render(*dreieck, shapes::DrawPrint, 130, 130);
  EXPECT_EQ(test::pixel(offen, 60, 40), platform::clWhite);
  EXPECT_EQ(test::pixel(offen, 60, 10), platform::clBlack);

  // A 3001st vertex is ignored.
  TQxPolyLinie *lang = poly({});
  for (int i = 0; i < 3001; ++i)
    lang->AddPointMM(false, i * 0.01, 0);
  EXPECT_EQ(lang->PointCount(), MaxPolyPoints);
}

TEST_F(PolyTest, AGradientTakesStepsOfAtLeastOnePixel) {
  TQxPolyLinie *p = poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
  p->Brush.setStyle(platform::bsSolid);
  p->Brush.setColor(0xFF0000);
  p->Farbverlauf = true;
  p->FarbverlaufFarbe2 = 0x00FF00;
  p->FarbverlaufProzent = 100;
  {
    TQxPolyLinie *stern = poly({{2, 1}, {12, 5}, {22, 1}, {18, 12}, {12, 22}, {6, 12}}, true);
    stern->Brush.setStyle(platform::bsSolid);
    stern->Brush.setColor(0x0000C0);
    stern->Farbverlauf = true;
    stern->FarbverlaufFarbe2 = 0x80FFFF;
    stern->FarbverlaufProzent = 100;
    stern->PenWidthMM = 0.3;
    EXPECT_TRUE(test::render(*stern, shapes::DrawPrint, 240, 240)
                    .save(QString::fromStdString(test::outputPath("polygon-gradient.png"))));
  }
  // m = 2 mm = 20 print pixels: 100 steps would be 0.2 pixels each; 40 steps of half a
  // pixel (which rounds to one), then the outline.
  auto figures = test::record(*p, shapes::DrawPrint);
  ASSERT_EQ(figures.size(), 41u);
  EXPECT_EQ(figures[39].brush, 0x00FF00u) << "the last step is the second colour";
  // 0 % gives one pass in the second colour.
  p->FarbverlaufProzent = 0;
  figures = test::record(*p, shapes::DrawPrint);
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].brush, 0x00FF00u);
  // Without the gradient one pass in the brush colour.
  p->Farbverlauf = false;
  figures = test::record(*p, shapes::DrawPrint);
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].brush, 0xFF0000u);
}

TEST_F(PolyTest, RecordBytesAndReadingBack) {
  TQxPolyLinie *p = poly({{1.5, 2}, {3, 4.25}}, true);
  const auto b = bytesOf(*p);
  ASSERT_GT(b.size(), 42u);
  EXPECT_EQ(b[0], 'P');
  EXPECT_EQ(b[1], 0xFF);
  EXPECT_EQ(ri(b, 2), 2);
  EXPECT_EQ(rd(b, 6), 1.5);
  EXPECT_EQ(rd(b, 14), 2);
  EXPECT_EQ(rd(b, 22), 3);
  EXPECT_EQ(rd(b, 30), 4.25);
  EXPECT_EQ(ri(b, 38), 15);
  auto *back = readBack<TQxPolyLinie>(b, &box_);
  EXPECT_EQ(back->Points, p->Points);
  EXPECT_TRUE(back->Polygon);
  EXPECT_FALSE(back->Linienbegrenzer);
  EXPECT_EQ(bytesOf(*back), b);

  // Any non-zero flag is closed; 3500 pairs are read and the first 3000 kept.
  std::vector<uint8_t> big{'P', 0x01};
  const int32_t n = 3500;
  big.resize(6);
  std::memcpy(big.data() + 2, &n, 4);
  for (int i = 0; i < n; ++i) {
    const double xy[2] = {i * 0.01, 1.0};
    const auto *raw = reinterpret_cast<const uint8_t *>(xy);
    big.insert(big.end(), raw, raw + 16);
  }
  const int32_t version = 15;
  big.insert(big.end(), reinterpret_cast<const uint8_t *>(&version),
             reinterpret_cast<const uint8_t *>(&version) + 4);
  const auto base = bytesOf(*p);
  big.insert(big.end(), base.begin() + 42, base.end()); // the base record of p
  auto *gross = readBack<TQxPolyLinie>(big, &box_);
  EXPECT_EQ(gross->PointCount(), MaxPolyPoints);
  EXPECT_TRUE(gross->Polygon);
  EXPECT_EQ(gross->Points.back().X, 2999 * 0.01);

  // A cut record fails.
  std::vector<uint8_t> kurz(b.begin(), b.begin() + 20);
  shapes::ShapeReader r(kurz, 2, static_cast<int32_t>(kurz.size()));
  TQxPolyLinie leer(&box_, shapes::NoPosition, shapes::NoPosition);
  EXPECT_FALSE(leer.ReadRecord(r));
}

TEST_F(SheetKindsTest, PolylineVertexGripsFollowTheSetting) {
  // Drawn: a first click, the rubber band to the second click, a third vertex dropped at
  // the end of the drawing.
  auto *p = new TQxPolyLinie(blatt_, 100, 100);
  p->ResizeTo(300, 200);
  p->AddPoint(300, 200, false);
  p->ResizeTo(350, 120);
  p->RemoveLastPoint();
  ASSERT_EQ(p->PointCount(), 2);
  auto vertexGrips = [&] {
    int n = 0;
    for (QObject *c : platform::Components(p))
      n += qobject_cast<TqxPLEcke *>(c) != nullptr ? 1 : 0;
    return n;
  };
  p->SetSelected(true);
  EXPECT_EQ(vertexGrips(), 0);
  editor_->EigenschaftsElement = p;
  p->SetupEigenschaften();
  EXPECT_EQ(editor_->checkSpezial->text(), QStringLiteral("Polygon"));
  EXPECT_EQ(editor_->CheckSpezial2->text(), QStringLiteral("Linienbegrenzer"));
  editor_->CheckSpezial2->setChecked(true);
  p->ApplyEigenschaften();
  EXPECT_EQ(vertexGrips(), 2) << "rebuilt at once";
  // The grip of vertex 2 sits centred on it and moves it alone.
  TqxPLEcke *zwei = nullptr;
  for (QObject *c : platform::Components(p))
    if (auto *g = qobject_cast<TqxPLEcke *>(c); g != nullptr && g->Tag() == 2)
      zwei = g;
  ASSERT_NE(zwei, nullptr);
  EXPECT_EQ(zwei->geometry(), QRect(298, 198, 5, 5));
  zwei->DragTo(400, 250);
  EXPECT_DOUBLE_EQ(p->Points[1].X, 40);
  EXPECT_DOUBLE_EQ(p->Points[1].Y, 25);
  EXPECT_DOUBLE_EQ(p->Points[0].X, 10);
  // The setting is the editor's: neither stored nor copied.
  auto *copy = dynamic_cast<TQxPolyLinie *>(p->CreateCopy(false, 0, 0, nullptr));
  EXPECT_FALSE(copy->Linienbegrenzer);
  EXPECT_FALSE(readBack<TQxPolyLinie>(bytesOf(*p), blatt_)->Linienbegrenzer);
  EXPECT_NEAR(copy->Points[0].X, 11, 1e-9) << "10 pixels right of the source";
}

// ---- coil ----

TEST(SpulePunkte, PitchAndDegenerateBoxes) {
  // 2 pixels high: no pitch, nothing.
  EXPECT_TRUE(SpulenPunkte(50, 2, 1, 90, 45, 4, 100).empty());
  EXPECT_TRUE(SpulenPunkte(50, 100, 1, 90, 45, 0, 100).empty()) << "no turns: nothing";
  // 4 turns in 102 pixels: 25 pixels a turn, so the first turn repeats 25 rows lower.
  const auto pts = SpulenPunkte(60, 102, 1, 90, 45, 4, 100);
  ASSERT_FALSE(pts.empty());
  std::set<std::pair<int, int>> all;
  for (const QPoint &p : pts)
    all.emplace(p.x(), p.y());
  int shifted = 0, total = 0;
  for (const QPoint &p : pts) {
    if (p.y() < 10 || p.y() > 60)
      continue;
    ++total;
    shifted += all.count({p.x(), p.y() + 25}) != 0 ? 1 : 0;
  }
  EXPECT_GT(total, 0);
  EXPECT_EQ(shifted, total);
  // Every pixel once; a wider pen sets diagonal runs.
  EXPECT_EQ(all.size(), pts.size());
  // A pen of 3 in a box 2 pixels wider keeps the radius: every sample becomes a run of three.
  const auto dick = SpulenPunkte(62, 102, 3, 90, 45, 4, 100);
  const std::set<std::pair<int, int>> runs = [&] {
    std::set<std::pair<int, int>> s;
    for (const QPoint &p : dick)
      s.emplace(p.x(), p.y());
    return s;
  }();
  for (const QPoint &p : pts)
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(runs.count({p.x() + 1 + i, p.y() + i}), 1u);
}

// A damaged label may hold a coil metres high: drawing it walks only the rows the target
// shows, and the picture there is the one the full walk gives.
TEST(SpulePunkte, OnlyTheRowsTheTargetShowsAreWalked) {
  const auto voll = SpulenPunkte(60, 400, 1, 90, 45, 4, 100);
  const auto oben = SpulenPunkte(60, 400, 1, 90, 45, 4, 100, 99);
  std::vector<QPoint> erwartet;
  for (const QPoint &p : voll)
    if (p.y() <= 99)
      erwartet.push_back(p);
  std::vector<QPoint> erhalten;
  for (const QPoint &p : oben)
    if (p.y() <= 99)
      erhalten.push_back(p);
  EXPECT_EQ(erhalten, erwartet);
  // 10 m at 600 dpi: 236,220 rows, 23 million samples unbounded; a page's worth is quick.
  EXPECT_FALSE(SpulenPunkte(600, 236220, 2, 90, 45, 40, 100, 7000).empty());
}

TEST_F(SheetKindsTest, CoilBoxPropertiesAndRecord) {
  auto *s = new TQxSpule(blatt_, 100, 100);
  EXPECT_EQ(s->HorizWinkel, 90);
  EXPECT_EQ(s->VertWinkel, 45);
  EXPECT_EQ(s->Windungen, 4);
  s->SetRightMM(30);
  s->SetBottomMM(40);
  EXPECT_DOUBLE_EQ(s->WidthMM, 20);
  EXPECT_DOUBLE_EQ(s->HeightMM, 30);
  // The right edge left of the left one: a box 0.000001 mm wide.
  auto *schmal = new TQxSpule(blatt_, 100, 100);
  schmal->SetRightMM(5);
  EXPECT_EQ(schmal->WidthMM, 0.000001);
  delete schmal;

  // "andere Richtung" turns the vertical angle by 180 degrees, twice back.
  editor_->EigenschaftsElement = s;
  s->SetupEigenschaften();
  EXPECT_EQ(editor_->lSpezial1->Caption(), QStringLiteral("Windungen:"));
  EXPECT_EQ(editor_->lSpezial2->Caption(), QStringLiteral("Horiz.Winkel:"));
  EXPECT_EQ(editor_->lSpezial3->Caption(), QStringLiteral("Vert.Winkel:"));
  EXPECT_EQ(editor_->checkSpezial->text(), QStringLiteral("andere Richtung"));
  EXPECT_FALSE(editor_->ewinkel->isEnabled());
  s->ShowEigenschaften();
  s->AndereRichtung();
  s->ApplyEigenschaften();
  EXPECT_EQ(s->VertWinkel, 225);
  s->AndereRichtung();
  s->ApplyEigenschaften();
  EXPECT_EQ(s->VertWinkel, 45);

  // The record: three doubles, version 15, then the base with the box; read back it draws
  // the same pixels.
  s->Windungen = 3.5;
  s->Pen.setColor(platform::clBlack);
  const auto b = bytesOf(*s);
  EXPECT_EQ(b[0], 'S');
  EXPECT_EQ(rd(b, 1), 90);
  EXPECT_EQ(rd(b, 9), 45);
  EXPECT_EQ(rd(b, 17), 3.5);
  EXPECT_EQ(ri(b, 25), 15);
  auto *back = readBack<TQxSpule>(b, blatt_);
  EXPECT_DOUBLE_EQ(back->WidthMM, 20);
  EXPECT_DOUBLE_EQ(back->HeightMM, 30);
  EXPECT_EQ(bytesOf(*back), b);
  const QImage a = test::render(*s, shapes::DrawPrint, 450, 450);
  EXPECT_EQ(a, test::render(*back, shapes::DrawPrint, 450, 450));
  // The coil lies in its box: ink inside, none left of it.
  int ink = 0;
  for (int yy = 0; yy < a.height(); ++yy)
    for (int xx = 0; xx < a.width(); ++xx)
      if (test::pixel(a, xx, yy) == platform::clBlack) {
        ++ink;
        EXPECT_GE(xx, 100);
        EXPECT_GE(yy, 100);
      }
  EXPECT_GT(ink, 300);
  EXPECT_TRUE(a.save(QString::fromStdString(test::outputPath("coil.png"))));
  // A copy 10 pixels right and down.
  auto *copy = dynamic_cast<TQxSpule *>(s->CreateCopy(false, 0, 0, nullptr));
  EXPECT_DOUBLE_EQ(copy->LeftMM, 11);
  EXPECT_EQ(copy->Windungen, 3.5);
}

} // namespace
} // namespace quivel::shapekinds
