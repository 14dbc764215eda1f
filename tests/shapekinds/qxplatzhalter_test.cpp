// The placeholder: filling from the QSO on a label area (per QSO number, into the field table,
// with optional texts), the corrections for the "ZENTRELLA3"/"ZENTRELLA4" logbooks, the
// two-callsign question, box fitting, copies and turns, drawing (alignment, wrapping, one
// output when turned, slashed zero, editor outline), the bytes of record 'H' and the property
// bar.

#include "../shapes/fake_editor.h"
#include "kinds_fixture.h"
#include "logbook/bands.h"
#include "logbook/logbook_fixture.h"
#include "platform/gui/canvas.h"
#include "platform/gui/qtext.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/registerkinds.h"
#include "shapes/elementkinds.h"
#include "shapes/qxdetik.h"
#include "shapes/shaperec.h"
#include "shapes/shapeshooks.h"
#include "support/kinds_env.h"

#include <QImage>
#include <QPaintEngine>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace quivel::shapekinds {
namespace {

using namespace shapes;
namespace lb = quivel::logbook;
using Strings = std::vector<std::string>;

constexpr double kDpi300 = 300 / 25.4;
constexpr double kPlatzhalterPi = std::numbers::pi;

// ---- Helpers ------------------------------------------------------------------------------------

std::string recordOf(TQxElement &e) {
  std::vector<uint8_t> buf(4000);
  ShapeWriter w(buf, 1, false);
  EXPECT_TRUE(e.WriteRecord(w));
  return std::string(reinterpret_cast<const char *>(buf.data()), w.usedLength());
}

// Reads a record (its letter first) into a new placeholder on the container.
TQxPlatzhalter *readInto(QWidget *container, const std::string &bytes, bool *ok = nullptr) {
  auto *e = new TQxPlatzhalter(container, NoPosition, NoPosition);
  ShapeReader r(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()), 2,
      static_cast<int32_t>(bytes.size()));
  const bool read = e->ReadRecord(r);
  if (ok != nullptr)
    *ok = read;
  else
    EXPECT_TRUE(read);
  e->Loading = false;
  return e;
}

void setUp(TQxPlatzhalter *e, const std::string &caption, double l, double t, double r, double b) {
  e->FontName = "Arial";
  e->FontSizeMM = 4;
  e->FontColor = platform::clBlack;
  e->Brush.setStyle(platform::bsClear);
  e->SetText(caption);
  e->SetBoundsMM(l, t, r, b);
}

struct Ink {
  int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1, count = 0;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};
Ink inkOf(const QImage &img, QRgb only = 0, bool matchOnly = false) {
  Ink ink;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y) & 0xFFFFFF;
      if (matchOnly ? p != (only & 0xFFFFFF) : p == 0xFFFFFF)
        continue;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::max(ink.bottom, y);
      ++ink.count;
    }
  return ink;
}

QImage draw(TQxPlatzhalter *e, int mode, int w = 800, int h = 600) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  platform::TCanvas canvas(&img);
  e->Draw(canvas, mode, 0, 0);
  return img;
}

// A paint device that counts the text outputs reaching the painter.
class TextCountingEngine : public QPaintEngine {
public:
  TextCountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice *) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState &) override {}
  void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
  void drawTextItem(const QPointF &, const QTextItem &item) override {
    ++texts;
    shown += item.text();
  }
  void drawPath(const QPainterPath &) override {}
  void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
  Type type() const override { return QPaintEngine::User; }
  int texts = 0;
  QString shown;
};
class TextCountingDevice : public QPaintDevice {
public:
  QPaintEngine *paintEngine() const override { return &engine; }
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
    case PdmWidth:
    case PdmHeight:
      return 3000;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return 300;
    case PdmDepth:
      return 32;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default:
      return 0;
    }
  }
  mutable TextCountingEngine engine;
};

// ---- On a preview panel (no logbook) --------------------------------------------------------

class PlatzhalterTest : public ::testing::Test {
protected:
  void SetUp() override {
    panel_ = std::make_unique<controls::TGetLabelPanel>();
    panel_->Factor = kDpi300;
    panel_->resize(800, 600);
  }
  void TearDown() override {
    panel_.reset();
    EXPECT_EQ(platform::liveFontHandleCount(), handlesBefore_) << "a turned font was not deleted";
  }
  TQxPlatzhalter *make(const std::string &caption, double l, double t, double r, double b) {
    auto *e = new TQxPlatzhalter(panel_.get(), NoPosition, NoPosition);
    setUp(e, caption, l, t, r, b);
    e->Loading = false;
    return e;
  }

