// The text element: its turned font, angle and corners, drawing at printer resolution (checked
// by the ink it leaves in a picture), box fitting, copies, the print-time features, its record
// and the print-time prompt with its dialog.

#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "fake_editor.h"
#include "platform/gui/canvas.h"
#include "platform/gui/components.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"
#include "shapes/dialogtext.h"
#include "shapes/labelhooks.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdetik.h"
#include "shapes/qxgrips.h"
#include "shapes/qxlabel.h"
#include "shapes/shaperec.h"
#include "support/shapes_env.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace quivel::shapes {
namespace {

using platform::TColor;
constexpr double kLabelPi = std::numbers::pi;
constexpr double kLabelDpi300 = 300 / 25.4; // pixels per mm at 300 dpi

// Ink = any pixel that is not white. The box of the ink in a picture.
struct Ink {
  // The limits start inverted, so the first inked pixel replaces all four through min and max.
  // Without ink they stay that way and width() would give -2147483647, so tests ask any() or count
  // before they trust the measures.
  int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1, count = 0;
  bool any() const { return count > 0; }
  // Both edge columns belong to the ink, hence the + 1: ink in columns 5 to 7 is 3 wide.
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};
// Scans every pixel in one of two ways: by default all that is not white counts, with matchOnly
// just the exact colour given in only. The second way finds one mark or shadow among other ink.
Ink inkOf(const QImage &img, QRgb only = 0, bool matchOnly = false) {
  Ink ink;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      // The top byte is alpha, which an RGB32 picture reports as 0xFF. It is masked off here and
      // in only, so colours can be given as plain 0xRRGGBB.
      const QRgb p = img.pixel(x, y) & 0xFFFFFF;
      if (matchOnly ? p != (only & 0xFFFFFF) : p == 0xFFFFFF)
        continue;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::max(ink.bottom, y);
      ++ink.count;
    }
  return ink;
}

QImage white(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// Draws at offset 0, 0 on a fresh white picture, so on the panel a place in mm times its Factor is
// a pixel of the result. Two calls with the same size can be compared as whole pictures.
QImage render(TQxLabel *t, int mode, int w = 700, int h = 700) {
  QImage img = white(w, h);
  platform::TCanvas canvas(&img);
  t->Draw(canvas, mode, 0, 0);
  return img;
}

logbook::TBedingungRec condition(uint8_t op, uint8_t field) {
  // The braces zero every field that is not set here, so the record's raw bytes do not hold
  // leftovers when headBytes copies them.
  logbook::TBedingungRec rec{};
  rec.Op = op;
  rec.Feld = field;
  return rec;
}

// Elements on a preview panel at 300 dpi (the panel converts with one factor for screen and
// print alike), so that mode 1 draws at printer resolution.
class TextTest : public ::testing::Test {
protected:
  void SetUp() override {
    panel_ = std::make_unique<controls::TGetLabelPanel>();
    // 300 / 25.4 is about 11.81 pixels per mm, so the 700 pixels of the panel and of a default
    // render() cover about 59 mm. An edge at 60 mm lies just outside the picture.
    panel_->Factor = kLabelDpi300;
    panel_->resize(700, 700);
  }
  void TearDown() override {
    // The panel goes first, so that the elements it still owns are gone before the font handles
    // are counted. Every test of this fixture, and of those derived from it, thereby also checks
    // that drawing gives its fonts back.
    panel_.reset();
    EXPECT_EQ(platform::liveFontHandleCount(), handlesBefore_) << "a turned font was not deleted";
  }

  // Builds a black 5 mm Arial text with a clear brush, so that the background adds no ink. The
  // NoPosition constructor leaves the element empty and in its Loading state; that state ends only
  // after text and box are set. Without a parent in on, the text goes on the panel.
  TQxLabel *text(const std::string &s, double l, double t, double r, double b,
                 QWidget *on = nullptr) {
    auto *e = new TQxLabel(on ? on : panel_.get(), NoPosition, NoPosition);
    e->FontName = "Arial";
    e->FontSizeMM = 5;
    e->FontColor = platform::clBlack;
    e->Brush.setStyle(platform::bsClear);
    e->SetText(s);
    e->SetBoundsMM(l, t, r, b);
    e->Loading = false;
    return e;
  }

  quivel::test::ShapesEnv env_;
  std::unique_ptr<controls::TGetLabelPanel> panel_;
  // Members are initialised in the order of their declaration, so this count is taken after env_
  // is built and before SetUp runs. It is the baseline for TearDown.
  int handlesBefore_ = platform::liveFontHandleCount();
};

// Reads each created font back through GetObject. The cases fix the less obvious rules: strike-out
// is dropped, a pitch asked for does not override the one that goes with a known name, and "arial"
// in lower case is not recognised as "Arial" and gets the default pitch.
TEST_F(TextTest, CreateRotatedFontFields) {
  struct Case {
    const char *name;
    platform::TFontStyles style;
    platform::TFontPitch pitch;
    int weight;
    uint8_t italic, underline, pitchByte;
  };
  const Case cases[] = {
      {"Arial", 0, platform::fpFixed, 400, 0, 0, platform::VARIABLE_PITCH},
      {"Arial", platform::fsBold | platform::fsStrikeOut, platform::fpDefault, 700, 0, 0,
       platform::VARIABLE_PITCH},
      {"arial", platform::fsItalic | platform::fsUnderline, platform::fpDefault, 400, 1, 1,
       platform::DEFAULT_PITCH},
      {"Courier New", platform::fsBold, platform::fpFixed, 700, 0, 0, platform::FIXED_PITCH},
      {"Times New Roman", 0, platform::fpVariable, 400, 0, 0, platform::VARIABLE_PITCH},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    platform::TFont font;
    font.setName(QString::fromLatin1(c.name));
    font.setStyle(c.style);
    font.setPitch(c.pitch);
    // Angles are in tenths of a degree, so 450 means 45 degrees. The 99 is a width that must not
    // reach the font, which is why lfWidth is expected to be 0.
    const platform::HFONT h = CreateRotatedFont(font, 450, 37, 99);
    platform::LOGFONT lf;
    ASSERT_TRUE(platform::GetObject(h, lf));
    EXPECT_EQ(lf.lfHeight, 37);
    EXPECT_EQ(lf.lfWidth, 0) << "the width is never applied";
    EXPECT_EQ(lf.lfEscapement, 450);
    EXPECT_EQ(lf.lfOrientation, 450);
    EXPECT_EQ(lf.lfWeight, c.weight);
    EXPECT_EQ(lf.lfItalic, c.italic);
    EXPECT_EQ(lf.lfUnderline, c.underline);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfCharSet, platform::DEFAULT_CHARSET);
    EXPECT_EQ(lf.lfOutPrecision, platform::OUT_DEFAULT_PRECIS);
    EXPECT_EQ(lf.lfClipPrecision, platform::CLIP_DEFAULT_PRECIS);
    EXPECT_EQ(lf.lfQuality, platform::DRAFT_QUALITY);
    EXPECT_EQ(lf.lfPitchAndFamily, c.pitchByte);
    EXPECT_EQ(lf.lfFaceName, c.name);
    // The handle belongs to the caller. Left undeleted, it would make the count in TearDown fail.
    EXPECT_TRUE(platform::DeleteObject(h));
  }
}

