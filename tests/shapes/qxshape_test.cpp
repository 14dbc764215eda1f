/*
 * Exercises what shape elements share on a sheet: creation, selection, grips, moving, drawing out,
 * copying, the property bar, hit testing, the record stream, print conditions and painting. The
 * fixture builds the sheet, and shape() puts a TTestShape on it whose Log records edge setters as
 * L, T, R, B and a rotation as W, so a test can check the order of calls as well as the result.
 * Positions are set in mm and checked in mm or in pixels that include the outline's offset; editor
 * routines that were reached are read from editor_->calls. A TQxDEtik as parent is the
 * counterpart: selecting, dragging and hit testing do nothing there, while hiding takes effect.
 */
#include "editing_sheet.h"
#include "platform/gui/canvas.h"
#include "platform/gui/components.h"
#include "shapes/qxblatt.h"
#include "shapes/qxdetik.h"
#include "shapes/qxgrips.h"
#include "shapes/qxshape.h"
#include "shapes/shapeshooks.h"
#include "test_kind.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace quivel::shapes {
namespace {

using test::SheetFixture;
using test::TTestShape;

// The argument order is operator, value, field. The record is value-initialised first, so members
// not set here are zero or empty rather than indeterminate.
logbook::TBedingungRec condition(uint8_t op, const char *value, uint8_t field) {
  logbook::TBedingungRec rec{};
  rec.Op = op;
  rec.Wert = value;
  rec.Feld = field;
  return rec;
}

// A sheet at 96 dpi and zoom 100 with backdrop and outline (outline at 20, 10), so that 1 mm
// is 96 / 25.4 pixels.
// A 600 x 400 sheet in an editor of its own size, the outline at (20, 10).
class SheetTest : public SheetFixture<> {
protected:
  void SetUp() override {
    makeSheet({.editor = {},
               .sheet = {0, 0, 600, 400},
               .backdrop = {},
               .outline = {20, 10, 400, 300},
               .outlineWidthMM = 0,
               .outlineHeightMM = 0});
  }

  // A shape on the sheet at the given mm box.
  TTestShape *shape(double l, double t, double r, double b, QWidget *on = nullptr) {
    // Without a parent given, the shape goes on the sheet. The log is emptied after the box is
    // set, so a test sees only the setter calls it causes itself.
    auto *s = new TTestShape(on ? on : blatt_);
    s->SetBoundsMM(l, t, r, b);
    s->Log.clear();
    return s;
  }

