// The sheet formats apart from the window's editing: the import of "Etiketten_neu.csv" as the
// window's creation runs it, the keys and sort orders of the format files, and the format tree.

#include "formatwin_fixture.h"
#include "logbook/keys.h"
#include "output/etikettenformat.h"

namespace quivel::output::testing {
namespace {

// Creates the sheet-format window as the runner does (its creation imports the list).
struct SheetWindow {
  TEtikettenWin win;
  // Calling FormCreate directly runs the list import without showing the window. The tree is
  // filled before the import adds its records, so a test that wants to see new formats must refill
  // it or create a second window.
  SheetWindow() { win.FormCreate(); }
};

class SheetImportTest : public FormatTest {
protected:
  // The bytes go to the file as given, so each test chooses its own line ends and decimal signs.
  // It has to run before a window is created, since the import happens there.
  void writeList(const std::string &bytes) {
    ASSERT_TRUE(test::writeFileBytes(dir.file("Etiketten_neu.csv"), bytes));
  }
  // Reads one stored standard format back by brand and name. A missing record fails the test
  // through the error class but does not stop it, so the returned record means something only if
  // the search succeeded.
  lb::TEtikettenformatRec standard(const std::string &marke, const std::string &name) {
    lb::TEtikettenformatRec r{};
    EXPECT_TRUE(lb::OpenKEVA1001());
    lb::Dateien.KEVA1001.F->SearchRecord(1, FormatSchluessel(marke, name));
    EXPECT_EQ(rs::IfdErrorClass, 0) << marke << "/" << name;
    // The search leaves its record in the file's shared buffer; it is copied out while the file is
    // still open.
    std::memcpy(&r, lb::Dateien.KEVA1001.Buf, sizeof r);
    lb::CloseKEVA1001();
    return r;
  }
  int32_t standardCount() {
    EXPECT_TRUE(lb::OpenKEVA1001());
    const int32_t n = lb::Dateien.KEVA1001.F->RecordCount();
    lb::CloseKEVA1001();
    return n;
  }
};

TEST_F(SheetImportTest, ReadsEveryFieldWithCommaOrPoint) {
  // The two lines carry the same measurements, once with decimal commas and CRLF, once with points
  // and a bare LF. They differ in the name and in the last five fields, the paper data.
  const std::string comma = "Beispiel;B-2134;6,35;3,81;7;3;0,72;1,52;6,6;3,81;2;0;0;0;0\r\n";
  const std::string point = "Beispiel;B-2135;6.35;3.81;7;3;0.72;1.52;6.6;3.81;9;20.5;1.5;1.7;2.5\n";
  writeList(comma + point);
  const std::string before = test::readFileBytes(dir.file("Etiketten_neu.csv"));
  {
    SheetWindow w;
    ASSERT_FALSE(w.win.SchliessenAngefordert());
    // Added after the tree was filled: it shows at the next refill.
    EXPECT_EQ(treeLines(*w.win.eMarken), std::vector<std::string>{"Eigene"});
    // A click on a sort order rebuilds the tree from the files, which brings in the two formats
    // just imported.
    w.win.eSortNameClick();
    EXPECT_EQ(treeLines(*w.win.eMarken),
              (std::vector<std::string>{"Beispiel", "  B-2134", "  B-2135", "Eigene"}));
  }
  for (const char *name : {"B-2134", "B-2135"}) {
    SCOPED_TRACE(name);
    const lb::TEtikettenformatRec r = standard("Beispiel", name);
    EXPECT_EQ(r.Marke.str(), "Beispiel");
    EXPECT_EQ(r.Name.str(), name);
    EXPECT_DOUBLE_EQ(+r.Breite, 6.35);
    EXPECT_DOUBLE_EQ(+r.Hoehe, 3.81);
    EXPECT_EQ(+r.AnzSpalte, 7); // rows
    EXPECT_EQ(+r.AnzZeile, 3);  // columns
    EXPECT_DOUBLE_EQ(+r.LinkerRand, 0.72);
    EXPECT_DOUBLE_EQ(+r.ObererRand, 1.52);
    EXPECT_DOUBLE_EQ(+r.HorizAbstand, 6.6);
    EXPECT_DOUBLE_EQ(+r.VertAbstand, 3.81);
  }
  const lb::TEtikettenformatRec a4 = standard("Beispiel", "B-2134");
  EXPECT_EQ(+a4.BlattFormat, 2);
  EXPECT_DOUBLE_EQ(+a4.EndlosBreite, 0);
  const lb::TEtikettenformatRec roll = standard("Beispiel", "B-2135");
  EXPECT_EQ(+roll.BlattFormat, 9);
  EXPECT_DOUBLE_EQ(+roll.EndlosBreite, 20.5);
  EXPECT_DOUBLE_EQ(+roll.Reserve1, 1.5);
  EXPECT_DOUBLE_EQ(+roll.Innendurchmesser, 1.7);
  EXPECT_DOUBLE_EQ(+roll.Reserve2, 2.5);
  // No field of the list feeds these bytes, so the import must leave them zeroed.
  for (uint8_t b : roll.Reserve3)
    EXPECT_EQ(b, 0);

  // A second creation adds nothing; the file stays as it was.
  { SheetWindow again; }
  // Both lines are met again by the second import, but their keys already exist, so the count
  // stays at 2 and no message appears.
  EXPECT_EQ(standardCount(), 2);
  EXPECT_EQ(test::readFileBytes(dir.file("Etiketten_neu.csv")), before);
  EXPECT_TRUE(messages.empty());
}

TEST_F(SheetImportTest, SkipsLinesWithoutBrandAndReadsMissingFieldsAsZero) {
  writeList(";B-1;6,35;3,81;7;3\r\n"
            "\r\n"
            "\n"
            "Kurz;K-1;5;2;260\r\n" // short line: columns and the rest missing; 260 keeps 4
            "Lang und mehr als zehn;" +
            std::string(60, 'N') + ";1;1;1;1;1;1;1;1;1;1;1;1;1\n");
  { SheetWindow w; }
  // Of the five lines, the one with an empty brand and the two blank ones are dropped; the short
  // and the overlong line are stored.
  EXPECT_EQ(standardCount(), 2);
  const lb::TEtikettenformatRec k = standard("Kurz", "K-1");
  EXPECT_DOUBLE_EQ(+k.Breite, 5);
  EXPECT_DOUBLE_EQ(+k.Hoehe, 2);
  // The count is kept in one byte: 260 - 256 = 4.
  EXPECT_EQ(+k.AnzSpalte, 4);
  EXPECT_EQ(+k.AnzZeile, 0);
  EXPECT_DOUBLE_EQ(+k.LinkerRand, 0);
  EXPECT_DOUBLE_EQ(+k.VertAbstand, 0);
  EXPECT_EQ(+k.BlattFormat, 0);
  // Brand cut to 10, name to 55.
  const lb::TEtikettenformatRec l = standard("Lang und m", std::string(20, 'N'));
  // The search above needs just 20 characters of the name because the key holds no more, while the
  // record itself keeps 55.
  EXPECT_EQ(l.Name.str(), std::string(55, 'N'));
}

TEST_F(SheetImportTest, BadNumberStopsWithMessageKeepsEarlierLinesAndOpensTheWindow) {
  writeList("Gut;G-1;6,35;3,81;7;3;0,72;1,52;6,6;3,81;2;0;0;0;0\n"
            "Gut;G-2;6,35;3,81;7;3;0,72;x1;6,6;3,81;2;0;0;0;0\n"
            "Gut;G-3;6,35;3,81;7;3;0,72;1,52;6,6;3,81;2;0;0;0;0\n");
  std::vector<std::vector<std::string>> shown;
  // Takes the place of the user: it notes what the tree shows when the window opens and ends it
  // with 2, which makes the choice return false.
  sheetDriver = [&](TEtikettenWin &w) {
    shown.push_back(treeLines(*w.eMarken));
    return 2;
  };
  std::string key;
  EXPECT_FALSE(ChooseEtikettenformat(false, key, 255));
  ASSERT_EQ(shown.size(), 1u);
  // G-1 is already stored at this moment, but the tree was filled before the import ran.
  EXPECT_EQ(shown[0], (std::vector<std::string>{"Eigene"}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Etiketten_neu.csv"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("Zeile 2"), std::string::npos) << messages[0];
  // Fields are counted from 1 and split at semicolons, not at decimal commas: brand 1, name 2, and
  // so on up to "x1" as number 8.
  EXPECT_NE(messages[0].find("Feld 8"), std::string::npos) << messages[0];
  // G-1 was added before the bad line; G-3 after it is never reached.
  EXPECT_EQ(standardCount(), 1);
  // The next creation stops at the same line again, and the window still opens.
  messages.clear();
  EXPECT_FALSE(ChooseEtikettenformat(false, key, 255));
  ASSERT_EQ(shown.size(), 2u);
  // G-1 now shows because the first creation stored it before this window filled its tree.
  EXPECT_EQ(shown[1], (std::vector<std::string>{"Gut", "  G-1", "Eigene"}));
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(SheetImportTest, ListIsReadFromTheProgramDirectoryOnly) {
  test::TempDir other;
  rs::ProgrammPfad = other.path(); // without a trailing separator
  // A decoy in the fixture's own directory: if it were read, "Hier" would be stored as well or
  // instead.
  ASSERT_TRUE(test::writeFileBytes(dir.file("Etiketten_neu.csv"), "Hier;H-1;1;1;1;1\n"));
  ASSERT_TRUE(test::writeFileBytes(other.file("Etiketten_neu.csv"), "Dort;D-1;1;1;1;1\n"));
  { SheetWindow w; }
  EXPECT_EQ(standardCount(), 1);
  // The result is not needed; the helper's own check on the search proves that "Dort" was the list
  // imported.
  standard("Dort", "D-1");
}

// ---- keys and the tree ------------------------------------------------------------------------

TEST_F(FormatTest, SheetKeysAsTheFilesBuildThem) {
  Blatt b{"Beispiel", "B-2134"};
  lb::TEtikettenformatRec r = toRec(b);
  std::string key;
  lb::KeyBuilderKEVA1001(&r, 1, key);
  // Brand padded to 10 characters, then the name padded to 20.
  EXPECT_EQ(key, "Beispiel  B-2134              ");
  lb::KeyBuilderKEVA1001(&r, 2, key);
  // Width and height are right-aligned to six characters each, so that comparing text puts 6,35
  // before 10,00.
  EXPECT_EQ(key, "Beispiel    6,35  3,81");
  lb::KeyBuilderKEVA1001(&r, 3, key);
  // Between brand and name stands one character for the paper item, so formats of a brand group by
  // paper first.
  EXPECT_EQ(key, "Beispiel  2B-2134              ");
  r.BlattFormat = 10;
  lb::KeyBuilderKEVA1001(&r, 3, key);
  EXPECT_EQ(key, "Beispiel  *B-2134              ");
}

TEST_F(FormatTest, TreeInTheThreeSortOrders) {
  // Within "Avery": names Z, M, A; sizes A largest, Z smallest; paper Z=10, M=2, A=9.
  Blatt z{"Avery", "Z-Rolle", 2.0, 1.0};
  z.format = 10;
  Blatt m{"Avery", "M-Bogen", 5.0, 3.0};
  m.format = 2;
  Blatt a{"Avery", "A-Endlos", 9.0, 4.0};
  a.format = 9;
  Blatt h{"Herma", "H-1"};
  Blatt own1{"", "Mein B"};
  Blatt own2{"", "Mein A"};
  own2.breite = 9;
  // The first list goes to the standard formats, the second to the user's own. The storing order
  // matches none of the orders expected below, so a tree that ignored the keys would fail.
  storeSheets({z, m, a, h}, {own1, own2});
  SheetWindow w;
  const std::vector<std::string> byName = {"Avery", "  A-Endlos", "  M-Bogen", "  Z-Rolle", "Herma",
                                           "  H-1", "Eigene",     "  Mein A",  "  Mein B"};
  EXPECT_EQ(treeLines(*w.win.eMarken), byName);
  w.win.eSortGroesseClick();
  EXPECT_EQ(w.win.SortKey(), 2);
  // Widths 2, 5 and 9 order the first brand. Among the own formats "Mein B" comes first, as "Mein
  // A" was widened to 9.
  EXPECT_EQ(treeLines(*w.win.eMarken),
            (std::vector<std::string>{"Avery", "  Z-Rolle", "  M-Bogen", "  A-Endlos", "Herma",
                                      "  H-1", "Eigene", "  Mein B", "  Mein A"}));
  w.win.eSortFormatClick();
  // "*" of paper item 10 sorts before the digits; equal paper goes by name.
  EXPECT_EQ(treeLines(*w.win.eMarken),
            (std::vector<std::string>{"Avery", "  Z-Rolle", "  M-Bogen", "  A-Endlos", "Herma",
                                      "  H-1", "Eigene", "  Mein A", "  Mein B"}));
  w.win.eSortNameClick();
  EXPECT_EQ(treeLines(*w.win.eMarken), byName);
}

TEST_F(FormatTest, TreeOfEmptyFilesAndAnEmptyBrandThatHidesTheStandardFormats) {
  {
    SheetWindow w;
    EXPECT_EQ(treeLines(*w.win.eMarken), std::vector<std::string>{"Eigene"});
  }
  storeSheets({Blatt{"Avery", "A-1"}, Blatt{"", "Ohne Marke"}}, {Blatt{"", "Mein"}});
  SheetWindow w;
  // A key with an empty brand begins with blanks and sorts ahead of "Avery". With such a record
  // first, no standard brand is listed at all, while the own formats still appear.
  EXPECT_EQ(treeLines(*w.win.eMarken), (std::vector<std::string>{"Eigene", "  Mein"}));
}

TEST_F(FormatTest, NamesEqualInTwentyCharactersCannotBothBeStored) {
  ASSERT_TRUE(lb::OpenKEVA1001());
  addSheet(lb::Dateien.KEVA1001, Blatt{"Avery", "12345678901234567890-eins"});
  lb::Dateien.KEVA1001.F->ClearRecord();
  // The names differ only after their 20th character, so both records build the same name key.
  const lb::TEtikettenformatRec r = toRec(Blatt{"Avery", "12345678901234567890-zwei"});
  std::memcpy(lb::Dateien.KEVA1001.Buf, &r, sizeof r);
  lb::Dateien.KEVA1001.F->AddRecord();
  // The duplicate key is refused with error class 1, and the count below shows that the first
  // record stays the only one.
  EXPECT_EQ(rs::IfdErrorClass, 1);
  EXPECT_EQ(lb::Dateien.KEVA1001.F->RecordCount(), 1);
  lb::CloseKEVA1001();
}

TEST(PaperList, CaptionsAndSizesFollowTheOneTable) {
  // The position in this list is the number stored as the paper format, so reordering it would
  // change the meaning of stored records.
  const std::vector<std::string> items = BlattFormatCaptions(true);
  ASSERT_EQ(items.size(), 11u);
  EXPECT_EQ(items[0], "USLetter (8,5 x 11 in)");
  EXPECT_EQ(items[2], "A4 (210 x 297 mm)");
  EXPECT_EQ(items[9], "endlos");
  EXPECT_EQ(items[10], "Etikettendrucker");
  EXPECT_EQ(BlattFormatCaptions(false).size(), 10u);
  struct Case {
    int item;
    // Sizes are in centimetres, though the captions use millimetres or inches: A4 is 21.0 x 29.7,
    // and item 3 is the same sheet turned.
    double w, h;
  };
  // Continuous paper takes the continuous width (12), the label printer the label (4 x 3).
  for (const Case &c : {Case{0, 21.59, 27.94}, Case{2, 21.0, 29.7}, Case{3, 29.7, 21.0},
                        Case{8, 10.795, 12.7}, Case{9, 12.0, 29.7}, Case{10, 4.0, 3.0}}) {
    double w = 0, h = 0;
    ASSERT_TRUE(BlattPapierGroesse(c.item, 12.0, 4.0, 3.0, w, h)) << c.item;
    EXPECT_DOUBLE_EQ(w, c.w) << c.item;
    EXPECT_DOUBLE_EQ(h, c.h) << c.item;
  }
  double w = 0, h = 0;
  // Valid items run from 0 to 10; the numbers just outside on either side give false.
  EXPECT_FALSE(BlattPapierGroesse(-1, 12.0, 4.0, 3.0, w, h));
  EXPECT_FALSE(BlattPapierGroesse(11, 12.0, 4.0, 3.0, w, h));
}

} // namespace
} // namespace quivel::output::testing
