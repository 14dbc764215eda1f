// The ways a print run started with the print button can end, with a logbook of the sibling
// program (three QSOs, one label per page, a question after every page): done, cancelled after
// page 1 or 2, a printer that cannot begin or fails at page 2, a PDF file in a folder that is
// missing, read-only or full, and the program killed during the run or while its journal is
// written; on real CUPS queues of the test's own, with a job per page and with one job for the
// run, a queue that takes the jobs, refuses them before or during the run, is stopped, or was
// removed after its label was chosen or while a job was drawn, a full temporary folder, and the
// program killed while a job is drawn, between jobs or inside a handover. After each, the journal
// of printed QSOs, the QSL-sent marks set through the check list, the print list, the queue's
// output and the message (or the next start's) agree with what went out. A run asks the print
// system about its printers as often for three pages as for one.

#include "cups_queue.h"
#include "cups_zwischenstelle.h"
#include "desktop_opener.h"
#include "hauptwin_fixture.h"
#include "kind_prozess.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/logbook_fixture.h"
#include "logbook/papersizes.h"
#include "logbook/qslflags.h"
#include "output/druckausgabe.h"
#include "output/druckeinrichtung.h"
#include "output/druckeinrichtungqv4.h"
#include "output/druckerwahl.h"
#include "output/emailqsl.h"
#include "output/frageww.h"
#include "output/journallauf.h"
#include "output/listegedruckt.h"
#include "platform/gui/cupsprinter.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/printer.h"
#include "platzhalterlabel.h"
#include "recordstore/dates.h"
#include "support/pdf/pdfpage.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QThreadPool>

#include <dirent.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <cups/cups.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

namespace quivel::shell::testing {
namespace {

using Strings = std::vector<std::string>;
const Strings kLaufCalls = {"QQ1AA", "QQ2BB", "QQ3CC"};
constexpr std::size_t kQslSent = 168; // the QSL-sent byte of a record of the sibling logbook

// The run's calls the check list of printed QSOs proposes, added to `vorgeschlagen`; then the list
// is closed with its end button, and its result returned.
int SchliesseCheckliste(output::Tlistegedrucktform &liste, Strings &vorgeschlagen) {
  for (int i = 0; i < liste.liste->count(); ++i)
    for (const std::string &call : kLaufCalls)
      if (liste.liste->item(i)->text().contains(QString::fromStdString(call)))
        vorgeschlagen.push_back(call);
  liste.btnEndeJq4->click();
  return liste.result();
}

// A file whose writes fail after `rest` bytes, as on a disk that is full.
class VolleDatei : public QFile {
public:
  VolleDatei(const QString &path, qint64 rest) : QFile(path), rest_(rest) {}

protected:
  qint64 writeData(const char *data, qint64 len) override {
    if (len > rest_) {
      if (rest_ > 0)
        QFile::writeData(data, rest_);
      rest_ = 0;
      setErrorString(
          QStringLiteral("Auf dem Ger\u00E4t ist kein Speicherplatz mehr verf\u00FCgbar"));
      return -1;
    }
    rest_ -= len;
    return QFile::writeData(data, len);
  }

private:
  qint64 rest_;
};

// A small file system of its own at `ordner`, when this process may mount one.
struct Tmpfs {
  std::string ordner;
  bool da = false;
  Tmpfs(const std::string &pfad, const char *optionen) : ordner(pfad) {
    QDir().mkpath(QString::fromStdString(pfad));
    da = ::mount("tmpfs", pfad.c_str(), "tmpfs", 0, optionen) == 0;
  }
  ~Tmpfs() {
    if (da)
      ::umount(ordner.c_str());
  }
};

class DruckLaufEndeTest : public LabelListeTest {
protected:
  void SetUp() override {
    LabelListeTest::SetUp();
    // In the data folder: the program writes only into files of its own folders.
    logbuch_ = dataDir() + "LOG2000.DAT";
    ASSERT_TRUE(lb::OpenKEVA1001());
    addBlattformat("1x1", 7, 3.6, 1, 1, 2);
    lb::CloseKEVA1001();
    auto log = rs::TIFDFile::Create(
        {.name = logbuch_,
         .fileName = logbuch_,
         .recordLength = 293,
         .numKeys = static_cast<uint16_t>(lb::kKqso2000KeyCount),
         .bufferSize = 293,
         .keyBuilder = lb::testing::siblingSchema(lb::kKqso2000KeyCount, lb::Kqso2000KeyLength,
                                                  lb::Kqso2000Key, 293)
                           .builder,
         .retries = 1});
    ASSERT_TRUE(log);
    const auto schema = lb::testing::siblingSchema(lb::kKqso2000KeyCount, lb::Kqso2000KeyLength,
                                                   lb::Kqso2000Key, 293);
    for (std::size_t k = 0; k < schema.keys.size(); ++k)
      if (schema.keys[k].defined)
        log->DefineKey(static_cast<uint16_t>(k + 1), schema.keys[k].length,
                       schema.keys[k].duplicates);
    int stunde = 9;
    for (const std::string &call : kLaufCalls) {
      log->ClearRecord();
      lb::testing::putStr(log->Buffer, 4, call);
      lb::testing::putLong(log->Buffer, 40, rs::DMYToDate(1, 3, 2024));
      lb::testing::putLong(log->Buffer, 44, stunde++ * 3600);
      lb::testing::putStr(log->Buffer, 71, "SSB");
      log->Buffer[kQslSent] = 'N';
      log->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0) << rs::ErrorCollector().DumpLines(false);
    }
    log.reset();
    label("Laser", "Laser");
    label("Pdf", platform::fromQString(platform::Printers::PdfPrinterName()));
    window->FillLabelListe(true);
  }

  void TearDown() override {
    platform::setPdfDeviceFactory(nullptr);
    LabelListeTest::TearDown();
    platform::Printer().reset();
    output::ResetDevModes();
  }

  // A label of one placeholder (the call) on the 1 x 1 sheet, with a question after every page
  // (without: one job for the run).
  void label(const std::string &name, const std::string &drucker, bool einzeln = true,
             const std::function<void(lb::TLabelRec &)> &einrichtung = nullptr) {
    lb::Dateien.QVLABELS.F->ClearRecord();
    lb::TLabelRec *r = lb::AktLabel;
    r->Gruppe = "G";
    r->Name = name;
    r->Etikettenformat = text::PadStr("Test", 10) + "1x1";
    r->Druckername = drucker;
    r->Einzel = einzeln ? 1 : 0;
    r->Logbuch.Art = lb::laDatenbank;
    r->Logbuch.Programm = "ZENTRELLA";
    r->Logbuch.Datei = logbuch_;
    if (einrichtung)
      einrichtung(*r);
    ASSERT_NO_FATAL_FAILURE(test::SpeichereLabelMitPlatzhaltern({{1, 3, 3, 60, 12}}));
  }

  // Selects the label in the list, which applies its printer: the other label first, so that
  // the printer installed since is applied as well.
  void waehle(const std::string &name) {
    const QString eigener = QString::fromStdString(name) + " [G]";
    for (int i = 0; i < window->ListViewLabel->count(); ++i)
      if (!window->ListViewLabel->item(i)->text().startsWith(eigener)) {
        window->ListViewLabel->setCurrentRow(i);
        break;
      }
    for (int i = 0; i < window->ListViewLabel->count(); ++i)
      if (window->ListViewLabel->item(i)->text().startsWith(QString::fromStdString(name) + " [G]"))
        window->ListViewLabel->setCurrentRow(i);
    ASSERT_EQ(lb::AktLabel->Name.str(), name);
  }

  // Every QSO unmarked and in the print list, the journal empty.
  void frisch() {
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
    while (lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl))
      lb::DeleteLogbuchQSO(2, lb::lsAuswahl, false);
    for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsLogbuch); ok;
         ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsLogbuch)) {
      rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsLogbuch);
      f->Buffer[kQslSent] = 'N';
      f->PutRecord();
      ASSERT_TRUE(lb::CopyQSOToAuswahl(2, true));
    }
    lb::CloseLogbuch(2, lb::lsAuswahl);
    lb::CloseLogbuch(2, lb::lsLogbuch);
    ASSERT_TRUE(lb::OpenPRINTED());
    rs::TIFDFile *p = lb::Dateien.PRINTED.F;
    for (p->FirstRecord(1); rs::IfdErrorClass == 0; p->FirstRecord(1))
      p->DeleteRecord(0);
    lb::ClosePRINTED();
  }

  static Strings journal() {
    Strings calls;
    EXPECT_TRUE(lb::OpenPRINTED());
    lb::DateiEintrag &e = lb::Dateien.PRINTED;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
      calls.push_back(e.rec<lb::TGedrucktRec>()->Call.str());
    lb::ClosePRINTED();
    std::sort(calls.begin(), calls.end());
    return calls;
  }
  // The calls with their QSL-sent mark ("QQ1AA:S"), and the calls of the print list.
  static Strings marken() {
    Strings out;
    EXPECT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
    for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsLogbuch); ok;
         ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsLogbuch)) {
      std::string call;
      lb::ReadLogFeld(2, lb::lfCall, lb::lsLogbuch, call);
      out.push_back(call + ":" + lb::GetQSLSentStatus());
    }
    lb::CloseLogbuch(2, lb::lsLogbuch);
    return out;
  }
  // Takes the QSOs of these calls out of the print list.
  static void ausDruckliste(const Strings &calls) {
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
    for (const std::string &weg : calls)
      for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl); ok;
           ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsAuswahl)) {
        std::string call;
        lb::ReadLogFeld(2, lb::lfCall, lb::lsAuswahl, call);
        if (call == weg) {
          lb::DeleteLogbuchQSO(2, lb::lsAuswahl, false);
          break;
        }
      }
    lb::CloseLogbuch(2, lb::lsAuswahl);
  }
  static Strings druckliste() {
    Strings out;
    EXPECT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
    for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl); ok;
         ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsAuswahl)) {
      std::string call;
      lb::ReadLogFeld(2, lb::lfCall, lb::lsAuswahl, call);
      out.push_back(call);
    }
    lb::CloseLogbuch(2, lb::lsAuswahl);
    return out;
  }

  // What a run showed: the messages, and the calls the check list proposed (all ticked).
  struct Gezeigt {
    Strings meldungen;
    Strings liste;
    bool checkliste = false;
  };

  // The print button for label `name`; `abbrechenNach` answers "Abbrechen" after that page
  // (0: never), `nachFrage` runs at every question with the page's number, `beiMeldung` at
  // every message with its text, `beiCheckliste` (when given) answers the check list in place
  // of its OK button.
  Gezeigt drucke(const std::string &name, int abbrechenNach,
                 const std::function<void(int)> &nachFrage = nullptr,
                 const std::function<void(const std::string &)> &beiMeldung = nullptr,
                 const std::function<void(output::Tlistegedrucktform &)> &beiCheckliste = nullptr) {
    Gezeigt g;
    waehle(name);
    // Modal windows block offscreen: the hook answers them as the user of the case does.
    platform::guiHooks().modal = [&](QDialog &dialog) {
      if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog)) {
        g.meldungen.push_back(platform::fromQString(m->Label2->Caption()));
        if (beiMeldung)
          beiMeldung(g.meldungen.back());
        return 1;
      }
      if (auto *frage = dynamic_cast<output::TFragewiederholung *>(&dialog)) {
        // "Druck mit Seite k + 1 von 3 fortsetzen?", on the last page "... wiederholen?".
        const QString text = frage->lFrage->text();
        const int seite = text.contains(QStringLiteral("wiederholen")) ? 3
                          : text.contains(QStringLiteral("Seite 2"))   ? 1
                                                                       : 2;
        if (nachFrage)
          nachFrage(seite);
        return seite == abbrechenNach ? output::FrageAbbrechen : 7;
      }
      if (auto *liste = dynamic_cast<output::Tlistegedrucktform *>(&dialog)) {
        g.checkliste = true;
        for (int i = 0; i < liste->liste->count(); ++i) {
          const QListWidgetItem *item = liste->liste->item(i);
          EXPECT_EQ(item->checkState(), Qt::Checked);
          const QString text = item->text();
          for (const std::string &call : kLaufCalls)
            if (text.contains(QString::fromStdString(call)))
              g.liste.push_back(call);
        }
        if (beiCheckliste)
          beiCheckliste(*liste);
        else
          liste->btnEndeJq4->click();
        return liste->result();
      }
      return 1;
    };
    window->eAnzahl->SetValue(static_cast<int32_t>(1));
    window->btnDruck->click();
    return g;
  }

  // A fake printer "Laser" for the next run; its page `failAt` cannot begin (0: none).
  static void laser(int failAt) {
    platform::FakePrinterBackend::Printer p{QStringLiteral("Laser"), platform::pdfPrinterMetrics()};
    p.failAtPage = failAt;
    p.failure = QStringLiteral("Papierstau");
    platform::Printer().setBackend(std::make_unique<platform::FakePrinterBackend>(
        std::vector<platform::FakePrinterBackend::Printer>{p}, QStringLiteral("Laser")));
  }
  // The PDF label writes to `datei` (empty: a file named after the job in the documents folder).
  static void pdfDatei(const QString &datei) {
    lb::TLabelRec l{};
    l.Gruppe = "G";
    l.Name = "Pdf";
    output::SetzePdfDatei(l, datei);
  }

  static void imKind(const std::function<void()> &kind,
                     const std::function<bool()> &toeten = nullptr) {
    ImKind(kind, toeten);
  }

  // The part files of PDF files being written in the folder (hidden).
  static QStringList teildateien(const QString &ordner) {
    QStringList out;
    for (const QString &name : QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System))
      if (platform::isPdfPartFileName(name))
        out << name;
    return out;
  }

  // What the message windows say from now on, into `gesagt`, each answered OK; when `bild` is
  // given, each also as a picture of that name in the test output. Modal windows block
  // offscreen, so the program's own modal loop cannot serve here.
  void behalteMeldungen(Strings &gesagt, const std::string &bild = {}) {
    platform::guiHooks().modal = [&gesagt, bild](QDialog &dialog) {
      if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog)) {
        gesagt.push_back(platform::fromQString(m->Label2->Caption()));
        if (!bild.empty())
          dialog.grab().save(QString::fromStdString(test::testOutputDir() + "/" + bild));
      }
      return 1;
    };
  }

  // The ways a run on a CUPS queue of the test's own ends (below), those with a job per page or
  // those with one job for the run: the part `stueck` of them.
  void cupsTabelle(bool einJob, const Teil &stueck);

  std::string logbuch_;
};

// Marks of the QSOs that were proposed and confirmed; the others keep 'N' and stay in the list.
Strings MarkenNach(const Strings &gesendet) {
  Strings out;
  for (const std::string &call : kLaufCalls)
    out.push_back(
        call + (std::find(gesendet.begin(), gesendet.end(), call) != gesendet.end() ? ":S" : ":N"));
  return out;
}
Strings Rest(const Strings &gesendet) {
  Strings out;
  for (const std::string &call : kLaufCalls)
    if (std::find(gesendet.begin(), gesendet.end(), call) == gesendet.end())
      out.push_back(call);
  return out;
}

