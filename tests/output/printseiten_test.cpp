// PrintSeiten on real print runs: a two-page 3x8 run printed to a PDF file and read back, the
// same run turned by 90 degrees, the repeat question stopping a run, e-mail labels that open no
// print job, a direct run freeing its pages as they go out, and the CUPS path through the virtual
// cups-pdf queue.

#include "druck_fixture.h"
#include "output/emailqsl.h"
#include "output/frageww.h"
#include "output/printsettings.h"
#include "platform/gui/mailclient.h"
#include "platform/gui/printer.h"
#include "shapekinds/qxrect.h"
#include "support/pdf/pdfpage.h"
#include "support/temp_dir.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPrinterInfo>
#include <QThread>

#include <cmath>
#include <fstream>

namespace quivel::output::testing {
namespace {

// Ink (not near white) in a rectangle of the picture.
int tinte(const QImage &img, QRect r) {
  int n = 0;
  r = r.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      n += qGray(img.pixel(x, y)) < 160 ? 1 : 0;
  return n;
}

constexpr int Dpi = 100;
int px(double mm) {
  return static_cast<int>(std::lround(mm * Dpi / 25.4));
}
// A small square around a point in mm.
QRect um(double xMM, double yMM) {
  return QRect(px(xMM) - 2, px(yMM) - 2, 5, 5);
}

class PrintSeitenTest : public DruckTest {
protected:
  void SetUp() override {
    DruckTest::SetUp();
    gedreht_ = Druck90Grad;
  }
  void TearDown() override {
    Druck90Grad = gedreht_;
    DruckTest::TearDown();
  }
  // The centre of the rectangle of cell (row z, column s) on the 3x8 sheet, in mm.
  static QPointF mitte(int z, int s) { return {5.0 + (s - 1) * 70 + 25, 4.5 + (z - 1) * 36 + 18}; }

