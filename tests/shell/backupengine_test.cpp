/*
 * Runs backups, restores, single copies and the pruning of old folders on real files and compares
 * the bytes. A BackupAuftrag describes a run: vollsicherung builds one for a full backup, and
 * restoreAll turns it into its restore by listing the folder that the backup wrote. Refusals are
 * provoked with crafted archives and failures with a write hook, and the current data must come
 * through unchanged. Before a test touches files of the record store on the disk it closes them
 * with CloseDatenDateien, and it hands the result to OpenDatenDateien afterwards. The table tests
 * at the end need no record store.
 */
#include "backup_fixture.h"
#include "shell/backupengine.h"
#include "support/build_paths.h"

#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

namespace quivel::shell::testing {
namespace {

// The files of a full backup of the fixture: every data file of the data directory, those
// the table names and the others alike.
const std::vector<std::string> kGesichert = {
    "KEVASETP.DAT", "KEVA1EE1.DAT", "KEVA1EE2.DAT", "QVLABELS.DAT", "QVLABELN.DAT",
    "PRINTED.DAT",  "QVINPUT.DAT",  "QVINPUTS.DAT", "QV000001.DAT", "QV000002.DAT",
    "QVLABELV.DAT", "KEVA1004.DAT", "QVAUSW.DAT",   "KEVAQSLM.DAT", "KEVAQSLO.DAT"};

// Maps full paths to contents through all subfolders, index files included. Comparing two such
// maps shows a changed, a missing and an additional file alike.
std::map<std::string, std::string> allFiles(const std::string &dir) {
  std::map<std::string, std::string> out;
  for (const auto &e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file())
      out[e.path().string()] = test::readFileBytes(e.path().string());
  return out;
}

// The subfolder name is built from date, time and the digit of the kind, the pattern
// IstDatierterOrdner accepts. Being fixed, it lets the tests name the folder in advance.
BackupAuftrag vollsicherung(bool packen) {
  BackupAuftrag a;
  a.sichern = true;
  a.art = BackupArtVoll;
  a.verzeichnis = "Backup\\";
  a.unterverzeichnis = "20240101_1200_1";
  a.packen = packen;
  a.knoten = BackupKnotenDerTabelle();
  return a;
}

// Keeps the directory, the subfolder and the packing of the backup. The nodes come from the files
// in its folder, so the backup must have run before this is called. They are all switched on, so
// no file is left out of the restore.
BackupAuftrag restoreAll(const BackupAuftrag &backup) {
  BackupAuftrag a = backup;
  a.sichern = false;
  a.knoten = RestoreKnotenDesOrdners(BackupOrdner(backup));
  for (BackupKnoten &k : a.knoten)
    k.status = KnotenDateiAn;
  return a;
}

// The parameter tells whether the backup is packed into zip files or copied as it is.
class RoundTrip : public BackupTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RoundTrip, RestoringAFullBackupGivesEveryDataFileBackByteForByte) {
  const bool packen = GetParam();
  fill();
  const auto before = snapshot();
  // Setup loads are counted because a backup must not cause one, while the restore, which replaces
  // the settings file, must cause exactly one.
  int setupLoads = 0, rebinds = 0;
  backupHooks().loadSetup = [&] { ++setupLoads; };
  backupHooks().rebindJournalGrid = [&] { ++rebinds; };

  const BackupAuftrag backup = vollsicherung(packen);
  const BackupErgebnis b = RunBackup(backup, {});
  EXPECT_TRUE(b.gelaufen);
  EXPECT_EQ(b.fehler, 0);
  // Every data file of the directory (the catalogue's own files among them).
  EXPECT_EQ(b.dateien, static_cast<int>(before.size()));
  // The expected files come from the directory itself, so a file that fill() failed to create
  // would go unnoticed without this fixed list.
  for (const std::string &name : kGesichert)
    EXPECT_TRUE(before.count(name)) << name;
  EXPECT_TRUE(messages.empty());
  // "Backup\" lies in the data directory.
  const std::string folder = data + "Backup/20240101_1200_1/";
  for (const auto &[name, bytes] : before) {
    SCOPED_TRACE(name);
    if (!packen)
      EXPECT_EQ(test::readFileBytes(folder + name), bytes);
    else
      EXPECT_TRUE(test::fileExists(folder + name + ".zip"));
  }
  EXPECT_EQ(setupLoads, 0);
  EXPECT_GE(rebinds, 1);

