// The own data files, the print list and the embedded lists as a user meets them in the started
// program: a new input form gets its fields in the designer, its records are entered through
// the entry form, printed through "Datenauswahl" and through the server mode; the print list
// knows a QSO by what identifies it across a new reading; every embedded list outlives the files
// opened anew by a backup, a restore and the import from the previous version.

#include "cups_queue.h"
#include "cups_zwischenstelle.h"
#include "eigenedaten_fixture.h"
#include "kind_prozess.h"
#include "output/druckausgabe.h"
#include "shell/auswoptionen.h"

#include <QGridLayout>
#include <QLabel>

#include <numeric>
#include <utility>

namespace quivel::shell::testing {
namespace {

// From an empty home: a form with three fields, records entered through the entry form, a label
// on its data file, "Datenauswahl", the print button: the PDF holds the entered values.
TEST_F(EigeneDatenProgramm, ANewFormsRecordsAreChosenAndPrinted) {
  start();
  neuesFormular("Adressen", {"Call", "Name", "Ort"});
  datenliste();
  neuerDatensatz({"QQ1AAA", "Anna", "Aachen"});
  neuerDatensatz({"QQ2BBB", "Bernd", "Bonn"});
  neuerDatensatz({"QQ3CCC", "Clara", "Celle"});
  window->btnQVDatsEndejq3Click();

  datendateiLabel("Adressetikett", 3);
  waehle("Adressetikett");
  texts.clear();
  onModal = [](QDialog &d) {
    auto *w = qobject_cast<Tauswahlqso *>(&d);
    if (w == nullptr)
      return -1;
    for (int i = 0; i < 3; ++i)
      w->btnLinksRechts->click();
    return 1;
  };
  menu("MenueDatenauswahl");
  onModal = nullptr;
  EXPECT_EQ(std::find(texts.begin(), texts.end(), kDatendateiNichtGefunden), texts.end());
  EXPECT_EQ(ersteWerte(lb::lsAuswahl), (std::vector<std::string>{"QQ1AAA", "QQ2BBB", "QQ3CCC"}));

  const std::string pdf = druckeNachPdf();
  for (const char *wert : {"QQ1AAA", "Anna", "Aachen", "QQ2BBB", "Bonn", "Clara", "Celle"})
    EXPECT_NE(pdf.find(wert), std::string::npos) << wert << " in " << pdf;
}

// Letters typed into the entry form print as typed, also those the DOS letter map would change
// (á, š, ž, Ž, „ and ”). A letter the program's character set lacks ("ň") is named before the
// record is stored: "Nein" leaves it unstored, "Ja" stores it with "?" in its place.
TEST_F(EigeneDatenProgramm, LettersPrintAsTypedAndTheEntryFormNamesThoseItCannotStore) {
  auto utf8 = [](const std::string &cp1252) { return platform::toQString(cp1252).toStdString(); };
  const std::string name = "Tom\xe1\x9a M\xe1laga \x84QSO\x94", ort = "\x8eilina Bj\xf8rn Stra\xdf"
                                                                      "e";
  const std::string zweiter = "Jos\xe9 Mu\xf1oz \x9e";
  start();
  neuesFormular("Adressen", {"Call", "Name", "Ort"});
  datenliste();
  texts.clear();
  neuerDatensatz({"QQ1AAA", utf8(name), utf8(ort)});
  EXPECT_TRUE(texts.empty()) << texts.front();
  // The question names the letter itself, not its code, in the singular for one.
  const QString frage =
      QStringLiteral("1 Zeichen der Eingabe gibt es im Zeichensatz des Programms nicht; es wird "
                     "durch \"?\" ersetzt: \u0148. Trotzdem speichern?");
  for (const bool ja : {false, true}) {
    answers = {ja};
    unicodeTexts.clear();
    neuerDatensatz({"QQ2BBB", utf8(zweiter), "Plze\xc5\x88"});
    EXPECT_EQ(unicodeTexts, std::vector<QString>{frage});
  }
  window->btnQVDatsEndejq3Click();

  datendateiLabel("Adressetikett", 3);
  waehle("Adressetikett");
  ersteInDruckliste(3);
  // "Nein" stored nothing.
  EXPECT_EQ(ersteWerte(lb::lsAuswahl), (std::vector<std::string>{"QQ1AAA", "QQ2BBB"}));
  // The fixture's PDF text keeps every printed letter.
  const std::string gedruckt = druckeNachPdf();
  for (const std::string &wert : {name, ort, zweiter, std::string("Plze?")}) {
    QString w = platform::toQString(wert);
    w.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_NE(gedruckt.find(w.toStdString()), std::string::npos)
        << utf8(wert) << " in " << gedruckt;
  }
}

// The logbook file rewritten after the first choice and read anew ("Logbuchdaten
// aktualisieren?" yes): ">" from the top copies the QSOs not yet chosen and refuses those
// already in the print list; a condition run afterwards adds each missing QSO once.
TEST_F(EigeneDatenProgramm, ThePrintListKnowsAQsoAcrossANewReading) {
  start();
  const std::vector<std::string> abc = {"QQ1AAA", "QQ2BBB", "QQ3CCC"};
  struct Fall {
    const char *name;
    int vorher;                     // ">" presses before the rewrite
    std::vector<std::string> neu;   // the logbook afterwards
    int danach;                     // ">" presses after the new reading
    std::vector<std::string> liste; // the print list then
  } const faelle[] = {
      {"vorn", 1, {"QQ0NEW", "QQ1AAA", "QQ2BBB", "QQ3CCC"}, 2, {"QQ1AAA", "QQ0NEW"}},
      {"geloescht", 2, {"QQ2BBB", "QQ3CCC"}, 2, {"QQ1AAA", "QQ2BBB", "QQ3CCC"}},
      {"umgekehrt", 1, {"QQ3CCC", "QQ2BBB", "QQ1AAA"}, 3, {"QQ1AAA", "QQ3CCC", "QQ2BBB"}},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.name);
    const std::string log = tmp.file(std::string(f.name) + ".txt");
    schreibeLog(log, abc);
    textLabel(f.name, log);
    waehle(f.name);
    const auto druecke = [](int n) {
      return [n](Tauswahlqso &w) {
        for (int i = 0; i < n; ++i)
          w.btnLinksRechts->click();
      };
    };
    datenauswahl([&](Tauswahlqso &w) {
      w.btnZuruecksetzenjq4->click(); // "rechts leeren": each case on its own print list
      druecke(f.vorher)(w);
    });
    schreibeLog(log, f.neu);
    datenauswahl(druecke(f.danach));
    EXPECT_EQ(ersteWerte(lb::lsAuswahl), f.liste);
    // The condition run with no condition takes every QSO the print list lacks, once.
    datenauswahl([](Tauswahlqso &w) { w.btnCheckjq4->click(); });
    std::vector<std::string> alle = f.liste;
    for (const std::string &c : f.neu)
      if (std::find(alle.begin(), alle.end(), c) == alle.end())
        alle.push_back(c);
    EXPECT_EQ(ersteWerte(lb::lsAuswahl), alle);
  }
}

// "Datenauswahl" → "Bedingungen": each page of the conditions window says, in the column where
// the values are entered and below them, that a value may list several entries.
TEST_F(EigeneDatenProgramm, TheConditionsWindowSaysAValueMayListSeveralEntries) {
  start();
  const std::string log = tmp.file("komma.txt");
  schreibeLog(log, {"QQ1AAA", "QQ2BBB"});
  textLabel("Komma", log);
  waehle("Komma");
  int seiten = 0;
  onModal = [&](QDialog &d) -> int {
    if (auto *w = qobject_cast<Tauswahlqso *>(&d)) {
      w->btnCheckjq4->click();
      return 2;
    }
    auto *o = qobject_cast<TAuswOptionen *>(&d);
    if (o == nullptr)
      return -1;
    for (const auto &[tab, werte] :
         {std::pair{o->TabNur, o->WertNur}, {o->TabNicht, o->WertNicht}}) {
      SCOPED_TRACE(tab->objectName().toStdString());
      std::vector<QLabel *> hinweise;
      for (QLabel *l : tab->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("(mehere Werte mit Komma trennen)"))
          hinweise.push_back(l);
      auto *g = qobject_cast<QGridLayout *>(tab->layout());
      if (hinweise.size() != 1u || g == nullptr) {
        ADD_FAILURE() << hinweise.size() << " hints";
        continue;
      }
      int zeile, spalte, wertZeile, wertSpalte, n;
      g->getItemPosition(g->indexOf(hinweise[0]), &zeile, &spalte, &n, &n);
      g->getItemPosition(g->indexOf(werte[3]), &wertZeile, &wertSpalte, &n, &n);
      EXPECT_EQ(spalte, wertSpalte);
      EXPECT_GT(zeile, wertZeile);
      o->PageControl1->setCurrentWidget(tab);
      EXPECT_TRUE(hinweise[0]->isVisibleTo(o));
      ++seiten;
    }
    return 2;
  };
  menu("MenueDatenauswahl");
  onModal = nullptr;
  EXPECT_EQ(seiten, 2);
}

// "Datensicherung" (a full backup, then its restore) and "Import aus Quivel 3" close the data
// files and open them anew. With every embedded list opened before (the own data file's list
// still open), each list opens again afterwards and takes "Neu", "Löschen" and the cursor key
// on the files opened anew; no grid keeps a freed file (the sanitizers watch).
TEST_F(EigeneDatenProgramm, EveryEmbeddedListOutlivesTheFilesOpenedAnew) {
  start();
  neuesFormular("Adressen", {"Call", "Name"});
  datenliste();
  neuerDatensatz({"QQ1AAA", "Anna"});
  neuerDatensatz({"QQ2BBB", "Bernd"});
  neuerDatensatz({"QQ3CCC", "Clara"});

  const std::string sicherung = tmp.path() + "/sicherung";
  fs::create_directories(sicherung);
  const std::string alt = tmp.path() + "/Quivel3/";
  fs::create_directories(alt);
  ASSERT_TRUE(test::writeFileBytes(alt + "quivel.exe", "exe"));
  // The file dialog runs its own event loop, which nobody answers here: the import is told
  // where the old program lies.
  controls::dialogHooks().chooseFile = [&alt](QWidget *, const controls::FileRequest &,
                                              std::string &out) {
    out = alt + "quivel.exe";
    return true;
  };
  const auto wizard = [&](bool sichern) {
    return [&, sichern](QDialog &d) {
      if (auto *chooser = qobject_cast<Tbackrestauswahl *>(&d)) {
        (sichern ? chooser->btnBackup : chooser->btnRestore)->click();
        return 1;
      }
      auto *w = qobject_cast<TFormBackup *>(&d);
      if (w == nullptr)
        return -1;
      w->btnweiterClick();
      if (sichern) {
        w->ListViewBackup->setCurrentRow(0);
        w->cDatensicherung_packen->setChecked(false);
        w->cUnterverzeichnis->setChecked(false);
        w->cVerzeichnisseloeschen->setChecked(false);
        w->btnweiterClick();
      }
      w->everzeichnis->setText(QString::fromStdString(sicherung));
      w->btnweiterClick();
      if (!sichern) {
        w->ListViewBackup->setCurrentRow(0);
        w->btnweiterClick();
        w->btnAlleAuswaehlen->click();
        w->btnweiterClick();
      }
      w->btnweiterClick();
      return 1;
    };
  };
  struct Schritt {
    const char *name;
    std::function<void()> lauf;
  } const schritte[] = {
      {"Datensicherung",
       [&] {
         onModal = wizard(true);
         menu("MenueLabelExtrasDatensicherung");
       }},
      {"Wiederherstellung",
       [&] {
         onModal = wizard(false);
         menu("MenueLabelExtrasDatensicherung");
       }},
      {"Import aus Quivel 3",
       [&] {
         // The old installation: the data files as they are now.
         for (const char *name : {"QVLABELS", "QVINPUT", "QVINPUTS", "PRINTED", "QV000001"})
           for (const char *ext : {".DAT", ".IX"})
             if (fs::exists(dataDir() + name + ext))
               fs::copy_file(dataDir() + name + ext, alt + name + ext,
                             fs::copy_options::overwrite_existing);
         menu("MenueLabelExtrasImport");
       }},
  };
  struct Liste {
    const char *menue;
    controls::TqxBrow *grid;
  };
  const Liste listen[] = {{"MenueLabelDatenQSLM", window->BrowQSLM},
                          {"MenueLabelDatenQSLMQQ", window->BrowQSLMQQ},
                          {"MenueLabelDatenGedruckt", window->browGedruckt}};
  for (const Schritt &s : schritte) {
    SCOPED_TRACE(s.name);
    for (const Liste &l : listen)
      menu(l.menue);
    datenliste();
    ASSERT_FALSE(window->panelQVDats->isHidden());
    s.lauf();
    onModal = nullptr;
    // No grid holds a file object that is gone.
    const std::pair<controls::TqxBrow *, lb::DateiEintrag *> bindungen[] = {
        {window->BrowQSLM, &lb::Dateien.KEVAQSLM},
        {window->BrowQSLMQQ, &lb::Dateien.KEVAQSLO},
        {window->browGedruckt, &lb::Dateien.PRINTED},
        {window->browQVDats, &lb::Dateien.EingabeDatei}};
    for (auto [grid, datei] : bindungen)
      EXPECT_TRUE(grid->DataFile() == nullptr || grid->DataFile() == datei->F);
    for (const Liste &l : listen) {
      menu(l.menue);
      l.grid->LineDown();
      l.grid->Refresh();
    }
    knopf<controls::TqxBitBtn>("btnGedrucktNeujq4")->click();
    knopf<controls::TqxBitBtn>("btnGedrucktLoeschenjq4")->click();
    datenliste();
    ASSERT_TRUE(lb::Dateien.EingabeDatei.isOpen());
    const auto vorher = lb::Dateien.EingabeDatei.F->KeyCount(1);
    knopf<controls::TqxBitBtn>("btnQVDatsNeujq4")->click();
    window->browQVDats->LineDown();
    knopf<controls::TqxBitBtn>("btnQVDatsLoeschenjq4")->click();
    EXPECT_EQ(lb::Dateien.EingabeDatei.F->KeyCount(1), vorher - 1);
    window->btnQVDatsEndejq3Click();
  }
  EXPECT_EQ(exitCodes, std::vector<int>{});
}

// The data list shows every title and value whole: when it opens with records already in the
// file, when a record is entered, and when it is opened again with the widths it stored (also
// widths left narrower by an earlier run).
TEST_F(EigeneDatenProgramm, TheDataListsColumnsShowTheirTitlesAndValuesWhole) {
  start();
  neuesFormular("Adressen", {"Call", "Name"});
  datenliste();
  neuerDatensatz({"QQ1AAA", "J\xC3\xBC"
                            "rgen Wei\xC3\x9F"
                            "enberger"});
  const auto pruefe = [this](const char *wann) {
    SCOPED_TRACE(wann);
    QApplication::processEvents();
    controls::TBrowGrid *g = window->browQVDats->grid;
    ASSERT_NE(g, nullptr);
    const QFontMetrics fm(g->font());
    int werte = 0;
    for (int col = g->FixedCols(); col < g->ColCount(); ++col)
      for (int row = 0; row < g->RowCount(); ++row) {
        const QString text = platform::toQString(text::TrimControls(g->Cell(col, row))).trimmed();
        if (text.isEmpty())
          continue;
        ++werte;
        EXPECT_GE(g->ColWidth(col), fm.horizontalAdvance(text)) << text.toStdString();
      }
    EXPECT_GE(werte, 4) << "titles and the record's values";
  };
  pruefe("entered");
  window->btnQVDatsEndejq3Click();
  datenliste();
  pruefe("opened again");
  // A form whose stored widths are narrower than its values.
  window->btnQVDatsEndejq3Click();
  ASSERT_TRUE(lb::OpenQVINPUT());
  lb::DateiEintrag &f = lb::Dateien.QVINPUT;
  f.F->FirstRecord(1);
  ASSERT_EQ(rs::IfdErrorClass, 0);
  for (int16_t &b : f.rec<lb::TEingabeRec>()->Logbuch.BreitenLinks)
    b = b != 0 ? 20 : 0;
  f.F->PutRecord();
  ASSERT_EQ(rs::IfdErrorClass, 0);
  lb::CloseQVINPUT();
  datenliste();
  pruefe("opened with narrow stored widths");
  window->grab().save(
      QString::fromStdString(test::testOutputDir() + "/eigene_daten_liste_spalten.png"));
}

// A ';' typed into a value of an own data file stays in its cell of the embedded list; the value
// after it keeps its own column.
TEST_F(EigeneDatenProgramm, ASemicolonTypedIntoAValueStaysInItsCell) {
  start();
  neuesFormular("Adressen", {"Call", "Name", "Ort"});
  datenliste();
  neuerDatensatz({"QQ1AAA", "Meier; Hans", "Bonn"});
  QApplication::processEvents();
  controls::TBrowGrid *g = window->browQVDats->grid;
  ASSERT_NE(g, nullptr);
  std::vector<std::string> zeile;
  for (int row = g->FixedRows(); row < g->RowCount() && zeile.empty(); ++row)
    if (rs::TrimStr(g->Cell(g->FixedCols(), row)) == "QQ1AAA")
      for (int col = g->FixedCols(); col < g->ColCount(); ++col)
        zeile.push_back(rs::TrimStr(g->Cell(col, row)));
  ASSERT_GE(zeile.size(), 3u) << ::testing::PrintToString(zeile);
  EXPECT_EQ(zeile[1], "Meier; Hans");
  EXPECT_EQ(zeile[2], "Bonn");
}

// Server mode on a label of the form: the records entered in the mode's entry form are the
// print list; a request served as a preview leaves the sheet's start, a request without an entry
// is told and shows nothing, and "drucken" prints the records and moves the start on.
TEST_F(EigeneDatenProgramm, TheServerModePreviewsRequestsAndPrintsTheEnteredRecords) {
  start();
  neuesFormular("Adressen", {"Call", "Name"});
  datendateiLabel("Server", 2);
  waehle("Server");
  const std::string auftrag = rs::ProgrammPfad + ServerAuftragName;
  const auto ticks = [this](int n) {
    for (int i = 0; i < n; ++i)
      window->IconTimerTimer();
  };
  const auto start = [](import::TEingform &f) {
    uint8_t spalte = 0, zeile = 0;
    f.eSpalte->GetValue(spalte);
    f.eZeile->GetValue(zeile);
    return std::pair<int, int>{spalte, zeile};
  };
  int vorschauen = 0;
  std::string pdf;
  onModal = [&](QDialog &d) {
    if (qobject_cast<output::TDruckvorschau *>(&d) != nullptr) {
      ++vorschauen;
      return 2;
    }
    auto *form = qobject_cast<import::TEingform *>(&d);
    if (form == nullptr)
      return -1;
    form->eSpalte->SetValue(static_cast<uint8_t>(1));
    form->eZeile->SetValue(static_cast<uint8_t>(1));
    for (const auto &[call, name] :
         {std::pair{"QQ4EE", "Emil"}, std::pair{"QQ5FF", "Frida"}, std::pair{"QQ6GG", "Gerd"}}) {
      form->Felder()[0]->setText(QString::fromLatin1(call));
      form->Felder()[1]->setText(QString::fromLatin1(name));
      form->btnOK->click();
    }
    EXPECT_TRUE(test::writeFileBytes(auftrag, "QQ1XY\r\nA\r\nQQ2AB\r\nB\r\nQQ3CD\r\nC\r\n"));
    ticks(2);
    EXPECT_EQ(vorschauen, 1);
    EXPECT_EQ(start(*form), (std::pair<int, int>{1, 1})) << "a preview moves no start";
    texts.clear();
    EXPECT_TRUE(test::writeFileBytes(auftrag, "\r\n\r\n\r\n"));
    ticks(2);
    EXPECT_EQ(vorschauen, 1) << "nothing to show";
    EXPECT_EQ(texts, std::vector<std::string>{ServerAuftragOhneEintrag});

    const QDir dokumente = ohnePdf();
    form->btnDruck->click();
    pdf = pdfText(dokumente);
    EXPECT_NE(start(*form), (std::pair<int, int>{1, 1})) << "a print moves the start on";
    return 2;
  };
  menu("MenueLabelExtrasServer");
  onModal = nullptr;
  for (const char *wert : {"QQ4EE", "Emil", "QQ5FF", "Frida", "QQ6GG", "Gerd"})
    EXPECT_NE(pdf.find(wert), std::string::npos) << wert << " in " << pdf;
}

// The number of entries of the journal of printed QSOs.
int journalAnzahl() {
  int n = 0;
  const bool offen = lb::OpenPRINTED();
  lb::DateiEintrag &e = lb::Dateien.PRINTED;
  for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
    ++n;
  rs::IfdErrorClass = 0;
  if (offen)
    lb::ClosePRINTED();
  return n;
}

// "drucken" of the server mode's entry form, as a table of the ways a run ends. Three records
// are entered, each printed 24 times one after another, so that each fills a 3x8 sheet of its
// own: the print list then loses the records whose sheet went out, also when a later sheet
// failed, and a failure is told instead of the written file, saying what went out and not that
// anything was entered as printed (an own data file's records are not journaled).
TEST_F(EigeneDatenProgramm, TheServerModesPrintListKeepsWhatDidNotGoOut) {
  start();
  neuesFormular("Adressen", {"Call", "Name"});
  datendateiLabel("Server", 2);
  const std::vector<std::string> alle = {"QQ1AA", "QQ2BB", "QQ3CC"};
  const QString fehlt = QString::fromStdString(tmp.path() + "/fehlt/server.pdf");
  // The system's printers: one that cannot begin, one that fails at its second page.
  const auto drucker = [](const char *name, int seite) {
    platform::FakePrinterBackend::Printer p{QString::fromLatin1(name), {}};
    p.failAtPage = seite;
    return p;
  };
  struct Fall {
    const char *was;
    const char *drucker; // the label's printer; empty: the PDF printer
    bool einzeln;        // the question after each page, answered "Abbrechen"
    QString pdfDatei;    // the PDF file the label's printer set-up named
    std::vector<std::string> bleiben;
    const char *meldung; // a part of the message of the failure; empty: the written file is named
  } const faelle[] = {
      {"printed", "", false, {}, {}, ""},
      {"cancelled after page 1", "", true, {}, {"QQ2BB", "QQ3CC"}, ""},
      {"printer cannot begin", "Kaputt", false, {}, alle, "Es wurde nichts gedruckt."},
      {"fails at page 2",
       "Halb",
       false,
       {},
       {"QQ2BB", "QQ3CC"},
       "ist bei Seite 2 von 3 fehlgeschlagen: Der Drucker antwortet nicht. Gedruckt wurden 1 "
       "Seite(n)."},
      {"PDF file in a missing folder", "", false, fehlt, alle, "kann nicht geschrieben werden"},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    platform::Printer().setBackend(std::make_unique<platform::FakePrinterBackend>(
        std::vector<platform::FakePrinterBackend::Printer>{drucker("Kaputt", 1),
                                                           drucker("Halb", 2)}));
    waehle("Server");
    lb::AktLabel->Druckername = *f.drucker
                                    ? std::string(f.drucker)
                                    : platform::fromQString(platform::Printers::PdfPrinterName());
    lb::AktLabel->Einzel = f.einzeln ? 255 : 0;
    lb::StoreAktLabel();
    // The file of "Print to File (PDF)": the system's print dialog, where the user names it,
    // cannot be driven without a screen.
    output::SetzePdfDatei(*lb::AktLabel, f.pdfDatei);
    window->FillLabelListe(false);
    waehle("Server");
    ASSERT_EQ(platform::Printer().PrinterName(),
              *f.drucker ? QString::fromLatin1(f.drucker) : platform::Printers::PdfPrinterName());
    ASSERT_EQ(platform::Printer().PdfOutputFile(), f.pdfDatei);
    ersteInDruckliste(0);
    ASSERT_EQ(ersteWerte(lb::lsAuswahl), std::vector<std::string>{});
    const int journal = journalAnzahl();
    const QDir dokumente = ohnePdf();
    std::vector<std::string> liste;
    int fragen = 0;
    texts.clear();
    onModal = [&](QDialog &d) {
      if (qobject_cast<output::TFragewiederholung *>(&d) != nullptr) {
        ++fragen;
        return output::FrageAbbrechen;
      }
      auto *form = qobject_cast<import::TEingform *>(&d);
      if (form == nullptr)
        return -1;
      form->eSpalte->SetValue(static_cast<uint8_t>(1));
      form->eZeile->SetValue(static_cast<uint8_t>(1));
      form->eAnzahl->SetValue(static_cast<int32_t>(24));
      for (const std::string &call : alle) {
        form->Felder()[0]->setText(QString::fromStdString(call));
        form->Felder()[1]->setText(QStringLiteral("Name"));
        form->btnOK->click();
      }
      EXPECT_EQ(form->lgespeichert->Caption(), QStringLiteral("    3"));
      form->btnDruck->click();
      liste = ersteWerte(lb::lsAuswahl);
      EXPECT_EQ(form->lgespeichert->Caption(),
                QStringLiteral("%1").arg(f.bleiben.size(), 5, 10, QLatin1Char(' ')));
      return 2;
    };
    menu("MenueLabelExtrasServer");
    onModal = nullptr;
    EXPECT_EQ(liste, f.bleiben);
    EXPECT_EQ(ersteWerte(lb::lsAuswahl), f.bleiben) << "after the server mode ended";
    EXPECT_EQ(fragen, f.einzeln ? 1 : 0);
    // The message: the PDF file that was written, or the failure.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].starts_with("Der Ausdruck steht in der Datei"), *f.meldung == 0) << texts[0];
    EXPECT_NE(texts[0].find(f.meldung), std::string::npos) << texts[0];
    EXPECT_EQ(texts[0].find("QSOs sind als gedruckt eingetragen"), std::string::npos) << texts[0];
    // An own data file's records are no logbook's QSOs: nothing is journaled for them, and a
    // failed run journals nothing in any case.
    EXPECT_EQ(journalAnzahl(), journal);
    (void)pdfText(dokumente);
    output::SetzePdfDatei(*lb::AktLabel, QString());
    platform::Printer().reset();
    output::ResetDevModes();
  }
  EXPECT_FALSE(QFileInfo::exists(fehlt));
  EXPECT_EQ(exitCodes, std::vector<int>{});
}

// "drucken" of the server mode's entry form on a CUPS queue, one job for the run (three records,
// each printed 24 times one after another, a 3x8 sheet each): a queue that takes the job prints
// every sheet and the print list empties; a queue that refuses jobs before the run, or refuses
// them or is removed while the job is drawn, gets nothing, the message names the queue and the
// cause and says that nothing was printed, and the print list keeps every record, so that a
// later "drucken" on the queue taking jobs again prints them all.
TEST_F(EigeneDatenProgramm, TheServerModesPrintListKeepsWhatTheCupsQueueDidNotTake) {
  const std::vector<std::string> alle = {"QQ1AA", "QQ2BB", "QQ3CC"};
  struct Fall {
    const char *was;
    const char *vorher;   // a tool run on the queue before the run; none: nothing
    const char *beiSeite; // a tool run on the queue once sheet 2 is drawn; none: nothing
    std::vector<std::string> bleiben;
    std::vector<const char *> meldung; // parts of the one message; none: no message
    bool nochmal;                      // the queue takes jobs again and "drucken" runs once more
  } const faelle[] = {
      {"the queue takes the job", nullptr, nullptr, {}, {}, false},
      {"the queue refuses jobs before the run",
       "cupsreject",
       nullptr,
       alle,
       {"CUPS: Wartung", "nichts gedruckt"},
       false},
      {"the queue refuses jobs while sheet 2 is drawn",
       nullptr,
       "cupsreject",
       alle,
       {"nicht \xFC"
        "bergeben",
        "CUPS: Wartung", "nichts gedruckt"},
       true},
      {"the queue is removed while sheet 2 is drawn",
       nullptr,
       "lpadmin",
       alle,
       {"nicht \xFC"
        "bergeben",
        "fehlt", "nichts gedruckt"},
       false},
  };
  start();
  neuesFormular("Adressen", {"Call", "Name"});
  datendateiLabel("Server", 2);
  int nr = 0;
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    const TestQueue queue(("s" + std::to_string(nr++)).c_str(), tmp.path());
    if (!queue.da)
      GTEST_SKIP() << "no CUPS queue of the test's own can be added here (needs the scheduler, "
                      "the cups-pdf backend and root)";
    const QStringList wartung = {"-r", "Wartung"};
    const QStringList entfernen = {"-x"};
    const auto werkzeug = [&](const char *was) {
      return queue.werkzeug(was, std::string(was) == "lpadmin" ? entfernen : wartung);
    };
    if (f.vorher != nullptr) {
      ASSERT_TRUE(werkzeug(f.vorher));
    }
    waehle("Server");
    lb::AktLabel->Druckername = platform::fromQString(queue.name);
    lb::AktLabel->Einzel = 0;
    lb::StoreAktLabel();
    window->FillLabelListe(false);
    waehle("Server");
    ASSERT_EQ(platform::Printer().PrinterName(), queue.name);
    ersteInDruckliste(0);
    // The progress display after each drawn sheet is the one point between the sheets of a job
    // drawn without questions: the queue changes at the same sheet every time.
    output::DruckausgabeHooks &hooks = output::druckausgabeHooks();
    const auto fortschritt = hooks.Fortschritt;
    int gezeichnet = 0;
    bool geaendert = false;
    hooks.Fortschritt = [&](int position) {
      fortschritt(position);
      if (f.beiSeite != nullptr && ++gezeichnet == 2 && !geaendert)
        geaendert = werkzeug(f.beiSeite);
    };
    std::vector<std::string> liste, danach;
    texts.clear();
    onModal = [&](QDialog &d) {
      auto *form = qobject_cast<import::TEingform *>(&d);
      if (form == nullptr)
        return -1;
      form->eSpalte->SetValue(static_cast<uint8_t>(1));
      form->eZeile->SetValue(static_cast<uint8_t>(1));
      form->eAnzahl->SetValue(static_cast<int32_t>(24));
      for (const std::string &call : alle) {
        form->Felder()[0]->setText(QString::fromStdString(call));
        form->Felder()[1]->setText(QStringLiteral("Name"));
        form->btnOK->click();
      }
      form->btnDruck->click();
      liste = ersteWerte(lb::lsAuswahl);
      EXPECT_EQ(form->lgespeichert->Caption(),
                QStringLiteral("%1").arg(f.bleiben.size(), 5, 10, QLatin1Char(' ')));
      if (f.nochmal) {
        EXPECT_TRUE(queue.werkzeug("cupsaccept"));
        form->eSpalte->SetValue(static_cast<uint8_t>(1));
        form->eZeile->SetValue(static_cast<uint8_t>(1));
        form->btnDruck->click();
        danach = ersteWerte(lb::lsAuswahl);
      }
      return 2;
    };
    menu("MenueLabelExtrasServer");
    onModal = nullptr;
    hooks.Fortschritt = fortschritt;
    EXPECT_EQ(geaendert, f.beiSeite != nullptr);
    EXPECT_EQ(liste, f.bleiben);
    EXPECT_EQ(ersteWerte(lb::lsAuswahl), f.nochmal ? std::vector<std::string>{} : f.bleiben)
        << "after the server mode ended";
    if (f.meldung.empty()) {
      EXPECT_EQ(texts, std::vector<std::string>{});
    } else {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_NE(texts[0].find("\"" + platform::fromQString(queue.name) + "\""), std::string::npos)
          << texts[0];
      for (const char *teil : f.meldung)
        EXPECT_NE(texts[0].find(teil), std::string::npos) << teil << ": " << texts[0];
    }
    // What the queue took: the run's one job, and the later one; every record's sheet in it.
    const bool genommen = f.meldung.empty();
    const int auftraege = (genommen ? 1 : 0) + (f.nochmal ? 1 : 0);
    const QStringList dateien = queue.dateien(auftraege);
    ASSERT_EQ(dateien.size(), auftraege) << queue.ordner.toStdString();
    EXPECT_EQ(queue.auftraege(), auftraege) << "the scheduler holds no other job";
    for (const QString &datei : dateien)
      EXPECT_EQ(test::pdfPageCount(datei), 3) << datei.toStdString();
    if (f.nochmal) {
      EXPECT_EQ(danach, std::vector<std::string>{});
    }
    platform::Printer().reset();
    output::ResetDevModes();
  }
}

