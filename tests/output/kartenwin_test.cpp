// The card-format window driven headless: storing, renaming, the store button following the
// keys, deleting only the selected own card format, taking by button and double click, a file
// that cannot open, and the window rendered for a look.

#include "formatwin_fixture.h"
#include "support/captions.h"

#include <QImage>

#include <cmath>

namespace quivel::output::testing {
namespace {

// Starts each test with two standard and two own cards in the card file. The windows are driven
// either directly through manageWindow, or through ChooseKartenformat, which hands its window to
// the cardDriver a test sets.
class CardWinTest : public FormatTest {
protected:
  void SetUp() override {
    FormatTest::SetUp();
    // The two numbers are the width and then the height; the preview test relies on 14 to 9. "QSL
    // 14x9" is stored before "Postkarte" although the tree test expects it after, so a tree that
    // kept the order of storing would fail there.
    storeCards({{"Standard", "QSL 14x9", 14, 9},
                {"Standard", "Postkarte", 14.8, 10.5},
                {"Eigene", "Erste", 10, 7},
                {"Eigene", "Zweite", 12, 8}});
  }
  // Prepares the window in manage mode without a modal run and without showing it. FormCreate has
  // to come first, and it must not have asked to close, or the tests would go on with a window
  // that has no cards to work on.
  std::unique_ptr<TKartenWin> manageWindow() {
    auto w = std::make_unique<TKartenWin>();
    w->FormCreate();
    EXPECT_FALSE(w->SchliessenAngefordert());
    w->PrepareForMode(true);
    return w;
  }
  static void press(controls::TqxBitBtn *b) { b->Click(); }
};

TEST_F(CardWinTest, TreeShowsGroupsThenOwnFormats) {
  auto w = manageWindow();
  EXPECT_EQ(treeLines(*w->Marken),
            (std::vector<std::string>{"Standard", "  Postkarte", "  QSL 14x9", "Eigene", "  Erste",
                                      "  Zweite"}));
}

TEST_F(CardWinTest, NeuThenStoreAddsTheCardAndSelectsIt) {
  auto w = manageWindow();
  press(w->btnNeujq4);
  EXPECT_TRUE(w->NeuesFormat());
  EXPECT_FALSE(w->Nehmen().isEnabled());
  // The store button follows the fields as they stood when the last key arrived.
  typeInto(w->eName, "Gross");
  typeInto(w->eHoehe, "9");
  EXPECT_FALSE(w->Speichern().isEnabled());
  typeInto(w->eBreite, "1");
  EXPECT_FALSE(w->Speichern().isEnabled()) << "the width was still 0 when its key arrived";
  // This key finds the 1 of the key before it in the field. That is a width above 0, so the button
  // comes on now, one key after the width became valid.
  sendKey(w->eBreite, Qt::Key_4, QStringLiteral("4"));
  EXPECT_TRUE(w->Speichern().isEnabled());
  press(w->btnUebernahmejq4);
  // A card begun with the new button is stored without the question that a changed name of an
  // existing card brings up.
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(ownCardNames(), (std::vector<std::string>{"Erste", "Gross", "Zweite"}));
  QTreeWidgetItem *sel = w->Marken->Selected();
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(TFormatTree::NodeText(sel), "Gross");
  EXPECT_FALSE(w->Speichern().isEnabled());
  EXPECT_TRUE(w->Nehmen().isEnabled());
  // An own card is selected here and delete is still off: storing does not turn it on, entering
  // the tree does, as the delete test shows.
  EXPECT_FALSE(w->Loeschen().isEnabled());
  EXPECT_FALSE(w->NeuesFormat());
  // An own key begins with "Eigene" and four blanks.
  w->btnendejq3Click();
  // The key is 30 characters long: the group filled with blanks to 10, then the name filled to 20.
  // "Eigene" takes 4 blanks and "Gross" takes 15.
  EXPECT_EQ(w->Ergebnis(), "Eigene    Gross               ");
}

TEST_F(CardWinTest, RenamingAsksYesAddsNoRenamesSameNameStoresUnasked) {
  auto w = manageWindow();
  clickNode(*w->Marken, "Eigene", "Erste");
  typeInto(w->eName, "Dritte");
  // The answer must be in place before the press, because the question comes up and is answered
  // within it.
  answers = {true};
  press(w->btnUebernahmejq4);
  EXPECT_EQ(questions, std::vector<std::string>{"Dritte als neue Karte speichern?"});
  EXPECT_EQ(ownCardNames(), (std::vector<std::string>{"Dritte", "Erste", "Zweite"}));

  clickNode(*w->Marken, "Eigene", "Erste");
  typeInto(w->eName, "Vierte");
  answers = {false};
  press(w->btnUebernahmejq4);
  // "Erste" has become "Vierte" and the number of cards stays at three, whereas the yes above left
  // "Erste" in place and added "Dritte".
  EXPECT_EQ(ownCardNames(), (std::vector<std::string>{"Dritte", "Vierte", "Zweite"}));

  // The list still holds the questions of the two renamings, so it is emptied before checking that
  // an unchanged name asks nothing.
  questions.clear();
  clickNode(*w->Marken, "Eigene", "Zweite");
  typeInto(w->eHoehe, "8.5");
  press(w->btnUebernahmejq4);
  EXPECT_TRUE(questions.empty());
  clickNode(*w->Marken, "Eigene", "Zweite");
  EXPECT_DOUBLE_EQ(valueOf(w->eHoehe), 8.5);
}

// The name alone makes the duplicate: the stored "Zweite" is 12 by 8, the new one 5 by 5. After
// the refusal the typed name stays in its field, so the user can change it.
TEST_F(CardWinTest, ADuplicateIsRefusedWithAMessage) {
  auto w = manageWindow();
  press(w->btnNeujq4);
  typeInto(w->eName, "Zweite");
  typeInto(w->eHoehe, "5");
  typeInto(w->eBreite, "5");
  press(w->btnUebernahmejq4);
  EXPECT_EQ(messages, std::vector<std::string>{"Etikettenblatt bereits vorhanden!"});
  EXPECT_EQ(ownCardNames(), (std::vector<std::string>{"Erste", "Zweite"}));
  EXPECT_EQ(w->eName->text(), "Zweite");
}

TEST_F(CardWinTest, DeleteRemovesOnlyTheSelectedOwnFormatAndReselectsTheNext) {
  auto w = manageWindow();
  // A standard card selected: entering the tree offers no delete, and pressing does nothing.
  clickNode(*w->Marken, "Standard", "QSL 14x9");
  w->MarkenEnter();
  EXPECT_FALSE(w->Loeschen().isEnabled());
  // Calling the handler directly passes the disabled button by, so it is the handler itself that
  // must leave a standard card alone.
  w->btnLoeschenjq3Click();
  EXPECT_EQ(ownCardNames(), (std::vector<std::string>{"Erste", "Zweite"}));

  clickNode(*w->Marken, "Eigene", "Erste");
  w->MarkenEnter();
  EXPECT_TRUE(w->Loeschen().isEnabled());
  press(w->btnLoeschenjq4);
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(ownCardNames(), std::vector<std::string>{"Zweite"});
  // The next own card is selected after the delete, but its name is not filled in and delete is
  // off, so a second press in a row does not find the window ready to remove that card as well.
  ASSERT_NE(w->Marken->Selected(), nullptr);
  EXPECT_EQ(TFormatTree::NodeText(w->Marken->Selected()), "Zweite");
  EXPECT_EQ(w->eName->text(), "");
  EXPECT_FALSE(w->Loeschen().isEnabled());

  clickNode(*w->Marken, "Eigene", "Zweite");
  press(w->btnLoeschenjq4);
  EXPECT_TRUE(ownCardNames().empty());
  EXPECT_EQ(w->Marken->Selected(), nullptr);
}

TEST_F(CardWinTest, TakingByButtonAndDoubleClick) {
  // The driver plays the user while ChooseKartenformat waits for its window; what it returns
  // counts as the window's modal result. When choosing, the buttons that change cards are hidden.
  cardDriver = [](TKartenWin &w) {
    EXPECT_TRUE(w.btnNeujq4->isHidden() && w.btnLoeschenjq4->isHidden() &&
                w.btnUebernahmejq4->isHidden());
    clickNode(*w.Marken, "Standard", "QSL 14x9");
    w.btnendejq4->Click();
    return w.ModalResult();
  };
  std::string key = "alt";
  ASSERT_TRUE(ChooseKartenformat(false, key, 255));
  EXPECT_EQ(key, "Standard  QSL 14x9            ");

  // A double click on a group node takes nothing; on a card it takes it.
  cardDriver = [](TKartenWin &w) {
    clickNode(*w.Marken, "Standard");
    w.Marken->OnDblClick();
    EXPECT_EQ(w.ModalResult(), 0);
    clickNode(*w.Marken, "Eigene", "Zweite");
    w.Marken->OnDblClick();
    return w.ModalResult();
  };
  // The last argument limits the length of the key. Of the 30 characters 12 are left: the group's
  // 10 and the first two of "Zweite", which gives "Eigene    Zw".
  ASSERT_TRUE(ChooseKartenformat(false, key, 12));
  EXPECT_EQ(key, "Eigene    Zw");

  // Manage mode: the menu's caller; help; close.
  cardDriver = [this](TKartenWin &w) {
    EXPECT_TRUE(w.btnendejq4->isHidden());
    EXPECT_TRUE(w.Label2->isHidden());
    EXPECT_EQ(w.btnabbruchjq4->Caption(), QString::fromUtf8("&Schließen"));
    w.btnhilfejq4->Click();
    EXPECT_EQ(help, std::vector<int>{300040001});
    w.btnabbruchjq4->Click();
    return w.ModalResult();
  };
  // Managing takes no card, so the call returns false and the key keeps the value of the choice
  // before.
  EXPECT_FALSE(ChooseKartenformat(true, key, 255));
  EXPECT_EQ(key, "Eigene    Zw");
}

TEST_F(CardWinTest, AGroupNodeKeepsThePreviewSize) {
  auto w = manageWindow();
  clickNode(*w->Marken, "Standard", "QSL 14x9");
  const QSize card = w->BlattBox->size();
  // 90 % of the backdrop in the limiting direction (its height here).
  EXPECT_EQ(card.height(), static_cast<int>(std::nearbyint(w->BlattUntergrund->height() * 0.9)));
  // Both sides are whole pixels, so their ratio can miss 14/9, about 1.556, by a little.
  EXPECT_NEAR(double(card.width()) / card.height(), 14.0 / 9.0, 0.02);
  clickNode(*w->Marken, "Standard");
  EXPECT_EQ(w->BlattBox->size(), card);
  EXPECT_FALSE(w->Nehmen().isEnabled());
}

TEST_F(CardWinTest, ACardFileThatCannotOpenClosesTheWindow) {
  ASSERT_TRUE(lb::OpenKEVA1EE1());
  lb::Dateien.KEVA1EE2 = lb::Dateien.KEVA1EE1; // the entry holds another file
  // Reaching the driver is itself the failure: the window has to give up before it is shown, and
  // the caller's key must stay as it was.
  cardDriver = [](TKartenWin &) {
    ADD_FAILURE() << "shown";
    return 1;
  };
  std::string key = "alt";
  EXPECT_FALSE(ChooseKartenformat(false, key, 255));
  EXPECT_EQ(key, "alt");
  EXPECT_FALSE(lb::Dateien.KEVA1002.isOpen());
  // Empties the copied entry again, so that two entries do not hold the same file beyond this
  // test.
  lb::Dateien.KEVA1EE2 = lb::DateiEintrag{};
}

TEST_F(CardWinTest, CardWindowRendered) {
  auto w = manageWindow();
  w->Marken->expandAll();
  clickNode(*w->Marken, "Standard", "QSL 14x9");
  w->show();
  QApplication::processEvents();
  EXPECT_EQ(quivel::test::CaptionFaults(w.get()), std::vector<std::string>{});
  const QImage image = w->grab().toImage();
  EXPECT_TRUE(image.save(QString::fromStdString(test::testOutputDir() + "/kartenwin_14x9.png")));
  // The card is white on its backdrop.
  const QPoint mid = w->BlattBox->mapTo(w.get(), w->BlattBox->rect().center());
  // The mask drops the alpha byte and compares only red, green and blue.
  EXPECT_EQ(image.pixel(mid) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace
} // namespace quivel::output::testing
