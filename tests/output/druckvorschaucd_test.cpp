// The CD edition's print run: copies of one design from the start cell, a preview of the
// first page only, a direct run printing each page as it fills and holding one page at a time
// (read back from the jobs the program's printer took), endless paper, the print range and the
// copy count.

#include "controls/edition.h"
#include "druck_fixture.h"
#include "platform/gui/printer.h"
#include "shapes/qxdetik.h"
#include "shapes/qxlabel.h"

#include <QToolButton>

#include <memory>

namespace quivel::output::testing {
namespace {

// The text elements (labels) on a page; the cell outlines are no text elements.
int labelsAuf(shapes::TQxDEtik *d) {
  int n = 0;
  for (QObject *o : d->children())
    if (qobject_cast<shapes::TQxLabel *>(o) != nullptr)
      ++n;
  return n;
}

// The cells (row, column) that hold a label, in placing order.
std::vector<std::pair<int, int>> zellenAuf(shapes::TQxDEtik *d) {
  std::vector<std::pair<int, int>> out;
  for (QObject *o : d->children())
    if (auto *t = qobject_cast<shapes::TQxLabel *>(o))
      out.emplace_back(t->VorschauOffset[1], t->VorschauOffset[2]);
  return out;
}

// The labels on a printed page of the 2 x 3 sheet without margins (A4): the cells whose text
// area holds ink.
int labelsAufSeite(const QImage &seite) {
  const double proMM = seite.width() / 210.0;
  int n = 0;
  for (int z = 0; z < 3; ++z)
    for (int s = 0; s < 2; ++s) {
      const QRect r(int((s * 70 + 1) * proMM), int((z * 36 + 1) * proMM), int(29 * proMM),
                    int(9 * proMM));
      bool tinte = false;
      for (int y = r.top(); y <= r.bottom() && !tinte; ++y)
        for (int x = r.left(); x <= r.right() && !tinte; ++x)
          tinte = qGray(seite.pixel(x, y)) < 128;
      n += tinte ? 1 : 0;
    }
  return n;
}

class DruckCDTest : public DruckTest {
protected:
  void SetUp() override {
    DruckTest::SetUp();
    controls::SetCDEdition(true);
    // A CD sheet of 2 columns and 3 rows of 7 x 3.6 cm labels without margins.
    ASSERT_TRUE(lb::OpenKEVA1001());
    Blatt b{"Test", "2x3"};
    b.spalten = 2;
    b.zeilen = 3;
    b.breite = 7;
    b.hoehe = 3.6;
    b.links = 0;
    b.oben = 0;
    b.horiz = 7;
    b.vert = 3.6;
    b.format = 0;
    addFormat(b);
    lb::CloseKEVA1001();
    sheet("2x3");
    design({{"CD", 1, 1, 30, 10}});
    jobs_ = testDrucker({{QStringLiteral("Testdrucker"), platform::pdfPrinterMetrics()}});
  }
  void TearDown() override {
    controls::SetCDEdition(false);
    DruckTest::TearDown();
  }

  TDruckvorschau &runCD(bool direct, uint8_t spalte, uint8_t zeile, int32_t anzahl,
                        const HauptfensterWerte &werte = {}, int papierformat = -1) {
    delete form_;
    form_ = new TDruckvorschau(nullptr, werte);
    Druckvorschau = form_;
    EXPECT_TRUE(form_->Bereit());
    form_->StartSpalte = spalte;
    form_->StartZeile = zeile;
    form_->Anzahl = anzahl;
    if (papierformat >= 0)
      form_->Papierformat = static_cast<uint8_t>(papierformat);
    form_->RunDruckCD(direct);
    return *form_;
  }

  // Per print job (one per print call): the labels on each of its pages.
  std::vector<std::vector<int>> drucke() const {
    std::vector<std::vector<int>> out;
    for (const platform::RecordedJob &job : *jobs_) {
      out.emplace_back();
      for (const QImage &seite : job.pages)
        out.back().push_back(labelsAufSeite(seite));
    }
    return out;
  }

