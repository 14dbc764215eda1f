// Undo snapshots and element files on the real record store: the step files, undo and redo,
// continuation records, the undo switch, leftovers of an earlier run, export and import with
// links, and files that are no element files.

#include "editor_fixture.h"
#include "platform/files.h"
#include "platform/gui/components.h"
#include "shapes/element.h"
#include "shapes/selectionframe.h"

#include <filesystem>
#include <fstream>

namespace quivel::editor {
namespace {

namespace fs = std::filesystem;
namespace rs = quivel::recordstore;
using shapes::TQxLabel;

// A selection frame holding the given members.
class TestFrame : public QWidget, public shapes::SelectionFrame {
public:
  // The members are listed by plain pointer and keep their parent; the order given here is the
  // order in which they are exported.
  TestFrame(QWidget *parent, std::vector<shapes::TQxElement *> members)
      : QWidget(parent), members_(std::move(members)) {}
  QWidget *FrameControl() override { return this; }
  // The frame's own geometry is a stub: the edges read as 0 and setting or moving does nothing,
  // since the export test needs just the member list.
  double GetLeftMM() override { return 0; }
  double GetTopMM() override { return 0; }
  double GetRightMM() override { return 0; }
  double GetBottomMM() override { return 0; }
  void SetLeftMM(double) override {}
  void SetTopMM(double) override {}
  void SetRightMM(double) override {}
  void SetBottomMM(double) override {}
  void MoveBy(int32_t, int32_t) override {}
  void ShowGrips(bool) override {}
  void PlaceGrips() override {}
  void ApplyPixelBounds() override {}
  void SetMoving(bool) override {}
  void MoveToParent(QWidget *) override {}
  std::vector<shapes::TQxElement *> Members() override { return members_; }

private:
  std::vector<shapes::TQxElement *> members_;
};

// Tests change the design on ed->Blatt, take steps through SaveUndoStep and then compare the
// sheet's texts, the step counter and the files in the temporary directory. ed is a plain pointer
// to an editor held by the base fixture, so it dangles once that editor is reset.
class UndoTest : public test::EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    ed = openEmailEditor();
  }
  // Adds a label to the sheet without taking an undo step; Loading is cleared last, when the text
  // is already in place.
  TQxLabel *text(const std::string &t, int x = 20, int y = 20) {
    auto *l = new TQxLabel(ed->Blatt, x, y);
    l->SetText(t);
    l->Loading = false;
    return l;
  }
  // One change of the design: a new text, then the step.
  void change(const std::string &t) {
    text(t);
    // The step advances UndoSchritt first and names the snapshot after the new value: the first
    // change of a new editor gives step 1 and snapshot 1.
    ed->SaveUndoStep();
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (QWidget *c : platform::Controls(ed->Blatt))
      if (auto *l = qobject_cast<TQxLabel *>(c))
        out.push_back(l->GetText());
    return out;
  }
  TQxLabel *byText(const std::string &t) {
    for (QWidget *c : platform::Controls(ed->Blatt))
      if (auto *l = qobject_cast<TQxLabel *>(c); l && l->GetText() == t)
        return l;
    return nullptr;
  }
  // Step 2, for example, is QVLTMP0002.DAT in the temporary directory. Number 0 is the export
  // buffer and no undo step.
  std::string snapshot(int n) { return rs::TempPfad + logbook::QVLTMPName(n) + ".DAT"; }
  bool exists(int n) { return fs::exists(snapshot(n)); }
  // Binary mode keeps the bytes unchanged; a file that cannot be opened reads as an empty string.
  static std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  TMaskenEditorqv4 *ed = nullptr;
};

