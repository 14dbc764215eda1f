// The mask editor's property bar, driven headless through its controls: dependent fields,
// the lock, the apply rules, the change flags, the font helpers, the colour buttons, the text
// entries and the owner-drawn tabs.

#include "controls/dialoghelpers.h"
#include "controls/qxedit.h"
#include "editor/befehlsschicht.h"
#include "editor/editor_fixture.h"
#include "editor/efarbverlauf.h"
#include "editor/werkzeug.h"
#include "platform/gui/colors.h"
#include "platform/gui/gradient.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxlinie.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxspule.h"
#include "shapekinds/qxtextfeld.h"
#include "shapekinds/qxwelle.h"
#include "shapes/qxlabel.h"
#include "shapes/qxmark.h"
#include "support/captions.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

namespace quivel::editor::test {
namespace {

using platform::TColor;
using shapes::GetEditValue;

// Opens the editor on the simple e-mail label and gives the tests a way to place elements and to
// type into the bar like an operator. Typing alone only changes the fields; Enter, leaving a field
// or a button carries the values to the element.
class PropertyBarTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    ed = openEmailEditor();
    ASSERT_TRUE(ed->Bereit);
    // Starts every test with the bar filled for the sheet, before any element is selected.
    ed->Blatt->SetupEigenschaften();
    ed->Blatt->ShowEigenschaften();
  }

  // A kind on the sheet at left, top, right, bottom (mm), selected.
  template <typename Kind> Kind *place(double l, double t, double r, double b) {
    // The element belongs to the sheet, but a test may delete it earlier. Selecting it fills the
    // bar, so tests can type right after this call. Elements selected before are not released
    // here; a test that needs that does it itself.
    auto *k = new Kind(ed->Blatt, shapes::NoPosition, shapes::NoPosition);
    k->Loading = false;
    k->SetBoundsMM(l, t, r, b);
    k->show();
    k->SetSelected(true);
    return k;
  }

  // A text element with a visible text, selected.
  shapes::TQxLabel *text(const char *inhalt) {
    // Starts with a narrow box of 2 x 5 mm that FitBoxToText then adapts to the text. The bar is
    // filled again at the end because selecting the element showed the old box.
    auto *t = place<shapes::TQxLabel>(10, 10, 12, 15);
    t->SetFontSize(5);
    t->SetText(inhalt);
    t->FitBoxToText();
    t->SetupEigenschaften();
    t->ShowEigenschaften();
    return t;
  }

  // Replaces the field's text by typing, as the operator does (key presses and releases).
  static void key(QWidget *w, int k, const QString &text = QString()) {
    // The events are delivered directly and handled before sendEvent returns, so the result can be
    // checked at once and the widget needs no keyboard focus.
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
  }
  static void type(controls::TqxEdit *e, const char *text) {
    // With everything selected, the first key replaces the old text. The fields react to every
    // key, so "50" passes through "5" and only the last state is checked.
    e->selectAll();
    for (const char *c = text; *c; ++c)
      key(e, *c >= '0' && *c <= '9' ? Qt::Key_0 + (*c - '0') : Qt::Key_Comma,
          QString(QChar::fromLatin1(*c)));
  }
  // Enter in a field applies the bar to the selected element.
  static void enter(QWidget *w) { key(w, Qt::Key_Return); }
  static double val(controls::TqxEdit *e) { return GetEditValue(e); }

  // Sizes are worked out from the element's edges in millimetres, independent of what the bar
  // shows.
  static double breite(shapes::TQxShape *s) { return s->GetRightMM() - s->GetLeftMM(); }
  static double hoehe(shapes::TQxShape *s) { return s->GetBottomMM() - s->GetTopMM(); }

  TMaskenEditorqv4 *ed = nullptr;
};

// A width of 50 percent turns 40 x 20 into 20 x 10 with the lock closed, and into 20 x 20 with it
// open. The left and top edges stay at 10, so the centre moves to x = 20 and to y = 15 or 20.
TEST_F(PropertyBarTest, ThePercentagesFollowTheLock) {
  struct Fall {
    bool zu;
    double breite, hoehe, hoeheProz;
  };
  for (const Fall &f : {Fall{true, 20, 10, 50}, Fall{false, 20, 20, 100}}) {
    SCOPED_TRACE(f.zu ? "closed" : "open");
    auto *r = place<shapekinds::TqxRect>(10, 10, 50, 30);
    // The button with the closed lock is the one visible at first; clicking it opens the lock.
    if (!f.zu)
      ed->btnschlosszu->click();
    EXPECT_EQ(ed->SchlossZu(), f.zu);
    EXPECT_EQ(ed->btnschlossauf->isHidden(), f.zu);
    // Taken before typing, so the check below proves that typing and Enter together write exactly
    // one undo step.
    const int schritt = ed->UndoSchritt;
    type(ed->eBreiteProz, "50");
    EXPECT_DOUBLE_EQ(val(ed->ebreite), 20);
    EXPECT_DOUBLE_EQ(val(ed->eHoehe), f.hoehe);
    EXPECT_DOUBLE_EQ(val(ed->eHoeheProz), f.hoeheProz);
    EXPECT_DOUBLE_EQ(val(ed->eMPx), 20);
    EXPECT_DOUBLE_EQ(val(ed->eMPy), 10 + f.hoehe / 2);
    enter(ed->eBreiteProz);
    EXPECT_NEAR(breite(r), f.breite, 1e-9);
    EXPECT_NEAR(hoehe(r), f.hoehe, 1e-9);
    EXPECT_NEAR(r->GetLeftMM(), 10, 1e-9);
    EXPECT_EQ(ed->UndoSchritt, schritt + 1);
    EXPECT_EQ(ed->lGeandert->Caption(), QString::fromUtf8("Geändert"));
    if (!f.zu)
      ed->btnschlossauf->click();
    // Removes the element so that the next round works with its own rectangle alone.
    delete r;
  }
}

