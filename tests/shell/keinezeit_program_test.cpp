// Start times that are no time of day on a label the label assistant makes, in the started
// program: the whole assistant ("Neu (Assistent)") for a new label on the sheet, its logbook page
// reading a dBase table or an ADIF file through "Logbuch-Datei", its page 4 opening the mask
// editor, which inserts a template whose placeholders are given the logbook's call, date and
// start time, and saves it. The QSOs chosen in "Datenauswahl" print with the print button on the
// PDF printer: a start time with minute 60 or hour 24 ("12:60", "24:00", "0960", ADIF 2400 and
// 1260) prints nothing beside its date, as no time written does; no lone ':' of a blank time.

#include "editor/getvorlage.h"
#include "editor/maskeditqv4.h"
#include "editor/phzuordg.h"
#include "import/feldzuordnung.h"
#include "labelwege_fixture.h"
#include "support/pdf/pdfpage.h"

#include <QApplication>
#include <QDir>
#include <QTreeWidgetItemIterator>

#include <cstring>

namespace quivel::shell::testing {
namespace {

struct Qso {
  const char *call;
  const char *zeit;     // as the file writes it
  const char *gedruckt; // the start time as printed, nothing where it is no time
};

class KeineZeitProgramm : public LabelWegeProgramm {
protected:
  // The whole assistant for a new label reading `datei` on its logbook page; the template of a
  // label ("Etikett ...") inserted on page 4, its call, date and start time given the logbook's.
  void assistentMitVorlage(const std::string &name, const std::string &datei) {
    // The file dialog cannot be answered offscreen: the hook names the file as a user would.
    controls::dialogHooks().chooseFile = [datei](QWidget *, const controls::FileRequest &,
                                                 std::string &chosen) {
      chosen = datei;
      return true;
    };
    const auto anderes = [](QDialog &d) -> int {
      if (auto *frage = dynamic_cast<import::TLogbuchFrage *>(&d)) {
        if (datei_ist_adif)
          frage->eADIF->setChecked(true);
        return platform::mrOk;
      }
      if (auto *z = dynamic_cast<import::Tfeldzuordnung *>(&d)) {
        z->btnOK->Click();
        return z->result();
      }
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
        zuordnen(*z, "CALL[1]", "CALL");
        zuordnen(*z, "QSO_DATE[2]", "QSO_DATE");
        zuordnen(*z, "TIME_ON[3]", "TIME_ON");
        z->btnendejq4->Click();
        return z->result();
      }
      // "Es wurden nicht alle Platzhalter zugeordnet. Zuordnung fortsetzen?": no.
      if (dynamic_cast<controls::Tjaneinfrage *>(&d) != nullptr)
        return 7;
      return -1;
    };
    const AssistentLauf lauf = assistent(
        name, false, [](output::TLabelAssi3 &s) { s.SpeedButton1->click(); }, anderes, false,
        [](editor::TMaskenEditorqv4 &ed) { ed.mmSpeichern->trigger(); });
    EXPECT_EQ(lauf.seiten,
              (std::vector<std::string>{"LabelAssi1", "LabelAssi2", "LabelAssi3", "LabelAssi4"}));
    ASSERT_EQ(lb::AktLabel->Name.str(), name);
    lb::AktLabel->Druckername = platform::fromQString(platform::Printers::PdfPrinterName());
    lb::StoreAktLabel();
    window->FillLabelListe(false);
  }

  // The text of the PDF the print button writes, without white space; the page goes to the test
  // output as keinezeit_<label>.png.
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
    const QString pdf = dokumente.filePath(pdfs.front());
    test::renderPdfPage(pdf, 0, 100)
        .save(QString::fromStdString(test::testOutputDir() + "/keinezeit_" +
                                     lb::AktLabel->Name.str() + ".png"));
    return test::pdfTextWithoutSpace(pdf).toStdString();
  }

  static inline bool datei_ist_adif = false;
};

