// The picture element: box and edge setters, turning (with the diagonal cases shared with the
// text element), drawing at 300 dpi with transparent corners, its record in every version, the
// missing-file questions and the replacement artwork, copies and the property bar.

#include "controls/messagewindows.h"
#include "fake_editor.h"
#include "platform/gui/canvas.h"
#include "platform/gui/dialoghooks.h"
#include "platform/gui/pictureloader.h"
#include "platform/gui/vclwidgets.h"
#include "shapes/elementkinds.h"
#include "shapes/qxblatt.h"
#include "shapes/qximage.h"
#include "support/shapes_env.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace quivel::shapes {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double kDpi300 = 300 / 25.4;

// A 40 x 20 picture: blue with a yellow left half, so a turn shows where the left went.
QImage samplePicture() {
  QImage image(40, 20, QImage::Format_RGB888);
  image.fill(QColor(0, 0, 200));
  QPainter p(&image);
  p.fillRect(0, 0, 20, 20, QColor(230, 200, 0));
  return image;
}

class ImageTest : public ::testing::Test {
protected:
  quivel::test::ShapesEnv env_;
  void SetUp() override {
    platform::pictureHooks().message = [this](const std::string &t) { messages.push_back(t); };
    platform::ResetPictureMessages();
    panel_ = std::make_unique<controls::TGetLabelPanel>();
    panel_->Factor = kDpi300;
    panel_->resize(900, 900);
  }

  TQxImage *picture(double l, double t, double r, double b) {
    auto *e = new TQxImage(panel_.get());
    e->SetBild(platform::TGraphic(samplePicture()));
    e->SetLeftMM(l);
    e->SetTopMM(t);
    e->SetRightMM(r);
    e->SetBottomMM(b);
    return e;
  }

  static QImage render(TQxImage *e, int w = 400, int h = 400) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    platform::TCanvas canvas(&img);
    e->Draw(canvas, DrawPrint, 0, 0);
    return img;
  }

  static std::vector<uint8_t> bytesOf(TQxImage *e) {
    std::vector<uint8_t> buf(4000);
    ShapeWriter w(buf, 1, false);
    EXPECT_TRUE(e->WriteRecord(w));
    buf.resize(static_cast<std::size_t>(w.usedLength()));
    return buf;
  }

  std::vector<std::string> messages;
  std::unique_ptr<controls::TGetLabelPanel> panel_;
};

TEST_F(ImageTest, NewPictureSizesItselfUntilAnEdgeIsSet) {
  auto *e = new TQxImage(panel_.get());
  EXPECT_TRUE(e->AutoSize());
  EXPECT_FALSE(e->Stretch());
  e->SetBild(platform::TGraphic(samplePicture()));
  EXPECT_EQ(e->size(), QSize(40, 20));
  e->SetLeftMM(10);
  EXPECT_FALSE(e->AutoSize());
  EXPECT_TRUE(e->Stretch());
  e->SetRightMM(30);
  EXPECT_DOUBLE_EQ(e->GetRightMM(), 30);
  e->SetRightMM(5); // left of the left edge
  EXPECT_DOUBLE_EQ(e->WidthMM, 0.000001);
  e->SetTopMM(8);
  e->SetBottomMM(3);
  EXPECT_DOUBLE_EQ(e->HeightMM, 0.000001);
  EXPECT_EQ(e->Height(), 1);
}

TEST_F(ImageTest, TurningAQuarterAboutTheCentre) {
  TQxImage *e = picture(0, 0, 20, 10);
  e->RotateBy(pi / 2);
  EXPECT_TRUE(e->Rotated);
  EXPECT_EQ(e->AngleStep, 0);
  EXPECT_TRUE(e->Transparent());
  EXPECT_NEAR(e->GetLeftMM(), 5, 1e-9);
  EXPECT_NEAR(e->GetTopMM(), -5, 1e-9);
  EXPECT_NEAR(e->GetRightMM(), 15, 1e-9);
  EXPECT_NEAR(e->GetBottomMM(), 15, 1e-9);
  // The box fields stay as they were; only the corners turned.
  EXPECT_DOUBLE_EQ(e->WidthMM, 20);
  EXPECT_NEAR(e->TopEdgeAngle(), pi / 2, 1e-9);
}

