// Folder and file dialogs, answered by the tests through the dialog hooks.

#include "controls/dialoghelpers.h"
#include "controls/mainwindowparts.h"
#include "support/controls_env.h"
#include "support/temp_dir.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace quivel::controls {
namespace {

class DialogHelpersTest : public ::testing::Test {
protected:
  // Takes the dialog hooks back after each test.
  quivel::test::ControlsEnv env;
};

// The third argument alone takes 577 down to 65, that is 512 off. With all three set the sum is 65
// + 16 + 16384, so the first two arguments add 16 and 16384 between them and the 512 stays away.
TEST_F(DialogHelpersTest, FolderPickerFlags) {
  EXPECT_EQ(BrowseForFolderFlags(false, false, false), 577u);
  EXPECT_EQ(BrowseForFolderFlags(false, false, true), 65u);
  EXPECT_EQ(BrowseForFolderFlags(true, true, true), 1u + 64 + 16 + 16384);
}

// The path is both input and output. One that names no folder is emptied before the request is
// built, and it stays empty although the dialog is cancelled, so a caller cannot count on getting
// its old text back.
TEST_F(DialogHelpersTest, FolderPickerClearsAPathThatIsNoFolder) {
  FolderRequest seen;
  dialogHooks().chooseFolder = [&](QWidget *, const FolderRequest &r, std::string &) {
    seen = r;
    return false;
  };
  std::string path = "/no/such/folder";
  EXPECT_FALSE(BrowseForFolder("Ordner wählen:", "", path, false, false, false));
  EXPECT_EQ(path, "");
  EXPECT_EQ(seen.path, "");
  EXPECT_EQ(seen.flags, 577u);
}

// An existing folder goes into the request unchanged, and the hook's answer replaces the path only
// because the hook returns true.
TEST_F(DialogHelpersTest, FolderPickerStartsAtAnExistingFolderAndReturnsTheChoice) {
  test::TempDir dir;
  FolderRequest seen;
  dialogHooks().chooseFolder = [&](QWidget *, const FolderRequest &r, std::string &chosen) {
    seen = r;
    chosen = "/chosen";
    return true;
  };
  std::string path = dir.path();
  EXPECT_TRUE(BrowseForFolder("Titel", "", path, false, false, true));
  EXPECT_EQ(seen.path, dir.path());
  EXPECT_EQ(seen.title, "Titel");
  EXPECT_EQ(path, "/chosen");
}

// The input alternates description and pattern, split at "|". Semicolons between patterns become
// blanks, a pattern already in the description is not added twice, pairs are joined by a line
// feed, and a description without a pattern yields nothing.
TEST_F(DialogHelpersTest, FilterPairsBecomeQtNameFilters) {
  struct Case {
    const char *in;
    const char *out;
  } cases[] = {
      {"Textdateien|*.txt", "Textdateien (*.txt)"},
      {"Zentrella (*.dat)|*.dat", "Zentrella (*.dat)"},
      {"Bilder|*.jpg;*.bmp|alle Dateien (*.*)|*.*", "Bilder (*.jpg *.bmp)\nalle Dateien (*.*)"},
      {"", ""},
      {"ohne Muster", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(QtFilterFromPairs(c.in), c.out) << c.in;
}

TEST_F(DialogHelpersTest, ComponentDialogsUseTheirOwnSettingsAndKeepTheNameWhenCancelled) {
  FileRequest seen;
  // Captured by reference, so the same hook cancels the first dialog and accepts the second.
  bool answer = false;
  dialogHooks().chooseFile = [&](QWidget *, const FileRequest &r, std::string &chosen) {
    seen = r;
    // Written even when the answer is false; that is how the test shows that a cancelled choice is
    // dropped.
    chosen = "/tmp/neu.qv";
    return answer;
  };
  FileDialogComponent dlg{"alt.qv", "qv", "Eigener Titel", "Quivel|*.qv", "/tmp"};

  // Empty title and extension arguments fall back to the component's own values; the open call
  // below passes both and they win.
  EXPECT_FALSE(ExecSaveDialog(nullptr, dlg, "", ""));
  EXPECT_EQ(dlg.FileName, "alt.qv");
  EXPECT_FALSE(seen.open);
  EXPECT_EQ(seen.title, "Eigener Titel");
  EXPECT_EQ(seen.defaultExt, "qv");
  EXPECT_EQ(seen.fileName, "alt.qv");
  EXPECT_EQ(seen.initialDir, "/tmp");
  EXPECT_EQ(seen.flags, OfnHideReadOnly | OfnNoChangeDir | OfnOverwritePrompt);

  answer = true;
  EXPECT_TRUE(ExecOpenDialog(nullptr, dlg, "Wo befindet sich die Bilddatei ?", "jpg"));
  EXPECT_TRUE(seen.open);
  EXPECT_EQ(seen.title, "Wo befindet sich die Bilddatei ?");
  EXPECT_EQ(seen.defaultExt, "jpg");
  EXPECT_EQ(dlg.FileName, "/tmp/neu.qv");
}

TEST_F(DialogHelpersTest, MainWindowPartsAreNilUntilLent) {
  // The lent parts are shared between tests, so each test that uses them starts and ends with a
  // reset.
  mainWindowParts().reset();
  EXPECT_EQ(GetFortschrittBar(), nullptr);
  EXPECT_EQ(GetFortschrittLabel(), nullptr);
  ASSERT_NE(GetOpenFileDialog(), nullptr);
  EXPECT_EQ(GetOpenFileDialog()->Filter, HauptWinOpenFilter);
  FileDialogComponent own;
  mainWindowParts().OpenFileDialog = &own;
  EXPECT_EQ(GetOpenFileDialog(), &own);
  // own lives on this test's stack; without the reset the shared parts would keep a pointer to a
  // dead object.
  mainWindowParts().reset();
}

TEST_F(DialogHelpersTest, DialogsPlaceThemselvesOverTheLentMainWindow) {
  mainWindowParts().reset();
  QWidget dialog;
  dialog.resize(300, 200);
  dialog.move(5, 7);
  PlaceOverMainWindow(&dialog); // no main window: stays
  EXPECT_EQ(dialog.pos(), QPoint(5, 7));

  mainWindowParts().hasGeometry = true;
  mainWindowParts().geometry = {.left = 100,
                                .top = 50,
                                .clientWidth = 800,
                                .clientHeight = 600,
                                .labelBottom = 40,
                                .captionHeight = 23,
                                .frameHeight = 4};
  PlaceOverMainWindow(&dialog);
  // g = 67: top = 50 + 67 + (600 - 200 - 67) div 2, left = 100 + 170 + (800 - 300 - 170) div 2.
  EXPECT_EQ(dialog.pos(), QPoint(100 + 170 + 165, 50 + 67 + 166));

  dialog.resize(900, 700); // larger than the main window: negative halves truncate toward zero
  PlaceOverMainWindow(&dialog);
  // Left is 270 + (-270 / 2) = 135 and top is 117 + (-167 / 2) = 117 - 83 = 34. Rounding down
  // instead of toward zero would give 33.
  EXPECT_EQ(dialog.pos(),
            QPoint(100 + 170 + (800 - 900 - 170) / 2, 50 + 67 + (600 - 700 - 67) / 2));
  mainWindowParts().reset();
}

} // namespace
} // namespace quivel::controls