// A dBase table of the QSOs: CALL C8, QSO_DATE D8 (13 April 2005), TIME_ON of the given type and
// width (a number right-aligned, as dBase writes it), Windows-1252.
std::string zeitTabelle(char zeitTyp, uint8_t zeitBreite, const std::vector<Qso> &qsos) {
  std::string tabelle(32, '\0');
  tabelle[0] = 3;
  tabelle[29] = 3;
  const auto n = static_cast<int32_t>(qsos.size());
  const uint16_t kopf = 32 + 3 * 32 + 1;
  const auto satz = static_cast<uint16_t>(1 + 8 + 8 + zeitBreite);
  std::memcpy(&tabelle[4], &n, 4);
  std::memcpy(&tabelle[8], &kopf, 2);
  std::memcpy(&tabelle[10], &satz, 2);
  const struct {
    const char *name;
    char typ;
    uint8_t breite;
  } felder[] = {{"CALL", 'C', 8}, {"QSO_DATE", 'D', 8}, {"TIME_ON", zeitTyp, zeitBreite}};
  for (const auto &f : felder) {
    std::string d(32, '\0');
    std::memcpy(&d[0], f.name, std::strlen(f.name));
    d[11] = f.typ;
    d[16] = static_cast<char>(f.breite);
    tabelle += d;
  }
  tabelle += '\r';
  for (const Qso &q : qsos) {
    std::string call = q.call, zeit = q.zeit;
    call.resize(8, ' ');
    if (zeitTyp == 'N')
      zeit.insert(0, zeitBreite > zeit.size() ? zeitBreite - zeit.size() : 0, ' ');
    zeit.resize(zeitBreite, ' ');
    tabelle += " " + call + "20050413" + zeit;
  }
  tabelle += '\x1a';
  return tabelle;
}

// A dBase table whose TIME_ON (C5) holds times and values that are none, and an ADIF file whose
// TIME_ON holds 2400 and 1260, each read on the label assistant's logbook page: every QSO prints
// its call and date, the time where it is one, and nothing for one that is none.
TEST_F(KeineZeitProgramm, ATimeThatIsNoneOfTheDayPrintsNothing) {
  start();
  const std::vector<Qso> dbfQsos = {{"QQ1AAA", "09:12", "09:12"},
                                    {"QQ2BBB", "23:05", "23:05"},
                                    {"QQ3CCC", "12:60", ""},
                                    {"QQ4DDD", "24:00", ""},
                                    {"QQ5EEE", "0960", ""}};
  const std::vector<Qso> adifQsos = {
      {"QQ1AAA", "0912", "09:12"}, {"QQ2BBB", "2400", ""}, {"QQ3CCC", "1260", ""}};

  const std::string tabelle = zeitTabelle('C', 5, dbfQsos);

  std::string adif = "Test\r\n<ADIF_VER:5>3.1.0 <EOH>\r\n";
  for (const Qso &q : adifQsos)
    adif += std::string("<CALL:6>") + q.call + " <QSO_DATE:8>20050413 <TIME_ON:4>" + q.zeit +
            " <EOR>\r\n";

  const struct {
    const char *label;
    std::string datei;
    std::string bytes;
    const std::vector<Qso> &qsos;
  } faelle[] = {{"KeineZeitDbf", tmp.file("Zeiten.dbf"), tabelle, dbfQsos},
                {"KeineZeitAdif", tmp.file("Zeiten.adi"), adif, adifQsos}};
  for (const auto &f : faelle) {
    SCOPED_TRACE(f.label);
    datei_ist_adif = f.datei.ends_with(".adi");
    ASSERT_TRUE(test::writeFileBytes(f.datei, f.bytes));
    const std::size_t ab = texts.size();
    ASSERT_NO_FATAL_FAILURE(assistentMitVorlage(f.label, f.datei));
    // The read counted the values that are no time.
    EXPECT_EQ(std::count_if(texts.begin() + static_cast<std::ptrdiff_t>(ab), texts.end(),
                            [](const std::string &t) {
                              return t.find("keine Uhrzeit") != std::string::npos &&
                                     t.find("Diese Daten bleiben leer") != std::string::npos;
                            }),
              1);
    ASSERT_EQ(lb::AktLabel->Logbuch.LogbuchAnzahl + 0, static_cast<int32_t>(f.qsos.size()));
    ersteInDruckliste(static_cast<int>(f.qsos.size()));
    const std::string pdf = druckeNachPdf();
    for (const Qso &q : f.qsos) {
      // The template's call, its captions, the date and beside it the time, or nothing (never a
      // lone ':'), then its greeting.
      const std::string label =
          std::string(q.call) + "DatumUTCMHzModeRST13.04.2005" + q.gedruckt + "TnxQSO";
      EXPECT_NE(pdf.find(label), std::string::npos) << label << " in " << pdf;
    }
    EXPECT_EQ(pdf.find("13.04.2005:"), std::string::npos) << pdf;
  }
}

