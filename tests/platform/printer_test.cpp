#include "platform/gui/canvastext.h"
#include "platform/gui/printer.h"
#include "support/pdf/pdfpage.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <set>

namespace quivel::platform {
namespace {

int mmToPixels(double mm, int dpi) {
  return static_cast<int>(std::lround(mm * dpi / 25.4));
}

// The top-left corner of the first dark pixel block: the first row holding a dark pixel and
// that row's first dark column.
QPoint firstInk(const QImage &image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128)
        return QPoint(x, y);
  return QPoint(-1, -1);
}

// A 10 mm square at (20 mm, 30 mm) on two pages.
void printTwoSquares(PrintTarget &target) {
  PrintJobOptions options;
  options.title = QStringLiteral("Quadrate");
  ASSERT_TRUE(target.BeginDoc(options));
  for (int page = 0; page < 2; ++page) {
    if (page > 0) {
      ASSERT_TRUE(target.NewPage());
    }
    const PrinterMetrics m = target.Metrics();
    TCanvas &canvas = target.Canvas();
    canvas.Brush.setColor(clBlack);
    const int x = mmToPixels(20, m.LogPixelsX) - m.PhysicalOffsetX;
    const int y = mmToPixels(30, m.LogPixelsY) - m.PhysicalOffsetY;
    canvas.Rectangle(x, y, x + mmToPixels(10, m.LogPixelsX), y + mmToPixels(10, m.LogPixelsY));
    EXPECT_EQ(target.PageNumber(), page + 1);
  }
  ASSERT_TRUE(target.EndDoc());
}

TEST(Printer, PdfPrinterIsA4At300DpiWithoutOffsets) {
  quivel::test::TempDir dir;
  auto target = QPrinterTarget::forPdfFile(QString::fromStdString(dir.file("a4.pdf")));
  const PrinterMetrics m = target->Metrics();
  EXPECT_EQ(m.LogPixelsX, 300);
  EXPECT_EQ(m.LogPixelsY, 300);
  EXPECT_NEAR(m.PhysicalWidth, 2480, 1);
  EXPECT_NEAR(m.PhysicalHeight, 3508, 1);
  EXPECT_EQ(m.PrintableWidth, m.PhysicalWidth);
  EXPECT_EQ(m.PrintableHeight, m.PhysicalHeight);
  EXPECT_EQ(m.PhysicalOffsetX, 0);
  EXPECT_EQ(m.PhysicalOffsetY, 0);
  EXPECT_EQ(m, pdfPrinterMetrics());
  EXPECT_EQ(GetDeviceCaps(m, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(m, PHYSICALWIDTH), m.PhysicalWidth);
  EXPECT_EQ(GetDeviceCaps(m, HORZRES), m.PrintableWidth);
  const PrinterMetrics landscape = pdfPrinterMetrics(poLandscape);
  EXPECT_EQ(landscape.PhysicalWidth, m.PhysicalHeight);
  EXPECT_EQ(landscape.Orientation, poLandscape);
}

TEST(Printer, APdfJobPrintsWhereTheMillimetresSay) {
  quivel::test::TempDir dir;
  const QString path = QString::fromStdString(dir.file("squares.pdf"));
  auto target = QPrinterTarget::forPdfFile(path);
  printTwoSquares(*target);
  ASSERT_TRUE(target->Finish()); // the PDF file stays open for further jobs until the run ends
  ASSERT_EQ(quivel::test::pdfPageCount(path), 2);
  for (int page = 0; page < 2; ++page) {
    const QImage image = quivel::test::renderPdfPage(path, page, 300);
    ASSERT_FALSE(image.isNull());
    EXPECT_NEAR(image.width(), 2480, 1);
    const QPoint corner = firstInk(image);
    EXPECT_NEAR(corner.x(), 236, 1) << "page " << page;
    EXPECT_NEAR(corner.y(), 354, 1) << "page " << page;
    if (page == 0)
      image.copy(0, 0, 600, 600)
          .save(QString::fromStdString(quivel::test::testOutputDir() + "/pdf_square.png"));
  }
}

// Font heights are printer pixels on a printer too: a 10 mm cell measures and prints 10 mm.
TEST(Printer, TextOnAPdfPageIsSizedInPrinterPixels) {
  quivel::test::TempDir dir;
  const QString path = QString::fromStdString(dir.file("text.pdf"));
  auto target = QPrinterTarget::forPdfFile(path);
  ASSERT_TRUE(target->BeginDoc(PrintJobOptions()));
  TCanvas &canvas = target->Canvas();
  canvas.Font.setName(QStringLiteral("Arial"));
  canvas.Font.setHeight(mmToPixels(10, 300));
  canvas.Font.setColor(clBlack);
  canvas.Brush.setStyle(bsClear);
  EXPECT_NEAR(canvas.TextHeight(QStringLiteral("Hg")), 118, 1);
  canvas.TextOut(300, 300, QStringLiteral("H"));
  ASSERT_TRUE(target->EndDoc());
  ASSERT_TRUE(target->Finish()); // the PDF file stays open for further jobs until the run ends
  const QImage image = quivel::test::renderPdfPage(path, 0, 300);
  ASSERT_FALSE(image.isNull());
  // The capital H is about 0.7 em high, its top about 0.2 em below the cell's top; the em of
  // Liberation Sans is the cell / 1.117. (A font sized for the screen's 96 dpi would be a
  // third or three times as big.)
  int top = -1, bottom = -1;
  for (int y = 250; y < 500; ++y)
    for (int x = 290; x < 450; ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        if (top < 0)
          top = y;
        bottom = y;
      }
  const double em = 118 / 1.117;
  EXPECT_NEAR(top, 300 + 0.2 * em, 6);
  EXPECT_NEAR(bottom - top + 1, 0.7 * em, 6);
}

// A line drawn character by character goes onto a PDF page as it would one character at a
// time, with and without the cells' background: the same pixels at 72 and 150 dpi, also where
// the characters overlap (negative spacing) and a later glyph covers an earlier one.
TEST(Printer, ALineOfCharactersPrintsAsItsCharactersOneByOne) {
  quivel::test::TempDir dir;
  const QString path = QString::fromStdString(dir.file("zeichen.pdf"));
  auto target = QPrinterTarget::forPdfFile(path);
  ASSERT_TRUE(target->BeginDoc(PrintJobOptions()));
  const QString text = QStringLiteral("QQ1fj/p 599 Tnx W");
  std::vector<QString> pieces;
  for (const QChar c : text)
    pieces.emplace_back(c);
  int seiten = 0;
  for (const TBrushStyle hintergrund : {bsClear, bsSolid}) {
    for (const int abstand : {40, 22}) {
      for (const bool einzeln : {false, true}) {
        if (seiten++ > 0) {
          ASSERT_TRUE(target->NewPage());
        }
        TCanvas &canvas = target->Canvas();
        canvas.Font.setName(QStringLiteral("Arial"));
        canvas.Font.setHeight(mmToPixels(5, 300));
        canvas.Font.setColor(clBlack);
        canvas.Brush.setColor(clYellow);
        canvas.Brush.setStyle(hintergrund);
        std::vector<QPoint> at;
        for (int i = 0; i < int(pieces.size()); ++i)
          at.emplace_back(200 + i * abstand, 200 + (i % 3));
        if (einzeln) {
          for (std::size_t i = 0; i < pieces.size(); ++i)
            TextOutEach(canvas, {at[i]}, {pieces[i]});
        } else {
          TextOutEach(canvas, at, pieces);
        }
      }
    }
  }
  ASSERT_TRUE(target->EndDoc());
  ASSERT_TRUE(target->Finish());
  ASSERT_EQ(quivel::test::pdfPageCount(path), seiten);
  for (int seite = 0; seite < seiten; seite += 2)
    for (const int dpi : {72, 150}) {
      SCOPED_TRACE("page " + std::to_string(seite + 1) + " at " + std::to_string(dpi) + " dpi");
      const QImage zeile = quivel::test::renderPdfPage(path, seite, dpi);
      const QImage einzeln = quivel::test::renderPdfPage(path, seite + 1, dpi);
      ASSERT_FALSE(zeile.isNull());
      EXPECT_EQ(zeile, einzeln);
      int tinte = 0;
      for (int y = 0; y < zeile.height() / 4; ++y)
        for (int x = 0; x < zeile.width(); ++x)
          tinte += qGray(zeile.pixel(x, y)) < 128 ? 1 : 0;
      EXPECT_GT(tinte, 20) << "the line is printed";
    }
}

TEST(Printer, TheRecorderKeepsEveryPageAtThePrintableSize) {
  PrinterMetrics m;
  m.LogPixelsX = m.LogPixelsY = 100;
  m.PhysicalWidth = 827;
  m.PhysicalHeight = 1169;
  m.PrintableWidth = 787;
  m.PrintableHeight = 1129;
  m.PhysicalOffsetX = m.PhysicalOffsetY = 20;
  RecordingTarget recorder(m);
  printTwoSquares(recorder);
  ASSERT_EQ(recorder.Pages().size(), 2u);
  for (const QImage &page : recorder.Pages()) {
    EXPECT_EQ(page.size(), QSize(787, 1129));
    // 20 mm at 100 dpi is 79 pixels on the paper, 59 on the printable area.
    EXPECT_EQ(firstInk(page), QPoint(79 - 20, 118 - 20));
  }
  EXPECT_EQ(recorder.Options().title, QStringLiteral("Quadrate"));

  RecordingTarget aborted(m);
  ASSERT_TRUE(aborted.BeginDoc(PrintJobOptions()));
  aborted.Abort();
  EXPECT_TRUE(aborted.Aborted());
  EXPECT_TRUE(aborted.Pages().empty());
  EXPECT_FALSE(aborted.NewPage());
}

struct PrinterChoice : ::testing::Test {
  ~PrinterChoice() override { Printer().reset(); }
};

TEST_F(PrinterChoice, TheCurrentPrinterIsChosenByNameAndFallsBackToThePdfPrinter) {
  Printer().setBackend(
      std::make_unique<FakePrinterBackend>(std::vector<FakePrinterBackend::Printer>{}, QString()));
  EXPECT_EQ(Printer().PrinterNames(), QStringList{Printers::PdfPrinterName()});
  EXPECT_EQ(Printer().PrinterName(), Printers::PdfPrinterName());
  EXPECT_EQ(Printer().GetDeviceCaps(LOGPIXELSX), 300);
  EXPECT_GT(Printer().GetDeviceCaps(PHYSICALWIDTH), 0);

  PrinterMetrics laser;
  laser.LogPixelsX = laser.LogPixelsY = 600;
  laser.PhysicalWidth = 4960;
  laser.PhysicalHeight = 7016;
  laser.PrintableWidth = 4760;
  laser.PrintableHeight = 6816;
  laser.PhysicalOffsetX = laser.PhysicalOffsetY = 100;
  PrinterMetrics inkjet = laser;
  inkjet.LogPixelsX = inkjet.LogPixelsY = 360;
  Printer().setBackend(std::make_unique<FakePrinterBackend>(
      std::vector<FakePrinterBackend::Printer>{{QStringLiteral("Laser"), laser},
                                               {QStringLiteral("Tinte"), inkjet}},
      QStringLiteral("Tinte")));
  EXPECT_EQ(Printer().PrinterNames(),
            (QStringList{QStringLiteral("Laser"), QStringLiteral("Tinte"), QStringLiteral("PDF")}));
  EXPECT_EQ(Printer().PrinterName(), QStringLiteral("Tinte"));
  EXPECT_EQ(Printer().PrinterIndex(), 1);
  EXPECT_TRUE(Printer().setPrinterByName(QStringLiteral("Laser")));
  EXPECT_FALSE(Printer().setPrinterByName(QStringLiteral("Nirgends")));
  EXPECT_EQ(Printer().PrinterName(), QStringLiteral("Laser"));
  EXPECT_EQ(Printer().Metrics(), laser);
  Printer().setOrientation(poLandscape);
  EXPECT_EQ(Printer().GetDeviceCaps(PHYSICALWIDTH), 7016);
  EXPECT_EQ(Printer().GetDeviceCaps(HORZRES), 6816);
  auto target = Printer().CreateTarget();
  ASSERT_NE(dynamic_cast<RecordingTarget *>(target.get()), nullptr);
}

TEST_F(PrinterChoice, IndexCopiesTitleAndTheFakesJobLog) {
  PrinterMetrics small;
  small.LogPixelsX = small.LogPixelsY = 50;
  small.PhysicalWidth = small.PrintableWidth = 100;
  small.PhysicalHeight = small.PrintableHeight = 200;
  auto fake = std::make_unique<FakePrinterBackend>(std::vector<FakePrinterBackend::Printer>{
      {QStringLiteral("Eins"), small}, {QStringLiteral("Zwei"), small}});
  const FakePrinterBackend &backend = *fake;
  Printer().setBackend(std::move(fake));
  EXPECT_TRUE(Printer().setPrinterIndex(1));
  EXPECT_EQ(Printer().PrinterName(), QStringLiteral("Zwei"));
  EXPECT_FALSE(Printer().setPrinterIndex(3)); // "Eins", "Zwei", "PDF"
  EXPECT_FALSE(Printer().setPrinterIndex(-1));
  EXPECT_EQ(Printer().PrinterIndex(), 1);
  Printer().setCopies(0);
  EXPECT_EQ(Printer().Copies(), 1);
  Printer().setCopies(3);
  Printer().setTitle(QStringLiteral("Etikette Test (1)"));
  Printer().setOrientation(poLandscape);
  const PrintJobOptions options = Printer().JobOptions();
  EXPECT_EQ(options.title, QStringLiteral("Etikette Test (1)"));
  EXPECT_EQ(options.copies, 3);
  EXPECT_EQ(options.orientation, poLandscape);
  EXPECT_FALSE(options.resolution.has_value()) << "nothing set up: the printer's own";

  // Two jobs on two targets of the same printer land in the fake's log, in order.
  for (int job = 1; job <= 2; ++job) {
    auto target = Printer().CreateTarget();
    PrintJobOptions o = options;
    o.title = QStringLiteral("Job %1").arg(job);
    ASSERT_TRUE(target->BeginDoc(o));
    for (int page = 1; page < job; ++page)
      ASSERT_TRUE(target->NewPage());
    if (job == 2)
      target->Abort();
    else
      ASSERT_TRUE(target->EndDoc());
  }
  ASSERT_EQ(backend.Jobs().size(), 2u);
  EXPECT_EQ(backend.Jobs()[0].options.title, QStringLiteral("Job 1"));
  EXPECT_EQ(backend.Jobs()[0].options.copies, 3);
  ASSERT_EQ(backend.Jobs()[0].pages.size(), 1u);
  EXPECT_EQ(backend.Jobs()[0].pages[0].size(), QSize(200, 100)); // landscape
  EXPECT_TRUE(backend.Jobs()[0].ended);
  EXPECT_TRUE(backend.Jobs()[1].aborted);
  EXPECT_FALSE(backend.Jobs()[1].ended);
  EXPECT_EQ(backend.Jobs()[1].pages.size(), 1u); // the first page was finished before the end

  Printer().reset();
  EXPECT_EQ(Printer().Copies(), 1);
  EXPECT_TRUE(Printer().Title().isEmpty());
}

// A file whose writes fail after `rest` bytes, as on a disk that is full.
class FullFile : public QFile {
public:
  FullFile(const QString &path, qint64 rest) : QFile(path), rest_(rest) {}

protected:
  qint64 writeData(const char *data, qint64 len) override {
    if (len > rest_) {
      rest_ = 0;
      setErrorString(QStringLiteral("No space left on device"));
      return -1;
    }
    rest_ -= len;
    return QFile::writeData(data, len);
  }

private:
  qint64 rest_;
};

// The part files of the folder (hidden, named after the file, the writer and a counter).
QStringList partFiles(const std::string &folder) {
  QStringList out;
  for (const QString &name :
       QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (isPdfPartFileName(name))
      out << name;
  return out;
}

QByteArray contents(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PDF file counts as written only when it holds the whole document: a write that failed, on
// a device that fails as a full disk does or on a small file system that is full, fails the end
// of the run, naming the file and the cause, and the broken file is removed. A whole file and a
// file cut short are told apart by their ends. The file is written under a part name beside its
// own and takes its name only when whole: a file of the name that is being replaced stays as it
// was until then, and as it was when the new one fails.
TEST(Printer, APdfFileNotWrittenWholeIsAFailureThatNamesTheFile) {
  quivel::test::TempDir dir;
  struct Case {
    const char *what;
    std::string folder;
    qint64 failAfter; // -1: a plain file
    const char *cause;
    bool unnamed = false; // the PDF printer without a file: named after the job in the folder
  };
  const std::string small = dir.file("small");
  QDir().mkpath(QString::fromStdString(small));
  const bool mounted = ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=8k") == 0;
  std::vector<Case> cases = {
      {"whole", dir.path(), -1, ""},
      {"writes fail at once", dir.path(), 0, "No space left on device"},
      {"writes fail later", dir.path(), 500, "No space left on device"},
      {"the unnamed file's writes fail", dir.path(), 500, "No space left on device", true}};
  if (mounted)
    cases.push_back({"a full file system", small, -1, ""});
  else
    std::printf("no file system can be mounted here: the full file system is left out\n");
  const QByteArray earlier = "the earlier output of this name";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = QString::fromStdString(c.folder + "/squares.pdf");
    if (!c.unnamed) {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
      old.write(earlier);
    }
    const qint64 failAfter = c.failAfter;
    if (failAfter >= 0)
      setPdfDeviceFactory(
          [failAfter](const QString &p) { return std::make_unique<FullFile>(p, failAfter); });
    auto target = c.unnamed ? QPrinterTarget::forPdfFolder(QString::fromStdString(c.folder))
                            : QPrinterTarget::forPdfFile(path);
    printTwoSquares(*target);
    // A further job of noise, which no compression makes smaller than the small file system. Its
    // beginning writes the pages before it: where a write fails, the file takes no further job,
    // naming the file and the cause, and nothing more is drawn for it.
    const bool further = target->BeginDoc(PrintJobOptions());
    EXPECT_EQ(further, c.failAfter < 0);
    if (further) {
      QImage noise(200, 200, QImage::Format_RGB32);
      uint32_t seed = 12345;
      for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
          seed = seed * 1103515245u + 12345u;
          noise.setPixel(x, y, seed >> 8);
        }
      target->painter()->drawImage(0, 0, noise);
      ASSERT_TRUE(target->EndDoc());
    } else {
      EXPECT_TRUE(target->ErrorText().contains(target->OutputFile()))
          << target->ErrorText().toStdString();
      EXPECT_TRUE(target->ErrorText().contains(QString::fromUtf8(c.cause)))
          << target->ErrorText().toStdString();
      EXPECT_FALSE(target->Printing());
    }
    if (c.unnamed) {
      EXPECT_EQ(target->OutputFile(), QString::fromStdString(c.folder + "/Quadrate.pdf"));
    }
    // Before the end: the document is in its part file beside the name, and under the name is
    // nothing new.
    const QFileInfo beingWritten(target->PartFile());
    EXPECT_EQ(beingWritten.path(), QString::fromStdString(c.folder));
    EXPECT_TRUE(isPdfPartFileName(beingWritten.fileName()))
        << beingWritten.fileName().toStdString();
    EXPECT_TRUE(beingWritten.exists());
    EXPECT_EQ(QFileInfo::exists(target->OutputFile()), !c.unnamed);
    if (!c.unnamed) {
      EXPECT_EQ(contents(path), earlier);
    }
    const bool whole = target->Finish();
    setPdfDeviceFactory(nullptr);
    EXPECT_EQ(partFiles(c.folder), QStringList{});
    EXPECT_TRUE(target->PartFile().isEmpty());
    if (std::string(c.what) == "whole") {
      EXPECT_TRUE(whole);
      EXPECT_TRUE(target->ErrorText().isEmpty());
      EXPECT_EQ(quivel::test::pdfPageCount(path), 3);
      EXPECT_TRUE(pdfFileIncomplete(path).isEmpty());
      // The same file cut short anywhere is not whole.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray bytes = file.readAll();
      file.close();
      for (const qsizetype cut : {qsizetype(0), bytes.size() / 2, bytes.size() - 8}) {
        const QString part = QString::fromStdString(dir.file("part.pdf"));
        QFile out(part);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes.left(cut));
        out.close();
        EXPECT_FALSE(pdfFileIncomplete(part).isEmpty()) << cut;
      }
      continue;
    }
    EXPECT_FALSE(whole);
    EXPECT_TRUE(target->ErrorText().contains(target->OutputFile()))
        << target->ErrorText().toStdString();
    EXPECT_TRUE(target->ErrorText().contains(QString::fromUtf8(c.cause)))
        << target->ErrorText().toStdString();
    if (c.unnamed) {
      EXPECT_FALSE(QFileInfo::exists(target->OutputFile()));
    } else {
      EXPECT_EQ(contents(path), earlier) << "the file being replaced stays as it was";
    }
  }
  if (mounted)
    ::umount(small.c_str());
}

// A file that keeps earlier outputs takes the first free name when it is whole, also when a
// file of the name it was to have appeared while it was written; what killed writers left in
// the folder goes when the next file is written there, and nothing else: not the part file of
// a writer that lives, nor one someone holds locked, nor any other file.
TEST(Printer, APdfFileTakesAFreeNameWhenWholeAndLeftoversOfKilledWritersGo) {
  quivel::test::TempDir dir;
  const QString folder = QString::fromStdString(dir.path());
  const auto touch = [&folder](const QString &name) {
    QFile f(QDir(folder).filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  };
  // A process that is gone: its number is free once it was waited for.
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0)
    ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const QString killed = QStringLiteral(".squares.pdf.quivel-%1-1.part").arg(gone);
  const QString lockedByOne = QStringLiteral(".other.pdf.quivel-%1-2.part").arg(gone);
  const QString living = QStringLiteral(".squares.pdf.quivel-%1-7.part").arg(::getpid());
  const QStringList others = {QStringLiteral(".notes.part"), QStringLiteral("squares.pdf.part"),
                              QStringLiteral(".squares.pdf.quivel-x-1.part"),
                              QStringLiteral("squares.pdf")};
  for (const QString &name : QStringList{killed, lockedByOne, living} + others)
    touch(name);
  QFile held(QDir(folder).filePath(lockedByOne));
  ASSERT_TRUE(held.open(QIODevice::ReadOnly));
  ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);