TEST_F(ImageTest, ASquareTurnedTwiceBy45DegreesStandsAtAQuarterTurn) {
  // After the first 45 degrees both diagonals of the square are axis-parallel, one of them
  // vertical: the second turn must still be applied.
  TQxImage *e = picture(10, 10, 30, 30);
  e->RotateBy(pi / 4);
  EXPECT_NEAR(e->Corners[0].x, e->Corners[2].x, 1e-9);
  e->RotateBy(pi / 4);
  EXPECT_NEAR(e->TopEdgeAngle(), pi / 2, 1e-9);
  EXPECT_NEAR(e->GetLeftMM(), 10, 1e-9);
  EXPECT_NEAR(e->GetBottomMM(), 30, 1e-9);
  EXPECT_NEAR(e->Corners[0].x, 30, 1e-9); // P1 went to the top-right corner
  EXPECT_NEAR(e->Corners[0].y, 10, 1e-9);
  // A box without area stays as it is.
  TQxImage *flat = picture(0, 0, 10, 10);
  flat->Rotated = true;
  flat->Corners = {TQxPunkt{1, 1}, TQxPunkt{1, 1}, TQxPunkt{1, 1}, TQxPunkt{1, 1}};
  flat->RotateBy(pi / 3);
  EXPECT_EQ(flat->Corners[2].x, 1);
}

TEST_F(ImageTest, EdgeSettersShiftTheTurnedCorners) {
  TQxImage *e = picture(0, 0, 20, 10);
  e->RotateBy(pi / 2); // bounding box 5..15 x -5..15
  e->SetRightMM(25);
  EXPECT_NEAR(e->GetLeftMM(), 5, 1e-9);
  EXPECT_NEAR(e->GetRightMM(), 25, 1e-9);
  e->MoveBy(RoundToInt(10 * kDpi300), 0, false);
  EXPECT_NEAR(e->GetLeftMM(), 15, 0.01);
  EXPECT_NEAR(e->GetRightMM(), 35, 0.01);
  e->SetLeftMM(40); // past the right edge: stops just before it
  EXPECT_NEAR(e->GetRightMM() - e->GetLeftMM(), 0.000001, 1e-9);
}

