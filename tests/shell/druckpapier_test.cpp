// Labels printed one after the other with the print button, as a user switches between them: a
// card with its own set-up (custom 140 x 90 mm), a 3 x 8 sheet on A4, a card and an endless
// label without one, on the PDF printer and on a printer of the system. Each job's paper is read
// back from its PDF file or its pages, and the journal of printed QSOs must hold exactly the labels
// that went onto it.

#include "controls/qxbuttons.h"
#include "desktop_opener.h"
#include "editor/labelstore.h"
#include "hauptwin_fixture.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "output/druckeinrichtungqv4.h"
#include "output/druckerwahl.h"
#include "output/emailqsl.h"
#include "platform/gui/mailclient.h"
#include "platform/gui/printer.h"
#include "platzhalterlabel.h"
#include "shapekinds/qxplatzhalter.h"
#include "support/pdf/pdfpage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

namespace quivel::shell::testing {
namespace {

constexpr int kPapierQsos = 3;
// Rendered at 127 dpi a millimetre is five pixels.
constexpr int kPapierDpi = 127;

class DruckPapierTest : public LabelListeTest {
protected:
  void SetUp() override {
    LabelListeTest::SetUp();
    // The sheets: 3 x 8 labels of 70 x 36 mm on A4, and endless paper of one column.
    ASSERT_TRUE(lb::OpenKEVA1001());
    addBlattformat("3x8", 7, 3.6, 3, 8, 2);
    addBlattformat("Endlos", 8.9, 3.6, 1, 1, 9);
    lb::CloseKEVA1001();
    addTestkarte();
    if (HasFatalFailure())
      return;

    // A card with its own set-up; a sheet and endless paper without one.
    label("KarteEigen", "", "Karte", [](lb::TLabelRec &r) {
      r.DruckQualitaet = 300;
      r.PapierFormat = 9;
      r.BenutzerFormat = 255;
      r.PapierBreite = 140;
      r.PapierHoehe = 90;
    });
    label("BlattOhne", "3x8", "", nullptr);
    label("KarteOhne", "", "Karte", nullptr);
    label("EndlosOhne", "Endlos", "", nullptr);
    // An e-mail QSL with a picture that asks for no address.
    label("MailSpalte", "", "", [](lb::TLabelRec &r) {
      r.EMailArt = lb::emEinBild;
      r.EMailNichtAbfragen = 1;
    });

    // The print list: three QSOs in the selection copy of the logbook all labels share, the
    // first with an e-mail address, the second with a call in its place, the third with none.
    const char *adressen[kPapierQsos] = {"qq1pap@example.org", "QQ2PAP", ""};
    auswahlZeilen(kPapierQsos, [&](int i) {
      return "0" + std::to_string(i + 1) + ".03.2024;QQ" + std::to_string(i + 1) +
             "PAP;14,074;CW;" + adressen[i];
    });
    window->FillLabelListe(true);
  }

  // A label on the PDF printer with a delimited logbook (date; call; frequency; mode) and the
  // call as its one placeholder.
  void label(const char *name, const char *blatt, const char *karte,
             const std::function<void(lb::TLabelRec &)> &einrichtung) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->ClearRecord();
    lb::TLabelRec *r = lb::AktLabel;
    r->Gruppe = "G";
    r->Name = name;
    if (*blatt)
      r->Etikettenformat = text::PadStr("Test", 10) + blatt;
    if (*karte)
      r->Kartenformat = text::PadStr("Test", 10) + karte;
    r->Druckername =
        drucker_.empty() ? platform::fromQString(platform::Printers::PdfPrinterName()) : drucker_;
    if (einrichtung)
      einrichtung(*r);
    getrenntesLogbuch(r->Logbuch, tmp.path() + "/log.txt",
                      {{"QSO_DATE", 10}, {"CALL", 12}, {"FREQ", 8}, {"MODE", 5}, {"EMAIL", 30}}, 1,
                      2, 4, 3);
    ASSERT_NO_FATAL_FAILURE(test::SpeichereLabelMitPlatzhaltern({{2, 3, 3, 40, 10}}));
  }

