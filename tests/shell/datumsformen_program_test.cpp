// A text logbook whose dates and times can be read wrong, as a new user meets it in the started
// program: the logbook read through the file dialog and the import assistant, the question which
// date "140612" means answered, the QSOs chosen in "Datenauswahl" and printed with the print
// button on the PDF printer: the PDF holds the dates and times the file was written from. A
// quoted value holding ';' stays one value in every list that shows the QSOs.

#include "controls/qxbuttons.h"
#include "editor/getvorlage.h"
#include "editor/maskeditqv4.h"
#include "editor/phzuordg.h"
#include "import/feldzuordnung.h"
#include "import/importassi.h"
#include "import/importassi_fixture.h"
#include "import/logbuchwahl.h"
#include "import/readlogbuch.h"
#include "logbook/activelogbook.h"
#include "logbook/formatting.h"
#include "logbook/records.h"
#include "output/druckvorschau.h"
#include "platform/gui/printer.h"
#include "platzhalterlabel.h"
#include "recordstore/strings.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdetik.h"
#include "shell/auswahlqso.h"
#include "shell/druckliste.h"
#include "shell/hauptwin.h"
#include "started_program.h"
#include "support/pdf/pdfpage.h"
#include "support/temp_dir.h"
#include "text/texthelpers.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstring>

namespace quivel::shell::testing {
namespace {

namespace lb = quivel::logbook;
using namespace quivel::import::assitest;

// How the import assistant's pages are left.
struct Seiten {
  // The line typed into "Import beginnen in Zeile:"; nullptr leaves the proposal (line 1).
  const char *ersteZeile = "2";
  // The text recognition character '"' chosen (delimited files).
  bool anfuehrung = false;
  // "feste Breite" with the breaks clicked before these characters; none: delimited by ';'.
  std::vector<int> umbrueche = {};
  // Done on the field page before "Ende", after the names are taken from the first line.
  std::function<void(import::TImportAssi3 &)> feldseite = nullptr;
};

class DatumsformenProgramm : public StartedProgram {
protected:
  // A label on the PDF printer, a 3x8 sheet, whose logbook is not read yet, with one placeholder
  // per column of the file.
  void neuesLabel(const std::string &name, int spalten) {
    ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(name, spalten, nullptr));
    window->FillLabelListe(false);
    waehle(name);
  }

  // The label's logbook read from the file as the label assistant's "Logbuch-Datei" button
  // reads it: the file dialog, "anderes Logbuchprogramm", the import assistant with the names
  // from the first line and the rest left as shown, the yes/no questions answered by `ja`.
  void liesLogbuch(const std::string &datei, const std::function<bool(const std::string &)> &ja,
                   const Seiten &seiten = {}) {
    // The file dialog cannot be answered offscreen: the hook names the logbook as a user would.
    controls::dialogHooks().chooseFile = [datei](QWidget *, const controls::FileRequest &,
                                                 std::string &chosen) {
      chosen = datei;
      return true;
    };
    AssiDriver assi;
    assi.step1 = [&seiten](import::TImportAssi1 &s) {
      if (seiten.ersteZeile != nullptr)
        s.eErsteZeile->setText(seiten.ersteZeile);
      if (!seiten.umbrueche.empty())
        s.eFest->setChecked(true);
      return press(s, Nav::Weiter);
    };
    assi.step2a = [&seiten](import::TImportAssi2a &s) {
      s.eSemikolon->setChecked(true);
      if (seiten.anfuehrung)
        s.eTextZeichen->setCurrentIndex(0);
      return press(s, Nav::Weiter);
    };
    assi.step2b = [&seiten](import::TImportAssi2b &s) {
      for (int c : seiten.umbrueche)
        clickCharacter(s, c, Qt::LeftButton);
      return press(s, Nav::Weiter);
    };
    const auto feldseite = [&seiten](import::TImportAssi3 &s) {
      s.eErste->setChecked(true);
      s.eErsteClick();
      if (seiten.feldseite)
        seiten.feldseite(s);
      return press(s, Nav::Ende);
    };
    assi.step3a = feldseite;
    assi.step3b = feldseite;
    onModal = [&](QDialog &d) -> int {
      if (auto *q = dynamic_cast<controls::Tjaneinfrage *>(&d))
        return ja(platform::fromQString(q->Label2->Caption())) ? 6 : 7;
      if (dynamic_cast<import::TLogbuchFrage *>(&d) != nullptr)
        return platform::mrOk;
      // A dBase table's columns as recognition assigns them.
      if (auto *z = dynamic_cast<import::Tfeldzuordnung *>(&d)) {
        z->btnOK->Click();
        return z->result();
      }
      if (auto *s = dynamic_cast<import::TImportAssi1 *>(&d))
        return assi.answer(assi.step1, *s);
      if (auto *s = dynamic_cast<import::TImportAssi2a *>(&d))
        return assi.answer(assi.step2a, *s);
      if (auto *s = dynamic_cast<import::TImportAssi2b *>(&d))
        return assi.answer(assi.step2b, *s);
      if (auto *s = dynamic_cast<import::TImportAssi3a *>(&d))
        return assi.answer(assi.step3a, *s);
      if (auto *s = dynamic_cast<import::TImportAssi3b *>(&d))
        return assi.answer(assi.step3b, *s);
      return -1;
    };
    bool chosen = false;
    EXPECT_TRUE(import::ReadLogbuch(11, false, chosen));
    onModal = nullptr;
  }