  quivel::test::KindsEnv env_;
  std::unique_ptr<controls::TGetLabelPanel> panel_;
  int handlesBefore_ = platform::liveFontHandleCount();
};

TEST_F(PlatzhalterTest, CopiesTurnsAndFitting) {
  TQxPlatzhalter *p = make("DL1ABC", 10, 10, 40, 16);
  p->Ausrichtung = 0x21;
  p->Format = "##.##";
  p->FeldIndex = 12;
  p->MitTextAusfuellen = false;
  p->DatensatzNr = 4;
  p->IstBeispiel = true;
  p->setTag(1012);
  auto *c = qobject_cast<TQxPlatzhalter *>(p->CreateCopy(false, 0, 0, nullptr));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Ausrichtung, 0x21);
  EXPECT_EQ(c->Format, "##.##");
  EXPECT_EQ(c->FeldIndex, 12);
  EXPECT_EQ(c->Tag(), 1012);
  EXPECT_EQ(c->DatensatzNr, 0) << "not copied";
  EXPECT_FALSE(c->IstBeispiel) << "not copied";
  EXPECT_EQ(c->GetText(), "DL1ABC");
  EXPECT_EQ(c->GetTypeLetter(), 'H');

  // The box only grows without "mit Text ausfüllen", and follows the text with it.
  TQxPlatzhalter *big = make("A", 10, 30, 70, 50);
  big->FitBoxToText();
  EXPECT_DOUBLE_EQ(big->GetRightMM(), 70);
  EXPECT_DOUBLE_EQ(big->GetBottomMM(), 50);
  TQxPlatzhalter *small = make("Ein langer Text", 10, 30, 11, 31);
  small->FitBoxToText();
  EXPECT_GT(small->GetRightMM(), 30);
  EXPECT_GT(small->GetBottomMM(), 33);
  big->MitTextAusfuellen = true;
  big->FitBoxToText();
  EXPECT_LT(big->GetRightMM(), 20);
  EXPECT_LT(big->GetBottomMM(), 40);

  // FitTextToBox only with "mit Text ausfüllen".
  TQxPlatzhalter *fit = make("ABC", 10, 30, 70, 50);
  fit->FitTextToBox();
  EXPECT_EQ(fit->FontSizeMM, 4);
  fit->MitTextAusfuellen = true;
  fit->FitTextToBox();
  EXPECT_NEAR(fit->FontSizeMM, 20, 1e-9);

  // A turn by any angle switches to "mit Text ausfüllen" and alignment 0; 0 changes nothing.
  TQxPlatzhalter *t = make("ABC", 10, 10, 40, 16);
  t->Ausrichtung = 0x12;
  t->RotateBy(0);
  EXPECT_EQ(t->Ausrichtung, 0x12);
  EXPECT_FALSE(t->MitTextAusfuellen);
  EXPECT_FALSE(t->IstBoxGedreht());
  t->RotateBy(kPlatzhalterPi / 7);
  EXPECT_EQ(t->Ausrichtung, 0);
  EXPECT_TRUE(t->MitTextAusfuellen);
  EXPECT_TRUE(t->IstBoxGedreht());
}

TEST_F(PlatzhalterTest, TurnedDrawsWithOneTextOutLevelCharacterByCharacter) {
  struct Case {
    double turn;
    int texts;
  };
  for (const Case c : {Case{0, 3}, Case{kPlatzhalterPi / 2, 1}, Case{kPlatzhalterPi / 5, 1},
                       Case{-kPlatzhalterPi / 2, 1}}) {
    TQxPlatzhalter *p = make("ABC", 20, 20, 60, 30);
    if (c.turn != 0)
      p->RotateBy(c.turn);
    EXPECT_EQ(p->MitTextAusfuellen, c.turn != 0);
    TextCountingDevice device;
    {
      QPainter painter(&device);
      platform::TCanvas canvas(&painter);
      p->Draw(canvas, DrawPrint, 0, 0);
    }
    EXPECT_EQ(device.engine.texts, c.texts) << c.turn;
    EXPECT_EQ(device.engine.shown, QStringLiteral("ABC")) << c.turn;
  }
}

// The caption is drawn in the program's character set as it stands: letters the DOS letter map
// would change (á to ß, š to Ü, ž, „ and ” among them) reach the paper unchanged.
TEST_F(PlatzhalterTest, LettersAreDrawnAsTheCaptionHoldsThem) {
  for (const char *caption :
       {"Tom\xe1\x9a M\xe1laga", "\x8eilina \x84QSO\x94 \x9e\xf8\xdf\xe9\xf1", "M\x94ller \xfb"}) {
    TQxPlatzhalter *p = make(caption, 20, 20, 180, 30);
    for (const int mode : {DrawPrint, DrawScreen}) {
      TextCountingDevice device;
      {
        QPainter painter(&device);
        platform::TCanvas canvas(&painter);
        p->Draw(canvas, mode, 0, 0);
      }
      EXPECT_EQ(device.engine.shown, platform::toQString(caption)) << caption << " " << mode;
    }
  }
}

