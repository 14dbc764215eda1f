// The editing commands and the selection of several elements on the real editor: the clipboard
// with elements, symbols and frames, "Alles auswählen", Shift-click, duplicate, delete, mirror,
// rotate, link, element files and dissolving a symbol.

#include "controls/qxedit.h"
#include "editor/auswahl.h"
#include "editor_fixture.h"
#include "platform/gui/colors.h"
#include "platform/gui/components.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxrect.h"
#include "shapekinds/qxsymbol.h"
#include "shapes/element.h"
#include "shapes/labelhooks.h"
#include "shapes/qxdrehg.h"
#include "shapes/qxgrips.h"
#include "shapes/qximage.h"
#include "shapes/qxmark.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <filesystem>

namespace quivel::editor {
namespace {

namespace fs = std::filesystem;
using shapekinds::TqxRect;
using shapekinds::TQxSymbol;
using shapes::TQxElement;
using shapes::TqxMark;

// Fixture for the menu commands. SetUp opens the e-mail editor and connects the program dispatcher
// to the editor's branch, so triggering a menu action runs the real command. The tests then read
// the result back from the sheet through sichtbar(), orte() and mark() instead of asking the
// command for it.
class BefehleTest : public test::EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    ed = openEmailEditor();
    // A known start value lets a test check absolute step numbers: in the cut test the cut gives 2
    // and the first paste 3.
    ed->UndoSchritt = 1;
    // The program's dispatcher hands the editor's numbers to its branch.
    befehlHooks().executeBefehl = [](TBefehl b) { befehlHooks().editorBefehl(b); };
  }
  // A rectangle with its top-left corner at sheet pixel (x, y), 20 x 10 mm.
  TqxRect *rect(int x, int y) {
    // The constructor takes pixels while the size is set in millimetres, so the left and top edges
    // are read back first and the other two edges are placed relative to them.
    auto *r = new TqxRect(ed->Blatt, x, y);
    const double l = r->GetLeftMM(), t = r->GetTopMM();
    r->SetRightMM(l + 20);
    r->SetBottomMM(t + 10);
    return r;
  }
  // The elements a save would write (enabled), in control order.
  std::vector<TQxElement *> sichtbar() { return GespeicherteElemente(ed->Blatt); }
  // The positions come in control order, so comparing with a list checks the stacking order as
  // well as the places.
  std::vector<QPoint> orte() {
    std::vector<QPoint> out;
    for (TQxElement *e : sichtbar())
      out.push_back(e->Control()->pos());
    return out;
  }
  // Null when there is no frame and also when the selection is of another class, so a test asserts
  // it before using the members.
  TqxMark *mark() { return qobject_cast<TqxMark *>(ed->Markierung); }
  // The file dialog answers with the path (cancelled when empty) and remembers the title.
  void dateiDialog(const std::string &pfad) {
    // The path is captured by value because the hook runs long after this function has returned.
    // The answer stays in force for later dialogs until dateiDialog is called again, which lets an
    // import read the file that an export wrote.
    controls::dialogHooks().chooseFile = [this, pfad](QWidget *, const controls::FileRequest &r,
                                                      std::string &out) {
      dialogTitel.push_back(r.title);
      out = pfad;
      return !pfad.empty();
    };
  }

  TMaskenEditorqv4 *ed = nullptr;
  // Grows over the whole test and is not cleared by a new dateiDialog call; a test looks at back()
  // for the latest title.
  std::vector<std::string> dialogTitel;
};