  // The text of the PDF the print button writes into the documents folder, without white space
  // and in UTF-8, every printed letter kept; a copy of the PDF goes to the test output as
  // datumsformen_<label>.pdf.
  std::string druckeNachPdf() {
    const QDir dokumente(QString::fromStdString(home + "/Documents"));
    for (const QString &alt : dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files))
      QFile::remove(dokumente.filePath(alt));
    window->eSpalte->SetValue(static_cast<uint8_t>(1));
    window->eZeile->SetValue(static_cast<uint8_t>(1));
    window->btnDruck->click();
    const QStringList pdfs = dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    if (pdfs.size() != 1)
      return "(" + std::to_string(pdfs.size()) + " PDF files)";
    const QString ablage = QString::fromStdString(test::testOutputDir() + "/datumsformen_" +
                                                  lb::AktLabel->Name.str() + ".pdf");
    QFile::remove(ablage);
    QFile::copy(dokumente.filePath(pdfs.front()), ablage);
    return test::pdfTextWithoutSpace(dokumente.filePath(pdfs.front())).toStdString();
  }
};

// Day-first dates of six digits (which read as year-first too) and times without the hour's
// leading zero, on "Standard": the program asks which date "140612" is, and the printed labels
// carry the dates and times as written; a second label on a year-first file prints those. The
// pages left as the assistant proposes them (the import "in Zeile: 1", the names from the first
// line): the names' line is no QSO and its times print as written. A fixed-width list whose time
// is its last column, open to the line's end, with the breaks clicked on the blank before each
// column's text: its times without the hour's leading zero print as written.
TEST_F(DatumsformenProgramm, AskedDatesAndTimesWithoutLeadingZeroPrintAsWritten) {
  start();
  struct Fall {
    const char *label;
    std::vector<std::string> zeilen;
    std::vector<std::string> gedruckt;
    bool gefragt = true; // the program asks which date a value means
    Seiten seiten = {};
  } const faelle[] = {
      {"Tagzuerst",
       {"Call;Datum;UTC;Name", "QQ1AAA;140612;9:12;Anna", "QQ2BBB;250312;10:15;Bernd",
        "QQ3CCC;081101;0:05;Clara"},
       {"QQ1AAA", "14.06.2012", "09:12", "QQ2BBB", "25.03.2012", "10:15", "QQ3CCC", "08.11.2001",
        "00:05"}},
      {"Jahrzuerst",
       {"Call;Datum;UTC;Name", "QQ4DDD;120614;09:12;Dora", "QQ5EEE;120325;23:59;Emil"},
       {"QQ4DDD", "14.06.2012", "09:12", "QQ5EEE", "25.03.2012", "23:59"}},
      {"Vorschlag",
       {"Call;Datum;UTC;Name;QTH", "QQ6FFF;3.4.05;9:12;Frida;Bonn",
        "QQ7GGG;14.11.98;0:05;Gerd;Kiel", "QQ8HHH;9.6.19;23:59;Hanna;Ulm"},
       {"QQ6FFF", "03.04.2005", "09:12", "Frida", "QQ7GGG", "14.11.1998", "00:05", "Gerd", "QQ8HHH",
        "09.06.2019", "23:59", "Hanna"},
       false,
       {.ersteZeile = nullptr}},
      {"FestZuletzt",
       {"CALL      NAME                                    DATUM                 UTC",
        "QQ1AAA    Anna Berg                               3.4.05                9:12",
        "QQ2BBB    Bernd                                   14.11.98              23:05",
        "QQ3CCC    Clara                                   9.6.19                0:07"},
       {"QQ1AAA", "AnnaBerg", "03.04.2005", "09:12", "QQ2BBB", "Bernd", "14.11.1998", "23:05",
        "QQ3CCC", "Clara", "09.06.2019", "00:07"},
       false,
       {.ersteZeile = nullptr, .umbrueche = {10, 50, 72}}},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.label);
    std::string bytes;
    for (const std::string &z : f.zeilen)
      bytes += z + "\r\n";
    const std::string datei = tmp.file(std::string(f.label) + ".csv");
    ASSERT_TRUE(test::writeFileBytes(datei, bytes));
    const int qsos = static_cast<int>(f.zeilen.size()) - 1;
    // A placeholder for each of the first four columns (the label is 37 mm high).
    ASSERT_NO_FATAL_FAILURE(neuesLabel(f.label, 4));
    std::vector<std::string> fragen;
    // The operator means the dates of the file: "140612" the 14 June, "120614" the 14 June too.
    liesLogbuch(
        datei,
        [&](const std::string &frage) {
          fragen.push_back(frage);
          return frage.find("\"140612\" der 14.06.2012") != std::string::npos ||
                 frage.find("\"120614\" der 14.06.2012") != std::string::npos;
        },
        f.seiten);
    EXPECT_EQ(!fragen.empty(), f.gefragt) << ::testing::PrintToString(fragen);
    // The logbook holds the file's QSOs and nothing else.
    const int32_t gelesen = lb::AktLabel->Logbuch.LogbuchAnzahl;
    EXPECT_EQ(gelesen, qsos);
    // One more than the file's QSOs: a names' line taken for a QSO would be chosen too.
    ersteInDruckliste(qsos + 1);
    const std::string pdf = druckeNachPdf();
    for (const std::string &wert : f.gedruckt)
      EXPECT_NE(pdf.find(wert), std::string::npos) << wert << " in " << pdf;
    for (const char *falsch : {"12.06.2014", "12.03.2025", "00:00", "Datum", "DATUM", "UTC"})
      EXPECT_EQ(pdf.find(falsch), std::string::npos) << falsch << " in " << pdf;
  }
}