  // Change files and delete one.
  ASSERT_NE(lb::Dateien.QVLABELS.F, nullptr);
  // The damage comes in three forms: records added to open files, a data file deleted together
  // with its index, and a file overwritten with text that is no record file. The restore has to
  // undo them all.
  addLabel("QSL", "Neu", 0, 50, 'n');
  {
    rs::TIFDFile *f = lb::Dateien.PRINTED.F;
    f->ClearRecord();
    reinterpret_cast<lb::TGedrucktRec *>(f->Buffer)->Call = "K1ABC";
    f->AddRecord();
  }
  // Files are deleted and overwritten only while the record store has them closed, otherwise it
  // could write its own state over them.
  const GeschlosseneDateien closed = CloseDatenDateien(true);
  fs::remove(data + "QVLABELN.DAT");
  fs::remove(data + "QVLABELN.IX");
  ASSERT_TRUE(test::writeFileBytes(data + "QV000001.DAT", "garbage"));
  OpenDatenDateien(closed, true);

  // The bytes each restored file has when it takes its place (the record store rebuilds the
  // missing index on the next open, which rewrites the file).
  std::map<std::string, std::string> restored;
  backupHooks().replaceFile = [&](const std::string &from, const std::string &to) {
    const bool ok = std::rename(from.c_str(), to.c_str()) == 0;
    restored[fs::path(to).filename().string()] = test::readFileBytes(to);
    return ok;
  };
  backupHooks().loadSetup = [&] { ++setupLoads; };
  const BackupAuftrag restore = restoreAll(backup);
  // One node for each data file, whether the folder holds plain files or archives.
  ASSERT_EQ(restore.knoten.size(), before.size());
  const BackupErgebnis r = RunBackup(restore, {});
  EXPECT_EQ(r.fehler, 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(setupLoads, 1);

  for (const auto &[name, bytes] : before) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(restored.count(name));
    // Compared with == so that a failure does not print whole binary files.
    EXPECT_TRUE(restored.at(name) == bytes);
  }
  // Equal bytes alone do not show that the store can use the files, so they are also opened and
  // searched, including the note file whose index was deleted.
  expectFilledFiles();
  // No new file is left beside a data file.
  for (const auto &e : fs::directory_iterator(data))
    EXPECT_NE(e.path().filename().string().back(), '~') << e.path();
}

INSTANTIATE_TEST_SUITE_P(PlainAndPacked, RoundTrip, ::testing::Values(false, true));

TEST_F(BackupTest, RunsAreRefusedForAMissingDirectoryAndForTheProgramOrDataDirectory) {
  struct Case {
    std::string verzeichnis;
    std::string message;
  };
  // A directory of blanks counts as none. The data directory is refused with the same text as the
  // program directory.
  const Case cases[] = {
      {"   ", "Kein Backup-Verzeichnis angegeben."},
      {rs::ProgrammPfad, "Sicherung in Programmverzeichnis nicht erlaubt."},
      {data, "Sicherung in Programmverzeichnis nicht erlaubt."},
  };
  fill();
  const auto before = snapshot();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.verzeichnis);
    messages.clear();
    BackupAuftrag a = vollsicherung(false);
    a.verzeichnis = c.verzeichnis;
    // Without a subfolder the target is the named directory itself and not a dated folder inside
    // it.
    a.unterverzeichnis.clear();
    EXPECT_FALSE(RunBackup(a, {}).gelaufen);
    EXPECT_EQ(texts(), std::vector<std::string>{c.message});
  }
  // A refused run must leave the data files as they were, and the label file must still be open.
  EXPECT_EQ(snapshot(), before);
  EXPECT_NE(lb::Dateien.QVLABELS.F, nullptr);
}