// "drucken" of the server mode's entry form on a CUPS queue of the test's own, 72 records
// typed in, a 3x8 sheet, the program killed in the course of the run: at the question after
// sheet 2 (a job per sheet), from outside, while the scheduler holds a job without its document,
// has it whole while the program has not heard so, or has numbered it while the program has not
// heard the number (the job list shows when; the program talks to the scheduler through a
// go-between of the test's), and while the print list loses the records of the one job the queue
// took (on a queue whose name holds a letter beyond ASCII). The print list loses each record as
// its sheet's job is handed over: after the kill it holds what the queue did not take, and the
// next start says nothing, or, for the job whose handover the kill cut, names its records, saying
// that they were not printed, that they may not have gone out, or that they went out and that it
// took them out of the list itself. The start after it says nothing. A second "drucken" prints
// what the list still holds, so that the queue printed every record once. The rows are shared out
// among a few parts, each a test of its own.
class EigeneDatenServerKill : public EigeneDatenProgramm,
                              public ::testing::WithParamInterface<Teil> {};

TEST_P(EigeneDatenServerKill, TheServerModesPrintListLosesEachRecordAsItsJobIsHandedOver) {
  std::vector<std::string> alle;
  for (int i = 1; i <= 72; ++i) {
    char call[16];
    std::snprintf(call, sizeof call, "QR%02dAA", i);
    alle.push_back(call);
  }
  const auto ab = [&alle](std::size_t n) {
    return std::vector<std::string>(alle.begin() + std::ptrdiff_t(n), alle.end());
  };
  using Halt = CupsZwischenstelle::Halt;
  struct Fall {
    const char *was;
    bool proBogen;                    // a question after each sheet: a job per sheet
    int frageTod;                     // killed at the question after this sheet (0: no)
    int uebergabe;                    // killed inside the handover of this job (0: no)
    Halt halt;                        // what the scheduler has of that job then
    int bogen;                        // the sheets the queue printed before the next start
    std::vector<std::string> liste;   // the print list after the kill
    std::vector<const char *> gesagt; // parts of what the next start says; none: nothing
    bool nochmal;                     // a second "drucken" prints the rest
    std::size_t listeTod = 0;         // killed once the print list lost this many records (0: no)
    bool umlaut = false;              // the queue's name holds a letter beyond ASCII
  };
  const std::vector<Fall> faelle = {
      {"a job per sheet, killed at the question after sheet 2",
       true,
       2,
       0,
       Halt::Dokument,
       2,
       ab(48),
       {},
       true},
      {"one job, killed while the scheduler has the job but not its document",
       false,
       0,
       1,
       Halt::Dokument,
       0,
       alle,
       {"w\xE4hrend er 72 Datens\xE4tze an das Drucksystem \xFC"
        "bergab",
        "ist nicht bekannt", "kam nicht vollst\xE4ndig beim Drucksystem an",
        "Sie stehen noch in der Druckliste: \"QR01AA Name\"", "\"QR72AA Name\"",
        "Bitte sehen Sie in der Ausgabe des Druckers nach"},
       true},
      {"a job per sheet, killed while the scheduler has job 2 but not its document",
       true,
       0,
       2,
       Halt::Dokument,
       1,
       ab(24),
       {"w\xE4hrend er 24 Datens\xE4tze an das Drucksystem \xFC"
        "bergab",
        "kam nicht vollst\xE4ndig beim Drucksystem an", "\"QR25AA Name\"", "\"QR48AA Name\""},
       true},
      {"one job, killed after the scheduler took the job whole, before the program heard so",
       false,
       0,
       1,
       Halt::Antwort,
       3,
       {},
       {"das Programm wurde aber beendet, bevor es die gedruckten Datens\xE4tze aus der "
        "Druckliste nahm. Das ist jetzt nachgeholt: Diese 72 Datens\xE4tze wurden gedruckt und "
        "sind aus der Druckliste genommen: \"QR01AA Name\"",
        "\"QR72AA Name\""},
       false},
      {"one job, killed while the scheduler numbers the job, before the program heard its number",
       false,
       0,
       1,
       Halt::Nummer,
       0,
       alle,
       {"bevor das Drucksystem den Auftrag mit 72 Datens\xE4tzen angenommen hatte: sie wurden "
        "nicht "
        "gedruckt und stehen noch in der Druckliste: \"QR01AA Name\"",
        "\"QR72AA Name\""},
       true},
      {"one job on a queue whose name holds a letter beyond ASCII, killed while the print list "
       "loses the records the queue took",
       false,
       0,
       0,
       Halt::Dokument,
       3,
       {},
       {"Das ist jetzt nachgeholt: Diese 72 Datens\xE4tze wurden gedruckt und sind aus der "
        "Druckliste genommen: \"QR01AA Name\"",
        "\"QR72AA Name\""},
       false,
       30,
       true},
  };
  start();
  neuesFormular("Adressen", {"Call", "Name"});
  datendateiLabel("Server", 2);
  std::vector<int> zeilen(faelle.size());
  std::iota(zeilen.begin(), zeilen.end(), 0);
  for (const int zeile : GetParam().zeilen(zeilen)) {
    const Fall &f = faelle[static_cast<std::size_t>(zeile)];
    // The row's own number names its queue, its go-between and its picture.
    int nr = zeile;
    SCOPED_TRACE(f.was);
    const TestQueue queue(((f.umlaut ? "k\xC3\xBC" : "k") + std::to_string(nr++)).c_str(),
                          tmp.path());
    if (!queue.da)
      GTEST_SKIP() << "no CUPS queue of the test's own can be added here (needs the scheduler, "
                      "the cups-pdf backend and root)";
    ASSERT_NO_FATAL_FAILURE(serverAufDrucker(queue.name, f.proBogen));
    // The entry form of the server mode: the form's start cell and one print of each record;
    // with `eingeben` the records typed in first; "drucken".
    const auto drucken = [this, &alle](bool eingeben, const std::function<void(int)> &frage) {
      onModal = [&, eingeben](QDialog &d) {
        if (qobject_cast<output::TFragewiederholung *>(&d) != nullptr) {
          // "Druck mit Seite k + 1 von 3 fortsetzen?", on the last sheet "... wiederholen?".
          const QString text = static_cast<output::TFragewiederholung &>(d).lFrage->text();
          const int bogen = text.contains(QStringLiteral("wiederholen")) ? 3
                            : text.contains(QStringLiteral("Seite 2"))   ? 1
                                                                         : 2;
          if (frage)
            frage(bogen);
          return 7;
        }
        auto *form = qobject_cast<import::TEingform *>(&d);
        if (form == nullptr)
          return -1;
        tippeUndDrucke(*form, eingeben ? alle : std::vector<std::string>{});
        return 2;
      };
      menu("MenueLabelExtrasServer");
      onModal = nullptr;
    };
    if (f.uebergabe > 0) {
      CupsZwischenstelle zwischen(tmp.path() + "/cups-" + std::to_string(nr) + ".sock", f.uebergabe,
                                  f.halt);
      ASSERT_TRUE(zwischen.da);
      const auto soweit = [&] { return zwischen.Soweit(queue.neuesterAuftrag().second); };
      quit();
      // The child starts the program from the files as they are on the disk, and talks to the
      // scheduler through the go-between.
      ASSERT_NO_FATAL_FAILURE(ImKind(
          [&] {
            cupsSetServer(zwischen.Pfad().c_str());
            start();
            waehle("Server");
            drucken(true, nullptr);
          },
          soweit));
    } else {
      quit();
      ASSERT_NO_FATAL_FAILURE(ImKind([&] {
        start();
        waehle("Server");
        // The seam is the one point between two records the print list loses.
        if (f.listeTod > 0) {
          import::eingformHooks().ausDrucklisteGenommen = [&f](std::size_t genommen) {
            if (genommen == f.listeTod)::kill(::getpid(), SIGKILL);
        };
        }
        drucken(true, [&f](int bogen) {
        if (bogen == f.frageTod)
          ::kill(::getpid(), SIGKILL);
    });
    }));
  }

  // The next start; its message is kept as a picture, to be looked at.
  startMitBild("servermode_naechster_start_" + std::to_string(nr));
  ASSERT_FALSE(window->Closed());
  if (f.gesagt.empty()) {
    EXPECT_EQ(texts, std::vector<std::string>{});
  } else {
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Der letzte Druck des Labels \"Server\" ging auf den Drucker \"" +
                            platform::fromQString(queue.name) + "\""),
              std::string::npos)
        << texts[0];
    for (const char *teil : f.gesagt)
      EXPECT_NE(texts[0].find(teil), std::string::npos) << teil << ": " << texts[0];
  }
  waehle("Server");
  EXPECT_EQ(ersteWerte(lb::lsAuswahl), f.liste);
  // Told once, and the list stays as the start left it.
  texts.clear();
  quit();
  start();
  ASSERT_FALSE(window->Closed());
  EXPECT_EQ(texts, std::vector<std::string>{});
  waehle("Server");
  EXPECT_EQ(ersteWerte(lb::lsAuswahl), f.liste);
  const QStringList dateien = queue.dateien(f.bogen > 0 ? (f.proBogen ? f.bogen : 1) : 0);
  int bogen = 0;
  for (const QString &datei : dateien)
    bogen += test::pdfPageCount(datei);
  EXPECT_EQ(bogen, f.bogen);
  if (!dateien.isEmpty()) {
    const QString kopie =
        QString::fromStdString(test::testOutputDir() + "/servermode_cups_bogen.pdf");
    QFile::remove(kopie);
    QFile::copy(dateien.front(), kopie);
  }
  if (!f.nochmal)
    continue;
  // The second "drucken": the rest.
  drucken(false, nullptr);
  EXPECT_EQ(ersteWerte(lb::lsAuswahl), std::vector<std::string>{});
  const int nachher = f.proBogen ? 3 : (f.bogen > 0 ? 2 : 1);
  bogen = 0;
  for (const QString &datei : queue.dateien(nachher))
    bogen += test::pdfPageCount(datei);
  EXPECT_EQ(bogen, 3) << "every record printed once";
}
}