// Drops the "bisher" entry of the template field onto the "neu" line with the caption.
void zuordnen(editor::Tphzuordnung &z, const std::string &feld, const std::string &zeile) {
  test::ZieheZuordnung(z, feld, [&zeile](const std::string &l) { return l == zeile; });
}

// A column of dates with their time of day ("2019-06-09T05:32:31Z"), given to "Datum" and "UTC"
// on the field page as a new user gives it: the mask editor offers the column for its date and
// for its time. On one label the time from the placeholder list is dragged onto the label; a
// second, empty label gets the 70 x 36 mm template, whose start time is assigned to the
// column's time and its date to the column. Each saved label prints every QSO's time beside its
// date on the PDF the print button writes, the logbook read again by "Datenauswahl".
TEST_F(DatumsformenProgramm, TheTimeOfADateWithItsTimeOfDayIsOfferedAndPrinted) {
  start();
  const std::string datei = tmp.file("Zeitpunkt.csv");
  ASSERT_TRUE(test::writeFileBytes(datei, "Call;Zeitpunkt;Name\r\n"
                                          "QQ1AAA;2019-06-09T05:32:31Z;Anna\r\n"
                                          "QQ2BBB;2020-12-31T23:59:58Z;Bert\r\n"));
  for (const bool vorlage : {false, true}) {
    SCOPED_TRACE(vorlage ? "template" : "placeholder list");
    ASSERT_NO_FATAL_FAILURE(neuesLabel(vorlage ? "Vorlage" : "Liste", vorlage ? 0 : 3));
    liesLogbuch(datei, [](const std::string &) { return false; },
                {.feldseite = [](import::TImportAssi3 &s) {
                  s.eDatum->setCurrentIndex(1);
                  s.eUTC->setCurrentIndex(1);
                }});
    // "Bearbeiten (Maskeneditor)".
    std::vector<std::string> zeilen;
    bool gespeichert = false;
    onModal = [&](QDialog &d) {
      if (auto *w = dynamic_cast<editor::TGetVorlage *>(&d)) {
        for (QTreeWidgetItemIterator it(w->Labels); *it != nullptr; ++it)
          if ((*it)->parent() != nullptr && (*it)->text(0).startsWith(QStringLiteral("Etikett")))
            w->Labels->setCurrentItem(*it);
        w->btnendejq4->Click();
        return w->result();
      }
      if (auto *f = dynamic_cast<editor::TFrageVorlage *>(&d)) {
        f->btnJa->Click();
        return f->result();
      }
      if (auto *z = dynamic_cast<editor::Tphzuordnung *>(&d)) {
        zeilen = z->Listneu->Lines();
        zuordnen(*z, "CALL[1]", "Call");
        zuordnen(*z, "QSO_DATE[2]", "Zeitpunkt");
        zuordnen(*z, "TIME_ON[3]", "Zeitpunkt (Uhrzeit)");
        z->btnendejq4->Click();
        return z->result();
      }
      // "Es wurden nicht alle Platzhalter zugeordnet. Zuordnung fortsetzen?": no.
      if (dynamic_cast<controls::Tjaneinfrage *>(&d) != nullptr)
        return 7;
      auto *ed = dynamic_cast<editor::TMaskenEditorqv4 *>(&d);
      if (ed == nullptr)
        return -1;
      if (!vorlage) {
        // The placeholder list shown by its tool button, the time dragged onto the lower part of
        // the label.
        ed->PlatzhToolB->click();
        QListWidget *liste = ed->PlatzhalterListe;
        for (int i = 0; i < liste->count(); ++i)
          zeilen.push_back(platform::fromQString(liste->item(i)->text()));
        const auto zeile = std::find(zeilen.begin(), zeilen.end(), "Zeitpunkt (Uhrzeit)");
        if (zeile == zeilen.end())
          return 2;
        liste->setCurrentRow(static_cast<int>(zeile - zeilen.begin()));
        ed->PlatzhalterListeEndDrag(ed->LabelBlatt, 20, ed->LabelBlatt->height() * 3 / 4);
      }
      ed->mmSpeichern->trigger();
      gespeichert = true;
      return 2;
    };
    menu("MenueLabelLabelBearbeiten");
    onModal = nullptr;
    EXPECT_TRUE(gespeichert);
    ASSERT_GE(zeilen.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(zeilen.begin(), zeilen.begin() + 4),
              (std::vector<std::string>{"Call", "Zeitpunkt", "Zeitpunkt (Uhrzeit)", "Name"}));
    ersteInDruckliste(2);
    const std::string pdf = druckeNachPdf();
    for (const char *wert : {"QQ1AAA", "09.06.2019", "05:32", "QQ2BBB", "31.12.2020", "23:59"})
      EXPECT_NE(pdf.find(wert), std::string::npos) << wert << " in " << pdf;
    for (const char *falsch : {"2019-06", "T05"})
      EXPECT_EQ(pdf.find(falsch), std::string::npos) << falsch << " in " << pdf;
  }
}

