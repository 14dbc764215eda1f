// The QSO selection window over a small delimited logbook: the counts, a copy and a remove by
// the buttons, the marks on the rows, "rechts leeren", sorting by a column that has no key yet,
// and the placement, keys and widths kept with the label. Renders the window with marked rows.

#include "controls/browgrid.h"
#include "controls/lookhelpers.h"
#include "controls/mainwindowparts.h"
#include "controls/qxbuttons.h"
#include "logbook/activelogbook.h"
#include "logbook/conditions.h"
#include "logbook/logbook_fixture.h"
#include "platform/gui/colors.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/keys.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_file.h"
#include "shell/auswahlqso.h"
#include "support/captions.h"
#include "support/shell_env.h"
#include "support/temp_dir.h"
#include "text/texthelpers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace quivel::shell {
namespace {

namespace lb = quivel::logbook;
namespace rs = quivel::recordstore;
// The logbook fixture in the shell's test environment, which takes the shell's hooks back.
using LogbookTest = lb::testing::LogbookFixture<quivel::test::ShellEnv>;

// Gives each test a fresh log list of 30 QSOs in four columns and an empty print list. The tests
// create the window themselves, because its construction and its destruction are part of what they
// check.
class AuswahlQsoWindowTest : public LogbookTest {
protected:
  void SetUp() override {
    LogbookTest::SetUp();
    def().Art = lb::laTextGetrennt;
    def().Trennzeichen = ';';
    column(1, "QSO_DATE", 10);
    column(2, "CALL", 10);
    column(3, "MODE", 4);
    column(4, "BAND", 5);
    // The date is taken from column 1 and the call from column 2.
    def().FeldKarte2[5] = 1;
    def().FeldKarte1[0] = 2;
    // Every question is answered with yes and its text is kept, so a test can run through without
    // a dialog and still check what was asked.
    auswahlQsoHooks().askJaNein = [this](const std::string &, const std::string &text, bool) {
      questions.push_back(text);
      return true;
    };
    auswahlQsoHooks().processEvents = [] {};
    // No QSO counts as printed, so the warning about an existing label stays out of these tests.
    auswahlQsoHooks().isQSOGedruckt = [] { return false; };
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
    const char *modes[] = {"CW", "SSB", "FT8"};
    // Row 0 is 10.03.2024, QQ0XA, CW and row 1 is 11.03.2024, QQ1XB, SSB. The modes repeat every
    // three rows, which makes ten QSOs of each; the last character differs in every row, so no two
    // calls are equal.
    for (int i = 0; i < 30; ++i)
      addRow(lb::lsLogbuch,
             line(std::to_string(10 + i % 18) + ".03.2024;QQ" + std::to_string(i % 9) + "X" +
                  char('A' + i) + ";" + modes[i % 3] + ";20m"));
    lb::CloseLogbuch(2, lb::lsLogbuch);
  }

  int32_t auswahlAnzahl() { return int32_t{def().AuswahlAnzahl}; }

  // The question texts in the order asked; back() is the latest one.
  std::vector<std::string> questions;
};

// The print list's count goes 0, 1, 4, 3, 0: one copy of the current row, one of three marked
// rows, one removal, then emptying. The marked rows lie below the first copied QSO, so none of
// them is dropped as already present.
TEST_F(AuswahlQsoWindowTest, CopyMarksRemoveAndEmptyThroughTheButtons) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  EXPECT_EQ(Tauswahlqso::Instance(), &w);
  EXPECT_EQ(w.lLogbucheintraegejq4->text(), "Anzahl QSO: 30");
  w.resize(1000, 600);
  w.btnLinksRechts->click();
  EXPECT_EQ(auswahlAnzahl(), 1);
  EXPECT_EQ(w.lauswahleintraegejq4->text(), QString::fromUtf8("Anzahl QSO (ausgewählt): 1"));
  // Marks: toggled by the grid's mark handler; the next copy takes the marked ones.
  for (int i = 0; i < 3; ++i) {
    w.BrowLinks->LineDown();
    // Mode 1 toggles the mark of the row the list stands on; moving down first makes each pass
    // mark a new QSO instead of clearing the last mark.
    w.BrowLinks->OnAddSelectRow(1);
  }
  EXPECT_EQ(w.lauf.MarkCount(), 3);
  EXPECT_EQ(w.lmarkiertlinks->text(), "markiert: 3");
  w.btnLinksRechts->click();
  EXPECT_EQ(auswahlAnzahl(), 4);
  // Copying marked rows uses the marks up; otherwise the next click would take the same three
  // again.
  EXPECT_EQ(w.lauf.MarkCount(), 0);
  w.btnTrashlr->click();
  EXPECT_EQ(auswahlAnzahl(), 3);
  w.btnZuruecksetzenjq4->click();
  EXPECT_EQ(auswahlAnzahl(), 0);
  EXPECT_EQ(questions.back(), kFrageAlleLoeschen);
}