TEST_F(TextTest, EscapementsOfTurnedBoxes) {
  // Many box sizes: a half turn must always end at 1800 and count as not rotated (a level top
  // edge pointing left used to be taken for an unturned text).
  for (double w : {1.0, 3.0, 10.0, 17.5, 40.0, 123.0})
    for (double h : {0.5, 2.0, 5.0, 9.0}) {
      SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
      TQxLabel *t = text("Text", 10, 20, 10 + w, 20 + h);
      EXPECT_EQ(t->Winkel0().Escapement, 0);
      EXPECT_FALSE(t->IsRotated());
      // RotateBy takes radians and turns clockwise for positive values, while the escapement
      // counts tenths of a degree counter-clockwise. So -pi/2 gives 900, and the same turn twice
      // more gives 1800 and 2700.
      t->RotateBy(-kLabelPi / 2);
      EXPECT_EQ(t->Winkel0().Escapement, 900);
      EXPECT_TRUE(t->IsRotated());
      t->RotateBy(-kLabelPi / 2);
      EXPECT_EQ(t->Winkel0().Escapement, 1800);
      EXPECT_FALSE(t->IsRotated());
      t->RotateBy(-kLabelPi / 2);
      EXPECT_EQ(t->Winkel0().Escapement, 2700);
      delete t;

      TQxLabel *u = text("Text", 10, 20, 10 + w, 20 + h);
      // A clockwise quarter comes out as 3600 - 900 = 2700, the same as three quarters the other
      // way.
      u->RotateBy(kLabelPi / 2);
      EXPECT_EQ(u->Winkel0().Escapement, 2700);
      delete u;
      TQxLabel *v = text("Text", 10, 20, 10 + w, 20 + h);
      // A half turn in one step must agree with the two quarter turns above, although the rounding
      // on the way differs.
      v->RotateBy(kLabelPi);
      EXPECT_EQ(v->Winkel0().Escapement, 1800);
      EXPECT_FALSE(v->IsRotated());
      delete v;
    }
  // Exactly level and pointing left.
  TQxLabel *flat = text("Text", 0, 0, 10, 5);
  // The corners are set by hand, so no rounding from RotateBy blurs the case: the top edge runs
  // from x = 10 to x = 0 at y = 5 exactly. That is why Theta can be compared with pi itself.
  flat->Corners = {TQxPunkt{10, 5}, TQxPunkt{0, 5}, TQxPunkt{0, 0}, TQxPunkt{10, 0}};
  EXPECT_EQ(flat->Winkel0().Escapement, 1800);
  EXPECT_DOUBLE_EQ(flat->Winkel0().Theta, kLabelPi);

  // A square at 45 degrees (its diagonals are vertical and level) turns 15 degrees more.
  TQxLabel *sq = text("Q", 10, 10, 20, 20);
  sq->RotateBy(-kLabelPi / 4);
  EXPECT_EQ(sq->Winkel0().Escapement, 450);
  // pi / 12 is 15 degrees, so 450 must grow to 600. If the vertical diagonal stopped the turn, the
  // escapement would stay at 450.
  sq->RotateBy(-kLabelPi / 12);
  EXPECT_EQ(sq->Winkel0().Escapement, 600);
  EXPECT_NEAR((sq->GetLeftMM() + sq->GetRightMM()) / 2, 15, 1e-9) << "turned about its centre";
  EXPECT_NEAR((sq->GetTopMM() + sq->GetBottomMM()) / 2, 15, 1e-9);
}

TEST_F(TextTest, DrawsIntoItsTurnedBoxAtPrinterResolution) {
  // 5 mm are about 59 pixels and a quarter of that, rounded up, is 15. Glyphs may overhang the box
  // by this much, while text drawn in a wrong direction from its corner would miss the box by far
  // more.
  const int tol =
      static_cast<int>(std::ceil(5 * kLabelDpi300 * 0.25)); // a quarter of the font size
  struct Case {
    double turn;
    int escapement;
  };
  for (const Case c :
       {Case{0, 0}, Case{-kLabelPi / 2, 900}, Case{kLabelPi, 1800}, Case{kLabelPi / 2, 2700}}) {
    SCOPED_TRACE(c.escapement);
    // The box is 20 x 6 mm with its centre at 20, 18. After a quarter turn it covers x 17 to 23
    // and y 8 to 28, so it still lies inside the picture and its long side shows the direction of
    // the text.
    TQxLabel *t = text("HMH", 10, 15, 30, 21);
    t->RotateBy(c.turn);
    ASSERT_EQ(t->Winkel0().Escapement, c.escapement);
    const QImage img = render(t, DrawPrint);
    // The limits are taken from the turned corners through the edge getters, so the ink is
    // compared with the box as it stands after RotateBy.
    const Ink ink = inkOf(img);
    ASSERT_TRUE(ink.any());
    const int l = static_cast<int>(t->GetLeftMM() * kLabelDpi300);
    const int tp = static_cast<int>(t->GetTopMM() * kLabelDpi300);
    const int r = static_cast<int>(t->GetRightMM() * kLabelDpi300);
    const int b = static_cast<int>(t->GetBottomMM() * kLabelDpi300);
    EXPECT_GE(ink.left, l - tol);
    EXPECT_GE(ink.top, tp - tol);
    EXPECT_LE(ink.right, r + tol);
    EXPECT_LE(ink.bottom, b + tol);
    // The ink runs along the text direction.
    if (c.escapement % 1800 == 0)
      EXPECT_GT(ink.width(), ink.height());
    else
      EXPECT_GT(ink.height(), ink.width());
    delete t;
  }
}