TEST_F(PlatzhalterTest, AlignmentInUprightAndQuarterTurnedBoxes) {
  // Upright box 10..50 x 10..30 mm: the ink sits left, centred or right, top, middle or bottom.
  const double l = 10, t = 10, r = 50, b = 30;
  const int tol = static_cast<int>(1.5 * kDpi300);
  for (int h = 0; h <= 2; ++h)
    for (int v = 0; v <= 2; ++v) {
      TQxPlatzhalter *p = make("HHH", l, t, r, b);
      p->Ausrichtung = h | (v << 4);
      const Ink ink = inkOf(draw(p, DrawPrint));
      ASSERT_GT(ink.count, 0);
      const double cx = (ink.left + ink.right) / 2.0 / kDpi300;
      const double expectX = h == 0   ? l + ink.width() / 2.0 / kDpi300
                             : h == 1 ? (l + r) / 2
                                      : r - ink.width() / 2.0 / kDpi300;
      EXPECT_NEAR(cx * kDpi300, expectX * kDpi300, tol) << h << " " << v;
      if (v == 0)
        EXPECT_LT(ink.top, (t + 3) * kDpi300);
      else if (v == 1)
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, (t + b) / 2 * kDpi300, tol);
      else
        EXPECT_GT(ink.bottom, (b - 1.5) * kDpi300);
      EXPECT_LT(ink.bottom, b * kDpi300 + 2);
    }

  // A box turned a quarter clockwise (text running down) with centred alignment: the ink's
  // centre is the box's centre.
  TQxPlatzhalter *q = make("HHHH", 30, 30, 70, 40);
  q->RotateBy(kPlatzhalterPi / 2);
  ASSERT_EQ(RoundToInt(q->Corners[0].x * kDpi300), RoundToInt(q->Corners[1].x * kDpi300));
  q->MitTextAusfuellen = false;
  q->Ausrichtung = 0x11;
  const double bx = (q->GetLeftMM() + q->GetRightMM()) / 2,
               by = (q->GetTopMM() + q->GetBottomMM()) / 2;
  const Ink centred = inkOf(draw(q, DrawPrint));
  ASSERT_GT(centred.count, 0);
  EXPECT_GT(centred.height(), centred.width()) << "runs vertically";
  EXPECT_NEAR((centred.left + centred.right) / 2.0, bx * kDpi300, tol);
  EXPECT_NEAR((centred.top + centred.bottom) / 2.0, by * kDpi300, tol);
  // Left and right alignment put it at the box's two sides.
  q->Ausrichtung = 0x10;
  const Ink one = inkOf(draw(q, DrawPrint));
  q->Ausrichtung = 0x12;
  const Ink two = inkOf(draw(q, DrawPrint));
  EXPECT_NE(one.left, two.left);
  EXPECT_GE(std::min(one.left, two.left), q->GetLeftMM() * kDpi300 - 2);
  EXPECT_LE(std::max(one.right, two.right), q->GetRightMM() * kDpi300 + 2);
}

TEST_F(PlatzhalterTest, BreakLineAtTheLastFittingBreakCharacter) {
  const std::string caption = "Alpha Beta,Gamma-Delta";
  auto widthOf = [&](const std::string &s) {
    TQxPlatzhalter *m = make(s, 0, 0, 5, 5);
    int32_t w = 0, h = 0;
    m->GetTextExtent(w, h);
    return w;
  };
  const int upToComma = widthOf("Alpha Beta,");
  const int upToBlank = widthOf("Alpha ");
  const int all = widthOf(caption);
  struct Case {
    int width;
    std::string line;
  };
  const Case cases[] = {
      {all, caption},                 // everything fits
      {all - 1, "Alpha Beta,Gamma-"}, // the hyphen stays at the line's end
      {upToComma, "Alpha Beta,"},     // exactly fits
      {upToComma - 1, "Alpha "},      //
      {upToBlank - 1, "Alpha "},      // nothing fits: up to the first break character
      {1, "Alpha "},                  //
  };
  TQxPlatzhalter *p = make(caption, 10, 10, 40, 16);
  for (const Case &c : cases) {
    p->resize(c.width, p->height());
    EXPECT_EQ(p->BreakLine(caption), c.line) << c.width;
  }
  p->resize(1, p->height());
  EXPECT_EQ(p->BreakLine("Unzerbrechlich"), "Unzerbrechlich");
  p->MitTextAusfuellen = true;
  EXPECT_EQ(p->BreakLine(caption), caption);

  // Drawn, a wrapped caption takes several lines; "mit Text ausfüllen" keeps one.
  TQxPlatzhalter *d = make("Alpha Beta Gamma Delta Epsilon", 10, 10, 30, 40);
  d->resize(upToBlank + 2, d->height());
  const Ink wrapped = inkOf(draw(d, DrawPrint));
  d->MitTextAusfuellen = true;
  const Ink single = inkOf(draw(d, DrawPrint));
  EXPECT_GT(wrapped.height(), 3 * single.height());
  EXPECT_LT(wrapped.width(), single.width() / 2);
}

