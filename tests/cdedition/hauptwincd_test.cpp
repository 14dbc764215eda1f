// The CD edition's main window: its start (the repair of labels without group, the tree, the
// empty file), the handlers that differ from quivel's, the dispatcher, and a look at the
// window as a user sees it.

#include "cd_fixture.h"
#include "controls/smallcontrols.h"
#include "platform/gui/graphiccontrol.h"
#include "shell/autobackup.h"
#include "support/captions.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QTableView>

namespace quivel::cdedition::testing {
namespace {

TEST_F(CDTest, StartGivesLabelsWithoutGroupAGroupSoThatTheTreeShowsThemAll) {
  startWith([] {
    addLabel("Leer", "Leer");     // already there: the nameless label must take "Leer2"
    addLabel("", "");             // no group, no name
    addLabel("", "", 1);          // its continuation record goes with it
    addLabel("", "Alpha");        // no group, a name
    addLabel("CD-Label", "Zeta"); // untouched
  });
  ASSERT_FALSE(window->Closed());
  EXPECT_TRUE(texts.empty());
  const std::vector<LabelZeile> expected = {
      {"CD-Label", "Zeta", 0, ""}, {"Leer", "Alpha", 0, ""}, {"Leer", "Leer", 0, ""},
      {"Leer", "Leer2", 0, ""},    {"Leer", "Leer2", 1, ""},
  };
  EXPECT_EQ(alleSaetze(), expected);
  EXPECT_EQ(baum(),
            (std::vector<std::string>{"CD-Label/Zeta", "Leer/Alpha", "Leer/Leer", "Leer/Leer2"}));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Quivel CD"));
}

TEST_F(CDTest, RepairStopsAtARecordThatNoNameCanStore) {
  int attempts = 0;
  std::vector<std::string> names;
  cdPanelHooks().rewriteLabel = [&] {
    ++attempts;
    names.push_back(lb::AktLabel->Name.str());
    return false;
  };
  startWith([] {
    addLabel("", "");
    addLabel("CD-Label", "Zeta");
  });
  ASSERT_FALSE(window->Closed());
  // "Leer", then "Leer2" .. "Leer11", and no record is tried again.
  ASSERT_EQ(attempts, 11);
  EXPECT_EQ(names.front(), "Leer");
  EXPECT_EQ(names.back(), "Leer11");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Leer11"), std::string::npos);
  // The tree ends at the record without group, as it always does.
  EXPECT_TRUE(baum().empty());
}

TEST_F(CDTest, AnEmptyLabelFileLeavesOnlyNeuAndShowsTheEmptyDisc) {
  start();
  ASSERT_FALSE(window->Closed());
  EXPECT_EQ(lb::Dateien.QVLABELS.F->RecordCount(), 0);
  for (controls::TqxBitBtn *b :
       {window->btnBearbeiten, window->btnLoeschen, window->btnAendern, window->btnKopieren})
    EXPECT_FALSE(b->isEnabled()) << platform::fromQString(b->objectName());
  EXPECT_TRUE(window->btnNeu->isEnabled());
  // The disc's outline over the whole preview panel.
  const auto shapes = window->LabelBlatt2->findChildren<platform::TShape *>();
  ASSERT_EQ(shapes.size(), 1);
  EXPECT_EQ(shapes[0]->Shape(), platform::stCircle);
  EXPECT_EQ(shapes[0]->geometry(), window->LabelBlatt2->rect());
  EXPECT_EQ(shapes[0]->Pen.Style(), platform::psDash);
  // Only the CD panel is shown, with the print fields at 1.
  EXPECT_TRUE(window->panellabelliste->isVisibleTo(window.get()));
  EXPECT_FALSE(window->panelUebersicht->isVisibleTo(window.get()));
  EXPECT_FALSE(window->StatusPanel->isVisibleTo(window.get()));
  EXPECT_EQ(window->Hauptmenue, nullptr);
  EXPECT_EQ(window->size(), window->panellabelliste->size());
  for (controls::TqxEdit *e : {window->espalte2, window->ezeile2, window->eanzahl2})
    EXPECT_EQ(e->text(), QStringLiteral("1"));
}

TEST_F(CDTest, HandlersOfTheFullProgramDoNothingHere) {
  start();
  ASSERT_FALSE(window->Closed());
  modalWindows.clear();
  shell::THauptWin &base = *window;
  const QRect geometry = window->geometry();
  const QRect panel = window->panellabelliste->geometry();
  // Called through the shared class, as its controls and other parts call them.
  base.MenueLabelLabelNeuClick();
  base.MenueLabelDatenVorlagenClick();
  base.MenueLabelDatenEtikettenClick();
  base.MenueLabelDatenKartenClick();
  base.MenueLabelDatenEigeneClick();
  base.MenueLabelDatenQSLMClick();
  base.MenueLabelDatenQSLMQQClick();
  base.MenueLabelDatenGedrucktClick();
  base.MenueLabelExtrasServerClick();
  base.MenueLabelExtrasEinstellungenClick();
  base.MenueLabelExtrasDatensicherungClick();
  base.MenueLabelExtrasUpdateverwaltungClick();
  base.MenueLabelExtrasImportClick();
  base.MenueHilfeInfoClick();
  base.MenueLabelLabelBearbeitenClick(); // no editor: the panel's "Bearbeiten" opens it
  base.btnQVDatsNeujq3Click();
  base.btnGedrucktLoeschenjq3Click();
  base.FormResize();
  base.panelUebersichtResize();
  base.FillLabelListe(true);
  EXPECT_TRUE(windows.empty());
  EXPECT_TRUE(modalWindows.empty()) << modalWindows.front();
  EXPECT_EQ(window->geometry(), geometry);
  EXPECT_EQ(window->panellabelliste->geometry(), panel);
  EXPECT_EQ(base.browQVDatsSortList2Key(3), 0);
  EXPECT_EQ(base.browQVDatsBrowColWidths(3), 1);
  EXPECT_FALSE(base.browQVDatsBefore_Loesch());
  EXPECT_FALSE(base.browGedrucktBefore_Loesch());

  base.QSOAnzahl = 12;
  base.FillQSOListe();
  EXPECT_EQ(base.QSOAnzahl, 0);
  EXPECT_EQ(window->qsogrid->model()->rowCount(), 0); // no logbook is read

  // The label chooser runs locked; the data selection shows the label only.
  base.MenueLabelLabelAuswahlClick();
  EXPECT_EQ(windows, (std::vector<std::string>{"ChooseLabel"}));
  base.MenueDatenauswahlClick();
  base.MenueLabelLabelListeClick();
  EXPECT_EQ(windows.size(), 1u);
}

TEST_F(CDTest, DispatcherLeavesOutSelectionReadingAndPlaceholders) {
  std::vector<std::string> calls;
  shell::logbuchEinlesenHooks().readLogbuch = [&](int, bool, bool &) {
    calls.push_back("read");
    return true;
  };
  shell::qsoAuswahlHooks().createAuswahlqso = [&](shell::WindowOwner) {
    calls.push_back("select");
    return std::unique_ptr<shell::AuswahlQsoWindow>();
  };
  shell::hauptWinBefehlHooks().closeHauptWin = [&] { calls.push_back("close"); };
  editor::befehlHooks().editorBefehl = [&](editor::TBefehl b) {
    calls.push_back("editor " + std::to_string(b));
  };
  InstallBefehlHookCD();
  for (editor::TBefehl b : {editor::bfQSOAuswahl, editor::bfLogbuchEinlesen, editor::bfPlatzhalter,
                            editor::TBefehl{400}, editor::TBefehl{611}})
    editor::ExecuteBefehlHook(b);
  EXPECT_EQ(calls, (std::vector<std::string>{"close", "editor 611"}));
  // quivel's own dispatcher still serves them.
  shell::ExecuteBefehl(editor::bfPlatzhalter);
  EXPECT_EQ(calls.back(), "editor 681");
}

TEST_F(CDTest, CloseRunsNoBackupAndAllowsTheClose) {
  start();
  ASSERT_FALSE(window->Closed());
  shell::autobackupEinstellungen().aktiv = true;
  std::vector<std::string> steps;
  shell::hauptWinHooks().step = [&](const std::string &s) { steps.push_back(s); };
  EXPECT_TRUE(window->FormCloseQuery());
  EXPECT_TRUE(window->Closed());
  EXPECT_FALSE(lb::Dateien.QVLABELS.isOpen());
  EXPECT_FALSE(lb::Dateien.KEVASETP.isOpen());
  EXPECT_EQ(steps, (std::vector<std::string>{"close"}));
  EXPECT_TRUE(window->FormCloseQuery()); // a second query does nothing
  EXPECT_EQ(steps.size(), 1u);
  shell::hauptWinHooks().step = nullptr;
}

// The window as a user sees it: labels on a "Standard-CD" and a "halbrunde Karten-CD" sheet.
TEST_F(CDTest, MainWindowPicture) {
  startWith([] {
    addFormat("Standard-CD", 0, 11.8, 11.8, 1.5);
    addFormat("halbrunde Karten-CD", 3, 8.5, 5.5, 1.5);
    addLabel("CD-Label", "Urlaub 2024", 0, EigenesFormat("Standard-CD"));
    addLabel("CD-Label", "Visitenkarte", 0, EigenesFormat("halbrunde Karten-CD"));
    addLabel("Archiv", "Contest", 0, EigenesFormat("Standard-CD"));
  });
  ASSERT_FALSE(window->Closed());
  klickeLabel("CD-Label", "Visitenkarte");
  window->show();
  QApplication::processEvents();
  EXPECT_EQ(quivel::test::CaptionFaults(window.get()), std::vector<std::string>{});
  const QImage bild = window->grab().toImage();
  ASSERT_FALSE(bild.isNull());
  ASSERT_TRUE(
      bild.save(QString::fromStdString(quivel::test::testOutputDir() + "/quivelcd-main.png")));
  // The preview shows the round-ended card's outline: a circle as wide as the panel.
  EXPECT_EQ(platform::Tag(window->LabelBlatt2), 3);
  const QRect panel = window->LabelBlatt2->geometry();
  EXPECT_GT(panel.width(), panel.height());
}

} // namespace
} // namespace quivel::cdedition::testing
