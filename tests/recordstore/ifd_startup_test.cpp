// Start and stop, the question routine, the error message and the error log.

#include "ifd_fixture.h"
#include "recordstore/engine.h"
#include "text/texthelpers.h"

#include <filesystem>

namespace quivel::recordstore::testing {
namespace {

using quivel::test::fileExists;
using quivel::test::readFileBytes;
using quivel::test::writeFileBytes;

// Drives the record store through start, stop and severe errors, and checks the outcome in
// exitCodes, messages and questions, which the fixture records, and in the log files of the test
// folder. An error that would end the program is thus an entry in exitCodes, and the test goes on
// behind it. MeldungLines builds the six lines of an error's text, MeldungByCode joins them and
// hands them to the showFehler hook. Hooks, store globals and the language switch are shared by
// the whole process, so a test that changes them affects what runs after it.
class StartupTest : public IfdTest {
protected:
  void TearDown() override {
    // 1 selects German, 2 English. Two tests end with 2, and tests that compare German texts would
    // fail after them without this.
    text::LanguageSwitch = 1;
    IfdTest::TearDown();
  }
};

TEST_F(StartupTest, StartInstallsTheQuestionRoutineAndTheLog) {
  EXPECT_EQ(ErrorCollector().DumpName(), "IFD.ERR");
  EXPECT_NE(dynamic_cast<TProgramErrorHandler *>(&ErrorCollector()), nullptr);
  TIFDFile *f = open("KEVALB", 1);
  ASSERT_NE(f, nullptr);
  answerYes = true;
  EXPECT_TRUE(f->Ask(f->Name, AskDriveNotReady));
  ASSERT_EQ(questions.size(), 1u);
  // The name and ": " stand before the text, which itself starts with a blank, hence two blanks
  // after the colon.
  EXPECT_EQ(questions[0], "KEVALB:  Laufwerk nicht bereit. Noch einmal versuchen? ");
}

TEST_F(StartupTest, SevereStartErrorIsLoggedInQxErr) {
  ifdGlobals().reset();
  installHooks();
  int32_t flag = 0;
  // Started directly and not through StartDateiverwaltung, so that the start below meets a running
  // engine.
  EngineInit(flag, 160); // the engine runs already: its start fails
  EXPECT_FALSE(StartDateiverwaltung());
  // The exit code is 24576 + 28; the log and the message show only the 28.
  EXPECT_EQ(exitCodes, std::vector<int32_t>{24604});
  const std::string log = readFileBytes(dir.file("QX.ERR"));
  EXPECT_NE(log.find("     - Err: 28\r\n"), std::string::npos) << log;
  // A start that fails logs to QX.ERR, not to the IFD.ERR of the running store.
  EXPECT_FALSE(fileExists(dir.file("IFD.ERR")));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].substr(0, messages[0].find('\r')), "Fehlercode:       28");
  EXPECT_EQ(messages[1], "Dateiverwaltung konnte nicht initialisiert werden");
}

TEST_F(StartupTest, SecondInitAndSmallFileLimitEndTheProgram) {
  InitDateiverwaltung(0, 160, 32);
  EXPECT_EQ(exitCodes, std::vector<int32_t>{28744});
  // Undoes the ended program of the first half; exitCodes must be empty again, since the last
  // check expects a single code.
  restart();
  // Without this stop the next call would be a second init again and would not get to the file
  // limit.
  ExitDateiverwaltung();
  ASSERT_EQ(IfdErrorClass, 0);
  InitDateiverwaltung(0, 160, 6);
  EXPECT_EQ(exitCodes, std::vector<int32_t>{28698});
}

TEST_F(StartupTest, StopWithLiveObjectsEndsTheProgramWith28724) {
  ASSERT_NE(open("KEVAQSLM", 1), nullptr);
  StopDateiverwaltung();
  EXPECT_EQ(exitCodes, std::vector<int32_t>{28724});
  ASSERT_FALSE(messages.empty());
  // 28724 is 28672 + 52, and the message shows the 52.
  EXPECT_EQ(messages[0].substr(0, messages[0].find('\r')), "Fehlercode:       52");
}

TEST_F(StartupTest, StopAfterTheLastObjectStopsTheStore) {
  TIFDFile *f = open("KEVAQSLM", 1);
  f->CheckOpen();
  // files owns the objects, so f must not be used from here on.
  files.clear();
  StopDateiverwaltung();
  EXPECT_EQ(IfdErrorClass, 0);
  EXPECT_TRUE(exits.empty());
  EXPECT_FALSE(ifdGlobals().started);
  EXPECT_TRUE(StartDateiverwaltung());
}