// A dBase table whose TIME_ON is a number (N4), as a logging program writes it after its
// upgrade: the numbers have lost the leading zeros of their times (0, 5, 12, 59, 713). Read on the
// label assistant's logbook page, each prints as the time it is, 00:00 to 00:59 too, and the
// selection window's log list shows it so, never the bare number; a number that is no time (1260)
// prints nothing and is told, as in a text field.
TEST_F(KeineZeitProgramm, ATimeWrittenAsANumberPrintsAsItsTime) {
  start();
  const std::vector<Qso> qsos = {{"QQ1AAA", "0", "00:00"},    {"QQ2BBB", "5", "00:05"},
                                 {"QQ3CCC", "12", "00:12"},   {"QQ4DDD", "59", "00:59"},
                                 {"QQ5EEE", "713", "07:13"},  {"QQ6FFF", "1426", "14:26"},
                                 {"QQ7GGG", "1201", "12:01"}, {"QQ8HHH", "1260", ""}};
  const std::string datei = tmp.file("Zahlzeiten.dbf");
  ASSERT_TRUE(test::writeFileBytes(datei, zeitTabelle('N', 4, qsos)));
  datei_ist_adif = false;
  const std::size_t ab = texts.size();
  ASSERT_NO_FATAL_FAILURE(assistentMitVorlage("ZahlZeit", datei));
  const auto gesagt = std::find_if(
      texts.begin() + static_cast<std::ptrdiff_t>(ab), texts.end(),
      [](const std::string &t) { return t.find("keine Uhrzeit") != std::string::npos; });
  ASSERT_NE(gesagt, texts.end());
  EXPECT_NE(gesagt->find("1 von 8 Werten ist keine Uhrzeit"), std::string::npos) << *gesagt;

  // "Datenauswahl": the log list's rows, each with its call and its time as printed.
  std::vector<std::vector<std::string>> logliste;
  ersteInDruckliste(static_cast<int>(qsos.size()), &logliste);
  std::size_t zeilen = 0;
  for (const std::vector<std::string> &zellen : logliste)
    for (const Qso &q : qsos)
      if (std::find(zellen.begin(), zellen.end(), q.call) != zellen.end()) {
        ++zeilen;
        EXPECT_NE(std::find(zellen.begin(), zellen.end(), q.gedruckt), zellen.end())
            << ::testing::PrintToString(zellen);
        EXPECT_EQ(std::find(zellen.begin(), zellen.end(), q.zeit), zellen.end())
            << ::testing::PrintToString(zellen);
      }
  EXPECT_GE(zeilen, 2u);

  const std::string pdf = druckeNachPdf();
  for (const Qso &q : qsos) {
    const std::string label =
        std::string(q.call) + "DatumUTCMHzModeRST13.04.2005" + q.gedruckt + "TnxQSO";
    EXPECT_NE(pdf.find(label), std::string::npos) << label << " in " << pdf;
  }
}

} // namespace
} // namespace quivel::shell::testing