TEST_F(PlatzhalterTest, SlashedZeroBarAndEmptyCaptionsOnPrintSurfaces) {
  TQxPlatzhalter *zero = make("10 m", 10, 10, 40, 16);
  zero->SlashedZero = true;
  TQxPlatzhalter *slashed = make(std::string("1") + SlashedZeroChar + " m", 10, 10, 40, 16);
  EXPECT_EQ(draw(zero, DrawPrint), draw(slashed, DrawPrint));
  EXPECT_EQ(zero->GetText(), "10 m");

  // The prompt marker '|' is dropped unless selected.
  TQxPlatzhalter *bar = make("AB|", 10, 10, 40, 16);
  TQxPlatzhalter *plain = make("AB", 10, 10, 40, 16);
  EXPECT_EQ(draw(bar, DrawPrint), draw(plain, DrawPrint));

  // Blanks draw nothing on a print surface (here: the editor's preview panel).
  panel_->setObjectName(LabelblattVorschauName);
  TQxPlatzhalter *blanks = make("   ", 10, 10, 40, 16);
  blanks->Brush.setStyle(platform::bsSolid);
  blanks->Brush.setColor(platform::clRed);
  EXPECT_EQ(inkOf(draw(blanks, DrawPrint)).count, 0);
  EXPECT_EQ(inkOf(draw(blanks, DrawScreen)).count, 0);
}

// ---- Record 'H' ---------------------------------------------------------------------------------

void putInt(std::string &b, int32_t v) {
  b.append(reinterpret_cast<const char *>(&v), 4);
}
void putStr(std::string &b, const std::string &s) {
  b += static_cast<char>(s.size());
  if (!s.empty()) {
    b += static_cast<char>(s.size());
    b += s;
  }
}

