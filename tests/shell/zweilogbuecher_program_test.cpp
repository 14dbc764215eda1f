// Two logbooks of the sibling program ("Zentrella 2", binary records) in two folders, A and B,
// the same file name in each; B holds a QSO that A holds too. In the started program the print
// list is filled from A's label, then a label on B is made current on every road that does so:
// the label assistant (a sheet and a card label, from the menu and from the label command), the
// list manager's "Neu", its "Importieren" and a label whose logbook the manager changes. Each
// road asks "Datenauswahl löschen?" once. With "Nein" the label prints A's QSOs, to the PDF
// printer and to a cups-pdf queue of the test's own; the check list shows every printed QSO with
// its values only, and after OK the QSL-sent marks are set in A, the logbook each QSO came from,
// never in B, also when the print is made in a later run; the journal holds the printed QSOs and
// the print list is empty. With "Ja" the print
// list is emptied and nothing is printed. Where a QSO cannot be marked (its logbook cannot be
// opened, no longer holds it, or two of the list's logbooks hold it) the check list says so
// before OK. The sibling's newer logbook (kind 9) shows no end time its QSOs do not hold. The
// main window's list and grid show the print list's values in every order the user picks.

#include "cups_queue.h"
#include "kind_prozess.h"
#include "labelwege_fixture.h"
#include "logbook/qslflags.h"
#include "output/auswahllabel.h"
#include "output/druckausgabe.h"
#include "output/druckvorschau.h"
#include "output/frageww.h"
#include "output/labelexport.h"
#include "output/listegedruckt.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <set>

namespace quivel::shell::testing {
namespace {

using Strings = std::vector<std::string>;

class ZweiLogbuecher : public LabelWegeProgramm {
protected:
  // A: twelve QSOs; B: four of its own and one that A holds as well (call, day and time).
  void einrichten() {
    start();
    dateiA = tmp.path() + "/a/LB990001.DAT";
    dateiB = tmp.path() + "/b/LB990001.DAT";
    std::vector<GeschwisterQso> a, b;
    for (int i = 1; i <= 12; ++i)
      a.push_back({"QA" + zwei(i), i, 8 + i % 10, 5 * i, "Anna" + zwei(i)});
    for (int i = 1; i <= 4; ++i)
      b.push_back({"QB" + zwei(i), i, 20, 30, "Bert" + zwei(i)});
    b.push_back(a[2]);
    ASSERT_NO_FATAL_FAILURE(geschwisterLogbuch(dateiA, a));
    ASSERT_NO_FATAL_FAILURE(geschwisterLogbuch(dateiB, b));
    test::SpeichereTestkarte();
    aufGeschwister("GrossA", dateiA);
    aufGeschwister("WechselA", dateiA);
    // A label on B as an export file would bring it ("Importieren").
    aufGeschwister("VorlageB", dateiB);
    exportDatei = tmp.file("vorlageb.qv3");
    std::ofstream aus(exportDatei, std::ios::binary);
    aus.write(reinterpret_cast<const char *>(lb::AktLabel), output::LabelExportGroesse);
    aus.close();
    ASSERT_TRUE(aus.good());
  }

  static std::string zwei(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

  // The message loop's first steps, up to the timer that gives the label list its focus. Its
  // second is a wait for the person at the screen and no other timer of the window falls within
  // it, so it is started anew to run out at the loop's next pass, after the events the start
  // posted: the same steps in the same order, without a second of real time per start.
  void ersteSchritte() {
    ASSERT_TRUE(window->showtimer->isActive());
    window->showtimer->start(0);
    while (window->showtimer->isActive())
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }

  // A label on the sibling logbook as its reading leaves it, printing call and name.
  void aufGeschwister(const std::string &name, const std::string &datei) {
    labelMitDesign(
        name,
        [&datei](lb::TLogbuchDefRec &d) {
          d.Art = lb::laDatenbank;
          d.Programm = "ZENTRELLA";
          d.Datei = datei;
          import::SetDatenbankFeldmap(d);
        },
        0);
    ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(kFelder));
    window->FillLabelListe(false);
  }
  // The call and the name of the QSO.
  static inline const std::vector<test::PlatzhalterFeld> kFelder = {{1, 3, 3, 60, 9},
                                                                    {8, 3, 11, 60, 17}};

  // The sibling logbook's records in their file, each as "call:QSL sent".
  static Strings marken(const std::string &datei) {
    Strings out;
    const std::unique_ptr<rs::TIFDFile> f = geschwisterDatei(datei, false);
    EXPECT_TRUE(f) << datei;
    if (!f)
      return out;
    for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
      out.push_back(std::string(reinterpret_cast<const char *>(f->Buffer + 5), f->Buffer[4]) + ":" +
                    static_cast<char>(f->Buffer[kQslSentByte]));
    rs::IfdErrorClass = 0;
    std::sort(out.begin(), out.end());
    return out;
  }
  // Every QSO of the logbook not yet confirmed, as the sibling program would set it back.
  static void unbestaetigt(const std::string &datei) {
    const std::unique_ptr<rs::TIFDFile> f = geschwisterDatei(datei, false);
    ASSERT_TRUE(f) << datei << rs::ErrorCollector().DumpLines(false);
    for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1)) {
      f->Buffer[kQslSentByte] = 'N';
      f->PutRecord();
    }
    rs::IfdErrorClass = 0;
  }
  // The marks expected: the given calls "S", every other "N".
  static Strings erwartet(const std::string &datei, const std::set<std::string> &gesetzt) {
    Strings out = marken(datei);
    for (std::string &m : out)
      m.back() = gesetzt.contains(m.substr(0, m.find(':'))) ? 'S' : 'N';
    return out;
  }

