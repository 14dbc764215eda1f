// The settings record carried into the program and back: a golden record keeps every byte of
// the fields other owners write, and the load's rules for marks, language, printers, colours
// and the own-station hint.

#include "logbook/logfeld.h"
#include "logbook/setupvalues.h"
#include "output/printsettings.h"
#include "shapes/printoffset.h"
#include "shell_fixture.h"

#include <cstdio>

namespace quivel::shell::testing {
namespace {

// Gives the bytes from "from" up to but not including "to", two digits each. The cast to unsigned
// char matters: a negative char such as 0xFF would be widened to ffffffff and cut to "fff" by the
// four-byte buffer.
std::string hex(const std::string &bytes, std::size_t from, std::size_t to) {
  std::string out;
  char buf[4];
  for (std::size_t i = from; i < to; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(bytes[i]));
    out += buf;
  }
  return out;
}

// Gives each test a started program with one stored label, "Standard" in the group "QSL", which
// the setup records below name as their last label.
class SetupTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    startIn(tmp.path() + "/daten");
    ASSERT_TRUE(lb::OpenQVLABELS());
    addLabel("QSL", "Standard");
  }

  // A record of zeros with the last label set to the stored one.
  static lb::TSetupRec withLabel() {
    // The cast to void pointer allows memset on a record type with members of its own. Zeroing
    // comes first, so that each field not set here counts as not stored.
    lb::TSetupRec s;
    std::memset(static_cast<void *>(&s), 0, sizeof s);
    // The key of a label: the group filled up to 10 characters and the name filled up to 20,
    // together 30.
    s.LetztesLabel = "QSL       Standard            ";
    // With a call set, loading does not open the hint about the own station.
    s.Rufzeichen = "DL0QV";
    return s;
  }
};

// Every byte that SaveSetup does not own is the golden record's; the owned ones come back as
// they were loaded (written here as hex).
TEST_F(SetupTest, GoldenRecordSurvivesLoadAndSave) {
  // Filled with a pattern so that a byte that is lost or moved shows up: byte 0 is 7, byte 1 is
  // 38, byte 9 is (279 + 7) & 0xFF = 30. The fields that loading interprets are then given valid
  // values.
  lb::TSetupRec golden;
  auto *bytes = reinterpret_cast<uint8_t *>(&golden);
  for (std::size_t i = 0; i < sizeof golden; ++i)
    bytes[i] = static_cast<uint8_t>((i * 31 + 7) & 0xFF);
  golden.Status = 0;
  golden.Nummer = 0;
  golden.LetztesLabel = "QSL       Standard            ";
  golden.Drucker = "PDF";
  golden.VersatzH = -3;
  golden.VersatzV = 2;
  golden.ZentrellaVerzeichnis = "/opt/zentrella";
  golden.UndoAus = 0xFF;
  golden.Ausrichtung = 0x12;
  golden.Drehen90 = 0xFF;
  golden.QSLZeichenSetzen = 'X';
  golden.QSLZeichenEntfernen = 'Y';
  storeSetup(golden);
  const std::string before = storedSetup();
  ASSERT_EQ(before.size(), 2296u);

  // The stored "PDF" stands at index 1 while 0 is selected, so loading has to move the selection
  // and saving has to move it back.
  printers.names = {"Laser", "PDF", "Tinte"};
  printers.selected = 0;
  LoadSetup();
  EXPECT_EQ(printers.selected, 1);
  EXPECT_EQ(shapes::DruckVersatzH, -3);
  EXPECT_EQ(shapes::DruckVersatzV, 2);
  EXPECT_EQ(lb::ZentrellaVerzeichnis, "/opt/zentrella");
  EXPECT_FALSE(UndoAktiv);
  EXPECT_EQ(Ausrichtung, 0x12);
  EXPECT_TRUE(output::Druck90Grad);
  EXPECT_EQ(lb::QslMarkAdded, 'X');
  EXPECT_EQ(lb::QslMarkRemoved, 'Y');
  ASSERT_NE(lb::AktLabel, nullptr);
  EXPECT_EQ(lb::AktLabel->Name.str(), "Standard");

  SaveSetup();
  EXPECT_EQ(printers.selected, 0) << "the selection goes back to the one found at start";
  const std::string after = storedSetup();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i)
    ASSERT_EQ(before[i], after[i]) << "byte " << i;
  // The first byte 1e is the length 30, followed by the padded key: 31 bytes from 264 to 294.
  EXPECT_EQ(hex(after, 264, 295), "1e51534c202020202020205374616e64617264202020202020202020202020");
  EXPECT_EQ(hex(after, 375, 379), "03504446");
  // Two 32-bit numbers with the low byte first: -3 is fdffffff and 2 is 02000000.
  EXPECT_EQ(hex(after, 1408, 1416), "fdffffff02000000");
  EXPECT_EQ(hex(after, 1676, 1679), "ff12ff");
  EXPECT_EQ(hex(after, 1689, 1691), "5859");
}