INSTANTIATE_TEST_SUITE_P(Teile, EigeneDatenServerKill,
                         ::testing::Values(Teil{1, 3}, Teil{2, 3}, Teil{3, 3}),
                         [](const auto &wert) { return wert.param.name(); });

// "drucken" of the server mode's entry form on a CUPS queue of the test's own that holds every
// new job, 12 records typed in, one job, the program killed while the print list loses the
// records the queue took (after the fifth). Before the next start the job is left held,
// cancelled, released or its queue removed. Where the job did not print, the next start names,
// by the records the handover took, which are still in the print list and which are not (each
// as the list holds it then); where it printed, it takes the rest out of the list itself. The
// start after it says nothing and the list stays; the queue printed the sheet only where the
// job was released.
TEST_F(EigeneDatenProgramm, TheServerModeTellsWhichRecordsOfAJobNotPrintedLeftThePrintList) {
  std::vector<std::string> alle;
  for (int i = 1; i <= 12; ++i) {
    char call[16];
    std::snprintf(call, sizeof call, "QH%02dAA", i);
    alle.push_back(call);
  }
  enum class Danach { Gehalten, Abgebrochen, Freigegeben, Entfernt };
  struct Fall {
    const char *was;
    Danach danach;
    const char *grund; // the print system's words the next start gives; none: the job printed
  } const faelle[] = {
      {"the job left held", Danach::Gehalten, "das Drucksystem h\xE4lt den Auftrag"},
      {"the job cancelled", Danach::Abgebrochen, "wurde abgebrochen"},
      {"the job released", Danach::Freigegeben, nullptr},
      {"the queue removed", Danach::Entfernt, ""},
  };
  start();
  neuesFormular("Adressen", {"Call", "Name"});
  datendateiLabel("Server", 2);
  int nr = 0;
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    const TestQueue queue(("h" + std::to_string(nr++)).c_str(), tmp.path());
    if (!queue.da || !queue.haeltNeueAuftraege())
      GTEST_SKIP() << "no CUPS queue of the test's own can be added here (needs the scheduler, "
                      "the cups-pdf backend and root)";
    ASSERT_NO_FATAL_FAILURE(serverAufDrucker(queue.name, false));
    quit();
    // The child starts the program from the files as they are on the disk.
    const auto kind = [&] {
      start();
      waehle("Server");
      // The seam is the one point between two records the print list loses.
      auto &eingform = import::eingformHooks();
      eingform.ausDrucklisteGenommen = [](std::size_t genommen) {
        if (genommen == 5)
          ::kill(::getpid(), SIGKILL);
      };
      onModal = [&](QDialog &d) {
        auto *form = qobject_cast<import::TEingform *>(&d);
        if (form == nullptr)
          return -1;
        tippeUndDrucke(*form, alle);
        return 2;
      };
      menu("MenueLabelExtrasServer");
    };
    ASSERT_NO_FATAL_FAILURE(ImKind(kind));
    // The queue holds the run's job.
    const auto [auftrag, zustand] = queue.neuesterAuftrag();
    ASSERT_GT(auftrag, 0);
    EXPECT_EQ(zustand, int(IPP_JSTATE_HELD));
    const QString id = QString::number(auftrag);
    switch (f.danach) {
    case Danach::Gehalten:
      break;
    case Danach::Abgebrochen:
      ASSERT_TRUE(CupsWerkzeug("cancel", {id}));
      break;
    case Danach::Freigegeben:
      ASSERT_TRUE(CupsWerkzeug(
          "lp", {QStringLiteral("-i"), id, QStringLiteral("-H"), QStringLiteral("resume")}));
      ASSERT_EQ(queue.dateien(1).size(), 1);
      break;
    case Danach::Entfernt:
      ASSERT_TRUE(CupsWerkzeug("lpadmin", {QStringLiteral("-x"), queue.name}));
      break;
    }

    // The next start; its message is kept as a picture, to be looked at.
    startMitBild("servermode_gehalten_" + std::to_string(nr));
    ASSERT_FALSE(window->Closed());
    waehle("Server");
    const std::vector<std::string> liste = ersteWerte(lb::lsAuswahl);
    ASSERT_EQ(texts.size(), 1u);
    const std::string &text = texts[0];
    EXPECT_NE(text.find("Der letzte Druck des Labels \"Server\" ging auf den Drucker \"" +
                        platform::fromQString(queue.name) + "\""),
              std::string::npos)
        << text;
    if (f.grund == nullptr) {
      EXPECT_EQ(liste, std::vector<std::string>{});
      EXPECT_NE(text.find("Diese 12 Datens\xE4tze wurden gedruckt und sind aus der Druckliste "
                          "genommen"),
                std::string::npos)
          << text;
    } else {
      // The list lost the records up to the kill, and kept the rest.
      EXPECT_EQ(liste.size(), alle.size() - 5);
      EXPECT_NE(text.find(f.grund), std::string::npos) << text;
      const std::size_t noch = text.find(" stehen noch in der Druckliste: ");
      const std::size_t weg = text.find(" stehen nicht mehr in der Druckliste: ");
      const std::size_t bitte = text.find("Bitte sehen Sie in der Ausgabe des Druckers nach");
      ASSERT_NE(noch, std::string::npos) << text;
      ASSERT_NE(weg, std::string::npos) << text;
      ASSERT_NE(bitte, std::string::npos) << text;
      EXPECT_NE(text.find(std::to_string(liste.size()) + " Datens\xE4tze stehen noch"),
                std::string::npos)
          << text;
      EXPECT_NE(text.find(std::to_string(alle.size() - liste.size()) +
                          " Datens\xE4tze stehen nicht mehr"),
                std::string::npos)
          << text;
      // Each record in the part that tells where it is.
      for (const std::string &call : alle) {
        const bool gelistet = std::find(liste.begin(), liste.end(), call) != liste.end();
        const std::size_t von = gelistet ? noch : weg;
        const std::size_t bis = gelistet ? (weg > noch ? weg : bitte) : (noch > weg ? noch : bitte);
        const std::size_t bei = text.find("\"" + call + " Name\"", von);
        EXPECT_LT(bei, bis) << call << ": " << text;
      }
    }
    // Told once, and the list stays as the start left it.
    texts.clear();
    quit();
    start();
    ASSERT_FALSE(window->Closed());
    EXPECT_EQ(texts, std::vector<std::string>{});
    waehle("Server");
    EXPECT_EQ(ersteWerte(lb::lsAuswahl), liste);
    // The queue printed the sheet only where the job was released.
    if (f.danach != Danach::Entfernt) {
      const int bogen = f.danach == Danach::Freigegeben ? 1 : 0;
      const QStringList dateien = queue.dateien(bogen);
      EXPECT_EQ(dateien.size(), bogen) << queue.ordner.toStdString();
      for (const QString &datei : dateien)
        EXPECT_EQ(test::pdfPageCount(datei), 1) << datei.toStdString();
    } else {
      EXPECT_EQ(QDir(queue.ordner).entryList({QStringLiteral("*.pdf")}, QDir::Files),
                QStringList{});
    }
    platform::Printer().reset();
    output::ResetDevModes();
  }
}

