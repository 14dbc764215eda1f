// The mask editor of the CD edition: the label area takes the CD kind and the hole of the
// label's sheet format, a card label leaves them as they were, and the window hides what a
// CD label has no use for.

#include "cdedition/cdeditor.h"
#include "controls/edition.h"
#include "editor/editor_fixture.h"
#include "support/captions.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QRegion>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace quivel::cdedition {
namespace {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;

// Each test starts with the edition switch on and both CD hooks installed, then writes its format
// and label records before makeEditor builds the window that reads them.
class CDEditorTest : public editor::test::EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    controls::SetCDEdition(true);
    // The hooks must be in place before makeEditor. They alone bring in the CD outline and window
    // layout: with both cleared and the switch still on, the editor comes up as the ordinary one.
    editor::editorHooks().CDUmriss = CDUmrissVonFormat;
    editor::editorHooks().CDFensterAufbau = CDEditorAufbau;
  }
  void TearDown() override {
    // The base fixture is taken down first, so its teardown still runs with the edition switch on.
    EditorTest::TearDown();
    controls::SetCDEdition(false);
  }
  // A CD sheet format of the kind with its hole (cm).
  void addCDFormat(bool eigene, const char *name, uint8_t art, double w, double h, double idm) {
    // Own formats and supplied ones lie in two files with the same record type, so only the file
    // and the mark differ. A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(eigene ? lb::OpenKEVA1EE1() : lb::OpenKEVA1001());
    lb::DateiEintrag &e = eigene ? lb::Dateien.KEVA1EE1 : lb::Dateien.KEVA1001;
    // Clears the shared record buffer, so that fields not set below hold nothing from an earlier
    // record.
    e.F->ClearRecord();
    auto *r = e.rec<lb::TEtikettenformatRec>();
    // Mark and name together form the sheet key. A label finds this format only when its key()
    // call uses the same pair.
    r->Marke = eigene ? "Eigene" : "CD";
    r->Name = name;
    r->Breite = w;
    r->Hoehe = h;
    r->AnzSpalte = 2;
    r->AnzZeile = 1;
    r->BlattFormat = art;
    r->Innendurchmesser = idm;
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    eigene ? lb::CloseKEVA1EE1() : lb::CloseKEVA1001();
  }
};

TEST_F(CDEditorTest, KindsGiveCDArtShapeAndHole) {
  struct Fall {
    const char *name;
    uint8_t art;
    bool eigene;
    double w, h;
    uint8_t cdArt;
    platform::TShapeType form;
  };
  // The stored kind counts from 0 and CDArt from 1, which leaves CDArt 0 for a label area without
  // a CD outline. The rows alternate between the two format files, so both are read.
  const Fall faelle[] = {
      {"Standard", 0, false, 11.7, 11.7, 1, platform::stCircle},
      {"Mini", 1, true, 8, 8, 2, platform::stCircle},
      {"Rechteck", 2, false, 8.5, 6, 3, platform::stRoundRect},
      {"Halbrund", 3, true, 8.5, 5.5, 4, platform::stRoundRect},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.name);
    addCDFormat(f.eigene, f.name, f.art, f.w, f.h, 1.5);
    addLabel("CD-Label", f.name, key(f.eigene ? "Eigene" : "CD", f.name), "", 0);
    editor::TMaskenEditorqv4 *ed = makeEditor();
    ASSERT_TRUE(ed->Bereit);
    EXPECT_EQ(ed->LabelBlatt->CDArt, f.cdArt);
    // Records hold centimetres and the label area millimetres: the 1.5 stored above becomes 15, as
    // a width of 11.7 becomes 117.
    EXPECT_DOUBLE_EQ(ed->LabelBlatt->CDInnendurchmesser, 15);
    EXPECT_EQ(ed->LabelBlatt->Shape(), f.form);
    EXPECT_DOUBLE_EQ(ed->LabelBlatt->WidthMM, f.w * 10);
    if (f.art == 3) {
      ed->resize(900, 700);
      ed->show();
      QApplication::processEvents();
      EXPECT_EQ(quivel::test::CaptionFaults(ed), std::vector<std::string>{});
      EXPECT_TRUE(ed->grab().toImage().save(
          QString::fromStdString(quivel::test::testOutputDir() + "/cd_editor_halbrund.png")));
    }
    // Ends this pass's editor before the next pass adds its records and makes another; ed must not
    // be used after this.
    editor.reset();
  }
}

