// Repairs of files of every record and section length the program writes, from the shortest the
// store takes up to the longest of the program's own files: a repair killed at any of its writes
// is finished by the next start, with every record in use there and nothing said of a copy that
// came back; a saved copy and marker that did come back beside a pair used since are refused and
// told, whatever the length. The records of the short files leave no room in the header record
// for the run's id.

#include "interrupted_repair_fixture.h"
#include "marker_versions.h"
#include "support/own_writes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quivel::recordstore::testing {
namespace {

namespace filecalls = quivel::test::filecalls;

// A kind of file: its record (or section) length, fixed or variable, and for variable ones how
// many bytes longer than their usual lengths its records are (a record over many sections).
struct Shape {
  const char *what;
  bool variable;
  uint16_t recLen;
  uint16_t longer = 0;
};

// The logbook files KEVALB and KEVAQSO and the input forms' data files are variable length with
// sections of 23 bytes (their fixed part), the label file QVLABELS with sections of 3317 bytes.
const Shape kShapes[] = {
    {"KEVALB, KEVAQSO, input form: variable, 23", true, 23},
    {"QVLABELS: variable, 3317", true, 3317},
    {"the shortest the program takes: fixed 22", false, 22},
    {"the shortest the program takes: variable 22", true, 22},
    {"fixed 28", false, 28},
    {"variable 28", true, 28},
    {"fixed 29", false, 29},
    {"variable 29", true, 29},
    {"fixed 30", false, 30},
    {"variable 30", true, 30},
};

constexpr int kRecords = 200;
constexpr size_t kKeyLength = 10;

uint16_t BufferOf(const Shape &s) {
  return s.variable ? static_cast<uint16_t>(3 * s.recLen + 60 + s.longer) : s.recLen;
}

IFDKeyStr KeyOf(const void *record, uint16_t) {
  return std::string(static_cast<const char *>(record) + 4, kKeyLength);
}

// Where a kill hits a repair: at a step, in the progress of the copy (key 0) or of the index
// rebuild (key 1), after a file call, or after the first fsync of the data file or removal of the
// marker once the saved copy is gone (where the run's id is cleared).
struct Kill {
  const char *what;
  std::optional<TRestructureStep> step;
  int progressKey = -1;
  int progressRead = 0;
  const char *call = nullptr; // with the end of the path
  const char *end = "";
  bool afterCopyDropped = false;
  bool headerRoomOnly = false; // the data file then left as made up to its header's room
};

const Kill kKills[] = {
    {"marker written, before the rename", TRestructureStep::Marked},
    {"right after the rename", TRestructureStep::Saved},
    {"the new data file made, empty", std::nullopt, -1, 0, "open", ".DAT"},
    {"the new data file made up to its header's room, header not written", std::nullopt, -1, 0,
     "open", ".DAT", false, true},
    {"the marker names the new data file", TRestructureStep::Made},
    {"the first record copied", std::nullopt, 0, 1},
    {"half of the records copied", std::nullopt, 0, kRecords / 2},
    {"copied", TRestructureStep::Copied},
    {"during the index rebuild", std::nullopt, 1, kRecords / 2},
    {"saved copy dropped", TRestructureStep::SavedCopyDropped},
    {"the run's id cleared, or the marker removed", std::nullopt, -1, 0, nullptr, "", true},
    {"marker removed", TRestructureStep::Unmarked},
};

const Kill *gKill = nullptr;
bool gCopyDropped = false;

void KillAtFileCall(const char *call, const char *path, int result) {
  if (result < 0 || gKill == nullptr)
    return;
  const size_t n = std::strlen(path);
  const auto endsWith = [&](const char *end) {
    const size_t e = std::strlen(end);
    return n >= e && std::strcmp(path + n - e, end) == 0;
  };
  if (gKill->call != nullptr && std::strcmp(call, gKill->call) == 0 && endsWith(gKill->end))
    raise(SIGKILL);
  if (gKill->afterCopyDropped && gCopyDropped &&
      ((std::strcmp(call, "fsync") == 0 && endsWith(".DAT")) ||
       (std::strcmp(call, "unlink") == 0 && endsWith(".RST"))))
    raise(SIGKILL);
}

class RepairLengthsTest : public InterruptedRepairTest {
protected:
  void TearDown() override {
    filecalls::ObserveFileCalls(nullptr);
    gKill = nullptr;
    gCopyDropped = false;
    InterruptedRepairTest::TearDown();
  }

  TIFDFile *openShape(const std::string &name, const Shape &s) {
    auto f = TIFDFile::Create({.name = name,
                               .fileName = name,
                               .varLength = s.variable,
                               .recordLength = s.recLen,
                               .numKeys = 1,
                               .bufferSize = BufferOf(s),
                               .keyBuilder = KeyOf});
    if (!f)
      return nullptr;
    f->DefineKey(1, kKeyLength, false);
    files.push_back(std::move(f));
    return files.back().get();
  }

