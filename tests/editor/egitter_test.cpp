/*
 * Runs the grid and options command against a test sheet with rulers, a status bar and five menu
 * marks, with a modal hook standing in for the operator. The fixture collects these parts in a
 * target structure, ShowGitterOptionen opens the dialog on it, and a lambda works the controls and
 * gives the result. The tests compare the sheet, its outline, the rulers and the marks before and
 * after, for OK as well as Cancel. They also cover the layout at several font sizes, a grid
 * distance of 0 and a target without a sheet.
 */
#include "controls/dialoghelpers.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "editor/egitter.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"
#include "shapes/editing_sheet.h"
#include "shapes/editorhost.h"
#include "shapes/qxblatt.h"
#include "shapes/qxlineal.h"
#include "support/captions.h"
#include "support/editor_env.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

namespace quivel::editor {
namespace {

using shapes::TQxBlatt;
using shapes::TQxEtik;
using shapes::TQxLineal;

// Adds to the plain sheet what the command reads and writes, and offers the seven alignment
// options as one array so that a whole state can be set and compared at once.
class GitterTest : public shapes::test::SheetFixture<quivel::test::EditorEnv> {
protected:
  void SetUp() override {
    makeSheet();
    // Status bar and rulers have to exist before the target is taken from the editor further down,
    // so that it can pick them up.
    sheet_->addStatusBar();
    sheet_->addRulers();
    oben_ = sheet_->oben;
    links_ = sheet_->links;
    panelUnten_ = new QWidget(editor_);
    blatt_->setColor(BlattStandardFarbe);
    // The loop variable is a reference to the pointer, so the new actions land in actions_. The
    // editor is their parent and deletes them.
    for (QAction *&a : actions_) {
      a = new QAction(editor_);
      a->setCheckable(true);
    }
    // Takes the target from the editor first and then sets the panel and the five marks, so later
    // tests can reach them through actions_ by index: 0 property bar, 1 status bar, 2 rulers, 3
    // crosshair, 4 grid.
    ziel_ = GitterOptionenZielVon(*editor_, editor_);
    ziel_.PanelUnten = panelUnten_;
    ziel_.mmEigenschaftsleiste = actions_[0];
    ziel_.mmStatuszeile = actions_[1];
    ziel_.mmLineale = actions_[2];
    ziel_.mmFadenkreuz = actions_[3];
    ziel_.mmGitter = actions_[4];
  }

  // Runs the command; `drive` works the dialog and gives the modal result.
  void run(const std::function<int(TEingabeGitter &)> &drive) {
    // Counts each dialog that opens, so a test can tell a command that did nothing from one whose
    // dialog was worked. The reference cast throws on any other dialog.
    platform::ScopedModalHook hook([&](QDialog &d) {
      auto &dlg = dynamic_cast<TEingabeGitter &>(d);
      ++shown_;
      return drive(dlg);
    });
    ShowGitterOptionen(ziel_);
  }
  // Returns the result the click has set, since the hook's return value is what the command sees.
  static int ok(TEingabeGitter &dlg) {
    dlg.btnOK->Click();
    return dlg.ModalResult();
  }
  static int abbrechen(TEingabeGitter &dlg) {
    dlg.btnAbbrechen->Click();
    return dlg.ModalResult();
  }

  // The seven options of the sheet in the order the dialog edits them.
  std::array<bool, 7> optionen() const {
    // Index 0 is the snap to the grid, 1 to 3 are the horizontal choices and 4 to 6 the vertical
    // ones. setOptionen and angezeigt use the same order, and the three have to be changed
    // together.
    return {blatt_->AmGitterAusrichten,
            blatt_->Linksbuendig,
            blatt_->HorizZentriert,
            blatt_->Rechtsbuendig,
            blatt_->Oben,
            blatt_->VertZentriert,
            blatt_->Unten};
  }
  void setOptionen(const std::array<bool, 7> &o) {
    blatt_->AmGitterAusrichten = o[0];
    blatt_->Linksbuendig = o[1];
    blatt_->HorizZentriert = o[2];
    blatt_->Rechtsbuendig = o[3];
    blatt_->Oben = o[4];
    blatt_->VertZentriert = o[5];
    blatt_->Unten = o[6];
  }
  // Reads the state from the controls instead of the sheet, to check how the dialog was filled
  // before anything is clicked.
  static std::array<bool, 7> angezeigt(const TEingabeGitter &dlg) {
    return {dlg.eGitterAus->isChecked(),      dlg.eAusrLinks->isChecked(),
            dlg.eAusrHZentriert->isChecked(), dlg.eAusrRechts->isChecked(),
            dlg.eAusrOben->isChecked(),       dlg.eAusrVZentriert->isChecked(),
            dlg.eAusrUnten->isChecked()};
  }