// "drucken" of the server mode's entry form on the PDF printer (a file named after the job in
// the documents folder, or a file the label names in a folder whose name holds a line break, a
// carriage return and a backslash), 72 records typed in, a 3x8 sheet, a question after each
// sheet, the program killed at the question after sheet 2, once its mark is written and before
// the file takes its name, and once the file took it. A file that never took its name went
// nowhere: the next start says so and that the records are still in the print list, which holds
// them all, not that they were printed, and the folder holds no PDF nor part of one; a second
// "drucken" prints them all. A file that took its name delivered every sheet: the next start
// takes the records out of the print list itself and says so. The start after it says nothing.
TEST_F(EigeneDatenProgramm, TheServerModeOnThePdfPrinterTellsWhatItsFileDelivered) {
  std::vector<std::string> alle;
  for (int i = 1; i <= 72; ++i) {
    char call[16];
    std::snprintf(call, sizeof call, "QR%02dAA", i);
    alle.push_back(call);
  }
  enum class Tod { Frage, Schliessen, Meldung };
  const QString dokumente = QString::fromStdString(home + "/Documents");
  const QString umbruch = QString::fromStdString(home) + QStringLiteral("/Server\nneu\r\\n/s.pdf");
  const std::vector<const char *> nichts = {
      "wurde beendet, bevor die Datei", "fertig geschrieben war: es wurde nichts ausgegeben, und "
                                        "die Datei wurde nicht angelegt. Die Datens\xE4tze stehen "
                                        "noch in der Druckliste."};
  struct Fall {
    const char *was;
    QString datei; // the PDF file the label names (empty: the PDF printer's, named after the job)
    Tod tod;
    std::vector<const char *> gesagt; // parts of what the next start says
  } const faelle[] = {
      {"killed at the question after sheet 2", {}, Tod::Frage, nichts},
      {"killed once the file took its name",
       {},
       Tod::Meldung,
       {"ging in die Datei",
        "Das ist jetzt nachgeholt: Diese 72 Datens\xE4tze wurden gedruckt "
        "und sind aus der Druckliste genommen: \"QR01AA Name\"",
        "\"QR72AA Name\""}},
      {"a named file in a folder with a line break, killed after the mark, before the rename",
       umbruch, Tod::Schliessen, nichts},
  };
  start();
  neuesFormular("Adressen", {"Call", "Name"});
  datendateiLabel("Server", 2);
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    lb::TLabelRec l{};
    l.Gruppe = "T";
    l.Name = "Server";
    output::SetzePdfDatei(l, f.datei);
    const QString pdf =
        f.datei.isEmpty() ? dokumente + QStringLiteral("/Etikette Server.pdf") : f.datei;
    const QDir ordner(QFileInfo(pdf).path());
    ASSERT_TRUE(QDir().mkpath(ordner.path()));
    waehle("Server");
    lb::AktLabel->Druckername = platform::fromQString(platform::Printers::PdfPrinterName());
    lb::AktLabel->Einzel = 255;
    lb::StoreAktLabel();
    window->FillLabelListe(false);
    waehle("Server");
    ersteInDruckliste(0);
    ASSERT_EQ(ersteWerte(lb::lsAuswahl), std::vector<std::string>{});
    ohnePdf();
    QFile::remove(pdf);
    // The entry form of the server mode: the form's start cell and one print of each record;
    // with `eingeben` the records typed in first; "drucken". `toeten` ends the process.
    const auto drucken = [this, &alle, &f](bool eingeben, bool toeten) {
      onModal = [&, eingeben, toeten](QDialog &d) {
        if (auto *m = dynamic_cast<controls::TMessageWindow *>(&d)) {
          if (toeten && f.tod == Tod::Meldung &&
              m->Label2->Caption().startsWith(QStringLiteral("Der Ausdruck steht in der Datei")))
            ::kill(::getpid(), SIGKILL);
          return -1;
        }
        if (auto *frage = qobject_cast<output::TFragewiederholung *>(&d)) {
          if (toeten && f.tod == Tod::Frage &&
              frage->lFrage->text().contains(QStringLiteral("Seite 3")))
            ::kill(::getpid(), SIGKILL);
          return 7;
        }
        auto *form = qobject_cast<import::TEingform *>(&d);
        if (form == nullptr)
          return -1;
        tippeUndDrucke(*form, eingeben ? alle : std::vector<std::string>{});
        return 2;
      };
      menu("MenueLabelExtrasServer");
      onModal = nullptr;
    };
    // The child starts the program from the files as they are on the disk.
    quit();
    ASSERT_NO_FATAL_FAILURE(ImKind([&] {
      // The device's close is the one step between the mark and the file's name.
      if (f.tod == Tod::Schliessen)
        platform::setPdfDeviceFactory(
            [](const QString &pfad) { return std::make_unique<TodBeimSchliessen>(pfad); });
      start();
      waehle("Server");
      drucken(true, true);
    }));
    const bool benannt = f.tod == Tod::Meldung;
    EXPECT_EQ(QFileInfo::exists(pdf), benannt);

    // The next start; its message is kept as a picture, to be looked at.
    startMitBild("servermode_pdfdrucker_" + std::to_string(&f - faelle));
    ASSERT_FALSE(window->Closed());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Der letzte Druck des Labels \"Server\""), std::string::npos)
        << texts[0];
    EXPECT_NE(texts[0].find("\"" + platform::fromQString(pdf) + "\""), std::string::npos)
        << texts[0];
    for (const char *teil : f.gesagt)
      EXPECT_NE(texts[0].find(teil), std::string::npos) << teil << ": " << texts[0];
    EXPECT_EQ(texts[0].find("Bitte"), std::string::npos) << texts[0];
    if (!benannt) {
      EXPECT_EQ(texts[0].find("gedruckt"), std::string::npos) << texts[0];
    }
    EXPECT_EQ(ordner.entryList(QDir::Files | QDir::Hidden | QDir::System),
              benannt ? QStringList{QFileInfo(pdf).fileName()} : QStringList{});
    if (benannt) {
      EXPECT_EQ(test::pdfPageCount(pdf), 3);
    }
    waehle("Server");
    const std::vector<std::string> liste = benannt ? std::vector<std::string>{} : alle;
    EXPECT_EQ(ersteWerte(lb::lsAuswahl), liste);
    // Told once, and the list stays as the start left it.
    texts.clear();
    quit();
    start();
    ASSERT_FALSE(window->Closed());
    EXPECT_EQ(texts, std::vector<std::string>{});
    waehle("Server");
    EXPECT_EQ(ersteWerte(lb::lsAuswahl), liste);
    if (benannt)
      continue;
    // The second "drucken": every record, on three sheets.
    drucken(false, false);
    EXPECT_EQ(ersteWerte(lb::lsAuswahl), std::vector<std::string>{});
    EXPECT_EQ(test::pdfPageCount(pdf), 3);
  }
}