TEST_F(PropertyBarTest, EdgesAndCentresFollowEachOther) {
  place<shapekinds::TqxRect>(10, 10, 50, 30); // 40 x 20
  // Pointers to members name the field to type into and the field that has to follow, so one loop
  // serves all pairs.
  struct Fall {
    controls::TqxEdit *TMaskenEditorqv4::*feld;
    const char *text;
    controls::TqxEdit *TMaskenEditorqv4::*folge;
    double erwartet;
  };
  // The rows build on one another, since the fields keep what was typed. Left 20 plus half of 40
  // gives centre 40, and centre 30 brings left back to 10. Width 10 is 25 percent of the original
  // 40, and height 30 is 150 percent of the original 20.
  const Fall faelle[] = {
      {&TMaskenEditorqv4::eLinks, "20", &TMaskenEditorqv4::eMPx, 40},
      {&TMaskenEditorqv4::eOben, "5", &TMaskenEditorqv4::eMPy, 15},
      {&TMaskenEditorqv4::eMPx, "30", &TMaskenEditorqv4::eLinks, 10},
      {&TMaskenEditorqv4::eMPy, "50", &TMaskenEditorqv4::eOben, 40},
      {&TMaskenEditorqv4::ebreite, "10", &TMaskenEditorqv4::eBreiteProz, 25},
      {&TMaskenEditorqv4::eHoehe, "30", &TMaskenEditorqv4::eHoeheProz, 150},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.text);
    type(ed->*f.feld, f.text);
    EXPECT_DOUBLE_EQ(val(ed->*f.folge), f.erwartet);
  }
  // While the bar is being filled, nothing follows.
  ed->EigenschaftenFuellen = true;
  // The last width of 10 left the centre at 10 + 5 = 15. A left edge of 0 would move it to 5, but
  // the filling flag stops that.
  type(ed->eLinks, "0");
  EXPECT_DOUBLE_EQ(val(ed->eMPx), 15);
  ed->EigenschaftenFuellen = false;
}

// For a rectangle a width or height of 0 is ignored on Enter and no undo step is written. A line
// accepts it, because a level line has no height.
TEST_F(PropertyBarTest, AZeroSizeIsAppliedOnlyToLines) {
  auto *r = place<shapekinds::TqxRect>(10, 10, 50, 30);
  int schritt = ed->UndoSchritt;
  type(ed->ebreite, "0");
  enter(ed->ebreite);
  EXPECT_NEAR(breite(r), 40, 1e-9);
  EXPECT_EQ(ed->UndoSchritt, schritt);
  // Puts the valid width back first, so that only the height of 0 can be the reason why nothing is
  // applied.
  type(ed->ebreite, "40");
  type(ed->eHoehe, "0");
  enter(ed->eHoehe);
  EXPECT_NEAR(hoehe(r), 20, 1e-9);

  auto *l = place<shapekinds::TQxLinie>(10, 10, 50, 30);
  schritt = ed->UndoSchritt;
  type(ed->eHoehe, "0");
  enter(ed->eHoehe);
  // The tolerance is wider than elsewhere because the height is not exactly 0 afterwards.
  EXPECT_NEAR(hoehe(l), 0, 1e-5); // a line keeps its hair's breadth
  EXPECT_NEAR(breite(l), 40, 1e-9);
  EXPECT_EQ(ed->UndoSchritt, schritt + 1);
}

// Width 15 of the original 30 is 50 percent, and both directions follow although only the width
// was typed. From edges at 10 the centre comes to 10 + 7.5 = 17.5.
TEST_F(PropertyBarTest, ARoundCircleKeepsHeightEqualToWidth) {
  auto *c = place<shapekinds::TqxCircle>(10, 10, 40, 40);
  c->Kreis = true;
  // The round flag is set after the element was shown, so the bar has to be filled again to take
  // it into account.
  c->SetupEigenschaften();
  c->ShowEigenschaften();
  type(ed->ebreite, "15");
  EXPECT_DOUBLE_EQ(val(ed->eHoehe), 15);
  EXPECT_DOUBLE_EQ(val(ed->eBreiteProz), 50);
  EXPECT_DOUBLE_EQ(val(ed->eHoeheProz), 50);
  EXPECT_DOUBLE_EQ(val(ed->eMPx), 17.5);
  EXPECT_DOUBLE_EQ(val(ed->eMPy), 17.5);
  enter(ed->ebreite);
  EXPECT_NEAR(breite(c), 15, 1e-9);
  EXPECT_NEAR(hoehe(c), 15, 1e-9);
}