TEST_F(StartupTest, QuestionsInBothLanguages) {
  struct Case {
    uint8_t kind;
    // Texts are in single-byte ANSI: 0xF6 is the o umlaut, and a UTF-8 literal would not compare
    // equal. The escape ends there because the s after it is no hex digit.
    const char *german;
    const char *english;
  } cases[] = {
      {1, " Record oder Datei gelockt. Noch einmal versuchen? ",
       " Record or file locked. Retry ? "},
      {2, " LockRec gescheitert. Noch einmal versuchen? ", " LockRec failed. Retry ? "},
      {3, " LockFileBlock gescheitert. Noch einmal versuchen? ", " LockFileBlock failed. Retry ? "},
      {4, " Satz bereits gel\xF6scht. Neuanlegen? ", " Record already deleted. New add ? "},
      {7, " Laufwerk nicht bereit. Noch einmal versuchen? ", " Drive not ready. Retry ? "},
      {8, " undefinierter Fehler. Noch einmal versuchen? ", " undefined Error. Retry ? "},
  };
  for (const Case &c : cases) {
    text::LanguageSwitch = 1;
    EXPECT_EQ(LockRetryQuestion(c.kind), c.german);
    text::LanguageSwitch = 2;
    EXPECT_EQ(LockRetryQuestion(c.kind), c.english);
  }
}

TEST_F(StartupTest, MessageLinesForSevereCodes) {
  auto lines = MeldungLines(98);
  // The code is right-aligned in nine columns: seven blanks before 98, four before 10070.
  EXPECT_EQ(lines[0], "Fehlercode:       98");
  EXPECT_EQ(lines[1], "Das Programm wird abgebrochen. ");
  for (size_t i = 2; i < 6; ++i)
    EXPECT_EQ(lines[i], "");

  lines = MeldungLines(10070);
  EXPECT_EQ(lines[0], "Fehlercode:    10070");
  EXPECT_EQ(lines[2], "M\xF6gliche Fehlerursache: Indexdatei defekt.");
  EXPECT_EQ(lines[5].substr(0, 30), " Beim Neustart des Programms b");
  // A line may hold a carriage return of its own, so the joined text can show more than six lines.
  EXPECT_NE(lines[5].find("verloren.\rTritt der Fehler"), std::string::npos);

  // The OEM byte of the original texts is shown as the ANSI letter.
  lines = MeldungLines(10075);
  EXPECT_EQ(lines[3], "M\xF6gliche Fehlerbehebung: Erh\xF6hen Sie den freien");

  text::LanguageSwitch = 2;
  lines = MeldungLines(10140);
  EXPECT_EQ(lines[0], "No data access!");
  EXPECT_EQ(lines[1], "The program will be cancled. ");
  EXPECT_EQ(lines[2], "Possible error cause: VOREX always activ.");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "");
  lines = MeldungLines(10070);
  EXPECT_EQ(lines[0], "errorcode:    10070");
  EXPECT_EQ(lines[5].substr(0, 30), " Beim Neustart des Programms b") << "German in both";
}

TEST_F(StartupTest, MeldungByCodeJoinsTheSixLinesWithCarriageReturns) {
  MeldungByCode(98);
  ASSERT_EQ(messages.size(), 1u);
  // Empty lines keep their separators: one return after the first line and four after the second
  // make the five that join six lines.
  EXPECT_EQ(messages[0], "Fehlercode:       98\rDas Programm wird abgebrochen. \r\r\r\r");
}

// A service the start-up left empty is not skipped silently: besides the debug build's line on
// standard error, every build appends its name to the error log; the call goes on as before.
TEST_F(StartupTest, AnEmptyServiceIsNamedInTheErrorLog) {
  InstallDienstFehlerLog(); // by hand: the program's start, above the record store, installs it
  ifdHooks().showFehler = nullptr; // the service the running program would have installed
  ::testing::internal::CaptureStderr();
  MeldungByCode(98);
  // The second call shows that each call logs the missing service, not just the first.
  MeldungByCode(98);
  const std::string err = ::testing::internal::GetCapturedStderr();
#ifndef NDEBUG
  EXPECT_NE(err.find("IfdHooks.showFehler"), std::string::npos) << err;
#endif
  const std::string log = readFileBytes(dir.file("IFD.ERR"));
  const std::string line = "\r\n     Dienst nicht installiert: IfdHooks.showFehler\r\n";
  const std::size_t first = log.find(line);
  ASSERT_NE(first, std::string::npos) << log;
  // An entry starts with a line break, so the stamp of the first one stands at offset 2; finding
  // it there backwards from the service line proves that the line belongs to that entry.
  EXPECT_EQ(log.rfind("*->  ", first), 2u) << log;
  EXPECT_NE(log.find(line, first + line.size()), std::string::npos) << log;
  EXPECT_TRUE(messages.empty());
}

