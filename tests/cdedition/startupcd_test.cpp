// The CD edition as its main() starts it: the shared services and the CD panel's own are all
// installed by its start-up.

#include "../shell/started_program.h"
#include "cdedition/hauptprogrammcd.h"
#include "cdedition/hauptwincd.h"
#include "controls/edition.h"
#include "controls/registry.h"
#include "logbook/catalogue.h"
#include "logbook/datadir.h"
#include "output/labelbaum.h"
#include "recordstore/strings.h"
#include "shell/hilfe.h"
#include "shell/setup.h"
#include "support/cd_env.h"
#include "text/texthelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>

namespace quivel::cdedition::testing {
namespace {

namespace lb = quivel::logbook;

// The edition switch is on before anything else, as the edition's main() sets it.
class StartedQuivelCD : public shell::testing::StartedProgramFixture<test::CdEnv> {
protected:
  void prepareStart() override { PrepareStartCD(programDir); }
  shell::THauptWin *newWindow() override { return new THauptWinCD(); }
};

TEST_F(StartedQuivelCD, EveryRequiredServiceIsInstalledByTheStartUp) {
  start();
  ASSERT_FALSE(window->Closed());
  // The shared structs and the CD panel's own, all in the one list.
  EXPECT_EQ(shell::testing::MissingServices(), std::vector<std::string>{});
  EXPECT_TRUE(std::ranges::any_of(platform::HookStructs(),
                                  [](const auto &s) { return s.name == "CDPanelHooks"; }));
  // The edition's own services of the shared editor.
  EXPECT_TRUE(editor::editorHooks().CDUmriss);
  EXPECT_TRUE(editor::editorHooks().CDFensterAufbau);
  EXPECT_EQ(exitCodes, std::vector<int>{});
}

// F1 in the CD main window asks for the form's own topic, as in quivel (the same form).
TEST_F(StartedQuivelCD, F1OpensTheMainWindowsPage) {
  start();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &press);
  const std::string page =
      programDir + "/seed/help/" + std::to_string(shell::HilfeHauptfenster) + ".html";
  EXPECT_EQ(opened, std::vector<std::string>{page});
}

// quivel and quivelcd run one after the other in one home, each ended as its own quit ends it.
class BeideProgramme : public shell::testing::StartedProgramFixture<test::CdEnv> {
protected:
  void prepareStart() override {
    if (cd_)
      PrepareStartCD(programDir);
    else
      shell::PrepareStart(programDir);
  }
  shell::THauptWin *newWindow() override {
    return cd_ ? new THauptWinCD() : new shell::THauptWin();
  }

  // Starts quivel or quivelcd; the edition switch and the CD panel's services are as that
  // program's main() finds them.
  void starte(bool cd) {
    cd_ = cd;
    controls::SetCDEdition(cd);
    platform::ResetHookStructs("cdedition");
    start();
    ASSERT_FALSE(window->Closed());
  }

  static void label(const std::string &gruppe, const std::string &name) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->ClearRecord();
    lb::AktLabel->Gruppe = gruppe;
    lb::AktLabel->Name = name;
    lb::AktLabel->Etikettenformat =
        text::PadStr("Standard", 10) + text::PadStr("3x8 70 x 37 mm", 20);
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    e.F->AddRecord();
    ASSERT_EQ(recordstore::IfdErrorClass, 0);
  }

  static std::string aktuell() {
    return recordstore::TrimStr(lb::AktLabel->Gruppe.view()) + "/" +
           recordstore::TrimStr(lb::AktLabel->Name.view());
  }

  bool cd_ = false;
};

// quivel chooses its label and placement and ends; quivelcd chooses its CD label, is moved and
// ends; each program started again finds its own label and its own placement.
TEST_F(BeideProgramme, EachProgramKeepsItsOwnLabelAndPlacement) {
  starte(false);
  label("QSL", "Karte");
  label("CD", "Scheibe");
  window->FillLabelListe(false);
  QListWidget *liste = window->ListViewLabel;
  for (int i = 0; i < liste->count(); ++i)
    if (liste->item(i)->text().startsWith(QStringLiteral("Karte [")))
      liste->setCurrentRow(i);
  ASSERT_EQ(aktuell(), "QSL/Karte");
  window->setGeometry(QRect(31, 42, 1000, 720));
  // As the window took it (it keeps its minimum size).
  const QRect quivelPlatz = window->geometry();
  quit();

  starte(true);
  const QRect cdPlatz = window->geometry();
  ASSERT_NE(cdPlatz.size(), quivelPlatz.size());
  auto *cd = static_cast<THauptWinCD *>(window.get());
  for (QTreeWidgetItemIterator it(cd->Labels2); *it != nullptr; ++it)
    if (!output::IstGruppenKnoten(*it) && (*it)->text(0).contains(QStringLiteral("Scheibe")))
      cd->Labels2->setCurrentItem(*it);
  ASSERT_EQ(aktuell(), "CD/Scheibe");
  window->setGeometry(QRect(cdPlatz.topLeft() + QPoint(55, 66), cdPlatz.size() + QSize(20, 10)));
  quit();

  starte(false);
  EXPECT_EQ(aktuell(), "QSL/Karte");
  EXPECT_EQ(window->geometry(), quivelPlatz);
  quit();

  starte(true);
  EXPECT_EQ(aktuell(), "CD/Scheibe");
  EXPECT_EQ(window->geometry(), cdPlatz) << "the CD window stands centred at its panel's size";
}

} // namespace
} // namespace quivel::cdedition::testing
