// The mask editor driven like a user: the tool palette and its flyouts, the menus and popups
// that carry commands, the sheet's cursor, drawing elements by press, move and release on the
// sheet, selecting through transparent spots, and the keys.

#include "controls/dialoghelpers.h"
#include "controls/qxedit.h"
#include "editor_fixture.h"
#include "platform/gui/components.h"
#include "platform/gui/cursors.h"
#include "platform/gui/graphiccontrol.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxpolylinie.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxsymbol.h"
#include "shapekinds/qxtextfeld.h"
#include "shapes/qxdrehg.h"
#include "shapes/qximage.h"
#include "shapes/qxmark.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

namespace quivel::editor {
namespace {

using platform::TPanel;
using shapes::TQxLabel;
using shapes::TQxShape;

// Fixture for tests that steer the editor through synthesized Qt events instead of calling its
// handlers. SetUp opens an editor and logs the commands it raises; the helpers press, move,
// release and type on single widgets; the tests then read back tool, selection, geometry, undo
// counter and command log.
class MausTest : public test::EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    platform::RegisterProgramCursors();
    // The program's dispatcher, as the shell installs it, with a log of what reached it.
    befehlHooks().executeBefehl = [this](TBefehl b) {
      // The command is logged before it is passed on, so it counts even when no editor hook is
      // installed. Opening the editor or picking a tool may leave entries too, which is why tests
      // clear the log before they compare it.
      befehle.push_back(b);
      if (befehlHooks().editorBefehl)
        befehlHooks().editorBefehl(b);
    };
    ed = openEmailEditor();
    blatt = ed->Blatt;
    grund = ed->BlattUntergrund;
  }

  // Mouse events as the window system delivers them (the buttons held after the event).
  static void maus(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                   Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // sendEvent delivers synchronously to exactly this widget, without hit testing. The handler
    // has finished when the call returns, and a hidden or covered widget receives the event as
    // well, so the caller must choose the widget that would really get it.
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, mods);
    QApplication::sendEvent(w, &e);
  }
  // A press lists its own button among the held ones, as Qt does, while a release reports none
  // held. Handlers that look at buttons() depend on that difference.
  static void druecken(QWidget *w, QPoint pos, Qt::MouseButton b = Qt::LeftButton,
                       Qt::KeyboardModifiers mods = Qt::NoModifier) {
    maus(w, QEvent::MouseButtonPress, pos, b, b, mods);
  }
  static void ziehen(QWidget *w, QPoint pos, Qt::MouseButtons held = Qt::LeftButton) {
    // A move carries no button of its own. With the left button held, the default, it is a drag;
    // callers pass Qt::NoButton to make it a plain hover.
    maus(w, QEvent::MouseMove, pos, Qt::NoButton, held);
  }
  static void loslassen(QWidget *w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
    maus(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
  }
  // The modifiers go with the press only; the release arrives without them. A handler that asked
  // for Ctrl or Shift on release would see nothing here.
  static void klicken(QWidget *w, QPoint pos, Qt::MouseButton b = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
    druecken(w, pos, b, mods);
    loslassen(w, pos, b);
  }
  // A press, a move and a release on the sheet's backdrop.
  void zeichnen(QPoint von, QPoint bis) {
    // The move is split at the midpoint, so a handler sees an intermediate size first: from (40,
    // 30) to (140, 90) it passes (90, 60). All four events go to the backdrop, even after a new
    // element covers the spot, as with a grabbed mouse.
    druecken(grund, von);
    ziehen(grund, (von + bis) / 2);
    ziehen(grund, bis);
    loslassen(grund, bis);
  }

  // A key to the focused control (the window when none has the focus).
  void taste(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {}) {
    // QWidget::focusWidget() answers with the focus child of the editor window even while that
    // window is not active, so typing works in tests that never show it.
    QWidget *ziel = ed->focusWidget() != nullptr ? ed->focusWidget() : ed;
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(ziel, &e);
  }
  void tippen(const QString &s) {
    // The key code comes from the upper-case character, which for plain ASCII letters equals Qt's
    // key constant, while the text keeps its case: 'a' is sent as Qt::Key_A with the text "a". No
    // Shift is reported for capitals.
    for (QChar c : s)
      taste(c.toUpper().unicode(), Qt::NoModifier, QString(c));
  }

  // The flyout row of a command and its caption label.
  TPanel *zeile(TBefehl befehl) {
    // Searches the rows of all three flyouts by tag, and the first match wins. The result is null
    // when no row carries the command or when the tagged control is not a panel.
    for (TPanel *f : {ed->paneltextmenue, ed->penelsymbolmenue, ed->panelzoommenue})
      for (QWidget *c : platform::Controls(f))
        if (platform::Tag(c) == befehl)
          return qobject_cast<TPanel *>(c);
    return nullptr;
  }
  // Returns the first direct child of the row that has type T and, if a tag is given, that tag. A
  // negative tag accepts any; for a row's images 0 is the normal icon and 1 the highlighted one.
  // Null when nothing fits.
  template <typename T> T *teil(QWidget *row, int tag = -1) {
    for (QWidget *c : platform::Controls(row))
      if (auto *t = qobject_cast<T *>(c); t && (tag < 0 || platform::Tag(t) == tag))
        return t;
    return nullptr;
  }
  // Picks a tool by clicking its row's label, without opening the flyout first, since events reach
  // hidden widgets too. A failing ASSERT only leaves this helper; the calling test runs on with
  // the old tool.
  void werkzeug(TBefehl befehl) {
    TPanel *r = zeile(befehl);
    ASSERT_NE(r, nullptr);
    klicken(teil<platform::TLabel>(r), QPoint(2, 2));
  }

  // Keeps the sheet's children that are elements and skips its other controls, in the order
  // Controls() lists them. Tests rely on a newly drawn element being at the back.
  std::vector<shapes::TQxElement *> elemente() {
    std::vector<shapes::TQxElement *> out;
    for (QWidget *c : platform::Controls(blatt))
      if (shapes::TQxElement *e = shapes::AsElement(c))
        out.push_back(e);
    return out;
  }
  // Null both when the sheet does not hold exactly one element and when that one has another type,
  // so a single ASSERT_NE after it checks count and type together.
  template <typename T> T *einziges() {
    const auto e = elemente();
    return e.size() == 1 ? dynamic_cast<T *>(e.front()) : nullptr;
  }
  // Converts screen pixels to millimetres at 25.4 mm per inch: at an effective 96 dpi, 100 pixels
  // give about 26.46 mm. The horizontal resolution is used for heights as well, which assumes that
  // both axes have the same one.
  double mm(int pixel) const { return pixel * 25.4 / blatt->WirksameDpiX(); }
  // Compared as images because QImage has a comparison by content and QPixmap has not.
  QImage cursorBild() const { return blatt->cursor().pixmap().toImage(); }

  TMaskenEditorqv4 *ed = nullptr;
  shapes::TQxBlatt *blatt = nullptr;
  QWidget *grund = nullptr;
  std::vector<TBefehl> befehle;
};

