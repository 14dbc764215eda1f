// The command dispatcher over every command number, with recorders in place of the windows and
// routines the commands reach.

#include "controls/kbrowser.h"
#include "controls/messagewindows.h"
#include "logbook/catalogue.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "shell/befehl.h"
#include "support/shell_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quivel::shell {
namespace {

using editor::TBefehl;
using Log = std::vector<std::string>;

// A QSO selection window that writes what happens to it into the log.
class RecordingWindow : public AuswahlQsoWindow {
public:
  RecordingWindow(Log &log, bool ready, bool throwWhileShown)
      : log_(log), ready_(ready), throw_(throwWhileShown) {}
  ~RecordingWindow() override { log_.push_back("free"); }
  bool Bereit() const override { return ready_; }
  int ShowModal() override {
    log_.push_back("show");
    if (throw_)
      throw std::runtime_error("raised while shown");
    return 1;
  }

private:
  Log &log_;
  bool ready_;
  bool throw_;
};

// How the next selection window behaves.
enum class Creation { Ready, NotReady, ConstructorInvalid, ThrowsWhileShown };

class BefehlTest : public ::testing::Test {
protected:
  void SetUp() override {
    label = std::make_unique<logbook::TLabelRec>();
    logbook::AktLabel = label.get();
    qsoAuswahlHooks().createAuswahlqso =
        [this](WindowOwner owner) -> std::unique_ptr<AuswahlQsoWindow> {
      log.push_back(owner == WindowOwner::Application ? "create by application"
                                                      : "create by main window");
      if (creation == Creation::ConstructorInvalid)
        throw controls::EConstructorInvalid("no grid");
      return std::make_unique<RecordingWindow>(log, creation != Creation::NotReady,
                                               creation == Creation::ThrowsWhileShown);
    };
    logbuchEinlesenHooks().readLogbuch = [this](int mode, bool fromAssistant, bool &chosen) {
      log.push_back("ReadLogbuch " + std::to_string(mode) + (fromAssistant ? " assistant" : ""));
      chosen = true;
      return readResult;
    };
    hauptWinBefehlHooks().closeHauptWin = [this] { log.push_back("close HauptWin"); };
    hauptWinBefehlHooks().runLabelBefehl = [this] { log.push_back("RunLabelBefehl"); };
    hauptWinBefehlHooks().btnDruckClick = [this] { log.push_back("btnDruck"); };
    editor::befehlHooks().editorBefehl = [this](TBefehl b) {
      log.push_back("editor " + std::to_string(b));
    };
  }

  void TearDown() override { logbook::AktLabel = nullptr; }

  // The command layer's hooks unset, as before the start-up installs them.
  static void reset() {
    qsoAuswahlHooks().reset();
    logbuchEinlesenHooks().reset();
    hauptWinBefehlHooks().reset();
    editor::befehlHooks().reset();
  }

  void logbookFile(const std::string &name) { label->Logbuch.Datei = name; }
  void touch(const std::string &name) { std::ofstream(dir.path() + "/" + name) << "x"; }

  // Runs the command, answering hints; the hints' texts go into the log.
  Log run(TBefehl befehl) {
    log.clear();
    platform::ScopedModalHook hook([this](QDialog &dialog) {
      auto *hint = dynamic_cast<controls::Thinweis *>(&dialog);
      log.push_back(hint != nullptr ? "hint: " + platform::fromQString(hint->Label2->Caption())
                                    : "another window");
      return 1;
    });
    ExecuteBefehl(befehl);
    return log;
  }