  struct Papier {
    const char *label;
    QSize mm; // the paper of every page
    int seiten;
  };
  // Prints the labels of each pair of the table one after the other; `lies` prints a label and
  // gives the size of each page it printed, in millimetres. The journal grows by exactly the
  // labels printed.
  void folgen(const std::function<std::vector<QSizeF>(const std::string &label)> &lies) {
    const Papier karte{"KarteEigen", {140, 90}, kPapierQsos};
    const Papier blatt{"BlattOhne", {210, 297}, 1};
    // A card without a set-up of its own: the printer's own paper, A4.
    const Papier karteOhne{"KarteOhne", {210, 297}, kPapierQsos};
    // One column of 89 mm labels with 5 mm margins, nine rows of 36 mm to a page, three used.
    const Papier endlos{"EndlosOhne", {99, 324}, 1};
    const std::pair<Papier, Papier> paare[] = {{karte, blatt},  {blatt, karte},
                                               {karte, endlos}, {endlos, karte},
                                               {blatt, endlos}, {karte, karteOhne}};
    int journal = journalAnzahl();
    for (const auto &[erstes, zweites] : paare)
      for (const Papier &p : {erstes, zweites}) {
        SCOPED_TRACE(std::string(erstes.label) + " then " + zweites.label + ": " + p.label);
        const std::vector<QSizeF> seiten = lies(p.label);
        ASSERT_EQ(int(seiten.size()), p.seiten);
        for (const QSizeF &s : seiten) {
          EXPECT_NEAR(s.width(), p.mm.width(), 0.5);
          EXPECT_NEAR(s.height(), p.mm.height(), 0.5);
        }
        journal += kPapierQsos;
        EXPECT_EQ(journalAnzahl(), journal);
      }
  }

  static int journalAnzahl() {
    int n = 0;
    EXPECT_TRUE(lb::OpenPRINTED());
    lb::DateiEintrag &e = lb::Dateien.PRINTED;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
      ++n;
    lb::ClosePRINTED();
    return n;
  }

  // The printer every label names; empty: the PDF printer.
  std::string drucker_;

  void waehle(const std::string &name) {
    for (int i = 0; i < window->ListViewLabel->count(); ++i)
      if (window->ListViewLabel->item(i)->text().startsWith(QString::fromStdString(name) + " [G]"))
        window->ListViewLabel->setCurrentRow(i);
    EXPECT_EQ(lb::AktLabel->Name.str(), name) << items().join("|").toStdString();
  }

  // Chooses the label in the list and prints it with the print button; the PDF file it wrote.
  QString drucke(const std::string &name) {
    waehle(name);
    const QDir dokumente(QString::fromStdString(home + "/Documents"));
    for (const QString &alt : dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files))
      QFile::remove(dokumente.filePath(alt));
    window->eAnzahl->SetValue(static_cast<int32_t>(1));
    window->btnDruck->click();
    const QStringList pdfs = dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    EXPECT_EQ(pdfs.size(), 1) << name;
    return pdfs.isEmpty() ? QString() : dokumente.filePath(pdfs.front());
  }
};

TEST_F(DruckPapierTest, EachLabelPrintsOnItsOwnPaperWhicheverWasChosenBefore) {
  folgen([this](const std::string &label) {
    std::vector<QSizeF> papier;
    const QString pdf = drucke(label);
    QString text;
    for (int k = 0; k < test::pdfPageCount(pdf); ++k) {
      const QImage seite = test::renderPdfPage(pdf, k, kPapierDpi);
      papier.emplace_back(seite.width() / 5.0, seite.height() / 5.0);
      text += test::pdfPageText(pdf, k);
    }
    // Every label is on the paper.
    for (int i = 1; i <= kPapierQsos; ++i)
      EXPECT_TRUE(text.contains(QStringLiteral("QQ%1PAP").arg(i))) << text.toStdString();
    return papier;
  });
}