// ---- Palette
// --------------------------------------------------------------------------------------

TEST_F(MausTest, HoveringAToolShowsItsFlyoutAtItsAnchorAndOnlyThat) {
  // A move without a button is a hover, which alone must open the flyout; nothing is clicked in
  // this test.
  ziehen(ed->texttoolb, QPoint(5, 5), Qt::NoButton);
  ASSERT_FALSE(ed->paneltextmenue->isHidden());
  // The anchor is the tool's right edge and top, summed over its nested parents. A tool at y 50 in
  // a strip at y 10 in a panel at y 30 gives y 90, so the flyout must open at y 95.
  const QPoint anker(ed->texttoolb->x() + ed->texttoolb->width() + ed->MaskenTools->x(),
                     ed->texttoolb->y() + ed->MaskenTools->y() + ed->panellinks->y());
  EXPECT_EQ(ed->paneltextmenue->pos(), anker + QPoint(4, 5));
  EXPECT_TRUE(ed->penelsymbolmenue->isHidden());

  ziehen(ed->formtoolb, QPoint(5, 5), Qt::NoButton);
  EXPECT_TRUE(ed->paneltextmenue->isHidden());
  EXPECT_FALSE(ed->penelsymbolmenue->isHidden());
  EXPECT_EQ(ed->penelsymbolmenue->y(),
            ed->formtoolb->y() + ed->MaskenTools->y() + ed->panellinks->y() + 5);

  ziehen(ed->WahlToolb, QPoint(5, 5), Qt::NoButton); // a tool without a flyout hides them
  EXPECT_TRUE(ed->penelsymbolmenue->isHidden());
  ziehen(ed->zoomtoolb, QPoint(5, 5), Qt::NoButton);
  EXPECT_FALSE(ed->panelzoommenue->isHidden());
  ziehen(grund, QPoint(30, 30), Qt::NoButton); // over the sheet they go
  EXPECT_TRUE(ed->panelzoommenue->isHidden());
}

// The hint of the tool the mouse rested on before, or of the tool whose flyout opens, never
// covers the flyout: a user reads the rows.
TEST_F(MausTest, NoToolHintCoversAnOpenFlyout) {
  // The window has to be shown here: the test asks isVisible(), which stays false for children of
  // a window that was never shown.
  ed->show();
  const auto tipUeber = [](QWidget *flyout) {
    // Taken in screen coordinates, because a tooltip is a top-level widget and its geometry is
    // global.
    const QRect r(flyout->mapToGlobal(QPoint(0, 0)), flyout->size());
    // Qt's tooltip label is a private class without a public header, so it is recognised by its
    // class name among the top-level widgets.
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->inherits("QTipLabel") && w->geometry().intersects(r))
        return true;
    return false;
  };
  const auto tip = [](QWidget *w, QPoint pos) {
    // The help event is sent directly, which skips the delay Qt waits before it shows a hint.
    // Processing events afterwards lets posted show and paint work finish before the geometry is
    // checked.
    QHelpEvent e(QEvent::ToolTip, pos, w->mapToGlobal(pos));
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
  };
  // One passage of the mouse: the tool whose hint appears first, the tool it moves on to, and the
  // flyout that second tool opens. The second case starts from a tool that has a flyout of its
  // own.
  struct Fall {
    QToolButton *vorher, *werkzeug;
    TPanel *flyout;
  };
  for (const Fall &f : {Fall{ed->WahlToolb, ed->texttoolb, ed->paneltextmenue},
                        Fall{ed->texttoolb, ed->formtoolb, ed->penelsymbolmenue},
                        Fall{ed->PlatzhToolB, ed->zoomtoolb, ed->panelzoommenue}}) {
    SCOPED_TRACE(f.werkzeug->objectName().toStdString());
    // The mouse rests three pixels above the lower edge of the first button and then enters the
    // next one three pixels below its top. A hint shown near the first point therefore lies close
    // to where the flyout opens.
    const QPoint unten(f.vorher->width() / 2, f.vorher->height() - 3);
    ziehen(f.vorher, unten, Qt::NoButton);
    tip(f.vorher, unten);
    ziehen(f.werkzeug, QPoint(f.werkzeug->width() / 2, 3), Qt::NoButton);
    QApplication::processEvents();
    ASSERT_TRUE(f.flyout->isVisible());
    EXPECT_FALSE(tipUeber(f.flyout)) << "the hint of the tool before";
    tip(f.werkzeug, QPoint(f.werkzeug->width() / 2, 3));
    EXPECT_FALSE(tipUeber(f.flyout)) << "the hint of the tool itself";
  }
}

TEST_F(MausTest, AFlyoutRowsLabelOrIconRunsTheRowsCommand) {
  for (TPanel *f : {ed->paneltextmenue, ed->penelsymbolmenue, ed->panelzoommenue})
    for (QWidget *c : platform::Controls(f)) {
      const int befehl = platform::Tag(c);
      SCOPED_TRACE(befehl);
      // A flyout's tag modulo 1000 is the number of its tool; a tag of 1620, say, would open 620.
      // It has to be opened again for each row, because the click on the row before closed it.
      ed->ShowWerkzeugPanel(platform::Tag(f) % 1000);
      befehle.clear();
      // The label, then the normal icon: each passes the row's command, and the flyout goes.
      klicken(teil<platform::TLabel>(c), QPoint(2, 2));
      // Comparing the whole log, not just its last entry, also proves that the label passed the
      // command once and that nothing else ran.
      EXPECT_EQ(befehle, std::vector<TBefehl>{static_cast<TBefehl>(befehl)});
      EXPECT_TRUE(f->isHidden());
      // The flyout is already hidden at this point, yet the icon still gets the click because the
      // event goes straight to it. The log is not cleared in between, so label and icon together
      // must leave two entries.
      klicken(teil<platform::TImage>(c, 0), QPoint(2, 2));
      EXPECT_EQ(befehle.size(), 2u);
      EXPECT_EQ(befehle.back(), befehl);
    }
  // The tool of the last shape row stays; the group button only resets.
  werkzeug(bfEllipse);
  EXPECT_EQ(ed->Werkzeug, wkEllipse);
  befehle.clear();
  // The group button reports its own number and puts the select tool back, although an ellipse had
  // been chosen from its flyout just before.
  ed->formtoolb->click();
  EXPECT_EQ(befehle, std::vector<TBefehl>{620});
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
}

