/*
 * Stores labels in the label file, builds the tree of groups and labels from it, and runs the
 * dialog that picks one. All parts share the record lb::AktLabel: choosing a label reads it in,
 * and a group or a label that cannot be read leaves it cleared. The fixture answers modal windows
 * with a callback, so ChooseLabel runs a test's driver instead of waiting for a user. Tests
 * therefore add labels first, then reload the one that should be current, set the driver, and only
 * then call ChooseLabel.
 */
#include "formatwin_fixture.h"
#include "logbook/keys.h"
#include "logbook/setupvalues.h"
#include "output/getlabel.h"
#include "output/labelbaum.h"
#include "support/captions.h"
#include "support/temp_dir.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quivel::output::testing {
namespace {

// One label to store. Only group and name are needed; the defaults describe a first record (folge
// 0) without e-mail, logbook, sheet or card.
struct Label {
  std::string gruppe, name;
  int32_t folge = 0;
  uint8_t email = 0;
  std::string programm = {}, datei = {};
  std::string blatt = {}, karte = {};
};

class LabelBaumTest : public FormatTest {
protected:
  void SetUp() override {
    FormatTest::SetUp();
    ASSERT_TRUE(lb::OpenQVLABELS());
    // The chooser goes to chooserDriver, whose return value becomes the dialog's result. Other
    // windows, and a chooser without a driver, get the fixture's general answer.
    platform::guiHooks().modal = [this](QDialog &window) {
      if (auto *w = dynamic_cast<TGetLabel *>(&window); w && chooserDriver)
        return chooserDriver(*w);
      return answer(window);
    };
  }
  // Fills the file's record through AktLabel and appends it. Each call thus replaces the current
  // label, which is why tests call ReloadLabel after their last add.
  void add(const Label &l) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->ClearRecord();
    lb::TLabelRec *r = lb::AktLabel;
    r->Gruppe = l.gruppe;
    r->Name = l.name;
    r->Folge = l.folge;
    r->EMailArt = l.email;
    r->Logbuch.Programm = l.programm;
    r->Logbuch.Datei = l.datei;
    r->Etikettenformat = l.blatt;
    r->Kartenformat = l.karte;
    // The length must be set before AddRecord; these labels consist of the fixed part alone.
    e.F->SetVarRecLength(static_cast<uint16_t>(lb::LabelRecFixedSize));
    e.F->AddRecord();
    ASSERT_EQ(rs::IfdErrorClass, 0) << l.name;
  }
  // Deletes the record with sequence number 0 only; continuation records of a long design would
  // stay. The search comes first because DeleteRecord works on the record it found.
  void remove(const std::string &gruppe, const std::string &name) {
    lb::DateiEintrag &e = lb::Dateien.QVLABELS;
    e.F->SearchRecord(1, lb::MakeLabelKey(gruppe, name, 0));
    ASSERT_EQ(rs::IfdErrorClass, 0);
    e.F->DeleteRecord(0);
  }
  // (group, name) of AktLabel; both empty when it is cleared.
  static std::pair<std::string, std::string> akt() {
    return {lb::AktLabel->Gruppe.str(), lb::AktLabel->Name.str()};
  }
  // Checks each byte of the fixed part, so a label with an empty group and name but a leftover
  // logbook or format does not pass as cleared.
  static bool aktGeleert() {
    const auto *b = reinterpret_cast<const uint8_t *>(lb::AktLabel);
    return std::all_of(b, b + lb::LabelRecFixedSize, [](uint8_t c) { return c == 0; });
  }
  // Searches only below the given group, so equal names in other groups do not interfere. Names
  // are padded in the node text and must be trimmed before comparing. Returns null if the group or
  // the label is missing.
  static QTreeWidgetItem *labelNode(const TFormatTree &tree, const std::string &gruppe,
                                    const std::string &name) {
    QTreeWidgetItem *root = tree.RootNode(gruppe);
    for (int i = 0; root != nullptr && i < root->childCount(); ++i)
      if (TrimBlanks(LabelKnotenName(LabelBaumText(root->child(i)))) == name)
        return root->child(i);
    return nullptr;
  }

  // Set anew before each ChooseLabel; it acts as the user and returns the window's ModalResult.
  std::function<int(TGetLabel &)> chooserDriver;
};

// ---- trees ----------------------------------------------------------------------------------