// The cells of a grid row from the first data column on.
std::vector<std::string> zeilenZellen(const controls::TqxBrow &brow, int row) {
  std::vector<std::string> zellen;
  for (int c = brow.grid->FixedCols(); c < brow.grid->ColCount(); ++c)
    zellen.push_back(brow.grid->Cell(c, row));
  return zellen;
}

// A name written in quotes with a ';' inside ("M\xFCller; Hans"): after the logbook is read and
// its QSOs chosen, the selection window's two lists, the print list and the main window's grid
// show the name in one cell, the QTH after it in the next; the grid's column fits the name.
TEST_F(DatumsformenProgramm, QuotedValueWithSemicolonStaysInOneCell) {
  start();
  const std::string name = "M\xFCller; Hans";
  const std::string datei = tmp.file("Anfuehrung.csv");
  // The name in the third column: the print entries cut the second column to 8 characters.
  const std::string zeilen = "Call;UTC;Name;QTH;Datum\r\n"
                             "QQ1AAA;09:12;\"" +
                             name + "\";Bonn;14.06.2012\r\nQQ2BBB;10:15;Eva;Kiel;15.06.2012\r\n";
  ASSERT_TRUE(test::writeFileBytes(datei, zeilen));
  ASSERT_NO_FATAL_FAILURE(neuesLabel("Anfuehrung", 5));
  liesLogbuch(datei, [](const std::string &) { return false; }, {.anfuehrung = true});

  // The name's cell, then "Bonn" in the next column, in the row of QQ1AAA.
  const auto pruefeZeile = [&](const std::vector<std::string> &zellen, const char *wo) {
    SCOPED_TRACE(wo);
    const auto it = std::find(zellen.begin(), zellen.end(), name);
    ASSERT_NE(it, zellen.end()) << ::testing::PrintToString(zellen);
    ASSERT_NE(it + 1, zellen.end());
    EXPECT_EQ(*(it + 1), "Bonn");
    EXPECT_EQ(std::find(zellen.begin(), zellen.end(), "M\xFCller"), zellen.end());
  };
  bool gesehen = false;
  onModal = [&](QDialog &d) {
    auto *w = qobject_cast<Tauswahlqso *>(&d);
    if (w == nullptr)
      return -1;
    w->btnZuruecksetzenjq4->click();
    w->btnLinksRechts->click();
    w->btnLinksRechts->click();
    pruefeZeile(zeilenZellen(*w->BrowLinks, w->BrowLinks->grid->FixedRows()), "log list");
    pruefeZeile(zeilenZellen(*w->BrowRechts, w->BrowRechts->grid->FixedRows()), "print list");
    gesehen = true;
    return 1;
  };
  menu("MenueDatenauswahl");
  onModal = nullptr;
  EXPECT_TRUE(gesehen);

  // The main window: the print entries and the grid, each QSO in its row.
  ASSERT_EQ(window->qsoliste->count(), 2);
  EXPECT_TRUE(window->qsoliste->item(0)->text().contains(platform::toQString(name)))
      << window->qsoliste->item(0)->text().toStdString();
  ASSERT_EQ(window->qsomodell->rowCount(), 2);
  std::vector<std::string> zellen;
  int spalte = -1;
  for (int c = 1; c < window->qsomodell->columnCount(); ++c) {
    zellen.push_back(platform::fromQString(window->qsomodell->text(0, c)));
    if (zellen.back() == name)
      spalte = c;
  }
  pruefeZeile(zellen, "main window grid");
  ASSERT_GT(spalte, 0);
  EXPECT_EQ(platform::fromQString(window->qsomodell->text(1, spalte)), "Eva");
  EXPECT_EQ(platform::fromQString(window->qsomodell->laengsterText(spalte)), name);
}

