// The program as main() starts it: every service the lower folders take from the shell is
// installed by the start-up itself, and the features that hang on those services work in the
// started program.

#include "controls/qxbrow.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "editor/maskeditqv4.h"
#include "logbook/activelogbook.h"
#include "logbook/catalogue.h"
#include "logbook/records.h"
#include "output/auswahllabel.h"
#include "output/emailqsl.h"
#include "output/getlabel.h"
#include "platform/gui/components.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapes/element.h"
#include "shapes/qxblatt.h"
#include "shell/autobackup.h"
#include "shell/backupengine.h"
#include "shell/backupwindows.h"
#include "shell/fortschritt.h"
#include "shell/setup.h"
#include "started_program.h"
#include "support/temp_dir.h"
#include "text/texthelpers.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace quivel::shell::testing {
namespace {

namespace fs = std::filesystem;
namespace lb = quivel::logbook;

class StartedQuivel : public StartedProgram {
protected:
  // Makes the first label of the list the current one, as a click on it does.
  void chooseFirstLabel() {
    ASSERT_GT(window->ListViewLabel->count(), 0);
    window->ListViewLabel->setCurrentRow(0);
    ASSERT_NE(lb::AktLabel, nullptr);
  }

  // Adds a label to the label file and shows it in the list.
  void addLabel(const std::string &gruppe, const std::string &name, const std::string &format,
                const std::function<void(lb::TLabelRec &)> &more = nullptr) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->ClearRecord();
    lb::TLabelRec *r = e.rec<lb::TLabelRec>();
    r->Gruppe = gruppe;
    r->Name = name;
    r->Etikettenformat = format;
    if (more)
      more(*r);
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    e.F->AddRecord();
    ASSERT_EQ(recordstore::IfdErrorClass, 0);
    window->FillLabelListe(false);
  }

  static QImage picture(const QLabel *box) { return box->pixmap().toImage(); }

  // A sheet label on a text logbook whose selection copy holds one QSO of that call, as the QSO
  // selection leaves it; the main window's QSO list shows it.
  void labelMitQso(const std::string &call) {
    addLabel("QSL", "Vorschau", text::PadStr("Standard", 10) + text::PadStr("3x8 70 x 37 mm", 20),
             [](lb::TLabelRec &r) {
               r.Logbuch.Art = lb::laTextGetrennt;
               r.Logbuch.Trennzeichen = ';';
               r.Logbuch.Datei = "log.txt";
               r.Logbuch.Spalten[0].Name = "CALL";
               r.Logbuch.Spalten[0].Breite = 10;
             });
    chooseFirstLabel();
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
    recordstore::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsAuswahl);
    ASSERT_NE(f, nullptr);
    f->ClearRecord();
    const std::string row = std::string(1, static_cast<char>(call.size())) + call;
    std::memcpy(f->Buffer + 23, row.data(), row.size());
    f->SetVarRecLength(static_cast<uint16_t>(23 + row.size()));
    f->AddRecord();
    ASSERT_EQ(recordstore::IfdErrorClass, 0);
    lb::CloseLogbuch(2, lb::lsAuswahl);
    window->FillQSOListe();
    ASSERT_EQ(window->qsoliste->count(), 1);
  }

  // The editor's design gets a placeholder of the call column (the logbook's column 1).
  static shapekinds::TQxPlatzhalter *callPlatzhalter(editor::TMaskenEditorqv4 &ed) {
    auto *p = new shapekinds::TQxPlatzhalter(static_cast<QWidget *>(ed.Blatt), shapes::NoPosition,
                                             shapes::NoPosition);
    p->FontName = "Arial";
    p->FontSizeMM = 4;
    p->SetText("CALL");
    p->FeldIndex = 1;
    p->SetBoundsMM(5, 5, 40, 10);
    p->Loading = false;
    ed.SaveUndoStep();
    return p;
  }

  static void pressF1(QWidget *w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  }

  std::string page(int context) const {
    return programDir + "/seed/help/" + std::to_string(context) + ".html";
  }
};

TEST_F(StartedQuivel, EveryRequiredServiceIsInstalledByTheStartUp) {
  // main() names the empty services after the preparation, before it makes the window: none
  // may be left for the window to install.
  prepare();
  EXPECT_EQ(MissingServices(), std::vector<std::string>{});
  open();
  ASSERT_FALSE(window->Closed());
  EXPECT_EQ(MissingServices(), std::vector<std::string>{});
  // A service left empty is named by its struct and slot.
  platform::hooks().random = nullptr;
  EXPECT_EQ(MissingServices(), std::vector<std::string>{"Hooks.random"});
  // The CD edition's own services stay empty in quivel.
  EXPECT_FALSE(editor::editorHooks().CDUmriss);
  EXPECT_FALSE(editor::editorHooks().CDFensterAufbau);
  EXPECT_EQ(exitCodes, std::vector<int>{});
}