  // Goes through the components the shape owns. Its child widgets would not do, because the grips
  // have the sheet as their parent.
  static int gripCount(const TQxShape *s) {
    int n = 0;
    for (QObject *c : platform::Components(s))
      n += qobject_cast<TQxGrip *>(c) != nullptr ? 1 : 0;
    return n;
  }
};

TEST_F(SheetTest, CreationTakesTheSheetsDefaultsAndHandlers) {
  // The defaults must be in place before the element is constructed, since the constructor is what
  // reads them.
  blatt_->StdFuellFarbe = 0x123456;
  blatt_->StdLinienFarbe = 0x00FF00;
  blatt_->StdLinienBreite = 0.7;
  blatt_->StdLinienStil = platform::psDot;
  auto *s = new TTestShape(blatt_);
  EXPECT_EQ(s->parentWidget(), blatt_);
  EXPECT_EQ(platform::Owner(s), blatt_);
  EXPECT_FALSE(s->Loading);
  EXPECT_EQ(s->Brush.Color(), 0x123456u);
  EXPECT_EQ(s->Brush.Style(), platform::bsClear);
  EXPECT_EQ(s->Pen.Color(), 0x00FF00u);
  EXPECT_EQ(s->Pen.Style(), platform::psDot);
  EXPECT_DOUBLE_EQ(s->PenWidthMM, 0.7);
  EXPECT_EQ(s->DragCursor(), static_cast<platform::TCursor>(11));
  ASSERT_TRUE(s->OnMouseDown);
  // The handlers are called directly, without real mouse events; the names collected by the editor
  // tell which routine each one is bound to.
  s->OnMouseDown(s, platform::mbLeft, 0, 1, 1);
  s->OnMouseMove(s, 0, 1, 1);
  s->OnMouseUp(s, platform::mbLeft, 0, 1, 1);
  EXPECT_EQ(editor_->calls, (std::vector<std::string>{"ShapeMouseDown", "LabelBlattMouseMove",
                                                      "LabelBlattMouseUp"}));
  // The conversions are the sheet's: 25.4 mm is 96 pixels right of the outline.
  EXPECT_EQ(s->mm2Pix(true, true, false, 25.4), 20 + 96);
  // The third argument separates a length from a position: as a length 25.4 mm is 96 pixels, as a
  // position the outline's 20 pixels are added, which gives 116. The way back takes them off
  // again: (116 - 20) * 25.4 / 96 = 25.4.
  EXPECT_EQ(s->mm2Pix(false, true, true, 25.4), 96);
  EXPECT_DOUBLE_EQ(s->Pix2mm(116, true, true, false), 25.4);
}

TEST_F(SheetTest, PixelBoxFollowsTheMillimetres) {
  TTestShape *s = shape(25.4, 0, 50.8, 12.7);
  EXPECT_EQ(s->Left(), 20 + 96);
  EXPECT_EQ(s->Top(), 10);
  EXPECT_EQ(s->Width(), 96);
  EXPECT_EQ(s->Height(), 48);
  // The flag enlarges the pixel box when CalcPixels works it out again. The width gains 2.54 mm,
  // 9.6 pixels rounded to 10, and becomes 106; the height gains 5 and becomes 53.
  s->BoxErweitert = true;
  s->CalcPixels();
  EXPECT_EQ(s->Width(), 96 + RoundToInt(2.54 * 96 / 25.4));
  EXPECT_EQ(s->Height(), 48 + 5);
}

TEST_F(SheetTest, OneSelectedElementPerSheet) {
  TTestShape *a = shape(0, 0, 10, 10);
  TTestShape *b = shape(20, 0, 30, 10);
  a->SetSelected(true);
  EXPECT_TRUE(a->Selected);
  EXPECT_EQ(gripCount(a), 13);
  EXPECT_EQ(editor_->EigenschaftsElement, a);
  EXPECT_GE(editor_->activeResets, 1);
  // Selecting b is enough to deselect a and remove its grips; the test never deselects a itself.
  b->SetSelected(true);
  EXPECT_FALSE(a->Selected);
  EXPECT_TRUE(b->Selected);
  EXPECT_EQ(gripCount(a), 0);
  EXPECT_EQ(gripCount(b), 13);

  // The grips: 11-14, 1-8, then the cross; owned by the element, parented by the sheet.
  std::vector<int> numbers;
  // Counts the grips that are not a TQxEcke. With the twelve numbered ones this makes the 13 that
  // gripCount reports.
  int kreuze = 0;
  for (QObject *c : platform::Components(b)) {
    auto *g = qobject_cast<TQxGrip *>(c);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->parentWidget(), blatt_);
    if (auto *e = qobject_cast<TQxEcke *>(g))
      numbers.push_back(e->Nr());
    else
      ++kreuze;
  }
  // Compared as a sequence, so the order among the owner's components is checked too, not just
  // which numbers exist.
  EXPECT_EQ(numbers, (std::vector<int>{11, 12, 13, 14, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(kreuze, 1);

  b->SetSelected(false);
  EXPECT_FALSE(b->Selected);
  EXPECT_EQ(gripCount(b), 0);
  // Looks through the sheet's own controls as well, because a grip that had merely lost its owner
  // would no longer show up in gripCount but would still lie on the sheet.
  for (QWidget *c : platform::Controls(blatt_))
    EXPECT_EQ(qobject_cast<TQxGrip *>(c), nullptr);
}

TEST_F(SheetTest, LockedOnlyWithSelectOnceAndNeverOnALabelArea) {
  TTestShape *locked = shape(0, 0, 10, 10);
  locked->Locked = true;
  locked->SetSelected(true);
  EXPECT_FALSE(locked->Selected);
  // SelectOnce lets a locked element be selected a single time: the successful selection sets it
  // back to false, so another attempt needs it set again. Even then no grips appear, so there is
  // nothing to drag it by.
  locked->SelectOnce = true;
  locked->SetSelected(true);
  EXPECT_TRUE(locked->Selected);
  EXPECT_FALSE(locked->SelectOnce);
  EXPECT_EQ(gripCount(locked), 0);
  // The property bar of a locked element: geometry disabled.
  EXPECT_FALSE(editor_->eLinks->isEnabled());
  EXPECT_TRUE(editor_->eLinie->isEnabled());

  TTestShape *disabled = shape(0, 0, 10, 10);
  disabled->setEnabled(false);
  disabled->SetSelected(true);
  EXPECT_FALSE(disabled->Selected);

  // An area is not a sheet, so selecting has no effect here even though the shape is neither
  // locked nor disabled.
  TQxDEtik area;
  auto *onArea = new TTestShape(&area);
  onArea->SetSelected(true);
  EXPECT_FALSE(onArea->Selected);
  EXPECT_EQ(gripCount(onArea), 0);
}

TEST_F(SheetTest, MoveByMovesTheFarEdgeFirst) {
  // Following is checked to within one pixel, about 0.265 mm, to allow for rounding to whole
  // pixels; the tiny addend absorbs floating-point error at the limit.
  const double px = 25.4 / 96 + 1e-9; // one screen pixel in mm
  // An element linked to the moved one follows it when the move applies the links.
  const auto follows = [&](TTestShape *follower, TTestShape *target) {
    // A follower in place has its left edge 1 mm right of the target's right edge and its bottom
    // level with the target's. After dx = 10 the target ends at 20 + 2.65 = 22.65 mm, so the
    // follower, created at 100, must be near 23.65.
    return std::abs(follower->GetLeftMM() - (target->GetRightMM() + 1)) <= px &&
           std::abs(follower->GetBottomMM() - target->GetBottomMM()) <= px;
  };
  struct Case {
    int dx, dy;
    const char *order;
  };
  // The edge that leads in the direction of movement is set first: right before left when going
  // right, top before bottom when going up. Otherwise a step larger than the box would put one
  // edge past the other in between. A step of (3, -3) handles the horizontal pair first, and (0,
  // 0) calls no setter and applies no link.
  for (const Case c : {Case{10, 0, "RL"}, Case{-10, 0, "LR"}, Case{0, 5, "BT"}, Case{0, -5, "TB"},
                       Case{3, -3, "RLTB"}, Case{0, 0, ""}}) {
    SCOPED_TRACE(c.order);
    TTestShape *s = shape(10, 10, 20, 20);
    TTestShape *follower = shape(100, 100, 105, 104);
    // Setting the link moves nothing yet; the follower stays at 100 mm until a move applies it.
    follower->VerknuepftMit = s;
    const double l = s->L, t = s->T;
    s->MoveBy(c.dx, c.dy, true);
    EXPECT_EQ(s->Log, c.order);
    EXPECT_NEAR(s->L - l, c.dx * 25.4 / 96, 1e-9);
    EXPECT_NEAR(s->T - t, c.dy * 25.4 / 96, 1e-9);
    EXPECT_NEAR(s->R - s->L, 10, 1e-9);
    EXPECT_EQ(follows(follower, s), c.dx != 0 || c.dy != 0);
    EXPECT_FALSE(s->Moving);
  }
  // Without notification the links stay.
  TTestShape *s = shape(10, 10, 20, 20);
  TTestShape *follower = shape(100, 100, 105, 104);
  follower->VerknuepftMit = s;
  s->MoveBy(4, 4, false);
  EXPECT_FALSE(follows(follower, s));
  EXPECT_DOUBLE_EQ(follower->GetLeftMM(), 100);
  // 10 mm is 37.8 pixels, rounded to 38; with the outline's 20 and the 4 moved, the left edge is
  // at 62.
  EXPECT_EQ(s->Left(), RoundToInt(10 * 96 / 25.4) + 20 + 4);
}

TEST_F(SheetTest, DraggingAcrossAnElement) {
  TTestShape *under = shape(40, 40, 60, 60);
  TTestShape *dragged = shape(0, 0, 10, 10);
  // The grab point is the pointer's offset inside the dragged element, and it is subtracted from
  // the pointer's position on the sheet. The left edge of `under` is at 151 + 20 = 171, so the
  // pointer is at 178 and the dragged element lands at 173.
  dragged->GrabPoint = QPoint(5, 5);
  bool accept = false;
  // The pointer at (7, 9) in `under` is sheet pixel (under.Left + 7, under.Top + 9).
  const QPoint p(under->Left() + 7, under->Top() + 9);
  const int oldLeft = dragged->Left();
  under->ShapeDragOver(under, dragged, 7, 9, platform::dsDragMove, accept);
  EXPECT_TRUE(accept);
  EXPECT_EQ(editor_->lGeandert->Caption(), QString::fromUtf8("Geändert"));
  EXPECT_EQ(dragged->Left(), p.x() - 5);
  EXPECT_EQ(dragged->Top(), p.y() - 5);
  EXPECT_NE(dragged->Left(), oldLeft);

  // The drop shows the grips again, ends one suspension of the range and records a step.
  dragged->SetSelected(true);
  // Puts the element and the sheet in the state of a running drag, grips hidden and the range
  // suspended once, so that ShapeEndDrag has something to undo.
  dragged->ShowGrips(false);
  blatt_->DisableAutoRange();
  dragged->ShapeEndDrag(dragged, under, 7, 9);
  EXPECT_FALSE(blatt_->AutoRangeSuspended());
  EXPECT_EQ(editor_->calls.back(), "SaveUndoStep");
  for (QObject *c : platform::Components(dragged))
    EXPECT_TRUE(qobject_cast<TQxGrip *>(c)->Visible());

  // On a label area nothing is accepted or moved.
  TQxDEtik area;
  auto *onArea = new TTestShape(&area);
  // Reset because the drag over `under` left it true; otherwise the check below could not tell a
  // refusal from the old value.
  accept = false;
  const int before = dragged->Left();
  onArea->ShapeDragOver(onArea, dragged, 1, 1, platform::dsDragMove, accept);
  EXPECT_FALSE(accept);
  EXPECT_EQ(dragged->Left(), before);
}

TEST_F(SheetTest, ResizeToDrawsFromTheAnchor) {
  // A backdrop away from the origin shows that pointer coordinates are relative to it, while the
  // anchor is in sheet pixels. The pointer (242, 149) becomes (212, 144) on the sheet.
  blatt_->Untergrund->SetBounds(-30, -5, 800, 600);
  TTestShape *s = shape(0, 0, 0, 0);
  // With the outline at (20, 10) this is 96 pixels in on both axes, that is 25.4 mm, the value the
  // anchored edges must keep.
  s->Anker = QPoint(116, 106);
  s->ResizeTo(146 + 96, 101 + 48); // sheet pixels 212, 144 -> to the right and below
  EXPECT_NEAR(s->L, 25.4, 1e-9);
  EXPECT_NEAR(s->R, 25.4 + (212 - 116) * 25.4 / 96, 1e-9);
  EXPECT_NEAR(s->T, 25.4, 1e-9);
  s->ResizeTo(0, 0); // left of and above the anchor: edges swap
  // The pointer (0, 0) is sheet pixel (-30, -5), so the left edge becomes -50 pixels from the
  // outline, about -13.23 mm. The anchor's 25.4 mm, until now left and top, becomes right and
  // bottom.
  EXPECT_NEAR(s->L, (-30 - 20) * 25.4 / 96, 1e-9);
  EXPECT_NEAR(s->R, 25.4, 1e-9);
  EXPECT_NEAR(s->B, 25.4, 1e-9);
}

TEST_F(SheetTest, CreateCopyDropsTheLinkAndKeepsKennungAndShadow) {
  TTestShape *src = shape(1, 2, 3, 4);
  auto *target = shape(5, 5, 6, 6);
  src->NurDruckenWenn = {condition(0, "DL", 1)};
  src->NichtDruckenWenn = {condition(4, "", 2), condition(5, "", 3)};
  // Both the stored index and the pointer are set, since the copy must drop both; with the pointer
  // null, moving the target has no link to apply to the copy.
  src->VerknuepfungIndex = 2;
  src->VerknuepftMit = target;
  src->KarteKennz = "K1";
  src->BoxErweitert = true;
  src->Farbverlauf = true;
  src->FarbverlaufFarbe2 = 0xABCDEF;
  src->FarbverlaufProzent = 40;
  src->FarbverlaufReserve1 = 3;
  src->setTag(9);
  src->Winkel = 0.25;
  src->Pen.setColor(platform::clRed);
  // With false as the first argument the copy lies exactly on its source, as the checks of left
  // edge and width at the end show.
  TQxShape *copy = src->CreateCopy(false, 0, 0, blatt_);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parentWidget(), blatt_);
  EXPECT_EQ(copy->VerknuepfungIndex, 0);
  EXPECT_EQ(copy->VerknuepftMit, nullptr);
  // Stored fields without a control of their own travel with the copy.
  EXPECT_EQ(copy->KarteKennz, "K1");
  EXPECT_TRUE(copy->BoxErweitert);
  EXPECT_FALSE(copy->Selected);
  EXPECT_EQ(copy->NurDruckenWenn.size(), 1u);
  EXPECT_EQ(copy->NichtDruckenWenn.size(), 2u);
  EXPECT_TRUE(copy->Farbverlauf);
  EXPECT_EQ(copy->FarbverlaufFarbe2, 0xABCDEFu);
  EXPECT_EQ(copy->FarbverlaufReserve1, 3);
  EXPECT_EQ(copy->Tag(), 9);
  EXPECT_EQ(copy->Pen.Color(), platform::clRed);
  // The angle comes through RotateBy, which the kind accumulates.
  EXPECT_DOUBLE_EQ(copy->Winkel, 0.25);
  // The rotation is the last call logged, so the box is already set when it happens. As RotateBy
  // adds to the angle, a copy that had also taken over the value directly would end at 0.5 instead
  // of 0.25.
  EXPECT_EQ(static_cast<TTestShape *>(copy)->Log.back(), 'W');
  EXPECT_EQ(copy->Left(), src->Left());
  EXPECT_EQ(copy->Width(), src->Width());
}

TEST_F(SheetTest, ApplyEigenschaftenRotatesOnceAndIgnoresThePosition) {
  TTestShape *s = shape(10, 10, 20, 20);
  s->SetSelected(true);
  s->Log.clear();
  // An angle in the field takes precedence: the 50 entered for the left edge is ignored in this
  // pass. The 15 degrees are stored in radians, about 0.262, and the field returns to 0, so
  // applying again does not rotate a second time.
  editor_->ewinkel->setText(QStringLiteral("15"));
  editor_->eLinks->setText(QStringLiteral("50"));
  s->ApplyEigenschaften();
  EXPECT_EQ(s->Log, "W");
  EXPECT_NEAR(s->Winkel, 15 * std::numbers::pi / 180, 1e-12);
  EXPECT_EQ(GetEditValue(editor_->ewinkel), 0);
  EXPECT_DOUBLE_EQ(s->L, 10);

  // Without an angle the position fields apply, in order left, top, right, bottom.
  s->Log.clear();
  // Entered again so that this pass does not depend on what the rotating one left in the bar.
  editor_->eLinks->setText(QStringLiteral("50"));
  editor_->eOben->setText(QStringLiteral("5"));
  editor_->ebreite->setText(QStringLiteral("12"));
  editor_->eHoehe->setText(QStringLiteral("8"));
  s->ApplyEigenschaften();
  EXPECT_EQ(s->Log, "LTRB");
  EXPECT_DOUBLE_EQ(s->L, 50);
  // Width and height are turned into edges from the new left and top: 50 + 12 = 62 on the right
  // and 5 + 8 = 13 at the bottom.
  EXPECT_DOUBLE_EQ(s->R, 62);
  EXPECT_DOUBLE_EQ(s->B, 13);
}

TEST_F(SheetTest, ShowEigenschaftenFillsTheBar) {
  TTestShape *s = shape(10, 20, 30, 25);
  s->PenWidthMM = 0.5;
  s->Pen.setStyle(platform::psDashDot);
  s->Brush.setStyle(platform::bsSolid);
  s->SetSelected(true);
  EXPECT_DOUBLE_EQ(GetEditValue(editor_->eLinks), 10);
  EXPECT_DOUBLE_EQ(GetEditValue(editor_->ebreite), 20);
  // The bar derives the centre from the edges: (10 + 30) / 2 = 20 and (20 + 25) / 2 = 22.5.
  EXPECT_DOUBLE_EQ(GetEditValue(editor_->eMPx), 20);
  EXPECT_DOUBLE_EQ(GetEditValue(editor_->eMPy), 22.5);
  EXPECT_DOUBLE_EQ(editor_->BasisHoehe, 5);
  EXPECT_DOUBLE_EQ(GetEditValue(editor_->eLinie), 0.5);
  EXPECT_EQ(editor_->eStyle->currentIndex(), 3);
  EXPECT_FALSE(editor_->checkTransparent->isChecked());
  EXPECT_EQ(editor_->loptionennicht->Caption(), "art 2");
  EXPECT_FALSE(editor_->EigenschaftenFuellen);
  // Not the editor's current element: nothing is shown.
  editor_->EigenschaftsElement = nullptr;
  // 99 differs from the shape's left edge of 10, so a fill that should not happen would overwrite
  // it and be noticed.
  SetEditValue(editor_->eLinks, 99);
  s->ShowEigenschaften();
  EXPECT_DOUBLE_EQ(GetEditValue(editor_->eLinks), 99);
}

TEST_F(SheetTest, HitTestCountsOnlyWhatTheElementPainted) {
  TTestShape *s = shape(0, 0, 10, 10); // 38 x 38 pixels
  // The border is still painted at width 0, as the hit at (0, 10) shows.
  s->PenWidthMM = 0;
  s->Pen.setColor(platform::clBlue);
  s->Brush.setColor(platform::clRed);
  struct Case {
    const char *name;
    platform::TBrushStyle brush;
    platform::TColor pen;
    int x, y;
    bool hit;
  };
  // The two white pen cases belong together: a white border counts as painted, while the unpainted
  // inside does not, so a hit cannot be decided by whether a pixel is white. The last point, 60,
  // lies beyond the 38 pixels of the box.
  const Case cases[] = {
      {"border, clear brush", platform::bsClear, platform::clBlue, 0, 10, true},
      {"inside, clear brush", platform::bsClear, platform::clBlue, 15, 15, false},
      {"inside, solid brush", platform::bsSolid, platform::clBlue, 15, 15, true},
      {"white pen, inside, clear brush", platform::bsClear, platform::clWhite, 15, 15, false},
      {"white pen on its border", platform::bsClear, platform::clWhite, 0, 10, true},
      {"outside the drawing", platform::bsSolid, platform::clBlue, 60, 60, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    s->Brush.setStyle(c.brush);
    s->Pen.setColor(c.pen);
    EXPECT_EQ(s->HitTest(c.x, c.y), c.hit);
  }
  // Only on a sheet.
  TQxDEtik area;
  auto *onArea = new TTestShape(&area);
  // The edges are assigned directly to give a filled box around (1, 1), so the miss comes from the
  // parent and not from an empty shape.
  onArea->R = onArea->B = 10;
  onArea->Brush.setStyle(platform::bsSolid);
  EXPECT_FALSE(onArea->HitTest(1, 1));
}

TEST_F(SheetTest, StreamRoundTripAndWithdrawalAtTheCap) {
  // These edges are exact in binary, so rounding cannot blur the comparison after reading back.
  TTestShape *s = shape(1.5, 2.5, 30.25, 40.125);
  s->Eigen = 42;
  s->NurDruckenWenn = {condition(1, "CW", 4)};
  s->KarteKennz = "Kennung";
  s->Farbverlauf = true;
  s->VerknuepfungIndex = 3;
  s->Pen.setStyle(platform::psDash);
  s->Brush.setStyle(platform::bsCross);
  std::vector<uint8_t> buf(logbook::MaxShapeStream, 0);
  // The counting writer gets no buffer and only advances Pos. Positions start at 1, so a record
  // written from there has Pos - 1 bytes, a number the cap checks further down use again.
  ShapeWriter count(std::span<uint8_t>(), 1, true);
  EXPECT_TRUE(s->WriteRecord(count));
  ShapeWriter w(buf, 1, false);
  ASSERT_TRUE(s->WriteRecord(w));
  EXPECT_EQ(w.Pos, count.Pos);
  EXPECT_EQ(buf[0], 'X');
  EXPECT_EQ(buf[1], 42);

  // Read back through the registry into a new element; written again it gives the same bytes.
  test::RegisterTestKind();
  ShapeReader r(buf, 1, w.Pos - 1);
  char letter = 0;
  // The kind letter has to be read first: it picks the function that creates the element, and
  // ReadRecord continues with the byte after it.
  ASSERT_TRUE(r.ReadChar(letter));
  TQxElement *e = FindElementKind(letter)(blatt_);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->ReadRecord(r));
  EXPECT_TRUE(r.atEnd());
  auto *back = static_cast<TTestShape *>(e);
  EXPECT_DOUBLE_EQ(back->B, 40.125);
  EXPECT_EQ(back->Pen.Style(), platform::psDash);
  std::vector<uint8_t> again(logbook::MaxShapeStream, 0);
  ShapeWriter w2(again, 1, false);
  ASSERT_TRUE(back->WriteRecord(w2));
  // Comparing the bytes covers the stored fields that are not checked one by one, such as the
  // condition and the link index.
  EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.begin() + (w2.Pos - 1)),
            std::vector<uint8_t>(buf.begin(), buf.begin() + (w.Pos - 1)));