// The server mode tells a request it does not read once for each such file, and a request
// while the print list is empty instead of showing an empty preview; a request after a record
// was saved is served.
TEST_F(EigeneDatenProgramm, TheServerModeTellsEachRefusedRequestAndAnEmptyPrintList) {
  start();
  neuesFormular("Adressen", {"Call", "Name"});
  datendateiLabel("Server", 2);
  waehle("Server");
  ersteInDruckliste(0);
  const std::string auftrag = rs::ProgrammPfad + ServerAuftragName;
  const auto ticks = [this](int n) {
    for (int i = 0; i < n; ++i)
      window->IconTimerTimer();
  };
  int vorschauen = 0;
  std::vector<std::vector<std::string>> gesagt;
  onModal = [&](QDialog &d) {
    if (qobject_cast<output::TDruckvorschau *>(&d) != nullptr) {
      ++vorschauen;
      return 2;
    }
    auto *form = qobject_cast<import::TEingform *>(&d);
    if (form == nullptr)
      return -1;
    struct Schritt {
      const char *was;
      std::function<void()> tue;
      std::vector<std::string> gesagt;
      int vorschauen;
    } const schritte[] = {
        {"a request while nothing is saved",
         [&] { EXPECT_TRUE(test::writeFileBytes(auftrag, "QQ1XY\r\nA\r\n")); },
         {ServerDrucklisteLeer},
         0},
        {"a folder of the request's name",
         [&] { fs::create_directory(auftrag); },
         {ServerAuftragKeineDatei},
         0},
        {"the same folder on later ticks", [] {}, {}, 0},
        {"the folder gone, then a folder again",
         [&] {
           fs::remove(auftrag);
           ticks(1);
           fs::create_directory(auftrag);
         },
         {ServerAuftragKeineDatei},
         0},
        {"replaced by a file over 1 MB between two ticks",
         [&] {
           fs::remove(auftrag);
           EXPECT_TRUE(
               test::writeFileBytes(auftrag, std::string(ServerAuftragMaxGroesse + 1, 'x')));
         },
         {ServerAuftragZuGross},
         0},
        {"a record saved, then a request",
         [&] {
           fs::remove(auftrag);
           form->Felder()[0]->setText(QStringLiteral("QQ4EE"));
           form->Felder()[1]->setText(QStringLiteral("Emil"));
           form->btnOK->click();
           EXPECT_TRUE(test::writeFileBytes(auftrag, "QQ4EE\r\nEmil\r\n"));
         },
         {},
         1},
    };
    for (const Schritt &s : schritte) {
      SCOPED_TRACE(s.was);
      texts.clear();
      s.tue();
      ticks(4);
      EXPECT_EQ(texts, s.gesagt);
      EXPECT_EQ(vorschauen, s.vorschauen);
    }
    EXPECT_FALSE(fs::exists(auftrag)) << "the served request is consumed";
    return 2;
  };
  menu("MenueLabelExtrasServer");
  onModal = nullptr;
  EXPECT_EQ(exitCodes, std::vector<int>{});
}

