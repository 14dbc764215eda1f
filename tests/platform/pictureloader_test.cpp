#include "platform/gui/graphiccontrol.h"
#include "platform/gui/pictureloader.h"
#include "support/platform_gui_env.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace quivel::platform {
namespace {

using test::TempDir;
using test::writeFileBytes;

// A small picture with a dark square in the middle on white.
QImage sample() {
  QImage image(32, 24, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter p(&image);
  p.fillRect(8, 6, 16, 12, Qt::black);
  return image;
}

std::string encode(const QImage &image, const char *format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format)) << format;
  return bytes.toStdString();
}

void put16(std::string &s, uint16_t v) {
  s.append(reinterpret_cast<const char *>(&v), 2);
}
void put32(std::string &s, uint32_t v) {
  s.append(reinterpret_cast<const char *>(&v), 4);
}

// An enhanced metafile of 50 x 30 mm with one black-outlined, black-filled rectangle.
std::string emfFixture() {
  std::string s;
  put32(s, 1);   // EMR_HEADER
  put32(s, 108); // size
  for (int32_t v : {0, 0, 160, 96})
    put32(s, static_cast<uint32_t>(v)); // bounds in device pixels
  for (int32_t v : {0, 0, 5000, 3000})
    put32(s, static_cast<uint32_t>(v)); // frame in 0.01 mm
  put32(s, 0x464D4520);                 // " EMF"
  put32(s, 0x10000);
  const std::size_t bytesAt = s.size();
  put32(s, 0); // total bytes, patched below
  put32(s, 4); // records
  put16(s, 2); // handles
  put16(s, 0);
  put32(s, 0); // description
  put32(s, 0);
  put32(s, 0);   // palette entries
  put32(s, 320); // device in pixels (3.2 pixels per mm)
  put32(s, 240);
  put32(s, 100); // device in mm
  put32(s, 75);
  put32(s, 0);
  put32(s, 0);
  put32(s, 0);
  put32(s, 100000); // device in micrometres
  put32(s, 75000);
  // EMR_SELECTOBJECT of the stock black brush (0x80000004).
  put32(s, 37);
  put32(s, 12);
  put32(s, 0x80000004);
  // EMR_RECTANGLE
  put32(s, 43);
  put32(s, 24);
  for (int32_t v : {40, 24, 120, 72})
    put32(s, static_cast<uint32_t>(v));
  // EMR_EOF
  put32(s, 14);
  put32(s, 20);
  put32(s, 0);
  put32(s, 16);
  put32(s, 20);
  const uint32_t total = static_cast<uint32_t>(s.size());
  std::memcpy(s.data() + bytesAt, &total, 4);
  return s;
}

// A placeable Windows metafile of 1 x 0.5 inch (2540 x 1270 in 0.01 mm) with one rectangle.
std::string wmfFixture() {
  std::string s;
  put32(s, 0x9AC6CDD7);
  put16(s, 0);
  for (int16_t v : {0, 0, 1000, 500})
    put16(s, static_cast<uint16_t>(v));
  put16(s, 1000); // units per inch
  put32(s, 0);
  uint16_t sum = 0;
  for (std::size_t i = 0; i < s.size(); i += 2) {
    uint16_t w = 0;
    std::memcpy(&w, s.data() + i, 2);
    sum ^= w;
  }
  put16(s, sum);
  std::string body;
  auto record = [&body](uint16_t func, std::vector<int16_t> params) {
    put32(body, static_cast<uint32_t>(3 + params.size()));
    put16(body, func);
    for (int16_t p : params)
      put16(body, static_cast<uint16_t>(p));
  };
  record(0x020B, {0, 0});               // SETWINDOWORG y, x
  record(0x020C, {500, 1000});          // SETWINDOWEXT y, x
  record(0x041B, {400, 800, 100, 200}); // RECTANGLE bottom, right, top, left
  record(0x0000, {});                   // EOF
  std::string header;
  put16(header, 1);
  put16(header, 9);
  put16(header, 0x0300);
  put32(header, static_cast<uint32_t>((18 + body.size()) / 2));
  put16(header, 0);
  put32(header, 7);
  put16(header, 0);
  return s + header + body;
}

uint32_t crc32(const std::string &bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k)
      c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

bool hasDarkPixel(const QImage &image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 80)
        return true;
  return false;
}

class PictureLoaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    pictureHooks().message = [this](const std::string &t) { messages.push_back(t); };
  }
  // Takes the loader's hooks and the messages it gave back before and after each test.
  test::PlatformGuiEnv env;
  std::vector<std::string> messages;
  TempDir dir;
};

TEST_F(PictureLoaderTest, BitmapFormatsLoad) {
  const QImage picture = sample();
  for (const char *format : {"JPG", "BMP", "ICO", "PNG"}) {
    SCOPED_TRACE(format);
    const std::string path = dir.file(std::string("bild.") + format);
    ASSERT_TRUE(writeFileBytes(path, encode(picture, format)));
    std::string reason;
    const TGraphic g = LoadPicture(path, &reason);
    ASSERT_FALSE(g.Empty()) << reason;
    EXPECT_FALSE(g.IsMetafile());
    EXPECT_EQ(g.Size(), QSize(32, 24));
    EXPECT_LT(qGray(g.Bitmap().pixel(16, 12)), 60);
    EXPECT_GT(qGray(g.Bitmap().pixel(2, 2)), 200);
    EXPECT_EQ(g.ToBitmap24().format(), QImage::Format_RGB888);
  }
}

