// The paper a label is shown on: the exact format lookup, the preview geometry as one table,
// the box sizings, and the sheet and card schematics probed by their pixels.

#include "formatwin_fixture.h"
#include "output/labelvorschau.h"
#include "platform/gui/screen.h"

#include <QImage>
#include <QWidget>

namespace quivel::output::testing {
namespace {

// Stores one sheet format per layout case and a single card, then opens the format files the calls
// under test look them up in. Keys that name nothing stored, such as "Eigene/Weg" or the card
// "Standard/Weg", are the failing lookups. Expected pixels follow from these centimetre values, so
// a changed size here moves the numbers in several tests.
class VorschauTest : public FormatTest {
protected:
  void SetUp() override {
    FormatTest::SetUp();
    Blatt a4{"Avery", "L7160"}; // 6.35 x 3.81
    // Two columns of eight rows with gaps: at 10 pixels per cm a label is 80 x 30, its neighbours
    // start 90 to the right and 35 below, and the first one lies at (10, 10).
    Blatt zwei{"Test", "Zwei"};
    zwei.spalten = 2;
    zwei.zeilen = 8;
    zwei.breite = 8;
    zwei.hoehe = 3;
    zwei.links = 1;
    zwei.oben = 1;
    zwei.horiz = 9;
    zwei.vert = 3.5;
    Blatt endlos{"Test", "Endlos"};
    // Format 9 is expected as continuous paper: 29.7 cm of it is shown, with a width worked out
    // from the columns.
    endlos.format = 9;
    endlos.spalten = 3;
    endlos.breite = 5;
    endlos.hoehe = 3;
    endlos.horiz = 6;
    endlos.links = 1;
    Blatt einzeln{"Test", "Endlos1"};
    einzeln.format = 9;
    einzeln.spalten = 1;
    einzeln.breite = 8.9;
    einzeln.hoehe = 3.5;
    einzeln.links = 1;
    einzeln.oben = 0;
    einzeln.horiz = 0;
    einzeln.vert = 3.6;
    // Both pitches are smaller than the label (4 against 5 cm, 2 against 3 cm), so labels placed
    // by the pitch alone would overlap.
    Blatt eng{"Test", "Eng"};
    eng.spalten = 2;
    eng.zeilen = 2;
    eng.breite = 5;
    eng.hoehe = 3;
    eng.links = 1;
    eng.oben = 1;
    eng.horiz = 4; // below the label width
    eng.vert = 2;
    Blatt drucker{"Test", "Rolle"};
    // Format 10 is expected to have no sheet around the label: the paper is the label's own 8.9 x
    // 3.6 cm.
    drucker.format = 10;
    drucker.breite = 8.9;
    drucker.hoehe = 3.6;
    storeSheets({a4, zwei, endlos, einzeln, eng, drucker}, {});
    storeCards({{"Standard", "Postkarte", 14, 9}});
    ASSERT_TRUE(lb::OpenKEVA1001());
    ASSERT_TRUE(lb::OpenKEVA1EE1());
    ASSERT_TRUE(lb::OpenKEVA1002());
    ASSERT_TRUE(lb::OpenKEVA1EE2());
    // Fixed default metrics keep the natural size, which the limit cases compare against,
    // independent of the machine's screen.
    platform::setScreenMetricsHook([] { return platform::ScreenMetrics{}; });
  }
  void TearDown() override {
    // The hook is set outside the fixture and would otherwise stay in force after this test.
    platform::setScreenMetricsHook(nullptr);
    FormatTest::TearDown();
  }