TEST_F(StartupTest, DamagedIndexEndsWithLogMessageAndDeletedIndex) {
  // A fixed clock lets the whole log be compared below; the 4th of December gives 04/12/2026, day
  // first.
  platform::hooks().now = [] {
    platform::LocalDateTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 4;
    t.hour = 7;
    t.minute = 3;
    return t;
  };
  TIFDFile *f = open("KEVA1002", 1);
  f->CheckOpen();
  ASSERT_EQ(IfdErrorClass, 0);
  // The data file cut short while it is open (a damage found at the open is repaired there): a
  // read meets fewer bytes than it asked for.
  std::filesystem::resize_file(dir.file("KEVA1002.DAT"), 10);
  // Makes sure that the index is there before the error, or its absence at the end would prove
  // nothing.
  ASSERT_TRUE(fileExists(dir.file("KEVA1002.IX")));
  f->ReadRecord(1);
  ASSERT_EQ(exitCodes, std::vector<int32_t>{10070});
  EXPECT_EQ(readFileBytes(dir.file("IFD.ERR")), "\r\n"
                                                "*->  04/12/2026  07:03\r\n"
                                                "     Fileblock  " +
                                                    f->FullName +
                                                    "\r\n"
                                                    "     - Err: 10070\r\n");
  ASSERT_EQ(messages.size(), 1u);
  // Six returns: five join the lines, the sixth is inside the last line, before "Tritt der
  // Fehler".
  EXPECT_EQ(messages[0], "Fehlercode:    10070\r"
                         "Das Programm wird abgebrochen. \r"
                         "M\xF6gliche Fehlerursache: Indexdatei defekt.\r"
                         "M\xF6gliche Fehlerbehebung: Tritt dieser Fehler nach\r"
                         "Neustart wieder auf: L\xF6schen Sie alle Dateien mit der Endung .IX im "
                         "Programmordner.\r"
                         " Beim Neustart des Programms bauen diese sich wieder auf. Es gehen "
                         "keine Daten verloren.\r"
                         "Tritt der Fehler dann immer noch auf, nehmen Sie bitte mit der Hotline "
                         "Kontakt auf.");
  // The index can be rebuilt from the data file, so deleting it makes the next open do so.
  EXPECT_FALSE(fileExists(dir.file("KEVA1002.IX")));
}

TEST_F(StartupTest, DamagedForeignFileKeepsItsIndex) {
  std::filesystem::create_directories(dir.file("other"));
  TIFDFile *f = open("LB400000", 1, kTestRecLen, dir.file("other/LB400000"));
  answerYes = true;
  // Counts every path as the program's own while the pair in the foreign folder is opened.
  ifdHooks().isOwnFile = [](const std::string &) { return true; };
  f->CheckOpen();
  ASSERT_EQ(IfdErrorClass, 0);
  // The real check must be back before the damage: with the stub the file would count as the
  // program's own, whose index is deleted as in the test above.
  ifdHooks().isOwnFile = IsInProgramDirectories;
  std::filesystem::resize_file(dir.file("other/LB400000.DAT"), 10);
  f->ReadRecord(1);
  ASSERT_EQ(exitCodes, std::vector<int32_t>{10070});
  EXPECT_TRUE(fileExists(dir.file("other/LB400000.IX")));
}

TEST_F(StartupTest, ClassOneAndTwoAreNeitherLoggedNorShown) {
  // An unknown name is an ordinary result, told by the null pointer and class 1 alone.
  EXPECT_EQ(FindIFDFile("NOTHERE"), nullptr);
  EXPECT_EQ(IfdErrorClass, 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(fileExists(dir.file("IFD.ERR")));
}

} // namespace
} // namespace quivel::recordstore::testing