TEST_F(PlatzhalterTest, RecordBytesRoundTripAndOlderVersions) {
  TQxPlatzhalter *p = make("QQ1AA 0", 1.5, 2.25, 40, 9);
  p->Ausrichtung = 0x12;
  p->Format = "@@@";
  p->FeldIndex = 17;
  p->MitTextAusfuellen = true;
  p->DatensatzNr = 3;
  p->SlashedZero = true;
  p->DSNummer = 2;

  // The text element's record with the same values, opened with 'H' in place of 'T'.
  auto *label = new TQxLabel(panel_.get(), NoPosition, NoPosition);
  label->FontName = p->FontName;
  label->FontSizeMM = p->FontSizeMM;
  label->FontColor = p->FontColor;
  label->Brush.setStyle(platform::bsClear);
  label->SetText(p->GetText());
  label->Corners = p->Corners;
  label->SlashedZero = true;
  label->DSNummer = 2;
  label->Loading = false;
  std::string head = recordOf(*label);
  ASSERT_EQ(head[0], 'T');
  head[0] = 'H';

  std::string expected = head;
  putInt(expected, 0x12);
  putStr(expected, "@@@");
  putInt(expected, 17);
  putInt(expected, 15);
  expected += '\xFF';
  putInt(expected, 3);
  expected += '\xFF';
  EXPECT_EQ(recordOf(*p), expected);

  // Back into an empty placeholder, and written again byte for byte.
  TQxPlatzhalter *back = readInto(panel_.get(), expected);
  EXPECT_EQ(recordOf(*back), expected);
  EXPECT_EQ(back->DatensatzNr, 3);
  EXPECT_EQ(back->FeldIndex, 17);
  EXPECT_EQ(back->Format, "@@@");
  EXPECT_EQ(back->GetText(), "QQ1AA 0") << "not filled off a label area";

  // Version 2: neither "mit Text ausfüllen" nor the QSO number; the slashed zero stays as the
  // text part gave it.
  std::string v2 = head;
  putInt(v2, 0x01);
  putStr(v2, "");
  putInt(v2, 5);
  putInt(v2, 2);
  TQxPlatzhalter *old = readInto(panel_.get(), v2);
  EXPECT_EQ(old->Ausrichtung, 1);
  EXPECT_FALSE(old->MitTextAusfuellen);
  EXPECT_EQ(old->DatensatzNr, 0);
  EXPECT_TRUE(old->SlashedZero);
  // Version 4: those two, but not the second slashed-zero flag.
  std::string v4 = head;
  putInt(v4, 0);
  putStr(v4, "x");
  putInt(v4, 5);
  putInt(v4, 4);
  v4 += '\xFF';
  putInt(v4, 7);
  TQxPlatzhalter *mid = readInto(panel_.get(), v4);
  EXPECT_TRUE(mid->MitTextAusfuellen);
  EXPECT_EQ(mid->DatensatzNr, 7);
  EXPECT_TRUE(mid->SlashedZero);
  // Version 15 with the second flag off: it decides.
  std::string v15 = v4;
  std::memcpy(v15.data() + head.size() + 4 + 3 + 4, "\x0F\0\0\0", 4);
  v15 += '\0';
  EXPECT_FALSE(readInto(panel_.get(), v15)->SlashedZero);
  // A record that ends inside the placeholder's fields fails with the fields read so far.
  bool ok = true;
  TQxPlatzhalter *cut = readInto(panel_.get(), v4.substr(0, v4.size() - 2), &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(cut->MitTextAusfuellen);

  // An empty caption writes nothing; the loader knows the letter.
  TQxPlatzhalter *empty = make("", 0, 0, 5, 5);
  std::vector<uint8_t> buf(100);
  ShapeWriter w(buf, 1, false);
  empty->WriteRecord(w);
  EXPECT_EQ(w.Pos, 1);
  ASSERT_TRUE(FindElementKind('H'));
  TQxElement *created = FindElementKind('H')(panel_.get());
  EXPECT_NE(dynamic_cast<TQxPlatzhalter *>(created), nullptr);
}

// ---- On the editing sheet -----------------------------------------------------------------------

class PlatzhalterSheetTest : public test::SheetKindsTest {};

TEST_F(PlatzhalterSheetTest, EditorOutlineDotsAndPropertyBar) {
  auto *p = new TQxPlatzhalter(blatt_, 100, 100);
  p->FontName = "Arial";
  p->SetText("Rufzeichen");
  p->FeldIndex = 2;
  p->Format = "__EigCALL__";
  p->DatensatzNr = 2;
  p->Ausrichtung = 0x21;
  p->Brush.setStyle(platform::bsClear);
  p->NurDruckenWenn.push_back(lb::TBedingungRec{});

  // The blue outline and the fuchsia dot in the editor; nothing of them for a sample.
  const QImage shown = test::render(*p, DrawScreen, p->Width(), p->Height());
  EXPECT_GT(inkOf(shown, 0x0000FF, true).count, 0);
  EXPECT_EQ(test::pixel(shown, 2, 2), platform::clFuchsia);
  p->IstBeispiel = true;
  const QImage sample = test::render(*p, DrawScreen, p->Width(), p->Height());
  EXPECT_EQ(inkOf(sample, 0x0000FF, true).count, 0);
  EXPECT_NE(test::pixel(sample, 2, 2), platform::clFuchsia);

  // The property bar.
  editor_->EigenschaftsElement = p;
  p->SetupEigenschaften();
  EXPECT_FALSE(editor_->eFormat->isEnabled()) << "an own-station token";
  EXPECT_EQ(editor_->CheckSpezial2->text().toStdString(), "mit Text ausfüllen");
  EXPECT_EQ(editor_->checkSpezial->text().toStdString(), "Null durchstreichen");
  p->ShowEigenschaften();
  EXPECT_EQ(editor_->lFeldindex->Caption().toStdString(), "Feldindex    2");
  EXPECT_EQ(GetEditValue(editor_->eDSNummer), 2);
  EXPECT_EQ(editor_->eHoriz->property("ItemIndex").toInt(), 1);
  EXPECT_EQ(editor_->eVertikal->property("ItemIndex").toInt(), 2);
  EXPECT_TRUE(editor_->eHoriz->isEnabled());

  editor_->eHoriz->setProperty("ItemIndex", 2);
  editor_->eVertikal->setProperty("ItemIndex", 1);
  editor_->eFormat->SetTextValue("###");
  SetEditValue(editor_->eDSNummer, 5);
  editor_->checkSpezial->setChecked(true);
  p->ApplyEigenschaften();
  EXPECT_EQ(p->Ausrichtung, 0x12);
  EXPECT_EQ(p->Format, "###");
  EXPECT_EQ(p->DatensatzNr, 5);
  EXPECT_TRUE(p->SlashedZero);
  // Switching "mit Text ausfüllen" on keeps the alignment and locks its radio groups.
  editor_->CheckSpezial2->setChecked(true);
  editor_->eHoriz->setProperty("ItemIndex", 0);
  p->ApplyEigenschaften();
  EXPECT_TRUE(p->MitTextAusfuellen);
  EXPECT_EQ(p->Ausrichtung, 0x12);
  EXPECT_FALSE(editor_->eHoriz->isEnabled());
  editor_->EigenschaftsElement = nullptr;
}

// ---- On a label area with a logbook -------------------------------------------------------------

DruckerMetrik testDrucker() {
  return DruckerMetrik{300, 300, 2480, 3508, 2400, 3400, 40, 54, false};
}

class PlatzhalterLogbookTest : public lb::testing::LogbookFixture<quivel::test::KindsEnv> {
protected:
  void SetUp() override {
    LogbookFixture::SetUp();
    RegisterAllKinds();
    platzhalterHooks().FrageJaNein = nullptr; // the grip factory stays
    shapesHooks().DruckerMetrikHook = [] { return testDrucker(); };
    platzhalterHooks().FrageJaNein = [this](const std::string &text) {
      asked.push_back(text);
      const bool yes = !answers.empty() && answers.front();
      if (!answers.empty())
        answers.erase(answers.begin());
      return yes;
    };
  }
  void TearDown() override {
    area_.reset();
    LogbookFixture::TearDown();
  }

  // A delimited text logbook: 1 date, 2 call, 3 mode, 4 frequency; the call is field 2.
  void textLogbook(const Strings &rows) {
    def().Art = lb::laTextGetrennt;
    def().Trennzeichen = ';';
    def().Datei = dir.file("log.txt");
    column(1, "QSO_DATE", 10);
    column(2, "CALL", 20);
    column(3, "MODE", 6);
    column(4, "FREQ", 10);
    def().FeldKarte1[0] = 2;
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
    for (const std::string &r : rows)
      addRow(lb::lsAuswahl, line(r));
    ASSERT_TRUE(lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl));
  }
  // A logbook of the sibling program: rows of numbered items, numbered 1, 2, ...
  void siblingLogbook(const std::string &program, const Strings &rows) {
    def().Art = lb::laZentrellaLogbuch;
    def().Programm = program;
    ASSERT_TRUE(lb::OpenLogbuch(2, lb::lsAuswahl));
    int32_t n = 0;
    for (const std::string &r : rows) {
      const std::string data = lb::testing::item(1, "01.01.2024") + r;
      recordstore::TIFDFile *f = lb::GetLogbuchFile(2, lb::lsAuswahl);
      ASSERT_NE(f, nullptr);
      f->ClearRecord();
      lb::testing::putLong(f->Buffer, 4, ++n); // the record number, key 1
      lb::testing::putLong(f->Buffer, 8, static_cast<int32_t>(data.size()));
      std::memcpy(f->Buffer + 23, data.data(), data.size());
      f->SetVarRecLength(static_cast<uint16_t>(23 + data.size()));
      f->AddRecord();
      ASSERT_EQ(recordstore::IfdErrorClass, 0);
      ++def().AuswahlAnzahl;
    }
    lb::StoreAktLabel();
    ASSERT_TRUE(lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl));
  }
  TQxDEtik &area() {
    if (!area_)
      area_ = std::make_unique<TQxDEtik>();
    return *area_;
  }
  // A placeholder of the field, stored and read onto the label area.
  TQxPlatzhalter *readPlaceholder(int32_t feld, int32_t nr = 0, const std::string &mask = "") {
    auto *src = new TQxPlatzhalter(&area(), NoPosition, NoPosition);
    setUp(src, "Feld", 10, 10, 30, 15);
    src->FeldIndex = feld;
    src->Format = mask;
    src->DatensatzNr = nr;
    const std::string bytes = recordOf(*src);
    delete src;
    return readInto(&area(), bytes);
  }
  TQxPlatzhalter *onArea(int32_t feld, int32_t nr) {
    auto *p = new TQxPlatzhalter(&area(), NoPosition, NoPosition);
    setUp(p, "", 10, 10, 30, 15);
    p->FeldIndex = feld;
    p->DatensatzNr = nr;
    p->Loading = false;
    return p;
  }

  std::unique_ptr<TQxDEtik> area_;
  Strings asked;
  std::vector<bool> answers;
};