// The same on a printer of the system (a fake that keeps each job's pages): the paper of a job
// is its pages' size at the printer's 300 dpi.
class DruckPapierFakeTest : public DruckPapierTest {
protected:
  void SetUp() override {
    auto fake = std::make_unique<platform::FakePrinterBackend>(
        std::vector<platform::FakePrinterBackend::Printer>{{QStringLiteral("Laser"), {}}},
        QStringLiteral("Laser"));
    jobs_ = fake->SharedJobs();
    platform::Printer().setBackend(std::move(fake));
    drucker_ = "Laser";
    DruckPapierTest::SetUp();
  }
  void TearDown() override {
    DruckPapierTest::TearDown();
    platform::Printer().reset();
    output::ResetDevModes();
  }
  std::shared_ptr<platform::RecordedJobs> jobs_;
};

TEST_F(DruckPapierFakeTest, EachLabelPrintsOnItsOwnPaperWhicheverWasChosenBefore) {
  folgen([this](const std::string &label) {
    waehle(label);
    EXPECT_EQ(platform::Printer().PrinterName(), QStringLiteral("Laser"));
    const std::size_t vorher = jobs_->size();
    window->eAnzahl->SetValue(static_cast<int32_t>(1));
    window->btnDruck->click();
    std::vector<QSizeF> papier;
    for (std::size_t j = vorher; j < jobs_->size(); ++j)
      for (const QImage &seite : (*jobs_)[j].pages)
        papier.emplace_back(seite.width() * 25.4 / 300, seite.height() * 25.4 / 300);
    return papier;
  });
}

// Drives the print options of the current label: `tun` presses its buttons, the messages are
// recorded in `questions`.
void optionen(std::vector<std::string> &questions,
              const std::function<void(output::TDruckeinrichtungqv4 &)> &tun) {
  platform::guiHooks().modal = [&questions, tun](QDialog &dialog) {
    if (auto *w = dynamic_cast<output::TDruckeinrichtungqv4 *>(&dialog)) {
      tun(*w);
      w->btnendejq4->click();
      return w->ModalResult();
    }
    if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog))
      questions.push_back(platform::fromQString(m->Label2->Caption()));
    return 1;
  };
}

TEST_F(DruckPapierTest, TheLabelsNamedPdfFileIsNeverReplaced) {
  // The file a label's printer set-up named; the system's print dialog, where the user names it,
  // cannot be driven without a screen.
  const QString datei = QString::fromStdString(tmp.path() + "/Blatt.pdf");
  const auto blattLabel = std::make_unique<lb::TLabelRec>();
  blattLabel->Gruppe = "G";
  blattLabel->Name = "BlattOhne";
  output::SetzePdfDatei(*blattLabel, datei);

  // Two runs and a test print: each its own file, the first never replaced.
  waehle("BlattOhne");
  window->btnDruck->click();
  QFile erste(datei);
  ASSERT_TRUE(erste.open(QIODevice::ReadOnly));
  const QByteArray inhalt = erste.readAll();
  erste.close();
  window->btnDruck->click();
  questions.clear();
  optionen(questions, [](output::TDruckeinrichtungqv4 &w) { w.qxBitBtn4->Click(); });
  window->btnEinrichtungClick();
  const QString zweite = QString::fromStdString(tmp.path() + "/Blatt-2.pdf");
  const QString test = QString::fromStdString(tmp.path() + "/Blatt-3.pdf");
  EXPECT_EQ(test::pdfPageCount(zweite), 1);
  EXPECT_EQ(test::pdfPageCount(test), 1);
  ASSERT_TRUE(erste.open(QIODevice::ReadOnly));
  EXPECT_EQ(erste.readAll(), inhalt);
  // The test print names its file.
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].find(test.toStdString()), std::string::npos) << questions[0];

  // Another label's run does not write into the file named for this one.
  const QString karte = drucke("KarteEigen");
  EXPECT_TRUE(karte.startsWith(QString::fromStdString(home + "/Documents/")))
      << karte.toStdString();
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(tmp.path() + "/Blatt-4.pdf")));
}

TEST_F(DruckPapierTest, CopiesOnThePdfPrinterAreNamedAsNotMade) {
  window->Kopien = 3;
  questions.clear();
  const QString pdf = drucke("KarteEigen");
  EXPECT_EQ(test::pdfPageCount(pdf), kPapierQsos);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].find("keine Kopien"), std::string::npos) << questions[0];
  EXPECT_NE(questions[0].find("3 Kopien"), std::string::npos) << questions[0];
}

