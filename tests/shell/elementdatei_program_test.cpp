// An element file as a user meets it in the started program: the elements of a long design put
// out with the mask editor's "Auslagern" and taken in again with "Einlagern", the file damaged in
// between. Every message of the way names the file the user chose, never the snapshot it is
// copied into for the read.

#include "editor/maskeditqv4.h"
#include "logbook/records.h"
#include "platform/gui/qtext.h"
#include "platzhalterlabel.h"
#include "started_program.h"
#include "support/temp_dir.h"

#include <QAction>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace quivel::shell::testing {
namespace {

namespace lb = quivel::logbook;

class ElementdateiProgramm : public StartedProgram {
protected:
  // "Bearbeiten (Maskeneditor)" on the current label: `tun` works in the editor, which is then
  // left without saving.
  void imEditor(const std::function<void(editor::TMaskenEditorqv4 &)> &tun) {
    bool offen = false;
    onModal = [&](QDialog &d) -> int {
      auto *ed = dynamic_cast<editor::TMaskenEditorqv4 *>(&d);
      if (ed == nullptr || offen)
        return -1;
      offen = true;
      tun(*ed);
      return 2;
    };
    answers.push_back(false); // the question whether to save the changed design
    menu("MenueLabelLabelBearbeiten");
    onModal = nullptr;
    answers.clear();
    EXPECT_TRUE(offen);
  }
};

std::string liesDatei(const std::string &pfad) {
  std::ifstream in(pfad, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A design of 240 placeholders with long masks, which the label file keeps in a main record and
// continuations, put out whole. Taken in again from a copy in which one record's continuation
// carries the sequence number of another (the repair at the read drops it as a duplicate key) or
// which is cut short, the user is told what happened naming the chosen file, and the messages name
// no internal file; the sound file is taken in without a word.
TEST_F(ElementdateiProgramm, EveryMessageOfADamagedElementFileNamesTheUsersFile) {
  start();
  // Placeholders with long masks: a design too long for one record.
  lb::Dateien.QVLABELS.F->ClearRecord();
  lb::AktLabel->Gruppe = "T";
  lb::AktLabel->Name = "Elemente";
  lb::AktLabel->Etikettenformat = text::PadStr("Standard", 10) + text::PadStr("3x8 70 x 37 mm", 20);
  std::vector<test::PlatzhalterFeld> felder;
  for (int i = 0; i < 240; ++i)
    felder.push_back({1, 3, 3.0 + i % 25, 60, 9.0 + i % 25, std::string(250, 'c')});
  ASSERT_NO_FATAL_FAILURE(test::SpeichereLabelMitPlatzhaltern(felder));
  window->FillLabelListe(false);
  ASSERT_NO_FATAL_FAILURE(waehle("Elemente"));

  const std::string gut = tmp.file("ausgelagert.qv");
  std::string gewaehlt = gut;
  // The file dialogs cannot be answered offscreen: the hook names the file as a user would.
  controls::dialogHooks().chooseFile = [&gewaehlt](QWidget *, const controls::FileRequest &,
                                                   std::string &chosen) {
    chosen = gewaehlt;
    return true;
  };
  imEditor([](editor::TMaskenEditorqv4 &ed) {
    ed.mmAllesWaehlen->trigger();
    ed.AuslagernClick();
  });
  const std::string heil = liesDatei(gut);
  // The first section of each record (its first longint 0) by the record's sequence number.
  constexpr std::size_t L = lb::LabelRecFixedSize;
  std::map<int32_t, std::size_t> ersteSektion;
  for (std::size_t at = L; at + L <= heil.size(); at += L)
    if (heil.compare(at, 4, std::string(4, '\0')) == 0) {
      int32_t folge = 0;
      std::memcpy(&folge, heil.data() + at + offsetof(lb::TLabelRec, Folge), 4);
      ersteSektion[folge] = at;
    }
  ASSERT_GE(ersteSektion.size(), 3u);
  const std::size_t dritte = ersteSektion[2];

  const std::string kaputt = tmp.file("kaputt.qv");
  const std::string gelesen =
      "Die Datei \"" + kaputt + "\" konnte nicht vollst\xE4ndig gelesen werden";
  const struct {
    const char *was;
    std::function<void(std::string &)> schaden;
    std::vector<std::vector<std::string>> gesagt; // the parts of each message, in order
  } faelle[] = {
      // The dropped record's contents are kept in a file of the snapshot's stem, which is named.
      {"duplicate key",
       [dritte](std::string &b) {
         const int32_t folge = 1;
         std::memcpy(b.data() + dritte + offsetof(lb::TLabelRec, Folge), &folge, 4);
       },
       {{"Beim Neuaufbau der Datei \"" + kaputt +
             "\" wurden 1 Datens\xE4tze entfernt, deren Schl\xFCssel doppelt vorkamen.",
         "Ihr Inhalt steht in der Datei " + dataDir() + "temp/QVLTMP0000.MSG."},
        {gelesen}}},
      {"cut short", [](std::string &b) { b.resize(b.size() - 1000); }, {{gelesen}}},
      {"sound", [](std::string &) {}, {}},
  };
  for (const auto &f : faelle) {
    SCOPED_TRACE(f.was);
    std::string bytes = heil;
    f.schaden(bytes);
    gewaehlt = kaputt;
    ASSERT_TRUE(test::writeFileBytes(gewaehlt, bytes));
    const std::size_t ab = texts.size();
    imEditor([](editor::TMaskenEditorqv4 &ed) { ed.EinlagernClick(); });
    const std::vector<std::string> meldungen(texts.begin() + static_cast<std::ptrdiff_t>(ab),
                                             texts.end());
    ASSERT_EQ(meldungen.size(), f.gesagt.size()) << ::testing::PrintToString(meldungen);
    for (std::size_t i = 0; i < meldungen.size(); ++i) {
      std::size_t bei = 0;
      for (const std::string &teil : f.gesagt[i]) {
        bei = meldungen[i].find(teil, bei);
        ASSERT_NE(bei, std::string::npos) << teil << " in " << meldungen[i];
      }
      EXPECT_EQ(meldungen[i].find("QVLTMP0000 "), std::string::npos) << meldungen[i];
    }
  }
}

} // namespace
} // namespace quivel::shell::testing