// The load's rules, one case per row.
TEST_F(SetupTest, LoadRules) {
  // prepare changes the record before it is stored, before sets the program's state just ahead of
  // the load, and check looks at the result.
  struct Case {
    const char *what;
    std::function<void(lb::TSetupRec &)> prepare;
    std::function<void()> before;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"QSL marks 0 keep S and J", [](lb::TSetupRec &) {}, [] {},
       [] {
         EXPECT_EQ(lb::QslMarkAdded, 'S');
         EXPECT_EQ(lb::QslMarkRemoved, 'J');
       }},
      {"a stored X becomes the mark", [](lb::TSetupRec &s) { s.QSLZeichenSetzen = 'X'; }, [] {},
       [] {
         EXPECT_EQ(lb::QslMarkAdded, 'X');
         EXPECT_EQ(lb::QslMarkRemoved, 'J');
       }},
      {"language 2 becomes 1", [](lb::TSetupRec &) {}, [] { text::LanguageSwitch = 2; },
       [] { EXPECT_EQ(text::LanguageSwitch, 1); }},
      {"two printers of the stored name: the later", [](lb::TSetupRec &s) { s.Drucker = "Laser"; },
       [this] {
         // "Laser" stands at 1 and at 3, and the load must end at 3. The index selected before, 0,
         // is remembered for the way back.
         printers.names = {"A", "Laser", "B", "Laser", "C"};
         printers.selected = 0;
       },
       [this] {
         EXPECT_EQ(printers.selected, 3);
         EXPECT_EQ(GemerkterDruckerIndex, 0);
       }},
      {"an unknown printer leaves the selection", [](lb::TSetupRec &s) { s.Drucker = "Weg"; },
       [this] {
         printers.names = {"A", "B"};
         printers.selected = 1;
       },
       [this] { EXPECT_EQ(printers.selected, 1); }},
      {"no label of the stored key: no colours",
       [](lb::TSetupRec &s) {
         // The record does hold colours, but they are tied to the label: if its key is not found,
         // the start colours stay.
         s.LetztesLabel = "QSL       Fehlt";
         s.FarbeHG = 0x123456;
         s.FarbeLabel = 0x0000FF;
       },
       [] {},
       [] {
         EXPECT_EQ(controls::FensterFarbe, 0x02F7D2C0u);
         EXPECT_EQ(FarbeLabelSchrift, platform::clBlack);
         EXPECT_EQ(lb::AktLabel->Name.str(), "") << "the label buffer is cleared";
       }},
      {"only FarbeHG: the labels take colour 0", [](lb::TSetupRec &s) { s.FarbeHG = 0x00C0FFEE; },
       [] {},
       [] {
         // One stored colour is enough for the whole set to be taken over, including those that
         // are 0.
         EXPECT_EQ(controls::FensterFarbe, 0x00C0FFEEu);
         EXPECT_EQ(FarbeLabelSchrift, 0u);
         EXPECT_EQ(FarbeLabelHervor, 0u);
         EXPECT_EQ(FarbeListenSchrift, 0u);
       }},
      {"no colours stored: the start colours stay", [](lb::TSetupRec &) {}, [] {},
       [] {
         // If every colour is 0 the set counts as not stored, unlike in the row before.
         EXPECT_EQ(controls::FensterFarbe, 0x02F7D2C0u);
         EXPECT_EQ(FarbeLabelHervor, platform::clYellow);
       }},
      {"the own call comes from the record", [](lb::TSetupRec &s) { s.Rufzeichen = " DK9ZZ "; },
       [] {}, [] { EXPECT_EQ(EigenesRufzeichen, "DK9ZZ"); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one process, so the loaded values and the language go back to their start
    // first; otherwise a row could pass on what the previous one left.
    ResetSetupValues();
    text::LanguageSwitch = 1;
    lb::TSetupRec s = withLabel();
    c.prepare(s);
    storeSetup(s);
    c.before();
    LoadSetup();
    c.check();
  }
  EXPECT_TRUE(modalWindows.empty()) << "a call is set in every case: no hint";
}

TEST_F(SetupTest, OwnStationHintOnceWhileCallAndNameAreEmpty) {
  lb::TSetupRec s = withLabel();
  // withLabel() sets a call, which has to be emptied here. The name of three blanks must count as
  // empty as well.
  s.Rufzeichen = "";
  s.Name = "   ";
  storeSetup(s);
  LoadSetup();
  // The second load meets the same empty record, but the hint was already shown and must not come
  // again.
  LoadSetup();
  EXPECT_EQ(modalWindows, std::vector<std::string>{"quivel::controls::Thinweis"});
}

TEST_F(SetupTest, EmptyFileGetsAnAllZeroRecord) {
  LoadSetup();
  int32_t count = 0;
  const std::string bytes = storedSetup(&count);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(bytes.size(), 2296u);
  // The comparison starts behind the first 8 bytes; the other 2296 - 8 = 2288 must be zero.
  EXPECT_EQ(bytes.substr(8), std::string(2288, '\0'));
}

TEST_F(SetupTest, SaveWritesTheCurrentLabelAndPrinter) {
  storeSetup(withLabel());
  printers.names = {"Laser", "PDF"};
  printers.selected = 0;
  LoadSetup();
  // The new label becomes the current one, so saving has to store its key instead of the loaded
  // one.
  addLabel("Karten", "Neues Label mit langem Namen");
  printers.selected = 1;
  shapes::DruckVersatzH = 7;
  SaveSetup();
  lb::TSetupRec s;
  const std::string bytes = storedSetup();
  ASSERT_EQ(bytes.size(), sizeof s);
  std::memcpy(static_cast<void *>(&s), bytes.data(), sizeof s);
  // "Karten" is filled up to 10 characters and the name of 28 is cut to 20, which ends it at
  // "lang".
  EXPECT_EQ(s.LetztesLabel.str(), "Karten    Neues Label mit lang");
  EXPECT_EQ(s.Drucker.str(), "PDF");
  EXPECT_EQ(+s.VersatzH, 7);
  // The choice made during the session is stored by name, while the selection itself returns to
  // the index found at the load.
  EXPECT_EQ(printers.selected, 0);
}

} // namespace
} // namespace quivel::shell::testing