  // At the cap the element is taken back whole and says so; the writer goes on.
  const int32_t start = MaxStreamPos - (count.Pos - 1) + 10;
  // For a record of 100 bytes the start is the cap - 90, so it would end 10 past the cap.
  // WriteRecord then returns false, puts Pos back to the start and sets Skipped.
  ShapeWriter full(buf, start, false);
  EXPECT_FALSE(s->WriteRecord(full));
  EXPECT_EQ(full.Pos, start);
  EXPECT_TRUE(full.Skipped);
  // Just fitting, it is stored.
  ShapeWriter fits(buf, MaxStreamPos - (count.Pos - 1) - 1, false);
  // The same 100 bytes starting at the cap - 101 end at the cap - 1, and the record is kept.
  EXPECT_TRUE(s->WriteRecord(fits));
  EXPECT_FALSE(fits.Skipped);
  UnregisterElementKind(test::TestKindLetter);
}

TEST_F(SheetTest, PrintConditions) {
  // No logbook: every field reads empty, so "nicht leer" fails and "leer" holds.
  TTestShape *none = shape(0, 0, 1, 1);
  // With both lists empty the evaluation hides nothing and does not mark itself as done, however
  // often it runs.
  none->EvalBedingungen();
  none->BedingungenGeprueft = false;
  none->EvalBedingungen();
  EXPECT_FALSE(none->Versteckt);
  EXPECT_FALSE(none->BedingungenGeprueft);

  TTestShape *nur = shape(0, 0, 1, 1);
  // Operator 5 is "nicht leer". It fails on the empty field, and a condition in this list that
  // fails hides the element.
  nur->NurDruckenWenn = {condition(5, "", 1)};
  nur->EvalBedingungen();
  EXPECT_TRUE(nur->Versteckt);
  EXPECT_TRUE(nur->BedingungenGeprueft);
  // Once evaluated, the result stays: removing the condition and evaluating again does not bring
  // the element back, because BedingungenGeprueft is already set.
  nur->NurDruckenWenn.clear();
  nur->EvalBedingungen();
  EXPECT_TRUE(nur->Versteckt);

  TTestShape *nicht = shape(0, 0, 1, 1);
  // Here the sense is reversed: operator 4, "leer", holds for the empty field, and in this list a
  // condition that holds hides the element.
  nicht->NichtDruckenWenn = {condition(4, "", 1)};
  nicht->EvalBedingungen();
  EXPECT_TRUE(nicht->Versteckt);
}