  // The journal's calls, sorted; emptied with leeren.
  static Strings journal(bool leeren = false) {
    Strings calls;
    EXPECT_TRUE(lb::OpenPRINTED());
    rs::TIFDFile *p = lb::Dateien.PRINTED.F;
    for (p->FirstRecord(1); rs::IfdErrorClass == 0; p->NextRecord(1))
      calls.push_back(rs::TrimStr(lb::Dateien.PRINTED.rec<lb::TGedrucktRec>()->Call.str()));
    if (leeren)
      for (p->FirstRecord(1); rs::IfdErrorClass == 0; p->FirstRecord(1))
        p->DeleteRecord(0);
    rs::IfdErrorClass = 0;
    lb::ClosePRINTED();
    std::sort(calls.begin(), calls.end());
    return calls;
  }
  // The calls of the current label's print list, sorted.
  static Strings druckliste() {
    Strings out;
    EXPECT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
    for (bool ok = lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl); ok;
         ok = lb::NextLogbuchQSOByKey(2, 1, lb::lsAuswahl)) {
      std::string call;
      lb::ReadLogFeld(2, lb::lfCall, lb::lsAuswahl, call);
      out.push_back(call);
    }
    rs::IfdErrorClass = 0;
    lb::CloseLogbuch(2, lb::lsAuswahl);
    std::sort(out.begin(), out.end());
    return out;
  }

  // The values the main window's grid shows per QSO (its cells, trimmed, the empty ones left
  // out): what a check-list line is to show of its QSO.
  std::vector<QStringList> gridWerte() const {
    std::vector<QStringList> out;
    const QAbstractItemModel *grid = window->qsogrid->model();
    for (int r = 0; r < grid->rowCount(); ++r) {
      QStringList werte;
      for (int c = 1; c < grid->columnCount(); ++c)
        if (const QString t = grid->index(r, c).data().toString().trimmed(); !t.isEmpty())
          werte << t;
      out.push_back(werte);
    }
    return out;
  }

  // What the check list showed.
  struct Checkliste {
    bool gezeigt = false;
    QStringList zeilen;
    std::vector<bool> grau, abgehakt;
    QString hinweis;      // the note on QSOs that cannot be marked; empty while hidden
    QStringList gefunden; // the lines the search found for each text of `suche`
  };

  // What a print wrote: the text of the PDF printer's file (the text a cups-pdf queue's file
  // holds is in fonts of its own, which the reader cannot map back), its pages, and whether every
  // page carries ink.
  struct Ausdruck {
    std::string text;
    int seiten = 0;
    bool tinte = true;
  };

  // The print button on the current label; the check list answered with OK after `dabei`. What
  // the label's printer wrote: the PDF printer's file in the documents folder, a queue's in its
  // folder (its first page kept as a picture in the test output, named `bild`_seite1).
  Ausdruck drucke(Checkliste &liste, const TestQueue *queue = nullptr,
                  const QStringList &suche = {},
                  const std::function<void(output::Tlistegedrucktform &)> &dabei = nullptr,
                  const std::string &bild = {}) {
    const QDir dokumente = ohnePdf();
    onModal = [&](QDialog &d) {
      auto *form = dynamic_cast<output::Tlistegedrucktform *>(&d);
      if (form == nullptr)
        return -1;
      liste.gezeigt = true;
      for (int i = 0; i < form->liste->count(); ++i) {
        const QListWidgetItem *item = form->liste->item(i);
        liste.zeilen << item->text();
        liste.grau.push_back(item->foreground().color() == QColor(128, 128, 128));
        liste.abgehakt.push_back(item->checkState() == Qt::Checked);
      }
      if (form->lNichtMarkierbar->isVisibleTo(form))
        liste.hinweis = form->lNichtMarkierbar->text();
      for (const QString &text : suche) {
        form->esuche->setText(text);
        form->btnsuche->click();
        liste.gefunden << (form->liste->currentItem() != nullptr
                               ? form->liste->currentItem()->text()
                               : QString());
      }
      if (dabei)
        dabei(*form);
      if (!bild.empty())
        form->grab().save(QString::fromStdString(test::testOutputDir() + "/" + bild + ".png"));
      form->btnEndeJq4->click();
      return form->result();
    };
    window->eSpalte->SetValue(static_cast<uint8_t>(1));
    window->eZeile->SetValue(static_cast<uint8_t>(1));
    window->eAnzahl->SetValue(static_cast<int32_t>(1));
    window->btnDruck->click();
    onModal = nullptr;
    Ausdruck aus;
    const QStringList pdfs =
        queue != nullptr ? queue->dateien(1)
                         : dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    for (const QString &name : pdfs) {
      const QString pdf = queue != nullptr ? name : dokumente.filePath(name);
      const int seiten = test::pdfPageCount(pdf);
      for (int k = 0; k < seiten; ++k) {
        const QImage seite = test::renderPdfPage(pdf, k, 50);
        bool tinte = false;
        for (int y = 0; y < seite.height() && !tinte; ++y)
          for (int x = 0; x < seite.width() && !tinte; ++x)
            tinte = seite.pixel(x, y) != qRgb(255, 255, 255);
        aus.tinte = aus.tinte && tinte;
        if (k == 0 && !bild.empty())
          seite.save(QString::fromStdString(test::testOutputDir() + "/" + bild + "_seite1.png"));
      }
      aus.seiten += seiten;
      // The reader's text extraction leaks on a page without text: read only pages with ink.
      if (queue == nullptr && aus.tinte)
        aus.text += test::pdfTextWithoutSpace(pdf).toStdString();
      QFile::remove(pdf);
    }
    return aus;
  }

  // The current label prints with the printer, one job a run, and shows call and name.
  void druckerUndDesign(const QString &drucker) {
    lb::AktLabel->Druckername = platform::fromQString(drucker);
    lb::AktLabel->Einzel = 0;
    lb::StoreAktLabel();
    ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(kFelder));
    const std::string name = lb::AktLabel->Name.str();
    window->FillLabelListe(false);
    ASSERT_EQ(lb::AktLabel->Name.str(), name);
    ASSERT_EQ(platform::Printer().PrinterName(), drucker);
  }

  // How often the program asked whether to delete the data selection.
  int fragen() const {
    return static_cast<int>(std::count(texts.begin(), texts.end(), "Datenauswahl l\xF6schen?"));
  }

  // The logbook page run alone, from the list manager: B's file through the file dialog.
  std::function<int(QDialog &)> seite3AufB() {
    auto datei = dateiImDialog(dateiB);
    return [datei](QDialog &d) {
      if (auto *s = dynamic_cast<output::TLabelAssi3 *>(&d)) {
        s->SpeedButton1->click();
        return s->result();
      }
      return datei(d);
    };
  }

  std::string dateiA, dateiB, exportDatei;
};

