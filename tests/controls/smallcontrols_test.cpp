// The caption bar, the flat rounded button, the connector line and the label panel.
#include "controls/lookhelpers.h"
#include "controls/smallcontrols.h"

#include <QGroupBox>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace quivel::controls;
using namespace quivel::platform;

// QColor built from a pixel value drops its alpha, so the result compares equal to the opaque
// colours the tests expect.
QColor pixel(const QImage &image, int x, int y) {
  return QColor(image.pixel(x, y));
}

TEST(HauptRec, WithoutCaptionOnlyTheRoundedPanelWithAGreyOutline) {
  QWidget parent;
  auto *bar = new TQxHauptRec(&parent);
  bar->setGeometry(0, 0, 120, 80);
  // grab paints the widget into a picture without its window being shown. The points tested on the
  // edges lie at half height, away from the rounded corners.
  const QImage image = bar->grab().toImage();
  EXPECT_EQ(pixel(image, 60, 40), toQColor(bar->colorobenvoll()));
  EXPECT_EQ(pixel(image, 0, 40), toQColor(clGray));
  EXPECT_EQ(pixel(image, 118, 40), toQColor(clGray)); // GDI: right edge at W - 2
}

TEST(HauptRec, CaptionStripBodyFrameAndShadow) {
  QWidget parent;
  auto *bar = new TQxHauptRec(&parent);
  bar->setGeometry(0, 0, 200, 100);
  bar->setcaption("Logbuch");
  // The caption height is asked of the bar, so that the points tested below the strip stay in the
  // body whatever height the bar works out.
  const int c = bar->captionheight();
  QImage image = bar->grab().toImage();
  EXPECT_EQ(pixel(image, 12, 4), toQColor(bar->coloroben()));
  EXPECT_EQ(pixel(image, 20, c + 10), toQColor(bar->colorunten()));
  EXPECT_EQ(pixel(image, 0, c + 10), toQColor(bar->colorrahmen()));
  // The shadow takes the lowest 5 of the 100 rows, which leaves 95 for the body. The frame's lower
  // edge is at the body height less 2, row 93.
  EXPECT_EQ(pixel(image, 20, 100 - 5 - 2), toQColor(bar->colorrahmen()));
  // The shadow: 5 pixels right of and below the body.
  const QColor shade = toQColor(ChangeColorPercent(bar->colorobenvoll(), -7));
  EXPECT_EQ(pixel(image, 197, 60), shade);
  EXPECT_EQ(pixel(image, 100, 97), shade);

  // Highlight replaces coloroben with colorunten, so the colour is kept here to prove that
  // Unhighlight brings the old one back.
  const TColor original = bar->coloroben();
  bar->Highlight();
  EXPECT_EQ(bar->coloroben(), bar->colorunten());
  image = bar->grab().toImage();
  EXPECT_EQ(pixel(image, 12, 4), toQColor(bar->colorunten()));
  bar->Unhighlight();
  EXPECT_EQ(bar->coloroben(), original);
}

TEST(VokBtn, RoundedFaceInItsColourOutlinedBlackOrSilver) {
  Form form;
  form.setColor(clWhite);
  auto *button = new TVokBtn(&form);
  button->setGeometry(0, 0, 80, 30);
  button->setCaption("Neu");
  // The form is grabbed, not the button, so that the form's white shows through where the button
  // leaves its corners unpainted.
  QImage image = form.grab(button->geometry()).toImage();
  EXPECT_EQ(pixel(image, 6, 15), toQColor(0xAADFFF));
  EXPECT_EQ(pixel(image, 1, 15), QColor(Qt::black));
  EXPECT_EQ(pixel(image, 0, 0), QColor(Qt::white)); // transparent outside the corners
  StyleForm(&form);
  EXPECT_EQ(button->Color(), KnopfFarbe);
  button->setEnabled(false);
  image = form.grab(button->geometry()).toImage();
  EXPECT_EQ(pixel(image, 1, 15), toQColor(clSilver));
  int clicks = 0;
  // Disabling served only the check of the silver outline; the click is tried on an enabled
  // button.
  button->setEnabled(true);
  button->OnClick = [&] { ++clicks; };
  button->click();
  EXPECT_EQ(clicks, 1);
  ResetLookValues();
}

TEST(VokLinie, CentresTheCaptionOnItsFieldAndUnderlinesBoth) {
  TPanel panel;
  panel.setColor(RGB(200, 200, 200));
  QWidget *caption = new QWidget(&panel);
  caption->setGeometry(10, 0, 60, 30); // taller than its field
  QWidget *field = new QWidget(&panel);
  field->setGeometry(80, 100, 120, 20);
  auto *line = new TVokLinie(&panel);
  line->setOwnerLeft(caption);
  line->setOwnerRight(field);
  EXPECT_EQ(caption->y(), 95); // 100 + (20 - 30) div 2
  // The line runs from the caption's left edge at 10 to the field's right edge at 80 + 120 = 200,
  // on the field's last row, 100 + 20 - 1 = 119.
  EXPECT_EQ(line->geometry(), QRect(10, 119, 190, 1));
  EXPECT_EQ(line->PenColor(), 0x02EFEFEFu);

  TVokLinie onlyLeft(&panel);
  onlyLeft.move(0, 50);
  onlyLeft.setOwnerLeft(caption);
  // With only a left owner the line keeps its own height of 50 and runs 10 pixels past the
  // caption: 60 + 10 = 70.
  EXPECT_EQ(onlyLeft.geometry(), QRect(10, 50, 70, 1));
  TVokLinie onlyRight(&panel);
  onlyRight.setOwnerRight(field);
  // With only a right owner it starts 10 pixels before the field, at 70, and again lies on the
  // field's last row.
  EXPECT_EQ(onlyRight.geometry(), QRect(70, 119, 130, 1));

  // On a white panel or group box the line is silver.
  panel.setColor(clWhite);
  // Update makes the line look at the panel's colour again after the change.
  line->Update();
  EXPECT_EQ(line->PenColor(), clSilver);
}

TEST(GetLabelPanel, ConvertsByItsFactorAndGivesZeroWithoutOne) {
  TGetLabelPanel panel;
  // Without a factor the conversion gives 0 where a division by it would have no usable result.
  EXPECT_EQ(panel.OnKonvPix2mm(150, true, false, false), 0.0);
  EXPECT_EQ(panel.OnKonvmm2Pix(25.0, false, true, true), 0);
  // The factor is pixels per millimetre: 10 pixels are 10 / 4 = 2.5 mm, and 2.5 mm are 10 pixels.
  panel.Factor = 4;
  EXPECT_DOUBLE_EQ(panel.OnKonvPix2mm(10, true, true, true), 2.5);
  EXPECT_EQ(panel.OnKonvmm2Pix(2.5, true, false, false), 10);
  EXPECT_EQ(panel.mm2Pix(0.625, true, false, false), 2); // 2.5 rounds to even
  EXPECT_EQ(panel.mm2Pix(0.875, true, false, false), 4); // 3.5 rounds to even
  // Results beyond the range of int stop at its limits, and not-a-number gives 0. A plain cast of
  // such values to int is undefined in C++.
  EXPECT_EQ(panel.mm2Pix(1e300, true, false, false), std::numeric_limits<int>::max());
  EXPECT_EQ(panel.mm2Pix(-1e300, true, false, false), std::numeric_limits<int>::min());
  EXPECT_EQ(panel.mm2Pix(std::nan(""), true, false, false), 0);
}

} // namespace