TEST_F(TextTest, SlashedZeroAndPromptBarOnlyInTheDrawing) {
  TQxLabel *zero = text("100", 10, 10, 30, 16);
  zero->SlashedZero = true;
  // This text already holds the replacement character that the other one gets only while it is
  // drawn. Equal pictures therefore show that the exchange took place, and GetText() that it left
  // the stored text alone.
  TQxLabel *plain = text(std::string("1") + SlashedZeroChar + SlashedZeroChar, 10, 10, 30, 16);
  EXPECT_EQ(render(zero, DrawPrint), render(plain, DrawPrint));
  EXPECT_EQ(zero->GetText(), "100");
  EXPECT_TRUE(zero->SlashedZero);
  std::vector<uint8_t> buf(2000);
  ShapeWriter w(buf, 1, false);
  ASSERT_TRUE(zero->WriteRecord(w));
  const std::string stored(reinterpret_cast<const char *>(buf.data()), buf.size());
  // A string is stored as its length, the length again and then its characters, here 3, 3 and
  // "100". The literal is split because the digits would otherwise be read as part of the hex
  // escape.
  EXPECT_NE(stored.find(std::string("\x03\x03") + "100"), std::string::npos);
  EXPECT_EQ(stored.find(std::string("1") + SlashedZeroChar), std::string::npos);

  // An unselected text to be entered shows a blank for its bar; the same box with the blank
  // spreads alike.
  TQxLabel *ask = text("Abfrage|", 10, 30, 60, 36);
  TQxLabel *blank = text("Abfrage ", 10, 30, 60, 36);
  EXPECT_EQ(render(ask, DrawPrint), render(blank, DrawPrint));
  EXPECT_EQ(ask->GetText(), "Abfrage|");
}

TEST_F(TextTest, SpacingSpreadsOnlyLevelTextsNotEnteredAtPrint) {
  const double boxW = 50;
  TQxLabel *t = text("ABC", 10, 10, 10 + boxW, 16);
  const Ink spread = inkOf(render(t, DrawPrint));
  ASSERT_TRUE(spread.any());
  // One character is taken as the font size: 5 mm give 59 pixels. The left edge may be off by 59 /
  // 4 = 14 pixels, and the right edge must come within 59 pixels of the box edge at about 709.
  const int charTol = static_cast<int>(5 * kLabelDpi300); // about one character
  EXPECT_NEAR(spread.left, 10 * kLabelDpi300, charTol / 4);
  EXPECT_GT(spread.right, (10 + boxW) * kLabelDpi300 - charTol) << "spread to the box width";

  // The same element is drawn again with just this flag changed, so the difference in width comes
  // from the spreading alone.
  t->EnteredAtPrint = true;
  const Ink entered = inkOf(render(t, DrawPrint));
  EXPECT_LT(entered.width(), spread.width() / 2) << "one TextOut after the prompt";

  // A turned text is drawn with one TextOut whatever its spacing.
  TQxLabel *r = text("ABC", 10, 10, 10 + boxW, 16);
  // The spacing is set to show that it has no effect here. Three letters in one run stay below
  // half the box length, about 295 pixels; spread over the box they would not.
  r->CharSpacingMM = 3;
  r->RotateBy(-kLabelPi / 2);
  const Ink turned = inkOf(render(r, DrawPrint));
  EXPECT_LT(turned.height(), static_cast<int>(boxW * kLabelDpi300 / 2));

  // Explicit spacing on a level text: each character moves by it.
  TQxLabel *sp = text("ABC", 10, 40, 11, 46);
  // The flag turns the spreading over the box off, so the first picture is the plain width and the
  // second adds the explicit spacing only.
  sp->EnteredAtPrint = true;
  const Ink none = inkOf(render(sp, DrawPrint));
  sp->CharSpacingMM = 4;
  const Ink wide = inkOf(render(sp, DrawPrint));
  // Three letters have two gaps between them, so 4 mm of spacing widen the ink by 2 * 4 * 11.81,
  // about 94 pixels. The last letter's spacing leaves no ink.
  EXPECT_NEAR(wide.width() - none.width(), 2 * 4 * kLabelDpi300, 3);
}

TEST_F(TextTest, SilverShadowOfAWideBox) {
  TQxLabel *t = text("WWW", 10, 10, 40, 18);
  // This shows first that the black letters alone have no pixel of exactly this grey, for instance
  // at their edges. Only then does finding it below prove a shadow.
  EXPECT_FALSE(inkOf(render(t, DrawPrint), 0xC0C0C0, true).any());
  t->BoxErweitert = true;
  const Ink shadow = inkOf(render(t, DrawPrint), 0xC0C0C0, true);
  EXPECT_TRUE(shadow.any());
  EXPECT_TRUE(inkOf(render(t, DrawPrint), 0x000000, true).any());
}