TEST_F(DruckPapierTest, ATestPrintThatCannotBeginNamesThePrinterAndTheCause) {
  waehle("BlattOhne");
  for (auto knopf :
       {&output::TDruckeinrichtungqv4::qxBitBtn4, &output::TDruckeinrichtungqv4::qxBitBtn6}) {
    platform::FakePrinterBackend::Printer kaputt{QStringLiteral("Kaputt"), {}};
    kaputt.failAtPage = 1;
    platform::Printer().setBackend(std::make_unique<platform::FakePrinterBackend>(
        std::vector<platform::FakePrinterBackend::Printer>{kaputt}, QStringLiteral("Kaputt")));
    ASSERT_TRUE(platform::Printer().setPrinterByName(QStringLiteral("Kaputt")));
    questions.clear();
    optionen(questions, [knopf](output::TDruckeinrichtungqv4 &w) { (w.*knopf)->Click(); });
    window->btnEinrichtungClick();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("\"Kaputt\" konnte nicht beginnen"), std::string::npos)
        << questions[0];
    EXPECT_NE(questions[0].find("Der Drucker antwortet nicht"), std::string::npos) << questions[0];
  }
  platform::Printer().reset();
  output::ResetDevModes();
}

TEST_F(DruckPapierTest, EMailsNoMailProgramTookAreNeitherJournaledNorArchived) {
  waehle("MailSpalte");
  // The print options: the address from the logbook's column EMAIL, listed without padding.
  QString spalte;
  optionen(questions, [&](output::TDruckeinrichtungqv4 &w) {
    w.cemailtextdatei->setChecked(false);
    w.comboEMail->setCurrentIndex(w.comboEMail->findText(QStringLiteral("EMAIL")));
    spalte = w.comboEMail->currentText();
  });
  window->btnEinrichtungClick();
  ASSERT_EQ(spalte, QStringLiteral("EMAIL"));
  ASSERT_EQ(lb::AktLabel->EMailFeld, 5);

  // No mail program: no xdg-email on the path, only the stand-in for the desktop's one opener,
  // which notes the written message it is given to open.
  StandInOpener opener(tmp.path() + "/opener");
  const QByteArray pfad = qgetenv("PATH");
  qputenv("PATH", QByteArray::fromStdString(tmp.path() + "/opener"));
  const int journal = journalAnzahl();
  questions.clear();
  window->btnemail->click();
  const std::vector<std::string> geoeffnet = opener.opened();
  qputenv("PATH", pfad);

  // Only the first QSO has an address; its message was written, not sent. The run opens none of
  // its messages: its end names the outbox.
  EXPECT_EQ(geoeffnet, std::vector<std::string>{});
  const QDir ausgang(QString::fromStdString(dataDir() + "EMailAusgang"));
  ASSERT_EQ(ausgang.entryList(QDir::Files).size(), 1);
  QFile eml(ausgang.filePath(ausgang.entryList(QDir::Files)[0]));
  ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
  const QByteArray emlText = eml.readAll();
  EXPECT_TRUE(emlText.contains("To: \"qq1pap@example.org\" <qq1pap@example.org>"));
  EXPECT_EQ(journalAnzahl(), journal);
  EXPECT_TRUE(
      QDir(QString::fromStdString(dataDir() + "EMailQSL")).entryList(QDir::Files).isEmpty());
  // One message at the end names the folder of the message and every QSO not sent.
  ASSERT_EQ(questions.size(), 1u);
  const std::string &text = questions[0];
  EXPECT_NE(text.find(QFileInfo(eml).absolutePath().toStdString()), std::string::npos) << text;
  for (const char *call : {"QQ1PAP", "QQ2PAP", "QQ3PAP"})
    EXPECT_NE(text.find(call), std::string::npos) << text;
  EXPECT_NE(text.find("nicht als gesendet eingetragen"), std::string::npos) << text;
}