TEST_F(BefehleTest, CutOfASelectionAndTwoPastesOneOnTheOther) {
  TqxRect *a = rect(60, 60);
  TqxRect *b = rect(160, 90);
  // The positions are copied before the cut because the cut takes both rectangles off the sheet,
  // and their pointers are not used again after it.
  const QPoint pa = a->pos(), pb = b->pos();
  ed->mmAllesWaehlen->trigger(); // through the dispatcher: 726
  ASSERT_NE(mark(), nullptr);
  EXPECT_EQ(mark()->Members().size(), 2u);
  EXPECT_EQ(ed->Werkzeug, wkAllesWaehlen);

  ed->mmAusschneiden->trigger();
  EXPECT_TRUE(sichtbar().empty());
  EXPECT_EQ(ed->Markierung, nullptr);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  // Cutting two elements counts as one step: 1 becomes 2.
  EXPECT_EQ(ed->UndoSchritt, 2);
  EXPECT_EQ(ed->lGeandert->Caption(), QString::fromUtf8("Geändert"));
  // A multiple selection is kept in the clipboard as a frame. It stays a hidden child of the
  // sheet, which is why sichtbar() has to leave its members out.
  ASSERT_NE(qobject_cast<TqxMark *>(ed->Ablage), nullptr);
  EXPECT_FALSE(ed->Ablage->isVisibleTo(ed->Blatt));

  ed->mmEinfgen->trigger();
  // The copies appear 10 pixels right of and below their sources, in the same order as the
  // sources.
  EXPECT_EQ(orte(), (std::vector<QPoint>{pa + QPoint(10, 10), pb + QPoint(10, 10)}));
  for (TQxElement *e : sichtbar())
    EXPECT_TRUE(e->Control()->isVisibleTo(ed->Blatt)); // copies of hidden copies are shown
  ASSERT_NE(mark(), nullptr);
  EXPECT_TRUE(mark()->Selected);
  EXPECT_EQ(ed->Werkzeug, wkAllesWaehlen);
  EXPECT_EQ(ed->UndoSchritt, 3);
  ed->mmEinfgen->trigger();
  const auto o = orte();
  // Must stop the test on a wrong count, since the indexes up to 3 below would otherwise read past
  // the end.
  ASSERT_EQ(o.size(), 4u);
  // The offset is measured from the clipboard content and not from the previous paste: both pastes
  // land at pa + (10, 10), and the second does not move on to (20, 20).
  EXPECT_EQ(o[2], o[0]);
  EXPECT_EQ(o[3], o[1]);
  // The pasted frame lies on top of its copies.
  EXPECT_GT(platform::ControlIndex(ed->Markierung),
            platform::ControlIndex(sichtbar()[3]->Control()));
}

TEST_F(BefehleTest, CopyThenUndoKeepsTheClipboardAndPasteWorks) {
  rect(60, 60);
  rect(160, 90);
  // Records the state with two rectangles; this is the state the undo below has to return to.
  ed->SaveUndoStep();
  SelectAlleElemente();
  ed->mmKopieren->trigger();
  EXPECT_EQ(sichtbar().size(), 2u);
  // A third rectangle, recorded after the copy, gives the undo something to take back: 3 elements
  // become 2 again.
  rect(200, 200);
  ed->SaveUndoStep();
  ASSERT_TRUE(UndoSchrittZurueck());
  EXPECT_EQ(sichtbar().size(), 2u);
  // Undo rebuilds the elements of the sheet, while the clipboard frame is a control of the same
  // sheet. It has to survive that with both members, or the paste below would have nothing to
  // insert.
  ASSERT_NE(qobject_cast<TqxMark *>(ed->Ablage), nullptr);
  EXPECT_EQ(qobject_cast<TqxMark *>(ed->Ablage)->Members().size(), 2u);
  ed->mmEinfgen->trigger();
  // Two restored elements and two pasted ones.
  EXPECT_EQ(sichtbar().size(), 4u);
}

TEST_F(BefehleTest, ALinkSavedWhileACopyIsHeldReloadsIntact) {
  TqxRect *a = rect(40, 40);
  a->SetSelected(true);
  ed->mmKopieren->trigger(); // a hidden copy of A lies on the sheet from now on
  TqxRect *b = rect(100, 40);
  TqxRect *c = rect(160, 40);
  // The control order is now A, the hidden copy, B, C. A link stored as a position that counted
  // the hidden copy would point at another element after loading.
  c->VerknuepftMit = b;
  ASSERT_TRUE(SaveLabel(ed->Blatt));
  FreeElements(ed->Blatt);
  // Emptying the sheet must spare the clipboard copy, so the copy is present during the loading as
  // well.
  ASSERT_NE(ed->Ablage, nullptr);
  ASSERT_TRUE(LoadLabel(ed->Blatt));
  const auto e = sichtbar();
  ASSERT_EQ(e.size(), 3u);
  // Loading keeps the order A, B, C, so e[1] is B and e[2] is C. The link belongs to C alone; B
  // must come back without one.
  EXPECT_EQ(e[2]->VerknuepftMit.data(), e[1]->Control());
  EXPECT_EQ(e[1]->VerknuepftMit.data(), nullptr);
}

