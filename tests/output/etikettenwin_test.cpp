// The sheet-format window driven headless by clicks and keys: its working states, the two
// modes, storing, renaming, deleting, and the field check.

#include "formatwin_fixture.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QRadioButton>

namespace quivel::output::testing {
namespace {

// What the user may do: edit the fields, store, delete, choose.
struct State {
  // The tests fill these by position in brace lists, so changing their order would silently change
  // what every expectation means: {true, false, false, true} stands for editable fields, no
  // storing, no deleting, and choosing allowed.
  bool fields, save, del, choose;
  bool operator==(const State &) const = default;
};

// googletest finds this operator through the namespace of State and prints the flags by name when
// a comparison fails, instead of the struct's raw bytes.
std::ostream &operator<<(std::ostream &os, const State &s) {
  return os << "fields " << s.fields << " save " << s.save << " delete " << s.del << " choose "
            << s.choose;
}

// Fills the started store with two standard and two own formats before each test. Mein A4 carries
// values of its own, while the other three keep the defaults of Blatt, so the numbers in a field
// tell which record was loaded.
class SheetWinTest : public FormatTest {
protected:
  void SetUp() override {
    // Has to come first, because it starts the record store in which storeSheets opens its files.
    FormatTest::SetUp();
    Blatt avery{"Avery", "L7160"};
    Blatt lang{"Avery", "L7163 Adressetiketten lang"};
    // The brand can stay empty here, since storeSheets writes "Eigene" into each own format.
    Blatt mein{"", "Mein A4"};
    mein.zeilen = 2;
    mein.spalten = 2;
    mein.breite = 8;
    mein.hoehe = 3;
    // Both pitches are at least the label size (9 against 8, 3.5 against 3), so the field check
    // has nothing to raise when the record is shown.
    mein.horiz = 9;
    mein.vert = 3.5;
    Blatt zweites{"", "Zweites"};
    storeSheets({avery, lang}, {mein, zweites});
  }

  // A manage-mode window as the menu opens it, not shown.
  std::unique_ptr<TEtikettenWin> manageWindow() {
    auto w = std::make_unique<TEtikettenWin>();
    w->FormCreate();
    EXPECT_FALSE(w->SchliessenAngefordert());
    w->PrepareForMode(true);
    return w;
  }