TEST_F(DruckLaufEndeTest, JournalMarksListAndMessageAgreeWithWhatWentOut) {
  const QString ordner = QString::fromStdString(tmp.path() + "/pdf");
  QDir().mkpath(ordner);
  // A read-only and a full file system where this process may mount one.
  Tmpfs nurLesen(tmp.path() + "/ro", "ro,size=64k");
  Tmpfs voll(tmp.path() + "/voll", "size=4k");
  struct Fall {
    const char *was;
    std::function<bool()> vorbereiten; // false: this case cannot be set up here
    const char *label;
    int abbrechenNach;
    Strings gesendet;    // journaled, proposed and marked
    const char *meldung; // a part of the one message, or "" for none
    bool checkliste;
  };
  const auto pdf = [&](const QString &datei) {
    return [&, datei] {
      pdfDatei(datei);
      return true;
    };
  };
  const Fall faelle[] = {
      {"done",
       [] {
         laser(0);
         return true;
       },
       "Laser", 0, kLaufCalls, "", true},
      {"cancelled after page 1",
       [] {
         laser(0);
         return true;
       },
       "Laser",
       1,
       {"QQ1AA"},
       "",
       true},
      {"cancelled after page 2",
       [] {
         laser(0);
         return true;
       },
       "Laser",
       2,
       {"QQ1AA", "QQ2BB"},
       "",
       true},
      {"the printer cannot begin",
       [] {
         laser(1);
         return true;
       },
       "Laser",
       0,
       {},
       "konnte nicht beginnen",
       false},
      {"the printer fails at page 2",
       [] {
         laser(2);
         return true;
       },
       "Laser",
       0,
       {"QQ1AA"},
       // The sibling logbook's QSOs are journaled: the message says that only those that went
       // out are.
       "bei Seite 2 von 3 fehlgeschlagen: Papierstau. Gedruckt wurden 1 Seite(n); nur deren QSOs "
       "sind als gedruckt eingetragen.",
       false},
      {"PDF done", pdf(ordner + "/ganz.pdf"), "Pdf", 0, kLaufCalls, "ganz.pdf", true},
      {"PDF cancelled after page 2",
       pdf(ordner + "/halb.pdf"),
       "Pdf",
       2,
       {"QQ1AA", "QQ2BB"},
       "halb.pdf",
       true},
      {"PDF in a missing folder",
       pdf(ordner + "/fehlt/x.pdf"),
       "Pdf",
       0,
       {},
       "kann nicht geschrieben werden",
       false},
      {"PDF on a read-only file system",
       [&] {
         pdfDatei(QString::fromStdString(nurLesen.ordner + "/x.pdf"));
         return nurLesen.da;
       },
       "Pdf",
       0,
       {},
       "kann nicht geschrieben werden",
       false},
      {"PDF on a full file system",
       [&] {
         pdfDatei(QString::fromStdString(voll.ordner + "/x.pdf"));
         return voll.da;
       },
       "Pdf",
       0,
       {},
       "nicht vollst\xE4ndig geschrieben",
       false},
      // Where no file system can be mounted, the file's writes fail as on a full disk (the
      // PDF printer's device seam); the first 2,000 bytes land.
      {"PDF whose writes fail",
       [&] {
         pdfDatei(ordner + "/voll.pdf");
         platform::setPdfDeviceFactory(
             [](const QString &pfad) { return std::make_unique<VolleDatei>(pfad, 2000); });
         return true;
       },
       "Pdf",
       0,
       {},
       "kein Speicherplatz",
       false},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    if (!f.vorbereiten()) {
      std::printf("skipped (no file system can be mounted here): %s\n", f.was);
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(waehle(f.label));
    ASSERT_NO_FATAL_FAILURE(frisch());
    const Gezeigt g = drucke(f.label, f.abbrechenNach);
    platform::setPdfDeviceFactory(nullptr);
    EXPECT_EQ(journal(), f.gesendet);
    EXPECT_EQ(g.checkliste, f.checkliste);
    if (f.checkliste) {
      EXPECT_EQ(g.liste, f.gesendet);
    }
    const Strings bestaetigt = f.checkliste ? f.gesendet : Strings{};
    EXPECT_EQ(marken(), MarkenNach(bestaetigt));
    EXPECT_EQ(druckliste(), Rest(bestaetigt));
    if (*f.meldung == 0) {
      EXPECT_TRUE(g.meldungen.empty()) << g.meldungen.front();
      continue;
    }
    ASSERT_EQ(g.meldungen.size(), 1u);
    EXPECT_NE(g.meldungen[0].find(f.meldung), std::string::npos) << g.meldungen[0];
    if (!f.checkliste && std::string(f.label) == "Pdf") {
      // A file that is not whole names the file and says nothing was printed; it is not left.
      EXPECT_NE(g.meldungen[0].find("nichts"), std::string::npos) << g.meldungen[0];
      EXPECT_TRUE(QDir(ordner).entryList({QStringLiteral("voll*.pdf")}, QDir::Files).isEmpty());
      EXPECT_EQ(teildateien(ordner), QStringList{});
    }
  }
  // The whole PDF files read back with their pages.
  EXPECT_EQ(test::pdfPageCount(ordner + "/ganz.pdf"), 3);
  EXPECT_EQ(test::pdfPageCount(ordner + "/halb.pdf"), 2);
}

// A PDF run into a folder whose disk takes only the first 4 KB of the file, a named file and the
// PDF printer's file in the documents folder, as one job for the run and as a job per page: the
// file is handed over only whole, so nothing was printed, and the run says so once, with the
// system's cause; nothing is journaled or marked, the folder holds neither the file nor a part of
// it, and the next start has nothing to tell.
TEST_F(DruckLaufEndeTest, APdfRunTheDiskCannotTakeSaysOnlyThatNothingWasPrinted) {
  const Tmpfs voll(tmp.path() + "/voll", "size=64k");
  if (!voll.da)
    GTEST_SKIP() << "no file system can be mounted here";
  const QString ordner = QString::fromStdString(voll.ordner);
  {
    QFile fuell(ordner + "/fuell");
    ASSERT_TRUE(fuell.open(QIODevice::WriteOnly));
    ASSERT_EQ(fuell.write(QByteArray(60 * 1024, 'x')), 60 * 1024);
  }
  // The documents folder, where the PDF printer names its files after the job, on the small disk
  // for this test (the data folder stays where it is).
  const QString userDirs = QString::fromStdString(home + "/.config/user-dirs.dirs");
  QDir().mkpath(QFileInfo(userDirs).path());
  const std::unique_ptr<void, std::function<void(void *)>> dokumenteZurueck(
      this, [userDirs](void *) { QFile::remove(userDirs); });
  struct Fall {
    const char *label;
    bool einzeln; // a question after each page: a job per page
    bool benannt; // the label names the file; else the PDF printer names it after the job
  } const faelle[] = {
      {"PdfJob", false, true},
      {"PdfSeiten", true, true},
      {"DruckerJob", false, false},
      {"DruckerSeiten", true, false},
  };
  for (const Fall &f : faelle) {
    ASSERT_NO_FATAL_FAILURE(
        label(f.label, platform::fromQString(platform::Printers::PdfPrinterName()), f.einzeln));
    lb::TLabelRec l{};
    l.Gruppe = "G";
    l.Name = f.label;
    output::SetzePdfDatei(l, f.benannt ? ordner + "/x.pdf" : QString());
  }
  window->FillLabelListe(true);
  const std::string ursache = platform::fromQString(QString::fromLocal8Bit(std::strerror(ENOSPC)));
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.label);
    {
      QFile dirs(userDirs);
      ASSERT_TRUE(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
      dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(f.benannt ? QString() : ordner) +
                 "\"\n");
    }
    ASSERT_NO_FATAL_FAILURE(frisch());
    const Gezeigt g = drucke(f.label, 0);
    ASSERT_EQ(g.meldungen.size(), 1u) << g.meldungen.front();
    const std::string datei = platform::fromQString(
        ordner + (f.benannt ? QStringLiteral("/x.pdf")
                            : QStringLiteral("/Etikette ") + QString::fromUtf8(f.label) + ".pdf"));
    EXPECT_NE(g.meldungen[0].find("\"" + datei + "\" wurde nicht vollst\xE4ndig geschrieben (" +
                                  ursache + ")"),
              std::string::npos)
        << g.meldungen[0];
    EXPECT_NE(g.meldungen[0].find("Es wurde nichts gedruckt"), std::string::npos) << g.meldungen[0];
    EXPECT_FALSE(g.checkliste);
    EXPECT_EQ(journal(), Strings{});
    EXPECT_EQ(marken(), MarkenNach({}));
    EXPECT_EQ(druckliste(), kLaufCalls);
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("fuell")});
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(output::JournalLaufPfad())));
  }
  Strings gesagt;
  behalteMeldungen(gesagt);
  quit();
  start();
  EXPECT_EQ(gesagt, Strings{});
}

// A PDF file named by the label, with a question after each page, 200 QSOs, on a disk of 20 KB:
// the page whose write the disk cannot take ends the run, with one message naming the file and
// the system's cause and saying that nothing was printed; no question comes after it, nor while
// the disk is full (but for the page whose write just filled it: the write after it is the
// first that fails). Nothing is journaled, marked or taken from the print list, the disk holds
// neither the file nor a part of it, and the next start has nothing to tell.
TEST_F(DruckLaufEndeTest, APdfFileWithAQuestionAfterEachPageEndsAtTheFirstWriteTheDiskRefuses) {
  const Tmpfs klein(tmp.path() + "/klein", "size=20k");
  if (!klein.da)
    GTEST_SKIP() << "no file system can be mounted here";
  const QString datei = QString::fromStdString(klein.ordner + "/x.pdf");
  pdfDatei(datei);
  ASSERT_NO_FATAL_FAILURE(waehle("Pdf"));
  // 200 QSOs in the logbook and in the print list.
  Strings alle = kLaufCalls;
  ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
  rs::TIFDFile *log = lb::GetLogbuchFile(2, lb::lsLogbuch);
  for (int i = int(kLaufCalls.size()); i < 200; ++i) {
    char call[16];
    std::snprintf(call, sizeof call, "QQ%03dX", i);
    alle.push_back(call);
    log->ClearRecord();
    lb::testing::putStr(log->Buffer, 4, call);
    lb::testing::putLong(log->Buffer, 40, rs::DMYToDate(2, 3, 2024));
    lb::testing::putLong(log->Buffer, 44, i * 60);
    lb::testing::putStr(log->Buffer, 71, "CW");
    log->Buffer[kQslSent] = 'N';
    log->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }
  lb::CloseLogbuch(2, lb::lsLogbuch);
  std::sort(alle.begin(), alle.end());
  ASSERT_NO_FATAL_FAILURE(frisch());
  ASSERT_EQ(druckliste().size(), 200u);

  // The disk is full when its files take every byte of it: a write that found no room left
  // wrote what fitted, the last bytes of the disk.
  const auto voll = [&klein] {
    struct statvfs st {};
    if (::statvfs(klein.ordner.c_str(), &st) != 0)
      return false;
    qint64 belegt = 0;
    for (const QFileInfo &fi : QDir(QString::fromStdString(klein.ordner))
                                   .entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
      belegt += fi.size();
    return belegt >= qint64(st.f_blocks) * qint64(st.f_frsize);
  };
  int fragen = 0, fragenBeiVollerPlatte = 0, fragenNachMeldung = 0;
  Strings meldungen;
  // Modal windows block offscreen: the hook answers them as the user does, going on each time.
  platform::guiHooks().modal = [&](QDialog &dialog) {
    if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog)) {
      meldungen.push_back(platform::fromQString(m->Label2->Caption()));
      return 1;
    }
    if (dynamic_cast<output::TFragewiederholung *>(&dialog) != nullptr) {
      ++fragen;
      fragenBeiVollerPlatte += voll() ? 1 : 0;
      fragenNachMeldung += meldungen.empty() ? 0 : 1;
      return 7;
    }
    return 1;
  };
  window->eAnzahl->SetValue(static_cast<int32_t>(1));
  window->btnDruck->click();

  ASSERT_EQ(meldungen.size(), 1u);
  const std::string ursache = platform::fromQString(QString::fromLocal8Bit(std::strerror(ENOSPC)));
  EXPECT_NE(meldungen[0].find("\"" + platform::fromQString(datei) +
                              "\" wurde nicht vollst\xE4ndig geschrieben (" + ursache + ")"),
            std::string::npos)
      << meldungen[0];
  EXPECT_NE(meldungen[0].find("Es wurde nichts gedruckt"), std::string::npos) << meldungen[0];
  EXPECT_EQ(fragenNachMeldung, 0);
  EXPECT_LE(fragenBeiVollerPlatte, 1) << "questions after the disk ran full";
  EXPECT_GT(fragen, 0) << "the first pages fit";
  EXPECT_LT(fragen, 100) << "a question after every page";
  EXPECT_EQ(journal(), Strings{});
  Strings liste = druckliste();
  std::sort(liste.begin(), liste.end());
  EXPECT_EQ(liste, alle);
  EXPECT_EQ(QDir(QString::fromStdString(klein.ordner))
                .entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList{});
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(output::JournalLaufPfad())));
  Strings gesagt;
  behalteMeldungen(gesagt);
  quit();
  start();
  EXPECT_EQ(gesagt, Strings{});
}

