// The label's printer set-up on the way to paper, through the program's own printers: the PDF
// printer and the CUPS queue "quivel-pdf" read back as PDF files (paper size, page count and
// the labels on paper against the journal), printers that fail before or within a run, two runs
// to the PDF printer that leave two files, and the printer set-up of the test prints.

#include "druck_fixture.h"
#include "output/printsettings.h"
#include "platform/gui/qtext.h"
#include "shapekinds/qxrect.h"
#include "support/pdf/pdfpage.h"
#include "support/temp_dir.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QThread>

#include <cmath>
#include <functional>

namespace quivel::output::testing {
namespace {

constexpr int Dpi = 50;

bool tinteUm(const QImage &img, double xMM, double yMM) {
  const int x = int(std::lround(xMM * Dpi / 25.4)), y = int(std::lround(yMM * Dpi / 25.4));
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (img.rect().contains(x + dx, y + dy) && qGray(img.pixel(x + dx, y + dy)) < 128)
        return true;
  return false;
}

bool tinte(const QImage &img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128)
        return true;
  return false;
}

// Where a label's rectangle lies on the paper: the cells of a sheet (their centres), or, for
// cards (spalten 0), anywhere on the page.
struct Zellen {
  double links = 0, oben = 0, abstandH = 0, abstandV = 0;
  int spalten = 0, zeilen = 0;
};

// What came out on paper.
struct Papier {
  QSizeF mm;         // the size of the first page
  int seiten = 0;    // pages in all files
  int etiketten = 0; // labels with ink
};

Papier lies(const QStringList &dateien, const Zellen &z) {
  Papier p;
  for (const QString &pdf : dateien) {
    const int n = test::pdfPageCount(pdf);
    for (int k = 0; k < n; ++k) {
      const QImage bild = test::renderPdfPage(pdf, k, Dpi);
      if (p.seiten++ == 0)
        p.mm = QSizeF(bild.width() * 25.4 / Dpi, bild.height() * 25.4 / Dpi);
      if (z.spalten == 0) {
        p.etiketten += tinte(bild) ? 1 : 0;
        continue;
      }
      for (int r = 0; r < z.zeilen; ++r)
        for (int s = 0; s < z.spalten; ++s)
          p.etiketten += tinteUm(bild, z.links + s * z.abstandH + 25, z.oben + r * z.abstandV + 18);
    }
  }
  return p;
}

// Empties the journal of printed QSOs: the cases print the same QSOs again.
void leereJournal() {
  ASSERT_TRUE(lb::OpenPRINTED());
  lb::Dateien.PRINTED.F->DeleteFileBlock();
  lb::ClosePRINTED();
}

class DruckzielTest : public DruckTest {
public:
  // The label's format, for the cases' set-up.
  using DruckTest::sheet;
  void karte() {
    AktLabel()->Etikettenformat = "";
    AktLabel()->Kartenformat = text::PadStr("Standard", 10) + "Postkarte";
    lb::StoreAktLabel();
  }

protected:
  void SetUp() override {
    DruckTest::SetUp();
    gedreht_ = Druck90Grad;
    ASSERT_TRUE(lb::OpenKEVA1001());
    Blatt letter{"Test", "Letter"};
    letter.spalten = 3;
    letter.zeilen = 8;
    letter.breite = 7.0;
    letter.hoehe = 3.3;
    letter.links = 0.5;
    letter.oben = 0.6;
    letter.horiz = 7.0;
    letter.vert = 3.3;
    letter.format = 0;
    // One column of 89 x 36 mm labels, 3.7 cm apart: a page of 9 rows, 33.3 cm.
    Blatt endlos{"Test", "Endlos"};
    endlos.spalten = 1;
    endlos.zeilen = 1;
    endlos.breite = 8.9;
    endlos.hoehe = 3.6;
    endlos.links = 0.5;
    endlos.oben = 0.5;
    endlos.horiz = 8.9;
    endlos.vert = 3.7;
    endlos.format = 9;
    addFormat(letter);
    addFormat(endlos);
    lb::CloseKEVA1001();
    rechteck();
  }
  void TearDown() override {
    Druck90Grad = gedreht_;
    DruckTest::TearDown();
  }
  bool gedreht_ = false;
};

// One kind of label with its printer set-up, the QSOs it prints and what must come out.
struct Fall {
  const char *was;
  std::function<void(DruckzielTest &)> label; // format and printer set-up of the label
  int qsos;
  bool gedreht;
  Zellen zellen;
  QSizeF papierMM; // the page of every job
  int seiten;      // pages on paper
  int auftraege;   // print jobs (cups-pdf writes a file per job)
};

// The label's printer set-up as the main window makes it current (SelectLabelDrucker).
void einrichtung(int16_t papier, bool eigenes = false, double breite = 0, double hoehe = 0) {
  SelectLabelDrucker(300, 0, papier, DMBIN_AUTO,
                     platform::fromQString(platform::Printer().PrinterName()), eigenes, breite,
                     hoehe);
}

std::vector<Fall> faelle() {
  const Zellen dreiMalAcht{5, 4.5, 70, 36, 3, 8};
  const Zellen letter{5, 6, 70, 33, 3, 8};
  const Zellen karte{};
  const bool endlosAmStueck = platform::Printer().TakesCustomSize();
  // Endless paper: the plan's page (9 rows, 99 x 333 mm) where the printer takes any length,
  // else the rows that fit on the printer's A4 paper.
  const platform::PrinterMetrics a4 = platform::Printer().Metrics();
  const double unten = (a4.PhysicalOffsetY + a4.PrintableHeight) * 25.4 / a4.LogPixelsY;
  const int zeilenA4 = int(std::floor((unten - 5 - 36) / 37)) + 1;
  const int zeilen = endlosAmStueck ? 9 : zeilenA4;
  const int endlosSeiten = (20 + zeilen - 1) / zeilen;
  return {
      {"3x8 on A4",
       [](DruckzielTest &t) {
         t.sheet("3x8");
         einrichtung(DMPAPER_A4);
       },
       30,
       false,
       dreiMalAcht,
       {210, 297},
       2,
       1},
      {"a sheet on Letter",
       [](DruckzielTest &t) {
         t.sheet("Letter");
         einrichtung(DMPAPER_LETTER);
       },
       10,
       false,
       letter,
       {215.9, 279.4},
       1,
       1},
      {"a card on custom paper 140 x 90",
       [](DruckzielTest &t) {
         t.karte();
         einrichtung(DMPAPER_USER, true, 140, 90);
       },
       2,
       false,
       karte,
       {140, 90},
       2,
       1},
      {"the card turned by 90 degrees",
       [](DruckzielTest &t) {
         t.karte();
         einrichtung(DMPAPER_USER, true, 140, 90);
       },
       2,
       true,
       karte,
       {140, 90},
       2,
       2},
      {"endless paper",
       [](DruckzielTest &t) {
         t.sheet("Endlos");
         einrichtung(DMPAPER_A4);
       },
       20, false, Zellen{5, 5, 0, 37, 1, zeilen},
       endlosAmStueck ? QSizeF(99, 333) : QSizeF(210, 297), endlosSeiten, 1},
  };
}

void pruefe(const Fall &f, const Papier &p, const std::vector<std::string> &journal) {
  EXPECT_EQ(p.seiten, f.seiten);
  EXPECT_NEAR(p.mm.width(), f.papierMM.width(), 1.5);
  EXPECT_NEAR(p.mm.height(), f.papierMM.height(), 1.5);
  EXPECT_EQ(p.etiketten, f.qsos) << "every label on paper";
  EXPECT_EQ(int(journal.size()), p.etiketten) << "the journal holds the labels on paper";
}

TEST_F(DruckzielTest, EachLabelComesOutOnItsPaperThroughThePdfPrinter) {
  for (const Fall &f : faelle()) {
    SCOPED_TRACE(f.was);
    const QString pdf =
        QString::fromStdString(test::testOutputDir() + "/druckziel_" + f.was + ".pdf");
    pdfDrucker(pdf);
    f.label(*this);
    Druck90Grad = f.gedreht;
    lb::EmptyLogbuch(2, lb::lsAuswahl);
    numbered(f.qsos);
    leereJournal();
    const std::size_t vorher = journal().size();
    shown.clear();
    TDruckvorschau &form = run(true);
    EXPECT_EQ(form.ModalResult(), 1);
    std::vector<std::string> neu = journal();
    neu.erase(neu.begin(), neu.begin() + std::ptrdiff_t(vorher));
    pruefe(f, lies({pdf}, f.zellen), neu);
    // The end of the run names the file the user chose in the set-up.
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find(pdf.toStdString()), std::string::npos) << shown.back();
    const QImage erste = test::renderPdfPage(pdf, 0, Dpi);
    erste.save(QString(pdf).replace(".pdf", ".png"));
    ResetDevModes();
  }
}

