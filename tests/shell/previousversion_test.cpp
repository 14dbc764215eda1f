/*
 * Exercises the import of an earlier installation's data into the current data directory. The
 * fixture lays out a second folder as the old installation and answers the file dialog with
 * whatever path a test has put in `chosen`, so `chosen` must be set before the menu handler runs.
 * Each test then judges the import by the recorded dialog request, the two messages and the bytes
 * in the data directory. It also checks that the label file is open again afterwards, whether
 * files were copied or not.
 */
#include "backup_fixture.h"
#include "controls/dialoghelpers.h"
#include "shell/previousversion.h"

namespace quivel::shell::testing {
namespace {

class PreviousVersion : public BackupTest {
protected:
  // The base set-up runs first because `dir` and the hooks come from it. The dialog hook captures
  // `this` and always reports a choice, so a test that leaves `chosen` empty gets an accepted
  // empty path, not a cancel.
  void SetUp() override {
    BackupTest::SetUp();
    old = dir.path() + "/Quivel3/";
    fs::create_directories(old);
    controls::dialogHooks().chooseFile = [this](QWidget *, const controls::FileRequest &r,
                                                std::string &out) {
      requests.push_back(r);
      out = chosen;
      return true;
    };
  }
  // An old installation made of the fixture's data files under lower-case names, with
  // pictures; the data directory then changes.
  void oldInstallation() {
    fill();
    // The files stay closed while they are copied and read; the returned value goes back to
    // OpenDatenDateien below to reopen them.
    const GeschlosseneDateien closed = CloseDatenDateien(true);
    for (const char *name : {"QVLABELS", "KEVA1EE1", "KEVA1EE2", "QVLABELN", "QVINPUT", "QVINPUTS",
                             "PRINTED", "QV000001", "QV000002"})
      for (const char *ext : {".DAT", ".IX"}) {
        // QVLABELS.DAT becomes qvlabels.dat, so a copy under the catalogue's spelling shows that
        // the import changed the name. The cast to unsigned char is needed because tolower is
        // undefined for negative values.
        std::string lower = std::string(name) + ext;
        for (char &c : lower)
          c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (test::fileExists(data + name + ext))
          fs::copy_file(data + name + ext, old + lower);
        // Keyed by the upper-case name, which is the spelling expected at the destination.
        oldBytes[std::string(name) + ext] = test::readFileBytes(data + name + ext);
      }
    fs::remove(old + "qv000002.ix"); // an index that does not come over
    ASSERT_TRUE(test::writeFileBytes(old + "Logo.BMP", "bmp"));
    ASSERT_TRUE(test::writeFileBytes(old + "rahmen.emf", "emf"));
    ASSERT_TRUE(test::writeFileBytes(old + "notes.txt", "txt"));
    ASSERT_TRUE(test::writeFileBytes(old + "QV001001.DAT", "beyond the range"));
    OpenDatenDateien(closed, true);
    // Meanwhile the data directory changed.
    addLabel("QSL", "Neu", 0, 10, 'n');
    lb::Dateien.QVLABELS.F->FirstRecord(1);
  }

