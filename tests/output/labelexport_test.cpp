#include "formatwin_fixture.h"
#include "logbook/keys.h"
#include "output/labelexport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quivel::output::testing {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string &path, const Bytes &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A label whose every byte carries a value of its own (strings within their fields, a full
// shape stream), so that a byte moved or dropped anywhere shows.
Bytes musterLabel(const std::string &gruppe, const std::string &name) {
  Bytes b(LabelExportGroesse);
  uint32_t x = 12345;
  for (uint8_t &c : b) {
    x = x * 1103515245u + 12345u;
    c = static_cast<uint8_t>(x >> 16);
  }
  auto *r = reinterpret_cast<lb::TLabelRec *>(b.data());
  r->Status = 0;
  r->Nummer = 77;
  r->Folge = 0;
  r->StreamLaenge = static_cast<int32_t>(lb::MaxShapeStream);
  r->EMailArt = 2;
  r->TextNr = 4711;
  // Lengths only: the unused characters keep their values and must travel too.
  r->Gruppe.len = static_cast<uint8_t>(gruppe.size());
  std::memcpy(r->Gruppe.chars, gruppe.data(), gruppe.size());
  r->Name.len = static_cast<uint8_t>(name.size());
  std::memcpy(r->Name.chars, name.data(), name.size());
  r->Etikettenformat.len = 30;
  r->Kartenformat.len = 3;
  r->Druckername.len = 15;
  r->EMailBetreff.len = 30;
  r->Logbuch.Programm.len = 20;
  for (lb::TSpaltenDefRec &s : r->Logbuch.Spalten) {
    s.Name.len = 11;
    s.Format.len = 13;
  }
  return b;
}

class LabelExportTest : public FormatTest {
protected:
  void SetUp() override {
    FormatTest::SetUp();
    controls::dialogHooks().chooseFile = [this](QWidget *, const controls::FileRequest &req,
                                                std::string &chosen) {
      requests.push_back(req);
      if (fileAnswer.empty())
        return false;
      chosen = fileAnswer;
      return true;
    };
    ASSERT_TRUE(lb::OpenQVLABELS());
  }
  void TearDown() override {
    SaveDialog1().FileName.clear();
    OpenDialog1().FileName.clear();
    FormatTest::TearDown();
  }

  void addLabel(const Bytes &b) {
    std::memcpy(static_cast<void *>(lb::AktLabel), b.data(), b.size());
    auto &e = lb::Dateien.QVLABELS;
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize + lb::AktLabel->StreamLaenge));
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0);
  }

  // Every label's (group, name) in key order.
  std::vector<std::pair<std::string, std::string>> labels() {
    std::vector<std::pair<std::string, std::string>> out;
    auto &e = lb::Dateien.QVLABELS;
    for (e.F->FirstRecord(1); rs::IfdErrorClass == 0; e.F->NextRecord(1))
      out.emplace_back(lb::AktLabel->Gruppe.str(), lb::AktLabel->Name.str());
    return out;
  }

  std::string file(const char *name) { return dir.path() + "/" + name; }

  std::vector<controls::FileRequest> requests;
  std::string fileAnswer;
};

