#pragma once

// The one test environment of every fixture that starts the record store: a temporary
// directory that holds the program, data and temporary directories, the record store's hooks
// and the platform's sleep and random numbers replaced by recorders, and on destruction every
// program-wide state of the record store, the platform and the text helpers back to what it
// was before (hooks to their defaults, the paths empty, the engine stopped). It sits on the
// platform's environment (platform_env.h).
//
// Typical use, as a fixture member declared before anything that holds data-file objects:
//
//   quivel::test::RecordStoreEnv env;
//   void SetUp() override { ASSERT_TRUE(env.start()); ... }
//
// A fixture that needs other answers (a question answered yes, a message written into its own
// list) sets env.answerYes or replaces a hook after the environment is built; the reset undoes
// that too. Higher libraries extend the environment with their own state (controls_env.h,
// logbook_env.h); each header resets its library and everything below it.
//
// Header-only: each test program links only the libraries its folder needs, and the record
// store's symbols are then resolved by the program that includes this header.

#include "platform/hooks.h"
#include "recordstore/engine.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "support/platform_env.h"
#include "support/temp_dir.h"
#include "text/texthelpers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quivel::test {

// Keeps a copy of a program-wide variable and writes it back when it goes.
template <typename T> class SavedValue {
public:
  explicit SavedValue(T &variable) : variable_(variable), saved_(variable) {}
  ~SavedValue() { variable_ = saved_; }
  SavedValue(const SavedValue &) = delete;
  SavedValue &operator=(const SavedValue &) = delete;

private:
  T &variable_;
  T saved_;
};

class RecordStoreEnv : public PlatformEnv {
public:
  // Resets the record store, sets ProgrammPfad, DatenPfad and GefundenerDatenPfad to the
  // temporary directory (with a trailing "/") and TempPfad to its "temp/", and installs the
  // recorders. The record store is not started yet.
  RecordStoreEnv() {
    recordstore::ifdGlobals().reset();
    const std::string root = dir_.path() + "/";
    recordstore::ProgrammPfad = root;
    recordstore::DatenPfad = root;
    recordstore::GefundenerDatenPfad = root;
    recordstore::TempPfad = root + "temp/";
    installRecorders();
  }

  // Every object still constructed is invalidated, the engine stops, and the hooks, paths and
  // the language switch are as they were before the environment.
  ~RecordStoreEnv() {
    recordstore::ifdGlobals().reset();
    recordstore::EngineProgressRoutine = nullptr;
    recordstore::ProgrammPfad.clear();
    recordstore::DatenPfad.clear();
    recordstore::GefundenerDatenPfad.clear();
    recordstore::TempPfad.clear();
  }

  RecordStoreEnv(const RecordStoreEnv &) = delete;
  RecordStoreEnv &operator=(const RecordStoreEnv &) = delete;

  // StartDateiverwaltung; true when the record store started.
  bool start() { return recordstore::StartDateiverwaltung(); }

  // After a severe error has "ended the program": the record store reset and started again,
  // with the recorders installed and the recorded ends and messages forgotten.
  bool restart() {
    recordstore::ifdGlobals().reset();
    installRecorders();
    exits.clear();
    exitCodes.clear();
    messages.clear();
    return start();
  }

  // (Re)installs the recorders below; the platform's clock stays the real one.
  void installRecorders() {
    platform::hooks().sleepMs = [this](uint32_t ms) { sleeps.push_back(ms); };
    platform::hooks().random = [](uint32_t) { return 0u; };
    recordstore::ifdHooks().exitProgram = [this](int code) {
      exits.push_back(code);
      recordstore::TIFDErrorHandler &c = recordstore::ErrorCollector();
      exitCodes.push_back(c.GetEntry(c.WorstEntry()).Code);
    };
    recordstore::ifdHooks().showFehler = [this](const std::string &t) { messages.push_back(t); };
    recordstore::ifdHooks().showHinweis = [this](const std::string &t) { notices.push_back(t); };
    recordstore::ifdHooks().askJaNein = [this](const std::string &t) {
      questions.push_back(t);
      return answerYes;
    };
  }

  // The temporary directory, without a trailing separator, and a file in it.
  const std::string &path() const { return dir_.path(); }
  std::string file(const std::string &name) const { return dir_.file(name); }

  // What the record store did: the exit codes of its program ends with the code of the worst
  // error collected at each, its error messages, notices and questions, and the sleeps.
  std::vector<int> exits;
  std::vector<int32_t> exitCodes;
  std::vector<std::string> messages;
  std::vector<std::string> notices;
  std::vector<std::string> questions;
  std::vector<uint32_t> sleeps;
  // The answer to every question of the record store.
  bool answerYes = false;

private:
  // First member: removed last, after everything that may hold its files.
  TempDir dir_;
  SavedValue<uint8_t> languageSwitch_{text::LanguageSwitch};
};

} // namespace quivel::test