TEST_F(BackupTest, NoToTheSizeQuestionKeepsTheOldBackup) {
  fill();
  BackupAuftrag a = vollsicherung(false);
  a.art = BackupArtLabel;
  // With no subfolder the run writes straight into Backup, where the large old copy is waiting.
  a.unterverzeichnis.clear();
  const std::string old = data + "Backup/QVLABELS.DAT";
  fs::create_directories(data + "Backup");
  // The streams of the labels add up to 60000 + 60000 + 1234 + 100 = 121334 bytes, so a copy of
  // 1000000 bytes is far larger than the file that would replace it.
  const std::string big(1000000, 'x');
  ASSERT_TRUE(test::writeFileBytes(old, big));

  answers = {false};
  const BackupErgebnis r = RunBackup(a, {});
  // The answer no skips the file and is not counted as an error; the other files of this kind are
  // still saved.
  EXPECT_EQ(r.fehler, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].question);
  EXPECT_EQ(messages[0].headline, "Sicherheitsabfrage");
  EXPECT_NE(messages[0].text.find("ist wesentlich kleiner als die Datei"), std::string::npos);
  EXPECT_EQ(test::readFileBytes(old), big);
  // Kind 2 saves the settings, formats and labels only.
  EXPECT_TRUE(test::fileExists(data + "Backup/KEVASETP.DAT"));
  EXPECT_FALSE(test::fileExists(data + "Backup/PRINTED.DAT"));

  messages.clear();
  answers = {true};
  RunBackup(a, {});
  // Only the label file asks again, because the first run has already replaced the copies of the
  // others with files of the current size.
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_NE(test::readFileBytes(old), big);
}

// ---- Zip safety ------------------------------------------------------------------------------

struct ZipEntry {
  std::string name;
  std::string bytes;
  bool symlink = false;
  // The "made by" system and the external attributes (left as libzip sets them when opsys is
  // -1).
  int opsys = -1;
  // The upper 16 bits carry a Unix file mode and the low byte the DOS attributes, where 0x10 marks
  // a directory.
  zip_uint32_t attributes = 0;
};

// The entries must live until zip_close, because zip_source_buffer does not copy their bytes and
// libzip reads them only when it writes the archive.
void makeZip(const std::string &path, const std::vector<ZipEntry> &entries, bool stored = false) {
  int err = 0;
  zip_t *za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  for (const ZipEntry &e : entries) {
    zip_source_t *s = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
    const zip_int64_t i = zip_file_add(za, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(i, 0) << e.name;
    // A stored entry keeps its bytes uncompressed, so the declared size can be changed without
    // touching packed data.
    if (stored)
      zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
    // The bytes of such an entry are the link's target, and only the mode in the attributes makes
    // it a link.
    if (e.symlink)
      zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    // Comes after the link attributes, so a system given here replaces them.
    if (e.opsys >= 0)
      zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0,
                                       static_cast<zip_uint8_t>(e.opsys), e.attributes);
  }
  ASSERT_EQ(zip_close(za), 0);
}

// Declares another size than the stored entry holds, in the local and the central header.
void setDeclaredSize(const std::string &path, uint32_t size) {
  // Takes the first header of each sort, so it is meant for archives with a single entry.
  std::string z = test::readFileBytes(path);
  const auto local = z.find("PK\x03\x04");
  const auto central = z.find("PK\x01\x02");
  ASSERT_NE(local, std::string::npos);
  ASSERT_NE(central, std::string::npos);
  // The uncompressed size stands at byte 22 of a local header and at byte 24 of a central one,
  // lowest byte first. The copy therefore needs a little-endian machine. The packed size next to
  // it stays as it was.
  std::memcpy(&z[local + 22], &size, 4);
  std::memcpy(&z[central + 24], &size, 4);
  ASSERT_TRUE(test::writeFileBytes(path, z));
}