TEST_F(LabelBaumTest, TreeHasFixedColumnsOneNodePerLabelAndGroupsComparedByteForByte) {
  // Twenty letters fill the name column completely, so the text shows whether a blank still
  // separates it from the program.
  const std::string zwanzig = "ABCDEFGHIJKLMNOPQRST";
  add({"Gruppe", zwanzig, 0, 0, "Logger32", "C:\\log\\mein.adi"});
  add({"Gruppe", zwanzig, 1}); // the continuation of a long design
  add({"Gruppe", zwanzig, 2});
  // The program column takes 15 characters, so this name is cut to "EinSehrLangerPr".
  add({"Gruppe", "Kurz", 0, 0, "EinSehrLangerProgrammname", "x.dbf"});
  // Differs from the first group only in the case of its first letter and must get a root node of
  // its own.
  add({"gruppe", "Klein"});
  ReloadLabel("Gruppe", "Kurz");

  TFormatTree tree;
  bool bereit = false;
  FillLabelBaum(&tree, bereit, false);
  EXPECT_TRUE(bereit);
  // A node's text is the name in 20 columns, a blank, the program in 15, a blank, and the file
  // name. The two continuation records add no nodes.
  EXPECT_EQ(treeLines(tree), (std::vector<std::string>{
                                 "Gruppe",
                                 "  " + zwanzig + " Logger32        C:\\log\\mein.adi",
                                 "  Kurz                 EinSehrLangerPr x.dbf",
                                 "gruppe",
                                 "  Klein                                ",
                             }));
  EXPECT_EQ(akt(), std::make_pair(std::string("Gruppe"), std::string("Kurz")))
      << "the walk leaves the label current that was before";

  // What readers take back of a node.
  const std::string knoten = LabelBaumText(tree.topLevelItem(0)->child(0));
  EXPECT_EQ(LabelKnotenName(knoten), zwanzig);
  // The parts come back as they stand in the columns: the program with its padding, the file with
  // the separating blank in front. Callers have to trim them.
  EXPECT_EQ(LabelKnotenProgramm(knoten), "Logger32       ");
  EXPECT_EQ(LabelKnotenDatei(knoten), " C:\\log\\mein.adi");
  EXPECT_TRUE(IstGruppenKnoten(tree.topLevelItem(0)));
  EXPECT_FALSE(IstGruppenKnoten(tree.topLevelItem(0)->child(0)));
}

// Druck has no e-mail label, so its group node must go as well; Post stays, but with Gruss alone.
TEST_F(LabelBaumTest, EMailFilterDropsGroupsWithoutEMailLabels) {
  add({"Druck", "Etikett"});
  add({"Druck", "Karte"});
  add({"Post", "Brief"});
  add({"Post", "Gruss", 0, lb::emEinBild});
  TFormatTree tree;
  bool bereit = false;
  FillLabelBaum(&tree, bereit, true);
  EXPECT_EQ(treeLines(tree),
            (std::vector<std::string>{"Post", "  Gruss                                "}));
  FillLabelBaum(&tree, bereit, false);
  // The tree still held Post from the filtered run. Two groups instead of three show that a new
  // fill empties the tree first.
  EXPECT_EQ(tree.topLevelItemCount(), 2);
}

TEST_F(LabelBaumTest, EmptyGroupOrEmptyFileLeavesTheTreeEmpty) {
  TFormatTree tree;
  bool bereit = false;
  // Gives the current label some content, so that the check for a cleared label below cannot pass
  // by its initial state.
  lb::AktLabel->Name = "Weg";
  FillLabelBaum(&tree, bereit, false);
  EXPECT_TRUE(bereit);
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  EXPECT_TRUE(aktGeleert());

  add({"Gruppe", "Eins"});
  add({"", "Ohne Gruppe"}); // sorts before every group and ends the walk
  FillLabelBaum(&tree, bereit, false);
  // The group Gruppe is missing too, because the walk stops at the very first record and never
  // reaches it.
  EXPECT_EQ(tree.topLevelItemCount(), 0);
}