TEST_F(TextTest, EditorMarksOnlyOnTheSheetScreen) {
  test::FakeEditor editor;
  TQxBlatt blatt(&editor);
  blatt.dpiX = blatt.dpiY = 96;
  blatt.Zoom = 100;
  blatt.resize(500, 500);
  TQxDEtik area;
  area.Massstab = 4;
  area.resize(500, 500);
  const QRgb fuchsia = 0xFF00FF, red = 0xFF0000;
  // The same text stands once on the sheet and once on the other drawing area. Its print condition
  // and its prompt call for marks, yet just the sheet's screen drawing may show them; print and
  // thumbnail stay free of fuchsia on both.
  for (QWidget *on : {static_cast<QWidget *>(&blatt), static_cast<QWidget *>(&area)}) {
    TQxLabel *t = text("Marke", 10, 10, 60, 20, on);
    t->NurDruckenWenn = {condition(4, 1)};
    t->AskAtPrint = true;
    // The screen picture is exactly as large as the control, so the marks have to lie within the
    // control's own area to be found.
    const QImage screen = render(t, DrawScreen, t->Width(), t->Height());
    const bool sheet = on == &blatt;
    EXPECT_EQ(inkOf(screen, fuchsia, true).any(), sheet);
    EXPECT_EQ(inkOf(screen, red, true).any(), sheet);
    EXPECT_FALSE(inkOf(render(t, DrawPrint), fuchsia, true).any());
    EXPECT_FALSE(inkOf(render(t, DrawThumbnail), fuchsia, true).any());
    // Each text is deleted while its parent still exists. The parents are local objects and go at
    // the end of the test.
    delete t;
  }
}

TEST_F(TextTest, FitBoxToTextAndEdgeLimits) {
  TQxLabel *t = text("Langer Text", 10, 10, 11, 11);
  // The box starts at 1 x 1 mm, far too small for the text, so the size found afterwards can only
  // come from the fitting.
  t->FitBoxToText();
  const double w0 = t->GetRightMM() - t->GetLeftMM(), h0 = t->GetBottomMM() - t->GetTopMM();
  EXPECT_GT(w0, h0);
  TQxLabel *r = text("Langer Text", 10, 10, 11, 11);
  r->RotateBy(-kLabelPi / 2);
  ASSERT_EQ(r->Winkel0().Escapement, 900);
  r->FitBoxToText();
  const double onePx = 1 / kLabelDpi300;
  // Turned by a quarter, width and height change places. Each is fitted in whole pixels, so they
  // may differ by two of them, about 0.17 mm.
  EXPECT_NEAR(r->GetRightMM() - r->GetLeftMM(), h0, 2 * onePx);
  EXPECT_NEAR(r->GetBottomMM() - r->GetTopMM(), w0, 2 * onePx);

  TQxLabel *e = text("x", 10, 10, 30, 15);
  // 5 lies left of the left edge at 10. The edge that is set gives way and stops 0.000001 mm past
  // the other one, so the box keeps a positive width and its left edge does not move.
  e->SetRightMM(5);
  EXPECT_NEAR(e->GetRightMM() - e->GetLeftMM(), 0.000001, 1e-12);
  EXPECT_NEAR(e->GetLeftMM(), 10, 1e-9);
  e->SetBottomMM(2);
  EXPECT_NEAR(e->GetBottomMM() - e->GetTopMM(), 0.000001, 1e-12);

  // The control is a tenth larger than the box.
  TQxLabel *c = text("x", 10, 10, 30, 15);
  // 20 * 1.1 * 11.81 gives 260 pixels and 5 * 1.1 * 11.81 gives 65. The factor applies to the
  // control; the box in mm keeps its size.
  EXPECT_EQ(c->Width(), RoundToInt(20 * 1.1 * kLabelDpi300));
  EXPECT_EQ(c->Height(), RoundToInt(5 * 1.1 * kLabelDpi300));

  // Fitting the text to the box sets the size; an empty text only that.
  TQxLabel *f = text("", 10, 10, 40, 16);
  f->FitTextToBox();
  // The font size is the height of the box, 16 - 10 = 6 mm. Without characters there is no width
  // to share out, so CharWidthMM stays 0.
  EXPECT_DOUBLE_EQ(f->FontSizeMM, 6);
  EXPECT_EQ(f->CharWidthMM, 0);
  TQxLabel *g = text("ABCD", 10, 10, 40, 16);
  g->FitTextToBox();
  EXPECT_DOUBLE_EQ(g->FontSizeMM, 6);
  // The width fitted to is the whole box, 40 - 10 = 30 mm.
  EXPECT_DOUBLE_EQ(g->FitWidthMM, 30);
  EXPECT_GT(g->CharWidthMM, 0);
}

TEST_F(TextTest, CopiesAndGrips) {
  test::FakeEditor editor;
  TQxBlatt blatt(&editor);
  blatt.dpiX = blatt.dpiY = 96;
  blatt.Zoom = 100;
  blatt.resize(600, 600);
  editor.Blatt = &blatt;
  TQxLabel *t = text("007", 10, 10, 30, 16, &blatt);
  t->SlashedZero = true;
  t->CharSpacingMM = 1;
  t->DSNummer = 2;
  t->OptTexts[1] = "zwei";
  t->OptConditions[1] = {condition(4, 1)};
  t->FitWidthMM = 20;
  auto *c = static_cast<TQxLabel *>(t->CreateCopy(false, 0, 0, &blatt));
  EXPECT_TRUE(c->SlashedZero);
  EXPECT_EQ(c->CharSpacingMM, 1);
  EXPECT_EQ(c->DSNummer, 2);
  EXPECT_EQ(c->GetText(), "007");
  EXPECT_EQ(c->OptTexts[1], "zwei");
  EXPECT_EQ(c->OptConditions[1].size(), 1u);
  // The fitted width is the one value set above that a copy does not take over; it starts again at
  // 0.
  EXPECT_EQ(c->FitWidthMM, 0);
  // Without a given place, the copy lies 10 pixels right of and below its original so that both
  // can be seen. With true as first argument the two numbers are its position in pixels.
  EXPECT_EQ(c->Left(), t->Left() + 10);
  EXPECT_EQ(c->Top(), t->Top() + 10);
  auto *placed = static_cast<TQxLabel *>(t->CreateCopy(true, 200, 150, &blatt));
  EXPECT_EQ(placed->Left(), 200);
  EXPECT_EQ(placed->Top(), 150);

  // Collects the grip numbers in the order in which the element holds its components, so the
  // comparisons below check the order of creation as well as the set.
  const auto grips = [](const TQxLabel *e) {
    std::vector<int> nrs;
    for (QObject *o : platform::Components(e))
      if (auto *g = qobject_cast<TQxEcke *>(o))
        nrs.push_back(g->Nr());
    return nrs;
  };
  t->SetSelected(true);
  EXPECT_EQ(grips(t), (std::vector<int>{11, 12, 13, 14, 1, 2, 3, 4, 5, 6, 7, 8}));
  t->SetSelected(false);
  // Half a radian is neither level nor upside down, so selecting now gives only the grips 11 to
  // 14; 1 to 8 are left out while the text is turned.
  t->RotateBy(0.5);
  t->SetSelected(true);
  EXPECT_EQ(grips(t), (std::vector<int>{11, 12, 13, 14}));
  t->SetSelected(false);
  // The two turns add up to pi, which counts as not rotated. All twelve grips must come back even
  // though the corners carry the rounding of both turns.
  t->RotateBy(kLabelPi - 0.5); // upside down: not rotated
  t->SetSelected(true);
  EXPECT_EQ(grips(t).size(), 12u);
}