// Each road from A's label with its QSOs listed to a label on B: the question once, and the
// answer's consequences through print, check list, marks, journal and print list.
TEST_F(ZweiLogbuecher, ALabelOfAnotherLogbookAsksAndMarksWhereEachPrintedQsoCameFrom) {
  ASSERT_NO_FATAL_FAILURE(einrichten());
  ASSERT_TRUE(exitCodes.empty()) << rs::ErrorCollector().DumpLines(false);
  const TestQueue queue("zl", tmp.path());
  const QString pdfDrucker = platform::Printers::PdfPrinterName();
  const auto seite3 = [](output::TLabelAssi3 &s) { s.SpeedButton1->click(); };

  struct Weg {
    const char *name;
    std::function<void()> gib; // makes a label on B current
    bool cups;                 // printed to the queue, else to the PDF printer
    bool loeschen;             // the answer to "Datenauswahl löschen?"
    bool spaeter = false;      // printed in a later run of the program
  } const wege[] = {
      {"Neu (Assistent), Etikettenblatt",
       [&] { assistent("NeuBlatt", false, seite3, dateiImDialog(dateiB)); }, false, false},
      {"Neu (Assistent), Karte",
       [&] { assistent("NeuKarte", true, seite3, dateiImDialog(dateiB)); }, true, false},
      {"Label-Befehl, neues Etikett",
       [&] { assistent("BefehlBlatt", false, seite3, dateiImDialog(dateiB), true); }, true, false},
      {"Label-Liste, Neu",
       [&] {
         labelListe(
             [&](output::TAuswahlLabel &m) {
               m.btnNeu->click();
               m.eGruppe->selectAll();
               tippe(m.eGruppe, "T");
               tippe(m.eName, "ListeNeu");
               m.btnEtikette->click();
               m.btnUebernahme->click();
               m.btnAendern->click();
               m.btnLBZuordnung->click();
             },
             seite3AufB());
       },
       false, false},
      {"Label-Liste, Importieren",
       [&] {
         controls::dialogHooks().chooseFile = [this](QWidget *, const controls::FileRequest &,
                                                     std::string &chosen) {
           chosen = exportDatei;
           return true;
         };
         labelListe([](output::TAuswahlLabel &m) { m.btnImportieren->click(); },
                    [](QDialog &) { return -1; });
       },
       false, false},
      {"Label-Liste, Logbuch des Labels geändert",
       [&] {
         waehle("WechselA");
         labelListe(
             [](output::TAuswahlLabel &m) {
               m.btnAendern->click();
               m.btnLBZuordnung->click();
             },
             seite3AufB());
       },
       false, false},
      {"Neu (Assistent), Ja", [&] { assistent("NeuJa", false, seite3, dateiImDialog(dateiB)); },
       false, true},
      {"Neu (Assistent), Etikettenblatt, in a later run",
       [&] { assistent("NeuSpaeter", false, seite3, dateiImDialog(dateiB)); }, false, false, true},
  };
  const Strings alleA = [&] {
    Strings calls;
    for (const std::string &m : marken(dateiA))
      calls.push_back(m.substr(0, m.find(':')));
    return calls;
  }();
  ASSERT_TRUE(exitCodes.empty()) << rs::ErrorCollector().DumpLines(false);
  bool ohneCups = false;
  for (const Weg &w : wege) {
    SCOPED_TRACE(w.name);
    if (w.cups && !queue.da) {
      ohneCups = true;
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(unbestaetigt(dateiA));
    ASSERT_NO_FATAL_FAILURE(unbestaetigt(dateiB));
    journal(true);
    waehle("GrossA");
    antworten.clear();
    ersteInDruckliste(8);
    const Strings gewaehlt = druckliste();
    ASSERT_EQ(gewaehlt.size(), 8u);
    ASSERT_TRUE(std::includes(alleA.begin(), alleA.end(), gewaehlt.begin(), gewaehlt.end()));
    ASSERT_EQ(window->qsoliste->count(), 8);

    antworten = {{"Datenauswahl l\xF6schen?", w.loeschen}};
    texts.clear();
    w.gib();
    EXPECT_EQ(fragen(), 1);
    ASSERT_EQ(lb::AktLabel->Logbuch.Datei.str(), dateiB);
    EXPECT_EQ(window->lAktLogbuchjq4->Caption(),
              QStringLiteral("Datendatei: ") + QString::fromStdString(dateiB));
    const Strings liste = w.loeschen ? Strings{} : gewaehlt;
    EXPECT_EQ(druckliste(), liste);
    EXPECT_EQ(window->lanzqsojq4->Caption(),
              QStringLiteral("Auszudruckende Datens\u00E4tze: %1").arg(liste.size()));
    ASSERT_NO_FATAL_FAILURE(druckerUndDesign(w.cups ? queue.name : pdfDrucker));
    if (w.spaeter) {
      // The answer stands: the next run lists the same QSOs without asking again.
      const std::string name = lb::AktLabel->Name.str();
      quit();
      start();
      waehle(name);
      EXPECT_EQ(druckliste(), liste);
    }
    EXPECT_EQ(fragen(), 1) << "asked once";

    const std::vector<QStringList> werte = gridWerte();
    Checkliste cl;
    const bool karte = !rs::TrimStr(lb::AktLabel->Kartenformat.view()).empty();
    const Ausdruck aus = drucke(cl, w.cups ? &queue : nullptr, {"qa0", "Anna0"}, nullptr,
                                std::string("zweilogbuecher_") + lb::AktLabel->Name.str());
    // A card a QSO, a sheet of 24 labels for all of them; with nothing listed one sheet of
    // empty labels.
    EXPECT_EQ(aus.seiten, karte ? static_cast<int>(liste.size()) : 1);
    EXPECT_EQ(aus.tinte, !liste.empty());
    if (!w.cups) {
      for (const std::string &c : alleA)
        EXPECT_EQ(aus.text.find(c) != std::string::npos,
                  std::find(liste.begin(), liste.end(), c) != liste.end())
            << c << " in " << aus.text;
      EXPECT_EQ(aus.text.find("QB"), std::string::npos) << aus.text;
    }

    // The check list: every printed QSO, its values only, each to be marked.
    EXPECT_EQ(cl.gezeigt, !liste.empty());
    ASSERT_EQ(cl.zeilen.size(), liste.size());
    ASSERT_EQ(werte.size(), liste.size());
    for (int i = 0; i < cl.zeilen.size(); ++i) {
      const QString nummer = QString::number(i + 1) + ")";
      const QString &z = cl.zeilen[i];
      ASSERT_TRUE(z.startsWith(nummer)) << z.toStdString();
      EXPECT_EQ(z.mid(nummer.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts), werte[i])
          << z.toStdString();
      EXPECT_TRUE(std::all_of(z.begin(), z.end(), [](QChar c) { return c.isPrint(); }))
          << z.toStdString();
      EXPECT_FALSE(cl.grau[i]);
      EXPECT_TRUE(cl.abgehakt[i]);
    }
    EXPECT_TRUE(cl.hinweis.isEmpty()) << cl.hinweis.toStdString();
    if (!liste.empty()) {
      // The search finds what the lines show.
      ASSERT_EQ(cl.gefunden.size(), 2);
      EXPECT_TRUE(cl.gefunden[0].contains(QStringLiteral("QA0"))) << cl.gefunden[0].toStdString();
      EXPECT_TRUE(cl.gefunden[1].contains(QStringLiteral("Anna0"))) << cl.gefunden[1].toStdString();
    }

    // Marked in A, where the printed QSOs came from; B keeps its own, the one A holds too.
    const std::set<std::string> gedruckt(liste.begin(), liste.end());
    EXPECT_EQ(marken(dateiA), erwartet(dateiA, gedruckt));
    EXPECT_EQ(marken(dateiB), erwartet(dateiB, {}));
    EXPECT_EQ(journal(), liste);
    EXPECT_EQ(druckliste(), Strings{});
    EXPECT_EQ(window->qsoliste->count(), 0);
  }
  if (ohneCups)
    GTEST_SKIP() << "the rows on a cups-pdf queue did not run: no CUPS queue of the test's own "
                    "can be added here (needs the scheduler, the cups-pdf backend and root)";
}

// After "Nein", with B's label printing A's QSOs: a QSO whose logbook cannot be opened, that
// its logbook no longer holds, or that both logbooks of the list hold, is grey in the check list,
// and the note above it says so before OK; ticked it leaves the print list unmarked, unticked it
// stays. Every other QSO is marked in its own logbook.
TEST_F(ZweiLogbuecher, TheCheckListSaysBeforeOkWhichQsosCannotBeMarkedAndWhy) {
  ASSERT_NO_FATAL_FAILURE(einrichten());
  const auto verschiebe = [](const std::string &von, const std::string &nach) {
    for (const char *endung : {".DAT", ".IX"})
      std::filesystem::rename(ohneEndung(von) + endung, ohneEndung(nach) + endung);
  };
  const std::string weg = tmp.path() + "/a/WEG.DAT";
  struct Fall {
    const char *name;
    std::function<void()> davor; // after the label switch, before the print
    std::function<void()> danach;
    Strings grau;      // the lines that cannot be marked
    const char *grund; // the reason the note gives, with the logbook's file
    std::string datei;
    Strings abwaehlen; // unticked before OK
    Strings markiertA, markiertB, bleibt;
  } const faelle[] = {
      {"A cannot be opened",
       [&] { verschiebe(dateiA, weg); },
       [&] { verschiebe(weg, dateiA); },
       {"QA01", "QA02", "QA03", "QA04"},
       "l\u00E4sst sich nicht \u00F6ffnen",
       dateiA,
       {"QA04"},
       {},
       {},
       {"QA04"}},
      {"A no longer holds one",
       [&] {
         const std::unique_ptr<rs::TIFDFile> f = geschwisterDatei(dateiA, false);
         ASSERT_TRUE(f);
         for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
           if (std::string(reinterpret_cast<const char *>(f->Buffer + 5), f->Buffer[4]) == "QA02") {
             f->DeleteRecord(0);
             break;
           }
         rs::IfdErrorClass = 0;
       },
       [&] {
         const std::unique_ptr<rs::TIFDFile> f = geschwisterDatei(dateiA, false);
         ASSERT_TRUE(f);
         f->ClearRecord();
         lb::testing::putStr(f->Buffer, 4, "QA02");
         lb::testing::putLong(f->Buffer, 40, rs::DMYToDate(2, 3, 2024));
         lb::testing::putLong(f->Buffer, 44, 10 * 3600 + 10 * 60);
         lb::testing::putStr(f->Buffer, 71, "SSB");
         lb::testing::putStr(f->Buffer, 100, "Anna02");
         f->Buffer[kQslSentByte] = 'N';
         f->AddRecord();
       },
       {"QA02"},
       "nicht (mehr) vorhanden",
       dateiA,
       {"QA02"},
       {"QA01", "QA03", "QA04"},
       {},
       {"QA02"}},
      {"A and B hold one, B's own QSOs added",
       [&] {
         datenauswahl([](Tauswahlqso &w) {
           for (int i = 0; i < 5; ++i)
             w.btnLinksRechts->click();
         });
       },
       nullptr,
       {"QA03"},
       "in mehreren Logb\u00FCchern vorhanden",
       dateiB,
       {},
       {"QA01", "QA02", "QA04"},
       {"QB01", "QB02", "QB03", "QB04"},
       {}},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.name);
    ASSERT_NO_FATAL_FAILURE(unbestaetigt(dateiA));
    ASSERT_NO_FATAL_FAILURE(unbestaetigt(dateiB));
    journal(true);
    waehle("GrossA");
    antworten.clear();
    ersteInDruckliste(4);
    ASSERT_EQ(druckliste(), (Strings{"QA01", "QA02", "QA03", "QA04"}));
    antworten = {{"Datenauswahl l\xF6schen?", false}};
    texts.clear();
    onModal = [this](QDialog &d) { return nachText(d); };
    waehle("VorlageB");
    onModal = nullptr;
    EXPECT_EQ(fragen(), 1);
    f.davor();
    const Strings gedruckt = druckliste();

    Checkliste cl;
    const Ausdruck aus = drucke(
        cl, nullptr, {},
        [&f](output::Tlistegedrucktform &form) {
          for (int i = 0; i < form.liste->count(); ++i)
            for (const std::string &c : f.abwaehlen)
              if (form.liste->item(i)->text().contains(QString::fromStdString(c)))
                form.liste->item(i)->setCheckState(Qt::Unchecked);
        },
        std::string("zweilogbuecher_nicht_markierbar_") + std::to_string(&f - faelle));
    if (f.danach)
      f.danach();
    for (const std::string &c : gedruckt)
      EXPECT_NE(aus.text.find(c), std::string::npos) << c << " in " << aus.text;
    ASSERT_EQ(cl.zeilen.size(), static_cast<qsizetype>(gedruckt.size()));
    Strings grau;
    for (int i = 0; i < cl.zeilen.size(); ++i)
      if (cl.grau[i])
        grau.push_back(cl.zeilen[i].mid(cl.zeilen[i].indexOf(')') + 1, 4).toStdString());
    EXPECT_EQ(grau, f.grau);
    // The note names how many and why, with the logbook's file.
    EXPECT_TRUE(cl.hinweis.startsWith(
        QStringLiteral("Bei %1 der gedruckten QSOs (grau) kann QSL sent nicht gesetzt werden:")
            .arg(f.grau.size())))
        << cl.hinweis.toStdString();
    EXPECT_TRUE(cl.hinweis.contains(QString::fromUtf8(f.grund))) << cl.hinweis.toStdString();
    EXPECT_TRUE(cl.hinweis.contains(QString::fromStdString(f.datei))) << cl.hinweis.toStdString();

    EXPECT_EQ(marken(dateiA), erwartet(dateiA, {f.markiertA.begin(), f.markiertA.end()}));
    EXPECT_EQ(marken(dateiB), erwartet(dateiB, {f.markiertB.begin(), f.markiertB.end()}));
    EXPECT_EQ(journal(), gedruckt);
    EXPECT_EQ(druckliste(), f.bleibt);
    // What stays is proposed again, and listed.
    EXPECT_EQ(window->qsoliste->count(), static_cast<int>(f.bleibt.size()));
    ersteInDruckliste(0);
  }
}