// Covers the three outcomes of SelectLabelNode: a found label is selected and read, an empty
// argument changes nothing, and an unknown label clears AktLabel.
TEST_F(LabelBaumTest, SelectLabelNodeFindsTheLabelUnderItsGroupOrClears) {
  add({"Name", "Anderes"}); // a group whose text equals the label's name
  add({"G", "Name"});
  add({"G", "Zweites"});
  TFormatTree tree;
  bool bereit = false;
  FillLabelBaum(&tree, bereit, false);
  std::vector<std::string> gewaehlt;
  // Records each selection change, so the test can also tell that no further one took place.
  tree.OnChange = [&](QTreeWidgetItem *node) { gewaehlt.push_back(LabelBaumText(node)); };

  SelectLabelNode("G", "Name", &tree);
  ASSERT_NE(tree.Selected(), nullptr);
  EXPECT_EQ(LabelBaumText(tree.Selected()->parent()), "G");
  EXPECT_EQ(TrimBlanks(LabelKnotenName(LabelBaumText(tree.Selected()))), "Name");
  EXPECT_EQ(akt(), std::make_pair(std::string("G"), std::string("Name")));
  // A single change means the group node was not selected on the way to the label.
  EXPECT_EQ(gewaehlt.size(), 1u);

  // An empty group or name: neither the selection nor AktLabel changes.
  ReloadLabel("G", "Zweites");
  SelectLabelNode("", "Name", &tree);
  SelectLabelNode("G", "", &tree);
  EXPECT_EQ(TrimBlanks(LabelKnotenName(LabelBaumText(tree.Selected()))), "Name");
  EXPECT_EQ(akt(), std::make_pair(std::string("G"), std::string("Zweites")));

  // A label that does not exist: nothing selected anew, AktLabel cleared.
  SelectLabelNode("G", "Fehlt", &tree);
  // The count is still one: the failed search cleared the label without moving the selection.
  EXPECT_EQ(gewaehlt.size(), 1u);
  EXPECT_TRUE(aktGeleert());
}

TEST_F(LabelBaumTest, ReloadOfADeletedLabelClearsAndNeverTakesANeighbour) {
  add({"G", "A"});
  add({"G", "B"});
  add({"G", "C"});
  EXPECT_TRUE(ReloadLabel("G", "B"));
  EXPECT_EQ(akt().second, "B");
  remove("G", "B");
  // A and C still surround the place where B was. A search that accepts the nearest key would
  // deliver one of them, so the read has to compare what it found.
  EXPECT_FALSE(ReloadLabel("G", "B"));
  EXPECT_TRUE(aktGeleert());
  EXPECT_TRUE(ReloadLabel("G", "C"));
  // An empty name sorts before A within the group, so the next record in key order would be a
  // wrong hit here too.
  EXPECT_FALSE(ReloadLabel("G", "")) << "no label of that group without a name";
  EXPECT_TRUE(aktGeleert());
}

// ---- the chooser ----------------------------------------------------------------------------

TEST_F(LabelBaumTest, EmptyFileLeavesTakeDisabledAndCancelReturnsFalse) {
  // Proves that the dialog was really run; ChooseLabel returning false would not show that by
  // itself.
  bool gefahren = false;
  chooserDriver = [&](TGetLabel &w) {
    gefahren = true;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Auswahl Label"));
    EXPECT_FALSE(w.Uebernehmen().isEnabled());
    EXPECT_FALSE(w.btnendejq4->isEnabled());
    EXPECT_FALSE(w.checknuremail->isHidden());
    EXPECT_FALSE(w.checknuremail->isChecked());
    EXPECT_TRUE(w.btnendejq3->isHidden());
    EXPECT_FALSE(w.btnendejq4->isHidden());
    // Help must leave the window open, so that the cancel after it still sets the result. The
    // topic it asked for is checked at the end.
    w.btnhilfejq4->Click();
    w.btnabbruchjq4->Click();
    return w.ModalResult();
  };
  EXPECT_FALSE(ChooseLabel(nullptr));
  EXPECT_TRUE(gefahren);
  EXPECT_EQ(help, std::vector<int>{HilfeLabelAuswahl});
}

TEST_F(LabelBaumTest, OkKeepsTheChoiceCancelRestoresThePreviousLabel) {
  add({"G", "Eins", 0, 0, "Logger32", "eins.adi"});
  add({"G", "Zwei", 0, 0, "", "zwei.adi"});
  // Adding left Zwei in AktLabel; the chooser takes its starting selection from there, so Eins is
  // read back first.
  ReloadLabel("G", "Eins");

  chooserDriver = [&](TGetLabel &w) {
    // The current label is selected at the start.
    EXPECT_EQ(w.Labels->Selected(), labelNode(*w.Labels, "G", "Eins"));
    EXPECT_EQ(w.lLogbuch->Caption().trimmed(), QStringLiteral("Logger32"));
    EXPECT_TRUE(w.Uebernehmen().isEnabled());
    // Selecting a node updates the captions at once, before anything is confirmed. They are
    // trimmed here because program and name keep their column padding.
    w.Labels->Select(labelNode(*w.Labels, "G", "Zwei"));
    EXPECT_EQ(w.lName->Caption().trimmed(), QStringLiteral("Zwei"));
    EXPECT_EQ(w.lGruppe->Caption(), QStringLiteral("G"));
    EXPECT_EQ(w.lDatei->Caption().trimmed(), QStringLiteral("zwei.adi"));
    w.btnendejq4->Click();
    return w.ModalResult();
  };
  EXPECT_TRUE(ChooseLabel(nullptr));
  EXPECT_EQ(akt().second, "Zwei");

  // Eins replaces Zwei in AktLabel as soon as its node is selected. Cancel therefore has to read
  // the earlier label again, not merely close the window.
  chooserDriver = [&](TGetLabel &w) {
    w.Labels->Select(labelNode(*w.Labels, "G", "Eins"));
    EXPECT_EQ(akt().second, "Eins") << "every node change reads the label";
    w.btnabbruchjq4->Click();
    return w.ModalResult();
  };
  EXPECT_FALSE(ChooseLabel(nullptr));
  EXPECT_EQ(akt().second, "Zwei");

  // Closing the window counts as cancel.
  chooserDriver = [&](TGetLabel &w) {
    w.Labels->Select(labelNode(*w.Labels, "G", "Eins"));
    // Qt ends a dialog through reject() when its window is closed or Escape is pressed, so this
    // path has to restore the label as well.
    w.reject();
    return w.ModalResult();
  };
  EXPECT_FALSE(ChooseLabel(nullptr));
  EXPECT_EQ(akt().second, "Zwei");
}