TEST_F(CDEditorTest, CardLabelKeepsThePreviousKindAndHole) {
  addCDFormat(false, "Mini", 1, 8, 8, 1.5);
  addCard(false, "QSL", "Karte", 14, 9);
  addLabel("CD-Label", "Karte", "", key("QSL", "Karte"), 0);
  addLabel("CD-Label", "Mini", key("CD", "Mini"), "", 0);
  editor::TMaskenEditorqv4 *ed = makeEditor();
  ASSERT_TRUE(ed->Bereit);
  // Proves that the Mini sheet was applied first (kind 1 gives 2). Without it, the values checked
  // after the card is opened could not count as kept.
  ASSERT_EQ(ed->LabelBlatt->CDArt, 2);
  ASSERT_TRUE(selectLabel("CD-Label", "Karte"));
  ed->OpenLabel();
  // The width follows the card (14 cm), which shows that the card label really was opened while
  // kind and hole stayed.
  EXPECT_DOUBLE_EQ(ed->LabelBlatt->WidthMM, 140);
  EXPECT_EQ(ed->LabelBlatt->CDArt, 2);
  EXPECT_DOUBLE_EQ(ed->LabelBlatt->CDInnendurchmesser, 15);
  // A sheet label opened afterwards sets them anew.
  addCDFormat(false, "Rechteck", 2, 8.5, 6, 2.2);
  addLabel("CD-Label", "Rechteck", key("CD", "Rechteck"), "", 0);
  // No selectLabel is needed here, as OpenLabel takes the record just added.
  ed->OpenLabel();
  EXPECT_EQ(ed->LabelBlatt->CDArt, 3);
  EXPECT_DOUBLE_EQ(ed->LabelBlatt->CDInnendurchmesser, 22);
  EXPECT_EQ(ed->LabelBlatt->Shape(), platform::stRoundRect);
}

TEST_F(CDEditorTest, WhatCDLabelsDoNotUseIsHidden) {
  addCDFormat(false, "Standard", 0, 11.7, 11.7, 1.5);
  addLabel("CD-Label", "Standard", key("CD", "Standard"), "", 0);
  editor::TMaskenEditorqv4 *ed = makeEditor();
  ASSERT_TRUE(ed->Bereit);
  ed->show();
  QApplication::processEvents();
  EXPECT_FALSE(ed->PageControl1->isTabVisible(ed->PageControl1->indexOf(ed->tabOptionen)));
  // isHidden tests the widget's own state, whereas isVisible would also be false for a widget
  // whose parent is not showing.
  for (QWidget *w : std::initializer_list<QWidget *>{ed->btnautovorschau, ed->comboqso,
                                                     ed->btnqsoauswahl, ed->PlatzhToolB})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  for (QAction *a : {ed->mmInfo, ed->mmLogbuchZuordnen, ed->mmVorlageeinfuegen})
    EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
  EXPECT_TRUE(ed->KeyPreview);
  // What stays: the first tabs and the other tools.
  EXPECT_TRUE(ed->PageControl1->isTabVisible(0));
  // Nothing of the hidden tab is drawn: no dark pixel outside the visible tabs.
  QTabBar *tabs = ed->PageControl1->tabBar();
  const QImage bild = tabs->grab().toImage();
  QRegion sichtbar;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->isTabVisible(i))
      sichtbar += tabs->tabRect(i);
  // Counts pixels with a lightness below 80 (of 255) outside the joined rectangles of the visible
  // tabs, so leftover dark caption text would be found.
  int fremd = 0;
  for (int y = 0; y < bild.height(); ++y)
    for (int x = 0; x < bild.width(); ++x)
      if (!sichtbar.contains(QPoint(x, y)) && bild.pixelColor(x, y).lightness() < 80)
        ++fremd;
  EXPECT_EQ(fremd, 0);
  EXPECT_FALSE(ed->texttoolb->isHidden());
}

TEST_F(CDEditorTest, OrdinaryEditorShowsEverything) {
  editor::editorHooks().CDFensterAufbau = nullptr;
  editor::editorHooks().CDUmriss = nullptr;
  addCDFormat(false, "Standard", 0, 11.7, 11.7, 1.5);
  addLabel("G", "Standard", key("CD", "Standard"), "", 0);
  editor::TMaskenEditorqv4 *ed = makeEditor();
  ASSERT_TRUE(ed->Bereit);
  EXPECT_EQ(ed->LabelBlatt->CDArt, 0);
  // The same sheet gives a circle when the outline hook is set.
  EXPECT_EQ(ed->LabelBlatt->Shape(), platform::stRoundRect);
  EXPECT_TRUE(ed->PageControl1->isTabVisible(ed->PageControl1->indexOf(ed->tabOptionen)));
  EXPECT_FALSE(ed->PlatzhToolB->isHidden());
  EXPECT_FALSE(ed->KeyPreview);
}

} // namespace
} // namespace quivel::cdedition
