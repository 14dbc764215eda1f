// The print run's pages and the preview window: geometry by sheet, card and e-mail kind, pages
// with outlines and one label per planned cell, page navigation, the zoom tools and steps, a run
// printed to a PDF file and read back, and the journal of the pages that went out.

#include "controls/mainwindowparts.h"
#include "druck_fixture.h"
#include "output/seitenrender.h"
#include "platform/gui/components.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/printer.h"
#include "shapes/qxdetik.h"
#include "support/pdf/pdfpage.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QToolButton>

#include <cmath>

namespace quivel::output::testing {
namespace {

// ---- Geometry -----------------------------------------------------------------------------

TEST(DruckGeometrie, SheetPaperEndlessAndRaisedPitches) {
  struct Fall {
    const char *was;
    Blatt b;
    bool ok;
    double seitenBreite, seitenHoehe, abstandH, abstandV;
    int zeilen, spalten;
  };
  Blatt a4{"T", "A4"};
  a4.breite = 7;
  a4.hoehe = 3.6;
  a4.horiz = 6; // below the label width: raised
  a4.vert = 3;
  Blatt letter = a4;
  letter.format = 1;
  Blatt einzel = a4;
  einzel.format = 10;
  Blatt endlos = a4;
  endlos.format = 9;
  endlos.spalten = 3;
  endlos.links = 1;
  endlos.vert = 4; // rows: trunc(29.7 / 4 + 1) = 8, page 32 cm high
  Blatt endlosEine = endlos;
  endlosEine.spalten = 1;
  Blatt endlosKeine = endlos;
  endlosKeine.spalten = 0;
  Blatt endlosBreit = endlos;
  endlosBreit.endlos = 25;
  Blatt endlosOhneAbstand = endlos;
  endlosOhneAbstand.vert = 0;
  endlosOhneAbstand.hoehe = 0;
  Blatt endlosOhneBreite = endlos;
  endlosOhneBreite.breite = 0;
  endlosOhneBreite.horiz = 0;
  const Fall faelle[] = {
      {"A4", a4, true, 21, 29.7, 7, 3.6, 7, 3},
      {"letter across", letter, true, 27.94, 21.59, 7, 3.6, 7, 3},
      {"one label", einzel, true, 7, 3.6, 7, 3.6, 7, 3},
      {"endless", endlos, true, 7 * 2 + 7 + 2, 32, 7, 4, 8, 3},
      {"endless, one column", endlosEine, true, 7 + 2, 32, 7, 4, 8, 1},
      {"endless, no column", endlosKeine, true, 7, 32, 7, 4, 8, 1},
      {"endless, own width", endlosBreit, true, 25, 32, 7, 4, 8, 3},
      {"endless without pitch", endlosOhneAbstand, false, 0, 0, 0, 0, 0, 0},
      {"endless without width", endlosOhneBreite, false, 0, 0, 0, 0, 0, 0},
  };
  for (const Fall &f : faelle) {
    DruckGeometrie g;
    ASSERT_EQ(GeometrieVonBlatt(toRec(f.b), g), f.ok) << f.was;
    if (!f.ok)
      continue;
    EXPECT_NEAR(g.SeitenBreite, f.seitenBreite, 1e-9) << f.was;
    EXPECT_NEAR(g.SeitenHoehe, f.seitenHoehe, 1e-9) << f.was;
    EXPECT_NEAR(g.AbstandH, f.abstandH, 1e-9) << f.was;
    EXPECT_NEAR(g.AbstandV, f.abstandV, 1e-9) << f.was;
    EXPECT_EQ(g.Zeilen, f.zeilen) << f.was;
    EXPECT_EQ(g.Spalten, f.spalten) << f.was;
  }
}

TEST_F(DruckTest, GeometryOfTheLabelBySheetCardOrMail) {
  ASSERT_TRUE(lb::OpenAllDateien(false));
  struct Fall {
    const char *blatt, *karte;
    uint8_t email;
    bool ok;
    double breite, hoehe;
  };
  const Fall faelle[] = {
      {"3x8", "", 0, true, 21, 29.7},          {"fehlt", "", 0, false, 0, 0},
      {"", "Postkarte", 0, true, 14, 9},       {"", "Fehlt", 0, false, 0, 0},
      {"", "", lb::emZweiBilder, true, 28, 9}, {"", "", lb::emEinBild, true, 14, 9},
      {"", "", lb::emNurText, true, 14, 9},    {"", "", lb::emKeine, false, 0, 0},
  };
  for (const Fall &f : faelle) {
    lb::TLabelRec &l = *AktLabel();
    l.Etikettenformat = *f.blatt ? text::PadStr("Test", 10) + f.blatt : "";
    l.Kartenformat = *f.karte ? text::PadStr("Standard", 10) + f.karte : "";
    l.EMailArt = f.email;
    DruckGeometrie g;
    ASSERT_EQ(GeometrieVonLabel(l, g), f.ok) << f.blatt << f.karte << int(f.email);
    if (f.ok) {
      EXPECT_NEAR(g.SeitenBreite, f.breite, 1e-9) << f.blatt << f.karte;
      EXPECT_NEAR(g.SeitenHoehe, f.hoehe, 1e-9) << f.blatt << f.karte;
    }
  }
  lb::CloseAllDateien();
}

// ---- Pages ----------------------------------------------------------------------------------

// The text elements of a page (outlines and other kinds left out).
std::vector<shapes::TQxLabel *> texteAuf(shapes::TQxDEtik *d) {
  std::vector<shapes::TQxLabel *> out;
  for (QWidget *w : platform::Controls(d))
    if (auto *t = qobject_cast<shapes::TQxLabel *>(w))
      out.push_back(t);
  return out;
}

int umrisse(shapes::TQxDEtik *d) {
  int n = 0;
  for (QWidget *w : platform::Controls(d))
    n += platform::Tag(w) == ZellenRahmenTag ? 1 : 0;
  return n;
}

TEST_F(DruckTest, PagesCarryOutlinesAndOneLabelPerCell) {
  sheet("3x8");
  numbered(30);
  design({{"QSL", 5, 5, 60, 20}});
  TDruckvorschau &f = run(false, 2, 3);
  ASSERT_TRUE(f.Bereit());
  ASSERT_EQ(f.Seiten.size(), 2u);
  EXPECT_EQ(f.AktSeite, 2);
  for (const SeitenEintrag &s : f.Seiten) {
    ASSERT_NE(s.Seite, nullptr);
    EXPECT_EQ(umrisse(s.Seite), 24);
    EXPECT_EQ(s.Seite->Color(), SeitenFarbe);
    EXPECT_NEAR(s.Seite->WidthMM, 210, 1e-9);
    EXPECT_NEAR(s.Seite->HeightMM, 297, 1e-9);
  }
  for (const PlanSeite &s : f.Plan.Seiten)
    EXPECT_EQ(s.JournalVon, s.JournalBis) << "a preview journals nothing";
  EXPECT_TRUE(shapes::shapesHooks().IstDruckVorschau(platform::Owner(f.Seiten[0].Seite)))
      << "the pages belong to the preview, so the print-time prompts run";
  EXPECT_EQ(texteAuf(f.Seiten[0].Seite).size(), 17u);
  EXPECT_EQ(texteAuf(f.Seiten[1].Seite).size(), 13u);
  // Cascaded by 50 pixels.
  EXPECT_EQ(f.Seiten[1].Seite->x() - f.Seiten[0].Seite->x(), SeitenVersatz);
  EXPECT_EQ(f.Seiten[1].Seite->y() - f.Seiten[0].Seite->y(), SeitenVersatz);
  // The first label sits in row 3, column 2.
  const shapes::TQxLabel *erste = texteAuf(f.Seiten[0].Seite).front();
  EXPECT_EQ(erste->VorschauOffset[1], 3);
  EXPECT_EQ(erste->VorschauOffset[2], 2);
  EXPECT_EQ(erste->VorschauOffset[0], 1);
}

// The texts of a page's placeholders, in creation order.
std::vector<std::string> platzhalterAuf(shapes::TQxDEtik *d) {
  std::vector<std::string> out;
  for (shapes::TQxLabel *t : texteAuf(d))
    if (t->GetTypeLetter() == 'H')
      out.push_back(t->GetText());
  return out;
}

TEST_F(DruckTest, EachCellShowsItsQsoAndCopyNumber) {
  sheet("3x8");
  numbered(2);
  design({{"Call", 5, 5, 30, 12, 2}, {"Kopie", 35, 5, 60, 12, lb::lfKopie}});
  TDruckvorschau &f = run(false, 1, 1, 3);
  ASSERT_EQ(f.Seiten.size(), 3u);
  for (int p = 0; p < 3; ++p) {
    const std::string kopie = "00" + std::to_string(p); // the copy number's own picture
    EXPECT_EQ(platzhalterAuf(f.Seiten[static_cast<std::size_t>(p)].Seite),
              (std::vector<std::string>{"QQ1A", kopie, "QQ2A", kopie}))
        << "page " << p + 1;
  }
  EXPECT_EQ(lb::KopieNummer, 0) << "the copy number is back at 0 after the run";
  // The page's table of QSO values serves an e-mail's text: a printed label leaves it empty,
  // an e-mail label's page holds its QSO's values. An e-mail goes to one QSO's address: its
  // label has a page per QSO, whatever sheet it names.
  EXPECT_EQ(f.Seiten[0].Seite->TextFeld(2, 1), "");
  lb::AktLabel->EMailArt = lb::emNurText;
  lb::StoreAktLabel();
  TDruckvorschau &mail = run(false);
  ASSERT_EQ(mail.Seiten.size(), 2u);
  EXPECT_EQ(mail.Seiten[0].Seite->TextFeld(2, 1), "QQ1A");
  EXPECT_EQ(mail.Seiten[1].Seite->TextFeld(2, 1), "QQ2A");
}

TEST_F(DruckTest, QsosOfOneCallShareATableLabel) {
  sheet("3x8");
  qsos({"01.01.2024;QQ1AA;CW;14,0", "02.01.2024;QQ1AA;SSB;7,0", "03.01.2024;QQ2BB;CW;3,5"});
  design({{"Datum", 5, 5, 30, 12, 1, 1},
          {"Datum", 5, 14, 30, 21, 1, 2},
          {"zweites QSO", 35, 14, 65, 21, 0, 2}});
  EXPECT_EQ(+AktLabel()->MaxDSNummer, 2);
  TDruckvorschau &f = run(false);
  ASSERT_EQ(f.Seiten.size(), 1u);
  EXPECT_EQ(platzhalterAuf(f.Seiten[0].Seite),
            (std::vector<std::string>{"01.01.2024", "02.01.2024", "03.01.2024", ""}));
  // The text of the second line shows on the label with two QSOs only.
  std::vector<bool> versteckt;
  for (shapes::TQxLabel *t : texteAuf(f.Seiten[0].Seite))
    if (t->GetTypeLetter() == 'T')
      versteckt.push_back(t->DSHidden);
  EXPECT_EQ(versteckt, (std::vector<bool>{false, true}));
}

TEST_F(DruckTest, MainWindowValuesRangeServerCellAndProgress) {
  sheet("3x8");
  numbered(10);
  design({{"Call", 5, 5, 30, 12, 2}});
  QProgressBar bar;
  QLabel label, hinweis;
  controls::mainWindowParts().eFortschritt = &bar;
  controls::mainWindowParts().eFortschrittlabel = &label;
  controls::mainWindowParts().noticeLabel = &hinweis;
  std::vector<std::pair<int, int>> zellen;
  druckvorschauHooks().NaechsteZelle = [&](uint8_t z, uint8_t s) { zellen.emplace_back(z, s); };
  HauptfensterWerte werte;
  werte.Modus = 2;
  werte.DruckAlle = false;
  werte.DruckVon = 5;
  werte.DruckBis = 7;
  TDruckvorschau &f = run(false, 2, 1, 2, false, werte);
  ASSERT_EQ(f.Seiten.size(), 2u);
  EXPECT_EQ(platzhalterAuf(f.Seiten[0].Seite), (std::vector<std::string>{"QQ5A", "QQ6A", "QQ7A"}));
  EXPECT_EQ(platzhalterAuf(f.Seiten[1].Seite), (std::vector<std::string>{"QQ5A", "QQ6A", "QQ7A"}));
  // A preview uses no label: the sheet's start stays.
  EXPECT_EQ(zellen, (std::vector<std::pair<int, int>>{}));
  // The progress display ran to QSOs x copies and is gone again.
  EXPECT_EQ(bar.maximum(), 20);
  EXPECT_TRUE(bar.isHidden());
  EXPECT_TRUE(label.isHidden());
  EXPECT_TRUE(label.text().isEmpty());
  EXPECT_FALSE(hinweis.isHidden());

  // Printed, three cells from row 1, column 2: the server goes on at row 2, column 2.
  testDrucker({{QStringLiteral("Testdrucker"), platform::pdfPrinterMetrics()}});
  run(true, 2, 1, 2, false, werte);
  EXPECT_EQ(zellen, (std::vector<std::pair<int, int>>{{2, 2}}));
}

TEST_F(DruckTest, ADamagedDesignIsReportedOnceAndNotPrinted) {
  sheet("3x8");
  numbered(30);
  design({{"QSL", 5, 5, 60, 20}});
  const int32_t zweiter = lb::AktLabel->StreamLaenge;
  design({{"QSL", 5, 5, 60, 20}, {"Zweiter", 5, 25, 60, 35}});
  // The second element's letter is damaged: the design cannot be read whole.
  rs::TIFDFile *f = lb::Dateien.QVLABELS.F;
  lb::TLabelRec *r = lb::AktLabel;
  ASSERT_EQ(r->Stream[zweiter], 'T');
  r->Stream[zweiter] = 'Q';
  // A label record is of variable length: each write gives its length.
  f->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize + r->StreamLaenge));
  f->PutRecord();
  ASSERT_EQ(rs::IfdErrorClass, 0);
  shown.clear();
  TDruckvorschau &vorschau = run(false);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("konnte nicht vollst"), std::string::npos) << shown[0];
  EXPECT_TRUE(vorschau.Seiten.empty()) << "nothing of a damaged design is printed";
}