// A logbook of 1,000 QSOs whose print list holds two already: "alle auswählen", ">" and
// "Selektierte Datensätze übernehmen? Ja" give each QSO once; a condition run that takes
// every QSO afterwards adds none.
TEST_F(AuswahlQsoWindowTest, QsosAlreadyInThePrintListAreNotCopiedAgain) {
  ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
  // The 30 rows of SetUp and these 970 make 1,000.
  for (int i = 30; i < 1000; ++i)
    addRow(lb::lsLogbuch, line("01.04.2024;QR" + std::to_string(1000 + i) + ";CW;40m"));
  def().LogbuchAnzahl = 1000;
  lb::CloseLogbuch(2, lb::lsLogbuch);
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  EXPECT_EQ(w.lLogbucheintraegejq4->text(), "Anzahl QSO: 1000");
  // Two clicks must give two different QSOs, so the button moves the log list on by a row after
  // copying. A drop with the mouse does not.
  w.btnLinksRechts->click();
  w.btnLinksRechts->click();
  ASSERT_EQ(auswahlAnzahl(), 2);
  w.btnCheckallejq4links->click();
  EXPECT_EQ(w.lauf.MarkCount(), 1000);
  // All 1,000 rows are marked but two are already in the print list, so this copy may add only
  // 998.
  w.btnLinksRechts->click();
  EXPECT_EQ(questions.back(), kFrageMarkierte);
  EXPECT_EQ(auswahlAnzahl(), 1000);
  EXPECT_EQ(w.lauswahleintraegejq4->text(), QString::fromUtf8("Anzahl QSO (ausgewählt): 1000"));
  // Stands in for the condition dialog: 1 starts the run, and with no conditions set every QSO
  // passes.
  w.zeigeBedingungen = [](Tauswahlqso &) { return 1; };
  w.btnCheckjq4->click();
  EXPECT_EQ(auswahlAnzahl(), 1000);
  // Each log-list QSO stands once in the print list.
  rs::TIFDFile *a = lb::GetLogbuchFile(2, lb::lsAuswahl);
  ASSERT_NE(a, nullptr);
  std::set<int32_t> quellen;
  int n = 0;
  // The walk ends when NextRecord sets an error class at the end of the file; n then holds the
  // number of records visited.
  for (a->FirstRecord(1); rs::IfdErrorClass == 0; a->NextRecord(1), ++n) {
    int32_t q = 0;
    // The four bytes from offset 12 tell which log-list QSO a print-list record came from. memcpy
    // is used because the offset need not be aligned for an int32_t in memory. As many different
    // values as records means that no QSO was copied twice.
    std::memcpy(&q, static_cast<const uint8_t *>(a->RecordBuffer()) + 12, 4);
    quellen.insert(q);
  }
  EXPECT_EQ(n, 1000);
  EXPECT_EQ(quellen.size(), 1000u);
}

