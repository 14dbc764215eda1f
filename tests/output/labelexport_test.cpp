#include "formatwin_fixture.h"
#include "logbook/keys.h"
#include "output/druckeinrichtung.h"
#include "output/labelexport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
  // The design fills the stream area: the label's text (there is none here either) cannot go
  // along, and the import says that the label comes without it.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Die Importdatei enth\xE4lt den EMail-Text des Labels \"Rufzeichen\" "
                         "nicht; das Label wurde ohne ihn \xFC"
                         "bernommen. Bitte geben Sie den Text in den Label-Druckoptionen ein, "
                         "bevor Sie mit dem Label E-Mails senden.");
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
  // Each file lacks its label's e-mail text, which each import says (with the name it got).
  ASSERT_EQ(messages.size(), std::size(cases));
  for (std::size_t i = 0; i < messages.size(); ++i)
    EXPECT_TRUE(messages[i].starts_with("Die Importdatei enth\xE4lt den EMail-Text des Labels \"" +
                                        cases[i].expected + "\" nicht;"))
        << messages[i];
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

// The label's text lives in the notes file, not in its record: the file carries it behind the
// design, where the file's readers, which take the design's used length only, do not look. The
// import gives the label a text record of its own holding it. A file whose design leaves no
// room, or whose block is not this label's (another label's group and name, a changed byte), is
// imported without a text, and the user is told; so is a label exported without its text.
TEST_F(LabelExportTest, TheLabelsTextTravelsBehindItsDesign) {
  const std::string text = "Hallo <\"CALL(Sp1)\">,\r\nvielen Dank f\xFCr das QSO. 73";
  const int32_t nummer = LegeLabelNotizAn(text);
  ASSERT_GT(nummer, 0);
  Bytes label = musterLabel("G", "Reise");
  auto *r = reinterpret_cast<lb::TLabelRec *>(label.data());
  r->StreamLaenge = 100;
  r->TextNr = nummer;
  addLabel(label);
  // What another record left behind the design in the buffer does not go into the file.
  std::memset(reinterpret_cast<uint8_t *>(lb::AktLabel) + lb::LabelRecFixedSize + 100, 0xAB,
              LabelExportGroesse - lb::LabelRecFixedSize - 100);
  fileAnswer = file("reise.qv3");
  ASSERT_TRUE(btnExportierenClick());
  EXPECT_TRUE(messages.empty());
  const Bytes exported = readFile(fileAnswer);
  ASSERT_EQ(exported.size(), 63317u);
  const std::size_t ende = lb::LabelRecFixedSize + 100;
  EXPECT_TRUE(std::equal(exported.begin(), exported.begin() + ende, label.begin()));
  EXPECT_EQ(std::string(exported.begin() + ende, exported.begin() + ende + 8), "QVLTEXT1");
  EXPECT_TRUE(std::all_of(exported.begin() + ende + 46 + text.size(), exported.end(),
                          [](uint8_t b) { return b == 0; }));

  // Imported beside the label (another name) and into a file without it, each names a text record
  // of its own holding the text.
  struct Fall {
    const char *was;
    bool leeren; // the label file emptied first
    std::function<void(Bytes &)> aendern;
    std::string name;
    bool mitText;
  };
  const auto rec = [](Bytes &b) { return reinterpret_cast<lb::TLabelRec *>(b.data()); };
  const Fall faelle[] = {
      {"beside it", false, [](Bytes &) {}, "Reise_Neu001", true},
      {"alone", true, [](Bytes &) {}, "Reise", true},
      // A block a buffer kept of another label: the file's label is named otherwise.
      {"another label's", true, [&](Bytes &b) { rec(b)->Name = "Andere"; }, "Andere", false},
      {"a byte changed", true, [&](Bytes &b) { b[ende + 46 + 3] ^= 1; }, "Reise", false},
      {"another design length", true, [&](Bytes &b) { rec(b)->StreamLaenge = 99; }, "Reise", false},
  };
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.was);
    if (f.leeren)
      lb::Dateien.QVLABELS.F->DeleteFileBlock();
    Bytes b = exported;
    f.aendern(b);
    writeFile(file("in.qv3"), b);
    fileAnswer = file("in.qv3");
    messages.clear();
    ASSERT_TRUE(btnImportierenClick());
    EXPECT_EQ(lb::AktLabel->Name.str(), f.name);
    const int32_t neu = lb::AktLabel->TextNr;
    if (f.mitText) {
      EXPECT_TRUE(messages.empty());
      EXPECT_GT(neu, 0);
      EXPECT_NE(neu, nummer);
      EXPECT_EQ(LiesLabelNotiz(), text);
    } else {
      EXPECT_EQ(neu, 0);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_TRUE(messages[0].starts_with(
          "Die Importdatei enth\xE4lt den EMail-Text des Labels \"" + f.name + "\" nicht;"))
          << messages[0];
    }
  }

  // A design that leaves no room for the text: exported without it, which the user is told.
  lb::Dateien.QVLABELS.F->DeleteFileBlock();
  Bytes voll = musterLabel("G", "Voll");
  reinterpret_cast<lb::TLabelRec *>(voll.data())->StreamLaenge =
      static_cast<int32_t>(lb::MaxShapeStream - 40);
  reinterpret_cast<lb::TLabelRec *>(voll.data())->TextNr = nummer;
  addLabel(voll);
  messages.clear();
  fileAnswer = file("voll.qv3");
  ASSERT_TRUE(btnExportierenClick());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Das Label \"Voll\" wurde ohne den EMail-Text exportiert: neben seiner "
                         "Gestaltung ist in der Exportdatei kein Platz daf\xFCr. Bitte geben Sie "
                         "den Text nach dem Import in den Label-Druckoptionen neu ein.");
  EXPECT_EQ(readFile(fileAnswer).size(), 63317u);
}

} // namespace
} // namespace quivel::output::testing