  // The key of record i: "R00012    ".
  static std::string KeyText(int i) {
    char key[kKeyLength + 1];
    std::snprintf(key, sizeof key, "R%05d    ", i);
    return key;
  }

  // Record i: its key at byte 4, bytes that depend on i after it; variable ones of one to three
  // sections and more.
  static void Fill(TIFDFile *f, const Shape &s, int i) {
    std::memset(f->Buffer, 0, BufferOf(s));
    std::memcpy(f->Buffer + 4, KeyText(i).data(), kKeyLength);
    const size_t length =
        s.variable ? s.recLen + (i * 37) % (2 * s.recLen + 50) + s.longer : s.recLen;
    for (size_t j = 4 + kKeyLength; j < length; ++j)
      f->Buffer[j] = static_cast<uint8_t>('a' + (i + j) % 26);
    if (s.variable)
      f->SetVarRecLength(static_cast<uint16_t>(length));
  }

  Contents walkShape(const std::string &name, const Shape &s) {
    Contents out;
    TIFDFile *f = openShape(name, s);
    if (f == nullptr)
      return out;
    f->FirstRecord(1);
    for (int guard = 0; IfdErrorClass == 0 && guard < 100000; ++guard) {
      const size_t n = s.variable ? f->BufferLength() : s.recLen;
      out[KeyOf(f->Buffer, 1)] = std::string(reinterpret_cast<const char *>(f->Buffer), n);
      f->NextRecord(1);
    }
    if (IfdErrorClass != 1)
      out.clear();
    files.clear();
    return out;
  }

  // The damaged pair: kRecords records, every tenth deleted, the chain of deleted records run
  // round from its last to its first, so that the open repairs it. With `duplicates`, records
  // 13, 27, 55, ... (every fourteenth from 13 whose record before is in use) hold the key of the
  // record before them, so that the repair's index rebuild deletes them.
  PairBytes buildDamaged(const std::string &name, const Shape &s, bool duplicates = false) {
    const std::string stem = dir.file(name);
    RemovePairFiles(stem);
    TIFDFile *f = openShape(name, s);
    for (int i = 0; i < kRecords; ++i) {
      Fill(f, s, i);
      f->AddRecord();
      EXPECT_EQ(IfdErrorClass, 0);
    }
    for (int i = 0; i < kRecords; i += 10) {
      Fill(f, s, i);
      f->SearchRecord(1, KeyOf(f->Buffer, 1));
      EXPECT_EQ(IfdErrorClass, 0);
      f->DeleteRecord(0);
      EXPECT_EQ(IfdErrorClass, 0);
    }
    files.clear();
    PairBytes pair = readPair(stem);
    const std::vector<int32_t> chain = DeletedChain(pair.dat, s.recLen);
    EXPECT_GE(chain.size(), 2u);
    if (chain.size() >= 2)
      Put32(pair.dat, static_cast<size_t>(chain.back()) * s.recLen, chain.front());
    for (int i = 13; duplicates && i < kRecords; i += 14) {
      if ((i - 1) % 10 == 0)
        continue;
      const size_t at = pair.dat.find(KeyText(i));
      EXPECT_NE(at, std::string::npos);
      if (at != std::string::npos)
        pair.dat.replace(at, kKeyLength, KeyText(i - 1));
    }
    RemovePairFiles(stem);
    return pair;
  }

  // One start in a fresh process: the pair walked, a record added and deleted again (unless not
  // `use`, where the start only reads). "ok=.. same=.. exits=..", then a line for each message
  // and notice.
  std::string startAndTell(const std::string &name, const Shape &s, const Contents &live,
                           bool use = true) {
    return RunInFreshProcess([&] {
      nextRun();
      messages.clear();
      notices.clear();
      const Contents seen = walkShape(name, s);
      bool ok = !seen.empty() && exits.empty();
      if (ok && use) {
        TIFDFile *f = openShape(name, s);
        Fill(f, s, 99999);
        f->AddRecord();
        ok = IfdErrorClass == 0;
        f->DeleteRecord(0);
        ok = ok && IfdErrorClass == 0 && exits.empty();
        files.clear();
      }
      std::ostringstream out;
      out << "ok=" << ok << " same=" << (seen == live) << " exits=" << exits.size() << "\n";
      for (const std::string &m : messages)
        out << "message: " << m << "\n";
      for (const std::string &n : notices)
        out << "notice: " << n << "\n";
      return out.str();
    });
  }