TEST_F(SheetTest, HiddenOnlyOnPreviews) {
  TTestShape *onSheet = shape(0, 0, 10, 10);
  onSheet->Versteckt = true;
  // Grabbing a widget makes it paint, which raises DrawCount; on the sheet the hidden flag does
  // not prevent that, so the element stays editable.
  onSheet->grab();
  EXPECT_GT(onSheet->DrawCount, 0);

  TQxDEtik area;
  area.Massstab = 4;
  area.resize(200, 200);
  auto *onArea = new TTestShape(&area);
  onArea->SetBoundsMM(0, 0, 10, 10);
  onArea->grab();
  EXPECT_GT(onArea->DrawCount, 0);
  // Set back to 0 so that the count after the second grab comes from the hidden state alone.
  onArea->DrawCount = 0;
  onArea->Versteckt = true;
  onArea->grab();
  EXPECT_EQ(onArea->DrawCount, 0);
  // A hidden symbol hides its member.
  auto *member = new TTestShape(&area);
  member->SetBoundsMM(0, 0, 10, 10);
  // The member's own flag stays false; what hides it is the flag of the symbol it belongs to, both
  // when painting and when printing.
  member->OwnerSymbol = onArea;
  member->grab();
  EXPECT_EQ(member->DrawCount, 0);
  member->Print();
  EXPECT_EQ(member->DrawCount, 0);
}