// The sibling program's newer logbook (kind 9), whose QSOs hold no end time: its label prints
// none, and the check list shows none (no "00:00"), each line with its QSO's values only.
TEST_F(ZweiLogbuecher, TheCheckListShowsNoEndTimeTheLogbookDoesNotHold) {
  start();
  ASSERT_NO_FATAL_FAILURE(geschwisterprogramm({"ZZ1", "ZZ2"}));
  labelMitDesign(
      "Neuer",
      [](lb::TLogbuchDefRec &d) {
        d.Art = lb::laZentrellaLogbuch;
        d.Programm = "ZENTRELLA4";
        d.Datei = lb::ZentrellaVerzeichnis + "/Logbuecher/LB400001.DAT";
        import::SetDatenbankFeldmap(d);
      },
      0);
  // Call, start and end time under a time mask.
  ASSERT_NO_FATAL_FAILURE(
      test::GestalteLabelMitPlatzhaltern({{lb::lfCall, 3, 3, 60, 9},
                                          {lb::lfTimeOn, 3, 11, 60, 17, "hh:mm"},
                                          {lb::lfTimeOff, 3, 19, 60, 25, "hh:mm"}}));
  window->FillLabelListe(false);
  waehle("Neuer");
  // Every QSO of the log list marked and taken.
  datenauswahl([](Tauswahlqso &w) {
    w.btnZuruecksetzenjq4->click();
    w.btnCheckallejq4links->click();
    w.btnLinksRechts->click();
  });
  ASSERT_EQ(window->qsoliste->count(), 2);
  Checkliste cl;
  const Ausdruck aus = drucke(cl, nullptr, {}, nullptr, "zweilogbuecher_ohne_endzeit");
  for (const char *c : {"ZZ1", "ZZ2", "10:00"})
    EXPECT_NE(aus.text.find(c), std::string::npos) << c << " in " << aus.text;
  EXPECT_EQ(aus.text.find("00:00"), std::string::npos) << aus.text;
  ASSERT_EQ(cl.zeilen.size(), 2);
  const char *const calls[] = {"ZZ1", "ZZ2"};
  const char *const daten[] = {"01.03.2024", "02.03.2024"};
  for (int i = 0; i < 2; ++i) {
    const QString &z = cl.zeilen[i];
    EXPECT_TRUE(z.startsWith(QString::number(i + 1) + ")" + calls[i] + " ")) << z.toStdString();
    for (const char *wert : {daten[i], "10:00", "Q9"})
      EXPECT_TRUE(z.contains(QString::fromLatin1(wert))) << wert << ": " << z.toStdString();
    EXPECT_FALSE(z.contains(QStringLiteral("00:00"))) << z.toStdString();
    EXPECT_FALSE(z.contains(QLatin1Char('['))) << z.toStdString();
    EXPECT_TRUE(std::all_of(z.begin(), z.end(), [](QChar c) { return c.isPrint(); }))
        << z.toStdString();
  }
  EXPECT_TRUE(cl.hinweis.isEmpty()) << cl.hinweis.toStdString();
}