TEST_F(PropertyBarTest, AnElementShownWithoutWidthLeavesThePercentage) {
  place<shapekinds::TqxRect>(10, 10, 50, 30);
  // The percentage is measured against this width, so a value of 0 would mean dividing by zero.
  // The percentage and the centre then have to keep their texts.
  ed->BasisBreite = 0; // as shown for an element of no width
  const QString vorher = ed->eBreiteProz->text();
  const QString mitte = ed->eMPx->text();
  type(ed->ebreite, "5");
  EXPECT_EQ(ed->eBreiteProz->text(), vorher);
  EXPECT_EQ(ed->eMPx->text(), mitte);
}

TEST_F(PropertyBarTest, ControlsSetTheirChangeFlags) {
  text("Hallo");
  // Each row operates one control and names the flag it has to raise. The flags tell the bar which
  // properties a multiple selection takes over.
  struct Fall {
    const char *name;
    std::function<void()> bedienen;
    bool TMaskenEditorqv4::*flag;
  };
  // The second special field raises the same flag as the font size. The combos emit activated
  // directly, which stands for a choice by the operator without moving the current entry.
  const Fall faelle[] = {
      {"eLinie", [&] { ed->eLinie->setText(QStringLiteral("2")); },
       &TMaskenEditorqv4::GeaendertStiftstaerke},
      {"eSGroesse", [&] { ed->eSGroesse->setText(QStringLiteral("7")); },
       &TMaskenEditorqv4::GeaendertSchriftgroesse},
      {"eSpezial2", [&] { ed->eSpezial2->setText(QStringLiteral("1")); },
       &TMaskenEditorqv4::GeaendertSchriftgroesse},
      {"eStyle", [&] { ed->eStyle->activated(2); }, &TMaskenEditorqv4::GeaendertStiftstil},
      {"checkTransparent", [&] { ed->checkTransparent->click(); },
       &TMaskenEditorqv4::GeaendertTransparent},
      {"eSchriftbox", [&] { ed->eSchriftbox->activated(0); },
       &TMaskenEditorqv4::GeaendertSchriftart},
      {"eSchrifttyp", [&] { ed->eSchrifttyp->activated(1); },
       &TMaskenEditorqv4::GeaendertSchrifttyp},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.name);
    // Cleared before each row, as two rows share a flag and an old one would hide a control that
    // does nothing.
    ed->ResetGeaendert();
    f.bedienen();
    EXPECT_TRUE(ed->*f.flag);
  }
  // While the bar is filled only the size fields count.
  ed->ResetGeaendert();
  // During filling the pen width's flag is held back, while the font size still raises its own;
  // both fields get a new text so that a change is signalled.
  ed->EigenschaftenFuellen = true;
  ed->eLinie->setText(QStringLiteral("3"));
  ed->eSGroesse->setText(QStringLiteral("8"));
  ed->EigenschaftenFuellen = false;
  EXPECT_FALSE(ed->GeaendertStiftstaerke);
  EXPECT_TRUE(ed->GeaendertSchriftgroesse);
}

// Bit 1 stands for bold and bit 2 for italic, and other bits are ignored: 5 = 4 + 1 shows as bold
// and reads back as 1, 14 = 8 + 4 + 2 shows as italic and reads back as 2. Such extra bits do not
// survive the way through the combo.
TEST_F(PropertyBarTest, TheStyleComboMapsToBoldAndItalic) {
  struct Fall {
    uint8_t stil;
    const char *eintrag;
    uint8_t zurueck;
  };
  for (const Fall &f : {Fall{0, "Standard", 0}, Fall{1, "Fett", 1}, Fall{2, "Kursiv", 2},
                        Fall{3, "Fett-Kursiv", 3}, Fall{5, "Fett", 1}, Fall{14, "Kursiv", 2}}) {
    SCOPED_TRACE(f.eintrag);
    ed->ShowSchrifttyp(f.stil);
    EXPECT_EQ(ed->eSchrifttyp->currentText(), QString::fromLatin1(f.eintrag));
    EXPECT_EQ(ed->GetSchrifttyp(), f.zurueck);
  }
}