  // Three inputs stand for all the fields. They are joined with and, so a false in the first flag
  // means that at least one of them is disabled, not that all are.
  static State stateOf(TEtikettenWin &w) {
    return {w.eName->isEnabled() && w.eHoeheADM->isEnabled() && w.eFormatBlatt->isEnabled(),
            w.Speichern().isEnabled(), w.Loeschen().isEnabled(), w.Waehlen().isEnabled()};
  }
  static void press(controls::TqxBitBtn *b) { b->Click(); }
};

// One window walks through all the states, and each step starts from what the step before left
// behind, so the blocks can't be reordered or run alone.
TEST_F(SheetWinTest, TheFiveWorkingStates) {
  auto w = manageWindow();
  using S = State;
  EXPECT_EQ(stateOf(*w), (S{false, false, false, false})) << "created";

  clickNode(*w->eMarken, "Avery");
  EXPECT_EQ(stateOf(*w), (S{false, false, false, false})) << "brand node";
  EXPECT_EQ(w->eName->text(), "");
  EXPECT_EQ(w->eFormatBlatt->currentIndex(), 2);

  clickNode(*w->eMarken, "Avery", "L7160");
  EXPECT_EQ(stateOf(*w), (S{false, false, false, true})) << "standard format";
  EXPECT_EQ(w->eName->text(), "L7160");
  // L7160 was stored with just a brand and a name, so 6.35, 7 and 3 are the defaults of Blatt.
  // AnzSpalte holds the number of rows and AnzZeile the number of columns.
  EXPECT_DOUBLE_EQ(valueOf(w->eBreite), 6.35);
  EXPECT_EQ(byteOf(w->eAnzSpalte), 7);
  EXPECT_EQ(byteOf(w->eAnzZeile), 3);
  EXPECT_EQ(w->Blatt->Color(), BlattFarbe);

  clickNode(*w->eMarken, "Eigene", "Mein A4");
  EXPECT_EQ(stateOf(*w), (S{true, true, true, true})) << "own format";
  EXPECT_DOUBLE_EQ(valueOf(w->eHorizAbstand), 9);

  // The fixture answers yes when its queue is empty, which would take the storing way here. The
  // queued no goes on to the new format directly.
  answers = {false};
  press(w->btnNeujq4);
  // The store's texts are single bytes, and C4 is the capital A umlaut. The escape ends there
  // because n is not a hexadecimal digit.
  EXPECT_EQ(questions, std::vector<std::string>{"\xC4nderungen speichern?"})
      << "saving was allowed, so Neu asks first";
  EXPECT_EQ(stateOf(*w), (S{true, false, false, false})) << "new format";
  EXPECT_TRUE(w->Bearbeiten());
  EXPECT_TRUE(w->eSortName->isHidden());
  EXPECT_EQ(w->eName->text(), "");
  EXPECT_DOUBLE_EQ(valueOf(w->eHoeheADM), 5.0);
  EXPECT_DOUBLE_EQ(valueOf(w->eBreite), 10.0);
  EXPECT_DOUBLE_EQ(valueOf(w->eIDM), 1.7);
  EXPECT_EQ(byteOf(w->eAnzZeile), 1);
  EXPECT_EQ(byteOf(w->eAnzSpalte), 1);
  EXPECT_EQ(w->eFormatBlatt->currentIndex(), 2);
  // The keys count as they arrive: the first one finds the name still empty.
  typeInto(w->eName, "N");
  EXPECT_FALSE(w->Speichern().isEnabled());
  // Typing starts over on the whole content, but now the field already holds "N" when the next key
  // arrives, so storing becomes possible.
  typeInto(w->eName, "Neu1");
  EXPECT_TRUE(w->Speichern().isEnabled());

  press(w->btnUebernahmejq4);
  EXPECT_EQ(stateOf(*w), (S{true, false, false, true})) << "just stored";
  EXPECT_FALSE(w->Bearbeiten());
  EXPECT_FALSE(w->eSortName->isHidden());
}

TEST_F(SheetWinTest, NeuStoresUnsavedChangesWhenAskedTo) {
  auto w = manageWindow();
  clickNode(*w->eMarken, "Eigene", "Mein A4");
  typeInto(w->eBreite, "7.5");
  answers = {true};
  press(w->btnNeujq4);
  EXPECT_EQ(questions, std::vector<std::string>{"\xC4nderungen speichern?"});
  // Neu has put its own start values into the fields, and the record held 8 before. Reading 7.5
  // after selecting the format again therefore shows that the yes reached the file.
  clickNode(*w->eMarken, "Eigene", "Mein A4");
  EXPECT_DOUBLE_EQ(valueOf(w->eBreite), 7.5);
}

TEST_F(SheetWinTest, ChooseModeReturnsThePaddedKeyCutToTheMaximum) {
  // The driver runs in place of the modal loop, and its return value becomes the window's result.
  // It stays set, so it serves both of the calls that follow.
  sheetDriver = [](TEtikettenWin &w) {
    // Asking isHidden reads the button's own flag. isVisible would not tell the modes apart,
    // because children of a window that isn't on screen count as invisible anyway.
    EXPECT_TRUE(w.btnNeujq4->isHidden());
    EXPECT_TRUE(w.btnLoeschenjq4->isHidden());
    EXPECT_TRUE(w.btnUebernahmejq4->isHidden());
    EXPECT_FALSE(w.btnendejq4->isHidden());
    EXPECT_FALSE(w.Label2->isHidden());
    clickNode(*w.eMarken, "Avery", "L7163 Adressetiketten lang");
    w.btnendejq4->Click();
    return w.ModalResult();
  };
  std::string key = "alt";
  ASSERT_TRUE(ChooseEtikettenformat(false, key, 255));
  // The key is the brand padded to 10 characters and the name cut or padded to 20. "L7163
  // Adressetiketten lang" has 26, so its last six are lost. The maximum then cuts the whole key:
  // 12 leaves the brand part and "L7".
  EXPECT_EQ(key, "Avery     L7163 Adressetikette");
  EXPECT_EQ(key.size(), 30u);
  ASSERT_TRUE(ChooseEtikettenformat(false, key, 12));
  EXPECT_EQ(key, "Avery     L7");

  // An own format: "Eigene" and four blanks.
  sheetDriver = [](TEtikettenWin &w) {
    clickNode(*w.eMarken, "Eigene", "Zweites");
    w.btnendejq4->Click();
    return w.ModalResult();
  };
  ASSERT_TRUE(ChooseEtikettenformat(false, key, 255));
  EXPECT_EQ(key, "Eigene    Zweites             ");

  // Cancel leaves the key alone.
  sheetDriver = [](TEtikettenWin &w) {
    clickNode(*w.eMarken, "Avery", "L7160");
    w.btnabbruchjq4->Click();
    return w.ModalResult();
  };
  EXPECT_FALSE(ChooseEtikettenformat(false, key, 255));
  EXPECT_EQ(key, "Eigene    Zweites             ");
}

TEST_F(SheetWinTest, ManageModeCannotChoose) {
  sheetDriver = [](TEtikettenWin &w) {
    EXPECT_TRUE(w.btnendejq4->isHidden());
    EXPECT_TRUE(w.Label2->isHidden() && w.Label3->isHidden() && w.Label4->isHidden());
    EXPECT_EQ(w.btnabbruchjq4->Caption(), QString::fromUtf8("&Schließen"));
    EXPECT_FALSE(w.btnNeujq4->isHidden());
    // Help is recorded by the fixture's hook and does not end the window, so the driver still has
    // to close it.
    w.btnhilfejq4->Click();
    w.btnabbruchjq4->Click();
    return w.ModalResult();
  };
  std::string key;
  EXPECT_FALSE(ChooseEtikettenformat(true, key, 255));
  EXPECT_EQ(help, std::vector<int>{300030001});
}

TEST_F(SheetWinTest, AFormatFileThatCannotOpenKeepsTheWindowClosed) {
  // The own-formats entry already holds another file, so its open fails.
  ASSERT_TRUE(lb::OpenKEVA1EE2());
  // The copy shares its file pointer with the card formats' entry, which is what makes opening the
  // sheet formats fail.
  lb::Dateien.KEVA1EE1 = lb::Dateien.KEVA1EE2;
  sheetDriver = [](TEtikettenWin &) {
    ADD_FAILURE() << "shown";
    return 1;
  };
  std::string key = "alt";
  EXPECT_FALSE(ChooseEtikettenformat(false, key, 255));
  EXPECT_EQ(key, "alt");
  EXPECT_FALSE(lb::Dateien.KEVA1001.isOpen());
  // TearDown closes each entry that still has a file pointer. With the copy left in place it would
  // close the same file twice.
  lb::Dateien.KEVA1EE1 = lb::DateiEintrag{};
  EXPECT_TRUE(lb::Dateien.KEVA1EE2.isOpen());
}

TEST_F(SheetWinTest, NeuThenStoreAddsWithoutAQuestionAndSelectsIt) {
  auto w = manageWindow();
  // Nothing is selected yet, so storing is not allowed and Neu has nothing to ask about.
  press(w->btnNeujq4);
  typeInto(w->eName, "Neu1");
  typeInto(w->eBreite, "7");
  press(w->btnUebernahmejq4);
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(ownSheetNames(), (std::vector<std::string>{"Mein A4", "Neu1", "Zweites"}));
  QTreeWidgetItem *sel = w->eMarken->Selected();
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(TFormatTree::NodeText(sel), "Neu1");
  EXPECT_EQ(TFormatTree::NodeText(sel->parent()), "Eigene");
  EXPECT_DOUBLE_EQ(valueOf(w->eBreite), 7);
}

TEST_F(SheetWinTest, StoringAStandardNameReselectsTheOwnFormat) {
  auto w = manageWindow();
  press(w->btnNeujq4);
  // Avery already has an L7160, so finding the stored format again by its name alone could end on
  // the wrong node. The parent checked below tells the two apart.
  typeInto(w->eName, "L7160");
  press(w->btnUebernahmejq4);
  QTreeWidgetItem *sel = w->eMarken->Selected();
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(TFormatTree::NodeText(sel->parent()), "Eigene");
  EXPECT_EQ(w->AktMarke(), "Eigene");
  // Called directly, because manage mode hides the button for choosing.
  w->btnendejq3Click();
  EXPECT_EQ(w->Ergebnis(), "Eigene    L7160               ");
}

TEST_F(SheetWinTest, RenamingAsksYesCopiesNoRenames) {
  auto w = manageWindow();
  clickNode(*w->eMarken, "Eigene", "Mein A4");
  typeInto(w->eName, "Kopie");
  // Yes stores the changed record under the new name and keeps the old one, so the list grows from
  // two names to three. The no further down replaces Mein A4 instead, and the count stays at
  // three.
  answers = {true};
  press(w->btnUebernahmejq4);
  EXPECT_EQ(questions, std::vector<std::string>{"Kopie als neues Etikettenblatt speichern?"});
  EXPECT_EQ(ownSheetNames(), (std::vector<std::string>{"Kopie", "Mein A4", "Zweites"}));

  clickNode(*w->eMarken, "Eigene", "Mein A4");
  typeInto(w->eName, "Umbenannt");
  typeInto(w->eHoeheADM, "2");
  answers = {false};
  press(w->btnUebernahmejq4);
  EXPECT_EQ(ownSheetNames(), (std::vector<std::string>{"Kopie", "Umbenannt", "Zweites"}));
  // The renamed record keeps its other values and takes the new ones.
  clickNode(*w->eMarken, "Eigene", "Umbenannt");
  EXPECT_DOUBLE_EQ(valueOf(w->eHoeheADM), 2);
  // The pitch of 9 was not typed here. It comes from the old Mein A4 record, whereas a freshly
  // filled one would not have it.
  EXPECT_DOUBLE_EQ(valueOf(w->eHorizAbstand), 9);

  // The same name stores without a question.
  questions.clear();
  typeInto(w->eBreite, "8.5");
  press(w->btnUebernahmejq4);
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(ownSheetNames(), (std::vector<std::string>{"Kopie", "Umbenannt", "Zweites"}));
}

TEST_F(SheetWinTest, ADuplicateNameIsRefusedWithAMessage) {
  auto w = manageWindow();
  press(w->btnNeujq4);
  typeInto(w->eName, "Zweites");
  press(w->btnUebernahmejq4);
  // Names have to be unique among the own formats, though a standard format may share one, as with
  // L7160 above. Questions land in this list too, so the single entry also shows that none was
  // asked.
  EXPECT_EQ(messages, std::vector<std::string>{"Etikettenblatt bereits vorhanden!"});
  EXPECT_EQ(ownSheetNames(), (std::vector<std::string>{"Mein A4", "Zweites"}));
  // The entry stays, so another name can be stored.
  EXPECT_TRUE(w->Bearbeiten());
  EXPECT_EQ(w->eName->text(), "Zweites");
  // The buttons were deactivated around the message and are active again.
  EXPECT_FALSE(w->btnUebernahmejq4->qxDeaktiviert());
  EXPECT_FALSE(w->btnendejq4->qxDeaktiviert());
}

TEST_F(SheetWinTest, DeleteSelectsTheNextOwnFormatWithZeroFields) {
  auto w = manageWindow();
  clickNode(*w->eMarken, "Eigene", "Mein A4");
  press(w->btnLoeschenjq4);
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(ownSheetNames(), std::vector<std::string>{"Zweites"});
  QTreeWidgetItem *sel = w->eMarken->Selected();
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(TFormatTree::NodeText(sel), "Zweites");
  // The next node is selected, but its record is not shown: empty name, width 0, and index -1,
  // which is a combo box without a current entry. Deleting stays disabled until a node is clicked.
  EXPECT_EQ(w->eName->text(), "");
  EXPECT_DOUBLE_EQ(valueOf(w->eBreite), 0);
  EXPECT_EQ(w->eFormatBlatt->currentIndex(), -1);
  EXPECT_FALSE(w->Loeschen().isEnabled());

  // The last one: nothing to select afterwards.
  clickNode(*w->eMarken, "Eigene", "Zweites");
  press(w->btnLoeschenjq4);
  EXPECT_TRUE(ownSheetNames().empty());
  EXPECT_EQ(w->eMarken->Selected(), nullptr);
}

TEST_F(SheetWinTest, DeleteNeverRemovesAStandardFormat) {
  auto w = manageWindow();
  clickNode(*w->eMarken, "Avery", "L7160");
  w->eMarkenEnter(); // own formats exist: deleting is allowed on entering the tree
  EXPECT_TRUE(w->Loeschen().isEnabled());
  press(w->btnLoeschenjq4);
  EXPECT_EQ(ownSheetNames(), (std::vector<std::string>{"Mein A4", "Zweites"}));
  // Two brand nodes with two formats each make six lines, so a removed standard format would leave
  // five.
  EXPECT_EQ(treeLines(*w->eMarken).size(), 6u);
}

// Built on the base fixture, because SheetWinTest would already have stored own formats.
TEST_F(FormatTest, EnteringTheTreeWithoutOwnFormatsDisablesDelete) {
  storeSheets({Blatt{"Avery", "L7160"}}, {});
  TEtikettenWin w;
  w.FormCreate();
  // Switched on by hand first, so that finding it disabled below proves that entering the tree did
  // it.
  w.Loeschen().setEnabled(true);
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(w.eMarken, &in);
  EXPECT_FALSE(w.Loeschen().isEnabled());
  EXPECT_FALSE(w.btnLoeschenjq3->isEnabled());
  EXPECT_FALSE(w.btnLoeschenjq4->isEnabled());
}

TEST_F(SheetWinTest, ClickInTheTreeEndsEditingAndShowsTheSelectionAgain) {
  auto w = manageWindow();
  clickNode(*w->eMarken, "Eigene", "Zweites");
  w->btnaendernformatClick();
  EXPECT_TRUE(w->Bearbeiten());
  EXPECT_EQ(stateOf(*w), (State{true, true, false, false}));
  typeInto(w->eName, "Anders");
  answers = {false};
  // Runs the click without moving the selection, so the window returns to Zweites. The queued no
  // drops the typed name.
  w->eMarken->OnClick();
  EXPECT_EQ(questions, std::vector<std::string>{"\xC4nderungen speichern?"});
  EXPECT_FALSE(w->Bearbeiten());
  EXPECT_EQ(w->eName->text(), "Zweites");
}

// ---- the field check ---------------------------------------------------------------------------

TEST_F(SheetWinTest, PitchesFollowTheLabelSize) {
  auto w = manageWindow();
  clickNode(*w->eMarken, "Eigene", "Mein A4");
  ASSERT_DOUBLE_EQ(valueOf(w->eVertAbstand), 3.5);
  // A height above the pitch raises it at once.
  typeInto(w->eHoeheADM, "4");
  EXPECT_DOUBLE_EQ(valueOf(w->eVertAbstand), 4);
  // A pitch typed smaller than the height is raised when the field is left.
  typeInto(w->eVertAbstand, "2");
  // While typing, a smaller pitch has to be tolerated: a user entering 12 passes through 1 first.
  EXPECT_DOUBLE_EQ(valueOf(w->eVertAbstand), 2);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w->eVertAbstand, &out);
  EXPECT_DOUBLE_EQ(valueOf(w->eVertAbstand), 4);
  // One row: the vertical pitch has no meaning and shows the height.
  EXPECT_TRUE(w->eVertAbstand->isEnabled());
  // Larger than the height of 4, so the fall back to 4 with a single row can be seen.
  typeInto(w->eVertAbstand, "6");
  QApplication::sendEvent(w->eVertAbstand, &out);
  typeInto(w->eAnzSpalte, "1");
  EXPECT_FALSE(w->eVertAbstand->isEnabled());
  EXPECT_DOUBLE_EQ(valueOf(w->eVertAbstand), 4);
  EXPECT_TRUE(w->eHorizAbstand->isEnabled());
}

TEST_F(SheetWinTest, ContinuousPaperIsAsWideAsItsColumnsAndMargins) {
  auto w = manageWindow();
  clickNode(*w->eMarken, "Eigene", "Zweites");
  w->eFormatBlatt->setCurrentIndex(BlattFormatEndlos);
  // Qt emits activated for a user's choice but not for setCurrentIndex, so the test has to send it
  // itself.
  emit w->eFormatBlatt->activated(BlattFormatEndlos);
  typeInto(w->eLinkerRand, "0.5");
  typeInto(w->eBreite, "10");
  typeInto(w->eAnzZeile, "3");
  typeInto(w->eHorizAbstand, "10.5");
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w->eHorizAbstand, &out);
  // Two margins of 0.5, two pitches of 10.5 between three columns and one label width of 10: 1 +
  // 21 + 10 = 32.
  EXPECT_DOUBLE_EQ(w->EndlosBreite(), 32.0);
  // No columns: one.
  typeInto(w->eAnzZeile, "0");
  EXPECT_EQ(byteOf(w->eAnzZeile), 1);
}

TEST_F(SheetWinTest, TheNameFieldTakesFifteenTypedCharactersButShowsLongerNames) {
  auto w = manageWindow();
  clickNode(*w->eMarken, "Avery", "L7163 Adressetiketten lang");
  EXPECT_EQ(w->eName->text(), "L7163 Adressetiketten lang");
  press(w->btnNeujq4);
  typeInto(w->eName, "1234567890123456789");
  // Of the 19 typed digits the last four are dropped, while the 26 characters of the stored name
  // above came through whole.
  EXPECT_EQ(w->eName->text(), "123456789012345");
}

} // namespace
} // namespace quivel::output::testing