// The e-mail road with the mail program as xdg-email starts it: one that stays until the test lets
// it end, one that fails, and one that never ends while the program runs (the window is closed
// as Alt+F4 does meanwhile). A timer of the window runs all the while the run waits: the window
// answers. The run journals what the mail road reports; after the close it sends nothing more and
// its end names once the messages it left unsent in the print list.
TEST_F(DruckPapierTest, TheWindowAnswersWhileTheMailProgramRuns) {
  waehle("MailSpalte");
  optionen(questions, [](output::TDruckeinrichtungqv4 &w) {
    w.cemailtextdatei->setChecked(false);
    w.comboEMail->setCurrentIndex(w.comboEMail->findText(QStringLiteral("EMAIL")));
  });
  window->btnEinrichtungClick();
  ASSERT_EQ(lb::AktLabel->EMailFeld, 5);

  // The stand-in notes that it started; as the file "art" says it fails at once, or waits in
  // the foreground until "weiter" exists and then notes where its output goes and whether it
  // leads a session of its own.
  const std::string mail = tmp.path() + "/mail";
  std::filesystem::create_directories(mail);
  ASSERT_TRUE(test::writeFileBytes(
      mail + "/xdg-email",
      "#!/bin/sh\n"
      "d='" +
          mail +
          "'\n"
          ": > \"$d/gestartet\"\n"
          "[ \"$(cat \"$d/art\")\" = scheitert ] && exit 3\n"
          "while [ ! -e \"$d/weiter\" ]; do sleep 0.05; done\n"
          "echo 'noch offen'\n"
          "sitzung=$(cut -d' ' -f6 /proc/$$/stat)\n"
          "printf '%s %s\\n' \"$(readlink /proc/$$/fd/1)\" \"$([ \"$sitzung\" = $$ ] && "
          "echo eigene || echo fremde)\" > \"$d/lebt.neu\"\n"
          "mv \"$d/lebt.neu\" \"$d/lebt\"\n"));
  std::filesystem::permissions(mail + "/xdg-email", std::filesystem::perms::owner_all);
  StandInOpener opener(tmp.path() + "/opener");
  const auto ausgang = [this] {
    return QDir(QString::fromStdString(dataDir() + "EMailAusgang")).entryList(QDir::Files).size();
  };
  const auto zaehle = [this](const char *text) {
    return std::count_if(questions.begin(), questions.end(), [text](const std::string &q) {
      return q.find(text) != std::string::npos;
    });
  };

  struct Fall {
    const char *art;
    int gesendet, imAusgang;
  } const faelle[] = {{"bleibt", 1, 0}, {"scheitert", 0, 1}, {"endetnie", 1, 0}};
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.art);
    ASSERT_TRUE(test::writeFileBytes(mail + "/art", f.art));
    for (const char *alt : {"/gestartet", "/weiter", "/lebt"})
      std::filesystem::remove(mail + alt);
    const int journal = journalAnzahl();
    const qsizetype imAusgang = ausgang();
    questions.clear();
    // The window's own timer: once the mail program runs, it counts its turns, then lets the
    // program end or closes the window.
    int runden = 0;
    std::size_t gesagtBeimSchliessen = 0;
    bool gesperrt = false;
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, window.get(), [&] {
      if (!test::fileExists(mail + "/gestartet") || ++runden < 5)
        return;
      hand.stop();
      // It paints, but takes no clicks: no second run starts inside this one.
      gesperrt = !window->isEnabled();
      if (std::string(f.art) == "bleibt") {
        EXPECT_TRUE(test::writeFileBytes(mail + "/weiter", ""));
      } else if (std::string(f.art) == "endetnie") {
        gesagtBeimSchliessen = questions.size();
        QCloseEvent alt4;
        QCoreApplication::sendEvent(window.get(), &alt4);
      }
    });
    hand.start(10);
    const QByteArray pfad = qgetenv("PATH");
    // The stand-ins first, the shell's tools behind them.
    qputenv("PATH", QByteArray::fromStdString(mail + ":" + tmp.path() + "/opener:") + pfad);
    window->btnemail->click();
    qputenv("PATH", pfad);
    opener.opened();

    EXPECT_TRUE(test::fileExists(mail + "/gestartet"));
    if (std::string(f.art) != "scheitert") {
      EXPECT_GE(runden, 5);
      EXPECT_TRUE(gesperrt);
    }
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(journalAnzahl(), journal + f.gesendet);
    EXPECT_EQ(ausgang(), imAusgang + f.imAusgang);
    // A failure is told once.
    EXPECT_EQ(zaehle("Kein Mailprogramm"), f.imAusgang);
    if (std::string(f.art) != "endetnie")
      continue;
    // The window closes once the run is back; the run's end said once which of its later
    // messages were not sent, and that their QSOs stay in the print list.
    for (int i = 0; i < 1000 && !window->Closed(); ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(window->Closed());
    ASSERT_EQ(questions.size(), gesagtBeimSchliessen + 1);
    const std::string &amEnde = questions.back();
    for (const char *teil :
         {"2 weitere E-Mails wurden nicht mehr gesendet",
          "stehen noch in der Druckliste: QQ2PAP, QQ3PAP.", "nicht als gesendet eingetragen"})
      EXPECT_NE(amEnde.find(teil), std::string::npos) << amEnde;
    EXPECT_EQ(amEnde.find("QQ1PAP"), std::string::npos) << amEnde;
    // The mail program outlives the window, its output going nowhere the program closes.
    ASSERT_TRUE(test::writeFileBytes(mail + "/weiter", ""));
    for (int i = 0; i < 6000 && !test::fileExists(mail + "/lebt"); ++i)
      ::usleep(10 * 1000);
    EXPECT_EQ(test::readFileBytes(mail + "/lebt"), "/dev/null eigene\n");
  }
}