TEST_F(PropertyBarTest, AFontTheMachineLacksStaysTheElements) {
  ASSERT_GT(ed->eSchriftbox->count(), 0);
  // Any font of the list will do, so the test does not depend on what is installed, only on there
  // being at least one.
  const QString vorhanden = ed->eSchriftbox->itemText(0);
  auto *a = place<shapes::TQxLabel>(10, 10, 30, 20);
  a->SetFontName(platform::fromQString(vorhanden));
  a->ShowEigenschaften();
  EXPECT_EQ(ed->eSchriftbox->currentText(), vorhanden);

  auto *b = place<shapes::TQxLabel>(40, 10, 60, 20);
  // A name the list does not hold is added and selected, so applying the bar writes the element's
  // own font back instead of a substitute.
  b->SetFontName("Zzz Keine Solche Schrift");
  b->SetupEigenschaften();
  b->ShowEigenschaften();
  EXPECT_EQ(ed->eSchriftbox->currentText(), QStringLiteral("Zzz Keine Solche Schrift"));
  ed->btnZuweisenClick();
  EXPECT_EQ(b->FontName, "Zzz Keine Solche Schrift");
  // Once in the list it is found again and not added twice; the list stays sorted.
  const int anzahl = ed->eSchriftbox->count();
  // Selecting the name a second time has to find the entry; a second copy would raise the count.
  ed->SelectSchrift("Zzz Keine Solche Schrift");
  EXPECT_EQ(ed->eSchriftbox->count(), anzahl);
  const int i = ed->eSchriftbox->currentIndex();
  // The first entry has no neighbour before it, so the order can only be compared from index 1 on.
  if (i > 0) {
    EXPECT_LE(ed->eSchriftbox->itemText(i - 1).compare(ed->eSchriftbox->currentText(),
                                                       Qt::CaseInsensitive),
              0);
  }
  // An empty name keeps the selection.
  ed->SelectSchrift("");
  EXPECT_EQ(ed->eSchriftbox->currentIndex(), i);
}

TEST_F(PropertyBarTest, ColourButtonsApplyEvenWhenCancelled) {
  shapes::TQxLabel *t = text("Hallo");
  t->SetBrushStyle(platform::bsClear);
  t->SetupEigenschaften();
  t->ShowEigenschaften();
  ASSERT_TRUE(ed->checkTransparent->isChecked());
  // Stands for the operator's answer: empty means the colour dialog is cancelled and the offered
  // colour stays untouched.
  std::optional<TColor> antwort;
  TColor angeboten = 0;
  controls::dialogHooks().chooseColor = [&](QWidget *, TColor &c) {
    angeboten = c;
    if (antwort)
      c = *antwort;
    return antwort.has_value();
  };
  // The editor holds these buttons as plain widgets, so they are cast before they can be clicked.
  const auto klick = [](QWidget *b) { static_cast<QToolButton *>(b)->click(); };

  // Cancelled: nothing changes, but the bar is applied (one undo step).
  int schritt = ed->UndoSchritt;
  klick(ed->btnFarbeUmriss);
  // The cancel leaves the colour flag down, yet the button still applies the bar, which is where
  // the undo step comes from.
  EXPECT_EQ(ed->UndoSchritt, schritt + 1);
  EXPECT_FALSE(ed->GeaendertStiftfarbe);
  klick(ed->btnFarbeVoll);
  EXPECT_EQ(ed->UndoSchritt, schritt + 2);
  EXPECT_TRUE(ed->checkTransparent->isChecked());
  EXPECT_EQ(t->Brush.Style(), platform::bsClear);

  // The line colour is the text's colour.
  antwort = platform::clBlue;
  // Clears the flags so that the one checked below can only come from this click.
  ed->ResetGeaendert();
  klick(ed->btnFarbeUmriss);
  EXPECT_TRUE(ed->GeaendertStiftfarbe);
  EXPECT_EQ(t->FontColor, platform::clBlue);
  EXPECT_EQ(ed->panelFarbeUmriss->Color(), platform::clBlue);

  // A fill colour unticks "Transparent" and ends the element's gradient.
  t->Farbverlauf = true;
  antwort = platform::clRed;
  // Read before the click, because the confirmed colour replaces the sample.
  const TColor muster = ed->PanelFarbeVoll->Color();
  klick(ed->btnFarbeVoll);
  EXPECT_EQ(angeboten, muster); // the dialog starts with the fill sample's colour
  EXPECT_FALSE(ed->checkTransparent->isChecked());
  EXPECT_TRUE(ed->GeaendertFuellfarbe);
  EXPECT_TRUE(ed->GeaendertTransparent);
  EXPECT_EQ(t->Brush.Style(), platform::bsSolid);
  EXPECT_EQ(t->Brush.Color(), platform::clRed);
  // The end colour of the gradient follows the fill as well, so switching the gradient on later
  // starts from one plain colour.
  EXPECT_EQ(t->FarbverlaufFarbe2, platform::clRed);
  EXPECT_FALSE(t->Farbverlauf);
}