TEST_F(MausTest, TheRowUnderTheMouseTurnsWhiteWithItsHighlightedIcon) {
  ed->ShowWerkzeugPanel(620);
  TPanel *erste = zeile(bfLinie), *kreis = zeile(bfKreis);
  EXPECT_EQ(erste->Color(), platform::clWhite); // the first row starts white
  // The mouse is over the icon, a child of the row, and not over the row's own surface. The row
  // must still turn white, hide its normal icon (tag 0) and show the highlighted one (tag 1).
  ziehen(teil<platform::TImage>(kreis, 0), QPoint(3, 3), Qt::NoButton);
  EXPECT_EQ(kreis->Color(), platform::clWhite);
  EXPECT_TRUE(teil<platform::TImage>(kreis, 0)->isHidden());
  EXPECT_FALSE(teil<platform::TImage>(kreis, 1)->isHidden());
  // Only one row may be highlighted: the row that was white before returns to the flyout's colour
  // and swaps its icons back.
  EXPECT_EQ(erste->Color(), ed->penelsymbolmenue->Color());
  EXPECT_FALSE(teil<platform::TImage>(erste, 0)->isHidden());
  EXPECT_TRUE(teil<platform::TImage>(erste, 1)->isHidden());
  ziehen(erste, QPoint(100, 3), Qt::NoButton); // the row itself
  EXPECT_EQ(erste->Color(), platform::clWhite);
  EXPECT_EQ(kreis->Color(), ed->penelsymbolmenue->Color());
  EXPECT_FALSE(teil<platform::TImage>(kreis, 0)->isHidden());
}

TEST_F(MausTest, EveryCommandSetsTheSheetsCursorFromItsSlot) {
  struct Fall {
    TBefehl befehl;
    int slot;
  };
  // Command number and expected cursor slot. Slot 0 means that the sheet has no cursor of its own.
  // The first such case follows 672 with slot 7, so the test also notices a cursor that was left
  // behind.
  const Fall faelle[] = {{611, 9},  {612, 9},  {614, 9}, {613, 15}, {621, 10}, {622, 1},
                         {623, 14}, {625, 14}, {624, 2}, {628, 2},  {626, 4},  {627, 3},
                         {630, 6},  {671, 8},  {672, 7}, {605, 0},  {674, 0},  {610, 0}};
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.befehl);
    EXPECT_EQ(BlattCursorFuerBefehl(f.befehl), f.slot);
    // A bare object with a tag stands in for a button or menu entry, as ToolBClick takes the
    // command from its sender's tag. Commands can so be tried without looking up their control.
    QObject sender;
    platform::setTag(&sender, f.befehl);
    ed->ToolBClick(&sender);
    if (f.slot == 0) {
      // Qt clears this attribute in unsetCursor(); the sheet then shows the cursor of its parent.
      EXPECT_FALSE(blatt->testAttribute(Qt::WA_SetCursor));
    } else {
      EXPECT_EQ(cursorBild(), platform::programCursorPixmap(f.slot).toImage());
    }
  }
}

TEST_F(MausTest, MenuItemsRunTheirCommandOnce) {
  const auto aktion = [](QMenu *m, const char *text) -> QAction * {
    // Walks the menu and all its submenus with an explicit stack instead of recursion. Entries
    // that open a submenu are pushed and never compared themselves. Null when no entry has exactly
    // this text.
    std::vector<QMenu *> offen{m};
    while (!offen.empty()) {
      QMenu *x = offen.back();
      offen.pop_back();
      for (QAction *a : x->actions()) {
        if (a->menu())
          offen.push_back(a->menu());
        else if (a->text() == platform::toQString(text))
          return a;
      }
    }
    return nullptr;
  };
  struct Fall {
    QMenu *menu;
    const char *text;
    TBefehl befehl;
  };
  // The texts must match in full, including leading blanks: "  Kreis" in the main menu and
  // "Ellipse" in the sheet popup are different entries that both run 624.
  const Fall faelle[] = {
      {ed->mmWerkzeuge, "  Kreis", 624},         {ed->mmWerkzeuge, "Symbole", 641},
      {ed->mmWerkzeuge, "Bilder", 661},          {ed->mmWerkzeuge, "  Polygon", 625},
      {ed->mmWerkzeuge, "  normaler Text", 611}, {ed->mmAnsicht, "  Zoom +", 671},
      {ed->PopupBlatt, "Ellipse", 624},          {ed->PopupBlatt, "Bildschirm", 673},
      {ed->PopupFormen, "  Spule", 630},
  };
  // The pickers are cancelled.
  editorErweiterungen().ChooseSymbol = [] { return false; };
  onModal = [](QDialog &) { return platform::mrCancel; };
  controls::dialogHooks().chooseFile = [](QWidget *, const controls::FileRequest &, std::string &) {
    return false;
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.text);
    QAction *a = aktion(f.menu, f.text);
    ASSERT_NE(a, nullptr);
    befehle.clear();
    a->trigger();
    EXPECT_EQ(befehle, std::vector<TBefehl>{f.befehl});
  }
}

TEST_F(MausTest, EllipseOfTheSheetPopupDrawsACircle) {
  // Looks one submenu deep only. If the entry is not found nothing is triggered, and the tool
  // check below fails instead of the drawing going wrong silently.
  for (QAction *a : ed->PopupBlatt->actions())
    if (QMenu *m = a->menu())
      for (QAction *b : m->actions())
        if (b->text() == QStringLiteral("Ellipse"))
          b->trigger();
  ASSERT_EQ(ed->Werkzeug, wkKreis);
  zeichnen(QPoint(40, 40), QPoint(140, 80));
  auto *k = einziges<shapekinds::TqxCircle>();
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->Kreis);
  // The drag spans 100 by 40 pixels, so an ordinary ellipse would be wider than high. Equal sides
  // in millimetres show that the circle tool forces a square box.
  EXPECT_NEAR(k->GetRightMM() - k->GetLeftMM(), k->GetBottomMM() - k->GetTopMM(), 1e-9);
}