  std::shared_ptr<platform::RecordedJobs> jobs_;
};

TEST_F(DruckCDTest, PageIsA4AndNoSelectionIsNeeded) {
  lb::CloseLogbuch(2, lb::lsAuswahl);
  TDruckvorschau f(nullptr, {});
  ASSERT_TRUE(f.Bereit());
  EXPECT_EQ(f.QSOAnzahl, 0);
  EXPECT_DOUBLE_EQ(f.SeitenBreite, 21.0);
  EXPECT_DOUBLE_EQ(f.SeitenHoehe, 29.7);
  EXPECT_EQ(f.Spalten, 2);
  EXPECT_EQ(f.Zeilen, 3);
}

TEST_F(DruckCDTest, PreviewShowsTheFirstPageOnly) {
  TDruckvorschau &f = runCD(false, 2, 2, 10);
  ASSERT_EQ(f.Seiten.size(), 1u);
  EXPECT_EQ(labelsAuf(f.Seiten[0].Seite.data()), 3);
  EXPECT_EQ(zellenAuf(f.Seiten[0].Seite.data()),
            (std::vector<std::pair<int, int>>{{2, 2}, {3, 1}, {3, 2}}));
  EXPECT_FALSE(f.btnVSeite->isEnabled());
  EXPECT_TRUE(drucke().empty());
}

TEST_F(DruckCDTest, DirectRunPrintsEachPageAsItFillsHoldingOneAtATime) {
  TDruckvorschau &f = runCD(true, 2, 2, 10);
  EXPECT_EQ(drucke(), (std::vector<std::vector<int>>{{3}, {6}, {1}}));
  EXPECT_EQ(f.ModalResult(), 1);
  EXPECT_EQ(f.Seiten.size(), 1u);
}

TEST_F(DruckCDTest, RunsByCopiesRangeAndPaper) {
  struct Fall {
    const char *was;
    bool direct;
    uint8_t spalte, zeile;
    int32_t anzahl;
    HauptfensterWerte werte;
    int papierformat;
    std::vector<int> seite;                 // labels on the pages held at the end
    std::vector<std::vector<int>> erwartet; // print calls
    int modal;
  };
  HauptfensterWerte ab2;
  ab2.DruckAlle = false;
  ab2.DruckVon = 2;
  ab2.DruckBis = 5;
  HauptfensterWerte ab1 = ab2;
  ab1.DruckVon = 1;
  const Fall faelle[] = {
      {"endless paper: in pages of the printer", true, 1, 1, 10, {}, 9, {4}, {{6}, {4}}, 1},
      {"no copies are one copy", false, 1, 1, 0, {}, -1, {1}, {}, 0},
      {"start cell beyond the sheet: from the first", false, 3, 4, 2, {}, -1, {2}, {}, 0},
      {"range from 2: preview of an empty page", false, 1, 1, 4, ab2, -1, {0}, {}, 0},
      {"range from 1 prints", true, 1, 1, 4, ab1, -1, {4}, {{4}}, 1},
      {"a full last page is printed once", true, 1, 1, 6, {}, -1, {6}, {{6}}, 1},
  };
  for (const Fall &c : faelle) {
    SCOPED_TRACE(c.was);
    jobs_->clear();
    TDruckvorschau &f = runCD(c.direct, c.spalte, c.zeile, c.anzahl, c.werte, c.papierformat);
    std::vector<int> seiten;
    for (const SeitenEintrag &s : f.Seiten)
      seiten.push_back(labelsAuf(s.Seite.data()));
    EXPECT_EQ(seiten, c.seite);
    EXPECT_EQ(drucke(), c.erwartet);
    EXPECT_EQ(f.ModalResult(), c.modal);
  }
}

TEST_F(DruckCDTest, DirectRunWithoutALabelPrintsNothingAndSaysSo) {
  HauptfensterWerte ab2;
  ab2.DruckAlle = false;
  ab2.DruckVon = 2;
  ab2.DruckBis = 5;
  TDruckvorschau &f = runCD(true, 1, 1, 3, ab2);
  EXPECT_TRUE(drucke().empty());
  EXPECT_EQ(f.ModalResult(), 2);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("kein Label"), std::string::npos);
}

} // namespace
} // namespace quivel::output::testing