// The replaced dialog function runs in the middle of the button's click handler, so its checks see
// the window as it looks during a run, and the ones after the click see it at rest again.
TEST_F(AuswahlQsoWindowTest, TheRunButtonRunsTheConditionsOfTheDialog) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  EXPECT_FALSE(w.lLogcheckjq3->isVisibleTo(&w));
  w.zeigeBedingungen = [](Tauswahlqso &owner) {
    EXPECT_TRUE(owner.lauf.running);
    // The run's date line is seen in the newer look, in place of the entry count.
    EXPECT_TRUE(owner.lLogcheckjq3->isVisibleTo(&owner));
    EXPECT_FALSE(owner.lLogbucheintraegejq4->isVisibleTo(&owner));
    lb::TBedingungRec r{};
    r.Op = lb::boGleich;
    // Condition fields count from 0 (date 0, call 1, mode 2), while the label's columns count from
    // 1.
    r.Feld = 2; // MODE
    r.Wert = "CW";
    owner.lauf.nurListe = {r};
    return 1;
  };
  w.btnCheckjq4->click();
  // Rows 0, 3, 6 up to 27 are CW, ten out of 30.
  EXPECT_EQ(auswahlAnzahl(), 10);
  EXPECT_FALSE(w.lauf.running);
  EXPECT_FALSE(w.lLogcheckjq3->isVisibleTo(&w));
  EXPECT_TRUE(w.lLogbucheintraegejq4->isVisibleTo(&w));
  EXPECT_EQ(w.btnCheckjq4->Caption(), "QSO-\nAuswahl");
}

// The first request for a sort column adds a key to the logbook and the second one must find it.
// The sort list counts from 0, so entry 2 is column 3.
TEST_F(AuswahlQsoWindowTest, SortingByAColumnWithoutKeyAddsOneAndReusesIt) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  const int32_t before = def().LogbuchSchluesselAnzahl;
  controls::IFDKeyStr lo, hi;
  const int key = w.BrowLinks->OnSortList2Key(2, lo, hi); // MODE
  // Key 1 is there from the start and has no slot, so key 2 is described in slot 0, key 3 in slot
  // 1 and so on. The slot holds the column number, here 3.
  EXPECT_EQ(def().SchluesselLogbuch[key - 2], 3);
  EXPECT_EQ(int32_t{def().LogbuchSchluesselAnzahl}, before + 1);
  // The list must work on the file object that the logbook hands out now that the key is added,
  // not on an earlier one.
  EXPECT_EQ(w.BrowLinks->DataFile(), lb::GetLogbuchFile(2, lb::lsLogbuch));
  EXPECT_EQ(w.BrowLinks->OnSortList2Key(2, lo, hi), key);
  EXPECT_EQ(int32_t{def().LogbuchSchluesselAnzahl}, before + 1);
}

// The inner block matters: the window writes its state to the label when it is destroyed, so the
// label can be checked only after the closing brace. The second window then has to read the same
// values back.
TEST_F(AuswahlQsoWindowTest, ClosingStoresPlacementKeysAndWidths) {
  {
    Tauswahlqso w;
    ASSERT_TRUE(w.Bereit());
    w.setGeometry(40, 50, 900, 500);
    w.BrowLinks->grid->setColWidth(1, 77);
  }
  EXPECT_EQ(int{def().AuswWidth}, 900);
  EXPECT_EQ(int{def().AuswHeight}, 500);
  // Column 0 of the log list is the mark column and its width is not stored, so grid column 1 goes
  // to index 0.
  EXPECT_EQ(int{def().BreitenLinks[0]}, 77);
  EXPECT_EQ(int{def().SortLinks}, 1);
  Tauswahlqso again;
  ASSERT_TRUE(again.Bereit());
  EXPECT_EQ(again.width(), 900);
  EXPECT_EQ(again.height(), 500);
  EXPECT_EQ(again.BrowLinks->grid->ColWidth(1), 77);
}

TEST_F(AuswahlQsoWindowTest, RendersWithMarkedRows) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  w.resize(1000, 560);
  w.show();
  w.btnLinksRechts->click();
  w.btnLinksRechts->click();
  // Marks every other row: passes 0, 2 and 4 set a mark, the odd ones only move on.
  for (int i = 0; i < 6; ++i) {
    if (i % 2 == 0)
      w.BrowLinks->OnAddSelectRow(1);
    w.BrowLinks->LineDown();
  }
  EXPECT_EQ(w.lauf.MarkCount(), 3);
  w.BrowLinks->Repaint(true);
  const QImage img = w.grab().toImage();
  ASSERT_FALSE(img.isNull());
  img.save(QString::fromStdString(quivel::test::testOutputDir() + "/auswahlqso.png"));
  // Marking alone copies nothing, so the count is still that of the two clicks.
  EXPECT_EQ(auswahlAnzahl(), 2);
}