TEST_F(ImageTest, DrawsUnturnedAndTurnedAt300DpiWithTransparentCorners) {
  TQxImage *e = picture(10, 10, 30, 20);
  QImage img = render(e);
  const int l = RoundToInt(10 * kDpi300), t = RoundToInt(10 * kDpi300);
  const int r = RoundToInt(30 * kDpi300), b = RoundToInt(20 * kDpi300);
  EXPECT_EQ(img.pixel(l + 3, t + 3), qRgb(230, 200, 0));
  EXPECT_EQ(img.pixel(r - 3, b - 3), qRgb(0, 0, 200));
  EXPECT_EQ(img.pixel(l - 2, t - 2), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(r + 2, b + 2), qRgb(255, 0, 0));
  img.save(QString::fromStdString(quivel::test::testOutputDir() + "/picture_unturned_300dpi.png"));

  e->RotateBy(pi / 4);
  img = render(e);
  img.save(QString::fromStdString(quivel::test::testOutputDir() + "/picture_turned45_300dpi.png"));
  const int bl = RoundToInt(e->GetLeftMM() * kDpi300), bt = RoundToInt(e->GetTopMM() * kDpi300);
  const int br = RoundToInt(e->GetRightMM() * kDpi300);
  const int bb = RoundToInt(e->GetBottomMM() * kDpi300);
  // The corners of the turned box's bounding box show the paper (here red) through.
  for (const QPoint p : {QPoint(bl + 2, bt + 2), QPoint(br - 3, bt + 2), QPoint(bl + 2, bb - 3),
                         QPoint(br - 3, bb - 3)})
    EXPECT_EQ(img.pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
  const QPoint centre((bl + br) / 2, (bt + bb) / 2);
  EXPECT_NE(img.pixel(centre), qRgb(255, 0, 0));
  // Turned clockwise by 45 degrees, the yellow left half lies left and up of the centre.
  EXPECT_EQ(img.pixel(centre.x() - 40, centre.y() - 40), qRgb(230, 200, 0));
  EXPECT_EQ(img.pixel(centre.x() + 40, centre.y() + 40), qRgb(0, 0, 200));
}

TEST_F(ImageTest, EmptyTurnedPictureDrawsNothingAndHiddenPrintsNothing) {
  auto *e = new TQxImage(panel_.get());
  e->SetLeftMM(0);
  e->SetTopMM(0);
  e->SetRightMM(10);
  e->SetBottomMM(10);
  e->RotateBy(0.3);
  const QImage img = render(e);
  EXPECT_EQ(img.pixel(40, 40), qRgb(255, 0, 0));
  TQxImage *hidden = picture(0, 0, 10, 10);
  hidden->setVisible(false);
  EXPECT_EQ(render(hidden).pixel(40, 40), qRgb(255, 0, 0));
}

TEST_F(ImageTest, RecordRoundTripAndOlderVersions) {
  TQxImage *e = picture(2, 3, 22, 13);
  e->FileName = "C:\\Bilder\\logo.bmp";
  e->BildReserve = true;
  e->RotateBy(pi / 6);
  e->VerknuepfungIndex = 4;
  const std::vector<uint8_t> bytes = bytesOf(e);
  // 'I', 4 reals, name (length byte, then the short string again), 2 empty lists, version,
  // angle, 2 bools, 8 reals, bool, int.
  ASSERT_EQ(bytes.size(), 1u + 32 + 1 + 1 + 18 + 8 + 4 + 8 + 2 + 64 + 1 + 4);
  EXPECT_EQ(bytes[0], 'I');

  BilderFragen = false;
  auto *back = new TQxImage(panel_.get());
  ShapeReader r(bytes, 2, static_cast<int32_t>(bytes.size()));
  ASSERT_TRUE(back->ReadRecord(r));
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(back->FileName, e->FileName);
  EXPECT_TRUE(back->Rotated);
  EXPECT_TRUE(back->BildReserve);
  EXPECT_TRUE(back->Transparent());
  EXPECT_EQ(back->VerknuepfungIndex, 4);
  EXPECT_EQ(bytesOf(back), bytes);
  // Read back, the box fields hold the bounding box of the corners.
  EXPECT_NEAR(back->LeftMM, e->GetLeftMM(), 1e-9);

  // Version 11 and 13 records: later fields stay at their defaults.
  for (int32_t version : {11, 13}) {
    SCOPED_TRACE(version);
    std::vector<uint8_t> buf(400);
    ShapeWriter w(buf, 1, false);
    for (double v : {1.0, 2.0, 11.0, 7.0})
      w.WriteReal(v);
    w.WriteStr("bild.png");
    w.WriteBedingungen({});
    w.WriteBedingungen({});
    w.WriteInt(version);
    if (version >= 12)
      w.WriteReal(0);
    if (version >= 13) {
      w.WriteBool(true);
      w.WriteBool(false);
      for (double v : {1.0, 2.0, 11.0, 2.0, 11.0, 7.0, 1.0, 7.0})
        w.WriteReal(v);
    }
    auto *old = new TQxImage(panel_.get());
    ShapeReader rr(buf, 1, w.usedLength());
    ASSERT_TRUE(old->ReadRecord(rr));
    EXPECT_EQ(old->Rotated, version >= 13);
    EXPECT_FALSE(old->Transparent());
    EXPECT_EQ(old->VerknuepfungIndex, 0);
    EXPECT_DOUBLE_EQ(old->GetRightMM(), 11);
    EXPECT_DOUBLE_EQ(old->GetBottomMM(), 7);
    // A record cut short fails.
    ShapeReader cut(buf, 1, w.usedLength() - 1);
    auto *partial = new TQxImage(panel_.get());
    EXPECT_FALSE(partial->ReadRecord(cut));
  }
}

TEST_F(ImageTest, MissingFileQuestionsAndReplacementArtwork) {
  quivel::test::TempDir dir;
  const std::string found = dir.file("gefunden.png");
  {
    QImage pic = samplePicture();
    ASSERT_TRUE(pic.save(QString::fromStdString(found), "PNG"));
  }
  std::vector<std::string> asked;
  std::vector<int> answers;
  platform::ScopedModalHook hook([&](QDialog &d) {
    auto &w = dynamic_cast<controls::TMessageWindow &>(d);
    asked.push_back(w.Label2->Caption().toUtf8().toStdString());
    const int a = answers.empty() ? 7 : answers.front();
    if (!answers.empty())
      answers.erase(answers.begin());
    return a;
  });
  int dialogs = 0;
  imageHooks().OpenPictureDialog = [&]() -> std::optional<std::string> {
    ++dialogs;
    return found;
  };
  auto readWithName = [&](const std::string &name) {
    std::vector<uint8_t> buf(400);
    ShapeWriter w(buf, 1, false);
    for (double v : {0.0, 0.0, 10.0, 10.0})
      w.WriteReal(v);
    w.WriteStr(name);
    w.WriteBedingungen({});
    w.WriteBedingungen({});
    w.WriteInt(11);
    auto *e = new TQxImage(panel_.get());
    ShapeReader r(buf, 1, w.usedLength());
    EXPECT_TRUE(e->ReadRecord(r));
    return e;
  };

  // Yes: the dialog's file is taken and the label is to be saved again.
  answers = {6};
  TQxImage *a = readWithName("weg.png");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Bilddatei weg.png nicht gefunden. Suchen?");
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(a->FileName, found);
  EXPECT_TRUE(a->FileChanged);
  a->LadeBild();
  EXPECT_EQ(a->Bild().Size(), QSize(40, 20));

  // No, then yes to "ask again": the next missing picture is asked about too.
  asked.clear();
  answers = {7, 6};
  TQxImage *b = readWithName("weg.png");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], "Bei nächsten Bildern fragen?");
  EXPECT_FALSE(b->FileChanged);
  EXPECT_TRUE(BilderFragen);
  // The replacement is shown, the stored name stays for the next save.
  b->LadeBild();
  EXPECT_EQ(b->FileName, "weg.png");
  EXPECT_EQ(b->Bild().Bitmap(), Server3Icon());
  EXPECT_EQ(bytesOf(b)[35], 'w');

  // No and no: later pictures are not asked about.
  asked.clear();
  answers = {7, 7};
  readWithName("weg.png");
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_FALSE(BilderFragen);
  readWithName("auch-weg.png");
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(dialogs, 1);

  // A file that exists but cannot be decoded: an empty picture and one message.
  const std::string broken = dir.file("kaputt.jpg");
  ASSERT_TRUE(quivel::test::writeFileBytes(broken, "\xFF\xD8\xFF\xE0junk"));
  TQxImage *c = readWithName(broken);
  c->LadeBild();
  EXPECT_TRUE(c->Bild().Empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(broken), std::string::npos);
}