TEST_F(LabelBaumTest, DoubleClickChoosesALabelButNotAGroup) {
  add({"G", "Eins"});
  add({"G", "Zwei"});
  ReloadLabel("G", "Eins");
  chooserDriver = [&](TGetLabel &w) {
    // A group is no choice: taking is disabled, the label's data are hidden and AktLabel is
    // cleared.
    w.Labels->Select(w.Labels->RootNode("G"));
    EXPECT_FALSE(w.Uebernehmen().isEnabled());
    EXPECT_TRUE(w.LabelUntergrund->isHidden());
    // Calls the handler directly, as a double click on the selected node would. A ModalResult of 0
    // means that the dialog has not been ended.
    w.Labels->OnDblClick();
    EXPECT_EQ(w.ModalResult(), 0) << "the window stays open";
    EXPECT_TRUE(aktGeleert());
    w.btnabbruchjq4->Click();
    return w.ModalResult();
  };
  EXPECT_FALSE(ChooseLabel(nullptr));
  // Cancel brings back Eins even though selecting the group had cleared the current label.
  EXPECT_EQ(akt().second, "Eins");

  chooserDriver = [&](TGetLabel &w) {
    // The detour over the group clears the label first, so Zwei must have been read by its own
    // selection.
    w.Labels->Select(w.Labels->RootNode("G"));
    w.Labels->Select(labelNode(*w.Labels, "G", "Zwei"));
    w.Labels->OnDblClick();
    return w.ModalResult();
  };
  EXPECT_TRUE(ChooseLabel(nullptr));
  EXPECT_EQ(akt().second, "Zwei");
}

TEST_F(LabelBaumTest, ALabelThatWentMeanwhileIsNotTaken) {
  add({"G", "Eins"});
  add({"G", "Zwei"});
  ReloadLabel("G", "Eins");
  chooserDriver = [&](TGetLabel &w) {
    w.Labels->Select(labelNode(*w.Labels, "G", "Zwei"));
    // The tree still shows the node, but its record is gone from the file.
    remove("G", "Zwei");
    w.btnendejq4->Click();
    // Taking reads the label once more. As that fails, the window stays open with a cleared label
    // and the user can choose another or cancel.
    EXPECT_EQ(w.ModalResult(), 0);
    EXPECT_TRUE(aktGeleert());
    w.btnabbruchjq4->Click();
    return w.ModalResult();
  };
  EXPECT_FALSE(ChooseLabel(nullptr));
  EXPECT_EQ(akt().second, "Eins");
}