  // First: the hooks go back after everything below.
  quivel::test::ShellEnv env;
  // The environment's temporary directory (path()).
  const quivel::test::ShellEnv &dir = env;
  std::unique_ptr<logbook::TLabelRec> label;
  Log log;
  Creation creation = Creation::Ready;
  bool readResult = true;
};

TEST_F(BefehlTest, EveryNumberDoesWhatTheTableSaysAndNothingElse) {
  touch("LOG.DAT");
  logbookFile(dir.path() + "/LOG");
  for (uint32_t n = 0; n <= 0xFFFF; ++n) {
    const auto b = static_cast<TBefehl>(n);
    Log expected;
    if (n == 300)
      expected = {"create by application", "show", "free"};
    else if (n == 350)
      expected = {"ReadLogbuch 0", "create by main window", "show", "free"};
    else if (n == 400)
      expected = {"close HauptWin"};
    else if (n == 600)
      expected = {"RunLabelBefehl"};
    else if (n == 800)
      expected = {"btnDruck"};
    else if (n >= 605 && n <= 726)
      expected = {"editor " + std::to_string(n)}; // 610, 620, 670 too: the branch decides
    ASSERT_EQ(run(b), expected) << "command " << n;
  }
}

TEST_F(BefehlTest, OnlyTheLow16BitsOfATagCount) {
  EXPECT_EQ(editor::BefehlVonTag(65536 + 400), editor::bfBeenden);
  EXPECT_EQ(editor::BefehlVonTag(10003), 10003);
  EXPECT_EQ(editor::BefehlVonTag(-1), 0xFFFF);
  EXPECT_EQ(run(editor::BefehlVonTag(3 * 65536 + 800)), (Log{"btnDruck"}));
  EXPECT_EQ(run(editor::BefehlVonTag(10003)), Log{});
}

TEST_F(BefehlTest, TheEditorsDispatcherHookIsExecuteBefehl) {
  editor::ExecuteBefehlHook(editor::bfBeenden); // nothing installed yet
  EXPECT_TRUE(log.empty());
  InstallBefehlHook();
  editor::ExecuteBefehlHook(editor::bfBeenden);
  editor::ExecuteBefehlHook(editor::bfGitter);
  EXPECT_EQ(log, (Log{"close HauptWin", "editor 693"}));
}

TEST_F(BefehlTest, WithoutEntryPointsNothingHappens) {
  // The fixture's recorders go: no entry point is installed, as before the start-up.
  reset();
  touch("LOG.DAT");
  logbookFile(dir.path() + "/LOG.DAT");
  for (TBefehl b : {300, 350, 400, 600, 605, 693, 726, 800})
    EXPECT_EQ(run(b), Log{}) << b;
}

TEST_F(BefehlTest, SelectionNeedsTheLogbookFileOrItsDatFile) {
  touch("LOG.DAT");
  touch("QSO.ADI");
  ASSERT_EQ(::mkdir((dir.path() + "/ORDNER").c_str(), 0700), 0);
  const std::string hint = "hint: " + std::string(kDatendateiNichtGefunden);
  const Log opened = {"create by application", "show", "free"};
  struct Case {
    std::string datei;
    bool found;
  };
  const Case cases[] = {
      {dir.path() + "/LOG", true},     // only LOG.DAT on disk
      {dir.path() + "/LOG.DAT", true}, // the name itself
      {dir.path() + "/log", true},     // a name copied from Windows in another case
      {dir.path() + "\\LOG", true},    // a Windows separator
      {dir.path() + "/QSO.ADI", true}, // any file
      {dir.path() + "/QSO", false},    // neither QSO nor QSO.DAT
      {dir.path() + "/ORDNER", false}, // a directory is no logbook file
      {"C:\\LOGS\\LOG", false},        // a drive letter cannot be resolved
      {"", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.datei);
    logbookFile(c.datei);
    EXPECT_EQ(run(editor::bfQSOAuswahl), c.found ? opened : Log{hint});
  }
  logbook::AktLabel = nullptr; // the label file is closed
  EXPECT_EQ(run(editor::bfQSOAuswahl), Log{hint});
}

TEST_F(BefehlTest, ASelectionWindowThatFailsIsFreedUnshown) {
  touch("LOG.DAT");
  logbookFile(dir.path() + "/LOG");
  creation = Creation::ConstructorInvalid;
  EXPECT_EQ(run(editor::bfQSOAuswahl), Log{"create by application"});
  creation = Creation::NotReady;
  EXPECT_EQ(run(editor::bfQSOAuswahl), (Log{"create by application", "free"}));
  creation = Creation::ThrowsWhileShown;
  EXPECT_EQ(run(editor::bfQSOAuswahl), (Log{"create by application", "show", "free"}));
}

TEST_F(BefehlTest, ReadingTheLogbookComesFirstAndAloneDecides) {
  // No file check and no ready test: reading decides.
  logbookFile("");
  readResult = false;
  EXPECT_EQ(run(editor::bfLogbuchEinlesen), Log{"ReadLogbuch 0"});
  readResult = true;
  creation = Creation::NotReady;
  EXPECT_EQ(run(editor::bfLogbuchEinlesen),
            (Log{"ReadLogbuch 0", "create by main window", "show", "free"}));
  creation = Creation::ThrowsWhileShown;
  EXPECT_EQ(run(editor::bfLogbuchEinlesen),
            (Log{"ReadLogbuch 0", "create by main window", "show", "free"}));
  creation = Creation::ConstructorInvalid;
  EXPECT_EQ(run(editor::bfLogbuchEinlesen), (Log{"ReadLogbuch 0", "create by main window"}));
}

} // namespace
} // namespace quivel::shell