  const QString path = QDir(folder).filePath(QStringLiteral("squares.pdf"));
  auto target = QPrinterTarget::forPdfFile(path, ExistingPdf::AddNumber);
  EXPECT_EQ(target->OutputFile(), QDir(folder).filePath(QStringLiteral("squares-2.pdf")));
  printTwoSquares(*target);
  // While it is written, "squares-2.pdf" appears (another run took the name).
  touch(QStringLiteral("squares-2.pdf"));
  ASSERT_TRUE(target->Finish()) << target->ErrorText().toStdString();
  EXPECT_EQ(target->OutputFile(), QDir(folder).filePath(QStringLiteral("squares-3.pdf")));
  EXPECT_EQ(quivel::test::pdfPageCount(target->OutputFile()), 2);
  EXPECT_EQ(contents(QDir(folder).filePath(QStringLiteral("squares-2.pdf"))), QByteArray("x"));
  QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  left.sort();
  QStringList expected = QStringList{lockedByOne, living, QStringLiteral("squares-2.pdf"),
                                     QStringLiteral("squares-3.pdf")} +
                         others;
  expected.sort();
  EXPECT_EQ(left, expected);
  for (const QString &name : others)
    EXPECT_EQ(contents(QDir(folder).filePath(name)), QByteArray("x")) << name.toStdString();
  held.close();
  removePdfPartLeftovers(folder);
  EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(lockedByOne)));
  EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(living)));
}