// Whatever record the logbook file was left on (here the ninth), the window opens on the
// list's first record, and every column holds its title and its values in view whole.
TEST_F(AuswahlQsoWindowTest, OpensAtTheTopWithColumnsAsWideAsTheirValues) {
  // The file stays open from here to the end of the test, so that the window finds it already open
  // and standing on a record other than the first.
  ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsLogbuch));
  rs::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsLogbuch);
  ASSERT_NE(f, nullptr);
  f->FirstRecord(1);
  // The first record and eight steps on make the ninth.
  for (int i = 1; i < 9; ++i)
    f->NextRecord(1);
  ASSERT_EQ(rs::IfdErrorClass, 0);
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  w.resize(1000, 560);
  w.show();
  QApplication::processEvents();
  rs::TIFDFile *log = w.BrowLinks->DataFile();
  ASSERT_NE(log, nullptr);
  // First means first in the order of the key the list is sorted by, so the expected reference is
  // looked up through that key.
  log->FirstRecord(w.BrowLinks->GetKeyNr());
  const int32_t erster = log->CurrentRef();
  EXPECT_EQ(w.BrowLinks->GetCurrentRef(), erster);
  controls::TBrowGrid &g = *w.BrowLinks->grid;
  const QFontMetrics fm(g.font());
  int spalten = 0;
  // Starts behind the fixed mark column but at row 0, so the titles are measured along with the
  // values.
  for (int c = g.FixedCols(); c < g.ColCount(); ++c) {
    for (int r = 0; r < g.RowCount(); ++r) {
      // Control characters and padding blanks are removed before measuring; a value padded to its
      // field length would ask for more width than its visible text.
      const QString text = platform::toQString(text::TrimControls(g.Cell(c, r))).trimmed();
      EXPECT_LE(fm.horizontalAdvance(text), g.ColWidth(c)) << text.toStdString();
    }
    ++spalten;
  }
  // Without this the width checks would also pass if the loops had found no columns.
  EXPECT_GE(spalten, 4);
  EXPECT_EQ(quivel::test::CaptionFaults(&w), std::vector<std::string>{});
  w.grab().save(QString::fromStdString(quivel::test::testOutputDir() + "/auswahlqso_start.png"));
  lb::CloseLogbuch(2, lb::lsLogbuch);
}

// Only the log list's grid is accepted as a source. A drop from the print list on itself must
// change nothing, even when the drop handler is called without the drag-over check before it.
TEST_F(AuswahlQsoWindowTest, DragsGoFromLeftToRightOnly) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  w.resize(1000, 600);
  EXPECT_TRUE(w.BrowRechtsDragOver(w.BrowLinks->grid));
  EXPECT_FALSE(w.BrowRechtsDragOver(w.BrowRechts->grid));
  EXPECT_FALSE(w.BrowRechtsDragOver(w.btnLinksRechts));
  w.BrowRechtsDragDrop(w.BrowRechts->grid);
  EXPECT_EQ(auswahlAnzahl(), 0);
  // A drop copies the current QSO and leaves the log list on its row.
  const int32_t ref = w.BrowLinks->GetCurrentRef();
  w.BrowRechtsDragDrop(w.BrowLinks->grid);
  EXPECT_EQ(auswahlAnzahl(), 1);
  EXPECT_EQ(w.BrowLinks->GetCurrentRef(), ref);
}

// The list entered decides which button works: copying needs the log list, removing needs the
// print list. Each layout has its own pair, and only the visible pair is switched.
TEST_F(AuswahlQsoWindowTest, EnterSwitchesTheButtonsOfTheCurrentLayout) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  w.BrowRechtsEnter();
  EXPECT_FALSE(w.btnLinksRechts->isEnabled());
  EXPECT_TRUE(w.btnTrashlr->isEnabled());
  w.BrowLinksEnter();
  EXPECT_TRUE(w.btnLinksRechts->isEnabled());
  EXPECT_FALSE(w.btnTrashlr->isEnabled());
  w.btnDreh->click();
  w.BrowRechtsEnter();
  EXPECT_FALSE(w.btnObenUnten->isEnabled());
  EXPECT_TRUE(w.btnTrashou->isEnabled());
  // This button was enabled by BrowLinksEnter above. Had the last BrowRechtsEnter switched both
  // pairs, it would be off now.
  EXPECT_TRUE(w.btnLinksRechts->isEnabled()); // the other layout's buttons stay as they were
}

