// The symbol library's chooser on a test-built KEVA1004: groups as preview boxes, tiles and
// their flow, the choice by tree and by click, OK and placing the chosen symbol.

#include "kinds_fixture.h"
#include "logbook/catalogue.h"
#include "logbook/records.h"
#include "platform/gui/modalresult.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "shapekinds/getsymbol.h"
#include "shapekinds/qxpolylinie.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxsymbol.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace quivel::shapekinds {
namespace {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

class LibraryTest : public test::SheetKindsTest {
protected:
  void SetUp() override {
    SheetKindsTest::SetUp();
    ASSERT_TRUE(env_.start());
    ASSERT_TRUE(lb::OpenKEVA1004());
  }
  void TearDown() override {
    FreeGetSymbolFenster();
    lb::CloseKEVA1004();
    SheetKindsTest::TearDown();
  }

  std::vector<uint8_t> stream(std::initializer_list<shapes::TQxElement *> elements) {
    std::vector<uint8_t> buf(shapes::MaxStreamPos);
    shapes::ShapeWriter w(buf, 1, false);
    for (shapes::TQxElement *e : elements)
      EXPECT_TRUE(e->WriteRecord(w));
    buf.resize(static_cast<std::size_t>(w.usedLength()));
    for (shapes::TQxElement *e : elements)
      delete e->Control();
    return buf;
  }
  shapes::TQxElement *poly() {
    auto *p = new TQxPolyLinie(&box_, shapes::NoPosition, shapes::NoPosition);
    for (const TPolyPoint &v : std::vector<TPolyPoint>{{0, 0}, {10, 0}, {5, 8}})
      p->AddPointMM(false, v.X, v.Y);
    p->Polygon = true;
    p->PenWidthMM = 0.3;
    p->Loading = false;
    return p;
  }
  shapes::TQxElement *rect(double w, double h) {
    auto *e = new TqxRect(&box_, 0, 0);
    e->SetRightMM(w);
    e->SetBottomMM(h);
    e->PenWidthMM = 0.3;
    return e;
  }
  void addSymbol(const std::string &gruppe, const std::string &name,
                 const std::vector<uint8_t> &bytes) {
    lb::DateiEintrag &e = lb::Dateien.KEVA1004;
    e.F->ClearRecord();
    auto *rec = e.rec<lb::TSymbolRec>();
    rec->Gruppe = gruppe;
    rec->Name = name;
    rec->StreamLaenge = static_cast<int32_t>(bytes.size());
    std::memcpy(rec->Stream, bytes.data(), bytes.size());
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::SymbolRecFixedSize + bytes.size()));
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0) << gruppe << " " << name;
  }
  static std::vector<TSymbolKachel *> tiles(QWidget *box) {
    std::vector<TSymbolKachel *> out;
    for (QObject *c : box->children())
      if (auto *k = qobject_cast<TSymbolKachel *>(c))
        out.push_back(k);
    return out;
  }
  static QTreeWidgetItem *node(TGetSymbol *f, const QString &gruppe, const QString &name = {}) {
    for (int g = 0; g < f->Symbole->topLevelItemCount(); ++g) {
      QTreeWidgetItem *gk = f->Symbole->topLevelItem(g);
      if (gk->text(0) != gruppe)
        continue;
      if (name.isEmpty())
        return gk;
      for (int i = 0; i < gk->childCount(); ++i)
        if (gk->child(i)->text(0) == name)
          return gk->child(i);
    }
    return nullptr;
  }

  test::TestBox box_{254, 254};
};