// Every line that names a QSO shows its call whole, in the sibling's older logbook (binary
// records) and in its newer one: a call of more than 8 characters is not cut, two calls that
// differ after the eighth give two lines, the search for a whole call finds its line, and a
// shorter call still fills the call's column of 8. Each line shows the end time as the label
// prints it: the newer logbook's QSOs hold none and show none; the older logbook's records hold
// seconds, where 0 is midnight as well as what that program leaves in a QSO without one, so
// its 0 shows and prints "00:00", and no time (-1) a blank time. The main window's list and
// grid show the same values, in every order of the print list.
TEST_F(ZweiLogbuecher, EveryLineShowsTheWholeCallAndTheEndTimeAsTheLabelPrintsIt) {
  start();
  struct Qso {
    const char *call;
    int32_t ende;      // seconds in the older logbook (the newer holds none)
    const char *zeigt; // the end time the older logbook's line shows and its label prints
  };
  const std::vector<Qso> qsos = {{"QQ0AA0000", 0, "00:00"},
                                 {"OE/DL1ABC", 10 * 3600 + 30 * 60, "10:30"},
                                 {"OE/DL1ABD", -1, "  :  "},
                                 {"QQ1A", 0, "00:00"},
                                 {"DL1QQ7XYZA", 23 * 3600 + 59 * 60, "23:59"}};
  struct Fall {
    const char *was;
    bool neuer; // the newer logbook (kind 9): its QSOs hold no end time
  } const faelle[] = {{"older logbook (binary records)", false}, {"newer logbook (kind 9)", true}};
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    if (f.neuer) {
      std::vector<std::string> calls;
      for (const Qso &q : qsos)
        calls.push_back(q.call);
      ASSERT_NO_FATAL_FAILURE(geschwisterprogramm(calls));
      labelMitDesign(
          "Neuer",
          [](lb::TLogbuchDefRec &d) {
            d.Art = lb::laZentrellaLogbuch;
            d.Programm = "ZENTRELLA4";
            d.Datei = lb::ZentrellaVerzeichnis + "/Logbuecher/LB400001.DAT";
            import::SetDatenbankFeldmap(d);
          },
          0);
      ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(
          {{lb::lfCall, 3, 3, 60, 9}, {lb::lfTimeOff, 3, 11, 60, 17, "hh:mm"}}));
    } else {
      std::vector<GeschwisterQso> log;
      int tag = 1;
      for (const Qso &q : qsos)
        log.push_back({q.call, tag++, 9, 0, "Ute", q.ende});
      const std::string datei = tmp.path() + "/alt/LB990001.DAT";
      ASSERT_NO_FATAL_FAILURE(geschwisterLogbuch(datei, log));
      aufGeschwister("Aelter", datei);
      // Call and end time (column 11) under a time mask.
      ASSERT_NO_FATAL_FAILURE(
          test::GestalteLabelMitPlatzhaltern({{1, 3, 3, 60, 9}, {11, 3, 11, 60, 17, "hh:mm"}}));
    }
    window->FillLabelListe(false);
    waehle(f.neuer ? "Neuer" : "Aelter");
    datenauswahl([](Tauswahlqso &w) {
      w.btnZuruecksetzenjq4->click();
      w.btnCheckallejq4links->click();
      w.btnLinksRechts->click();
    });
    ASSERT_EQ(window->qsoliste->count(), static_cast<int>(qsos.size()));
    const std::vector<QStringList> werte = gridWerte();
    // In every order the user picks for the print list, the main window's list and grid show
    // the same QSOs with the same values, each entry its grid row's.
    const auto alsText = [](const std::vector<QStringList> &v, bool sortieren) {
      Strings out;
      for (const QStringList &w : v)
        out.push_back(w.join(QLatin1Char('|')).toStdString());
      if (sortieren)
        std::sort(out.begin(), out.end());
      return out;
    };
    ASSERT_GE(window->eSortierung->count(), 4);
    for (int k = window->eSortierung->count() - 1; k >= 0; --k) {
      SCOPED_TRACE(window->eSortierung->itemText(k).toStdString());
      window->eSortierung->setCurrentIndex(k);
      emit window->eSortierung->activated(k);
      const std::vector<QStringList> jetzt = gridWerte();
      EXPECT_EQ(alsText(jetzt, true), alsText(werte, true));
      std::vector<QStringList> liste;
      for (int i = 0; i < window->qsoliste->count(); ++i) {
        const QString eintrag = window->qsoliste->item(i)->text();
        liste.push_back(eintrag.mid(eintrag.indexOf(QLatin1Char(')')) + 1)
                            .section(QLatin1Char('['), 0, 0)
                            .split(QLatin1Char(' '), Qt::SkipEmptyParts));
      }
      EXPECT_EQ(alsText(liste, false), alsText(jetzt, false));
    }
    window->qsogrid->grab().save(QString::fromStdString(
        test::testOutputDir() + (f.neuer ? "/liste_neuer.png" : "/liste_aelter.png")));
    Checkliste cl;
    const Ausdruck aus =
        drucke(cl, nullptr, {QStringLiteral("OE/DL1ABD"), QStringLiteral("QQ0AA0000")}, nullptr,
               f.neuer ? "ganze_calls_neuer" : "ganze_calls_aelter");
    ASSERT_EQ(cl.zeilen.size(), static_cast<qsizetype>(qsos.size()));
    // The newer logbook's labels print no end time; the older's print each QSO's.
    if (f.neuer) {
      EXPECT_EQ(aus.text.find(':'), std::string::npos) << aus.text;
    }
    for (const Qso &q : qsos) {
      SCOPED_TRACE(q.call);
      const QString call = QString::fromLatin1(q.call);
      EXPECT_NE(aus.text.find(q.call), std::string::npos) << aus.text;
      if (!f.neuer) {
        std::string gedruckt = std::string(q.call) + q.zeigt;
        std::erase(gedruckt, ' ');
        EXPECT_NE(aus.text.find(gedruckt), std::string::npos) << aus.text;
      }
      int zeilen = 0;
      for (int i = 0; i < cl.zeilen.size(); ++i) {
        const QString nummer = QString::number(i + 1) + ")";
        const QString &z = cl.zeilen[i];
        if (!z.startsWith(nummer + call + QLatin1Char(' ')))
          continue;
        ++zeilen;
        // The call's column is 8 wide and then a blank, or as wide as a longer call.
        EXPECT_TRUE(z.startsWith(nummer + call.leftJustified(8) + QLatin1Char(' ')))
            << z.toStdString();
        // The line shows what the main window's grid shows of the QSO.
        const QStringList teile = z.mid(nummer.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        EXPECT_NE(std::find(werte.begin(), werte.end(), teile), werte.end()) << z.toStdString();
        if (f.neuer) {
          EXPECT_FALSE(z.contains(QStringLiteral("00:00"))) << z.toStdString();
        } else {
          // The start time and the end time, each a column of its own.
          EXPECT_TRUE(z.contains(QStringLiteral(" 09:00 "))) << z.toStdString();
          EXPECT_EQ(z.count(QLatin1Char(':')), 2) << z.toStdString();
          EXPECT_TRUE(z.contains(QLatin1Char(' ') + QLatin1String(q.zeigt) + QLatin1Char(' ')))
              << z.toStdString();
        }
      }
      EXPECT_EQ(zeilen, 1) << "one line starts with the whole call";
    }
    // The search finds the whole call, each in its own line.
    ASSERT_EQ(cl.gefunden.size(), 2);
    EXPECT_TRUE(cl.gefunden[0].contains(QStringLiteral("OE/DL1ABD ")))
        << cl.gefunden[0].toStdString();
    EXPECT_TRUE(cl.gefunden[1].contains(QStringLiteral("QQ0AA0000 ")))
        << cl.gefunden[1].toStdString();
  }
}