TEST_F(BefehleTest, ExportEmptiesTheClipboardAndImportAddsTheElements) {
  const std::string datei = tmp_.path() + "/teil.qv";
  // Nothing selected: only the hint, no dialog, the clipboard stays.
  TqxRect *a = rect(40, 40);
  a->SetSelected(true);
  ed->mmKopieren->trigger();
  // Kept to check that the very same clipboard object is still there, not merely some object.
  QWidget *ablage = ed->Ablage;
  a->SetSelected(false);
  // The dialog would answer with a valid path here, so an empty title list proves that it was
  // never opened.
  dateiDialog(datei);
  ed->mmAuslagern->trigger();
  EXPECT_EQ(hints, (std::vector<std::string>{"Es sind keine Elemente markiert."}));
  EXPECT_TRUE(dialogTitel.empty());
  EXPECT_EQ(ed->Ablage, ablage);

  // Copy, export, paste: the paste does nothing.
  a->SetSelected(true);
  ed->mmAuslagern->trigger();
  EXPECT_EQ(dialogTitel,
            (std::vector<std::string>{"Wo soll die Auslagerungsdatei abgelegt werden ?"}));
  EXPECT_TRUE(fs::exists(datei));
  // The export drops the clipboard, therefore the following paste adds nothing and the count stays
  // at 1.
  EXPECT_EQ(ed->Ablage, nullptr);
  ed->mmEinfgen->trigger();
  EXPECT_EQ(sichtbar().size(), 1u);

  // Import adds the file's rectangle to those on the sheet.
  rect(200, 100);
  const int schritt = ed->UndoSchritt;
  ed->mmEinlagern->trigger();
  EXPECT_EQ(dialogTitel.back(), "Wo befindet sich die Quivel - Auslagerungsdatei ?");
  const auto e = sichtbar();
  ASSERT_EQ(e.size(), 3u);
  // The imported rectangle is the last in control order and keeps the position from the file,
  // without the 10 pixel offset of a paste.
  EXPECT_NEAR(e[2]->GetLeftMM(), a->GetLeftMM(), 1e-9);
  EXPECT_EQ(ed->UndoSchritt, schritt + 1);
  // A cancelled import still records a step.
  dateiDialog("");
  ed->mmEinlagern->trigger();
  EXPECT_EQ(ed->UndoSchritt, schritt + 2);
  EXPECT_EQ(sichtbar().size(), 3u);
}

TEST_F(BefehleTest, AFailedExportNamesTheFileAndStillEndsTheSelection) {
  rect(40, 40);
  rect(120, 40);
  SelectAlleElemente();
  ed->mmKopieren->trigger();
  // The directory "fehlt" is never created, so the file cannot be written.
  const std::string datei = tmp_.path() + "/fehlt/teil.qv";
  dateiDialog(datei);
  ed->mmAuslagern->trigger();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(datei), std::string::npos) << errors[0];
  // The failure leaves the same state as a finished export: no frame, an empty clipboard and the
  // selection tool. The elements themselves stay on the sheet.
  EXPECT_EQ(ed->Markierung, nullptr);
  EXPECT_EQ(ed->Ablage, nullptr);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  EXPECT_EQ(sichtbar().size(), 2u);
}

TEST_F(BefehleTest, ZOrderCommandsRecordAStep) {
  TqxRect *a = rect(40, 40);
  TqxRect *b = rect(60, 50);
  a->SetSelected(true);
  const int schritt = ed->UndoSchritt;
  ed->mmNachvorne->trigger();
  // The control order runs from back to front, so the element brought to the front becomes the
  // last entry.
  EXPECT_EQ(sichtbar(), (std::vector<TQxElement *>{b, a}));
  ed->mmEinsnachhinten->trigger();
  EXPECT_EQ(sichtbar(), (std::vector<TQxElement *>{a, b}));
  ed->mmEinsnachvorne->trigger();
  // One step forward gives {b, a} and the move to the back returns a to the first place, so the
  // order ends as it was before the two commands.
  ed->mmNachhinten->trigger();
  EXPECT_EQ(sichtbar(), (std::vector<TQxElement *>{a, b}));
  // Four commands, one step for each.
  EXPECT_EQ(ed->UndoSchritt, schritt + 4);
}