// A data directory whose path holds letters beyond ASCII, a ";" and blanks, as under a home
// "/home/möller": the e-mail QSLs find the user's address file there and leave it byte for byte,
// and the outbox and the archive of sent pictures lie in that folder, whether a mail program takes
// the messages or none does; nothing goes into a folder named by the path's bytes read as
// Windows-1252.
class DruckPapierOrdnerTest : public DruckPapierTest {
protected:
  // "Möller ł; QSL" in UTF-8, as the file system holds it.
  DruckPapierOrdnerTest() { homeParent = tmp.path() + "/M\xC3\xB6ller \xC5\x82; QSL"; }
};

TEST_F(DruckPapierOrdnerTest, EMailQslsKeepToTheDataDirectoryAsItIsNamed) {
  ASSERT_EQ(rs::DatenPfad, dataDir());
  waehle("MailSpalte");
  optionen(questions, [](output::TDruckeinrichtungqv4 &w) {
    w.cemailtextdatei->setChecked(false);
    w.comboEMail->setCurrentIndex(w.comboEMail->findText(QStringLiteral("EMAIL")));
  });
  window->btnEinrichtungClick();
  ASSERT_EQ(lb::AktLabel->EMailFeld, 5);

  // The user's address file: the second QSO's call, whose column holds no address, is there.
  const std::string adressDatei = dataDir() + "EMailQSLAdressen.txt";
  const std::string adressen = "#M\xF6llers Liste\r\nQQ2PAP;qq2pap@example.org\r\n";
  ASSERT_TRUE(test::writeFileBytes(adressDatei, adressen));

  // A mail program that notes the files it is given to attach, and the desktop's opener.
  const std::string mail = tmp.path() + "/mail";
  std::filesystem::create_directories(mail);
  ASSERT_TRUE(test::writeFileBytes(mail + "/xdg-email",
                                   "#!/bin/sh\n"
                                   "while [ $# -gt 0 ]; do\n"
                                   "  if [ \"$1\" = --attach ]; then printf '%s\\n' \"$2\" >> '" +
                                       mail +
                                       "/attached'; shift; fi\n"
                                       "  shift\n"
                                       "done\n"));
  std::filesystem::permissions(mail + "/xdg-email", std::filesystem::perms::owner_all);
  StandInOpener opener(tmp.path() + "/opener");
  const auto dateien = [](const std::string &ordner) {
    return QDir(QString::fromStdString(ordner)).entryList(QDir::Files);
  };
  const auto zeilen = [](const std::string &datei) {
    QStringList z = QString::fromStdString(test::readFileBytes(datei)).split(QLatin1Char('\n'));
    z.removeAll(QString());
    std::filesystem::remove(datei);
    return z;
  };

  struct Fall {
    const char *was;
    bool mailprogramm;
    int archiviert, imAusgang, gesendet; // added by the run
  } const faelle[] = {{"no mail program", false, 0, 2, 0}, {"a mail program", true, 2, 0, 2}};
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    const qsizetype archiv = dateien(dataDir() + "EMailQSL").size();
    const qsizetype ausgang = dateien(dataDir() + "EMailAusgang").size();
    const int journal = journalAnzahl();
    const QByteArray pfad = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString((f.mailprogramm ? mail + ":" : std::string()) +
                                              tmp.path() + "/opener"));
    window->btnemail->click();
    const std::vector<std::string> geoeffnet = opener.opened();
    qputenv("PATH", pfad);

    EXPECT_EQ(test::readFileBytes(adressDatei), adressen);
    EXPECT_FALSE(QFileInfo::exists(platform::toQString(homeParent)));
    EXPECT_EQ(dateien(dataDir() + "EMailQSL").size(), archiv + f.archiviert);
    EXPECT_EQ(dateien(dataDir() + "EMailAusgang").size(), ausgang + f.imAusgang);
    EXPECT_EQ(journalAnzahl(), journal + f.gesendet);
    // A run opens none of its written messages; what went to the mail program lies where the
    // path says.
    EXPECT_EQ(geoeffnet, std::vector<std::string>{});
    const QStringList angehaengt = zeilen(mail + "/attached");
    ASSERT_EQ(angehaengt.size(), f.archiviert);
    for (const QString &bild : angehaengt) {
      EXPECT_TRUE(bild.startsWith(QString::fromStdString(dataDir() + "EMailQSL/")))
          << bild.toStdString();
      EXPECT_TRUE(QFileInfo::exists(bild)) << bild.toStdString();
    }
  }
}

