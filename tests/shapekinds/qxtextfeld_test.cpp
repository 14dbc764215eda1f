// The text block: line breaking and paragraphs, alignment, spacing, the QSO number, and record
// 'B' with its long text.

#include "kinds_fixture.h"
#include "shapekinds/qxtextfeld.h"
#include "shapes/elementkinds.h"
#include "shapes/shapestream.h"
#include "support/kinds_env.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quivel::shapekinds {
namespace {

using test::TestBox;

// Every character 10 pixels wide.
int32_t zehn(const std::string &s) {
  return static_cast<int32_t>(s.size()) * 10;
}

TEST(TextfeldZeilen, BreaksAtBreakCharactersAndSkipsEmptyParagraphs) {
  struct Case {
    std::string text;
    int32_t width;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases{
      {"aa bb cc", 50, {"aa ", "bb cc"}},
      {"abcdefghij", 50, {"abcdefghij"}}, // no break character: never broken
      {"abc,def", 20, {"abc,", "def"}},   // nothing fits: up to the first break
      {"A\r\n\r\nB", 100, {"A", "B"}},    // the empty paragraph takes no space
      {"A\r\n", 100, {"A"}},
      {"x-y.z;w", 30, {"x-", "y.", "z;w"}},
      {"", 100, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TextfeldZeilen(c.text, zehn, c.width), c.lines) << c.text;
}

class TextfeldTest : public ::testing::Test {
protected:
  quivel::test::KindsEnv env_;
  TqxTextfeld *block(const std::string &text, double l, double t, double r, double b) {
    auto *e = new TqxTextfeld(&box_, shapes::NoPosition, shapes::NoPosition);
    e->FontName = "DejaVu Sans";
    e->FontSizeMM = 3;
    e->FontColor = platform::clBlack;
    e->Brush.setStyle(platform::bsClear);
    e->Pen.setStyle(platform::psClear);
    e->SetText(text);
    e->SetBoundsMM(l, t, r, b);
    e->Loading = false;
    return e;
  }
  static std::vector<uint8_t> bytesOf(shapes::TQxElement &e) {
    std::vector<uint8_t> buf(shapes::MaxStreamPos);
    shapes::ShapeWriter w(buf, 1, false);
    EXPECT_TRUE(e.WriteRecord(w));
    buf.resize(static_cast<std::size_t>(w.usedLength()));
    return buf;
  }
  TqxTextfeld *read(const std::vector<uint8_t> &b, bool *ok = nullptr) {
    shapes::ShapeReader r(b, 2, static_cast<int32_t>(b.size()));
    auto *e = new TqxTextfeld(&box_, shapes::NoPosition, shapes::NoPosition);
    const bool gelesen = e->ReadRecord(r);
    if (ok != nullptr)
      *ok = gelesen;
    else
      EXPECT_TRUE(gelesen);
    e->Loading = false;
    return e;
  }
  // The ink rows and columns of a picture (anything not white).
  static QRect ink(const QImage &image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (test::pixel(image, x, y) != platform::clWhite)
          box = box.united(QRect(x, y, 1, 1));
    return box;
  }
  TestBox box_{96, 300};
};

TEST_F(TextfeldTest, LinesSpacingAlignmentAndQsoNumber) {
  // An empty paragraph takes no space: "A", two line breaks, "B" looks like "A", one, "B".
  TqxTextfeld *zwei = block("A\r\n\r\nB", 10, 10, 60, 40);
  TqxTextfeld *eins = block("A\r\nB", 10, 10, 60, 40);
  const QImage a = test::render(*zwei, shapes::DrawPrint, 800, 600);
  EXPECT_EQ(a, test::render(*eins, shapes::DrawPrint, 800, 600));
  // 2 mm more between the lines moves the second one 24 pixels (300 dpi) down.
  const QRect ohne = ink(a);
  eins->Zeilenabstand = 2;
  const QRect mit = ink(test::render(*eins, shapes::DrawPrint, 800, 600));
  EXPECT_EQ(mit.top(), ohne.top());
  EXPECT_NEAR(mit.bottom() - ohne.bottom(), 24, 1);

  // Right-aligned lines end at the wrap width (50 mm = 591 pixels from 118).
  TqxTextfeld *rechts = block("eins zwei drei vier fuenf sechs sieben", 10, 10, 30, 60);
  rechts->Ausrichtung = 2;
  const QImage r = test::render(*rechts, shapes::DrawPrint, 800, 800);
  const int ende = 118 + 236; // 10 mm + 20 mm at 300 dpi
  for (int zeile = 0; zeile < 3; ++zeile) {
    const int yy = ink(r).top() + zeile * 40 + 15;
    int rechtsteRand = -1;
    for (int x = 0; x < r.width(); ++x)
      if (test::pixel(r, x, yy) != platform::clWhite)
        rechtsteRand = x;
    if (rechtsteRand >= 0) {
      EXPECT_NEAR(rechtsteRand, ende, 6) << "line " << zeile;
    }
  }
  EXPECT_TRUE(r.save(QString::fromStdString(test::outputPath("textblock-right.png"))));

  // A QSO number above the label's QSO count hides it.
  zwei->DSNummer = 3;
  zwei->CheckDSNummer(2);
  EXPECT_TRUE(ink(test::render(*zwei, shapes::DrawPrint, 800, 600)).isEmpty());
}

TEST_F(TextfeldTest, RecordKeepsTenThousandCharactersAndOldVersions) {
  TqxTextfeld *lang = block(std::string(12000, 'x'), 0, 0, 50, 20);
  lang->Ausrichtung = 1;
  lang->Zeilenabstand = 1.5;
  const auto b = bytesOf(*lang);
  ASSERT_EQ(b[0], 'B');
  // After the text element's record: 10 27 00 00, the text, 15, alignment, spacing.
  const std::size_t tail = 4 + 10000 + 4 + 4 + 8;
  const std::size_t at = b.size() - tail;
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + at, b.begin() + at + 4)),
            (std::vector<uint8_t>{0x10, 0x27, 0x00, 0x00}));
  TqxTextfeld *back = read(b);
  EXPECT_EQ(back->GetText(), std::string(10000, 'x'));
  EXPECT_EQ(back->Ausrichtung, 1);
  EXPECT_EQ(back->Zeilenabstand, 1.5);
  EXPECT_EQ(bytesOf(*back), b);