// A service the start-up left empty is named in the program's error log when it is called.
TEST_F(StartedQuivel, AnEmptyServiceIsNamedInTheErrorLog) {
  start();
  const std::string log = (fs::path(recordstore::GefundenerDatenPfad) / "IFD.ERR").string();
  EXPECT_FALSE(fs::exists(log));
  hilfeHooks().openUrl = nullptr; // as if the start-up had not installed it
  pressF1(window.get());
  EXPECT_NE(
      test::readFileBytes(log).find("\r\n     Dienst nicht installiert: HilfeHooks.openUrl\r\n"),
      std::string::npos);
}

TEST_F(StartedQuivel, HelpKeysAndButtonsOpenShippedPages) {
  start();
  pressF1(window.get());
  pressF1(window->ListViewLabel);
  window->btnhilfejq4->click();
  // F1 in the backup chooser, the wizard's own button.
  onModal = [this](QDialog &dialog) {
    if (auto *chooser = qobject_cast<Tbackrestauswahl *>(&dialog)) {
      pressF1(chooser->btnBackup);
      return 2;
    }
    return -1;
  };
  menu("MenueLabelExtrasDatensicherung");
  const std::vector<std::string> expected = {page(HilfeHauptfenster), page(HilfeHauptfenster),
                                             page(HilfeDruck), page(210040005)};
  EXPECT_EQ(opened, expected);
  for (const std::string &p : opened)
    EXPECT_TRUE(fs::is_regular_file(p)) << p;

  // The installation note is shipped beside the help pages.
  std::vector<std::string> adressen;
  // No desktop in the test: the address handed to it is recorded.
  output::eMailHooks().UrlOpener = [&](const std::string &url) { adressen.push_back(url); };
  menu("MenueLabelExtrasInstallationshinweis");
  ASSERT_EQ(adressen.size(), 1u);
  EXPECT_EQ(adressen[0], programDir + "/seed/etc/jq4v.htm");
  EXPECT_TRUE(fs::is_regular_file(adressen[0]));
}

TEST_F(StartedQuivel, ClosingWritesTheAutobackupAndAutorestoreReadsItBack) {
  start();
  ASSERT_TRUE(autobackupEinstellungen().aktiv) << "on unless the wizard switches it off";
  const std::string daten = recordstore::DatenPfad;
  quit();
  const std::string bup = daten + "QVLABELS.BUP";
  std::string inhalt;
  for (const auto &e : fs::directory_iterator(daten))
    inhalt += e.path().filename().string() + "\n";
  ASSERT_TRUE(fs::is_regular_file(bup)) << daten << "\n" << inhalt;
  EXPECT_EQ(test::readFileBytes(bup), test::readFileBytes(daten + "QVLABELS.DAT"));

  start();
  onModal = [](QDialog &dialog) {
    if (auto *chooser = qobject_cast<Tbackrestauswahl *>(&dialog)) {
      chooser->btnAutorestore->click();
      return 1;
    }
    return -1;
  };
  texts.clear();
  menu("MenueLabelExtrasDatensicherung");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Autorestore erfolgreich!"), texts.end())
      << ::testing::PrintToString(texts);
  EXPECT_TRUE(lb::Dateien.QVLABELS.isOpen());
}

// A backup or restore closes the data files and opens them anew; the journal grid must follow
// the new file object (the sanitizers catch a grid that keeps the freed one).
TEST_F(StartedQuivel, TheJournalListOutlivesTheFilesOpenedAnew) {
  start();
  menu("MenueLabelDatenGedruckt");
  ASSERT_NE(window->browGedruckt->DataFile(), nullptr);
  window->btnDruckEndeClick();
  const GeschlosseneDateien closed = CloseDatenDateien(true);
  OpenDatenDateien(closed, true);
  ASSERT_TRUE(lb::Dateien.PRINTED.isOpen());
  menu("MenueLabelDatenGedruckt");
  EXPECT_EQ(window->browGedruckt->DataFile(), lb::Dateien.PRINTED.F);
}