// The printer set-up of the print options counts only with OK: after "Abbrechen" the label's
// prints go where they went before, also after another label was printed; after OK they go to
// the file the set-up named.
TEST_F(DruckPapierTest, CancelledPrintOptionsLeaveThePrinterSetUpAsItWas) {
  const QString datei = QString::fromStdString(tmp.path() + "/Gewaehlt.pdf");
  // The system's print dialog cannot be driven without a screen: the set-up names the file as
  // its "Print to File (PDF)" does.
  output::druckeinrichtungHooks().druckerDialog = [&](QWidget *, QString &name,
                                                      platform::TPrinterOrientation &, int &) {
    name = platform::Printers::PdfPrinterName();
    platform::Printer().setPdfOutputFile(datei);
    output::SetzePdfDatei(*lb::AktLabel, datei);
    return true;
  };
  const QDir dokumente(QString::fromStdString(home + "/Documents"));
  // Prints the label; where its PDF went: "Documents" or the named file.
  const auto wohin = [&](const std::string &name) {
    waehle(name);
    for (const QString &alt : dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files))
      QFile::remove(dokumente.filePath(alt));
    QFile::remove(datei);
    window->btnDruck->click();
    std::string ziel;
    if (!dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty())
      ziel += "Documents";
    if (QFileInfo::exists(datei))
      ziel += "Gewaehlt.pdf";
    return ziel;
  };
  struct Fall {
    const char *knopf;
    std::string blatt; // where BlattOhne prints afterwards
  } const faelle[] = {{"Abbrechen", "Documents"}, {"OK", "Gewaehlt.pdf"}};
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.knopf);
    waehle("BlattOhne");
    const std::string ok = f.knopf;
    // Modal windows block offscreen: the hook ends the print options with the case's button.
    platform::guiHooks().modal = [&](QDialog &dialog) {
      if (auto *w = dynamic_cast<output::TDruckeinrichtungqv4 *>(&dialog)) {
        w->BitBtn1->click();
        (ok == "OK" ? w->btnendejq4 : w->btnabbruchjq4)->click();
        return w->ModalResult();
      }
      // "Setup speichern?" and the like: no.
      return dynamic_cast<controls::Tjaneinfrage *>(&dialog) != nullptr ? 7 : 1;
    };
    window->btnEinrichtungClick();
    EXPECT_EQ(output::PdfDatei(*lb::AktLabel), ok == "OK" ? datei : QString());
    EXPECT_EQ(wohin("BlattOhne"), f.blatt);
    EXPECT_EQ(wohin("KarteEigen"), "Documents");
    EXPECT_EQ(wohin("BlattOhne"), f.blatt);
  }
  output::ResetDevModes();
}

