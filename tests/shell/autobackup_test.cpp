/*
 * Checks the automatic copy of the label file to a .BUP file and the way back. A case writes a
 * label file and, where needed, an older copy, runs the backup or restore and compares the bytes
 * on the disk; the letters L and B show which of the two a file came from. Answers to questions
 * are queued before the run. Failures are forced through the backup hooks for block writes and for
 * the final rename, and the old file must survive them.
 */
#include "backup_fixture.h"
#include "shell/autobackup.h"

#include <unistd.h>

namespace quivel::shell::testing {
namespace {

// Puts the copy in a directory of its own beside the data directory, so the two locations cannot
// be mixed up.
class Autobackup : public BackupTest {
protected:
  void SetUp() override {
    BackupTest::SetUp();
    autobackupEinstellungen().verzeichnis = dir.path() + "/auto";
    bup = dir.path() + "/auto/QVLABELS.BUP";
  }
  // The content is plain filler and no valid record file, which is enough where only sizes and
  // copied bytes count.
  void label(std::size_t size) {
    ASSERT_TRUE(test::writeFileBytes(data + "QVLABELS.DAT", std::string(size, 'L')));
  }
  // The directory is created only here, so a test that does not call this also covers the backup
  // into a directory that does not exist yet.
  void copy(std::size_t size) {
    fs::create_directories(dir.path() + "/auto");
    ASSERT_TRUE(test::writeFileBytes(bup, std::string(size, 'B')));
  }
  std::string bup;
};

TEST_F(Autobackup, CopiesTheLabelFileAfterTheQuestion) {
  label(100000);
  answers = {true};
  EXPECT_TRUE(RunAutobackup(false, false));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].headline, "Autobackup");
  // The escape is the single byte for the u umlaut in Latin-1. It ends before the h because that
  // is no hexadecimal digit.
  EXPECT_EQ(messages[0].text, "Autobackup durchf\xFChren?");
  EXPECT_EQ(test::readFileBytes(bup), std::string(100000, 'L'));
  EXPECT_FALSE(test::fileExists(dir.path() + "/auto/QVLABELS.BU$"));

  // The label file grows to 200000 bytes, which the size rules would allow, so the answer no is
  // the only reason for the refusal.
  answers = {false};
  label(200000);
  EXPECT_FALSE(RunAutobackup(false, false));
  EXPECT_EQ(test::readFileBytes(bup), std::string(100000, 'L'));
}