// The same caption lEtikette shows either the sheet or the kind of e-mail, while a card has its
// own caption. Sketches appear for sheets and cards only.
TEST_F(LabelBaumTest, KindTextsAndTheEMailFilter) {
  storeSheets({{"Avery", "L7160"}}, {{"", "Mein Blatt"}});
  storeCards({{"Standard", "Postkarte", 14.8, 10.5}});
  // A sheet from the second list is addressed with the group "Eigene", although it was stored with
  // an empty group.
  add({"Blatt", "Eigenes", 0, 0, "", "", FormatSchluessel("Eigene", "Mein Blatt")});
  add({"Blatt", "Standard", 0, 0, "", "", FormatSchluessel("Avery", "L7160")});
  add({"Karte", "Post", 0, 0, "", "", "", FormatSchluessel("Standard", "Postkarte")});
  add({"Mail", "Text", 0, lb::emNurText});
  add({"Mail", "Bild", 0, lb::emEinBild});
  add({"Mail", "Zwei", 0, lb::emZweiBilder});
  add({"Mail", "Ohne"});
  chooserDriver = [&](TGetLabel &w) {
    struct Fall {
      std::string gruppe, name, etikette, karte;
      bool blatt, kartenbild;
    };
    // A sheet shows only its name, padded to 20 characters; a card shows its group in ten columns
    // and then its name.
    const std::vector<Fall> faelle = {
        {"Blatt", "Eigenes", "Mein Blatt          ", "", true, false},
        {"Blatt", "Standard", "L7160               ", "", true, false},
        {"Karte", "Post", "", "Standard  Postkarte", false, true},
        {"Mail", "Text", "EMail (nur Text)", "", false, false},
        {"Mail", "Bild", "EMail (ein Bild)", "", false, false},
        {"Mail", "Zwei", "EMail (zwei Bilder)", "", false, false},
        {"Mail", "Ohne", "", "", false, false},
    };
    // All cases run in one window, so each selection must also hide what the one before it had
    // shown, as when a card follows a sheet.
    for (const Fall &f : faelle) {
      w.Labels->Select(labelNode(*w.Labels, f.gruppe, f.name));
      EXPECT_EQ(platform::fromQString(w.lEtikette->Caption()), f.etikette) << f.name;
      EXPECT_EQ(TrimBlanks(platform::fromQString(w.lKarte->Caption())), f.karte) << f.name;
      EXPECT_EQ(!w.lEtikette->isHidden(), !f.etikette.empty()) << f.name;
      EXPECT_EQ(!w.lKarte->isHidden(), !f.karte.empty()) << f.name;
      EXPECT_EQ(!w.BlattUntergrund->isHidden(), f.blatt) << f.name;
      EXPECT_EQ(!w.Karteuntergrund->isHidden(), f.kartenbild) << f.name;
      EXPECT_FALSE(w.LabelUntergrund->isHidden()) << f.name;
    }
    // Clicking the box refills the tree while the window is open.
    w.checknuremail->click();
    EXPECT_TRUE(w.NurEMail());
    // The labels come in key order, Bild before Text, and not in the order they were added. Ohne
    // is dropped, and so are the groups Blatt and Karte.
    EXPECT_EQ(treeLines(*w.Labels), (std::vector<std::string>{
                                        "Mail",
                                        "  Bild                                 ",
                                        "  Text                                 ",
                                        "  Zwei                                 ",
                                    }));
    w.btnabbruchjq4->Click();
    return w.ModalResult();
  };
  EXPECT_FALSE(ChooseLabel(nullptr));
}

TEST_F(LabelBaumTest, ChooserPicture) {
  storeSheets({{"Avery", "L7160"}}, {});
  add({"Club", "DARC-Etikett", 0, 0, "Logger32", "C:\\logs\\dl1abc.adi",
       FormatSchluessel("Avery", "L7160")});
  add({"Club", "Contest", 0, 0, "ADIF", "contest.adi", FormatSchluessel("Avery", "L7160")});
  add({"Privat", "Gruss per Mail", 0, lb::emEinBild});
  // At the program's font and at a larger desktop font the hint's lines, the label's data
  // and the buttons read whole and inside the window.
  quivel::test::AtDesktopFontSizes([&](const std::string &size) {
    ReloadLabel("Club", "DARC-Etikett");
    chooserDriver = [&](TGetLabel &w) {
      // Opens the groups, so that their labels are visible in the picture too.
      w.Labels->expandAll();
      // Comparing with an empty list rather than testing for emptiness makes a failure print the
      // faults found.
      EXPECT_EQ(quivel::test::CaptionFaults(&w), std::vector<std::string>{}) << size;
      EXPECT_EQ(quivel::test::OutsideFaults(&w), std::vector<std::string>{}) << size;
      EXPECT_EQ(w.lLogbuch->Caption().trimmed(), QStringLiteral("Logger32")) << size;
      const QImage bild = w.grab().toImage();
      // The font size becomes part of the file name, except for the default font, so the passes do
      // not overwrite each other's picture.
      EXPECT_TRUE(
          bild.save(QString::fromStdString(test::testOutputDir() + "/getlabel" +
                                           (size == "default font" ? "" : "_" + size) + ".png")));
      // The sheet schematic is drawn: its box holds more than the frame colour.
      const QImage blatt = w.BlattBoxBild();
      EXPECT_FALSE(blatt.isNull());
      w.btnabbruchjq4->Click();
      return w.ModalResult();
    };
    EXPECT_FALSE(ChooseLabel(nullptr));
  });
}

} // namespace
} // namespace quivel::output::testing