TEST_F(TextTest, CreatedByTheToolOnTheSheet) {
  test::FakeEditor editor;
  TQxBlatt blatt(&editor);
  blatt.dpiX = blatt.dpiY = 96;
  blatt.Zoom = 100;
  blatt.StdSchriftName = "Arial";
  blatt.StdSchriftGroesse = 6;
  blatt.StdLinienFarbe = 0x0000AA; // a new text writes in the sheet's default pen colour
  blatt.resize(600, 600);
  // A constructor call with a position makes a finished new text: a bar to type at, font and
  // colour from the sheet's defaults, and Loading already off. The NoPosition call at the end
  // leaves it empty and loading, for a reader to fill.
  auto *t = new TQxLabel(&blatt, 96, 48);
  EXPECT_EQ(t->GetText(), "|");
  EXPECT_EQ(t->FontName, "Arial");
  EXPECT_EQ(t->FontSizeMM, 6);
  EXPECT_EQ(t->FontColor, 0x0000AAu);
  EXPECT_FALSE(t->Loading);
  // The pixel position goes through the sheet's own conversion, so the expected value follows its
  // dpi and zoom and is not a fixed number.
  EXPECT_NEAR(t->GetLeftMM(), blatt.KonvPix2mm(96, true, true, false), 1e-9);
  EXPECT_GT(t->GetRightMM(), t->GetLeftMM());
  EXPECT_GT(t->GetBottomMM() - t->GetTopMM(), 3);
  auto *empty = new TQxLabel(&blatt, NoPosition, NoPosition);
  EXPECT_TRUE(empty->Loading);
  EXPECT_EQ(empty->GetText(), "");
}

TEST_F(TextTest, DSNummerAndOptionalTexts) {
  TQxLabel *t = text("x", 0, 0, 5, 5);
  // A count below the number hides the text, an equal one shows it and a higher one changes
  // nothing. The steps depend on each other, since 4 must keep shown the first time and hidden the
  // second.
  t->DSNummer = 3;
  struct Step {
    int count;
    bool hidden;
  };
  // 2 hides, 3 shows, 4 keeps; then 2 hides again and 4 keeps that.
  for (const Step s :
       {Step{2, true}, Step{3, false}, Step{4, false}, Step{2, true}, Step{4, true}}) {
    t->CheckDSNummer(s.count);
    EXPECT_EQ(t->DSHidden, s.hidden) << s.count;
  }
  // The last step left the text hidden, so this relies on the order of the list above.
  EXPECT_TRUE(inkOf(render(t, DrawPrint)).count == 0) << "hidden draws nothing";
  TQxLabel *z = text("x", 0, 0, 5, 5);
  z->CheckDSNummer(0);
  // DSNummer is still 0 here, which switches the check off: even -3, a count below the number,
  // does not hide the text.
  z->CheckDSNummer(-3);
  EXPECT_FALSE(z->DSHidden);

  // No logbook is open: every field reads empty, so "leer" (4) holds and "nicht leer" (5)
  // fails; an empty list never holds.
  TQxLabel *o = text("Haupt", 0, 0, 5, 5);
  // The first list fails, while the second and third both hold. "zwei" as the result shows that
  // the search stops at the first list that holds.
  o->OptConditions = {std::vector{condition(5, 1)}, std::vector{condition(4, 1)},
                      std::vector{condition(4, 2)}, std::vector<logbook::TBedingungRec>{}};
  o->OptTexts = {"eins", "zwei", "drei", "vier"};
  EXPECT_TRUE(o->SelectOptionalText());
  EXPECT_EQ(o->GetText(), "zwei");
  EXPECT_TRUE(o->BedingungenGeprueft);
  TQxLabel *none = text("Haupt", 0, 0, 5, 5);
  // There is a text for the first choice but no condition. An empty list does not hold, so the
  // main text stays and the call returns false.
  none->OptTexts = {"eins", "", "", ""};
  EXPECT_FALSE(none->SelectOptionalText());
  EXPECT_EQ(none->GetText(), "Haupt");
}

// ---- Record ---------------------------------------------------------------------------------

void put(std::string &b, const void *p, std::size_t n) {
  // Copies the value as it lies in memory, so numbers go in with the byte order and size of the
  // machine that runs the test.
  b.append(static_cast<const char *>(p), n);
}
void putInt(std::string &b, int32_t v) {
  put(b, &v, 4);
}
void putReal(std::string &b, double v) {
  put(b, &v, 8);
}
void putStr(std::string &b, const std::string &s) {
  // The length is written twice, but an empty string is just one zero byte: "opt" gives 3, 3, o,
  // p, t. One byte holds the length, so strings here must not exceed 255 characters.
  b += static_cast<char>(s.size());
  if (!s.empty()) {
    b += static_cast<char>(s.size());
    b += s;
  }
}