TEST_F(SheetTest, PrintIntoTheOutputPictureOrThePrinter) {
  TQxDEtik area;
  area.Massstab = 2;
  area.MakeAusgabebild(60, 40);
  ASSERT_EQ(area.Ausgabebild->format(), QImage::Format_RGB888);
  auto *s = new TTestShape(&area);
  // Scaled by 2, the box covers pixels 10 to 40 across and 10 to 30 down. So (20, 20) lies in the
  // red filling and (5, 5) on the white background.
  s->SetBoundsMM(5, 5, 20, 15);
  s->Brush.setStyle(platform::bsSolid);
  s->Brush.setColor(platform::clRed);
  s->Pen.setColor(platform::clRed);
  s->Print();
  EXPECT_EQ(area.Ausgabebild->pixelColor(20, 20), QColor(Qt::red));
  EXPECT_EQ(area.Ausgabebild->pixelColor(5, 5), QColor(Qt::white));

  TTestShape *onSheet = shape(0, 0, 10, 10);
  onSheet->Print(); // no printer canvas: nothing drawn
  EXPECT_EQ(onSheet->DrawCount, 0);
  QImage page(100, 100, QImage::Format_RGB888);
  page.fill(Qt::white);
  platform::TCanvas canvas(&page);
  // Print asks this hook for its canvas at the time of the call, so the same shape that drew
  // nothing before now draws once.
  shapesHooks().DruckerCanvas = [&] { return &canvas; };
  onSheet->Print();
  EXPECT_EQ(onSheet->DrawCount, 1);
}

TEST_F(SheetTest, MoveToParentTakesTheGrips) {
  TTestShape *s = shape(0, 0, 10, 10);
  // Selecting creates the grips; without them the loop at the end would have nothing to check.
  s->SetSelected(true);
  QWidget temp;
  s->MoveToParent(&temp);
  EXPECT_EQ(s->parentWidget(), &temp);
  for (QObject *c : platform::Components(s))
    EXPECT_EQ(qobject_cast<QWidget *>(c)->parentWidget(), &temp);
}

} // namespace
} // namespace quivel::shapes
