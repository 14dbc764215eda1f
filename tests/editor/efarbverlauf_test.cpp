/*
 * Drives the colour gradient dialog without a screen: a modal hook replaces the dialog's event
 * loop, and a lambda clicks the controls and returns the modal result. The tests check the size
 * and place of the preview, how the dialog is filled from an element, which control reaches the
 * preview, and what OK and Cancel leave in the element. Most of them go through FarbverlaufWaehlen
 * on one rectangle that SetUp gives known colours and an extent of 40 percent; the layout test
 * builds the dialog itself. Two tests read pixels from grabbed images, and the last one also saves
 * a picture of the dialog.
 */
#include "controls/dialoghelpers.h"
#include "controls/qxbuttons.h"
#include "controls/smallcontrols.h"
#include "editor/efarbverlauf.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/gradient.h"
#include "platform/gui/modalresult.h"
#include "shapekinds/qxrect.h"
#include "shapes/qxshape.h"
#include "support/editor_env.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace quivel::editor {
namespace {

using platform::TColor;

// Holds the element under test on a panel of its own, plus helpers that either build a bare dialog
// with a preview or run the real command with a scripted operator.
class FarbverlaufTest : public ::testing::Test {
protected:
  void SetUp() override {
    host_ = std::make_unique<controls::TGetLabelPanel>();
    // Pixels per millimetre at 96 dpi, about 3.78, so the element of 60 x 30 mm set below measures
    // about 227 x 113 pixels.
    host_->Factor = 96 / 25.4;
    host_->resize(600, 400);
    element_ = new shapekinds::TqxRect(host_.get(), 0, 0);
    element_->Loading = false;
    element_->SetBoundsMM(0, 0, 60, 30);
    element_->SetBrushStyle(platform::bsSolid);
    element_->SetBrushColor(platform::clYellow);
    // Yellow, blue, 40 percent and an active gradient are the values the Cancel test expects to
    // find again, so changing them here means changing it too.
    element_->FarbverlaufFarbe2 = platform::clBlue;
    element_->FarbverlaufProzent = 40;
    element_->Farbverlauf = true;
  }

  // A dialog with a preview element of the given pixel size.
  std::unique_ptr<TEingabeFarbverlauf> dialogMit(int breite, int hoehe) {
    // Bypasses FarbverlaufWaehlen, so the preview can have a pixel size that no element has to
    // supply.
    auto dlg = std::make_unique<TEingabeFarbverlauf>();
    auto *v = new shapekinds::TqxRect(dlg->panelobjekt, 0, 0);
    v->resize(breite, hoehe);
    dlg->Vorschau = v;
    return dlg;
  }

  // Runs the caller's dialog on the element; `drive` works it and gives the modal result.
  bool run(const std::function<int(TEingabeFarbverlauf &)> &drive) {
    // The hook stays installed only while this object lives, which spans the call below. The cast
    // to a reference throws if another kind of dialog opens, so a wrong dialog can't pass
    // unnoticed.
    platform::ScopedModalHook hook(
        [&](QDialog &d) { return drive(dynamic_cast<TEingabeFarbverlauf &>(d)); });
    return FarbverlaufWaehlen(nullptr, *element_);
  }

  // The click sets the modal result, and the hook has to hand that same value back as the dialog's
  // answer.
  static int abbrechen(TEingabeFarbverlauf &dlg) {
    dlg.btnAbbrechen->Click();
    return dlg.ModalResult();
  }