// The address question of an e-mail label takes only an address: a call typed there is refused
// in the question and never stored, so that the call is asked again in the next run; the
// journal holds the QSOs whose mail the mail client took.
TEST_F(DruckPapierTest, TheAddressQuestionStoresOnlyAnAddress) {
  label("MailFrage", "", "", [](lb::TLabelRec &r) { r.EMailArt = lb::emEinBild; });
  window->FillLabelListe(true);
  waehle("MailFrage");
  platform::RecordingMailClient client;
  platform::installMailClient(&client);
  int journal = journalAnzahl();
  struct Lauf {
    std::map<std::string, std::vector<std::string>> getippt; // by call, each followed by OK
    std::vector<std::string> gefragt;
    int abgelehnt;
    std::vector<std::string> empfaenger;
  } const laeufe[] = {
      {{{"QQ1PAP", {"QQ3PAP", "qq1pap@example.org"}}, {"QQ2PAP", {"QQ2PAP"}}},
       {"QQ1PAP", "QQ2PAP", "QQ3PAP"},
       2,
       {"qq1pap@example.org"}},
      {{}, {"QQ2PAP", "QQ3PAP"}, 0, {"qq1pap@example.org"}},
  };
  for (const Lauf &l : laeufe) {
    SCOPED_TRACE(l.gefragt.size());
    std::vector<std::string> gefragt;
    int abgelehnt = 0;
    questions.clear();
    client.messages.clear();
    // Modal windows block offscreen: the hook types the answers into the address question.
    platform::guiHooks().modal = [&](QDialog &dialog) {
      if (auto *frage = dynamic_cast<output::TEingabeZeile *>(&dialog)) {
        const std::string call = frage->windowTitle().section(QLatin1Char(' '), -1).toStdString();
        gefragt.push_back(call);
        const auto it = l.getippt.find(call);
        for (const std::string &text :
             it != l.getippt.end() ? it->second : std::vector<std::string>()) {
          frage->eZeile->setText(QString::fromStdString(text));
          frage->lbemerk->clear();
          frage->btnendejq4->click();
          if (frage->result() != 1) {
            ++abgelehnt;
            EXPECT_EQ(frage->lbemerk->text().toStdString(), output::EMailAdresseUngueltig);
          }
        }
        if (frage->result() != 1)
          frage->btnabbruchjq4->click();
        return frage->result();
      }
      if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog))
        questions.push_back(platform::fromQString(m->Label2->Caption()));
      return 1;
    };
    window->btnemail->click();
    EXPECT_EQ(gefragt, l.gefragt);
    EXPECT_EQ(abgelehnt, l.abgelehnt);
    std::vector<std::string> empfaenger;
    for (const platform::MailMessage &m : client.messages)
      empfaenger.push_back(m.recipientAddress.toStdString());
    EXPECT_EQ(empfaenger, l.empfaenger);
    QFile adressen(QString::fromStdString(output::EMailAdressDatei()));
    ASSERT_TRUE(adressen.open(QIODevice::ReadOnly));
    const QByteArray inhalt = adressen.readAll();
    EXPECT_TRUE(inhalt.endsWith("#Rufzeichen;EMail-Adresse\r\nQQ1PAP;qq1pap@example.org\r\n"))
        << inhalt.toStdString();
    // Each mail the client took is journaled.
    journal += int(l.empfaenger.size());
    EXPECT_EQ(journalAnzahl(), journal);
    // The QSOs without an address are named once at the end.
    ASSERT_FALSE(questions.empty());
    for (const char *call : {"QQ2PAP", "QQ3PAP"})
      EXPECT_NE(questions.back().find(call), std::string::npos) << questions.back();
  }
  platform::installMailClient(nullptr);
}

} // namespace
} // namespace quivel::shell::testing