// The record of a text up to (not including) its version field.
std::string headBytes(const TQxLabel &t) {
  // Builds the record a second time without ShapeWriter, so a field moved, dropped or resized in
  // WriteRecord shows as a difference. The order of the lines below is the order in the record.
  std::string b = "T";
  putInt(b, static_cast<int32_t>(t.FontColor));
  putReal(b, t.FontSizeMM);
  putStr(b, t.FontName);
  b += static_cast<char>(t.FontStyle);
  putStr(b, t.GetText());
  // True is stored as 0xFF, not as 1.
  b += t.AskAtPrint ? '\xFF' : '\0';
  for (const TQxPunkt &p : t.Corners) {
    putReal(b, p.x);
    putReal(b, p.y);
  }
  for (const auto &list : t.OptConditions) {
    // Each list is its count followed by the conditions as raw memory, so a changed layout of that
    // struct changes the record too.
    putInt(b, static_cast<int32_t>(list.size()));
    for (const auto &c : list)
      put(b, &c, sizeof c);
  }
  for (const std::string &s : t.OptTexts)
    putStr(b, s);
  return b;
}

std::string baseBytes(TQxLabel &t) {
  std::vector<uint8_t> buf(4000);
  ShapeWriter w(buf, 1, false);
  // This part comes from the element's own capture and the shared writer. The comparison therefore
  // checks that the common fields follow at the right place, not their inner layout.
  WriteShapeRec(w, t.CaptureShapeRec());
  return std::string(reinterpret_cast<const char *>(buf.data()), w.usedLength());
}

// Runs WriteRecord in either pass, storing or only counting. end receives the writer's position,
// which starts at 1 and finishes one past the last byte; a record of 100 bytes ends at 101.
std::string written(TQxLabel &t, bool countOnly, int32_t *end = nullptr) {
  std::vector<uint8_t> buf(60000);
  ShapeWriter w(buf, 1, countOnly);
  EXPECT_TRUE(t.WriteRecord(w));
  if (end)
    *end = w.Pos;
  return std::string(reinterpret_cast<const char *>(buf.data()), w.usedLength());
}

TEST_F(TextTest, RecordBytesRoundTripAndVersions) {
  TQxLabel *t = text("Hallo 0", 1.5, 2.25, 40, 9);
  t->FontColor = 0x123456;
  t->FontStyle = platform::fsBold | platform::fsUnderline;
  t->AskAtPrint = true;
  t->OptConditions[2] = {condition(4, 7)};
  t->OptTexts[0] = "opt";
  t->CharWidthMM = 1.25;
  t->SlashedZero = true;
  t->DSNummer = 4;
  t->CharSpacingMM = 0.5;
  t->VerknuepfungIndex = 3;

  std::string expected = headBytes(*t);
  // Version 15 puts four fields between the version number and the common part: character width,
  // slashed zero, DSNummer and character spacing.
  putInt(expected, 15);
  putReal(expected, 1.25);
  expected += '\xFF';
  putInt(expected, 4);
  putReal(expected, 0.5);
  expected += baseBytes(*t);
  EXPECT_EQ(written(*t, false), expected);
  int32_t countedEnd = 0;
  written(*t, true, &countedEnd);
  // The counting pass must reach the same position as the storing pass, or a buffer sized from it
  // would not fit. The + 1 is there because positions start at 1.
  EXPECT_EQ(countedEnd, static_cast<int32_t>(expected.size()) + 1);

  // Back into an empty element (the loader consumed the letter).
  auto *back = new TQxLabel(panel_.get(), NoPosition, NoPosition);
  // Reading starts at position 2, just after the letter, and the limit is the last valid position,
  // so r.atEnd() below shows that every byte was used.
  ShapeReader r(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(expected.data()), expected.size()),
      2, static_cast<int32_t>(expected.size()));
  ASSERT_TRUE(back->ReadRecord(r));
  EXPECT_TRUE(r.atEnd());
  // Writing the read element again compares all stored fields at once, also those that have no
  // check of their own.
  EXPECT_EQ(written(*back, false), expected);
  EXPECT_EQ(back->DSNummer, 4);
  EXPECT_EQ(back->VerknuepfungIndex, 3);

  // An empty text writes nothing in either pass.
  TQxLabel *empty = text("", 0, 0, 5, 5);
  int32_t end = 0;
  EXPECT_EQ(written(*empty, true, &end), std::string(0, '\0'));
  // The position is still at its start, 1, so an empty text takes no room in the count and the two
  // passes agree.
  EXPECT_EQ(end, 1);
  EXPECT_EQ(written(*empty, false, &end), "");
  EXPECT_EQ(end, 1);

  // Version 1: the later fields stay 0.
  std::string v1 = headBytes(*t);
  // In the oldest form the common part follows the version at once. A reader that expected later
  // fields here would take them from the common part.
  putInt(v1, 1);
  v1 += baseBytes(*t);
  auto *old = new TQxLabel(panel_.get(), NoPosition, NoPosition);
  // A value that no record supplies: if it is still 9 after reading, the reader skipped the field
  // and did not store a 0.
  old->CharWidthMM = 9;
  ShapeReader r1(std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(v1.data()), v1.size()),
                 2, static_cast<int32_t>(v1.size()));
  ASSERT_TRUE(old->ReadRecord(r1));
  EXPECT_EQ(old->CharWidthMM, 9) << "not read, so unchanged (0 in a new element)";
  EXPECT_FALSE(old->SlashedZero);
  EXPECT_EQ(old->DSNummer, 0);
  EXPECT_EQ(old->CharSpacingMM, 0);
  EXPECT_EQ(old->GetText(), "Hallo 0");

  // Data ending at the style byte fails the read.
  const std::size_t styleAt = 1 + 4 + 8 + 1 + (t->FontName.empty() ? 0 : 1 + t->FontName.size());
  ASSERT_EQ(static_cast<uint8_t>(expected[styleAt]), t->FontStyle);
  auto *cut = new TQxLabel(panel_.get(), NoPosition, NoPosition);
  // With the limit at 20 the name is the last thing that fits. The style at position 21 is the
  // first read past the end, and that has to make ReadRecord return false.
  ShapeReader rc(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(expected.data()), expected.size()),
      2, static_cast<int32_t>(styleAt));
  EXPECT_FALSE(cut->ReadRecord(rc));
}

// ---- Print-time prompt ----------------------------------------------------------------------