// The real way to a user's printer: the CUPS queue that scripts/cups-pdf-queue sets up writes
// each job as a PDF named after its title.
TEST_F(DruckzielTest, EachLabelComesOutOnItsPaperThroughTheCupsQueue) {
  const QString queue = QStringLiteral("quivel-pdf");
  const QString ordner = qEnvironmentVariable("QUIVEL_CUPS_PDF_DIR", "/tmp/quivel-cups-pdf");
  if (!QPrinterInfo::availablePrinterNames().contains(queue) || !QDir(ordner).exists())
    GTEST_SKIP() << "no CUPS queue \"quivel-pdf\" (scripts/cups-pdf-queue sets it up as root)";
  platform::Printer().setBackend(nullptr);
  ASSERT_TRUE(platform::Printer().setPrinterByName(queue));
  int nr = 0;
  for (const Fall &f : faelle()) {
    SCOPED_TRACE(f.was);
    f.label(*this);
    Druck90Grad = f.gedreht;
    const std::string name =
        "Z" + std::to_string(QDateTime::currentMSecsSinceEpoch() % 1000000) + std::to_string(nr++);
    ASSERT_NO_FATAL_FAILURE(umbenennen(name));
    lb::EmptyLogbuch(2, lb::lsAuswahl);
    numbered(f.qsos);
    leereJournal();
    const std::size_t vorher = journal().size();
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    TDruckvorschau &form = run(true);
    EXPECT_EQ(form.ModalResult(), 1);
    // cups-pdf names each file by the job's title; the files are read once each one is a
    // whole PDF (it ends in %%EOF) and their sizes stay put: cups-pdf writes them one by one. On a
    // busy machine the queue's filters may take long: the wait gives up only after five minutes.
    const auto ganz = [](const QString &pfad) {
      QFile datei(pfad);
      if (!datei.open(QIODevice::ReadOnly) || datei.size() < 16)
        return false;
      datei.seek(datei.size() - 16);
      return datei.read(16).contains("%%EOF");
    };
    QStringList dateien;
    QElapsedTimer uhr;
    uhr.start();
    qint64 groesse = -1;
    while (uhr.elapsed() < 300000) {
      dateien.clear();
      qint64 summe = 0;
      bool alleGanz = true;
      for (const QFileInfo &fi : QDir(ordner).entryInfoList({"*.pdf"}, QDir::Files, QDir::Name))
        if (fi.lastModified() >= start && fi.fileName().contains(QString::fromStdString(name))) {
          dateien << fi.absoluteFilePath();
          summe += fi.size();
          alleGanz = alleGanz && ganz(fi.absoluteFilePath());
        }
      if (dateien.size() == f.auftraege && alleGanz && summe == groesse)
        break;
      groesse = summe;
      QThread::msleep(300);
    }
    ASSERT_EQ(dateien.size(), f.auftraege) << "one file per job in " << ordner.toStdString();
    std::vector<std::string> neu = journal();
    neu.erase(neu.begin(), neu.begin() + std::ptrdiff_t(vorher));
    pruefe(f, lies(dateien, f.zellen), neu);
    ResetDevModes();
  }
}