TEST_F(PictureLoaderTest, MetafilesKnowTheirSizeAndDrawAsVectors) {
  struct Case {
    const char *name;
    std::string bytes;
    QSize size01mm;
  };
  for (const Case &c : {Case{"emf", emfFixture(), QSize(5000, 3000)},
                        Case{"wmf", wmfFixture(), QSize(2540, 1270)}}) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string("bild.") + c.name);
    ASSERT_TRUE(writeFileBytes(path, c.bytes));
    std::string reason;
    const TGraphic g = LoadPicture(path, &reason);
    ASSERT_FALSE(g.Empty()) << reason;
    EXPECT_TRUE(g.IsMetafile());
    EXPECT_EQ(g.MetafileSize01mm(), c.size01mm);
    EXPECT_EQ(g.Size(), QSize(c.size01mm.width() * 96 / 2540, c.size01mm.height() * 96 / 2540));
    // Drawn large, the vectors stay sharp: a 600-pixel rendering has its rectangle's outline.
    QImage big(600, 360, QImage::Format_RGB888);
    big.fill(Qt::white);
    {
      QPainter p(&big);
      g.Draw(p, QRectF(0, 0, 600, 360));
    }
    EXPECT_TRUE(hasDarkPixel(big));
    EXPECT_TRUE(hasDarkPixel(g.ToBitmap24()));
  }
}

TEST_F(PictureLoaderTest, UntrustedFilesGiveAnEmptyPictureAndOneMessage) {
  const std::string jpeg = encode(sample(), "JPG");
  // A JPEG whose frame header claims 100,000 x 100,000 pixels.
  std::string jpegBomb = jpeg;
  for (std::size_t i = 2; i + 9 < jpegBomb.size(); ++i)
    if (static_cast<uint8_t>(jpegBomb[i]) == 0xFF &&
        static_cast<uint8_t>(jpegBomb[i + 1]) == 0xC0) {
      // 100,000 does not fit 16 bits: 65,500 x 65,500 is the largest a JPEG can claim.
      jpegBomb[i + 5] = char(0xFF);
      jpegBomb[i + 6] = char(0xDC);
      jpegBomb[i + 7] = char(0xFF);
      jpegBomb[i + 8] = char(0xDC);
      break;
    }
  // A PNG whose header claims 100,000 x 100,000 pixels.
  std::string pngBomb = encode(sample(), "PNG");
  const unsigned char big[8] = {0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0};
  std::memcpy(pngBomb.data() + 16, big, 8);
  const uint32_t crc = crc32(pngBomb.substr(12, 17)); // the IHDR chunk's type and data
  const unsigned char crcBytes[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8),
                                     uint8_t(crc)};
  std::memcpy(pngBomb.data() + 29, crcBytes, 4);
  // An EMF whose frame claims 10 x 10 metres.
  std::string emfBomb = emfFixture();
  const int32_t huge = 1000000;
  std::memcpy(emfBomb.data() + 32, &huge, 4);
  std::memcpy(emfBomb.data() + 36, &huge, 4);

  const std::string fifo = dir.file("pipe.jpg");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(writeFileBytes(dir.file("truncated.jpg"), jpeg.substr(0, jpeg.size() / 3)));
  ASSERT_TRUE(writeFileBytes(dir.file("bomb.jpg"), jpegBomb));
  ASSERT_TRUE(writeFileBytes(dir.file("bomb.png"), pngBomb));
  ASSERT_TRUE(writeFileBytes(dir.file("bomb.emf"), emfBomb));
  ASSERT_TRUE(writeFileBytes(dir.file("junk.bmp"), "BMjunkjunkjunk"));
  ASSERT_TRUE(writeFileBytes(dir.file("empty.png"), ""));

  for (const char *name : {"pipe.jpg", "", "truncated.jpg", "bomb.jpg", "bomb.png", "bomb.emf",
                           "junk.bmp", "empty.png", "missing.png"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.file(name); // "" is the directory itself
    std::string reason;
    const TGraphic g = LoadPicture(path, &reason);
    EXPECT_TRUE(g.Empty());
    EXPECT_FALSE(reason.empty());
    messages.clear();
    ReportPictureError(path, reason);
    ReportPictureError(path, reason); // the same file again in the same print run
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(path), std::string::npos);
  }
  ResetPictureMessages();
  messages.clear();
  ReportPictureError(fifo, "x");
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(PictureLoaderTest, TransparentImageLeavesOutTheBottomLeftColour) {
  QImage picture(10, 10, QImage::Format_RGB888);
  picture.fill(QColor(0xFD, 0xFE, 0xFF));
  picture.setPixel(5, 5, qRgb(0, 0, 0));
  QWidget parent;
  parent.resize(20, 20);
  auto *image = new TImage(&parent);
  image->setPicture(picture);
  image->setTransparent(true);
  QImage shot(20, 20, QImage::Format_RGB888);
  shot.fill(Qt::red);
  parent.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(shot.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(5, 5), qRgb(0, 0, 0));
}

} // namespace
} // namespace quivel::platform