// Names and QTHs shaped like a time ("Li:Po", "ab:cd", "DL:1A") and start times of another shape
// than their column's format, in a semicolon file and a fixed-width list through the import
// assistant (the start time's format "1:23" chosen on the field page), an ADIF file and a dBase
// table through the label's logbook button. The label, one QSO to a card, carries the masks a
// template gives (">", "!", "cccccccccc", "hh:mm:ss") and the name, the QTH and the start time
// dropped from the editor's placeholder list with the masks it proposes. The PDF the print button
// writes and the preview show every value as the file writes it: the names and QTHs as text, the
// times read by their own shape ("0912", "2305" under "1:23"; "9:12" under "hhmm"); a time
// nothing reads ("7.01", "2400", and minute or second 60: "12:60", "0960", "09:12:60") prints
// nothing, as a start time not written does (no lone ':' of a blank picture), and the message after
// the read counted it, in the ADIF file too.
TEST_F(DatumsformenProgramm, TextLikeATimePrintsAsTextAndTimesOfAnotherShapeAsWritten) {
  start();
  // A card of its own size: one QSO to a page.
  ASSERT_NO_FATAL_FAILURE(test::SpeichereTestkarte());

  enum class Art { Semikolon, Fest, Adif, Dbf };
  struct Qso {
    const char *call, *name, *utc, *datum, *qth;
    // The start time read ("hh:mm:ss"); "" where nothing reads it, nullptr where none is written.
    const char *zeit;
  };
  struct Fall {
    const char *label;
    Art art;
    std::vector<Qso> qsos;
    const char *gemeldet; // the after-read message's line about the start times, or ""
  } const faelle[] = {
      {"Semikolon",
       Art::Semikolon,
       {{"QQ1AAA", "Li:Po", "9:12", "3.4.05", "DL:1A", "09:12:00"},
        {"QQ2BBB", "DL:1A", "2305", "14.11.98", "ab:cd", "23:05:00"},
        {"QQ3CCC", "ab:cd", "7.01", "9.6.19", "Li:Po", ""},
        {"QQ4DDD", "Eva", "12:60", "1.2.20", "Ab:cd", ""},
        {"QQ7GGG", "Ab:cd", "", "15.12.10", "Eva", nullptr}},
       "2 von 4 Werten sind keine Uhrzeit im Format \"1:23\""},
      {"Fest",
       Art::Fest,
       {{"QQ1AAA", "Li:Po", "0912", "3.4.05", "DL:1A", "09:12:00"},
        {"QQ2BBB", "DL:1A", "23:05", "14.11.98", "ab:cd", "23:05:00"},
        {"QQ3CCC", "ab:cd", "7h01", "9.6.19", "Li:Po", ""},
        {"QQ4DDD", "Eva", "0960", "1.2.20", "Ab:cd", ""}},
       "2 von 4 Werten sind keine Uhrzeit im Format \"1:23\""},
      {"Adif",
       Art::Adif,
       {{"QQ1AAA", "Li:Po", "0912", "20050403", "DL:1A", "09:12:00"},
        {"QQ2BBB", "DL:1A", "230507", "19981114", "ab:cd", "23:05:07"},
        {"QQ3CCC", "ab:cd", "0701", "20190609", "Li:Po", "07:01:00"},
        {"QQ4DDD", "Eva", "2400", "20200102", "Ab:cd", ""},
        {"QQ5EEE", "Udo", "0960", "20200103", "Ab:cd", ""},
        {"QQ6FFF", "Ida", "091260", "20200104", "Ab:cd", ""},
        {"QQ8HHH", "Max", "7.01", "20200105", "Ab:cd", ""}},
       "4 von 7 Werten sind keine Uhrzeit im Format \"hhmm\""},
      // The fit gives the start time "hhmm", which "9:12" does not have.
      {"Dbf",
       Art::Dbf,
       {{"QQ1AAA", "Li:Po", "0912", "20050403", "DL:1A", "09:12:00"},
        {"QQ2BBB", "DL:1A", "9:12", "19981114", "ab:cd", "09:12:00"},
        {"QQ3CCC", "ab:cd", "2305", "20190609", "Li:Po", "23:05:00"},
        {"QQ4DDD", "Eva", "12:60", "20200102", "Ab:cd", ""}},
       "1 von 4 Werten ist keine Uhrzeit im Format \"hhmm\""},
  };
  // Call, name, start time, date and QTH are columns 1 to 5 in every file.
  constexpr int kName = 2, kUtc = 3, kQth = 5;
  // The rows a template gives, top to bottom; the editor's drops follow below them.
  const std::vector<std::pair<int, std::string>> vorlage = {
      {kName, ">"}, {kName, "!"}, {kName, "cccccccccc"}, {kQth, "cccccccccc"}, {kUtc, "hh:mm:ss"}};
  auto pad = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };

  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.label);
    std::string bytes;
    Seiten seiten;
    std::string datei;
    switch (f.art) {
    case Art::Semikolon:
      bytes = "Call;Name;UTC;Datum;QTH\r\n";
      for (const Qso &q : f.qsos)
        bytes +=
            std::string(q.call) + ";" + q.name + ";" + q.utc + ";" + q.datum + ";" + q.qth + "\r\n";
      datei = tmp.file("Doppelpunkt.csv");
      break;
    case Art::Fest:
      // The name in the middle, padded to its column's width.
      bytes = pad("CALL", 10) + pad("NAME", 10) + pad("UTC", 8) + pad("DATUM", 10) + "QTH\r\n";
      for (const Qso &q : f.qsos)
        bytes +=
            pad(q.call, 10) + pad(q.name, 10) + pad(q.utc, 8) + pad(q.datum, 10) + q.qth + "\r\n";
      datei = tmp.file("Doppelpunkt.txt");
      seiten.umbrueche = {10, 20, 28, 38};
      break;
    case Art::Adif: {
      bytes = "Test\r\n<ADIF_VER:5>3.1.0 <EOH>\r\n";
      auto tag = [](const char *t, const std::string &w) {
        return std::string("<") + t + ":" + std::to_string(w.size()) + ">" + w + " ";
      };
      for (const Qso &q : f.qsos)
        bytes += tag("CALL", q.call) + tag("NAME", q.name) + tag("TIME_ON", q.utc) +
                 tag("QSO_DATE", q.datum) + tag("QTH", q.qth) + "<EOR>\r\n";
      datei = tmp.file("Doppelpunkt.adi");
      break;
    }
    case Art::Dbf: {
      const char *namen[] = {"CALL", "NAME", "TIME_ON", "QSO_DATE", "QTH"};
      const char typen[] = {'C', 'C', 'C', 'D', 'C'};
      const uint8_t breiten[] = {10, 10, 6, 8, 10};
      std::string kopf(32, '\0');
      kopf[0] = 3;
      kopf[4] = static_cast<char>(f.qsos.size());
      const uint16_t kopfGroesse = 32 + 5 * 32 + 1, satz = 1 + 10 + 10 + 6 + 8 + 10;
      std::memcpy(&kopf[8], &kopfGroesse, 2);
      std::memcpy(&kopf[10], &satz, 2);
      kopf[29] = 0x03; // Windows-1252
      bytes = kopf;
      for (int c = 0; c < 5; ++c) {
        std::string d(32, '\0');
        std::memcpy(&d[0], namen[c], std::strlen(namen[c]));
        d[11] = typen[c];
        d[16] = static_cast<char>(breiten[c]);
        bytes += d;
      }
      bytes += '\r';
      for (const Qso &q : f.qsos) {
        const char *werte[] = {q.call, q.name, q.utc, q.datum, q.qth};
        bytes += ' ';
        for (int c = 0; c < 5; ++c)
          bytes += pad(werte[c], breiten[c]);
      }
      bytes += '\x1a';
      datei = tmp.file("Doppelpunkt.dbf");
      break;
    }
    }
    if (f.art == Art::Semikolon || f.art == Art::Fest)
      seiten.feldseite = [](import::TImportAssi3 &s) {
        chooseColumn(s, kUtc - 1);
        chooseFormat(s, 19); // "1:23"
      };
    ASSERT_TRUE(test::writeFileBytes(datei, bytes));

    // The label on a card of its own size, with the template's placeholders.
    test::KartenLabel("T", f.label);
    std::vector<test::PlatzhalterFeld> felder;
    for (std::size_t i = 0; i < vorlage.size(); ++i)
      felder.push_back(
          {vorlage[i].first, 3, 3 + 8.0 * double(i), 135, 9 + 8.0 * double(i), vorlage[i].second});
    ASSERT_NO_FATAL_FAILURE(test::SpeichereLabelMitPlatzhaltern(felder));
    window->FillLabelListe(false);
    ASSERT_NO_FATAL_FAILURE(waehle(f.label));

    texts.clear();
    liesLogbuch(
        datei, [](const std::string &) { return false; }, seiten);
    const int32_t gelesen = lb::AktLabel->Logbuch.LogbuchAnzahl;
    ASSERT_EQ(gelesen, static_cast<int32_t>(f.qsos.size()));
    const lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
    auto spalte = [&def](int c) { return recordstore::UpperStr(def.Spalten[c - 1].Name.str()); };
    EXPECT_EQ(spalte(kName), "NAME");
    EXPECT_EQ(spalte(kQth), "QTH");
    EXPECT_TRUE(spalte(kUtc) == "UTC" || spalte(kUtc) == "TIME_ON") << spalte(kUtc);
    // Told after the read: the start time nothing reads, which stays empty; nothing else.
    const auto meldung = std::find_if(texts.begin(), texts.end(), [](const std::string &t) {
      return t.find("keine Uhrzeit") != std::string::npos;
    });
    if (*f.gemeldet == '\0') {
      EXPECT_EQ(meldung, texts.end()) << *meldung;
    } else {
      ASSERT_NE(meldung, texts.end()) << ::testing::PrintToString(texts);
      EXPECT_NE(meldung->find(f.gemeldet), std::string::npos) << *meldung;
      EXPECT_NE(meldung->find("Diese Daten bleiben leer"), std::string::npos) << *meldung;
    }

    // "Bearbeiten (Maskeneditor)": name, QTH and start time dropped from the placeholder list
    // below the template's rows, each with the mask the editor proposes.
    std::vector<std::string> masken;
    bool gespeichert = false;
    onModal = [&](QDialog &d) {
      auto *ed = dynamic_cast<editor::TMaskenEditorqv4 *>(&d);
      if (ed == nullptr)
        return -1;
      ed->PlatzhToolB->click();
      QListWidget *liste = ed->PlatzhalterListe;
      const int h = ed->LabelBlatt->height();
      int k = 0;
      for (const int c : {kName, kQth, kUtc}) {
        int zeile = -1;
        for (int i = 0; i < liste->count(); ++i) {
          const std::string t =
              recordstore::UpperStr(platform::fromQString(liste->item(i)->text()));
          if (t == spalte(c) || (c == kUtc && (t == "UTC" || t == "TIME_ON")))
            zeile = i;
        }
        if (zeile < 0) {
          ADD_FAILURE() << "no entry for column " << c;
          return 2;
        }
        liste->setCurrentRow(zeile);
        ed->PlatzhalterListeEndDrag(ed->LabelBlatt, 20, h * (62 + 11 * k++) / 100);
        masken.push_back(lb::GetDefaultFeldFormat(2, c, def));
      }
      ed->mmSpeichern->trigger();
      gespeichert = true;
      return 2;
    };
    menu("MenueLabelLabelBearbeiten");
    onModal = nullptr;
    ASSERT_TRUE(gespeichert);

    // What each row prints for a QSO, top to bottom.
    auto erwartet = [&](const Qso &q) {
      std::vector<std::string> out;
      auto zeit = [&q](const std::string &maske) {
        EXPECT_TRUE(maske == "hh:mm" || maske == "hh:mm:ss") << maske;
        if (q.zeit == nullptr || *q.zeit == '\0')
          return std::string();
        return std::string(q.zeit).substr(0, maske.size());
      };
      auto text = [](const char *wert, const std::string &maske) {
        // A mask of 'c's prints as many characters as it has.
        return std::string(wert).substr(0, maske.empty() ? std::string::npos : maske.size());
      };
      out.push_back(text(q.name, ">"));
      out.push_back(text(q.name, "!"));
      out.push_back(text(q.name, "cccccccccc"));
      out.push_back(text(q.qth, "cccccccccc"));
      out.push_back(zeit("hh:mm:ss"));
      out.push_back(text(q.name, masken[0]));
      out.push_back(text(q.qth, masken[1]));
      out.push_back(zeit(masken[2]));
      return out;
    };

    ersteInDruckliste(static_cast<int>(f.qsos.size()));
    // The print button; each page of the PDF read back.
    const QDir dokumente(QString::fromStdString(home + "/Documents"));
    for (const QString &alt : dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files))
      QFile::remove(dokumente.filePath(alt));
    window->eAnzahl->SetValue(static_cast<int32_t>(1));
    window->btnDruck->click();
    const QStringList pdfs = dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    const QString pdf = dokumente.filePath(pdfs.front());
    ASSERT_EQ(test::pdfPageCount(pdf), static_cast<int>(f.qsos.size()));
    test::renderPdfPage(pdf, 0, 100)
        .save(QString::fromStdString(test::testOutputDir() + "/doppelpunkt_" + f.label + ".png"));
    // The last QSO's page: a time nothing reads, or none written.
    test::renderPdfPage(pdf, static_cast<int>(f.qsos.size()) - 1, 100)
        .save(QString::fromStdString(test::testOutputDir() + "/doppelpunkt_" + f.label +
                                     "_letzte.png"));
    // The preview: the placeholders' texts of each page, top to bottom.
    std::vector<std::vector<std::string>> vorschau;
    onModal = [&](QDialog &d) {
      auto *form = dynamic_cast<output::TDruckvorschau *>(&d);
      if (form == nullptr)
        return -1;
      vorschau = test::VorschauTexte(*form);
      return 1;
    };
    window->lDruckvorschauClick();
    onModal = nullptr;
    ASSERT_EQ(vorschau.size(), f.qsos.size());
    for (std::size_t i = 0; i < f.qsos.size(); ++i) {
      SCOPED_TRACE(f.qsos[i].call);
      const std::vector<std::string> werte = erwartet(f.qsos[i]);
      EXPECT_EQ(vorschau[i], werte);
      std::string alle;
      for (const std::string &w : werte)
        for (char c : w)
          if (c != ' ')
            alle += c;
      QString seite;
      for (QChar c : test::pdfPageText(pdf, static_cast<int>(i)))
        if (!c.isSpace())
          seite += c;
      EXPECT_EQ(seite.toStdString(), alle);
    }
  }
}

} // namespace
} // namespace quivel::shell::testing
