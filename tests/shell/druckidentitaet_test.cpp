// A print run of 1,000 QSOs as a user starts it: the program started as main() starts it, a
// 3 x 8 A4 label with placeholders of call, date, time, band, mode and RST, a fixed text, a
// picture and a turned text, printed with the print button on the PDF printer. The journal of
// printed QSOs and every page of the PDF rendered at 150 dpi must be exactly what the reference
// run recorded: changes that make the run faster must not change what it prints or journals.
//
// The reference (tests/fixtures/druckidentitaet/) holds a hash of the journal and of every
// page, and page 1 as a picture for looking at a difference. QUIVEL_NEUE_REFERENZ=1 writes it
// anew from the code under test.

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "editor/labelstore.h"
#include "hauptwin_fixture.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "platform/gui/printer.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapes/qximage.h"
#include "shapes/qxlabel.h"
#include "support/build_paths.h"
#include "support/pdf/pdfpage.h"
#include "support/temp_dir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace quivel::shell::testing {
namespace {

constexpr int kQsos = 1000;
constexpr int kDpi = 150;

std::string referenzDir() {
  return std::string(quivel::test::SourceRoot()) + "/tests/fixtures/druckidentitaet";
}

// QSO i as a line of the delimited logbook: date; call; time; frequency; mode; RST.
std::string qsoZeile(int i) {
  static const char *const modes[] = {"CW", "SSB", "FT8", "RTTY"};
  static const char *const freqs[] = {"14,074", "7,030", "3,573", "21,074"};
  char line[96];
  std::snprintf(line, sizeof line, "%02d.%02d.2024;QQ%dX%d;%02d:%02d;%s;%s;5%d9", i % 28 + 1,
                i % 12 + 1, i % 10, 1000 + i, i % 24, i % 60, freqs[i % 4], modes[i % 4],
                i % 9 + 1);
  return line;
}

// A small picture with edges and colours that show any change of its placement or scaling.
QImage bild() {
  QImage image(48, 24, QImage::Format_RGB888);
  image.fill(QColor(0, 0, 200));
  QPainter p(&image);
  p.fillRect(0, 0, 24, 12, QColor(230, 200, 0));
  p.fillRect(24, 12, 24, 12, QColor(200, 30, 30));
  p.setPen(Qt::black);
  p.drawLine(0, 23, 47, 0);
  return image;
}

// BLAKE2b: the 42 pages are 365 MB of pixels, which SHA-256 hashes six times slower.
std::string hex(QByteArrayView bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256).toHex().toStdString();
}

// The page's pixels hashed where they lie, without a copy.
std::string bildHash(const QImage &page) {
  const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
  return hex(QByteArrayView(rgb.constBits(), rgb.sizeInBytes()));
}

class DruckIdentitaetTest : public LabelListeTest {
protected:
  void SetUp() override {
    LabelListeTest::SetUp();
    // The sheet: 3 x 8 labels of 70 x 36 mm on A4.
    ASSERT_TRUE(lb::OpenKEVA1001());
    addBlattformat("3x8", 7, 3.6, 3, 8, 2);
    lb::CloseKEVA1001();

    // The label on the PDF printer, its logbook and its design.
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->ClearRecord();
    lb::TLabelRec *r = lb::AktLabel;
    r->Gruppe = "G";
    r->Name = "Druck";
    r->Etikettenformat = text::PadStr("Test", 10) + "3x8";
    r->Druckername = platform::fromQString(platform::Printers::PdfPrinterName());
    getrenntesLogbuch(
        r->Logbuch, tmp.path() + "/log.txt",
        {{"QSO_DATE", 10}, {"CALL", 12}, {"TIME_ON", 5}, {"FREQ", 8}, {"MODE", 5}, {"RST_SENT", 3}},
        1, 2, 5, 4);
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    lb::StoreAktLabel();
    design(tmp.path() + "/bild.png");

    // The print list: 1,000 QSOs in the selection copy of the logbook.
    auswahlZeilen(kQsos, qsoZeile);
    lb::AktLabel->Logbuch.AuswahlAnzahl = kQsos;
    lb::StoreAktLabel();
  }

  // Call, date, time, band (from the frequency column), mode and RST; "Tnx QSO 73"; the picture
  // in the file; "QSL" turned by a quarter.
  static void design(const std::string &bildDatei) {
    ASSERT_TRUE(bild().save(QString::fromStdString(bildDatei)));
    controls::TGetLabelPanel panel;
    panel.Factor = 4;
    panel.resize(600, 400);
    const auto platz = [&panel](int feld, double l, double t, double r, double b) {
      auto *p = new shapekinds::TQxPlatzhalter(&panel, shapes::NoPosition, shapes::NoPosition);
      p->FeldIndex = feld;
      p->FontName = "Arial";
      p->FontSizeMM = 4;
      p->SetText("x");
      p->SetBoundsMM(l, t, r, b);
      p->Loading = false;
    };
    platz(2, 3, 3, 40, 10);
    platz(1, 3, 12, 30, 18);
    platz(3, 32, 12, 45, 18);
    platz(4, 47, 12, 65, 18);
    platz(5, 3, 20, 20, 26);
    platz(6, 22, 20, 32, 26);
    auto *t = new shapes::TQxLabel(&panel, shapes::NoPosition, shapes::NoPosition);
    t->FontName = "Arial";
    t->FontSizeMM = 5;
    t->SetText("Tnx QSO 73");
    t->SetBoundsMM(3, 28, 45, 34);
    t->Loading = false;
    auto *b = new shapes::TQxImage(&panel);
    b->FileName = bildDatei;
    b->LadeBild();
    b->SetLeftMM(48);
    b->SetTopMM(21);
    b->SetRightMM(66);
    b->SetBottomMM(30);
    b->Loading = false;
    auto *q = new shapes::TQxLabel(&panel, shapes::NoPosition, shapes::NoPosition);
    q->FontName = "Arial";
    q->FontSizeMM = 4;
    q->FontStyle = 1;
    q->SetText("QSL");
    q->SetBoundsMM(58, 2, 70, 8);
    q->RotateBy(M_PI / 2);
    q->Loading = false;
    ASSERT_TRUE(editor::SaveLabel(&panel));
  }