TEST_F(LabelExportTest, ExportWritesTheRecordAndImportRestoresIt) {
  Bytes label = musterLabel("Gruppe", "Rufzeichen");
  // Another installation's byte where this one marks a label it is still adding.
  label[offsetof(lb::TLabelRec, StagedChain)] = lb::StagedChainPending;
  addLabel(label);
  fileAnswer = file("label.qv3");
  ASSERT_TRUE(btnExportierenClick());

  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].open);
  EXPECT_EQ(requests[0].title, "Wo soll die Exportdatei abgelegt werden ?");
  EXPECT_EQ(requests[0].filter, "Labelexportdatei (*.qv3)|*.qv3");
  EXPECT_EQ(requests[0].defaultExt, "qv3");
  EXPECT_TRUE(requests[0].flags & controls::OfnOverwritePrompt);
  EXPECT_TRUE(requests[0].flags & controls::OfnNoChangeDir);

  const Bytes exported = readFile(fileAnswer);
  ASSERT_EQ(exported.size(), 63317u);
  EXPECT_TRUE(exported == label);

  // Into an empty label file.
  lb::Dateien.QVLABELS.F->DeleteFileBlock();
  ASSERT_TRUE(btnImportierenClick());
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[1].open);
  EXPECT_EQ(requests[1].title, "Wo befindet sich die Importdatei ?");
  EXPECT_EQ(requests[1].filter, "Labelexportdatei (*.qv3)|*.qv3");
  EXPECT_EQ(requests[1].defaultExt, "qv3");

  auto &e = lb::Dateien.QVLABELS;
  std::memset(static_cast<void *>(lb::AktLabel), 0, LabelExportGroesse);
  e.F->FirstRecord(1);
  ASSERT_EQ(rs::IfdErrorClass, 0);
  const auto *stored = reinterpret_cast<const uint8_t *>(lb::AktLabel);
  // The marks this installation keeps of its own writes (3280-3310) are not taken from the
  // file: read as such, they would make the next open remove the label.
  const auto eigeneMarke = [](std::size_t i) {
    return i >= offsetof(lb::TLabelRec, StagedChain) && i < offsetof(lb::TLabelRec, LogbuchWechsel);
  };
  for (std::size_t i = 0; i < LabelExportGroesse; ++i) {
    if ((i >= 4 && i < 8) || (i >= 3210 && i < 3214) || eigeneMarke(i))
      EXPECT_EQ(stored[i], 0) << "byte " << i;
    else if (stored[i] != label[i])
      FAIL() << "byte " << i;
  }
  EXPECT_TRUE(messages.empty());
  lb::CloseQVLABELS();
  ASSERT_TRUE(lb::OpenQVLABELS());
  e.F->SearchRecord(1, lb::MakeLabelKey("Gruppe", "Rufzeichen", 0));
  EXPECT_EQ(rs::IfdErrorClass, 0) << "the imported label is there at the next open";
}

TEST_F(LabelExportTest, ADesignWithContinuationRecordsIsRefusedNotCut) {
  Bytes label = musterLabel("G", "Lang");
  addLabel(label);
  Bytes folge = musterLabel("G", "Lang");
  reinterpret_cast<lb::TLabelRec *>(folge.data())->Folge = 1;
  addLabel(folge);
  lb::Dateien.QVLABELS.F->SearchRecord(1, lb::MakeLabelKey("G", "Lang", 0));
  ASSERT_EQ(rs::IfdErrorClass, 0);
  // A change of the buffer not yet stored stays as it was.
  lb::AktLabel->Querformat = 7;
  const Bytes vorher(reinterpret_cast<const uint8_t *>(lb::AktLabel),
                     reinterpret_cast<const uint8_t *>(lb::AktLabel) + LabelExportGroesse);
  fileAnswer = file("lang.qv3");
  EXPECT_FALSE(btnExportierenClick());
  EXPECT_TRUE(requests.empty()) << "refused before the file is chosen";
  EXPECT_FALSE(std::filesystem::exists(fileAnswer));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("\"Lang\" ist zu gro\xDF f\xFCr eine Exportdatei"), std::string::npos);
  EXPECT_TRUE(std::memcmp(lb::AktLabel, vorher.data(), vorher.size()) == 0);
}