// A label file smaller than its copy does not replace it, unless the copy is below 8024 bytes or
// the run is forced. So 5000 bytes replace a copy of 8023 but not one of 8024. An empty label file
// is refused even when forced.
TEST_F(Autobackup, TheSizeRules) {
  struct Case {
    const char *what;
    std::size_t label;
    std::size_t copy; // 0: none
    bool erzwungen;
    bool copied;
  };
  const Case cases[] = {
      {"shrank below a real copy", 9000, 10000, false, false},
      {"shrank below a real copy, forced", 9000, 10000, true, true},
      {"a copy below 8024 bytes", 5000, 8023, false, true},
      {"a copy of 8024 bytes", 5000, 8024, false, false},
      {"grew", 20000, 10000, false, true},
      {"no copy yet", 100, 0, false, true},
      {"an empty label file", 0, 10000, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Removing a file that is not there is no error, so a case starts without a copy whatever the
    // one before it left.
    fs::remove(bup);
    label(c.label);
    if (c.copy > 0)
      copy(c.copy);
    // With the first argument true the run asks nothing, which the check for no messages after the
    // loop confirms.
    EXPECT_EQ(RunAutobackup(true, c.erzwungen), c.copied);
    if (c.copied) {
      EXPECT_EQ(test::readFileBytes(bup), std::string(c.label, 'L'));
    } else if (c.copy > 0) {
      EXPECT_EQ(test::readFileBytes(bup), std::string(c.copy, 'B'));
    }
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(Autobackup, AnEmptyDirectoryMeansTheDataDirectory) {
  autobackupEinstellungen().verzeichnis.clear();
  label(3000);
  EXPECT_TRUE(RunAutobackup(true, false));
  EXPECT_EQ(test::readFileBytes(data + "QVLABELS.BUP"), std::string(3000, 'L'));
}

TEST_F(Autobackup, AFailedCopyKeepsTheOldCopy) {
  label(100000);
  // The label file is larger than this copy, so the size rules let the run start and only the
  // failing write can stop it.
  copy(50000);
  int writes = 0;
  backupHooks().writeBlock = [&](int fd, int64_t pos, const void *buf, std::size_t n,
                                 std::size_t *written) -> int32_t {
    // The first block is really written and the second fails, so the failure comes with a
    // half-written file on the disk. The 100000 bytes must take more than one block for this to
    // happen.
    if (++writes == 2) {
      *written = 0;
      return 112;
    }
    *written = static_cast<std::size_t>(::pwrite(fd, buf, n, pos));
    return 0;
  };
  EXPECT_FALSE(RunAutobackup(true, false));
  EXPECT_EQ(test::readFileBytes(bup), std::string(50000, 'B'));
}

TEST_F(Autobackup, AutorestoreRoundTripsTheLabelFileAndKeepsTheCurrentLabel) {
  fill();
  // The key is the group and the name, each padded with blanks, followed by the sequence number as
  // key bytes.
  lb::Dateien.QVLABELS.F->SearchRecord(1, std::string("QSL       Zweites             ") +
                                              rs::LongToKey(0));
  ASSERT_EQ(rs::IfdErrorClass, 0);
  // The label file as it is on the disk, closed.
  lb::CloseQVLABELS();
  const std::string labels = test::readFileBytes(data + "QVLABELS.DAT");
  ASSERT_TRUE(lb::OpenQVLABELS());
  // Closing the file lost the position, so the label is looked up again to be the current one
  // during the backup.
  lb::Dateien.QVLABELS.F->SearchRecord(1, std::string("QSL       Zweites             ") +
                                              rs::LongToKey(0));
  EXPECT_TRUE(RunAutobackup(true, false));
  EXPECT_EQ(test::readFileBytes(bup), labels);

  // This label is added after the backup, so it must be gone after the restore; the search that
  // follows makes the second label current again.
  addLabel("QSL", "Neu", 0, 10, 'n');
  lb::Dateien.QVLABELS.F->SearchRecord(1, std::string("QSL       Zweites             ") +
                                              rs::LongToKey(0));
  std::string restoredBytes;
  // Does the rename itself and reads the target at once, before the file is opened again and its
  // bytes can change.
  backupHooks().replaceFile = [&](const std::string &from, const std::string &to) {
    const bool ok = std::rename(from.c_str(), to.c_str()) == 0;
    restoredBytes = test::readFileBytes(to);
    return ok;
  };
  answers = {true};
  EXPECT_TRUE(RunAutorestore());
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].headline, "Sicherheitsabfrage");
  EXPECT_EQ(messages[0].text, "Autorestore durchf\xFChren?");
  EXPECT_EQ(messages[1].text, "Autorestore erfolgreich!");
  // Comparing with == keeps a failure from printing two whole binary files.
  EXPECT_TRUE(restoredBytes == labels);
  ASSERT_NE(lb::AktLabel, nullptr);
  EXPECT_EQ(lb::AktLabel->Name, "Zweites");
  // Three records of the first label and one of the second; the label added later is gone.
  EXPECT_EQ(count(lb::Dateien.QVLABELS), 4);
}

TEST_F(Autobackup, AutorestoreOfAnotherNameOrWithAFailedRenameChangesNothing) {
  label(5000);
  ASSERT_TRUE(test::writeFileBytes(data + "QVLABELS.IX", "index"));
  copy(9000);
  ASSERT_TRUE(test::writeFileBytes(dir.path() + "/auto/KEVASETP.BUP", "settings"));

  // With the directory and the name passed in no question is recorded, so the failure text is the
  // only message. The settings copy does exist there, so the refusal is due to its name.
  EXPECT_FALSE(RunAutorestore(dir.path() + "/auto", "KEVASETP"));
  EXPECT_EQ(texts(), std::vector<std::string>{"Autorestore nicht erfolgreich!"});

  messages.clear();
  backupHooks().replaceFile = [](const std::string &, const std::string &) { return false; };
  EXPECT_FALSE(RunAutorestore(dir.path() + "/auto", "qvlabels"));
  EXPECT_EQ(texts(), std::vector<std::string>{"Autorestore nicht erfolgreich!"});

  EXPECT_EQ(test::readFileBytes(data + "QVLABELS.DAT"), std::string(5000, 'L'));
  // The index has to outlive a failed rename, because it still belongs to the old label file.
  EXPECT_EQ(test::readFileBytes(data + "QVLABELS.IX"), "index");
  for (const auto &e : fs::directory_iterator(data))
    EXPECT_NE(e.path().filename().string().back(), '~') << e.path();
}

} // namespace
} // namespace quivel::shell::testing
