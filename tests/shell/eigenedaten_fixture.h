#pragma once

// The started program with the steps a user takes around own data files, labels and the print
// list: a form made in the designer and its records entered, labels on text logbooks and data
// files, "Datenauswahl", the print button and a served request read back from their PDFs, the
// mask editor's QSO chooser and the list manager's logbook page.

#include "controls/browgrid.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "editor/labelstore.h"
#include "editor/maskeditqv4.h"
#include "import/eform.h"
#include "import/eingedit.h"
#include "import/eingelemente.h"
#include "logbook/activelogbook.h"
#include "logbook/records.h"
#include "output/druckerwahl.h"
#include "output/frageww.h"
#include "output/labelassi.h"
#include "output/labelbaum.h"
#include "platform/gui/printer.h"
#include "platform/gui/qtext.h"
#include "platzhalterlabel.h"
#include "recordstore/strings.h"
#include "shapekinds/qxplatzhalter.h"
#include "shell/auswahlqso.h"
#include "shell/backupwindows.h"
#include "shell/servermode.h"
#include "started_program.h"
#include "support/pdf/pdfpage.h"
#include "support/temp_dir.h"
#include "text/texthelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTableView>

#include <cstring>
#include <filesystem>
#include <map>

namespace quivel::shell::testing {

namespace fs = std::filesystem;
namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

class EigeneDatenProgramm : public StartedProgram {
protected:
  template <class T> T *knopf(const char *name) {
    T *b = window->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
  }

  static void taste(QWidget *w, int key, const QString &text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
  }

  // Daten > Eigene Daten-Dateien > Neu: a form of that name whose input fields are placed with
  // the designer's own button and named by typing, then stored with OK.
  void neuesFormular(const std::string &name, const std::vector<std::string> &felder) {
    bool feldKnopf = false;
    onModal = [&](QDialog &d) {
      if (auto *liste = qobject_cast<import::TQVDateien *>(&d)) {
        liste->btnNeu->click();
        return 2;
      }
      auto *ed = qobject_cast<import::TEingabeEditor *>(&d);
      if (ed == nullptr)
        return -1;
      feldKnopf = ed->btnFeld->isEnabled();
      ed->eName->setText(QString::fromStdString(name));
      int y = 20;
      for (const std::string &feld : felder) {
        ed->btnFeld->click();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(120, y), QPointF(120, y),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ed->blatt, &press);
        import::TEingElement *neu = ed->blatt->Markiertes();
        if (neu == nullptr)
          return 2;
        // The placed field is selected: typing edits its name.
        for (int i = 0; i < 11; ++i)
          taste(ed->blatt, Qt::Key_Backspace);
        for (char c : feld)
          taste(ed->blatt, 0, QString(QChar(c)));
        y += 40;
      }
      ed->btnOK->click();
      return ed->result();
    };
    menu("MenueLabelDatenEigene");
    onModal = nullptr;
    EXPECT_TRUE(feldKnopf) << "a new form takes input fields";
  }

  // The form's data list in the main window ("Bearbeiten" of the first form).
  void datenliste() {
    onModal = [](QDialog &d) {
      auto *liste = qobject_cast<import::TQVDateien *>(&d);
      if (liste == nullptr)
        return -1;
      liste->DatList->setCurrentRow(0);
      liste->btnBearbeiten->click();
      return 2;
    };
    menu("MenueLabelDatenEigene");
    onModal = nullptr;
    ASSERT_FALSE(window->panelQVDats->isHidden());
  }

  // "Neu" of the data list: the entry form filled and saved.
  void neuerDatensatz(const std::vector<std::string> &werte) {
    onModal = [&](QDialog &d) {
      auto *form = qobject_cast<import::TEingform *>(&d);
      if (form == nullptr)
        return -1;
      for (std::size_t i = 0; i < werte.size() && i < form->Felder().size(); ++i)
        form->Felder()[i]->setText(QString::fromStdString(werte[i]));
      form->btnOK->click();
      return form->result();
    };
    knopf<controls::TqxBitBtn>("btnQVDatsNeujq4")->click();
    onModal = nullptr;
  }