class ZweiLogbuecherKill : public ZweiLogbuecher, public ::testing::WithParamInterface<Teil> {};

// Labels LA (logbook la) and LBIG (logbook lbig), the print list filled from LBIG and printed
// to the PDF printer with a question after every page, the program killed at each point of the
// run (or before it printed), in the data folder's first session and after a normal end with
// LA current. The next two starts ask nothing about the print list, also once the message loop
// gave the label list its focus: the label the run began with is current again, listed with the
// print list whole. A label of the other logbook then asks as ever, and "Nein" keeps the list.
// Killed before any run, the label last chosen, whose QSOs the list holds, is current as well.
TEST_P(ZweiLogbuecherKill, AfterAKilledRunTheNextStartListsTheRunsLabelAndAsksNothingBefore) {
  start();
  const std::string la = tmp.path() + "/la/LB990001.DAT";
  const std::string lbig = tmp.path() + "/lbig/LB990001.DAT";
  Strings alleBig;
  {
    std::vector<GeschwisterQso> a, b;
    for (int i = 1; i <= 3; ++i)
      a.push_back({"QA" + zwei(i), i});
    for (int i = 1; i <= 30; ++i) {
      b.push_back({"QB" + zwei(i), 1 + i % 28, 8 + i % 12});
      alleBig.push_back(b.back().call);
    }
    ASSERT_NO_FATAL_FAILURE(geschwisterLogbuch(la, a));
    ASSERT_NO_FATAL_FAILURE(geschwisterLogbuch(lbig, b));
  }
  enum class Punkt { VorDemDruck, BeimZeichnen, BeiDerFrage, BeimJournal, InDerCheckliste };
  struct Fall {
    const char *was;
    Punkt punkt;
    bool ersteSitzung; // no normal end since the labels were made; else LA current at the last
  } const faelle[] = {
      {"before the print, the list filled; first session", Punkt::VorDemDruck, true},
      {"while page 1 is drawn; first session", Punkt::BeimZeichnen, true},
      {"at the question after page 1; first session", Punkt::BeiDerFrage, true},
      {"during the journal write; first session", Punkt::BeimJournal, true},
      {"at the check list; first session", Punkt::InDerCheckliste, true},
      {"at the question after page 1; LA current at the last end", Punkt::BeiDerFrage, false},
      {"at the check list; LA current at the last end", Punkt::InDerCheckliste, false},
  };
  // The questions are answered "Nein": a question that should not come must not empty the list
  // the later steps look at.
  const auto nein = [this](QDialog &d) {
    if (auto *frage = dynamic_cast<output::TFragewiederholung *>(&d); frage != nullptr)
      return 7; // on with the next page
    return nachText(d);
  };
  const auto labelsUndListe = [&] {
    aufGeschwister("LA", la);
    aufGeschwister("LBIG", lbig);
    // A question after every page: the 30 QSOs fill two sheets of 24.
    lb::AktLabel->Einzel = 1;
    lb::StoreAktLabel();
    window->FillLabelListe(false);
    waehle("LBIG");
    datenauswahl([](Tauswahlqso &w) {
      w.btnZuruecksetzenjq4->click();
      w.btnCheckallejq4links->click();
      w.btnLinksRechts->click();
    });
    ASSERT_EQ(window->qsoliste->count(), 30);
  };
  // The data folder after a normal end with LA current, made once for the rows that begin there.
  std::string zweiteSitzung;
  for (const int nr : GetParam().zeilen(static_cast<int>(std::size(faelle)))) {
    const Fall &f = faelle[nr - 1];
    SCOPED_TRACE(f.was);
    // A data folder of its own, made anew at the next start as at a user's first start.
    quit();
    std::filesystem::remove_all(home);
    home = MakeHome(tmp.path());
    antworten = {{"Datenauswahl l\xF6schen?", false}};
    if (!f.ersteSitzung && zweiteSitzung.empty()) {
      start();
      ASSERT_NO_FATAL_FAILURE(labelsUndListe());
      onModal = nein;
      waehle("LA");
      onModal = nullptr;
      zweiteSitzung = halteStandFest("zweite-sitzung");
    } else if (!f.ersteSitzung) {
      zurueckZum(zweiteSitzung);
    }
    ASSERT_NO_FATAL_FAILURE(ImKind([&] {
      start();
      onModal = nein;
      if (f.ersteSitzung)
        labelsUndListe();
      else
        waehle("LBIG");
      if (f.punkt == Punkt::VorDemDruck)
        ::kill(::getpid(), SIGKILL);
      if (f.punkt == Punkt::BeimZeichnen) {
        output::DruckausgabeHooks &hooks = output::druckausgabeHooks();
        // The run's own progress step after a drawn page is the point "while drawing".
        hooks.Fortschritt = [](int) { ::kill(::getpid(), SIGKILL); };
      }
      // The seam is the only way to stop the process between two entries of the journal write.
      if (f.punkt == Punkt::BeimJournal)
        output::druckvorschauHooks().JournalEintrag = [](std::size_t eingetragen) {
          if (eingetragen == 5)
            ::kill(::getpid(), SIGKILL);
        };
      onModal = [&](QDialog &d) {
        if (dynamic_cast<output::TFragewiederholung *>(&d) != nullptr &&
            f.punkt == Punkt::BeiDerFrage)
          ::kill(::getpid(), SIGKILL);
        if (dynamic_cast<output::Tlistegedrucktform *>(&d) != nullptr)
          ::kill(::getpid(), SIGKILL);
        return nein(d);
      };
      window->eSpalte->SetValue(static_cast<uint8_t>(1));
      window->eZeile->SetValue(static_cast<uint8_t>(1));
      window->eAnzahl->SetValue(static_cast<int32_t>(1));
      window->btnDruck->click();
    }));

    for (const char *lauf : {"the next start", "the start after it"}) {
      SCOPED_TRACE(lauf);
      quit();
      texts.clear();
      onModal = nein;
      start();
      ASSERT_FALSE(window->Closed());
      ASSERT_NO_FATAL_FAILURE(ersteSchritte());
      EXPECT_EQ(fragen(), 0);
      const bool zuerst = std::string(lauf) == "the next start";
      // The label the run began with (before any run: the label chosen last), listed with the
      // print list whole.
      ASSERT_NE(window->ListViewLabel->currentItem(), nullptr);
      EXPECT_TRUE(window->ListViewLabel->currentItem()->text().startsWith(QStringLiteral("LBIG [")))
          << window->ListViewLabel->currentItem()->text().toStdString();
      EXPECT_EQ(lb::AktLabel->Name.str(), "LBIG");
      EXPECT_EQ(window->lAktLogbuchjq4->Caption(),
                QStringLiteral("Datendatei: ") + QString::fromStdString(lbig));
      EXPECT_EQ(window->qsoliste->count(), 30);
      EXPECT_EQ(druckliste(), alleBig);
      if (!zuerst) {
        // The other logbook's label asks as ever; "Nein" keeps the list.
        waehle("LA");
        EXPECT_EQ(fragen(), 1);
        EXPECT_EQ(druckliste(), alleBig);
      }
      onModal = nullptr;
    }
  }
}