  // The repair at the first open, killed where `kill` says.
  void repairKilled(const std::string &name, const Shape &s, const Kill &kill) {
    RunKilled([&] {
      gKill = &kill;
      gCopyDropped = false;
      RestructureStepRoutine = [&kill](TRestructureStep step) {
        if (kill.step == step)
          raise(SIGKILL);
        if (step == TRestructureStep::SavedCopyDropped)
          gCopyDropped = true;
      };
      filecalls::ObserveFileCalls(KillAtFileCall);
      TIFDFile *f = openShape(name, s);
      f->SetRebuildProgress([&kill](const std::string &, uint8_t phase, int32_t key, int32_t read,
                                    int32_t, int32_t, const void *) {
        if (phase == 1 && key == kill.progressKey && read == kill.progressRead)
          raise(SIGKILL);
      });
      f->CheckOpen();
    });
    if (kill.headerRoomOnly) {
      // Stands for a kill inside the making of the file, between two of its writes.
      ASSERT_TRUE(writeFileBytes(dir.file(name) + ".DAT", std::string(s.recLen, '\0')));
    }
  }
};

// A test of its own for each shape, so that the shards of the program share them.
class RepairLengthsKillTest : public RepairLengthsTest,
                              public ::testing::WithParamInterface<Shape> {};

void PrintTo(const Shape &s, std::ostream *os) {
  *os << s.what;
}

// Every shape, killed at every write of its repair: two starts each, the first finishes the
// repair (and says so where the saved copy was left) with every record in use there and no
// message, what the repair kept told once over both, the second says nothing and finds the pair
// sound; no saved copy nor marker stays.
TEST_P(RepairLengthsKillTest, ARepairKilledAtAnyWriteIsFinishedWhateverTheRecordLength) {
  const Shape &s = GetParam();
  SCOPED_TRACE(s.what);
  const std::string name = std::string(s.variable ? "LENV" : "LENF") + std::to_string(s.recLen);
  const std::string stem = dir.file(name);
  const PairBytes damaged = buildDamaged(name, s);
  // The repair without a kill.
  writePair(stem, damaged);
  nextRun();
  notices.clear();
  const Contents after = walkShape(name, s);
  const std::vector<std::string> told = notices;
  ASSERT_GT(after.size(), size_t{kRecords * 8 / 10});
  ASSERT_TRUE(messages.empty());
  for (const Kill &kill : kKills) {
    SCOPED_TRACE(kill.what);
    RemovePairFiles(stem);
    writePair(stem, damaged);
    nextRun();
    ASSERT_NO_FATAL_FAILURE(repairKilled(name, s, kill));
    const bool sav = fileExists(stem + ".SAV");
    const std::string first = startAndTell(name, s, after);
    const std::string second = startAndTell(name, s, after);
    EXPECT_EQ(first.substr(0, first.find('\n')), "ok=1 same=1 exits=0") << first;
    EXPECT_EQ(first.find("message: "), std::string::npos) << first;
    EXPECT_EQ(first.find(FinishedNotice(name)) != std::string::npos, sav) << first;
    for (const std::string &notice : told) {
      const std::string both = first + second;
      const size_t at = both.find(notice);
      EXPECT_TRUE(at != std::string::npos && both.find(notice, at + 1) == std::string::npos)
          << both;
    }
    EXPECT_EQ(second, "ok=1 same=1 exits=0\n");
    EXPECT_FALSE(fileExists(stem + ".SAV"));
    EXPECT_FALSE(fileExists(stem + ".RST"));
  }
  RemovePairFiles(stem);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RepairLengthsKillTest, ::testing::ValuesIn(kShapes));

// Every shape: the saved copy and marker of a repair killed in its copy, taken aside, the repair
// finished by the next start and records added since; put back, they are refused and told at
// two starts, the pair used with every record and the copy and marker byte for byte, and so is
// the marker as the versions before wrote it; moved away as told, the next start says nothing.
TEST_F(RepairLengthsTest, ACopyThatCameBackIsRefusedAndToldWhateverTheRecordLength) {
  const Kill &inTheCopy = kKills[6];
  for (const Shape &s : kShapes) {
    SCOPED_TRACE(s.what);
    const std::string name = std::string(s.variable ? "BACKV" : "BACKF") + std::to_string(s.recLen);
    const std::string stem = dir.file(name);
    writePair(stem, buildDamaged(name, s));
    nextRun();
    ASSERT_NO_FATAL_FAILURE(repairKilled(name, s, inTheCopy));
    const std::string rst = readFileBytes(stem + ".RST");
    const std::string sav = readFileBytes(stem + ".SAV");
    ASSERT_FALSE(rst.empty());
    ASSERT_FALSE(sav.empty());
    nextRun();
    Contents now = walkShape(name, s);
    ASSERT_FALSE(now.empty());
    ASSERT_FALSE(fileExists(stem + ".SAV"));
    TIFDFile *f = openShape(name, s);
    for (int i = 0; i < 5; ++i) {
      Fill(f, s, 5000 + i);
      f->AddRecord();
      ASSERT_EQ(IfdErrorClass, 0);
    }
    files.clear();
    now = walkShape(name, s);
    ASSERT_TRUE(writeFileBytes(stem + ".RST", rst));
    ASSERT_TRUE(writeFileBytes(stem + ".SAV", sav));
    for (int start = 0; start < 2; ++start) {
      EXPECT_EQ(startAndTell(name, s, now),
                "ok=1 same=1 exits=0\nmessage: " + CameBackMessage(name, stem) + "\n")
          << "start " << start + 1;
      EXPECT_EQ(readFileBytes(stem + ".RST"), rst);
      EXPECT_EQ(readFileBytes(stem + ".SAV"), sav);
    }
    // The marker as the versions before wrote it, which did not name where the run's files lie.
    ASSERT_TRUE(writeFileBytes(stem + ".RST", WithoutPlaces(rst)));
    EXPECT_EQ(startAndTell(name, s, now),
              "ok=1 same=1 exits=0\nmessage: " + CameBackMessage(name, stem) + "\n");
    EXPECT_EQ(readFileBytes(stem + ".RST"), WithoutPlaces(rst));
    EXPECT_EQ(readFileBytes(stem + ".SAV"), sav);
    for (const char *ext : {".RST", ".SAV"})
      ASSERT_EQ(std::rename((stem + ext).c_str(), (stem + ext + ".moved").c_str()), 0);
    EXPECT_EQ(startAndTell(name, s, now), "ok=1 same=1 exits=0\n");
    for (const char *ext : {".RST.moved", ".SAV.moved"})
      std::remove((stem + ext).c_str());
    RemovePairFiles(stem);
  }
}

} // namespace
} // namespace quivel::recordstore::testing

