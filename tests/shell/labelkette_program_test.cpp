// The started program with a sound label file whose header counts one deleted record more than
// its chain holds: the start repairs the file without a word, every label keeps its place, and
// nothing is said to "may have been deleted". The label file holds variable-length records whose
// continuation sections begin with the zero bytes of the labels' reserve, which read as
// reference 1, the first section of a label in use once a repair has numbered them anew.
// Where the links of two neighbouring deleted records were lost, the start brings back the
// label whose link a deleted record names, and its message counts the one that no link names.

#include "logbook/catalogue.h"
#include "logbook/records.h"
#include "started_program.h"
#include "support/temp_dir.h"
#include "text/texthelpers.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace quivel::shell::testing {
namespace {

namespace fs = std::filesystem;
namespace lb = quivel::logbook;

class LabelChainProgram : public StartedProgram {
protected:
  // Eight labels "Kette 1".."Kette 8" of the user's own beside the shipped ones.
  void addLabels() {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    for (int i = 1; i <= 8; ++i) {
      e.F->ClearRecord();
      lb::TLabelRec *r = e.rec<lb::TLabelRec>();
      r->Gruppe = "QSL";
      r->Name = "Kette " + std::to_string(i);
      r->Etikettenformat = text::PadStr("Standard", 10) + text::PadStr("3x8 70 x 37 mm", 20);
      e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
      e.F->AddRecord();
      ASSERT_EQ(recordstore::IfdErrorClass, 0);
    }
  }

  // Deletes the label of that name through the program's label file.
  static void deleteLabel(const std::string &name) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    for (e.F->FirstRecord(1); recordstore::IfdErrorClass == 0; e.F->NextRecord(1)) {
      if (e.rec<lb::TLabelRec>()->Name.str() == name) {
        e.F->DeleteRecord(0);
        ASSERT_EQ(recordstore::IfdErrorClass, 0);
        return;
      }
    }
    FAIL() << name;
  }

  // The labels' names by the reference of their first sections (first longint 0).
  static std::vector<std::string> InPlace(const std::string &dat) {
    constexpr size_t L = lb::LabelRecFixedSize;
    std::vector<std::string> names;
    for (size_t at = L; at + L <= dat.size(); at += L) {
      int32_t link = 0;
      std::memcpy(&link, dat.data() + at, sizeof link);
      const auto length = static_cast<uint8_t>(dat[at + offsetof(lb::TLabelRec, Name)]);
      if (link == 0)
        names.push_back(dat.substr(at + offsetof(lb::TLabelRec, Name) + 1, length));
    }
    return names;
  }
};

TEST_F(LabelChainProgram, ALabelFileRepairedForItsCountKeepsEveryLabelInPlaceWithoutAWord) {
  start();
  ASSERT_TRUE(exitCodes.empty());
  ASSERT_NO_FATAL_FAILURE(addLabels());
  quit();
  // A start that rebuilds the missing index numbers the records anew, each label's first
  // section before its continuation: reference 1 is a label's first section.
  const std::string stem = dataDir() + "QVLABELS";
  ASSERT_TRUE(fs::remove(stem + ".IX"));
  texts.clear();
  start();
  // What every start says here (no personal data entered yet), and no more.
  const std::vector<std::string> said = texts;
  for (const std::string &t : said)
    EXPECT_EQ(t.find("Neuaufbau"), std::string::npos) << t;
  ASSERT_NO_FATAL_FAILURE(deleteLabel("Kette 3"));
  window->FillLabelListe(false);
  const std::vector<std::string> labels = labelNames();
  quit();

  std::string dat = test::readFileBytes(stem + ".DAT");
  const std::vector<std::string> before = InPlace(dat);
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(InPlace(dat.substr(0, 2 * lb::LabelRecFixedSize)), std::vector<std::string>{before[0]});
  int32_t one = 0;
  std::memcpy(&one, dat.data() + 2 * lb::LabelRecFixedSize, sizeof one);
  ASSERT_EQ(one, 1) << "the continuation of the first label does not read as reference 1";
  int32_t count = 0;
  std::memcpy(&count, dat.data() + 4, sizeof count);
  ASSERT_GT(count, 0);
  ++count;
  std::memcpy(dat.data() + 4, &count, sizeof count);
  ASSERT_TRUE(test::writeFileBytes(stem + ".DAT", dat));

  texts.clear();
  start();
  EXPECT_TRUE(exitCodes.empty());
  EXPECT_EQ(texts, said);
  EXPECT_EQ(labelNames(), labels);
  quit();
  const std::string repaired = test::readFileBytes(stem + ".DAT");
  EXPECT_NE(repaired, dat) << "the count was not repaired";
  EXPECT_EQ(InPlace(repaired), before) << "a label moved";
  EXPECT_FALSE(fs::exists(stem + ".MSG"));
}

