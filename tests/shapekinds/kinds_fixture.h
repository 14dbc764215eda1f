#pragma once

// Containers and canvases for the tests of the shape kinds:
// - SheetKindsTest: the editing sheet (shapes/editing_sheet.h) with every kind registered, its
//   outline at the sheet's origin, at 10 pixels per mm unless the test chooses another
//   resolution;
// - TestBox: a plain container whose conversions are mm * dpi / 25.4 from the label's corner,
//   with one resolution for the screen and one for the printer;
// - CountingDevice: a paint device that records every filled or outlined figure the canvas
//   hands to the painter, with the brush colour of fills.

#include "platform/gui/canvas.h"
#include "shapekinds/registerkinds.h"
#include "shapes/editing_sheet.h"
#include "shapes/konvert.h"
#include "shapes/qxblatt.h"
#include "shapes/qxshape.h"
#include "shapes/shapeshooks.h"
#include "support/kinds_env.h"
#include "support/temp_dir.h"

#include <QImage>
#include <QPaintEngine>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quivel::shapekinds::test {

class TestBox : public QWidget, public shapes::TElementBox {
public:
  TestBox(int screenDpi, int printDpi) {
    OnKonvPix2mm = [screenDpi, printDpi](int32_t i, bool, bool forPaint, bool) {
      return i * 25.4 / (forPaint ? screenDpi : printDpi);
    };
    OnKonvmm2Pix = [screenDpi, printDpi](double e, bool, bool forPaint, bool) {
      return shapes::RoundToInt(e * (forPaint ? screenDpi : printDpi) / 25.4);
    };
  }
};

class SheetKindsTest : public shapes::test::SheetFixture<quivel::test::KindsEnv> {
protected:
  void SetUp() override {
    makeSheet({.editor = {},
               .sheet = {0, 0, 2000, 1500},
               .dpi = 254, // 10 pixels per mm
               .backdrop = {},
               .outline = {0, 0, 1900, 1400},
               .outlineWidthMM = 0,
               .outlineHeightMM = 0});
  }
  void setDpi(int dpi) { blatt_->dpiX = blatt_->dpiY = dpi; }
};

struct Figure {
  bool filled = false;        // drawn with a brush
  bool outlined = false;      // drawn with a pen
  platform::TColor brush = 0; // the fill's colour as a TColor
};

class CountingEngine : public QPaintEngine {
public:
  CountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice *) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState &s) override {
    if (s.state() & QPaintEngine::DirtyBrush)
      brush_ = s.brush();
    if (s.state() & QPaintEngine::DirtyPen)
      pen_ = s.pen();
  }
  void drawPath(const QPainterPath &) override { record(); }
  void drawPolygon(const QPointF *, int, PolygonDrawMode) override { record(); }
  void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { record(); }
  Type type() const override { return QPaintEngine::User; }

  std::vector<Figure> figures;

private:
  void record() {
    Figure f;
    f.filled = brush_.style() != Qt::NoBrush;
    f.outlined = pen_.style() != Qt::NoPen;
    const QColor c = brush_.color();
    f.brush = static_cast<platform::TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
    figures.push_back(f);
  }
  QBrush brush_;
  QPen pen_;
};

class CountingDevice : public QPaintDevice {
public:
  QPaintEngine *paintEngine() const override { return &engine; }
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
    case PdmWidth:
    case PdmHeight:
      return 4000;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return 96;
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
  mutable CountingEngine engine;

  int fills() const {
    int n = 0;
    for (const Figure &f : engine.figures)
      n += f.filled ? 1 : 0;
    return n;
  }
};

// Draws the element in the mode onto a counting device.
inline std::vector<Figure> record(shapes::TQxShape &s, int mode) {
  CountingDevice device;
  {
    QPainter painter(&device);
    platform::TCanvas canvas(&painter);
    s.Draw(canvas, mode, 0, 0);
  }
  return device.engine.figures;
}

// Draws the element in the mode onto a white picture.
inline QImage render(shapes::TQxShape &s, int mode, int w, int h) {
  QImage image(w, h, QImage::Format_RGB888);
  image.fill(Qt::white);
  {
    platform::TCanvas canvas(&image);
    s.Draw(canvas, mode, 0, 0);
  }
  return image;
}

inline platform::TColor pixel(const QImage &image, int x, int y) {
  const QRgb c = image.pixel(x, y);
  return static_cast<platform::TColor>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}

inline std::string outputPath(const std::string &name) {
  return quivel::test::testOutputDir() + "/" + name;
}

} // namespace quivel::shapekinds::test