TEST_F(UndoTest, ThreeChangesTwoUndosShowTheFirstAndRedoFindsTheOldThird) {
  change("A");
  change("B");
  change("C");
  EXPECT_TRUE(exists(1) && exists(2) && exists(3));
  ed->lGeandert->setCaption(QStringLiteral("Ge\u00e4ndert"));
  // The hidden clipboard copy is no part of the design: undo leaves it alone.
  TQxLabel *ablage = text("Ablage");
  ablage->hide();
  ablage->setEnabled(false);
  ed->Ablage = ablage;
  EXPECT_TRUE(UndoSchrittZurueck());
  // From step 3 the two undos load snapshot 2 (A, B) and then snapshot 1 (A).
  EXPECT_TRUE(UndoSchrittZurueck());
  EXPECT_EQ(ed->UndoSchritt, 1);
  // Ablage comes first because it stayed on the sheet, while A was created anew from the snapshot
  // after it.
  EXPECT_EQ(texts(), (std::vector<std::string>{"Ablage", "A"}));
  EXPECT_TRUE(ed->lGeandert->Caption().isEmpty());
  delete ablage;
  ed->Ablage = nullptr;
  // Undo stops at step 1: snapshot 0 is never loaded.
  change("X");
  // With a loadable file under number 0, the refusal below must come from the step number and not
  // from a missing file.
  fs::copy_file(snapshot(2), snapshot(0)); // something in the export buffer
  ed->UndoSchritt = 1;
  EXPECT_FALSE(UndoSchrittZurueck());
  EXPECT_EQ(ed->UndoSchritt, 1);
  // A new change writes snapshot 2 again; redo still finds snapshot 3.
  ed->UndoSchritt = 1;
  ed->Blatt->Zoom = 100;
  // X is removed so that the next step holds A and D, a content different from the snapshot 2 it
  // replaces.
  for (QWidget *c : platform::Controls(ed->Blatt))
    if (auto *l = qobject_cast<TQxLabel *>(c); l && l->GetText() == "X")
      delete l;
  change("D");
  EXPECT_EQ(ed->UndoSchritt, 2);
  // Redo goes by the file with the next number, not by a history that a new change would cut off,
  // so it shows the old A, B, C and D is gone.
  EXPECT_TRUE(UndoSchrittVor());
  EXPECT_EQ(ed->UndoSchritt, 3);
  EXPECT_EQ(texts(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(UndoSchrittVor()); // no snapshot 4
}

TEST_F(UndoTest, StepNumbersNameTheFilesUpTo9999) {
  change("A");
  // Setting the counter by hand saves hundreds of real steps: B is then written as step 299 and C
  // as step 300.
  ed->UndoSchritt = 298;
  change("B");
  change("C");
  EXPECT_TRUE(exists(299));
  EXPECT_TRUE(exists(300)) << "step 300 must not wrap onto another number";
  EXPECT_TRUE(UndoSchrittZurueck());
  EXPECT_EQ(ed->UndoSchritt, 299);
  EXPECT_EQ(texts(), (std::vector<std::string>{"A", "B"}));
  ed->UndoSchritt = 9998;
  change("D");
  EXPECT_TRUE(exists(9999));
  change("E"); // step 10000: nothing written, snapshot 0 untouched
  // The counter runs on past the last file number even though no file is written for it.
  EXPECT_EQ(ed->UndoSchritt, 10000);
  EXPECT_FALSE(exists(0));
}

TEST_F(UndoTest, ADesignOfTwoRecordsComesBackWhole) {
  // 320 labels with 200 filler characters make 64000 bytes of text alone, which takes more than
  // one record. The number in front makes every text distinct, so a lost or swapped label shows up
  // in the comparison.
  const std::string lang(200, 'x');
  for (int i = 0; i < 320; ++i)
    text(std::to_string(i) + lang, 10 + i % 50, 10);
  ed->SaveUndoStep();
  ASSERT_TRUE(logbook::OpenQVLTMP(1));
  EXPECT_GE(logbook::Dateien.QVLTMP.F->RecordCount(), 2);
  // The step file is closed again before the snapshot is loaded from it.
  logbook::CloseQVLTMP();
  const std::vector<std::string> vorher = texts();
  ASSERT_EQ(vorher.size(), 320u);
  // The sheet is emptied first, so whatever stands on it afterwards comes from the snapshot.
  FreeElements(ed->Blatt);
  LoadUndoSnapshot(1, ed->Blatt, true);
  EXPECT_EQ(texts(), vorher);
}

TEST_F(UndoTest, WithoutTheUndoHistoryNothingIsWritten) {
  // With the history off the counter still advances, but no file exists for undo or redo to load,
  // so both refuse and leave the sheet as it is.
  undoHooks().undoAktiv = [] { return false; };
  change("A");
  change("B");
  EXPECT_EQ(ed->UndoSchritt, 2);
  EXPECT_FALSE(exists(1));
  EXPECT_FALSE(exists(2));
  EXPECT_FALSE(UndoSchrittZurueck());
  EXPECT_FALSE(UndoSchrittVor());
  EXPECT_EQ(texts(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(UndoTest, SnapshotsOfAnEarlierRunAreGoneWhenTheEditorOpens) {
  change("A");
  change("B");
  change("C");
  editor.reset(); // closing deletes them too; recreate leftovers as after a crash
  fs::create_directories(rs::TempPfad);
  // The names cover a data file, its index file, a lower-case spelling and the export buffer,
  // which has to survive the clean-up.
  for (const char *name : {"QVLTMP0002.DAT", "QVLTMP0002.IX", "qvltmp0017.dat", "QVLTMP0000.DAT"})
    std::ofstream(rs::TempPfad + name) << "alt";
  ASSERT_TRUE(selectLabel("G", "N"));
  ed = makeEditor();
  ASSERT_TRUE(ed->Bereit);
  EXPECT_FALSE(fs::exists(rs::TempPfad + "QVLTMP0002.DAT"));
  EXPECT_FALSE(fs::exists(rs::TempPfad + "QVLTMP0002.IX"));
  EXPECT_FALSE(fs::exists(rs::TempPfad + "qvltmp0017.dat"));
  EXPECT_TRUE(fs::exists(rs::TempPfad + "QVLTMP0000.DAT")) << "the export buffer stays";
  // This writes step 1 again, so redo would look for snapshot 2, the very number of one of the
  // leftovers.
  change("A");
  EXPECT_FALSE(UndoSchrittVor()) << "redo must not reach an old file";
}

TEST_F(UndoTest, ExportAndImportKeepTheLinksAmongTheExportedElements) {
  TQxLabel *a = text("A", 10, 10);
  TQxLabel *b = text("B", 60, 10);
  TQxLabel *c = text("C", 10, 60);
  TQxLabel *d = text("D", 60, 60);
  // B links to an element inside the selection, C to one outside it.
  b->VerknuepftMit = a;
  c->VerknuepftMit = d; // D is not exported
  // B stands before A, so its link points forward in the file and can be resolved only once A has
  // been read too.
  ed->Markierung = new TestFrame(ed->Blatt, {b, a, c});
  const std::string datei = tmp_.path() + "/auswahl.qv";
  ASSERT_TRUE(ExportElemente(datei));
  EXPECT_FALSE(fs::exists(rs::TempPfad + "QVLTMP0000.IX"));
  // The exported file is a byte copy of snapshot 0, where the export is put together.
  EXPECT_EQ(readAll(datei), readAll(snapshot(0)));
  // The frame holds plain pointers to its members and is therefore dropped before they are freed.
  ed->FreeDrehungUndMarkierung();

  // Into another design that has elements of its own.
  FreeElements(ed->Blatt);
  text("X", 5, 5);
  text("Y", 5, 80);
  const int32_t schritt = ed->UndoSchritt;
  ASSERT_TRUE(ImportElemente(datei));
  // Imported elements are appended after X and Y in file order. B's link must therefore reach the
  // imported A and not whatever stands at the same position on the whole sheet.
  EXPECT_EQ(texts(), (std::vector<std::string>{"X", "Y", "B", "A", "C"}));
  EXPECT_EQ(byText("B")->VerknuepftMit.data(), byText("A"));
  EXPECT_EQ(byText("C")->VerknuepftMit.data(), nullptr);
  EXPECT_EQ(byText("A")->VerknuepftMit.data(), nullptr);
  // The whole import counts as one undo step, however many elements it brings.
  EXPECT_EQ(ed->UndoSchritt, schritt + 1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(UndoTest, FilesThatAreNoElementFilesAreRefusedAndChangeNothing) {
  TQxLabel *a = text("A");
  // No selection frame is set here: the single selected label is what gets exported.
  a->SetSelected(true);
  ASSERT_TRUE(ExportElemente(tmp_.path() + "/gut.qv"));
  const std::string puffer = readAll(snapshot(0));
  const std::string fremd = tmp_.path() + "/fremd.qv";
  std::ofstream(fremd, std::ios::binary) << std::string(5000, '\x5A') << "kein Snapshot";
  const std::string label = tmp_.path() + "/label.qv";
  // A real file of the record store, but of another table: being a readable data file must not be
  // enough.
  fs::copy_file(data_ + "QVLABELS.DAT", label);
  for (const std::string &datei : {fremd, label, tmp_.path() + "/fehlt.qv"}) {
    SCOPED_TRACE(datei);
    errors.clear();
    const int32_t schritt = ed->UndoSchritt;
    EXPECT_FALSE(ImportElemente(datei));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(datei), std::string::npos) << errors[0];
    EXPECT_EQ(texts(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(ed->UndoSchritt, schritt);
    // A refused file must not reach the export buffer either, which still holds the last good
    // export.
    EXPECT_EQ(readAll(snapshot(0)), puffer);
  }
  EXPECT_TRUE(ImportElemente(tmp_.path() + "/gut.qv"));
  EXPECT_EQ(texts(), (std::vector<std::string>{"A", "A"}));
}

} // namespace
} // namespace quivel::editor