TEST_F(PlatzhalterLogbookTest, QsoNumbersAndTheFieldTable) {
  textLogbook({"15.03.2024;QQ3CC;CW;14,0"});
  // The table of QSO values serves an e-mail's text.
  lb::AktLabel->EMailArt = lb::emNurText;
  lb::StoreAktLabel();
  // Number 3 read onto the area: empty until the print run fills QSO 3.
  TQxPlatzhalter *p = readPlaceholder(2, 3);
  EXPECT_EQ(p->GetText(), "");
  EXPECT_EQ(inkOf(draw(p, DrawPrint)).count, 0);
  p->FillFromQSO(2);
  EXPECT_EQ(p->GetText(), "");
  p->FillFromQSO(3);
  EXPECT_EQ(p->GetText(), "QQ3CC");
  EXPECT_EQ(p->DatensatzNr, 0);
  EXPECT_EQ(area().TextFeld(2, 3), "QQ3CC") << "column 3 of the table";
  EXPECT_EQ(area().TextFeld(2, 1), "");
  p->SetText("kept");
  p->FillFromQSO(4);
  EXPECT_EQ(p->GetText(), "kept");

  // Number 0 read: filled at once into column 1, box grown to the text.
  TQxPlatzhalter *first = readPlaceholder(3);
  EXPECT_EQ(first->GetText(), "CW");
  EXPECT_EQ(area().TextFeld(2, 1), "QQ3CC");

  // Number 12: filled, the table untouched.
  TQxPlatzhalter *late = onArea(2, 12);
  late->FillFromQSO(12);
  EXPECT_EQ(late->GetText(), "QQ3CC");
  for (int c = 4; c <= 10; ++c)
    EXPECT_EQ(area().TextFeld(2, c), "") << c;
  EXPECT_EQ(late->DatensatzNr, 0);

  // Not on a print surface: nothing at all.
  controls::TGetLabelPanel panel;
  panel.Factor = kDpi300;
  auto *editor = new TQxPlatzhalter(&panel, NoPosition, NoPosition);
  editor->FeldIndex = 2;
  editor->SetText("Rufzeichen");
  editor->FillFromQSO(0);
  EXPECT_EQ(editor->GetText(), "Rufzeichen");
  delete editor;
}

