// The sheet-format window of the CD edition driven headless: the CD kinds, the field check's
// CD rules, "Neu", storing only with a hole, the choose window's preselection and
// "Etikettenformat ändern", a second window for a new format, and the previews drawn by kind.

#include "cdedition/etikettenwincd.h"
#include "cdformat_fixture.h"
#include "output/etikettenformat.h"
#include "platform/gui/colors.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <memory>

namespace quivel::cdedition::testing {
namespace {

using output::TEtikettenWin;
using output::testing::byteOf;
using output::testing::clickNode;
using output::testing::findNode;
using output::testing::typeInto;
using output::testing::valueOf;

QRgb rgbOf(platform::TColor c) {
  return platform::toQColor(c).rgb();
}

class CDSheetWinTest : public CDFormatTest {
protected:
  void SetUp() override {
    CDFormatTest::SetUp();
    std::vector<CDBlatt> sheets = vierArten();
    sheets.push_back(cdBlatt("Eigene", "Eine sehr lange CD-Bezeichnung", 0, 12, 12, 1, 1, 1.5));
    storeCDSheets(sheets);
  }

  std::unique_ptr<TEtikettenWinCD> manageWindow() {
    auto w = std::make_unique<TEtikettenWinCD>();
    w->FormCreate();
    EXPECT_FALSE(w->SchliessenAngefordert());
    w->PrepareForModeCD(true, {});
    return w;
  }
  static bool fieldsEnabled(const TEtikettenWin &w) {
    return w.eName->isEnabled() && w.eBreite->isEnabled() && w.eIDM->isEnabled() &&
           w.eFormatBlatt->isEnabled();
  }
};

TEST_F(CDSheetWinTest, WindowOffersTheFourKindsAndTheInnerDiameter) {
  auto w = manageWindow();
  std::vector<std::string> items;
  for (int i = 0; i < w->eFormatBlatt->count(); ++i)
    items.push_back(w->eFormatBlatt->itemText(i).toStdString());
  EXPECT_EQ(items, output::CDBlattArtCaptions());
  EXPECT_FALSE(w->eIDM->isHidden());
  EXPECT_FALSE(w->lIDM->isHidden());
  EXPECT_TRUE(w->Label2->isHidden() && w->Label3->isHidden() && w->Label4->isHidden());
  // Every node is expanded.
  for (QTreeWidgetItem *node : w->eMarken->AllNodes())
    if (node->childCount() > 0) {
      EXPECT_TRUE(node->isExpanded()) << output::TFormatTree::NodeText(node);
    }

  // A stored format shows its kind and hole.
  clickNode(*w->eMarken, "Eigene", "Meine Karten");
  EXPECT_EQ(w->eFormatBlatt->currentIndex(), 3);
  EXPECT_DOUBLE_EQ(valueOf(w->eIDM), 1.5);

  // "Neu": a Standard-CD of 12 x 12 with a hole of 1.7.
  w->btnNeujq4->Click();
  EXPECT_EQ(w->eFormatBlatt->currentIndex(), 0);
  EXPECT_DOUBLE_EQ(valueOf(w->eHoeheADM), 12.0);
  EXPECT_DOUBLE_EQ(valueOf(w->eBreite), 12.0);
  EXPECT_DOUBLE_EQ(valueOf(w->eIDM), 1.7);
  EXPECT_TRUE(fieldsEnabled(*w));
}

TEST_F(CDSheetWinTest, FieldCheckKeepsTheKindsShapes) {
  struct Schritt {
    int art;                 // kind chosen before the entry (-1: as it is)
    char feld;               // 'b' width, 'h' height, 'd' inner diameter
    const char *text;        // the field's new text
    double breite, hoehe, d; // the fields afterwards
  };
  const Schritt schritte[] = {
      // Discs stay round: the edited field leads.
      {0, 'b', "11.8", 11.8, 11.8, 1.7},
      {-1, 'h', "10", 10, 10, 1.7},
      // A hole wider than the disc becomes half of it.
      {-1, 'b', "4", 4, 4, 1.7},
      {-1, 'd', "5", 4, 4, 2},
      // The rectangular card takes any size; a hole higher than it becomes half its height.
      {2, 'b', "8.5", 8.5, 4, 2},
      {-1, 'h', "3", 8.5, 3, 2},
      {-1, 'd', "5", 8.5, 3, 1.5},
      {-1, 'h', "12", 8.5, 12, 1.5},
      // The round-ended card is never higher than wide.
      {3, 'b', "8", 8, 8, 1.5},
      {-1, 'h', "6", 8, 6, 1.5},
      {-1, 'h', "9", 9, 9, 1.5},
      {-1, 'b', "5", 5, 5, 1.5},
  };
  auto w = manageWindow();
  w->btnNeujq4->Click();
  for (const Schritt &s : schritte) {
    SCOPED_TRACE(std::string(1, s.feld) + " " + s.text);
    if (s.art >= 0)
      w->eFormatBlatt->setCurrentIndex(s.art);
    controls::TqxEdit *feld = s.feld == 'b' ? w->eBreite : s.feld == 'h' ? w->eHoeheADM : w->eIDM;
    // The whole entry at once, as pasted: each text change runs the check.
    feld->setText(QString::fromLatin1(s.text));
    EXPECT_DOUBLE_EQ(valueOf(w->eBreite), s.breite);
    EXPECT_DOUBLE_EQ(valueOf(w->eHoeheADM), s.hoehe);
    EXPECT_DOUBLE_EQ(valueOf(w->eIDM), s.d);
  }
}

TEST_F(CDSheetWinTest, NothingIsStoredWithoutAHole) {
  auto w = manageWindow();
  const std::vector<std::string> vorher = ownSheetNames();
  w->btnNeujq4->Click();
  typeInto(w->eName, "Ohne Loch");
  typeInto(w->eIDM, "0");
  ASSERT_TRUE(w->Speichern().isEnabled());
  w->btnUebernahmejq4->Click();
  EXPECT_EQ(ownSheetNames(), vorher);
  EXPECT_TRUE(w->Bearbeiten());

  typeInto(w->eIDM, "1.5");
  w->btnUebernahmejq4->Click();
  EXPECT_FALSE(w->Bearbeiten());
  const std::vector<std::string> nachher = ownSheetNames();
  EXPECT_NE(std::find(nachher.begin(), nachher.end(), "Ohne Loch"), nachher.end());
  clickNode(*w->eMarken, "Eigene", "Ohne Loch");
  EXPECT_DOUBLE_EQ(valueOf(w->eIDM), 1.5);
  EXPECT_EQ(w->eFormatBlatt->currentIndex(), 0);
}

TEST_F(CDSheetWinTest, ChooseWindowPreselectsByNameAndEditsOnlyAfterAendern) {
  int gesehen = 0;
  sheetDriver = [&](TEtikettenWin &w) {
    ++gesehen;
    EXPECT_FALSE(w.btnNeuFormat->isHidden());
    EXPECT_FALSE(w.btnaendernformat->isHidden());
    EXPECT_TRUE(w.btnNeujq4->isHidden() && w.btnLoeschenjq4->isHidden() &&
                w.btnUebernahmejq4->isHidden());
    QTreeWidgetItem *node = w.eMarken->Selected();
    EXPECT_EQ(node, findNode(*w.eMarken, "Eigene", "Meine Karten"));
    // Shown, not editable; changing is offered.
    EXPECT_FALSE(fieldsEnabled(w));
    EXPECT_TRUE(w.Waehlen().isEnabled());
    EXPECT_TRUE(w.btnaendernformat->isEnabled());
    w.btnaendernformat->click();
    EXPECT_TRUE(fieldsEnabled(w));
    EXPECT_FALSE(w.Waehlen().isEnabled());
    typeInto(w.eBreite, "9.5");
    // A click in the tree ends the editing and shows the stored format again.
    clickNode(*w.eMarken, "Eigene", "Meine Karten");
    EXPECT_FALSE(fieldsEnabled(w));
    EXPECT_DOUBLE_EQ(valueOf(w.eBreite), 8.5);
    EXPECT_TRUE(w.Waehlen().isEnabled());
    // A standard format cannot be changed.
    clickNode(*w.eMarken, "Zweckform", "CD 117");
    EXPECT_FALSE(w.btnaendernformat->isEnabled());
    clickNode(*w.eMarken, "Eigene", "Meine Karten");
    w.btnendejq4->Click();
    return w.ModalResult();
  };
  std::string key = "Eigene    Meine Karten        ";
  ASSERT_TRUE(ChooseEtikettenformatCD(false, key, 30));
  EXPECT_EQ(gesehen, 1);
  EXPECT_EQ(key, "Eigene    Meine Karten        ");
}

TEST_F(CDSheetWinTest, PreselectionComparesTheNamePartOnly) {
  struct Fall {
    const char *key;
    const char *marke, *name; // the node selected; empty: none
  };
  const Fall faelle[] = {
      {"Fremd     CD 117              ", "Zweckform", "CD 117"},
      {"Zweckform Mini 80", "Zweckform", "Mini 80"},
      // Names longer than 20 characters lose their end in the key and match nothing.
      {"Eigene    Eine sehr lange CD-Be", "", ""},
      {"", "", ""},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.key);
    QTreeWidgetItem *gewaehlt = reinterpret_cast<QTreeWidgetItem *>(1);
    QTreeWidgetItem *erwartet = nullptr;
    sheetDriver = [&](TEtikettenWin &w) {
      gewaehlt = w.eMarken->Selected();
      erwartet = *f.marke ? findNode(*w.eMarken, f.marke, f.name) : nullptr;
      if (*f.marke) {
        EXPECT_NE(erwartet, nullptr);
      }
      return 2;
    };
    std::string key = f.key;
    EXPECT_FALSE(ChooseEtikettenformatCD(false, key, 30));
    EXPECT_EQ(gewaehlt, erwartet);
    EXPECT_EQ(key, f.key);
  }
}

TEST_F(CDSheetWinTest, NeuesEtikettenformatOpensASecondWindowAndRefillsTheTree) {
  int fenster = 0;
  sheetDriver = [&](TEtikettenWin &w) {
    ++fenster;
    if (fenster == 1) {
      // The first window: its button opens the second one.
      EXPECT_EQ(findNode(*w.eMarken, "Eigene", "Neue CD"), nullptr);
      w.btnNeuFormat->click();
      EXPECT_NE(findNode(*w.eMarken, "Eigene", "Neue CD"), nullptr);
      EXPECT_FALSE(w.btnendejq4->qxDeaktiviert());
      return 2;
    }
    // The second window: manage mode without the CD buttons.
    EXPECT_TRUE(w.btnNeuFormat->isHidden());
    EXPECT_TRUE(w.btnaendernformat->isHidden());
    EXPECT_FALSE(w.btnNeujq4->isHidden());
    w.btnNeujq4->Click();
    typeInto(w.eName, "Neue CD");
    w.btnUebernahmejq4->Click();
    w.btnabbruchjq4->Click();
    return w.ModalResult();
  };
  std::string key;
  EXPECT_FALSE(ChooseEtikettenformatCD(false, key, 30));
  EXPECT_EQ(fenster, 2);
}

TEST_F(CDSheetWinTest, ChooserStandsInForTheOrdinaryOneOnceInstalled) {
  // This one slot as the CD start-up sets it, without the other CD hooks this window test avoids.
  output::etikettenformatHooks().ChooseEtikettenformatErsatz = ChooseEtikettenformatCD;
  bool cdFenster = false;
  sheetDriver = [&](TEtikettenWin &w) {
    cdFenster = dynamic_cast<TEtikettenWinCD *>(&w) != nullptr;
    return 2;
  };
  std::string key;
  output::ChooseEtikettenformat(false, key, 30);
  output::etikettenformatHooks().ChooseEtikettenformatErsatz = nullptr;
  EXPECT_TRUE(cdFenster);
}

// ---- the previews -------------------------------------------------------------------------

class CDSheetPaintTest : public CDSheetWinTest {
protected:
  // The window showing one format, its previews painted.
  std::unique_ptr<TEtikettenWinCD> zeige(const std::string &marke, const std::string &name) {
    auto w = manageWindow();
    clickNode(*w->eMarken, marke, name);
    return w;
  }
  // The choose window as the CD panel opens it for a label on the format.
  std::unique_ptr<TEtikettenWinCD> waehle(const std::string &marke, const std::string &name) {
    auto w = std::make_unique<TEtikettenWinCD>();
    w->FormCreate();
    w->PrepareForModeCD(false, output::FormatSchluessel(marke, name));
    return w;
  }
};

TEST_F(CDSheetPaintTest, SheetPreviewIsA4WithLabelsByKindAndTheirHoles) {
  const QRgb weiss = rgbOf(platform::clWhite);
  const QRgb blatt = rgbOf(output::BlattFarbe);
  struct Fall {
    const char *marke, *name;
    bool eckeWeiss; // the label box's top-left corner region
  };
  const Fall faelle[] = {{"Zweckform", "CD 117", false},
                         {"Zweckform", "Mini 80", false},
                         {"Eigene", "Rechteck", true},
                         {"Eigene", "Meine Karten", false}};
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.name);
    auto w = zeige(f.marke, f.name);
    // A4 whatever the kind.
    EXPECT_NEAR(double(w->BlattBox->width()) / w->BlattBox->height(), 21.0 / 29.7, 0.01);
    const QImage img = w->BlattBoxBild();
    const double s = w->BlattBox->width() / 21.0;
    double b = 0, h = 0, links = 0, oben = 0, d = 0;
    w->eBreite->GetValue(b);
    w->eHoeheADM->GetValue(h);
    w->eLinkerRand->GetValue(links);
    w->eObererRand->GetValue(oben);
    w->eIDM->GetValue(d);
    const int mx = static_cast<int>((links + b / 2) * s);
    const int my = static_cast<int>((oben + h / 2) * s);
    EXPECT_EQ(img.pixel(mx, my), blatt) << "the hole";
    const int ring = static_cast<int>((links + b / 2 + (d / 2 + (b / 2 - d / 2) / 2)) * s);
    EXPECT_EQ(img.pixel(ring, my), weiss) << "the label round the hole";
    const QPoint ecke(static_cast<int>((links + 0.3) * s) + 1,
                      static_cast<int>((oben + 0.3) * s) + 1);
    EXPECT_EQ(img.pixel(ecke) == weiss, f.eckeWeiss) << "corner";
  }
}