namespace quivel::recordstore::testing {
namespace {

// Every shape: a repair killed once its copy was on the disk, its marker then as the versions
// before wrote it (which did not name where the run's files lie): the next start finishes the
// repair, where the record holds the run's id or, where it has no room, as the data file holds
// nothing the saved copy lacks; the start after it says nothing.
TEST_F(RepairLengthsTest, AMarkerOfTheVersionsBeforeIsFinishedAfterTheCopyWhateverTheLength) {
  const Kill &copied = kKills[7];
  for (const Shape &s : kShapes) {
    SCOPED_TRACE(s.what);
    const std::string name = std::string(s.variable ? "OLDV" : "OLDF") + std::to_string(s.recLen);
    const std::string stem = dir.file(name);
    const PairBytes damaged = buildDamaged(name, s);
    writePair(stem, damaged);
    nextRun();
    const Contents after = walkShape(name, s);
    RemovePairFiles(stem);
    writePair(stem, damaged);
    nextRun();
    ASSERT_NO_FATAL_FAILURE(repairKilled(name, s, copied));
    ASSERT_TRUE(writeFileBytes(stem + ".RST", WithoutPlaces(readFileBytes(stem + ".RST"))));
    EXPECT_EQ(startAndTell(name, s, after),
              "ok=1 same=1 exits=0\nnotice: " + FinishedNotice(name) + "\n");
    EXPECT_EQ(startAndTell(name, s, after), "ok=1 same=1 exits=0\n");
    EXPECT_FALSE(fileExists(stem + ".SAV"));
    RemovePairFiles(stem);
  }
}

} // namespace
} // namespace quivel::recordstore::testing

namespace quivel::recordstore::testing {
namespace {

// What is done to the files between a kill and the next start.
enum class Between {
  Nothing,
  FolderCopied,    // cp -a of the folder to another place, the old one removed (a move to
                   // another file system): every file made anew, with its times kept
  FolderRenamed,   // the folder renamed
  CopyTouched,     // the saved copy made read-only and writable again, and touched
  BackupOverPair,  // a backup pair, which holds records the copy lacks, written over the data and
                   // index file in place (their inodes stay)
  AppendedInPlace, // records appended to the data file in place by another program of the format
};

struct BetweenCase {
  const char *what;
  Between action;
};

const BetweenCase kBetween[] = {
    {"nothing", Between::Nothing},
    {"the folder copied elsewhere (cp -a), the old one removed", Between::FolderCopied},
    {"the folder renamed", Between::FolderRenamed},
    {"the saved copy made read-only and back, and touched", Between::CopyTouched},
    {"a backup pair copied over the data and index file", Between::BackupOverPair},
    {"records appended to the data file in place", Between::AppendedInPlace},
};

// The short records of the logbook's files, the shortest fixed record with no room for the run's
// id, and sections with room for it.
const Shape kFolderShapes[] = {
    {"KEVALB, KEVAQSO, input form: variable, 23", true, 23},
    {"fixed 28", false, 28},
    {"64-byte sections, variable", true, 64},
};

class RepairFolderTest : public RepairLengthsTest, public ::testing::WithParamInterface<Shape> {
protected:
  void TearDown() override {
    SetFolder(dir.path() + "/");
    RepairLengthsTest::TearDown();
  }