TEST_F(BefehleTest, AllesAuswaehlenWithOneOrNoElement) {
  // With an empty sheet the command falls back to the selection tool instead of leaving an empty
  // frame.
  ed->mmAllesWaehlen->trigger();
  EXPECT_EQ(ed->Markierung, nullptr);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  TqxRect *a = rect(40, 40);
  // A single element is selected directly. "Alles auswählen" makes no frame for it, unlike
  // AddToAuswahl, which does so for one element too.
  ed->mmAllesWaehlen->trigger();
  EXPECT_EQ(ed->Markierung, nullptr);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  EXPECT_TRUE(a->Selected);
}

TEST_F(BefehleTest, ShiftClickCollectsAndAnUnusableElementLeavesNoFrame) {
  TqxRect *a = rect(40, 40);
  TqxRect *b = rect(140, 40);
  a->SetSelected(true);
  // The first call creates the frame and takes the selected element into it; the second call adds
  // b to the same frame.
  AddToAuswahl();
  ASSERT_NE(mark(), nullptr);
  EXPECT_EQ(ed->Werkzeug, wkAllesWaehlen);
  b->SetSelected(true);
  AddToAuswahl();
  EXPECT_EQ(mark()->Members().size(), 2u);
  // The frame fits the outer bounds of its members exactly, with no margin.
  EXPECT_EQ(mark()->geometry(), a->geometry().united(b->geometry()));
  ed->FreeDrehungUndMarkierung();
  // Nothing selected: the frame made for it goes again.
  AddToAuswahl();
  EXPECT_EQ(ed->Markierung, nullptr);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
}

TEST_F(BefehleTest, DuplicatingAFrameLeavesTheNewFrameOnTopAndTheSourcesUnchanged) {
  TqxRect *a = rect(60, 60);
  TqxRect *b = rect(160, 90);
  const QPoint pa = a->pos(), pb = b->pos();
  SelectAlleElemente();
  // A guarded pointer turns null when the old frame is deleted; a plain pointer could not show
  // that.
  QPointer<QWidget> alt = ed->Markierung;
  const int schritt = ed->UndoSchritt;
  ed->mmDuplizieren->trigger();
  EXPECT_TRUE(alt.isNull());
  ASSERT_NE(mark(), nullptr);
  EXPECT_TRUE(mark()->Selected);
  EXPECT_EQ(ed->UndoSchritt, schritt + 1);
  EXPECT_EQ(a->pos(), pa);
  EXPECT_EQ(b->pos(), pb);
  // The sources keep their places at the front of the list and the copies follow in the same
  // order, each 10 pixels off its source.
  EXPECT_EQ(orte(), (std::vector<QPoint>{pa, pb, pa + QPoint(10, 10), pb + QPoint(10, 10)}));
  // The frame and its grips lie above every element.
  const QList<QWidget *> controls = platform::Controls(ed->Blatt);
  // Everything in the control list behind this index lies above the frame. The two loops check
  // that elements come before it and that what follows belongs to the frame.
  const int frame = static_cast<int>(controls.indexOf(ed->Markierung));
  for (TQxElement *e : sichtbar())
    EXPECT_LT(controls.indexOf(e->Control()), frame);
  for (int i = frame + 1; i < controls.size(); ++i)
    EXPECT_EQ(platform::Owner(controls[i]), ed->Markierung);
  // A single element duplicates 10 pixels off and is selected.
  ed->FreeDrehungUndMarkierung();
  a->SetSelected(true);
  ed->mmDuplizieren->trigger();
  // A new copy is the topmost element, hence the last one in the list.
  auto *kopie = dynamic_cast<TqxRect *>(sichtbar().back());
  ASSERT_NE(kopie, nullptr);
  EXPECT_EQ(kopie->pos(), pa + QPoint(10, 10));
  EXPECT_TRUE(kopie->Selected);
}