class PromptTest : public TextTest {
protected:
  // The base fixture is set up first, then the hooks for building and loading the preview are
  // replaced by counters. They capture this fixture, so they may be called only while it exists.
  void SetUp() override {
    TextTest::SetUp();
    labelHooks().BuildLabelVorschau = [this](const std::string &, const std::string &, uint8_t,
                                             QWidget *panel, QWidget *container, double, double,
                                             int32_t, int32_t) {
      ++built_;
      builtPanel_ = panel;
      builtContainer_ = container;
    };
    labelHooks().LoadLabel = [this](QWidget *container) {
      ++loaded_;
      loadedInto_ = container;
      return true;
    };
  }

  int built_ = 0, loaded_ = 0, asked_ = 0;
  // What the hooks were last given. The test compares these with the dialog's own widgets from
  // inside the modal hook, while the dialog still exists.
  QWidget *builtPanel_ = nullptr, *builtContainer_ = nullptr, *loadedInto_ = nullptr;
};

TEST_F(PromptTest, OfferedOnceAndPrinted) {
  TQxLabel *t = text("Abfrage|", 10, 10, 60, 16);
  t->AskAtPrint = true;
  QString offered;
  {
    // The hook is called in place of a real modal run and its return value is taken as the
    // dialog's result. The inner block ends it before the second prompt installs its own.
    platform::ScopedModalHook hook([&](QDialog &d) {
      auto &dlg = dynamic_cast<TDialogText &>(d);
      ++asked_;
      offered = dlg.eText->text();
      // These checks run while the dialog is up, so they also prove that the preview was built and
      // loaded before the user gets to see it.
      EXPECT_EQ(builtPanel_, dlg.LabelBlatt);
      EXPECT_EQ(builtContainer_, dlg.Labeluntergrund);
      EXPECT_EQ(loadedInto_, dlg.LabelBlatt);
      dlg.eText->setText(QStringLiteral("Hallo"));
      dlg.btnendejq4->Click();
      return dlg.ModalResult();
    });
    EXPECT_TRUE(t->AskText());
  }
  // The trailing bar marks a text to be entered and is taken off before the text is offered.
  EXPECT_EQ(offered, QStringLiteral("Abfrage"));
  EXPECT_EQ(t->GetText(), "Hallo");
  // Clearing this flag keeps the text from being asked for again on the next label, while
  // EnteredAtPrint records where it came from and turns the spreading off.
  EXPECT_FALSE(t->AskAtPrint);
  EXPECT_TRUE(t->EnteredAtPrint);
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(built_, 1);
  EXPECT_EQ(loaded_, 1);

  // "nicht drucken": the text becomes "|", which prints as a blank.
  TQxLabel *n = text("Abfrage|", 10, 30, 60, 36);
  n->AskAtPrint = true;
  {
    platform::ScopedModalHook hook([&](QDialog &d) {
      auto &dlg = dynamic_cast<TDialogText &>(d);
      // Cancelling makes AskText return false.
      dlg.btnabbruchjq4->Click();
      return dlg.ModalResult();
    });
    EXPECT_FALSE(n->AskText());
  }
  EXPECT_EQ(n->GetText(), "|");
  EXPECT_FALSE(inkOf(render(n, DrawPrint)).any());
}

TEST_F(PromptTest, TheDialogsControls) {
  TDialogText dlg;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("DialogText"));
  EXPECT_EQ(dlg.size(), QSize(368, 306));
  EXPECT_EQ(platform::HelpContext(&dlg), 300010028);
  EXPECT_EQ(platform::HelpContext(dlg.eText), 100090001);
  EXPECT_EQ(dlg.eText->toolTip(), QString::fromUtf8("zu ersetzender Text"));
  EXPECT_EQ(dlg.LabelBlatt->toolTip(), QStringLiteral("Vorschau des Labels"));
  EXPECT_EQ(dlg.LabelBlatt->Massstab, 1.0);
  EXPECT_EQ(dlg.Labeluntergrund->size(), QSize(353, 217));
  EXPECT_EQ(dlg.LabelBlatt->size(), dlg.Labeluntergrund->size());
  EXPECT_EQ(dlg.Label1->Caption(), QStringLiteral("Text"));
  EXPECT_EQ(dlg.btnendejq4->Caption(), QStringLiteral("&OK"));
  EXPECT_EQ(dlg.btnendejq4->ModalResult(), platform::mrOk);
  EXPECT_TRUE(dlg.btnendejq4->Default());
  EXPECT_EQ(dlg.btnabbruchjq4->Caption(), QStringLiteral("&nicht drucken"));
  EXPECT_EQ(dlg.btnabbruchjq4->ModalResult(), platform::mrCancel);
  EXPECT_TRUE(dlg.btnabbruchjq4->Cancel());
  EXPECT_EQ(dlg.btnhilfejq4->qxKind(), controls::bkHelp);
  for (QWidget *older :
       {static_cast<QWidget *>(dlg.btnendejq3), static_cast<QWidget *>(dlg.btnabbruchjq3),
        static_cast<QWidget *>(dlg.btnhilfejq3)})
    EXPECT_TRUE(older->isHidden());
  EXPECT_TRUE(dlg.btnabbruchjq3->isDefault());
  EXPECT_EQ(platform::HelpContext(dlg.btnabbruchjq3), 100090001);

  // A key typed into the text makes OK the default.
  dlg.btnendejq4->setDefault(false);
  dlg.btnabbruchjq4->setDefault(true);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  // sendEvent delivers the key before it returns, so the buttons can be checked at once without an
  // event loop.
  QApplication::sendEvent(dlg.eText, &key);
  EXPECT_TRUE(dlg.btnendejq4->Default());
  EXPECT_FALSE(dlg.btnabbruchjq4->Default());
  // The hidden buttons follow the visible ones: cancel was their default when the dialog was
  // built, and the key moves it to OK.
  EXPECT_TRUE(dlg.btnendejq3->isDefault());
  EXPECT_FALSE(dlg.btnabbruchjq3->isDefault());

  // A picture for a person to look at, with a text in the preview.
  dlg.eText->setText(QStringLiteral("DL1ABC"));
  auto *sample = new TQxLabel(dlg.LabelBlatt, NoPosition, NoPosition);
  sample->FontName = "Arial";
  sample->FontSizeMM = 12;
  sample->SetText("Abfrage|");
  sample->SetBoundsMM(20, 60, 21, 61);
  sample->Loading = false;
  // Marked as entered, the text is drawn in one run and not spread over its box, as it would look
  // after the prompt.
  sample->EnteredAtPrint = true;
  sample->FitBoxToText();
  sample->show();
  dlg.grab().save(QString::fromStdString(quivel::test::testOutputDir() + "/dialogtext.png"));
}