// A process number that is free: a child that ended and was waited for.
pid_t gonePid() {
  const pid_t gone = ::fork();
  if (gone == 0)
    ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  return gone;
}

// Before a PDF file is written into a folder, what killed writers of the program left there
// goes, and only that: a regular file of the part-file shape whose writer is gone. Nothing there
// can make the clean-up wait: a pipe of that name is not opened (its reader would wait for a
// writer for good, and so would every PDF run into the folder), a link of that name is not
// followed, and a user's file of a like name without ".pdf" and a living writer's part file
// stay. A file the user named without ".pdf" is written under a part name of that shape too.
TEST(Printer, ThePartFileCleanUpTakesOnlyGoneWritersPartFilesAndNeverWaits) {
  quivel::test::TempDir dir;
  const QString folder = QString::fromStdString(dir.file("ausgabe"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString elsewhere = QString::fromStdString(dir.file("brief.txt"));
  ASSERT_TRUE(quivel::test::writeFileBytes(elsewhere.toStdString(), "the user's letter"));
  const pid_t gone = gonePid();
  ASSERT_GT(gone, 0);
  const auto part = [](const char *name, qint64 pid, int n) {
    return QStringLiteral(".%1.quivel-%2-%3.part")
        .arg(QLatin1String(name), QString::number(pid), QString::number(n));
  };
  struct Case {
    const char *what;
    QString name;
    std::function<bool(const QByteArray &path)> make;
    bool removed;
  };
  const auto regular = [](const QByteArray &path) {
    return quivel::test::writeFileBytes(path.toStdString(), "x");
  };
  const Case cases[] = {
      {"a pipe", part("x.pdf", gone, 1),
       [](const QByteArray &path) { return ::mkfifo(path.constData(), 0600) == 0; }, false},
      {"a link to a user's file", part("y.pdf", gone, 2),
       [&elsewhere](const QByteArray &path) {
         return ::symlink(QFile::encodeName(elsewhere).constData(), path.constData()) == 0;
       },
       false},
      {"a user's file named like a part file without .pdf", part("notes", gone, 7), regular, false},
      {"a living writer's part file", part("z.pdf", ::getpid(), 3), regular, false},
      {"a gone writer's part file", part("w.pdf", gone, 4), regular, true},
      // A second name of a user's file: removing it would take a name the user did not give.
      {"a hard link to a user's file", part("v.pdf", gone, 5),
       [&elsewhere](const QByteArray &path) {
         return ::link(QFile::encodeName(elsewhere).constData(), path.constData()) == 0;
       },
       false},
      // Made by this program, but by another user: that user's to remove.
      {"another user's part file", part("u.pdf", gone, 6),
       [&regular](const QByteArray &path) {
         return regular(path) && ::chown(path.constData(), ::geteuid() + 1, ::getegid()) == 0;
       },
       false},
  };
  std::set<std::string> skipped;
  for (const Case &c : cases) {
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(c.name));
    const bool made = c.make(path);
    // Only root can give a file to another user.
    if (!made && std::string(c.what) == "another user's part file") {
      std::printf("skipped (no file can be given to another user here): %s\n", c.what);
      ::unlink(path.constData());
      skipped.insert(c.what);
      continue;
    }
    ASSERT_TRUE(made) << c.what;
  }

  // The clean-up runs beside the test, so that one that waits fails instead of hanging.
  auto done = std::async(std::launch::async, [&folder] { removePdfPartLeftovers(folder); });
  if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the clean-up waits on the pipe";
    // A writer at the pipe's other end lets the waiting reader go on.
    const int fd = ::open(QFile::encodeName(QDir(folder).filePath(cases[0].name)).constData(),
                          O_WRONLY | O_NONBLOCK);
    done.wait();
    if (fd >= 0)
      ::close(fd);
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    struct stat st {};
    const bool there =
        ::lstat(QFile::encodeName(QDir(folder).filePath(c.name)).constData(), &st) == 0;
    if (skipped.contains(c.what))
      continue;
    EXPECT_EQ(there, !c.removed);
    if (std::string(c.what) == "a pipe") {
      EXPECT_TRUE(there && S_ISFIFO(st.st_mode));
    }
    if (std::string(c.what) == "a link to a user's file") {
      EXPECT_TRUE(there && S_ISLNK(st.st_mode));
    }
  }
  EXPECT_EQ(quivel::test::readFileBytes(elsewhere.toStdString()), "the user's letter");

  // A PDF run into the folder, its file named without ".pdf": it does not wait either, its part
  // file has the shape, and the file takes its name.
  const QString path = QDir(folder).filePath(QStringLiteral("karten"));
  auto target = QPrinterTarget::forPdfFile(path);
  printTwoSquares(*target);
  const QString partName = QFileInfo(target->PartFile()).fileName();
  EXPECT_TRUE(partName.startsWith(QStringLiteral(".karten.pdf.quivel-%1-").arg(::getpid())))
      << partName.toStdString();
  EXPECT_TRUE(isPdfPartFileName(partName));
  ASSERT_TRUE(target->Finish()) << target->ErrorText().toStdString();
  EXPECT_EQ(quivel::test::pdfPageCount(path), 2);
}