  // A label on the PDF printer, a 3x8 sheet, with one placeholder per column given.
  void labelMitDesign(const std::string &name,
                      const std::function<void(lb::TLogbuchDefRec &)> &logbuch, int spalten) {
    ASSERT_NO_FATAL_FAILURE(test::SpeichereSpaltenLabel(name, spalten, logbuch));
    window->FillLabelListe(false);
  }

  // A label on the data file of the first form ("Adressen"), one placeholder per field.
  void datendateiLabel(const std::string &name, int spalten) {
    labelMitDesign(
        name,
        [](lb::TLogbuchDefRec &d) {
          d.Art = lb::laEingabeDatei;
          d.Datei = "QV000001";
          d.Programm = "Adressen";
        },
        spalten);
  }

  // Starts the program with what it says from now on in `texts`; each message window is also
  // kept as a picture of that name in the test output, to be looked at.
  void startMitBild(const std::string &bild) {
    texts.clear();
    onModal = [bild](QDialog &d) {
      if (dynamic_cast<controls::TMessageWindow *>(&d) != nullptr)
        d.grab().save(QString::fromStdString(test::testOutputDir() + "/" + bild + ".png"));
      return -1;
    };
    start();
    onModal = nullptr;
  }

  // The label "Server" prints to the printer, with a question after each sheet or as one job,
  // and its print list is empty.
  void serverAufDrucker(const QString &drucker, bool proBogen) {
    waehle("Server");
    lb::AktLabel->Druckername = platform::fromQString(drucker);
    lb::AktLabel->Einzel = proBogen ? 255 : 0;
    lb::StoreAktLabel();
    window->FillLabelListe(false);
    waehle("Server");
    ersteInDruckliste(0);
    ASSERT_EQ(ersteWerte(lb::lsAuswahl), std::vector<std::string>{});
  }

  // In the server mode's entry form: the start cell 1/1 and `anzahl` prints of each record, each
  // call typed in with the name "Name" and stored, then "drucken".
  static void tippeUndDrucke(import::TEingform &form, const std::vector<std::string> &calls,
                             int32_t anzahl = 1) {
    form.eSpalte->SetValue(static_cast<uint8_t>(1));
    form.eZeile->SetValue(static_cast<uint8_t>(1));
    form.eAnzahl->SetValue(anzahl);
    for (const std::string &call : calls) {
      form.Felder()[0]->setText(QString::fromStdString(call));
      form.Felder()[1]->setText(QStringLiteral("Name"));
      form.btnOK->click();
    }
    form.btnDruck->click();
  }

  // The first value of every record of the set of the current label (a text logbook's line,
  // an own data file's first field).
  static std::vector<std::string> ersteWerte(uint16_t set) {
    std::vector<std::string> out;
    const bool offen = lb::OpenLogbuch(2, set);
    rs::TIFDFile *f = lb::GetLogbuchFile(2, set);
    if (f != nullptr)
      for (f->FirstRecord(1); rs::IfdErrorClass == 0; f->NextRecord(1)) {
        const uint8_t *b = static_cast<const uint8_t *>(f->RecordBuffer());
        out.push_back(rs::TrimStr(std::string(reinterpret_cast<const char *>(b + 24), b[23])));
      }
    rs::IfdErrorClass = 0;
    if (offen)
      lb::CloseLogbuch(2, set);
    return out;
  }

  std::vector<std::string> qsoListe() const {
    std::vector<std::string> out;
    for (int i = 0; i < window->qsoliste->count(); ++i)
      out.push_back(platform::fromQString(window->qsoliste->item(i)->text()));
    return out;
  }