// Between the lists lies a strip of 60 pixels, so side by side the widths add up to 1000 - 60 =
// 940. Moving one splitter sets one list's width, and the other list takes the rest.
TEST_F(AuswahlQsoWindowTest, SplittersShareTheWidthAndBtnDrehStacksTheLists) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  w.resize(1000, 600);
  w.show();
  // Side by side: two lists and one and a half buttons (40 pixels) fill the width.
  EXPECT_EQ(w.BrowLinks->width(), 470);
  // (1000 - 60) / 2 = 470.
  EXPECT_EQ(w.BrowRechts->width(), 470);
  EXPECT_TRUE(w.BrowSplitterLinks->isVisibleTo(&w));
  w.BrowLinks->resize(300, w.BrowLinks->height());
  w.BrowSplitterLinksMoved();
  EXPECT_EQ(w.BrowLinks->width(), 300);
  // 1000 - 60 - 300 = 640.
  EXPECT_EQ(w.BrowRechts->width(), 640);
  // The button is 40 wide and centred in the strip of 60, so it starts 10 pixels right of the
  // list: 300 + 10.
  EXPECT_EQ(w.btnLinksRechts->x(), 310);
  w.BrowRechts->resize(500, w.BrowRechts->height());
  w.BrowSplitterRechtsMoved();
  // Now the right list is given: 1000 - 60 - 500 = 440, and it starts at 440 + 60 = 500.
  EXPECT_EQ(w.BrowLinks->width(), 440);
  EXPECT_EQ(w.BrowRechts->x(), 500);
  // Stacked: the print list below across the whole width, the other buttons, no splitters.
  w.btnDreh->click();
  // The label stores the stacked layout as 255 and side by side as 0, so a comparison with 1 would
  // fail.
  EXPECT_EQ(int{def().ListenUntereinander}, 255);
  EXPECT_FALSE(w.BrowSplitterLinks->isVisibleTo(&w));
  EXPECT_TRUE(w.btnObenUnten->isVisibleTo(&w));
  EXPECT_FALSE(w.btnLinksRechts->isVisibleTo(&w));
  EXPECT_EQ(w.BrowLinks->width(), 1000);
  EXPECT_EQ(w.BrowRechts->width(), 1000);
  EXPECT_GT(w.BrowRechts->y(), w.BrowLinks->y() + w.BrowLinks->height());
  // The buttons have to fit into the gap between the upper and the lower list.
  EXPECT_LT(w.btnObenUnten->y() + w.btnObenUnten->height(), w.BrowRechts->y());
  // A splitter does nothing while stacked.
  w.BrowSplitterLinksMoved();
  EXPECT_EQ(w.BrowRechts->width(), 1000);
  w.btnDreh->click();
  EXPECT_EQ(int{def().ListenUntereinander}, 0);
  // Turning back brings the width from the last splitter move, not an even split.
  EXPECT_EQ(w.BrowLinks->width(), 440);
}

TEST_F(AuswahlQsoWindowTest, KeysGoToTheListThatHoldsTheFocus) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  w.resize(1000, 600);
  w.show();
  w.activateWindow();
  w.BrowLinks->grid->setFocus();
  QApplication::processEvents();
  // Some platform plugins give a window no focus; the key would then have no list to go to and the
  // test would say nothing about the window.
  if (QApplication::focusWidget() != w.BrowLinks->grid)
    GTEST_SKIP() << "the platform gives no focus";
  const int32_t ref = w.BrowLinks->GetCurrentRef();
  uint16_t key = platform::VK_DOWN;
  EXPECT_TRUE(w.FormKeyDown(key, Qt::NoModifier));
  EXPECT_NE(w.BrowLinks->GetCurrentRef(), ref);
  w.btnOKjq4->setFocus();
  QApplication::processEvents();
  key = platform::VK_DOWN;
  // With the focus on a button neither list takes the key, and the return value reports it as not
  // handled.
  EXPECT_FALSE(w.FormKeyDown(key, Qt::NoModifier));
}