  // Declared first so that it is built before the widgets and destroyed after them, since members
  // go in reverse order.
  quivel::test::EditorEnv env_;
  std::unique_ptr<controls::TGetLabelPanel> host_;
  shapekinds::TqxRect *element_ = nullptr;
};

// The preview keeps its proportions, shrinks to fit 500 x 300 and is not enlarged. For 1000 x 900
// the width alone would allow a factor of 0.5, but that gives a height of 450, so the height
// decides: a factor of 1/3 and 333 x 300.
TEST_F(FarbverlaufTest, PlaceVorschauScalesIntoFiveHundredByThreeHundred) {
  struct Fall {
    int breite, hoehe, neuBreite, neuHoehe;
  };
  for (const Fall &f :
       {Fall{1000, 200, 500, 100}, Fall{400, 600, 200, 300}, Fall{200, 100, 200, 100},
        Fall{1000, 900, 333, 300}, Fall{40, 20, 40, 20}}) {
    SCOPED_TRACE(std::to_string(f.breite) + " x " + std::to_string(f.hoehe));
    auto dlg = dialogMit(f.breite, f.hoehe);
    // Both sizes are read before PlaceVorschau, because it resizes the dialog and the expectations
    // below build on the old values.
    const int untenHoehe = dlg->panelunten->height();
    const int breiteVorher = dlg->ClientWidth();
    dlg->PlaceVorschau();
    EXPECT_EQ(dlg->Vorschau->size(), QSize(f.neuBreite, f.neuHoehe));
    EXPECT_EQ(dlg->Vorschau->pos(), QPoint(10, 10));
    EXPECT_EQ(dlg->panelobjekt->size(), QSize(f.neuBreite + 20, f.neuHoehe + 20));
    EXPECT_EQ(dlg->panelobjekt->y(), 20);
    // The 60 are the panel's offset of 20 from the top, its two margins of 10 around the preview,
    // and 20 left below it.
    EXPECT_EQ(dlg->paneloben->height(), f.neuHoehe + 60);
    // The dialog widens when the preview needs it but does not shrink. A preview of 500 needs at
    // least 560, and at exactly 560 the panel of 520 sits centred at x = 20.
    const int weite = std::max(breiteVorher, f.neuBreite + 60);
    EXPECT_EQ(dlg->paneloben->width(), weite);
    EXPECT_EQ(dlg->ClientWidth(), weite);
    EXPECT_EQ(dlg->panelobjekt->x(), (weite - f.neuBreite - 20) / 2);
    EXPECT_EQ(dlg->ClientHeight(), dlg->paneloben->height() + untenHoehe);
  }
  // With no preview assigned, PlaceVorschau has to return without touching the dialog's size.
  TEingabeFarbverlauf ohne;
  const QSize vorher = ohne.size();
  ohne.PlaceVorschau();
  EXPECT_EQ(ohne.size(), vorher);
}

TEST_F(FarbverlaufTest, OpensFromTheElementWithTheSliderAt100ForExtentZero) {
  struct Fall {
    double prozent;
    int slider;
    bool verlauf;
  };
  // An extent of 0 is shown as 100, and 37.6 is rounded to the slider's whole number 38. The
  // gradient flag varies as well, to check both radio buttons.
  for (const Fall &f : {Fall{0, 100, true}, Fall{37.6, 38, false}, Fall{100, 100, true}}) {
    SCOPED_TRACE(f.prozent);
    element_->FarbverlaufProzent = f.prozent;
    element_->Farbverlauf = f.verlauf;
    run([&](TEingabeFarbverlauf &dlg) {
      EXPECT_EQ(dlg.windowTitle(), "Farbverlauf");
      EXPECT_EQ(dlg.slider->value(), f.slider);
      EXPECT_EQ(dlg.rfarbverlauf->isChecked(), f.verlauf);
      EXPECT_EQ(dlg.rvollfarbe->isChecked(), !f.verlauf);
      EXPECT_EQ(dlg.PanelFarbeVoll->Color(), platform::clYellow);
      EXPECT_EQ(dlg.PanelFarbe1->Color(), platform::clYellow);
      EXPECT_EQ(dlg.PanelFarbe2->Color(), platform::clBlue);
      // The panel behind the strip carries the end colour, so the part the strip leaves free looks
      // like the finished gradient.
      EXPECT_EQ(dlg.panelgradient->Color(), platform::clBlue);
      EXPECT_EQ(dlg.gradient->StartColor(), platform::clYellow);
      EXPECT_EQ(dlg.gradient->EndColor(), platform::clBlue);
      EXPECT_TRUE(dlg.BitBtnOK->isHidden());
      EXPECT_TRUE(dlg.BitBtnAbbruch->isHidden());
      EXPECT_TRUE(dlg.btnOK->Default());
      EXPECT_NE(dlg.Vorschau, nullptr);
      EXPECT_EQ(dlg.Vorschau->parentWidget(), dlg.panelobjekt);
      // About 227 x 113 pixels fit into 500 x 300, so the preview keeps the element's size.
      EXPECT_EQ(dlg.Vorschau->size(), element_->size());
      return dlg.ModalResult();
    });
  }
}

// Slider 50: the strip covers the left half of panelgradient, the panel shows the end colour
// on the right half.
TEST_F(FarbverlaufTest, SliderFiftyFillsHalfThePanelWithTheStrip) {
  // Between red and blue one channel falls while the other rises, so both ends and the blend can
  // be told apart by two numbers.
  element_->SetBrushColor(platform::clRed);
  run([&](TEingabeFarbverlauf &dlg) {
    dlg.slider->setValue(50);
    const int w = dlg.panelgradient->width();
    // Half the width is rounded up: a panel of 101 pixels gets a strip of 51.
    EXPECT_EQ(dlg.gradient->width(), (w + 1) / 2);
    EXPECT_DOUBLE_EQ(dlg.Vorschau->FarbverlaufProzent, 50);
    const QImage bild = dlg.panelgradient->grab().toImage();
    const int y = bild.height() / 2;
    const auto farbe = [&](int x) { return bild.pixelColor(x, y); };
    EXPECT_GT(farbe(1).red(), 220);
    EXPECT_LT(farbe(1).blue(), 35);
    // A quarter of the panel is the middle of the strip, where red and blue are both near 128; the
    // limit of 80 leaves room for the steps of the drawing.
    const QColor mitte = farbe(w / 4);
    EXPECT_GT(mitte.red(), 80);
    EXPECT_GT(mitte.blue(), 80);
    // Starts three pixels past the middle, clear of the strip's edge, where the plain end colour
    // has to be exact.
    for (int x : {w / 2 + 3, 3 * w / 4, w - 3})
      EXPECT_EQ(farbe(x), QColor(0, 0, 255)) << x;
    return dlg.ModalResult();
  });
}

// Which control reaches the preview element, by the fill kind that is chosen.
TEST_F(FarbverlaufTest, WhichButtonUpdatesThePreview) {
  enum Knopf { Voll, Farbe1, Farbe2 };
  struct Fall {
    Knopf knopf;
    bool verlauf;
    bool bestaetigt;
    bool vorschauFuellung, vorschauEnde, panels;
  };
  // The full colour button reaches the preview only while the solid fill is chosen, the first
  // gradient colour only while the gradient is chosen, and the second colour in both cases. The
  // sample panels follow every confirmed choice; a cancelled one changes nothing.
  const Fall faelle[] = {
      {Voll, false, true, true, false, true},    {Voll, true, true, false, false, true},
      {Farbe1, true, true, true, false, true},   {Farbe1, false, true, false, false, true},
      {Farbe2, false, true, false, true, true},  {Farbe2, true, true, false, true, true},
      {Voll, false, false, false, false, false}, {Farbe2, true, false, false, false, false},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(std::to_string(f.knopf) + (f.verlauf ? " Farbverlauf" : " Füllfarbe") +
                 (f.bestaetigt ? "" : " abgebrochen"));
    element_->Farbverlauf = f.verlauf;
    // A start value that matches neither expected colour, so a colour dialog that was not called
    // shows up as a failure.
    TColor angeboten = 1;
    controls::dialogHooks().chooseColor = [&](QWidget *, TColor &c) {
      angeboten = c;
      // The colour is overwritten even when the answer is a cancel, so the dialog has to go by the
      // return value and not by the colour.
      c = platform::clLime;
      return f.bestaetigt;
    };
    run([&](TEingabeFarbverlauf &dlg) {
      controls::TqxBitBtn *b = f.knopf == Voll     ? dlg.btnFarbeVoll
                               : f.knopf == Farbe1 ? dlg.BtnFarbe1
                                                   : dlg.BtnFarbe2;
      b->Click();
      EXPECT_EQ(angeboten, f.knopf == Farbe2 ? platform::clBlue : platform::clYellow);
      EXPECT_EQ(dlg.Vorschau->Brush.Color(),
                f.vorschauFuellung ? platform::clLime : platform::clYellow);
      EXPECT_EQ(dlg.Vorschau->FarbverlaufFarbe2,
                f.vorschauEnde ? platform::clLime : platform::clBlue);
      if (f.knopf == Farbe2) {
        const TColor ende = f.panels ? platform::clLime : platform::clBlue;
        EXPECT_EQ(dlg.PanelFarbe2->Color(), ende);
        EXPECT_EQ(dlg.panelgradient->Color(), ende);
        EXPECT_EQ(dlg.gradient->EndColor(), ende);
      } else {
        // The solid fill and the start of the gradient are one colour shown in three places, so
        // either button has to update all three.
        const TColor start = f.panels ? platform::clLime : platform::clYellow;
        EXPECT_EQ(dlg.PanelFarbeVoll->Color(), start);
        EXPECT_EQ(dlg.PanelFarbe1->Color(), start);
        EXPECT_EQ(dlg.gradient->StartColor(), start);
      }
      return abbrechen(dlg);
    });
  }
}

TEST_F(FarbverlaufTest, SliderAndRadioButtonsReachThePreview) {
  element_->Farbverlauf = false;
  run([&](TEingabeFarbverlauf &dlg) {
    dlg.rfarbverlauf->click();
    EXPECT_TRUE(dlg.Vorschau->Farbverlauf);
    dlg.rvollfarbe->click();
    EXPECT_FALSE(dlg.Vorschau->Farbverlauf);
    // The extent reaches the preview although the solid fill is chosen at this moment.
    dlg.slider->setValue(20);
    EXPECT_DOUBLE_EQ(dlg.Vorschau->FarbverlaufProzent, 20);
    return abbrechen(dlg);
  });
}

TEST_F(FarbverlaufTest, CancelLeavesTheElementUnchangedOkTakesTheDialog) {
  controls::dialogHooks().chooseColor = [&](QWidget *, TColor &c) {
    c = platform::clLime;
    return true;
  };
  // The gradient is still active when the full colour button is clicked, so that click does not
  // change the preview's fill. The switch to the solid fill comes last, and OK must still deliver
  // lime.
  const auto aendern = [](TEingabeFarbverlauf &dlg) {
    dlg.btnFarbeVoll->Click();
    dlg.BtnFarbe2->Click();
    dlg.slider->setValue(70);
    dlg.rvollfarbe->click();
  };
  EXPECT_FALSE(run([&](TEingabeFarbverlauf &dlg) {
    aendern(dlg);
    dlg.btnAbbrechen->Click();
    return dlg.ModalResult();
  }));
  // The same element serves both runs, so these checks also make sure that the OK run starts from
  // the values of SetUp.
  EXPECT_EQ(element_->Brush.Color(), platform::clYellow);
  EXPECT_EQ(element_->FarbverlaufFarbe2, platform::clBlue);
  EXPECT_DOUBLE_EQ(element_->FarbverlaufProzent, 40);
  EXPECT_TRUE(element_->Farbverlauf);

  EXPECT_TRUE(run([&](TEingabeFarbverlauf &dlg) {
    aendern(dlg);
    dlg.btnOK->Click();
    return dlg.ModalResult();
  }));
  EXPECT_EQ(element_->Brush.Color(), platform::clLime);
  EXPECT_EQ(element_->FarbverlaufFarbe2, platform::clLime);
  EXPECT_DOUBLE_EQ(element_->FarbverlaufProzent, 70);
  EXPECT_FALSE(element_->Farbverlauf);
}

TEST_F(FarbverlaufTest, DialogPicture) {
  element_->SetBoundsMM(0, 0, 160, 50); // wider than the preview allows: scaled down
  element_->FarbverlaufProzent = 60;
  run([&](TEingabeFarbverlauf &dlg) {
    dlg.slider->setValue(60);
    // The scaled preview draws through the panel's scale: the gradient reaches its right and
    // bottom edges in the start colour, as it does at the left and top.
    EXPECT_EQ(dlg.Vorschau->size(), QSize(500, 156));
    const QImage vorschau = dlg.Vorschau->grab().toImage();
    // Each point lies three pixels inside one edge at the middle of that side; the last column is
    // 499 and the last row 155, hence 496 and 152.
    for (QPoint p : {QPoint(3, 78), QPoint(496, 78), QPoint(250, 3), QPoint(250, 152)}) {
      const QColor c = vorschau.pixelColor(p);
      EXPECT_GT(c.red(), 150) << p.x() << "," << p.y();
      EXPECT_LT(c.blue(), 100) << p.x() << "," << p.y();
    }
    // In the centre the gradient has fully reached the end colour.
    EXPECT_EQ(vorschau.pixelColor(250, 78), QColor(0, 0, 255));
    // The picture is for looking at; the test only checks that it could be saved.
    const QImage bild = dlg.grab().toImage();
    EXPECT_TRUE(
        bild.save(QString::fromStdString(quivel::test::testOutputDir() + "/farbverlauf.png")));
    return abbrechen(dlg);
  });
}

} // namespace
} // namespace quivel::editor