TEST_F(BackupTest, ArchivesThatAreNotOneRegularFileOfTheirOwnNameAreRefused) {
  fill();
  // The files stay closed for the whole test, so the bytes read before and after the cases are
  // complete and can be compared.
  const GeschlosseneDateien closed = CloseDatenDateien(true);
  const std::string content(5000, 'L');
  const std::string archives = dir.path() + "/archives/";
  fs::create_directories(archives);
  struct Case {
    std::string what;
    std::vector<ZipEntry> entries;
    bool stored = false;
    uint32_t declared = 0; // a size written over the entry's own (0: kept)
  };
  // Apart from the empty and the link entries, the content is an ordinary 5000 bytes, so the name,
  // the number of entries, the kind or the declared size must cause the refusal. In the case with
  // 100 declared bytes the entry is stored and yields 4900 more than announced.
  std::vector<Case> cases = {
      {"parent", {{"../QVLABELS.DAT", content}}},
      {"absolute", {{"/tmp/QVLABELS.DAT", content}}},
      {"subfolder", {{"sub/QVLABELS.DAT", content}}},
      {"second entry", {{"QVLABELS.DAT", content}, {"KEVASETP.DAT", content}}},
      {"other name", {{"KEVASETP.DAT", content}}},
      {"symlink", {{"QVLABELS.DAT", "/etc/passwd", true}}},
      {"longer than declared", {{"QVLABELS.DAT", content}}, true, 100},
      {"empty entry", {{"QVLABELS.DAT", ""}}},
      // A 2 GiB entry: no data file of the record store grows that large.
      {"far beyond a data file", {{"QVLABELS.DAT", content}}, false, 0x80000000u},
  };
  // A directory entry as each "made by" system writes it: the DOS directory bit, and the
  // directory mode where the system keeps one.
  for (int opsys = ZIP_OPSYS_DOS; opsys <= static_cast<int>(ZIP_OPSYS_OS_X); ++opsys)
    cases.push_back({"directory made by " + std::to_string(opsys),
                     {{"QVLABELS.DAT", content, false, opsys,
                       0x10u | (static_cast<zip_uint32_t>(S_IFDIR | 0755) << 16)}}});
  // The upper half of the attributes is 0 here, so the DOS bit alone has to identify the
  // directory.
  cases.push_back({"directory made by NTFS, DOS bit only",
                   {{"QVLABELS.DAT", content, false, ZIP_OPSYS_WINDOWS_NTFS, 0x10u}}});
  // The link mode is recorded under a system other than ZIP_OPSYS_UNIX, so a check limited to that
  // value would let it through.
  cases.push_back({"symlink made by OS X",
                   {{"QVLABELS.DAT", "/etc/passwd", false, ZIP_OPSYS_OS_X,
                     static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16}}});
  const auto before = allFiles(data);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    const std::string archive = archives + "QVLABELS.DAT.zip";
    // The archive has the same name in each case and is truncated on opening, so nothing remains
    // of the previous one.
    makeZip(archive, c.entries, c.stored);
    if (c.declared != 0)
      setDeclaredSize(archive, c.declared);
    BackupZaehler z;
    // A refusal returns Failed, gives one message that names the archive and leaves the data
    // directory as it was, down to its subfolders.
    EXPECT_EQ(EntpackeDatei(archive, data, z, {}), DateiErgebnis::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("QVLABELS.DAT.zip"), std::string::npos) << "named";
    EXPECT_EQ(allFiles(data), before);
  }

  // A 0-byte archive in a backup folder is skipped by the restore, counted and named.
  const std::string folder = archives + "leer/";
  fs::create_directories(folder);
  ASSERT_TRUE(test::writeFileBytes(folder + "QVLABELS.DAT.zip", ""));
  BackupAuftrag restore;
  restore.sichern = false;
  restore.art = BackupArtEinzeln;
  restore.verzeichnis = folder;
  restore.knoten = RestoreKnotenDesOrdners(folder);
  ASSERT_EQ(restore.knoten.size(), 1u) << "the tree offers it";
  restore.knoten[0].status = KnotenDateiAn;
  messages.clear();
  const BackupErgebnis r = RunBackup(restore, {});
  // The skipped archive counts as one error and not as a restored file, and its name is kept in
  // the list of skipped files.
  EXPECT_EQ(r.fehler, 1);
  EXPECT_EQ(r.dateien, 0);
  EXPECT_EQ(r.uebersprungen, std::vector<std::string>{"QVLABELS.DAT.zip"});
  // The restore may have opened files again, so they are closed before the bytes are compared. The
  // result from the start of the test is the one used to reopen them at the end.
  CloseDatenDateien(true);
  EXPECT_EQ(allFiles(data), before);
  // A file of this name could lie in /tmp for other reasons, so only one with the content of this
  // test counts as an escape.
  EXPECT_FALSE(test::fileExists("/tmp/QVLABELS.DAT") &&
               test::readFileBytes("/tmp/QVLABELS.DAT") == content);
  // This is where ../ would lead from the data directory.
  EXPECT_FALSE(test::fileExists(dir.path() + "/QVLABELS.DAT"));
  OpenDatenDateien(closed, true);
}

