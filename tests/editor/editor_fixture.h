#pragma once

// The real mask editor on a data directory of its own: the record store's files, the element
// kinds, the label in QVLABELS as AktLabel, answers for every message window and fakes for the
// hooks of the label formats and the shell, in the editor's test environment. Tests create the
// editor with makeEditor() and drive its controls headless.

#include "controls/messagewindows.h"
#include "editor/befehl.h"
#include "editor/befehlsschicht.h"
#include "editor/editorhooks.h"
#include "editor/labelstore.h"
#include "editor/maskeditqv4.h"
#include "editor/undo.h"
#include "logbook/catalogue.h"
#include "logbook/keys.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/modalresult.h"
#include "platform/gui/qtext.h"
#include "platform/gui/screen.h"
#include "platform/hooks.h"
#include "recordstore/ifd_errors.h"
#include "shapekinds/registerkinds.h"
#include "shapes/data_fixture.h"
#include "shapes/elementkinds.h"
#include "shapes/labelhooks.h"
#include "shapes/qxblatt.h"
#include "shapes/qxlabel.h"
#include "shapes/shapeshooks.h"
#include "support/editor_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace quivel::editor::test {

namespace rs = quivel::recordstore;

class EditorTest : public shapes::test::DataDirFixture<quivel::test::EditorEnv> {
protected:
  void SetUp() override {
    DataDirFixture::SetUp();
    // What the editor's start-up installs; the kinds are the environment's.
    InstallLabelStoreHooks();
    InstallMaskenEditor();
    platform::setScreenMetricsHook([this] {
      platform::ScreenMetrics m;
      m.Width = screenWidth;
      return m;
    });
    platform::hooks().sleepMs = [this](uint32_t ms) { slept += ms; };
    modal_ = std::make_unique<platform::ScopedModalHook>([this](QDialog &d) { return answer(d); });
    ASSERT_TRUE(logbook::OpenQVLABELS());
  }

  void TearDown() override {
    editor.reset();
    modal_.reset();
    logbook::CloseQVLABELS();
    platform::setScreenMetricsHook(nullptr);
    DataDirFixture::TearDown();
  }

  // Answers a message window: questions from the queue (yes when empty), the rest with OK.
  int answer(QDialog &d) {
    if (auto *m = dynamic_cast<controls::TMessageWindow *>(&d)) {
      const std::string text = platform::fromQString(m->Label2->Caption());
      if (dynamic_cast<controls::Tjaneinfrage *>(&d) != nullptr) {
        questions.push_back(text);
        const bool yes = answers.empty() ? true : answers.front();
        if (!answers.empty())
          answers.pop_front();
        return yes ? platform::mrYes : platform::mrNo;
      }
      if (dynamic_cast<controls::Tfehler *>(&d) != nullptr)
        errors.push_back(text);
      else
        hints.push_back(text);
      return platform::mrOk;
    }
    if (onModal)
      return onModal(d);
    return platform::mrCancel;
  }

  // A label record in QVLABELS, made current (AktLabel).
  void addLabel(const std::string &g, const std::string &n, const std::string &sheet,
                const std::string &card, uint8_t emailArt, const std::string &logbuch = "LOGBUCH") {
    rs::TIFDFile *f = logbook::Dateien.QVLABELS.F;
    f->ClearRecord();
    logbook::TLabelRec *r = logbook::AktLabel;
    r->Gruppe = g;
    r->Name = n;
    r->Etikettenformat = sheet;
    r->Kartenformat = card;
    r->EMailArt = emailArt;
    r->Logbuch.Datei = logbuch;
    f->SetVarRecLength(3317);
    f->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }
  bool selectLabel(const std::string &g, const std::string &n) {
    logbook::Dateien.QVLABELS.F->SearchRecord(1, logbook::MakeLabelKey(g, n, 0));
    return rs::IfdErrorClass == 0;
  }

  // The settings record (created when missing) as the test wants it.
  void setSetup(const std::function<void(logbook::TSetupRec &)> &fill) {
    ASSERT_TRUE(logbook::OpenKEVASETP());
    logbook::DateiEintrag &e = logbook::Dateien.KEVASETP;
    e.F->FirstRecord(1);
    const bool found = rs::IfdErrorClass == 0;
    if (!found)
      e.F->ClearRecord();
    fill(*e.rec<logbook::TSetupRec>());
    found ? e.F->PutRecord() : e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
    logbook::CloseKEVASETP();
  }
  // The settings record's bytes; empty when there is none.
  std::string setupBytes() {
    std::string out;
    if (!logbook::OpenKEVASETP())
      return out;
    logbook::DateiEintrag &e = logbook::Dateien.KEVASETP;
    e.F->FirstRecord(1);
    if (rs::IfdErrorClass == 0)
      out.assign(reinterpret_cast<const char *>(e.Buf), sizeof(logbook::TSetupRec));
    logbook::CloseKEVASETP();
    return out;
  }

  // An e-mail label "G"/"N" with one picture, current: the simplest label that opens.
  TMaskenEditorqv4 *makeEditor() {
    editor = std::make_unique<TMaskenEditorqv4>();
    return editor.get();
  }
  TMaskenEditorqv4 *openEmailEditor(uint8_t art = logbook::emEinBild) {
    if (!selectLabel("G", "N"))
      addLabel("G", "N", "", "", art);
    TMaskenEditorqv4 *ed = makeEditor();
    EXPECT_TRUE(ed->Bereit);
    return ed;
  }

  std::unique_ptr<TMaskenEditorqv4> editor;
  int screenWidth = 1920;
  uint32_t slept = 0;
  std::deque<bool> answers;
  std::vector<std::string> questions, errors, hints;
  std::function<int(QDialog &)> onModal;

private:
  std::unique_ptr<platform::ScopedModalHook> modal_;
};

} // namespace quivel::editor::test