  // The journal of printed QSOs, record by record in key 1 order, as bytes.
  static QByteArray journalBytes() {
    QByteArray out;
    EXPECT_TRUE(lb::OpenPRINTED());
    lb::DateiEintrag &e = lb::Dateien.PRINTED;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
      out.append(reinterpret_cast<const char *>(e.Buf), sizeof(lb::TGedrucktRec));
    lb::ClosePRINTED();
    return out;
  }
};

TEST_F(DruckIdentitaetTest, ThousandLabelsPrintAndJournalAsTheReferenceRun) {
  window->FillLabelListe(true);
  window->ListViewLabel->setCurrentItem(itemMit(QStringLiteral("Druck [G] (log.txt)")));
  ASSERT_EQ(lb::AktLabel->Name.str(), "Druck");
  ASSERT_EQ(platform::Printer().PrinterName(), platform::Printers::PdfPrinterName());
  // The PDF printer writes its file into the documents folder, named after the job.
  const QDir dokumente(QString::fromStdString(home + "/Documents"));
  for (const QString &alt : dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files))
    QFile::remove(dokumente.filePath(alt));
  window->eAnzahl->SetValue(static_cast<int32_t>(1));
  window->eSpalte->SetValue(static_cast<uint8_t>(1));
  window->eZeile->SetValue(static_cast<uint8_t>(1));
  window->QSOAnzahl = kQsos;
  window->btnDruck->click();
  const QStringList pdfs = dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files);
  ASSERT_EQ(pdfs.size(), 1) << "one PDF file of the run";
  const QString pdf = dokumente.filePath(pdfs.front());

  // What this run printed and journaled.
  std::map<std::string, std::string> ist;
  const QByteArray journal = journalBytes();
  ASSERT_EQ(journal.size(), qsizetype(kQsos * sizeof(lb::TGedrucktRec)));
  ist["journal"] = hex(journal);
  const int seiten = test::pdfPageCount(pdf);
  ASSERT_EQ(seiten, 42) << pdf.toStdString();
  ist["seiten"] = std::to_string(seiten);
  // Each page is hashed as it is rendered; only the first and the last are kept as pictures.
  QImage erste, letzte;
  for (int k = 0; k < seiten; ++k) {
    const QImage seite = test::renderPdfPage(pdf, k, kDpi);
    ASSERT_FALSE(seite.isNull()) << k;
    char name[32];
    std::snprintf(name, sizeof name, "seite%02d", k + 1);
    ist[name] = bildHash(seite);
    if (k == 0)
      erste = seite;
    if (k == seiten - 1)
      letzte = seite;
  }
  erste.save(QString::fromStdString(test::testOutputDir() + "/druckidentitaet_seite01.png"));
  letzte.save(QString::fromStdString(test::testOutputDir() + "/druckidentitaet_seite42.png"));

  const std::string liste = referenzDir() + "/referenz.txt";
  if (std::getenv("QUIVEL_NEUE_REFERENZ") != nullptr) {
    QDir().mkpath(QString::fromStdString(referenzDir()));
    std::ofstream out(liste, std::ios::binary | std::ios::trunc);
    for (const auto &[name, wert] : ist)
      out << name << ' ' << wert << '\n';
    erste.convertToFormat(QImage::Format_Indexed8)
        .save(QString::fromStdString(referenzDir() + "/seite01.png"));
    GTEST_SKIP() << "reference written to " << referenzDir();
  }

  std::map<std::string, std::string> soll;
  std::ifstream in(liste, std::ios::binary);
  ASSERT_TRUE(in.good()) << liste;
  for (std::string name, wert; in >> name >> wert;)
    soll[name] = wert;
  EXPECT_EQ(ist["journal"], soll["journal"]) << "the journal differs from the reference run";
  EXPECT_EQ(ist["seiten"], soll["seiten"]);
  for (const auto &[name, wert] : soll) {
    if (name.rfind("seite", 0) == 0 && name != "seiten") {
      EXPECT_EQ(ist[name], wert) << name << " differs from the reference run";
    }
  }

  // Page 1 against its stored picture: the pixels that differ, for a reader of the failure.
  const QImage referenz(QString::fromStdString(referenzDir() + "/seite01.png"));
  ASSERT_FALSE(referenz.isNull());
  const QImage a = referenz.convertToFormat(QImage::Format_RGB32);
  const QImage b =
      erste.convertToFormat(QImage::Format_Indexed8).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(a.size(), b.size());
  int anders = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      anders += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  EXPECT_EQ(anders, 0) << "pixels of page 1 that differ from the reference picture";
}

} // namespace
} // namespace quivel::shell::testing