TEST_F(BackupTest, AnArchiveOfAStandardZipToolRestores) {
  // The file in place is spelled in lower case and its index in upper case, while the archive uses
  // upper case. Finding both therefore depends on a comparison that ignores case, and the checks
  // need a file system that tells the spellings apart.
  ASSERT_TRUE(test::writeFileBytes(data + "keva1ee2.dat", "old"));
  ASSERT_TRUE(test::writeFileBytes(data + "KEVA1EE2.IX", "old index"));
  BackupZaehler z;
  z.gesamtMax = 1000;
  EXPECT_EQ(
      EntpackeDatei(std::string(test::SourceRoot()) + "/tests/fixtures/backup/KEVA1EE2.DAT.zip",
                    data, z, {}),
      DateiErgebnis::Ok);
  EXPECT_TRUE(messages.empty());
  // The name already there keeps its spelling; the index goes.
  EXPECT_EQ(test::readFileBytes(data + "keva1ee2.dat"),
            "Formats packed by a standard zip tool.\r\n");
  EXPECT_FALSE(test::fileExists(data + "KEVA1EE2.DAT"));
  EXPECT_FALSE(test::fileExists(data + "KEVA1EE2.IX"));
}

// ---- Failures half-way -----------------------------------------------------------------------

class FailingWrites : public BackupTest {
protected:
  void SetUp() override {
    BackupTest::SetUp();
    backupHooks().copyBlock = nullptr; // every block through the write seam
    // The first block is really written; the second reports half its bytes and an error. The
    // counter is not reset, so just one write fails in a test and later ones would succeed.
    backupHooks().writeBlock = [this](int fd, int64_t pos, const void *buf, std::size_t n,
                                      std::size_t *written) -> int32_t {
      if (++writes == 2) {
        *written = n / 2;
        return 112; // the disk is full
      }
      *written = static_cast<std::size_t>(::pwrite(fd, buf, n, pos));
      return 0;
    };
    ASSERT_TRUE(test::writeFileBytes(data + "QVLABELS.DAT", current));
    ASSERT_TRUE(test::writeFileBytes(data + "QVLABELS.IX", index));
  }
  // The data file and its index must both be as before, since an index without its file, or beside
  // a half-new one, would no longer match. A name ending in ~ would be a new file left behind.
  void expectUntouched() {
    EXPECT_EQ(test::readFileBytes(data + "QVLABELS.DAT"), current);
    EXPECT_EQ(test::readFileBytes(data + "QVLABELS.IX"), index);
    for (const auto &e : fs::directory_iterator(data))
      EXPECT_NE(e.path().filename().string().back(), '~') << e.path();
  }
  int writes = 0;
  // The old and the new content differ in letter and length, 70000 against 100000 bytes, so a file
  // mixed from both would be noticed. The new one must need at least two writes for the hook to
  // fail.
  const std::string current = std::string(70000, 'c');
  const std::string index = "the current index";
  const std::string incoming = std::string(100000, 'n');
};

TEST_F(FailingWrites, ACopyFailingHalfWayLeavesTheCurrentFileAndItsIndex) {
  const std::string source = dir.path() + "/QVLABELS.DAT";
  ASSERT_TRUE(test::writeFileBytes(source, incoming));
  BackupZaehler z;
  EXPECT_EQ(KopiereDatei(source, data + "QVLABELS.DAT", "QVLABELS.DAT", false, true, z, {}),
            DateiErgebnis::Failed);
  // The text starts with a blank and has a carriage return before the file name; the comparison is
  // exact.
  EXPECT_EQ(texts(), std::vector<std::string>{" Fehler beim Kopieren von \rQVLABELS.DAT"});
  expectUntouched();
}

TEST_F(FailingWrites, AnUnpackingFailingHalfWayLeavesTheCurrentFileAndItsIndex) {
  const std::string archive = dir.path() + "/QVLABELS.DAT.zip";
  // The repeated letter packs into very few bytes, but the writes that count are those of the
  // 100000 unpacked bytes.
  makeZip(archive, {{"QVLABELS.DAT", incoming}});
  BackupZaehler z;
  EXPECT_EQ(EntpackeDatei(archive, data, z, {}), DateiErgebnis::Failed);
  EXPECT_EQ(messages.size(), 1u);
  expectUntouched();
}

// ---- Pruning ----------------------------------------------------------------------------------