  // Version 7: no alignment, no spacing.
  auto alt = b;
  alt.resize(b.size() - 12);
  const int32_t sieben = 7;
  std::memcpy(alt.data() + alt.size() - 4, &sieben, 4);
  TqxTextfeld *v7 = read(alt);
  EXPECT_EQ(v7->Ausrichtung, 0);
  EXPECT_EQ(v7->Zeilenabstand, 0);

  // A stored length above 10000 keeps 10000 characters and skips all its bytes.
  std::vector<uint8_t> mehr(b.begin(), b.begin() + at);
  const int32_t l = 12000;
  mehr.insert(mehr.end(), reinterpret_cast<const uint8_t *>(&l),
              reinterpret_cast<const uint8_t *>(&l) + 4);
  mehr.insert(mehr.end(), 12000, 'y');
  mehr.insert(mehr.end(), b.end() - 16, b.end()); // version, alignment, spacing
  TqxTextfeld *gross = read(mehr);
  EXPECT_EQ(gross->GetText(), std::string(10000, 'y'));
  EXPECT_EQ(gross->Zeilenabstand, 1.5);

  // A negative length or one running past the data fails.
  for (int32_t kaputt : {-1, 20000}) {
    auto f = b;
    std::memcpy(f.data() + at, &kaputt, 4);
    bool ok = true;
    read(f, &ok);
    EXPECT_FALSE(ok) << kaputt;
  }
}

} // namespace
} // namespace quivel::shapekinds