TEST_F(BefehleTest, DeleteFreesTheSelectionAndShowsTheSheet) {
  TqxRect *a = rect(60, 60);
  rect(160, 90);
  a->SetSelected(true);
  const int schritt = ed->UndoSchritt;
  ed->mmLschen->trigger();
  EXPECT_EQ(sichtbar().size(), 1u);
  // The property bar goes back to the sheet, so it holds no pointer to the deleted element.
  EXPECT_EQ(ed->EigenschaftsElement, ed->Blatt);
  EXPECT_EQ(ed->UndoSchritt, schritt + 1);
  // Brings the count back to two, which "Alles auswählen" needs to build a frame; this way the
  // second delete runs on a multiple selection.
  rect(200, 120);
  SelectAlleElemente();
  ed->mmLschen->trigger();
  EXPECT_TRUE(sichtbar().empty());
  EXPECT_EQ(ed->Markierung, nullptr);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
}

TEST_F(BefehleTest, MirroringAPictureChangesNothingAndWritesNoStep) {
  QImage img(40, 20, QImage::Format_RGB888);
  // The blue strip covers columns 0 to 9 of row 5, so the picture is symmetric in neither
  // direction. A horizontal flip would move it to columns 30 to 39, a vertical one to row 14, and
  // the comparison below would notice either.
  img.fill(Qt::red);
  for (int x = 0; x < 10; ++x)
    img.setPixelColor(x, 5, Qt::blue);
  const std::string datei = tmp_.path() + "/bild.bmp";
  ASSERT_TRUE(img.save(QString::fromStdString(datei)));
  ed->BildDatei = datei;
  ed->Werkzeug = wkBild;
  // A press with the picture tool loads BildDatei, places the picture and selects it, which is how
  // it is found on the next line.
  HandleBlattMouseDown(50, 50);
  auto *bild = dynamic_cast<shapes::TQxImage *>(FindSelectedElement(ed->Blatt));
  ASSERT_NE(bild, nullptr);
  const QImage vorher = bild->Bild().Bitmap();
  const double l = bild->GetLeftMM();
  // Placing the picture may already have set the caption. It is cleared so that a text found later
  // can come only from the mirror commands.
  ed->lGeandert->setCaption(QString());
  const int schritt = ed->UndoSchritt;
  ed->mmHorizontalspiegeln->trigger();
  ed->mmVertikalspiegeln->trigger();
  EXPECT_EQ(bild->Bild().Bitmap(), vorher);
  EXPECT_DOUBLE_EQ(bild->GetLeftMM(), l);
  EXPECT_EQ(ed->UndoSchritt, schritt);
  EXPECT_TRUE(ed->lGeandert->Caption().isEmpty());
}

TEST_F(BefehleTest, RotationOverlayOnceAndAClickEndsIt) {
  TqxRect *a = rect(60, 60);
  ed->mmDrehen->trigger(); // nothing selected
  EXPECT_EQ(ed->Drehung, nullptr);
  a->SetSelected(true);
  // A different tool is set first, so the check for wkWaehlen below shows that the command itself
  // changed it.
  ed->Werkzeug = wkRechteck;
  ed->mmDrehen->trigger();
  auto *overlay = qobject_cast<shapes::TqxDrehung *>(ed->Drehung.data());
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->Target(), a);
  EXPECT_EQ(ed->Werkzeug, wkWaehlen);
  ed->mmDrehen->trigger(); // one overlay at a time
  EXPECT_EQ(ed->Drehung.data(), overlay);
  QPointer<QWidget> guard(overlay);
  ASSERT_TRUE(overlay->OnMouseDown);
  // Calls the overlay's handler directly, as a click on the overlay would.
  overlay->OnMouseDown(overlay, platform::mbLeft, {}, 5, 5);
  // A widget removed from within its own handler is deleted later by the event loop. No loop runs
  // here, so the pending deletions are delivered by hand before the guard is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(ed->Drehung, nullptr);
}