// A label on a CUPS queue, with a question after every page (a job per page) and without (one
// job for the run): a queue that takes the jobs prints every page, one file per job with the
// QSOs' calls; a queue that refuses jobs or is stopped fails before the run begins, naming the
// printer and CUPS' reason, and sends nothing; a queue that refuses jobs or is removed while a
// job is drawn, or a temporary folder that is full, keeps the jobs that went out before and gets
// nothing of that job; a program killed while a job is drawn delivered nothing, one killed
// between the jobs delivered those before. Only the pages the print system took are journaled,
// only a run that ended as printed proposes its QSOs as sent, and the next start tells of a run
// whose jobs went out without being journaled.
void DruckLaufEndeTest::cupsTabelle(bool einJobTeil, const Teil &stueck) {
  Tmpfs volleTemp(tmp.path() + "/temp-voll", "size=4k");
  // One page, filled by the first file written into it: the next write finds the disk full.
  Tmpfs volleMarke(tmp.path() + "/marke-voll", "size=4k");
  const QString markeVoll = QString::fromStdString(volleMarke.ordner + "/marke");
  const QString temp = QString::fromStdString(tmp.path() + "/temp");
  QDir().mkpath(temp);
  const std::optional<QByteArray> tempVorher =
      qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
  const std::unique_ptr<void, std::function<void(void *)>> tempZurueck(this, [tempVorher](void *) {
    if (tempVorher)
      qputenv("TMPDIR", *tempVorher);
    else
      qunsetenv("TMPDIR");
  });
  const auto toeten = [] { ::kill(::getpid(), SIGKILL); };
  struct Fall {
    const char *was;
    bool einJob; // no question after the pages: one job for the run
    std::function<bool(const TestQueue &)> vorbereiten;
    // After page n (from 1) was drawn, before the job goes on; at the question after page n.
    std::function<void(const TestQueue &, int)> nachSeite, nachFrage;
    bool getoetet;                     // the program is killed in its course (run in a child)
    Strings gesendet;                  // journaled (and, with the check list, marked)
    std::vector<const char *> meldung; // parts of the one message; none for no message
    const char *nichtInMeldung;        // a cause the message must not give instead of the real one
    bool checkliste;
    int dateien;                              // the PDF files (jobs) the queue wrote
    std::vector<const char *> naechsterStart; // parts of what the next start says; none: nothing
    bool volleTemp = false;                   // the temporary folder is a full file system
    // Killed from outside while the program hands its n-th job to the scheduler (from 1): the
    // scheduler lists the job without its document, or has it whole while the program has not
    // heard so (0: no such kill).
    int uebergabe = 0;
    CupsZwischenstelle::Halt halt = CupsZwischenstelle::Halt::Dokument;
    // What the queue's name holds before its number (UTF-8): a letter beyond ASCII, or a '%',
    // which the scheduler percent-encodes in the URIs it gives.
    const char *zeichen = "";
    // The run's mark cannot take the job's number (a folder stands where the mark is written
    // before it is renamed): the job goes no further.
    bool markeGesperrt = false;
    // The disk refuses every byte of the mark that would take the job's number (its temporary
    // name leads into a full file system): the job goes no further either.
    bool markeVoll = false;
  };
  // The temporary name of the mark that takes the job's number (its other writes use others).
  const QString sperre = QString::fromStdString(dataDir() + output::JournalLaufName + ".auftrag");
  // The tool runs once the queue has printed the jobs it took: a job that ends after it would
  // overwrite the reason it gives the queue.
  const auto ab = [](int seite, const char *werkzeug, QStringList argumente) {
    return [=](const TestQueue &q, int n) {
      if (n == seite) {
        EXPECT_TRUE(q.werkzeugNachAuftraegen(werkzeug, argumente));
      }
    };
  };
  // The queue is removed once the jobs it took are printed: a removed queue drops the jobs it
  // has not printed yet, which the program cannot know of.
  const auto weg = [](int seite, int gedruckt) {
    return [=](const TestQueue &q, int n) {
      if (n == seite) {
        q.dateien(gedruckt);
        q.werkzeug("lpadmin", {"-x"});
      }
    };
  };
  const QStringList wartung = {"-r", "Wartung"};
  const Fall faelle[] = {
      {"the queue takes the jobs",
       false,
       [](const TestQueue &) { return true; },
       nullptr,
       nullptr,
       false,
       kLaufCalls,
       {},
       nullptr,
       true,
       3,
       {},
       false},
      {"the queue refuses jobs",
       false,
       [](const TestQueue &q) {
         return q.werkzeug("cupsreject", {"-r", "Wartung"});
       },
       nullptr,
       nullptr,
       false,
       {},
       {"konnte nicht beginnen", "nimmt keine Auftr\xE4ge an", "CUPS: Wartung", "nichts"},
       nullptr,
       false,
       0,
       {},
       false},
      {"the queue is stopped",
       false,
       [](const TestQueue &q) {
         return q.werkzeug("cupsdisable", {"-r", "Papier fehlt"});
       },
       nullptr,
       nullptr,
       false,
       {},
       {"konnte nicht beginnen", "angehalten", "CUPS: Papier fehlt", "nichts"},
       nullptr,
       false,
       0,
       {},
       false},
      {"the queue refuses jobs after page 1",
       false,
       [](const TestQueue &) { return true; },
       nullptr,
       ab(1, "cupsreject", wartung),
       false,
       {"QQ1AA"},
       {"bei Seite 2 von 3", "nimmt keine Auftr\xE4ge an", "CUPS: Wartung"},
       nullptr,
       false,
       1,
       {},
       false},
      {"the queue refuses jobs while page 2 is drawn",
       false,
       [](const TestQueue &) { return true; },
       ab(2, "cupsreject", wartung),
       nullptr,
       false,
       {"QQ1AA"},
       {"bei Seite 2 von 3", "nimmt keine Auftr\xE4ge an", "CUPS: Wartung", "Gedruckt wurden 1 "},
       nullptr,
       false,
       1,
       {},
       false},
      {"the queue is removed after page 1",
       false,
       [](const TestQueue &) { return true; },
       nullptr,
       weg(1, 1),
       false,
       {"QQ1AA"},
       {"bei Seite 2 von 3", "fehlt", "Gedruckt wurden 1 "},
       nullptr,
       false,
       1,
       {},
       false},
      {"one job: the queue takes it",
       true,
       [](const TestQueue &) { return true; },
       nullptr,
       nullptr,
       false,
       kLaufCalls,
       {},
       nullptr,
       true,
       1,
       {},
       false},
      {"one job: the queue refuses jobs while page 2 is drawn",
       true,
       [](const TestQueue &) { return true; },
       ab(2, "cupsreject", wartung),
       nullptr,
       false,
       {},
       {"konnte nicht \xFC"
        "bergeben werden",
        "nimmt keine Auftr\xE4ge an", "CUPS: Wartung", "Es wurde nichts gedruckt."},
       nullptr,
       false,
       0,
       {},
       false},
      {"one job: the queue is removed while page 2 is drawn",
       true,
       [](const TestQueue &) { return true; },
       weg(2, 0),
       nullptr,
       false,
       {},
       {"konnte nicht \xFC"
        "bergeben werden",
        "fehlt", "Es wurde nichts gedruckt."},
       nullptr,
       false,
       0,
       {},
       false},
      {"one job: the run's mark cannot take the job's number",
       true,
       [](const TestQueue &) { return true; },
       nullptr,
       nullptr,
       false,
       {},
       {"konnte nicht \xFC"
        "bergeben werden",
        "die Nummer des Auftrags konnte nicht vermerkt werden", "Es wurde nichts gedruckt."},
       nullptr,
       false,
       0,
       {},
       false,
       0,
       CupsZwischenstelle::Halt::Dokument,
       "",
       true},
      {"one job: the disk takes no byte of the mark that names the job's number",
       true,
       [&](const TestQueue &) {
         return volleMarke.da &&
                test::writeFileBytes(volleMarke.ordner + "/voll", std::string(4096, 'x'));
       },
       nullptr,
       nullptr,
       false,
       {},
       {"konnte nicht \xFC"
        "bergeben werden",
        "die Nummer des Auftrags konnte nicht vermerkt werden", "Es wurde nichts gedruckt."},
       nullptr,
       false,
       0,
       {},
       false,
       0,
       CupsZwischenstelle::Halt::Dokument,
       "",
       false,
       true},
      {"one job: the temporary folder is full",
       true,
       [&](const TestQueue &) { return volleTemp.da; },
       nullptr,
       nullptr,
       false,
       {},
       {"Es wurde nichts gedruckt."},
       "nimmt keine weitere Seite an",
       false,
       0,
       {},
       true},
      // The kills come last: the child shares the parent's connection to the scheduler (the
      // rows killed inside a handover talk to it through a go-between of the test's own).
      {"one job: killed while the scheduler has the job but not its document",
       true,
       [](const TestQueue &) { return true; },
       nullptr,
       nullptr,
       true,
       {},
       {},
       nullptr,
       false,
       0,
       {"ging auf den Drucker",
        "w\xE4hrend er 3 QSOs an das Drucksystem \xFC"
        "bergab",
        "ob sie gedruckt wurden, ist nicht bekannt", "kam nicht vollst\xE4ndig beim Drucksystem an",
        "Bitte sehen Sie in der Ausgabe des Druckers nach"},
       false,
       1,
       CupsZwischenstelle::Halt::Dokument},
      {"one job: killed after the scheduler took the job whole, before the program heard so",
       true,
       [](const TestQueue &) { return true; },
       nullptr,
       nullptr,
       true,
       kLaufCalls,
       {},
       nullptr,
       false,
       1,
       {"ging auf den Drucker",
        "Alle 3 ausgegebenen QSOs fehlten unter \"Gedruckte Datens\xE4tze\"; sie wurden jetzt dort "
        "eingetragen."},
       false,
       1,
       CupsZwischenstelle::Halt::Antwort},
      {"killed while the scheduler has job 2 but not its document",
       false,
       [](const TestQueue &) { return true; },
       nullptr,
       nullptr,
       true,
       {"QQ1AA"},
       {},
       nullptr,
       false,
       1,
       {"ging auf den Drucker",
        "w\xE4hrend er 1 QSO an das Drucksystem \xFC"
        "bergab",
        "kam nicht vollst\xE4ndig beim Drucksystem an",
        "Das QSO, das davor ausgegeben wurde, fehlte unter \"Gedruckte Datens\xE4tze\"; es "
        "wurde jetzt dort eingetragen.",
        "Bitte sehen Sie in der Ausgabe des Druckers nach"},
       false,
       2,
       CupsZwischenstelle::Halt::Dokument},
      {"one job: killed while page 2 is drawn",
       true,
       [](const TestQueue &) { return true; },
       [toeten](const TestQueue &, int n) {
         if (n == 2)
           toeten();
       },
       nullptr,
       true,
       {},
       {},
       nullptr,
       false,
       0,
       {},
       false},
      {"killed at the question after page 2",
       false,
       [](const TestQueue &) { return true; },
       nullptr,
       [toeten](const TestQueue &, int n) {
         if (n == 2)
           toeten();
       },
       true,
       {"QQ1AA", "QQ2BB"},
       {},
       nullptr,
       false,
       2,
       {"ging auf den Drucker",
        "Alle 2 ausgegebenen QSOs fehlten unter \"Gedruckte Datens\xE4tze\"; sie wurden jetzt dort "
        "eingetragen."},
       false},
      {"one job: killed while the scheduler numbers the job, before the program heard its number",
       true,
       [](const TestQueue &) { return true; },
       nullptr,
       nullptr,
       true,
       {},
       {},
       nullptr,
       false,
       0,
       {"ging auf den Drucker",
        "bevor das Drucksystem den Auftrag mit 3 QSOs angenommen hatte: von diesem Auftrag wurde "
        "nichts gedruckt. Davor ging nichts hinaus; unter \"Gedruckte Datens\xE4tze\" ist nichts "
        "nachzutragen."},
       false,
       1,
       CupsZwischenstelle::Halt::Nummer},
      {"killed while the scheduler numbers job 2, before the program heard its number",
       false,
       [](const TestQueue &) { return true; },
       nullptr,
       nullptr,
       true,
       {"QQ1AA"},
       {},
       nullptr,
       false,
       1,
       {"ging auf den Drucker",
        "bevor das Drucksystem den Auftrag mit 1 QSO angenommen hatte: von diesem Auftrag wurde "
        "nichts gedruckt.",
        "Das QSO, das davor ausgegeben wurde, fehlte unter \"Gedruckte Datens\xE4tze\"; es "
        "wurde jetzt dort eingetragen."},
       false,
       2,
       CupsZwischenstelle::Halt::Nummer},
      {"a queue whose name holds a letter beyond ASCII, killed at the question after page 2",
       false,
       [](const TestQueue &) { return true; },
       nullptr,
       [toeten](const TestQueue &, int n) {
         if (n == 2)
           toeten();
       },
       true,
       {"QQ1AA", "QQ2BB"},
       {},
       nullptr,
       false,
       2,
       {"ging auf den Drucker",
        "Alle 2 ausgegebenen QSOs fehlten unter \"Gedruckte Datens\xE4tze\"; sie wurden jetzt dort "
        "eingetragen."},
       false,
       0,
       CupsZwischenstelle::Halt::Dokument,
       "\xC3\xBC"},
      {"a queue whose name holds a '%', killed at the question after page 2",
       false,
       [](const TestQueue &) { return true; },
       nullptr,
       [toeten](const TestQueue &, int n) {
         if (n == 2)
           toeten();
       },
       true,
       {"QQ1AA", "QQ2BB"},
       {},
       nullptr,
       false,
       2,
       {"ging auf den Drucker",
        "Alle 2 ausgegebenen QSOs fehlten unter \"Gedruckte Datens\xE4tze\"; sie wurden jetzt dort "
        "eingetragen."},
       false,
       0,
       CupsZwischenstelle::Halt::Dokument,
       "%"},
      {"one job on a queue whose name holds a letter beyond ASCII, killed after the scheduler "
       "took the job whole, before the program heard so",
       true,
       [](const TestQueue &) { return true; },
       nullptr,
       nullptr,
       true,
       kLaufCalls,
       {},
       nullptr,
       false,
       1,
       {"ging auf den Drucker",
        "Alle 3 ausgegebenen QSOs fehlten unter \"Gedruckte Datens\xE4tze\"; sie wurden jetzt dort "
        "eingetragen."},
       false,
       1,
       CupsZwischenstelle::Halt::Antwort,
       "\xC3\xBC"},
      // A '%' with a digit after it, which a text pattern would take for a placeholder: the run's
      // mark names the queue as it stands, and the next start asks it after the job.
      {"a queue whose name holds '%1', killed at the question after page 2",
       false,
       [](const TestQueue &) { return true; },
       nullptr,
       [toeten](const TestQueue &, int n) {
         if (n == 2)
           toeten();
       },
       true,
       {"QQ1AA", "QQ2BB"},
       {},
       nullptr,
       false,
       2,
       {"ging auf den Drucker",
        "Alle 2 ausgegebenen QSOs fehlten unter \"Gedruckte Datens\xE4tze\"; sie wurden jetzt dort "
        "eingetragen."},
       false,
       0,
       CupsZwischenstelle::Halt::Dokument,
       "%1-"},
      {"one job on a queue whose name holds '%3', killed after the scheduler took the job whole, "
       "before the program heard so",
       true,
       [](const TestQueue &) { return true; },
       nullptr,
       nullptr,
       true,
       kLaufCalls,
       {},
       nullptr,
       false,
       1,
       {"ging auf den Drucker",
        "Alle 3 ausgegebenen QSOs fehlten unter \"Gedruckte Datens\xE4tze\"; sie wurden jetzt dort "
        "eingetragen."},
       false,
       1,
       CupsZwischenstelle::Halt::Antwort,
       "%3-"},
  };
  // The rows of the kind asked for, by their number in the table (from 1).
  std::vector<int> zeilen;
  for (int nr = 1; nr <= static_cast<int>(std::size(faelle)); ++nr)
    if (faelle[nr - 1].einJob == einJobTeil)
      zeilen.push_back(nr);
  // The rows whose file system could not be mounted: the others run all the same, and the part
  // is then reported as skipped, not as passed.
  std::string ohneDateisystem;
  for (const int nr : stueck.zeilen(zeilen)) {
    const Fall &f = faelle[nr - 1];
    SCOPED_TRACE(f.was);
    const TestQueue queue((f.zeichen + std::to_string(nr)).c_str(), tmp.path());
    if (!queue.da)
      GTEST_SKIP() << "no CUPS queue of the test's own can be added here (needs the scheduler, "
                      "the cups-pdf backend and root)";
    if (!f.vorbereiten(queue)) {
      ohneDateisystem += std::string(ohneDateisystem.empty() ? "" : "; ") + f.was;
      continue;
    }
    const std::string name = "Cups" + std::to_string(nr);
    label(name, platform::fromQString(queue.name), !f.einJob);
    window->FillLabelListe(true);
    ASSERT_NO_FATAL_FAILURE(frisch());
    qputenv("TMPDIR",
            QFile::encodeName(f.volleTemp ? QString::fromStdString(volleTemp.ordner) : temp));
    if (f.markeGesperrt) {
      ASSERT_TRUE(QDir().mkpath(sperre));
    }
    if (f.markeVoll) {
      ASSERT_TRUE(QFile::link(markeVoll, sperre));
    }
    // The progress display after each drawn page is the one point between the pages of a job
    // drawn without questions: acting on the queue there comes at the same page every time,
    // where a watcher of the growing job file would race the drawing.
    output::DruckausgabeHooks &hooks = output::druckausgabeHooks();
    const auto fortschritt = hooks.Fortschritt;
    int gezeichnet = 0;
    hooks.Fortschritt = [&](int position) {
      fortschritt(position);
      if (f.nachSeite)
        f.nachSeite(queue, ++gezeichnet);
    };
    const auto nachFrage = [&](int seite) {
      if (f.nachFrage)
        f.nachFrage(queue, seite);
    };
    Gezeigt g;
    if (f.uebergabe > 0) {
      // The scheduler's job list tells when the job is where the kill is to come: listed, its
      // document held back; or whole, the scheduler's answer held back.
      CupsZwischenstelle zwischen(tmp.path() + "/cups-" + std::to_string(nr) + ".sock", f.uebergabe,
                                  f.halt);
      ASSERT_TRUE(zwischen.da);
      // Where the job's document is held back, the mark as it is then and the job's number: the
      // document goes only after the mark names the number.
      std::string markeVorDokument;
      int auftragVorDokument = 0;
      const auto soweit = [&] {
        const auto [nummer, zustand] = queue.neuesterAuftrag();
        if (!zwischen.Soweit(zustand))
          return false;
        markeVorDokument = test::readFileBytes(dataDir() + output::JournalLaufName);
        auftragVorDokument = nummer;
        return true;
      };
      quit();
      ASSERT_NO_FATAL_FAILURE(imKind(
          [&] {
            cupsSetServer(zwischen.Pfad().c_str());
            start();
            drucke(name, 0, nachFrage);
          },
          soweit));
      if (f.halt == CupsZwischenstelle::Halt::Dokument) {
        EXPECT_NE(markeVorDokument.find("\nauftrag=" + std::to_string(auftragVorDokument) + "\n"),
                  std::string::npos)
            << markeVorDokument;
      }
    } else if (f.getoetet) {
      // The child starts the program from the files as they are on the disk.
      quit();
      ASSERT_NO_FATAL_FAILURE(imKind([&] {
        start();
        drucke(name, 0, nachFrage);
      }));
    } else {
      g = drucke(name, 0, nachFrage);
      quit();
    }
    hooks.Fortschritt = fortschritt;
    QDir().rmdir(sperre);
    QFile::remove(sperre);
    QFile::remove(markeVoll);
    // The job's temporary file has no name: nothing of it is in the folder, also after a kill,
    // and the next start finds nothing there either.
    const QString tempOrdner = f.volleTemp ? QString::fromStdString(volleTemp.ordner) : temp;
    const auto tempLeer = [&tempOrdner](const char *wann) {
      EXPECT_EQ(QDir(tempOrdner).entryList(QDir::Files | QDir::Hidden | QDir::System),
                QStringList{})
          << "a job's file in the temporary folder " << wann;
    };
    tempLeer("after the run");
    // The next start; its messages are kept as pictures too, to be looked at.
    Strings gesagt;
    behalteMeldungen(gesagt, "drucklaufende_naechster_start_" + std::to_string(nr) + ".png");
    start();
    ASSERT_FALSE(window->Closed());
    qputenv("TMPDIR", QFile::encodeName(temp));

    EXPECT_EQ(journal(), f.gesendet);
    EXPECT_EQ(g.checkliste, f.checkliste);
    const Strings bestaetigt = f.checkliste ? f.gesendet : Strings{};
    EXPECT_EQ(marken(), MarkenNach(bestaetigt));
    EXPECT_EQ(druckliste(), Rest(bestaetigt));
    if (f.meldung.empty()) {
      EXPECT_TRUE(g.meldungen.empty()) << g.meldungen.front();
    } else {
      ASSERT_EQ(g.meldungen.size(), 1u);
      EXPECT_NE(g.meldungen[0].find("\"" + platform::fromQString(queue.name) + "\""),
                std::string::npos)
          << g.meldungen[0];
      for (const char *teil : f.meldung)
        EXPECT_NE(g.meldungen[0].find(teil), std::string::npos) << teil << ": " << g.meldungen[0];
      if (f.nichtInMeldung != nullptr) {
        EXPECT_EQ(g.meldungen[0].find(f.nichtInMeldung), std::string::npos) << g.meldungen[0];
      }
    }
    if (f.naechsterStart.empty()) {
      EXPECT_EQ(gesagt, Strings{});
    } else {
      ASSERT_EQ(gesagt.size(), 1u);
      EXPECT_NE(gesagt[0].find("\"" + name + "\""), std::string::npos) << gesagt[0];
      EXPECT_NE(gesagt[0].find(platform::fromQString(queue.name)), std::string::npos) << gesagt[0];
      for (const char *teil : f.naechsterStart)
        EXPECT_NE(gesagt[0].find(teil), std::string::npos) << teil << ": " << gesagt[0];
    }
    tempLeer("after the next start");
    // What came out of the queue: one file per job, with a page per page of the job, each with
    // its QSO's label in the top left quarter, each another call. cups-pdf draws the text anew
    // as shapes, so the page is read as a picture.
    const QStringList dateien = queue.dateien(f.dateien);
    ASSERT_EQ(dateien.size(), f.dateien) << queue.ordner.toStdString();
    // A queue that was removed is no longer asked. A job whose document never came is held by
    // the scheduler, and never printed; one the run took back is cancelled.
    if (platform::QueryCupsQueue(queue.name).exists) {
      const bool gehalten = f.uebergabe > 0 && f.halt != CupsZwischenstelle::Halt::Antwort;
      EXPECT_EQ(queue.auftraege(), f.dateien + (gehalten || f.markeGesperrt || f.markeVoll ? 1 : 0))
          << "the scheduler holds no other job";
    }
    if (f.markeGesperrt || f.markeVoll) {
      EXPECT_EQ(queue.neuesterAuftrag().second, int(IPP_JSTATE_CANCELED));
    }
    std::set<QByteArray> labels;
    int seiten = 0;
    for (const QString &datei : dateien) {
      const int n = test::pdfPageCount(datei);
      EXPECT_EQ(n, f.einJob ? 3 : 1) << datei.toStdString();
      for (int s = 0; s < n; ++s, ++seiten) {
        const QImage seite = test::renderPdfPage(datei, s, 50);
        const QImage ecke = seite.copy(0, 0, seite.width() / 2, seite.height() / 4)
                                .convertToFormat(QImage::Format_Grayscale8);
        int tinte = 0;
        for (int y = 0; y < ecke.height(); ++y)
          for (int x = 0; x < ecke.width(); ++x)
            tinte += qGray(ecke.pixel(x, y)) < 128;
        EXPECT_GT(tinte, 20) << datei.toStdString() << " page " << s + 1;
        labels.insert(
            QByteArray(reinterpret_cast<const char *>(ecke.constBits()), ecke.sizeInBytes()));
      }
    }
    EXPECT_EQ(int(labels.size()), seiten) << "each page holds another QSO's label";
    if (!dateien.isEmpty()) {
      const QString kopie = QString::fromStdString(
          test::testOutputDir() +
          (f.einJob ? "/drucklaufende_cups_einjob.pdf" : "/drucklaufende_cups.pdf"));
      QFile::remove(kopie);
      QFile::copy(dateien.front(), kopie);
    }
    // Told once.
    gesagt.clear();
    quit();
    start();
    ASSERT_FALSE(window->Closed());
    EXPECT_EQ(gesagt, Strings{});
  }
  if (!ohneDateisystem.empty())
    GTEST_SKIP() << "these rows did not run: " << ohneDateisystem
                 << ": no file system can be mounted here";
}