  bool gedreht_ = false;
};

TEST_F(PrintSeitenTest, TwoPagesOfThreeByEightToAPdfReadBack) {
  sheet("3x8");
  numbered(30);
  rechteck();
  const QString pdf = QString::fromStdString(test::testOutputDir() + "/printseiten_3x8.pdf");
  pdfDrucker(pdf);
  run(true);
  ASSERT_EQ(test::pdfPageCount(pdf), 2);
  const QImage seite1 = test::renderPdfPage(pdf, 0, Dpi);
  const QImage seite2 = test::renderPdfPage(pdf, 1, Dpi);
  ASSERT_FALSE(seite2.isNull());
  seite1.save(QString::fromStdString(test::testOutputDir() + "/printseiten_3x8_seite1.png"));
  seite2.save(QString::fromStdString(test::testOutputDir() + "/printseiten_3x8_seite2.png"));
  for (int z = 1; z <= 8; ++z)
    for (int s = 1; s <= 3; ++s) {
      const QPointF m = mitte(z, s);
      EXPECT_EQ(tinte(seite1, um(m.x(), m.y())), 25) << "page 1 cell " << z << "/" << s;
      const bool belegt2 = (z - 1) * 3 + s <= 6;
      EXPECT_EQ(tinte(seite2, um(m.x(), m.y())) == 25, belegt2) << "page 2 cell " << z << "/" << s;
      // The rectangle's edges at their millimetre places: ink 1 mm inside, none 1 mm outside.
      const double l = 5 + (s - 1) * 70 + 10, t = 4.5 + (z - 1) * 36 + 8;
      EXPECT_GT(tinte(seite1, um(l + 1, t + 1)), 0) << z << "/" << s;
      EXPECT_EQ(tinte(seite1, um(l - 1, t + 10)), 0) << z << "/" << s;
      EXPECT_EQ(tinte(seite1, um(l + 10, t - 1)), 0) << z << "/" << s;
      EXPECT_EQ(tinte(seite1, um(l + 31, t + 10)), 0) << z << "/" << s;
      // The cell outlines are not printed.
      EXPECT_EQ(tinte(seite1, um(5 + (s - 1) * 70 + 50, 4.5 + (z - 1) * 36)), 0) << z << "/" << s;
    }
  // Each page entered its QSOs into the journal.
  EXPECT_EQ(journal().size(), 30u);
}

TEST_F(PrintSeitenTest, TurnedByNinetyDegreesTheRectangleIsWhereTheTurnPutsIt) {
  sheet("3x8");
  numbered(2);
  rechteck();
  Druck90Grad = true;
  const QString pdf = QString::fromStdString(test::testOutputDir() + "/printseiten_90grad.pdf");
  pdfDrucker(pdf);
  run(true);
  ASSERT_EQ(test::pdfPageCount(pdf), 1);
  const QImage seite = test::renderPdfPage(pdf, 0, Dpi);
  seite.save(QString::fromStdString(test::testOutputDir() + "/printseiten_90grad.png"));
  // The page is drawn on the paper turned (297 x 210 mm) and turned counter-clockwise onto
  // the A4 page: (x, y) goes to (y, 297 - x).
  for (int s = 1; s <= 2; ++s) {
    const QPointF m = mitte(1, s);
    EXPECT_GE(tinte(seite, um(m.y(), 297 - m.x())), 20) << "turned cell 1/" << s;
    EXPECT_EQ(tinte(seite, um(m.x(), m.y())), 0) << "unturned cell 1/" << s;
  }
  EXPECT_EQ(tinte(seite, um(mitte(1, 3).y(), 297 - mitte(1, 3).x())), 0);
}

TEST_F(PrintSeitenTest, AbbrechenAfterPageTwoStopsAndJournalsWhatWasPrinted) {
  sheet("1x1");
  numbered(3);
  rechteck();
  AktLabel()->Einzel = 255;
  lb::StoreAktLabel();
  const auto jobs = testDrucker({{QStringLiteral("Testdrucker"), platform::pdfPrinterMetrics()}});
  std::vector<QString> fragen;
  std::vector<int> antworten{FrageWeiter, FrageAbbrechen};
  platform::ScopedModalHook hook([&](QDialog &d) {
    auto *f = dynamic_cast<TFragewiederholung *>(&d);
    if (f == nullptr)
      return 1;
    fragen.push_back(f->lFrage->text());
    const int r = antworten.front();
    antworten.erase(antworten.begin());
    return r;
  });
  run(true);
  EXPECT_EQ(fragen, (std::vector<QString>{"Druck mit Seite 2 von 3 fortsetzen?",
                                          "Druck mit Seite 3 von 3 fortsetzen?"}));
  ASSERT_EQ(jobs->size(), 2u);
  for (const platform::RecordedJob &job : *jobs) {
    EXPECT_EQ(job.options.title, "Etikette Label (1)");
    EXPECT_EQ(job.pages.size(), 1u);
    EXPECT_TRUE(job.ended);
  }
  EXPECT_EQ(journal(), (std::vector<std::string>{"QQ1A", "QQ2A"}));
}

// A direct run builds its pages as they go out and frees each one the output has left: a page
// printed again after the question is still whole, and the pages print as they are built.
TEST_F(PrintSeitenTest, ARepeatedPageIsWholeAndEachPageIsFreedOnceItWentOut) {
  sheet("1x1");
  numbered(3);
  design({{"QSL", 5, 5, 60, 20}, {"Call", 5, 22, 40, 30, 2}});
  AktLabel()->Einzel = 255;
  lb::StoreAktLabel();
  const auto jobs = testDrucker({{QStringLiteral("Testdrucker"), platform::pdfPrinterMetrics()}});
  std::vector<int> antworten{FrageWiederholen, FrageWeiter};
  platform::ScopedModalHook hook([&](QDialog &d) {
    if (dynamic_cast<TFragewiederholung *>(&d) == nullptr)
      return 1;
    if (antworten.empty())
      return FrageWeiter;
    const int r = antworten.front();
    antworten.erase(antworten.begin());
    return r;
  });
  TDruckvorschau &f = run(true);
  ASSERT_EQ(jobs->size(), 4u) << "page 1 twice, then pages 2 and 3";
  for (const platform::RecordedJob &job : *jobs)
    ASSERT_EQ(job.pages.size(), 1u);
  EXPECT_EQ((*jobs)[0].pages[0], (*jobs)[1].pages[0]) << "the repeated page as it was";
  EXPECT_NE((*jobs)[1].pages[0], (*jobs)[2].pages[0]) << "page 2 shows its own call";
  EXPECT_NE((*jobs)[2].pages[0], (*jobs)[3].pages[0]);
  ASSERT_EQ(f.Seiten.size(), 3u);
  EXPECT_TRUE(f.Seiten[0].Seite.isNull());
  EXPECT_TRUE(f.Seiten[1].Seite.isNull());
  EXPECT_EQ(journal(), (std::vector<std::string>{"QQ1A", "QQ2A", "QQ3A"}));

  // The preview of the same run keeps every page.
  TDruckvorschau &v = run(false);
  ASSERT_EQ(v.Seiten.size(), 3u);
  for (const SeitenEintrag &e : v.Seiten)
    EXPECT_FALSE(e.Seite.isNull());
}

TEST_F(PrintSeitenTest, ThreeEMailsOpenNoPrintJob) {
  sheet("1x1");
  numbered(3);
  rechteck();
  AktLabel()->EMailArt = 2;
  AktLabel()->EMailBetreff = "QSL";
  lb::StoreAktLabel();
  QDir().mkpath(QString::fromStdString(rs::TempPfad));
  {
    std::ofstream f(EMailAdressDatei(), std::ios::binary);
    for (int i = 1; i <= 3; ++i)
      f << "QQ" << i << "A;qq" << i << "a@example.org\r\n";
  }
  platform::RecordingMailClient client;
  platform::installMailClient(&client);
  const auto jobs = testDrucker({{QStringLiteral("Testdrucker"), platform::pdfPrinterMetrics()}});
  run(true);
  platform::installMailClient(nullptr);
  EXPECT_TRUE(jobs->empty());
  ASSERT_EQ(client.messages.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(client.messages[std::size_t(i)].recipientAddress,
              QStringLiteral("qq%1a@example.org").arg(i + 1));
    ASSERT_EQ(client.messages[std::size_t(i)].attachments.size(), 1);
    const QImage bild(client.messages[std::size_t(i)].attachments[0]);
    EXPECT_EQ(bild.size(), QSize(397, 255));
    // The rectangle of the card, at 72 dpi.
    EXPECT_LT(qGray(bild.pixel(int(25 * 72 / 25.4), int(18 * 72 / 25.4))), 128);
  }
  EXPECT_EQ(journal(), (std::vector<std::string>{"QQ1A", "QQ2A", "QQ3A"}));
}

// The real way to a user's printer: QPrinter on a CUPS queue. scripts/cups-pdf-queue (run by
// ./test.sh) sets up "quivel-pdf", which writes each job as a PDF into its folder.
TEST_F(PrintSeitenTest, TwoPagesThroughCupsOnTheVirtualPdfQueue) {
  const QString queue = QStringLiteral("quivel-pdf");
  const QString ordner = qEnvironmentVariable("QUIVEL_CUPS_PDF_DIR", "/tmp/quivel-cups-pdf");
  if (!QPrinterInfo::availablePrinterNames().contains(queue) || !QDir(ordner).exists())
    GTEST_SKIP() << "no CUPS queue \"quivel-pdf\": the scheduler could not be started here (no "
                    "root); scripts/cups-pdf-queue sets it up";
  sheet("3x8");
  numbered(30);
  rechteck();
  ASSERT_NO_FATAL_FAILURE(
      umbenennen("CUPS " + std::to_string(QDateTime::currentMSecsSinceEpoch() % 100000)));
  platform::Printer().setBackend(nullptr);
  ASSERT_TRUE(platform::Printer().setPrinterByName(queue));
  const QDateTime vorher = QDateTime::currentDateTime().addSecs(-1);
  run(true);
  // cups-pdf names the file by the job title.
  const QString name = QString::fromStdString("Etikette " + AktLabel()->Name.str());
  // The file appears while cups-pdf still writes it: it is read once it is a whole PDF and its
  // size stays put. On a busy machine the queue's filters may take long: the wait ends with the
  // file, and gives up only after five minutes.
  QString pdf;
  qint64 groesse = -1;
  QElapsedTimer uhr;
  uhr.start();
  while (uhr.elapsed() < 300000) {
    QString gefunden;
    for (const QFileInfo &f : QDir(ordner).entryInfoList({"*.pdf"}, QDir::Files, QDir::Time))
      if (f.lastModified() >= vorher && f.fileName().startsWith(QString(name).replace(' ', '_')))
        gefunden = f.absoluteFilePath();
    if (!gefunden.isEmpty()) {
      const qint64 jetzt = QFileInfo(gefunden).size();
      if (jetzt > 0 && jetzt == groesse && platform::pdfFileIncomplete(gefunden).isEmpty()) {
        pdf = gefunden;
        break;
      }
      groesse = jetzt;
    }
    QThread::msleep(300);
  }
  ASSERT_FALSE(pdf.isEmpty()) << "no PDF of the job in " << ordner.toStdString();
  const QString kopie = QString::fromStdString(test::testOutputDir() + "/printseiten_cups.pdf");
  QFile::remove(kopie);
  QFile::copy(pdf, kopie);
  ASSERT_EQ(test::pdfPageCount(pdf), 2);
  const QImage seite1 = test::renderPdfPage(pdf, 0, Dpi);
  const QImage seite2 = test::renderPdfPage(pdf, 1, Dpi);
  seite1.save(QString::fromStdString(test::testOutputDir() + "/printseiten_cups_seite1.png"));
  // The printer's margins move the page's origin; the rectangles keep their size and pitch.
  int belegt1 = 0, belegt2 = 0;
  for (int z = 1; z <= 8; ++z)
    for (int s = 1; s <= 3; ++s) {
      const QPointF m = mitte(z, s);
      belegt1 += tinte(seite1, um(m.x(), m.y())) > 0;
      belegt2 += tinte(seite2, um(m.x(), m.y())) > 0;
    }
  EXPECT_EQ(belegt1, 24);
  EXPECT_EQ(belegt2, 6);
}

} // namespace
} // namespace quivel::output::testing