// A printer whose job cannot begin, and one that fails within the run: the message names the
// printer, the page and the cause, the run does not end as printed, and the journal holds the
// pages that went out.
TEST_F(DruckzielTest, AFailingPrinterIsReportedAndOnlyWhatWentOutIsJournaled) {
  sheet("1x1");
  numbered(3);
  struct Fehler {
    const char *was;
    int seite;
    bool gedreht;
    const char *text;
    std::vector<std::string> journal;
  };
  const Fehler faelle[] = {
      {"no job begins", 1, false, "konnte nicht beginnen", {}},
      {"page 2 of 3 in one job", 2, false, "bei Seite 2 von 3", {"QQ1A"}},
      {"page 2 of 3 in a job of its own", 2, true, "bei Seite 2 von 3", {"QQ1A"}},
  };
  for (const Fehler &f : faelle) {
    SCOPED_TRACE(f.was);
    platform::FakePrinterBackend::Printer kaputt{QStringLiteral("Kartendrucker"),
                                                 platform::pdfPrinterMetrics()};
    kaputt.failAtPage = f.seite;
    kaputt.failure = QStringLiteral("Papierstau");
    testDrucker({kaputt});
    Druck90Grad = f.gedreht;
    bool checkliste = false;
    // Stands in for the shell's check list, which the output library cannot start itself.
    druckvorschauHooks().NachDruckCheckliste = [&checkliste](TDruckvorschau &) {
      checkliste = true;
    };
    shown.clear();
    leereJournal();
    std::vector<std::string> vorher = journal();
    TDruckvorschau &form = run(true);
    EXPECT_NE(form.ModalResult(), 1);
    EXPECT_FALSE(checkliste);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("\"Kartendrucker\""), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find(f.text), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("Papierstau"), std::string::npos) << shown[0];
    std::vector<std::string> neu = journal();
    neu.erase(neu.begin(), neu.begin() + std::ptrdiff_t(vorher.size()));
    EXPECT_EQ(neu, f.journal);
  }
}