TEST_F(DruckTest, RunOnZeroSizesOrWithoutFormatDoesNothing) {
  sheet("fehlt");
  numbered(2);
  TDruckvorschau &f = run(false);
  EXPECT_FALSE(f.Bereit());
  EXPECT_TRUE(f.Seiten.empty());
  // The progress display is back as it was.
  EXPECT_EQ(lb::KopieNummer, 0);
}

// ---- Preview ----------------------------------------------------------------------------------

void klick(QWidget *w, QPoint p) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), w->mapToGlobal(QPointF(p)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), w->mapToGlobal(QPointF(p)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

TEST_F(DruckTest, PageNavigationAndClicksRaisePages) {
  sheet("1x1");
  numbered(3);
  design({{"QSL", 5, 5, 60, 20}});
  TDruckvorschau &f = run(false);
  ASSERT_EQ(f.Seiten.size(), 3u);
  EXPECT_TRUE(f.btnVSeite->isEnabled());
  EXPECT_FALSE(f.btnNSeite->isEnabled());
  f.ShowSeite(1);
  EXPECT_FALSE(f.btnVSeite->isEnabled());
  EXPECT_TRUE(f.btnNSeite->isEnabled());
  EXPECT_EQ(platform::Controls(f.Blatt).back(), f.Seiten[0].Seite.data());
  f.btnNSeite->click();
  EXPECT_EQ(f.AktSeite, 2);
  EXPECT_TRUE(f.btnVSeite->isEnabled());
  f.btnVSeite->click();
  EXPECT_EQ(f.AktSeite, 1);

  // The window as a person sees it: three pages cascaded, page 1 in front.
  f.resize(700, 500);
  f.grab().save(QString::fromStdString(test::testOutputDir() + "/druckvorschau_fenster.png"));
  // The tool bar's buttons show pictures, no characters standing in for them: each draws
  // coloured pixels and all differ.
  std::vector<QImage> bilder;
  for (QToolButton *b :
       {f.ToolButton1, f.ToolButton2, f.ToolButton3, f.ToolButton4, f.btnVSeite, f.btnNSeite}) {
    SCOPED_TRACE(b->objectName().toStdString());
    EXPECT_TRUE(b->text().isEmpty());
    ASSERT_FALSE(b->icon().isNull());
    const QImage bild = b->icon().pixmap(20, 20).toImage();
    int farbig = 0;
    for (int y = 0; y < bild.height(); ++y)
      for (int x = 0; x < bild.width(); ++x) {
        const QColor c = bild.pixelColor(x, y);
        if (c.alpha() > 128 && c.saturation() > 60)
          ++farbig;
      }
    EXPECT_GT(farbig, 10);
    for (const QImage &vorher : bilder)
      EXPECT_NE(vorher, bild);
    bilder.push_back(bild);
  }
  f.Panel1->grab().save(
      QString::fromStdString(test::testOutputDir() + "/druckvorschau_werkzeuge.png"));

  // A click on page 2 itself, then on an element of page 3.
  klick(f.Seiten[1].Seite, QPoint(5, 5));
  EXPECT_EQ(f.AktSeite, 2);
  EXPECT_EQ(platform::Controls(f.Blatt).back(), f.Seiten[1].Seite.data());
  shapes::TQxLabel *t = texteAuf(f.Seiten[2].Seite).front();
  klick(t, QPoint(1, 1));
  EXPECT_EQ(f.AktSeite, 3);
  EXPECT_EQ(platform::Controls(f.Blatt).back(), f.Seiten[2].Seite.data());
}

TEST_F(DruckTest, ZoomStepsAndToolsThatSwitchOff) {
  sheet("1x1");
  numbered(1);
  design({{"QSL", 5, 5, 60, 20}});
  TDruckvorschau &f = run(false);
  ASSERT_EQ(f.Seiten.size(), 1u);
  struct Fall {
    int modus;
    double von, nach;
  };
  const Fall faelle[] = {{4, 15, 5},  {4, 5, 5},     {4, 300, 150}, {4, 150, 100},
                         {4, 60, 10}, {3, 150, 200}, {3, 200, 400}, {3, 50, 100}};
  for (const Fall &c : faelle) {
    f.SetZoom(0, 0, c.von);
    ASSERT_DOUBLE_EQ(f.Zoom(), c.von);
    f.Zoommodus = c.modus;
    klick(f.Blatt, QPoint(10, 10));
    EXPECT_DOUBLE_EQ(f.Zoom(), c.nach) << c.modus << " from " << c.von;
    EXPECT_EQ(f.Zoommodus, 0);
  }
  // The page follows the zoom from its millimetres.
  f.SetZoom(0, 0, 100);
  const int breite100 = f.Seiten[0].Seite->width();
  f.SetZoom(0, 0, 200);
  EXPECT_NEAR(f.Seiten[0].Seite->width(), 2 * breite100, 1);

  // A tool: its cursor, one zoom step, then off.
  f.SetZoom(0, 0, 100);
  f.ToolButton1->click();
  EXPECT_EQ(f.Zoommodus, 3);
  EXPECT_EQ(f.BlattCursor, 8);
  klick(f.Seiten[0].Seite, QPoint(20, 20));
  EXPECT_DOUBLE_EQ(f.Zoom(), 150);
  EXPECT_EQ(f.Zoommodus, 0);
  EXPECT_EQ(f.BlattCursor, platform::crDefault);
  klick(f.Seiten[0].Seite, QPoint(20, 20));
  EXPECT_DOUBLE_EQ(f.Zoom(), 150) << "the tool zooms once";
  f.ToolButton2->click();
  EXPECT_EQ(f.Zoommodus, 4);
  EXPECT_EQ(f.BlattCursor, 7);
  f.ToolButton3->click();
  EXPECT_DOUBLE_EQ(f.Zoom(), 100);

  // Fit: the page fits the client area.
  f.resize(500, 400);
  f.ToolButton4->click();
  EXPECT_LE(f.Seiten[0].Seite->width(), f.Blatt->ClientWidth() + 1);
  EXPECT_LE(f.Seiten[0].Seite->height(), f.Blatt->ClientHeight() + 1);
}

TEST_F(DruckTest, FitWithoutPagesDoesNothing) {
  sheet("1x1");
  TDruckvorschau f(nullptr);
  ASSERT_TRUE(f.Bereit());
  f.SetZoom(0, 0, 0);
  EXPECT_DOUBLE_EQ(f.Zoom(), 100);
}

// ---- Output -----------------------------------------------------------------------------------

// Ink (not near white) in a rectangle of the picture.
int tinte(const QImage &img, QRect r) {
  int n = 0;
  r = r.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      n += qGray(img.pixel(x, y)) < 160 ? 1 : 0;
  return n;
}

TEST_F(DruckTest, ThirtyQsosOnThreeByEightToAPdfReadBack) {
  sheet("3x8");
  numbered(30);
  design({{"QSL", 5, 5, 60, 20}, {"Call", 5, 22, 40, 30, 2}});
  const std::string pdf = test::testOutputDir() + "/druckvorschau_3x8.pdf";
  pdfDrucker(QString::fromStdString(pdf));
  TDruckvorschau &f = run(true, 2, 3);
  EXPECT_EQ(f.ModalResult(), 1);
  ASSERT_EQ(test::pdfPageCount(QString::fromStdString(pdf)), 2);
  const int dpi = 100;
  const QImage seite1 = test::renderPdfPage(QString::fromStdString(pdf), 0, dpi);
  const QImage seite2 = test::renderPdfPage(QString::fromStdString(pdf), 1, dpi);
  ASSERT_FALSE(seite1.isNull());
  seite1.save(QString::fromStdString(test::testOutputDir() + "/druckvorschau_3x8_seite1.png"));
  const auto px = [dpi](double mm) { return static_cast<int>(std::lround(mm * dpi / 25.4)); };
  // The text area of cell (row, column) and the cell's own rectangle.
  const auto textArea = [&](int z, int s) {
    const double l = 5 + (s - 1) * 70 + 5, t = 4.5 + (z - 1) * 36 + 5;
    return QRect(QPoint(px(l), px(t)), QPoint(px(l + 55), px(t + 15)));
  };
  for (int z = 1; z <= 8; ++z)
    for (int s = 1; s <= 3; ++s) {
      const int zelle = (z - 1) * 3 + s;       // 1-based cell number on the sheet
      const bool belegt1 = zelle >= 3 * 2 + 2; // from row 3, column 2
      EXPECT_EQ(tinte(seite1, textArea(z, s)) > 0, belegt1) << "page 1 cell " << z << "/" << s;
      const bool belegt2 = zelle <= 13;
      EXPECT_EQ(tinte(seite2, textArea(z, s)) > 0, belegt2) << "page 2 cell " << z << "/" << s;
    }
  // No outline: the edges of the cells stay white.
  for (int z = 1; z <= 8; ++z) {
    const int y = px(4.5 + (z - 1) * 36);
    EXPECT_EQ(tinte(seite1, QRect(px(5), y - 1, px(200), 3)), 0) << "top edge of row " << z;
  }
  for (int s = 1; s <= 3; ++s) {
    const int x = px(5 + (s - 1) * 70);
    EXPECT_EQ(tinte(seite1, QRect(x - 1, px(4.5), 3, px(280))), 0) << "left edge of col " << s;
  }
}

TEST_F(DruckTest, DirectRunJournalsOnlyThePagesThatWentOut) {
  sheet("1x1");
  numbered(3);
  design({{"QSL", 5, 5, 60, 20}});
  // A printer that cannot begin page 2.
  platform::FakePrinterBackend::Printer kaputt{QStringLiteral("Testdrucker"),
                                               platform::pdfPrinterMetrics()};
  kaputt.failAtPage = 2;
  testDrucker({kaputt});
  run(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"QQ1A"}));

  // All three went out: each journaled once, also when printed again (two entries each).
  testDrucker({{QStringLiteral("Testdrucker"), platform::pdfPrinterMetrics()}});
  run(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"QQ1A", "QQ2A", "QQ3A"}))
      << "by copies a QSO already in the journal is not entered again";
  run(true, 1, 1, 1, true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"QQ1A", "QQ1A", "QQ2A", "QQ2A", "QQ3A", "QQ3A"}));
}