TEST_F(BefehleTest, LinkCommandWaitsForTheTarget) {
  TqxRect *a = rect(60, 60);
  TqxRect *b = rect(160, 60);
  a->SetSelected(true);
  ed->mmVerknuepfen->trigger();
  // The link is made in two stages: the command remembers a as the source, deselects it and sets
  // the link tool, and the next click on an element supplies the target.
  EXPECT_EQ(ed->Blatt->VerknuepfungQuelle.data(), a);
  EXPECT_FALSE(a->Selected);
  EXPECT_EQ(ed->Werkzeug, wkVerknuepfen);
  ASSERT_EQ(hints.size(), 1u);
  // rfind with position 0 matches at the start of the text only, so this is a prefix check.
  EXPECT_EQ(hints[0].rfind("Klicken Sie jetzt mit der Maus auf das Element", 0), 0u);
  // The clicked element b becomes the target, and the link itself is stored in the source a.
  ed->ShapeMouseDown(b, platform::mbLeft, {}, 1, 1);
  EXPECT_EQ(a->VerknuepftMit.data(), b);
}

TEST_F(BefehleTest, ShortcutsIntoThePropertyBar) {
  // Starts on another page so that the jump to page 0 can be seen.
  ed->PageControl1->setCurrentIndex(2);
  ed->mmPosition->trigger();
  EXPECT_EQ(ed->PageControl1->currentIndex(), 0);
  // The commands must also return normally when the input field is disabled and cannot take the
  // focus. The next three triggers have no expectation of their own.
  ed->eLinks->setEnabled(false);
  ed->mmPosition->trigger();
  ed->mmGroesse->trigger();
  ed->mmTextformatieren->trigger();
  ed->EigenschaftenClick();
  EXPECT_EQ(ed->PageControl1->currentWidget(), ed->taberweitert);
}

TEST_F(BefehleTest, TheTemplateHintHidesWithItsButton) {
  ed->panelVorlageHinweis->show();
  ASSERT_NE(ed->btnVorlageHinweis, nullptr);
  EXPECT_EQ(ed->btnVorlageHinweis->text(), QStringLiteral("Meldung verstecken"));
  // isHidden() reads the panel's own flag, so the check holds even when the window around it is
  // not on the screen.
  ed->btnVorlageHinweis->click();
  EXPECT_TRUE(ed->panelVorlageHinweis->isHidden());
}

TEST_F(BefehleTest, AutomaticPreviewFollowsTheQsoSelectionAndTheSheet) {
  std::vector<TBefehl> befehle;
  // Replaces the dispatcher from SetUp by a recorder. The button's command is merely logged, and
  // the lines for the list come from the hook below.
  befehlHooks().executeBefehl = [&](TBefehl b) { befehle.push_back(b); };
  editorHooks().QsoZeilen = [] {
    return std::vector<std::string>{"DL1ABC 20m [00000001]", "DL2XYZ 40m [00000002]"};
  };
  ed->btnqsoauswahl->click();
  EXPECT_EQ(befehle, (std::vector<TBefehl>{bfQSOAuswahl}));
  ASSERT_EQ(ed->comboqso->count(), 2);
  EXPECT_EQ(ed->comboqso->currentIndex(), 0);
  editorHooks().QsoZeilen = [] { return std::vector<std::string>{}; };
  // The list is filled anew on every click, so the two earlier lines are gone and a single entry
  // stands for the empty selection.
  ed->btnqsoauswahl->click();
  ASSERT_EQ(ed->comboqso->count(), 1);
  EXPECT_EQ(ed->comboqso->itemText(0), QStringLiteral("kein QSO in der Auswahlliste"));

  EXPECT_TRUE(ed->LabelUntergrund->isHidden());
  ed->btnautovorschau->click();
  EXPECT_FALSE(ed->LabelUntergrund->isHidden());
  EXPECT_TRUE(ed->btnautovorschau->isChecked());
  ed->btnautovorschau->click();
  EXPECT_TRUE(ed->LabelUntergrund->isHidden());

  // The sheet resized: the preview is rebuilt within a third of it, at its top right corner.
  ed->show();
  // Lets the window finish its first layout before the hook below starts to record sizes.
  QApplication::processEvents();
  int maxB = 0, maxH = 0;
  shapes::labelHooks().BuildLabelVorschau = [&](const std::string &, const std::string &, uint8_t,
                                                QWidget *panel, QWidget *container, double, double,
                                                int32_t b, int32_t h) {
    EXPECT_EQ(panel, static_cast<QWidget *>(ed->LabelblattVorschau));
    maxB = b;
    maxH = h;
    container->resize(b, h);
  };
  ed->Blatt->resize(600, 450);
  EXPECT_EQ(maxB, 200);
  EXPECT_EQ(maxH, 150);
  EXPECT_EQ(ed->LabelUntergrund->geometry(),
            QRect(ed->Blatt->x() + 600 - 200, ed->Blatt->y(), 200, 150));
}