TEST_F(LabelChainProgram, TwoNeighbouringLostLinksBringOneLabelBackAndCountTheOther) {
  start();
  ASSERT_TRUE(exitCodes.empty());
  ASSERT_NO_FATAL_FAILURE(addLabels());
  window->FillLabelListe(false);
  const std::vector<std::string> labels = labelNames();
  ASSERT_NO_FATAL_FAILURE(deleteLabel("Kette 3"));
  ASSERT_NO_FATAL_FAILURE(deleteLabel("Kette 6"));
  quit();

  // The chain of deleted records begins with the continuation and the first section of
  // "Kette 6", then those of "Kette 3": the links of the first section of "Kette 6" and of the
  // continuation of "Kette 3" are lost.
  constexpr size_t L = lb::LabelRecFixedSize;
  const std::string stem = dataDir() + "QVLABELS";
  std::string dat = test::readFileBytes(stem + ".DAT");
  const auto link = [&dat](int64_t ref) {
    int32_t v = 0;
    std::memcpy(&v, dat.data() + static_cast<size_t>(ref) * L, sizeof v);
    return v;
  };
  std::vector<int32_t> chain;
  for (int32_t ref = link(0); ref > 0 && chain.size() < 4; ref = link(ref))
    chain.push_back(ref);
  ASSERT_EQ(chain.size(), 4u);
  const auto nameAt = [&dat](int32_t ref) {
    const size_t at = static_cast<size_t>(ref) * L + offsetof(lb::TLabelRec, Name);
    return dat.substr(at + 1, static_cast<uint8_t>(dat[at]));
  };
  ASSERT_EQ(nameAt(chain[1]), "Kette 6");
  ASSERT_EQ(nameAt(chain[3]), "Kette 3");
  for (const int32_t ref : {chain[1], chain[2]})
    std::memset(dat.data() + static_cast<size_t>(ref) * L, 0, 4);
  ASSERT_TRUE(test::writeFileBytes(stem + ".DAT", dat));

  texts.clear();
  // The message, kept as a picture in the test output to be looked at.
  onModal = [](QDialog &d) {
    if (dynamic_cast<controls::TMessageWindow *>(&d) != nullptr)
      d.grab().save(QString::fromStdString(test::testOutputDir() + "/labelkette_meldung.png"));
    return -1;
  };
  start();
  onModal = nullptr;
  EXPECT_TRUE(exitCodes.empty());
  // "Kette 6" is back, "Kette 3" is not.
  std::vector<std::string> back = labels;
  back.erase(std::remove_if(back.begin(), back.end(),
                            [](const std::string &n) { return n.rfind("Kette 3 [", 0) == 0; }),
             back.end());
  ASSERT_EQ(back.size() + 1, labels.size());
  EXPECT_EQ(labelNames(), back);
  // The continuation of "Kette 3" reads as a record of nothing but zero bytes, and is not kept.
  const std::string told =
      "Beim Neuaufbau der Datei QVLABELS wurden 1 leere Datens\xE4tze (nur Null-Bytes) "
      "entfernt.\rBeim Neuaufbau der Datei QVLABELS wurde 1 Datensatz behalten, bei dem nicht "
      "feststeht, ob er gel\xF6scht war (die Kette der gel\xF6schten Datens\xE4tze war besch\xE4"
      "digt). Bitte pr\xFC"
      "fen Sie ihn. Nach dem Kopf der Datei fehlt der Kette au\xDF"
      "erdem 1 gel\xF6schter Datensatz, den keine Verkn\xFCpfung nennt; die Datei mit dem Inhalt "
      "nennt daher wom\xF6glich nicht alle behaltenen Datens\xE4tze. Ihr Inhalt steht in der "
      "Datei " +
      stem + ".MSG.";
  EXPECT_EQ(texts, std::vector<std::string>{told});
  quit();
  const std::string dump = test::readFileBytes(stem + ".MSG");
  EXPECT_NE(dump.find(" kept, may have been deleted\r\n"), std::string::npos) << dump;
}

} // namespace
} // namespace quivel::shell::testing