TEST_F(LibraryTest, GroupsGetBoxesAndTheChoiceIsPlacedAtTheClick) {
  addSymbol("Antennen", "Dreieck", stream({poly()}));
  addSymbol("Antennen", "Kasten", stream({rect(20, 10), poly()}));
  addSymbol("Zeichen", "Stern", stream({rect(8, 8)}));
  TGetSymbol *f = GetSymbolFenster();
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswahl Symbol"));
  ASSERT_EQ(f->Vorschauseiten.size(), 2u);
  EXPECT_EQ(f->Vorschau->Gruppe, "Antennen");
  EXPECT_EQ(f->Vorschauseiten[1]->Gruppe, "Zeichen");
  EXPECT_EQ(tiles(f->Vorschau).size(), 2u);
  EXPECT_EQ(tiles(f->Vorschauseiten[1]).size(), 1u);
  EXPECT_TRUE(f->btnendejq4->isEnabled());
  EXPECT_TRUE(f->btnendejq3->isHidden());

  // The rotation mark only on the tile of the single polyline.
  for (TSymbolKachel *k : tiles(f->Vorschau)) {
    const bool mark = !k->findChildren<platform::TImage *>().isEmpty();
    EXPECT_EQ(mark, k->Symbol->SymbolName == "Dreieck") << k->Symbol->SymbolName;
    // The symbol sits centred in its tile at 80 % of its size.
    const QRect s = k->Symbol->geometry();
    EXPECT_LE(std::abs(s.center().x() - k->width() / 2), 2);
    EXPECT_LE(std::max(s.width(), s.height()), k->width() * 8 / 10 + 2);
  }

  // A group chooses nothing; a double click on it leaves the window open.
  f->Symbole->setCurrentItem(node(f, QStringLiteral("Zeichen")));
  EXPECT_FALSE(f->btnendejq4->isEnabled());
  EXPECT_TRUE(f->Vorschauseiten[1]->isVisibleTo(f));
  EXPECT_FALSE(f->Vorschau->isVisibleTo(f));
  f->setModalResult(0);
  f->btnendejq3Click();
  EXPECT_EQ(f->result(), 0);

  // A symbol: its tile framed, OK leaves its record in the buffer.
  f->Symbole->setCurrentItem(node(f, QStringLiteral("Zeichen"), QStringLiteral("Stern")));
  EXPECT_EQ(f->AktGruppe, "Zeichen");
  EXPECT_EQ(f->AktName, "Stern");
  EXPECT_TRUE(tiles(f->Vorschauseiten[1])[0]->Rahmen());
  f->btnendejq3Click();
  EXPECT_EQ(f->result(), platform::mrOk);
  EXPECT_EQ(lb::Dateien.KEVA1004.rec<lb::TSymbolRec>()->Name.str(), "Stern");

  // Placed at the click with its size kept.
  TQxSymbol *s = PlaceSymbolFromLibrary(blatt_, 200, 150);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->SymbolName, "Stern");
  EXPECT_NEAR(s->GetLeftMM(), 20, 1e-9);
  EXPECT_NEAR(s->GetTopMM(), 15, 1e-9);
  EXPECT_NEAR(s->GetRightMM() - s->GetLeftMM(), 8, 1e-9);
  EXPECT_TRUE(s->Selected);

  // A click on a preview in the main menu's mode selects its tree node.
  f->Verwaltungsmodus = true;
  TSymbolKachel *kasten = nullptr;
  for (TSymbolKachel *k : tiles(f->Vorschau))
    if (k->Symbol->SymbolName == "Kasten")
      kasten = k;
  ASSERT_NE(kasten, nullptr);
  f->SymbolMouseDown(kasten->Symbol->Members[0].data());
  EXPECT_EQ(f->Symbole->currentItem()->text(0), QStringLiteral("Kasten"));
  EXPECT_TRUE(kasten->Rahmen());

  f->resize(900, 500);
  f->show();
  QApplication::processEvents();
  f->Symbole->setCurrentItem(node(f, QStringLiteral("Antennen"), QStringLiteral("Dreieck")));
  QApplication::processEvents();
  EXPECT_TRUE(f->grab().save(QString::fromStdString(test::outputPath("symbol-chooser.png"))));
  f->hide();
}