  // The record store's folders: the program's and the data folder.
  static void SetFolder(const std::string &folder) {
    ProgrammPfad = folder;
    DatenPfad = folder;
    GefundenerDatenPfad = folder;
  }

  // A sound pair of kRecords + 20 records, the last 20 of which the damaged pair never held.
  PairBytes buildBackup(const std::string &name, const Shape &s, Contents &live) {
    const std::string stem = dir.file(name);
    RemovePairFiles(stem);
    TIFDFile *f = openShape(name, s);
    for (int i = 0; i < kRecords + 20; ++i) {
      Fill(f, s, i);
      f->AddRecord();
      EXPECT_EQ(IfdErrorClass, 0);
    }
    files.clear();
    PairBytes pair = readPair(stem);
    live = walkShape(name, s);
    RemovePairFiles(stem);
    return pair;
  }

  // Five records of one section appended to the data file in place, its header counting them, as
  // another program of the format adds them.
  static void AppendInPlace(const std::string &path, const Shape &s) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(file.is_open());
    int32_t allocated = 0;
    file.seekg(8);
    file.read(reinterpret_cast<char *>(&allocated), sizeof allocated);
    file.seekp(0, std::ios::end);
    const size_t room = s.variable ? s.recLen - 6u : s.recLen;
    for (int i = 0; i < 5; ++i) {
      std::string slot(s.recLen, '\0');
      char key[kKeyLength + 1];
      std::snprintf(key, sizeof key, "A%05d    ", i);
      std::memcpy(slot.data() + 4, key, kKeyLength);
      for (size_t j = 4 + kKeyLength; j < room; ++j)
        slot[j] = static_cast<char>('A' + (i + j) % 26);
      if (s.variable) {
        const auto count = static_cast<uint16_t>(room);
        std::memcpy(slot.data() + s.recLen - 6, &count, sizeof count);
      }
      file.write(slot.data(), static_cast<std::streamsize>(slot.size()));
    }
    allocated += 5;
    file.seekp(8);
    file.write(reinterpret_cast<const char *>(&allocated), sizeof allocated);
    ASSERT_TRUE(static_cast<bool>(file));
  }
};

// A repair of short records killed in its copy, at its end and in its index rebuild; between the
// kill and the next start the folder copied, moved or renamed, the saved copy's permissions and
// times changed, or the data file changed in place. Two starts each: where the data file is the
// repair's unfinished product by what it holds, the first finishes the repair (and says so) with
// every record there and the second says nothing, wherever the folder went; where it holds other
// than what the repair writes from the copy, both keep the data file, the copy and the marker and
// tell the user so, and a sound pair opens with every record it holds.
TEST_P(RepairFolderTest, AKilledRepairIsFinishedByWhatTheFilesHoldAndAChangedFileIsKept) {
  const Shape &s = GetParam();
  const std::string name = std::string(s.variable ? "FOLDV" : "FOLDF") + std::to_string(s.recLen);
  const PairBytes damaged = buildDamaged(name, s);
  writePair(dir.file(name), damaged);
  nextRun();
  const Contents after = walkShape(name, s);
  RemovePairFiles(dir.file(name));
  ASSERT_GT(after.size(), size_t{kRecords * 8 / 10});
  Contents backupLive;
  const PairBytes backup = buildBackup(name, s, backupLive);
  ASSERT_EQ(backupLive.size(), size_t{kRecords + 20});
  int row = 0;
  for (const Kill *kill : {&kKills[6], &kKills[7], &kKills[8]}) {
    for (const BetweenCase &between : kBetween) {
      SCOPED_TRACE(std::string(kill->what) + ", then " + between.what);
      std::string folder = dir.path() + "/row" + std::to_string(++row);
      std::filesystem::create_directory(folder);
      SetFolder(folder + "/");
      writePair(folder + "/" + name, damaged);
      nextRun();
      ASSERT_NO_FATAL_FAILURE(repairKilled(name, s, *kill));
      std::string stem = folder + "/" + name;
      ASSERT_TRUE(fileExists(stem + ".SAV"));
      switch (between.action) {
      case Between::Nothing:
        break;
      case Between::FolderCopied: {
        const std::string copied = folder + "-copied";
        std::filesystem::copy(folder, copied, std::filesystem::copy_options::recursive);
        for (const auto &e : std::filesystem::directory_iterator(folder))
          std::filesystem::last_write_time(copied + "/" + e.path().filename().string(),
                                           std::filesystem::last_write_time(e.path()));
        std::filesystem::remove_all(folder);
        folder = copied;
        break;
      }
      case Between::FolderRenamed:
        std::filesystem::rename(folder, folder + "-renamed");
        folder += "-renamed";
        break;
      case Between::CopyTouched:
        ASSERT_EQ(::chmod((stem + ".SAV").c_str(), 0444), 0);
        ASSERT_EQ(::chmod((stem + ".SAV").c_str(), 0644), 0);
        ASSERT_EQ(::utimensat(AT_FDCWD, (stem + ".SAV").c_str(), nullptr, 0), 0);
        break;
      case Between::BackupOverPair:
        writePair(stem, backup);
        break;
      case Between::AppendedInPlace:
        ASSERT_NO_FATAL_FAILURE(AppendInPlace(stem + ".DAT", s));
        break;
      }
      SetFolder(folder + "/");
      stem = folder + "/" + name;
      const bool changed =
          between.action == Between::BackupOverPair || between.action == Between::AppendedInPlace;
      const std::string dat = readFileBytes(stem + ".DAT");
      const std::string sav = readFileBytes(stem + ".SAV");
      const std::string rst = readFileBytes(stem + ".RST");
      const Contents &live = between.action == Between::BackupOverPair ? backupLive : after;
      const std::string first = startAndTell(name, s, live);
      const std::string second = startAndTell(name, s, live);
      if (!changed) {
        EXPECT_EQ(first.substr(0, first.find('\n')), "ok=1 same=1 exits=0") << first;
        EXPECT_NE(first.find("notice: " + FinishedNotice(name) + "\n"), std::string::npos) << first;
        EXPECT_EQ(first.find("message: "), std::string::npos) << first;
        EXPECT_EQ(second, "ok=1 same=1 exits=0\n");
        EXPECT_FALSE(fileExists(stem + ".SAV"));
        EXPECT_FALSE(fileExists(stem + ".RST"));
      } else {
        const std::string told = "message: " + CameBackMessage(name, stem) + "\n";
        for (const std::string &start : {first, second}) {
          EXPECT_NE(start.find(told), std::string::npos) << start;
          EXPECT_EQ(start.find(FinishedNotice(name)), std::string::npos) << start;
        }
        if (between.action == Between::BackupOverPair) {
          EXPECT_EQ(first, "ok=1 same=1 exits=0\n" + told);
          EXPECT_EQ(second, "ok=1 same=1 exits=0\n" + told);
        } else {
          EXPECT_EQ(readFileBytes(stem + ".DAT"), dat);
        }
        EXPECT_EQ(readFileBytes(stem + ".SAV"), sav);
        EXPECT_EQ(readFileBytes(stem + ".RST"), rst);
      }
      SetFolder(dir.path() + "/");
      std::filesystem::remove_all(folder);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RepairFolderTest, ::testing::ValuesIn(kFolderShapes));

} // namespace
} // namespace quivel::recordstore::testing

namespace quivel::recordstore::testing {
namespace {

// When a pair is changed beside the saved copy and the marker of a repair: after the repair was
// finished, the two then put back from a backup taken after a kill in its copy, without
// overwriting ("cp -n"); or after a kill in the repair's index rebuild, which had deleted records
// of the new data file by then, or once the rebuild was done and the note for the user written.
enum class When { FinishedThenPutBack, KilledInTheRebuild, KilledOnceNoted };

// What was done to the data file.
enum class Since {
  Nothing,
  DeletedThroughTheStore, // five records deleted through the program's object
  DeletedAndAdded,        // six records deleted and three added through the program's object
  DeletedInPlace,         // three records deleted in place, as another program of the format does
  ZeroedInPlace,          // three records in the middle overwritten with zero bytes in place
  LastZeroedInPlace,      // the last three slots overwritten with zero bytes in place
};

struct ChangedCase {
  const char *what;
  When when;
  Since since;
};

const ChangedCase kChanged[] = {
    {"finished, records deleted, put back", When::FinishedThenPutBack,
     Since::DeletedThroughTheStore},
    {"finished, records deleted and added, put back", When::FinishedThenPutBack,
     Since::DeletedAndAdded},
    {"finished, records zero-filled in place, put back", When::FinishedThenPutBack,
     Since::ZeroedInPlace},
    {"finished, the last slots zero-filled in place, put back", When::FinishedThenPutBack,
     Since::LastZeroedInPlace},
    {"killed in the rebuild, nothing changed", When::KilledInTheRebuild, Since::Nothing},
    {"killed in the rebuild, records deleted in place", When::KilledInTheRebuild,
     Since::DeletedInPlace},
    {"killed in the rebuild, records zero-filled in place", When::KilledInTheRebuild,
     Since::ZeroedInPlace},
    {"killed once noted, nothing changed", When::KilledOnceNoted, Since::Nothing},
    {"killed once noted, records deleted in place", When::KilledOnceNoted, Since::DeletedInPlace},
};

const Kill kNoted = {"the note on the disk", TRestructureStep::Noted};

// The short records of the logbook's files, a short and a longer fixed record, and records of
// many sections (about 20 to 50 of 23 bytes each).
const Shape kChangedShapes[] = {
    {"KEVALB, KEVAQSO, input form: variable, 23", true, 23},
    {"fixed 28", false, 28},
    {"fixed 128", false, 128},
    {"records over many sections: variable, 23", true, 23, 400},
};

class RepairChangedSinceTest : public RepairLengthsTest,
                               public ::testing::WithParamInterface<Shape> {
protected:
  // The slots of the record of key `i` in a data file's bytes (a variable-length record's
  // sections in their order); empty when no record in use holds that key.
  static std::vector<int32_t> SlotsOf(const std::string &dat, const Shape &s, int i) {
    const std::string key = KeyText(i);
    for (size_t at = dat.find(key); at != std::string::npos; at = dat.find(key, at + 1)) {
      if (at % s.recLen != 4 || Get32(dat, at - 4) != 0)
        continue;
      std::vector<int32_t> slots = {static_cast<int32_t>(at / s.recLen)};
      while (s.variable && slots.size() < 1000) {
        const int32_t next = Get32(dat, static_cast<size_t>(slots.back() + 1) * s.recLen - 4);
        if (next == 0)
          break;
        slots.push_back(next);
      }
      return slots;
    }
    return {};
  }

  // Records 31, 32 and 33 deleted in place, each slot put at the head of the chain of deleted
  // records as the store's delete does, the header counting them.
  static void DeleteInPlace(std::string &dat, const Shape &s) {
    for (int i = 31; i <= 33; ++i) {
      const std::vector<int32_t> slots = SlotsOf(dat, s, i);
      ASSERT_FALSE(slots.empty()) << i;
      for (const int32_t slot : slots) {
        Put32(dat, static_cast<size_t>(slot) * s.recLen, Get32(dat, 0));
        Put32(dat, 0, slot);
        Put32(dat, 4, Get32(dat, 4) + 1);
      }
    }
  }

  // Records 31, 32 and 33, or the last three slots of the file, overwritten with zero bytes.
  static void ZeroInPlace(std::string &dat, const Shape &s, bool last) {
    std::vector<int32_t> slots;
    if (last) {
      const auto count = static_cast<int32_t>(dat.size() / s.recLen);
      slots = {count - 3, count - 2, count - 1};
    }
    for (int i = 31; !last && i <= 33; ++i) {
      const std::vector<int32_t> of = SlotsOf(dat, s, i);
      ASSERT_FALSE(of.empty()) << i;
      slots.insert(slots.end(), of.begin(), of.end());
    }
    for (const int32_t slot : slots)
      dat.replace(static_cast<size_t>(slot) * s.recLen, s.recLen, std::string(s.recLen, '\0'));
  }

  // Records deleted (five, or six and three added) through the program's object.
  void ChangeThroughTheStore(const std::string &name, const Shape &s, bool add) {
    TIFDFile *f = openShape(name, s);
    ASSERT_NE(f, nullptr);
    for (int i = 31; i <= (add ? 36 : 35); ++i) {
      Fill(f, s, i);
      f->SearchRecord(1, KeyOf(f->Buffer, 1));
      ASSERT_EQ(IfdErrorClass, 0) << i;
      f->DeleteRecord(0);
      ASSERT_EQ(IfdErrorClass, 0) << i;
    }
    for (int i = 0; add && i < 3; ++i) {
      Fill(f, s, 7000 + i);
      f->AddRecord();
      ASSERT_EQ(IfdErrorClass, 0);
    }
    files.clear();
  }

  // How many first slots of records in a data file's bytes hold a record as deleted.
  static int DeletedRecords(const std::string &dat, const Shape &s) {
    int deleted = 0;
    for (size_t at = s.recLen; at + s.recLen <= dat.size(); at += s.recLen)
      deleted += Get32(dat, at) != 0 && dat.compare(at + 4, 1, "R") == 0 &&
                 std::isdigit(static_cast<unsigned char>(dat[at + 5]));
    return deleted;
  }
};

// Every shape: a pair whose repair deletes records of duplicate keys, its repair killed, and the
// data file changed since beside the repair's saved copy and marker (see kChanged). Two starts
// each: a data file that holds only what the repair writes (its index rebuild's deletions too)
// has the repair finished, told once, with every record; one where records were deleted or
// zero-filled otherwise keeps every file as it is and the user is told so at both starts, and
// no record deleted since comes back.
TEST_P(RepairChangedSinceTest, OnlyTheRepairsOwnDeletionsAndUnwrittenTailAreFinishedOver) {
  const Shape &s = GetParam();
  const std::string name = std::string(s.variable ? "CHGV" : "CHGF") + std::to_string(s.recLen);
  const std::string stem = dir.file(name);
  const PairBytes damaged = buildDamaged(name, s, true);
  writePair(stem, damaged);
  nextRun();
  notices.clear();
  const Contents after = walkShape(name, s);
  const std::vector<std::string> told = notices;
  ASSERT_EQ(after.size(), size_t{kRecords - kRecords / 10 - 11}) << "the rebuild deleted 11";
  ASSERT_EQ(told.size(), 1u);
  for (const ChangedCase &row : kChanged) {
    SCOPED_TRACE(std::string(s.what) + ": " + row.what);
    RemovePairFiles(stem);
    writePair(stem, damaged);
    nextRun();
    const bool putBack = row.when == When::FinishedThenPutBack;
    const Kill &kill = putBack                                ? kKills[6]
                       : row.when == When::KilledInTheRebuild ? kKills[8]
                                                              : kNoted;
    ASSERT_NO_FATAL_FAILURE(repairKilled(name, s, kill));
    const std::string sav = readFileBytes(stem + ".SAV");
    const std::string rst = readFileBytes(stem + ".RST");
    ASSERT_FALSE(sav.empty());
    ASSERT_FALSE(rst.empty());
    if (putBack) {
      // A start that deleted a record here would leave a deletion of its own in the file.
      const std::string finished = startAndTell(name, s, after, false);
      EXPECT_EQ(finished, "ok=1 same=1 exits=0\nnotice: " + told[0] +
                              "\nnotice: " + FinishedNotice(name) + "\n");
      ASSERT_FALSE(fileExists(stem + ".SAV"));
      ASSERT_FALSE(fileExists(stem + ".RST"));
    } else {
      ASSERT_GT(DeletedRecords(readFileBytes(stem + ".DAT"), s), 0)
          << "the rebuild's deletions are on the disk";
    }
    std::string dat = readFileBytes(stem + ".DAT");
    switch (row.since) {
    case Since::Nothing:
      break;
    case Since::DeletedThroughTheStore:
    case Since::DeletedAndAdded:
      ASSERT_NO_FATAL_FAILURE(ChangeThroughTheStore(name, s, row.since == Since::DeletedAndAdded));
      break;
    case Since::DeletedInPlace:
      ASSERT_NO_FATAL_FAILURE(DeleteInPlace(dat, s));
      break;
    case Since::ZeroedInPlace:
    case Since::LastZeroedInPlace:
      ASSERT_NO_FATAL_FAILURE(ZeroInPlace(dat, s, row.since == Since::LastZeroedInPlace));
      break;
    }
    if (row.since == Since::DeletedInPlace || row.since == Since::ZeroedInPlace ||
        row.since == Since::LastZeroedInPlace) {
      ASSERT_TRUE(writeFileBytes(stem + ".DAT", dat));
    }
    nextRun();
    const bool throughTheStore =
        row.since == Since::DeletedThroughTheStore || row.since == Since::DeletedAndAdded;
    const Contents now = throughTheStore ? walkShape(name, s) : after;
    if (throughTheStore) {
      ASSERT_EQ(now.size(), after.size() - (row.since == Since::DeletedAndAdded ? 3 : 5));
      dat = readFileBytes(stem + ".DAT");
    }
    if (putBack) {
      // Put back as "cp -n" does: only where no file of the name is.
      ASSERT_TRUE(writeFileBytes(stem + ".SAV", sav));
      ASSERT_TRUE(writeFileBytes(stem + ".RST", rst));
    }

    // Starts that change nothing, so that the files stay as they were wherever nothing is
    // finished over them.
    const std::string first = startAndTell(name, s, now, false);
    const std::string second = startAndTell(name, s, now, false);
    if (row.since == Since::Nothing) {
      EXPECT_EQ(first, "ok=1 same=1 exits=0\nnotice: " + told[0] +
                           "\nnotice: " + FinishedNotice(name) + "\n");
      EXPECT_EQ(second, "ok=1 same=1 exits=0\n");
      EXPECT_FALSE(fileExists(stem + ".SAV"));
      EXPECT_FALSE(fileExists(stem + ".RST"));
      continue;
    }
    const std::string cameBack = "message: " + CameBackMessage(name, stem) + "\n";
    for (const std::string &start : {first, second}) {
      EXPECT_NE(start.find(cameBack), std::string::npos) << start;
      EXPECT_EQ(start.find(FinishedNotice(name)), std::string::npos) << start;
      if (throughTheStore) {
        EXPECT_EQ(start, "ok=1 same=1 exits=0\n" + cameBack);
      }
    }
    EXPECT_EQ(readFileBytes(stem + ".DAT"), dat);
    EXPECT_EQ(readFileBytes(stem + ".SAV"), sav);
    EXPECT_EQ(readFileBytes(stem + ".RST"), rst);
  }
  RemovePairFiles(stem);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RepairChangedSinceTest, ::testing::ValuesIn(kChangedShapes));

} // namespace
} // namespace quivel::recordstore::testing
