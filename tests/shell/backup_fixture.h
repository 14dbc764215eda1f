/*
 * Lets backup tests work on real files in a temporary directory while code answers the windows.
 * SetUp points the paths there, starts the environment and installs the hook; fill() then writes
 * the records through the catalogue and leaves several files open. The helpers after it read the
 * state back, either as bytes with the files closed or as records with them open. Record store
 * calls report through the global IfdErrorClass, which has to be checked before the next call
 * overwrites it. TearDown closes what is still open before the environment goes.
 */
#pragma once

// A started record store in a temporary data directory filled as a user's would be: settings,
// own sheet and card formats, a label whose design takes three records, a note, the journal
// and two input forms with their data files. The message windows are answered by the test:
// every message is recorded, and questions take the answers queued in `answers` (no when the
// queue is empty).

#include "controls/messagewindows.h"
#include "logbook/catalogue.h"
#include "logbook/records.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "shell/autobackup.h"
#include "shell/backupengine.h"
#include "shell/backuptable.h"
#include "support/shell_env.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quivel::shell::testing {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;
namespace fs = std::filesystem;

// Texts from the record store's own error hook are recorded with an empty headline and are never
// marked as questions.
struct Message {
  std::string headline;
  std::string text;
  bool question = false;
};

class BackupTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Record store errors go into the same list as the windows, so a test that expects no messages
    // also fails on such an error.
    rs::ifdHooks().showFehler = [this](const std::string &t) { messages.push_back({"", t}); };
    data = dir.path() + "/data/";
    fs::create_directories(data);
    // Program and data directory are kept apart, because a backup into either is refused and the
    // tests name them separately.
    rs::ProgrammPfad = dir.path() + "/program/";
    fs::create_directories(rs::ProgrammPfad);
    // The paths have to stand before env.start(), so that the record store never starts on other
    // directories.
    rs::DatenPfad = data;
    rs::GefundenerDatenPfad = data;
    rs::TempPfad = data + "temp/";
    ASSERT_TRUE(env.start());
    backupHooks().processMessages = [] {};
    // Takes the place of running a modal dialog and returns its result: 2 for a window that is no
    // message window, 1 for a plain message, 6 for yes and 7 for no.
    hook = std::make_unique<platform::ScopedModalHook>([this](QDialog &w) {
      auto *m = dynamic_cast<controls::TMessageWindow *>(&w);
      if (m == nullptr)
        return 2;
      const bool question = dynamic_cast<controls::Tjaneinfrage *>(&w) != nullptr;
      messages.push_back({platform::fromQString(m->Label1->Caption()),
                          platform::fromQString(m->Label2->Caption()), question});
      if (!question)
        return 1;
      bool yes = false;
      // A question uses up one answer, in the order they were queued.
      if (!answers.empty()) {
        yes = answers.front();
        answers.pop_front();
      }
      return yes ? 6 : 7;
    });
  }

  void TearDown() override {
    // The hook goes first, as its function refers to this object.
    hook.reset();
    // An entry is closed until its F is null, so the loop relies on CloseDatei clearing it in the
    // end.
    for (lb::DateiEintrag *e : lb::Dateien.all())
      while (e->F != nullptr)
        lb::CloseDatei(e->F, e->Buf, e->F->BufSize);
    EXPECT_TRUE(exits.empty()) << "a severe record store error ended the program";
  }

  // ---- Filling --------------------------------------------------------------------------

  void addLabel(const std::string &gruppe, const std::string &name, int32_t folge,
                std::size_t streamBytes, char fill) {
    // Writes one record of a label. A long design is spread over several records with the same
    // group and name and a rising folge.
    rs::TIFDFile *f = lb::Dateien.QVLABELS.F;
    f->ClearRecord();
    auto *l = reinterpret_cast<lb::TLabelRec *>(f->Buffer);
    l->Gruppe = gruppe;
    l->Name = name;
    l->Folge = folge;
    l->StreamLaenge = static_cast<int32_t>(streamBytes);
    std::memset(l->Stream, fill, streamBytes);
    // The length covers the fixed part and the bytes of the stream and must be set before the
    // record is added. It is cast to 16 bits, so both together may not exceed 65535; the 60000
    // bytes used below leave room for the fixed part.
    f->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize + streamBytes));
    f->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }

  void addRows(const std::string &formName, const std::string &file, int rows) {
    // Adds a form and then the rows of its data file. OpenEingabeDatei takes no name, so it works
    // from the form record just added, which must still be the current one.
    rs::TIFDFile *forms = lb::Dateien.QVINPUT.F;
    forms->ClearRecord();
    auto *form = reinterpret_cast<lb::TEingabeRec *>(forms->Buffer);
    form->Name = formName;
    form->Logbuch.Datei = file;
    form->Logbuch.LogbuchSchluesselAnzahl = 1;
    forms->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    ASSERT_TRUE(lb::OpenEingabeDatei());
    rs::TIFDFile *f = lb::Dateien.EingabeDatei.F;
    for (int i = 0; i < rows; ++i) {
      f->ClearRecord();
      const std::string value = formName + " row " + std::to_string(i);
      // The text starts at byte 23, and the record ends with it: "Form1 row 0" has 11 characters,
      // which gives a length of 34.
      std::memcpy(f->Buffer + 23, value.data(), value.size());
      f->SetVarRecLength(static_cast<uint16_t>(23 + value.size()));
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    lb::CloseEingabeDatei();
  }

  // One record of bytes `fill` in a file of the catalogue (opened for it and closed again).
  void addOneRecord(lb::DateiEintrag &e, bool (*open)(), char fill) {
    ASSERT_TRUE(open());
    rs::TIFDFile *f = e.F;
    f->ClearRecord();
    // Fills at most 40 bytes from byte 8 on and stops at the end of shorter records. The record
    // must be longer than 8 bytes, because byte 8 is written below in any case.
    std::memset(f->Buffer + 8, fill, std::min<std::size_t>(40, f->RecLen - 8));
    f->Buffer[8] = 5; // a short string's length where one stands first
    if (f->VarLength)
      f->SetVarRecLength(f->RecLen);
    f->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    lb::CloseDatei(e.F, e.Buf, e.F->BufSize);
  }

  // The data directory as the running program holds it: the label file, the journal and the
  // files of OpenAllDateien open; everything filled.
  void fill() {
    ASSERT_TRUE(lb::OpenKEVASETP());
    {
      rs::TIFDFile *f = lb::Dateien.KEVASETP.F;
      f->ClearRecord();
      auto *s = reinterpret_cast<lb::TSetupRec *>(f->Buffer);
      s->Rufzeichen = "DL1ABC";
      s->Name = "Erika";
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    lb::CloseKEVASETP();
    ASSERT_TRUE(lb::OpenQVLABELS());
    // One label in three pieces, 60000 + 60000 + 1234 = 121234 bytes of design, numbered 0 to 2.
    addLabel("QSL", "Standard", 0, 60000, 'a');
    addLabel("QSL", "Standard", 1, 60000, 'b');
    addLabel("QSL", "Standard", 2, 1234, 'c');
    addLabel("QSL", "Zweites", 0, 100, 'z');
    ASSERT_TRUE(lb::OpenAllDateien(false));
    {
      rs::TIFDFile *f = lb::Dateien.KEVA1EE1.F;
      f->ClearRecord();
      auto *e = reinterpret_cast<lb::TEtikettenformatRec *>(f->Buffer);
      e->Marke = "Eigen";
      e->Name = "Mein Bogen";
      e->Breite = 7.0;
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
      rs::TIFDFile *k = lb::Dateien.KEVA1EE2.F;
      k->ClearRecord();
      auto *c = reinterpret_cast<lb::TKartenformatRec *>(k->Buffer);
      c->Marke = "Eigen";
      c->Name = "Meine Karte";
      k->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    // The note file is opened just for this record and closed again, so a test has to open it
    // before reading it.
    ASSERT_TRUE(lb::OpenQVLABELN());
    {
      rs::TIFDFile *f = lb::Dateien.QVLABELN.F;
      f->ClearRecord();
      auto *n = reinterpret_cast<lb::TLabelNotizRec *>(f->Buffer);
      const std::string t = "Eine Notiz";
      n->Laenge = static_cast<int32_t>(t.size());
      std::memcpy(n->Text, t.data(), t.size());
      f->SetVarRecLength(static_cast<uint16_t>(lb::LabelNotizFixedSize + t.size()));
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    lb::CloseQVLABELN();
    // The journal stays open, unlike the note file, so a backup also meets a file that is in use.
    ASSERT_TRUE(lb::OpenPRINTED());
    for (const char *call : {"DL2XYZ", "OE3ABC"}) {
      rs::TIFDFile *f = lb::Dateien.PRINTED.F;
      f->ClearRecord();
      auto *g = reinterpret_cast<lb::TGedrucktRec *>(f->Buffer);
      g->Call = call;
      g->Mode = 'C';
      g->Band = 'B';
      f->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    // QVINPUT must be open by now, since addRows adds to it directly. The two forms have 3 + 5 = 8
    // rows, the sum expectFilledFiles looks for.
    addRows("Form1", "QV000001.DAT", 3);
    addRows("Form2", "QV000002.DAT", 5);
    // Templates, symbols, saved selections and the QSL-manager lists.
    addOneRecord(lb::Dateien.QVLABELV, lb::OpenQVLABELV, 'v');
    addOneRecord(lb::Dateien.KEVA1004, lb::OpenKEVA1004, 's');
    addOneRecord(lb::Dateien.QVAUSW, lb::OpenQVAUSW, 'a');
    addOneRecord(lb::Dateien.KEVAQSLM, lb::OpenKEVAQSLM, 'm');
    addOneRecord(lb::Dateien.KEVAQSLO, lb::OpenKEVAQSLO, 'o');
    // The first label is the current one.
    lb::Dateien.QVLABELS.F->FirstRecord(1);
  }

  // Every data file's bytes, read while every file is closed.
  std::map<std::string, std::string> snapshot() {
    // The returned value records what was closed and has to go back to OpenDatenDateien, so the
    // caller finds the files open as before. Index files are left out; only names ending in .DAT
    // are read.
    const GeschlosseneDateien closed = CloseDatenDateien(true);
    std::map<std::string, std::string> out;
    for (const auto &e : fs::directory_iterator(data))
      if (e.is_regular_file() && EndsWithIgnoreCase(e.path().filename().string(), ".DAT"))
        out[e.path().filename().string()] = test::readFileBytes(e.path().string());
    OpenDatenDateien(closed, true);
    return out;
  }

  // Records by a walk over key 1 (the record count of a file of long records counts sections).
  int count(lb::DateiEintrag &e) {
    // -1 stands for a file that is not open and so differs from an open file without records,
    // which gives 0. The walk moves the current record and ends at the first error class other
    // than 0.
    if (e.F == nullptr)
      return -1;
    int n = 0;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
      ++n;
    return n;
  }

  // Every file opens through the catalogue with its records and keys.
  void expectFilledFiles() {
    // Checks the numbers that fill() wrote, so records added since then must be gone. QVLABELS,
    // PRINTED and QVINPUT have to be open already; the others are opened and closed here.
    ASSERT_TRUE(lb::OpenKEVASETP());
    lb::Dateien.KEVASETP.F->FirstRecord(1);
    EXPECT_EQ(rs::IfdErrorClass, 0);
    EXPECT_EQ(lb::Dateien.KEVASETP.rec<lb::TSetupRec>()->Rufzeichen, "DL1ABC");
    lb::CloseKEVASETP();
    ASSERT_NE(lb::Dateien.QVLABELS.F, nullptr);
    EXPECT_EQ(count(lb::Dateien.QVLABELS), 4);
    rs::TIFDFile *l = lb::Dateien.QVLABELS.F;
    // Looks up the last piece of the long label by its sequence number 2; its stream is the short
    // one of 1234 bytes.
    l->SearchRecord(1, std::string("QSL       Standard            ") + rs::LongToKey(2));
    EXPECT_EQ(rs::IfdErrorClass, 0);
    const int32_t stream = lb::AktLabel->StreamLaenge;
    EXPECT_EQ(stream, 1234);
    EXPECT_EQ(count(lb::Dateien.KEVA1EE1), 1);
    EXPECT_EQ(count(lb::Dateien.KEVA1EE2), 1);
    ASSERT_NE(lb::Dateien.PRINTED.F, nullptr);
    EXPECT_EQ(count(lb::Dateien.PRINTED), 2);
    ASSERT_TRUE(lb::OpenQVLABELN());
    EXPECT_EQ(count(lb::Dateien.QVLABELN), 1);
    lb::CloseQVLABELN();
    rs::TIFDFile *forms = lb::Dateien.QVINPUT.F;
    ASSERT_NE(forms, nullptr);
    EXPECT_EQ(forms->RecordCount(), 2);
    int rows = 0;
    // Moving to a form decides which data file is opened inside the loop. The inner count ends
    // with an error class set, but NextRecord sets it anew before the condition is tested, so the
    // outer walk goes on.
    for (forms->FirstRecord(1); rs::IfdErrorClass == 0; forms->NextRecord(1)) {
      ASSERT_TRUE(lb::OpenEingabeDatei());
      rows += count(lb::Dateien.EingabeDatei);
      lb::CloseEingabeDatei();
    }
    EXPECT_EQ(rows, 8);
    using Open = bool (*)();
    // The first pair states its type, and the braced pairs after it are converted to it. The entry
    // is passed as a pointer because its F is set only when the file is opened.
    for (auto [e, open] :
         {std::pair<lb::DateiEintrag *, Open>{&lb::Dateien.QVLABELV, lb::OpenQVLABELV},
          {&lb::Dateien.KEVA1004, lb::OpenKEVA1004},
          {&lb::Dateien.QVAUSW, lb::OpenQVAUSW},
          {&lb::Dateien.KEVAQSLM, lb::OpenKEVAQSLM},
          {&lb::Dateien.KEVAQSLO, lb::OpenKEVAQSLO}}) {
      ASSERT_TRUE(open());
      EXPECT_GE(count(*e), 1);
      lb::CloseDatei(e->F, e->Buf, e->F->BufSize);
    }
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const Message &m : messages)
      out.push_back(m.text);
    return out;
  }

  // First: everything below goes before the environment resets the program-wide state.
  test::ShellEnv env;
  // The temporary directory (path() and file(name)).
  const test::ShellEnv &dir = env;
  // Ends with a slash, so file names are appended directly.
  std::string data;
  // Bound to the list inside env, which therefore has to be declared before it.
  std::vector<int> &exits = env.exits;
  std::vector<Message> messages;
  std::deque<bool> answers;
  // Its function uses messages and answers, so it stands after them and is destroyed before them.
  std::unique_ptr<platform::ScopedModalHook> hook;
};

} // namespace quivel::shell::testing