  QWidget *panelUnten_ = nullptr;
  TQxLineal *oben_ = nullptr, *links_ = nullptr;
  std::array<QAction *, 5> actions_{};
  GitterOptionenZiel ziel_;
  int shown_ = 0;
};

TEST_F(GitterTest, OpensFilledFromTheEditorWithTheNewerButtons) {
  // Grid, distance and crosshair belong to the outline, while the colour and the alignment options
  // belong to the sheet itself.
  blatt_->Umriss->Gitter = true;
  blatt_->Umriss->Gitterabstand = 2.5;
  blatt_->Umriss->Fadenkreuz = true;
  links_->hide(); // only the top ruler counts
  blatt_->setColor(platform::clAqua);
  run([&](TEingabeGitter &dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Optionen");
    EXPECT_EQ(dlg.parentWidget(), editor_);
    EXPECT_TRUE(dlg.eGitter->isChecked());
    EXPECT_DOUBLE_EQ(shapes::GetEditValue(dlg.eAbstand), 2.5);
    EXPECT_TRUE(dlg.eLineal->isChecked());
    EXPECT_TRUE(dlg.eFadenkreuz->isChecked());
    EXPECT_EQ(dlg.PanelFarbeVoll->Color(), platform::clAqua);
    EXPECT_TRUE(dlg.BitBtnOK->isHidden());
    EXPECT_TRUE(dlg.BitBtnAbbruch->isHidden());
    EXPECT_FALSE(dlg.btnOK->isHidden());
    EXPECT_FALSE(dlg.btnAbbrechen->isHidden());
    EXPECT_TRUE(dlg.btnOK->Default());
    EXPECT_EQ(dlg.eAbstand->maxLength(), 5);
    EXPECT_EQ(dlg.btnFarbeVoll->toolTip(), QString::fromUtf8("Farbe der Füllung"));
    QImage bild = dlg.grab().toImage();
    EXPECT_TRUE(
        bild.save(QString::fromStdString(quivel::test::testOutputDir() + "/gitter_optionen.png")));
    return abbrechen(dlg);
  });
  // The expectations above run inside the hook, so without this check a dialog that never opened
  // would pass.
  EXPECT_EQ(shown_, 1);
}

// At a larger desktop font every caption reads whole and clear of its field, the grid
// distance and the colour still stand in one column, and the window holds all it shows.
TEST_F(GitterTest, ReadsWholeAtALargerDesktopFont) {
  quivel::test::AtDesktopFontSizes([&](const std::string &size) {
    run([&](TEingabeGitter &dlg) {
      // The hook runs in place of the modal loop, so the dialog is shown and its events are
      // handled here to give the controls their final layout before it is measured.
      dlg.show();
      QApplication::processEvents();
      EXPECT_EQ(quivel::test::CaptionFaults(&dlg), std::vector<std::string>{}) << size;
      // The list names its element type because the two pointers have different classes and no
      // common type could be deduced.
      for (QWidget *w : std::initializer_list<QWidget *>{&dlg, dlg.gruppeVert})
        EXPECT_EQ(quivel::test::OutsideFaults(w), std::vector<std::string>{}) << size;
      EXPECT_EQ(dlg.eAbstand->x(), dlg.PanelFarbeVoll->x()) << size;
      EXPECT_TRUE(dlg.grab().save(
          QString::fromStdString(quivel::test::testOutputDir() + "/gitter_optionen" +
                                 (size == "default font" ? "" : "_" + size) + ".png")));
      return abbrechen(dlg);
    });
  });
  // One dialog for each font size, which also shows that the helper did call the lambda.
  EXPECT_EQ(shown_, 3);
}

// The colour button offers the panel's colour; black turns into the sheet's cream default.
TEST_F(GitterTest, BackgroundColourWithBlackGivingTheDefault) {
  struct Fall {
    platform::TColor gewaehlt;
    bool bestaetigt;
    platform::TColor blatt;
  };
  // Black that is confirmed gives the default colour, another colour is taken as it is, and black
  // that is cancelled leaves the silver set before the run, although the options dialog itself is
  // closed with OK.
  for (const Fall &f :
       {Fall{platform::clBlack, true, 47247615u}, Fall{platform::clRed, true, platform::clRed},
        Fall{platform::clBlack, false, platform::clSilver}}) {
    SCOPED_TRACE(f.gewaehlt);
    blatt_->setColor(platform::clSilver);
    // Differs from silver, so the check below fails if the colour dialog was not asked.
    platform::TColor angeboten = 1;
    controls::dialogHooks().chooseColor = [&](QWidget *, platform::TColor &c) {
      angeboten = c;
      c = f.gewaehlt;
      return f.bestaetigt;
    };
    run([&](TEingabeGitter &dlg) {
      dlg.btnFarbeVoll->Click();
      return ok(dlg);
    });
    EXPECT_EQ(angeboten, platform::clSilver);
    EXPECT_EQ(blatt_->Color(), f.blatt);
  }
  // Ties the literal in the table to the constant: 255 + 240 * 256 + 208 * 65536 = 13693183, and
  // adding 0x02000000 (33554432) gives 47247615.
  EXPECT_EQ(platform::RGB(255, 240, 208) | 0x02000000u, BlattStandardFarbe);
}

TEST_F(GitterTest, RulerOffHidesBothRulersAndClearsTheMark) {
  // Set beforehand so that the cleared mark below is a real change.
  actions_[2]->setChecked(true);
  run([&](TEingabeGitter &dlg) {
    dlg.eLineal->setChecked(false);
    return ok(dlg);
  });
  EXPECT_TRUE(oben_->isHidden());
  EXPECT_TRUE(links_->isHidden());
  EXPECT_FALSE(actions_[2]->isChecked());

  // The second run has to open with the box unticked, which shows that the dialog reads the
  // rulers' present state, and then brings both back.
  run([&](TEingabeGitter &dlg) {
    EXPECT_FALSE(dlg.eLineal->isChecked());
    dlg.eLineal->setChecked(true);
    return ok(dlg);
  });
  EXPECT_FALSE(oben_->isHidden());
  EXPECT_FALSE(links_->isHidden());
  EXPECT_TRUE(actions_[2]->isChecked());
}

// The values go to the outline, and the marks for crosshair and grid are brought into line in the
// same run.
TEST_F(GitterTest, OkTakesGridCrosshairAndDistance) {
  run([&](TEingabeGitter &dlg) {
    dlg.eGitter->setChecked(true);
    dlg.eFadenkreuz->setChecked(true);
    shapes::SetEditValue(dlg.eAbstand, 7.25);
    return ok(dlg);
  });
  EXPECT_TRUE(blatt_->Umriss->Gitter);
  EXPECT_TRUE(blatt_->Umriss->Fadenkreuz);
  EXPECT_DOUBLE_EQ(blatt_->Umriss->Gitterabstand, 7.25);
  EXPECT_TRUE(actions_[3]->isChecked());
  EXPECT_TRUE(actions_[4]->isChecked());
}

TEST_F(GitterTest, CancelChangesNothingButRefreshesTheMarks) {
  blatt_->Umriss->Gitter = true;
  blatt_->Umriss->Gitterabstand = 4;
  setOptionen({true, false, true, false, false, false, true});
  // Hidden on purpose, so that one of the marks has to end up cleared by the refresh and not only
  // set.
  editor_->Statuszeile->hide();
  // Marks that disagree with the editor's state.
  actions_[0]->setChecked(false);
  actions_[1]->setChecked(true);
  actions_[2]->setChecked(false);
  actions_[3]->setChecked(true);
  actions_[4]->setChecked(false);
  // Each edit differs from the state set above, so any value taken over despite Cancel would show
  // in the checks that follow.
  run([&](TEingabeGitter &dlg) {
    dlg.eGitter->setChecked(false);
    dlg.eLineal->setChecked(false);
    dlg.eFadenkreuz->setChecked(true);
    dlg.eGitterAus->setChecked(false);
    dlg.eAusrRechts->setChecked(true);
    dlg.eAusrOben->setChecked(true);
    shapes::SetEditValue(dlg.eAbstand, 0.0);
    dlg.PanelFarbeVoll->setColor(platform::clRed);
    return abbrechen(dlg);
  });
  EXPECT_TRUE(blatt_->Umriss->Gitter);
  EXPECT_DOUBLE_EQ(blatt_->Umriss->Gitterabstand, 4);
  EXPECT_FALSE(blatt_->Umriss->Fadenkreuz);
  EXPECT_FALSE(oben_->isHidden());
  EXPECT_FALSE(links_->isHidden());
  // The alignment flags are those set at the start, although other radio buttons were checked in
  // both groups.
  EXPECT_EQ(optionen(), (std::array<bool, 7>{true, false, true, false, false, false, true}));
  EXPECT_EQ(blatt_->Color(), BlattStandardFarbe);

  EXPECT_TRUE(actions_[0]->isChecked());  // the property bar is shown
  EXPECT_FALSE(actions_[1]->isChecked()); // the status bar is hidden
  EXPECT_TRUE(actions_[2]->isChecked());
  EXPECT_FALSE(actions_[3]->isChecked());
  EXPECT_TRUE(actions_[4]->isChecked());
}

TEST_F(GitterTest, TheSevenOptionsRoundTrip) {
  // The first row has no flag at all, so neither radio group may pick a default of its own; the
  // others mix the snap with different horizontal and vertical choices.
  const std::array<std::array<bool, 7>, 5> faelle = {{
      {false, false, false, false, false, false, false},
      {true, true, false, false, true, false, false},
      {false, false, true, false, false, true, false},
      {true, false, false, true, false, false, true},
      {false, true, false, false, false, false, true},
  }};
  for (const auto &fall : faelle) {
    setOptionen(fall);
    run([&](TEingabeGitter &dlg) {
      EXPECT_EQ(angezeigt(dlg), fall);
      return ok(dlg);
    });
    EXPECT_EQ(optionen(), fall);
  }
  // Choosing in the dialog sets one flag of each group.
  setOptionen({false, true, false, false, true, false, false});
  // Checking the centre and bottom buttons has to release left and top, because the buttons of a
  // group exclude each other; no flag of the old choice may survive.
  run([&](TEingabeGitter &dlg) {
    dlg.eGitterAus->setChecked(true);
    dlg.eAusrHZentriert->setChecked(true);
    dlg.eAusrUnten->setChecked(true);
    return ok(dlg);
  });
  EXPECT_EQ(optionen(), (std::array<bool, 7>{true, false, true, false, false, false, true}));
}

// A distance of 0 is taken as it stands; the outline then paints without a grid and returns.
TEST_F(GitterTest, GridDistanceZeroIsAcceptedAndPaints) {
  run([&](TEingabeGitter &dlg) {
    dlg.eGitter->setChecked(true);
    shapes::SetEditValue(dlg.eAbstand, 0.0);
    return ok(dlg);
  });
  EXPECT_DOUBLE_EQ(blatt_->Umriss->Gitterabstand, 0);
  EXPECT_TRUE(blatt_->Umriss->Gitter);
  // Taken with the grid switched on and a distance of 0. It has to equal the picture with the grid
  // off, and getting this far shows that the painting ends.
  const QImage ohne = blatt_->Umriss->grab().toImage();
  blatt_->Umriss->SetGitter(false);
  const QImage referenz = blatt_->Umriss->grab().toImage();
  EXPECT_EQ(ohne, referenz);
  // The counter-check: with a distance of 10 the picture changes, so the equality above does not
  // come from a grid that is never drawn.
  blatt_->Umriss->SetGitter(true);
  blatt_->Umriss->Gitterabstand = 10;
  EXPECT_NE(blatt_->Umriss->grab().toImage(), referenz);
}

TEST_F(GitterTest, NothingToDoWithoutAnOutline) {
  // Without a sheet the command opens no dialog but still refreshes the marks, so the property
  // bar's mark comes back.
  ziel_.Blatt = nullptr;
  actions_[0]->setChecked(false);
  run([&](TEingabeGitter &dlg) { return ok(dlg); });
  EXPECT_EQ(shown_, 0);
  EXPECT_TRUE(actions_[0]->isChecked());
}

} // namespace
} // namespace quivel::editor