// The table's runs with a job per page, then those with one job for the run, each in parts (tests
// of their own, so that each stays short and the shards even out); a part keeps its rows in the
// table's order, its kills last.
class DruckLaufEndeCups : public DruckLaufEndeTest, public ::testing::WithParamInterface<Teil> {};

TEST_P(DruckLaufEndeCups, OnACupsQueueOnlyWhatThePrintSystemTookCountsAsPrinted) {
  cupsTabelle(false, GetParam());
}

TEST_P(DruckLaufEndeCups, OnACupsQueueOneJobCountsAsPrintedOnlyWhenTheQueueTookItWhole) {
  cupsTabelle(true, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Teile, DruckLaufEndeCups,
                         ::testing::Values(Teil{1, 3}, Teil{2, 3}, Teil{3, 3}),
                         [](const auto &w) { return w.param.name(); });

// The printer of a label removed after the label was chosen (its line read "Drucker: A"): the
// print button prints nowhere, neither on the system's default printer nor on the PDF printer,
// and says that the printer is missing; journal, marks and print list stay. Chosen again, the
// label's line names the printer its jobs now go to, and the print button prints there. First
// with the system's printers as a fake (the printer goes when the fake is replaced), then on
// real CUPS queues of the test's own, the first removed with lpadmin.
TEST_F(DruckLaufEndeTest, APrinterRemovedAfterItsLabelWasChosenPrintsNowhereElse) {
  const QDir dokumente(QString::fromStdString(home + "/Documents"));
  // The print button as the user presses it, without choosing the label again: a message
  // naming the missing printer, nothing printed or journaled, no PDF file.
  const auto nichtsGedruckt = [&](const QString &fehlt) {
    SCOPED_TRACE(fehlt.toStdString());
    ASSERT_NO_FATAL_FAILURE(frisch());
    const QStringList pdfVorher = dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    Strings meldungen;
    bool checkliste = false;
    // Modal windows block offscreen: the hook keeps the messages and notes the check list.
    platform::guiHooks().modal = [&](QDialog &dialog) {
      if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog))
        meldungen.push_back(platform::fromQString(m->Label2->Caption()));
      if (dynamic_cast<output::Tlistegedrucktform *>(&dialog) != nullptr)
        checkliste = true;
      return 1;
    };
    window->btnDruck->click();
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_NE(meldungen[0].find("Drucker \"" + platform::fromQString(fehlt) + "\" fehlt"),
              std::string::npos)
        << meldungen[0];
    EXPECT_NE(meldungen[0].find("nichts gedruckt"), std::string::npos) << meldungen[0];
    EXPECT_FALSE(checkliste);
    EXPECT_EQ(journal(), Strings{});
    EXPECT_EQ(marken(), MarkenNach({}));
    EXPECT_EQ(druckliste(), kLaufCalls);
    EXPECT_EQ(dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files), pdfVorher)
        << "nothing went to the PDF printer";
  };
  // Chosen again: the line says where the jobs go, and they go there.
  const auto wiederGewaehlt = [&](const std::string &label, const QString &fehlt,
                                  const QString &stattdessen) {
    ASSERT_NO_FATAL_FAILURE(waehle(label));
    EXPECT_EQ(window->lDruckername_->toolTip(),
              QStringLiteral("Drucker \"%1\" fehlt, Druck auf: %2").arg(fehlt, stattdessen));
    ASSERT_NO_FATAL_FAILURE(frisch());
    const Gezeigt g = drucke(label, 0);
    for (const std::string &m : g.meldungen)
      EXPECT_EQ(m.find("fehl"), std::string::npos) << m;
    EXPECT_EQ(journal(), kLaufCalls);
  };

  {
    SCOPED_TRACE("the system's printers as a fake");
    // The test's own printers "Laser" and the default "Buero", set as the system's by hand:
    // replacing the fake takes a printer away everywhere, CUPS or not.
    const auto system = [](std::vector<QString> namen) {
      std::vector<platform::FakePrinterBackend::Printer> drucker;
      for (const QString &n : namen)
        drucker.push_back({n, platform::pdfPrinterMetrics()});
      auto fake = std::make_unique<platform::FakePrinterBackend>(drucker, QStringLiteral("Buero"));
      std::shared_ptr<platform::RecordedJobs> jobs = fake->SharedJobs();
      platform::Printer().setBackend(std::move(fake));
      return jobs;
    };
    system({QStringLiteral("Laser"), QStringLiteral("Buero")});
    ASSERT_NO_FATAL_FAILURE(waehle("Laser"));
    EXPECT_EQ(window->lDruckername_->toolTip(), QStringLiteral("Drucker: Laser"));
    const std::shared_ptr<platform::RecordedJobs> jobs = system({QStringLiteral("Buero")});
    ASSERT_NO_FATAL_FAILURE(nichtsGedruckt(QStringLiteral("Laser")));
    EXPECT_TRUE(jobs->empty()) << "nothing went to the default printer";
    // The label chosen before it in the list made the PDF printer current: the line names it,
    // and the labels go there, not to the default printer.
    ASSERT_NO_FATAL_FAILURE(
        wiederGewaehlt("Laser", QStringLiteral("Laser"), platform::Printers::PdfPrinterName()));
    EXPECT_TRUE(jobs->empty());
    platform::Printer().reset();
  }

  SCOPED_TRACE("CUPS queues");
  std::optional<TestQueue> a;
  a.emplace("a", tmp.path());
  const TestQueue b("b", tmp.path());
  if (!a->da || !b.da)
    GTEST_SKIP() << "no CUPS queue of the test's own can be added here (needs the scheduler, "
                    "the cups-pdf backend and root)";
  // The system's default printer for this process: where the jobs went before.
  qputenv("PRINTER", b.name.toLocal8Bit());
  const std::unique_ptr<void, void (*)(void *)> zurueck(this, [](void *) { qunsetenv("PRINTER"); });
  label("Weg", platform::fromQString(a->name));
  window->FillLabelListe(true);
  ASSERT_NO_FATAL_FAILURE(waehle("Weg"));
  EXPECT_EQ(window->lDruckername_->toolTip(), QStringLiteral("Drucker: ") + a->name);
  const QString name = a->name;
  a.reset(); // lpadmin -x
  ASSERT_NO_FATAL_FAILURE(nichtsGedruckt(name));
  EXPECT_EQ(b.auftraege(), 0) << "nothing went to the default printer";
  ASSERT_NO_FATAL_FAILURE(wiederGewaehlt("Weg", name, b.name));
  EXPECT_EQ(b.dateien(3).size(), 3);
}

// A print run asks the print system about its printers (the list, the default, the printer's
// metrics, the queue) as often for three pages as for one: each page's label area takes the
// printer's metrics from what the run asked once. On the PDF printer and on a CUPS queue.
TEST_F(DruckLaufEndeTest, ARunAsksThePrintSystemAsOftenForThreePagesAsForOne) {
  const TestQueue queue("n", tmp.path());
  std::vector<std::string> labels{"Pdf"};
  if (queue.da) {
    label("Cups", platform::fromQString(queue.name));
    window->FillLabelListe(true);
    labels.push_back("Cups");
  } else {
    std::printf("no CUPS queue of the test's own: the PDF printer alone\n");
  }
  pdfDatei(QString::fromStdString(tmp.path() + "/zaehlen.pdf"));
  for (const std::string &name : labels) {
    SCOPED_TRACE(name);
    std::vector<int64_t> fragen;
    for (const bool alle : {false, true}) {
      ASSERT_NO_FATAL_FAILURE(frisch());
      if (!alle) {
        // One QSO in the print list: one page.
        ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
        for (int i = 0; i < 2; ++i) {
          ASSERT_TRUE(lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl));
          lb::DeleteLogbuchQSO(2, lb::lsAuswahl, false);
        }
        lb::CloseLogbuch(2, lb::lsAuswahl);
        ASSERT_EQ(druckliste().size(), 1u);
      }
      // The label chosen, then chosen again and the print button pressed (drucke), the
      // questions answered: the same two label choices before either run.
      ASSERT_NO_FATAL_FAILURE(waehle(name));
      const int64_t vorher = platform::PrintSystemQueries();
      drucke(name, 0);
      fragen.push_back(platform::PrintSystemQueries() - vorher);
      EXPECT_EQ(journal().size(), alle ? 3u : 1u);
    }
    EXPECT_EQ(fragen[1], fragen[0]) << "one page: " << fragen[0] << ", three: " << fragen[1];
  }
}

// The program killed after page 2 of 3 went to the printer, in a child process: nothing is
// journaled, marked or taken from the print list. A PDF file, named by the user or after the job
// in the documents folder, is not left broken under its name: what the killed run wrote is a
// part file beside it, which counts for no name. The next run takes the name the killed one
// would have had, beside an earlier output of the name, and writes it whole; the leftover is gone
// after the next start (a run beside the killed one, as this process is, keeps a part file that
// the killed run's mark still names); no other file of the folder is touched.
TEST_F(DruckLaufEndeTest, AKilledRunLeavesNoJournalEntries) {
  const QString dokumente = QString::fromStdString(home + "/Documents");
  const QString benannt = QString::fromStdString(tmp.path() + "/getoetet.pdf");
  struct Fall {
    const char *was;
    const char *label;
    QString datei;    // the PDF file the label names (empty: named after the job)
    QString frueher;  // an earlier output of the name (empty: none)
    QString naechste; // the next run's file
  } const faelle[] = {
      {"printer", "Laser", {}, {}, {}},
      {"named PDF file", "Pdf", benannt, benannt,
       QString::fromStdString(tmp.path() + "/getoetet-2.pdf")},
      {"PDF file named after the job",
       "Pdf",
       {},
       dokumente + "/Etikette Pdf.pdf",
       dokumente + "/Etikette Pdf-2.pdf"},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    laser(0);
    pdfDatei(f.datei);
    const QString ordner = QFileInfo(f.frueher).path();
    // Files of others in the folder, one of them named as a part file is not.
    const QStringList fremde = {QStringLiteral(".notizen.part"), QStringLiteral("notizen.txt")};
    if (!f.frueher.isEmpty())
      for (const QString &name : QStringList{QFileInfo(f.frueher).fileName()} + fremde) {
        QFile datei(QDir(ordner).filePath(name));
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
        datei.write("frueher");
      }
    ASSERT_NO_FATAL_FAILURE(waehle(f.label));
    ASSERT_NO_FATAL_FAILURE(frisch());
    // The child runs the print button and is killed at the question after page 2: the point
    // of the kill is set by the question, so that pages have gone out before it.
    ASSERT_NO_FATAL_FAILURE(imKind([this, &f] {
      drucke(f.label, 0, [](int seite) {
        if (seite == 2)
          ::kill(::getpid(), SIGKILL);
      });
    }));
    EXPECT_EQ(journal(), Strings{});
    EXPECT_EQ(marken(), MarkenNach({}));
    EXPECT_EQ(druckliste(), kLaufCalls);
    if (f.naechste.isEmpty()) {
      continue;
    }
    EXPECT_FALSE(QFileInfo::exists(f.naechste)) << "no broken file under the run's name";
    EXPECT_EQ(teildateien(ordner).size(), 1);

    // The next run, which is not killed.
    const Gezeigt g = drucke(f.label, 0);
    ASSERT_EQ(g.meldungen.size(), 1u);
    EXPECT_NE(g.meldungen[0].find(platform::fromQString(f.naechste)), std::string::npos)
        << g.meldungen[0];
    EXPECT_EQ(test::pdfPageCount(f.naechste), 3);
    // Its pages read back with their labels.
    const QImage seite = test::renderPdfPage(f.naechste, 0, 72);
    ASSERT_FALSE(seite.isNull());
    seite.save(QString::fromStdString(test::testOutputDir() + "/killed_run_next_page.png"));
    int tinte = 0;
    for (int y = 0; y < seite.height(); ++y)
      for (int x = 0; x < seite.width(); ++x)
        tinte += qGray(seite.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(tinte, 20);
    EXPECT_EQ(journal(), kLaufCalls);
    quit();
    start();
    ASSERT_FALSE(window->Closed());
    EXPECT_EQ(teildateien(ordner), QStringList{}) << "the killed run's leftover went";
    for (const QString &name : QStringList{QFileInfo(f.frueher).fileName()} + fremde) {
      QFile datei(QDir(ordner).filePath(name));
      ASSERT_TRUE(datei.open(QIODevice::ReadOnly)) << name.toStdString();
      EXPECT_EQ(datei.readAll(), QByteArray("frueher")) << name.toStdString();
    }
  }
}

// The program killed while it draws page 2 of a PDF file, in a child process: into the PDF
// printer's folder (the documents folder) and into a file the label names, as one job for the
// run and as a job per page. What it drew is a part file beside the file's name; the next start,
// before anything is printed, removes it and nothing else of the folder (not the part file of a
// writer that lives, nor files of others named like one). It has nothing to tell of a run that
// had counted no page yet, and says of one that had (page 1 of a job per page) that nothing went
// out. Nothing is journaled, marked or taken from the print list.
TEST_F(DruckLaufEndeTest, APartFileOfARunKilledWhileDrawingGoesAtTheNextStart) {
  const QString dokumente = QString::fromStdString(home + "/Documents");
  const QString eigener = QString::fromStdString(tmp.path() + "/eigener");
  ASSERT_TRUE(QDir().mkpath(eigener));
  label("PdfJob", platform::fromQString(platform::Printers::PdfPrinterName()), false);
  window->FillLabelListe(true);
  struct Fall {
    const char *was;
    const char *label;
    QString datei; // the PDF file the label names (empty: named after the job)
    QString ordner;
    bool nichtsAusgegeben; // the next start says that nothing went out (else nothing)
  } const faelle[] = {
      {"the PDF printer's file, one job", "PdfJob", {}, dokumente, false},
      {"a named file, one job", "PdfJob", eigener + "/etiketten.pdf", eigener, false},
      {"a named file, a job per page", "Pdf", eigener + "/seiten.pdf", eigener, true},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    lb::TLabelRec l{};
    l.Gruppe = "G";
    l.Name = f.label;
    output::SetzePdfDatei(l, f.datei);
    ASSERT_NO_FATAL_FAILURE(waehle(f.label));
    ASSERT_NO_FATAL_FAILURE(frisch());
    // Files of others in the folder: one named as a part file is not, and the part file of a
    // writer that lives (this process).
    const QStringList fremde = {QStringLiteral(".notizen.part"), QStringLiteral("notizen.txt"),
                                QStringLiteral(".lebt.pdf.quivel-%1-1.part").arg(::getpid())};
    for (const QString &name : fremde) {
      QFile datei(QDir(f.ordner).filePath(name));
      ASSERT_TRUE(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
      datei.write("fremd");
    }
    const QStringList vorher =
        QDir(f.ordner).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // The progress display after each drawn page is the one point between the pages of a job
    // drawn without questions.
    output::DruckausgabeHooks &hooks = output::druckausgabeHooks();
    const auto fortschritt = hooks.Fortschritt;
    int gezeichnet = 0;
    hooks.Fortschritt = [&](int position) {
      fortschritt(position);
      if (++gezeichnet == 2)
        ::kill(::getpid(), SIGKILL);
    };
    // The child starts the program from the files as they are on the disk.
    quit();
    ASSERT_NO_FATAL_FAILURE(imKind([&] {
      start();
      drucke(f.label, 0);
    }));
    hooks.Fortschritt = fortschritt;
    EXPECT_EQ(teildateien(f.ordner).size(), 2) << "the killed run's, beside the living writer's";

    Strings gesagt;
    behalteMeldungen(gesagt);
    start();
    ASSERT_FALSE(window->Closed());
    if (f.nichtsAusgegeben) {
      ASSERT_EQ(gesagt.size(), 1u);
      EXPECT_NE(gesagt[0].find("bevor die Datei \"" + platform::fromQString(f.datei) +
                               "\" fertig geschrieben war: es wurde nichts ausgegeben"),
                std::string::npos)
          << gesagt[0];
    } else {
      EXPECT_EQ(gesagt, Strings{});
    }
    EXPECT_EQ(QDir(f.ordner).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              vorher)
        << "the killed run's part file went, nothing else";
    for (const QString &name : fremde) {
      QFile datei(QDir(f.ordner).filePath(name));
      ASSERT_TRUE(datei.open(QIODevice::ReadOnly)) << name.toStdString();
      EXPECT_EQ(datei.readAll(), QByteArray("fremd")) << name.toStdString();
      datei.close();
      datei.remove();
    }
    EXPECT_EQ(journal(), Strings{});
    EXPECT_EQ(marken(), MarkenNach({}));
    EXPECT_EQ(druckliste(), kLaufCalls);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(output::JournalLaufPfad())));
  }
}