TEST_F(PlatzhalterLogbookTest, OptionalTextSkipsTheFieldRead) {
  textLogbook({"15.03.2024;QQ3CC;CW;14,0"});
  TQxPlatzhalter *p = onArea(2, 5);
  setUp(p, "x", 10, 10, 80, 30);
  p->OptConditions[1] = {lb::TBedingungRec{}};
  p->OptConditions[1][0].Op = 5; // "nicht leer" of field 2
  p->OptConditions[1][0].Feld = 2;
  p->OptTexts[1] = "Optional";
  p->FillFromQSO(5);
  EXPECT_EQ(p->GetText(), "Optional");
  EXPECT_EQ(p->DatensatzNr, 0);
  EXPECT_DOUBLE_EQ(p->GetRightMM(), 80) << "the box is not fitted";
  EXPECT_EQ(area().TextFeld(2, 5), "") << "no field read";
}

TEST_F(PlatzhalterLogbookTest, SiblingLogbookCorrections) {
  struct Case {
    std::string call, zentrella, other;
  };
  const Case cases[] = {
      {"DL1ABC/P", "DL1ABC/p", "DL1ABC/P"},
      {"DL1ABC/MM", "DL1ABC/mm", "DL1ABC/MM"},
      {"DL1ABC/M", "DL1ABC/m", "DL1ABC/M"},
      {"DL1ABC/AM", "DL1ABC/am", "DL1ABC/AM"},
      {"DL/QRP", "DL/qrp", "DL/QRP"},
      {"DL1ABC#17", "DL1ABC", "DL1ABC#17"},
      {"DL1ABC/P#2", "DL1ABC/p", "DL1ABC/P#2"},
      {"DL1ABC/p", "DL1ABC/p", "DL1ABC/p"},
      {"D", "D", "D"},
      {"DL", "DL", "DL"},
      {"DL1ABC/PX", "DL1ABC/PX", "DL1ABC/PX"},
  };
  Strings rows;
  for (const Case &c : cases)
    rows.push_back(lb::testing::item(2, c.call));
  siblingLogbook("ZENTRELLA4", rows);
  // The program name decides, compared exactly.
  for (const char *program : {"ZENTRELLA4", "ZENTRELLA3", "zentrella4", "KLOG"}) {
    SCOPED_TRACE(program);
    def().Programm = program;
    const bool corrected = std::string(program).rfind("ZENTRELLA", 0) == 0;
    ASSERT_TRUE(lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl));
    for (const Case &c : cases) {
      TQxPlatzhalter *p = onArea(2, 1);
      p->FillFromQSO(1);
      EXPECT_EQ(p->GetText(), corrected ? c.zentrella : c.other) << c.call;
      lb::NextLogbuchQSOByKey(2, 1, lb::lsAuswahl);
    }
  }
}