  // A label on a delimited text logbook of one call per line.
  void textLabel(const std::string &name, const std::string &datei) {
    labelMitDesign(
        name,
        [&datei](lb::TLogbuchDefRec &d) {
          d.Art = lb::laTextGetrennt;
          d.Trennzeichen = ';';
          d.ErsteZeile = 1;
          d.Datei = datei;
          d.Spalten[0].Name = "CALL";
          d.Spalten[0].Breite = 10;
          d.FeldKarte1[0] = 1;
        },
        1);
  }

  static void schreibeLog(const std::string &datei, const std::vector<std::string> &calls) {
    std::string bytes;
    for (const std::string &c : calls)
      bytes += c + "\r\n";
    ASSERT_TRUE(test::writeFileBytes(datei, bytes));
  }

  // The answer to a question of that text when the test gave one: 6 yes, 7 no; else -1.
  int nachText(QDialog &d) const {
    auto *frage = dynamic_cast<controls::Tjaneinfrage *>(&d);
    if (frage == nullptr)
      return -1;
    const auto a = antworten.find(platform::fromQString(frage->Label2->Caption()));
    return a == antworten.end() ? -1 : a->second ? 6 : 7;
  }

  // "Datenauswahl" of the current label; the selection window does what the test asks.
  void datenauswahl(const std::function<void(Tauswahlqso &)> &tue) {
    onModal = [this, &tue](QDialog &d) {
      if (const int r = nachText(d); r >= 0)
        return r;
      auto *w = qobject_cast<Tauswahlqso *>(&d);
      if (w == nullptr)
        return -1;
      tue(*w);
      return 1;
    };
    menu("MenueDatenauswahl");
    onModal = nullptr;
  }

  // "Datenauswahl": "rechts leeren", then ">" n times from the top of the log list; `logliste`
  // gets the rows the log list shows (loglisteZeilen).
  void ersteInDruckliste(int n, std::vector<std::vector<std::string>> *logliste = nullptr) {
    datenauswahl([n, logliste](Tauswahlqso &w) {
      w.btnZuruecksetzenjq4->click();
      if (logliste != nullptr)
        *logliste = loglisteZeilen(w);
      for (int i = 0; i < n; ++i)
        w.btnLinksRechts->click();
    });
  }