class DruckLaufEndePdfKill : public DruckLaufEndeTest,
                             public ::testing::WithParamInterface<Teil> {};

// The PDF printer (a file named after the job in the documents folder), with a question after
// each page and as one job for the run, the program killed at every point of its run: while it
// draws page 1 or 2, at the question after page 2 or after the last page, once its mark is
// written and before the file takes its name, and after the file took it. A file that never took
// its name went nowhere: the next start says so where the run had counted pages (and nothing
// where it had not), asks nothing to be entered, and leaves no part file; the documents folder
// holds no PDF. A file that took its name is told as delivered, and the next start enters its
// QSOs into the journal, each once. The start after it says nothing; nothing else is journaled,
// and nothing is marked or taken from the print list.
TEST_P(DruckLaufEndePdfKill,
       APdfPrinterRunKilledBeforeItsFileTookItsNameIsToldAsDeliveringNothing) {
  const QString dokumente = QString::fromStdString(home + "/Documents");
  label("PdfJob", platform::fromQString(platform::Printers::PdfPrinterName()), false);
  window->FillLabelListe(true);
  enum class Tod { Zeichnen, Frage, Schliessen, Meldung };
  const std::vector<const char *> nichts = {
      "Der letzte Druck des Labels", "wurde beendet, bevor die Datei",
      "fertig geschrieben war: es wurde nichts ausgegeben, und die Datei wurde nicht angelegt.",
      "Unter \"Gedruckte Datens\xE4tze\" ist nichts nachzutragen."};
  const std::vector<const char *> geliefert = {
      "ging in die Datei", "Alle 3 ausgegebenen QSOs fehlten unter \"Gedruckte Datens\xE4tze\"; "
                           "sie wurden jetzt dort eingetragen."};
  struct Fall {
    const char *was;
    const char *label;
    Tod tod;
    int seite;                        // the page drawn or asked about at the kill
    std::vector<const char *> gesagt; // parts of what the next start says; none: nothing
  } const faelle[] = {
      {"a job per page, while page 1 is drawn", "Pdf", Tod::Zeichnen, 1, {}},
      {"a job per page, while page 2 is drawn", "Pdf", Tod::Zeichnen, 2, nichts},
      {"a job per page, at the question after page 2", "Pdf", Tod::Frage, 2, nichts},
      {"a job per page, at the question after the last page", "Pdf", Tod::Frage, 3, nichts},
      {"a job per page, after the mark, before the rename", "Pdf", Tod::Schliessen, 0, nichts},
      {"a job per page, after the file took its name", "Pdf", Tod::Meldung, 0, geliefert},
      {"one job, while page 2 is drawn", "PdfJob", Tod::Zeichnen, 2, {}},
      {"one job, after the mark, before the rename", "PdfJob", Tod::Schliessen, 0, nichts},
      {"one job, after the file took its name", "PdfJob", Tod::Meldung, 0, geliefert},
  };
  for (const int nr : GetParam().zeilen(static_cast<int>(std::size(faelle)))) {
    const Fall &f = faelle[nr - 1];
    SCOPED_TRACE(f.was);
    pdfDatei({});
    lb::TLabelRec l{};
    l.Gruppe = "G";
    l.Name = "PdfJob";
    output::SetzePdfDatei(l, QString());
    ASSERT_NO_FATAL_FAILURE(waehle(f.label));
    ASSERT_NO_FATAL_FAILURE(frisch());
    // The documents folder without the PDF files of earlier cases (the data folder is in it).
    for (const QString &alt : QDir(dokumente).entryList({"*.pdf"}, QDir::Files))
      QFile::remove(QDir(dokumente).filePath(alt));
    const QString pdf = dokumente + "/Etikette " + f.label + ".pdf";
    // The progress display after each drawn page is the one point between the pages of a job
    // drawn without questions.
    output::DruckausgabeHooks &hooks = output::druckausgabeHooks();
    const auto fortschritt = hooks.Fortschritt;
    int gezeichnet = 0;
    hooks.Fortschritt = [&](int position) {
      fortschritt(position);
      if (f.tod == Tod::Zeichnen && ++gezeichnet == f.seite)
        ::kill(::getpid(), SIGKILL);
    };
    // The child starts the program from the files as they are on the disk.
    quit();
    ASSERT_NO_FATAL_FAILURE(imKind([&] {
      if (f.tod == Tod::Schliessen)
        platform::setPdfDeviceFactory(
            [](const QString &pfad) { return std::make_unique<TodBeimSchliessen>(pfad); });
      start();
      drucke(
          f.label, 0,
          [&f](int seite) {
            if (f.tod == Tod::Frage && seite == f.seite)
              ::kill(::getpid(), SIGKILL);
          },
          [&f](const std::string &meldung) {
            if (f.tod == Tod::Meldung && meldung.starts_with("Der Ausdruck steht in der Datei"))
              ::kill(::getpid(), SIGKILL);
          });
    }));
    hooks.Fortschritt = fortschritt;
    const bool benannt = f.tod == Tod::Meldung;
    EXPECT_EQ(QFileInfo::exists(pdf), benannt);

    // The next start, its message kept as a picture to be looked at.
    Strings gesagt;
    behalteMeldungen(gesagt, "drucklaufende_pdfdrucker_" + std::to_string(&f - faelle) + ".png");
    start();
    ASSERT_FALSE(window->Closed());
    if (f.gesagt.empty()) {
      EXPECT_EQ(gesagt, Strings{});
    } else {
      ASSERT_EQ(gesagt.size(), 1u);
      EXPECT_NE(gesagt[0].find("\"" + std::string(f.label) + "\""), std::string::npos) << gesagt[0];
      EXPECT_NE(gesagt[0].find("\"" + platform::fromQString(pdf) + "\""), std::string::npos)
          << gesagt[0];
      for (const char *teil : f.gesagt)
        EXPECT_NE(gesagt[0].find(teil), std::string::npos) << teil << ": " << gesagt[0];
      if (!benannt) {
        EXPECT_EQ(gesagt[0].find("Bitte"), std::string::npos) << gesagt[0];
      }
    }
    EXPECT_EQ(teildateien(dokumente), QStringList{});
    EXPECT_EQ(QDir(dokumente).entryList({"*.pdf"}, QDir::Files),
              benannt ? QStringList{QFileInfo(pdf).fileName()} : QStringList{});
    if (benannt) {
      EXPECT_EQ(test::pdfPageCount(pdf), 3);
    }
    EXPECT_EQ(journal(), benannt ? kLaufCalls : Strings{});
    EXPECT_EQ(marken(), MarkenNach({}));
    EXPECT_EQ(druckliste(), kLaufCalls);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(output::JournalLaufPfad())));

    // Told once.
    gesagt.clear();
    quit();
    start();
    ASSERT_FALSE(window->Closed());
    EXPECT_EQ(gesagt, Strings{});
    EXPECT_EQ(journal(), benannt ? kLaufCalls : Strings{});
  }
}

// The table's rows in parts, each a test of its own, so that the shards even out.
INSTANTIATE_TEST_SUITE_P(Teile, DruckLaufEndePdfKill,
                         ::testing::Values(Teil{1, 3}, Teil{2, 3}, Teil{3, 3}),
                         [](const auto &w) { return w.param.name(); });

class DruckLaufEndeJournalKill : public DruckLaufEndeTest,
                                 public ::testing::WithParamInterface<Teil> {};

// The program killed after its output was handed over and before the run's journal was on the
// disk: while the message names the PDF file that took its name, and during the journal write
// to a PDF file and to a printer (the journal write's seam ends the process at a chosen entry:
// no other point of a kill lies between two entries). The next start tells which label and
// output, and enters into the journal the QSOs that went out and it lacks (all but those the
// run wrote before the kill, which it keeps), naming how many those were: the journal then holds
// each of the run's QSOs once, also the one taken out of the print list since (the logbook
// still holds it); the start after it says nothing more. The run's check list never came: no QSO is
// marked, and the next start says how many of the run's QSOs the print list still holds without
// the mark, counted in the list as it finds it (where some or all of them were taken out of it
// meanwhile, as by a backup restored: those that are left, or nothing), and offers the check list
// for exactly those, as after a kill at the check list: declined, they stay as they are;
// accepted, the check list proposes them and marks them, and writes no journal entry.
TEST_P(DruckLaufEndeJournalKill, AKillDuringTheJournalWriteIsToldAtTheNextStart) {
  const QString datei = QString::fromStdString(tmp.path() + "/journal.pdf");
  const std::string ohneMarke = "noch in der Druckliste, ohne dass \"QSL sent\" gesetzt wurde: die "
                                "Liste \"Ergebnis des Drucks\" kam nicht mehr. Ein neuer Druck der "
                                "Druckliste druckt sie noch einmal; soll er das nicht, nehmen Sie "
                                "sie bitte vorher unter \"Datenauswahl\" aus der Druckliste und "
                                "setzen Sie im Logbuch \"QSL sent\".";
  struct Fall {
    const char *was;
    const char *label;
    std::size_t beiEintrag; // the entry after which the kill comes; 0: at the file's message
    Strings genommen;       // taken out of the print list before the next start
    std::string liste;      // what the message says of the print list (empty: nothing)
    bool oeffnen = false;   // the next start's offer of the check list is accepted
  } const faelle[] = {
      {"right after the PDF file took its name", "Pdf", 0, {}, "Die 3 QSOs dieses Drucks stehen "},
      {"during the journal write to a PDF file", "Pdf", 2, {}, "Die 3 QSOs dieses Drucks stehen "},
      {"at the file's message, the check list opened",
       "Pdf",
       0,
       {},
       "Die 3 QSOs dieses Drucks stehen ",
       true},
      {"during the journal write to a printer, one QSO taken out, the check list opened",
       "Laser",
       1,
       {"QQ2BB"},
       "2 der 3 QSOs dieses Drucks stehen ",
       true},
      {"during the journal write to a printer", "Laser", 1, {}, "Die 3 QSOs dieses Drucks stehen "},
      {"during the journal write to a printer, one QSO taken out of the print list since",
       "Laser",
       1,
       {"QQ2BB"},
       "2 der 3 QSOs dieses Drucks stehen "},
      {"during the journal write to a printer, the print list emptied since",
       "Laser",
       1,
       kLaufCalls,
       {}},
  };
  for (const int nr : GetParam().zeilen(static_cast<int>(std::size(faelle)))) {
    const Fall &f = faelle[nr - 1];
    SCOPED_TRACE(f.was);
    laser(0);
    pdfDatei(datei);
    ASSERT_NO_FATAL_FAILURE(waehle(f.label));
    ASSERT_NO_FATAL_FAILURE(frisch());
    const bool pdf = std::string(f.label) == "Pdf";
    const QString ausgabe = pdf ? platform::freeFilePath(datei) : QStringLiteral("Laser");
    // The child starts the program from the files as they are on the disk.
    quit();
    ASSERT_NO_FATAL_FAILURE(imKind([this, &f] {
      start();
      // The seam is the only way to stop the process between two entries of the journal write.
      if (f.beiEintrag > 0)
        output::druckvorschauHooks().JournalEintrag = [&f](std::size_t eingetragen) {
          if (eingetragen == f.beiEintrag)
            ::kill(::getpid(), SIGKILL);
        };
      drucke(f.label, 0, nullptr, [&f](const std::string &meldung) {
        if (f.beiEintrag == 0 && meldung.starts_with("Der Ausdruck steht in der Datei"))
          ::kill(::getpid(), SIGKILL);
      });
    }));
    // The next start comes a day later: the entries it makes carry the run's day, as the mark
    // names it.
    const int32_t laufTag = rs::Today() - 1;
    {
      std::string marke = test::readFileBytes(output::JournalLaufPfad());
      const std::size_t tag = marke.find("\ntag=");
      ASSERT_NE(tag, std::string::npos) << marke;
      marke.replace(tag + 5, marke.find('\n', tag + 1) - tag - 5, std::to_string(laufTag));
      ASSERT_TRUE(test::writeFileBytes(output::JournalLaufPfad(), marke));
    }
    if (!f.genommen.empty()) {
      // The print list changed before the next start: a start with the mark put aside.
      const QString marke = QString::fromStdString(output::JournalLaufPfad());
      const QString beiseite = QString::fromStdString(tmp.path() + "/marke-beiseite");
      ASSERT_TRUE(QFile::rename(marke, beiseite));
      start();
      ASSERT_NO_FATAL_FAILURE(ausDruckliste(f.genommen));
      quit();
      ASSERT_TRUE(QFile::rename(beiseite, marke));
    }

    // The next start.
    Strings gesagt, vorgeschlagen;
    behalteMeldungen(gesagt, "drucklaufende_journal_" + std::to_string(&f - faelle) + ".png");
    // The user's answers: the program leaves this seam empty and runs each window's own modal
    // loop, which no one drives offscreen.
    const auto meldung = platform::guiHooks().modal;
    platform::guiHooks().modal = [&](QDialog &dialog) {
      if (auto *liste = dynamic_cast<output::Tlistegedrucktform *>(&dialog))
        return SchliesseCheckliste(*liste, vorgeschlagen);
      const int antwort = meldung(dialog);
      return f.oeffnen && dynamic_cast<controls::Tjaneinfrage *>(&dialog) != nullptr
                 ? int(platform::mrYes)
                 : antwort;
    };
    start();
    ASSERT_FALSE(window->Closed());
    // Every entry written before the kill is kept, also where it took the place of an entry
    // the run's start deleted (frisch) and the journal's header on the disk still names that
    // place as deleted; the start entered the others, each once.
    EXPECT_EQ(journal(), kLaufCalls);
    const std::size_t fehlten = 3 - f.beiEintrag;
    std::size_t amLaufTag = 0;
    ASSERT_TRUE(lb::OpenPRINTED());
    for (lb::Dateien.PRINTED.F->FirstRecord(1); rs::IfdErrorClass == 0;
         lb::Dateien.PRINTED.F->NextRecord(1))
      amLaufTag += lb::Dateien.PRINTED.rec<lb::TGedrucktRec>()->Gedruckt == laufTag ? 1 : 0;
    lb::ClosePRINTED();
    EXPECT_EQ(amLaufTag, fehlten) << "the entries the start made carry the run's day";
    ASSERT_EQ(gesagt.size(), 1u);
    const std::string text = gesagt[0];
    const std::string wohin = pdf ? "ging in die Datei \"" + platform::fromQString(ausgabe) + "\""
                                  : std::string("ging auf den Drucker \"Laser\"");
    EXPECT_NE(text.find("Der letzte Druck des Labels \"" + std::string(f.label) + "\" " + wohin),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find("beendet, bevor alle Eintr\xE4ge geschrieben waren. " +
                  (fehlten == 3 ? std::string("Alle 3") : std::to_string(fehlten) + " der 3") +
                  " ausgegebenen QSOs " +
                  (fehlten == 1 ? "fehlte unter \"Gedruckte Datens\xE4tze\"; es wurde"
                                : "fehlten unter \"Gedruckte Datens\xE4tze\"; sie wurden") +
                  " jetzt dort eingetragen." +
                  (f.liste.empty() ? std::string()
                                   : " " + f.liste + ohneMarke +
                                         " Soll die Liste \"Ergebnis des Drucks\" jetzt "
                                         "f\xFCr sie ge\xF6"
                                         "ffnet werden?")),
        std::string::npos)
        << text;
    // Offered for exactly the QSOs that went out and are still in the print list.
    const Strings bestaetigt = f.oeffnen ? Rest(f.genommen) : Strings{};
    EXPECT_EQ(vorgeschlagen, bestaetigt);
    if (f.liste.empty()) {
      EXPECT_EQ(text.find("Druckliste"), std::string::npos) << text;
    }
    if (pdf) {
      EXPECT_EQ(test::pdfPageCount(ausgabe), 3);
    }
    EXPECT_EQ(marken(), MarkenNach(bestaetigt));
    EXPECT_EQ(druckliste(), f.oeffnen ? Strings{} : Rest(f.genommen));
    EXPECT_EQ(journal(), kLaufCalls) << "the check list writes no journal entry";
    EXPECT_EQ(text.find("Bitte tragen Sie"), std::string::npos) << text;

    // Told once.
    gesagt.clear();
    quit();
    start();
    EXPECT_EQ(gesagt, Strings{});
    EXPECT_EQ(journal(), kLaufCalls);
  }
}

// The table's rows in parts, each a test of its own, so that the shards even out.
INSTANTIATE_TEST_SUITE_P(Teile, DruckLaufEndeJournalKill,
                         ::testing::Values(Teil{1, 4}, Teil{2, 4}, Teil{3, 4}, Teil{4, 4}),
                         [](const auto &w) { return w.param.name(); });

class DruckLaufEndeChecklistenKill : public DruckLaufEndeTest,
                                     public ::testing::WithParamInterface<Teil> {};