  std::string old;
  std::string chosen;
  std::vector<controls::FileRequest> requests;
  std::map<std::string, std::string> oldBytes;
};

TEST_F(PreviousVersion, CopiesTheOldInstallationUnderTheDataDirectorysSpellingsAndReopens) {
  oldInstallation();
  chosen = old + "quivel.exe";
  int listFills = 0, rebinds = 0;
  backupHooks().fillLabelListe = [&] { ++listFills; };
  backupHooks().rebindJournalGrid = [&] { ++rebinds; };
  std::map<std::string, std::string> copied;
  // Stands in for the replacing step and reads each target right after the rename, before the
  // reopened program can write to it. The key is the destination's name, so the lookups below
  // check its spelling too.
  backupHooks().replaceFile = [&](const std::string &from, const std::string &to) {
    const bool ok = std::rename(from.c_str(), to.c_str()) == 0;
    copied[fs::path(to).filename().string()] = test::readFileBytes(to);
    return ok;
  };

  MenueLabelExtrasImportClick(nullptr);

  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].filter, "Quivel|quivel.exe");
  EXPECT_EQ(requests[0].defaultExt, "exe");
  EXPECT_EQ(requests[0].fileName, "quivel.exe");
  EXPECT_EQ(requests[0].title, "Wo befindet sich die Quivel 3- Anwendung ?");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].headline, "Daten\xFC"
                                  "bernahme aus Quivel 3");
  EXPECT_EQ(messages[1].text, "Import beendet.");

  // Data files under the catalogue's spelling, pictures under their own; nothing else.
  for (const char *name :
       {"QVLABELS.DAT", "QVLABELS.IX", "KEVA1EE1.DAT", "QVINPUTS.IX", "PRINTED.DAT", "QV000001.DAT",
        "QV000001.IX", "QV000002.DAT", "Logo.BMP", "rahmen.emf"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(copied.count(name));
    // The pictures have no entry in `oldBytes`; for them only the arrival under their own name is
    // checked.
    if (oldBytes.count(name)) {
      EXPECT_TRUE(copied.at(name) == oldBytes.at(name));
    }
  }
  EXPECT_FALSE(copied.count("notes.txt"));
  EXPECT_FALSE(copied.count("QV001001.DAT"));
  EXPECT_FALSE(test::fileExists(data + "qvlabels.dat"));

  // Reopened: the old installation's labels (the new one is gone), the journal rebound.
  EXPECT_EQ(count(lb::Dateien.QVLABELS), 4);
  expectFilledFiles();
  EXPECT_EQ(listFills, 1);
  EXPECT_GE(rebinds, 1);
}

TEST_F(PreviousVersion, AnotherProgramFileTouchesNothing) {
  fill();
  const auto before = snapshot();
  // A label file is present, so the refusal can only come from the name of the chosen program.
  ASSERT_TRUE(test::writeFileBytes(old + "qvlabels.dat", "old labels"));
  chosen = old + "other.exe";
  MenueLabelExtrasImportClick(nullptr);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, "Datei QUIVEL.EXE nicht gefunden!");
  EXPECT_NE(lb::Dateien.QVLABELS.F, nullptr);
  EXPECT_NE(lb::Dateien.PRINTED.F, nullptr);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(PreviousVersion, WithoutTheLabelFileNothingIsCopiedAndFailedFilesAreReported) {
  fill();
  const auto before = snapshot();
  // Only a format file lies in the old folder, and without labels even that must not be copied.
  ASSERT_TRUE(test::writeFileBytes(old + "keva1ee1.dat", "formats"));
  chosen = old + "QUIVEL.EXE";
  MenueLabelExtrasImportClick(nullptr);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, "Labeldaten konnten nicht importiert werden.");
  EXPECT_EQ(snapshot(), before);
  EXPECT_NE(lb::Dateien.QVLABELS.F, nullptr);

  // A file that fails to copy is named instead of "Import beendet.".
  messages.clear();
  ASSERT_TRUE(test::writeFileBytes(old + "QVLABELS.DAT", before.at("QVLABELS.DAT")));
  backupHooks().replaceFile = [](const std::string &from, const std::string &to) {
    // The hook sees the destination's spelling, while the message below names the file as the old
    // folder spells it.
    if (fs::path(to).filename() == "KEVA1EE1.DAT")
      return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
  };
  MenueLabelExtrasImportClick(nullptr);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text,
            "Import beendet, 1 Dateien konnten nicht importiert werden:\r\nkeva1ee1.dat");
  // The failed replacement leaves the earlier bytes in place, not "formats".
  EXPECT_EQ(test::readFileBytes(data + "KEVA1EE1.DAT"), before.at("KEVA1EE1.DAT"));
  // The label file came over without its index: the index went and was rebuilt.
  EXPECT_EQ(count(lb::Dateien.QVLABELS), 4);
}

} // namespace
} // namespace quivel::shell::testing