// Row 1 and row 3 are marked and row 2 is not, which puts a marked and an unmarked row next to
// each other for comparison.
TEST_F(AuswahlQsoWindowTest, MarkedRowsArePaintedBlueOnWhite) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  w.resize(1000, 560);
  w.BrowLinks->OnAddSelectRow(1); // row 1 marked and selected
  w.BrowLinks->LineDown();
  w.BrowLinks->LineDown(); // row 3 selected, row 2 unmarked
  w.BrowLinks->OnAddSelectRow(1);
  // Leaves row 3 before painting, so that its colours come from the mark and not from the
  // selection.
  w.BrowLinks->LineDown(); // row 4 selected, row 3 marked
  w.BrowLinks->Repaint(true);
  controls::TBrowGrid &g = *w.BrowLinks->grid;
  ASSERT_EQ(g.Cell(0, 1), "+");
  ASSERT_EQ(g.Cell(0, 3), "+");
  ASSERT_EQ(g.Cell(0, 2), " ");
  QImage img(g.size(), QImage::Format_RGB32);
  // Starting from black, a cell that was never painted cannot pass for a white one.
  img.fill(Qt::black);
  {
    QPainter p(&img);
    // The cells are painted straight into the image, so the window need not be shown.
    g.PaintCells(p);
  }
  auto colour = [](platform::TColor c) { return platform::toQColor(c).rgb(); };
  const QRect mark = g.CellRect(0, 3);
  EXPECT_EQ(img.pixel(mark.center()), colour(controls::ChangeColorPercent(0xFF0000, 60)));
  const QRect plain = g.CellRect(0, 2);
  EXPECT_EQ(img.pixel(plain.center()),
            colour(controls::ChangeColorPercent(platform::clBtnFace, 40)));
  // A data cell of the marked row: white, with blue text in it.
  const QRect data = g.CellRect(1, 3);
  // A pixel in the top right corner gives the background; the text is looked for separately.
  EXPECT_EQ(img.pixel(data.right() - 1, data.top() + 1), qRgb(255, 255, 255));
  // One pixel of pure blue is enough. Smoothed glyph edges are blends and do not match, so the
  // search goes through the whole cell until it hits a full stroke.
  bool blue = false;
  for (int x = data.left(); x <= data.right() && !blue; ++x)
    for (int y = data.top(); y <= data.bottom() && !blue; ++y)
      blue = img.pixel(x, y) == qRgb(0, 0, 255);
  EXPECT_TRUE(blue);
  // An unmarked data cell keeps the grid's own drawing (not white on a light row).
  const QRect other = g.CellRect(1, 2);
  EXPECT_NE(img.pixel(other.right() - 1, other.top() + 3), qRgb(255, 255, 255));
}

// Without a stored place the window is laid over the main window; with one, each stored value
// counts by itself.
TEST_F(AuswahlQsoWindowTest, PlacedOverTheMainWindowUnlessTheLabelKeepsAPlace) {
  controls::MainWindowParts &parts = controls::mainWindowParts();
  parts.hasGeometry = true;
  parts.geometry = controls::MainWindowGeometry{100, 50, 1200, 800, 60, 20, 4};
  {
    Tauswahlqso w;
    ASSERT_TRUE(w.Bereit());
    // T = 20 + 60 + 4; width 1200 - 190; height 800 - T - 20.
    EXPECT_EQ(w.geometry(), QRect(280, 144, 1010, 696));
  }
  // The first window stored its own placement when it closed, so the label is set anew. The zeros
  // for top and width are replaced by the computed 144 and 1010, while left 33 and height 500 are
  // kept.
  def().AuswWidth = 0;
  def().AuswHeight = 500;
  def().AuswTop = 0;
  def().AuswLeft = 33;
  def().AuswMaximiert = 0;
  {
    Tauswahlqso w;
    EXPECT_EQ(w.geometry(), QRect(33, 144, 1010, 500));
  }
  // The main window's parts are shared by the whole program, so they are reset for the tests that
  // run afterwards.
  parts.reset();
}