// The program killed while the check list ("Ergebnis des Drucks") waits for the user, as a kill
// or a power cut of a print session most often comes: the run's journal is whole, but no QSO got
// its QSL-sent mark. On the PDF printer, into a PDF file the label names, on a printer with a job
// per page and with one job for the run, and on CUPS queues of the test's own (a job per page, one
// job). The next start names the label and the output and says how many of the run's QSOs the
// print list still holds without the mark and where the user marks them, counted in the list as
// it finds it (one taken out of it meanwhile: the others; all of them: nothing is told), and
// offers the check list for them: declined, they stay as they are; accepted, the check list
// proposes those still in the print list, and its OK marks them as sent and takes them out of
// the list. The start after it says nothing more.
TEST_P(DruckLaufEndeChecklistenKill, AKillAtTheCheckListIsToldAtTheNextStart) {
  const QString datei = QString::fromStdString(tmp.path() + "/checkliste.pdf");
  label("LaserEinJob", "Laser", false);
  window->FillLabelListe(true);
  struct Fall {
    const char *was;
    const char *label;    // the label printed; empty: that of a CUPS queue of the row's own
    bool benannt;         // the PDF label names its file
    bool einJob;          // a CUPS queue's label: no question after the pages
    Strings genommen;     // taken out of the print list before the next start
    std::string liste;    // what the message says of the print list (empty: nothing is told)
    bool oeffnen = false; // the next start's offer of the check list is accepted
  } const faelle[] = {
      {"the PDF printer", "Pdf", false, false, {}, "Die 3 QSOs dieses Drucks stehen"},
      {"a PDF file the label names", "Pdf", true, false, {}, "Die 3 QSOs dieses Drucks stehen"},
      {"a printer, a job per page", "Laser", false, false, {}, "Die 3 QSOs dieses Drucks stehen"},
      {"a printer, one job", "LaserEinJob", false, false, {}, "Die 3 QSOs dieses Drucks stehen"},
      {"a printer, one QSO taken out of the print list since",
       "Laser",
       false,
       false,
       {"QQ2BB"},
       "2 der 3 QSOs dieses Drucks stehen"},
      {"a printer, the print list emptied since", "Laser", false, false, kLaufCalls, {}},
      {"a printer, the check list opened at the next start",
       "Laser",
       false,
       false,
       {},
       "Die 3 QSOs dieses Drucks stehen",
       true},
      {"a printer, one QSO taken out of the print list since, the check list opened at the next "
       "start",
       "Laser",
       false,
       false,
       {"QQ2BB"},
       "2 der 3 QSOs dieses Drucks stehen",
       true},
      // Last: the child shares the parent's connection to the scheduler.
      {"a CUPS queue, a job per page", "", false, false, {}, "Die 3 QSOs dieses Drucks stehen"},
      {"a CUPS queue, one job", "", false, true, {}, "Die 3 QSOs dieses Drucks stehen"},
  };
  // The rows that could not run: the others run all the same, and the part is then reported as
  // skipped, not as passed.
  std::string ohneCups;
  for (const int nr : GetParam().zeilen(static_cast<int>(std::size(faelle)))) {
    const Fall &f = faelle[nr - 1];
    SCOPED_TRACE(f.was);
    std::optional<TestQueue> queue;
    std::string name = f.label;
    if (name.empty()) {
      queue.emplace(("kl" + std::to_string(&f - faelle)).c_str(), tmp.path());
      if (!queue->da) {
        ohneCups += std::string(ohneCups.empty() ? "" : "; ") + f.was;
        continue;
      }
      name = "Cups" + std::to_string(&f - faelle);
      label(name, platform::fromQString(queue->name), !f.einJob);
      window->FillLabelListe(true);
    }
    // The system's printers, or the fake with the printer "Laser".
    if (queue) {
      platform::Printer().reset();
      output::ResetDevModes();
    } else {
      laser(0);
    }
    pdfDatei(f.benannt ? datei : QString());
    ASSERT_NO_FATAL_FAILURE(frisch());
    const QString ausgabe = f.benannt ? platform::freeFilePath(datei) : QString();
    // The child starts the program from the files as they are on the disk, and is killed when
    // the check list opens.
    quit();
    ASSERT_NO_FATAL_FAILURE(imKind([this, &name] {
      start();
      drucke(name, 0, nullptr, nullptr,
             [](output::Tlistegedrucktform &) { ::kill(::getpid(), SIGKILL); });
    }));
    if (!f.genommen.empty()) {
      // The print list changed before the next start: a start with the mark put aside.
      const QString marke = QString::fromStdString(output::JournalLaufPfad());
      const QString beiseite = QString::fromStdString(tmp.path() + "/marke-beiseite");
      ASSERT_TRUE(QFile::rename(marke, beiseite));
      start();
      ASSERT_NO_FATAL_FAILURE(ausDruckliste(f.genommen));
      quit();
      ASSERT_TRUE(QFile::rename(beiseite, marke));
    }

    // The next start; the check list it opens is answered with OK.
    Strings gesagt, vorgeschlagen;
    const std::string bild =
        test::testOutputDir() + "/drucklaufende_checkliste_" + std::to_string(&f - faelle) + ".png";
    // The user's answers: the program leaves this seam empty and runs each window's own modal
    // loop, which no one drives offscreen.
    platform::guiHooks().modal = [&](QDialog &dialog) {
      if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog)) {
        gesagt.push_back(platform::fromQString(m->Label2->Caption()));
        dialog.grab().save(QString::fromStdString(bild));
        return f.oeffnen ? platform::mrYes : 1;
      }
      if (auto *liste = dynamic_cast<output::Tlistegedrucktform *>(&dialog))
        return SchliesseCheckliste(*liste, vorgeschlagen);
      return 1;
    };
    start();
    ASSERT_FALSE(window->Closed());
    const Strings bestaetigt = f.oeffnen ? Rest(f.genommen) : Strings{};
    EXPECT_EQ(vorgeschlagen, bestaetigt);
    EXPECT_EQ(journal(), kLaufCalls);
    EXPECT_EQ(marken(), MarkenNach(bestaetigt));
    EXPECT_EQ(druckliste(), f.oeffnen ? Strings{} : Rest(f.genommen));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(output::JournalLaufPfad())));
    if (f.liste.empty()) {
      EXPECT_EQ(gesagt, Strings{});
    } else {
      ASSERT_EQ(gesagt.size(), 1u);
      const std::string &text = gesagt[0];
      std::string wohin = "ging auf den Drucker \"" +
                          (queue ? platform::fromQString(queue->name) : std::string("Laser")) +
                          "\"";
      if (name == "Pdf") {
        // The PDF printer's file is named after its job: read from the message, and read back.
        const std::string anfang = "ging in die Datei \"";
        const std::size_t von = text.find(anfang);
        ASSERT_NE(von, std::string::npos) << text;
        const std::size_t bis = text.find('"', von + anfang.size());
        const QString pdf =
            platform::toQString(text.substr(von + anfang.size(), bis - von - anfang.size()));
        if (f.benannt) {
          EXPECT_EQ(pdf, ausgabe);
        }
        EXPECT_EQ(test::pdfPageCount(pdf), 3) << pdf.toStdString();
        wohin = anfang + platform::fromQString(pdf) + "\"";
      }
      EXPECT_NE(text.find("Der letzte Druck des Labels \"" + name + "\" " + wohin +
                          " und ist unter \"Gedruckte Datens\xE4tze\" eingetragen; das Programm "
                          "wurde aber beendet, bevor die Liste \"Ergebnis des Drucks\" "
                          "beantwortet war. " +
                          f.liste +
                          " noch in der Druckliste, ohne dass \"QSL sent\" gesetzt wurde. Ein "
                          "neuer Druck der Druckliste druckt sie noch einmal; soll er das nicht, "
                          "nehmen Sie sie bitte vorher unter \"Datenauswahl\" aus der Druckliste "
                          "und setzen Sie im Logbuch \"QSL sent\". Soll die Liste \"Ergebnis "
                          "des Drucks\" jetzt f\xFCr sie ge\xF6"
                          "ffnet werden?"),
                std::string::npos)
          << text;
    }
    behalteMeldungen(gesagt);

    // Told once.
    gesagt.clear();
    quit();
    start();
    ASSERT_FALSE(window->Closed());
    EXPECT_EQ(gesagt, Strings{});
  }
  if (!ohneCups.empty())
    GTEST_SKIP() << "these rows did not run: " << ohneCups
                 << ": no CUPS queue of the test's own can be added here (needs the scheduler, "
                    "the cups-pdf backend and root)";
}

// The table's rows in parts, each a test of its own, so that the shards even out: the CUPS rows
// stay last in theirs.
INSTANTIATE_TEST_SUITE_P(Teile, DruckLaufEndeChecklistenKill,
                         ::testing::Values(Teil{1, 3}, Teil{2, 3}, Teil{3, 3}),
                         [](const auto &w) { return w.param.name(); });

class DruckLaufEndeEMailKill : public DruckLaufEndeTest,
                               public ::testing::WithParamInterface<Teil> {};

// An e-mail QSL of text only on the logbook, whose QSOs have no addresses: the run asks for each
// address. The program killed while it asks for the first, the second or the third, with a mail
// program that takes the messages and with none (each message is written into the outbox), or at
// the second "Erfolgreich !" (the handover is recorded before it waits), also at the third
// where a whole run of the same QSOs went before (the journal knows them); and a run that is not
// killed. The next start tells exactly what went out, message by message: nothing at all, the
// messages the mail program took, or the outbox files; it enters into the journal (written at
// the run's end) the QSOs of the messages taken that it lacks, and names only those. The
// journal then holds each QSO that went out once; the start after it says nothing more, and a
// run that ended is not told.
TEST_P(DruckLaufEndeEMailKill, AKillAtAnEMailsAddressQuestionIsToldAsWhatWentOut) {
  label("Mail", "Laser", false, [](lb::TLabelRec &r) {
    r.EMailArt = lb::emNurText;
    r.EMailNichtAbfragen = 0;
    r.EMailFeld = 0;
    // A text-only mail goes out with a text only.
    r.TextNr = output::LegeLabelNotizAn("73");
  });
  window->FillLabelListe(true);
  // A mail program that notes the address of each message it is given, and the desktop's opener
  // of a message written into the outbox.
  const std::string mail = tmp.path() + "/mail";
  std::filesystem::create_directories(mail);
  ASSERT_TRUE(test::writeFileBytes(mail + "/xdg-email", "#!/bin/sh\n"
                                                        "for a; do case \"$a\" in mailto:*) "
                                                        "printf '%s\\n' \"$a\" >> '" +
                                                            mail + "/taken';; esac; done\n"));
  std::filesystem::permissions(mail + "/xdg-email", std::filesystem::perms::owner_all);
  const std::string opener = tmp.path() + "/opener";
  StandInOpener oeffner(opener);
  const QDir ausgang(QString::fromStdString(dataDir() + "EMailAusgang"));
  const std::string kopf =
      "Der letzte Druck des Labels \"Mail\" als E-Mail wurde beendet, bevor er fertig war: ";
  const std::string nichts = kopf +
                             "keine E-Mail wurde an ein Mailprogramm \xFC"
                             "bergeben oder als Datei gespeichert, es wurde nichts versandt. Unter "
                             "\"Gedruckte Datens\xE4tze\" ist nichts nachzutragen.";
  struct Fall {
    const char *was;
    bool mailprogramm;
    int toetenBei;      // the address question (from 1) at which the program is killed; 0: never
    Strings genommen;   // the calls whose message the mail program took
    int imAusgang;      // the messages written into the outbox
    std::string gesagt; // what the next start says ("%1": the outbox files); empty: nothing
    int toetenBeiErfolg = 0;    // the "Erfolgreich !" (from 1) at which the program is killed
    bool schonGesendet = false; // a whole run of the same QSOs went before (not killed)
  } const faelle[] = {
      {"no mail program, killed at the first address question", false, 1, {}, 0, nichts},
      {"a mail program, killed at the first address question", true, 1, {}, 0, nichts},
      {"a mail program, killed at the third address question",
       true,
       3,
       {"QQ1AA", "QQ2BB"},
       0,
       kopf + "An das Mailprogramm \xFC"
              "bergeben: QQ1AA, QQ2BB. Alle 2 QSOs der \xFC"
              "bergebenen E-Mails fehlten unter \"Gedruckte Datens\xE4tze\"; sie wurden jetzt "
              "dort eingetragen."},
      {"no mail program, killed at the second address question",
       false,
       2,
       {},
       1,
       kopf + "Von keinem Mailprogramm angenommen, als .eml-Datei gespeichert und nicht gesendet: "
              "QQ1AA (\"%1\"). Unter \"Gedruckte Datens\xE4tze\" ist nichts nachzutragen."},
      {"a mail program, killed at the second \"Erfolgreich !\"",
       true,
       0,
       {"QQ1AA", "QQ2BB"},
       0,
       kopf + "An das Mailprogramm \xFC"
              "bergeben: QQ1AA, QQ2BB. Alle 2 QSOs der \xFC"
              "bergebenen E-Mails fehlten unter \"Gedruckte Datens\xE4tze\"; sie wurden jetzt "
              "dort eingetragen.",
       2},
      {"a mail program, a whole run before, killed at the third \"Erfolgreich !\"", true, 0,
       kLaufCalls, 0,
       kopf + "An das Mailprogramm \xFC"
              "bergeben: QQ1AA, QQ2BB, QQ3CC. Die 3 QSOs der \xFC"
              "bergebenen E-Mails sind unter \"Gedruckte Datens\xE4tze\" eingetragen.",
       3, true},
      {"a mail program, not killed", true, 0, kLaufCalls, 0, {}},
  };
  const QByteArray pfad = qgetenv("PATH");
  for (const int nr : GetParam().zeilen(static_cast<int>(std::size(faelle)))) {
    const Fall &f = faelle[nr - 1];
    SCOPED_TRACE(f.was);
    ASSERT_NO_FATAL_FAILURE(frisch());
    QFile::remove(QString::fromStdString(dataDir() + output::EMailAdressDateiName));
    for (const QString &alt : ausgang.entryList(QDir::Files))
      QFile::remove(ausgang.filePath(alt));
    std::filesystem::remove(mail + "/taken");
    qputenv("PATH",
            QByteArray::fromStdString((f.mailprogramm ? mail + ":" : std::string()) + opener));
    // Each address is given as asked, until the question at which the program is killed.
    // `toeten`: the run is killed where the case says.
    const auto senden = [this, &f](bool toeten) {
      waehle("Mail");
      int frage = 0;
      int erfolg = 0;
      // The user typing each address: the program leaves this seam empty and runs the
      // question's own modal loop, which no one drives offscreen.
      platform::guiHooks().modal = [&frage, &erfolg, &f, toeten](QDialog &dialog) {
        if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog);
            m != nullptr && m->Label2->Caption().contains(QStringLiteral("Erfolgreich !")) &&
            ++erfolg == f.toetenBeiErfolg && toeten)
          ::kill(::getpid(), SIGKILL);
        if (auto *zeile = dynamic_cast<output::TEingabeZeile *>(&dialog)) {
          if (++frage == f.toetenBei && toeten)
            ::kill(::getpid(), SIGKILL);
          const QString call = zeile->windowTitle().section(QLatin1Char(' '), -1);
          zeile->eZeile->setText(call.toLower() + QStringLiteral("@example.org"));
        }
        return 1;
      };
      window->btnemail->click();
    };
    if (f.schonGesendet) {
      // The same QSOs mailed whole before: the journal knows them, the address file has their
      // addresses.
      senden(false);
      EXPECT_EQ(journal(), kLaufCalls);
      std::filesystem::remove(mail + "/taken");
    }
    const bool getoetet = f.toetenBei > 0 || f.toetenBeiErfolg > 0;
    if (getoetet) {
      // The child starts the program from the files as they are on the disk.
      quit();
      ASSERT_NO_FATAL_FAILURE(imKind([this, &senden] {
        start();
        senden(true);
      }));
    } else {
      senden(true);
      quit();
    }
    qputenv("PATH", pfad);

    // What went out: the mail program's messages, the outbox's files.
    Strings genommen;
    for (const QString &zeile : QString::fromStdString(test::readFileBytes(mail + "/taken"))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      genommen.push_back(zeile.mid(7).section(QLatin1Char('@'), 0, 0).toUpper().toStdString());
    EXPECT_EQ(genommen, f.genommen);
    const QStringList dateien = ausgang.entryList(QDir::Files);
    ASSERT_EQ(dateien.size(), f.imAusgang);

    // The next start.
    Strings gesagt;
    behalteMeldungen(gesagt, "drucklaufende_email_" + std::to_string(&f - faelle) + ".png");
    start();
    ASSERT_FALSE(window->Closed());
    EXPECT_EQ(journal(), f.genommen);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(output::JournalLaufPfad())));
    if (f.gesagt.empty()) {
      EXPECT_EQ(gesagt, Strings{});
    } else {
      QString erwartet = QString::fromLatin1(f.gesagt.c_str());
      if (!dateien.isEmpty())
        erwartet = erwartet.arg(ausgang.filePath(dateien[0]));
      EXPECT_EQ(gesagt, Strings{platform::fromQString(erwartet)});
    }

    // Told once.
    gesagt.clear();
    quit();
    start();
    ASSERT_FALSE(window->Closed());
    EXPECT_EQ(gesagt, Strings{});
    EXPECT_EQ(journal(), f.genommen);
  }
}