  // The documents folder, where the PDF printer writes, without the PDF files of earlier prints.
  QDir ohnePdf() const {
    const QDir dokumente(QString::fromStdString(home + "/Documents"));
    for (const QString &alt : dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files))
      QFile::remove(dokumente.filePath(alt));
    return dokumente;
  }

  // The text of the PDF the print button wrote into the documents folder, without white space
  // and in UTF-8, every printed letter kept (removed after).
  std::string druckeNachPdf() {
    const QDir dokumente = ohnePdf();
    window->eSpalte->SetValue(static_cast<uint8_t>(1));
    window->eZeile->SetValue(static_cast<uint8_t>(1));
    window->btnDruck->click();
    return pdfText(dokumente);
  }

  // The print button while the print list holds nothing for the label: true when it wrote no PDF
  // or only pages without ink (looked at as pictures: the PDF reader's text extraction leaks on a
  // page without text).
  bool druckeNichts() {
    const QDir dokumente = ohnePdf();
    window->eSpalte->SetValue(static_cast<uint8_t>(1));
    window->eZeile->SetValue(static_cast<uint8_t>(1));
    window->btnDruck->click();
    bool leer = true;
    for (const QString &name : dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
      const QString pdf = dokumente.filePath(name);
      for (int k = 0; k < test::pdfPageCount(pdf); ++k) {
        const QImage seite = test::renderPdfPage(pdf, k, 50);
        leer = leer && !seite.isNull();
        for (int y = 0; leer && y < seite.height(); ++y)
          for (int x = 0; leer && x < seite.width(); ++x)
            leer = seite.pixel(x, y) == qRgb(255, 255, 255);
      }
      QFile::remove(pdf);
    }
    return leer;
  }

  static std::string pdfText(const QDir &dokumente) {
    const QStringList pdfs = dokumente.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    if (pdfs.size() != 1)
      return "(" + std::to_string(pdfs.size()) + " PDF files)";
    const QString pdf = dokumente.filePath(pdfs.front());
    std::string out = test::pdfTextWithoutSpace(pdf).toStdString();
    QFile::remove(pdf);
    return out;
  }

  // The list manager ("Label-Liste") on the label the main window chose, or on the label of
  // that name chosen in its tree: "Ändern", then "auswählen ..." gives it the first form's
  // data file (the logbook page's "Quivel- Datendatei", chosen in the data files' list).
  void datendateiZuordnen(const std::string &name, bool imBaum) {
    onModal = [this, name, imBaum](QDialog &d) {
      if (const int r = nachText(d); r >= 0)
        return r;
      if (auto *m = dynamic_cast<output::TAuswahlLabel *>(&d)) {
        if (imBaum)
          output::SelectLabelNode("T", name, m->Labels);
        m->btnAendern->click();
        m->btnLBZuordnung->click();
        return 2;
      }
      if (auto *seite = dynamic_cast<output::TLabelAssi3 *>(&d)) {
        seite->btnQVDats->click();
        return seite->result();
      }
      if (auto *liste = dynamic_cast<import::TQVDateien *>(&d)) {
        liste->DatList->setCurrentRow(0);
        liste->btnAuswahlJq3->click();
        return liste->result();
      }
      return -1;
    };
    menu("MenueLabelLabelListe");
    onModal = nullptr;
  }

  // The QSOs the mask editor offers for its automatic preview, opened on the current label
  // ("Label bearbeiten"), or on the label of that name from the list manager ("Bearbeiten").
  std::vector<std::string> editorQsos(const std::string &ausListe = std::string()) {
    std::vector<std::string> out;
    onModal = [&](QDialog &d) {
      if (auto *m = dynamic_cast<output::TAuswahlLabel *>(&d)) {
        output::SelectLabelNode("T", ausListe, m->Labels);
        m->btnBearbeiten->click();
        return 2;
      }
      auto *ed = dynamic_cast<editor::TMaskenEditorqv4 *>(&d);
      if (ed == nullptr)
        return -1;
      for (int i = 0; i < ed->comboqso->count(); ++i)
        out.push_back(platform::fromQString(ed->comboqso->itemText(i)));
      return 2;
    };
    menu(ausListe.empty() ? "MenueLabelLabelBearbeiten" : "MenueLabelLabelListe");
    onModal = nullptr;
    return out;
  }

  // Server mode on the current label: one record entered in its entry form and a request for
  // it served as a preview, whose pages go to the PDF printer; the PDF's text.
  std::string servierterAuftrag(const std::string &call, const std::string &name) {
    std::string pdf;
    const std::string auftrag = rs::ProgrammPfad + ServerAuftragName;
    onModal = [&](QDialog &d) {
      if (const int r = nachText(d); r >= 0)
        return r;
      if (auto *vorschau = qobject_cast<output::TDruckvorschau *>(&d)) {
        const QDir dokumente = ohnePdf();
        EXPECT_TRUE(vorschau->BeendeAusgabe(vorschau->PrintSeiten()));
        pdf = pdfText(dokumente);
        return 2;
      }
      auto *form = qobject_cast<import::TEingform *>(&d);
      if (form == nullptr)
        return -1;
      form->Felder()[0]->setText(QString::fromStdString(call));
      form->Felder()[1]->setText(QString::fromStdString(name));
      form->btnOK->click();
      EXPECT_TRUE(test::writeFileBytes(auftrag, call + "\r\n" + name + "\r\n"));
      for (int i = 0; i < 2; ++i)
        window->IconTimerTimer();
      return 2;
    };
    menu("MenueLabelExtrasServer");
    onModal = nullptr;
    return pdf;
  }

  // Answers to the yes/no questions by their text.
  std::map<std::string, bool> antworten;
};

} // namespace quivel::shell::testing