TEST_F(AuswahlQsoWindowTest, ClosingStoresKeysTopLeftAndListWidthsAndReopeningRestoresThem) {
  // Declared outside the block because the key number is compared after the window that created it
  // is gone.
  uint16_t key = 0;
  {
    Tauswahlqso w;
    ASSERT_TRUE(w.Bereit());
    w.setGeometry(60, 70, 1000, 500);
    controls::IFDKeyStr lo, hi;
    key = static_cast<uint16_t>(w.BrowLinks->OnSortList2Key(1, lo, hi)); // CALL
    // OnSortList2Key only returns the key; SetKeyNr makes the list sort by it, and that is the
    // number stored on closing.
    w.BrowLinks->SetKeyNr(key);
    w.BrowLinks->resize(300, w.BrowLinks->height());
    w.BrowSplitterLinksMoved();
    w.BrowRechts->grid->setColWidth(2, 55);
  }
  EXPECT_EQ(int{def().SortLinks}, key);
  EXPECT_EQ(int{def().SortRechts}, 1);
  EXPECT_EQ(int{def().AuswTop}, 70);
  EXPECT_EQ(int{def().AuswLeft}, 60);
  EXPECT_EQ(int{def().BreiteLinks}, 300);
  // Follows from the splitter move at a width of 1000: 1000 - 60 - 300.
  EXPECT_EQ(int{def().BreiteRechts}, 640);
  EXPECT_EQ(int{def().BreitenRechts[2]}, 55); // the print list has no mark column
  Tauswahlqso again;
  ASSERT_TRUE(again.Bereit());
  EXPECT_EQ(again.geometry(), QRect(60, 70, 1000, 500));
  EXPECT_EQ(again.BrowLinks->GetKeyNr(), key);
  EXPECT_EQ(again.BrowLinks->width(), 300);
  EXPECT_EQ(again.BrowRechts->width(), 640);
  EXPECT_EQ(again.BrowRechts->grid->ColWidth(2), 55);
}

// With all 52 slots in use no key can be added. The answer is then 0, one hint is shown and the
// key count stays as it was.
TEST_F(AuswahlQsoWindowTest, A53rdSortColumnLeavesTheOrderWithAHint) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  // Every key slot taken by another column.
  for (int k = 0; k < 52; ++k)
    def().SchluesselLogbuch[k] = 4;
  const int32_t before = def().LogbuchSchluesselAnzahl;
  std::vector<std::string> shown;
  // Takes the place of the modal dialog, which would otherwise wait for a user, and notes each one
  // that was about to open.
  platform::ScopedModalHook hook([&](QDialog &d) {
    shown.push_back(d.metaObject()->className());
    return 1;
  });
  controls::IFDKeyStr lo, hi;
  EXPECT_EQ(w.BrowLinks->OnSortList2Key(2, lo, hi), 0);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(int32_t{def().LogbuchSchluesselAnzahl}, before);
  for (int k = 0; k < 52; ++k)
    def().SchluesselLogbuch[k] = 0;
}

// Plays a drag by hand with single mouse events and looks only at the print list's count: 1 after
// a release over the print list, and still 1 after a release over the log list.
TEST_F(AuswahlQsoWindowTest, ALeftDragReleasedOverThePrintListCopies) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  w.resize(1000, 600);
  w.show();
  QApplication::processEvents();
  controls::TBrowGrid *g = w.BrowLinks->grid;
  const QPoint from = g->CellRect(2, 3).center();
  const QPoint over = w.BrowRechts->grid->mapToGlobal(w.BrowRechts->grid->rect().center());
  if (QApplication::widgetAt(over) == nullptr)
    GTEST_SKIP() << "the platform finds no widget under a point";
  // All events go to the log list's grid, even those over the print list, because Qt keeps sending
  // mouse events to the widget in which the button was pressed. The local position may therefore
  // lie outside the grid.
  auto send = [g](QEvent::Type type, const QPoint &global, Qt::MouseButton button,
                  Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(g->mapFromGlobal(global)), QPointF(global), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(g, &e);
  };
  send(QEvent::MouseButtonPress, g->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton);
  // A move carries no button of its own, only the ones held down. This first one goes 30 pixels
  // from the press point, far enough to count as a drag and not as a click.
  send(QEvent::MouseMove, g->mapToGlobal(from + QPoint(30, 0)), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseMove, over, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, over, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(auswahlAnzahl(), 1);
  // A release back over the log list copies nothing.
  send(QEvent::MouseButtonPress, g->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, g->mapToGlobal(from + QPoint(0, 40)), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, g->mapToGlobal(from + QPoint(0, 40)), Qt::LeftButton,
       Qt::NoButton);
  EXPECT_EQ(auswahlAnzahl(), 1);
}