TEST_F(LibraryTest, TilesFlowInsideTheBoxAndSmallOrManyDoNotFail) {
  addSymbol("A", "Eins", stream({rect(4, 4)}));
  // A 300-pixel box holds five 60-pixel tiles a row.
  TGetSymbol *f = GetSymbolFenster();
  auto *box = new TGetSymbolBox(f);
  box->resize(300, 200);
  lb::Dateien.KEVA1004.F->FirstRecord(1);
  f->Kachelzahl = 0;
  for (int i = 0; i < 6; ++i)
    f->BuildPreview(box);
  const auto t = tiles(box);
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0]->geometry(), QRect(0, 0, 60, 60));
  EXPECT_EQ(t[4]->geometry(), QRect(240, 0, 60, 60));
  EXPECT_EQ(t[5]->geometry(), QRect(0, 60, 60, 60));
  // A box of 20 pixels still has a column.
  auto *klein = new TGetSymbolBox(f);
  klein->resize(20, 20);
  f->BuildPreview(klein);
  EXPECT_EQ(tiles(klein).size(), 1u);

  // After widening, the visible box's tiles flow into its width and none stands out.
  f->Vorschauseiten.push_back(box);
  f->ZeigeGruppe("A");
  f->resize(900, 420);
  f->show();
  QApplication::processEvents();
  f->FormResize();
  const int breite = f->Vorschau->ClientWidth();
  for (TSymbolKachel *k : tiles(box))
    EXPECT_LE(k->geometry().right(), std::max(breite, 60) - 1);
  f->hide();
  f->Vorschauseiten.pop_back();
  delete box;
  delete klein;
}

// Every group's box is filled before it is first shown: its tiles still have the first group's
// size, and the window shown at its opening size shows them so.
TEST_F(LibraryTest, EveryGroupsTilesHaveTheFirstGroupsSize) {
  for (const char *g : {"Erste", "Zweite"})
    for (const char *n : {"A", "B", "C"})
      addSymbol(g, n, stream({rect(6, 6)}));
  TGetSymbol *f = GetSymbolFenster();
  ASSERT_EQ(f->Vorschauseiten.size(), 2u);
  const auto erste = tiles(f->Vorschau);
  ASSERT_EQ(erste.size(), 3u);
  const QSize groesse = erste[0]->size();
  EXPECT_GE(groesse.width(), 50);
  for (TGetSymbolBox *b : f->Vorschauseiten) {
    ASSERT_EQ(tiles(b).size(), 3u) << b->Gruppe;
    for (TSymbolKachel *k : tiles(b)) {
      EXPECT_EQ(k->size(), groesse) << b->Gruppe << " " << k->Symbol->SymbolName;
      EXPECT_EQ(k->Symbol->size(), erste[0]->Symbol->size()) << b->Gruppe;
    }
  }
  f->show();
  f->Symbole->setCurrentItem(node(f, QStringLiteral("Zweite"), QStringLiteral("B")));
  QApplication::processEvents();
  for (TSymbolKachel *k : tiles(f->Vorschauseiten[1]))
    EXPECT_EQ(k->size(), groesse);
  EXPECT_TRUE(
      f->grab().save(QString::fromStdString(test::outputPath("symbol-chooser-groups.png"))));
  f->hide();

  // The load window stands in the middle of the screen, wherever the chooser is.
  f->move(0, 0);
  TLoadfenster laden(f);
  const QRect bildschirm = f->screen()->availableGeometry();
  EXPECT_LE((laden.frameGeometry().center() - bildschirm.center()).manhattanLength(), 2);
}

TEST_F(LibraryTest, AnEmptyLibraryAndTwentyOneGroups) {
  {
    TGetSymbol *f = GetSymbolFenster();
    EXPECT_FALSE(f->btnendejq4->isEnabled());
    EXPECT_EQ(f->Symbole->topLevelItemCount(), 0);
    FreeGetSymbolFenster();
  }
  for (int g = 0; g < 21; ++g)
    addSymbol("G" + std::to_string(100 + g), "S", stream({rect(3, 3)}));
  TGetSymbol *f = GetSymbolFenster();
  EXPECT_EQ(f->Symbole->topLevelItemCount(), 21);
  ASSERT_EQ(f->Vorschauseiten.size(), 21u);
  f->Symbole->setCurrentItem(node(f, QStringLiteral("G120"), QStringLiteral("S")));
  EXPECT_TRUE(f->Vorschauseiten[20]->isVisibleTo(f));
  EXPECT_EQ(tiles(f->Vorschauseiten[20]).size(), 1u);
}

} // namespace
} // namespace quivel::shapekinds