TEST_F(MausTest, ElementPopupsOpenAtThePointerInTheirOrder) {
  auto *r = new shapekinds::TqxRect(blatt, 60, 60);
  r->SetBoundsMM(10, 10, 30, 30);
  // The fill matters: a press on the inside of an unfilled rectangle goes through to whatever lies
  // beneath, so without it the right click would miss the rectangle.
  r->SetBrushStyle(platform::bsSolid);
  r->Loading = false;
  klicken(r, QPoint(5, 6), Qt::RightButton);
  EXPECT_TRUE(r->Selected);
  ASSERT_TRUE(ed->Objektpopup->isVisible());
  EXPECT_EQ(ed->Objektpopup->pos(), r->mapToGlobal(QPoint(5, 6)));
  ed->Objektpopup->hide();
  const auto texte = [](QMenu *m) {
    QStringList out;
    for (QAction *a : m->actions())
      out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out.join(QLatin1Char(','));
  };
  EXPECT_EQ(texte(ed->Objektpopup),
            platform::toQString("Eigenschaften...,Optionen...,-,Ausschneiden,Kopieren,Einf\xFCgen,"
                                "L\xF6schen,Duplizieren,-,Verkn\xFC"
                                "pfen,-,nach hinten,nach vorne,eins nach hinten,eins nach vorne"));
  // The placeholder popup has the same entries as the other one, except that "Duplizieren" and
  // "Löschen" change places.
  EXPECT_EQ(texte(ed->PlatzhPopup),
            platform::toQString("Eigenschaften...,Optionen...,-,Ausschneiden,Kopieren,Einf\xFCgen,"
                                "Duplizieren,L\xF6schen,-,Verkn\xFC"
                                "pfen,-,nach hinten,nach vorne,eins nach hinten,eins nach vorne"));
  // The entries run the main menu's commands; "Eigenschaften..." shows the extended page.
  int geloescht = 0;
  // The counter hangs on the main menu's action, not on the popup's entry, so it only rises when
  // the popup really passes the command on to the main menu.
  QObject::connect(ed->mmLschen, &QAction::triggered, [&] { ++geloescht; });
  for (QAction *a : ed->Objektpopup->actions())
    if (a->text() == platform::toQString("L\xF6schen"))
      a->trigger();
  EXPECT_EQ(geloescht, 1);
  // The first entry is "Eigenschaften...", as the text comparison above has established.
  ed->Objektpopup->actions().front()->trigger();
  EXPECT_EQ(ed->PageControl1->currentWidget(), ed->taberweitert);
  // The right button on the free sheet opens the sheet popup at the pointer.
  klicken(grund, QPoint(300, 200), Qt::RightButton);
  EXPECT_TRUE(ed->PopupBlatt->isVisible());
  EXPECT_EQ(ed->PopupBlatt->pos(), grund->mapToGlobal(QPoint(300, 200)));
  ed->PopupBlatt->hide();
}

// ---- Drawing
// --------------------------------------------------------------------------------------

TEST_F(MausTest, ARectangleDrawnAtZoom100HasItsSizeAndOneUndoStep) {
  ASSERT_EQ(blatt->Zoom, 100);
  werkzeug(bfRechteck);
  EXPECT_EQ(cursorBild(), platform::programCursorPixmap(1).toImage());
  const int32_t vorher = ed->UndoSchritt;
  zeichnen(QPoint(40, 30), QPoint(140, 90));
  auto *r = einziges<shapekinds::TqxRect>();
  ASSERT_NE(r, nullptr);
  // A tolerance of 0.01 mm is far below one pixel, which is about 0.26 mm at 96 dpi, so a box that
  // is one pixel off fails.
  EXPECT_NEAR(r->GetRightMM() - r->GetLeftMM(), mm(100), 0.01);
  EXPECT_NEAR(r->GetBottomMM() - r->GetTopMM(), mm(60), 0.01);
  EXPECT_EQ(r->x(), 40);
  EXPECT_EQ(r->y(), 30);
  // The whole gesture counts as one undo step, although the drag delivered two moves with changing
  // sizes.
  EXPECT_EQ(ed->UndoSchritt, vorher + 1);
  EXPECT_EQ(ed->lGeandert->Caption(), QString::fromUtf8("Geändert"));
  EXPECT_EQ(ed->Werkzeug, wkRechteck); // the tool stays for the next one
  EXPECT_FALSE(platform::Components(r).isEmpty()) << "its grips are shown";
  // Drawn from bottom right to top left, the box is the same.
  zeichnen(QPoint(300, 200), QPoint(250, 150));
  ASSERT_EQ(elemente().size(), 2u);
  auto *r2 = dynamic_cast<shapekinds::TqxRect *>(elemente().back());
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(r2->geometry().topLeft(), QPoint(250, 150));
  EXPECT_NEAR(r2->GetRightMM() - r2->GetLeftMM(), mm(50), 0.01);
}

TEST_F(MausTest, AClickWithoutMovingLeavesNothing) {
  // Press and release on the same pixel give no extent. The element begun by the press must be
  // gone after the release, and the undo counter must stand where it was, for each of these tools.
  for (TBefehl b : {bfRechteck, bfLinie, bfEllipse, bfRundRechteck, bfWelle}) {
    SCOPED_TRACE(b);
    werkzeug(b);
    const int32_t vorher = ed->UndoSchritt;
    klicken(grund, QPoint(70, 70));
    EXPECT_TRUE(elemente().empty());
    EXPECT_EQ(ed->UndoSchritt, vorher);
  }
  // A click on the outline goes the same way, converted into the backdrop's pixels.
  werkzeug(bfRechteck);
  druecken(ed->LabelBlatt, QPoint(10, 10));
  ziehen(ed->LabelBlatt, QPoint(60, 40));
  loslassen(ed->LabelBlatt, QPoint(60, 40));
  auto *r = einziges<shapekinds::TqxRect>();
  ASSERT_NE(r, nullptr);
  // The label's points are relative to the label, so its position is added: with the label at (8,
  // 8) the press at (10, 10) starts the rectangle at (18, 18).
  EXPECT_EQ(r->geometry().topLeft(), ed->LabelBlatt->pos() + QPoint(10, 10));
  EXPECT_NEAR(r->GetRightMM() - r->GetLeftMM(), mm(50), 0.01);
}

TEST_F(MausTest, APlacedPictureIsKeptDownToOnePixelAndFollowsTheZoom) {
  // The one-pixel picture is the edge case: unlike a drawn shape, a picture placed by a click
  // without movement stays, even if its box is as small as a box can be.
  for (const QSize groesse : {QSize(1, 1), QSize(40, 20)}) {
    SCOPED_TRACE(groesse.width());
    const std::string pfad = quivel::test::testOutputDir() + "/bild.bmp";
    QImage bild(groesse, QImage::Format_RGB888);
    bild.fill(Qt::blue);
    ASSERT_TRUE(bild.save(QString::fromStdString(pfad)));
    // File and tool are set directly, which leaves out the file chooser; the test begins at the
    // click that places the picture.
    ed->BildDatei = pfad;
    ed->Werkzeug = wkBild;
    const int32_t vorher = ed->UndoSchritt;
    klicken(grund, QPoint(50, 50));
    auto *b = einziges<shapes::TQxImage>();
    ASSERT_NE(b, nullptr);
    // At zoom 100 one image pixel covers one screen pixel. At 200 the box doubles, so 40 by 20
    // becomes 80 by 40.
    EXPECT_EQ(b->geometry(), QRect(QPoint(50, 50), groesse));
    EXPECT_EQ(ed->UndoSchritt, vorher + 1);
    EXPECT_EQ(ed->Werkzeug, wkWaehlen);
    ed->ApplyZoom(0, 0, 200);
    EXPECT_EQ(b->size(), groesse * 2);
    // The zoom goes back to 100 and the picture is deleted, because the next round expects an
    // unscaled size and exactly one element on the sheet.
    ed->ApplyZoom(0, 0, 100);
    delete b;
  }
}