// For this kind of logbook no keys are added on demand: entry n of the sort list is key n + 5, so
// entry 0 gives 5 and entry 2 gives 7. No entry (-1) gives 0.
TEST_F(AuswahlQsoWindowTest, KindNineSortEntriesCountTheFieldsInUseFromKeyFive) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  def().Art = lb::laZentrellaLogbuch;
  // The window was opened with the delimited kind, so the sort list has to be filled again after
  // the switch.
  w.BrowLinks->OnInitSortList();
  std::vector<std::string> inUse;
  for (const lb::TFeldDefRec &e : lb::FeldDefTable)
    if (e.InUse != 0)
      inUse.push_back(lb::GetFeldName(2, e.LogFeld, false, false, false, false, false));
  // Entry 2 is asked for below, so at least three fields must be in use.
  ASSERT_GE(inUse.size(), 3u);
  ASSERT_EQ(w.BrowLinks->SortEntryCount(), static_cast<int>(inUse.size()));
  controls::IFDKeyStr lo, hi;
  EXPECT_EQ(w.BrowLinks->OnSortList2Key(0, lo, hi), 5);
  EXPECT_EQ(w.BrowLinks->OnSortList2Key(2, lo, hi), 7);
  EXPECT_EQ(w.BrowLinks->OnSortList2Key(-1, lo, hi), 0);
  // Put back before the window is destroyed, so that it closes with the kind it was opened with.
  def().Art = lb::laTextGetrennt;
}

// Sends real press and release events, so the way from the modifier keys to the marks is covered
// too. A Ctrl or plain click sets the row from which the next Shift click marks.
TEST_F(AuswahlQsoWindowTest, CtrlClicksToggleAndShiftClicksMarkRangesBothWays) {
  Tauswahlqso w;
  ASSERT_TRUE(w.Bereit());
  w.resize(1000, 600);
  w.show();
  // The grid must have its final layout before CellRect is used to aim the clicks.
  QApplication::processEvents();
  controls::TBrowGrid *g = w.BrowLinks->grid;
  auto click = [g](int row, Qt::KeyboardModifiers modifiers) {
    const QPointF at(g->CellRect(2, row).center());
    QMouseEvent press(QEvent::MouseButtonPress, at, g->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    QApplication::sendEvent(g, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, g->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, modifiers);
    QApplication::sendEvent(g, &release);
  };
  click(2, Qt::ControlModifier);
  EXPECT_EQ(w.lauf.MarkCount(), 1);
  EXPECT_EQ(g->Cell(0, 2), "+");
  click(2, Qt::ControlModifier);
  EXPECT_EQ(w.lauf.MarkCount(), 0);
  // Ctrl on row 3, Shift on row 6: rows 3 to 6 forward.
  click(3, Qt::ControlModifier);
  click(6, Qt::ShiftModifier);
  EXPECT_EQ(w.lauf.MarkCount(), 4);
  // A plain click on row 9 only remembers it; Shift on row 8 marks backwards from 9 to 8.
  click(9, Qt::NoModifier);
  EXPECT_EQ(w.lauf.MarkCount(), 4);
  click(8, Qt::ShiftModifier);
  // Rows 8 and 9 join the four marked before: 4 + 2 = 6.
  EXPECT_EQ(w.lauf.MarkCount(), 6);
  for (int row : {3, 4, 5, 6, 8, 9})
    EXPECT_EQ(g->Cell(0, row), "+") << row;
  // Row 7 lies between the two ranges. It would be marked if the Shift click on row 8 had started
  // from row 6 instead of row 9.
  EXPECT_EQ(g->Cell(0, 7), " ");
  EXPECT_EQ(w.lmarkiertlinks->text(), "markiert: 6");
}

} // namespace
} // namespace quivel::shell