// A symbol of two rectangles, as the library places it.
class SymbolBefehleTest : public BefehleTest {
protected:
  // Members and symbol refer to each other: the symbol lists its members, and each member is
  // locked and names its owner. Both directions are set before CalcPixels.
  TQxSymbol *symbol() {
    auto *s = new TQxSymbol(ed->Blatt);
    for (TqxRect *m : {rect(60, 60), rect(140, 100)}) {
      m->Locked = true;
      m->OwnerSymbol = s;
      s->Members << m;
    }
    s->CalcPixels();
    // The rectangles were created after the symbol and therefore lie above it until this call.
    s->raise();
    return s;
  }
};

TEST_F(SymbolBefehleTest, DissolvingLeavesTheMembersSelectableSingly) {
  // Another element answers no members and stays.
  TqxRect *r = rect(300, 200);
  r->SetSelected(true);
  ed->mmSymbolAufloesen->trigger();
  EXPECT_EQ(sichtbar().size(), 1u);

  TQxSymbol *s = symbol();
  // Fetched before the command, because the symbol that holds the list is freed by it.
  const QList<shapes::TQxShape *> mitglieder = s->GruppenMitglieder();
  QPointer<QWidget> guard(s);
  s->SetSelected(true);
  const int schritt = ed->UndoSchritt;
  ed->mmSymbolAufloesen->trigger();
  EXPECT_TRUE(guard.isNull());
  // Dissolving records no undo step, unlike deleting or duplicating.
  EXPECT_EQ(ed->UndoSchritt, schritt);
  for (shapes::TQxShape *m : mitglieder) {
    EXPECT_FALSE(m->Locked);
    EXPECT_EQ(m->OwnerSymbol, nullptr);
    m->SetSelected(true);
    EXPECT_TRUE(m->Selected);
  }
  // The first rectangle and the two former members; the symbol no longer counts.
  EXPECT_EQ(sichtbar().size(), 3u);
}

TEST_F(SymbolBefehleTest, SymbolsAreCopiedWithTheirMembersAlsoInsideAFrame) {
  TQxSymbol *s = symbol();
  s->SetSelected(true);
  ed->mmKopieren->trigger();
  auto *ablage = qobject_cast<TQxSymbol *>(ed->Ablage);
  ASSERT_NE(ablage, nullptr);
  // The clipboard symbol has members of its own. They are disabled like other clipboard content,
  // which keeps them out of a save.
  EXPECT_EQ(ablage->GruppenMitglieder().size(), 2u);
  for (shapes::TQxShape *m : ablage->GruppenMitglieder())
    EXPECT_FALSE(m->isEnabled());
  ed->mmEinfgen->trigger();
  auto *kopie = dynamic_cast<TQxSymbol *>(FindSelectedElement(ed->Blatt));
  ASSERT_NE(kopie, nullptr);
  // Rules out that the source is still the selected element, since the comparison of positions
  // below needs two different symbols.
  ASSERT_NE(kopie, s);
  ASSERT_EQ(kopie->GruppenMitglieder().size(), 2u);
  EXPECT_EQ(kopie->GruppenMitglieder()[0]->pos(),
            s->GruppenMitglieder()[0]->pos() + QPoint(10, 10));
  EXPECT_TRUE(kopie->GruppenMitglieder()[0]->isEnabled());

  // A frame around both symbols duplicates each with its members.
  ed->FreeDrehungUndMarkierung();
  SelectAlleElemente();
  ASSERT_NE(mark(), nullptr);
  // The frame takes the two symbols as its members and not their four rectangles, so nothing is
  // copied twice.
  EXPECT_EQ(mark()->Members().size(), 2u);
  ed->mmDuplizieren->trigger();
  int symbole = 0, glieder = 0;
  for (QWidget *c : platform::Controls(ed->Blatt)) {
    // The clipboard symbol from the copy above is still on the sheet; the enabled check keeps it
    // out of the count.
    if (auto *y = qobject_cast<TQxSymbol *>(c); y && y->isEnabled()) {
      ++symbole;
      glieder += static_cast<int>(y->GruppenMitglieder().size());
    }
  }
  EXPECT_EQ(symbole, 4);
  // Two symbols were doubled to four, with two members each.
  EXPECT_EQ(glieder, 8);
}