// Draws a page of noise, which no compression makes smaller, as a further job of the target;
// false when the target took no further job (a write before it failed).
bool printNoise(PrintTarget &target, int size) {
  if (!target.BeginDoc(PrintJobOptions()))
    return false;
  QImage noise(size, size, QImage::Format_RGB32);
  uint32_t seed = 12345;
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) {
      seed = seed * 1103515245u + 12345u;
      noise.setPixel(x, y, seed >> 8);
    }
  target.painter()->drawImage(0, 0, noise);
  return target.EndDoc();
}

// A PDF file that the disk cannot take whole names the cause in the system's words: a small file
// system that fills while the file is written (a write fits only in part, and the next one
// fails), and a limit on the size of the process's files. Neither reads "unknown error".
TEST(Printer, APdfFileTheDiskCannotTakeNamesTheSystemsCause) {
  quivel::test::TempDir dir;
  const std::string small = dir.file("small");
  QDir().mkpath(QString::fromStdString(small));
  const bool mounted = ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") == 0;
  if (!mounted)
    std::printf("no file system can be mounted here: the full file system is left out\n");
  struct Case {
    const char *what;
    std::string folder;
    rlim_t limit; // on the size of the process's files; 0: none
    int error;
  };
  std::vector<Case> cases = {{"a file-size limit", dir.path(), 40000, EFBIG}};
  if (mounted)
    cases.push_back({"a full file system", small, 0, ENOSPC});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = QString::fromStdString(c.folder + "/voll.pdf");
    auto target = QPrinterTarget::forPdfFile(path);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    // Past the limit a write fails with its own error instead of ending the process.
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    if (c.limit > 0) {
      rlimit limit = before;
      limit.rlim_cur = c.limit;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    printTwoSquares(*target);
    // Pages of noise until one cannot be written: its failure names the cause, and so does the
    // end of the file.
    int pages = 0;
    while (pages < 20 && printNoise(*target, 300))
      ++pages;
    EXPECT_LT(pages, 20) << "no write failed";
    EXPECT_TRUE(target->ErrorText().contains(path)) << target->ErrorText().toStdString();
    EXPECT_TRUE(target->ErrorText().contains(
        QStringLiteral("(%1)").arg(QString::fromLocal8Bit(std::strerror(c.error)))))
        << target->ErrorText().toStdString();
    const bool whole = target->Finish();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signalBefore);
    EXPECT_FALSE(whole);
    const QString cause = QString::fromLocal8Bit(std::strerror(c.error));
    EXPECT_TRUE(target->ErrorText().contains(path)) << target->ErrorText().toStdString();
    EXPECT_TRUE(target->ErrorText().contains(QStringLiteral("(%1)").arg(cause)))
        << target->ErrorText().toStdString() << " / " << cause.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(partFiles(c.folder), QStringList{});
  }
  if (mounted)
    ::umount(small.c_str());
}

} // namespace
} // namespace quivel::platform