TEST_F(BackupTest, PruningKeepsTheThreeNewestFoldersOfTheKindAndRemovesALinkAsALink) {
  const std::string backup = dir.path() + "/backup/";
  // Four folders of kind 1, one of kind 2 and one whose name has no date. Only the first four
  // compete for the three places.
  for (const char *name : {"20240101_1200_1", "20240201_1200_1", "20240301_0900_1",
                           "20240401_1200_1", "20230101_1200_2", "keep_me"}) {
    // The nested file makes the removal of an old folder work through its contents.
    fs::create_directories(backup + name + "/sub");
    ASSERT_TRUE(test::writeFileBytes(backup + name + "/sub/QVLABELS.DAT", "x"));
  }
  const std::string outside = dir.path() + "/outside/";
  fs::create_directories(outside);
  ASSERT_TRUE(test::writeFileBytes(outside + "precious.DAT", "keep"));
  // By its name the link is the oldest folder of kind 1, so it is due for removal. Following it
  // would delete the file outside.
  fs::create_directory_symlink(outside, backup + "20220101_1200_1");
  ASSERT_TRUE(test::writeFileBytes(backup + "20210101_1200_1", "a file of that name"));

  // Of kind 1 the folders of February, March and April 2024 stay, while that of January and the
  // link go. The plain file stays although its name fits and is older still, because it is no
  // folder.
  LoescheAlteSicherungen(backup, 1);
  EXPECT_TRUE(messages.empty());
  std::vector<std::string> left;
  for (const auto &e : fs::directory_iterator(backup))
    left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"20210101_1200_1", "20230101_1200_2", "20240201_1200_1",
                                            "20240301_0900_1", "20240401_1200_1", "keep_me"}));
  EXPECT_EQ(test::readFileBytes(outside + "precious.DAT"), "keep");
}

TEST_F(BackupTest, PruningLeavesFewerThanFourFoldersAlone) {
  const std::string backup = dir.path() + "/backup/";
  // Exactly three folders of the kind, the largest number at which nothing may be removed.
  for (const char *name : {"20240101_1200_1", "20240201_1200_1", "20240301_0900_1"})
    fs::create_directories(backup + name);
  LoescheAlteSicherungen(backup, 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(backup), fs::directory_iterator()), 3);
}

// ---- The table --------------------------------------------------------------------------------

TEST(BackupTable, FilesFindTheirRowsByNameByPrefixAndByExtension) {
  // The table is shared by the whole program, so it is reset in case an earlier test changed it.
  ResetSicherungsGruppen();
  struct Case {
    const char *file;
    int row;
  };
  // Upper and lower case are treated alike. QV followed by digits, or by nothing, belongs to row
  // 8; QVX0001 and QVAUSW have letters there and fall to row 9 with other .DAT files. Names with
  // other extensions find no row and give -1.
  const Case cases[] = {
      {"KEVASETP.DAT", 0}, {"qvlabels.dat", 3}, {"QVINPUTS.DAT", 7}, {"QV000001.DAT", 8},
      {"qv0042.dat", 8},   {"QVX0001.DAT", 9},  {"QV000001.IX", -1}, {"KEVA1001.DAT", 9},
      {"QV.DAT", 8},       {"PRINTED.DAT", 5},  {"QVAUSW.DAT", 9},   {"QVLABELS.BUP", -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FindSicherungsZeile(c.file), c.row) << c.file;

  TSaveArray d;
  d.Datei = "D";
  d.NameIstPraefix = 1;
  EXPECT_TRUE(MatchesPraefix(d, "D12X.DAT")); // the last character is not looked at
  // The X right after the prefix stands where a digit is required; in the name before, that place
  // holds a 1.
  EXPECT_FALSE(MatchesPraefix(d, "DX2X.DAT"));
  TSaveArray ext;
  ext.Datei = "BMP";
  ext.NameIstEndung = 1;
  EXPECT_TRUE(MatchesEndung(ext, "bild.bmp"));
  // The extension has to match as a whole, so one that merely begins with it is not enough.
  EXPECT_FALSE(MatchesEndung(ext, "bild.bmpx"));
}

// The pattern is eight digits, an underscore, four digits, an underscore and the digit of the
// kind, 15 characters in all. Without a second argument the kind is not compared.
TEST(BackupTable, DatedFolderNames) {
  EXPECT_TRUE(IstDatierterOrdner("20240101_1200_1", 1));
  EXPECT_FALSE(IstDatierterOrdner("20240101_1200_1", 2));
  EXPECT_TRUE(IstDatierterOrdner("20240101_1200_2"));
  // This name also has 15 characters, but its first underscore comes one place early, so a check
  // of the length alone would accept it.
  EXPECT_FALSE(IstDatierterOrdner("2024010_11200_1"));
  EXPECT_FALSE(IstDatierterOrdner("20240101_1200_1x"));
  EXPECT_FALSE(IstDatierterOrdner("2024a101_1200_1"));
}

} // namespace
} // namespace quivel::shell::testing
