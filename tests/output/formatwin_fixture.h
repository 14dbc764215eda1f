#pragma once

// A started record store in a temporary data directory (which is also the program directory),
// helpers that store sheet and card formats, and a modal hook that answers the message windows
// (questions from a queue of answers, yes when it is empty) and hands the format windows to the
// test's driver. Drivers press buttons, select nodes and type keys as a user does.

#include "controls/mainwindowparts.h"
#include "controls/messagewindows.h"
#include "controls/qxbuttons.h"
#include "controls/qxedit.h"
#include "controls/smallcontrols.h"
#include "logbook/catalogue.h"
#include "logbook/records.h"
#include "output/etikettenformat.h"
#include "output/etikettenwin.h"
#include "output/kartenwin.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/qtext.h"
#include "recordstore/ifd_errors.h"
#include "recordstore/ifd_file.h"
#include "recordstore/ifd_frame.h"
#include "recordstore/ifd_startup.h"
#include "support/output_env.h"
#include "support/temp_dir.h"
#include "text/texthelpers.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quivel::output::testing {

namespace rs = quivel::recordstore;
namespace lb = quivel::logbook;

// A sheet format as the tests write it.
struct Blatt {
  std::string marke, name;
  double breite = 6.35, hoehe = 3.81;
  uint8_t zeilen = 7, spalten = 3; // rows (AnzSpalte), columns (AnzZeile)
  double links = 0.72, oben = 1.52, horiz = 6.6, vert = 3.81;
  uint8_t format = 2;
  double endlos = 0;
};

inline lb::TEtikettenformatRec toRec(const Blatt &b) {
  lb::TEtikettenformatRec r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  r.Marke = b.marke;
  r.Name = b.name;
  r.Breite = b.breite;
  r.Hoehe = b.hoehe;
  r.AnzSpalte = b.zeilen;
  r.AnzZeile = b.spalten;
  r.LinkerRand = b.links;
  r.ObererRand = b.oben;
  r.HorizAbstand = b.horiz;
  r.VertAbstand = b.vert;
  r.BlattFormat = b.format;
  r.EndlosBreite = b.endlos;
  return r;
}

class FormatTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The record store's errors join the windows' messages, in the order they come.
    rs::ifdHooks().showFehler = [this](const std::string &t) { messages.push_back(t); };
    rs::ifdHooks().isOwnFile = [this](const std::string &fullName) {
      return fullName.rfind(dir.path(), 0) == 0;
    };
    ASSERT_TRUE(env.start());
    text::LanguageSwitch = 1;
    platform::guiHooks().modal = [this](QDialog &window) { return answer(window); };
    platform::guiHooks().showHelp = [this](int context) { help.push_back(context); };
  }

  void TearDown() override {
    for (lb::DateiEintrag *e : lb::Dateien.all())
      while (e->F != nullptr)
        lb::CloseDatei(e->F, e->Buf, e->F->BufSize);
    rs::StopDateiverwaltung();
    EXPECT_TRUE(exits.empty());
  }

  int answer(QDialog &window) {
    if (auto *m = dynamic_cast<controls::TMessageWindow *>(&window)) {
      messages.push_back(platform::fromQString(m->Label2->Caption()));
      if (dynamic_cast<controls::Tjaneinfrage *>(&window) == nullptr)
        return 1;
      questions.push_back(platform::fromQString(m->Label2->Caption()));
      bool yes = true;
      if (!answers.empty()) {
        yes = answers.front();
        answers.pop_front();
      }
      return yes ? 6 : 7;
    }
    if (auto *w = dynamic_cast<TEtikettenWin *>(&window); w && sheetDriver)
      return sheetDriver(*w);
    if (auto *w = dynamic_cast<TKartenWin *>(&window); w && cardDriver)
      return cardDriver(*w);
    ADD_FAILURE() << "unexpected window " << window.metaObject()->className();
    return 2;
  }

  // ---- the data files ----

  void addSheet(lb::DateiEintrag &e, const Blatt &b) {
    ASSERT_TRUE(e.isOpen());
    e.F->ClearRecord();
    const lb::TEtikettenformatRec r = toRec(b);
    std::memcpy(e.Buf, &r, sizeof r);
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0) << b.marke << " " << b.name;
  }
  // Stores the formats into KEVA1001 (standard) and KEVA1EE1 (own), then closes both files.
  void storeSheets(const std::vector<Blatt> &standard, const std::vector<Blatt> &eigene) {
    ASSERT_TRUE(lb::OpenKEVA1001());
    ASSERT_TRUE(lb::OpenKEVA1EE1());
    for (const Blatt &b : standard)
      addSheet(lb::Dateien.KEVA1001, b);
    for (Blatt b : eigene) {
      b.marke = "Eigene";
      addSheet(lb::Dateien.KEVA1EE1, b);
    }
    lb::CloseKEVA1EE1();
    lb::CloseKEVA1001();
  }
  void storeCards(const std::vector<std::tuple<std::string, std::string, double, double>> &cards) {
    ASSERT_TRUE(lb::OpenKEVA1002());
    ASSERT_TRUE(lb::OpenKEVA1EE2());
    for (const auto &[marke, name, breite, hoehe] : cards) {
      lb::DateiEintrag &e = marke == "Eigene" ? lb::Dateien.KEVA1EE2 : lb::Dateien.KEVA1002;
      e.F->ClearRecord();
      auto *r = e.rec<lb::TKartenformatRec>();
      r->Marke = marke;
      r->Name = name;
      r->Breite = breite;
      r->Hoehe = hoehe;
      e.F->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0) << name;
    }
    lb::CloseKEVA1EE2();
    lb::CloseKEVA1002();
  }
  // The names of the records of a file in key 1 order (the file opened for the read).
  std::vector<std::string> ownSheetNames() {
    std::vector<std::string> names;
    EXPECT_TRUE(lb::OpenKEVA1EE1());
    lb::DateiEintrag &e = lb::Dateien.KEVA1EE1;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
      names.push_back(e.rec<lb::TEtikettenformatRec>()->Name.str());
    lb::CloseKEVA1EE1();
    return names;
  }
  std::vector<std::string> ownCardNames() {
    std::vector<std::string> names;
    EXPECT_TRUE(lb::OpenKEVA1EE2());
    lb::DateiEintrag &e = lb::Dateien.KEVA1EE2;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
      names.push_back(e.rec<lb::TKartenformatRec>()->Name.str());
    lb::CloseKEVA1EE2();
    return names;
  }

  quivel::test::OutputEnv env;
  // The environment's temporary directory (path() and file(name)).
  const quivel::test::OutputEnv &dir = env;
  std::vector<int> &exits = env.exits;
  std::vector<std::string> messages;  // every message and question text
  std::vector<std::string> questions; // the questions only
  std::deque<bool> answers;           // answers to the next questions (yes when empty)
  std::vector<int> help;
  std::function<int(TEtikettenWin &)> sheetDriver;
  std::function<int(TKartenWin &)> cardDriver;
};

// ---- driving a window ----

// The tree as text: root nodes as they stand, children indented by two blanks.
inline std::vector<std::string> treeLines(const TFormatTree &tree) {
  std::vector<std::string> lines;
  for (QTreeWidgetItem *node : tree.AllNodes())
    lines.push_back((node->parent() ? "  " : "") + TFormatTree::NodeText(node));
  return lines;
}

// The node of a format (or the root node when name is empty).
inline QTreeWidgetItem *findNode(const TFormatTree &tree, const std::string &marke,
                                 const std::string &name = {}) {
  QTreeWidgetItem *root = tree.RootNode(marke);
  if (root == nullptr || name.empty())
    return root;
  for (int i = 0; i < root->childCount(); ++i)
    if (TFormatTree::NodeText(root->child(i)) == name)
      return root->child(i);
  return nullptr;
}

// A click on a node: the selection moves there, then the tree's click runs.
inline void clickNode(TFormatTree &tree, const std::string &marke, const std::string &name = {}) {
  QTreeWidgetItem *node = findNode(tree, marke, name);
  ASSERT_NE(node, nullptr) << marke << "/" << name;
  tree.Select(node);
  if (tree.OnClick)
    tree.OnClick();
}

inline void sendKey(QWidget *w, int key, const QString &text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// Types the text into the field key by key over its whole content, as a user overtypes a
// selected field (an empty text: the selection is deleted with a backspace).
inline void typeInto(controls::TqxEdit *edit, const std::string &text) {
  edit->selectAll();
  if (text.empty())
    sendKey(edit, Qt::Key_Backspace);
  for (char c : text)
    sendKey(edit, QChar(static_cast<unsigned char>(c)).toUpper().unicode(),
            QString(QChar(static_cast<unsigned char>(c))));
}

inline double valueOf(controls::TqxEdit *edit) {
  double v = 0;
  edit->GetValue(v);
  return v;
}

inline int byteOf(controls::TqxEdit *edit) {
  uint8_t v = 0;
  edit->GetValue(v);
  return v;
}

} // namespace quivel::output::testing