// A small preview draws the text as the editor does, only smaller: the ink of a text whose box
// was fitted at 100 % spans the full-size ink times the preview's share of the full factor, its
// letters are as much smaller and stand as much closer, and a text stretched over a wider box
// keeps the same proportions.
TEST_F(TextTest, SmallPreviewsKeepTheTextsProportions) {
  const double full = 96 / 25.4; // the editor's 100 % on a 96 dpi screen
  // The factor has to be in place before FitBoxToText, since the box is fitted at the panel's
  // current scale. All smaller previews below reuse that box.
  panel_->Factor = full;
  TQxLabel *fitted = text("DL1ABC", 4, 3, 5, 10);
  fitted->FontSizeMM = 7;
  fitted->FitBoxToText();
  TQxLabel *wide = text("QSO 14.12.2026", 4, 20, 60, 25);
  wide->FontSizeMM = 4;
  struct Look {
    Ink ink;
    int gap = 0; // the widest run of blank columns inside the ink
  };
  // Leaves the panel at the factor it was given. Each call sets its own, so the order of the
  // measurements does not matter.
  const auto lookAt = [&](TQxLabel *t, double factor) {
    panel_->Factor = factor;
    const QImage img = render(t, DrawThumbnail, 400, 200);
    Look look{inkOf(img)};
    int run = 0;
    for (int x = look.ink.left; x <= look.ink.right; ++x) {
      bool blank = true;
      for (int y = look.ink.top; y <= look.ink.bottom && blank; ++y)
        blank = (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
      // A column with ink ends the run. For blank columns 10 to 13 run climbs to 4, and gap keeps
      // the largest value seen.
      run = blank ? run + 1 : 0;
      look.gap = std::max(look.gap, run);
    }
    return look;
  };
  for (TQxLabel *t : {fitted, wide}) {
    const Look atFull = lookAt(t, full);
    ASSERT_TRUE(atFull.ink.any());
    for (double f : {2.0, 1.2, 0.8, 0.5}) {
      const Look small = lookAt(t, f);
      // At 2 pixels per mm the share is 2 / 3.78, about 0.53, so ink 100 pixels wide at full size
      // should be 53 wide, give or take 3.
      const double share = f / full;
      ASSERT_TRUE(small.ink.any()) << t->GetText() << " at " << f;
      EXPECT_NEAR(small.ink.width(), atFull.ink.width() * share, 3) << t->GetText() << " at " << f;
      EXPECT_NEAR(small.ink.height(), atFull.ink.height() * share, 2)
          << t->GetText() << " at " << f;
      // Only too wide a gap is an error; at small scales rounding may close gaps altogether.
      // Letters that shrink while their steps do not would show here.
      EXPECT_LE(small.gap, atFull.gap * share + 2) << t->GetText() << " at " << f;
      // Both boxes start at 4 mm, so the ink begins near pixel 8 at a factor of 2 and near pixel 2
      // at 0.5.
      EXPECT_NEAR(small.ink.left, 4 * f, 2) << t->GetText() << " at " << f;
    }
  }
}

// ---- Pictures for a person to look at ------------------------------------------------------

TEST_F(TextTest, DrawingTablePicture) {
  const int cellW = 260, cellH = 170;
  QImage sheet = white(cellW * 4, cellH * 2);
  QPainter p(&sheet);
  p.setPen(QColor(200, 200, 255));
  for (int i = 1; i < 4; ++i)
    p.drawLine(i * cellW, 0, i * cellW, sheet.height());
  p.drawLine(0, cellH, sheet.width(), cellH);
  // A picture can have only one active QPainter, so the grid's painter must end before the texts
  // are drawn on the same sheet.
  p.end();
  panel_->Factor = 6; // 6 pixels per mm keeps the table small
  struct Cell {
    const char *text;
    double turn;
    bool slashed, wide, entered;
    double spacing;
  };
  const Cell cells[] = {
      {"Level", 0, false, false, false, 0},
      {"Up 90", -kLabelPi / 2, false, false, false, 0},
      {"Upside 180", kLabelPi, false, false, false, 0},
      {"Down 270", kLabelPi / 2, false, false, false, 0},
      {"QSO 100", 0, true, false, true, 0},
      {"Schatten", 0, false, true, true, 0},
      {"A B C", 0, false, false, false, 0},
      {"Abfrage|", -kLabelPi / 6, false, false, false, 0},
  };
  for (int i = 0; i < 8; ++i) {
    const Cell &c = cells[i];
    // The cell's corner in mm, with four cells to a row: i = 5 is column 1 of row 1, so 260 / 6 =
    // 43.3 and 170 / 6 = 28.3.
    const double cx = (i % 4) * cellW / 6.0, cy = (i / 4) * cellH / 6.0;
    TQxLabel *t = text(c.text, cx + 12, cy + 10, cx + 30, cy + 16);
    t->FontSizeMM = 5;
    t->SlashedZero = c.slashed;
    t->BoxErweitert = c.wide;
    t->EnteredAtPrint = c.entered;
    t->CharSpacingMM = c.spacing;
    // Fitted while still level and turned afterwards about its centre. "A B C" then gets a box 28
    // mm wide, so its letters are seen spread.
    t->FitBoxToText();
    if (std::string(c.text) == "A B C")
      t->SetRightMM(t->GetLeftMM() + 28);
    t->RotateBy(c.turn);
    platform::TCanvas canvas(&sheet);
    t->Draw(canvas, DrawThumbnail, 0, 0);
  }
  EXPECT_TRUE(
      sheet.save(QString::fromStdString(quivel::test::testOutputDir() + "/text_table.png")));
}

} // namespace
} // namespace quivel::shapes