TEST_F(ImageTest, CopiesAreNotLinkedAndKeepFileAndTransparency) {
  TQxImage *e = picture(5, 5, 15, 10);
  e->FileName = "bild.jpg";
  e->VerknuepfungIndex = 2;
  e->VerknuepftMit = panel_.get();
  e->setTransparent(true);
  e->setTag(77);
  TQxImage *copy = e->CreateCopy(false, 0, 0, panel_.get());
  EXPECT_EQ(copy->FileName, "bild.jpg");
  EXPECT_TRUE(copy->Transparent());
  EXPECT_EQ(copy->VerknuepfungIndex, 0);
  EXPECT_EQ(copy->VerknuepftMit, nullptr);
  EXPECT_EQ(copy->Tag(), 77);
  EXPECT_NEAR(copy->GetLeftMM(), 5 + 10 / kDpi300, 1e-6);
  EXPECT_EQ(copy->Bild().Size(), QSize(40, 20));
  e->Mirror(true);
  EXPECT_DOUBLE_EQ(e->GetLeftMM(), 5);
}

TEST_F(ImageTest, PropertyBarAngleIgnoresPositionEdits) {
  test::FakeEditor editor;
  TQxBlatt blatt(&editor);
  blatt.dpiX = blatt.dpiY = 96;
  blatt.Zoom = 100;
  blatt.resize(600, 600);
  auto *e = new TQxImage(&blatt);
  e->SetBild(platform::TGraphic(samplePicture()));
  e->SetLeftMM(10);
  e->SetTopMM(10);
  e->SetRightMM(30);
  e->SetBottomMM(20);
  e->SetSelected(true);
  EXPECT_EQ(editor.EigenschaftsElement, e);
  EXPECT_FALSE(editor.eLinie->isEnabled());
  EXPECT_TRUE(editor.checkTransparent->isEnabled());
  EXPECT_NEAR(GetEditValue(editor.eLinks), 10, 0.05);
  EXPECT_NEAR(GetEditValue(editor.ebreite), 20, 0.05);

  editor.ewinkel->setText(QStringLiteral("30"));
  editor.eLinks->setText(QStringLiteral("50"));
  e->ApplyEigenschaften();
  EXPECT_NEAR(e->TopEdgeAngle(), pi / 6, 1e-6);
  EXPECT_LT(e->GetLeftMM(), 15); // the position edit was ignored
  EXPECT_EQ(GetEditValue(editor.ewinkel), 0);
  EXPECT_TRUE(editor.checkTransparent->isChecked());

  editor.eLinks->setText(QStringLiteral("12"));
  e->ApplyEigenschaften();
  EXPECT_NEAR(e->GetLeftMM(), 12, 0.05);
  e->SetSelected(false);
}

TEST_F(ImageTest, RegisteredAsI) {
  RegisterShapeKinds();
  ElementFactory f = FindElementKind('I');
  ASSERT_TRUE(f);
  TQxElement *el = f(panel_.get());
  auto *img = dynamic_cast<TQxImage *>(el);
  ASSERT_NE(img, nullptr);
  EXPECT_TRUE(img->Loading);
}

} // namespace
} // namespace quivel::shapes