// For a rectangle the fill button opens the gradient dialog instead of the plain colour dialog.
// Cancel leaves the fill transparent, while OK gives a solid brush in yellow, blue as the end
// colour and an extent of 50.
TEST_F(PropertyBarTest, GradientKindsGetTheGradientDialog) {
  auto *r = place<shapekinds::TqxRect>(10, 10, 50, 30);
  r->SetBrushStyle(platform::bsClear);
  r->SetupEigenschaften();
  r->ShowEigenschaften();
  // Turns true if the plain colour dialog is asked; it has to stay false through both clicks.
  bool farbdialog = false;
  controls::dialogHooks().chooseColor = [&](QWidget *, TColor &) {
    farbdialog = true;
    return false;
  };
  int antwort = platform::mrCancel;
  int gezeigt = 0;
  // The handler makes the same settings in both rounds, and only antwort, captured by reference,
  // changes from Cancel to OK. What reaches the element therefore depends on the result alone.
  onModal = [&](QDialog &d) {
    auto *dlg = dynamic_cast<TEingabeFarbverlauf *>(&d);
    if (dlg == nullptr)
      return int{platform::mrCancel};
    ++gezeigt;
    dlg->PanelFarbeVoll->setColor(platform::clYellow);
    dlg->PanelFarbe1->setColor(platform::clYellow);
    dlg->PanelFarbe2->setColor(platform::clBlue);
    dlg->rfarbverlauf->setChecked(true);
    dlg->slider->setValue(50);
    return antwort;
  };
  // Cancelled: the element keeps its fill, the bar is applied anyway.
  const int schritt = ed->UndoSchritt;
  static_cast<QToolButton *>(ed->btnFarbeVoll)->click();
  EXPECT_EQ(gezeigt, 1);
  EXPECT_EQ(ed->UndoSchritt, schritt + 1);
  // The flag goes up even though the dialog was cancelled, but the element's brush stays as it
  // was.
  EXPECT_TRUE(ed->GeaendertFuellfarbe);
  EXPECT_FALSE(r->Farbverlauf);
  EXPECT_EQ(r->Brush.Style(), platform::bsClear);

  antwort = platform::mrOk;
  static_cast<QToolButton *>(ed->btnFarbeVoll)->click();
  EXPECT_FALSE(farbdialog);
  EXPECT_FALSE(ed->checkTransparent->isChecked());
  EXPECT_TRUE(r->Farbverlauf);
  EXPECT_EQ(r->Brush.Style(), platform::bsSolid);
  EXPECT_EQ(r->Brush.Color(), platform::clYellow);
  EXPECT_EQ(r->FarbverlaufFarbe2, platform::clBlue);
  EXPECT_DOUBLE_EQ(r->FarbverlaufProzent, 50);
  EXPECT_EQ(ed->gradient->StartColor(), platform::clYellow);
  EXPECT_EQ(ed->gradient->EndColor(), platform::clBlue);
  // The strip in the bar covers the same share of its panel as the extent, here half of the width,
  // rounded to whole pixels.
  EXPECT_EQ(ed->gradient->width(), std::lround(ed->PanelFarbeVoll->width() * 0.5));
}

TEST_F(PropertyBarTest, SpecialBoxesTurnTheCoilAndSquareTheCircle) {
  auto *s = place<shapekinds::TQxSpule>(10, 10, 30, 50);
  struct Fall {
    const char *vorher;
    double nachher;
  };
  // Each click turns by half a circle and stays below 360: 200 + 180 = 380 becomes 20, 90 becomes
  // 270, and 180 + 180 = 360 becomes 0.
  for (const Fall &f : {Fall{"200", 20}, Fall{"90", 270}, Fall{"180", 0}}) {
    SCOPED_TRACE(f.vorher);
    ed->eSpezial3->setText(QString::fromLatin1(f.vorher));
    ed->checkSpezialClick();
    EXPECT_DOUBLE_EQ(val(ed->eSpezial3), f.nachher);
  }
  // Takes the coil off the sheet, so the second half deals with the circle only.
  delete s;

  auto *c = place<shapekinds::TqxCircle>(10, 10, 50, 30); // 40 x 20
  // A disabled button ignores click(), so the box is enabled and shown first whatever the bar made
  // of it.
  ed->CheckSpezial2->setEnabled(true);
  ed->CheckSpezial2->show();
  ed->CheckSpezial2->click();
  ASSERT_TRUE(ed->CheckSpezial2->isChecked());
  // The 40 x 20 ellipse becomes 20 x 20 by the click alone, without Enter.
  EXPECT_NEAR(breite(c), 20, 1e-9);
  EXPECT_NEAR(hoehe(c), 20, 1e-9);
}

TEST_F(PropertyBarTest, EnteringAFieldEndsTheToolAndTheFlyouts) {
  place<shapekinds::TqxRect>(10, 10, 50, 30);
  // Puts the editor into the state of an operator who has picked a drawing tool and opened its
  // flyout.
  ed->Werkzeug = wkRechteck;
  ed->ShowWerkzeugPanel(620);
  ASSERT_FALSE(ed->penelsymbolmenue->isHidden());
  // Sent straight to the field, because real focus would need an active window, which a headless
  // run can't count on.
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QCoreApplication::sendEvent(ed->eLinks, &in);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  EXPECT_TRUE(ed->penelsymbolmenue->isHidden());

  // Not for the fields of the kinds' own values.
  ed->Werkzeug = wkRechteck;
  // The tool has to survive here, so the focus handling is tied to certain fields and not to the
  // bar as a whole.
  QCoreApplication::sendEvent(ed->eSpezial1, &in);
  EXPECT_EQ(ed->Werkzeug, wkRechteck);
}