TEST_F(PlatzhalterLogbookTest, SiblingLogbookNumberTimeAndBand) {
  siblingLogbook("ZENTRELLA4", {lb::testing::item(44, "12:34:56") +
                                    lb::testing::item(18, "14,205") + lb::testing::item(41, "7.1"),
                                lb::testing::item(18, "abc") + lb::testing::item(41, "") +
                                    lb::testing::item(44, "01:02:03")});
  struct Case {
    int32_t feld;
    std::string first, second;
  };
  const Case cases[] = {
      {59, "     1", "     2"},     // the record number of the selection's QSO
      {28, "12:34:56", "01:02:03"}, // the start time
      {15, "20 m", ""},             // band of the frequency; "abc" is no number
      {17, "20 m", ""},             //
      {40, "40 m", ""},             // band of the receive frequency
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl));
    TQxPlatzhalter *p = onArea(c.feld, 0);
    p->FillFromQSO(0);
    EXPECT_EQ(p->GetText(), c.first) << c.feld;
    ASSERT_TRUE(lb::NextLogbuchQSOByKey(2, 1, lb::lsAuswahl));
    TQxPlatzhalter *q = onArea(c.feld, 0);
    q->FillFromQSO(0);
    EXPECT_EQ(q->GetText(), c.second) << c.feld;
  }
  EXPECT_EQ(lb::FormatBand(lb::FreqToBand(14.205)), "20 m");
}

TEST_F(PlatzhalterLogbookTest, TwoCallsignQuestion) {
  const std::string cr = "\r";
  struct Case {
    std::string call;
    std::vector<bool> answers;
    std::string result;
    Strings asked;
  };
  const std::string two1 = "Das Rufzeichenfeld QQ1AAA/QQ2BBB enth\xE4lt 2 Rufzeichen." + cr +
                           "Sollen beide Rufzeichen ausgedruckt werden?";
  const std::string two2 =
      "Soll der erste Teil des Rufzeichenfeldes" + cr + "QQ1AAA/QQ2BBB ausgedruckt werden?";
  const std::string many1 = "Das Rufzeichenfeld QQ1AAA/P2/QQ2BBB enth\xE4lt mehrere Rufzeichen." +
                            cr + "Sollen alle Rufzeichen ausgedruckt werden?";
  const std::string many2 =
      "Soll der Teil QQ1AAA des Rufzeichenfeldes" + cr + "QQ1AAA/P2/QQ2BBB ausgedruckt werden?";
  const Case cases[] = {
      {"QQ/QQ2BBB", {}, "QQ/QQ2BBB", {}},                             // 2 + 6: no question
      {"QQ1AAA/QQ2BBB", {true}, "QQ1AAA/QQ2BBB", {two1}},             // yes keeps both
      {"QQ1AAA/QQ2BBB", {false, true}, "QQ1AAA", {two1, two2}},       // no, yes: the first
      {"QQ1AAA/QQ2BBB", {false, false}, "QQ2BBB", {two1, two2}},      // no, no: the second
      {"QQ1AAA/P2/QQ2BBB", {false, false}, "QQ2BBB", {many1, many2}}, // first and last
      {"QQ1AAA/P2/QQ2BBB", {false, true}, "QQ1AAA", {many1, many2}},
      {"QQ1/P2/QQ2", {}, "QQ1/P2/QQ2", {}}, // no pair qualifies
      {"QQ1AAA", {}, "QQ1AAA", {}},
  };
  Strings rows;
  for (const Case &c : cases)
    rows.push_back("01.01.2024;" + c.call + ";CW;7,0");
  textLogbook(rows);
  for (const Case &c : cases) {
    asked.clear();
    answers = c.answers;
    TQxPlatzhalter *p = readPlaceholder(2);
    EXPECT_EQ(p->GetText(), c.result) << c.call;
    EXPECT_EQ(asked, c.asked) << c.call;
    // The print run does not ask.
    TQxPlatzhalter *run = onArea(2, 0);
    asked.clear();
    run->FillFromQSO(0);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(run->GetText(), c.call);
    lb::NextLogbuchQSOByKey(2, 1, lb::lsAuswahl);
  }
  // Another column than the call's is never asked about.
  ASSERT_TRUE(lb::FirstLogbuchQSOByKey(2, 1, lb::lsAuswahl));
  ASSERT_TRUE(lb::NextLogbuchQSOByKey(2, 1, lb::lsAuswahl));
  def().FeldKarte1[0] = 3;
  asked.clear();
  EXPECT_EQ(readPlaceholder(2)->GetText(), "QQ1AAA/QQ2BBB");
  EXPECT_TRUE(asked.empty());
}

} // namespace
} // namespace quivel::shapekinds