// Without a file named in the set-up the PDF printer names the file after the job, and a
// second run never replaces the first one's file.
TEST_F(DruckzielTest, TwoRunsToThePdfPrinterLeaveTwoFilesWithAllTheirPages) {
  // The documents folder of a home of its own.
  test::TempDir heim;
  const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QByteArray::fromStdString(heim.path()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(heim.file(".config")));
  const QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  ASSERT_TRUE(ordner.startsWith(QString::fromStdString(heim.path()))) << ordner.toStdString();
  QDir().mkpath(ordner);
  platform::Printer().setPrinterByName(platform::Printers::PdfPrinterName());
  sheet("1x1");
  numbered(3);
  Druck90Grad = true; // a job per page
  for (int lauf = 1; lauf <= 2; ++lauf) {
    shown.clear();
    EXPECT_EQ(run(true).ModalResult(), 1);
    ASSERT_FALSE(shown.empty());
  }
  const QStringList dateien = QDir(ordner).entryList({"*.pdf"}, QDir::Files, QDir::Name);
  EXPECT_EQ(dateien, (QStringList{"Etikette Label-2.pdf", "Etikette Label.pdf"}));
  for (const QString &d : dateien)
    EXPECT_EQ(test::pdfPageCount(QDir(ordner).filePath(d)), 3) << d.toStdString();
  // The end of the run says where the file is.
  EXPECT_NE(shown.back().find("Etikette Label-2.pdf"), std::string::npos) << shown.back();
  qputenv("HOME", home);
  if (config.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", config);
}

// The calibration prints take the label's printer set-up as every job does.
TEST_F(DruckzielTest, TestPrintsTakeTheLabelsPaperAndResolution) {
  const auto jobs = testDrucker({{QStringLiteral("Kartendrucker"), platform::pdfPrinterMetrics()}});
  SelectLabelDrucker(600, 600, 0, 7, "Kartendrucker", true, 140, 90);
  auto ziel = platform::Printer().CreateTarget();
  ASSERT_TRUE(Testdruck1(*ziel));
  ASSERT_EQ(jobs->size(), 1u);
  const platform::PrintJobOptions &o = jobs->at(0).options;
  ASSERT_TRUE(o.pageSize.has_value());
  EXPECT_NEAR(o.pageSize->size(QPageSize::Millimeter).width(), 140, 0.1);
  EXPECT_NEAR(o.pageSize->size(QPageSize::Millimeter).height(), 90, 0.1);
  EXPECT_EQ(o.resolution, 600);
  EXPECT_EQ(o.paperSource, QPrinter::Auto);
  // The recorded page is the paper at the resolution.
  const QImage &seite = jobs->at(0).pages.at(0);
  EXPECT_NEAR(seite.width(), 140 * 600 / 25.4, 2);
  EXPECT_NEAR(seite.height(), 90 * 600 / 25.4, 2);
}

} // namespace
} // namespace quivel::output::testing