// The printer output draws what the preview shows, less the cell outlines and hidden elements.
TEST_F(DruckTest, PrinterOutputLeavesOutOutlinesAndHiddenElements) {
  sheet("1x1");
  numbered(1);
  design({{"QSL", 5, 5, 60, 20}, {"VERSTECKT", 5, 25, 60, 40}});
  TDruckvorschau &f = run(false);
  ASSERT_EQ(f.Seiten.size(), 1u);
  shapes::TQxDEtik *d = f.Seiten[0].Seite;
  texteAuf(d)[1]->Versteckt = true;
  platform::PrinterMetrics m = platform::pdfPrinterMetrics();
  m.LogPixelsX = m.LogPixelsY = 100;
  m.PhysicalWidth = m.PrintableWidth = 827;
  m.PhysicalHeight = m.PrintableHeight = 1169;
  auto jobs = testDrucker({{QStringLiteral("Testdrucker"), m}});
  EXPECT_TRUE(f.PrintSeiten());
  ASSERT_EQ(jobs->size(), 1u);
  ASSERT_EQ(jobs->front().pages.size(), 1u);
  const QImage &img = jobs->front().pages.at(0);
  const auto px = [](double mm) { return static_cast<int>(std::lround(mm * 100 / 25.4)); };
  // The label at 10 mm / 10 mm: its first text shows, the hidden one not, nor the outline.
  EXPECT_GT(tinte(img, QRect(QPoint(px(15), px(15)), QPoint(px(70), px(30)))), 0);
  EXPECT_EQ(tinte(img, QRect(QPoint(px(15), px(35)), QPoint(px(70), px(50)))), 0);
  EXPECT_EQ(tinte(img, QRect(px(10) - 1, px(10), 3, px(50))), 0);
}

} // namespace
} // namespace quivel::output::testing