// Two labels on two text logbooks in the same home over two runs: run 1 chooses "Viele" and
// puts three of its QSOs into the print list, then ends; run 2 chooses a label, with each answer
// to "Logbuchdaten aktualisieren?". The other logbook's label lists and prints only its own
// QSOs; the same label finds its print list as run 1 left it.
TEST_F(EigeneDatenProgramm, ALaterRunListsAndPrintsOnlyTheChosenLabelsLogbook) {
  std::vector<std::string> viele, wenige;
  for (int i = 1; i <= 40; ++i)
    viele.push_back((i < 10 ? "VV0" : "VV") + std::to_string(i));
  for (int i = 1; i <= 3; ++i)
    wenige.push_back("WW0" + std::to_string(i));
  start();
  schreibeLog(tmp.file("viele.txt"), viele);
  schreibeLog(tmp.file("wenige.txt"), wenige);
  textLabel("Viele", tmp.file("viele.txt"));
  textLabel("Wenige", tmp.file("wenige.txt"));
  quit();

  struct Fall {
    const char *label;
    bool aktualisieren;
    std::vector<std::string> liste; // the print list after one ">" in run 2
  } const faelle[] = {
      {"Wenige", false, {"WW01"}},
      {"Wenige", true, {"WW01"}},
      {"Viele", false, {"VV01", "VV02", "VV03"}},
      {"Viele", true, {"VV01", "VV02", "VV03"}},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(std::string(f.label) + (f.aktualisieren ? " aktualisiert" : ""));
    start();
    waehle("Viele");
    antworten.clear();
    ersteInDruckliste(3);
    ASSERT_EQ(ersteWerte(lb::lsAuswahl), (std::vector<std::string>{"VV01", "VV02", "VV03"}));
    quit();

    start();
    antworten = {{"Datenauswahl l\xF6schen?", false},
                 {"Logbuchdaten aktualisieren?", f.aktualisieren}};
    waehle(f.label);
    const std::vector<std::string> &eigene = f.label == std::string("Viele") ? viele : wenige;
    const std::vector<std::string> &fremde = f.label == std::string("Viele") ? wenige : viele;
    std::string titel, anzahl;
    std::vector<std::string> zellen;
    datenauswahl([&](Tauswahlqso &w) {
      titel = platform::fromQString(w.windowTitle());
      anzahl = platform::fromQString(w.lLogbucheintraegejq4->text());
      const controls::TBrowGrid &g = *w.BrowLinks->grid;
      for (int r = 1; r < g.RowCount(); ++r)
        if (!rs::TrimStr(g.Cell(1, r)).empty())
          zellen.push_back(rs::TrimStr(g.Cell(1, r)));
      w.btnLinksRechts->click();
    });
    const std::string datei = f.label == std::string("Viele") ? "viele.txt" : "wenige.txt";
    EXPECT_NE(titel.find(datei), std::string::npos) << titel;
    EXPECT_EQ(anzahl, "Anzahl QSO: " + std::to_string(eigene.size()));
    ASSERT_FALSE(zellen.empty());
    for (const std::string &z : zellen)
      EXPECT_NE(std::find(eigene.begin(), eigene.end(), z), eigene.end()) << z;
    EXPECT_EQ(ersteWerte(lb::lsLogbuch), eigene);
    EXPECT_EQ(ersteWerte(lb::lsAuswahl), f.liste);

    // The main window's list and count, and the print.
    std::vector<std::string> gelistet;
    const QAbstractItemModel *grid = window->qsogrid->model();
    for (int r = 0; r < grid->rowCount(); ++r)
      if (const QString t = grid->index(r, 1).data().toString().trimmed(); !t.isEmpty())
        gelistet.push_back(t.toStdString());
    EXPECT_EQ(gelistet, f.liste);
    EXPECT_EQ(window->lanzqsojq4->Caption(),
              QStringLiteral("Auszudruckende Datens\u00E4tze: %1").arg(f.liste.size()));
    const std::string pdf = druckeNachPdf();
    for (const std::string &c : f.liste)
      EXPECT_NE(pdf.find(c), std::string::npos) << c << " in " << pdf;
    for (const std::string &c : fremde)
      EXPECT_EQ(pdf.find(c), std::string::npos) << c << " in " << pdf;
    quit();
  }
}