// The table's rows in parts, each a test of its own, so that the shards even out.
INSTANTIATE_TEST_SUITE_P(Teile, DruckLaufEndeEMailKill, ::testing::Values(Teil{1, 2}, Teil{2, 2}),
                         [](const auto &w) { return w.param.name(); });

// Names a user gives that hold '%' with a digit, "%%" or a lone '%' (a text pattern would take
// them for its placeholders), a line break, a carriage return, '=' or a backslash: a label's, a
// PDF file's and its folder's, a printer's. The program is killed during the journal write (the
// output went out), at the question after page 2 of a PDF file, or once its mark is written and
// before the file takes its name (nothing went out). The next start names the label and the
// output as they stand and tells what went out, and a file that never took its name as
// delivering nothing; the killed run's part file goes and nothing else is left in the folder;
// journal, marks, print list and the file agree; the start after it says nothing.
TEST_F(DruckLaufEndeTest, NamesHoldingPercentSignsOrLineBreaksAreToldAsTheyStandAfterAKill) {
  enum class Tod { Frage, Eintrag, Schliessen };
  const QString umbruch =
      QString::fromStdString(tmp.path()) + QStringLiteral("/benannt\nneu\r a=b \\n\\/x.pdf");
  struct Fall {
    const char *was;
    std::string label;
    std::string drucker; // a printer's name, or empty for the PDF printer
    QString datei;       // the PDF file the label names
    Tod tod;
    std::size_t beiEintrag; // the journal entry after which the kill comes
  } const faelle[] = {
      {"a label and a PDF file with %1 to %9, killed during the journal write",
       "Q%1%2%3%4%5%6%7%8%9",
       {},
       QString::fromStdString(tmp.path()) + QStringLiteral("/QSL%2Fneu/k%1.pdf"),
       Tod::Eintrag,
       2},
      {"a label with %% and a lone %, a PDF folder with %1 to %9, killed at the question after "
       "page 2",
       "Q%% 5%",
       {},
       QString::fromStdString(tmp.path()) +
           QStringLiteral("/%1%2%3%4%5%6%7%8%9 %% % \u00FC/e%3.pdf"),
       Tod::Frage,
       0},
      {"a printer with %3 and %%, killed during the journal write",
       "L%3",
       "Laser%3%%",
       {},
       Tod::Eintrag,
       1},
      {"a PDF folder with a line break, killed after the mark, before the rename",
       "Q\\n=1",
       {},
       umbruch,
       Tod::Schliessen,
       0},
      {"a PDF folder with a line break, killed during the journal write",
       "Q\\n=2",
       {},
       umbruch,
       Tod::Eintrag,
       1},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    const bool pdf = f.drucker.empty();
    const std::string drucker =
        pdf ? platform::fromQString(platform::Printers::PdfPrinterName()) : f.drucker;
    laser(0);
    if (!pdf) {
      platform::FakePrinterBackend::Printer p{QString::fromStdString(drucker),
                                              platform::pdfPrinterMetrics()};
      platform::Printer().setBackend(std::make_unique<platform::FakePrinterBackend>(
          std::vector<platform::FakePrinterBackend::Printer>{p}, p.name));
    }
    ASSERT_NO_FATAL_FAILURE(label(f.label, drucker));
    window->FillLabelListe(true);
    lb::TLabelRec l{};
    l.Gruppe = "G";
    l.Name = f.label;
    output::SetzePdfDatei(l, f.datei);
    const QString ordner = QFileInfo(f.datei).path();
    if (pdf) {
      ASSERT_TRUE(QDir().mkpath(ordner));
      QFile::remove(f.datei);
    }
    ASSERT_NO_FATAL_FAILURE(waehle(f.label));
    ASSERT_NO_FATAL_FAILURE(frisch());
    // The child starts the program from the files as they are on the disk.
    quit();
    ASSERT_NO_FATAL_FAILURE(imKind([this, &f] {
      // The device's close is the one step between the mark and the file's name.
      if (f.tod == Tod::Schliessen)
        platform::setPdfDeviceFactory(
            [](const QString &pfad) { return std::make_unique<TodBeimSchliessen>(pfad); });
      start();
      // The seam is the only way to stop the process between two entries of the journal write.
      if (f.tod == Tod::Eintrag)
        output::druckvorschauHooks().JournalEintrag = [&f](std::size_t eingetragen) {
          if (eingetragen == f.beiEintrag)
            ::kill(::getpid(), SIGKILL);
        };
      drucke(f.label, 0, [&f](int seite) {
        if (f.tod == Tod::Frage && seite == 2)
          ::kill(::getpid(), SIGKILL);
      });
    }));
    if (pdf) {
      EXPECT_EQ(teildateien(ordner).size(), f.tod == Tod::Eintrag ? 0 : 1);
    }

    // The next start, its message kept as a picture to be looked at.
    Strings gesagt;
    behalteMeldungen(gesagt, "drucklaufende_namen_" + std::to_string(&f - faelle) + ".png");
    start();
    ASSERT_FALSE(window->Closed());
    // A run that went out has its QSOs in the journal now, each once: those it wrote before the
    // kill, and the others the start entered.
    EXPECT_EQ(journal(), f.tod == Tod::Eintrag ? kLaufCalls : Strings{});
    const std::size_t fehlten = 3 - f.beiEintrag;
    ASSERT_EQ(gesagt.size(), 1u);
    const std::string text = gesagt[0];
    const std::string des = "Der letzte Druck des Labels \"" + f.label + "\" ";
    if (f.tod == Tod::Eintrag) {
      const std::string wohin = pdf ? "ging in die Datei \"" + platform::fromQString(f.datei) + "\""
                                    : "ging auf den Drucker \"" + f.drucker + "\"";
      EXPECT_NE(text.find(des + wohin), std::string::npos) << text;
      EXPECT_NE(
          text.find((fehlten == 3 ? std::string("Alle 3") : std::to_string(fehlten) + " der 3") +
                    " ausgegebenen QSOs fehlt" + (fehlten == 1 ? "e" : "en") +
                    " unter \"Gedruckte Datens\xE4tze\""),
          std::string::npos)
          << text;
    } else {
      EXPECT_NE(text.find(des + "wurde beendet, bevor die Datei \"" +
                          platform::fromQString(f.datei) +
                          "\" fertig geschrieben war: es wurde nichts ausgegeben"),
                std::string::npos)
          << text;
      EXPECT_EQ(text.find("ging in die Datei"), std::string::npos) << text;
      EXPECT_EQ(text.find("Bitte"), std::string::npos) << text;
    }
    if (pdf) {
      const QStringList bleibt = QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System);
      if (f.tod == Tod::Eintrag) {
        EXPECT_EQ(bleibt, QStringList{QFileInfo(f.datei).fileName()});
        EXPECT_EQ(test::pdfPageCount(f.datei), 3);
      } else {
        EXPECT_EQ(bleibt, QStringList{}) << "the killed run's part file went";
      }
    }
    EXPECT_EQ(marken(), MarkenNach({}));
    EXPECT_EQ(druckliste(), kLaufCalls);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(output::JournalLaufPfad())));

    // Told once.
    gesagt.clear();
    quit();
    start();
    ASSERT_FALSE(window->Closed());
    EXPECT_EQ(gesagt, Strings{});
  }
}

// The check list after 3 QSOs went out, the line of QQ2BB unticked and its call typed into
// "Suche": Enter there finds the line and leaves the window open with nothing set. Then the
// window is left with "Abbrechen" (nothing is set, all stay in the print list), or with Enter in
// the QSL-sent field, where OK is still the default: the ticked QSOs get their mark and leave
// the print list, QQ2BB stays in it unmarked.
TEST_F(DruckLaufEndeTest, EnterInTheCheckListsSearchFieldSearchesAndConfirmsNothing) {
  const auto enter = [](QWidget *w) {
    QKeyEvent taste(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &taste);
  };
  struct Fall {
    const char *was;
    bool bestaetigen; // Enter in the QSL-sent field, else "Abbrechen"
    Strings gesendet;
  } const faelle[] = {
      {"left with Abbrechen", false, {}},
      {"confirmed with Enter in the QSL-sent field", true, {"QQ1AA", "QQ3CC"}},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    laser(0);
    ASSERT_NO_FATAL_FAILURE(waehle("Laser"));
    ASSERT_NO_FATAL_FAILURE(frisch());
    bool offen = false, gefunden = false;
    int ergebnisNachSuche = -1;
    const Gezeigt g = drucke("Laser", 0, nullptr, nullptr, [&](output::Tlistegedrucktform &l) {
      // The default button acts only in a window that shows.
      l.show();
      for (int i = 0; i < l.liste->count(); ++i)
        if (l.liste->item(i)->text().contains(QStringLiteral("QQ2BB")))
          l.liste->item(i)->setCheckState(Qt::Unchecked);
      l.liste->setCurrentRow(0);
      l.esuche->setFocus();
      l.esuche->setText(QStringLiteral("QQ2BB"));
      enter(l.esuche);
      offen = l.isVisible();
      ergebnisNachSuche = l.result();
      gefunden = l.liste->currentItem() != nullptr &&
                 l.liste->currentItem()->text().contains(QStringLiteral("QQ2BB"));
      if (!offen)
        return;
      if (f.bestaetigen) {
        l.qxEdit1->setFocus();
        enter(l.qxEdit1);
      } else {
        l.btnabbruchjq4->click();
      }
      EXPECT_FALSE(l.isVisible());
    });
    EXPECT_TRUE(g.checkliste);
    EXPECT_TRUE(offen) << "Enter in \"Suche\" closed the check list";
    EXPECT_EQ(ergebnisNachSuche, 0);
    EXPECT_TRUE(gefunden) << "Enter in \"Suche\" did not find the line";
    EXPECT_EQ(journal(), kLaufCalls);
    EXPECT_EQ(marken(), MarkenNach(f.gesendet));
    EXPECT_EQ(druckliste(), Rest(f.gesendet));
  }
}

// The run's mark as a killed run left it, written here as its lines, and what the next start
// makes of it: a mark of the version before, which names no handover under way, is told as it
// was; nothing of a handover under way whose job the print system never numbered went out, on a
// printer whose jobs it numbers (the job's document goes only once the mark holds its number),
// and where the mark does not say so, the handover may have gone out; one whose job the system
// numbered but does not know may not have gone out; a server-mode run's records still in its list
// are named (and not taken out of it where the file they went to is not there); a mark that
// contradicts itself is dropped without a word. Every mark is gone after the
// start.
TEST_F(DruckLaufEndeTest, TheNextStartTellsWhatTheRunsMarkSays) {
  const std::string kopf = "quivel journal run 1\nart=printer\nausgabe=Laser\nteil=\nlabel=Laser\n";
  // The logbook's QSOs by their keys, as a run's mark names them (hex), in the order of the calls.
  std::string qsoZeilen;
  ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
  for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsLogbuch); ok;
       ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsLogbuch)) {
    std::string key;
    lb::GetQSOKey(2, lb::lsLogbuch, key);
    qsoZeilen += "qso=" + QByteArray::fromStdString(key).toHex().toStdString() + "\n";
  }
  lb::CloseLogbuch(2, lb::lsLogbuch);
  struct Fall {
    const char *was;
    std::string zeilen;
    std::vector<const char *> gesagt; // parts of the one message; none: nothing
    const char *nicht = nullptr;      // what the message must not say
    Strings journal = {};             // the journal after the start
  } const faelle[] = {
      // The run's QSOs by their keys, the last of them no longer in the logbook: the start
      // enters the others, and names that one as missing, to be entered by hand.
      {"a run whose last QSO the logbook no longer holds",
       kopf +
           "format=2\nqsos=3\nvorher=0\nnurneue=1\njournal=1\nliste=0\noffen=0\n"
           "auftrag=0\ntitel=\ngruppe=G\n" +
           qsoZeilen.substr(0, qsoZeilen.rfind("qso=")) + "qso=00ff00ff\n",
       {"Der letzte Druck des Labels \"Laser\" ging auf den Drucker \"Laser\", wurde aber nicht "
        "vollst\xE4ndig unter \"Gedruckte Datens\xE4tze\" eingetragen: das Programm wurde "
        "beendet, bevor alle Eintr\xE4ge geschrieben waren. 2 der 3 ausgegebenen QSOs fehlten "
        "unter \"Gedruckte Datens\xE4tze\"; sie wurden jetzt dort eingetragen. 1 der 3 "
        "ausgegebenen QSOs fehlt unter \"Gedruckte Datens\xE4tze\" und steht nicht mehr im "
        "Logbuch; bitte tragen Sie es dort nach."},
       nullptr,
       {"QQ1AA", "QQ2BB"}},
      {"a mark of the version before",
       kopf + "qsos=3\nvorher=0\nnurneue=1\n",
       {"Der letzte Druck des Labels \"Laser\" ging auf den Drucker \"Laser\"",
        "Von den 3 ausgegebenen QSOs hat er 0 eingetragen; es fehlen bis zu 3"}},
      // It wrote its values as they stood: a backslash in them is itself.
      {"a mark of the version before whose names hold a backslash",
       "quivel journal run 1\nart=printer\nausgabe=La\\nser\\\nteil=\nlabel=C:\\r\\u0041\n"
       "qsos=3\nvorher=0\nnurneue=1\n",
       {"Der letzte Druck des Labels \"C:\\r\\u0041\" ging auf den Drucker \"La\\nser\\\""}},
      {"a handover the print system never numbered",
       kopf + "qsos=3\nvorher=0\nnurneue=1\njournal=1\nliste=0\noffen=2\nauftrag=0\ntitel=\n"
              "nummeriert=1\n",
       {"Der letzte Druck des Labels \"Laser\" ging auf den Drucker \"Laser\", wurde aber beendet, "
        "bevor das Drucksystem den Auftrag mit 2 QSOs angenommen hatte: von diesem Auftrag wurde "
        "nichts gedruckt.",
        "Von dem 1 QSO, das davor ausgegeben wurde, hat er 0 unter \"Gedruckte Datens\xE4tze\" "
        "eingetragen; es fehlen bis zu 1. Bitte tragen Sie die fehlenden dort nach."},
       "nicht bekannt"},
      {"the first handover, which the print system never numbered",
       kopf + "qsos=2\nvorher=0\nnurneue=0\njournal=1\nliste=0\noffen=2\nauftrag=0\ntitel=\n"
              "nummeriert=1\n",
       {"bevor das Drucksystem den Auftrag mit 2 QSOs angenommen hatte: von diesem Auftrag wurde "
        "nichts gedruckt. Davor ging nichts hinaus; unter \"Gedruckte Datens\xE4tze\" ist nichts "
        "nachzutragen."},
       "Bitte"},
      // A mark of the version before does not say whether the print system numbers the
      // printer's jobs before their document goes: the handover may have gone out.
      {"a handover never numbered, of a printer the mark does not say numbers its jobs",
       kopf + "qsos=3\nvorher=0\nnurneue=1\njournal=1\nliste=0\noffen=2\nauftrag=0\ntitel=\n",
       {"w\xE4hrend er 2 QSOs an das Drucksystem \xFC"
        "bergab; ob sie gedruckt wurden, ist nicht bekannt",
        "das Drucksystem hatte dem Auftrag noch keine Nummer gegeben",
        "Von dem 1 QSO, das davor ausgegeben wurde, hat er 0",
        "Bitte sehen Sie in der Ausgabe des Druckers nach"}},
      // Whether the scheduler answers that it knows no such job, or does not answer at all.
      {"a handover whose job the print system does not know",
       kopf + "qsos=1\nvorher=0\nnurneue=0\njournal=1\nliste=0\noffen=1\nauftrag=2147480000\n"
              "titel=Etikette Laser (1)\n",
       {"w\xE4hrend er 1 QSO an das Drucksystem \xFC"
        "bergab; ob es gedruckt wurde, ist nicht bekannt (CUPS: das Drucksystem ",
        "Bitte sehen Sie in der Ausgabe des Druckers nach"}},
      {"a server-mode handover the print system never numbered",
       kopf + "qsos=2\nvorher=0\nnurneue=0\njournal=0\nliste=1\noffen=2\nauftrag=0\ntitel=\n"
              "nummeriert=1\nsatz=QQ1AA Anna\nsatz=QQ2BB Bernd\n",
       {"bevor das Drucksystem den Auftrag mit 2 Datens\xE4tzen angenommen hatte: sie wurden nicht "
        "gedruckt und stehen noch in der Druckliste: \"QQ1AA Anna\", \"QQ2BB Bernd\"."},
       "Bitte"},
      // The file the handover went to is not there (nor its part file): whether it went out
      // cannot be told, so the records are not taken out of the print list (that of the label
      // the mark names).
      {"a server-mode handover into a file that is not there",
       "quivel journal run 1\nart=file\nausgabe=/nirgends/Pdf.pdf\nteil=\nlabel=Pdf\n"
       "qsos=2\nvorher=0\nnurneue=0\njournal=0\nliste=1\noffen=2\nauftrag=0\ntitel=\n"
       "gruppe=G\nsatz=QQ1AA Anna\nsatz=QQ2BB Bernd\nschluessel=00000001\nschluessel=00000002\n",
       {"Diese 2 Datens\xE4tze wurden gedruckt: \"QQ1AA Anna\", \"QQ2BB Bernd\". Bitte nehmen Sie "
        "sie aus der Druckliste"},
       "nachgeholt"},
      {"a server-mode run between its jobs",
       kopf + "qsos=2\nvorher=0\nnurneue=0\njournal=0\nliste=1\noffen=0\nauftrag=0\ntitel=\n",
       {}},
      // An e-mail run names its messages: the start tells those and only those.
      {"an e-mail run killed while a message was handed to the mail program",
       "quivel journal run 1\nformat=2\nart=email\nausgabe=\nteil=\nlabel=Mail\nqsos=2\n"
       "vorher=0\nnurneue=0\njournal=1\nliste=0\noffen=1\nauftrag=0\ntitel=\nemails=1\n"
       "mail=QQ1AA\nmail=QQ3CC\nmailausgang=/tmp/EMail\\nAusgang/QSL-qq3cc.eml\nunterwegs=QQ2BB\n",
       {"Der letzte Druck des Labels \"Mail\" als E-Mail wurde beendet, bevor er fertig war: An "
        "das "
        "Mailprogramm \xFC"
        "bergeben: QQ1AA. Von keinem Mailprogramm angenommen, als .eml-Datei gespeichert und nicht "
        "gesendet: QQ3CC (\"/tmp/EMail\nAusgang/QSL-qq3cc.eml\"). Beendet, w\xE4hrend die E-Mail "
        "an QQ2BB dem Mailprogramm \xFC"
        "bergeben wurde; ob es sie angenommen hat, ist nicht bekannt. Bitte sehen Sie im "
        "Mailprogramm nach, bevor Sie sie unter \"Gedruckte Datens\xE4tze\" nachtragen. Von dem 1 "
        "QSO der \xFC"
        "bergebenen E-Mails hat er 0 unter \"Gedruckte Datens\xE4tze\" eingetragen; es fehlen 1. "
        "Bitte tragen Sie die fehlenden dort nach."}},
      // A mark of the version before says nothing of its messages: told as it was.
      {"an e-mail run's mark of the version before",
       "quivel journal run 1\nart=email\nausgabe=\nteil=\nlabel=Mail\nqsos=1\nvorher=0\n"
       "nurneue=0\n",
       {"Der letzte Druck des Labels \"Mail\" wurde als E-Mail versandt",
        "Von den 1 ausgegebenen QSOs hat er 0 eingetragen; es fehlen 1."}},
      {"more under way than the run had",
       kopf + "qsos=1\nvorher=0\nnurneue=0\njournal=1\nliste=0\noffen=2\nauftrag=0\ntitel=\n",
       {}},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    ASSERT_NO_FATAL_FAILURE(frisch());
    quit();
    ASSERT_TRUE(test::writeFileBytes(output::JournalLaufPfad(), f.zeilen));
    Strings gesagt;
    behalteMeldungen(gesagt);
    start();
    ASSERT_FALSE(window->Closed());
    if (f.gesagt.empty()) {
      EXPECT_EQ(gesagt, Strings{});
    } else {
      ASSERT_EQ(gesagt.size(), 1u);
      for (const char *teil : f.gesagt)
        EXPECT_NE(gesagt[0].find(teil), std::string::npos) << teil << ": " << gesagt[0];
      if (f.nicht != nullptr) {
        EXPECT_EQ(gesagt[0].find(f.nicht), std::string::npos) << gesagt[0];
      }
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(output::JournalLaufPfad())));
    EXPECT_EQ(druckliste(), kLaufCalls);
    EXPECT_EQ(journal(), f.journal);
  }
}

