// dBase tables as a new user meets them in the started program: a label without a logbook opened
// in the mask editor, whose placeholder list offers the label assistant's logbook page, its
// "Logbuch-Datei" button reading the table (the program question, the field assignment), the
// name dragged from the placeholder list onto the label, the QSOs chosen in "Datenauswahl" and
// printed with the print button on the PDF printer. Tables whose header names no code page print
// their letters as the file means them, or the user is told after the read; the closing message
// names the letters the program's character set lacks themselves; a header that disagrees with
// itself is refused, naming the file, and nothing is read from it; the bytes some writers add
// after the field list are no columns.

#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/registry.h"
#include "editor/befehl.h"
#include "editor/getvorlage.h"
#include "editor/maskeditqv4.h"
#include "import/feldzuordnung.h"
#include "import/importassi.h"
#include "import/importassi_fixture.h"
#include "import/logbuchwahl.h"
#include "kind_prozess.h"
#include "labelwege_fixture.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/conditions.h"
#include "logbook/designsave.h"
#include "logbook/eigennamen.h"
#include "logbook/fields.h"
#include "logbook/fnv.h"
#include "logbook/keys.h"
#include "logbook/logbuchdef.h"
#include "logbook/logbuchumbau.h"
#include "logbook/logfeld.h"
#include "logbook/records.h"
#include "output/auswahllabel.h"
#include "output/druckeinrichtung.h"
#include "output/emailqsl.h"
#include "output/labelassi.h"
#include "output/labelbaum.h"
#include "platform/files.h"
#include "platform/gui/components.h"
#include "platform/gui/mailclient.h"
#include "platform/gui/qtext.h"
#include "platzhalterlabel.h"
#include "recordstore/dates.h"
#include "recordstore/ifd_file.h"
#include "recordstore/strings.h"
#include "shapekinds/qxrect.h"
#include "shapes/element.h"
#include "shapes/qxblatt.h"
#include "shell/auswahlqso.h"
#include "shell/setup.h"
#include "started_program.h"
#include "support/own_writes.h"
#include "support/pdf/pdfpage.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QToolButton>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace quivel::shell::testing {
namespace {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

struct Feld {
  std::string name;
  uint8_t breite;
};
const std::vector<Feld> kFelder = {{"CALL", 8}, {"NAME", 20}, {"TIME_ON", 4}, {"QTH", 8}};
const char *const kCalls[] = {"QQ1AAA", "QQ2BBB", "QQ3CCC"};

// The fields of a logging program the catalogue knows by their lengths ("HMLOG"): the call and
// the name first, blank columns after them.
std::vector<Feld> hmlogFelder() {
  const uint8_t laengen[] = {14, 14, 1, 8, 4, 4, 7, 7, 4, 3, 3, 4, 4, 1, 1, 4, 4, 1, 6, 5};
  std::vector<Feld> felder;
  for (std::size_t i = 0; i < std::size(laengen); ++i)
    felder.push_back({i == 0 ? "CALL" : i == 1 ? "NAME" : "F" + std::to_string(i + 1), laengen[i]});
  return felder;
}

// A dBase table of the QSOs with the names (bytes as the table holds them) under the header's
// language byte, in the given fields (the call, the name, "0912" and "Bonn" in the first four,
// blanks after them); `aendern` changes its bytes afterwards (a damaged header). `fueller` blank
// one-byte columns follow the table's own; the header size counts `nachListe` bytes after the
// field list (the 263 some writers add there, or padding).
std::string tabelle(uint8_t sprache, const std::vector<std::string> &namen,
                    const std::function<void(std::string &)> &aendern = nullptr,
                    std::size_t fueller = 0, std::size_t nachListe = 0,
                    const std::vector<Feld> &felder = kFelder) {
  uint16_t satz = static_cast<uint16_t>(1 + fueller);
  for (const Feld &f : felder)
    satz = static_cast<uint16_t>(satz + f.breite);
  const std::size_t liste = 32 + 32 * (felder.size() + fueller) + 1;
  const auto kopf = static_cast<uint16_t>(liste + nachListe);
  std::string b(32, '\0');
  b[0] = 3;
  b[1] = 124;
  b[2] = 3;
  b[3] = 1;
  const auto n = static_cast<int32_t>(namen.size());
  std::memcpy(b.data() + 4, &n, 4);
  std::memcpy(b.data() + 8, &kopf, 2);
  std::memcpy(b.data() + 10, &satz, 2);
  b[29] = static_cast<char>(sprache);
  for (const Feld &f : felder) {
    std::string d(32, '\0');
    std::memcpy(d.data(), f.name.data(), f.name.size());
    d[11] = 'C';
    d[16] = static_cast<char>(f.breite);
    b += d;
  }
  for (std::size_t i = 0; i < fueller; ++i) {
    std::string d(32, '\0');
    const std::string name = "F" + std::to_string(felder.size() + i + 1);
    std::memcpy(d.data(), name.data(), name.size());
    d[11] = 'C';
    d[16] = 1;
    b += d;
  }
  b += '\x0D';
  b += std::string(nachListe, '\0');
  for (std::size_t i = 0; i < namen.size(); ++i) {
    const std::string werte[] = {kCalls[i % std::size(kCalls)], namen[i], "0912", "Bonn"};
    b += ' ';
    for (std::size_t c = 0; c < felder.size(); ++c) {
      std::string w = c < std::size(werte) ? werte[c] : std::string();
      w.resize(felder[c].breite, ' ');
      b += w;
    }
    b += std::string(fueller, ' ');
  }
  b += '\x1A';
  if (aendern)
    aendern(b);
  return b;
}

// A QSO's values by field name.
using Werte = std::map<std::string, std::string>;
// A field of a dBase table the tests write (below).
struct TypFeld;

// The roads on which a dBase table is read again: "Datenauswahl" (the list kept), "Logbuch
// einlesen", the label's logbook page in the label list manager (a read from scratch) and the
// label assistant's logbook page for a new label.
enum class UmbauWeg { Datenauswahl, Einlesen, Logbuchseite, Assistent };
const char *wegName(UmbauWeg weg);
// The kinds of text logbook the tests write (textLogbuch).
enum class TextArt { Semikolon, Komma, Tab, Adif };

class DbaseTabellenProgramm : public LabelWegeProgramm {
protected:
  // As the started program's: this file's reads answer their questions themselves.
  using StartedProgram::ersteInDruckliste;

  // The rewrite tests' table read, its label made and its QSOs listed, then the table written
  // again in another layout (see umbauQsos).
  void legeUmbauAn(const std::string &datei);
  // Besides, the label "Anders" on a table of its own (andereQsos), read and its QSOs listed
  // after, so that it is the current label and the print list holds its QSOs.
  void legeAndersAn(const std::string &datei);
  // The road `weg` reads the table `datei` for the label "Umbau" (the assistant: for a new
  // label "Neu"), made current first where the road needs it.
  void leseWieder(UmbauWeg weg, const std::string &datei);

  // The logbook file of the stored label of group "T" and that name; "-" where there is none.
  static std::string logbuchVon(const std::string &name) {
    const std::optional<lb::TLogbuchDefRec> def = gespeicherteBeschreibung("T", name);
    return def ? def->Datei.str() : "-";
  }

  // Each label of the rewrite tests ("Anders", "Umbau") chosen and its QSOs chosen anew from the
  // import file ("aktualisieren?" no): they print its own values, none of the other label's.
  void jedesLabelDrucktSeine(const std::string &wann);

  // The PDF the print button writes holds each of the QSOs printed whole and no call of `fremde`.
  void druckt(const std::string &wann, const std::vector<Werte> &qsos,
              const std::vector<Werte> &fremde = {});

  static std::vector<test::PlatzhalterFeld> umbauPlatzhalter() {
    return {{1, 3, 2, 60, 7}, {3, 3, 8, 60, 13}, {4, 3, 14, 60, 19}, {5, 3, 20, 60, 25}};
  }
  // The label `name` made on the text or ADIF logbook `datei` with placeholders on its columns 1
  // and 3 (the call and the QTH of textLogbuch's files), chosen in the list and the file read in
  // the mask editor (through the import assistant's pages for a text), where the name is dragged
  // onto it.
  void legeTextLabelAn(const std::string &name, const std::string &datei, TextArt art);
  // The label `name` made on the table `datei` with the placeholders (of the call, the time, the
  // QTH and the RST of the rewrite tests' table where none are named), chosen in the list and its
  // table read in the mask editor, where the name is dragged onto it.
  void legeLabelAn(const std::string &name, const std::string &datei,
                   const std::vector<test::PlatzhalterFeld> &platzhalter = umbauPlatzhalter()) {
    ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(name, 0, nullptr));
    ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(platzhalter));
    window->FillLabelListe(false);
    ASSERT_NO_FATAL_FAILURE(waehle(name));
    ASSERT_TRUE(liesImEditor(datei));
  }

  // A case of a table of them begun from the home kept as `stand`: the program started, the table
  // `datei` written with the rewrite tests' QSOs in `felder`, and "Zwei" made on it.
  void beginneMitZwei(const std::string &stand, const std::string &datei,
                      const std::vector<TypFeld> &felder);
  // The values a label prints of a QSO, blanks taken out.
  using Gedruckt = std::function<std::string(const std::string &label, const Werte &q)>;
  // Those of the rewrite tests' labels: the call, the time, the QTH, the RST and the name, which
  // the labels made through legeLabelAn took in the editor, and "Neu", made in the assistant,
  // does not print.
  static std::string umbauWerte(const std::string &label, const Werte &q);
  // Labels on the rewrite tests' table chosen in turn: each lists all of its QSOs, nothing is said
  // of the chosen QSOs, nothing read again (the import file stays as it was) and the PDF of the
  // print button holds each QSO's values as the label prints them.
  void wechsle(const std::vector<std::string> &labels, const std::string &wann,
               const Gedruckt &gedruckt = umbauWerte);
  // What was said of the chosen QSOs since text `ab`, the question "Datenauswahl löschen?" only
  // `mitFrage`.
  std::vector<std::string> datenauswahlMeldungen(std::size_t ab, bool mitFrage = false) const;
  // The PDF of the print button holds each of the rewrite tests' QSOs as the current label prints
  // them.
  void drucktWerte(const std::string &wann, const Gedruckt &gedruckt = umbauWerte);
  static std::string importDatei() {
    return test::readFileBytes(platform::findExistingName(lb::KevalbPfad() + ".DAT"));
  }
  // Each label chosen in turn lists the QSOs of `qsos` as chosen, says nothing of them, reads
  // nothing (the import file stays byte for byte) and prints each as `gedruckt` writes it.
  void jedesDruckt(const std::vector<std::string> &labels, const std::vector<Werte> &qsos,
                   const std::string &wann, const Gedruckt &gedruckt) {
    const std::string vorher = importDatei();
    for (const std::string &label : labels) {
      SCOPED_TRACE(wann + ", " + label);
      const std::size_t ab = texts.size();
      ASSERT_NO_FATAL_FAILURE(waehle(label));
      EXPECT_EQ(window->qsoliste->count(), static_cast<int>(qsos.size()));
      EXPECT_EQ(datenauswahlMeldungen(ab, true), std::vector<std::string>{});
      druckeUndFinde(wann, qsos, "_" + wann,
                     [&label, &gedruckt](const Werte &q) { return gedruckt(label, q); });
    }
    EXPECT_EQ(importDatei(), vorher) << wann << ": read again";
  }

  // A label on the PDF printer, a 3x8 sheet, without a logbook, with a placeholder for the call.
  void neuesLabel(const std::string &name) {
    ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(name, 1, nullptr));
    window->FillLabelListe(false);
    waehle(name);
  }

  // "Bearbeiten (Maskeneditor)": the placeholder list, empty for a label without a logbook,
  // offers the logbook page, whose "Logbuch-Datei" reads the table named in the file dialog
  // ("anderes Logbuchprogramm", the field assignment as proposed). When it was read, the list
  // shown again and its "Name" dragged onto the label, which is saved. True when the table was
  // read.
  // `weitere` answers the windows the read opens besides (the import assistant's pages) first;
  // `ziehen` is the entry dragged, `gezeigt` gets the list's entries and `zuordnung` the field
  // assignment's columns.
  bool liesImEditor(const std::string &datei,
                    const std::function<int(QDialog &)> &weitere = nullptr,
                    const std::string &ziehen = "Name", std::vector<std::string> *gezeigt = nullptr,
                    std::vector<std::string> *zuordnung = nullptr) {
    // The file dialog cannot be answered offscreen: the hook names the table as a user would.
    controls::dialogHooks().chooseFile = [datei](QWidget *, const controls::FileRequest &,
                                                 std::string &chosen) {
      chosen = datei;
      return true;
    };
    bool gelesen = false;
    std::vector<std::string> liste;
    onModal = [&](QDialog &d) -> int {
      if (weitere)
        if (const int r = weitere(d); r >= 0)
          return r;
      if (dynamic_cast<import::TLogbuchFrage *>(&d) != nullptr)
        return platform::mrOk;
      // The warning after the read, kept as a picture in the test output to be looked at.
      if (dynamic_cast<controls::Tachtung *>(&d) != nullptr) {
        d.grab().save(QString::fromStdString(test::testOutputDir() + "/dbasetabellen_meldung_" +
                                             lb::AktLabel->Name.str() + ".png"));
        return -1;
      }
      if (auto *z = dynamic_cast<import::Tfeldzuordnung *>(&d)) {
        if (zuordnung != nullptr)
          for (int i = 0; i < z->Listen().front().box->count(); ++i)
            zuordnung->push_back(z->Listen().front().box->itemText(i).toStdString());
        z->btnOK->Click();
        return z->result();
      }
      if (auto *s = dynamic_cast<output::TLabelAssi3 *>(&d)) {
        EXPECT_TRUE(s->Standalone());
        s->SpeedButton1->click();
        // Read: the page closed itself; refused: it stays, and the user leaves it.
        gelesen = s->result() == platform::mrOk;
        return gelesen ? s->result() : platform::mrCancel;
      }
      auto *ed = dynamic_cast<editor::TMaskenEditorqv4 *>(&d);
      if (ed == nullptr)
        return -1;
      ed->PlatzhToolB->click();
      if (gelesen) {
        if (ed->PlatzhalterListe->isHidden())
          ed->PlatzhToolB->click();
        QListWidget *l = ed->PlatzhalterListe;
        for (int i = 0; i < l->count(); ++i)
          liste.push_back(platform::fromQString(l->item(i)->text()));
        if (gezeigt != nullptr)
          *gezeigt = liste;
        const auto name = std::find(liste.begin(), liste.end(), ziehen);
        EXPECT_NE(name, liste.end()) << ::testing::PrintToString(liste);
        if (name != liste.end()) {
          l->setCurrentRow(static_cast<int>(name - liste.begin()));
          ed->PlatzhalterListeEndDrag(ed->LabelBlatt, 20, ed->LabelBlatt->height() * 3 / 4);
        }
        ed->mmSpeichern->trigger();
      }
      return 2;
    };
    menu("MenueLabelLabelBearbeiten");
    onModal = nullptr;
    return gelesen;
  }

  // The label list manager on the label of that name: "Ändern", then "auswählen ..." opens the
  // label assistant's logbook page, whose "Logbuch-Datei" reads the table named in the file
  // dialog anew ("anderes Logbuchprogramm", the field assignment as proposed). True when it was
  // read. `weitere` answers the windows the read opens besides (the import assistant's pages)
  // first.
  bool waehleImLabelManager(const std::string &label, const std::string &datei,
                            const std::function<int(QDialog &)> &weitere = nullptr) {
    // The file dialog cannot be answered offscreen: the hook names the table as a user would.
    controls::dialogHooks().chooseFile = [datei](QWidget *, const controls::FileRequest &,
                                                 std::string &chosen) {
      chosen = datei;
      return true;
    };
    bool gelesen = false;
    onModal = [&](QDialog &d) -> int {
      if (weitere)
        if (const int r = weitere(d); r >= 0)
          return r;
      if (dynamic_cast<import::TLogbuchFrage *>(&d) != nullptr)
        return platform::mrOk;
      // The warning after the read, kept as a picture in the test output to be looked at.
      if (dynamic_cast<controls::Tachtung *>(&d) != nullptr) {
        d.grab().save(QString::fromStdString(test::testOutputDir() + "/dbasetabellen_meldung_" +
                                             label + ".png"));
        return -1;
      }
      if (auto *z = dynamic_cast<import::Tfeldzuordnung *>(&d)) {
        z->btnOK->Click();
        return z->result();
      }
      if (auto *m = dynamic_cast<output::TAuswahlLabel *>(&d)) {
        output::SelectLabelNode("T", label, m->Labels);
        m->btnAendern->click();
        m->btnLBZuordnung->click();
        return platform::mrCancel;
      }
      if (auto *s = dynamic_cast<output::TLabelAssi3 *>(&d)) {
        s->SpeedButton1->click();
        gelesen = s->result() == platform::mrOk;
        return gelesen ? s->result() : platform::mrCancel;
      }
      return -1;
    };
    menu("MenueLabelLabelListe");
    onModal = nullptr;
    return gelesen;
  }

  // The label list manager with a label made there or chosen, its logbook page open (see the
  // definition).
  void imLabelManager(const std::string &label, bool neu,
                      const std::function<void(output::TLabelAssi3 &)> &seite,
                      const std::function<int(QDialog &)> &weitere);
  // "Bearbeiten (Maskeneditor)" on the current label: the entries of its placeholder list
  // dragged onto the label one under the other, in that order, and the label saved.
  void zieheImEditor(const std::vector<std::string> &eintraege);

  // "Logbuch einlesen": the label's logbook read anew ("aktualisieren" in the window that asks),
  // the QSO selection after the read left as it is. The message after the read is kept as a
  // picture in the test output to be looked at.
  void liesLogbuchNeu(const std::string &label) {
    onModal = [&label](QDialog &d) {
      if (dynamic_cast<controls::Tachtung *>(&d) != nullptr) {
        d.grab().save(QString::fromStdString(test::testOutputDir() + "/dbasetabellen_meldung_" +
                                             label + ".png"));
        return -1;
      }
      if (auto *o = dynamic_cast<import::TOeffneLogbuch *>(&d)) {
        o->btnUpdate->Click();
        return o->result();
      }
      if (qobject_cast<Tauswahlqso *>(&d) != nullptr)
        return 1;
      return -1;
    };
    // No control of the main window carries the command: its callers pass it to the dispatcher.
    editor::ExecuteBefehlHook(editor::bfLogbuchEinlesen);
    onModal = nullptr;
  }

  // A text label's file read again on the road, the import assistant's pages answered by
  // `wieder`; on the label assistant's road the label made anew is `neu`. Where the road chose the
  // label anew (the logbook page, the assistant), `behalten` turns false: the caller chooses its
  // QSOs again.
  void liesTextAufWeg(UmbauWeg weg, const std::string &label, const std::string &datei,
                      const std::string &neu, const std::function<int(QDialog &)> &wieder,
                      bool &behalten) {
    switch (weg) {
    case UmbauWeg::Datenauswahl:
      onModal = [](QDialog &d) { return qobject_cast<Tauswahlqso *>(&d) != nullptr ? 1 : -1; };
      menu("MenueDatenauswahl");
      onModal = nullptr;
      break;
    case UmbauWeg::Einlesen:
      liesLogbuchNeu(label);
      break;
    case UmbauWeg::Logbuchseite:
      ASSERT_TRUE(waehleImLabelManager(label, datei, wieder));
      behalten = false;
      break;
    case UmbauWeg::Assistent:
      // The file dialog cannot be answered offscreen: the hook names the file as a user would.
      controls::dialogHooks().chooseFile = [datei](QWidget *, const controls::FileRequest &,
                                                   std::string &chosen) {
        chosen = datei;
        return true;
      };
      (void)assistent(
          neu, false, [](output::TLabelAssi3 &s) { s.SpeedButton1->click(); },
          [&](QDialog &d) {
            const int r = wieder(d);
            return r >= 0 ? r : fremdeTabelle(d);
          });
      ASSERT_NO_FATAL_FAILURE(waehle(label));
      behalten = false;
      break;
    }
  }

  // The label's table read again on the road; the first `n` QSOs chosen anew where the road
  // chooses them.
  void liesWieder(UmbauWeg weg, const std::string &label, const std::string &datei, int n) {
    if (weg == UmbauWeg::Einlesen) {
      liesLogbuchNeu(label);
      return;
    }
    if (weg == UmbauWeg::Logbuchseite) {
      ASSERT_TRUE(waehleImLabelManager(label, datei));
    }
    ersteInDruckliste(n);
  }

  // The text of the PDF the print button writes, without white space, every letter kept; the
  // page goes to the test output as dbasetabellen_<label>.png, to be looked at: drawn the first
  // time the test prints it, as a later print under that name shows the same again.
  // `schritt` tells apart the pages of one label printed more than once; without `zeichnen` the
  // page shows what a picture drawn before shows, and none is drawn.
  QString druckeNachPdf(const std::string &schritt = "", bool zeichnen = true) {
    const QDir dokumente(QString::fromStdString(home + "/Documents"));
    for (const QString &alt : dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files))
      QFile::remove(dokumente.filePath(alt));
    window->eSpalte->SetValue(static_cast<uint8_t>(1));
    window->eZeile->SetValue(static_cast<uint8_t>(1));
    window->btnDruck->click();
    const QStringList pdfs = dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    if (pdfs.size() != 1)
      return QStringLiteral("(%1 PDF files)").arg(pdfs.size());
    const QString pdf = dokumente.filePath(pdfs.front());
    const std::string bild =
        test::testOutputDir() + "/dbasetabellen_" + lb::AktLabel->Name.str() + schritt + ".png";
    if (zeichnen && gezeichnet.insert(bild).second)
      test::renderPdfPage(pdf, 0, 100).save(QString::fromStdString(bild));
    return test::pdfTextWithoutSpace(pdf);
  }
  // The pictures of printed pages the test has drawn.
  std::set<std::string> gezeichnet;

  // Prints as druckeNachPdf does (a second read, "_zweites", prints what the first printed and
  // draws no picture) and expects each QSO of `qsos` in the PDF as `gedruckt` writes it, blanks
  // taken out; `wann` names the step.
  void druckeUndFinde(const std::string &wann, const std::vector<Werte> &qsos,
                      const std::string &schritt,
                      const std::function<std::string(const Werte &)> &gedruckt) {
    const std::string pdf = druckeNachPdf(schritt, schritt != "_zweites").toStdString();
    for (const Werte &q : qsos) {
      std::string s = gedruckt(q);
      s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
      EXPECT_NE(pdf.find(s), std::string::npos) << wann << ": " << s << " in " << pdf;
    }
  }

  // The messages on the logbook file shown since `ab`, as the windows showed them (not the
  // questions of "Datenauswahl").
  std::vector<std::string> meldungenAb(std::size_t ab) const {
    std::vector<std::string> out;
    for (std::size_t i = ab; i < unicodeTexts.size(); ++i)
      if (unicodeTexts[i].contains(QStringLiteral("dBase-Datei")) ||
          unicodeTexts[i].contains(QStringLiteral("Logbuchdatei")))
        out.push_back(unicodeTexts[i].toStdString());
    return out;
  }
};

// The message on a table that names no code page and is read as ever, for the reason given.
std::string ohneAngabe(const std::string &datei, const char *grund) {
  return "Die dBase-Datei \"" + datei + "\" nennt keinen Zeichensatz, und ihre Texte " + grund +
         ". Sie wird mit ä, ö, ü, Ä, Ö, Ü und ß als DOS-Buchstaben und allen anderen "
         "Zeichen als "
         "Windows-Text gelesen; einige Buchstaben werden deshalb vielleicht nicht so gedruckt, wie "
         "sie gemeint sind.";
}

// The message on a table of the catalogued layout (HMLOG), read as that program writes it.
std::string mitProgramm(const std::string &datei, const char *grund) {
  return "Die dBase-Datei \"" + datei +
         "\" nennt keinen Zeichensatz; sie wird gelesen, wie \"HMLOG\" seine Logbücher schreibt: "
         "mit ä, ö, ü, Ä, Ö, Ü und ß als DOS-Buchstaben und allen anderen Zeichen als "
         "Windows-Text. Ihre Texte " +
         grund +
         "; einige Buchstaben werden deshalb vielleicht nicht so gedruckt, wie sie gemeint "
         "sind.";
}

// The tables of the code page tests, in parts (kind_prozess.h).
class DbaseZeichensatzTeile : public DbaseTabellenProgramm,
                              public ::testing::WithParamInterface<Teil> {};

// Tables by their language byte and the bytes of their names, read through the editor's logbook
// page, each name dragged from the placeholder list and printed. A table that names no code page
// (0) changes the reading as ever (the DOS map of the German letters, every other byte as
// Windows-1252 has it) only where its bytes speak for one page and none for the other: in DOS
// bytes with a letter Windows-1252 lacks (Ø, ü) or a letter in a word where Windows has a mark
// (é ç ñ ò for ‚ ‡ ¤ •) it prints é ñ ø Ø ö ü è î ã as meant, French, Spanish,
// Italian and Portuguese alike; in Windows bytes with a letter where code page 850 has a frame (È,
// ß) or a sign (ó, ñ, ü) too, á among them (Málaga, Sebastián), where a Windows-1250 table's
// letters may read otherwise (ř as ø), the user is told, naming them. Typographic marks (’ –
// …) and letters of both pages (é) decide nothing: such a table prints as ever and the user is
// told that its texts do not say how it was written; so is one whose only letters are Ä, Ü and ß
// with a DOS sign (°), a table written the old way whose Windows marks and signs (’ € ½ ° ±
// ² –) code page 850 reads otherwise, and one with a sign in a word (ł of Windows-1250 as ³).
// A table with letters that speak for DOS and others for Windows prints as ever and the user is
// told that it holds letters of DOS and of Windows. A table of a program the catalogue knows by its
// fields (HMLOG) is read as ever, and the user is told where its texts say otherwise or nothing,
// not for German letters and signs no other page reads as letters alone. Letters the program's
// character set lacks print as "?" and are named themselves after the read, one in the singular.
// The read of "Datenauswahl" tells the same again. Code page 850's á where Windows has the
// no-break space inside a word
// ("Málaga", "Sebastián") and "m³" print as DOS means them, without a word; é at a word's end
// beside a ü, which the old way writes too, prints as DOS means it and is named, since the old
// way's low quote after a word ("Bonn‚") has its byte; a bullet or a dagger between or after
// words (Windows "Anna•", "x•y" beside plain names; the old way's "Köln•Süd", "x†y")
// prints as written and the user is told; a Windows-1250 table with Ł in a word is not said to
// hold letters of DOS and of Windows. A no-break space between a word and a lower-case word
// ("Frankfurt am Main"), of Windows or of DOS, decides nothing: beside letters that decide, German
// or Spanish, the table prints as written without a word; beside plain names it prints as ever and
// the user is told. A table that only words in capitals decided (Windows-1250's "ŁÓDŹ" as code
// page 850's "úËDÅ") is told, naming the letters.
// The tables are shared out among parts, each a test of its own (kind_prozess.h).
TEST_P(DbaseZeichensatzTeile, TablesPrintTheirLettersAsMeantOrTheUserIsTold) {
  const Teil teil = GetParam();
  start();
  const char *const unklar =
      "lassen nicht erkennen, ob sie unter DOS oder unter Windows geschrieben wurden";
  const char *const beide = "enthalten Buchstaben von DOS und von Windows";
  // For a table of the catalogued layout.
  const char *const unklarAber =
      "lassen aber nicht erkennen, ob sie unter DOS oder unter Windows geschrieben wurden";
  // For a table read as Windows text that holds letters of other Windows pages.
  const char *const windowsZweifel =
      "\" nennt keinen Zeichensatz; sie wird, wie ihre Texte zeigen, als Windows-Text gelesen. Die "
      "Zeichen È, Ø, ñ, ø stehen aber in anderen Zeichensätzen für andere Buchstaben; einige "
      "Buchstaben werden deshalb vielleicht nicht so gedruckt, wie sie gemeint sind.";
  struct Fall {
    const char *label;
    uint8_t sprache;
    std::vector<std::string> namen;     // as the table holds them
    std::vector<const char *> gedruckt; // UTF-8, without blanks
    std::vector<const char *> nicht;    // what a wrong reading prints
    const char *lesart = nullptr;       // the reason the message names
    const char *fehlend = nullptr;      // the closing message on the missing letters
    bool hmlog = false;                 // in the fields of that program
    const char *anders = nullptr;       // another message, after the file's quoted name
  };
  const std::vector<Fall> faelle = {
      {"DosOhneAngabe",
       0,
       {"Jos\x82 Mu\xa4oz", "S\x9bren \x9drsted", "J\x94rg M\x81ller"},
       {"José Muñoz", "Søren Ørsted", "Jörg Müller"},
       {"Jos‚", "¤", "S›ren"}},
      {"WindowsOhneAngabe",
       0,
       {"Jos\xe9 Mu\xf1oz", "S\xf8ren \xd8rsted",
        "\xc8ve Stra\xdf"
        "e"},
       {"José Muñoz", "Søren Ørsted", "Ève Straße"},
       {"JosÚ", "±", "°"},
       nullptr,
       nullptr,
       false,
       windowsZweifel},
      {"WindowsTypografisch",
       0,
       {"O\x92Neill", "Caf\xe9 \x96 Bar \x85",
        "Ren\xe9"
        "e In\xe9s"},
       {"O’Neill", "Café – Bar …", "Renée Inés"},
       {"OÆNeill", "CafÚ", "û", "RenÚe"},
       unklar},
      {"WindowsMitMalaga",
       0,
       {"M\xe1laga Stra\xdf"
        "e"},
       {"Málaga Straße"},
       {"Mßlaga"}},
      {"DeutschOhneAngabe",
       0,
       {"\x8erger \x9a"
        "bach",
        "Stra\xe1"
        "e 20\xf8"},
       {"Ärger Übach", "Straße"},
       {"Žrger", "šbach", "Straáe"},
       unklar},
      {"AlteArt",
       0,
       {"J\x94rg M\x81ller", "Jos\xe9 Mu\xf1oz", "\x8erger"},
       {"Jörg Müller", "José Muñoz", "Ärger"},
       {"JosÚ", "Mu±oz"},
       beide},
      {"GemischtOhneAngabe",
       0,
       {"Jos\x82 M\x81ller", "Mu\xf1oz \xc8ve"},
       {"Müller", "Muñoz Ève"},
       {"Mu±oz"},
       beide},
      {"HmlogOhneAngabe",
       0,
       {"J\x94rg M\x81ller", "Jos\xe9"},
       {"Jörg Müller", "José"},
       {"JosÚ"},
       unklarAber,
       nullptr,
       true},
      // Code page 850's dotless i, which the program's character set lacks.
      {"EinZeichenFehlt",
       0x02,
       {"Jos\x82 Mu\xa4oz", "Y\xd5lmaz"},
       {"José Muñoz", "Y?lmaz"},
       {},
       nullptr,
       "1 Zeichen der Logbuchdatei gibt es im Zeichensatz des Programms nicht; es wurde durch "
       "\"?\" ersetzt: ı."},
      // Windows-1250: ő, Ł and ź.
      {"DreiZeichenFehlen",
       0xC8,
       {"L\xf5rinc \xa3\xf3"
        "d\x9f"},
       {"L?rinc ?ód?"},
       {},
       nullptr,
       "3 Zeichen der Logbuchdatei gibt es im Zeichensatz des Programms nicht; sie wurden durch "
       "\"?\" ersetzt: ő, Ł, ź."},
      // The old way with Windows marks and signs that code page 850 reads otherwise: as ever.
      {"AlteArtMitZeichen",
       0,
       {"J\x81rgen M\x81ller", "O\x92Neill", "Preis 5 \x80", "\xbd Welle",
        "20\xb0 \xb1"
        "5 x\xb2"},
       {"Jürgen Müller", "O’Neill", "Preis 5 €", "½ Welle", "20° ±5 x²"},
       {"OÆNeill", "Ç", "¢", "░", "▒", "▓"},
       unklar},
      {"AlteArtEinSatz",
       0,
       {"K\x94ln \x96 S\x81"
        "d"},
       {"Köln – Süd"},
       {"û"},
       unklar},
      // One DOS page: French, Spanish, Italian, Portuguese in code page 850, Spanish in 437.
      {"Cp850Romanisch",
       0,
       {"Fran\x87ois Lef\x8avre",
        "Orl\x82"
        "ans Beno\x8ct",
        "Jos\x82 Mu\xa4oz", "Niccol\x95 Forl\x8d", "Concei\x87\xc6o"},
       {"François Lefèvre", "Orléans Benoît", "José Muñoz", "Niccolò Forlì", "Conceição"},
       {"‡", "Š", "‚", "Œ", "¤", "•", "Æ"}},
      {"Cp437Spanisch",
       0,
       {"Garc\xa1"
        "a Pe\xa4"
        "a",
        "Jos\x82"},
       {"García Peña", "José"},
       {"¡", "¤", "‚"}},
      // Windows Spanish: ó speaks for Windows, á follows it.
      {"WindowsSpanisch",
       0,
       {"Sebasti\xe1n Ram\xf3n", "M\xe1laga"},
       {"Sebastián Ramón", "Málaga"},
       {"ß"}},
      {"WindowsDeutsch",
       0,
       {"J\xfcrgen M\xfcller", "K\xf6ln Stra\xdf"
                               "e"},
       {"Jürgen Müller", "Köln Straße"},
       {}},
      // Windows-1250: ř reads as ø, and the user is told so; ł as ³, a sign in a word.
      {"Cp1250Tschechisch",
       0,
       {"Dvo\xf8\xe1k"},
       {"Dvoøák"},
       {},
       nullptr,
       nullptr,
       false,
       "\" nennt keinen Zeichensatz; sie wird, wie ihre Texte zeigen, als Windows-Text gelesen. "
       "Das Zeichen ø steht aber in anderen Zeichensätzen für andere Buchstaben; einige "
       "Buchstaben werden deshalb vielleicht nicht so gedruckt, wie sie gemeint sind."},
      {"Cp1250Polnisch",
       0,
       {"Wa\xb3\xea"
        "sa",
        "Micha\xb3"},
       {"Wa³êsa", "Micha³"},
       {},
       unklar},
      // Code page 850's á where Windows has the no-break space, inside a word; é at a word's end
      // where Windows has the low quote, beside a ü that no Windows text holds; ³ after a word.
      {"DosMalaga", 0, {"M\xa0laga"}, {"Málaga"}, {"Mlaga"}},
      {"DosSebastian", 0, {"Sebasti\xa0n M\x81ller"}, {"Sebastián Müller"}, {"Sebastin"}},
      {"DosCafe",
       0,
       {"Caf\x82 M\x81ller"},
       {"Café Müller"},
       {"Caf‚"},
       nullptr,
       nullptr,
       false,
       "\" nennt keinen Zeichensatz; sie wird, wie ihre Texte zeigen, als DOS-Text gelesen. Das "
       "Zeichen é steht aber in anderen Zeichensätzen für andere Buchstaben; einige Buchstaben "
       "werden deshalb vielleicht nicht so gedruckt, wie sie gemeint sind."},
      // The old way's low quote after a word, beside German letters: DOS, and é is named.
      {"AlteArtTiefesKomma",
       0,
       {"J\x94rg M\x81ller", "Bonn\x82", "Anna\x82 Bert"},
       {"Jörg Müller", "Bonné", "Annaé Bert"},
       {},
       nullptr,
       nullptr,
       false,
       "\" nennt keinen Zeichensatz; sie wird, wie ihre Texte zeigen, als DOS-Text gelesen. Das "
       "Zeichen é steht aber in anderen Zeichensätzen für andere Buchstaben; einige Buchstaben "
       "werden deshalb vielleicht nicht so gedruckt, wie sie gemeint sind."},
      // A no-break space before a lower-case word: code page 850's á has the same shape.
      {"WindowsNbsp",
       0,
       {"Frankfurt\xa0"
        "am Main",
        "Anna\xa0von Berg", "Jan\xa0van der Berg"},
       {"Frankfurt am Main", "Anna von Berg", "Jan van der Berg"},
       {"Frankfurtá", "Annaá", "Janá"},
       unklar},
      {"WindowsDeutschNbsp",
       0,
       {"J\xfcrgen M\xfcller", "Frankfurt\xa0"
                               "am Main"},
       {"Jürgen Müller", "Frankfurt am Main"},
       {"Frankfurtá", "J³rgen"}},
      {"WindowsSpanischNbsp",
       0,
       {"Ram\xf3n C\xe1"
        "diz",
        "M\xe1laga",
        "Pedro\xa0"
        "de la Cruz"},
       {"Ramón Cádiz", "Málaga", "Pedro de la Cruz"},
       {"Cßdiz", "Mßlaga", "Pedroá"}},
      // Code page 850's no-break space, ÿ in Windows-1252.
      {"DosDeutschNbsp",
       0,
       {"J\x81rgen M\x81ller", "Frankfurt\xff"
                               "am Main"},
       {"Jürgen Müller", "Frankfurt am Main"},
       {"ÿ"}},
      // Windows-1250 in capitals: its Ł Ą Ź are code page 850's ú Ñ Å, which the user is
      // told.
      {"Cp1250Gross",
       0,
       {"\xa3\xd3"
        "D\x8f",
        "\xa3UKASZ W\xa5SIK",
        "WROC\xa3"
        "AW"},
       {"úËDÅ", "úUKASZ WÑSIK", "WROCúAW"},
       {},
       nullptr,
       nullptr,
       false,
       "\" nennt keinen Zeichensatz; sie wird, wie ihre Texte zeigen, als DOS-Text gelesen. Die "
       "Zeichen Å, ú, Ñ, Ë stehen aber in anderen Zeichensätzen für andere Buchstaben; "
       "einige "
       "Buchstaben werden deshalb vielleicht nicht so gedruckt, wie sie gemeint sind."},
      {"DosMalagaM3", 0, {"M\xa0laga m\xfc"}, {"Málaga m³"}, {"mü"}},
      // A bullet after a word or between two, beside plain names: no DOS letter (ò).
      {"WindowsAufzaehlung", 0, {"Anna\x95", "x\x95y", "Bert"}, {"Anna•", "x•y"}, {"ò"}, unklar},
      // The old way with a bullet and a dagger between words (ò å in code page 850).
      {"AlteArtPunkt",
       0,
       {"K\x94ln\x95S\x81"
        "d",
        "x\x86y"},
       {"Köln•Süd", "x†y"},
       {"ò", "å"},
       unklar},
      // Windows-1250 with Ł in a word (code page 850's ú) and ó: its signs in words (¹ ³ of ą
      // ł) show a third page, no letters of DOS and of Windows.
      {"Cp1250Gemischt",
       0,
       {"\xa3ukasz W\xb9sik", "Jan PAW\xa3OWSKI", "Pawe\xb3 W\xf3jcik"},
       {"Wójcik"},
       {},
       unklar},
      // The catalogued layout keeps the reading as ever and tells what its texts say.
      {"HmlogDos",
       0,
       {"Jos\x82 Mu\xa4oz", "Fran\x87ois"},
       {"Jos‚ Mu¤oz", "Fran‡ois"},
       {"José"},
       "scheinen aber ganz unter DOS geschrieben zu sein",
       nullptr,
       true},
      {"HmlogWindows", 0, {"M\xe1laga"}, {"Mßlaga"}, {}, unklarAber, nullptr, true},
      {"HmlogDeutsch", 0, {"J\x94rg M\x81ller"}, {"Jörg Müller"}, {}, nullptr, nullptr, true},
      // Its German letters alone, none of which speaks for a page (Ä, Ü, ß after a vowel): the
      // reading as ever is the program's.
      {"HmlogNurAeUeSz",
       0,
       {"\x8erger \x9a"
        "bach",
        "Gie\xe1"
        "en"},
       {"Ärger Übach", "Gießen"},
       {"Žrger", "šbach", "Gieáen"},
       nullptr,
       nullptr,
       true},
      // With the Windows signs it writes, which no other page reads as letters (° ½ as ░ ¢).
      {"HmlogMitZeichen",
       0,
       {"J\x81rgen M\x81ller", "20\xb0 \xbd"},
       {"Jürgen Müller", "20° ½"},
       {"░", "¢"},
       nullptr,
       nullptr,
       true},
  };
  for (const Fall &f : teil.zeilen(faelle)) {
    SCOPED_TRACE(f.label);
    const std::string datei = tmp.file(std::string(f.label) + ".dbf");
    ASSERT_TRUE(test::writeFileBytes(
        datei, tabelle(f.sprache, f.namen, nullptr, 0, 0, f.hmlog ? hmlogFelder() : kFelder)));
    ASSERT_NO_FATAL_FAILURE(neuesLabel(f.label));
    std::vector<std::string> erwartet;
    if (f.lesart != nullptr || f.fehlend != nullptr || f.anders != nullptr) {
      std::string m = f.anders != nullptr   ? "Die dBase-Datei \"" + datei + f.anders
                      : f.lesart == nullptr ? std::string()
                      : f.hmlog             ? mitProgramm(datei, f.lesart)
                                            : ohneAngabe(datei, f.lesart);
      if (f.fehlend != nullptr)
        m += (m.empty() ? "" : "\r\n\r\n") + std::string(f.fehlend);
      erwartet.push_back(m);
    }
    std::size_t ab = unicodeTexts.size();
    ASSERT_TRUE(liesImEditor(datei));
    EXPECT_EQ(meldungenAb(ab), erwartet) << "after the logbook page's read";
    EXPECT_EQ(lb::AktLabel->Logbuch.LogbuchAnzahl + 0, static_cast<int32_t>(f.namen.size()));
    // The message on the code page is told once for the table as it stands: the read of
    // "Datenauswahl" names the letters the program's character set lacks alone.
    ab = unicodeTexts.size();
    ersteInDruckliste(static_cast<int>(f.namen.size()));
    EXPECT_EQ(meldungenAb(ab), f.fehlend == nullptr ? std::vector<std::string>{}
                                                    : std::vector<std::string>{f.fehlend})
        << "after the read of \"Datenauswahl\"";
    const std::string pdf = druckeNachPdf().toStdString();
    for (std::size_t i = 0; i < f.gedruckt.size(); ++i) {
      std::string name = f.gedruckt[i];
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      EXPECT_NE(pdf.find(name), std::string::npos) << name << " in " << pdf;
    }
    for (const char *falsch : f.nicht)
      EXPECT_EQ(pdf.find(falsch), std::string::npos) << falsch << " in " << pdf;
  }
}

INSTANTIATE_TEST_SUITE_P(Teile, DbaseZeichensatzTeile,
                         ::testing::Values(Teil{1, 3}, Teil{2, 3}, Teil{3, 3}),
                         [](const auto &wert) { return wert.param.name(); });

// A table that names no code page and whose texts do not say how it was written, read through
// the logbook page and then three times through "Datenauswahl": the user is told once, at the
// first read; written anew with other letters, it is told again once, and so is the letters'
// first state when they come back (after the program was started again too); QSOs in plain
// letters added change nothing.
TEST_F(DbaseTabellenProgramm, ACodePageMessageIsToldOnceForEachStateOfTheTable) {
  start();
  const std::vector<std::string> zuerst = {"O\x92Neill", "Caf\xe9 \x96 Bar"};
  std::vector<std::string> mehr = zuerst;
  mehr.push_back("Anna Berg");
  const std::vector<std::string> anders = {"O\x92Neill", "Ren\xe9"
                                                         "e In\xe9s"};
  const std::string datei = tmp.file("Einmal.dbf");
  const std::string meldung = ohneAngabe(
      datei, "lassen nicht erkennen, ob sie unter DOS oder unter Windows geschrieben wurden");
  const std::vector<std::string> gesagt = {meldung}, nichts = {};
  ASSERT_TRUE(test::writeFileBytes(datei, tabelle(0, zuerst)));
  ASSERT_NO_FATAL_FAILURE(neuesLabel("Einmal"));
  std::size_t ab = unicodeTexts.size();
  ASSERT_TRUE(liesImEditor(datei));
  EXPECT_EQ(meldungenAb(ab), gesagt);
  const struct {
    const char *schritt;
    const std::vector<std::string> &namen;
    const std::vector<std::string> &erwartet;
    bool neuGestartet = false;
  } lesungen[] = {
      {"second read", zuerst, nichts},   {"third read", zuerst, nichts},
      {"fourth read", zuerst, nichts},   {"QSOs added", mehr, nichts},
      {"other letters", anders, gesagt}, {"other letters again", anders, nichts},
      {"first letters", zuerst, gesagt}, {"after a start", zuerst, nichts, true},
  };
  for (const auto &l : lesungen) {
    SCOPED_TRACE(l.schritt);
    if (l.neuGestartet) {
      quit();
      start();
      ASSERT_NO_FATAL_FAILURE(waehle("Einmal"));
    }
    ASSERT_TRUE(test::writeFileBytes(datei, tabelle(0, l.namen)));
    ab = unicodeTexts.size();
    ersteInDruckliste(static_cast<int>(l.namen.size()));
    EXPECT_EQ(meldungenAb(ab), l.erwartet);
  }
}

// dBase headers that cannot describe their records, a valid table with one of these changes: a
// negative record count, a header size past the end of the file (far enough for more than 52
// fields), the file cut inside its header, a NAME or TIME_ON field of width 0, a header size of 99
// where 33 + 32 per field gives 161, or 32 bytes too large (the list's end followed by the first
// record, as padding would be), a record size one byte short of the widths and the deletion mark.
// The logbook page's "Logbuch-Datei" refuses each on the first read with one message that names
// the file; neither the warning about more than 52 columns nor the import assistant's text pages
// nor the field assignment open, nothing is read. The same table read well and damaged since is
// refused by the read of "Datenauswahl" with the same message: the print list keeps what the
// earlier read gave, and nothing of the damaged table prints.
TEST_F(DbaseTabellenProgramm, DamagedHeadersAreRefusedNamingTheFileOnEveryRoad) {
  start();
  auto wort = [](std::size_t at, uint16_t v) {
    return [at, v](std::string &b) { std::memcpy(b.data() + at, &v, 2); };
  };
  auto breite = [](std::size_t feld) {
    return [feld](std::string &b) { b[32 + 32 * feld + 16] = 0; };
  };
  constexpr std::size_t kListe = 32 + 32 * 4 + 1;
  const struct {
    const char *label;
    std::function<void(std::string &)> aendern;
  } faelle[] = {
      {"Minus",
       [](std::string &b) {
         const int32_t n = -1;
         std::memcpy(b.data() + 4, &n, 4);
       }},
      {"Jenseits",
       [](std::string &b) {
         const auto h = static_cast<uint16_t>(b.size() + 10);
         std::memcpy(b.data() + 8, &h, 2);
       }},
      // Far past it: room for more than 52 fields, which brought the warning about them first.
      {"JenseitsWeit", wort(8, 4000)},
      {"Abgeschnitten", [](std::string &b) { b.resize(100); }},
      {"Name0", breite(1)},
      {"TimeOn0", breite(2)},
      {"Kopf99", wort(8, 99)},
      {"Kopf32Mehr", wort(8, kListe + 32)},
      {"SatzKurz", wort(10, 1 + 8 + 20 + 4 + 8 - 1)},
  };
  auto meldungGenau = [this](std::size_t ab, const std::string &datei) {
    const std::vector<std::string> meldungen = meldungenAb(ab);
    ASSERT_EQ(meldungen.size(), 1u) << ::testing::PrintToString(meldungen);
    EXPECT_EQ(meldungen[0].rfind("Die dBase-Datei \"" + datei + "\" ist beschädigt: ", 0), 0u)
        << meldungen[0];
    EXPECT_NE(meldungen[0].find("Sie wird nicht eingelesen."), std::string::npos) << meldungen[0];
  };
  for (const auto &f : faelle) {
    SCOPED_TRACE(f.label);
    const std::string datei = tmp.file(std::string(f.label) + ".dbf");
    ASSERT_TRUE(test::writeFileBytes(datei, tabelle(0, {"Anna", "Bert"}, f.aendern)));
    ASSERT_NO_FATAL_FAILURE(neuesLabel(f.label));
    std::size_t ab = unicodeTexts.size(), fenster = windows.size();
    EXPECT_FALSE(liesImEditor(datei));
    meldungGenau(ab, datei);
    for (const char *nie : {"quivel::import::Tfeldzuordnung", "quivel::import::TImportAssi1",
                            "quivel::controls::Tachtung"})
      EXPECT_EQ(
          std::count(windows.begin() + static_cast<std::ptrdiff_t>(fenster), windows.end(), nie), 0)
          << nie;
    EXPECT_EQ(lb::AktLabel->Logbuch.LogbuchAnzahl + 0, 0);

    // Read well, then damaged: "Datenauswahl" reads it again.
    const std::string spaeter = tmp.file(std::string(f.label) + "Spaeter.dbf");
    ASSERT_TRUE(test::writeFileBytes(spaeter, tabelle(0, {"Anna", "Bert"})));
    ASSERT_NO_FATAL_FAILURE(neuesLabel(std::string(f.label) + "Spaeter"));
    ASSERT_TRUE(liesImEditor(spaeter));
    ASSERT_TRUE(test::writeFileBytes(spaeter, tabelle(0, {"Carl", "Dora"}, f.aendern)));
    ab = unicodeTexts.size();
    fenster = windows.size();
    ersteInDruckliste(2);
    meldungGenau(ab, spaeter);
    EXPECT_EQ(std::count(windows.begin() + static_cast<std::ptrdiff_t>(fenster), windows.end(),
                         "quivel::import::TImportAssi1"),
              0);
    const std::string pdf = druckeNachPdf().toStdString();
    for (const char *frueher : {"Anna", "Bert"})
      EXPECT_NE(pdf.find(frueher), std::string::npos) << frueher << " in " << pdf;
    for (const char *falsch : {"Carl", "Dora"})
      EXPECT_EQ(pdf.find(falsch), std::string::npos) << falsch << " in " << pdf;
  }
}

// A header whose size counts padding after the field list's end (a byte, as some writers leave,
// or three) is sound where its records fill the rest of the file: read, and its names print.
// Record counts that disagree with the whole records the table holds (its end-of-file mark or
// its end) are told after the read and again after the read of "Datenauswahl", naming the file
// and both numbers: too small a count reads the records it counts and says how many more the
// file holds, too large a one (a table cut where a record ends) reads those the file holds.
TEST_F(DbaseTabellenProgramm, PaddedHeadersAreReadAndCountsThatDisagreeAreTold) {
  start();
  auto anzahl = [](int32_t n) { return [n](std::string &b) { std::memcpy(b.data() + 4, &n, 4); }; };
  std::vector<std::string> namen;
  for (int i = 1; i <= 22; ++i)
    namen.push_back("Name" + std::to_string(i));
  const std::vector<std::string> vier(namen.begin(), namen.begin() + 4);
  const struct {
    const char *label;
    std::vector<std::string> namen; // the records the table holds
    std::size_t nachListe;
    std::function<void(std::string &)> aendern;
    std::size_t gelesen; // the first ones of them read
    const char *gesagt;  // the message after the read (the file's name before it), or nullptr
  } faelle[] = {
      {"Auffuellung1", vier, 1, nullptr, 4, nullptr},
      {"Auffuellung3", vier, 3, nullptr, 4, nullptr},
      // A byte some writers leave after the end-of-file mark: read as without the padding.
      {"Auffuellung1Nachlauf", vier, 1, [](std::string &b) { b += '\0'; }, 4, nullptr},
      {"OhneAuffNachlauf", vier, 0, [](std::string &b) { b += '\0'; }, 4, nullptr},
      // Record 2 deleted: of the three after the first, two are in use and miss.
      {"ZweiterGeloescht", vier, 0,
       [anzahl](std::string &b) {
         anzahl(1)(b);
         b[32 + 32 * 4 + 1 + (1 + 8 + 20 + 4 + 8)] = '*';
       },
       1,
       " enthält 4 Datensätze, ihr Dateikopf zählt aber nur 1. Eingelesen wurde, wie der "
       "Dateikopf "
       "angibt, der erste; die 2 weiteren Datensätze der Datei fehlen im Logbuch (ein weiterer "
       "ist "
       "als gelöscht markiert)."},
      {"ZaehltEinen", vier, 0, anzahl(1), 1,
       " enthält 4 Datensätze, ihr Dateikopf zählt aber nur 1. Eingelesen wurde, wie der "
       "Dateikopf "
       "angibt, der erste; die 3 weiteren Datensätze der Datei fehlen im Logbuch."},
      {"Zaehlt39", namen, 0,
       [](std::string &b) {
         const int32_t n = 39;
         std::memcpy(b.data() + 4, &n, 4);
         b.pop_back(); // cut where record 22 ends
       },
       22,
       " enthält nur 22 Datensätze, ihr Dateikopf zählt aber 39. Eingelesen wurden die 22, die "
       "sie "
       "enthält."},
  };
  for (const auto &f : faelle) {
    SCOPED_TRACE(f.label);
    const std::string datei = tmp.file(std::string(f.label) + ".dbf");
    ASSERT_TRUE(test::writeFileBytes(datei, tabelle(3, f.namen, f.aendern, 0, f.nachListe)));
    ASSERT_NO_FATAL_FAILURE(neuesLabel(f.label));
    std::vector<std::string> erwartet;
    if (f.gesagt != nullptr)
      erwartet.push_back("Die dBase-Datei \"" + datei + "\"" + f.gesagt);
    std::size_t ab = unicodeTexts.size();
    ASSERT_TRUE(liesImEditor(datei));
    EXPECT_EQ(meldungenAb(ab), erwartet) << "after the logbook page's read";
    EXPECT_EQ(lb::AktLabel->Logbuch.LogbuchAnzahl + 0, static_cast<int32_t>(f.gelesen));
    ab = unicodeTexts.size();
    ersteInDruckliste(static_cast<int>(f.namen.size()));
    EXPECT_EQ(meldungenAb(ab), erwartet) << "after the read of \"Datenauswahl\"";
    const std::string pdf = druckeNachPdf().toStdString();
    for (std::size_t i = 0; i < f.namen.size(); ++i) {
      // "Name1" is part of "Name12": each name is looked for with the call printed before it.
      const std::string gedruckt = kCalls[i % std::size(kCalls)] + f.namen[i];
      EXPECT_EQ(pdf.find(gedruckt) != std::string::npos, i < f.gelesen)
          << gedruckt << " in " << pdf;
    }
  }
}

// A table whose header size counts the 263 bytes some writers add after the field list (Visual
// FoxPro's backlink) has the columns its list holds: with 46 fields it is read without the warning
// about more than 52 columns, with 53 the warning comes; both print their names.
TEST_F(DbaseTabellenProgramm, TheBytesAfterTheFieldListAreNoColumns) {
  start();
  const QString warnung = QStringLiteral("In der Datei dürfen max. 52 Spalten enthalten sein. "
                                         "Die letzten Felder werden abgeschnitten.");
  const struct {
    const char *label;
    std::size_t felder;
    bool warnt;
  } faelle[] = {{"Anhang46", 46, false}, {"Anhang53", 53, true}};
  for (const auto &f : faelle) {
    SCOPED_TRACE(f.label);
    const std::string datei = tmp.file(std::string(f.label) + ".dbf");
    ASSERT_TRUE(test::writeFileBytes(
        datei, tabelle(3, {"Anna", "Bert"}, nullptr, f.felder - std::size(kFelder), 263)));
    ASSERT_NO_FATAL_FAILURE(neuesLabel(f.label));
    const std::size_t ab = unicodeTexts.size();
    ASSERT_TRUE(liesImEditor(datei));
    EXPECT_EQ(std::count(unicodeTexts.begin() + static_cast<std::ptrdiff_t>(ab), unicodeTexts.end(),
                         warnung),
              f.warnt ? 1 : 0);
    ersteInDruckliste(2);
    const std::string pdf = druckeNachPdf().toStdString();
    for (const char *name : {"Anna", "Bert"})
      EXPECT_NE(pdf.find(name), std::string::npos) << name << " in " << pdf;
  }
}

// A field of a table with its type, and a QSO as the values of its fields by their names.
struct TypFeld {
  std::string name;
  char typ;
  uint8_t breite;
};

// A dBase table (language byte 3, Windows-1252) of the QSOs in the given fields: each field holds
// the QSO's value of its name (in any case), blank-padded to its width (a number right-aligned).
std::string tabelleMit(const std::vector<TypFeld> &felder, const std::vector<Werte> &qsos) {
  uint16_t satz = 1;
  for (const TypFeld &f : felder)
    satz = static_cast<uint16_t>(satz + f.breite);
  const auto kopf = static_cast<uint16_t>(32 + 32 * felder.size() + 1);
  std::string b(32, '\0');
  b[0] = 3;
  b[1] = 124;
  b[2] = 3;
  b[3] = 1;
  const auto n = static_cast<int32_t>(qsos.size());
  std::memcpy(b.data() + 4, &n, 4);
  std::memcpy(b.data() + 8, &kopf, 2);
  std::memcpy(b.data() + 10, &satz, 2);
  b[29] = 3;
  for (const TypFeld &f : felder) {
    std::string d(32, '\0');
    std::memcpy(d.data(), f.name.data(), f.name.size());
    d[11] = f.typ;
    d[16] = static_cast<char>(f.breite);
    b += d;
  }
  b += '\x0D';
  for (const Werte &q : qsos) {
    b += ' ';
    for (const TypFeld &f : felder) {
      const auto w = q.find(QString::fromStdString(f.name).toUpper().toStdString());
      std::string v = w != q.end() ? w->second : std::string();
      if (f.typ == 'N')
        v.insert(0, f.breite > v.size() ? f.breite - v.size() : 0, ' ');
      v.resize(f.breite, ' ');
      b += v;
    }
  }
  b += '\x1A';
  return b;
}

// Text files whose path holds ".dbf" where it is no extension: in a folder's name
// ("Logs.dbf/qsos.txt", "Alt.DBF/qsos.csv") or inside the file's name ("export.dbf.txt"). The
// editor's logbook page reads each as the text file it is: the import assistant's pages open (the
// names from the first line, delimited by ';'), no message calls it a damaged dBase table, and the
// calls and names print.
TEST_F(DbaseTabellenProgramm, ATextFileWithDbfInItsPathIsReadAsText) {
  start();
  using namespace quivel::import::assitest;
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(tmp.path() + "/Logs.dbf")));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(tmp.path() + "/Alt.DBF")));
  const struct {
    const char *label;
    std::string datei;
  } faelle[] = {{"OrdnerDbf", tmp.path() + "/Logs.dbf/qsos.txt"},
                {"OrdnerGross", tmp.path() + "/Alt.DBF/qsos.csv"},
                {"NameDbf", tmp.file("export.dbf.txt")}};
  for (const auto &f : faelle) {
    SCOPED_TRACE(f.label);
    ASSERT_TRUE(test::writeFileBytes(f.datei, "Call;Name;QTH\r\n"
                                              "QQ1AAA;Anna;Graz\r\n"
                                              "QQ2BBB;Bert;Linz\r\n"));
    ASSERT_NO_FATAL_FAILURE(neuesLabel(f.label));
    auto assi = std::make_shared<AssiDriver>();
    assi->step1 = [](import::TImportAssi1 &s) {
      s.eErsteZeile->setText("2");
      return press(s, Nav::Weiter);
    };
    assi->step2a = [](import::TImportAssi2a &s) {
      s.eSemikolon->setChecked(true);
      return press(s, Nav::Weiter);
    };
    assi->step3a = [](import::TImportAssi3a &s) {
      s.eErste->setChecked(true);
      s.eErsteClick();
      return press(s, Nav::Ende);
    };
    const auto seiten = [assi](QDialog &d) -> int {
      if (auto *s = dynamic_cast<import::TImportAssi1 *>(&d))
        return assi->answer(assi->step1, *s);
      if (auto *s = dynamic_cast<import::TImportAssi2a *>(&d))
        return assi->answer(assi->step2a, *s);
      if (auto *s = dynamic_cast<import::TImportAssi3a *>(&d))
        return assi->answer(assi->step3a, *s);
      return -1;
    };
    const std::size_t ab = unicodeTexts.size(), fenster = windows.size();
    ASSERT_TRUE(liesImEditor(f.datei, seiten));
    EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{});
    EXPECT_EQ(std::count(windows.begin() + static_cast<std::ptrdiff_t>(fenster), windows.end(),
                         "quivel::import::TImportAssi1"),
              1);
    EXPECT_EQ(lb::AktLabel->Logbuch.Art + 0, lb::laTextGetrennt + 0);
    EXPECT_EQ(lb::AktLabel->Logbuch.LogbuchAnzahl + 0, 2);
    ersteInDruckliste(2);
    const std::string pdf = druckeNachPdf().toStdString();
    for (const char *wert : {"QQ1AAAAnna", "QQ2BBBBert"})
      EXPECT_NE(pdf.find(wert), std::string::npos) << wert << " in " << pdf;
  }
}

// Each road of the read again is a test of its own: the same rows and checks, on a program of
// their own, so that the shards of the test program even out.
class DbaseUmbauLesen : public DbaseTabellenProgramm,
                        public ::testing::WithParamInterface<UmbauWeg> {};

// A table read by its label, its QSOs in the print list, then written anew by its program in
// another layout with the same QSOs: a field widened, a field added in the middle, an unused
// field removed from the middle, two fields swapped, fields that column-name recognition takes
// for the same QSO field as a stored column's (QSL_CALL, OP_NAME, UTC, ORT) added before or after
// it, the field names written in lower case, the time written as a number, a field the label
// prints removed, one it
// prints written with another type. Read
// again through "Datenauswahl" (answering "Logbuchdaten aktualisieren?" yes, the QSOs chosen
// anew), through "Logbuch einlesen" (the current logbook read anew, the print list kept as the
// user left it) and chosen again on the label assistant's logbook page of the label list manager
// (a read from scratch; the QSOs chosen anew), every placeholder prints the file's value: the
// stored columns follow the fields by their names, none is cut at a stale offset, and the copies
// in the print list keep their values whole; a field of a stored column's recognition row never
// takes its place, and names compare without regard to case. Only a field the label prints that is
// gone or has another type is told, naming the file and the field; the QSOs read print nothing for
// a field that is gone (the copies the print list kept print what they were chosen with). The table
// chosen again on the logbook page before its layout changed gives the label the columns and field
// map it had. The table written once more in its first layout reads as at first, without a word.
TEST_P(DbaseUmbauLesen, ATableWrittenInAnotherLayoutIsReadByItsFields) {
  start();
  const std::vector<Werte> qsos = {
      {{"CALL", "QQ1AAA"},
       {"NAME", "Anna"},
       {"TIME_ON", "0912"},
       {"ZEIT", "0912"},
       {"QTH", "Graz"},
       {"RST", "599"},
       {"EXTRA", "x1"},
       {"BAND", "20m"},
       {"QSL_CALL", "QQ9MGE"},
       {"OP_NAME", "Otto"},
       {"UTC", "1111"},
       {"ORT", "Kiel"}},
      {{"CALL", "QQ2BBB"},
       {"NAME", "Bert Kowalski"},
       {"TIME_ON", "1005"},
       {"ZEIT", "1005"},
       {"QTH", "Linz"},
       {"RST", "579"},
       {"EXTRA", "x2"},
       {"BAND", "40m"},
       {"QSL_CALL", "QQ8MGE"},
       {"OP_NAME", "Olga"},
       {"UTC", "2222"},
       {"ORT", "Ulm"}},
      {{"CALL", "QQ3CCC"},
       {"NAME", "Carl"},
       {"TIME_ON", "2330"},
       {"ZEIT", "2330"},
       {"QTH", "Wiener Neustadt"},
       {"RST", "559"},
       {"EXTRA", "x3"},
       {"BAND", "80m"},
       {"QSL_CALL", "QQ7MGE"},
       {"OP_NAME", "Oleg"},
       {"UTC", "0303"},
       {"ORT", "Hof"}},
  };
  // As the label prints them: the call, the time, the QTH, the RST (the placeholders of columns
  // 1, 4, 5 and 6 from the top) and the name dragged from the placeholder list below them.
  const auto gedruckt = [](const Werte &q, bool mitQth) {
    const std::string zeit = q.at("TIME_ON").substr(0, 2) + ":" + q.at("TIME_ON").substr(2);
    std::string s = q.at("CALL") + zeit + (mitQth ? q.at("QTH") : "") + q.at("RST") + q.at("NAME");
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
  };
  const std::vector<TypFeld> erste = {{"CALL", 'C', 8},    {"NAME", 'C', 14}, {"EXTRA", 'C', 2},
                                      {"TIME_ON", 'C', 4}, {"QTH", 'C', 16},  {"RST", 'N', 3}};
  const struct {
    const char *label;
    std::vector<TypFeld> felder;
    bool mitQth;
    // What the message on the changed columns says at the read of the changed layout, whether a
    // read of it again says it again (a field that is gone stays gone; a type once read is the
    // column's), and what it says when the first layout comes back.
    const char *gesagt = nullptr;
    bool wieder = false;
    const char *zurueck = nullptr;
    // The layout of the first read and of the read back at the end, where not `erste`.
    std::vector<TypFeld> zuerst = {};
  } faelle[] = {
      {"Verbreitert",
       {{"CALL", 'C', 8},
        {"NAME", 'C', 24},
        {"EXTRA", 'C', 2},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 16},
        {"RST", 'N', 3}},
       true},
      {"MitteNeu",
       {{"CALL", 'C', 8},
        {"BAND", 'C', 4},
        {"NAME", 'C', 14},
        {"EXTRA", 'C', 2},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 16},
        {"RST", 'N', 3}},
       true},
      {"Entfernt",
       {{"CALL", 'C', 8},
        {"NAME", 'C', 14},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 16},
        {"RST", 'N', 3}},
       true},
      {"Vertauscht",
       {{"CALL", 'C', 8},
        {"NAME", 'C', 14},
        {"EXTRA", 'C', 2},
        {"QTH", 'C', 16},
        {"TIME_ON", 'C', 4},
        {"RST", 'N', 3}},
       true},
      // Fields of the recognition row of a stored column added before and after it: each stored
      // column keeps reading its own field.
      {"RufDavor",
       {{"QSL_CALL", 'C', 8},
        {"CALL", 'C', 8},
        {"NAME", 'C', 14},
        {"EXTRA", 'C', 2},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 16},
        {"RST", 'N', 3}},
       true},
      {"RufDanach",
       {{"CALL", 'C', 8},
        {"QSL_CALL", 'C', 8},
        {"NAME", 'C', 14},
        {"EXTRA", 'C', 2},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 16},
        {"RST", 'N', 3}},
       true},
      {"ReiheDavor",
       {{"CALL", 'C', 8},
        {"OP_NAME", 'C', 10},
        {"NAME", 'C', 14},
        {"EXTRA", 'C', 2},
        {"UTC", 'C', 4},
        {"TIME_ON", 'C', 4},
        {"ORT", 'C', 8},
        {"QTH", 'C', 16},
        {"RST", 'N', 3}},
       true},
      // Two fields of one recognition row each, both read at first (ZEIT and UTC both as the
      // time), then swapped: each column keeps reading the field it was read from.
      {"ZeitTausch",
       {{"QSL_CALL", 'C', 8},
        {"NAME", 'C', 14},
        {"EXTRA", 'C', 2},
        {"UTC", 'C', 4},
        {"QTH", 'C', 16},
        {"RST", 'N', 3},
        {"CALL", 'C', 8},
        {"ZEIT", 'C', 4}},
       true,
       nullptr,
       false,
       nullptr,
       {{"CALL", 'C', 8},
        {"NAME", 'C', 14},
        {"EXTRA", 'C', 2},
        {"ZEIT", 'C', 4},
        {"QTH", 'C', 16},
        {"RST", 'N', 3},
        {"QSL_CALL", 'C', 8},
        {"UTC", 'C', 4}}},
      // The time written as a number: read as the time it is on every road.
      {"ZeitAlsZahl",
       {{"CALL", 'C', 8},
        {"NAME", 'C', 14},
        {"EXTRA", 'C', 2},
        {"TIME_ON", 'N', 4},
        {"QTH", 'C', 16},
        {"RST", 'N', 3}},
       true},
      // The field names in lower case, as another dBase writer keeps them.
      {"Klein",
       {{"call", 'C', 8},
        {"name", 'C', 14},
        {"extra", 'C', 2},
        {"time_on", 'C', 4},
        {"qth", 'C', 16},
        {"rst", 'N', 3}},
       true},
      {"GenutzteWeg",
       {{"CALL", 'C', 8},
        {"NAME", 'C', 14},
        {"EXTRA", 'C', 2},
        {"TIME_ON", 'C', 4},
        {"RST", 'N', 3}},
       false,
       "Die Spalte \"QTH\", die das Label verwendet, gibt es in der Datei nicht mehr; sie bleibt "
       "in den eingelesenen Datensätzen leer.",
       true},
      {"TypNeu",
       {{"CALL", 'C', 8},
        {"NAME", 'C', 14},
        {"EXTRA", 'C', 2},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 16},
        {"RST", 'C', 3}},
       true,
       "Die Spalte \"RST\", die das Label verwendet, hat in der Datei jetzt den Typ C; ihre Werte "
       "werden gedruckt, wie die Datei sie jetzt enthält, vielleicht nicht so, wie das Label sie "
       "zeigen soll.",
       false,
       "Die Spalte \"RST\", die das Label verwendet, hat in der Datei jetzt den Typ N; ihre Werte "
       "werden gedruckt, wie die Datei sie jetzt enthält, vielleicht nicht so, wie das Label sie "
       "zeigen soll."},
  };
  const UmbauWeg weg = GetParam();
  const bool einlesen = weg == UmbauWeg::Einlesen;
  for (const auto &f : faelle) {
    const std::string label = std::string(f.label) + (einlesen                        ? "Einlesen"
                                                      : weg == UmbauWeg::Logbuchseite ? "Seite"
                                                                                      : "Auswahl");
    SCOPED_TRACE(label);
    const std::vector<TypFeld> &zuerst = f.zuerst.empty() ? erste : f.zuerst;
    const std::string datei = tmp.file(label + ".dbf");
    ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(zuerst, qsos)));
    ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(label, 0, nullptr));
    ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(
        {{1, 3, 2, 60, 7}, {4, 3, 8, 60, 13}, {5, 3, 14, 60, 19}, {6, 3, 20, 60, 25}}));
    window->FillLabelListe(false);
    ASSERT_NO_FATAL_FAILURE(waehle(label));
    std::size_t ab = unicodeTexts.size();
    ASSERT_TRUE(liesImEditor(datei));
    EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{}) << "after the first read";
    ersteInDruckliste(3);
    // Every row prints the same values in the same places here: the first row's picture shows
    // them.
    std::string pdf = druckeNachPdf("", &f == &faelle[0]).toStdString();
    for (const Werte &q : qsos)
      EXPECT_NE(pdf.find(gedruckt(q, true)), std::string::npos)
          << gedruckt(q, true) << " in " << pdf;

    // The description as the first read made it.
    const auto vorher = std::make_unique<lb::TLogbuchDefRec>(lb::AktLabel->Logbuch);
    if (weg == UmbauWeg::Logbuchseite) {
      // Chosen again unchanged: the description as the first read made it.
      ab = unicodeTexts.size();
      ASSERT_TRUE(waehleImLabelManager(label, datei));
      EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{}) << "chosen again unchanged";
      const lb::TLogbuchDefRec &jetzt = lb::AktLabel->Logbuch;
      EXPECT_EQ(std::memcmp(jetzt.Spalten, vorher->Spalten, sizeof jetzt.Spalten), 0);
      for (const lb::FieldMapSlot &slot : lb::kFieldMap)
        EXPECT_EQ(lb::ReadFieldMap(jetzt, slot), lb::ReadFieldMap(*vorher, slot)) << slot.feld;
    }

    const auto meldung = [&datei](const char *gesagt) {
      if (gesagt == nullptr)
        return std::vector<std::string>{};
      return std::vector<std::string>{"Die Spalten der dBase-Datei \"" + datei +
                                      "\" haben sich geändert, seit sie zuletzt eingelesen "
                                      "wurde. " +
                                      gesagt};
    };
    std::vector<std::string> erwartet = meldung(f.gesagt);
    ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(f.felder, qsos)));
    ab = unicodeTexts.size();
    if (weg == UmbauWeg::Logbuchseite) {
      ASSERT_TRUE(waehleImLabelManager(label, datei));
      EXPECT_EQ(meldungenAb(ab), erwartet) << "after the table was chosen again";
      EXPECT_EQ(lb::AktLabel->Logbuch.LogbuchAnzahl + 0, 3);
      // The field map, built anew, points at the columns it pointed at; at none for a field
      // that is gone.
      for (const lb::FieldMapSlot &slot : lb::kFieldMap)
        if (const int32_t v = lb::ReadFieldMap(*vorher, slot); v >= 1) {
          // The field the column was read from (the first read numbers them in the file's
          // order; the stored name may be its recognition row's).
          const std::string name = zuerst[static_cast<std::size_t>(v - 1)].name;
          const bool da = std::any_of(f.felder.begin(), f.felder.end(), [&](const TypFeld &t) {
            return QString::fromStdString(t.name).compare(QString::fromStdString(name),
                                                          Qt::CaseInsensitive) == 0;
          });
          EXPECT_EQ(lb::ReadFieldMap(lb::AktLabel->Logbuch, slot), da ? v : 0)
              << slot.feld << " " << name;
        }
      // A read from scratch empties the print list; "Datenauswahl" reads the table again.
      ab = unicodeTexts.size();
      ersteInDruckliste(3);
      if (!f.wieder)
        erwartet.clear();
    } else if (einlesen) {
      liesLogbuchNeu(label);
    } else {
      ersteInDruckliste(3);
    }
    EXPECT_EQ(meldungenAb(ab), erwartet) << "after the read again";
    EXPECT_EQ(lb::AktLabel->Logbuch.LogbuchAnzahl + 0, 3);
    pdf = druckeNachPdf("_neu").toStdString();
    const bool mitQth = f.mitQth || einlesen;
    for (const Werte &q : qsos)
      EXPECT_NE(pdf.find(gedruckt(q, mitQth)), std::string::npos)
          << gedruckt(q, mitQth) << " in " << pdf;
    for (const Werte &q : qsos) {
      if (!mitQth) {
        EXPECT_EQ(pdf.find(q.at("QTH").substr(0, 4)), std::string::npos) << pdf;
      }
      // No value of a field the label does not print.
      for (const char *fremd : {"QSL_CALL", "OP_NAME", "ORT"})
        EXPECT_EQ(pdf.find(q.at(fremd)), std::string::npos) << fremd << " in " << pdf;
    }

    // Back in the first layout: read as at first, without a word on a layout alone.
    ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(zuerst, qsos)));
    ab = unicodeTexts.size();
    ersteInDruckliste(3);
    EXPECT_EQ(meldungenAb(ab), meldung(f.zurueck)) << "after the first layout again";
    pdf = druckeNachPdf().toStdString();
    for (const Werte &q : qsos)
      EXPECT_NE(pdf.find(gedruckt(q, true)), std::string::npos)
          << gedruckt(q, true) << " in " << pdf;
  }
}

INSTANTIATE_TEST_SUITE_P(Wege, DbaseUmbauLesen,
                         ::testing::Values(UmbauWeg::Datenauswahl, UmbauWeg::Einlesen,
                                           UmbauWeg::Logbuchseite),
                         [](const auto &wert) { return std::string(wegName(wert.param)); });

// The current label's description as the previous version stored it: no column keeps its
// field's own name, and no rewrite's number is stored.
void alsVorigeVersion() {
  lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  for (lb::TSpaltenDefRec &s : def.Spalten)
    std::memset(s.OwnNameMark, 0, sizeof s.OwnNameMark);
  std::memset(def.UmbauStand, 0, sizeof def.UmbauStand);
  lb::StoreAktLabel();
}

// The message on the changed columns of a table, its sentences in order; none for none.
std::vector<std::string> spaltenMeldung(const std::string &datei,
                                        const std::vector<std::string> &saetze) {
  if (saetze.empty())
    return {};
  std::string m = "Die Spalten der dBase-Datei \"" + datei +
                  "\" haben sich geändert, seit sie zuletzt eingelesen wurde.";
  for (const std::string &satz : saetze)
    m += " " + satz;
  return {m};
}

// Its sentences: a column that cannot be told from another field (read from the first in the
// file), one whose own field is gone and that reads another, one whose field is gone.
std::string zweifelSatz(const std::string &spalte, const std::vector<std::string> &felder,
                        const std::string &genommen) {
  std::string woher = "trägt denselben Namen wie eine andere Spalte";
  if (felder.size() > 1)
    woher = "kann aus den Feldern \"" + felder[0] + "\" und \"" + felder[1] + "\" stammen";
  return "Die Spalte \"" + spalte + "\", die das Label verwendet, " + woher +
         "; aus welchem Feld sie zuletzt gelesen wurde, ist nicht zu erkennen. Sie wird jetzt aus "
         "dem Feld \"" +
         genommen + "\" gelesen, vielleicht nicht so, wie das Label sie zeigen soll.";
}
std::string ersetztSatz(const std::string &spalte, const std::string &eigen,
                        const std::string &genommen) {
  return "Die Spalte \"" + spalte + "\", die das Label verwendet, wurde aus dem Feld \"" + eigen +
         "\" gelesen, das es in der Datei nicht mehr gibt; sie wird jetzt aus dem Feld \"" +
         genommen + "\" gelesen, vielleicht nicht so, wie das Label sie zeigen soll.";
}
std::string wegSatz(const std::string &spalte) {
  return "Die Spalte \"" + spalte +
         "\", die das Label verwendet, gibt es in der Datei nicht mehr; sie bleibt in den "
         "eingelesenen Datensätzen leer.";
}

// A QSO as the label prints the values of these fields, blanks taken out: a date of "dd.mm.yy"
// with its century, a time of four digits with its colon.
std::string druckVon(const Werte &q, const std::vector<std::string> &felder) {
  std::string s;
  for (const std::string &f : felder) {
    const std::string w = q.at(f);
    if (f == "DATUM" || f == "QSLDATUM")
      s += w.substr(0, 6) + "20" + w.substr(6);
    else if (f == "ZEIT" || f == "TIME_ON")
      s += w.substr(0, 2) + ":" + w.substr(2);
    else
      s += w;
  }
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// The cases of a label of either version, in parts (kind_prozess.h).
class DbaseVersionTeile : public DbaseTabellenProgramm,
                          public ::testing::WithParamInterface<Teil> {};

// A table read by a label written now, and the same read by a label as the previous version
// stores it (its columns keep no own names, no rewrite's number), then written anew and read again
// on one of the roads (after "Logbuch einlesen" the QSOs chosen anew from what it read). A field
// of a stored column's recognition row added after it, last or before it (CALL beside
// RUFZEICHEN, NAME beside OP_NAME, TIME_ON beside ZEIT, QTH beside ORT): the label written now
// reads each column's own field without a word; the older label, which did not record which
// field its "CALL" came from, reads the field whose values the import file holds for it, without
// a word too. A column's own field removed and another of its row in its place (QSL_CALL for
// RUFZEICHEN, QSLDATUM for DATUM): the label written now reads it and tells that its field is
// gone, naming the field it reads; the older label cannot know and reads it as that version did.
// Two fields of one recognised name each (SAT and SAT_NAME, QRG and FREQ): unchanged, neither
// label hears a word, also the older one, whose columns bear one name; swapped, both follow their
// fields (the older by their values); one of each removed, the label written now tells the
// field that is gone by its own name, the older label the column whose values no field holds.
// The cases are shared out among parts, each a test of its own (kind_prozess.h).
TEST_P(DbaseVersionTeile, ALabelOfEitherVersionFollowsItsFieldsOrIsTold) {
  const Teil teil = GetParam();
  start();
  const std::vector<Werte> qsos = {
      {{"RUFZEICHEN", "QQ1AAA"},
       {"CALL", "QQ9ZZA"},
       {"QSL_CALL", "QQ7MGA"},
       {"DATUM", "10.01.23"},
       {"QSLDATUM", "15.03.23"},
       {"OP_NAME", "Otto"},
       {"NAME", "Nina"},
       {"ZEIT", "0912"},
       {"TIME_ON", "1111"},
       {"ORT", "Kiel"},
       {"QTH", "Graz"},
       {"RST", "599"},
       {"SAT", "AO7"},
       {"SAT_NAME", "FO29"},
       {"QRG", "Q14"},
       {"FREQ", "Q07"}},
      {{"RUFZEICHEN", "QQ2BBB"},
       {"CALL", "QQ8ZZB"},
       {"QSL_CALL", "QQ6MGB"},
       {"DATUM", "11.02.23"},
       {"QSLDATUM", "16.04.23"},
       {"OP_NAME", "Olga"},
       {"NAME", "Nora"},
       {"ZEIT", "1005"},
       {"TIME_ON", "2222"},
       {"ORT", "Ulm"},
       {"QTH", "Linz"},
       {"RST", "579"},
       {"SAT", "RS44"},
       {"SAT_NAME", "IO117"},
       {"QRG", "Q21"},
       {"FREQ", "Q28"}},
  };
  // The table of recognised names, its label printing the call, the date, the time, the QTH and
  // the RST (columns 1, 2, 4, 5, 6) and the name dragged below them; the table of two fields of
  // one recognised name each, its label printing the call and the four (columns 1, 3, 4, 5, 6).
  const std::vector<TypFeld> reihen = {{"RUFZEICHEN", 'C', 8}, {"DATUM", 'C', 8},
                                       {"OP_NAME", 'C', 8},    {"ZEIT", 'C', 4},
                                       {"ORT", 'C', 8},        {"RST", 'N', 3}};
  const std::vector<std::string> reihenDruck = {"RUFZEICHEN", "DATUM", "ZEIT",
                                                "ORT",        "RST",   "OP_NAME"};
  const std::vector<TypFeld> paare = {{"CALL", 'C', 8},     {"NAME", 'C', 8}, {"SAT", 'C', 6},
                                      {"SAT_NAME", 'C', 6}, {"QRG", 'C', 8},  {"FREQ", 'C', 8},
                                      {"RST", 'N', 3}};
  const std::vector<std::string> paareDruck = {"CALL", "SAT", "SAT_NAME", "QRG", "FREQ", "NAME"};
  // The first table with a field put in before the field at `an`, or in place of it.
  const auto mit = [](std::vector<TypFeld> felder, std::size_t an, const TypFeld &feld) {
    felder.insert(felder.begin() + static_cast<std::ptrdiff_t>(an), feld);
    return felder;
  };
  const auto statt = [](std::vector<TypFeld> felder, std::size_t an, const TypFeld &feld) {
    felder[an] = feld;
    return felder;
  };
  const TypFeld call = {"CALL", 'C', 8};
  struct Lesart {
    UmbauWeg weg;
    std::vector<std::string> gedruckt; // the fields printed, as above
    std::vector<std::string> gesagt;   // the message's sentences
    // Those that the read of "Datenauswahl" after the logbook page says again (a field that is
    // gone stays gone).
    std::vector<std::string> wieder = {};
  };
  struct Fall {
    const char *label;
    bool paarweise; // the table of two fields of one name each, else of recognised names
    std::vector<TypFeld> felder;
    Lesart jetzt, vorig;
  };
  const std::vector<Fall> faelle = {
      {"CallDanach",
       false,
       mit(reihen, 1, call),
       {UmbauWeg::Datenauswahl, reihenDruck, {}},
       {UmbauWeg::Logbuchseite, reihenDruck, {}}},
      {"ReiheDanach",
       false,
       mit(mit(mit(mit(reihen, 5, {"QTH", 'C', 8}), 4, {"TIME_ON", 'C', 4}), 3, {"NAME", 'C', 8}),
           1, call),
       {UmbauWeg::Logbuchseite, reihenDruck, {}},
       {UmbauWeg::Einlesen, reihenDruck, {}}},
      {"CallZuletzt",
       false,
       mit(reihen, 6, call),
       {UmbauWeg::Einlesen, reihenDruck, {}},
       {UmbauWeg::Datenauswahl, reihenDruck, {}}},
      // Before it: the older label reads the field its values came from, without a word.
      {"CallDavor",
       false,
       mit(reihen, 0, call),
       {UmbauWeg::Datenauswahl, reihenDruck, {}},
       {UmbauWeg::Einlesen, reihenDruck, {}}},
      // A label of the previous version did not record that its CALL came from RUFZEICHEN: it
      // reads QSL_CALL in its place, as that version did.
      {"FelderWeg",
       false,
       statt(statt(reihen, 0, {"QSL_CALL", 'C', 8}), 1, {"QSLDATUM", 'C', 8}),
       {UmbauWeg::Logbuchseite,
        {"QSL_CALL", "QSLDATUM", "ZEIT", "ORT", "RST", "OP_NAME"},
        {ersetztSatz("CALL", "RUFZEICHEN", "QSL_CALL"),
         ersetztSatz("QSO_DATE", "DATUM", "QSLDATUM")}},
       {UmbauWeg::Datenauswahl, {"QSL_CALL", "QSLDATUM", "ZEIT", "ORT", "RST", "OP_NAME"}, {}}},
      {"PaareGleich",
       true,
       paare,
       {UmbauWeg::Einlesen, paareDruck, {}},
       {UmbauWeg::Logbuchseite, paareDruck, {}}},
      {"PaareTausch",
       true,
       {{"CALL", 'C', 8},
        {"NAME", 'C', 8},
        {"SAT_NAME", 'C', 6},
        {"SAT", 'C', 6},
        {"FREQ", 'C', 8},
        {"QRG", 'C', 8},
        {"RST", 'N', 3}},
       {UmbauWeg::Datenauswahl, paareDruck, {}},
       {UmbauWeg::Logbuchseite, paareDruck, {}}},
      {"PaareWeg",
       true,
       {{"CALL", 'C', 8},
        {"NAME", 'C', 8},
        {"SAT_NAME", 'C', 6},
        {"FREQ", 'C', 8},
        {"RST", 'N', 3}},
       {UmbauWeg::Logbuchseite,
        {"CALL", "SAT_NAME", "FREQ", "NAME"},
        {wegSatz("SAT_NAME (SAT)"), wegSatz("FREQ (QRG)")},
        {wegSatz("SAT_NAME (SAT)"), wegSatz("FREQ (QRG)")}},
       {UmbauWeg::Einlesen,
        {"CALL", "SAT_NAME", "FREQ", "NAME"},
        {wegSatz("SAT_NAME"), wegSatz("FREQ")}}},
  };
  for (const Fall &f : teil.zeilen(faelle)) {
    for (const bool vorig : {false, true}) {
      const Lesart &l = vorig ? f.vorig : f.jetzt;
      const std::string label = std::string(f.label) + (vorig ? "Vorig" : "Jetzt");
      SCOPED_TRACE(label);
      const std::vector<TypFeld> &zuerst = f.paarweise ? paare : reihen;
      const std::vector<std::string> &zuerstDruck = f.paarweise ? paareDruck : reihenDruck;
      const std::string datei = tmp.file(label + ".dbf");
      ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(zuerst, qsos)));
      ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(label, 0, nullptr));
      std::vector<test::PlatzhalterFeld> platzhalter;
      int k = 0;
      for (const int c :
           f.paarweise ? std::vector<int>{1, 3, 4, 5, 6} : std::vector<int>{1, 2, 4, 5, 6})
        platzhalter.push_back({c, 3, 1 + 5.0 * k, 60, 6 + 5.0 * k}), ++k;
      ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(platzhalter));
      window->FillLabelListe(false);
      ASSERT_NO_FATAL_FAILURE(waehle(label));
      std::size_t ab = unicodeTexts.size();
      ASSERT_TRUE(liesImEditor(datei));
      EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{}) << "after the first read";
      ersteInDruckliste(2);
      std::string pdf = druckeNachPdf().toStdString();
      for (const Werte &q : qsos)
        EXPECT_NE(pdf.find(druckVon(q, zuerstDruck)), std::string::npos)
            << druckVon(q, zuerstDruck) << " in " << pdf;
      if (vorig)
        alsVorigeVersion();

      ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(f.felder, qsos)));
      ab = unicodeTexts.size();
      ASSERT_NO_FATAL_FAILURE(liesWieder(l.weg, label, datei, 2));
      std::vector<std::string> erwartet = spaltenMeldung(datei, l.gesagt);
      for (const std::string &m : spaltenMeldung(datei, l.wieder))
        erwartet.push_back(m);
      EXPECT_EQ(meldungenAb(ab), erwartet) << "after the read again";
      if (l.weg == UmbauWeg::Einlesen) {
        // "Logbuchdaten aktualisieren?" no: the QSOs as the read gave them.
        answers = {false};
        ersteInDruckliste(2);
      }
      pdf = druckeNachPdf("_neu").toStdString();
      for (const Werte &q : qsos)
        EXPECT_NE(pdf.find(druckVon(q, l.gedruckt)), std::string::npos)
            << druckVon(q, l.gedruckt) << " in " << pdf;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Teile, DbaseVersionTeile, ::testing::Values(Teil{1, 2}, Teil{2, 2}),
                         [](const auto &wert) { return wert.param.name(); });

// A label as the previous version stored it (its columns keep no own names) on a table of CALL,
// NAME, TIME_ON, QTH and RST, written anew with a field of a column's recognition row added
// before or after it (QSL_CALL, OP_NAME, UTC), and read again twice on a road. Each column reads
// the field whose values the import file holds for it (the one it was last read from), without a
// word at either read: the QSL manager's call, the operator's name and the other time never print.
// So too a column read from an alias (RUFZEICHEN, stored as CALL) when CALL is added after it.
// So too where a QSO was deleted or a call corrected since: the values of the QSOs the two hold
// in common decide. Where the values cannot decide (QSL_CALL holds the same calls as CALL), the
// column reads the field of its own name, CALL, never the QSL's, and the user is told at each
// read, the second one too: the first read's guess is not taken for known.
TEST_F(DbaseTabellenProgramm, APreviousVersionsColumnReadsTheFieldItsValuesCameFrom) {
  start();
  const auto qso = [](const char *call, const char *manager, const char *name, const char *op,
                      const char *zeit, const char *utc, const char *qth, const char *rst) {
    return Werte{{"CALL", call},    {"QSL_CALL", manager}, {"NAME", name}, {"OP_NAME", op},
                 {"TIME_ON", zeit}, {"UTC", utc},          {"QTH", qth},   {"RST", rst}};
  };
  const std::vector<Werte> qsos = {
      qso("QQ1AAA", "QQ9MGA", "Anna", "Otto", "0912", "1111", "Graz", "599"),
      qso("QQ2BBB", "QQ8MGB", "Bert", "Olga", "1005", "2222", "Linz", "579")};
  std::vector<Werte> gleich = qsos;
  for (Werte &q : gleich)
    q["QSL_CALL"] = q["CALL"];
  const std::vector<TypFeld> erste = {
      {"CALL", 'C', 8}, {"NAME", 'C', 8}, {"TIME_ON", 'C', 4}, {"QTH", 'C', 8}, {"RST", 'N', 3}};
  const auto mit = [&erste](std::size_t an, const char *name, uint8_t breite) {
    std::vector<TypFeld> felder = erste;
    felder.insert(felder.begin() + static_cast<std::ptrdiff_t>(an), {name, 'C', breite});
    return felder;
  };
  // The call, the time, the QTH and the RST (columns 1, 3, 4, 5) and the name dragged below.
  const std::vector<std::string> druck = {"CALL", "TIME_ON", "QTH", "RST", "NAME"};
  // The table read first with the call in RUFZEICHEN, which recognition names CALL, and the same
  // with CALL added after it, which holds other calls.
  std::vector<Werte> alias = qsos;
  for (Werte &q : alias)
    q["RUFZEICHEN"] = std::exchange(q["CALL"], "QQ7" + q["CALL"].substr(3));
  std::vector<TypFeld> aliasErste = erste;
  aliasErste[0].name = "RUFZEICHEN";
  std::vector<TypFeld> aliasDanach = aliasErste;
  aliasDanach.insert(aliasDanach.begin() + 1, {"CALL", 'C', 8});
  const std::vector<std::string> aliasDruck = {"RUFZEICHEN", "TIME_ON", "QTH", "RST", "NAME"};
  // The table written anew without its second QSO, or with a call corrected.
  std::vector<Werte> drei = qsos;
  drei.push_back(qso("QQ3CCC", "QQ7MGC", "Cora", "Paul", "1130", "3333", "Wels", "589"));
  const std::vector<Werte> ohneZweiten = {drei[0], drei[2]};
  std::vector<Werte> korrigiert = qsos;
  korrigiert[1]["CALL"] = "QQ2BBX";
  const struct {
    const char *label;
    std::vector<TypFeld> felder;
    UmbauWeg weg;
    const std::vector<Werte> &werte;
    std::vector<std::string> gesagt = {}; // at each read
    const std::vector<TypFeld> &zuerst;
    const std::vector<std::string> &gedruckt;
    const std::vector<Werte> *danach = nullptr; // the QSOs of the table written anew
  } faelle[] = {
      {"QslDavor", mit(0, "QSL_CALL", 8), UmbauWeg::Datenauswahl, qsos, {}, erste, druck},
      {"QslDanach", mit(1, "QSL_CALL", 8), UmbauWeg::Einlesen, qsos, {}, erste, druck},
      {"OpDavor", mit(1, "OP_NAME", 8), UmbauWeg::Logbuchseite, qsos, {}, erste, druck},
      {"OpDanach", mit(2, "OP_NAME", 8), UmbauWeg::Datenauswahl, qsos, {}, erste, druck},
      {"UtcDavor", mit(2, "UTC", 4), UmbauWeg::Einlesen, qsos, {}, erste, druck},
      {"UtcDanach", mit(3, "UTC", 4), UmbauWeg::Logbuchseite, qsos, {}, erste, druck},
      {"AliasDanach", aliasDanach, UmbauWeg::Datenauswahl, alias, {}, aliasErste, aliasDruck},
      {"AliasSeite", aliasDanach, UmbauWeg::Logbuchseite, alias, {}, aliasErste, aliasDruck},
      {"QslGleich",
       mit(0, "QSL_CALL", 8),
       UmbauWeg::Datenauswahl,
       gleich,
       {zweifelSatz("CALL", {"QSL_CALL", "CALL"}, "CALL")},
       erste,
       druck},
      {"QslGeloescht",
       mit(0, "QSL_CALL", 8),
       UmbauWeg::Datenauswahl,
       drei,
       {},
       erste,
       druck,
       &ohneZweiten},
      {"QslKorrigiert",
       mit(0, "QSL_CALL", 8),
       UmbauWeg::Einlesen,
       qsos,
       {},
       erste,
       druck,
       &korrigiert},
      {"OpGeloescht",
       mit(1, "OP_NAME", 8),
       UmbauWeg::Logbuchseite,
       drei,
       {},
       erste,
       druck,
       &ohneZweiten},
      {"UtcKorrigiert",
       mit(2, "UTC", 4),
       UmbauWeg::Datenauswahl,
       qsos,
       {},
       erste,
       druck,
       &korrigiert},
  };
  for (const auto &f : faelle) {
    const std::string label = f.label;
    SCOPED_TRACE(label);
    const std::string datei = tmp.file(label + ".dbf");
    ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(f.zuerst, f.werte)));
    ASSERT_NO_FATAL_FAILURE(legeLabelAn(label, datei));
    ersteInDruckliste(2);
    alsVorigeVersion();

    const std::vector<Werte> &werte = f.danach != nullptr ? *f.danach : f.werte;
    ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(f.felder, werte)));
    for (const char *lesung : {"first read", "second read"}) {
      SCOPED_TRACE(lesung);
      const std::size_t ab = unicodeTexts.size();
      ASSERT_NO_FATAL_FAILURE(liesWieder(f.weg, label, datei, 2));
      if (f.weg == UmbauWeg::Einlesen) {
        // "Logbuchdaten aktualisieren?" no: the QSOs as the read gave them.
        answers = {false};
        ersteInDruckliste(2);
      }
      EXPECT_EQ(meldungenAb(ab), spaltenMeldung(datei, f.gesagt));
      const std::string pdf = druckeNachPdf(std::string("_") + lesung[0]).toStdString();
      for (const Werte &q : werte) {
        EXPECT_NE(pdf.find(druckVon(q, f.gedruckt)), std::string::npos)
            << druckVon(q, f.gedruckt) << " in " << pdf;
        for (const char *fremd : {"OP_NAME", "UTC"})
          EXPECT_EQ(pdf.find(q.at(fremd)), std::string::npos) << fremd << " in " << pdf;
        if (&f.werte != &gleich) {
          EXPECT_EQ(pdf.find(q.at(&f.werte == &alias ? "CALL" : "QSL_CALL")), std::string::npos)
              << pdf;
        }
      }
    }
  }
}

// A text field the logging program widened (NAME C15 to C22, QTH C8 to C12, while it adds BAND
// before NAME and writes TIME_ON as a number) or narrowed (NAME C22 to C15, QTH C12 to C8), the
// values filling the new width, read again on every road by a label written now and by one as the
// previous version stored it. The name is dragged from the editor's placeholder list (its mask
// the field's width as the first read found it) and the QTH carries such a mask too: after the
// read every QSO chosen anew prints its values whole, as a label made anew on the new table does,
// and the copies "Logbuch einlesen" kept print what they were chosen with. Nothing is told.
TEST_F(DbaseTabellenProgramm, AWidenedOrNarrowedFieldPrintsWholeOnEveryRoad) {
  start();
  const auto qso = [](const char *call, const char *name, const char *zeit, const char *qth,
                      const char *rst) {
    return Werte{{"CALL", call}, {"NAME", name}, {"TIME_ON", zeit},
                 {"QTH", qth},   {"RST", rst},   {"BAND", "20m"}};
  };
  const std::vector<Werte> kurz = {qso("QQ1AAA", "Hans-Joachim Mu", "0912", "Frankfu", "599"),
                                   qso("QQ2BBB", "Bernhard Kowals", "0005", "Wiesbad", "579")};
  const std::vector<Werte> lang = {
      qso("QQ1AAA", "Hans-Joachim Muellersc", "0912", "Frankfurt/Od", "599"),
      qso("QQ2BBB", "Bernhard Kowalski", "0005", "Wiesbaden-Bi", "579")};
  // The call, the time, the QTH, the RST and the name.
  const auto druck = [&](const std::string &wann, const std::vector<Werte> &qsos,
                         const std::string &schritt) {
    druckeUndFinde(wann, qsos, schritt, [](const Werte &q) {
      return q.at("CALL") + q.at("TIME_ON").substr(0, 2) + ":" + q.at("TIME_ON").substr(2) +
             q.at("QTH") + q.at("RST") + q.at("NAME");
    });
  };
  const struct {
    const char *label;
    std::vector<TypFeld> vorher, nachher;
    const std::vector<Werte> &alt, &neu;
  } faelle[] = {
      {"Breiter",
       {{"CALL", 'C', 8}, {"NAME", 'C', 15}, {"TIME_ON", 'C', 4}, {"QTH", 'C', 8}, {"RST", 'N', 3}},
       {{"CALL", 'C', 8},
        {"BAND", 'C', 4},
        {"NAME", 'C', 22},
        {"TIME_ON", 'N', 4},
        {"QTH", 'C', 12},
        {"RST", 'N', 3}},
       kurz,
       lang},
      {"Schmaler",
       {{"CALL", 'C', 8},
        {"NAME", 'C', 22},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 12},
        {"RST", 'N', 3}},
       {{"CALL", 'C', 8}, {"NAME", 'C', 15}, {"TIME_ON", 'C', 4}, {"QTH", 'C', 8}, {"RST", 'N', 3}},
       lang,
       kurz},
  };
  for (const UmbauWeg weg : {UmbauWeg::Datenauswahl, UmbauWeg::Einlesen, UmbauWeg::Logbuchseite}) {
    for (const auto &f : faelle) {
      for (const bool vorig : {false, true}) {
        const std::string label =
            std::string(f.label) + std::string(wegName(weg)).substr(0, 5) + (vorig ? "Vorig" : "");
        SCOPED_TRACE(label);
        const std::string datei = tmp.file(label + ".dbf");
        ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(f.vorher, f.alt)));
        ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(label, 0, nullptr));
        // The QTH's mask as the editor gives a placeholder of the field read first.
        const std::string qthMaske(f.vorher[3].breite, 'c');
        ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern({{1, 3, 2, 60, 7},
                                                                    {3, 3, 8, 60, 13},
                                                                    {4, 3, 14, 60, 19, qthMaske},
                                                                    {5, 3, 20, 60, 25}}));
        window->FillLabelListe(false);
        ASSERT_NO_FATAL_FAILURE(waehle(label));
        std::size_t ab = unicodeTexts.size();
        ASSERT_TRUE(liesImEditor(datei));
        ersteInDruckliste(2);
        druck("first read", f.alt, "");
        if (vorig)
          alsVorigeVersion();

        ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(f.nachher, f.neu)));
        ab = unicodeTexts.size();
        ASSERT_NO_FATAL_FAILURE(liesWieder(weg, label, datei, 2));
        if (weg == UmbauWeg::Einlesen) {
          druck("kept copies", f.alt, "_kopien");
          // "Logbuchdaten aktualisieren?" no: the QSOs as the read gave them.
          answers = {false};
          ersteInDruckliste(2);
        }
        EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{});
        druck("read again", f.neu, "_neu");
        // A second read of the same table prints the same.
        ASSERT_NO_FATAL_FAILURE(liesWieder(weg, label, datei, 2));
        if (weg == UmbauWeg::Einlesen) {
          answers = {false};
          ersteInDruckliste(2);
        }
        druck("read a second time", f.neu, "_zweites");
      }
    }
  }
}

// The kinds of text logbook a label reads besides dBase tables, each with the names of its
// columns first: semicolon, comma with quoted values, tab, and an ADIF export.
// The QSOs' call, name and QTH in a logbook of that kind, in the order `tags` gives: in ADIF the
// tags of each QSO (a value "" leaves its tag out, as ADIF writers do), in a text the columns of
// its first line, which names them (a field a QSO lacks is empty).
// A QSO's value of that field; empty where it has none.
std::string wertVon(const Werte &q, const std::string &t) {
  const auto w = q.find(t);
  return w == q.end() ? std::string() : w->second;
}

// A delimited text logbook of that kind whose columns hold the QSOs' values of `felder`, in that
// order, its first line naming them by the cells of `kopf` (no such line where it holds none), a
// blank after each separator of that line with `blanks`, as some writers put it there.
std::string kopfLogbuch(TextArt art, const std::vector<Werte> &qsos,
                        const std::vector<std::string> &felder,
                        const std::vector<std::string> &kopf, bool blanks = false) {
  const char sep = art == TextArt::Semikolon ? ';' : art == TextArt::Komma ? ',' : '\t';
  const auto zeile = [&](const std::vector<std::string> &werte, bool mitBlanks) {
    std::string z;
    for (std::size_t i = 0; i < werte.size(); ++i)
      z += (i == 0 ? "" : std::string(1, sep) + (mitBlanks ? " " : "")) +
           (art == TextArt::Komma ? "\"" + werte[i] + "\"" : werte[i]);
    return z + "\r\n";
  };
  std::string b = kopf.empty() ? std::string() : zeile(kopf, blanks);
  for (const Werte &q : qsos) {
    std::vector<std::string> werte;
    for (const std::string &t : felder)
      werte.push_back(wertVon(q, t));
    b += zeile(werte, false);
  }
  return b;
}

std::string textLogbuch(TextArt art, const std::vector<Werte> &qsos,
                        const std::vector<std::string> &tags = {"CALL", "NAME", "QTH"}) {
  if (art == TextArt::Adif) {
    std::string b = "Export\r\n<ADIF_VER:5>3.1.0 <EOH>\r\n";
    for (const Werte &q : qsos) {
      for (const std::string &t : tags)
        if (!wertVon(q, t).empty())
          b += "<" + t + ":" + std::to_string(wertVon(q, t).size()) + ">" + wertVon(q, t) + " ";
      b += "<EOR>\r\n";
    }
    return b;
  }
  return kopfLogbuch(art, qsos, tags, tags);
}

// The import assistant's pages for a text logbook of that kind: from line 2 (`ersteZeile`), the
// separator of the kind ('"' as text recognition for the comma file), the names from the first
// line (unless `namenAusErster` is off: the names the assistant proposes by number), then the
// names of `getippt` typed for their columns (1-based), as the user names them.
std::function<int(QDialog &)>
textSeiten(TextArt art, int ersteZeile = 2, bool namenAusErster = true,
           const std::vector<std::pair<int, std::string>> &getippt = {}) {
  using namespace quivel::import::assitest;
  auto assi = std::make_shared<AssiDriver>();
  assi->step1 = [ersteZeile](import::TImportAssi1 &s) {
    s.eErsteZeile->setText(QString::number(ersteZeile));
    return press(s, Nav::Weiter);
  };
  assi->step2a = [art](import::TImportAssi2a &s) {
    (art == TextArt::Semikolon ? s.eSemikolon
     : art == TextArt::Komma   ? s.eKomma
                               : s.eTab)
        ->setChecked(true);
    if (art == TextArt::Komma)
      s.eTextZeichen->setCurrentIndex(0);
    return press(s, Nav::Weiter);
  };
  assi->step3a = [namenAusErster, getippt](import::TImportAssi3a &s) {
    if (namenAusErster) {
      s.eErste->setChecked(true);
      s.eErsteClick();
    }
    for (const auto &[spalte, name] : getippt) {
      chooseColumn(s, spalte - 1);
      typeName(s, name);
    }
    return press(s, Nav::Ende);
  };
  return [assi](QDialog &d) -> int {
    if (auto *s = dynamic_cast<import::TImportAssi1 *>(&d))
      return assi->answer(assi->step1, *s);
    if (auto *s = dynamic_cast<import::TImportAssi2a *>(&d))
      return assi->answer(assi->step2a, *s);
    if (auto *s = dynamic_cast<import::TImportAssi3a *>(&d))
      return assi->answer(assi->step3a, *s);
    return -1;
  };
}

void DbaseTabellenProgramm::legeTextLabelAn(const std::string &name, const std::string &datei,
                                            TextArt art) {
  ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(name, 0, nullptr));
  ASSERT_NO_FATAL_FAILURE(
      test::GestalteLabelMitPlatzhaltern({{1, 3, 2, 60, 7}, {3, 3, 14, 60, 19}}));
  window->FillLabelListe(false);
  ASSERT_NO_FATAL_FAILURE(waehle(name));
  ASSERT_TRUE(liesImEditor(datei, art == TextArt::Adif ? nullptr : textSeiten(art)));
}

// A QSO of the text logbook tests.
Werte textQso(const char *call, const char *name, const char *qth, const char *band) {
  return Werte{{"CALL", call}, {"NAME", name}, {"QTH", qth}, {"BAND", band}};
}
// The two QSOs a text logbook of the tests holds first.
const std::vector<Werte> &ersteTextQsos() {
  static const std::vector<Werte> qsos = {textQso("QQ1AAA", "Anna", "Bonn", "20m"),
                                          textQso("QQ2BBB", "Bert", "Graz", "40m")};
  return qsos;
}

// A text or ADIF logbook read by a label whose name placeholder was dragged in the editor (its
// mask 'c' once per place of the name's width then, 15) and whose QTH placeholder carries the
// mask of the QTH's width (10), the QSOs chosen and printed; later the logbook holds longer names
// and QTHs (22 and 14 letters; in ADIF also a name of 33), in QSOs appended or in the same QSOs
// corrected, and is read again on each road ("Datenauswahl", "Logbuch einlesen", the label's
// logbook page in the label list manager, a read from scratch), twice: every value prints whole,
// without a word.
TEST_F(DbaseTabellenProgramm, TextAndAdifValuesLongerThanBeforePrintWholeOnEveryRoad) {
  start();
  const auto qso = [](const char *call, const char *name, const char *qth) {
    return Werte{{"CALL", call}, {"NAME", name}, {"QTH", qth}};
  };
  const std::vector<Werte> kurz = {qso("QQ1AAA", "Hans-Joachim Mu", "Bad Vilbel"),
                                   qso("QQ2BBB", "Bernd Kowal", "Wiesbaden")};
  const std::vector<Werte> angehaengt = {kurz[0], kurz[1],
                                         qso("QQ3CCC", "Hans-Joachim-Muellersc", "Frankfurt/Oder")};
  const std::vector<Werte> geaendert = {qso("QQ1AAA", "Hans-Joachim-Muellersc", "Frankfurt/Oder"),
                                        qso("QQ2BBB", "Bernhard Kowalski", "Wiesbaden-Biebr")};
  // Longer than 30 letters, which an ADIF column once was at most.
  const std::vector<Werte> ueberlang = {
      kurz[0], qso("QQ2BBB", "Hans-Joachim Mueller-Luedenscheid", "Frankfurt/Oder-Nord")};
  // The call, the QTH and the name.
  const auto druck = [&](const std::string &wann, const std::vector<Werte> &qsos,
                         const std::string &schritt) {
    druckeUndFinde(wann, qsos, schritt,
                   [](const Werte &q) { return q.at("CALL") + q.at("QTH") + q.at("NAME"); });
  };
  const struct {
    const char *label;
    TextArt art;
    UmbauWeg weg;
    const std::vector<Werte> &neu;
  } faelle[] = {
      {"SemiDaten", TextArt::Semikolon, UmbauWeg::Datenauswahl, angehaengt},
      {"SemiEinles", TextArt::Semikolon, UmbauWeg::Einlesen, geaendert},
      {"SemiSeite", TextArt::Semikolon, UmbauWeg::Logbuchseite, angehaengt},
      {"KommaDaten", TextArt::Komma, UmbauWeg::Datenauswahl, geaendert},
      {"KommaSeite", TextArt::Komma, UmbauWeg::Logbuchseite, geaendert},
      {"TabEinles", TextArt::Tab, UmbauWeg::Einlesen, angehaengt},
      {"AdifDaten", TextArt::Adif, UmbauWeg::Datenauswahl, geaendert},
      {"AdifEinles", TextArt::Adif, UmbauWeg::Einlesen, angehaengt},
      {"AdifSeite", TextArt::Adif, UmbauWeg::Logbuchseite, geaendert},
      {"AdifSeiteAn", TextArt::Adif, UmbauWeg::Logbuchseite, angehaengt},
      {"AdifLangDaten", TextArt::Adif, UmbauWeg::Datenauswahl, ueberlang},
      {"AdifLangSeite", TextArt::Adif, UmbauWeg::Logbuchseite, ueberlang},
  };
  for (const auto &f : faelle) {
    const std::string label = f.label;
    SCOPED_TRACE(label);
    const bool adif = f.art == TextArt::Adif;
    const std::string datei = tmp.file(label + (adif ? ".adi" : ".txt"));
    const std::function<int(QDialog &)> seiten = adif ? nullptr : textSeiten(f.art);
    const int n = static_cast<int>(f.neu.size());
    ASSERT_TRUE(test::writeFileBytes(datei, textLogbuch(f.art, kurz)));
    ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(label, 0, nullptr));
    ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(
        {{1, 3, 2, 60, 7}, {3, 3, 14, 60, 19, std::string(10, 'c')}}));
    window->FillLabelListe(false);
    ASSERT_NO_FATAL_FAILURE(waehle(label));
    ASSERT_TRUE(liesImEditor(datei, seiten));
    ersteInDruckliste(2);
    druck("first read", kurz, "");

    ASSERT_TRUE(test::writeFileBytes(datei, textLogbuch(f.art, f.neu)));
    const std::size_t ab = unicodeTexts.size();
    for (const char *schritt : {"_neu", "_zweites"}) {
      if (f.weg == UmbauWeg::Einlesen) {
        liesLogbuchNeu(label);
        // "Logbuchdaten aktualisieren?" no: the QSOs as the read gave them.
        answers = {false};
        ersteInDruckliste(n);
      } else {
        if (f.weg == UmbauWeg::Logbuchseite) {
          ASSERT_TRUE(waehleImLabelManager(label, datei, seiten));
        }
        ersteInDruckliste(n);
      }
      druck(schritt, f.neu, schritt);
    }
    EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{});
  }
}

// An ADIF export a label read, chosen again from scratch (the label assistant's logbook page,
// opened from the label list manager) after the export changed shape, or the next export under
// another name (as logging programs name each by its date):
// the first QSO leaves out its NAME tag, the tags come in another order, or a tag the label prints
// is gone. Every placeholder prints the value of the tag it was made on, twice; the tag that is
// gone is told, naming it, and its placeholder prints nothing.
TEST_F(DbaseTabellenProgramm, AnAdifColumnIsItsTagWhenTheFileIsChosenAgain) {
  start();
  const auto qso = [](const char *call, const char *name, const char *qth) {
    return Werte{{"CALL", call}, {"NAME", name}, {"QTH", qth}};
  };
  const std::vector<Werte> zuerst = {qso("QQ1AAA", "Anna", "Bonn"), qso("QQ2BBB", "Bert", "Graz")};
  const std::vector<Werte> ohneName = {qso("QQ1AAA", "", "Bonn"), qso("QQ2BBB", "Bert", "Graz")};
  const std::vector<Werte> keinName = {qso("QQ1AAA", "", "Bonn"), qso("QQ2BBB", "", "Graz")};
  const std::vector<std::string> ordnung = {"CALL", "NAME", "QTH"};
  const std::vector<std::string> umgestellt = {"QTH", "NAME", "CALL"};
  // The call, the QTH and the name, in the order the label prints them.
  const auto gedruckt = [](const Werte &q) { return q.at("CALL") + q.at("QTH") + q.at("NAME"); };
  const struct {
    const char *label;
    const std::vector<Werte> &qsos;
    const std::vector<std::string> &tags;
    const char *verloren;
    bool neuerName; // the export chosen is the next one, under another name
  } faelle[] = {
      {"OhneName", ohneName, ordnung, nullptr, false},
      {"Umgestellt", zuerst, umgestellt, nullptr, false},
      {"OhneNameUmgestellt", ohneName, umgestellt, nullptr, false},
      {"NameFehlt", keinName, ordnung, "NAME", false},
      {"NeuUmgestellt", ohneName, umgestellt, nullptr, true},
      {"NeuNameFehlt", keinName, umgestellt, "NAME", true},
  };
  for (const auto &f : faelle) {
    const std::string label = f.label;
    SCOPED_TRACE(label);
    const std::string erste = tmp.file(label + ".adi");
    const std::string datei = f.neuerName ? tmp.file(label + "_2.adi") : erste;
    ASSERT_TRUE(test::writeFileBytes(erste, textLogbuch(TextArt::Adif, zuerst)));
    ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(label, 0, nullptr));
    ASSERT_NO_FATAL_FAILURE(
        test::GestalteLabelMitPlatzhaltern({{1, 3, 2, 60, 7}, {3, 3, 14, 60, 19}}));
    window->FillLabelListe(false);
    ASSERT_NO_FATAL_FAILURE(waehle(label));
    ASSERT_TRUE(liesImEditor(erste));
    ersteInDruckliste(2);
    std::string pdf = druckeNachPdf().toStdString();
    for (const Werte &q : zuerst)
      EXPECT_NE(pdf.find(gedruckt(q)), std::string::npos) << gedruckt(q) << " in " << pdf;

    ASSERT_TRUE(test::writeFileBytes(datei, textLogbuch(TextArt::Adif, f.qsos, f.tags)));
    for (const char *schritt : {"_neu", "_zweites"}) {
      const std::size_t ab = unicodeTexts.size();
      ASSERT_TRUE(waehleImLabelManager(label, datei));
      ersteInDruckliste(2);
      pdf = druckeNachPdf(schritt, std::string(schritt) == "_neu").toStdString();
      for (const Werte &q : f.qsos)
        EXPECT_NE(pdf.find(gedruckt(q)), std::string::npos)
            << schritt << ": " << gedruckt(q) << " in " << pdf;
      EXPECT_EQ(meldungenAb(ab),
                f.verloren == nullptr
                    ? std::vector<std::string>{}
                    : std::vector<std::string>{"Die Logbuchdatei \"" + datei +
                                               "\" enthält das ADIF-Feld " + f.verloren +
                                               " nicht mehr, das dieses Label druckt; die "
                                               "Platzhalter bleiben leer."});
    }
  }
}

// The kinds of text logbook by name, for the traces and the labels' names.
const char *artName(TextArt art) {
  switch (art) {
  case TextArt::Semikolon:
    return "Semi";
  case TextArt::Komma:
    return "Komma";
  case TextArt::Tab:
    return "Tab";
  case TextArt::Adif:
    return "Adif";
  }
  return "";
}

// Two labels on one text or ADIF logbook, of each kind. "A" reads it (CALL, NAME, QTH) in the
// mask editor, printing the call and the QTH by placeholders made on columns 1 and 3 and the
// name dragged below; then the logging program writes it anew with its columns in another order
// and BAND inserted (QTH, NAME, BAND, CALL), and "A" chooses it again on its logbook page in the
// label list manager: its placeholders follow their fields. "B" is made on the same file through
// the editor's logbook page, "Datenauswahl löschen?" answered "Nein", and the name and the QTH
// dragged onto it: it keeps the QSOs chosen under "A", which it prints by its own fields. Switches
// A -> B -> A -> B, and again after the program ended, keep every label's chosen QSOs, print each
// value in its own place, say nothing and read nothing (the import file stays byte for byte).
// Then the file grows by a QSO of a longer name and QTH than any before, which "A" reads on
// "Datenauswahl": "B", chosen next, is brought to the rows and prints them whole too.
TEST_F(DbaseTabellenProgramm, TwoLabelsOnOneTextOrAdifLogbookEachPrintTheirOwnFields) {
  start();
  const std::vector<Werte> &zuerst = ersteTextQsos();
  const std::vector<Werte> danach = {textQso("QQ1AAA", "Anna-Lena", "Bonn", "20m"),
                                     textQso("QQ2BBB", "Bert", "Graz", "40m"),
                                     textQso("QQ3CCC", "Carla", "Linz", "80m")};
  std::vector<Werte> gewachsen = danach;
  gewachsen.push_back(textQso("QQ4DDD", "Hans-Joachim-Muellersc", "Frankfurt/Oder", "10m"));
  const std::vector<std::string> erst = {"CALL", "NAME", "QTH"};
  const std::vector<std::string> umgestellt = {"QTH", "NAME", "BAND", "CALL"};
  // "A" prints the call, the QTH and the name, "B" the name and the QTH.
  const auto werte = [](const std::string &label, const Werte &q) {
    return label.back() == 'A' ? q.at("CALL") + q.at("QTH") + q.at("NAME")
                               : q.at("NAME") + q.at("QTH");
  };
  for (const TextArt art : {TextArt::Semikolon, TextArt::Komma, TextArt::Tab, TextArt::Adif}) {
    const std::string a = std::string(artName(art)) + "A";
    const std::string b = std::string(artName(art)) + "B";
    SCOPED_TRACE(artName(art));
    const bool adif = art == TextArt::Adif;
    const std::string datei = tmp.file(std::string(artName(art)) + (adif ? ".adi" : ".txt"));
    const std::function<int(QDialog &)> seiten = adif ? nullptr : textSeiten(art);

    ASSERT_TRUE(test::writeFileBytes(datei, textLogbuch(art, zuerst, erst)));
    ASSERT_NO_FATAL_FAILURE(legeTextLabelAn(a, datei, art));
    ersteInDruckliste(2);
    druckeUndFinde("first read", zuerst, "", [&](const Werte &q) { return werte(a, q); });
    ASSERT_TRUE(output::SpeichereLabelNotiz("<\"CALL(Sp1)\"> <\"NAME(Sp2)\"> <\"QTH(Sp3)\">"));

    // Written anew in another order, BAND inserted, and chosen again on A's logbook page: its
    // e-mail text's columns follow theirs (an ADIF file's columns stay on their tags).
    ASSERT_TRUE(test::writeFileBytes(datei, textLogbuch(art, danach, umgestellt)));
    std::size_t ab = unicodeTexts.size();
    ASSERT_TRUE(waehleImLabelManager(a, datei, seiten));
    ersteInDruckliste(3);
    EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{});
    EXPECT_EQ(output::LiesLabelNotiz(), adif ? "<\"CALL(Sp1)\"> <\"NAME(Sp2)\"> <\"QTH(Sp3)\">"
                                             : "<\"CALL(Sp4)\"> <\"NAME(Sp2)\"> <\"QTH(Sp1)\">");
    druckeUndFinde("chosen again", danach, "_wieder", [&](const Werte &q) { return werte(a, q); });

    // B, made current without a logbook, keeps A's QSOs ("Nein"), then reads the same file.
    ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(b, 0, nullptr));
    answers = {false};
    window->FillLabelListe(false);
    ASSERT_NO_FATAL_FAILURE(waehle(b));
    answers.clear();
    ab = texts.size();
    ASSERT_TRUE(liesImEditor(datei, seiten));
    EXPECT_EQ(datenauswahlMeldungen(ab, true), std::vector<std::string>{});
    zieheImEditor({"Qth"});
    jedesDruckt({b, a, b, a, b}, danach, "switched", werte);
    quit();
    start();
    jedesDruckt({a, b}, danach, "next start", werte);

    // The file grows; A reads it on "Datenauswahl" ("aktualisieren?" yes) and chooses all.
    ASSERT_TRUE(test::writeFileBytes(datei, textLogbuch(art, gewachsen, umgestellt)));
    ASSERT_NO_FATAL_FAILURE(waehle(a));
    ab = unicodeTexts.size();
    ersteInDruckliste(4);
    EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{});
    jedesDruckt({a, b, a, b}, gewachsen, "grown", werte);
  }
}

// A text logbook whose first line names its columns, read again (on "Datenauswahl", the chosen
// QSOs kept, and through "Logbuch einlesen") after the logging program wrote it anew with its
// columns in another order, one inserted or one removed: the label's placeholders, its e-mail
// text and its chosen QSOs follow each column to its name, so that every value prints in its own
// place, on a second read, once all QSOs are chosen and after the next start. A column the label
// prints that the file lost is told by its name and prints nothing.
TEST_F(DbaseTabellenProgramm, ATextReadAgainFollowsItsRewrittenLineOfNames) {
  start();
  const std::vector<Werte> &zuerst = ersteTextQsos();
  std::vector<Werte> danach = zuerst;
  danach.push_back(textQso("QQ3CCC", "Carla", "Linz", "80m"));
  const struct {
    const char *label;
    TextArt art;
    UmbauWeg weg;
    std::vector<std::string> tags;
    bool ohneName;                     // the file lost NAME
    bool vorher = false;               // a label of the previous version, which kept no state
                                       // of the line of names
    const char *eigenerName = nullptr; // the name column's name as the user typed it
  } faelle[] = {
      {"SemiUm",
       TextArt::Semikolon,
       UmbauWeg::Datenauswahl,
       {"QTH", "NAME", "BAND", "CALL"},
       false},
      {"KommaUm", TextArt::Komma, UmbauWeg::Einlesen, {"BAND", "CALL", "QTH", "NAME"}, false},
      {"TabUm", TextArt::Tab, UmbauWeg::Datenauswahl, {"NAME", "CALL", "BAND", "QTH"}, false},
      {"SemiOhne", TextArt::Semikolon, UmbauWeg::Einlesen, {"QTH", "CALL", "BAND"}, true},
      {"SemiVorher",
       TextArt::Semikolon,
       UmbauWeg::Datenauswahl,
       {"QTH", "NAME", "BAND", "CALL"},
       false,
       true},
      // Its line unchanged: the column the user named keeps its place.
      {"SemiGast",
       TextArt::Semikolon,
       UmbauWeg::Einlesen,
       {"CALL", "NAME", "QTH"},
       false,
       true,
       "Gast"},
  };
  for (const auto &f : faelle) {
    const std::string label = f.label;
    SCOPED_TRACE(label);
    const std::string datei = tmp.file(label + ".txt");
    // The call, the QTH and the name; the name blank where the file lost it.
    const auto gedruckt = [&f](const Werte &q) {
      return q.at("CALL") + q.at("QTH") + (f.ohneName ? "" : q.at("NAME"));
    };
    const auto liesWiederEin = [&] {
      if (f.weg == UmbauWeg::Einlesen) {
        liesLogbuchNeu(label);
        return;
      }
      onModal = [](QDialog &d) { return qobject_cast<Tauswahlqso *>(&d) != nullptr ? 1 : -1; };
      menu("MenueDatenauswahl");
      onModal = nullptr;
    };
    ASSERT_TRUE(test::writeFileBytes(datei, textLogbuch(f.art, zuerst)));
    ASSERT_NO_FATAL_FAILURE(legeTextLabelAn(label, datei, f.art));
    if (f.vorher) {
      // As the previous version stored it.
      std::memset(lb::AktLabel->Logbuch.KopfzeileStand, 0,
                  sizeof lb::AktLabel->Logbuch.KopfzeileStand);
      if (f.eigenerName != nullptr)
        lb::AktLabel->Logbuch.Spalten[1].Name = f.eigenerName;
      lb::StoreAktLabel();
    }
    ASSERT_TRUE(output::SpeichereLabelNotiz(
        "73 <\"CALL(Sp1)\"> <\"NAME(Sp2)\"> aus <\"QTH(Sp3)\"> U <\"UTC(28)\">"));
    ersteInDruckliste(2);
    druckeUndFinde("first read", zuerst, "",
                   [](const Werte &q) { return q.at("CALL") + q.at("QTH") + q.at("NAME"); });

    ASSERT_TRUE(test::writeFileBytes(datei, textLogbuch(f.art, danach, f.tags)));
    for (const char *schritt : {"_neu", "_zweites"}) {
      SCOPED_TRACE(schritt);
      const std::size_t ab = unicodeTexts.size();
      liesWiederEin();
      const int32_t gewaehlt = lb::AktLabel->Logbuch.AuswahlAnzahl;
      EXPECT_EQ(gewaehlt, 2);
      EXPECT_EQ(window->qsoliste->count(), 2);
      EXPECT_EQ(meldungenAb(ab),
                !f.ohneName || std::string(schritt) == "_zweites"
                    ? std::vector<std::string>{}
                    : std::vector<std::string>{"Die Logbuchdatei \"" + datei +
                                               "\" enthält das Feld NAME nicht mehr, das dieses "
                                               "Label druckt; die Platzhalter bleiben leer."});
      druckeUndFinde("read again", zuerst, schritt, gedruckt);
    }
    // Each column the e-mail text names at its number now; the name, lost, behind the file's.
    const auto nummer = [&f](const std::string &tag) {
      const auto t = std::find(f.tags.begin(), f.tags.end(), tag);
      return std::to_string(t - f.tags.begin() + 1);
    };
    EXPECT_EQ(output::LiesLabelNotiz(), "73 <\"CALL(Sp" + nummer("CALL") + ")\"> <\"NAME(Sp" +
                                            nummer("NAME") + ")\"> aus <\"QTH(Sp" + nummer("QTH") +
                                            ")\"> U <\"UTC(28)\">");
    ersteInDruckliste(3);
    druckeUndFinde("all chosen", danach, "_alle", gedruckt);
    quit();
    start();
    ASSERT_NO_FATAL_FAILURE(waehle(label));
    EXPECT_EQ(window->qsoliste->count(), 3);
    druckeUndFinde("next start", danach, "_zweites", gedruckt);
  }
}

// The kill tables of a text's rewritten line of names, in parts (kind_prozess.h).
class DbaseKopfKill : public DbaseTabellenProgramm, public ::testing::WithParamInterface<Teil> {};

// A semicolon text read again on "Datenauswahl" after its line of names was written anew in
// another order with BAND inserted: killed at every write of that read (the guard's, each record
// of the import file and of the print list's rewrite, each store of the label and of its
// renumbered design) and at its end, each followed by two starts: the label lists its two chosen
// QSOs and prints each value in its own place (the old files under the old description, or the
// new under the new), and no file of the guard is left. The writes are counted first without a
// kill; the kills are shared out among the parts, the last of which kills at the read's end.
TEST_P(DbaseKopfKill, AKillWhileAReadFollowsARewrittenLineOfNamesLeavesTheLabelWhole) {
  const Teil teil = GetParam();
  start();
  const std::vector<Werte> &zuerst = ersteTextQsos();
  std::vector<Werte> danach = zuerst;
  danach.push_back(textQso("QQ3CCC", "Carla", "Linz", "80m"));
  const auto gedruckt = [](const Werte &q) { return q.at("CALL") + q.at("QTH") + q.at("NAME"); };
  const std::string datei = tmp.file("Kopf.txt");
  ASSERT_TRUE(test::writeFileBytes(datei, textLogbuch(TextArt::Semikolon, zuerst)));
  ASSERT_NO_FATAL_FAILURE(legeTextLabelAn("Kopf", datei, TextArt::Semikolon));
  ersteInDruckliste(2);
  ASSERT_TRUE(test::writeFileBytes(
      datei, textLogbuch(TextArt::Semikolon, danach, {"QTH", "NAME", "BAND", "CALL"})));
  const std::string stand = halteStandFest();
  const std::string fertig = tmp.file("fertig");
  const std::string zahl = tmp.file("schritte");
  const auto pruefe = [&](const std::string &wann) {
    ASSERT_NO_FATAL_FAILURE(waehle("Kopf"));
    EXPECT_EQ(umbauReste(), std::vector<std::string>{}) << wann;
    EXPECT_EQ(window->qsoliste->count(), 2) << wann;
    druckeUndFinde(wann, zuerst, "_kill", gedruckt);
  };
  // The child: the program started, the text read again through "Datenauswahl" and killed at
  // write `schritt` (0: the writes counted into `zahl`); a read that ended leaves `fertig`.
  const auto lauf = [&](int schritt) {
    start();
    waehle("Kopf");
    int n = 0;
    // The seams are the only way to count the writes of the read and to stop the process
    // between two of them.
    const auto toete = [&n, schritt] {
      if (++n == schritt)
        ::kill(::getpid(), SIGKILL);
    };
    lb::logbuchUmbauHooks().schritt = toete;
    lb::designSaveHooks().schritt = toete;
    onModal = [](QDialog &d) { return qobject_cast<Tauswahlqso *>(&d) != nullptr ? 1 : -1; };
    menu("MenueDatenauswahl");
    if (schritt == 0)
      (void)test::writeFileBytes(zahl, std::to_string(n));
    else
      (void)test::writeFileBytes(fertig, "");
    ::kill(::getpid(), SIGKILL);
  };
  ASSERT_NO_FATAL_FAILURE(ImKind([&] { lauf(0); }, nullptr, [&] { zurueckZum(stand); }));
  const int schritte = std::atoi(test::readFileBytes(zahl).c_str());
  ASSERT_GT(schritte, 0);
  ASSERT_LT(schritte, 299);
  // Every write, then the end of the read.
  for (const int schritt : teil.zeilen(schritte + 1)) {
    SCOPED_TRACE("killed at write " + std::to_string(schritt) + " of " + std::to_string(schritte));
    zurueckZum(stand);
    ASSERT_NO_FATAL_FAILURE(ImKind([&] { lauf(schritt); }, nullptr, [&] { zurueckZum(stand); }));
    EXPECT_EQ(std::filesystem::exists(fertig), schritt > schritte);
    start();
    pruefe("first start");
    quit();
    start();
    pruefe("second start");
    quit();
  }
  if (!teil.letzter())
    return;
  EXPECT_TRUE(std::filesystem::exists(fertig));

  // The file written anew without NAME: killed while the message that names it waits. The label
  // is whole at both starts after: its two QSOs print the call and the QTH, and the names of both
  // or of neither (the old description, or the new without the column).
  zurueckZum(stand);
  ASSERT_TRUE(test::writeFileBytes(
      datei, textLogbuch(TextArt::Semikolon, danach, {"QTH", "CALL", "BAND"})));
  const std::string gewartet = tmp.file("gewartet");
  ASSERT_NO_FATAL_FAILURE(ImKind(
      [&] {
        start();
        waehle("Kopf");
        onModal = [&gewartet](QDialog &d) {
          if (dynamic_cast<controls::Tachtung *>(&d) != nullptr) {
            (void)test::writeFileBytes(gewartet, "");
            ::kill(::getpid(), SIGKILL);
          }
          return qobject_cast<Tauswahlqso *>(&d) != nullptr ? 1 : -1;
        };
        menu("MenueDatenauswahl");
        ::kill(::getpid(), SIGKILL);
      },
      nullptr, [&] { zurueckZum(stand); }));
  for (const char *wann : {"first start after the message", "second start after the message"}) {
    start();
    ASSERT_NO_FATAL_FAILURE(waehle("Kopf"));
    EXPECT_EQ(umbauReste(), std::vector<std::string>{}) << wann;
    EXPECT_EQ(window->qsoliste->count(), 2) << wann;
    const std::string pdf = druckeNachPdf().toStdString();
    const bool namen = pdf.find("Anna") != std::string::npos;
    for (const Werte &q : zuerst)
      EXPECT_NE(pdf.find(q.at("CALL") + q.at("QTH") + (namen ? q.at("NAME") : "")),
                std::string::npos)
          << wann << ": " << pdf;
    quit();
  }
  EXPECT_TRUE(std::filesystem::exists(gewartet));
}

INSTANTIATE_TEST_SUITE_P(Teile, DbaseKopfKill,
                         ::testing::Values(Teil{1, 6}, Teil{2, 6}, Teil{3, 6}, Teil{4, 6},
                                           Teil{5, 6}, Teil{6, 6}),
                         [](const auto &wert) { return wert.param.name(); });

// QSOs kept in the print list while the table's date field changes its type or width (a dBase
// date D8, text C8 "dd.mm.yy" or C10 "dd.mm.yyyy", each to another) or its start time is
// written as a number or as text (C4 "0005" and N4 "5"): read again through "Datenauswahl"
// (answering "Logbuchdaten aktualisieren?" yes, the list kept) and through "Logbuch einlesen".
// The kept copies print the date and the time they were chosen with (January), as the QSOs
// chosen anew print the file's (February); where the field changed its kind of type the user is
// told that the new values print as the file holds them, naming the column, and nothing else.
TEST_F(DbaseTabellenProgramm, KeptQsosPrintTheirDatesAndTimesWhateverTheFieldBecame) {
  start();
  // A date of day `tag` of month `monat` 2023 as a field of that type and width holds it.
  const auto datum = [](char typ, uint8_t breite, int tag, const char *monat) {
    const std::string t = (tag < 10 ? "0" : "") + std::to_string(tag);
    if (typ == 'D')
      return "2023" + std::string(monat) + t;
    if (breite == 20)
      return "2023-" + std::string(monat) + "-" + t + "T12:00:00Z";
    return t + "." + monat + (breite == 10 ? ".2023" : ".23");
  };
  const auto zeit = [](char typ, const std::string &hhmm) {
    return typ == 'N' ? std::to_string(std::stoi(hhmm)) : hhmm;
  };
  const char *const calls[] = {"QQ1AAA", "QQ2BBB"};
  const char *const namen[] = {"Anna", "Bert"};
  const std::string zeitenAlt[] = {"0005", "0912"};
  const std::string zeitenNeu[] = {"0017", "1426"};
  // The table with a date field and a time field of these types and widths, in that month.
  const auto tabelle = [&](TypFeld d, TypFeld z, const char *monat, const std::string *zeiten) {
    std::vector<Werte> qsos;
    for (int i = 0; i < 2; ++i)
      qsos.push_back({{"CALL", calls[i]},
                      {"DATUM", datum(d.typ, d.breite, 10 + i, monat)},
                      {"TIME_ON", zeit(z.typ, zeiten[i])},
                      {"NAME", namen[i]}});
    return tabelleMit({{"CALL", 'C', 8}, d, z, {"NAME", 'C', 8}}, qsos);
  };
  // The call, the date, the time and the name as the label prints them.
  const auto gedruckt = [&](int i, const char *monat, const std::string *zeiten) {
    return std::string(calls[i]) + std::to_string(10 + i) + "." + monat + ".2023" +
           zeiten[i].substr(0, 2) + ":" + zeiten[i].substr(2) + namen[i];
  };
  const auto druck = [&](const std::string &wann, const char *monat, const std::string *zeiten,
                         const std::string &schritt) {
    const std::string pdf = druckeNachPdf(schritt).toStdString();
    for (int i = 0; i < 2; ++i)
      EXPECT_NE(pdf.find(gedruckt(i, monat, zeiten)), std::string::npos)
          << wann << ": " << gedruckt(i, monat, zeiten) << " in " << pdf;
  };
  const TypFeld d8 = {"DATUM", 'D', 8}, c8 = {"DATUM", 'C', 8}, c10 = {"DATUM", 'C', 10};
  const TypFeld zc = {"TIME_ON", 'C', 4}, zn = {"TIME_ON", 'N', 4};
  const struct {
    const char *label;
    TypFeld dVorher, zVorher, dNachher, zNachher;
    const char *typ; // the type the date column is told to have now; none: nothing is told
    // The kept copies' dates, which the new column cannot take (a date with its time of day):
    // named in a message.
    std::vector<std::string> verloren = {};
  } zeilen[] = {
      {"D8Iso", d8, zc, {"DATUM", 'C', 20}, zc, "C", {"20230110", "20230111"}},
      {"D8C8", d8, zc, c8, zc, "C"},
      {"C8D8", c8, zc, d8, zc, "D"},
      {"C8C10", c8, zn, c10, zc, nullptr},
      {"D8C10", d8, zn, c10, zn, "C"},
      {"C10D8", c10, zc, d8, zn, "D"},
      {"C10C8", c10, zc, c8, zc, nullptr},
  };
  for (const UmbauWeg weg : {UmbauWeg::Datenauswahl, UmbauWeg::Einlesen}) {
    for (const auto &z : zeilen) {
      const std::string label = std::string(z.label) + std::string(wegName(weg)).substr(0, 5);
      SCOPED_TRACE(label);
      const std::string datei = tmp.file(label + ".dbf");
      ASSERT_TRUE(test::writeFileBytes(datei, tabelle(z.dVorher, z.zVorher, "01", zeitenAlt)));
      ASSERT_NO_FATAL_FAILURE(legeLabelAn(
          label, datei,
          {{1, 3, 2, 60, 7}, {2, 3, 8, 60, 13}, {3, 3, 14, 60, 19}, {4, 3, 20, 60, 25}}));
      ersteInDruckliste(2);
      druck("first read", "01", zeitenAlt, "");

      ASSERT_TRUE(test::writeFileBytes(datei, tabelle(z.dNachher, z.zNachher, "02", zeitenNeu)));
      const std::size_t ab = unicodeTexts.size();
      if (weg == UmbauWeg::Einlesen) {
        liesLogbuchNeu(label);
      } else {
        // "Logbuchdaten aktualisieren?" yes, the list left as it is.
        onModal = [](QDialog &d) { return qobject_cast<Tauswahlqso *>(&d) != nullptr ? 1 : -1; };
        menu("MenueDatenauswahl");
        onModal = nullptr;
      }
      std::vector<std::string> erwartet;
      if (z.typ != nullptr)
        erwartet = spaltenMeldung(
            datei, {"Die Spalte \"QSO_DATE (DATUM)\", die das Label verwendet, hat in der Datei "
                    "jetzt den "
                    "Typ " +
                    std::string(z.typ) +
                    "; ihre Werte werden gedruckt, wie die Datei sie jetzt enthält, vielleicht "
                    "nicht so, wie das Label sie zeigen soll."});
      if (!z.verloren.empty())
        erwartet.push_back("Einige Werte der Datensätze der Datenauswahl lassen sich nicht in die "
                           "neue Form ihrer Spalte der dBase-Datei \"" +
                           datei +
                           "\" übernehmen; sie bleiben, wie sie ausgewählt wurden, und werden "
                           "vielleicht nicht so gedruckt, wie das Label sie zeigen soll. Bitte "
                           "wählen Sie diese Datensätze neu aus. Spalte \"QSO_DATE\": \"" +
                           z.verloren[0] + "\", \"" + z.verloren[1] + "\".");
      EXPECT_EQ(meldungenAb(ab), erwartet);
      EXPECT_EQ(window->qsoliste->count(), 2);
      if (z.verloren.empty())
        druck("kept copies", "01", zeitenAlt, "_kopien");
      // "Logbuchdaten aktualisieren?" no: the QSOs as the read gave them.
      answers = {false};
      ersteInDruckliste(2);
      druck("chosen anew", "02", zeitenNeu, "_neu");
    }
  }
}

// QSOs kept in the print list while the logging program writes the table anew in another code
// page (DOS bytes under a DOS language byte to Windows bytes under a Windows one, and back): read
// again through "Datenauswahl" (answering "Logbuchdaten aktualisieren?" yes, the list kept) and
// through "Logbuch einlesen", the kept QSOs print their letters as they were chosen, without a
// word, and so do the QSOs chosen anew.
TEST_F(DbaseTabellenProgramm, KeptQsosFollowTheTablesCodePage) {
  start();
  const std::vector<std::string> dos = {"M\x81ller", "K\x94ln", "J\x94rg Wei\xE1"};
  const std::vector<std::string> ansi = {"M\xFCller", "K\xF6ln", "J\xF6rg Wei\xDF"};
  const char *const gedruckt[] = {"QQ1AAAMüller", "QQ2BBBKöln", "QQ3CCCJörgWeiß"};
  const struct {
    const char *label;
    uint8_t vorher;
    const std::vector<std::string> &alt;
    uint8_t nachher;
    const std::vector<std::string> &neu;
  } faelle[] = {
      {"DosWin", 0x02, dos, 0x03, ansi},
      {"UsaAnsi", 0x01, dos, 0x57, ansi},
      {"WinDos", 0x03, ansi, 0x02, dos},
  };
  const auto druck = [&](const std::string &wann, const std::string &schritt) {
    const std::string pdf = druckeNachPdf(schritt).toStdString();
    for (const char *g : gedruckt)
      EXPECT_NE(pdf.find(g), std::string::npos) << wann << ": " << g << " in " << pdf;
  };
  for (const UmbauWeg weg : {UmbauWeg::Datenauswahl, UmbauWeg::Einlesen}) {
    for (const auto &f : faelle) {
      const std::string label = std::string(f.label) + std::string(wegName(weg)).substr(0, 5);
      SCOPED_TRACE(label);
      const std::string datei = tmp.file(label + ".dbf");
      ASSERT_TRUE(test::writeFileBytes(datei, tabelle(f.vorher, f.alt)));
      ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(label, 0, nullptr));
      ASSERT_NO_FATAL_FAILURE(
          test::GestalteLabelMitPlatzhaltern({{1, 3, 2, 60, 7}, {2, 3, 8, 60, 13}}));
      window->FillLabelListe(false);
      ASSERT_NO_FATAL_FAILURE(waehle(label));
      ASSERT_TRUE(liesImEditor(datei));
      ersteInDruckliste(3);
      druck("first read", "");

      ASSERT_TRUE(test::writeFileBytes(datei, tabelle(f.nachher, f.neu)));
      const std::size_t ab = unicodeTexts.size();
      if (weg == UmbauWeg::Einlesen) {
        liesLogbuchNeu(label);
      } else {
        // "Logbuchdaten aktualisieren?" yes, the list left as it is.
        onModal = [](QDialog &d) { return qobject_cast<Tauswahlqso *>(&d) != nullptr ? 1 : -1; };
        menu("MenueDatenauswahl");
        onModal = nullptr;
      }
      EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{});
      EXPECT_EQ(window->qsoliste->count(), 3);
      druck("kept copies", "_kopien");
      // "Logbuchdaten aktualisieren?" no: the QSOs as the read gave them.
      answers = {false};
      ersteInDruckliste(3);
      druck("chosen anew", "_neu");
    }
  }
}

// A table's date field (DATUM, text) written anew in another date format: widened to four-digit
// years (C8 "10.01.23" to C10 "10.02.2023"), narrowed to two, or from "20230110" to "2023-02-10",
// and read again on every road: "Datenauswahl", "Logbuch einlesen" and the label list manager's
// logbook page (the label assistant's, a read from scratch). Each read fits the
// stored date format to the values again, as the first read did: every QSO prints its date, and
// the QSOs "Logbuch einlesen" kept in the print list print the dates they were chosen with. A
// value no format reads is told after the read, on every road, naming the column and the format.
TEST_F(DbaseTabellenProgramm, ADateWrittenInAnotherFormatPrintsOnEveryRoad) {
  start();
  const struct {
    const char *label;
    uint8_t vorher, nachher; // the field's width
    std::vector<std::string> alt, neu;
    std::vector<std::string> gesagt = {}; // the values that read no date
  } zeilen[] = {
      {"Breiter", 8, 10, {"10.01.23", "11.01.23"}, {"10.02.2023", "11.02.2023"}},
      {"Schmaler", 10, 8, {"10.01.2023", "11.01.2023"}, {"10.02.23", "11.02.23"}},
      {"Iso", 8, 10, {"20230110", "20230111"}, {"2023-02-10", "2023-02-11"}},
      {"Falsch", 8, 10, {"10.01.23", "11.01.23"}, {"10.02.2023", "11.O2.2023"}, {"11.O2.2023"}},
  };
  const char *const calls[] = {"QQ1AAA", "QQ2BBB"};
  const char *const namen[] = {"Anna", "Bert"};
  const auto qsos = [&](const std::vector<std::string> &daten) {
    std::vector<Werte> q;
    for (std::size_t i = 0; i < daten.size(); ++i)
      q.push_back({{"CALL", calls[i]}, {"DATUM", daten[i]}, {"NAME", namen[i]}});
    return q;
  };
  // The call, the date (the day of the month from the value, January or February 2023) and the
  // name dragged below them.
  const auto gedruckt = [&](std::size_t i, const char *monat) {
    return std::string(calls[i]) + (i == 0 ? "10" : "11") + "." + monat + ".2023" + namen[i];
  };
  for (const UmbauWeg weg : {UmbauWeg::Datenauswahl, UmbauWeg::Einlesen, UmbauWeg::Logbuchseite}) {
    for (const auto &z : zeilen) {
      const std::string label = std::string(z.label) + std::to_string(static_cast<int>(weg));
      SCOPED_TRACE(label);
      const std::string datei = tmp.file(label + ".dbf");
      ASSERT_TRUE(test::writeFileBytes(
          datei,
          tabelleMit({{"CALL", 'C', 8}, {"DATUM", 'C', z.vorher}, {"NAME", 'C', 8}}, qsos(z.alt))));
      ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(label, 2, nullptr));
      window->FillLabelListe(false);
      ASSERT_NO_FATAL_FAILURE(waehle(label));
      ASSERT_TRUE(liesImEditor(datei));
      ersteInDruckliste(2);
      std::string pdf = druckeNachPdf().toStdString();
      for (std::size_t i = 0; i < 2; ++i)
        EXPECT_NE(pdf.find(gedruckt(i, "01")), std::string::npos) << gedruckt(i, "01") << pdf;

      ASSERT_TRUE(test::writeFileBytes(
          datei, tabelleMit({{"CALL", 'C', 8}, {"DATUM", 'C', z.nachher}, {"NAME", 'C', 8}},
                            qsos(z.neu))));
      const std::size_t ab = unicodeTexts.size();
      ASSERT_NO_FATAL_FAILURE(liesWieder(weg, label, datei, 2));
      if (weg == UmbauWeg::Einlesen) {
        // The QSOs chosen before print the dates they were chosen with.
        pdf = druckeNachPdf("_kopien").toStdString();
        for (std::size_t i = 0; i < 2; ++i)
          EXPECT_NE(pdf.find(gedruckt(i, "01")), std::string::npos) << gedruckt(i, "01") << pdf;
        // "Logbuchdaten aktualisieren?" no: the QSOs as the read gave them.
        answers = {false};
        ersteInDruckliste(2);
      }
      // The values that read no date, told by each read (the logbook page's and the one of
      // "Datenauswahl" after it).
      std::vector<std::string> erwartet;
      for (int n = weg == UmbauWeg::Logbuchseite ? 2 : 1; !z.gesagt.empty() && n > 0; --n)
        erwartet.push_back("Spalte 2 (QSO_DATE): " + std::to_string(z.gesagt.size()) + " von " +
                           std::to_string(z.neu.size()) +
                           " Werten ist kein Datum im Format \"dd.mm.yyyy\".\r\nDiese Daten "
                           "bleiben leer; bitte das Format der Spalte im Import-Assistenten "
                           "wählen.");
      std::vector<std::string> datumsMeldungen;
      for (std::size_t i = ab; i < unicodeTexts.size(); ++i)
        if (unicodeTexts[i].contains(QStringLiteral("Datum")))
          datumsMeldungen.push_back(unicodeTexts[i].toStdString());
      EXPECT_EQ(datumsMeldungen, erwartet);
      pdf = druckeNachPdf("_neu").toStdString();
      for (std::size_t i = 0; i < 2; ++i) {
        if (std::find(z.gesagt.begin(), z.gesagt.end(), z.neu[i]) == z.gesagt.end()) {
          EXPECT_NE(pdf.find(gedruckt(i, "02")), std::string::npos) << gedruckt(i, "02") << pdf;
        }
      }
    }
  }
}

// A table with QSL_CALL, QSLDATUM and OP_NAME each before CALL, DATUM and NAME, read for the
// first time on the mask editor's logbook page ("anderes Logbuchprogramm", the field assignment as
// proposed): recognition gives each pair one name, and the field whose own name it is (CALL,
// NAME), or else the first that is not the QSL's (DATUM), keeps the column of that name (the field
// map's call, date and name); a field of another own name is listed with it beside the recognised
// one, in the field
// assignment, the editor's placeholder list and the QSO selection's headers. The "Call" placed
// from the list prints the CALL field, not the QSL manager's call; the journal of printed QSOs
// keeps each QSO's date, not the QSL's.
TEST_F(DbaseTabellenProgramm, TwoFieldsOfOneRecognitionRowAreToldApart) {
  start();
  const std::vector<Werte> qsos = {
      {{"QSL_CALL", "QQ9MGE"},
       {"CALL", "QQ1AAA"},
       {"QSLDATUM", "15.03.23"},
       {"DATUM", "10.01.23"},
       {"OP_NAME", "Otto"},
       {"NAME", "Anna"},
       {"MODE", "SSB"},
       {"FREQ", "14.200"}},
      {{"QSL_CALL", "QQ8MGE"},
       {"CALL", "QQ2BBB"},
       {"QSLDATUM", "16.03.23"},
       {"DATUM", "11.01.23"},
       {"OP_NAME", "Olga"},
       {"NAME", "Bert"},
       {"MODE", "CW"},
       {"FREQ", "7.010"}},
  };
  const std::string datei = tmp.file("Paare.dbf");
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit({{"QSL_CALL", 'C', 8},
                                                      {"CALL", 'C', 8},
                                                      {"QSLDATUM", 'C', 8},
                                                      {"DATUM", 'C', 8},
                                                      {"OP_NAME", 'C', 8},
                                                      {"NAME", 'C', 8},
                                                      {"MODE", 'C', 4},
                                                      {"FREQ", 'C', 8}},
                                                     qsos)));
  ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel("Paare", 0, nullptr));
  window->FillLabelListe(false);
  ASSERT_NO_FATAL_FAILURE(waehle("Paare"));
  std::vector<std::string> liste, zuordnung;
  const std::size_t ab = unicodeTexts.size();
  ASSERT_TRUE(liesImEditor(datei, nullptr, "Call", &liste, &zuordnung));
  EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{});
  EXPECT_EQ(zuordnung, (std::vector<std::string>{"CALL (QSL_CALL)", "CALL", "QSO_DATE (QSLDATUM)",
                                                 "QSO_DATE (DATUM)", "NAME (OP_NAME)", "NAME",
                                                 "MODE", "FREQ"}));
  ASSERT_GE(liste.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(liste.begin(), liste.begin() + 6),
            (std::vector<std::string>{"Call (QSL_CALL)", "Call", "Qso_Date (QSLDATUM)",
                                      "Qso_Date (DATUM)", "Name (OP_NAME)", "Name"}));
  const lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
  EXPECT_EQ(lb::FeldKarteSpalte(def, lb::lfCall), 2);
  // Neither DATUM nor QSLDATUM is named QSO_DATE: the QSO's keeps the date, not the QSL's.
  EXPECT_EQ(lb::FeldKarteSpalte(def, lb::lfQsoDate), 4);
  EXPECT_EQ(lb::FeldKarteSpalte(def, lb::lfName), 6);

  // "Datenauswahl": the headers of the log list, then the two QSOs chosen.
  std::string titel;
  onModal = [&titel](QDialog &d) {
    auto *w = qobject_cast<Tauswahlqso *>(&d);
    if (w == nullptr)
      return -1;
    titel = w->BrowLinks->Titles();
    w->btnZuruecksetzenjq4->click();
    for (int i = 0; i < 2; ++i)
      w->btnLinksRechts->click();
    return 1;
  };
  menu("MenueDatenauswahl");
  onModal = nullptr;
  for (const char *kopf : {"CALL (QSL_CALL);", "CALL;", "QSO_DATE (QSLDATUM);", "QSO_DATE (DATUM);",
                           "NAME (OP_NAME);", "NAME;"})
    EXPECT_NE((";" + titel).find(std::string(";") + kopf), std::string::npos) << kopf << titel;
  const std::string pdf = druckeNachPdf().toStdString();
  for (const char *call : {"QQ1AAA", "QQ2BBB"})
    EXPECT_NE(pdf.find(call), std::string::npos) << call << " in " << pdf;
  for (const char *manager : {"QQ9MGE", "QQ8MGE"})
    EXPECT_EQ(pdf.find(manager), std::string::npos) << manager << " in " << pdf;

  // The print wrote the journal of printed QSOs, with the QSOs' dates.
  std::vector<std::string> journal;
  ASSERT_TRUE(lb::OpenPRINTED());
  rs::TIFDFile *p = lb::Dateien.PRINTED.F;
  for (p->FirstRecord(1); rs::IfdErrorClass == 0; p->NextRecord(1)) {
    const lb::TGedrucktRec *r = lb::Dateien.PRINTED.rec<lb::TGedrucktRec>();
    journal.push_back(rs::TrimStr(r->Call.str()) + " " + rs::FormatDate("dd.mm.yyyy", r->QSODatum));
  }
  rs::IfdErrorClass = 0;
  lb::ClosePRINTED();
  std::sort(journal.begin(), journal.end());
  EXPECT_EQ(journal, (std::vector<std::string>{"QQ1AAA 10.01.2023", "QQ2BBB 11.01.2023"}));
}

// Start times a logging program writes as text ("0005", C4) and, after an upgrade, as the numbers
// they are (5, N4, which lose the leading zeros of the time), or the other way round. The table
// read through the editor's logbook page, then written the other way and read again through
// "Datenauswahl" (answering "Logbuchdaten aktualisieren?" yes), through "Logbuch einlesen", and
// chosen again on the label assistant's logbook page of the label list manager: each QSO prints
// its time as hh:mm on every road, 00:00 to 00:59 too, and the selection window's log list shows
// it so, never the bare number ("5", "713"). Nothing is told: every value is a time.
TEST_F(DbaseTabellenProgramm, ATimeWrittenAsANumberPrintsAsItsTimeOnEveryRoad) {
  start();
  const std::vector<std::string> zeiten = {"0000", "0005", "0012", "0059", "0713", "1426", "1201"};
  const auto call = [](std::size_t i) { return "QQ" + std::to_string(i + 1) + "AAA"; };
  const auto name = [](std::size_t i) { return "Op" + std::to_string(i + 1); };
  // The table with the times as text or as numbers.
  const auto tabelle = [&](bool zahl) {
    std::vector<Werte> qsos;
    for (std::size_t i = 0; i < zeiten.size(); ++i)
      qsos.push_back({{"CALL", call(i)},
                      {"NAME", name(i)},
                      {"TIME_ON", zahl ? std::to_string(std::stoi(zeiten[i])) : zeiten[i]}});
    return tabelleMit({{"CALL", 'C', 8}, {"NAME", 'C', 8}, {"TIME_ON", zahl ? 'N' : 'C', 4}}, qsos);
  };
  // The time of QSO i as it prints.
  const auto zeit = [&](std::size_t i) {
    return zeiten[i].substr(0, 2) + ":" + zeiten[i].substr(2);
  };
  // Each QSO printed as its call, its time and its name.
  const auto pruefeDruck = [&](const std::string &schritt) {
    const std::string pdf = druckeNachPdf(schritt).toStdString();
    for (std::size_t i = 0; i < zeiten.size(); ++i) {
      const std::string gedruckt = call(i) + zeit(i) + name(i);
      EXPECT_NE(pdf.find(gedruckt), std::string::npos)
          << schritt << ": " << gedruckt << " in " << pdf;
    }
  };
  // "Datenauswahl", its question answered as given, every QSO chosen; the rows the log list
  // shows, each holding the call and the time of its QSO.
  const auto waehleAlle = [&](bool aktualisieren, const std::string &schritt) {
    answers.push_back(aktualisieren);
    std::vector<std::vector<std::string>> logliste;
    ersteInDruckliste(static_cast<int>(zeiten.size()), &logliste);
    std::size_t zeilen = 0;
    for (const std::vector<std::string> &zellen : logliste)
      for (std::size_t i = 0; i < zeiten.size(); ++i)
        if (std::find(zellen.begin(), zellen.end(), call(i)) != zellen.end()) {
          ++zeilen;
          EXPECT_NE(std::find(zellen.begin(), zellen.end(), zeit(i)), zellen.end())
              << schritt << ": " << ::testing::PrintToString(zellen);
        }
    EXPECT_TRUE(answers.empty()) << schritt << ": the question was not asked";
    answers.clear();
    EXPECT_GE(zeilen, 2u) << schritt;
  };
  for (const bool zuerstZahl : {false, true}) {
    for (const UmbauWeg weg :
         {UmbauWeg::Datenauswahl, UmbauWeg::Einlesen, UmbauWeg::Logbuchseite}) {
      const std::string label = std::string(zuerstZahl ? "ZahlText" : "TextZahl") +
                                (weg == UmbauWeg::Datenauswahl ? "Auswahl"
                                 : weg == UmbauWeg::Einlesen   ? "Einlesen"
                                                               : "Seite");
      SCOPED_TRACE(label);
      const std::string datei = tmp.file(label + ".dbf");
      ASSERT_TRUE(test::writeFileBytes(datei, tabelle(zuerstZahl)));
      ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(label, 0, nullptr));
      ASSERT_NO_FATAL_FAILURE(
          test::GestalteLabelMitPlatzhaltern({{1, 3, 2, 60, 7}, {3, 3, 8, 60, 13}}));
      window->FillLabelListe(false);
      ASSERT_NO_FATAL_FAILURE(waehle(label));
      std::size_t ab = unicodeTexts.size();
      ASSERT_TRUE(liesImEditor(datei));
      waehleAlle(false, "first read");
      EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{}) << "after the first read";
      pruefeDruck("");

      ASSERT_TRUE(test::writeFileBytes(datei, tabelle(!zuerstZahl)));
      ab = unicodeTexts.size();
      if (weg == UmbauWeg::Datenauswahl) {
        waehleAlle(true, "read again");
      } else if (weg == UmbauWeg::Einlesen) {
        liesLogbuchNeu(label);
        // The copies the print list kept, then the QSOs chosen anew as the read left them.
        pruefeDruck("_kopien");
        waehleAlle(false, "read again");
      } else {
        ASSERT_TRUE(waehleImLabelManager(label, datei));
        waehleAlle(false, "read again");
      }
      EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{}) << "after the read again";
      EXPECT_EQ(lb::AktLabel->Logbuch.LogbuchAnzahl + 0, static_cast<int32_t>(zeiten.size()));
      pruefeDruck("_neu");
    }
  }
}

// The table of the rewrite tests: read and listed as CALL, NAME C12, TIME_ON, QTH, RST, then
// written again with NAME widened to C20 and BAND added after the call, so the next
// "Datenauswahl" rebuilds the import file and rewrites the list's copies in the new layout.
// The rewrite tests' table in its first layout: the call, the name, the time, the QTH, the RST.
std::vector<TypFeld> umbauFelder() {
  return {
      {"CALL", 'C', 8}, {"NAME", 'C', 12}, {"TIME_ON", 'C', 4}, {"QTH", 'C', 8}, {"RST", 'N', 3}};
}

// That table as a logging program's upgrade writes it: QSL_CALL and OP_NAME inserted before CALL
// and NAME, which recognition also reads as "CALL" and "NAME".
std::vector<TypFeld> umbauEingefuegt() {
  return {{"QSL_CALL", 'C', 8}, {"CALL", 'C', 8}, {"OP_NAME", 'C', 12}, {"NAME", 'C', 12},
          {"TIME_ON", 'C', 4},  {"QTH", 'C', 8},  {"RST", 'N', 3}};
}

const std::vector<Werte> &umbauQsos() {
  static const std::vector<Werte> qsos = {
      {{"CALL", "QQ1AAA"},
       {"NAME", "Anna"},
       {"TIME_ON", "0912"},
       {"QTH", "Bonn"},
       {"RST", "599"},
       {"BAND", "20m"}},
      {{"CALL", "QQ2BBB"},
       {"NAME", "Bert Kowal"},
       {"TIME_ON", "1005"},
       {"QTH", "Linz"},
       {"RST", "579"},
       {"BAND", "40m"}},
  };
  return qsos;
}

// A QSO of that table as the label prints it, blanks taken out.
std::string umbauGedruckt(const Werte &q) {
  std::string s = q.at("CALL") + q.at("TIME_ON").substr(0, 2) + ":" + q.at("TIME_ON").substr(2) +
                  q.at("QTH") + q.at("RST") + q.at("NAME");
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

void DbaseTabellenProgramm::legeUmbauAn(const std::string &datei) {
  const std::vector<Werte> &qsos = umbauQsos();
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(umbauFelder(), qsos)));
  ASSERT_NO_FATAL_FAILURE(legeLabelAn("Umbau", datei));
  ersteInDruckliste(static_cast<int>(qsos.size()));
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit({{"CALL", 'C', 8},
                                                      {"BAND", 'C', 4},
                                                      {"NAME", 'C', 20},
                                                      {"TIME_ON", 'C', 4},
                                                      {"QTH", 'C', 8},
                                                      {"RST", 'N', 3}},
                                                     qsos)));
}

// The second table of the rewrite tests, read by the label "Anders" in the first layout of
// umbauQsos' table: two QSOs of its own.
const std::vector<Werte> &andereQsos() {
  static const std::vector<Werte> qsos = {
      {{"CALL", "QQ7GGG"}, {"NAME", "Gerd"}, {"TIME_ON", "0730"}, {"QTH", "Graz"}, {"RST", "559"}},
      {{"CALL", "QQ8HHH"},
       {"NAME", "Hanna Lind"},
       {"TIME_ON", "1815"},
       {"QTH", "Hof"},
       {"RST", "589"}},
  };
  return qsos;
}

// The two labels of the rewrite tests: each with its table's name in the test's folder, its QSOs
// and the other label's.
struct EigeneQsos {
  const char *label;
  const char *tabelle;
  const std::vector<Werte> &qsos;
  const std::vector<Werte> &fremde;
};
const std::vector<EigeneQsos> &zweiLabels() {
  static const std::vector<EigeneQsos> labels = {{"Anders", "A.dbf", andereQsos(), umbauQsos()},
                                                 {"Umbau", "T.dbf", umbauQsos(), andereQsos()}};
  return labels;
}

void DbaseTabellenProgramm::jedesLabelDrucktSeine(const std::string &wann) {
  for (const EigeneQsos &l : zweiLabels()) {
    ASSERT_NO_FATAL_FAILURE(waehle(l.label));
    // "Logbuchdaten aktualisieren?" no: the QSOs as the import file holds them.
    answers = {false};
    ersteInDruckliste(static_cast<int>(l.qsos.size()));
    EXPECT_TRUE(answers.empty()) << wann << ": " << l.label;
    EXPECT_EQ(window->qsoliste->count(), static_cast<int>(l.qsos.size()))
        << wann << ": " << l.label;
    druckt(wann + ", chosen anew, " + l.label, l.qsos, l.fremde);
  }
}

void DbaseTabellenProgramm::druckt(const std::string &wann, const std::vector<Werte> &qsos,
                                   const std::vector<Werte> &fremde) {
  const std::string pdf = druckeNachPdf().toStdString();
  for (const Werte &q : qsos)
    EXPECT_NE(pdf.find(umbauGedruckt(q)), std::string::npos)
        << wann << ": " << umbauGedruckt(q) << " in " << pdf;
  for (const Werte &q : fremde)
    EXPECT_EQ(pdf.find(q.at("CALL")), std::string::npos) << wann << ": " << pdf;
}

void DbaseTabellenProgramm::legeAndersAn(const std::string &datei) {
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(umbauFelder(), andereQsos())));
  ASSERT_NO_FATAL_FAILURE(legeLabelAn("Anders", datei));
  ersteInDruckliste(static_cast<int>(andereQsos().size()));
}

void DbaseTabellenProgramm::leseWieder(UmbauWeg weg, const std::string &datei) {
  switch (weg) {
  case UmbauWeg::Datenauswahl:
    ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
    // "Logbuchdaten aktualisieren?" yes, the QSO selection after the read left as it is.
    onModal = [](QDialog &d) { return qobject_cast<Tauswahlqso *>(&d) != nullptr ? 1 : -1; };
    menu("MenueDatenauswahl");
    break;
  case UmbauWeg::Einlesen:
    ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
    onModal = [](QDialog &d) {
      if (auto *o = dynamic_cast<import::TOeffneLogbuch *>(&d)) {
        o->btnUpdate->Click();
        return o->result();
      }
      return qobject_cast<Tauswahlqso *>(&d) != nullptr ? 1 : -1;
    };
    // No control of the main window carries the command: its callers pass it to the dispatcher.
    editor::ExecuteBefehlHook(editor::bfLogbuchEinlesen);
    break;
  case UmbauWeg::Logbuchseite:
    (void)waehleImLabelManager("Umbau", datei);
    break;
  case UmbauWeg::Assistent:
    // The file dialog cannot be answered offscreen: the hook names the table as a user would.
    controls::dialogHooks().chooseFile = [datei](QWidget *, const controls::FileRequest &,
                                                 std::string &chosen) {
      chosen = datei;
      return true;
    };
    (void)assistent(
        "Neu", false, [](output::TLabelAssi3 &s) { s.SpeedButton1->click(); }, fremdeTabelle);
    break;
  }
  onModal = nullptr;
}

void DbaseTabellenProgramm::beginneMitZwei(const std::string &stand, const std::string &datei,
                                           const std::vector<TypFeld> &felder) {
  zurueckZum(stand);
  start();
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(felder, umbauQsos())));
  ASSERT_NO_FATAL_FAILURE(legeLabelAn("Zwei", datei));
}

std::vector<std::string> DbaseTabellenProgramm::datenauswahlMeldungen(std::size_t ab,
                                                                      bool mitFrage) const {
  std::vector<std::string> m;
  for (std::size_t i = ab; i < texts.size(); ++i)
    if (texts[i].find("Datenauswahl") != std::string::npos &&
        (mitFrage || texts[i] != "Datenauswahl l\xF6schen?"))
      m.push_back(texts[i]);
  return m;
}

std::string DbaseTabellenProgramm::umbauWerte(const std::string &label, const Werte &q) {
  std::string w = umbauGedruckt(q);
  if (label == "Neu")
    w.resize(w.size() - rs::TrimStr(q.at("NAME")).size() +
             static_cast<std::size_t>(std::count(q.at("NAME").begin(), q.at("NAME").end(), ' ')));
  return w;
}

void DbaseTabellenProgramm::drucktWerte(const std::string &wann, const Gedruckt &gedruckt) {
  const std::string pdf = druckeNachPdf().toStdString();
  for (const Werte &q : umbauQsos()) {
    std::string w = gedruckt(lb::AktLabel->Name.str(), q);
    w.erase(std::remove(w.begin(), w.end(), ' '), w.end());
    EXPECT_NE(pdf.find(w), std::string::npos) << wann << ": " << w << " in " << pdf;
  }
}

void DbaseTabellenProgramm::wechsle(const std::vector<std::string> &labels, const std::string &wann,
                                    const Gedruckt &gedruckt) {
  const std::string vorher = importDatei();
  for (const std::string &label : labels) {
    SCOPED_TRACE(wann + ", " + label);
    const std::size_t ab = texts.size();
    ASSERT_NO_FATAL_FAILURE(waehle(label));
    EXPECT_EQ(window->qsoliste->count(), static_cast<int>(umbauQsos().size()));
    EXPECT_EQ(datenauswahlMeldungen(ab, true), std::vector<std::string>{});
    drucktWerte(wann + ", " + label, gedruckt);
  }
  EXPECT_EQ(importDatei(), vorher) << wann << ": read again";
}

const char *wegName(UmbauWeg weg) {
  switch (weg) {
  case UmbauWeg::Datenauswahl:
    return "Datenauswahl";
  case UmbauWeg::Einlesen:
    return "Einlesen";
  case UmbauWeg::Logbuchseite:
    return "Logbuchseite";
  case UmbauWeg::Assistent:
    return "Assistent";
  }
  return "";
}

class DbaseUmbauKill : public DbaseTabellenProgramm,
                       public ::testing::WithParamInterface<InTeilen<UmbauWeg>> {};

// The name of a road's part: "Datenauswahl_Teil1von4".
std::string wegTeilName(const ::testing::TestParamInfo<InTeilen<UmbauWeg>> &wert) {
  return wegName(wert.param.wert) + ("_" + wert.param.teil.name());
}

// A table read by its label, its QSOs in the print list, then written anew with a field widened
// (NAME C12 to C20) and one added after the call (BAND), and read again on two roads:
// "Datenauswahl" (the list kept), which rebuilds the import file and rewrites the list's copies in
// the new layout, and the label's logbook page chosen again in the label list manager (a read from
// scratch), which empties the list and rebuilds the import file. Killed at every write of that
// read (the marker, the copies aside, each record of the import file and of the list, each store
// of the label, each file forced to the disk, each copy and the marker removed) and at its end,
// each followed by two starts: the list holds every QSO whole (the old files under the old
// description, or the new under the new; a read from scratch that ended leaves it empty), the
// QSOs chosen anew from the import file at the second start print whole too, and no file of the
// guard is left. The writes are counted first without a kill; each road's kills are shared out
// among parts, the last of which kills at the read's end.
TEST_P(DbaseUmbauKill, AKillWhileARereadRewritesTheFilesLeavesThemWhole) {
  const UmbauWeg weg = GetParam().wert;
  const Teil teil = GetParam().teil;
  const bool seite = weg == UmbauWeg::Logbuchseite;
  start();
  const std::vector<Werte> &qsos = umbauQsos();
  const std::string datei = tmp.file("T.dbf");
  ASSERT_NO_FATAL_FAILURE(legeUmbauAn(datei));
  const std::string stand = halteStandFest();
  const std::string fertig = tmp.file("fertig");
  const std::string zahl = tmp.file("schritte");
  // The list at a start after the kill: whole, or, after a read from scratch that ended, empty.
  const auto liste = [&](bool leerErlaubt, const std::string &wann) {
    EXPECT_EQ(umbauReste(), std::vector<std::string>{}) << wann;
    const int n = window->qsoliste->count();
    if (leerErlaubt && n == 0)
      return;
    EXPECT_EQ(n, static_cast<int>(qsos.size())) << wann;
    druckt(wann, qsos);
  };
  // The child: the program started, "Umbau" read again on the road and killed at write `schritt`
  // (0: the writes counted into `zahl`); a read that ended leaves `fertig`.
  const auto lauf = [&](int schritt) {
    start();
    waehle("Umbau");
    int n = 0;
    // The seam is the only way to count the writes of the read and to stop the process between
    // two of them: the program installs no step hook.
    lb::logbuchUmbauHooks().schritt = [&n, schritt] {
      if (++n == schritt)
        ::kill(::getpid(), SIGKILL);
    };
    leseWieder(weg, datei);
    if (schritt == 0)
      (void)test::writeFileBytes(zahl, std::to_string(n));
    else
      (void)test::writeFileBytes(fertig, "");
    ::kill(::getpid(), SIGKILL);
  };
  ASSERT_NO_FATAL_FAILURE(ImKind([&] { lauf(0); }, nullptr, [&] { zurueckZum(stand); }));
  const int schritte = std::atoi(test::readFileBytes(zahl).c_str());
  ASSERT_GT(schritte, 12);
  ASSERT_LT(schritte, 199);
  // Every write, then the end of the read.
  for (const int schritt : teil.zeilen(schritte + 1)) {
    SCOPED_TRACE(std::string(wegName(weg)) + ", killed at write " + std::to_string(schritt) +
                 " of " + std::to_string(schritte));
    zurueckZum(stand);
    ASSERT_NO_FATAL_FAILURE(ImKind([&] { lauf(schritt); }, nullptr, [&] { zurueckZum(stand); }));
    EXPECT_EQ(std::filesystem::exists(fertig), schritt > schritte);
    start();
    ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
    liste(seite, "first start");
    quit();
    start();
    ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
    liste(seite, "second start");
    // "Logbuchdaten aktualisieren?" no: the QSOs as the import file holds them.
    answers = {false};
    ersteInDruckliste(static_cast<int>(qsos.size()));
    EXPECT_TRUE(answers.empty());
    druckt("chosen anew", qsos);
    quit();
  }
  if (teil.letzter()) {
    EXPECT_TRUE(std::filesystem::exists(fertig));
  }
}

INSTANTIATE_TEST_SUITE_P(Wege, DbaseUmbauKill,
                         ::testing::ValuesIn(InTeile<UmbauWeg>({{UmbauWeg::Datenauswahl, 7},
                                                                {UmbauWeg::Logbuchseite, 7}})),
                         wegTeilName);

class DbaseZweiLabelsKill : public DbaseTabellenProgramm,
                            public ::testing::WithParamInterface<InTeilen<UmbauWeg>> {};

// Two labels on two dBase tables: "Umbau" read, its table written again in another layout (see
// umbauQsos), then "Anders" read and its QSOs listed, so that it is current and the shared print
// list and import file hold its logbook. Then "Umbau"'s table is read on each road (made current
// first for "Datenauswahl" and "Logbuch einlesen", whose choice reads its table again itself;
// not current on the label list manager's logbook page; the assistant reads it for a new label
// "Neu"), killed at a write of the reads and at their end, each followed by two starts. At each:
// every label names the logbook it named (the new label none, or the table it read), no file of
// the guard is left, the current label lists its own QSOs whole or none; at the second each label
// chosen and its QSOs chosen anew from the import file print its own values, none of the other's.
// A kill at every write of every road would take many minutes: the kills sampled are the first
// four writes (the marker and the copies of the first read), every sixth after, the last five (the
// files forced to the disk, the label stored, the copies and the marker removed) and the end,
// shared out among parts of each road.
TEST_P(DbaseZweiLabelsKill, AKillWhileAnotherLabelsTableIsReadLeavesEachLabelItsOwn) {
  const UmbauWeg weg = GetParam().wert;
  start();
  const std::string t = tmp.file("T.dbf");
  const std::string a = tmp.file("A.dbf");
  ASSERT_NO_FATAL_FAILURE(legeUmbauAn(t));
  ASSERT_NO_FATAL_FAILURE(legeAndersAn(a));
  const std::string stand = halteStandFest();
  const std::string zahl = tmp.file("schritte");

  // The writes of the road, counted without a kill.
  ASSERT_NO_FATAL_FAILURE(ImKind([&] {
    start();
    int n = 0;
    // The seam is the only way to count the writes of the read: the program installs no step hook.
    lb::logbuchUmbauHooks().schritt = [&n] { ++n; };
    leseWieder(weg, t);
    (void)test::writeFileBytes(zahl, std::to_string(n));
    ::kill(::getpid(), SIGKILL);
  }));
  const int schritte = std::atoi(test::readFileBytes(zahl).c_str());
  ASSERT_GT(schritte, 12);
  std::vector<int> stiche;
  for (int k = 1; k <= schritte + 1; ++k)
    if (k <= 4 || k > schritte - 5 || (k - 4) % 6 == 0)
      stiche.push_back(k);

  const auto jedesLabel = [&](const std::string &wann) {
    for (const EigeneQsos &l : zweiLabels())
      EXPECT_EQ(logbuchVon(l.label), tmp.file(l.tabelle)) << wann << ": " << l.label;
    if (weg == UmbauWeg::Assistent) {
      const std::string neu = logbuchVon("Neu");
      EXPECT_TRUE(neu == "-" || neu.empty() || neu == t) << wann << ": " << neu;
    }
    EXPECT_EQ(umbauReste(), std::vector<std::string>{}) << wann;
  };
  for (const int schritt : GetParam().teil.zeilen(stiche)) {
    SCOPED_TRACE(std::string(wegName(weg)) + ", killed at write " + std::to_string(schritt) +
                 " of " + std::to_string(schritte));
    zurueckZum(stand);
    ASSERT_NO_FATAL_FAILURE(ImKind(
        [&] {
          start();
          int n = 0;
          // The seam is the only way to stop the process between two writes of the read.
          lb::logbuchUmbauHooks().schritt = [&n, schritt] {
            if (++n == schritt)
              ::kill(::getpid(), SIGKILL);
          };
          leseWieder(weg, t);
          ::kill(::getpid(), SIGKILL);
        },
        nullptr, [&] { zurueckZum(stand); }));
    start();
    jedesLabel("first start");
    const std::string aktuell = lb::AktLabel->Name.str();
    const int n = window->qsoliste->count();
    for (const EigeneQsos &l : zweiLabels())
      if (aktuell == l.label && n != 0) {
        EXPECT_EQ(n, static_cast<int>(l.qsos.size())) << aktuell;
        druckt("first start, " + aktuell, l.qsos, l.fremde);
      }
    quit();
    start();
    jedesLabel("second start");
    jedesLabelDrucktSeine("second start");
    quit();
  }
}

INSTANTIATE_TEST_SUITE_P(Wege, DbaseZweiLabelsKill,
                         ::testing::ValuesIn(InTeile<UmbauWeg>({{UmbauWeg::Datenauswahl, 5},
                                                                {UmbauWeg::Einlesen, 5},
                                                                {UmbauWeg::Logbuchseite, 4},
                                                                {UmbauWeg::Assistent, 5}})),
                         wegTeilName);

// The size of the import file's data file; 0 while there is none (its rebuild makes it anew).
std::uintmax_t importGroesse() {
  std::error_code fehler;
  const std::uintmax_t n =
      std::filesystem::file_size(platform::findExistingName(lb::KevalbPfad() + ".DAT"), fehler);
  return fehler ? 0 : n;
}

// The kills of a start and of the copies, in parts (kind_prozess.h).
class DbaseStartKill : public DbaseTabellenProgramm, public ::testing::WithParamInterface<Teil> {};

// What a kill leaves is finished by the next start, also where the start itself is killed, and no
// leftover keeps a later read from being guarded:
// - a read of "Datenauswahl" (yes) killed while it rebuilds the import file, then the start that
//   puts the files back killed at each of its writes: the start after finishes it;
// - a read killed while the copies are written; a start; the QSOs chosen anew ("aktualisieren?"
//   no); a read killed at the first write after the print list was emptied for its rewrite.
// Each followed by two starts: the list whole, the QSOs chosen anew print whole, no file of the
// guard left. The writes of the start are counted first without a kill; its kills are shared out
// among the parts but the last, the last of them letting the start end; the last part kills the
// copies.
TEST_P(DbaseStartKill, AKillOfAStartOrOfTheCopiesIsFinishedByTheNextStart) {
  const Teil teil = GetParam();
  start();
  const std::string datei = tmp.file("T.dbf");
  ASSERT_NO_FATAL_FAILURE(legeUmbauAn(datei));
  const std::string stand = halteStandFest();
  const std::vector<Werte> &qsos = umbauQsos();
  // The road killed at the first write after which `wann` holds (of the number of writes).
  const auto killeWenn = [&](const std::function<bool(int)> &wann) {
    ASSERT_NO_FATAL_FAILURE(ImKind([&] {
      start();
      int n = 0;
      // The seam is the only way to stop the process between two writes of the read.
      lb::logbuchUmbauHooks().schritt = [&n, wann] {
        if (wann(++n))
          ::kill(::getpid(), SIGKILL);
      };
      leseWieder(UmbauWeg::Datenauswahl, datei);
      ::kill(::getpid(), SIGKILL);
    }));
  };
  // Two starts: the list whole at each, the QSOs chosen anew at the second print whole.
  const auto zweiStarts = [&] {
    for (const char *wann : {"first start", "second start"}) {
      start();
      ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
      EXPECT_EQ(umbauReste(), std::vector<std::string>{}) << wann;
      EXPECT_EQ(window->qsoliste->count(), static_cast<int>(qsos.size())) << wann;
      druckt(wann, qsos);
      if (std::string(wann) == "second start") {
        answers = {false};
        ersteInDruckliste(static_cast<int>(qsos.size()));
        druckt("chosen anew", qsos);
      }
      quit();
    }
  };

  const std::string fertig = tmp.file("fertig");
  const std::string zahl = tmp.file("schritte");
  // The read killed once it rebuilt the import file, then the start killed at its write
  // `schritt` (0: the writes counted into `zahl`); a start that ended leaves `fertig`.
  const auto lauf = [&](int schritt) {
    zurueckZum(stand);
    const std::uintmax_t groesse = importGroesse();
    // Killed once the import file is rebuilt.
    ASSERT_NO_FATAL_FAILURE(killeWenn([groesse](int) { return importGroesse() != groesse; }));
    ASSERT_NO_FATAL_FAILURE(ImKind([&] {
      prepare();
      int n = 0;
      // The seam is the only way to count the writes of the start and to stop it between two of
      // them; set before the window is made, since the start puts the files back in its
      // creation.
      lb::logbuchUmbauHooks().schritt = [&n, schritt] {
        if (++n == schritt)
          ::kill(::getpid(), SIGKILL);
      };
      open();
      (void)test::writeFileBytes(schritt == 0 ? zahl : fertig,
                                 schritt == 0 ? std::to_string(n) : std::string());
      ::kill(::getpid(), SIGKILL);
    }));
  };
  if (!teil.letzter()) {
    const Teil kills{teil.teil, teil.teile - 1};
    ASSERT_NO_FATAL_FAILURE(lauf(0));
    const int schritte = std::atoi(test::readFileBytes(zahl).c_str());
    ASSERT_GT(schritte, 0);
    ASSERT_LT(schritte, 49);
    // Every write, then the start that ends.
    for (const int schritt : kills.zeilen(schritte + 1)) {
      SCOPED_TRACE("the start killed at write " + std::to_string(schritt) + " of " +
                   std::to_string(schritte));
      ASSERT_NO_FATAL_FAILURE(lauf(schritt));
      EXPECT_EQ(std::filesystem::exists(fertig), schritt > schritte);
      ASSERT_NO_FATAL_FAILURE(zweiStarts());
    }
    if (kills.letzter()) {
      EXPECT_TRUE(std::filesystem::exists(fertig));
    }
    return;
  }

  SCOPED_TRACE("a kill while the copies are written, then one in the rewrite of the list");
  zurueckZum(stand);
  ASSERT_NO_FATAL_FAILURE(killeWenn([](int n) { return n == 2; }));
  start();
  ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
  EXPECT_EQ(umbauReste(), std::vector<std::string>{});
  answers = {false};
  ersteInDruckliste(static_cast<int>(qsos.size()));
  quit();
  const std::string liste = platform::findExistingName(lb::KevaqsoPfad() + ".DAT");
  const auto laenge = std::filesystem::file_size(liste);
  ASSERT_NO_FATAL_FAILURE(killeWenn([&](int) {
    return std::filesystem::exists(liste) && std::filesystem::file_size(liste) < laenge;
  }));
  ASSERT_NO_FATAL_FAILURE(zweiStarts());
}

INSTANTIATE_TEST_SUITE_P(Teile, DbaseStartKill,
                         ::testing::Values(Teil{1, 4}, Teil{2, 4}, Teil{3, 4}, Teil{4, 4}),
                         [](const auto &wert) { return wert.param.name(); });

// A read again that fails after the guard began (the table written again with records longer
// than a read takes: the read of its records refuses it) leaves the label's description as
// stored, without the number of a rewrite that did not end, and the files as they were: after the
// read the list, and the QSOs chosen anew from the import file, print whole, as at the next start;
// no file of the guard is left.
TEST_F(DbaseTabellenProgramm, AReadThatFailsLeavesTheLabelAndItsFilesAsTheyWere) {
  start();
  const std::string datei = tmp.file("T.dbf");
  ASSERT_NO_FATAL_FAILURE(legeUmbauAn(datei));
  const std::vector<Werte> &qsos = umbauQsos();
  // What the read leaves of the stored description: its count and its rewrite's number.
  const auto gespeichert = [] {
    const lb::TLogbuchDefRec &d = lb::AktLabel->Logbuch;
    return std::to_string(d.LogbuchAnzahl) + "/" +
           std::string(reinterpret_cast<const char *>(d.UmbauStand), sizeof d.UmbauStand);
  };
  const std::string vorher = gespeichert();
  std::vector<TypFeld> felder = {
      {"CALL", 'C', 8}, {"NAME", 'C', 12}, {"TIME_ON", 'C', 4}, {"QTH", 'C', 8}, {"RST", 'N', 3}};
  for (int i = 1; i <= 32; ++i)
    felder.push_back({"F" + std::to_string(i), 'C', 250});
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(felder, qsos)));
  const std::size_t ab = texts.size();
  leseWieder(UmbauWeg::Datenauswahl, datei);
  ASSERT_EQ(texts.size(), ab + 2) << ::testing::PrintToString(texts);
  EXPECT_NE(texts[ab + 1].find("8000 Bytes je Datensatz"), std::string::npos) << texts[ab + 1];
  EXPECT_EQ(window->qsoliste->count(), static_cast<int>(qsos.size()));
  EXPECT_EQ(gespeichert(), vorher);
  EXPECT_EQ(umbauReste(), std::vector<std::string>{});
  druckt("after the read", qsos);
  quit();
  start();
  ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
  EXPECT_EQ(gespeichert(), vorher);
  EXPECT_EQ(window->qsoliste->count(), static_cast<int>(qsos.size()));
  answers = {false};
  ersteInDruckliste(static_cast<int>(qsos.size()));
  druckt("chosen anew", qsos);
}

// Two labels on one table, "Zwei" and "Umbau", each with the rewrite tests' QSOs listed and
// printed; the table written again in each ordinary upgrade and read again by "Umbau" on
// "Datenauswahl" (the widened-and-added one on two more roads), or only a QSO appended. At the
// next start "Zwei" chosen: its list prints the table's values, or was emptied with the notice that
// says why (never where only a QSO was appended); the QSOs chosen anew print the table's values;
// then "Umbau" chosen, the same. No label reads rows laid out by the other's description.
TEST_F(DbaseTabellenProgramm, TwoLabelsOnOneTablePrintItsValuesAfterOneReadsItAgain) {
  start();
  const std::vector<Werte> &qsos = umbauQsos();
  const std::string datei = tmp.file("T.dbf");
  const std::vector<TypFeld> alt = umbauFelder();
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(alt, qsos)));
  for (const char *label : {"Zwei", "Umbau"}) {
    ASSERT_NO_FATAL_FAILURE(legeLabelAn(label, datei));
    ersteInDruckliste(static_cast<int>(qsos.size()));
    druckt(std::string("first read, ") + label, qsos);
  }
  const std::string stand = halteStandFest();

  struct Fall {
    const char *was;
    std::vector<TypFeld> felder;
    bool angehaengt = false; // a QSO appended in the same layout: neither list is emptied
  };
  const Fall faelle[] = {
      {"a field widened",
       {{"CALL", 'C', 8},
        {"NAME", 'C', 20},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 8},
        {"RST", 'N', 3}}},
      {"a field added first",
       {{"BAND", 'C', 4},
        {"CALL", 'C', 8},
        {"NAME", 'C', 12},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 8},
        {"RST", 'N', 3}}},
      {"a field added in the middle",
       {{"CALL", 'C', 8},
        {"NAME", 'C', 12},
        {"BAND", 'C', 4},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 8},
        {"RST", 'N', 3}}},
      {"a field added last",
       {{"CALL", 'C', 8},
        {"NAME", 'C', 12},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 8},
        {"RST", 'N', 3},
        {"BAND", 'C', 4}}},
      {"a field widened and one added",
       {{"CALL", 'C', 8},
        {"BAND", 'C', 4},
        {"NAME", 'C', 20},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 8},
        {"RST", 'N', 3}}},
      {"a field's type changed",
       {{"CALL", 'C', 8},
        {"NAME", 'C', 12},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 8},
        {"RST", 'C', 3}}},
      {"a QSO appended", alt, true},
  };
  // Each upgrade read again on "Datenauswahl"; the one users meet most (a field widened and one
  // added) also on "Logbuch einlesen" and on the label's logbook page (a read from scratch).
  std::vector<std::pair<UmbauWeg, const Fall *>> laeufe;
  for (const Fall &fall : faelle)
    laeufe.emplace_back(UmbauWeg::Datenauswahl, &fall);
  for (const UmbauWeg weg : {UmbauWeg::Einlesen, UmbauWeg::Logbuchseite})
    laeufe.emplace_back(weg, &faelle[4]);
  for (const auto &[weg, fall] : laeufe) {
    SCOPED_TRACE(std::string(wegName(weg)) + ", " + fall->was);
    zurueckZum(stand);
    std::vector<Werte> tabelle = qsos;
    if (fall->angehaengt)
      tabelle.push_back({{"CALL", "QQ3CCC"},
                         {"NAME", "Clara"},
                         {"TIME_ON", "1130"},
                         {"QTH", "Ulm"},
                         {"RST", "569"}});
    ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(fall->felder, tabelle)));
    start();
    ASSERT_NO_FATAL_FAILURE(leseWieder(weg, datei));
    if (weg == UmbauWeg::Logbuchseite) {
      // Read from scratch: its list was emptied; chosen anew.
      answers = {false};
      ersteInDruckliste(static_cast<int>(qsos.size()));
    }
    EXPECT_EQ(window->qsoliste->count(), static_cast<int>(qsos.size()));
    druckt("Umbau after its read", qsos);
    quit();
    start();
    for (const char *label : {"Zwei", "Umbau"}) {
      const std::size_t ab = texts.size();
      ASSERT_NO_FATAL_FAILURE(waehle(label));
      const int n = window->qsoliste->count();
      EXPECT_TRUE(n != 0 || !fall->angehaengt) << label;
      if (n == 0) {
        // Emptied only with the notice that says why.
        bool gesagt = false;
        for (std::size_t i = ab; i < texts.size(); ++i)
          gesagt = gesagt ||
                   texts[i] == DatenauswahlAndereSpalten(label, static_cast<int32_t>(qsos.size()));
        EXPECT_TRUE(gesagt) << label << ": " << ::testing::PrintToString(texts);
      } else {
        EXPECT_EQ(n, static_cast<int>(qsos.size())) << label;
        druckt(std::string(label) + "'s list at the next start", qsos);
      }
      answers = {false};
      ersteInDruckliste(static_cast<int>(qsos.size()));
      EXPECT_EQ(window->qsoliste->count(), static_cast<int>(qsos.size())) << label;
      druckt(std::string(label) + ", chosen anew", qsos);
    }
    // Back to "Zwei": it prints the list "Umbau" chose last, or was told.
    ASSERT_NO_FATAL_FAILURE(waehle("Zwei"));
    if (window->qsoliste->count() != 0)
      druckt("Zwei again", qsos);
    quit();
  }
}

// The process's file-size limit set for its lifetime: a write beyond it fails as on a full disk
// (the signal it would raise ignored).
class Dateigrenze {
public:
  explicit Dateigrenze(std::uintmax_t bytes) {
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &alt_);
    struct rlimit neu = alt_;
    neu.rlim_cur = static_cast<rlim_t>(bytes);
    gesetzt_ = ::setrlimit(RLIMIT_FSIZE, &neu) == 0;
  }
  ~Dateigrenze() {
    ::setrlimit(RLIMIT_FSIZE, &alt_);
    std::signal(SIGXFSZ, signal_);
  }
  Dateigrenze(const Dateigrenze &) = delete;
  Dateigrenze &operator=(const Dateigrenze &) = delete;
  bool gesetzt() const { return gesetzt_; }

private:
  struct rlimit alt_ {};
  void (*signal_)(int) = nullptr;
  bool gesetzt_ = false;
};

// A read again that stops short, or could not be undone, is never taken over. The rewrite
// tests' table with 600 QSOs (a remark of 200 letters each, so that the import file is the
// largest file the read writes), read by "Umbau" and two QSOs listed, then written again in the
// second layout, and read again on three roads ("Datenauswahl", "Logbuch einlesen", the label's
// logbook page in the label list manager) with the disk full at three points, as the
// process's file-size limit makes it: no room for the guard's copies (the read does not begin),
// none for the first record, and none after a part of the records. Each time the message names
// the cause and says that the logbook stays as it was read last; the label's stored description
// is byte for byte as before, no file of the guard is left, the list prints whole, and at the next
// start the import file holds all 600 QSOs and those chosen anew print whole. With room the same
// read then takes the new layout whole.
TEST_F(DbaseTabellenProgramm, AReadThatStopsShortOnAFullDiskIsNotTakenOver) {
  start();
  const std::string datei = tmp.file("T.dbf");
  std::vector<Werte> qsos;
  for (int i = 0; i < 600; ++i)
    qsos.push_back({{"CALL", "QQ" + std::to_string(1000 + i)},
                    {"NAME", "Name" + std::to_string(i)},
                    {"TIME_ON", "0912"},
                    {"QTH", "Bonn"},
                    {"RST", "599"},
                    {"BAND", "20m"},
                    {"NOTIZ", std::string(200, 'n')}});
  const std::vector<Werte> gelistet(qsos.begin(), qsos.begin() + 2);
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit({{"CALL", 'C', 8},
                                                      {"NAME", 'C', 12},
                                                      {"TIME_ON", 'C', 4},
                                                      {"QTH", 'C', 8},
                                                      {"RST", 'N', 3},
                                                      {"NOTIZ", 'C', 200}},
                                                     qsos)));
  ASSERT_NO_FATAL_FAILURE(legeLabelAn("Umbau", datei));
  ersteInDruckliste(2);
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit({{"CALL", 'C', 8},
                                                      {"BAND", 'C', 4},
                                                      {"NAME", 'C', 20},
                                                      {"TIME_ON", 'C', 4},
                                                      {"QTH", 'C', 8},
                                                      {"RST", 'N', 3},
                                                      {"NOTIZ", 'C', 200}},
                                                     qsos)));
  const std::string stand = halteStandFest();

  // The largest file of the two sets, which the read copies aside and writes anew.
  const auto groessteDatei = [] {
    std::uintmax_t n = 0;
    for (const std::string &stamm : {lb::KevalbPfad(), lb::KevaqsoPfad()})
      for (const char *ext : {".DAT", ".IX", ".DIA"}) {
        std::error_code fehler;
        const std::uintmax_t g =
            std::filesystem::file_size(platform::findExistingName(stamm + ext), fehler);
        n = fehler ? n : std::max(n, g);
      }
    return n;
  };
  // The label's list, and at the second start the QSOs the log list offers and those chosen anew.
  const auto wieVorher = [&](const std::string &wann, bool zweiter) {
    EXPECT_EQ(umbauReste(), std::vector<std::string>{}) << wann;
    EXPECT_EQ(window->qsoliste->count(), 2) << wann;
    druckt(wann, gelistet);
    if (!zweiter)
      return;
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
    std::size_t gefunden = 0;
    rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsLogbuch);
    for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
      ++gefunden;
    rs::IfdErrorClass = 0;
    lb::CloseLogbuch(2, lb::lsLogbuch);
    EXPECT_EQ(gefunden, qsos.size()) << wann;
    answers = {false};
    ersteInDruckliste(2);
    druckt(wann + ", chosen anew", gelistet);
  };

  // The read keeps 256 KiB free beyond a record (importquelle.cpp): the largest file, 600 rows
  // of 250 bytes, lies below that, so a limit that lets the copies be made may leave no room for
  // a record.
  ASSERT_LT(groessteDatei(), 256u * 1024);
  struct Fall {
    const char *was;
    std::uintmax_t grenze; // the file-size limit
    const char *meldung;
  };
  const Fall faelle[] = {
      {"no room for the copies", groessteDatei() - 1,
       "wird nicht eingelesen, das Logbuch bleibt, wie es zuletzt"},
      {"no room for the first record", groessteDatei(),
       "Der 1. Datensatz der Logbuchdatei wurde nicht gespeichert: der Datentr"},
      {"room for a part of the records", (256 + 72) * 1024,
       "Datensatz der Logbuchdatei wurde nicht gespeichert: der Datentr"},
  };
  for (const UmbauWeg weg : {UmbauWeg::Datenauswahl, UmbauWeg::Einlesen, UmbauWeg::Logbuchseite})
    for (const Fall &fall : faelle) {
      SCOPED_TRACE(std::string(wegName(weg)) + ", " + fall.was);
      zurueckZum(stand);
      start();
      ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
      const std::optional<lb::TLogbuchDefRec> vorher = gespeicherteBeschreibung("T", "Umbau");
      ASSERT_TRUE(vorher);
      const std::size_t ab = texts.size();
      {
        const Dateigrenze grenze(fall.grenze);
        ASSERT_TRUE(grenze.gesetzt());
        leseWieder(weg, datei);
      }
      const std::vector<std::string> meldungen = meldungenAb(ab);
      ASSERT_EQ(meldungen.size(), 1u) << ::testing::PrintToString(texts);
      EXPECT_NE(meldungen[0].find(fall.meldung), std::string::npos) << meldungen[0];
      EXPECT_NE(meldungen[0].find("wie es zuletzt eingelesen wurde"), std::string::npos)
          << meldungen[0];
      EXPECT_NE(meldungen[0].find("Platz auf dem Datentr"), std::string::npos) << meldungen[0];
      EXPECT_EQ(meldungen[0].find("davor"), std::string::npos) << meldungen[0];
      const std::optional<lb::TLogbuchDefRec> danach = gespeicherteBeschreibung("T", "Umbau");
      ASSERT_TRUE(danach);
      EXPECT_EQ(std::memcmp(&*danach, &*vorher, sizeof *vorher), 0);
      wieVorher("after the read", false);
      quit();
      start();
      ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
      wieVorher("next start", true);
      quit();
    }

  {
    // Every name the guard's marker may take is a file of the user's: the read does not begin
    // either, and says so; the user's files stay byte for byte.
    SCOPED_TRACE("every marker's name taken");
    zurueckZum(stand);
    start();
    ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
    const std::optional<lb::TLogbuchDefRec> vorher = gespeicherteBeschreibung("T", "Umbau");
    std::set<std::string> eigene;
    for (int n = 1; n <= 9; ++n) {
      const std::string name = dataDir() + (n == 1 ? std::string("LOGUMBAU.MRK")
                                                   : "LOGUMBAU-" + std::to_string(n) + ".MRK");
      ASSERT_TRUE(test::writeFileBytes(name, "meins " + std::to_string(n)));
      eigene.insert(name);
    }
    const std::size_t ab = texts.size();
    leseWieder(UmbauWeg::Datenauswahl, datei);
    const std::vector<std::string> meldungen = meldungenAb(ab);
    ASSERT_EQ(meldungen.size(), 1u) << ::testing::PrintToString(texts);
    EXPECT_NE(meldungen[0].find("wird nicht eingelesen, das Logbuch bleibt, wie es zuletzt"),
              std::string::npos)
        << meldungen[0];
    EXPECT_NE(meldungen[0].find("sind alle Namen belegt"), std::string::npos) << meldungen[0];
    const std::optional<lb::TLogbuchDefRec> danach = gespeicherteBeschreibung("T", "Umbau");
    ASSERT_TRUE(vorher && danach);
    EXPECT_EQ(std::memcmp(&*danach, &*vorher, sizeof *vorher), 0);
    EXPECT_EQ(umbauReste(eigene), std::vector<std::string>{});
    for (int n = 1; n <= 9; ++n)
      EXPECT_EQ(
          test::readFileBytes(dataDir() + (n == 1 ? std::string("LOGUMBAU.MRK")
                                                  : "LOGUMBAU-" + std::to_string(n) + ".MRK")),
          "meins " + std::to_string(n));
    EXPECT_EQ(window->qsoliste->count(), 2);
    druckt("every name taken", gelistet);
    quit();
  }

  SCOPED_TRACE("with room");
  zurueckZum(stand);
  start();
  ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
  const std::size_t ab = texts.size();
  leseWieder(UmbauWeg::Datenauswahl, datei);
  EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{});
  EXPECT_EQ(umbauReste(), std::vector<std::string>{});
  const int32_t gelesen = lb::AktLabel->Logbuch.LogbuchAnzahl;
  EXPECT_EQ(gelesen, 600);
  EXPECT_EQ(window->qsoliste->count(), 2);
  druckt("read with room", gelistet);
}

// A switch between two labels on a nearly full disk, where the label chosen reads its table: on
// two tables of 600 QSOs each (a remark of 200 letters, so that the import file is the largest
// file a read writes), and on one such table that "Eins" read again after it was written with a
// field added after the call, the name widened and a field of numbers made a text field, "Zwei"
// keeping the former layout (which reads that field otherwise, so is not brought to the rows, see
// TwoLabelsOnOneTableKeepTheChosenQsosAtEverySwitch). "Eins" read
// last and two of its QSOs chosen, "Zwei" is chosen in the label list with the disk full at three
// points (no room for the guard's copies, none for the first record, none after a part of the
// records): the one message says that the logbook stays as it was read last, none says that a
// selection was emptied, and it is true: "Eins" chosen again lists and prints its two QSOs, its
// import file holds its 600, and so at the next two starts. With room "Zwei" then takes the files
// over and says once that "Eins"'s selection was emptied; its QSOs chosen anew print.
TEST_F(DbaseTabellenProgramm, ASwitchOnAFullDiskEmptiesNothingBeforeItsReadStands) {
  const auto tabelle = [](const std::string &vorsilbe) {
    std::vector<Werte> qsos;
    for (int i = 0; i < 600; ++i)
      qsos.push_back({{"CALL", vorsilbe + std::to_string(1000 + i)},
                      {"NAME", "Name" + std::to_string(i)},
                      {"TIME_ON", "0912"},
                      {"QTH", "Bonn"},
                      {"RST", "599"},
                      {"BAND", "20m"},
                      {"NOTIZ", std::string(200, 'n')}});
    return qsos;
  };
  const std::vector<TypFeld> felder = {{"CALL", 'C', 8}, {"NAME", 'C', 12}, {"TIME_ON", 'C', 4},
                                       {"QTH", 'C', 8},  {"RST", 'N', 3},   {"NOTIZ", 'C', 200}};
  // RST becomes a text field: "Zwei"'s description reads it otherwise than the rows' and cannot be
  // brought to them; it reads its table.
  const std::vector<TypFeld> neu = {{"CALL", 'C', 8},    {"BAND", 'C', 4}, {"NAME", 'C', 20},
                                    {"TIME_ON", 'C', 4}, {"QTH", 'C', 8},  {"RST", 'C', 3},
                                    {"NOTIZ", 'C', 200}};
  const std::vector<Werte> eins = tabelle("QE");
  const std::vector<Werte> zwei = tabelle("QZ");
  const std::vector<Werte> einsGelistet(eins.begin(), eins.begin() + 2);
  const std::vector<Werte> zweiGelistet(zwei.begin(), zwei.begin() + 2);
  start();
  const std::string leer = halteStandFest("leer");

  // The calls of the import file's rows that begin with `vorsilbe`, and all its rows.
  const auto importZeilen = [](const std::string &vorsilbe) {
    std::pair<std::size_t, std::size_t> n{0, 0};
    if (!lb::OpenLogbuch(2, lb::lsLogbuch))
      return n;
    rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsLogbuch);
    const auto *buf = reinterpret_cast<const char *>(lb::Dateien.KEVALB.Buf);
    for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1)) {
      ++n.second;
      n.first += std::string_view(buf + lb::LogbuchRecFixedSize + 1, vorsilbe.size()) == vorsilbe;
    }
    rs::IfdErrorClass = 0;
    lb::CloseLogbuch(2, lb::lsLogbuch);
    return n;
  };
  const auto gesagt = [this](std::size_t ab, const std::string &text) {
    return std::count(texts.begin() + static_cast<std::ptrdiff_t>(ab), texts.end(), text);
  };

  for (const bool eineTabelle : {false, true}) {
    SCOPED_TRACE(eineTabelle ? "one table" : "two tables");
    zurueckZum(leer);
    start();
    const std::string einsDatei = tmp.file("Eins.dbf");
    const std::string zweiDatei = eineTabelle ? einsDatei : tmp.file("Zwei.dbf");
    const std::vector<Werte> &zweiQsos = eineTabelle ? eins : zwei;
    const std::vector<Werte> &zweisListe = eineTabelle ? einsGelistet : zweiGelistet;
    ASSERT_TRUE(test::writeFileBytes(zweiDatei, tabelleMit(felder, zweiQsos)));
    if (!eineTabelle) {
      ASSERT_TRUE(test::writeFileBytes(einsDatei, tabelleMit(felder, eins)));
    }
    for (const auto &[label, datei] :
         {std::pair{"Zwei", &zweiDatei}, std::pair{"Eins", &einsDatei}}) {
      ASSERT_NO_FATAL_FAILURE(legeLabelAn(label, *datei));
      ersteInDruckliste(2);
    }
    if (eineTabelle) {
      // Written anew and read again by "Eins" ("Logbuchdaten aktualisieren?" yes): the files hold
      // the rows in its layout, which "Zwei"'s description does not know.
      ASSERT_TRUE(test::writeFileBytes(einsDatei, tabelleMit(neu, eins)));
      ersteInDruckliste(2);
    }
    ASSERT_EQ(window->qsoliste->count(), 2);
    const std::uintmax_t groesste = [] {
      std::uintmax_t n = 0;
      for (const std::string &stamm : {lb::KevalbPfad(), lb::KevaqsoPfad()})
        for (const char *ext : {".DAT", ".IX", ".DIA"}) {
          std::error_code fehler;
          const std::uintmax_t g =
              std::filesystem::file_size(platform::findExistingName(stamm + ext), fehler);
          n = fehler ? n : std::max(n, g);
        }
      return n;
    }();
    ASSERT_LT(groesste, 256u * 1024);
    const std::string stand = halteStandFest();

    const auto einsWieVorher = [&](const std::string &wann) {
      ASSERT_NO_FATAL_FAILURE(waehle("Eins"));
      EXPECT_EQ(umbauReste(), std::vector<std::string>{}) << wann;
      EXPECT_EQ(window->qsoliste->count(), 2) << wann;
      druckt(wann, einsGelistet, eineTabelle ? std::vector<Werte>{} : zweiGelistet);
      EXPECT_EQ(importZeilen("QE"), (std::pair<std::size_t, std::size_t>{600, 600})) << wann;
    };

    struct Fall {
      const char *was;
      std::uintmax_t grenze; // the file-size limit
      const char *meldung;
    };
    const Fall faelle[] = {
        {"no room for the copies", groesste - 1,
         "wird nicht eingelesen, das Logbuch bleibt, wie es zuletzt"},
        {"no room for the first record", groesste,
         "Der 1. Datensatz der Logbuchdatei wurde nicht gespeichert: der Datentr"},
        {"room for a part of the records", (256 + 72) * 1024,
         "Datensatz der Logbuchdatei wurde nicht gespeichert: der Datentr"},
    };
    for (const Fall &fall : faelle) {
      SCOPED_TRACE(fall.was);
      zurueckZum(stand);
      start();
      ASSERT_EQ(lb::AktLabel->Name.str(), "Eins");
      const std::size_t ab = texts.size();
      {
        const Dateigrenze grenze(fall.grenze);
        ASSERT_TRUE(grenze.gesetzt());
        ASSERT_NO_FATAL_FAILURE(waehle("Zwei"));
      }
      const std::vector<std::string> meldungen = meldungenAb(ab);
      ASSERT_EQ(meldungen.size(), 1u) << ::testing::PrintToString(texts);
      EXPECT_NE(meldungen[0].find(fall.meldung), std::string::npos) << meldungen[0];
      EXPECT_NE(meldungen[0].find("wie es zuletzt eingelesen wurde"), std::string::npos)
          << meldungen[0];
      EXPECT_EQ(gesagt(ab, DatenauswahlGeleert("Zwei", 2)) +
                    gesagt(ab, DatenauswahlAndereSpalten("Zwei", 2)),
                0)
          << ::testing::PrintToString(texts);
      // "Zwei" lists nothing of the files that stay "Eins"'s.
      EXPECT_EQ(window->qsoliste->count(), 0);
      einsWieVorher("Eins chosen again");
      quit();
      start();
      einsWieVorher("next start");
      quit();
      start();
      einsWieVorher("second start");

      // With room the switch takes the files over, and says so once.
      const std::size_t mitPlatz = texts.size();
      ASSERT_NO_FATAL_FAILURE(waehle("Zwei"));
      EXPECT_EQ(gesagt(mitPlatz, eineTabelle ? DatenauswahlAndereSpalten("Zwei", 2)
                                             : DatenauswahlGeleert("Zwei", 2)),
                1)
          << ::testing::PrintToString(texts);
      EXPECT_EQ(window->qsoliste->count(), 0);
      EXPECT_EQ(importZeilen(eineTabelle ? "QE" : "QZ"),
                (std::pair<std::size_t, std::size_t>{600, 600}));
      answers = {false};
      ersteInDruckliste(2);
      EXPECT_EQ(window->qsoliste->count(), 2);
      druckt("Zwei with room", zweisListe, eineTabelle ? std::vector<Werte>{} : einsGelistet);
      quit();
    }
  }
}

// Each kind of file in parts, each a test of its own, so that the shards of the test program
// even out (kind_prozess.h).
class DbaseWechselKill : public DbaseTabellenProgramm,
                         public ::testing::WithParamInterface<InTeilen<TextArt>> {};

// Labels on a text or ADIF logbook keep what labels on dBase tables keep when a switch reads their
// logbook: "LD2" on a dBase table with its two QSOs chosen, then "LA" on an ADIF export (or a
// semicolon file with a header line, read through the import assistant) clicked in the label list,
// whose read replaces the import file and the print list. The export holds a Polish name, whose
// first letter the program's character set lacks: a closing message waits at every read of it.
// Killed at the first, a middle and the last write of that read, while its closing message waits
// and while the message that LD2's QSOs were dropped waits, each followed by two starts: a kill
// before the read stood leaves LD2 its two QSOs, printed whole, and nothing is said of them; one
// after it leaves the files to LA, and the first start says so once, naming LA and the count, the
// second nothing. LA's stored description keeps its columns either way, and LA prints its own
// values on them. On a full disk the switch says once that nothing was taken over and LD2 keeps
// its QSOs at the next two starts; a start with LA current on the full disk says it once as well.
// The kills and then the full disk are shared out among the parts.
TEST_P(DbaseWechselKill, ASwitchToATextOrAdifLabelLosesNoChosenQsoWithoutAWord) {
  const Teil teil = GetParam().teil;
  const std::vector<Werte> laQsos = {
      {{"CALL", "QQ5EEE"}, {"NAME", "\xC5\x81ukasz"}, {"QTH", "Lodz"}},
      {{"CALL", "QQ6FFF"}, {"NAME", "Olga"}, {"QTH", "Brno"}}};
  // What LA prints of its QSOs (the call, the QTH, the name), the letter it lacks as "?".
  const std::vector<std::string> laGedruckt = {"QQ5EEELodz?ukasz", "QQ6FFFBrnoOlga"};
  const std::vector<Werte> &ld2 = umbauQsos();
  const std::string verloren = DatenauswahlGeleert("LA", 2);
  // The data folder made at a first start; the labels are made in the next session.
  start();
  quit();

  // How often `text` (or a text holding it) was shown since text `ab`.
  const auto gesagt = [this](std::size_t ab, const std::string &text) {
    return std::count_if(
        texts.begin() + static_cast<std::ptrdiff_t>(ab), texts.end(),
        [&text](const std::string &t) { return t.find(text) != std::string::npos; });
  };
  // The current label LD2 lists its two QSOs and prints them, or, `keine`, none.
  const auto ld2Liste = [&](const std::string &wann, bool keine) {
    ASSERT_EQ(lb::AktLabel->Name.str(), "LD2") << wann;
    EXPECT_EQ(umbauReste(), std::vector<std::string>{}) << wann;
    EXPECT_EQ(window->qsoliste->count(), keine ? 0 : 2) << wann;
    if (!keine)
      druckt(wann, ld2);
  };
  // LA's stored description has the columns its placeholders read.
  const auto laSpalten = [&](const std::string &wann) {
    const std::optional<lb::TLogbuchDefRec> def = gespeicherteBeschreibung("T", "LA");
    ASSERT_TRUE(def) << wann;
    std::vector<std::string> namen;
    for (std::size_t c = 0; c < 3; ++c)
      namen.push_back(rs::TrimStr(def->Spalten[c].Name.view()));
    EXPECT_EQ(namen, (std::vector<std::string>{"CALL", "NAME", "QTH"})) << wann;
  };
  // LA chosen, its two QSOs chosen ("aktualisieren?" no) and printed on its own columns.
  const auto laDruckt = [&](const std::string &wann) {
    ASSERT_NO_FATAL_FAILURE(waehle("LA"));
    answers = {false};
    ersteInDruckliste(2);
    const std::string pdf = druckeNachPdf().toStdString();
    for (const std::string &w : laGedruckt)
      EXPECT_NE(pdf.find(w), std::string::npos) << wann << ": " << w << " in " << pdf;
  };

  const TextArt art = GetParam().wert;
  const bool adif = art == TextArt::Adif;
  start();
  const std::string la = tmp.file(adif ? "LA.adi" : "LA.txt");
  const std::string t = tmp.file("LD2.dbf");
  ASSERT_TRUE(test::writeFileBytes(la, textLogbuch(art, laQsos)));
  ASSERT_TRUE(test::writeFileBytes(t, tabelleMit(umbauFelder(), ld2)));
  ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel("LA", 0, nullptr));
  ASSERT_NO_FATAL_FAILURE(
      test::GestalteLabelMitPlatzhaltern({{1, 3, 2, 60, 7}, {3, 3, 14, 60, 19}}));
  window->FillLabelListe(false);
  ASSERT_NO_FATAL_FAILURE(waehle("LA"));
  ASSERT_TRUE(liesImEditor(la, adif ? nullptr : textSeiten(art)));
  ASSERT_NO_FATAL_FAILURE(legeLabelAn("LD2", t));
  ersteInDruckliste(2);
  ASSERT_EQ(window->qsoliste->count(), 2);
  const std::string stand = halteStandFest();

  // The writes of the switch's read, counted without a kill.
  const std::string zahl = tmp.file("schritte");
  ASSERT_NO_FATAL_FAILURE(ImKind([&] {
    start();
    int n = 0;
    // The seam is the only way to count the writes of the read: the program installs no step
    // hook.
    lb::logbuchUmbauHooks().schritt = [&n] { ++n; };
    waehle("LA");
    (void)test::writeFileBytes(zahl, std::to_string(n));
    ::kill(::getpid(), SIGKILL);
  }));
  const int schritte = std::atoi(test::readFileBytes(zahl).c_str());
  ASSERT_GT(schritte, 12);

  struct Fall {
    std::string was;
    int schritt;               // the write killed at; 0: killed while the message `wartet` waits
    const char *wartet;        // a part of the waiting message's text
    std::optional<bool> steht; // whether the read stood; nothing: either
  };
  const std::vector<Fall> faelle = {
      {"the first write", 1, nullptr, false},
      {"a middle write", schritte / 2, nullptr, std::nullopt},
      {"the last write", schritte, nullptr, true},
      {"the closing message", 0, "Zeichensatz des Programms", false},
      {"the message on the dropped QSOs", 0, "Datenauswahl (2 QSOs)", true},
  };
  // The part's rows of the kills and, after them, the full disk.
  for (const int reihe : teil.zeilen(static_cast<int>(faelle.size()) + 1)) {
    if (reihe > static_cast<int>(faelle.size()))
      break;
    const Fall &fall = faelle[static_cast<std::size_t>(reihe - 1)];
    SCOPED_TRACE("killed at " + fall.was + " of " + std::to_string(schritte));
    zurueckZum(stand);
    ASSERT_NO_FATAL_FAILURE(ImKind(
        [&] {
          start();
          int n = 0;
          // The seam is the only way to stop the process between two writes of the read.
          lb::logbuchUmbauHooks().schritt = [&n, &fall] {
            if (++n == fall.schritt)
              ::kill(::getpid(), SIGKILL);
          };
          onModal = [&fall](QDialog &d) {
            auto *m = dynamic_cast<controls::TMessageWindow *>(&d);
            if (fall.wartet != nullptr && m != nullptr &&
                m->Label2->Caption().contains(QString::fromLatin1(fall.wartet)))
              ::kill(::getpid(), SIGKILL);
            return -1;
          };
          waehle("LA");
          ::kill(::getpid(), SIGKILL);
        },
        nullptr, [&] { zurueckZum(stand); }));
    std::size_t ab = texts.size();
    start();
    const bool steht = gesagt(ab, verloren) > 0;
    if (fall.steht) {
      EXPECT_EQ(steht, *fall.steht);
    }
    EXPECT_EQ(gesagt(ab, verloren), steht ? 1 : 0) << ::testing::PrintToString(texts);
    ASSERT_NO_FATAL_FAILURE(ld2Liste("first start", steht));
    laSpalten("first start");
    quit();
    ab = texts.size();
    start();
    EXPECT_EQ(datenauswahlMeldungen(ab), std::vector<std::string>{})
        << ::testing::PrintToString(texts);
    ASSERT_NO_FATAL_FAILURE(ld2Liste("second start", steht));
    laSpalten("second start");
    ab = texts.size();
    ASSERT_NO_FATAL_FAILURE(laDruckt("second start"));
    EXPECT_EQ(gesagt(ab, verloren), steht ? 0 : 1) << ::testing::PrintToString(texts);
    quit();
  }
  if (!teil.letzter())
    return;

  SCOPED_TRACE("a full disk");
  zurueckZum(stand);
  start();
  // Room for the guard's marker and copies of the two sets' files, none for the first record:
  // the read keeps 256 KiB free beyond a record (importquelle.cpp).
  std::uintmax_t groesste = 0;
  for (const std::string &stamm : {lb::KevalbPfad(), lb::KevaqsoPfad()})
    for (const char *ext : {".DAT", ".IX", ".DIA"}) {
      std::error_code fehler;
      const std::uintmax_t g =
          std::filesystem::file_size(platform::findExistingName(stamm + ext), fehler);
      groesste = fehler ? groesste : std::max(groesste, g);
    }
  ASSERT_LT(groesste, 64u * 1024);
  groesste = 64 * 1024;
  const char *voll = "Der 1. Datensatz der Logbuchdatei wurde nicht gespeichert: der Datentr";
  std::size_t ab = texts.size();
  {
    const Dateigrenze grenze(groesste);
    ASSERT_TRUE(grenze.gesetzt());
    ASSERT_NO_FATAL_FAILURE(waehle("LA"));
  }
  std::vector<std::string> meldungen = meldungenAb(ab);
  ASSERT_EQ(meldungen.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_NE(meldungen[0].find(voll), std::string::npos) << meldungen[0];
  EXPECT_NE(meldungen[0].find("wie es zuletzt eingelesen wurde"), std::string::npos)
      << meldungen[0];
  EXPECT_EQ(gesagt(ab, "Datenauswahl ("), 0) << ::testing::PrintToString(texts);
  EXPECT_EQ(window->qsoliste->count(), 0);
  ASSERT_NO_FATAL_FAILURE(waehle("LD2"));
  ASSERT_NO_FATAL_FAILURE(ld2Liste("LD2 chosen again", false));
  for (const char *wann : {"next start", "second start"}) {
    quit();
    ab = texts.size();
    start();
    EXPECT_EQ(datenauswahlMeldungen(ab), std::vector<std::string>{}) << wann;
    ASSERT_NO_FATAL_FAILURE(ld2Liste(wann, false));
  }
  {
    // LA chosen and the program ended and started again on the full disk: the read of LA at
    // that start says once that nothing was taken over.
    const Dateigrenze grenze(groesste);
    ASSERT_NO_FATAL_FAILURE(waehle("LA"));
    quit();
    ab = texts.size();
    start();
    ASSERT_EQ(lb::AktLabel->Name.str(), "LA");
    meldungen = meldungenAb(ab);
    ASSERT_EQ(meldungen.size(), 1u) << ::testing::PrintToString(texts);
    EXPECT_NE(meldungen[0].find(voll), std::string::npos) << meldungen[0];
    EXPECT_EQ(gesagt(ab, "Datenauswahl ("), 0) << ::testing::PrintToString(texts);
    quit();
  }
  // With room LA takes the files over at the next start and says so once.
  ab = texts.size();
  start();
  EXPECT_EQ(gesagt(ab, verloren), 1) << ::testing::PrintToString(texts);
  laSpalten("read with room");
  ASSERT_NO_FATAL_FAILURE(laDruckt("read with room"));
  waehle("LD2");
  ASSERT_NO_FATAL_FAILURE(ld2Liste("LD2 after LA", true));
  quit();
}

INSTANTIATE_TEST_SUITE_P(Arten, DbaseWechselKill,
                         ::testing::ValuesIn(InTeile<TextArt>({{TextArt::Adif, 3},
                                                               {TextArt::Semikolon, 3}})),
                         [](const ::testing::TestParamInfo<InTeilen<TextArt>> &i) {
                           return artName(i.param.wert) + ("_" + i.param.teil.name());
                         });

// An ADIF export a label read, written again by the logging program with its tags in another
// order and a Polish name, or without the NAME tag the label prints, chosen again from scratch on
// the label's logbook page in the label list manager: killed while the read's closing message
// waits (the letter the program lacks, the tag that is gone). The two starts after find the
// label's description as it was before the read, with its columns, and "Datenauswahl" (the
// logbook read anew) prints each value on its own placeholder.
TEST_F(DbaseTabellenProgramm, AKillWhileAnAdifReadsMessageWaitsLeavesTheLabelItsColumns) {
  start();
  const std::string la = tmp.file("LA.adi");
  const std::vector<Werte> zuerst = {{{"CALL", "QQ5EEE"}, {"NAME", "Lukas"}, {"QTH", "Lodz"}},
                                     {{"CALL", "QQ6FFF"}, {"NAME", "Olga"}, {"QTH", "Brno"}}};
  ASSERT_TRUE(test::writeFileBytes(la, textLogbuch(TextArt::Adif, zuerst)));
  ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel("LA", 0, nullptr));
  ASSERT_NO_FATAL_FAILURE(
      test::GestalteLabelMitPlatzhaltern({{1, 3, 2, 60, 7}, {3, 3, 14, 60, 19}}));
  window->FillLabelListe(false);
  ASSERT_NO_FATAL_FAILURE(waehle("LA"));
  ASSERT_TRUE(liesImEditor(la));
  const std::optional<lb::TLogbuchDefRec> vorher = gespeicherteBeschreibung("T", "LA");
  ASSERT_TRUE(vorher);
  const std::string stand = halteStandFest();

  const struct {
    const char *was;
    std::vector<Werte> qsos;
    std::vector<std::string> tags;
    const char *wartet; // a part of the waiting message's text
    // What the label prints of each QSO (the call, the QTH, the name), "?" for the letter the
    // program lacks.
    std::vector<std::string> gedruckt;
  } faelle[] = {
      {"tags reordered, a Polish name",
       {{{"CALL", "QQ5EEE"}, {"NAME", "\xC5\x81ukasz"}, {"QTH", "Lodz"}},
        {{"CALL", "QQ6FFF"}, {"NAME", "Olga"}, {"QTH", "Brno"}}},
       {"QTH", "NAME", "CALL"},
       "Zeichensatz des Programms",
       {"QQ5EEELodz?ukasz", "QQ6FFFBrnoOlga"}},
      {"the NAME tag gone",
       {{{"CALL", "QQ5EEE"}, {"NAME", ""}, {"QTH", "Lodz"}},
        {{"CALL", "QQ6FFF"}, {"NAME", ""}, {"QTH", "Brno"}}},
       {"CALL", "NAME", "QTH"},
       "ADIF-Feld NAME",
       {"QQ5EEELodz", "QQ6FFFBrno"}},
  };
  for (const auto &fall : faelle) {
    SCOPED_TRACE(fall.was);
    zurueckZum(stand);
    ASSERT_TRUE(test::writeFileBytes(la, textLogbuch(TextArt::Adif, fall.qsos, fall.tags)));
    const char *wartet = fall.wartet;
    ASSERT_NO_FATAL_FAILURE(ImKind(
        [&] {
          start();
          (void)waehleImLabelManager("LA", la, [wartet](QDialog &d) {
            auto *m = dynamic_cast<controls::TMessageWindow *>(&d);
            if (m != nullptr && m->Label2->Caption().contains(QString::fromLatin1(wartet)))
              ::kill(::getpid(), SIGKILL);
            return -1;
          });
          ::kill(::getpid(), SIGKILL);
        },
        nullptr, [&] { zurueckZum(stand); }));
    for (const char *wann : {"first start", "second start"}) {
      start();
      EXPECT_EQ(umbauReste(), std::vector<std::string>{}) << wann;
      const std::optional<lb::TLogbuchDefRec> danach = gespeicherteBeschreibung("T", "LA");
      ASSERT_TRUE(danach) << wann;
      EXPECT_EQ(std::memcmp(&*danach, &*vorher, sizeof *vorher), 0) << wann;
      quit();
    }
    start();
    ASSERT_NO_FATAL_FAILURE(waehle("LA"));
    // "Logbuchdaten aktualisieren?" yes: the export as it is now, read on the label's columns.
    answers = {true};
    ersteInDruckliste(2);
    const std::string pdf = druckeNachPdf().toStdString();
    for (const std::string &w : fall.gedruckt)
      EXPECT_NE(pdf.find(w), std::string::npos) << w << " in " << pdf;
    quit();
  }
}

// A state the previous version left: "Zwei" and "Umbau" on one table, "Umbau" read it again after
// the logging program wrote it in another layout (BAND after CALL, NAME widened), and the files'
// source names the table alone, as that version named it; "Zwei", with the table's former
// layout, is the label the next start makes current. Its description lays a row out in fewer
// bytes than the rows the files hold: it never lists or prints them. The start reads its table
// for it instead, says once that the selection in the other label's columns was emptied, and the
// QSOs chosen anew print their own values, at this start and the next; so does "Umbau".
TEST_F(DbaseTabellenProgramm, RowsOfAnotherLayoutUnderThePreviousVersionsSourceAreNeverPrinted) {
  start();
  const std::vector<Werte> &qsos = umbauQsos();
  const std::string datei = tmp.file("T.dbf");
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(umbauFelder(), qsos)));
  for (const char *label : {"Zwei", "Umbau"}) {
    ASSERT_NO_FATAL_FAILURE(legeLabelAn(label, datei));
    ersteInDruckliste(static_cast<int>(qsos.size()));
  }
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit({{"CALL", 'C', 8},
                                                      {"BAND", 'C', 4},
                                                      {"NAME", 'C', 20},
                                                      {"TIME_ON", 'C', 4},
                                                      {"QTH", 'C', 8},
                                                      {"RST", 'N', 3}},
                                                     qsos)));
  ASSERT_NO_FATAL_FAILURE(leseWieder(UmbauWeg::Datenauswahl, datei));
  ASSERT_EQ(window->qsoliste->count(), static_cast<int>(qsos.size()));
  druckt("Umbau after its read", qsos);
  lb::SetZeilenHerkunft("1:" + lb::AktLabel->Logbuch.Datei.str());
  // "Zwei" made the label of the next start as the previous version left it: no choice in the
  // list, which would take the files over now.
  lb::Dateien.QVLABELS.F->SearchRecord(1, lb::MakeLabelKey("T", "Zwei", 0));
  ASSERT_EQ(rs::IfdErrorClass, 0);
  ASSERT_EQ(lb::AktLabel->Name.str(), "Zwei");
  SpeichereLetztesLabel();
  quit();

  const std::size_t ab = texts.size();
  start();
  ASSERT_EQ(lb::AktLabel->Name.str(), "Zwei");
  EXPECT_EQ(window->qsoliste->count(), 0);
  EXPECT_EQ(std::count(texts.begin() + static_cast<std::ptrdiff_t>(ab), texts.end(),
                       DatenauswahlAndereSpalten("Zwei", static_cast<int32_t>(qsos.size()))),
            1)
      << ::testing::PrintToString(texts);
  // "Logbuchdaten aktualisieren?" no: the QSOs as the import file holds them now.
  answers = {false};
  ersteInDruckliste(static_cast<int>(qsos.size()));
  EXPECT_EQ(window->qsoliste->count(), static_cast<int>(qsos.size()));
  druckt("Zwei chosen anew", qsos);
  quit();
  start();
  ASSERT_EQ(lb::AktLabel->Name.str(), "Zwei");
  EXPECT_EQ(window->qsoliste->count(), static_cast<int>(qsos.size()));
  druckt("Zwei at the next start", qsos);
  ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
  if (window->qsoliste->count() != 0)
    druckt("Umbau", qsos);
  answers = {false};
  ersteInDruckliste(static_cast<int>(qsos.size()));
  druckt("Umbau chosen anew", qsos);
}

// The same state where the other label's rows are as long as this label's: "Neu", made on the
// table after the logging program inserted QSL_CALL and OP_NAME and numbered in the file's order,
// and "Umbau", which read it again then (its columns keep their numbers, the two fields appended),
// lay a row out in as many bytes, each otherwise; the files hold "Umbau"'s rows under the table's
// name alone and "Neu" is the label of the next start. It takes them as another layout's, reads
// its table and says so once; its QSOs chosen anew print its own values, and "Umbau", chosen
// next, is brought to its rows and prints its own.
TEST_F(DbaseTabellenProgramm, AsLongRowsOfAnotherLayoutUnderThePreviousVersionsSourceAreNotTaken) {
  start();
  const std::vector<Werte> &qsos = umbauQsos();
  const int n = static_cast<int>(qsos.size());
  const std::string datei = tmp.file("T.dbf");
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(umbauFelder(), qsos)));
  ASSERT_NO_FATAL_FAILURE(legeLabelAn("Umbau", datei));
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(umbauEingefuegt(), qsos)));
  ASSERT_TRUE(controls::WriteRegString(lb::QuivelRegKey, "ZeilenSpalten", ""));
  ASSERT_NO_FATAL_FAILURE(leseWieder(UmbauWeg::Assistent, datei));
  ASSERT_EQ(lb::AktLabel->Name.str(), "Neu");
  ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(
      {{2, 3, 2, 60, 7}, {5, 3, 8, 60, 13}, {6, 3, 14, 60, 19}, {7, 3, 20, 60, 25}}));
  window->FillLabelListe(false);
  // As the previous version left it: nothing tells whose rows the files hold, "Umbau" reads its
  // table anew in its own numbering and its QSOs are chosen.
  lb::SetZeilenHerkunftUnbekannt();
  ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
  ersteInDruckliste(n);
  ASSERT_EQ(lb::AktLabel->Logbuch.Spalten[0].Name.str(), "CALL");
  ASSERT_EQ(lb::AktLabel->Logbuch.SatzGroesse, gespeicherteBeschreibung("T", "Neu")->SatzGroesse);
  lb::SetZeilenHerkunft("1:" + lb::AktLabel->Logbuch.Datei.str());
  lb::Dateien.QVLABELS.F->SearchRecord(1, lb::MakeLabelKey("T", "Neu", 0));
  ASSERT_EQ(rs::IfdErrorClass, 0);
  SpeichereLetztesLabel();
  quit();

  std::size_t ab = texts.size();
  start();
  ASSERT_EQ(lb::AktLabel->Name.str(), "Neu");
  EXPECT_EQ(window->qsoliste->count(), 0);
  EXPECT_EQ(datenauswahlMeldungen(ab),
            std::vector<std::string>{DatenauswahlAndereSpalten("Neu", n)});
  answers = {false};
  ersteInDruckliste(n);
  drucktWerte("Neu chosen anew");
  ab = texts.size();
  ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
  EXPECT_EQ(window->qsoliste->count(), n);
  EXPECT_EQ(datenauswahlMeldungen(ab), std::vector<std::string>{});
  drucktWerte("Umbau brought to the rows");
  quit();
}

// The calls the observer of the file calls saw (test::filecalls): the call and the path, in order,
// kept without allocating while a call runs.
struct Aufruf {
  char call[8];
  char pfad[1024];
};
Aufruf gAufrufe[4096];
std::atomic<int> gAufrufeN{0};

void merkeAufruf(const char *call, const char *path, int result) {
  const int i = gAufrufeN.fetch_add(1);
  if (result < 0 || i >= static_cast<int>(std::size(gAufrufe)))
    return;
  std::snprintf(gAufrufe[i].call, sizeof gAufrufe[i].call, "%s", call);
  std::snprintf(gAufrufe[i].pfad, sizeof gAufrufe[i].pfad, "%s", path);
}

// The commit of a read that rewrote both sets forces the new import file and print list (data
// and index) and then their folders to the disk before the label's description with the read's
// number is stored (itself forced), and that before the marker goes: a power failure at any
// moment after finds the new files or the marker that puts the old ones back.
TEST_F(DbaseTabellenProgramm, TheCommitForcesTheNewFilesToTheDiskBeforeTheLabelIsStored) {
  start();
  const std::string datei = tmp.file("T.dbf");
  ASSERT_NO_FATAL_FAILURE(legeUmbauAn(datei));
  gAufrufeN = 0;
  test::filecalls::ObserveFileCalls(merkeAufruf);
  leseWieder(UmbauWeg::Datenauswahl, datei);
  test::filecalls::ObserveFileCalls(nullptr);
  EXPECT_EQ(umbauReste(), std::vector<std::string>{});
  druckt("after the read", umbauQsos());
  const int n = std::min(gAufrufeN.load(), static_cast<int>(std::size(gAufrufe)));
  ASSERT_LT(gAufrufeN.load(), static_cast<int>(std::size(gAufrufe)));
  const auto ist = [](int i, const char *call) { return std::strcmp(gAufrufe[i].call, call) == 0; };
  const auto name = [](int i) {
    return QString::fromStdString(std::filesystem::path(gAufrufe[i].pfad).filename().string())
        .toUpper();
  };
  // The marker removed last; the label file forced last before it.
  int marke = -1;
  for (int i = 0; i < n; ++i)
    if (ist(i, "unlink") && name(i).startsWith(QStringLiteral("LOGUMBAU")))
      marke = i;
  ASSERT_GE(marke, 0);
  int label = -1;
  for (int i = 0; i < marke; ++i)
    if (ist(i, "fsync") && name(i).startsWith(QStringLiteral("QVLABELS")))
      label = i;
  ASSERT_GE(label, 0);
  // The last forcing of each new file before the label's, and of its folder after it.
  const auto zuletzt = [&](const std::string &pfad, int bis) {
    int at = -1;
    for (int i = 0; i < bis; ++i)
      if (ist(i, "fsync") && pfad == gAufrufe[i].pfad)
        at = i;
    return at;
  };
  int dateienBis = -1;
  std::set<std::string> ordner;
  for (const std::string &basis : {lb::KevalbPfad(), lb::KevaqsoPfad()})
    for (const char *endung : {".DAT", ".IX"}) {
      const std::filesystem::path p =
          std::filesystem::canonical(platform::findExistingName(basis + endung));
      const int at = zuletzt(p.string(), label);
      EXPECT_GE(at, 0) << p;
      dateienBis = std::max(dateienBis, at);
      ordner.insert(p.parent_path().string());
    }
  for (const std::string &o : ordner)
    EXPECT_GT(zuletzt(o, label), dateienBis) << o;
}

// The file call at which the process is killed (test::filecalls): the call and a part of its path.
const char *gTodBei = nullptr;
const char *gTodPfad = nullptr;

void killeBeiAufruf(const char *call, const char *path, int result) {
  if (result >= 0 && gTodBei != nullptr && std::strcmp(call, gTodBei) == 0 &&
      std::strstr(path, gTodPfad) != nullptr)
    ::kill(::getpid(), SIGKILL);
}

// The kills while the marker is made, in parts (kind_prozess.h).
class DbaseMarkerKill : public DbaseTabellenProgramm, public ::testing::WithParamInterface<Teil> {};

// Where the file system cannot make a file without a name (O_TMPFILE refused, as on NFS and SMB
// shares and FAT sticks; the test process's own open answers so), a read again killed right after
// the marker's file was made under the guard's own name, after it was linked to its name, and
// after the own name was removed, and so for a copy: two starts each, the list prints whole, the
// QSOs chosen anew print whole, and no file of the guard is left. Ten kills in a row right after
// the marker's file was made leave nothing that keeps the next read from being guarded. The kills
// are shared out among parts; the last, after the last kill, reads guarded to the end.
TEST_P(DbaseMarkerKill, WithoutTmpFileAKillWhileTheMarkerIsMadeLeavesNothing) {
  const Teil teil = GetParam();
  start();
  const std::string datei = tmp.file("T.dbf");
  ASSERT_NO_FATAL_FAILURE(legeUmbauAn(datei));
  const std::string stand = halteStandFest();
  const std::vector<Werte> &qsos = umbauQsos();
  struct Kill {
    const char *was;
    const char *call;
    const char *pfad;
    int mal;
  };
  const std::vector<Kill> kills = {
      {"the marker's own file made", "open", "LOGUMBAU.MRK.tmp-quivel-", 1},
      {"the marker linked to its name", "link", "LOGUMBAU.MRK", 1},
      {"the own name removed", "unlink", "LOGUMBAU.MRK.tmp-quivel-", 1},
      {"the marker's own file made, ten times", "open", "LOGUMBAU.MRK.tmp-quivel-", 10},
      {"a copy's own file made", "open", ".DAT.ALT.tmp-quivel-", 1},
      {"a copy linked to its name", "link", ".DAT.ALT", 1},
  };
  for (const Kill &k : teil.zeilen(kills)) {
    SCOPED_TRACE(k.was);
    zurueckZum(stand);
    for (int i = 0; i < k.mal; ++i)
      ASSERT_NO_FATAL_FAILURE(ImKind([&] {
        start();
        test::filecalls::RefuseTmpFile(true);
        gTodBei = k.call;
        gTodPfad = k.pfad;
        // The observer of the file calls is the only way to stop the process inside the making of
        // the marker.
        test::filecalls::ObserveFileCalls(killeBeiAufruf);
        leseWieder(UmbauWeg::Datenauswahl, datei);
        ::kill(::getpid(), SIGKILL);
      }));
    for (const bool zweiter : {false, true}) {
      start();
      ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
      EXPECT_EQ(umbauReste(), std::vector<std::string>{}) << zweiter;
      EXPECT_EQ(window->qsoliste->count(), static_cast<int>(qsos.size())) << zweiter;
      druckt(zweiter ? "second start" : "first start", qsos);
      if (zweiter) {
        answers = {false};
        ersteInDruckliste(static_cast<int>(qsos.size()));
        druckt("chosen anew", qsos);
      }
      quit();
    }
  }
  if (!teil.letzter())
    return;
  // The read then runs guarded and ends whole, its marker made under the own name too.
  start();
  test::filecalls::RefuseTmpFile(true);
  const std::size_t ab = texts.size();
  leseWieder(UmbauWeg::Datenauswahl, datei);
  test::filecalls::RefuseTmpFile(false);
  EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{});
  EXPECT_EQ(umbauReste(), std::vector<std::string>{});
  EXPECT_EQ(window->qsoliste->count(), static_cast<int>(qsos.size()));
  druckt("read again", qsos);
}

// The ten kills in a row are a part of their own.
INSTANTIATE_TEST_SUITE_P(Teile, DbaseMarkerKill,
                         ::testing::Values(Teil{1, 4}, Teil{2, 4}, Teil{3, 4}, Teil{4, 4}),
                         [](const auto &wert) { return wert.param.name(); });

// A marker the previous version left (it named no label: every label had the number it kept),
// after a kill while "Umbau"'s table was read again, found at a start while another label
// ("Anders") is current:
// - in place, the files half rewritten: they are put back whole as that version did, no label's
//   description is changed (that version gave the current label the description the marker
//   held), and since nothing tells whose QSOs the shared files held, each label reads its own
//   logbook anew when it is chosen;
// - still aside ("LOGUMBAU.MRK.NEU", its read had not begun): its copies go, and "Anders" lists
//   its QSOs as before.
// Either way every label names its own table, its QSOs chosen anew print its own values, and no
// file of the guard is left.
TEST_F(DbaseTabellenProgramm, AMarkerOfThePreviousVersionChangesNoLabel) {
  start();
  const std::string t = tmp.file("T.dbf");
  const std::string a = tmp.file("A.dbf");
  ASSERT_NO_FATAL_FAILURE(legeUmbauAn(t));
  ASSERT_NO_FATAL_FAILURE(legeAndersAn(a));
  const std::optional<lb::TLogbuchDefRec> gespeichert = gespeicherteBeschreibung("T", "Umbau");
  ASSERT_TRUE(gespeichert);
  const lb::TLogbuchDefRec umbau = *gespeichert;
  std::vector<std::string> dateien;
  for (const std::string &stamm : {lb::KevalbPfad(), lb::KevaqsoPfad()})
    for (const char *ext : {".DAT", ".IX", ".DIA"})
      dateien.push_back(platform::findExistingName(stamm + ext));
  const std::string stand = halteStandFest();
  for (const bool beiseite : {false, true}) {
    SCOPED_TRACE(beiseite ? "aside" : "in place");
    zurueckZum(stand);
    // As that version wrote it: its copies "<file>.ALT", then the marker: the magic, the label
    // number 0, the new description's number, the state of each file (1 copied, 0 missing), each
    // copy's length and 32-bit fingerprint, the description before and a fingerprint of it all.
    uint32_t nummer = 0;
    std::memcpy(&nummer, umbau.UmbauStand, 4);
    ++nummer;
    std::string marke = "QVUMBAU1";
    marke.append(4, '\0');
    marke.append(reinterpret_cast<const char *>(&nummer), 4);
    std::string inhalte;
    for (const std::string &d : dateien) {
      const bool da = std::filesystem::exists(d);
      marke += da ? '\1' : '\0';
      const std::string bytes = da ? test::readFileBytes(d) : std::string();
      if (da) {
        ASSERT_TRUE(test::writeFileBytes(d + ".ALT", bytes));
      }
      const uint64_t laenge = bytes.size();
      const uint32_t summe = da ? lb::Fnv1a32(bytes) : 0;
      inhalte.append(reinterpret_cast<const char *>(&laenge), 8);
      inhalte.append(reinterpret_cast<const char *>(&summe), 4);
    }
    marke += inhalte;
    marke.append(reinterpret_cast<const char *>(&umbau), sizeof umbau);
    const uint32_t summe = lb::Fnv1a32(marke);
    marke.append(reinterpret_cast<const char *>(&summe), 4);
    ASSERT_TRUE(
        test::writeFileBytes(dataDir() + (beiseite ? "LOGUMBAU.MRK.NEU" : "LOGUMBAU.MRK"), marke));
    // The files as a kill in their rewrite left them.
    for (const std::string &d : {dateien[0], dateien[3]})
      if (!beiseite) {
        const std::string bytes = test::readFileBytes(d);
        ASSERT_TRUE(test::writeFileBytes(d, bytes.substr(0, bytes.size() / 2)));
      }

    start();
    EXPECT_EQ(lb::AktLabel->Name.str(), "Anders");
    EXPECT_EQ(logbuchVon("Anders"), a);
    EXPECT_EQ(logbuchVon("Umbau"), t);
    EXPECT_EQ(umbauReste(), std::vector<std::string>{});
    if (beiseite) {
      EXPECT_EQ(window->qsoliste->count(), static_cast<int>(andereQsos().size()));
      druckt("the start", andereQsos(), umbauQsos());
    }
    jedesLabelDrucktSeine("the start");
    EXPECT_EQ(logbuchVon("Anders"), a);
    EXPECT_EQ(logbuchVon("Umbau"), t);
    quit();
  }
}

// Files of the user's under the names the guard keeps its markers and copies by (in the data,
// program and temporary folders): texts, empty files, a copy of the import file itself, links to
// a file of the user's and to a file that is not there, in upper and lower case, several at once.
// A read again leaves each byte for byte and writes nothing through a link; it is guarded all the
// same (the guard takes other names of its own): killed while it rebuilds the import file, the
// next start lists the QSOs whole, and a read after prints as ever.
TEST_F(DbaseTabellenProgramm, AUsersFilesUnderTheRewritesNamesStayAsTheyAre) {
  start();
  const std::string datei = tmp.file("T.dbf");
  ASSERT_NO_FATAL_FAILURE(legeUmbauAn(datei));
  const std::string importDatei = platform::findExistingName(lb::KevalbPfad() + ".DAT");
  const std::string importKopie = test::readFileBytes(importDatei);
  const std::string qsoOrdner = lb::KevaqsoPfad().substr(0, lb::KevaqsoPfad().rfind('/') + 1);
  const std::string benutzer = tmp.path() + "/userfiles";
  std::filesystem::create_directories(benutzer);
  const std::string notiz = benutzer + "/notiz.txt";
  const std::string nichtDa = benutzer + "/nothere.txt";
  const std::string text = "Notizen des Benutzers: QVUMBAU2 ist kein Anfang von uns.\n";
  enum class Art { Text, Leer, Kopie, Link, LinkInsLeere };
  using Fall = std::vector<std::pair<std::string, Art>>;
  const Fall faelle[] = {
      {{rs::DatenPfad + "LOGUMBAU.MRK", Art::Text},
       {rs::DatenPfad + "logumbau.mrk.neu", Art::Leer},
       {importDatei + ".ALT", Art::Text},
       {lb::KevalbPfad() + ".IX.ALT", Art::Leer},
       {qsoOrdner + "KEVAQSO.DAT.ALT", Art::Leer},
       {qsoOrdner + "kevaqso.ix.alt", Art::Text}},
      {{rs::DatenPfad + "logumbau.mrk", Art::Leer},
       {importDatei + ".alt", Art::Kopie},
       {lb::KevalbPfad() + ".IX.ALT", Art::Link},
       {qsoOrdner + "KEVAQSO.DAT.ALT", Art::LinkInsLeere}},
      {{rs::DatenPfad + "LOGUMBAU.MRK", Art::LinkInsLeere},
       {importDatei + ".ALT", Art::Link},
       {qsoOrdner + "KEVAQSO.IX.ALT", Art::Leer}},
      {{importDatei + ".ALT", Art::LinkInsLeere}},
      {{importDatei + ".ALT", Art::Leer}, {importDatei + ".alt", Art::Leer}},
  };
  const std::string stand = halteStandFest();
  const std::vector<Werte> &qsos = umbauQsos();
  for (const Fall &fall : faelle) {
    std::set<std::string> namen;
    std::map<std::string, std::string> inhalte;
    std::string spur;
    zurueckZum(stand);
    ASSERT_TRUE(test::writeFileBytes(notiz, text));
    std::filesystem::remove(nichtDa);
    for (const auto &[name, art] : fall) {
      spur += name + " " + std::to_string(static_cast<int>(art)) + "; ";
      namen.insert(name);
      switch (art) {
      case Art::Text:
        ASSERT_TRUE(test::writeFileBytes(name, text));
        break;
      case Art::Leer:
        ASSERT_TRUE(test::writeFileBytes(name, ""));
        break;
      case Art::Kopie:
        ASSERT_TRUE(test::writeFileBytes(name, importKopie));
        break;
      case Art::Link:
        std::filesystem::create_symlink(notiz, name);
        break;
      case Art::LinkInsLeere:
        std::filesystem::create_symlink(nichtDa, name);
        break;
      }
      if (art != Art::Link && art != Art::LinkInsLeere)
        inhalte[name] = test::readFileBytes(name);
    }
    SCOPED_TRACE(spur);
    const auto wieVorher = [&](const std::string &wann) {
      for (const auto &[name, art] : fall) {
        if (art == Art::Link || art == Art::LinkInsLeere) {
          EXPECT_TRUE(std::filesystem::is_symlink(name)) << wann << ": " << name;
          if (std::filesystem::is_symlink(name)) {
            EXPECT_EQ(std::filesystem::read_symlink(name).string(),
                      art == Art::Link ? notiz : nichtDa)
                << wann << ": " << name;
          }
        } else {
          EXPECT_FALSE(std::filesystem::is_symlink(name)) << wann << ": " << name;
          EXPECT_EQ(test::readFileBytes(name), inhalte[name]) << wann << ": " << name;
        }
      }
      EXPECT_EQ(test::readFileBytes(notiz), text) << wann;
      EXPECT_FALSE(std::filesystem::exists(nichtDa)) << wann;
      EXPECT_EQ(umbauReste(namen), std::vector<std::string>{}) << wann;
    };
    ASSERT_NO_FATAL_FAILURE(ImKind([&] {
      start();
      const std::uintmax_t groesse = importGroesse();
      // The seam is the only way to stop the process between two writes of the read: killed
      // once the import file is rebuilt.
      lb::logbuchUmbauHooks().schritt = [groesse] {
        if (importGroesse() != groesse)
          ::kill(::getpid(), SIGKILL);
      };
      leseWieder(UmbauWeg::Datenauswahl, datei);
      ::kill(::getpid(), SIGKILL);
    }));
    start();
    ASSERT_NO_FATAL_FAILURE(waehle("Umbau"));
    wieVorher("after the kill");
    EXPECT_EQ(window->qsoliste->count(), static_cast<int>(qsos.size()));
    druckt("after the kill", qsos);
    leseWieder(UmbauWeg::Datenauswahl, datei);
    wieVorher("after the read");
    druckt("after the read", qsos);
    quit();
  }
}

// Two labels on one table, the second made after the logging program wrote the table anew with
// QSL_CALL and OP_NAME inserted before CALL and NAME: "Zwei", made before, with its QSOs chosen
// (and the settings as the previous version left them), the second ("Neu") made on the label
// assistant's logbook button. Its making keeps the chosen
// QSOs, and each switch between the two afterwards, also at a later start and after "Zwei" read the
// table again in a third layout (BAND added first), keeps them, says nothing and reads nothing: the
// import file stays byte for byte, and each label prints the QSOs' own values.
TEST_F(DbaseTabellenProgramm, TwoLabelsOnOneTableKeepTheChosenQsosAtEverySwitch) {
  const std::vector<Werte> &qsos = umbauQsos();
  const int n = static_cast<int>(qsos.size());
  const std::string datei = tmp.file("T.dbf");
  const std::vector<TypFeld> neu = umbauEingefuegt();
  std::vector<TypFeld> dritte = neu;
  dritte.insert(dritte.begin(), TypFeld{"BAND", 'C', 4});
  const std::vector<test::PlatzhalterFeld> platzhalter = umbauPlatzhalter();
  // Made on the label assistant's logbook button with the table named in its file dialog.
  const std::string zweites = "Neu";
  start();
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(umbauFelder(), qsos)));
  ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel("Zwei", 0, nullptr));
  ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(platzhalter));
  window->FillLabelListe(false);
  ASSERT_NO_FATAL_FAILURE(waehle("Zwei"));
  ASSERT_TRUE(liesImEditor(datei));
  ersteInDruckliste(n);
  ASSERT_EQ(window->qsoliste->count(), n);
  // As the previous version left its settings: the rows' source named, their columns not.
  ASSERT_TRUE(controls::WriteRegString(lb::QuivelRegKey, "ZeilenSpalten", ""));
  quit();
  start();
  ASSERT_EQ(lb::AktLabel->Name.str(), "Zwei");
  ASSERT_EQ(window->qsoliste->count(), n);
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(neu, qsos)));

  const std::size_t ab = texts.size();
  ASSERT_NO_FATAL_FAILURE(leseWieder(UmbauWeg::Assistent, datei));
  ASSERT_EQ(lb::AktLabel->Name.str(), zweites);
  ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(platzhalter));
  window->FillLabelListe(false);
  ASSERT_NO_FATAL_FAILURE(waehle(zweites));
  EXPECT_EQ(window->qsoliste->count(), n) << "made";
  EXPECT_EQ(datenauswahlMeldungen(ab), std::vector<std::string>{});
  drucktWerte("made");

  wechsle({"Zwei", zweites, "Zwei", zweites}, "switched");
  quit();
  start();
  wechsle({"Zwei", zweites}, "next start");

  // "Zwei" reads the table again in a third layout; its list follows, and the other label is
  // brought to the rows.
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(dritte, qsos)));
  ASSERT_NO_FATAL_FAILURE(waehle("Zwei"));
  onModal = [](QDialog &d) { return qobject_cast<Tauswahlqso *>(&d) != nullptr ? 1 : -1; };
  menu("MenueDatenauswahl");
  onModal = nullptr;
  EXPECT_EQ(window->qsoliste->count(), n) << "read again";
  wechsle({zweites, "Zwei", zweites}, "after the read again");
  quit();
  start();
  wechsle({"Zwei", zweites}, "start after the read again");
  quit();
}

// The shapes a logging program's upgrade or a restored backup gives a table: a label made on it
// afterwards through the label assistant is numbered as the rows the first label's read laid out
// (a field the table lost keeps its place and reads blank), or lays them out as they are (a
// field's type changed), so the first label's chosen QSOs stay and both labels list and print
// them at every switch without a word or a read.
TEST_F(DbaseTabellenProgramm, ASecondLabelAfterTheTableChangedKeepsTheFirstLabelsQsos) {
  const std::vector<TypFeld> vorher = {{"CALL", 'C', 8}, {"NAME", 'C', 12}, {"TIME_ON", 'C', 4},
                                       {"QTH", 'C', 8},  {"RST", 'N', 3},   {"BAND", 'C', 4}};
  const struct {
    const char *form;
    std::vector<TypFeld> nachher;
  } faelle[] = {
      {"NAME widened, BAND after CALL",
       {{"CALL", 'C', 8},
        {"BAND", 'C', 4},
        {"NAME", 'C', 20},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 8},
        {"RST", 'N', 3}}},
      {"BAND first",
       {{"BAND", 'C', 4},
        {"CALL", 'C', 8},
        {"NAME", 'C', 12},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 8},
        {"RST", 'N', 3}}},
      {"QTH narrowed",
       {{"CALL", 'C', 8},
        {"NAME", 'C', 12},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 6},
        {"RST", 'N', 3},
        {"BAND", 'C', 4}}},
      {"BAND removed", umbauFelder()},
      {"RST a text field",
       {{"CALL", 'C', 8},
        {"NAME", 'C', 12},
        {"TIME_ON", 'C', 4},
        {"QTH", 'C', 8},
        {"RST", 'C', 3},
        {"BAND", 'C', 4}}},
  };
  const int n = static_cast<int>(umbauQsos().size());
  start();
  const std::string stand = halteStandFest();
  for (const auto &f : faelle) {
    SCOPED_TRACE(f.form);
    const std::string datei = tmp.file(std::string(f.form) + ".dbf");
    ASSERT_NO_FATAL_FAILURE(beginneMitZwei(stand, datei, vorher));
    ersteInDruckliste(n);
    ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(f.nachher, umbauQsos())));
    const std::size_t ab = texts.size();
    ASSERT_NO_FATAL_FAILURE(leseWieder(UmbauWeg::Assistent, datei));
    ASSERT_EQ(lb::AktLabel->Name.str(), "Neu");
    EXPECT_EQ(datenauswahlMeldungen(ab), std::vector<std::string>{});
    ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(umbauPlatzhalter()));
    window->FillLabelListe(false);
    wechsle({"Neu", "Zwei", "Neu", "Zwei"}, "made");
    quit();
  }
}

// Two labels on one table whose columns are numbered apart, as the previous version left them:
// "Zwei" keeps the numbers of its first read after reading the table again in a new layout, "Neu"
// was made on it afterwards in the file's order; where the logging program swapped two fields of
// one width, both lay a row out in the same widths. The first switch brings "Zwei" to the rows
// "Neu" read, its placeholders, e-mail field and e-mail text's placeholders following its
// columns; from then on every switch keeps both labels' chosen QSOs, says nothing and reads
// nothing, and each label prints its own values, also after the next start.
TEST_F(DbaseTabellenProgramm, TwoLabelsNumberedApartAgreeAfterTheFirstSwitch) {
  const std::vector<Werte> &qsos = umbauQsos();
  const int n = static_cast<int>(qsos.size());
  const struct {
    const char *form;
    std::vector<TypFeld> nachher;
    // "Neu"'s columns of the call, the time, the QTH and the RST, and the e-mail text "Zwei" has
    // after the switch: the placeholders of columns in the column form at their new numbers,
    // those of fields as they were.
    std::array<int32_t, 4> spalten;
    const char *text;
  } faelle[] = {
      {"QSL_CALL and OP_NAME inserted",
       umbauEingefuegt(),
       {2, 5, 6, 7},
       "73 <\"Call(Sp2)\"> <\"Name(Sp4)\"> aus <\"Qth(Sp6)\"> H <\"Call(2)\"> U <\"UTC(28)\">"},
      {"CALL and QTH swapped",
       {{"QTH", 'C', 8}, {"NAME", 'C', 12}, {"TIME_ON", 'C', 4}, {"CALL", 'C', 8}, {"RST", 'N', 3}},
       {4, 3, 1, 5},
       "73 <\"Call(Sp4)\"> <\"Name(Sp2)\"> aus <\"Qth(Sp1)\"> H <\"Call(2)\"> U <\"UTC(28)\">"},
  };
  // What "Zwei"'s e-mail text sends, sent as its e-mail QSLs to a mail program that records them:
  // every QSO's call, name, QTH, call and time, whatever numbers its columns have.
  const auto mailsVonZwei = [this](const std::string &wann) {
    SCOPED_TRACE(wann);
    ASSERT_NO_FATAL_FAILURE(waehle("Zwei"));
    // On a card: one mail per QSO.
    const std::string blatt = lb::AktLabel->Etikettenformat.str();
    lb::AktLabel->Etikettenformat = "";
    lb::AktLabel->Kartenformat = text::PadStr("Test", 10) + "Karte";
    lb::AktLabel->EMailArt = lb::emNurText;
    lb::AktLabel->EMailNichtAbfragen = 1;
    lb::StoreAktLabel();
    platform::RecordingMailClient client;
    platform::installMailClient(&client);
    onModal = [](QDialog &d) {
      return dynamic_cast<controls::Tjaneinfrage *>(&d) != nullptr ? 7 : -1;
    };
    window->btnemail->click();
    onModal = nullptr;
    platform::installMailClient(nullptr);
    lb::AktLabel->EMailArt = lb::emKeine;
    lb::AktLabel->Kartenformat = "";
    lb::AktLabel->Etikettenformat = blatt;
    lb::StoreAktLabel();
    std::vector<std::string> erwartet, gesendet;
    for (const Werte &q : umbauQsos())
      erwartet.push_back(q.at("CALL") + ": 73 " + q.at("CALL") + " " + q.at("NAME") + " aus " +
                         q.at("QTH") + " H " + q.at("CALL") + " U " + q.at("TIME_ON").substr(0, 2) +
                         ":" + q.at("TIME_ON").substr(2));
    for (const platform::MailMessage &m : client.messages)
      gesendet.push_back(
          m.recipientAddress.section(QLatin1Char('@'), 0, 0).toUpper().toStdString() + ": " +
          platform::fromQString(m.text).c_str());
    EXPECT_EQ(gesendet, erwartet);
  };
  start();
  const std::string stand = halteStandFest();
  for (const auto &f : faelle) {
    SCOPED_TRACE(f.form);
    const std::string datei = tmp.file(std::string(f.form) + ".dbf");
    ASSERT_NO_FATAL_FAILURE(beginneMitZwei(stand, datei, umbauFelder()));
    // Its e-mail address is kept in the NAME column (2), its e-mail text names three columns.
    lb::AktLabel->EMailFeld = 2;
    lb::StoreAktLabel();
    // Its text as the previous version's menu wrote it (the columns' numbers and names) and the
    // fields of the default texts.
    ASSERT_TRUE(output::SpeichereLabelNotiz(
        "73 <\"Call(1)\"> <\"Name(2)\"> aus <\"Qth(4)\"> H <\"Call(2)\"> U <\"UTC(28)\">"));
    ASSERT_NO_FATAL_FAILURE(test::SpeichereTestkarte());
    ASSERT_TRUE(test::writeFileBytes(output::EMailAdressDatei(),
                                     "QQ1AAA;qq1aaa@example.org\r\nQQ2BBB;qq2bbb@example.org\r\n"));
    const int32_t text = lb::AktLabel->TextNr;

    // The logging program writes the table anew; "Zwei" reads it again and keeps its numbers.
    ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(f.nachher, qsos)));
    onModal = [](QDialog &d) { return qobject_cast<Tauswahlqso *>(&d) != nullptr ? 1 : -1; };
    menu("MenueDatenauswahl");
    onModal = nullptr;
    ASSERT_EQ(lb::AktLabel->Logbuch.Spalten[0].Name.str(), "CALL");
    ersteInDruckliste(n);
    // As the previous version left its settings: the rows' source named, their columns not, so
    // that "Neu" is numbered in the file's order. Whose fields the rows hold cannot be told: the
    // QSOs chosen under "Zwei" go with "Neu"'s read, and that is said, also where both lay the
    // rows out in the same widths.
    ASSERT_TRUE(controls::WriteRegString(lb::QuivelRegKey, "ZeilenSpalten", ""));
    const std::size_t ab = texts.size();
    ASSERT_NO_FATAL_FAILURE(leseWieder(UmbauWeg::Assistent, datei));
    ASSERT_EQ(lb::AktLabel->Name.str(), "Neu");
    EXPECT_EQ(datenauswahlMeldungen(ab),
              std::vector<std::string>{lb::DatenauswahlNichtZuzuordnen("Neu", n)});
    const auto call = static_cast<std::size_t>(f.spalten[0] - 1);
    ASSERT_EQ(lb::AktLabel->Logbuch.Spalten[call].Name.str(), "CALL");
    ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern({{f.spalten[0], 3, 2, 60, 7},
                                                                {f.spalten[1], 3, 8, 60, 13},
                                                                {f.spalten[2], 3, 14, 60, 19},
                                                                {f.spalten[3], 3, 20, 60, 25}}));
    window->FillLabelListe(false);
    ASSERT_NO_FATAL_FAILURE(waehle("Neu"));
    ersteInDruckliste(n);
    ASSERT_EQ(window->qsoliste->count(), n);

    wechsle({"Zwei", "Neu", "Zwei", "Neu"}, "switched");
    ASSERT_NO_FATAL_FAILURE(waehle("Zwei"));
    EXPECT_EQ(lb::AktLabel->Logbuch.Spalten[call].Name.str(), "CALL");
    EXPECT_EQ(lb::AktLabel->EMailFeld, f.nachher[1].name == "NAME" ? 2 : 4);
    EXPECT_EQ(output::LiesLabelNotiz(), f.text);
    // The text as it was stays for the labels that were copied with it.
    EXPECT_NE(int32_t{lb::AktLabel->TextNr}, text);
    mailsVonZwei("switched");
    quit();
    start();
    wechsle({"Zwei", "Neu", "Zwei"}, "next start");
    mailsVonZwei("next start");
    quit();
  }
}

// ---- Designs over several records ----------------------------------------------------------

enum class DesignWeg { Editor, Wechsel };

struct GrossFall {
  DesignWeg weg;
  int saetze; // records the design fills
  // The part of the kills this test takes: the longest roads are shared out among a few tests.
  Teil teil = {};
};

// Labels whose design fills one, two or three records.
class GrossesDesign : public DbaseTabellenProgramm {
protected:
  // A design of `saetze` records on the current label, saved as the editor saves it: the
  // placeholders of the call, the time, the QTH and the RST (columns 1, 3, 4, 5 of umbauFelder)
  // one under the other, and between them rectangles of about 40 kB each (130 print conditions
  // "CALL is empty" in NichtDruckenWenn, which never hold), so that the time, the QTH and the RST
  // stand in continuation records: two records hold call | rectangle, rectangle | time, QTH, RST;
  // three hold call | rectangle, rectangle | time, rectangle | QTH, RST.
  static void gestalte(int saetze) {
    ASSERT_NO_FATAL_FAILURE(
        test::GestalteLabelMitPlatzhaltern({{1, 3, 2, 60, 7},
                                            {3, 3, 8, 60, 13, {}, saetze >= 2 ? 2 : 1},
                                            {4, 3, 14, 60, 19, {}, saetze >= 3 ? 1 : 0},
                                            {5, 3, 20, 60, 25}}));
  }

  // The stored design of the label of group "T" and that name as the program opens it onto a
  // panel: each element's letter, a placeholder's column and an element's print conditions; "!"
  // and where, when it cannot be read whole. The label file's current record and AktLabel stay.
  static std::vector<std::string> design(const std::string &name) {
    rs::TIFDFile *f = lb::Dateien.QVLABELS.F;
    rs::TIFDPosRec pos;
    f->GetPosition(1, pos);
    const auto gemerkt = std::make_unique<lb::TLabelRec>();
    std::memcpy(static_cast<void *>(gemerkt.get()), lb::AktLabel, sizeof(lb::TLabelRec));
    std::vector<std::string> out;
    f->SearchRecord(1, lb::MakeLabelKey("T", name, 0));
    if (rs::IfdErrorClass != 0)
      out.push_back("! no main record");
    controls::TGetLabelPanel panel;
    panel.Factor = 4;
    panel.resize(600, 400);
    std::string ort;
    if (out.empty() && !editor::LoadLabel(&panel, &ort))
      out.push_back("! " + ort);
    for (QWidget *c : platform::Controls(&panel))
      if (shapes::TQxElement *e = shapes::AsElement(c)) {
        auto *p = dynamic_cast<shapekinds::TQxPlatzhalter *>(e);
        std::string s = p != nullptr ? "H" + std::to_string(p->FeldIndex)
                                     : std::string(c->metaObject()->className());
        for (const lb::TBedingungRec &b : e->NichtDruckenWenn)
          s += " " + std::to_string(b.Feld + 1);
        out.push_back(s);
      }
    f->GotoPosition(pos, 0);
    std::memcpy(static_cast<void *>(lb::AktLabel), gemerkt.get(), sizeof(lb::TLabelRec));
    return out;
  }
};

class GrossesDesignKill : public GrossesDesign, public ::testing::WithParamInterface<GrossFall> {
protected:
  // The editor's save: "Bearbeiten (Maskeneditor)" on the current label, the placeholder list's
  // "Name" dragged onto the lower part of the label, "Speichern".
  void imEditorGespeichert() {
    onModal = [](QDialog &d) {
      auto *ed = dynamic_cast<editor::TMaskenEditorqv4 *>(&d);
      if (ed == nullptr)
        return -1;
      ed->PlatzhToolB->click();
      QListWidget *liste = ed->PlatzhalterListe;
      for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->text() == QStringLiteral("Name"))
          liste->setCurrentRow(i);
      ed->PlatzhalterListeEndDrag(ed->LabelBlatt, 20, ed->LabelBlatt->height() * 3 / 4);
      ed->mmSpeichern->trigger();
      return 2;
    };
    menu("MenueLabelLabelBearbeiten");
    onModal = nullptr;
  }

  // The road that stores the design, after the start: the editor's save on "Gross", or the
  // switch to "Zwei", which brings it to the rows "Neu" numbered (the start makes "Zwei", the
  // label the print list was chosen for, current and switches already).
  void weg() {
    if (GetParam().weg == DesignWeg::Editor)
      imEditorGespeichert();
    else
      ASSERT_NO_FATAL_FAILURE(waehle("Zwei"));
  }
};

// A label whose design fills one, two or three records (its time, QTH and RST placeholders in the
// continuation records), stored on two roads: the editor's save (a placeholder added) and the
// first switch to it after another label on its table numbered the rows apart (see
// TwoLabelsNumberedApartAgreeAfterTheFirstSwitch; the next start makes it current), which
// renumbers its placeholders and print conditions. Killed after writes of the label file the save
// makes (a spread, see below) and once after its end,
// each followed by two starts: the label opens with every element of the old design or of the
// new one, nothing said, and chosen it prints every placeholder's value for each QSO of the print
// list, those of the continuation records included, and the name too where the new design of
// the editor's save stands.
TEST_P(GrossesDesignKill, ADesignOfAnySizeIsOldOrNewWholeAfterAKillAndPrintsEveryPlaceholder) {
  const GrossFall fall = GetParam();
  const bool editor = fall.weg == DesignWeg::Editor;
  const std::string label = editor ? "Gross" : "Zwei";
  const std::vector<Werte> &qsos = umbauQsos();
  const int n = static_cast<int>(qsos.size());
  start();
  const std::string datei = tmp.file("T.dbf");
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(umbauFelder(), qsos)));
  ASSERT_NO_FATAL_FAILURE(legeLabelAn(label, datei));
  ASSERT_NO_FATAL_FAILURE(gestalte(fall.saetze));
  if (editor) {
    ersteInDruckliste(n);
  } else {
    // The logging program writes the table anew, "Zwei" reads it again keeping its numbers, and
    // "Neu", made on it in the assistant, numbers the rows in the file's order.
    ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(umbauEingefuegt(), qsos)));
    onModal = [](QDialog &d) { return qobject_cast<Tauswahlqso *>(&d) != nullptr ? 1 : -1; };
    menu("MenueDatenauswahl");
    onModal = nullptr;
    ersteInDruckliste(n);
    // As the previous version left its settings: the rows' source named, their columns not.
    ASSERT_TRUE(controls::WriteRegString(lb::QuivelRegKey, "ZeilenSpalten", ""));
    ASSERT_NO_FATAL_FAILURE(leseWieder(UmbauWeg::Assistent, datei));
    ASSERT_EQ(lb::AktLabel->Name.str(), "Neu");
    ASSERT_EQ(lb::AktLabel->Logbuch.Spalten[1].Name.str(), "CALL");
    ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern({{2, 3, 2, 60, 7}}));
    window->FillLabelListe(false);
    ASSERT_NO_FATAL_FAILURE(waehle("Neu"));
    ersteInDruckliste(n);
  }
  const std::vector<std::string> alt = design(label);
  {
    // The design fills the records it was made for.
    int saetze = 0;
    rs::TIFDFile *f = lb::Dateien.QVLABELS.F;
    for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
      saetze += lb::AktLabel->Name.str() == label ? 1 : 0;
    ASSERT_EQ(saetze, fall.saetze);
  }
  const std::string stand = halteStandFest();
  const std::string zahl = tmp.file("schritte");

  // The writes of the road, counted without a kill, and the design it stores.
  ASSERT_NO_FATAL_FAILURE(ImKind([&] {
    int schritte = 0;
    // The seam is the only way to count the writes of the save.
    lb::designSaveHooks().schritt = [&schritte] { ++schritte; };
    start();
    weg();
    (void)test::writeFileBytes(zahl, std::to_string(schritte));
    ::kill(::getpid(), SIGKILL);
  }));
  const int schritte = std::atoi(test::readFileBytes(zahl).c_str());
  ASSERT_GE(schritte, fall.saetze == 1 ? 1 : 4 * (fall.saetze - 1) + 2);
  start();
  const std::vector<std::string> neu = design(label);
  quit();
  ASSERT_NE(neu, alt);
  ASSERT_EQ(neu.size(), alt.size() + (editor ? 1 : 0));

  bool altGesehen = false, neuGesehen = false;
  const auto pruefe = [&](const std::string &wann) {
    const std::size_t ab = texts.size();
    const std::vector<std::string> d = design(label);
    EXPECT_TRUE(d == alt || d == neu) << wann << ": " << ::testing::PrintToString(d);
    altGesehen = altGesehen || d == alt;
    neuGesehen = neuGesehen || d == neu;
    ASSERT_NO_FATAL_FAILURE(waehle(label));
    EXPECT_EQ(window->qsoliste->count(), n) << wann;
    const std::string pdf = druckeNachPdf().toStdString();
    for (const Werte &q : qsos) {
      std::vector<std::string> werte = {
          q.at("CALL"), q.at("TIME_ON").substr(0, 2) + ":" + q.at("TIME_ON").substr(2), q.at("QTH"),
          q.at("RST")};
      if (editor && d == neu) {
        std::string name = q.at("NAME");
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        werte.push_back(name);
      }
      for (const std::string &w : werte)
        EXPECT_NE(pdf.find(w), std::string::npos) << wann << ": " << w << " in " << pdf;
    }
    // Nothing is said but where the PDF went.
    for (std::size_t t = ab; t < texts.size(); ++t)
      EXPECT_TRUE(texts[t].starts_with("Der Ausdruck steht in der Datei"))
          << wann << ": " << texts[t];
  };
  // A kill after every write takes minutes under load: the kills sampled are the first write,
  // every write around the switch (the continuations staged, the main record switched, the first
  // old record removed), the main record's last store, the last write and the end.
  const int umschalten = fall.saetze;
  std::set<int> stiche = {1, schritte, schritte + 1};
  for (int k = umschalten - 1; k <= umschalten + 1; ++k)
    stiche.insert(k);
  stiche.insert(4 * (fall.saetze - 1) + 1);
  std::erase_if(stiche, [schritte](int schritt) { return schritt < 1 || schritt > schritte + 1; });
  for (const int schritt : fall.teil.zeilen(std::vector<int>(stiche.begin(), stiche.end()))) {
    SCOPED_TRACE("killed after write " + std::to_string(schritt) + " of " +
                 std::to_string(schritte));
    zurueckZum(stand);
    ASSERT_NO_FATAL_FAILURE(ImKind(
        [&] {
          int k = 0;
          // The seam is the only way to stop the process between two writes of the save.
          lb::designSaveHooks().schritt = [&k, schritt] {
            if (++k == schritt)
              ::kill(::getpid(), SIGKILL);
          };
          start();
          weg();
          ::kill(::getpid(), SIGKILL);
        },
        nullptr, [&] { zurueckZum(stand); }));
    start();
    ASSERT_NO_FATAL_FAILURE(pruefe("first start"));
    quit();
    start();
    ASSERT_NO_FATAL_FAILURE(pruefe("second start"));
    quit();
  }
  // The end of the road is the last part's; the first write the first part's.
  if (fall.teil.letzter()) {
    EXPECT_TRUE(neuGesehen);
  }
  // The start brings "Zwei" to the rows at once: what a kill left shows on the editor's
  // road. A design of one record is switched in its one write: no part sees the old one.
  if (editor && (fall.teil.teil == 1 || fall.saetze == 1)) {
    EXPECT_EQ(altGesehen, fall.saetze > 1) << "a kill before the switch leaves the old design";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Saetze, GrossesDesignKill,
    ::testing::Values(
        GrossFall{DesignWeg::Editor, 1}, GrossFall{DesignWeg::Editor, 2, {1, 3}},
        GrossFall{DesignWeg::Editor, 2, {2, 3}}, GrossFall{DesignWeg::Editor, 2, {3, 3}},
        GrossFall{DesignWeg::Editor, 3, {1, 3}}, GrossFall{DesignWeg::Editor, 3, {2, 3}},
        GrossFall{DesignWeg::Editor, 3, {3, 3}}, GrossFall{DesignWeg::Wechsel, 1},
        GrossFall{DesignWeg::Wechsel, 2, {1, 2}}, GrossFall{DesignWeg::Wechsel, 2, {2, 2}},
        GrossFall{DesignWeg::Wechsel, 3, {1, 2}}, GrossFall{DesignWeg::Wechsel, 3, {2, 2}}),
    [](const auto &wert) {
      const GrossFall &f = wert.param;
      return std::string(f.weg == DesignWeg::Editor ? "Editor" : "Wechsel") +
             std::to_string(f.saetze) + (f.teil.teile > 1 ? "_" + f.teil.name() : "");
    });

struct ManagerFall {
  ManagerWeg weg;
  int saetze; // records the design fills
  // Killed after a sample of the writes only (the first, two in the middle, the end): the road
  // writes as "Kopieren" does, which is killed after each.
  bool stichprobe = false;
  // The part of the kills this test takes: the longest roads are shared out among a few tests.
  Teil teil = {};
};

// Each road and size once, the longest in a few parts.
std::vector<ManagerFall> managerFaelle() {
  std::vector<ManagerFall> out;
  for (const auto &[fall, teile] :
       std::vector<std::pair<ManagerFall, int>>{{{ManagerWeg::Umbenennen, 1}, 1},
                                                {{ManagerWeg::Umbenennen, 2}, 2},
                                                {{ManagerWeg::Umbenennen, 3}, 3},
                                                {{ManagerWeg::Kopieren, 1}, 3},
                                                {{ManagerWeg::Kopieren, 2}, 4},
                                                {{ManagerWeg::Kopieren, 3}, 5},
                                                {{ManagerWeg::AlsNeues, 2, true}, 2}})
    for (int t = 1; t <= teile; ++t) {
      out.push_back(fall);
      out.back().teil = {t, teile};
    }
  return out;
}

class GrossesLabelImManager : public GrossesDesign,
                              public ::testing::WithParamInterface<ManagerFall> {
protected:
  // The name the road gives the label.
  static std::string neuerName() {
    return GetParam().weg == ManagerWeg::Kopieren ? "Kopie" : "Neu";
  }

  void weg() { imLabelManagerNeuerName("T", "Gross", neuerName(), GetParam().weg); }

  // The numbers of the notes and e-mail text records.
  static std::set<int32_t> textNummern() {
    std::set<int32_t> out;
    if (!lb::OpenQVLABELN())
      return out;
    rs::TIFDFile *f = lb::Dateien.QVLABELN.F;
    for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
      out.insert(lb::Dateien.QVLABELN.rec<lb::TLabelNotizRec>()->Nummer);
    lb::CloseQVLABELN();
    return out;
  }

  // What the label file and the text file hold that no label is whole without or that belongs
  // to no label: a record of a write not finished (a staged record, a main record marked), a
  // continuation whose main record is not there, a text marked as that of a label not finished,
  // and a text that no label names and that was not there in `vorher`. The label file's current
  // record and AktLabel stay.
  static std::vector<std::string> reste(const std::set<int32_t> &vorher) {
    rs::TIFDFile *f = lb::Dateien.QVLABELS.F;
    rs::TIFDPosRec pos;
    f->GetPosition(1, pos);
    const auto gemerkt = std::make_unique<lb::TLabelRec>();
    std::memcpy(static_cast<void *>(gemerkt.get()), lb::AktLabel, sizeof(lb::TLabelRec));
    std::vector<std::string> out;
    std::set<std::string> haupt;
    std::set<int32_t> genannt;
    for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1)) {
      const lb::TLabelRec &r = *lb::AktLabel;
      const int32_t folge = r.Folge;
      const std::string was = r.Name.str() + "/" + std::to_string(folge);
      if (r.Folge < 0)
        out.push_back("staged " + was);
      else if (r.Folge == 0 && r.StagedChain != 0)
        out.push_back("marked " + was);
      else if (r.Folge > 0 && haupt.count(r.Gruppe.str() + "/" + r.Name.str()) == 0)
        out.push_back("orphan " + was);
      if (r.Folge == 0) {
        haupt.insert(r.Gruppe.str() + "/" + r.Name.str());
        genannt.insert(int32_t{r.TextNr});
      }
    }
    if (lb::OpenQVLABELN()) {
      lb::DateiEintrag &n = lb::Dateien.QVLABELN;
      n.F->SetVarReadLength(static_cast<uint16_t>(sizeof(lb::TLabelNotizRec)));
      for (n.F->FirstRecord(1); rs::IfdErrorClass == 0; n.F->NextRecord(1)) {
        const auto *t = n.rec<lb::TLabelNotizRec>();
        const int32_t nr = t->Nummer;
        if (std::string(t->PendingFor, sizeof t->PendingFor) != std::string(30, '\0'))
          out.push_back("marked text " + std::to_string(nr));
        if (genannt.count(nr) == 0 && vorher.count(nr) == 0)
          out.push_back("unnamed text " + std::to_string(nr));
      }
      lb::CloseQVLABELN();
    }
    f->GotoPosition(pos, 0);
    std::memcpy(static_cast<void *>(lb::AktLabel), gemerkt.get(), sizeof(lb::TLabelRec));
    return out;
  }
};

// A label whose design fills one, two or three records (its time, QTH and RST placeholders in
// the continuation records), current and with notes, renamed, saved as a new label or copied in
// the label list manager. Killed after every write of the road (a sample of them where marked)
// and once after its end, each followed by two starts: the label list holds the label under its
// old name or its new one (renamed), or the label and perhaps its copy (saved anew, copied),
// nothing else of the road is left in the files, and each label there opens with every element
// of the design and, chosen, prints every placeholder's value for each QSO of the print list,
// those of the continuation records included. A label listed is current (the renamed one, which
// the settings named by its old name, under whichever name it has); a copy has notes of its own
// with the label's text, the label keeps its own.
TEST_P(GrossesLabelImManager, ARenameOrCopyOfAnySizeIsOldOrNewWholeAfterAKill) {
  const ManagerFall fall = GetParam();
  const bool umbenennen = fall.weg == ManagerWeg::Umbenennen;
  const std::string neu = neuerName();
  const std::vector<Werte> &qsos = umbauQsos();
  const int n = static_cast<int>(qsos.size());
  start();
  const std::string datei = tmp.file("T.dbf");
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(umbauFelder(), qsos)));
  ASSERT_NO_FATAL_FAILURE(legeLabelAn("Gross", datei));
  ASSERT_NO_FATAL_FAILURE(gestalte(fall.saetze));
  ASSERT_TRUE(output::SpeichereLabelNotiz("Notiz von Gross"));
  const int32_t textNr = lb::AktLabel->TextNr;
  ASSERT_GT(textNr, 0);
  ersteInDruckliste(n);
  // Chosen in the list: the label the settings name as current.
  window->FillLabelListe(false);
  ASSERT_NO_FATAL_FAILURE(waehle("Gross"));
  const std::vector<std::string> alt = design("Gross");
  {
    // The design fills the records it was made for.
    int saetze = 0;
    rs::TIFDFile *f = lb::Dateien.QVLABELS.F;
    for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1))
      saetze += lb::AktLabel->Name.str() == "Gross" ? 1 : 0;
    ASSERT_EQ(saetze, fall.saetze);
  }
  const std::set<int32_t> texte = textNummern();
  const std::string stand = halteStandFest();
  const std::string zahl = tmp.file("schritte");

  // The writes of the road, counted without a kill.
  ASSERT_NO_FATAL_FAILURE(ImKind([&] {
    int schritte = 0;
    // The seam is the only way to count the writes of the road.
    lb::designSaveHooks().schritt = [&schritte] { ++schritte; };
    start();
    weg();
    (void)test::writeFileBytes(zahl, std::to_string(schritte));
    ::kill(::getpid(), SIGKILL);
  }));
  const int schritte = std::atoi(test::readFileBytes(zahl).c_str());
  ASSERT_GE(schritte, 1);

  bool altGesehen = false, neuGesehen = false;
  const auto pruefe = [&](const std::string &wann) {
    // The current label, as the start made it: the label the settings named (chosen last).
    const std::string aktuell = lb::AktLabel->Name.str();
    const std::size_t ab = texts.size();
    const std::vector<std::string> namen = labelNames();
    const auto zahlDer = [&namen](const std::string &name) {
      return std::count_if(namen.begin(), namen.end(),
                           [&name](const std::string &z) { return z.starts_with(name + " ["); });
    };
    const auto gross = zahlDer("Gross"), neues = zahlDer(neu);
    EXPECT_LE(gross, 1) << wann;
    EXPECT_LE(neues, 1) << wann;
    if (umbenennen)
      EXPECT_EQ(gross + neues, 1) << wann << ": " << ::testing::PrintToString(namen);
    else
      EXPECT_EQ(gross, 1) << wann << ": " << ::testing::PrintToString(namen);
    altGesehen = altGesehen || (umbenennen ? gross == 1 : neues == 0);
    neuGesehen = neuGesehen || neues == 1;
    // A label listed (renamed: the one label, whichever name it has).
    EXPECT_TRUE((aktuell == "Gross" && gross == 1) || (aktuell == neu && neues == 1))
        << wann << ": " << aktuell;
    EXPECT_EQ(reste(texte), std::vector<std::string>{}) << wann;
    for (const std::string &label : {std::string("Gross"), neu}) {
      if (zahlDer(label) != 1)
        continue;
      SCOPED_TRACE(wann + ", " + label);
      EXPECT_EQ(design(label), alt);
      ASSERT_NO_FATAL_FAILURE(waehle(label));
      EXPECT_EQ(window->qsoliste->count(), n);
      // Its notes: the label's own record, a copy's a record of its own with the same text.
      const bool kopie = label == neu && !umbenennen;
      EXPECT_EQ(lb::AktLabel->TextNr == textNr, !kopie);
      EXPECT_EQ(output::LiesLabelNotiz(), "Notiz von Gross");
      const std::string pdf = druckeNachPdf("_" + label).toStdString();
      for (const Werte &q : qsos)
        for (const std::string &w :
             {q.at("CALL"), q.at("TIME_ON").substr(0, 2) + ":" + q.at("TIME_ON").substr(2),
              q.at("QTH"), q.at("RST")})
          EXPECT_NE(pdf.find(w), std::string::npos) << w << " in " << pdf;
    }
    // Nothing is said but where the PDF went.
    for (std::size_t t = ab; t < texts.size(); ++t)
      EXPECT_TRUE(texts[t].starts_with("Der Ausdruck steht in der Datei"))
          << wann << ": " << texts[t];
  };
  std::set<int> stiche;
  for (int schritt = 1; schritt <= schritte + 1; ++schritt)
    if (!fall.stichprobe || schritt == 1 || schritt == schritte / 2 ||
        schritt == schritte / 2 + 1 || schritt == schritte + 1)
      stiche.insert(schritt);
  for (const int schritt : fall.teil.zeilen(std::vector<int>(stiche.begin(), stiche.end()))) {
    SCOPED_TRACE("killed after write " + std::to_string(schritt) + " of " +
                 std::to_string(schritte));
    zurueckZum(stand);
    ASSERT_NO_FATAL_FAILURE(ImKind(
        [&] {
          int k = 0;
          // The seam is the only way to stop the process between two writes of the road.
          lb::designSaveHooks().schritt = [&k, schritt] {
            if (++k == schritt)
              ::kill(::getpid(), SIGKILL);
          };
          start();
          weg();
          ::kill(::getpid(), SIGKILL);
        },
        nullptr, [&] { zurueckZum(stand); }));
    start();
    ASSERT_NO_FATAL_FAILURE(pruefe("first start"));
    quit();
    start();
    ASSERT_NO_FATAL_FAILURE(pruefe("second start"));
    quit();
  }
  // A label moved in one write has no kill before its switch. The first kills are the first
  // part's, the end of the road the last part's.
  if (schritte > 1 && fall.teil.teil == 1) {
    EXPECT_TRUE(altGesehen) << "a kill before the switch leaves the label as it was";
  }
  if (fall.teil.letzter()) {
    EXPECT_TRUE(neuGesehen);
  }
}

INSTANTIATE_TEST_SUITE_P(Saetze, GrossesLabelImManager, ::testing::ValuesIn(managerFaelle()),
                         [](const auto &wert) {
                           const ManagerFall &f = wert.param;
                           return std::string(f.weg == ManagerWeg::Umbenennen ? "Umbenennen"
                                              : f.weg == ManagerWeg::Kopieren ? "Kopieren"
                                                                              : "AlsNeues") +
                                  std::to_string(f.saetze) +
                                  (f.teil.teile > 1 ? "_" + f.teil.name() : "");
                         });

// The roads that leave the label list with no label chosen: the list manager's "Löschen" of the
// last label in key order and its "Neu" left without a name, each closed with "Schließen", and
// the label assistant cancelled or closed on its first page.
enum class OhneWahlWeg { Loeschen, NeuOhneName, AssistentAbgebrochen, AssistentGeschlossen };

class LabelSaetze : public GrossesDesign {
protected:
  // Every record of the stored label of group "T" and that name in key order, each by its
  // sequence number, its length and a fingerprint of the bytes its length holds (its name,
  // group, logbook description, print settings and design). The label file's current record and
  // AktLabel stay.
  static std::vector<std::string> saetze(const std::string &name) {
    rs::TIFDFile *f = lb::Dateien.QVLABELS.F;
    rs::TIFDPosRec pos;
    f->GetPosition(1, pos);
    const auto gemerkt = std::make_unique<lb::TLabelRec>();
    std::memcpy(static_cast<void *>(gemerkt.get()), lb::AktLabel, sizeof(lb::TLabelRec));
    const std::string teil = lb::MakeLabelKey("T", name, 0).substr(0, 30);
    std::vector<std::string> out;
    for (f->FindRecord(1, lb::MakeLabelKey("T", name, std::numeric_limits<int32_t>::min()));
         rs::IfdErrorClass == 0 &&
         lb::MakeLabelKey(lb::AktLabel->Gruppe.view(), lb::AktLabel->Name.view(), 0)
                 .substr(0, 30) == teil;
         f->NextRecord(1)) {
      const int32_t stream = lb::AktLabel->StreamLaenge;
      const int32_t folge = lb::AktLabel->Folge;
      const std::size_t laenge =
          lb::LabelRecFixedSize + static_cast<std::size_t>(std::clamp<int32_t>(
                                      stream, 0, static_cast<int32_t>(lb::MaxShapeStream)));
      out.push_back(std::to_string(folge) + ": " + std::to_string(laenge) + " bytes, " +
                    std::to_string(lb::Fnv1a64(
                        std::string_view(reinterpret_cast<const char *>(lb::AktLabel), laenge))));
    }
    rs::IfdErrorClass = 0;
    f->GotoPosition(pos, 0);
    std::memcpy(static_cast<void *>(lb::AktLabel), gemerkt.get(), sizeof(lb::TLabelRec));
    return out;
  }

  // Every record of the label file in key order, as saetze writes them, each after its group
  // and name. The label file's current record and AktLabel stay.
  static std::vector<std::string> alleSaetze() {
    rs::TIFDFile *f = lb::Dateien.QVLABELS.F;
    rs::TIFDPosRec pos;
    f->GetPosition(1, pos);
    const auto gemerkt = std::make_unique<lb::TLabelRec>();
    std::memcpy(static_cast<void *>(gemerkt.get()), lb::AktLabel, sizeof(lb::TLabelRec));
    std::vector<std::string> out;
    for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1)) {
      const int32_t stream = lb::AktLabel->StreamLaenge;
      const int32_t folge = lb::AktLabel->Folge;
      const std::size_t laenge =
          lb::LabelRecFixedSize + static_cast<std::size_t>(std::clamp<int32_t>(
                                      stream, 0, static_cast<int32_t>(lb::MaxShapeStream)));
      out.push_back(lb::AktLabel->Gruppe.str() + "/" + lb::AktLabel->Name.str() + "/" +
                    std::to_string(folge) + ": " + std::to_string(laenge) + " bytes, " +
                    std::to_string(lb::Fnv1a64(
                        std::string_view(reinterpret_cast<const char *>(lb::AktLabel), laenge))));
    }
    rs::IfdErrorClass = 0;
    f->GotoPosition(pos, 0);
    std::memcpy(static_cast<void *>(lb::AktLabel), gemerkt.get(), sizeof(lb::TLabelRec));
    return out;
  }

  // Two labels "Eins" and "Zwei" on the table `datei` of the rewrite tests' QSOs, both of them
  // in the print list of "Zwei", which is current.
  void einsUndZwei(const std::string &datei) {
    ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(umbauFelder(), umbauQsos())));
    ASSERT_NO_FATAL_FAILURE(legeLabelAn("Eins", datei));
    ASSERT_NO_FATAL_FAILURE(legeLabelAn("Zwei", datei));
    ersteInDruckliste(static_cast<int>(umbauQsos().size()));
    ASSERT_EQ(lb::AktLabel->Name.str(), "Zwei");
    ASSERT_EQ(window->qsoliste->count(), static_cast<int>(umbauQsos().size()));
  }
};

class OhneLabelwahl : public LabelSaetze, public ::testing::WithParamInterface<OhneWahlWeg> {
protected:
  // The road, from the main window with "Zwei" current.
  void weg() {
    switch (GetParam()) {
    case OhneWahlWeg::Loeschen:
      labelListe(
          [](output::TAuswahlLabel &m) {
            output::SelectLabelNode("T", "Zwei", m.Labels);
            ASSERT_EQ(lb::AktLabel->Name.str(), "Zwei");
            m.btnLoeschen->click();
            // No label follows the one deleted: none is chosen.
            EXPECT_EQ(rs::TrimStr(lb::AktLabel->Name.view()), "");
          },
          [](QDialog &) { return -1; });
      break;
    case OhneWahlWeg::NeuOhneName:
      labelListe([](output::TAuswahlLabel &m) { m.btnNeu->click(); }, [](QDialog &) { return -1; });
      break;
    case OhneWahlWeg::AssistentAbgebrochen:
    case OhneWahlWeg::AssistentGeschlossen:
      onModal = [this](QDialog &d) {
        if (const int r = nachText(d); r >= 0)
          return r;
        auto *s = dynamic_cast<output::TLabelAssi1 *>(&d);
        if (s == nullptr)
          return -1;
        if (GetParam() == OhneWahlWeg::AssistentAbgebrochen)
          s->btnabbruchjq4->Click();
        else
          s->reject();
        return s->ModalResult();
      };
      menu("MenueLabelLabelNeu");
      onModal = nullptr;
      break;
    }
  }
};

// Two labels "Eins" and "Zwei" on one dBase table, "Zwei" (the last in key order) current and
// both QSOs of the table in the print list; the road leaves the label list with no label chosen.
// Whatever answer the question "Datenauswahl löschen?" would get, it is not asked and nothing
// is said; at each of the next two starts every label the user did not touch is listed with
// every record byte for byte as before, no nameless label is listed, and each of them, chosen,
// opens with its whole design, lists both QSOs and prints every placeholder's value of each.
TEST_P(OhneLabelwahl, LeavingTheLabelListWithNoLabelChosenKeepsEveryLabelWhole) {
  const std::vector<Werte> &qsos = umbauQsos();
  const int n = static_cast<int>(qsos.size());
  const std::string datei = tmp.file("T.dbf");
  start();
  ASSERT_NO_FATAL_FAILURE(einsUndZwei(datei));
  const std::string stand = halteStandFest();

  const std::vector<std::string> unberuehrt = GetParam() == OhneWahlWeg::Loeschen
                                                  ? std::vector<std::string>{"Eins"}
                                                  : std::vector<std::string>{"Eins", "Zwei"};
  for (const bool ja : {true, false}) {
    SCOPED_TRACE(ja ? "Ja" : "Nein");
    zurueckZum(stand);
    start();
    ASSERT_EQ(lb::AktLabel->Name.str(), "Zwei");
    ASSERT_EQ(window->qsoliste->count(), n);
    std::map<std::string, std::vector<std::string>> vorher, designVorher;
    for (const std::string &label : unberuehrt) {
      vorher[label] = saetze(label);
      designVorher[label] = design(label);
      ASSERT_FALSE(vorher[label].empty()) << label;
      ASSERT_EQ(std::count_if(designVorher[label].begin(), designVorher[label].end(),
                              [](const std::string &e) { return e.rfind('H', 0) == 0; }),
                5)
          << label << ": " << ::testing::PrintToString(designVorher[label]);
    }
    antworten = {{"Datenauswahl l\xF6schen?", ja}};
    texts.clear();
    ASSERT_NO_FATAL_FAILURE(weg());
    EXPECT_EQ(texts, std::vector<std::string>{}) << "left";
    EXPECT_EQ(rs::TrimStr(lb::AktLabel->Name.view()), "") << "left";
    for (const std::string &label : unberuehrt)
      EXPECT_EQ(saetze(label), vorher[label]) << label << " left";
    quit();

    for (const std::string wann : {"first start", "second start"}) {
      SCOPED_TRACE(wann);
      texts.clear();
      start();
      const std::vector<std::string> namen = labelNames();
      for (const std::string &name : namen)
        EXPECT_NE(name.rfind(" [", 0), 0u) << "a nameless label is listed: " << name;
      for (const std::string &label : unberuehrt) {
        SCOPED_TRACE(label);
        EXPECT_EQ(std::count_if(
                      namen.begin(), namen.end(),
                      [&label](const std::string &l) { return l.rfind(label + " [T]", 0) == 0; }),
                  1)
            << ::testing::PrintToString(namen);
        EXPECT_EQ(saetze(label), vorher[label]);
        EXPECT_EQ(design(label), designVorher[label]);
      }
      if (GetParam() == OhneWahlWeg::Loeschen) {
        EXPECT_EQ(saetze("Zwei"), std::vector<std::string>{}) << "deleted";
      }
      if (wann == std::string("second start"))
        for (const std::string &label : unberuehrt) {
          SCOPED_TRACE(label);
          ASSERT_NO_FATAL_FAILURE(waehle(label));
          EXPECT_EQ(window->qsoliste->count(), n);
          // Nothing said at the start and at the choice; the print says where its file is.
          EXPECT_EQ(texts, std::vector<std::string>{});
          druckeUndFinde(wann, qsos, "_ohnewahl",
                         [&label](const Werte &q) { return umbauWerte(label, q); });
          texts.clear();
        }
      EXPECT_EQ(texts, std::vector<std::string>{});
      quit();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Wege, OhneLabelwahl,
                         ::testing::Values(OhneWahlWeg::Loeschen, OhneWahlWeg::NeuOhneName,
                                           OhneWahlWeg::AssistentAbgebrochen,
                                           OhneWahlWeg::AssistentGeschlossen),
                         [](const auto &wert) {
                           switch (wert.param) {
                           case OhneWahlWeg::Loeschen:
                             return std::string("Loeschen");
                           case OhneWahlWeg::NeuOhneName:
                             return std::string("NeuOhneName");
                           case OhneWahlWeg::AssistentAbgebrochen:
                             return std::string("AssistentAbgebrochen");
                           case OhneWahlWeg::AssistentGeschlossen:
                             break;
                           }
                           return std::string("AssistentGeschlossen");
                         });

// The current label's main record deleted behind the main window's back and the label file
// moved to its first record, as a listing leaves it, while the buffer still holds the label; then
// a new sort order chosen, which stores the label: the store is refused and told, naming the
// label, and nothing is written: every other record of the label file stays byte for byte, no
// record of "Zwei" comes back and no nameless label is made, also at the next start.
TEST_F(LabelSaetze, AStoreOfALabelWhoseRecordIsGoneIsRefusedAndTold) {
  start();
  ASSERT_NO_FATAL_FAILURE(einsUndZwei(tmp.file("T.dbf")));
  std::vector<std::string> andere = alleSaetze();
  const std::vector<std::string> zwei = saetze("Zwei");
  ASSERT_EQ(zwei.size(), 1u);
  andere.erase(std::remove(andere.begin(), andere.end(), "T/Zwei/" + zwei.front()), andere.end());
  ASSERT_FALSE(andere.empty());
  {
    rs::TIFDFile *f = lb::Dateien.QVLABELS.F;
    const auto gemerkt = std::make_unique<lb::TLabelRec>();
    std::memcpy(static_cast<void *>(gemerkt.get()), lb::AktLabel, sizeof(lb::TLabelRec));
    f->SearchRecord(1, lb::MakeLabelKey("T", "Zwei", 0));
    ASSERT_EQ(rs::IfdErrorClass, 0);
    f->DeleteRecord(0);
    ASSERT_EQ(rs::IfdErrorClass, 0);
    f->FirstRecord(1);
    ASSERT_EQ(rs::IfdErrorClass, 0);
    std::memcpy(static_cast<void *>(lb::AktLabel), gemerkt.get(), sizeof(lb::TLabelRec));
  }
  ASSERT_EQ(alleSaetze(), andere);
  ASSERT_GT(window->eSortierung->count(), 1);
  texts.clear();
  const int sortierung = window->eSortierung->currentIndex() == 1 ? 2 : 1;
  window->eSortierung->setCurrentIndex(sortierung);
  emit window->eSortierung->activated(sortierung);
  EXPECT_EQ(texts, std::vector<std::string>{"Das Label \"Zwei\" [T] wurde nicht gespeichert: sein "
                                            "Datensatz wurde nicht gefunden."});
  EXPECT_EQ(alleSaetze(), andere);
  quit();
  texts.clear();
  start();
  EXPECT_EQ(texts, std::vector<std::string>{});
  const std::vector<std::string> namen = labelNames();
  for (const std::string &name : namen)
    EXPECT_NE(name.rfind(" [", 0), 0u) << "a nameless label is listed: " << name;
  EXPECT_EQ(std::count_if(namen.begin(), namen.end(),
                          [](const std::string &l) { return l.rfind("Zwei [", 0) == 0; }),
            0);
  EXPECT_EQ(alleSaetze(), andere);
  ASSERT_NO_FATAL_FAILURE(waehle("Eins"));
  EXPECT_EQ(window->qsoliste->count(), static_cast<int>(umbauQsos().size()));
  quit();
}

// A label made in the label assistant on another logbook, read from scratch through the import
// assistant, drops the QSOs chosen under the label current before: said once, naming the new
// label and their number, and not where none were chosen. One made on the text file the label
// before read keeps them.
TEST_F(DbaseTabellenProgramm, AReadFromScratchSaysOnceWhichChosenQsosItDropped) {
  start();
  const auto datenauswahl = [this](std::size_t ab) {
    std::vector<std::string> m;
    for (std::size_t i = ab; i < texts.size(); ++i)
      if (texts[i].starts_with("Die Datenauswahl"))
        m.push_back(texts[i]);
    return m;
  };
  const struct {
    const char *label;
    const char *datei; // the file read, of the label's name where none is named
    int waehlt;        // QSOs chosen after the read
    const char *sagt;  // the label named where the QSOs chosen before were dropped
  } faelle[] = {{"Eins", nullptr, 2, nullptr},
                {"Zwei", nullptr, 0, "Zwei"},
                {"Drei", nullptr, 2, nullptr},
                // The file another label read: its lines are the rows for every label, and the
                // QSOs chosen under "Drei" stay.
                {"Vier", "Drei", 0, nullptr}};
  int vorher = 0;
  for (const auto &f : faelle) {
    SCOPED_TRACE(f.label);
    const std::string datei = tmp.file(std::string(f.datei ? f.datei : f.label) + ".txt");
    ASSERT_TRUE(test::writeFileBytes(datei, "Call;Name;QTH\r\n"
                                            "QQ1AAA;Anna;Graz\r\n"
                                            "QQ2BBB;Bert;Linz\r\n"));
    // The file dialog cannot be answered offscreen: the hook names the file as a user would.
    controls::dialogHooks().chooseFile = [datei](QWidget *, const controls::FileRequest &,
                                                 std::string &chosen) {
      chosen = datei;
      return true;
    };
    const std::function<int(QDialog &)> seiten = textSeiten(TextArt::Semikolon);
    const std::size_t ab = texts.size();
    (void)assistent(
        f.label, false, [](output::TLabelAssi3 &s) { s.SpeedButton1->click(); },
        [&seiten](QDialog &d) {
          const int r = seiten(d);
          return r >= 0 ? r : fremdeTabelle(d);
        });
    onModal = nullptr;
    ASSERT_EQ(lb::AktLabel->Name.str(), f.label);
    ASSERT_EQ(lb::AktLabel->Logbuch.Datei.str(), datei);
    EXPECT_EQ(datenauswahl(ab),
              f.sagt == nullptr ? std::vector<std::string>{}
                                : std::vector<std::string>{DatenauswahlGeleert(f.sagt, vorher)});
    if (f.datei != nullptr) {
      window->FillLabelListe(false);
      ASSERT_NO_FATAL_FAILURE(waehle(f.label));
      EXPECT_EQ(window->qsoliste->count(), vorher);
    }
    if (f.waehlt > 0)
      ersteInDruckliste(f.waehlt);
    vorher = f.waehlt;
  }
  quit();
}

// The label list manager ("Label-Liste"): a new label of group "T" of that name ("Neu", its name
// typed, the sheet "Standard" / "3x8 70 x 37 mm", "Übernehmen") or the label of that name, then
// "Ändern" and "auswählen ..." open the label assistant's logbook page, on which `seite` clicks
// what the user clicks; `weitere` answers the windows it opens. "Datenauswahl löschen?" is
// answered "Nein". The manager closed, the main window lists its label.
void DbaseTabellenProgramm::imLabelManager(const std::string &label, bool neu,
                                           const std::function<void(output::TLabelAssi3 &)> &seite,
                                           const std::function<int(QDialog &)> &weitere) {
  onModal = [&](QDialog &d) -> int {
    if (auto *frage = dynamic_cast<controls::Tjaneinfrage *>(&d))
      return platform::fromQString(frage->Label2->Caption()) == "Datenauswahl l\xF6schen?" ? 7 : -1;
    if (auto *m = dynamic_cast<output::TAuswahlLabel *>(&d)) {
      if (neu) {
        m->btnNeu->click();
        m->eGruppe->selectAll();
        tippe(m->eGruppe, "T");
        tippe(m->eName, label);
        m->btnEtikette->click();
        m->btnUebernahme->click();
      } else {
        output::SelectLabelNode("T", label, m->Labels);
      }
      m->btnAendern->click();
      m->btnLBZuordnung->click();
      m->btnendejq4->Click();
      return m->ModalResult();
    }
    if (auto *s = dynamic_cast<output::TEtikettenWin *>(&d))
      return standardBlatt(*s);
    if (auto *s = dynamic_cast<output::TLabelAssi3 *>(&d)) {
      EXPECT_TRUE(s->Standalone());
      seite(*s);
      // Done: the page closed itself; else it stays, and the user leaves it.
      return s->result() == platform::mrOk ? platform::mrOk : platform::mrCancel;
    }
    return weitere ? weitere(d) : -1;
  };
  menu("MenueLabelLabelListe");
  onModal = nullptr;
}

void DbaseTabellenProgramm::zieheImEditor(const std::vector<std::string> &eintraege) {
  onModal = [&](QDialog &d) -> int {
    auto *ed = dynamic_cast<editor::TMaskenEditorqv4 *>(&d);
    if (ed == nullptr)
      return -1;
    ed->PlatzhToolB->click();
    if (ed->PlatzhalterListe->isHidden())
      ed->PlatzhToolB->click();
    QListWidget *l = ed->PlatzhalterListe;
    std::vector<std::string> liste;
    for (int i = 0; i < l->count(); ++i)
      liste.push_back(platform::fromQString(l->item(i)->text()));
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
      const auto e = std::find(liste.begin(), liste.end(), eintraege[i]);
      EXPECT_NE(e, liste.end()) << eintraege[i] << " in " << ::testing::PrintToString(liste);
      if (e == liste.end())
        continue;
      l->setCurrentRow(static_cast<int>(e - liste.begin()));
      ed->PlatzhalterListeEndDrag(ed->LabelBlatt, 20,
                                  ed->LabelBlatt->height() * static_cast<int>(i + 1) /
                                      static_cast<int>(eintraege.size() + 1));
    }
    ed->mmSpeichern->trigger();
    return 2;
  };
  menu("MenueLabelLabelBearbeiten");
  onModal = nullptr;
}

// "Zwei" on a dBase table with its QSOs chosen; a second label gets a table on the label list's
// logbook page ("Label-Liste", "Ändern", "auswählen ...", "Name und Verzeichnis der Logbuchdatei
// sind bekannt"): made there with "Neu", or a label without a logbook. The same table, as it was
// or after the logging program wrote it anew with QSL_CALL and OP_NAME inserted before CALL and
// NAME: "Zwei"'s chosen QSOs stay without a question, the second label lists them and prints
// their values by the placeholders dragged onto it (name and QTH), and each switch Zwei -> second
// -> Zwei -> second, also at the next start, keeps them, says nothing and reads nothing (the
// import file stays byte for byte). Another table: the chosen QSOs are dropped and that is said
// once, naming the second label and their number, and nothing where none were chosen.
TEST_F(DbaseTabellenProgramm, ALabelGivenTheTableOnTheLabelListsLogbookPageKeepsTheChosenQsos) {
  const std::vector<Werte> &qsos = umbauQsos();
  const int n = static_cast<int>(qsos.size());
  const std::string datei = tmp.file("T.dbf");
  const std::string andere = tmp.file("A.dbf");
  const std::vector<TypFeld> alt = umbauFelder();
  const std::vector<TypFeld> neu = umbauEingefuegt();
  const std::string zweites = "Zweites";
  // "Zwei" prints the call, the time, the QTH, the RST and the name, the second label the name
  // and the QTH.
  const Gedruckt gedruckt = [](const std::string &label, const Werte &q) {
    return label == "Zwei" ? umbauGedruckt(q) : q.at("NAME") + q.at("QTH");
  };

  start();
  ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(alt, qsos)));
  ASSERT_TRUE(test::writeFileBytes(andere, tabelleMit(alt, andereQsos())));
  ASSERT_NO_FATAL_FAILURE(legeLabelAn("Zwei", datei));
  ersteInDruckliste(n);
  ASSERT_EQ(window->qsoliste->count(), n);
  const std::string stand = halteStandFest();

  const struct {
    const char *was;
    bool neu;           // made with "Neu" in the manager, else a label without a logbook
    bool umgeschrieben; // the table written anew (fields inserted) before
    bool anderer;       // the page reads another table
    bool gewaehlt;      // "Zwei"'s QSOs chosen
  } faelle[] = {
      {"a new label, the table written anew", true, true, false, true},
      {"a label without a logbook, the table as it was", false, false, false, true},
      {"a new label on another table", true, false, true, true},
      {"a label without a logbook on another table, nothing chosen", false, false, true, false},
  };
  for (const auto &f : faelle) {
    SCOPED_TRACE(f.was);
    zurueckZum(stand);
    ASSERT_TRUE(test::writeFileBytes(datei, tabelleMit(f.umgeschrieben ? neu : alt, qsos)));
    start();
    ASSERT_EQ(lb::AktLabel->Name.str(), "Zwei");
    if (!f.gewaehlt) {
      // "Logbuchdaten aktualisieren?" no, "rechts leeren".
      answers = {false};
      ersteInDruckliste(0);
      ASSERT_EQ(window->qsoliste->count(), 0);
    }
    if (!f.neu) {
      // Made current, a label without a logbook asks whether the selection goes: "Nein".
      ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(zweites, 0, nullptr));
      answers = {false};
      window->FillLabelListe(false);
      ASSERT_NO_FATAL_FAILURE(waehle("Zwei"));
      ASSERT_EQ(window->qsoliste->count(), f.gewaehlt ? n : 0);
    }
    const std::size_t ab = texts.size();
    imLabelManager(
        zweites, f.neu, [](output::TLabelAssi3 &s) { s.SpeedButton1->click(); },
        dateiImDialog(f.anderer ? andere : datei));
    ASSERT_EQ(lb::AktLabel->Name.str(), zweites);
    ASSERT_EQ(lb::AktLabel->Logbuch.Datei.str(), f.anderer ? andere : datei);
    if (f.anderer) {
      // Dropped for another logbook: said once, and only where QSOs were chosen.
      EXPECT_EQ(datenauswahlMeldungen(ab, true),
                f.gewaehlt ? std::vector<std::string>{DatenauswahlGeleert(zweites, n)}
                           : std::vector<std::string>{});
      EXPECT_EQ(window->qsoliste->count(), 0);
      quit();
      continue;
    }
    EXPECT_EQ(datenauswahlMeldungen(ab, true), std::vector<std::string>{});
    EXPECT_EQ(window->qsoliste->count(), n);
    // Printed on the PDF printer with its own placeholders.
    lb::AktLabel->Druckername = platform::fromQString(platform::Printers::PdfPrinterName());
    lb::AktLabel->Einzel = 0;
    lb::StoreAktLabel();
    zieheImEditor({"Name", "Qth"});
    window->FillLabelListe(false);
    ASSERT_NO_FATAL_FAILURE(waehle(zweites));
    EXPECT_EQ(window->qsoliste->count(), n) << "made";
    EXPECT_EQ(datenauswahlMeldungen(ab, true), std::vector<std::string>{});
    drucktWerte("made", gedruckt);
    wechsle({"Zwei", zweites, "Zwei", zweites}, "switched", gedruckt);
    quit();
    start();
    wechsle({"Zwei", zweites}, "next start", gedruckt);
    quit();
  }
}

// "Zwei" and "Umbau" on one table with the rewrite tests' QSOs chosen, "Anders" on a table of its
// own; the table written anew by the logging program (BAND after CALL and NAME widened, or
// QSL_CALL and OP_NAME inserted before CALL and NAME) and read again by "Umbau" on
// "Datenauswahl", so that "Zwei"'s description is older than the rows. In the label list manager a
// label's logbook page offers the label's logbook, and "übernehmen" gives it that logbook again:
// "Zwei" is brought to the rows, its masks following, and keeps the chosen QSOs, which print as
// they were chosen, without a word and without a read (the import file stays byte for byte), also
// after a switch to "Umbau" and back, and the QSOs chosen anew print whole; so does a new label
// "Neu" that takes over "Umbau"'s logbook in the label assistant. "Anders", on another table,
// drops them and says so once, naming itself and their number, and says nothing where none were
// chosen.
TEST_F(DbaseTabellenProgramm, TakingOverALabelsLogbookBringsItToTheRowsOrSaysWhatItDropped) {
  // The rewrite tests' QSOs and one whose name only a widened NAME holds whole.
  const std::vector<Werte> qsos = [] {
    std::vector<Werte> q = umbauQsos();
    q.push_back({{"CALL", "QQ3CCC"},
                 {"NAME", "Bernhardine Kowalski"},
                 {"TIME_ON", "1130"},
                 {"QTH", "Ulm"},
                 {"RST", "569"},
                 {"BAND", "20m"}});
    return q;
  }();
  const int n = static_cast<int>(qsos.size());
  // The QSOs as a table of that layout holds them: each name cut to its NAME.
  const auto wieIn = [&qsos](const std::vector<TypFeld> &layout) {
    std::vector<Werte> w = qsos;
    for (Werte &q : w)
      for (const TypFeld &feld : layout)
        if (feld.name == "NAME")
          q["NAME"] = rs::TrimStr(q["NAME"].substr(0, feld.breite));
    return w;
  };
  const std::string t = tmp.file("T.dbf");
  const std::string a = tmp.file("A.dbf");
  start();
  ASSERT_NO_FATAL_FAILURE(legeAndersAn(a));
  const std::vector<TypFeld> alt = umbauFelder();
  ASSERT_TRUE(test::writeFileBytes(t, tabelleMit(alt, qsos)));
  for (const char *label : {"Zwei", "Umbau"}) {
    ASSERT_NO_FATAL_FAILURE(legeLabelAn(label, t));
    ersteInDruckliste(n);
  }
  const std::string stand = halteStandFest();

  const std::vector<TypFeld> layouts[] = {
      {{"CALL", 'C', 8},
       {"BAND", 'C', 4},
       {"NAME", 'C', 20},
       {"TIME_ON", 'C', 4},
       {"QTH", 'C', 8},
       {"RST", 'N', 3}},
      umbauEingefuegt(),
  };
  const struct {
    const char *label;
    bool gewaehlt; // QSOs chosen under "Umbau" after its read
  } faelle[] = {{"Zwei", true}, {"Anders", true}, {"Anders", false}, {"Neu", true}};
  for (const std::vector<TypFeld> &layout : layouts)
    for (const auto &f : faelle) {
      SCOPED_TRACE(std::string(f.label) + (f.gewaehlt ? "" : ", nothing chosen") + ", " +
                   layout[1].name + " second");
      zurueckZum(stand);
      ASSERT_TRUE(test::writeFileBytes(t, tabelleMit(layout, qsos)));
      start();
      ASSERT_NO_FATAL_FAILURE(leseWieder(UmbauWeg::Datenauswahl, t));
      ASSERT_EQ(window->qsoliste->count(), n);
      if (!f.gewaehlt) {
        // "Logbuchdaten aktualisieren?" no, "rechts leeren".
        answers = {false};
        ersteInDruckliste(0);
        ASSERT_EQ(window->qsoliste->count(), 0);
      }
      const std::string vorher = importDatei();
      const std::size_t ab = texts.size();
      // Older than the rows: "Zwei" lays a row out otherwise than "Umbau" does now.
      ASSERT_NE(gespeicherteBeschreibung("T", "Zwei")->SatzGroesse,
                gespeicherteBeschreibung("T", "Umbau")->SatzGroesse);
      const auto uebernehmen = [](output::TLabelAssi3 &s) {
        EXPECT_FALSE(s.btnAktiv->isHidden());
        s.btnAktiv->click();
      };
      const bool neu = std::string(f.label) == "Neu";
      if (neu) {
        // A new label in the assistant, offered the logbook of "Umbau", current.
        (void)assistent(f.label, false, uebernehmen, fremdeTabelle);
        onModal = nullptr;
      } else {
        imLabelManager(f.label, false, uebernehmen, nullptr);
      }
      ASSERT_EQ(lb::AktLabel->Name.str(), f.label);
      if (std::string(f.label) == "Anders") {
        EXPECT_EQ(lb::AktLabel->Logbuch.Datei.str(), a);
        EXPECT_EQ(datenauswahlMeldungen(ab, true),
                  f.gewaehlt ? std::vector<std::string>{DatenauswahlGeleert("Anders", n)}
                             : std::vector<std::string>{});
        EXPECT_EQ(window->qsoliste->count(), 0);
        // "Logbuchdaten aktualisieren?" no: its QSOs as its read left them.
        answers = {false};
        ersteInDruckliste(static_cast<int>(andereQsos().size()));
        druckt("Anders chosen anew", andereQsos(), qsos);
        quit();
        continue;
      }
      EXPECT_EQ(lb::AktLabel->Logbuch.Datei.str(), t);
      EXPECT_EQ(datenauswahlMeldungen(ab, true), std::vector<std::string>{});
      EXPECT_EQ(importDatei(), vorher) << "read again";
      // Brought to the rows: its stored description lays a row out as "Umbau"'s does.
      const std::optional<lb::TLogbuchDefRec> eigene = gespeicherteBeschreibung("T", f.label);
      const std::optional<lb::TLogbuchDefRec> umbau = gespeicherteBeschreibung("T", "Umbau");
      ASSERT_TRUE(eigene && umbau);
      EXPECT_EQ(eigene->SatzGroesse, umbau->SatzGroesse);
      EXPECT_EQ(window->qsoliste->count(), n);
      if (neu) {
        ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern({{1, 3, 2, 60, 7},
                                                                    {3, 3, 8, 60, 13},
                                                                    {4, 3, 14, 60, 19},
                                                                    {5, 3, 20, 60, 25},
                                                                    {2, 3, 26, 60, 31}}));
        window->FillLabelListe(false);
        ASSERT_NO_FATAL_FAILURE(waehle(f.label));
      }
      // The copies print what they were chosen with.
      druckt(std::string(f.label) + " taken over", wieIn(alt));
      for (const char *label : {"Umbau", "Zwei", f.label}) {
        ASSERT_NO_FATAL_FAILURE(waehle(label));
        EXPECT_EQ(window->qsoliste->count(), n) << label;
        druckt(std::string("switched to ") + label, wieIn(alt));
      }
      EXPECT_EQ(datenauswahlMeldungen(ab, true), std::vector<std::string>{});
      EXPECT_EQ(importDatei(), vorher) << "read again";
      // Chosen anew ("Logbuchdaten aktualisieren?" no): whole, the name's mask followed its field.
      answers = {false};
      ersteInDruckliste(n);
      druckt(std::string(f.label) + " chosen anew", wieIn(layout));
      quit();
    }
}

class TextLogbuchArten : public DbaseTabellenProgramm,
                         public ::testing::WithParamInterface<TextArt> {
protected:
  // The import assistant's pages for a text of the kind; an ADIF export needs none.
  static std::function<int(QDialog &)> seitenVon(TextArt art) {
    return art == TextArt::Adif ? nullptr : textSeiten(art);
  }
  std::string dateiVon(TextArt art) const {
    return tmp.file(std::string(artName(art)) + (art == TextArt::Adif ? ".adi" : ".txt"));
  }
};

// Two labels on one ADIF export or one semicolon file with a header line: "A" prints the call and
// the QTH by placeholders made on columns 1 and 3 and the name dragged below them in the mask
// editor, where it read the file; "B" reads it there too, keeping A's chosen QSOs ("Datenauswahl
// löschen?" no), and the name and the QTH are dragged onto it. Then switches A -> B -> A -> B, the
// program ended and started again before each, and before each the logging program writes the
// file again with its tags or header columns in another order and a QSO appended whose name and
// QTH are longer than any before: the label switched to reads it on "Datenauswahl"
// ("Logbuchdaten aktualisieren?" yes), its chosen QSOs kept and the new QSO added. After each
// step both labels list every QSO chosen and print each value whole in its own place, nothing is
// said and switching between them reads nothing.
TEST_P(TextLogbuchArten, SwitchesThatReadTheRewrittenFileKeepEachLabelsFieldsAndQsos) {
  const TextArt art = GetParam();
  const auto qso = [](const char *call, const char *name, const char *qth) {
    return Werte{{"CALL", call}, {"NAME", name}, {"QTH", qth}};
  };
  const struct {
    const char *label;
    std::vector<std::string> tags;
    Werte neu;
  } schritte[] = {
      {"A", {"QTH", "NAME", "CALL"}, qso("QQ3CCC", "Carla Martens", "Bad Homburg")},
      {"B", {"NAME", "CALL", "QTH"}, qso("QQ4DDD", "Dorothea Lindqvist", "Frankfurt/Oder")},
      {"A", {"CALL", "QTH", "NAME"}, qso("QQ5EEE", "Hans-Joachim-Muellersc", "Wiesbaden-Biebrich")},
      {"B",
       {"QTH", "CALL", "NAME"},
       qso("QQ6FFF", "Hans-Joachim Mueller-Luedenscheid", "Frankfurt am Main-Sachsenhausen")},
  };
  std::vector<Werte> qsos = {qso("QQ1AAA", "Anna", "Bonn"), qso("QQ2BBB", "Bert", "Graz")};
  // "A" prints the call, the QTH and the name, "B" the name and the QTH.
  const Gedruckt werte = [](const std::string &label, const Werte &q) {
    return label == "A" ? q.at("CALL") + q.at("QTH") + q.at("NAME") : q.at("NAME") + q.at("QTH");
  };
  const std::string datei = dateiVon(art);
  const std::function<int(QDialog &)> seiten = seitenVon(art);
  start();
  ASSERT_TRUE(test::writeFileBytes(datei, textLogbuch(art, qsos)));
  ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel("A", 0, nullptr));
  ASSERT_NO_FATAL_FAILURE(
      test::GestalteLabelMitPlatzhaltern({{1, 3, 2, 60, 7}, {3, 3, 14, 60, 19}}));
  window->FillLabelListe(false);
  ASSERT_NO_FATAL_FAILURE(waehle("A"));
  ASSERT_TRUE(liesImEditor(datei, seiten));
  ersteInDruckliste(2);
  ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel("B", 0, nullptr));
  answers = {false};
  window->FillLabelListe(false);
  ASSERT_NO_FATAL_FAILURE(waehle("B"));
  answers.clear();
  ASSERT_TRUE(liesImEditor(datei, seiten));
  zieheImEditor({"Qth"});
  jedesDruckt({"A", "B"}, qsos, "made", werte);

  for (std::size_t i = 0; i < std::size(schritte); ++i) {
    const auto &s = schritte[i];
    const std::string wann = "step " + std::to_string(i + 1);
    SCOPED_TRACE(wann + ", " + s.label);
    qsos.push_back(s.neu);
    ASSERT_TRUE(test::writeFileBytes(datei, textLogbuch(art, qsos, s.tags)));
    quit();
    start();
    ASSERT_NE(lb::AktLabel->Name.str(), s.label);
    const std::size_t ab = texts.size();
    const std::size_t abMeldung = unicodeTexts.size();
    ASSERT_NO_FATAL_FAILURE(waehle(s.label));
    // "Logbuchdaten aktualisieren?" yes; the QSOs chosen stay and the new one is added.
    answers = {true};
    int vorher = -1;
    bool gefunden = false;
    onModal = [&](QDialog &d) {
      auto *w = qobject_cast<Tauswahlqso *>(&d);
      if (w == nullptr)
        return -1;
      vorher = window->qsoliste->count();
      const std::vector<std::vector<std::string>> zeilen = loglisteZeilen(*w);
      for (std::size_t z = 0; z < zeilen.size() && !gefunden; ++z)
        if (std::find(zeilen[z].begin(), zeilen[z].end(), s.neu.at("CALL")) != zeilen[z].end()) {
          for (std::size_t k = 0; k < z; ++k)
            w->BrowLinks->LineDown();
          w->btnLinksRechts->click();
          gefunden = true;
        }
      EXPECT_TRUE(gefunden) << ::testing::PrintToString(zeilen);
      return 1;
    };
    menu("MenueDatenauswahl");
    onModal = nullptr;
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(vorher, static_cast<int>(qsos.size()) - 1);
    EXPECT_EQ(meldungenAb(abMeldung), std::vector<std::string>{});
    EXPECT_EQ(datenauswahlMeldungen(ab, true), std::vector<std::string>{});
    // The other label first, so that the next start begins on this step's label.
    jedesDruckt({std::string(s.label) == "A" ? "B" : "A", s.label}, qsos,
                "step" + std::to_string(i + 1), werte);
  }
}

INSTANTIATE_TEST_SUITE_P(Arten, TextLogbuchArten,
                         ::testing::Values(TextArt::Adif, TextArt::Semikolon),
                         [](const ::testing::TestParamInfo<TextArt> &i) {
                           return std::string(artName(i.param));
                         });

class DreiWege : public TextLogbuchArten {};

// One text file whose first line names its columns (CALL, NAME, QTH, BAND: semicolons, commas with
// quoted values, tabs), of a writer the program does not know, so that its import assistant's
// windows run on each road that gives a label the file, or one ADIF export with those tags, which
// needs no assistant. "I" gets it on the mask editor's logbook page and the name and the call are
// dragged onto it; "L" is made by the label assistant, which reads it on its logbook page, and the
// QTH and the band are dragged onto it; "S", made with "Neu" in the label list manager, gets it on
// its logbook page there, and the name and the band are dragged onto it. The QSOs chosen, each
// label prints its own fields. Then the logging program writes the file again with its columns or
// tags in another order (BAND, QTH, CALL, NAME) and a name and a QTH longer than any before, which
// S chooses again on its logbook page, its QSOs chosen anew: each label, chosen after, lists them
// and prints its own fields whole, without a word and without a read, also after the program
// ended and started again.
TEST_P(DreiWege, LabelsOfEveryRoadOnOneFilePrintTheirOwnFieldsAfterItsColumnsMoved) {
  const TextArt art = GetParam();
  std::vector<Werte> qsos = ersteTextQsos();
  // Written again: a name and a QTH longer than any before.
  const std::vector<Werte> danach = {textQso("QQ1AAA", "Anna-Lena Hohenstein", "Bonn", "20m"),
                                     textQso("QQ2BBB", "Bert", "Frankfurt/Oder", "40m")};
  const Gedruckt werte = [](const std::string &label, const Werte &q) {
    return label == "I"   ? q.at("NAME") + q.at("CALL")
           : label == "L" ? q.at("QTH") + q.at("BAND")
                          : q.at("NAME") + q.at("BAND");
  };
  const std::string datei = dateiVon(art);
  const std::function<int(QDialog &)> seiten = seitenVon(art);
  // The import assistant's first page, counted on every road; it runs on every read of a text.
  int assistiert = 0;
  const int jeLesen = art == TextArt::Adif ? 0 : 1;
  const std::function<int(QDialog &)> gezaehlt = [&](QDialog &d) {
    if (dynamic_cast<import::TImportAssi1 *>(&d) != nullptr)
      ++assistiert;
    return seiten ? seiten(d) : -1;
  };
  start();
  ASSERT_TRUE(test::writeFileBytes(datei, textLogbuch(art, qsos, {"CALL", "NAME", "QTH", "BAND"})));

  ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel("I", 0, nullptr));
  window->FillLabelListe(false);
  ASSERT_NO_FATAL_FAILURE(waehle("I"));
  ASSERT_TRUE(liesImEditor(datei, gezaehlt));
  zieheImEditor({"Call"});
  EXPECT_EQ(assistiert, jeLesen) << "mask editor";

  // The file dialog cannot be answered offscreen: the hook names the file as a user would.
  controls::dialogHooks().chooseFile = [datei](QWidget *, const controls::FileRequest &,
                                               std::string &chosen) {
    chosen = datei;
    return true;
  };
  (void)assistent(
      "L", false, [](output::TLabelAssi3 &s) { s.SpeedButton1->click(); },
      [&](QDialog &d) {
        const int r = gezaehlt(d);
        return r >= 0 ? r : fremdeTabelle(d);
      });
  ASSERT_EQ(lb::AktLabel->Name.str(), "L");
  EXPECT_EQ(assistiert, 2 * jeLesen) << "label assistant";
  // The printer is the user's choice in the label's settings: the PDF printer, read back.
  lb::AktLabel->Druckername = platform::fromQString(platform::Printers::PdfPrinterName());
  lb::StoreAktLabel();
  zieheImEditor({"Qth", "Band"});

  imLabelManager(
      "S", true, [](output::TLabelAssi3 &s) { s.SpeedButton1->click(); },
      [&](QDialog &d) {
        const int r = gezaehlt(d);
        return r >= 0 ? r : fremdeTabelle(d);
      });
  ASSERT_EQ(lb::AktLabel->Name.str(), "S");
  ASSERT_EQ(lb::AktLabel->Logbuch.Datei.str(), datei);
  lb::AktLabel->Druckername = platform::fromQString(platform::Printers::PdfPrinterName());
  lb::StoreAktLabel();
  zieheImEditor({"Name", "Band"});
  EXPECT_EQ(assistiert, 3 * jeLesen) << "label page";
  answers = {false};
  ersteInDruckliste(2);
  jedesDruckt({"I", "L", "S"}, qsos, "made", werte);

  ASSERT_TRUE(
      test::writeFileBytes(datei, textLogbuch(art, danach, {"BAND", "QTH", "CALL", "NAME"})));
  const std::size_t ab = unicodeTexts.size();
  ASSERT_TRUE(waehleImLabelManager("S", datei, gezaehlt));
  EXPECT_EQ(assistiert, 4 * jeLesen) << "label page again";
  answers = {false};
  ersteInDruckliste(2);
  EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{});
  jedesDruckt({"S", "I", "L", "S"}, danach, "moved", werte);
  quit();
  start();
  jedesDruckt({"I", "L", "S"}, danach, "restarted", werte);
}

INSTANTIATE_TEST_SUITE_P(Arten, DreiWege,
                         ::testing::Values(TextArt::Semikolon, TextArt::Komma, TextArt::Tab,
                                           TextArt::Adif),
                         [](const ::testing::TestParamInfo<TextArt> &i) {
                           return std::string(artName(i.param));
                         });

// A QSO of the tests of a text's line of names.
Werte kopfQso(const char *call, const char *name, const char *zeit, const char *qth,
              const char *rst, const char *datum, const char *band, const char *mode) {
  return Werte{{"CALL", call},    {"NAME", name},      {"TIME_ON", zeit}, {"QTH", qth},
               {"RST_SENT", rst}, {"QSO_DATE", datum}, {"BAND", band},    {"MODE", mode}};
}

// The columns of a logging program's export as the tests of its line of names write them.
const std::vector<std::string> kKopfFelder = {"CALL", "NAME",     "TIME_ON",
                                              "QTH",  "RST_SENT", "QSO_DATE"};

// The files of the tests of a text's line of names, in parts (kind_prozess.h).
class DbaseTextKopfTeile : public DbaseTabellenProgramm,
                           public ::testing::WithParamInterface<Teil> {};

// A text logbook whose first line names its columns (CALL NAME TIME_ON QTH RST_SENT QSO_DATE), or
// that has no such line, read by a label in the mask editor through the import assistant (the
// names taken from the line, some typed over, or typed for a file without names), the label
// printing its first five columns one under the other and the call dragged below. Then the file
// is written again with its data unchanged: a cell renamed in place to a name the program
// recognises as the same field ("Op_Name" for NAME), German cells ("Rufzeichen", "Ort") of a
// label stored before the columns kept the names the file gives them (no marks, no state of the
// line) with BAND appended or the columns reordered, names the user typed in the import assistant
// (over a cell "Op", or for a file without names) with the file chosen again on the label list
// manager's logbook page, where the assistant proposes its own names, or read again after BAND
// was inserted, and blanks after the separators of the line added or removed. Each is read on
// "Datenauswahl" answered "Ja", "Logbuch einlesen", the label's logbook page in the label list
// manager, or through a new label of the label assistant after which the label is chosen, twice:
// every value printed is the file's, and nothing is said. Sound files stay read as they are: a
// file without names whose first line, skipped, is written anew, and a cell that names another
// recognised field in the place of the name (MODE), which is told once as the field the file no
// longer holds, its placeholder printing nothing rather than the modes. A label left as a read of
// the version before stored it when it wrongly found the name no more (the name behind the file's
// columns, reading nothing, and the line's cell as a new column in its place) finds it again at
// the next read, on "Datenauswahl" and on its logbook page, without a word. After the program
// started again every label prints all QSOs as before. The files are shared out among parts,
// each a test of its own (kind_prozess.h).
TEST_P(DbaseTextKopfTeile, AColumnStillInATextIsFoundByItsNameItsFieldOrItsPlace) {
  const Teil teil = GetParam();
  const std::vector<Werte> qsos = {
      kopfQso("QQ1AAA", "Anna", "1205", "Bonn", "57", "20240315", "20m", "SSB"),
      kopfQso("QQ2BBB", "Bert", "1317", "Graz", "58", "20240316", "40m", "CW"),
      kopfQso("QQ3CCC", "Carla", "1422", "Linz", "59", "20240317", "80m", "FT8")};
  const std::vector<std::string> deutsch = {"Rufzeichen", "NAME",     "TIME_ON",
                                            "Ort",        "RST_SENT", "QSO_DATE"};
  const std::vector<std::string> mitOp = {"CALL", "Op", "TIME_ON", "QTH", "RST_SENT", "QSO_DATE"};
  const auto mit = [](std::vector<std::string> v, const std::string &feld) {
    v.push_back(feld);
    return v;
  };
  const auto ersetzt = [](std::vector<std::string> v, const std::string &alt,
                          const std::string &neu) {
    std::replace(v.begin(), v.end(), alt, neu);
    return v;
  };
  const std::vector<std::string> opName = ersetzt(kKopfFelder, "NAME", "Op_Name");
  const std::vector<std::string> umgestellt = {"QTH",      "CALL",     "NAME",
                                               "RST_SENT", "QSO_DATE", "TIME_ON"};
  const std::vector<std::string> deutschUmgestellt = {"Ort",      "Rufzeichen", "NAME",
                                                      "RST_SENT", "QSO_DATE",   "TIME_ON"};
  // Each field typed as the name of its column, in order.
  const auto getippt = [](const std::vector<std::string> &namen) {
    std::vector<std::pair<int, std::string>> g;
    for (std::size_t i = 0; i < namen.size(); ++i)
      g.emplace_back(static_cast<int>(i + 1), namen[i]);
    return g;
  };
  const std::vector<std::string> mitBand = {"CALL", "BAND",     "NAME",    "TIME_ON",
                                            "QTH",  "RST_SENT", "QSO_DATE"};
  struct Fall {
    const char *label;
    TextArt art;
    UmbauWeg weg;
    // The first line as the label reads it first (the columns kKopfFelder); none where empty.
    std::vector<std::string> kopf = {};
    bool blanks = false;
    // The names the user typed in the import assistant then (column, name).
    std::vector<std::pair<int, std::string>> getippt = {};
    // The file written again: its fields and the cells of its first line.
    std::vector<std::string> felder = {};
    std::vector<std::string> neuerKopf = {};
    bool neueBlanks = false;
    // Stored by the previous version: no marks of the names the file gives the columns, no state
    // of the line.
    bool vorher = false;
    // Columns a read of the version before found no more: behind the file's columns.
    std::vector<int> verlorenGespeichert = {};
    // The field the file no longer holds.
    const char *verloren = nullptr;
  };
  const std::vector<Fall> alle = {
      {.label = "SemiOpName",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Datenauswahl,
       .kopf = kKopfFelder,
       .felder = kKopfFelder,
       .neuerKopf = opName},
      {.label = "KommaOpName",
       .art = TextArt::Komma,
       .weg = UmbauWeg::Einlesen,
       .kopf = kKopfFelder,
       .felder = kKopfFelder,
       .neuerKopf = opName},
      {.label = "TabOpName",
       .art = TextArt::Tab,
       .weg = UmbauWeg::Logbuchseite,
       .kopf = kKopfFelder,
       .felder = kKopfFelder,
       .neuerKopf = opName},
      {.label = "SemiOpNameAssi",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Assistent,
       .kopf = kKopfFelder,
       .felder = kKopfFelder,
       .neuerKopf = opName},
      {.label = "SemiDeutsch",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Datenauswahl,
       .kopf = deutsch,
       .felder = mit(kKopfFelder, "BAND"),
       .neuerKopf = mit(deutsch, "BAND"),
       .vorher = true},
      {.label = "TabDeutsch",
       .art = TextArt::Tab,
       .weg = UmbauWeg::Einlesen,
       .kopf = deutsch,
       .felder = umgestellt,
       .neuerKopf = deutschUmgestellt,
       .vorher = true},
      {.label = "KommaDeutsch",
       .art = TextArt::Komma,
       .weg = UmbauWeg::Datenauswahl,
       .kopf = deutsch,
       .felder = umgestellt,
       .neuerKopf = deutschUmgestellt,
       .vorher = true},
      {.label = "SemiOhneKopf",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Logbuchseite,
       .getippt = getippt(kKopfFelder),
       .felder = kKopfFelder},
      {.label = "TabOhneKopfVorher",
       .art = TextArt::Tab,
       .weg = UmbauWeg::Logbuchseite,
       .getippt = getippt(ersetzt(kKopfFelder, "NAME", "Gast")),
       .felder = kKopfFelder,
       .vorher = true},
      {.label = "KommaOp",
       .art = TextArt::Komma,
       .weg = UmbauWeg::Logbuchseite,
       .kopf = mitOp,
       .getippt = {{2, "NAME"}},
       .felder = kKopfFelder,
       .neuerKopf = mitOp},
      {.label = "SemiOpVorher",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Logbuchseite,
       .kopf = mitOp,
       .getippt = {{2, "NAME"}},
       .felder = kKopfFelder,
       .neuerKopf = mitOp,
       .vorher = true},
      {.label = "TabOpBand",
       .art = TextArt::Tab,
       .weg = UmbauWeg::Datenauswahl,
       .kopf = mitOp,
       .getippt = {{2, "NAME"}},
       .felder = mitBand,
       .neuerKopf = ersetzt(mitBand, "NAME", "Op")},
      {.label = "SemiOpAnVorher",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Einlesen,
       .kopf = mitOp,
       .getippt = {{2, "NAME"}},
       .felder = mit(kKopfFelder, "BAND"),
       .neuerKopf = mit(mitOp, "BAND"),
       .vorher = true},
      {.label = "SemiBlanks",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Datenauswahl,
       .kopf = kKopfFelder,
       .felder = kKopfFelder,
       .neuerKopf = kKopfFelder,
       .neueBlanks = true},
      {.label = "KommaBlanks",
       .art = TextArt::Komma,
       .weg = UmbauWeg::Einlesen,
       .kopf = kKopfFelder,
       .felder = kKopfFelder,
       .neuerKopf = kKopfFelder,
       .neueBlanks = true},
      {.label = "TabBlanks",
       .art = TextArt::Tab,
       .weg = UmbauWeg::Logbuchseite,
       .kopf = kKopfFelder,
       .felder = kKopfFelder,
       .neuerKopf = kKopfFelder,
       .neueBlanks = true},
      {.label = "SemiBlanksAssi",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Assistent,
       .kopf = kKopfFelder,
       .felder = kKopfFelder,
       .neuerKopf = kKopfFelder,
       .neueBlanks = true},
      {.label = "SemiOhneBlanks",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Datenauswahl,
       .kopf = kKopfFelder,
       .blanks = true,
       .felder = kKopfFelder,
       .neuerKopf = kKopfFelder},
      {.label = "KommaOhneBlanksVorh",
       .art = TextArt::Komma,
       .weg = UmbauWeg::Logbuchseite,
       .kopf = kKopfFelder,
       .blanks = true,
       .felder = kKopfFelder,
       .neuerKopf = kKopfFelder,
       .vorher = true},
      // A first line of data, skipped, written anew.
      {.label = "SemiErsteZeile",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Datenauswahl,
       .kopf = {"QQ0TST", "Probe", "0000", "Ohneort", "59", "20240101"},
       .getippt = getippt(kKopfFelder),
       .felder = kKopfFelder,
       .neuerKopf = {"QQ9ZZZ", "Zweite", "2359", "Irgendwo", "55", "20240102"}},
      {.label = "SemiModeVorher",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Datenauswahl,
       .kopf = kKopfFelder,
       .felder = ersetzt(kKopfFelder, "NAME", "MODE"),
       .neuerKopf = ersetzt(kKopfFelder, "NAME", "MODE"),
       .vorher = true,
       .verloren = "NAME"},
      {.label = "SemiOpNameWieder",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Datenauswahl,
       .kopf = kKopfFelder,
       .felder = kKopfFelder,
       .neuerKopf = opName,
       .verlorenGespeichert = {2}},
      {.label = "TabBlanksWieder",
       .art = TextArt::Tab,
       .weg = UmbauWeg::Logbuchseite,
       .kopf = kKopfFelder,
       .felder = kKopfFelder,
       .neuerKopf = kKopfFelder,
       .neueBlanks = true,
       .verlorenGespeichert = {2, 3, 4, 5}},
  };
  // The PDF of the print button holds each QSO as the label prints it: its first five columns
  // and the call, a lost field's blank. A time prints as the file holds it or as a time (12:05),
  // as its column reads it: the colons are taken out.
  const auto druckt = [&](const std::string &wann, const std::vector<Werte> &gewaehlt,
                          const std::string &schritt, const char *verloren) {
    std::string pdf = druckeNachPdf(schritt, schritt != "_zweites").toStdString();
    std::erase(pdf, ':');
    for (const Werte &q : gewaehlt) {
      std::string w;
      for (std::size_t c = 0; c < 5; ++c)
        if (verloren == nullptr || kKopfFelder[c] != verloren)
          w += q.at(kKopfFelder[c]);
      w += q.at("CALL");
      EXPECT_NE(pdf.find(w), std::string::npos) << wann << ": " << w << " in " << pdf;
    }
  };
  const std::vector<Fall> faelle = teil.zeilen(alle);
  start();
  for (const Fall &f : faelle) {
    const std::string label = f.label;
    SCOPED_TRACE(label);
    const std::string datei = tmp.file(label + ".txt");
    const bool namenszeile = !f.kopf.empty() && f.getippt.size() < kKopfFelder.size();
    // The import assistant's pages as the user answers them when the file is chosen again: the
    // names it proposes.
    const std::function<int(QDialog &)> wieder =
        textSeiten(f.art, f.kopf.empty() ? 1 : 2, namenszeile);
    ASSERT_TRUE(
        test::writeFileBytes(datei, kopfLogbuch(f.art, qsos, kKopfFelder, f.kopf, f.blanks)));
    ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(label, 0, nullptr));
    const std::vector<test::PlatzhalterFeld> platzhalter = {{1, 3, 2, 60, 7},
                                                            {2, 3, 7, 60, 12},
                                                            {3, 3, 12, 60, 17},
                                                            {4, 3, 17, 60, 22},
                                                            {5, 3, 22, 60, 27}};
    ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(platzhalter));
    window->FillLabelListe(false);
    ASSERT_NO_FATAL_FAILURE(waehle(label));
    ASSERT_TRUE(liesImEditor(
        datei, textSeiten(f.art, f.kopf.empty() ? 1 : 2, namenszeile, f.getippt), "Call"));
    if (f.vorher) {
      lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
      std::memset(def.KopfzeileStand, 0, sizeof def.KopfzeileStand);
      for (lb::TSpaltenDefRec &s : def.Spalten)
        std::memset(s.OwnNameMark, 0, sizeof s.OwnNameMark);
      lb::StoreAktLabel();
    }
    ersteInDruckliste(2);
    druckt("first read", {qsos[0], qsos[1]}, "", nullptr);

    ASSERT_TRUE(
        test::writeFileBytes(datei, kopfLogbuch(f.art, qsos, f.felder, f.neuerKopf, f.neueBlanks)));
    if (!f.verlorenGespeichert.empty()) {
      // As the read of the version before left the label: each column it found no more behind
      // the file's, reading nothing, its placeholders with it, and the line's cell in its place;
      // a column kept the name the file gave it only where recognition renamed it.
      lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
      for (lb::TSpaltenDefRec &s : def.Spalten)
        if (lb::OwnNameMark(s) == lb::OwnNameMarkOf(s.Name.view()))
          std::memset(s.OwnNameMark, 0, sizeof s.OwnNameMark);
      std::array<uint8_t, 53> nummer{};
      std::size_t frei = f.neuerKopf.size();
      std::vector<test::PlatzhalterFeld> verschoben = platzhalter;
      for (const int c : f.verlorenGespeichert) {
        def.Spalten[frei] = def.Spalten[c - 1];
        lb::TSpaltenDefRec neu{};
        neu.Name = ((f.neueBlanks ? " " : "") + f.neuerKopf[static_cast<std::size_t>(c - 1)]);
        neu.Breite = def.Spalten[frei].Breite;
        def.Spalten[c - 1] = neu;
        nummer[static_cast<std::size_t>(c)] = static_cast<uint8_t>(frei + 1);
        for (test::PlatzhalterFeld &p : verschoben)
          if (p.feld == c)
            p.feld = static_cast<int>(frei + 1);
        ++frei;
      }
      lb::NummeriereSpaltenverweiseUm(def, nummer);
      std::string zeile = kopfLogbuch(f.art, {}, {}, f.neuerKopf, f.neueBlanks);
      zeile.resize(zeile.size() - 2);
      const uint32_t stand = lb::Fnv1a32(zeile);
      std::memcpy(def.KopfzeileStand, &stand, sizeof stand);
      verschoben.push_back({1, 3, 28, 60, 33});
      const lb::TLogbuchDefRec gespeichert = def;
      ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(verschoben));
      lb::AktLabel->Logbuch = gespeichert;
      lb::StoreAktLabel();
      // The read stood: the files' rows are the label's in that layout.
      lb::SetZeilenQuelle(gespeichert);
    }
    for (const char *schritt : {"_neu", "_zweites"}) {
      SCOPED_TRACE(schritt);
      const std::size_t ab = unicodeTexts.size();
      bool behalten = f.verlorenGespeichert.empty();
      ASSERT_NO_FATAL_FAILURE(liesTextAufWeg(f.weg, label, datei,
                                             label + (std::string(schritt) == "_neu" ? "N" : "Z"),
                                             wieder, behalten));
      if (behalten)
        EXPECT_EQ(window->qsoliste->count(), 2);
      else
        ersteInDruckliste(2);
      EXPECT_EQ(meldungenAb(ab),
                f.verloren == nullptr || std::string(schritt) == "_zweites"
                    ? std::vector<std::string>{}
                    : std::vector<std::string>{"Die Logbuchdatei \"" + datei +
                                               "\" enthält das Feld " + f.verloren +
                                               " nicht mehr, das dieses Label druckt; die "
                                               "Platzhalter bleiben leer."});
      druckt("read again", {qsos[0], qsos[1]}, schritt, f.verloren);
      // Chosen again, the columns keep the names the user typed where the assistant only
      // proposed its own.
      for (const auto &[spalte, name] : f.getippt)
        if (f.weg == UmbauWeg::Logbuchseite) {
          EXPECT_EQ(lb::AktLabel->Logbuch.Spalten[spalte - 1].Name.str(), name) << spalte;
        }
    }
  }
  quit();
  start();
  for (const Fall &f : faelle) {
    SCOPED_TRACE(std::string(f.label) + ", started again");
    const std::size_t ab = unicodeTexts.size();
    ASSERT_NO_FATAL_FAILURE(waehle(f.label));
    ersteInDruckliste(3);
    EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{});
    druckt("started again", qsos, "_alle", f.verloren);
  }
}

INSTANTIATE_TEST_SUITE_P(Teile, DbaseTextKopfTeile,
                         ::testing::Values(Teil{1, 4}, Teil{2, 4}, Teil{3, 4}, Teil{4, 4}),
                         [](const auto &wert) { return wert.param.name(); });

// A QSO of the tests of a line of names that holds the QSL's fields beside the QSO's: the QSL
// manager's call, the QSL's date and its received flags, each distinct from the QSO's.
Werte qslQso(const char *call, const char *name, const char *datum, const char *manager,
             const char *qslDatum, const char *eqsl, const char *qslr) {
  return Werte{{"CALL", call},        {"NAME", name},         {"TIME_ON", "1205"},
               {"QTH", "Bonn"},       {"RST_SENT", "57"},     {"QSO_DATE", datum},
               {"QSL_CALL", manager}, {"QSLDATUM", qslDatum}, {"EQSL", eqsl},
               {"QSL_RCVD", qslr}};
}

// The files of the tests of a line of names with the QSL's fields, in parts (kind_prozess.h).
class DbaseQslKopfTeile : public DbaseTabellenProgramm,
                          public ::testing::WithParamInterface<Teil> {};

// A text logbook whose first line names the QSL manager's call (QSL_CALL) beside the call, the
// QSL's date (QSLDATUM, QSL_DATUM) beside the QSO's and EQSL beside QSL_RCVD, which recognition
// reads as one field each, read by a label in the mask editor through the import assistant (the
// names from the line, some typed over), the label printing the call, the QSO's date and the
// name (and the QSL received where the file has both flags) one under the other and the call
// dragged below, the QSOs printed sorted by the call. Labels of this version and of an earlier
// one (no marks of the names the file gives the columns, no state of the line). Then the file is
// written again with the same QSOs: unchanged, reordered (the date first, as a logging
// program's upgrade writes it), a cell renamed to a synonym beside an inserted column of its
// field, to a name recognition does not know beside an added column of its field, a German line
// rewritten in English, and read on "Datenauswahl" answered "Ja", "Logbuch einlesen", the
// label's logbook page in the label list manager, or through a new label of the label assistant
// after which the label is chosen, twice: every value printed is the one of the column its
// placeholder names, never the manager's call or the QSL's date, the cards come out in the order
// of the calls, and a column the line does not name clearly is told once and prints nothing.
// After the program started again every label prints its QSOs so, in that order.
TEST_P(DbaseQslKopfTeile, AQslFieldBesideTheQsosIsNeverPrintedForIt) {
  const Teil teil = GetParam();
  // In the file in another order than the calls' and the dates'.
  const std::vector<Werte> qsos = {
      qslQso("QQ2BBB", "Bert", "20240312", "QQ8MGR", "20230602", "EQ2", "QR2"),
      qslQso("QQ3CCC", "Carla", "20240311", "QQ9MGR", "20230603", "EQ3", "QR3"),
      qslQso("QQ1AAA", "Anna", "20240313", "QQ7MGR", "20230601", "EQ1", "QR1")};
  const std::vector<std::string> qsl = {"QSL_CALL", "CALL",     "NAME",     "TIME_ON",
                                        "QTH",      "RST_SENT", "QSLDATUM", "QSO_DATE"};
  const std::vector<std::string> qslDatumZuerst = {"QSO_DATE", "QSL_CALL", "CALL",     "NAME",
                                                   "TIME_ON",  "QTH",      "RST_SENT", "QSLDATUM"};
  // A German export: its cells, and the fields they hold.
  const std::vector<std::string> deutschFelder = {"CALL",     "NAME",     "TIME_ON", "QTH",
                                                  "QSL_CALL", "QSLDATUM", "QSO_DATE"};
  const std::vector<std::string> deutsch = {"Rufzeichen", "Name",     "Zeit", "Ort",
                                            "QSL_CALL",   "QSLDATUM", "Datum"};
  const std::vector<std::string> deutschUmFelder = {"QSO_DATE", "QSL_CALL", "NAME", "CALL",
                                                    "TIME_ON",  "QSLDATUM", "QTH"};
  const std::vector<std::string> deutschUm = {"Datum", "QSL_CALL", "Name", "Rufzeichen",
                                              "Zeit",  "QSLDATUM", "Ort"};
  const std::vector<std::string> einfach = {"CALL", "NAME",     "TIME_ON",
                                            "QTH",  "RST_SENT", "QSO_DATE"};
  const std::vector<std::string> station = {"Station", "NAME",     "TIME_ON",
                                            "QTH",     "RST_SENT", "QSO_DATE"};
  const std::vector<std::string> englischFelder = {"CALL", "NAME",     "TIME_ON",
                                                   "QTH",  "RST_SENT", "QSO_DATE"};
  const std::vector<std::string> deutsch2 = {"Rufzeichen", "Name",         "Zeit",
                                             "Ort",        "RST gesendet", "Datum"};
  const std::vector<std::string> englisch = {"Call", "Name", "Time", "QTH", "RST sent", "Date"};
  const std::vector<std::string> flaggen = {"CALL", "EQSL", "QSL_RCVD", "NAME", "QSO_DATE"};
  const std::vector<std::string> flaggenUm = {"CALL", "QSL_RCVD", "EQSL", "NAME", "QSO_DATE"};
  const auto mit = [](std::vector<std::string> v, const std::string &feld) {
    v.push_back(feld);
    return v;
  };
  const auto ersetzt = [](std::vector<std::string> v, const std::string &alt,
                          const std::string &neu) {
    std::replace(v.begin(), v.end(), alt, neu);
    return v;
  };
  const auto davor = [](std::vector<std::string> v, const std::string &vor,
                        const std::string &feld) {
    v.insert(std::find(v.begin(), v.end(), vor), feld);
    return v;
  };
  struct Fall {
    const char *label;
    TextArt art;
    UmbauWeg weg;
    // The file as the label reads it first: its fields and the cells of its first line.
    std::vector<std::string> felder;
    std::vector<std::string> kopf;
    // The names the user typed in the import assistant then (column, name).
    std::vector<std::pair<int, std::string>> getippt = {};
    // The file written again.
    std::vector<std::string> neueFelder = {};
    std::vector<std::string> neuerKopf = {};
    // Stored by an earlier version: no marks of the names the file gives the columns, no state
    // of the line.
    bool vorher = false;
    // The fields the label prints, one under the other.
    std::vector<std::string> gedruckt = {"CALL", "QSO_DATE", "NAME"};
    // The field the line no longer names clearly: told, and blank.
    const char *unklar = nullptr;
    // The entry of the call in the mask editor's placeholder list.
    const char *ziehen = "Call";
  };
  const std::vector<Fall> alle = {
      {.label = "SemiQslVorher",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Datenauswahl,
       .felder = qsl,
       .kopf = qsl,
       .neueFelder = qsl,
       .neuerKopf = qsl,
       .vorher = true},
      {.label = "KommaQslVorher",
       .art = TextArt::Komma,
       .weg = UmbauWeg::Einlesen,
       .felder = qsl,
       .kopf = qsl,
       .neueFelder = qsl,
       .neuerKopf = qsl,
       .vorher = true},
      {.label = "TabQslVorher",
       .art = TextArt::Tab,
       .weg = UmbauWeg::Logbuchseite,
       .felder = qsl,
       .kopf = qsl,
       .neueFelder = qsl,
       .neuerKopf = qsl,
       .vorher = true},
      {.label = "SemiQslVorherAssi",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Assistent,
       .felder = qsl,
       .kopf = qsl,
       .neueFelder = qsl,
       .neuerKopf = qsl,
       .vorher = true},
      {.label = "SemiQslDatumZuerst",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Datenauswahl,
       .felder = qsl,
       .kopf = qsl,
       .neueFelder = qslDatumZuerst,
       .neuerKopf = qslDatumZuerst},
      {.label = "TabDeutschUm",
       .art = TextArt::Tab,
       .weg = UmbauWeg::Einlesen,
       .felder = deutschFelder,
       .kopf = deutsch,
       .neueFelder = deutschUmFelder,
       .neuerKopf = deutschUm,
       .ziehen = "Call (RUFZEICHEN)"},
      {.label = "KommaDeutschUmSeite",
       .art = TextArt::Komma,
       .weg = UmbauWeg::Logbuchseite,
       .felder = deutschFelder,
       .kopf = deutsch,
       .neueFelder = deutschUmFelder,
       .neuerKopf = deutschUm,
       .ziehen = "Call (RUFZEICHEN)"},
      {.label = "SemiDatumVornVorher",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Assistent,
       .felder = einfach,
       .kopf = einfach,
       .neueFelder = {"QSO_DATE", "CALL", "NAME", "TIME_ON", "QTH", "RST_SENT"},
       .neuerKopf = {"QSO_DATE", "CALL", "NAME", "TIME_ON", "QTH", "RST_SENT"},
       .vorher = true},
      {.label = "KommaStation",
       .art = TextArt::Komma,
       .weg = UmbauWeg::Einlesen,
       .felder = einfach,
       .kopf = station,
       .getippt = {{1, "CALL"}},
       .neueFelder = mit(einfach, "QSL_CALL"),
       .neuerKopf = mit(station, "QSL_CALL")},
      {.label = "SemiStationVorher",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Datenauswahl,
       .felder = einfach,
       .kopf = station,
       .getippt = {{1, "CALL"}},
       .neueFelder = mit(einfach, "QSL_CALL"),
       .neuerKopf = mit(station, "QSL_CALL"),
       .vorher = true},
      {.label = "TabQsoDate",
       .art = TextArt::Tab,
       .weg = UmbauWeg::Datenauswahl,
       .felder = einfach,
       .kopf = einfach,
       .neueFelder = mit(einfach, "QSLDATUM"),
       .neuerKopf = mit(ersetzt(einfach, "QSO_DATE", "QSO Date"), "QSL_DATUM"),
       .unklar = "QSO_DATE"},
      {.label = "SemiCallsign",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Logbuchseite,
       .felder = einfach,
       .kopf = einfach,
       .neueFelder = davor(einfach, "NAME", "QSL_CALL"),
       .neuerKopf = davor(ersetzt(einfach, "CALL", "CALLSIGN"), "NAME", "QSL_CALL")},
      {.label = "KommaDatum",
       .art = TextArt::Komma,
       .weg = UmbauWeg::Datenauswahl,
       .felder = einfach,
       .kopf = einfach,
       .neueFelder = davor(einfach, "QSO_DATE", "QSLDATUM"),
       .neuerKopf = davor(ersetzt(einfach, "QSO_DATE", "Datum"), "Datum", "QSLDATUM")},
      {.label = "SemiEnglisch",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Einlesen,
       .felder = englischFelder,
       .kopf = deutsch2,
       .neueFelder = englischFelder,
       .neuerKopf = englisch,
       .gedruckt = {"CALL", "QSO_DATE", "NAME", "TIME_ON", "RST_SENT"}},
      {.label = "TabFlaggen",
       .art = TextArt::Tab,
       .weg = UmbauWeg::Datenauswahl,
       .felder = flaggen,
       .kopf = flaggen,
       .neueFelder = flaggenUm,
       .neuerKopf = flaggenUm,
       .gedruckt = {"CALL", "QSO_DATE", "NAME", "QSL_RCVD"}},
      {.label = "SemiFlaggenVorher",
       .art = TextArt::Semikolon,
       .weg = UmbauWeg::Einlesen,
       .felder = flaggen,
       .kopf = flaggen,
       .neueFelder = flaggen,
       .neuerKopf = flaggen,
       .vorher = true,
       .gedruckt = {"CALL", "QSO_DATE", "NAME", "QSL_RCVD"}},
  };
  // The values of a QSO in the PDF: the fields printed and the call dragged below, a field told
  // blank; a time prints as a time (12:05): the colons are taken out. The QSOs sorted by call.
  const auto druckt = [&](const Fall &f, const std::string &wann, const std::string &schritt,
                          bool neu = true) {
    std::string pdf = druckeNachPdf(schritt, schritt != "_zweites").toStdString();
    std::erase(pdf, ':');
    // A date column that reads nothing prints the dots of its format only.
    if (neu && f.unklar != nullptr)
      for (std::size_t p = pdf.find(".."); p != std::string::npos; p = pdf.find(".."))
        pdf.erase(p, 2);
    std::vector<Werte> sortiert = qsos;
    std::sort(sortiert.begin(), sortiert.end(),
              [](const Werte &a, const Werte &b) { return a.at("CALL") < b.at("CALL"); });
    std::size_t zuletzt = 0;
    // A date prints as its column reads it: as the file holds it or as a date (13.03.2024).
    const auto alsDatum = [](const std::string &d) {
      return d.substr(6, 2) + "." + d.substr(4, 2) + "." + d.substr(0, 4);
    };
    for (const Werte &q : sortiert) {
      std::string w;
      std::string wDatum;
      for (const std::string &feld : f.gedruckt)
        if (!neu || f.unklar == nullptr || feld != f.unklar) {
          w += q.at(feld);
          wDatum += feld == "QSO_DATE" ? alsDatum(q.at(feld)) : q.at(feld);
        }
      w += q.at("CALL");
      wDatum += q.at("CALL");
      std::size_t wo = pdf.find(wDatum);
      if (wo == std::string::npos)
        wo = pdf.find(w);
      EXPECT_NE(wo, std::string::npos) << wann << ": " << wDatum << " in " << pdf;
      if (wo != std::string::npos) {
        EXPECT_GE(wo, zuletzt) << wann << ": " << w << " out of the calls' order in " << pdf;
        zuletzt = wo;
      }
      // Never the QSL's fields in the QSO's places.
      for (const char *qslFeld : {"QSL_CALL", "QSLDATUM", "EQSL"})
        EXPECT_EQ(pdf.find(q.at(qslFeld)), std::string::npos) << wann << ": " << qslFeld;
      EXPECT_EQ(pdf.find(alsDatum(q.at("QSLDATUM"))), std::string::npos) << wann;
    }
  };
  const std::vector<Fall> faelle = teil.zeilen(alle);
  start();
  for (const Fall &f : faelle) {
    const std::string label = f.label;
    SCOPED_TRACE(label);
    const std::string datei = tmp.file(label + ".txt");
    // The import assistant's pages as the user answers them when the file is chosen again: the
    // names it proposes.
    const std::function<int(QDialog &)> wieder = textSeiten(f.art);
    ASSERT_TRUE(test::writeFileBytes(datei, kopfLogbuch(f.art, qsos, f.felder, f.kopf)));
    ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(label, 0, nullptr));
    std::vector<test::PlatzhalterFeld> platzhalter;
    for (std::size_t i = 0; i < f.gedruckt.size(); ++i) {
      const auto spalte = std::find(f.felder.begin(), f.felder.end(), f.gedruckt[i]);
      ASSERT_NE(spalte, f.felder.end());
      const double y = 2.0 + static_cast<double>(i) * 5.0;
      platzhalter.push_back({static_cast<int>(spalte - f.felder.begin() + 1), 3, y, 60, y + 5});
    }
    ASSERT_NO_FATAL_FAILURE(test::GestalteLabelMitPlatzhaltern(platzhalter));
    window->FillLabelListe(false);
    ASSERT_NO_FATAL_FAILURE(waehle(label));
    ASSERT_TRUE(liesImEditor(datei, textSeiten(f.art, 2, true, f.getippt), f.ziehen));
    if (f.vorher) {
      lb::TLogbuchDefRec &def = lb::AktLabel->Logbuch;
      std::memset(def.KopfzeileStand, 0, sizeof def.KopfzeileStand);
      for (lb::TSpaltenDefRec &s : def.Spalten)
        std::memset(s.OwnNameMark, 0, sizeof s.OwnNameMark);
      lb::StoreAktLabel();
    }
    ersteInDruckliste(3);
    // Sorted by the call: the column of the call as the main window offers it.
    const int rufzeichen =
        static_cast<int>(std::find(f.felder.begin(), f.felder.end(), "CALL") - f.felder.begin()) +
        1;
    const int eintrag = window->eSortierung->findData(rufzeichen);
    ASSERT_GE(eintrag, 0);
    window->eSortierung->setCurrentIndex(eintrag);
    emit window->eSortierung->activated(eintrag);
    druckt(f, "first read", "", false);

    ASSERT_TRUE(test::writeFileBytes(datei, kopfLogbuch(f.art, qsos, f.neueFelder, f.neuerKopf)));
    for (const char *schritt : {"_neu", "_zweites"}) {
      SCOPED_TRACE(schritt);
      const std::size_t ab = unicodeTexts.size();
      bool behalten = true;
      ASSERT_NO_FATAL_FAILURE(liesTextAufWeg(f.weg, label, datei,
                                             label + (std::string(schritt) == "_neu" ? "N" : "Z"),
                                             wieder, behalten));
      if (behalten)
        EXPECT_EQ(window->qsoliste->count(), 3);
      else
        ersteInDruckliste(3);
      std::vector<std::string> gesagt = meldungenAb(ab);
      // A new label of the assistant on the file written anew lays its columns out otherwise
      // than the label whose QSOs the print list held: that it emptied the list is told.
      if (f.weg == UmbauWeg::Assistent)
        std::erase_if(gesagt,
                      [](const std::string &m) { return m.starts_with("Die Datenauswahl ("); });
      if (f.unklar == nullptr || std::string(schritt) == "_zweites") {
        EXPECT_EQ(gesagt, std::vector<std::string>{});
      } else {
        ASSERT_EQ(gesagt.size(), 1U);
        EXPECT_NE(gesagt[0].find("benennt das Feld " + std::string(f.unklar) +
                                 ", das dieses Label druckt, nicht mehr eindeutig"),
                  std::string::npos)
            << gesagt[0];
      }
      druckt(f, "read again", schritt);
    }
  }
  quit();
  start();
  for (const Fall &f : faelle) {
    SCOPED_TRACE(std::string(f.label) + ", started again");
    const std::size_t ab = unicodeTexts.size();
    ASSERT_NO_FATAL_FAILURE(waehle(f.label));
    ersteInDruckliste(3);
    EXPECT_EQ(meldungenAb(ab), std::vector<std::string>{});
    druckt(f, "started again", "_alle");
  }
}

INSTANTIATE_TEST_SUITE_P(Teile, DbaseQslKopfTeile,
                         ::testing::Values(Teil{1, 4}, Teil{2, 4}, Teil{3, 4}, Teil{4, 4}),
                         [](const auto &wert) { return wert.param.name(); });

} // namespace
} // namespace quivel::shell::testing