// A text logbook's label with three QSOs in its print list, then the own data file's label
// (answering "Nein" were the print list's deletion asked) and its server mode, in the same run
// and in a later one: the served request prints the record entered in the mode's entry form and
// none of the text logbook's QSOs.
TEST_F(EigeneDatenProgramm, TheServerModeNeverPrintsAnotherLogbooksSelection) {
  start();
  neuesFormular("Adressen", {"Call", "Name"});
  datendateiLabel("Server", 2);
  schreibeLog(tmp.file("text.txt"), {"TT01", "TT02", "TT03"});
  textLabel("Text", tmp.file("text.txt"));
  for (const bool spaeter : {false, true}) {
    SCOPED_TRACE(spaeter ? "later run" : "same run");
    waehle("Text");
    antworten.clear();
    ersteInDruckliste(3);
    ASSERT_EQ(ersteWerte(lb::lsAuswahl), (std::vector<std::string>{"TT01", "TT02", "TT03"}));
    if (spaeter) {
      quit();
      start();
    }
    antworten = {{"Datenauswahl l\xF6schen?", false}};
    onModal = [this](QDialog &d) { return nachText(d); };
    waehle("Server");
    // The served preview's pages go to the label's printer, the PDF printer.
    const std::string pdf = servierterAuftrag("SS01", "Susi");
    for (const char *wert : {"SS01", "Susi"})
      EXPECT_NE(pdf.find(wert), std::string::npos) << wert << " in " << pdf;
    for (const char *fremd : {"TT01", "TT02", "TT03"})
      EXPECT_EQ(pdf.find(fremd), std::string::npos) << fremd << " in " << pdf;
  }
}

// From an empty home the own data file's records go into the print list first; a label on a
// text logbook chosen afterwards from the label list finds none of them.
TEST_F(EigeneDatenProgramm, AnOwnDataFilesPrintListStaysWithItsLabel) {
  start();
  neuesFormular("Adressen", {"Call", "Name"});
  datenliste();
  neuerDatensatz({"QQ1AAA", "Anna"});
  neuerDatensatz({"QQ2BBB", "Bernd"});
  window->btnQVDatsEndejq3Click();
  datendateiLabel("Adressetikett", 2);
  schreibeLog(tmp.file("text.txt"), {"TT01", "TT02"});
  textLabel("Text", tmp.file("text.txt"));
  waehle("Adressetikett");
  datenauswahl([](Tauswahlqso &w) {
    for (int i = 0; i < 2; ++i)
      w.btnLinksRechts->click();
  });
  ASSERT_EQ(ersteWerte(lb::lsAuswahl), (std::vector<std::string>{"QQ1AAA", "QQ2BBB"}));

  antworten = {{"Datenauswahl l\xF6schen?", false}};
  onModal = [this](QDialog &d) { return nachText(d); };
  waehle("Text");
  onModal = nullptr;
  EXPECT_EQ(window->qsoliste->count(), 0);
  EXPECT_EQ(ersteWerte(lb::lsAuswahl), std::vector<std::string>{});
  datenauswahl([](Tauswahlqso &w) { w.btnLinksRechts->click(); });
  EXPECT_EQ(ersteWerte(lb::lsLogbuch), (std::vector<std::string>{"TT01", "TT02"}));
  const std::string pdf = druckeNachPdf();
  EXPECT_NE(pdf.find("TT01"), std::string::npos) << pdf;
  for (const char *fremd : {"QQ1AAA", "Anna", "QQ2BBB", "Bernd"})
    EXPECT_EQ(pdf.find(fremd), std::string::npos) << fremd << " in " << pdf;

  // Back to the data file's label: the text logbook's QSO is emptied and that is said; with
  // nothing chosen in the print list nothing is said.
  const auto gesagt = [this] {
    return std::find(texts.begin(), texts.end(), DatenauswahlGeleert("Adressetikett", 1)) !=
           texts.end();
  };
  texts.clear();
  waehle("Adressetikett");
  EXPECT_TRUE(gesagt());
  EXPECT_EQ(ersteWerte(lb::lsAuswahl), std::vector<std::string>{});
  waehle("Text");
  ersteInDruckliste(0);
  texts.clear();
  waehle("Adressetikett");
  EXPECT_FALSE(gesagt());
}

// A text logbook's label with three QSOs in the print list, then a label without a logbook
// given the own data file on the list manager's logbook page: chosen in the manager's tree, or
// chosen first in the main window answering "Nein" to "Datenauswahl löschen?". Either way the
// print list holds none of the text logbook's QSOs: not listed, not offered by the mask editor,
// not printed by the print button nor by a served request; the data file's records are.
TEST_F(EigeneDatenProgramm, ALabelGivenADataFileOnTheLogbookPageKeepsNoOtherLogbooksQsos) {
  start();
  neuesFormular("Adressen", {"Call", "Name"});
  datenliste();
  neuerDatensatz({"AD1", "Anna"});
  neuerDatensatz({"AD2", "Bernd"});
  window->btnQVDatsEndejq3Click();
  schreibeLog(tmp.file("text.txt"), {"TA1", "TA2", "TA3"});
  textLabel("TextA", tmp.file("text.txt"));
  struct Weg {
    const char *label;
    bool erstImHauptfenster; // chosen in the main window first, "Datenauswahl löschen?" no
  } const wege[] = {{"Liste", false}, {"Nein", true}};
  for (const Weg &w : wege) {
    SCOPED_TRACE(w.label);
    // A label without a logbook file; its program already names the form, so the manager
    // re-maps no placeholder.
    labelMitDesign(
        w.label, [](lb::TLogbuchDefRec &d) { d.Programm = "Adressen"; }, 2);
    waehle("TextA");
    antworten.clear();
    ersteInDruckliste(3);
    ASSERT_EQ(ersteWerte(lb::lsAuswahl), (std::vector<std::string>{"TA1", "TA2", "TA3"}));
    if (w.erstImHauptfenster) {
      antworten = {{"Datenauswahl l\xF6schen?", false}};
      onModal = [this](QDialog &d) { return nachText(d); };
      waehle(w.label);
      onModal = nullptr;
      ASSERT_EQ(ersteWerte(lb::lsAuswahl), (std::vector<std::string>{"TA1", "TA2", "TA3"}));
    }
    datendateiZuordnen(w.label, !w.erstImHauptfenster);
    ASSERT_EQ(lb::AktLabel->Name.str(), w.label);
    ASSERT_EQ(lb::AktLabel->Logbuch.Art, lb::laEingabeDatei);
    EXPECT_EQ(qsoListe(), std::vector<std::string>{});
    EXPECT_EQ(ersteWerte(lb::lsAuswahl), std::vector<std::string>{});
    EXPECT_EQ(editorQsos(), std::vector<std::string>{"kein QSO in der Auswahlliste"});

    datenauswahl([](Tauswahlqso &a) { a.btnLinksRechts->click(); });
    EXPECT_EQ(ersteWerte(lb::lsAuswahl), std::vector<std::string>{"AD1"});
    const std::vector<std::string> angeboten = editorQsos();
    ASSERT_EQ(angeboten.size(), 1u);
    EXPECT_NE(angeboten[0].find("AD1"), std::string::npos) << angeboten[0];
    const std::string pdf = druckeNachPdf();
    EXPECT_NE(pdf.find("Anna"), std::string::npos) << pdf;
    const std::string serviert = servierterAuftrag("SS01", "Susi");
    EXPECT_NE(serviert.find("Susi"), std::string::npos) << serviert;
    for (const char *fremd : {"TA1", "TA2", "TA3"}) {
      EXPECT_EQ(pdf.find(fremd), std::string::npos) << fremd << " in " << pdf;
      EXPECT_EQ(serviert.find(fremd), std::string::npos) << fremd << " in " << serviert;
    }
  }
}

// The mask editor opened from the list manager on the label whose logbook the print list holds
// offers its QSOs; on a label of another logbook it offers none of them.
TEST_F(EigeneDatenProgramm, TheEditorOffersOnlyItsLabelsLogbooksQsos) {
  start();
  schreibeLog(tmp.file("a.txt"), {"TA1", "TA2"});
  schreibeLog(tmp.file("b.txt"), {"TB1", "TB2"});
  textLabel("TextA", tmp.file("a.txt"));
  textLabel("TextB", tmp.file("b.txt"));
  waehle("TextA");
  ersteInDruckliste(2);
  ASSERT_EQ(ersteWerte(lb::lsAuswahl), (std::vector<std::string>{"TA1", "TA2"}));
  const std::vector<std::string> eigene = editorQsos("TextA");
  ASSERT_EQ(eigene.size(), 2u);
  EXPECT_NE(eigene[0].find("TA1"), std::string::npos) << eigene[0];
  // The manager leaves its label the current one: the main window then empties the print list
  // for it, which the editor has already shown.
  EXPECT_EQ(editorQsos("TextB"), std::vector<std::string>{"kein QSO in der Auswahlliste"});
}