TEST_F(CDSheetPaintTest, RoundEndedCardIsCutFlatInBothPreviews) {
  auto w = zeige("Eigene", "Meine Karten");
  // Width 8.5, height 5.5: the straight edges are 6.48 cm long and centred.
  const double kante = 2 * std::sqrt(4.25 * 4.25 - 2.75 * 2.75);
  const QImage img = w->EtikBoxBild();
  // The label preview is centred on (50 %, 60 %) of the box.
  const int cx = w->EtikBox->width() / 2;
  const int cy = w->EtikBox->height() * 60 / 100;
  const QRgb weiss = rgbOf(platform::clWhite);
  // Find the label's top edge above the centre: the first white row above the hole's ring.
  int oben = cy;
  while (oben > 0 && img.pixel(cx - 40, oben - 1) == weiss)
    --oben;
  int x0 = cx, x1 = cx;
  while (img.pixel(x0 - 1, oben + 1) == weiss)
    --x0;
  while (img.pixel(x1 + 1, oben + 1) == weiss)
    ++x1;
  const double s = w->EtikBox->height() * 50 / ((5.5 + 1.5) * 100);
  EXPECT_NEAR(x1 - x0 + 1, kante * s, 3.0) << "flat top edge in pixels";
  // Left and right of the flat edge, at its height, the sheet shows.
  EXPECT_NE(img.pixel(x0 - 4, oben + 1), weiss);
  EXPECT_NE(img.pixel(x1 + 4, oben + 1), weiss);
  // The caps reach out nearly to the full width a quarter of the height above the middle
  // (the measures run along the middle itself).
  const int y = cy - static_cast<int>(1.375 * s);
  const int aussen = static_cast<int>(3.9 * s);
  EXPECT_EQ(img.pixel(cx - aussen, y), weiss);
  EXPECT_EQ(img.pixel(cx + aussen, y), weiss);
  img.save(QString::fromStdString(test::testOutputDir() + "/cd_etikbox_halbrund.png"));
}

TEST_F(CDSheetPaintTest, WindowsForEachKindGoToPictures) {
  const std::pair<const char *, const char *> formate[] = {{"Zweckform", "CD 117"},
                                                           {"Zweckform", "Mini 80"},
                                                           {"Eigene", "Rechteck"},
                                                           {"Eigene", "Meine Karten"}};
  int i = 0;
  for (const auto &[marke, name] : formate) {
    // Manage windows for the standard formats, choose windows for the own ones.
    auto w = std::string(marke) == "Eigene" ? waehle(marke, name) : zeige(marke, name);
    w->show();
    QApplication::processEvents();
    const QImage bild = w->grab().toImage();
    EXPECT_TRUE(bild.save(QString::fromStdString(test::testOutputDir() + "/cd_etikettenwin_art" +
                                                 std::to_string(i++) + ".png")));
    w->hide();
  }
}

} // namespace
} // namespace quivel::cdedition::testing
