// The symbol: members read from a stream, rotation only for a single polyline, scaling of the
// members with the 0.1 mm stop, style passed on by change marks, copies, and record 'Y'.

#include "kinds_fixture.h"
#include "shapekinds/qxpolylinie.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxsymbol.h"
#include "shapes/elementkinds.h"
#include "shapes/qxlabel.h"
#include "shapes/shapestream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

namespace quivel::shapekinds {
namespace {

using test::SheetKindsTest;

class SymbolTest : public SheetKindsTest {
protected:
  // The records of the elements, back to back, as a library stream holds them.
  static std::vector<uint8_t> stream(std::initializer_list<shapes::TQxElement *> elements) {
    std::vector<uint8_t> buf(shapes::MaxStreamPos);
    shapes::ShapeWriter w(buf, 1, false);
    for (shapes::TQxElement *e : elements)
      EXPECT_TRUE(e->WriteRecord(w));
    buf.resize(static_cast<std::size_t>(w.usedLength()));
    for (shapes::TQxElement *e : elements)
      delete e->Control();
    return buf;
  }
  TQxPolyLinie *poly(std::vector<TPolyPoint> pts) {
    auto *p = new TQxPolyLinie(blatt_, shapes::NoPosition, shapes::NoPosition);
    for (const TPolyPoint &v : pts)
      p->AddPointMM(false, v.X, v.Y);
    p->Loading = false;
    return p;
  }
  TqxRect *rect(double l, double t, double r, double b) {
    auto *e = new TqxRect(blatt_, 0, 0);
    e->SetRightMM(r);
    e->SetBottomMM(b);
    e->SetLeftMM(l);
    e->SetTopMM(t);
    return e;
  }
  shapes::TQxLabel *text(const std::string &s, double l, double t, double r, double b) {
    auto *e = new shapes::TQxLabel(blatt_, shapes::NoPosition, shapes::NoPosition);
    e->FontName = "Arial";
    e->FontSizeMM = 3;
    e->SetText(s);
    e->SetBoundsMM(l, t, r, b);
    e->Loading = false;
    return e;
  }
  // A symbol read from the stream as the library places it.
  TQxSymbol *symbol(const std::vector<uint8_t> &bytes, int32_t count = 100000) {
    auto *s = new TQxSymbol(blatt_);
    shapes::ShapeReader r(bytes, 1, static_cast<int32_t>(bytes.size()));
    s->ReadMembers(count, r);
    return s;
  }
  static std::vector<uint8_t> bytesOf(shapes::TQxElement &e) {
    std::vector<uint8_t> buf(shapes::MaxStreamPos);
    shapes::ShapeWriter w(buf, 1, false);
    EXPECT_TRUE(e.WriteRecord(w));
    buf.resize(static_cast<std::size_t>(w.usedLength()));
    return buf;
  }
};

TEST_F(SymbolTest, OnlyASinglePolylineMayTurn) {
  struct Case {
    const char *name;
    std::vector<uint8_t> bytes;
    bool rotatable;
    int members;
  };
  const std::vector<Case> cases{
      {"one polyline", stream({poly({{0, 0}, {10, 0}, {10, 5}})}), true, 1},
      {"polyline and rectangle", stream({poly({{0, 0}, {10, 5}}), rect(0, 0, 5, 5)}), false, 2},
      {"two polylines", stream({poly({{0, 0}, {10, 5}}), poly({{1, 1}, {3, 3}})}), false, 2},
      {"a polyline of one vertex is no member", stream({poly({{0, 0}}), rect(0, 0, 5, 5)}), false,
       1},
  };
  for (const Case &c : cases) {
    TQxSymbol *s = symbol(c.bytes);
    EXPECT_EQ(s->Rotatable, c.rotatable) << c.name;
    EXPECT_EQ(s->Members.size(), c.members) << c.name;
    for (const auto &m : s->Members) {
      EXPECT_TRUE(m->Locked) << c.name;
      EXPECT_EQ(m->OwnerSymbol.data(), s) << c.name;
    }
    editor_->EigenschaftsElement = nullptr;
    s->SetupEigenschaften();
    EXPECT_EQ(editor_->ewinkel->isEnabled(), c.rotatable) << c.name;
    EXPECT_EQ(editor_->btnWinkel->isEnabled(), c.rotatable) << c.name;
    EXPECT_EQ(editor_->mmDrehen->isEnabled(), c.rotatable) << c.name;
    EXPECT_FALSE(editor_->eStyle->isEnabled());
    EXPECT_TRUE(editor_->mmSymbolAufloesen->isEnabled());

    // A turn: the single polyline turns, everything else stays; the angle is 0 at rest.
    const double left = s->GetLeftMM(), right = s->GetRightMM();
    s->RotateBy(std::numbers::pi / 2);
    EXPECT_EQ(s->Winkel, 0) << c.name;
    if (c.rotatable) {
      EXPECT_NEAR(s->GetRightMM() - s->GetLeftMM(), 5, 1e-9) << "10 x 5 turned is 5 wide";
    } else {
      EXPECT_EQ(s->GetLeftMM(), left) << c.name;
      EXPECT_EQ(s->GetRightMM(), right) << c.name;
    }
    s->FreeMembers();
    delete s;
  }
}

TEST_F(SymbolTest, ScalingMovesEveryMemberInProportionAndStopsShortOfTheOppositeEdge) {
  TQxSymbol *s = symbol(stream({rect(10, 10, 20, 20), rect(20, 15, 30, 30)}));
  ASSERT_EQ(s->Members.size(), 2);
  EXPECT_EQ(s->GetLeftMM(), 10);
  EXPECT_EQ(s->GetRightMM(), 30);
  s->SetRightMM(50); // twice as wide, about the left edge
  EXPECT_NEAR(s->Members[0]->GetRightMM(), 30, 1e-9);
  EXPECT_NEAR(s->Members[1]->GetLeftMM(), 30, 1e-9);
  EXPECT_NEAR(s->Members[1]->GetRightMM(), 50, 1e-9);
  s->SetLeftMM(80); // past the right edge
  EXPECT_NEAR(s->GetRightMM() - s->GetLeftMM(), 0.1, 1e-9);
  EXPECT_NEAR(s->GetRightMM(), 50, 1e-9);
  s->SetBottomMM(0);
  EXPECT_NEAR(s->GetBottomMM() - s->GetTopMM(), 0.1, 1e-9);
  // A box that cannot shrink further and a box without extent never fail.
  s->SetLeftMM(60);
  EXPECT_NEAR(s->GetRightMM() - s->GetLeftMM(), 0.1, 1e-9);
  TQxSymbol *flach = symbol(stream({poly({{5, 5}, {5, 9}})}));
  flach->SetRightMM(7);
  EXPECT_NEAR(flach->GetRightMM(), 7, 1e-9);

  // Moving is a translation.
  const double w = s->GetRightMM() - s->GetLeftMM();
  s->MoveBy(20, 0, false); // 2 mm
  EXPECT_NEAR(s->GetRightMM() - s->GetLeftMM(), w, 1e-9);
  EXPECT_NEAR(s->GetRightMM(), 52, 1e-9);
}

TEST_F(SymbolTest, ScalingRefitsTextAndStylesReachTheMembersByTheirMarks) {
  TQxSymbol *s = symbol(stream({rect(0, 0, 40, 10), text("QSL", 5, 2, 25, 8)}));
  ASSERT_EQ(s->Members.size(), 2);
  auto *t = dynamic_cast<shapes::TQxLabel *>(s->Members[1].data());
  ASSERT_NE(t, nullptr);
  t->FitTextToBox();
  const double vorher = t->FontSizeMM;
  s->SetBottomMM(20); // twice as high
  EXPECT_GT(t->FontSizeMM, vorher * 1.5) << "refitted to the taller box";

  // Only changed properties go to the members; the outline colour is the text colour too.
  const platform::TColor altFuell = s->Members[0]->Brush.Color();
  editor_->EigenschaftsElement = s;
  editor_->panelFarbeUmriss->setColor(0x0000FF);
  editor_->PanelFarbeVoll->setColor(0x00FF00);
  editor_->ResetGeaendert();
  editor_->GeaendertStiftfarbe = true;
  s->ApplyEigenschaften();
  EXPECT_EQ(s->Members[0]->Pen.Color(), 0x0000FFu);
  EXPECT_EQ(t->FontColor, 0x0000FFu);
  EXPECT_EQ(s->Members[0]->Brush.Color(), altFuell) << "the fill was not changed";
  EXPECT_FALSE(editor_->GeaendertStiftfarbe) << "marks cleared";
}

TEST_F(SymbolTest, CopiesAndRecords) {
  const auto lib = stream({poly({{0, 0}, {10, 0}, {10, 5}})});
  TQxSymbol *s = symbol(lib);
  s->SymbolName = "Antenne";
  s->SymbolGruppe = "Funk";
  ASSERT_TRUE(s->Rotatable);
  auto *copy = dynamic_cast<TQxSymbol *>(s->CreateCopy(false, 0, 0, nullptr));
  copy->CopyMembers(*s, false, 0, 0, blatt_);
  EXPECT_EQ(copy->SymbolName, "Antenne");
  EXPECT_FALSE(copy->Rotatable) << "until it is read again";
  ASSERT_EQ(copy->Members.size(), 1);
  EXPECT_NEAR(copy->GetLeftMM(), s->GetLeftMM() + 1, 1e-9) << "10 pixels right";
  EXPECT_NEAR(copy->GetTopMM(), s->GetTopMM() + 1, 1e-9);
  EXPECT_TRUE(copy->Members[0]->Locked);

  // 'Y' write, read, write: the same bytes; read back it turns again.
  const auto b = bytesOf(*s);
  ASSERT_EQ(b[0], 'Y');
  shapes::ShapeReader r(b, 2, static_cast<int32_t>(b.size()));
  auto *back = new TQxSymbol(blatt_);
  ASSERT_TRUE(back->ReadRecord(r));
  back->Loading = false;
  EXPECT_EQ(back->SymbolGruppe, "Funk");
  EXPECT_TRUE(back->Rotatable);
  EXPECT_EQ(bytesOf(*back), b);

  // An empty text writes nothing and is not counted; a record announcing more members than it
  // holds fails.
  TQxSymbol *mitLeer = symbol(stream({rect(0, 0, 5, 5), text("A", 0, 0, 5, 5)}));
  ASSERT_EQ(mitLeer->Members.size(), 2);
  mitLeer->Members[1]->SetText("");
  const auto leer = bytesOf(*mitLeer);
  int32_t n = 0;
  std::memcpy(&n, leer.data() + 3, 4); // after 'Y' and two empty strings
  EXPECT_EQ(n, 1);
  shapes::ShapeReader rl(leer, 2, static_cast<int32_t>(leer.size()));
  auto *wieder = new TQxSymbol(blatt_);
  EXPECT_TRUE(wieder->ReadRecord(rl));
  auto falsch = leer;
  n = 2;
  std::memcpy(falsch.data() + 3, &n, 4);
  shapes::ShapeReader rf(falsch, 2, static_cast<int32_t>(falsch.size()));
  auto *kaputt = new TQxSymbol(blatt_);
  EXPECT_FALSE(kaputt->ReadRecord(rf));

  // A placeholder in a library stream ends the members there.
  auto mitH = stream({rect(0, 0, 5, 5)});
  mitH.push_back('H');
  const auto rest = stream({rect(1, 1, 2, 2)});
  mitH.insert(mitH.end(), rest.begin(), rest.end());
  EXPECT_EQ(symbol(mitH)->Members.size(), 1);
}

} // namespace
} // namespace quivel::shapekinds