TEST_F(MausTest, TypingFillsANewTextAndBackspaceKeepsThePrintTimeMark) {
  werkzeug(bfText);
  klicken(grund, QPoint(50, 50));
  auto *t = einziges<TQxLabel>();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->Selected);
  // A new text holds just "|", which stands for an empty text. The first typed character replaces
  // it, so the text is "Hallo" afterwards and not "|Hallo".
  EXPECT_EQ(t->GetText(), "|");
  tippen(QStringLiteral("Hallo"));
  EXPECT_EQ(t->GetText(), "Hallo");
  EXPECT_EQ(ed->eText->text(), QStringLiteral("Hallo"));
  const int breite = t->width();
  tippen(QStringLiteral("!"));
  EXPECT_GT(t->width(), breite) << "the box fits the text";
  taste(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
  EXPECT_EQ(t->GetText(), "Hallo");
  // Return ends typing: the label loses its selection but stays on the sheet, since it has text.
  taste(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_FALSE(t->Selected);
  EXPECT_EQ(elemente().size(), 1u);

  // Backspace on "A|": the print-time text stays as "|", a plain text goes.
  struct Fall {
    bool askAtPrint;
    bool bleibt;
  };
  for (const Fall f : {Fall{true, true}, Fall{false, false}}) {
    SCOPED_TRACE(f.askAtPrint);
    auto *a = new TQxLabel(blatt, 200, 100);
    a->SetText("A|");
    a->AskAtPrint = f.askAtPrint;
    a->Loading = false;
    a->SetSelected(true);
    // The key may delete the label, and the raw pointer would then dangle. The guarded pointer
    // becomes null instead; deleting it at the end of the round does nothing in that case.
    QPointer<TQxLabel> wache(a);
    taste(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(!wache.isNull(), f.bleibt);
    if (wache) {
      EXPECT_EQ(wache->GetText(), "|");
    }
    delete wache.data();
  }
}

TEST_F(MausTest, EnterOrEscapeOnAnEmptyTextFreesItWhateverItIs) {
  auto *p = new shapekinds::TQxPlatzhalter(blatt, 100, 100);
  // A lone "|" counts as empty, so Escape removes the element, here a placeholder and not a plain
  // label.
  p->SetText("|");
  p->Loading = false;
  p->SetSelected(true);
  QPointer<TQxShape> wache(p);
  taste(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  // The pointer is already null without any pending deletions being processed, so the element is
  // deleted while the key is handled and must not be touched afterwards.
  EXPECT_TRUE(wache.isNull());
}

TEST_F(MausTest, TypingWithATextBlockGoesIntoItsMemo) {
  werkzeug(bfTextfeld);
  zeichnen(QPoint(40, 40), QPoint(160, 100));
  auto *tf = einziges<shapekinds::TqxTextfeld>();
  ASSERT_NE(tf, nullptr);
  // With an empty memo and no active control, the first key must select the memo and also arrive
  // in it, not be spent on the change of focus.
  ed->etextfeld->clear();
  ed->SetActiveControl(nullptr);
  tippen(QStringLiteral("Q"));
  EXPECT_EQ(ed->etextfeld->toPlainText(), QStringLiteral("Q"));
  EXPECT_EQ(ed->ActiveControl(), ed->etextfeld);
  // The cursor has to stand behind the inserted letter; at position 0 the next letter would go in
  // front of it.
  EXPECT_EQ(ed->etextfeld->textCursor().position(), 1);
}

// ---- Keys
// -----------------------------------------------------------------------------------------

TEST_F(MausTest, ArrowsMoveTwoPixelsWithAnUndoStepAndShiftArrowsOnlyWriteTheStep) {
  auto *r = new shapekinds::TqxRect(blatt, 60, 60);
  r->SetBoundsMM(10, 10, 30, 30);
  r->Loading = false;
  r->SetSelected(true);
  struct Fall {
    int key;
    Qt::KeyboardModifiers mods;
    // The expected shift, relative to the position before the key, so the cases can share one
    // rectangle. The four plain arrows cancel out and bring it back to its start.
    QPoint schritt;
  };
  const Fall faelle[] = {
      {Qt::Key_Left, Qt::NoModifier, {-2, 0}},    {Qt::Key_Up, Qt::NoModifier, {0, -2}},
      {Qt::Key_Right, Qt::NoModifier, {2, 0}},    {Qt::Key_Down, Qt::NoModifier, {0, 2}},
      {Qt::Key_Right, Qt::ShiftModifier, {0, 0}}, {Qt::Key_Down, Qt::ControlModifier, {0, 0}}};
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.key);
    const QPoint vorher = r->pos();
    const int32_t schritt = ed->UndoSchritt;
    QKeyEvent e(QEvent::KeyPress, f.key, f.mods);
    QApplication::sendEvent(ed->focusWidget() ? ed->focusWidget() : ed, &e);
    EXPECT_EQ(r->pos() - vorher, f.schritt);
    // The undo counter rises in all six cases, also for the two with Shift or Ctrl, where the
    // rectangle does not move.
    EXPECT_EQ(ed->UndoSchritt, schritt + 1);
  }
  // Nothing selected: the arrows do nothing.
  r->SetSelected(false);
  const int32_t schritt = ed->UndoSchritt;
  taste(Qt::Key_Left);
  EXPECT_EQ(ed->UndoSchritt, schritt);
}

TEST_F(MausTest, KeysInAnEditLineMemoOrComboLeaveTheElementAlone) {
  ed->show();
  ed->activateWindow();
  auto *t = new TQxLabel(blatt, 100, 100);
  t->SetText("Text");
  t->Loading = false;
  for (QWidget *feld : std::vector<QWidget *>{ed->eLinks, ed->etextfeld, ed->eStyle}) {
    SCOPED_TRACE(feld->objectName().toStdString());
    t->SetSelected(true);
    // The field as the property bar offers it for some element.
    ed->paneltextfeld->show();
    // Qt refuses the focus to a disabled widget, and a widget counts as disabled when one of its
    // parents is. So the field and its parents below the editor window are all enabled first.
    for (QWidget *w = feld; w != ed; w = w->parentWidget())
      w->setEnabled(true);
    feld->setFocus();
    // Without the focus on the field, the keys would go elsewhere and the checks below would say
    // nothing about it.
    ASSERT_EQ(ed->focusWidget(), feld);
    const QPoint pos = t->pos();
    const int32_t schritt = ed->UndoSchritt;
    QPointer<TQxLabel> wache(t);
    taste(Qt::Key_Right);
    taste(Qt::Key_Delete);
    tippen(QStringLiteral("x"));
    taste(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    ASSERT_FALSE(wache.isNull());
    EXPECT_EQ(t->pos(), pos);
    EXPECT_EQ(t->GetText(), "Text");
    EXPECT_EQ(ed->UndoSchritt, schritt);
  }
}

TEST_F(MausTest, DeleteRunsTheMenusDeleteAndEnterFinishesAPolyline) {
  int geloescht = 0;
  QObject::connect(ed->mmLschen, &QAction::triggered, [&] { ++geloescht; });
  werkzeug(bfPolylinie);
  klicken(grund, QPoint(20, 20));
  // No button is held during this move: the loose vertex follows the hovering mouse.
  ziehen(grund, QPoint(80, 30), Qt::NoButton); // the rubber-band vertex follows
  auto *p = einziges<shapekinds::TQxPolyLinie>();
  ASSERT_NE(p, nullptr);
  // One click gives two points, the fixed one and the loose one under the mouse. They lie 80 - 20
  // = 60 pixels apart horizontally.
  ASSERT_EQ(p->PointCount(), 2);
  EXPECT_NEAR(p->Points.back().X - p->Points.front().X, mm(60), 0.01);
  klicken(grund, QPoint(80, 30));
  // The second click fixes the loose vertex and adds a new one, which makes three. Return drops
  // the loose one again, leaves the two clicked points and brings the select tool back.
  EXPECT_EQ(p->PointCount(), 3);
  taste(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(p->PointCount(), 2);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  taste(Qt::Key_Delete);
  EXPECT_EQ(geloescht, 1);
}

// ---- Selecting
// ------------------------------------------------------------------------------------

TEST_F(MausTest, AClickThroughAnUnfilledRectangleSelectsTheTextBeneath) {
  auto *t = new TQxLabel(blatt, 100, 100);
  t->SetText("Unten");
  t->SetFontSize(6);
  t->FitBoxToText();
  t->Loading = false;
  auto *r = new shapekinds::TqxRect(blatt, 80, 80);
  r->SetBoundsMM(mm(80) - 1e-9, mm(80), mm(300), mm(200));
  r->Loading = false;
  // The test rests on a new rectangle having no fill; with a solid brush the press would hit the
  // rectangle itself.
  ASSERT_EQ(r->Brush.Style(), platform::bsClear);
  ASSERT_TRUE(r->geometry().contains(t->geometry()));
  // Find a pixel the text drew, under the rectangle's empty inside.
  QPoint ziel;
  // The text only answers where it has drawn something, so its box is scanned for the first such
  // pixel. The inner break leaves one row, and the outer condition then ends the search.
  for (int y = 0; y < t->height() && ziel.isNull(); ++y)
    for (int x = 0; x < t->width(); ++x)
      if (t->HitTest(x, y)) {
        ziel = t->pos() + QPoint(x, y);
        break;
      }
  ASSERT_FALSE(ziel.isNull());
  // The press goes to the rectangle in its own coordinates, because it was created later, lies on
  // top and would receive the event from the window system. The editor has to pass it down to the
  // text, which becomes the drag source.
  druecken(r, ziel - r->pos());
  EXPECT_TRUE(t->Selected);
  EXPECT_FALSE(r->Selected);
  EXPECT_TRUE(platform::currentDrag().active);
  EXPECT_EQ(platform::currentDrag().source, t);
  // The release goes to the same widget as the press, as Qt keeps the mouse grabbed by the pressed
  // widget. It must end the drag although the source is another element.
  loslassen(r, ziel - r->pos());
  EXPECT_FALSE(platform::currentDrag().active);
  // The rectangle's own pen selects the rectangle.
  druecken(r, QPoint(0, r->height() / 2));
  EXPECT_TRUE(r->Selected);
  loslassen(r, QPoint(0, r->height() / 2));
}

TEST_F(MausTest, APressOnAnElementTakesTheFirstConditionThatHolds) {
  auto *a = new shapekinds::TqxRect(blatt, 40, 40);
  a->SetBoundsMM(mm(40), mm(40), mm(100), mm(100));
  a->SetBrushStyle(platform::bsSolid);
  a->Loading = false;
  auto *b = new shapekinds::TqxRect(blatt, 200, 40);
  b->SetBoundsMM(mm(200), mm(40), mm(260), mm(100));
  b->SetBrushStyle(platform::bsSolid);
  b->Loading = false;
  // The middle button and a double click select without dragging.
  druecken(a, QPoint(10, 10), Qt::MiddleButton);
  EXPECT_TRUE(a->Selected);
  EXPECT_FALSE(platform::currentDrag().active);
  loslassen(a, QPoint(10, 10), Qt::MiddleButton);
  // The second press of a double click arrives as its own event type, so a handler for presses
  // alone would miss it.
  maus(b, QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(b->Selected);
  EXPECT_FALSE(platform::currentDrag().active);
  loslassen(b, QPoint(10, 10));
  // Linking: the pending source follows the clicked element; the tool is the select tool again.
  ed->mmVerknuepfen->trigger();
  ASSERT_EQ(ed->Werkzeug, wkVerknuepfen);
  klicken(a, QPoint(10, 10));
  // The element selected when the command ran, b, is the one that keeps the link; the clicked
  // element a is its target.
  EXPECT_EQ(b->VerknuepftMit, a);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  // A zoom click on an element zooms there.
  ed->ToolBClick(ed->mmZoomPlus);
  ASSERT_EQ(ed->Werkzeug, wkZoomPlus);
  klicken(b, QPoint(10, 10));
  EXPECT_EQ(blatt->Zoom, 150);
  // The zoom tool stays active after a click, unlike the link tool, which is used once.
  EXPECT_EQ(ed->Werkzeug, wkZoomPlus);
}

TEST_F(MausTest, CtrlReachesASymbolsMemberAPlainClickTheSymbol) {
  auto *glied = new shapekinds::TqxRect(blatt, 60, 60);
  glied->SetBoundsMM(mm(60), mm(60), mm(120), mm(100));
  glied->SetBrushStyle(platform::bsSolid);
  glied->Loading = false;
  auto *symbol = new shapekinds::TQxSymbol(blatt);
  // Membership is noted on both sides, in the member's owner and in the symbol's list. CalcPixels
  // comes after that, because the symbol's box is derived from its members.
  glied->Locked = true;
  glied->OwnerSymbol = symbol;
  symbol->Members.append(glied);
  symbol->CalcPixels();
  symbol->Loading = false;
  // With equal boxes the point (20, 20) means the same spot in the symbol and in its member, so
  // only the modifier can decide which one is selected.
  ASSERT_EQ(symbol->geometry(), glied->geometry());
  klicken(symbol, QPoint(20, 20));
  EXPECT_TRUE(symbol->Selected);
  EXPECT_FALSE(glied->Selected);
  klicken(symbol, QPoint(20, 20), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(glied->Selected);
  EXPECT_FALSE(symbol->Selected);
  // Ctrl lets a locked member be selected for one click only; a flag left set could let a later
  // plain click reach it.
  EXPECT_FALSE(glied->SelectOnce) << "the one selection was used";
}

TEST_F(MausTest, AClickThroughASymbolsEmptySpotSelectsTheElementBeneath) {
  // Takes pixels, converts each corner to millimetres along its own axis and gives back a filled
  // rectangle, so that a press anywhere inside it hits.
  const auto rechteck = [this](int x, int y, int w, int h) {
    auto *r = new shapekinds::TqxRect(blatt, x, y);
    r->SetBoundsMM(
        blatt->KonvPix2mm(x, true, true, false), blatt->KonvPix2mm(y, false, true, false),
        blatt->KonvPix2mm(x + w, true, true, false), blatt->KonvPix2mm(y + h, false, true, false));
    r->SetBrushStyle(platform::bsSolid);
    r->Loading = false;
    return r;
  };
  auto *unten = rechteck(20, 20, 220, 220);
  // Two filled members in opposite corners; the symbol's box spans both and lies on top.
  auto *a = rechteck(30, 30, 40, 40);
  auto *b = rechteck(170, 170, 40, 40);
  auto *symbol = new shapekinds::TQxSymbol(blatt);
  for (auto *glied : {a, b}) {
    glied->Locked = true;
    glied->OwnerSymbol = symbol;
    symbol->Members.append(glied);
  }
  symbol->CalcPixels();
  symbol->Loading = false;
  ASSERT_EQ(symbol->geometry(), a->geometry().united(b->geometry()));
  // With the symbol at 25 or more, the empty point 90 becomes at most 65 in symbol coordinates,
  // inside the first member's 30 to 70, and the ink point 180 at most 155, short of the second
  // member at 170.
  ASSERT_GE(symbol->x(), 25);
  // With the symbol at (30, 30), the empty spot is (60, 60) and the ink (150, 150) in its own
  // coordinates. A handler that forgot to convert would so select the wrong element in both
  // clicks.
  const QPoint leer(90, 90), tinte(180, 180);
  ASSERT_TRUE(symbol->geometry().contains(leer));
  ASSERT_FALSE(a->geometry().contains(leer) || b->geometry().contains(leer));
  ASSERT_TRUE(b->geometry().contains(tinte));
  // The points are such that reading the symbol-relative point as a sheet point answers the
  // other way round: the empty spot would land on the first member, the ink on nothing.
  ASSERT_TRUE(a->geometry().contains(leer - symbol->pos()));
  ASSERT_FALSE(b->geometry().contains(tinte - symbol->pos()));

  klicken(symbol, leer - symbol->pos());
  EXPECT_TRUE(unten->Selected);
  EXPECT_FALSE(symbol->Selected);
  druecken(symbol, tinte - symbol->pos());
  EXPECT_TRUE(symbol->Selected);
  EXPECT_FALSE(unten->Selected);
  EXPECT_FALSE(b->Selected);
  // The grab point is kept relative to the symbol, not to the sheet.
  EXPECT_EQ(symbol->GrabPoint, tinte - symbol->pos());
  EXPECT_EQ(platform::currentDrag().source, symbol);
  loslassen(symbol, tinte - symbol->pos());
}

TEST_F(MausTest, ACreationToolOnAnElementStartsANewElementThere) {
  auto *r = new shapekinds::TqxRect(blatt, 60, 60);
  r->SetBoundsMM(mm(60), mm(60), mm(200), mm(200));
  r->SetBrushStyle(platform::bsSolid);
  r->Loading = false;
  werkzeug(bfLinie);
  // The rectangle is filled and would be selected by the select tool. With the line tool the same
  // press starts a new element, its point converted from the rectangle's coordinates to the
  // sheet's.
  druecken(r, QPoint(10, 10));
  ziehen(r, QPoint(50, 30));
  loslassen(r, QPoint(50, 30));
  ASSERT_EQ(elemente().size(), 2u);
  auto *l = dynamic_cast<TQxShape *>(elemente().back());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->geometry().topLeft(), r->pos() + QPoint(10, 10));
  EXPECT_NEAR(l->GetRightMM() - l->GetLeftMM(), mm(40), 0.01);
}

TEST_F(MausTest, AClickOnTheRotationOverlayEndsTheRotation) {
  auto *r = new shapekinds::TqxRect(blatt, 60, 60);
  r->SetBoundsMM(10, 10, 30, 30);
  r->Loading = false;
  r->SetSelected(true);
  ed->mmDrehen->trigger();
  auto *d = qobject_cast<shapes::TqxDrehung *>(ed->Drehung.data());
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(blatt->AutoRangeSuspended());
  // The first grip speaks for all of them, and an element without grips counts as showing none.
  const auto gripsGezeigt = [r] {
    const QList<QObject *> grips = platform::Components(r);
    return !grips.isEmpty() && !qobject_cast<QWidget *>(grips.front())->isHidden();
  };
  EXPECT_FALSE(gripsGezeigt());
  QPointer<QWidget> wache(d);
  druecken(d, QPoint(3, 3));
  EXPECT_TRUE(ed->Drehung.isNull());
  // The editor lets go of the overlay at once, but the widget is still there, since it is handling
  // the very press that ends it. No event loop runs here, so its deferred deletion has to be
  // carried out by hand before the checks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(wache.isNull());
  EXPECT_FALSE(blatt->AutoRangeSuspended());
  EXPECT_TRUE(gripsGezeigt());
}

} // namespace
} // namespace quivel::editor

namespace quivel::editor {
namespace {

// Adds what the tests of multiple selection share: filled rectangles placed by pixel and access to
// the editor's selection frame. The event helpers and the open editor come from the base.
class BandTest : public MausTest {
protected:
  // The fill is needed so that clicks inside the rectangle reach it. Creation through this helper
  // does not select the element.
  shapekinds::TqxRect *rechteck(int x, int y, int w, int h) {
    auto *r = new shapekinds::TqxRect(blatt, x, y);
    r->SetBoundsMM(
        blatt->KonvPix2mm(x, true, true, false), blatt->KonvPix2mm(y, false, true, false),
        blatt->KonvPix2mm(x + w, true, true, false), blatt->KonvPix2mm(y + h, false, true, false));
    r->SetBrushStyle(platform::bsSolid);
    r->Loading = false;
    return r;
  }
  // Null when no frame exists. The frame is fetched anew after each gesture, since the editor may
  // have removed or replaced it in the meantime.
  shapes::TqxMark *rahmen() const { return qobject_cast<shapes::TqxMark *>(ed->Markierung); }
};

TEST_F(BandTest, TheRubberBandKeepsTwoOrMoreAndSelectsOneAlone) {
  auto *a = rechteck(40, 40, 30, 20);
  auto *b = rechteck(120, 40, 30, 20);
  // Around one: that one is selected, no frame stays.
  druecken(grund, QPoint(30, 30));
  // The press alone creates the frame and switches the tool, before the mouse has moved.
  ASSERT_NE(rahmen(), nullptr);
  EXPECT_EQ(ed->Werkzeug, wkAllesWaehlen);
  ziehen(grund, QPoint(90, 80));
  // From (30, 30) to (90, 80) the frame is 60 by 50. It encloses a, which spans 40 to 70 by 40 to
  // 60, but ends before b at x 120.
  EXPECT_EQ(rahmen()->geometry(), QRect(30, 30, 60, 50));
  loslassen(grund, QPoint(90, 80));
  EXPECT_EQ(ed->Markierung, nullptr);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  EXPECT_TRUE(a->Selected);
  // Around both: the frame stays with its grips and its two members.
  druecken(grund, QPoint(200, 100));
  // Pressing on the free sheet drops the earlier selection at once, not only on release.
  EXPECT_FALSE(a->Selected);
  // This band is pulled from bottom right to top left, so collecting must work with a negative
  // direction too.
  ziehen(grund, QPoint(20, 20));
  loslassen(grund, QPoint(20, 20));
  shapes::TqxMark *m = rahmen();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(ed->Werkzeug, wkAllesWaehlen);
  EXPECT_EQ(m->Elemente.size(), 2);
  const QList<QObject *> grips = platform::Components(m);
  ASSERT_FALSE(grips.isEmpty());
  EXPECT_FALSE(qobject_cast<QWidget *>(grips.front())->isHidden());
  // The arrows move the frame's members; Esc ends the selection.
  const QPoint pa = a->pos(), pb = b->pos();
  taste(Qt::Key_Down);
  EXPECT_EQ(a->pos(), pa + QPoint(0, 2));
  EXPECT_EQ(b->pos(), pb + QPoint(0, 2));
  taste(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_EQ(ed->Markierung, nullptr);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  // An empty band leaves nothing selected and no frame.
  druecken(grund, QPoint(300, 200));
  ziehen(grund, QPoint(320, 220));
  loslassen(grund, QPoint(320, 220));
  EXPECT_EQ(ed->Markierung, nullptr);
  EXPECT_EQ(FindSelectedElement(blatt), nullptr);
}

TEST_F(BandTest, ShiftClicksCollectElements) {
  auto *a = rechteck(40, 40, 30, 20);
  auto *b = rechteck(120, 40, 30, 20);
  for (QWidget *e : {static_cast<QWidget *>(a), static_cast<QWidget *>(b)}) {
    // Shift accompanies the press only, so the press must do the collecting. The first Shift click
    // already counts, which is why two clicks give a frame with two members.
    druecken(e, QPoint(10, 10), Qt::LeftButton, Qt::ShiftModifier);
    loslassen(e, QPoint(10, 10));
  }
  shapes::TqxMark *m = rahmen();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(ed->Werkzeug, wkAllesWaehlen);
  EXPECT_EQ(m->Elemente.size(), 2);
}

} // namespace
} // namespace quivel::editor

namespace quivel::editor {
namespace {

// The window as the user sees it while working: a design drawn with the mouse, two elements
// collected by the rubber band with their frame's grips, and the shapes flyout open with the
// row under the mouse highlighted. Written for a person to look at.
TEST_F(BandTest, ScreenshotWithAFlyoutAndAMultipleSelection) {
  ed->setGeometry(0, 0, 1100, 760);
  ed->ToggleLineale();
  ed->show();
  QApplication::processEvents();
  const QPoint o = ed->LabelBlatt->pos() - grund->pos(); // the outline in backdrop pixels
  werkzeug(bfRechteck);
  zeichnen(o + QPoint(12, 12), o + QPoint(500, 320));
  werkzeug(bfKreis);
  zeichnen(o + QPoint(330, 60), o + QPoint(430, 160));
  werkzeug(bfLinie);
  zeichnen(o + QPoint(40, 250), o + QPoint(470, 250));
  werkzeug(bfText);
  klicken(grund, o + QPoint(40, 60));
  tippen(QStringLiteral("QSL DL0QV"));
  // Return finishes the text, and the select tool is chosen next; with a drawing tool still
  // active, the following press would start an element instead of a band.
  taste(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  ed->WahlToolb->click();
  ASSERT_EQ(elemente().size(), 4u);
  // The band around the title and the circle.
  druecken(grund, o + QPoint(20, 40));
  // The band holds the title and the circle, which ends at (430, 160). The large rectangle and the
  // line reach beyond it and are not collected, although the rectangle overlaps the band, hence
  // two members.
  ziehen(grund, o + QPoint(440, 170));
  loslassen(grund, o + QPoint(440, 170));
  ASSERT_NE(rahmen(), nullptr);
  ASSERT_EQ(rahmen()->Elemente.size(), 2);
  ziehen(ed->formtoolb, QPoint(10, 10), Qt::NoButton);
  ziehen(teil<platform::TLabel>(zeile(bfKreis)), QPoint(3, 3), Qt::NoButton);
  QApplication::processEvents();
  const QImage bild = ed->grab().toImage();
  const std::string pfad = quivel::test::testOutputDir() + "/maskeditor_flyout_auswahl.png";
  ASSERT_TRUE(bild.save(QString::fromStdString(pfad)));

  // The flyout's highlighted row is white; the frame's grips show in the grip colour.
  const QPoint reihe = zeile(bfKreis)->mapTo(ed, QPoint(150, 12));
  EXPECT_EQ(bild.pixelColor(reihe), QColor(Qt::white));
  const QColor gripFarbe = platform::toQColor(0x02FF6600);
  int gripPixel = 0;
  for (QObject *g : platform::Components(rahmen())) {
    auto *w = qobject_cast<QWidget *>(g);
    if (w == nullptr || w->isHidden())
      continue;
    // Grip rectangles are brought into window coordinates to match the image, and the scan skips
    // pixels outside it, as a grip may be partly cut off at the window's edge.
    const QRect r(w->mapTo(ed, QPoint(0, 0)), w->size());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (bild.rect().contains(x, y) && bild.pixelColor(x, y) == gripFarbe)
          ++gripPixel;
  }
  // The threshold is low enough not to depend on the exact size of the grips, yet a stray pixel or
  // two in that colour does not pass.
  EXPECT_GT(gripPixel, 20);
}

} // namespace
} // namespace quivel::editor