// The window with a multiple selection of a rectangle, a circle and a text, for a person to
// look at: the frame shows only through its grips and frame lines.
TEST_F(BefehleTest, ScreenshotOfAMultipleSelection) {
  ed->resize(1000, 700);
  ed->show();
  QApplication::processEvents();
  shapes::TQxBlatt *b = ed->Blatt;
  // Converts sheet millimetres to pixels for the constructors; h is true for the horizontal axis
  // and false for the vertical one.
  const auto px = [&](double mm, bool h) { return b->Konvmm2Pix(mm, h, true, false); };
  auto *r = new TqxRect(b, px(10, true), px(10, false));
  r->SetBoundsMM(10, 10, 60, 40);
  r->SetPenWidthMM(0.5);
  auto *k = new shapekinds::TqxCircle(b, px(70, true), px(20, false));
  k->SetBoundsMM(70, 20, 100, 50);
  k->SetBrushColor(0x0000C0FF);
  k->SetBrushStyle(platform::bsSolid);
  auto *t = new shapes::TQxLabel(b, px(20, true), px(60, false));
  t->SetText("DL0QV");
  t->SetFontSize(6);
  t->FitBoxToText();
  for (shapes::TQxShape *s :
       {static_cast<shapes::TQxShape *>(r), static_cast<shapes::TQxShape *>(k),
        static_cast<shapes::TQxShape *>(t)})
    s->Loading = false;
  ed->mmAllesWaehlen->trigger();
  ASSERT_NE(mark(), nullptr);
  EXPECT_EQ(mark()->Members().size(), 3u);
  // The grips must be laid out and painted before the window is grabbed.
  QApplication::processEvents();
  const QImage bild = ed->grab().toImage();
  ASSERT_TRUE(
      bild.save(QString::fromStdString(quivel::test::testOutputDir() + "/mehrfachauswahl.png")));
  // The grips around the members' box: grip 1 white inside a blue outline, the frame line
  // above joining the corner grips' centres; the frame itself draws nothing.
  const QRect f = mark()->geometry();
  const QColor blau = platform::toQColor(0x02FF6600);
  QRect ecke1, linieOben;
  // The grips are owned by the frame but are siblings of the elements on the sheet, so they are
  // found through its components. Number 1 is the top left corner and number 11 the upper frame
  // line.
  for (QObject *c : platform::Components(mark()))
    if (auto *e = qobject_cast<shapes::TQxEcke *>(c)) {
      EXPECT_TRUE(e->isVisible()) << e->Nr();
      if (e->Nr() == 1)
        ecke1 = e->geometry();
      if (e->Nr() == 11)
        linieOben = e->geometry();
    }
  EXPECT_NEAR(ecke1.left(), f.left() - 10, 1);
  EXPECT_NEAR(ecke1.top(), f.top() - 10, 1);
  // The grips are placed in sheet coordinates and the image shows the whole window, hence mapTo.
  // Reading image pixels this way needs a device pixel ratio of 1.
  EXPECT_EQ(bild.pixelColor(b->mapTo(ed, ecke1.topLeft())), blau);
  EXPECT_EQ(bild.pixelColor(b->mapTo(ed, ecke1.center())), QColor(Qt::white));
  EXPECT_EQ(linieOben.top(), ecke1.center().y());
  // 20 pixels from the line's left end is clear of the corner grip, so the colour read is that of
  // the line itself.
  EXPECT_EQ(bild.pixelColor(b->mapTo(ed, QPoint(linieOben.left() + 20, linieOben.top()))), blau);
  EXPECT_NE(bild.pixelColor(b->mapTo(ed, QPoint(f.center().x(), f.top()))), blau);
  // The cross in the middle of the frame.
  const QPoint mitte = b->mapTo(
      ed, QPoint(f.left() + shapes::GripHalf(f.width()), f.top() + shapes::GripHalf(f.height())));
  EXPECT_EQ(bild.pixelColor(mitte), blau);
}

} // namespace
} // namespace quivel::editor