TEST_F(StartedQuivel, SavingInTheEditorShowsTheProgressWindow) {
  start();
  addLabel("QSL", "Karte", text::PadStr("Standard", 10) + text::PadStr("3x8 70 x 37 mm", 20));
  chooseFirstLabel();
  std::vector<std::string> shown;
  // The save's pauses are where the progress window can be seen; each one looks at it.
  platform::hooks().sleepMs = [&](uint32_t) {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *f = qobject_cast<TFortschrittAusgabe *>(w); f != nullptr && f->isVisible())
        shown.push_back(f->windowTitle().toStdString() + "|" + f->Label2->text().toStdString() +
                        "|" + std::to_string(f->ProgressBar1->value()));
  };
  onModal = [](QDialog &dialog) {
    if (auto *editor = qobject_cast<editor::TMaskenEditorqv4 *>(&dialog)) {
      editor->mmSpeichern->trigger();
      return 2;
    }
    return -1;
  };
  menu("MenueLabelLabelBearbeiten");
  // The recorder above refers to this test's locals: the real clock and sleep from here on.
  platform::hooks().reset();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "Datensicherung|Sichere Label...|10");
  EXPECT_EQ(shown.back(), "Datensicherung|Sichere Label...|100");
}

TEST_F(StartedQuivel, LeavingTheStartColumnRedrawsTheSheetWithTheNewStart) {
  start();
  labelMitQso("QQ1ABC");
  // The label's design: the call, saved in the editor.
  onModal = [](QDialog &dialog) {
    auto *ed = qobject_cast<editor::TMaskenEditorqv4 *>(&dialog);
    if (ed == nullptr)
      return -1;
    callPlatzhalter(*ed);
    ed->mmSpeichern->trigger();
    return 2;
  };
  menu("MenueLabelLabelBearbeiten");
  onModal = nullptr;
  window->ListViewLabel->setCurrentRow(-1);
  chooseFirstLabel();
  const QImage vorher = picture(window->Blattbox);
  ASSERT_FALSE(vorher.isNull());
  window->eSpalte->setText(QStringLiteral("3"));
  EXPECT_EQ(picture(window->Blattbox), vorher) << "typing alone redraws nothing";
  QFocusEvent weg(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(window->eSpalte, &weg);
  const QImage nachher = picture(window->Blattbox);
  EXPECT_NE(nachher, vorher);
  nachher.save(QString::fromStdString(test::testOutputDir() + "/startspalte_3.png"));
  window->eZeile->setText(QStringLiteral("4"));
  QApplication::sendEvent(window->eZeile, &weg);
  EXPECT_NE(picture(window->Blattbox), nachher);
}

// A label whose logbook is one of the user's own data files reads general records: its
// placeholder list offers no own-station tokens; every other kind of logbook holds QSOs.
TEST_F(StartedQuivel, OwnDataFilesAreGeneralRecords) {
  start();
  for (uint8_t art : {lb::laDBase, lb::laTextGetrennt, lb::laTextFest, lb::laBinaer,
                      lb::laDatenbank, lb::laEingabeDatei, lb::laAdif, lb::laZentrellaLogbuch}) {
    lb::TLogbuchDefRec def{};
    def.Art = art;
    EXPECT_EQ(editor::editorHooks().DatensatzModus(def), art == lb::laEingabeDatei) << int(art);
  }
}

// The editor's automatic preview shows the design filled with the QSO chosen in its list, with
// the undo history on and off.
TEST_F(StartedQuivel, ThePreviewShowsTheChosenQsosCall) {
  start();
  labelMitQso("QQ1ABC");

  for (bool undo : {true, false}) {
    SCOPED_TRACE(undo ? "undo on" : "undo off");
    UndoAktiv = undo;
    std::vector<std::string> shown;
    onModal = [&shown](QDialog &dialog) {
      auto *ed = qobject_cast<editor::TMaskenEditorqv4 *>(&dialog);
      if (ed == nullptr)
        return -1;
      callPlatzhalter(*ed);
      ed->AutoVorschauClick();
      ed->QsoAuswahlNachBefehl();
      auto *vorschau = static_cast<QWidget *>(ed->LabelblattVorschau);
      for (QWidget *c : vorschau->findChildren<QWidget *>())
        if (auto *q = dynamic_cast<shapekinds::TQxPlatzhalter *>(c))
          shown.push_back(q->GetText());
      return 2;
    };
    answers = {false}; // the design of the test is not saved
    menu("MenueLabelLabelBearbeiten");
    EXPECT_EQ(shown, std::vector<std::string>{"QQ1ABC"});
  }
  UndoAktiv = true;
}

// Opened from the label list the editor has taken no undo step yet: after "  Auslagern" wrote
// a part of the design to a file, the automatic preview still shows the whole design.
TEST_F(StartedQuivel, AfterAnExportFromTheLabelListThePreviewShowsTheWholeDesign) {
  start();
  labelMitQso("QQ1ABC");
  {
    // The stored design: the call twice, at the left and at the right of the label.
    controls::TGetLabelPanel panel;
    panel.Factor = 4;
    panel.resize(400, 200);
    for (double links : {3.0, 40.0}) {
      auto *p = new shapekinds::TQxPlatzhalter(&panel, shapes::NoPosition, shapes::NoPosition);
      p->FontName = "Arial";
      p->FontSizeMM = 5;
      p->SetText("CALL");
      p->FeldIndex = 1;
      p->SetBoundsMM(links, 5, 25, 10);
      p->Loading = false;
    }
    ASSERT_TRUE(editor::SaveLabel(&panel));
  }
  const std::string datei = tmp.file("rechts.qv");
  controls::dialogHooks().chooseFile = [&datei](QWidget *, const controls::FileRequest &,
                                                std::string &out) {
    out = datei;
    return true;
  };
  QImage vorher, nachher;
  int editoren = 0;
  onModal = [&](QDialog &dialog) {
    if (auto *liste = dynamic_cast<output::TAuswahlLabel *>(&dialog)) {
      liste->btnBearbeiten->click();
      liste->btnendejq4->Click();
      return liste->ModalResult();
    }
    auto *ed = qobject_cast<editor::TMaskenEditorqv4 *>(&dialog);
    if (ed == nullptr)
      return -1;
    ++editoren;
    ed->AutoVorschauClick();
    ed->QsoAuswahlNachBefehl();
    auto *vorschau = static_cast<QWidget *>(ed->LabelblattVorschau);
    vorher = vorschau->grab().toImage();
    shapes::TQxElement *rechts = nullptr;
    for (QWidget *c : platform::Controls(ed->Blatt))
      if (shapes::TQxElement *e = shapes::AsElement(c);
          e && (!rechts || c->x() > rechts->Control()->x()))
        rechts = e;
    if (rechts == nullptr)
      return 2;
    rechts->SetSelected(true);
    ed->mmAuslagern->trigger();
    // Another QSO chosen in the preview's list draws the preview anew.
    emit ed->comboqso->activated(0);
    nachher = vorschau->grab().toImage();
    return 2;
  };
  menu("MenueLabelLabelListe");
  onModal = nullptr;
  ASSERT_EQ(editoren, 1);
  ASSERT_TRUE(fs::exists(datei));
  ASSERT_FALSE(vorher.isNull());
  vorher.save(QString::fromStdString(test::testOutputDir() + "/vorschau_vor_auslagern.png"));
  nachher.save(QString::fromStdString(test::testOutputDir() + "/vorschau_nach_auslagern.png"));
  // Both calls are drawn, each in its half of the label: the one left on the sheet too.
  const auto tinte = [](const QImage &bild, bool links) {
    const int mitte = bild.width() * 36 / 70;
    for (int y = 0; y < bild.height(); ++y)
      for (int x = links ? 0 : mitte; x < (links ? mitte : bild.width()); ++x)
        if (qGray(bild.pixel(x, y)) < 100)
          return true;
    return false;
  };
  for (const QImage *bild : {&vorher, &nachher}) {
    SCOPED_TRACE(bild == &vorher ? "before the export" : "after the export");
    EXPECT_TRUE(tinte(*bild, true));
    EXPECT_TRUE(tinte(*bild, false));
  }
}

// "Zum Druck auswählen" reads the chosen label's logbook file anew.
TEST_F(StartedQuivel, ChoosingALabelForPrintReadsItsLogbook) {
  start();
  const std::string log = tmp.file("log.txt");
  ASSERT_TRUE(test::writeFileBytes(log, "QQ1AAA\r\nQQ2BBB\r\nQQ3CCC\r\n"));
  addLabel("QSL", "Druck", text::PadStr("Standard", 10) + text::PadStr("3x8 70 x 37 mm", 20),
           [&log](lb::TLabelRec &r) {
             r.Logbuch.Art = lb::laTextGetrennt;
             r.Logbuch.Trennzeichen = ';';
             r.Logbuch.ErsteZeile = 1;
             r.Logbuch.Datei = log;
             r.Logbuch.Spalten[0].Name = "CALL";
             r.Logbuch.Spalten[0].Breite = 10;
           });
  chooseFirstLabel();
  ASSERT_EQ(int{lb::AktLabel->Logbuch.LogbuchAnzahl}, 0); // copied out of the packed record
  onModal = [](QDialog &dialog) {
    auto *chooser = dynamic_cast<output::TGetLabel *>(&dialog);
    if (chooser == nullptr)
      return -1;
    chooser->btnendejq4->Click(); // the current label is chosen
    return chooser->ModalResult();
  };
  menu("MenueLabelLabelAuswahl");
  ASSERT_NE(lb::AktLabel, nullptr);
  EXPECT_EQ(lb::AktLabel->Name.str(), "Druck");
  EXPECT_EQ(int{lb::AktLabel->Logbuch.LogbuchAnzahl}, 3) << ::testing::PrintToString(texts);
}

} // namespace
} // namespace quivel::shell::testing