TEST_F(PropertyBarTest, LeavingAFieldApplies) {
  auto *r = place<shapekinds::TqxRect>(10, 10, 50, 30);
  // Only the left edge is typed. The width stays 40, so the whole rectangle moves instead of being
  // stretched.
  type(ed->eLinks, "25");
  QFocusEvent raus(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(ed->eLinks, &raus);
  EXPECT_NEAR(r->GetLeftMM(), 25, 1e-9);
  EXPECT_NEAR(breite(r), 40, 1e-9);

  // A field the bar no longer shows for the selected element applies nothing.
  type(ed->eLinks, "5");
  // The bar now claims to show the sheet while the rectangle is still selected. Leaving the field
  // must not write the typed 5 into the wrong element, nor an undo step.
  ed->EigenschaftsElement = ed->Blatt;
  const int schritt = ed->UndoSchritt;
  QCoreApplication::sendEvent(ed->eLinks, &raus);
  EXPECT_NEAR(r->GetLeftMM(), 25, 1e-9);
  EXPECT_EQ(ed->UndoSchritt, schritt);
}

TEST_F(PropertyBarTest, TheTextLineWritesTheSelectedText) {
  shapes::TQxLabel *t = text("A");
  const double schmal = breite(t);
  // The line writes through on every change of text, without Enter, and the box grows with the
  // longer text.
  ed->eText->setText(QStringLiteral("Hallo Welt"));
  EXPECT_EQ(t->GetText(), "Hallo Welt");
  EXPECT_GT(breite(t), schmal);

  // While this flag is set, a change in the line does not go back to the element, which keeps the
  // earlier text.
  ed->TippenAktiv = true;
  ed->eText->setText(QStringLiteral("anders"));
  ed->TippenAktiv = false;
  EXPECT_EQ(t->GetText(), "Hallo Welt");
}

TEST_F(PropertyBarTest, AMultipleSelectionTakesChangedPropertiesAndAligns) {
  auto *a = place<shapekinds::TqxRect>(10, 10, 30, 20);
  auto *b = place<shapekinds::TqxRect>(40, 30, 70, 50);
  // Gives both the same known state and releases them, so that the selection made by the frame
  // below is the only one. The pen width of 0.7 is there to show later that unrelated properties
  // are left alone.
  for (shapekinds::TqxRect *r : {a, b}) {
    r->SetBrushStyle(platform::bsClear);
    r->SetPenWidthMM(0.7);
    r->SetSelected(false);
  }
  auto *m = new shapes::TqxMark(ed->Blatt, 0, 0);
  m->CreateGrips();
  // Large enough to enclose both rectangles, so SelectInside takes them as members and the bar
  // switches over to the frame.
  m->SetBounds(0, 0, 10000, 10000);
  ed->Markierung = m;
  ASSERT_EQ(m->SelectInside(), 1);
  ASSERT_EQ(ed->EigenschaftsElement, m);
  EXPECT_FALSE(ed->eausrichtung->isHidden());

  // A fill colour: both members take it and lose their transparency; nothing else changes.
  controls::dialogHooks().chooseColor = [](QWidget *, TColor &c) {
    c = platform::clRed;
    return true;
  };
  // One click on two members has to count as a single undo step.
  int schritt = ed->UndoSchritt;
  static_cast<QToolButton *>(ed->btnFarbeVoll)->click();
  EXPECT_EQ(ed->UndoSchritt, schritt + 1);
  for (shapekinds::TqxRect *r : {a, b}) {
    EXPECT_EQ(r->Brush.Color(), platform::clRed);
    EXPECT_EQ(r->Brush.Style(), platform::bsSolid);
    // The pen width was not changed in the bar, so the members keep theirs; only flagged
    // properties are passed on.
    EXPECT_DOUBLE_EQ(r->PenWidthMM, 0.7);
  }
  EXPECT_FALSE(ed->GeaendertFuellfarbe); // cleared once the members have it

  // The alignment buttons align the members, mark the change and write one undo step.
  ed->lGeandert->setCaption(QString());
  // A fresh starting point, as the colour change has already written a step.
  schritt = ed->UndoSchritt;
  ed->eausrichtunglinks->click();
  // Left alignment takes the leftmost edge: a stays at 10 and b moves there from 40. The bottom
  // alignment further down takes the lowest edge, so a goes from 20 to 50.
  EXPECT_NEAR(a->GetLeftMM(), 10, 1e-9);
  EXPECT_NEAR(b->GetLeftMM(), 10, 1e-9);
  EXPECT_EQ(ed->UndoSchritt, schritt + 1);
  EXPECT_EQ(ed->lGeandert->Caption(), QString::fromUtf8("Geändert"));
  ed->eausrichtungunten->click();
  EXPECT_NEAR(a->GetBottomMM(), 50, 1e-9);
  EXPECT_NEAR(b->GetBottomMM(), 50, 1e-9);

  // Without a frame the buttons do nothing.
  ed->FreeDrehungUndMarkierung();
  // The frame is gone by now and m must not be used any more. The button then has nothing to align
  // and writes no undo step.
  schritt = ed->UndoSchritt;
  ed->eausrichtungrechts->click();
  EXPECT_EQ(ed->UndoSchritt, schritt);
}

TEST_F(PropertyBarTest, TheMemoWritesTheTextBlockAndLeavingItKeepsTheText) {
  auto *t = place<shapekinds::TqxTextfeld>(10, 10, 60, 30);
  t->SetFontSize(4);
  t->SetText("alt");
  t->SetupEigenschaften();
  t->ShowEigenschaften();
  ASSERT_EQ(ed->etextfeld->toPlainText(), QStringLiteral("alt"));
  ed->etextfeld->setPlainText(QStringLiteral("Zeile eins\nZeile zwei"));
  // The memo separates lines with a line feed, while the element stores carriage return and line
  // feed; the checks below expect each side to keep its own form.
  EXPECT_EQ(t->GetText(), "Zeile eins\r\nZeile zwei");
  const int schritt = ed->UndoSchritt;
  QFocusEvent raus(QEvent::FocusOut, Qt::TabFocusReason);
  // Leaving the memo applies the bar once. The text must not be lost or have its line ends doubled
  // in the process.
  QCoreApplication::sendEvent(ed->etextfeld, &raus);
  EXPECT_EQ(ed->UndoSchritt, schritt + 1);
  EXPECT_EQ(t->GetText(), "Zeile eins\r\nZeile zwei");
  EXPECT_EQ(ed->etextfeld->toPlainText(), QStringLiteral("Zeile eins\nZeile zwei"));

  // A new text in the same box: nothing else brings the bar up to date.
  ed->etextfeld->setPlainText(QStringLiteral("Zeile eins\nZeile drei"));
  QCoreApplication::sendEvent(ed->etextfeld, &raus);
  EXPECT_EQ(t->GetText(), "Zeile eins\r\nZeile drei");
}

TEST_F(PropertyBarTest, TheTextEntriesSitInsideTheirFramesWhenResized) {
  ed->PanelText->show();
  ed->paneltextfeld->show();
  // Two widths show that the entries follow the window and do not just fit at one size.
  for (int breite : {1000, 1300}) {
    SCOPED_TRACE(breite);
    ed->resize(breite, 800);
    ed->show();
    // Lets the resize events through, so the geometry read next is the final one.
    QCoreApplication::processEvents();
    const QRect rahmen = ed->shapetext->geometry();
    // QRect::right() is the last column inside, left + width - 1, so the extra 1 stands for a
    // margin of 8 pixels.
    EXPECT_EQ(rahmen.right(), ed->PanelText->width() - 8 - 1);
    // The entry lies one pixel inside its frame at the left, top and bottom, and leaves 15 pixels
    // free at the right.
    EXPECT_EQ(ed->eText->geometry(),
              QRect(rahmen.left() + 1, rahmen.top() + 1, rahmen.width() - 16, rahmen.height() - 2));
    EXPECT_FALSE(ed->eText->hasFrame());
    const QRect memo = ed->shapetextfeld->geometry();
    EXPECT_EQ(memo.right(), ed->paneltextfeld->width() - 8 - 1);
    // Here the inset is three pixels at the left, top and bottom, with 13 left free at the right.
    EXPECT_EQ(ed->etextfeld->geometry(),
              QRect(memo.left() + 3, memo.top() + 3, memo.width() - 16, memo.height() - 6));
  }
}

TEST_F(PropertyBarTest, TabsAreDrawnWhiteAndTheActiveOneHighlighted) {
  ed->resize(1000, 700);
  ed->show();
  QTabBar *tabs = ed->PageControl1->tabBar();
  // Any page but the first shows that the highlight follows the current index.
  ed->PageControl1->setCurrentIndex(1);
  const QImage bild = tabs->grab().toImage();
  ASSERT_FALSE(bild.isNull());
  const QColor markier = platform::toQColor(MarkierFarbe);
  for (int i = 0; i < tabs->count(); ++i) {
    SCOPED_TRACE(i);
    const QRect r = tabs->tabRect(i);
    const bool aktiv = i == tabs->currentIndex();
    // Just inside the margin and at the inner corner, clear of the centred caption.
    const QColor rand = bild.pixelColor(r.left() + 1, r.top() + 1);
    const QColor innen = bild.pixelColor(r.left() + 4, r.top() + 4);
    const QColor innenUnten = bild.pixelColor(r.right() - 4, r.bottom() - 4);
    // The highlight stops short of the tab's margin: the outer pixel keeps another colour, while
    // both inner corners carry it. An inactive tab is white in both places.
    if (aktiv) {
      EXPECT_NE(rand, markier);
      EXPECT_EQ(innen, markier);
      EXPECT_EQ(innenUnten, markier);
    } else {
      EXPECT_EQ(rand, QColor(Qt::white));
      EXPECT_EQ(innen, QColor(Qt::white));
    }
    // The caption is drawn in the middle: dark pixels near the centre row.
    int dunkel = 0;
    // Looks through seven rows around the middle, leaving out four pixels at each side; one dark
    // pixel is enough, since the exact shape of the letters depends on the font.
    for (int x = r.left() + 4; x < r.right() - 4; ++x)
      for (int y = r.center().y() - 3; y <= r.center().y() + 3; ++y)
        if (bild.pixelColor(x, y).lightness() < 80)
          ++dunkel;
    EXPECT_GT(dunkel, 0);
  }
  const QString ausgabe = QString::fromStdString(quivel::test::testOutputDir());
  ed->PageControl1->setCurrentIndex(0);
  ed->PanelUnten->grab().save(ausgabe + QStringLiteral("/eigenschaftsleiste.png"));
  ed->PageControl1->setCurrentIndex(1);
  // Arranges the page as it looks for a multiple selection, with the alignment buttons in place of
  // the two alignment groups. The pictures are only saved, not compared.
  ed->eHoriz->hide();
  ed->eVertikal->hide();
  ed->eausrichtung->show();
  ed->PanelUnten->grab().save(ausgabe + QStringLiteral("/eigenschaftsleiste_ausrichten.png"));
  ed->PageControl1->setCurrentIndex(2);
  ed->PanelUnten->grab().save(ausgabe + QStringLiteral("/eigenschaftsleiste_optionen.png"));
  ed->PanelText->show();
  ed->eText->setText(QStringLiteral("Hallo"));
  ed->grab().save(ausgabe + QStringLiteral("/eigenschaftsleiste_text.png"));
}

// Every element kind's captions in the property bar are whole: each caption ends before the
// field beside it and inside its group, on every page; the editor's menus show their items
// whole. The pages of each kind go to pictures.
TEST_F(PropertyBarTest, EveryKindsCaptionsAreReadable) {
  ed->resize(1000, 700);
  ed->show();
  QCoreApplication::processEvents();
  // Entries without a submenu have nothing to measure and are skipped.
  for (QAction *a : ed->MainMenu->actions()) {
    if (a->menu() != nullptr) {
      EXPECT_EQ(quivel::test::MenuFaults(a->menu()), std::vector<std::string>{});
    }
  }
  struct Art {
    const char *name;
    TWerkzeug werkzeug; // wkWaehlen: a placeholder
  };
  // The sheet has no tool and is marked with -1. The placeholder borrows the selection tool's
  // value as its mark and is built by hand below.
  const Art arten[] = {{"sheet", -1},
                       {"text", wkText},
                       {"kreistext", wkKreisText},
                       {"textfeld", wkTextfeld},
                       {"linie", wkLinie},
                       {"rechteck", wkRechteck},
                       {"rundrechteck", wkRundRechteck},
                       {"polylinie", wkPolylinie},
                       {"kreis", wkKreis},
                       {"ellipse", wkEllipse},
                       {"welle", wkWelle},
                       {"spule", wkSpule},
                       {"kreuz", wkKreuz},
                       {"platzhalter", wkWaehlen}};
  int x = 20;
  for (const Art &art : arten) {
    SCOPED_TRACE(art.name);
    // Moves each element 30 further to the right, so the kinds do not lie on top of each other.
    x += 30;
    if (art.werkzeug == wkWaehlen) {
      auto *p = new shapekinds::TQxPlatzhalter(ed->Blatt, x, 100);
      p->SetText("QQ1AAA");
      p->Loading = false;
      p->show();
      // Selected before the bar is filled, so the bar shows this element and not the one from the
      // round before.
      p->SetSelected(true);
      p->SetupEigenschaften();
      p->ShowEigenschaften();
      // The alignment groups keep their full titles; the checker below sees them whole.
      EXPECT_EQ(qobject_cast<QGroupBox *>(ed->eHoriz)->title(),
                QStringLiteral("horizontale Ausrichtung"));
      EXPECT_EQ(qobject_cast<QGroupBox *>(ed->eVertikal)->title(),
                QStringLiteral("vertikale Ausrichtung"));
    } else if (art.werkzeug >= 0) {
      CreateElement(art.werkzeug, x, 60);
    } else {
      ed->Blatt->SetupEigenschaften();
      ed->Blatt->ShowEigenschaften();
    }
    QCoreApplication::processEvents();
    // Each kind can show and hide other fields, so all pages are measured again for every kind;
    // the events are handled first so that the new page has its layout.
    for (int seite = 0; seite < ed->PageControl1->count(); ++seite) {
      ed->PageControl1->setCurrentIndex(seite);
      QCoreApplication::processEvents();
      EXPECT_EQ(quivel::test::CaptionFaults(ed->PanelUnten), std::vector<std::string>{})
          << "page " << seite;
    }
    // Every picture is taken of the same page, so the kinds can be compared side by side.
    ed->PageControl1->setCurrentIndex(1);
    ed->PanelUnten->grab().save(QString::fromStdString(quivel::test::testOutputDir() +
                                                       "/eigenschaften_" + art.name + ".png"));
  }
}

// The rings' count is a whole number in its field.
TEST_F(PropertyBarTest, TheRingCountShowsAsAWholeNumber) {
  // A new element of this kind fills the bar at once, with five rings to begin with.
  CreateElement(wkWelle, 60, 60);
  EXPECT_EQ(ed->lSpezial3->Caption(), QStringLiteral("Kreisanzahl"));
  // Blanks around the number are ignored, but any decimals would make this fail.
  EXPECT_EQ(ed->eSpezial3->text().trimmed(), QStringLiteral("5"));
}

} // namespace
} // namespace quivel::editor::test