TEST_F(LabelExportTest, CancelWritesAndStoresNothing) {
  const Bytes label = musterLabel("G", "Eins");
  addLabel(label);
  ASSERT_FALSE(btnExportierenClick());
  ASSERT_FALSE(btnImportierenClick());
  EXPECT_EQ(requests.size(), 2u);
  EXPECT_TRUE(std::memcmp(lb::AktLabel, label.data(), label.size()) == 0);
  EXPECT_EQ(labels().size(), 1u);
  for (const auto &f : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(f.path().extension(), ".qv3") << f.path();
}

TEST_F(LabelExportTest, ClashingNamesGetACounterAndTheGroupStays) {
  addLabel(musterLabel("G", "ABCDEFGHIJKLMNOPQRST"));
  addLabel(musterLabel("G", "Rufzeichen"));
  addLabel(musterLabel("G", "Rufzeichen_Neu001"));
  addLabel(musterLabel("", "Leer"));

  struct Case {
    std::string gruppe, name, expected;
  };
  const Case cases[] = {
      {"G", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLM_Neu001"},
      {"G", "Rufzeichen", "Rufzeichen_Ne_Neu002"},
      {"", "Leer", "Leer_Neu001"},
      {"H", "Rufzeichen", "Rufzeichen"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fileAnswer = file("in.qv3");
    writeFile(fileAnswer, musterLabel(c.gruppe, c.name));
    ASSERT_TRUE(btnImportierenClick());
    // The imported label stays the current record.
    EXPECT_EQ(lb::AktLabel->Gruppe.str(), c.gruppe);
    EXPECT_EQ(lb::AktLabel->Name.str(), c.expected);
    const auto all = labels();
    EXPECT_NE(std::find(all.begin(), all.end(), std::make_pair(c.gruppe, c.expected)), all.end());
  }
  EXPECT_EQ(labels().size(), 8u);
  EXPECT_EQ(NaechsterLabelName("Rufzeichen", 1), "Rufzeichen_Neu001");
  EXPECT_TRUE(messages.empty());
}

TEST_F(LabelExportTest, RefusedFilesLeaveTheLabelFileUnchanged) {
  const Bytes current = musterLabel("G", "Bleibt");
  addLabel(current);
  lb::Dateien.QVLABELS.F->SetFlushAfterWrite(true);
  const Bytes datBefore = readFile(dir.path() + "/QVLABELS.DAT");

  struct Case {
    const char *what;
    std::function<void(Bytes &)> spoil;
  };
  auto rec = [](Bytes &b) { return reinterpret_cast<lb::TLabelRec *>(b.data()); };
  const Case cases[] = {
      {"short", [](Bytes &b) { b.resize(63316); }},
      {"deleted", [&](Bytes &b) { rec(b)->Status = 1; }},
      {"sequence", [&](Bytes &b) { rec(b)->Folge = 1; }},
      {"negative stream", [&](Bytes &b) { rec(b)->StreamLaenge = -1; }},
      {"long stream", [&](Bytes &b) { rec(b)->StreamLaenge = 60001; }},
      {"name", [&](Bytes &b) { rec(b)->Name.len = 21; }},
      {"group", [&](Bytes &b) { rec(b)->Gruppe.len = 11; }},
      {"printer", [&](Bytes &b) { rec(b)->Druckername.len = 16; }},
      {"column", [&](Bytes &b) { rec(b)->Logbuch.Spalten[51].Format.len = 14; }},
      {"e-mail kind", [&](Bytes &b) { rec(b)->EMailArt = 4; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = musterLabel("G", "Neu");
    c.spoil(b);
    fileAnswer = file("bad.qv3");
    writeFile(fileAnswer, b);
    messages.clear();
    std::memcpy(static_cast<void *>(lb::AktLabel), current.data(), current.size());
    EXPECT_FALSE(btnImportierenClick());
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(std::memcmp(lb::AktLabel, current.data(), current.size()) == 0);
    EXPECT_EQ(labels().size(), 1u);
    EXPECT_TRUE(readFile(dir.path() + "/QVLABELS.DAT") == datBefore);
  }
  // The same file unspoilt is taken.
  writeFile(fileAnswer, musterLabel("G", "Neu"));
  EXPECT_TRUE(btnImportierenClick());
  EXPECT_EQ(labels().size(), 2u);
}

} // namespace
} // namespace quivel::output::testing