// The table's rows in parts, each a test of its own, so that the shards even out; the rows that
// begin after a normal end are in one part, which makes their data folder once.
INSTANTIATE_TEST_SUITE_P(Teile, ZweiLogbuecherKill,
                         ::testing::Values(Teil{1, 4}, Teil{2, 4}, Teil{3, 4}, Teil{4, 4}),
                         [](const auto &w) { return w.param.name(); });

// LA current at the last normal end; the next run chooses LBIG and puts its QSOs in the print
// list, and the program is killed before anything is printed. The next start lists LBIG, the
// label the list was filled for, with its QSOs, and asks nothing; nor does the start after it.
// LA is never listed with LBIG's QSOs unasked: choosing it asks, and "Ja" empties the list. A
// kill while the choice of LBIG asks about LA's list leaves LA current with its list: the
// answer never came.
TEST_F(ZweiLogbuecher, AKillOutsideARunListsTheQsosUnderTheLabelTheyWereChosenFor) {
  start();
  const std::string la = tmp.path() + "/la/LB990001.DAT";
  const std::string lbig = tmp.path() + "/lbig/LB990001.DAT";
  Strings alleA, alleBig;
  {
    std::vector<GeschwisterQso> a, b;
    for (int i = 1; i <= 3; ++i) {
      a.push_back({"QA" + zwei(i), i});
      alleA.push_back(a.back().call);
    }
    for (int i = 1; i <= 5; ++i) {
      b.push_back({"QB" + zwei(i), i, 10 + i});
      alleBig.push_back(b.back().call);
    }
    ASSERT_NO_FATAL_FAILURE(geschwisterLogbuch(la, a));
    ASSERT_NO_FATAL_FAILURE(geschwisterLogbuch(lbig, b));
  }
  const auto alle = [](Tauswahlqso &w) {
    w.btnZuruecksetzenjq4->click();
    w.btnCheckallejq4links->click();
    w.btnLinksRechts->click();
  };
  struct Fall {
    const char *was;
    bool listeA;          // LA's QSOs are in the print list at the last normal end
    bool beiDerFrage;     // killed while the choice of LBIG asks about the list
    const char *aktuell;  // the label current at the next two starts
    const Strings *liste; // its print list
  } const faelle[] = {
      {"LBIG's QSOs chosen, killed before the print", false, false, "LBIG", &alleBig},
      {"LA's QSOs in the list, LBIG chosen, asked, \"Ja\", LBIG's QSOs chosen, killed", true, false,
       "LBIG", &alleBig},
      {"LA's QSOs in the list, killed while choosing LBIG asks", true, true, "LA", &alleA},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    // A data folder of its own, made anew at the next start as at a user's first start.
    quit();
    std::filesystem::remove_all(home);
    home = MakeHome(tmp.path());
    start();
    aufGeschwister("LA", la);
    ASSERT_NO_FATAL_FAILURE(druckerUndDesign(platform::Printers::PdfPrinterName()));
    aufGeschwister("LBIG", lbig);
    ASSERT_NO_FATAL_FAILURE(druckerUndDesign(platform::Printers::PdfPrinterName()));
    waehle("LA");
    if (f.listeA)
      datenauswahl(alle);
    ASSERT_EQ(window->qsoliste->count(), f.listeA ? 3 : 0);
    quit();
    ASSERT_NO_FATAL_FAILURE(ImKind([&] {
      start();
      antworten = {{"Datenauswahl l\xF6schen?", true}};
      if (f.beiDerFrage)
        onModal = [](QDialog &d) {
          if (dynamic_cast<controls::Tjaneinfrage *>(&d) != nullptr)
            ::kill(::getpid(), SIGKILL);
          return -1;
        };
      waehle("LBIG");
      datenauswahl(alle);
      ::kill(::getpid(), SIGKILL);
    }));
    for (const char *lauf : {"the next start", "the start after it"}) {
      SCOPED_TRACE(lauf);
      quit();
      texts.clear();
      antworten = {{"Datenauswahl l\xF6schen?", false}};
      start();
      ASSERT_FALSE(window->Closed());
      ASSERT_NO_FATAL_FAILURE(ersteSchritte());
      EXPECT_EQ(texts, Strings{});
      ASSERT_NE(window->ListViewLabel->currentItem(), nullptr);
      EXPECT_TRUE(window->ListViewLabel->currentItem()->text().startsWith(
          QString::fromLatin1(f.aktuell) + QStringLiteral(" [")))
          << window->ListViewLabel->currentItem()->text().toStdString();
      EXPECT_EQ(lb::AktLabel->Name.str(), f.aktuell);
      EXPECT_EQ(window->qsoliste->count(), int(f.liste->size()));
      EXPECT_EQ(druckliste(), *f.liste);
    }
    // The other label asks about the list; "Ja" empties it.
    antworten = {{"Datenauswahl l\xF6schen?", true}};
    texts.clear();
    waehle(std::string(f.aktuell) == "LA" ? "LBIG" : "LA");
    EXPECT_EQ(fragen(), 1);
    EXPECT_EQ(druckliste(), Strings{});
    EXPECT_EQ(window->qsoliste->count(), 0);
  }
}

} // namespace
} // namespace quivel::shell::testing