  // The key is the brand padded to 10 characters and then the name: "Test" gets six blanks before
  // "Zwei".
  static std::string blatt(const std::string &marke, const std::string &name) {
    return text::PadStr(marke, 10) + name;
  }
};

TEST_F(VorschauTest, PreviewGeometryAsOneTable) {
  const std::string sheet = blatt("Avery", "L7160");
  const std::string card = blatt("Standard", "Postkarte");
  struct Fall {
    const char *was;
    std::string sheet, card;
    // Used for the size only when both keys are empty: with the card set, kind 3 yields the card's
    // 14 x 9 and no bar.
    uint8_t email;
    QSize container;
    // Height comes before width, so the template case 5, 10 is a panel twice as wide as high.
    double h, w;
    // Zero means no limit. With a limit the container given is not kept: it takes the natural
    // size, shrunk if need be, so 50 x 50 becomes 96 x 96.
    int maxW, maxH;
    bool ok;
    QSize containerDanach;
    QRect panel;
    int balkenBreite;
  };
  // Without a limit the paper is fitted into the container and centred. Text only: 14 x 9 in 280 x
  // 90 allows 20 pixels per cm across but 10 down, so the panel is 140 x 90 and starts at (280 -
  // 140) / 2 = 70. A key that is set but not found fails outright; neither the card nor the e-mail
  // kind steps in.
  const Fall faelle[] = {
      {"sheet before card",
       sheet,
       card,
       0,
       {200, 200},
       0,
       0,
       0,
       0,
       true,
       {200, 200},
       {0, 40, 200, 120},
       0},
      {"card when the sheet key is empty",
       "",
       card,
       3,
       {280, 280},
       0,
       0,
       0,
       0,
       true,
       {280, 280},
       {0, 50, 280, 180},
       0},
      {"two pictures: 28 x 9 with a bar",
       "",
       "",
       3,
       {280, 180},
       0,
       0,
       0,
       0,
       true,
       {280, 180},
       {0, 45, 280, 90},
       3},
      {"one picture: 14 x 9",
       "",
       "",
       2,
       {140, 90},
       0,
       0,
       0,
       0,
       true,
       {140, 90},
       {0, 0, 140, 90},
       0},
      {"text only: 14 x 9", "", "", 1, {280, 90}, 0, 0, 0, 0, true, {280, 90}, {70, 0, 140, 90}, 0},
      {"template size", "", "", 0, {100, 100}, 5, 10, 0, 0, true, {100, 100}, {0, 25, 100, 50}, 0},
      {"no size", "", "", 0, {100, 100}, 0, 10, 0, 0, false, {}, {}, 0},
      {"deleted format", blatt("Eigene", "Weg"), card, 0, {100, 100}, 0, 0, 0, 0, false, {}, {}, 0},
      {"unknown card key",
       "",
       blatt("Standard", "Weg"),
       2,
       {100, 100},
       0,
       0,
       0,
       0,
       false,
       {},
       {},
       0},
      // 14 x 9 cm at 96 ppi is 1344 x 864: the third of the sheet (300 x 300) shrinks it.
      {"limit shrinks",
       "",
       card,
       0,
       {1000, 1000},
       0,
       0,
       300,
       300,
       true,
       {300, 193},
       {0, 0, 300, 193},
       0},
      // A 1 x 1 cm template is 96 x 96 at its natural size: the limit does not enlarge it.
      {"limit never enlarges",
       "",
       "",
       0,
       {50, 50},
       1,
       1,
       300,
       300,
       true,
       {96, 96},
       {0, 0, 96, 96},
       0},
  };
  for (const Fall &f : faelle) {
    LabelVorschauGeometrie g;
    const bool ok = LabelVorschauGeometrieBerechnen(f.sheet, f.card, f.email, f.container, f.h, f.w,
                                                    f.maxW, f.maxH, g);
    ASSERT_EQ(ok, f.ok) << f.was;
    if (!ok)
      continue;
    EXPECT_EQ(g.container, f.containerDanach) << f.was;
    EXPECT_EQ(g.panel, f.panel) << f.was;
    EXPECT_EQ(g.balken.width(), f.balkenBreite) << f.was;
    if (f.balkenBreite > 0) {
      EXPECT_EQ(g.balken, QRect(139, 0, 3, 90)) << "a hundredth of the width, in the middle";
    }
  }
  LabelVorschauGeometrie g;
  ASSERT_TRUE(LabelVorschauGeometrieBerechnen("", card, 0, {140, 90}, 0, 0, 0, 0, g));
  EXPECT_DOUBLE_EQ(g.faktor, 1.0) << "panel scale is s / 10";
}

TEST_F(VorschauTest, BuildLabelVorschauFreesTheElementsAndLeavesThePanelWhenNothingIsFound) {
  QWidget container;
  container.resize(280, 180);
  controls::TGetLabelPanel panel(&container);
  // On the heap and owned by the panel, because building the preview deletes the panel's children.
  new QWidget(&panel);
  BuildLabelVorschau("", "", 3, &panel, &container, 0, 0, 0, 0);
  EXPECT_EQ(panel.geometry(), QRect(0, 45, 280, 90));
  EXPECT_DOUBLE_EQ(panel.Factor, 1.0);
  const auto kinder = panel.findChildren<platform::TShape *>();
  ASSERT_EQ(kinder.size(), 1) << "the old element went, the bar came";
  EXPECT_EQ(kinder.front()->geometry(), QRect(139, 0, 3, 90));

  const QRect vorher = panel.geometry();
  BuildLabelVorschau(blatt("Eigene", "Weg"), "", 0, &panel, &container, 0, 0, 0, 0);
  // The elements go before the lookup, so a format that is not found leaves an empty panel with
  // its old geometry.
  EXPECT_EQ(panel.geometry(), vorher);
  EXPECT_TRUE(panel.findChildren<QWidget *>().isEmpty());

  // Unopened format files change nothing.
  lb::CloseKEVA1001();
  // Kind 1 needs no stored format and would give 280 x 180 at (0, 0), so the unchanged geometry
  // shows that the closed file alone stops the build.
  BuildLabelVorschau("", "", 1, &panel, &container, 0, 0, 0, 0);
  EXPECT_EQ(panel.geometry(), vorher);
}

TEST_F(VorschauTest, SheetBoxesSizeTheirPaper) {
  lb::TEtikettenformatRec f{};
  double w = 0;
  double h = 0;
  ASSERT_TRUE(LookupEtikettenformat(blatt("Test", "Endlos"), f));
  ASSERT_TRUE(VorschauPapier(f, w, h));
  // Three pitches of 6 cm and the left margin of 1 cm on both sides: 3 x 6 + 2 x 1 = 20.
  EXPECT_DOUBLE_EQ(w, 20);
  EXPECT_DOUBLE_EQ(h, 29.7);
  ASSERT_TRUE(LookupEtikettenformat(blatt("Test", "Rolle"), f));
  ASSERT_TRUE(VorschauPapier(f, w, h));
  EXPECT_DOUBLE_EQ(w, 8.9);
  EXPECT_DOUBLE_EQ(h, 3.6);

  QWidget backdrop;
  backdrop.resize(222, 330);
  platform::TPanel frame(&backdrop);
  QWidget box(&frame);
  // s = min(330 x 90 / 2970, 222 x 90 / 2000) = 9.99: 20 x 29.7 cm is 200 x 297.
  SizeEtikettenVorschau(blatt("Test", "Endlos"), &box, &frame, &backdrop);
  EXPECT_EQ(box.geometry(), QRect(0, 0, 200, 297));
  EXPECT_EQ(frame.geometry(), QRect(111 - 101, 16, 202, 299));
  EXPECT_EQ(frame.Color(), 0x02D0F0FFu);

  const QRect vorher = box.geometry();
  lb::CloseKEVA1001();
  // Cleared so that the colour found below can only come from the next call, not from the one
  // before.
  frame.setColor(0);
  SizeEtikettenblattBox(blatt("Test", "Rolle"), &box, &frame, &backdrop);
  EXPECT_EQ(box.geometry(), vorher) << "unopened files size nothing";
  EXPECT_EQ(frame.Color(), 0x02D0F0FFu) << "but the frame colour is set first";

  QWidget karte(&frame);
  SizeKartenVorschau("", 3, &box, &frame, &backdrop);
  // Here the paper takes the full width, not 90 percent of it: 222 / 28 = 7.93 pixels per cm, and
  // 9 cm of that is 71. The sheet file is still closed, which the card sizings do not mind.
  EXPECT_EQ(frame.geometry(), QRect(111 - 111, 0, 222, 71));
  EXPECT_EQ(box.geometry(), QRect(0, 0, 222, 71));
  SizeKartenBox(blatt("Standard", "Postkarte"), &karte, &backdrop);
  // s = min(330 x 90 / 900, 222 x 90 / 1400) = 14.27: 200 x 128.
  EXPECT_EQ(karte.geometry(), QRect(11, 16, 200, 128));
  const QRect k = karte.geometry();
  SizeKartenBox("", &karte, &backdrop);
  EXPECT_EQ(karte.geometry(), k) << "an empty card key finds nothing";
}

// Gives each QSO a colour of its own, so that a pixel tells which one was drawn there; any key but
// K1 and K2 is blue.
QColor farbeVon(const std::string &key) {
  if (key == "K1")
    return Qt::red;
  if (key == "K2")
    return Qt::green;
  return Qt::blue;
}

TEST_F(VorschauTest, SheetSchematicShowsThumbnailsFromTheStartPosition) {
  std::string aktuell;
  SchemaDaumen q;
  q.qsoliste = {"1)DL1ABC 20m[K1]", "2)DL2ABC 40m[K2]", "3)DL3ABC 80m[K3]"};
  // The renderer is told only a size, so it relies on the lookup having run just before it for the
  // same entry; drawn in another order, the colours would be wrong.
  q.findQSO = [&](const std::string &key) {
    aktuell = key;
    return true;
  };
  q.render = [&](QSize size) {
    QImage i(size, QImage::Format_RGB888);
    i.fill(farbeVon(aktuell));
    return i;
  };
  // A4, s = 210 / 21 = 10 pixels per cm.
  const QImage bild =
      PaintEtikettenblatt(blatt("Test", "Zwei"), {210, 297}, 0xC0C0C0, true, 0, 2, 3, q);
  ASSERT_FALSE(bild.isNull());
  // The centre of the label in column c and row r, both counted from 1: half of 80 x 30 past its
  // corner.
  auto mitte = [&](int c, int r) {
    return bild.pixelColor(10 + 90 * (c - 1) + 40, 10 + 35 * (r - 1) + 15);
  };
  // Blank are the labels before the start at column 2, row 3, and those after the third entry.
  // Filling runs along the row first: (2, 3), then (1, 4) and (2, 4).
  for (auto [c, r] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 5}})
    EXPECT_EQ(mitte(c, r), QColor(Qt::white)) << c << "," << r;
  EXPECT_EQ(mitte(2, 3), QColor(Qt::red));
  EXPECT_EQ(mitte(1, 4), QColor(Qt::green));
  EXPECT_EQ(mitte(2, 4), QColor(Qt::blue));
  // The thumbnail lies one pixel inside the grey outline.
  EXPECT_EQ(bild.pixelColor(100, 85), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(bild.pixelColor(101, 81), QColor(Qt::red));
  // The key is what stands between the bracket and the last character, "K1" in the entries above.
  // Without a bracket it starts at the beginning, and the last character is still dropped.
  EXPECT_EQ(QSOKeyAusEintrag("ohne Klammer"), "ohne Klamme");
}

TEST_F(VorschauTest, ContinuousPaperHasSprocketHolesAndTightPitchesTouch) {
  // 8.9 + 2 x 1 = 10.9 cm at 10 pixels per cm.
  const QImage bild = PaintEtikettenblattBox(blatt("Test", "Endlos1"), {109, 297}, 0x00FF00);
  ASSERT_FALSE(bild.isNull());
  const QColor loch(Qt::green); // the backdrop colour 0x00FF00 (BGR)
  // Holes of 4 pixels 5 pixels from both edges, from y 8 every 12 pixels (1.25 cm, half to even).
  for (int y : {8, 20, 32, 284}) {
    // The second pixel of a hole both ways: the left holes cover x 5 to 8, the right ones 100 to
    // 103, and 284 is 8 + 23 x 12.
    EXPECT_EQ(bild.pixelColor(6, y + 1), loch) << y;
    EXPECT_EQ(bild.pixelColor(109 - 5 - 3, y + 1), loch) << y;
  }
  EXPECT_NE(bild.pixelColor(6, 14), loch) << "between two holes";
  EXPECT_EQ(bild.pixelColor(10, 20), QColor(0x80, 0x80, 0x80)) << "the label's left edge";
  EXPECT_EQ(bild.pixelColor(98, 20), QColor(0x80, 0x80, 0x80)) << "its right edge";

  // A pitch of 4 cm for labels 5 cm wide: the labels touch and never overlap.
  const QImage eng = PaintEtikettenblattBox(blatt("Test", "Eng"), {210, 297}, 0x00FF00);
  ASSERT_FALSE(eng.isNull());
  // The first label covers x 10 to 59, so the second starts at 60 instead of the 50 its pitch asks
  // for. The two outlines lie side by side, with white on either side of them.
  EXPECT_EQ(eng.pixelColor(59, 20), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(eng.pixelColor(60, 20), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(eng.pixelColor(58, 20), QColor(Qt::white));
  EXPECT_EQ(eng.pixelColor(61, 20), QColor(Qt::white));
  EXPECT_EQ(eng.pixelColor(30, 39), QColor(0x80, 0x80, 0x80)) << "rows 3 cm apart, not 2";
  EXPECT_EQ(eng.pixelColor(30, 40), QColor(0x80, 0x80, 0x80));
}

TEST_F(VorschauTest, CardSchematicShowsTheFirstQSOOnePixelInside) {
  SchemaDaumen q;
  q.qsoliste = {"1)DL1ABC[K1]"};
  // Only the bare key is found, so the red below also shows that it was cut out of the entry
  // correctly.
  q.findQSO = [](const std::string &key) { return key == "K1"; };
  q.render = [](QSize size) {
    QImage i(size, QImage::Format_RGB888);
    i.fill(Qt::red);
    return i;
  };
  const QImage karte = PaintKarte(blatt("Standard", "Postkarte"), 0, {140, 90}, true, 0, q);
  ASSERT_FALSE(karte.isNull());
  EXPECT_EQ(karte.pixelColor(0, 0), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(karte.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(karte.pixelColor(137, 87), QColor(Qt::red));
  // The thumbnail is three pixels narrower than the card: it covers x 1 to 137, and a white column
  // remains before the outline at 139.
  EXPECT_EQ(karte.pixelColor(138, 45), QColor(Qt::white));
  EXPECT_EQ(karte.pixelColor(139, 45), QColor(0x80, 0x80, 0x80));
  // Two pictures: a 28 x 9 outline.
  const QImage zwei = PaintKarte("", 3, {280, 90}, false, 0, q);
  EXPECT_EQ(zwei.pixelColor(279, 45), QColor(0x80, 0x80, 0x80));
  // The middle stays white: the schematic has no bar here, where the preview of the same size puts
  // one at 139 to 141.
  EXPECT_EQ(zwei.pixelColor(140, 45), QColor(Qt::white));
}

} // namespace
} // namespace quivel::output::testing