// An own data file's records in the print list: the last one deleted in the data list leaves
// the print list, and the next record entered, which takes the deleted one's number, is taken
// by ">" and by the condition run; the selection window counts the file's records.
TEST_F(EigeneDatenProgramm, ADeletedRecordLeavesThePrintListAndItsNumberIsTakenAgain) {
  start();
  neuesFormular("Adressen", {"Call", "Name"});
  datenliste();
  for (const char *c : {"AD1", "AD2", "AD3"})
    neuerDatensatz({c, "N"});
  window->btnQVDatsEndejq3Click();
  datendateiLabel("Adressetikett", 2);
  waehle("Adressetikett");
  std::string anzahl;
  datenauswahl([&anzahl](Tauswahlqso &w) {
    anzahl = platform::fromQString(w.lLogbucheintraegejq4->text());
    for (int i = 0; i < 3; ++i)
      w.btnLinksRechts->click();
  });
  EXPECT_EQ(anzahl, "Anzahl QSO: 3");
  ASSERT_EQ(ersteWerte(lb::lsAuswahl), (std::vector<std::string>{"AD1", "AD2", "AD3"}));

  struct Fall {
    const char *neu;
    bool bedingung; // the condition run, else ">" from the top
  } const faelle[] = {{"AD4", false}, {"AD5", true}};
  std::vector<std::string> erwartet = {"AD1", "AD2"};
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.neu);
    // The last record deleted, a new one entered.
    datenliste();
    window->browQVDats->LineDown();
    window->browQVDats->LineDown();
    knopf<controls::TqxBitBtn>("btnQVDatsLoeschenjq4")->click();
    neuerDatensatz({f.neu, "N"});
    window->btnQVDatsEndejq3Click();
    EXPECT_EQ(ersteWerte(lb::lsAuswahl), erwartet);
    datenauswahl([&](Tauswahlqso &w) {
      anzahl = platform::fromQString(w.lLogbucheintraegejq4->text());
      if (f.bedingung)
        w.btnCheckjq4->click();
      else
        for (int i = 0; i < 3; ++i)
          w.btnLinksRechts->click();
    });
    EXPECT_EQ(anzahl, "Anzahl QSO: 3");
    erwartet.push_back(f.neu);
    EXPECT_EQ(ersteWerte(lb::lsAuswahl), erwartet);
    erwartet.pop_back();
  }
}

// An own data file deleted in "Eigene Dateien" while its records stand in the print list, with
// its label current or a text logbook's label chosen since: the print list keeps none of them,
// and the text label's list stays. The main window lists and the print button prints none of the
// deleted file's records, nor does its label chosen again, in that run or the next, whose
// "Datenauswahl" offers none of them.
TEST_F(EigeneDatenProgramm, ADeletedDataFilesRecordsLeaveThePrintList) {
  start();
  schreibeLog(tmp.file("a.txt"), {"TA1", "TA2", "TA3"});
  textLabel("TextA", tmp.file("a.txt"));
  struct Fall {
    const char *label;               // the own data file's label
    const char *aktuell;             // the label current when the file is deleted
    std::vector<std::string> bleibt; // the print list after the deletion
  } const faelle[] = {
      {"Adressen1", "Adressen1", {}},
      {"Adressen2", "TextA", {"TA1", "TA2"}},
  };
  const std::vector<std::string> geloeschte = {"AD1", "AD2", "AD3"};
  const auto keineGeloeschten = [&](const std::string &wo, const std::string &text) {
    for (const std::string &c : geloeschte)
      EXPECT_EQ(text.find(c), std::string::npos) << c << " " << wo << ": " << text;
  };
  const auto gelistet = [this] {
    std::string alle;
    for (const std::string &z : qsoListe())
      alle += z + "|";
    return alle;
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.aktuell);
    neuesFormular("Adressen", {"Call", "Name"});
    datenliste();
    for (const std::string &c : geloeschte)
      neuerDatensatz({c, "N"});
    window->btnQVDatsEndejq3Click();
    // The form's data file, as the list of own data files names it.
    std::string datei;
    ASSERT_TRUE(lb::OpenQVINPUT());
    lb::Dateien.QVINPUT.F->FirstRecord(2);
    ASSERT_EQ(rs::IfdErrorClass, 0);
    datei = lb::Dateien.QVINPUT.rec<lb::TEingabeRec>()->Logbuch.Datei.str();
    lb::CloseQVINPUT();
    labelMitDesign(
        f.label,
        [&datei](lb::TLogbuchDefRec &d) {
          d.Art = lb::laEingabeDatei;
          d.Datei = datei;
          d.Programm = "Adressen";
        },
        2);
    waehle(f.label);
    antworten.clear();
    datenauswahl([](Tauswahlqso &w) {
      for (int i = 0; i < 3; ++i)
        w.btnLinksRechts->click();
    });
    ASSERT_EQ(ersteWerte(lb::lsAuswahl), geloeschte);
    if (f.aktuell != std::string(f.label)) {
      waehle(f.aktuell);
      ersteInDruckliste(2);
    }

    // "Eigene Daten-Dateien": the form deleted ("Ja" to the question).
    std::vector<std::string> fragen;
    onModal = [&fragen](QDialog &d) {
      if (auto *frage = dynamic_cast<controls::Tjaneinfrage *>(&d)) {
        fragen.push_back(platform::fromQString(frage->Label2->Caption()));
        return 6;
      }
      auto *liste = qobject_cast<import::TQVDateien *>(&d);
      if (liste == nullptr)
        return -1;
      liste->DatList->setCurrentRow(0);
      liste->btnLoeschen->click();
      return 2;
    };
    menu("MenueLabelDatenEigene");
    onModal = nullptr;
    EXPECT_EQ(fragen, std::vector<std::string>{"Datei Adressen l\xF6schen?"});

    EXPECT_EQ(ersteWerte(lb::lsAuswahl), f.bleibt);
    keineGeloeschten("listed", gelistet());
    EXPECT_EQ(window->lanzqsojq4->Caption(),
              QStringLiteral("Auszudruckende Datens\u00E4tze: %1").arg(f.bleibt.size()));
    if (f.bleibt.empty()) {
      EXPECT_TRUE(druckeNichts()) << "printed";
    } else {
      const std::string pdf = druckeNachPdf();
      keineGeloeschten("printed", pdf);
      for (const std::string &c : f.bleibt)
        EXPECT_NE(pdf.find(c), std::string::npos) << c << " in " << pdf;
    }

    // The label on the deleted file chosen again, in this run and the next.
    for (const bool spaeter : {false, true}) {
      SCOPED_TRACE(spaeter ? "later run" : "same run");
      if (spaeter) {
        quit();
        start();
      }
      waehle(f.label);
      const int32_t anzahl = lb::AktLabel->Logbuch.AuswahlAnzahl;
      EXPECT_EQ(anzahl, 0);
      EXPECT_TRUE(ersteWerte(lb::lsAuswahl).empty());
      keineGeloeschten("listed", gelistet());
      EXPECT_EQ(window->lanzqsojq4->Caption(), QStringLiteral("Auszudruckende Datens\u00E4tze: 0"));
      EXPECT_TRUE(druckeNichts()) << "printed";
      // "Datenauswahl" offers nothing of the deleted file: it says the file is gone (a print
      // no longer makes the label's deleted data file anew, empty, on the way).
      bool geoeffnet = false;
      texts.clear();
      datenauswahl([&](Tauswahlqso &) { geoeffnet = true; });
      EXPECT_FALSE(geoeffnet);
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0].rfind("Datendatei nicht gefunden.", 0), 0u) << texts[0];
    }
  }
}

// Delimited logbooks of stations worked in CW and in SSB on one day, with and without a time
// column (where there is one, both QSOs of a station share it): every QSO marked and taken
// with "Selektierte Datensätze übernehmen?" arrives in the print list.
TEST_F(EigeneDatenProgramm, EveryMarkedQsoArrivesThoughCallDateAndTimeAgree) {
  start();
  constexpr int kStationen = 60;
  struct Fall {
    const char *name;
    bool zeit;
  } const faelle[] = {{"ohneZeit", false}, {"mitZeit", true}};
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.name);
    std::vector<std::string> zeilen;
    for (int i = 0; i < kStationen; ++i)
      for (const char *mode : {"CW", "SSB"})
        zeilen.push_back(std::string("01.03.2024;") + (f.zeit ? "1200;" : "") + "QQ" +
                         std::to_string(100 + i) + ";" + mode);
    const std::string log = tmp.file(std::string(f.name) + ".txt");
    schreibeLog(log, zeilen);
    labelMitDesign(
        f.name,
        [&](lb::TLogbuchDefRec &d) {
          d.Art = lb::laTextGetrennt;
          d.Trennzeichen = ';';
          d.ErsteZeile = 1;
          d.Datei = log;
          int c = 0;
          const auto spalte = [&](const char *name, uint8_t breite) {
            d.Spalten[c].Name = name;
            d.Spalten[c].Breite = breite;
            return ++c;
          };
          d.FeldKarte2[5] = spalte("QSO_DATE", 10);
          if (f.zeit)
            d.FeldKarte2[6] = spalte("TIME_ON", 4);
          d.FeldKarte1[0] = spalte("CALL", 10);
          d.FeldKarte1[1] = spalte("MODE", 4);
        },
        1);
    waehle(f.name);
    texts.clear();
    datenauswahl([](Tauswahlqso &w) {
      w.btnZuruecksetzenjq4->click();
      w.btnCheckallejq4links->click();
      w.btnLinksRechts->click();
    });
    EXPECT_EQ(ersteWerte(lb::lsAuswahl).size(), zeilen.size());
    EXPECT_EQ(window->lanzqsojq4->Caption(),
              QStringLiteral("Auszudruckende Datens\u00E4tze: %1").arg(zeilen.size()));
  }
}

} // namespace
} // namespace quivel::shell::testing