// "1.Testdruck" in the print options onto a PDF file whose writes fail: the test print is
// reported as not written, naming the file and the cause, and leaves no file; with the writes
// going through, the file is named as written and holds its page.
TEST_F(DruckLaufEndeTest, ATestPrintIntoAFileNotWrittenWholeIsReported) {
  for (const bool voll : {true, false}) {
    SCOPED_TRACE(voll ? "writes fail" : "writes go through");
    const QString datei = QString::fromStdString(tmp.path() + (voll ? "/voll.pdf" : "/ganz.pdf"));
    pdfDatei(datei);
    ASSERT_NO_FATAL_FAILURE(waehle("Pdf"));
    if (voll)
      platform::setPdfDeviceFactory(
          [](const QString &pfad) { return std::make_unique<VolleDatei>(pfad, 0); });
    Strings meldungen;
    // Modal windows block offscreen: the hook answers them and keeps their messages.
    platform::guiHooks().modal = [&meldungen](QDialog &dialog) {
      if (auto *w = dynamic_cast<output::TDruckeinrichtungqv4 *>(&dialog)) {
        w->qxBitBtn4->Click();
        w->btnendejq4->click();
        return w->ModalResult();
      }
      if (auto *m = dynamic_cast<controls::TMessageWindow *>(&dialog))
        meldungen.push_back(platform::fromQString(m->Label2->Caption()));
      return 1;
    };
    window->btnEinrichtungClick();
    platform::setPdfDeviceFactory(nullptr);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_NE(meldungen[0].find(datei.toStdString()), std::string::npos) << meldungen[0];
    if (voll) {
      EXPECT_NE(meldungen[0].find("nicht vollst\xE4ndig geschrieben"), std::string::npos)
          << meldungen[0];
      EXPECT_NE(meldungen[0].find("kein Speicherplatz"), std::string::npos) << meldungen[0];
      EXPECT_FALSE(QFileInfo::exists(datei));
    } else {
      EXPECT_NE(meldungen[0].find("steht in der Datei"), std::string::npos) << meldungen[0];
      EXPECT_EQ(test::pdfPageCount(datei), 1);
    }
  }
}

// The road of a job to a CUPS queue of the test's own: its temporary file, its orientation, a
// disk that cannot take its file.
class CupsWegTest : public DruckLaufEndeTest {
protected:
  // A label on the queue, with a question after every page, on the sheet `blatt` or the card
  // `karte` of the test's formats, in landscape where the label asks for it.
  void cupsLabel(const std::string &name, const QString &queue, const char *blatt,
                 const char *karte, bool querformat) {
    lb::Dateien.QVLABELS.F->ClearRecord();
    lb::TLabelRec *r = lb::AktLabel;
    r->Gruppe = "G";
    r->Name = name;
    if (*blatt)
      r->Etikettenformat = text::PadStr("Test", 10) + blatt;
    if (*karte)
      r->Kartenformat = text::PadStr("Test", 10) + karte;
    r->Druckername = platform::fromQString(queue);
    r->Einzel = 1;
    r->Querformat = querformat ? 255 : 0;
    r->Logbuch.Art = lb::laDatenbank;
    r->Logbuch.Programm = "ZENTRELLA";
    r->Logbuch.Datei = logbuch_;
    ASSERT_NO_FATAL_FAILURE(test::SpeichereLabelMitPlatzhaltern({{1, 3, 3, 40, 10}}));
  }

  // Only the last QSO in the print list: one page, one job.
  void nurEinQso() {
    ASSERT_NO_FATAL_FAILURE(frisch());
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl));
      lb::DeleteLogbuchQSO(2, lb::lsAuswahl, false);
    }
    lb::CloseLogbuch(2, lb::lsAuswahl);
    ASSERT_EQ(druckliste(), Strings{kLaufCalls[2]});
  }

  // What is in the folder, hidden entries too.
  static QStringList inhalt(const QString &ordner) {
    return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
  }
};

// The temporary folder of the process for a while: TMPDIR, as the system's temporary folder is
// chosen.
struct TempOrdner {
  QByteArray vorher;
  bool gesetzt;
  explicit TempOrdner(const QString &ordner)
      : vorher(qgetenv("TMPDIR")), gesetzt(qEnvironmentVariableIsSet("TMPDIR")) {
    qputenv("TMPDIR", QFile::encodeName(ordner));
  }
  ~TempOrdner() {
    if (gesetzt)
      qputenv("TMPDIR", vorher);
    else
      qunsetenv("TMPDIR");
  }
};

// A print run on a CUPS queue killed while a job's file is written, in a child process: the
// temporary folder holds nothing of the job's file (it holds the labels' calls), after the kill
// and after the next run. The child's watcher kills it the moment the process holds a file of
// the temporary folder open: the job's file, while the job is drawn.
TEST_F(CupsWegTest, AKilledCupsRunLeavesNoJobFileInTheTempFolder) {
  const TestQueue queue("t", tmp.path());
  if (!queue.da)
    GTEST_SKIP() << "no CUPS queue of the test's own can be added here (needs the scheduler, "
                    "the cups-pdf backend and root)";
  ASSERT_NO_FATAL_FAILURE(cupsLabel("Cups", queue.name, "1x1", "", false));
  window->FillLabelListe(true);
  const QString temp = QString::fromStdString(tmp.path() + "/temp");
  ASSERT_TRUE(QDir().mkpath(temp));
  ASSERT_NO_FATAL_FAILURE(waehle("Cups"));
  ASSERT_NO_FATAL_FAILURE(frisch());
  ASSERT_NO_FATAL_FAILURE(imKind([this, &temp] {
    const TempOrdner ordner(temp);
    const QByteArray vorne = QFile::encodeName(temp) + '/';
    std::thread([vorne] {
      for (;;) {
        if (DIR *fds = ::opendir("/proc/self/fd")) {
          while (const dirent *e = ::readdir(fds)) {
            char ziel[4096];
            const std::string fd = std::string("/proc/self/fd/") + e->d_name;
            const ssize_t n = ::readlink(fd.c_str(), ziel, sizeof ziel - 1);
            if (n > 0 && std::string_view(ziel, std::size_t(n)).starts_with(vorne.constData()))
              ::kill(::getpid(), SIGKILL);
          }
          ::closedir(fds);
        }
        ::usleep(200);
      }
    }).detach();
    drucke("Cups", 0);
  }));
  EXPECT_EQ(inhalt(temp), QStringList{}) << "the killed job's file";

  const TempOrdner ordner(temp);
  const Gezeigt g = drucke("Cups", 0);
  EXPECT_EQ(g.meldungen, Strings{});
  EXPECT_EQ(journal(), kLaufCalls);
  EXPECT_EQ(inhalt(temp), QStringList{}) << "a job's file after the run";
}

// A CUPS job whose temporary file the disk cannot take (the temporary folder on a small file
// system): the run fails at its first page naming the system's cause, nothing reaches the queue
// or the journal, and the folder is left empty.
TEST_F(CupsWegTest, ACupsJobWhoseFileTheDiskCannotTakeNamesTheSystemsCause) {
  const TestQueue queue("v", tmp.path());
  if (!queue.da)
    GTEST_SKIP() << "no CUPS queue of the test's own can be added here (needs the scheduler, "
                    "the cups-pdf backend and root)";
  const Tmpfs klein(tmp.path() + "/kleintemp", "size=4k");
  if (!klein.da)
    GTEST_SKIP() << "no file system can be mounted here for the temporary folder";
  ASSERT_NO_FATAL_FAILURE(cupsLabel("Cups", queue.name, "1x1", "", false));
  window->FillLabelListe(true);
  ASSERT_NO_FATAL_FAILURE(waehle("Cups"));
  ASSERT_NO_FATAL_FAILURE(frisch());
  const QString temp = QString::fromStdString(klein.ordner);
  Gezeigt g;
  {
    const TempOrdner ordner(temp);
    g = drucke("Cups", 0);
  }
  ASSERT_EQ(g.meldungen.size(), 1u);
  const std::string ursache = platform::fromQString(QString::fromLocal8Bit(std::strerror(ENOSPC)));
  EXPECT_NE(g.meldungen[0].find("nichts gedruckt"), std::string::npos) << g.meldungen[0];
  EXPECT_NE(g.meldungen[0].find("die Druckdatei wurde nicht vollst\xE4ndig geschrieben (" +
                                ursache + ")"),
            std::string::npos)
      << g.meldungen[0];
  EXPECT_EQ(journal(), Strings{});
  EXPECT_EQ(queue.auftraege(), 0);
  EXPECT_EQ(inhalt(temp), QStringList{});
}

// The attributes the scheduler keeps of the queue's newest job: its orientation-requested (0
// where none was given), whether it holds a "landscape" attribute, and its media.
struct AuftragsWerte {
  int orientierung = 0;
  bool landscape = false;
  std::string media;
};
AuftragsWerte NeuesterAuftrag(const QString &queue) {
  AuftragsWerte w;
  cups_job_t *jobs = nullptr;
  const int n =
      cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
  int id = 0;
  for (int i = 0; i < n; ++i)
    id = std::max(id, jobs[i].id);
  cupsFreeJobs(n, jobs);
  if (id == 0)
    return w;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/jobs/%d", id);
  ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  if (ipp_attribute_t *a = ippFindAttribute(response, "orientation-requested", IPP_TAG_ENUM))
    w.orientierung = ippGetInteger(a, 0);
  w.landscape = ippFindAttribute(response, "landscape", IPP_TAG_ZERO) != nullptr;
  if (ipp_attribute_t *a = ippFindAttribute(response, "media", IPP_TAG_ZERO))
    if (const char *text = ippGetString(a, 0, nullptr))
      w.media = text;
  ippDelete(response);
  return w;
}

// The box (in millimetres) around the dark pixels of a page rendered at `dpi`.
QRectF TintenBox(const QImage &seite, int dpi) {
  QRect box;
  for (int y = 0; y < seite.height(); ++y)
    for (int x = 0; x < seite.width(); ++x)
      if (qGray(seite.pixel(x, y)) < 128)
        box |= QRect(x, y, 1, 1);
  const double mm = 25.4 / dpi;
  return QRectF(box.left() * mm, box.top() * mm, box.width() * mm, box.height() * mm);
}

// The queue receives the orientation the label asks for, as IPP names it, on a real queue: a
// portrait A4 sheet, a landscape card (on the printer's A4) and a landscape label of a label
// printer (60 x 30 mm, on paper of 30 x 60 mm), each read from the job's attributes. What the
// queue made of each reads back on the paper of the job, the label turned once for landscape: its
// top-left corner at the paper's bottom left, not turned back nor upside down.
TEST_F(CupsWegTest, TheQueueReceivesTheOrientationTheLabelAsksFor) {
  const TestQueue queue("o", tmp.path());
  if (!queue.da)
    GTEST_SKIP() << "no CUPS queue of the test's own can be added here (needs the scheduler, "
                    "the cups-pdf backend and root)";
  ASSERT_TRUE(lb::OpenKEVA1001());
  addBlattformat("6x3", 6, 3, 1, 1, lb::paEtikettDrucker);
  lb::CloseKEVA1001();
  ASSERT_NO_FATAL_FAILURE(addTestkarte());
  struct Fall {
    const char *label;
    const char *blatt;
    const char *karte;
    bool querformat;
    int orientierung; // orientation-requested: 3 portrait, 4 landscape
    const char *media;
    QSizeF papier; // of the queue's output, in millimetres
    QRectF tinte;  // where the label's text lands on it, in millimetres
  } const faelle[] = {
      {"A4Hoch", "1x1", "", false, 3, "A4", {210, 297}, {0, 0, 60, 30}},
      {"KarteQuer", "", "Karte", true, 4, "A4", {210, 297}, {0, 297 - 60, 30, 60}},
      {"EtikettQuer", "6x3", "", true, 4, "Custom.30x60mm", {30, 60}, {0, 14, 14, 46}},
  };
  for (const Fall &f : faelle)
    ASSERT_NO_FATAL_FAILURE(cupsLabel(f.label, queue.name, f.blatt, f.karte, f.querformat));
  window->FillLabelListe(true);
  QStringList gesehen;
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.label);
    ASSERT_NO_FATAL_FAILURE(waehle(f.label));
    ASSERT_NO_FATAL_FAILURE(nurEinQso());
    const Gezeigt g = drucke(f.label, 0);
    EXPECT_EQ(g.meldungen, Strings{});
    EXPECT_EQ(journal(), Strings{kLaufCalls[2]});
    const AuftragsWerte w = NeuesterAuftrag(queue.name);
    EXPECT_EQ(w.orientierung, f.orientierung);
    EXPECT_FALSE(w.landscape) << "a second word for the orientation, which could say otherwise";
    EXPECT_EQ(w.media, f.media);

    const QStringList dateien = queue.dateien(int(gesehen.size()) + 1);
    QString datei;
    for (const QString &d : dateien)
      if (!gesehen.contains(d))
        datei = d;
    ASSERT_FALSE(datei.isEmpty());
    gesehen << datei;
    ASSERT_EQ(test::pdfPageCount(datei), 1);
    constexpr int kSeitenDpi = 100;
    const QImage seite = test::renderPdfPage(datei, 0, kSeitenDpi);
    ASSERT_FALSE(seite.isNull());
    EXPECT_NEAR(seite.width() * 25.4 / kSeitenDpi, f.papier.width(), 1);
    EXPECT_NEAR(seite.height() * 25.4 / kSeitenDpi, f.papier.height(), 1);
    seite.save(
        QString::fromStdString(test::testOutputDir() + "/cups_orientierung_" + f.label + ".png"));
    const QRectF tinte = TintenBox(seite, kSeitenDpi);
    EXPECT_FALSE(tinte.isEmpty());
    EXPECT_TRUE(f.tinte.contains(tinte))
        << tinte.x() << "," << tinte.y() << " " << tinte.width() << "x" << tinte.height();
  }
}

} // namespace
} // namespace quivel::shell::testing
