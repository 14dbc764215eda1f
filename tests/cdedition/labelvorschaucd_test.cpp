// The CD edition's label preview (outline and hole shapes on the panel), the sheet schematics
// drawn by CD kind with holes, and the selection of a label that also applies its printer.

#include "cdedition/labelvorschaucd.h"
#include "cdformat_fixture.h"
#include "controls/smallcontrols.h"
#include "logbook/keys.h"
#include "output/labelbaum.h"
#include "output/labelvorschau.h"
#include "platform/gui/graphiccontrol.h"
#include "platform/gui/printer.h"
#include "platform/gui/vclwidgets.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QPainter>
#include <QTreeWidget>

#include <cmath>

namespace quivel::cdedition::testing {
namespace {

// Resolves a TColor to the QRgb that QImage::pixel returns, so expected and painted colours
// compare directly, clBtnFace included.
QRgb rgbVonFarbe(platform::TColor c) {
  return platform::toQColor(c).rgb();
}

// Collects only the panel's direct children, in the order of Qt's child list. The tests index the
// result by position, outline first and hole last, so a change in the order in which the shapes
// are created or stacked shows up here.
std::vector<platform::TShape *> formenAuf(QWidget *panel) {
  std::vector<platform::TShape *> out;
  for (QObject *o : panel->children())
    if (auto *s = qobject_cast<platform::TShape *>(o))
      out.push_back(s);
  return out;
}

// Gives each test a CD sheet store, one card and an empty preview panel in a white 300 by 300
// container. "Hochkant" is added to the four kinds because it shares kind 3 with "Meine Karten"
// but is higher than wide.
class CDVorschauTest : public CDFormatTest {
protected:
  void SetUp() override {
    CDFormatTest::SetUp();
    std::vector<CDBlatt> sheets = vierArten();
    sheets.push_back(cdBlatt("Zweckform", "Hochkant", 3, 5, 9, 2, 2, 1.5));
    storeCDSheets(sheets);
    storeCards({{"QSL", "Karte", 14, 9}});
    ASSERT_TRUE(lb::OpenKEVA1001());
    ASSERT_TRUE(lb::OpenKEVA1EE1());
    ASSERT_TRUE(lb::OpenKEVA1002());
    ASSERT_TRUE(lb::OpenKEVA1EE2());
    container.resize(300, 300);
    container.setColor(platform::clWhite);
    // The container is the panel's Qt parent and deletes it; the fixture must not.
    panel = new controls::TGetLabelPanel(&container);
    panel->setColor(platform::clWhite);
  }
  void TearDown() override {
    // The files are closed in the reverse of their opening order, before the base fixture takes
    // its environment down.
    lb::CloseKEVA1EE2();
    lb::CloseKEVA1002();
    lb::CloseKEVA1EE1();
    lb::CloseKEVA1001();
    CDFormatTest::TearDown();
  }
  // Builds with all four trailing numbers at 0; the test that needs a fallback size calls
  // BuildLabelVorschauCD itself.
  void baue(const std::string &sheet, const std::string &card = {}, uint8_t email = 0) {
    BuildLabelVorschauCD(sheet, card, email, panel, &container, 0, 0, 0, 0);
  }
  static std::string key(const std::string &marke, const std::string &name) {
    return output::FormatSchluessel(marke, name);
  }
  // The container with its panel and shapes, as the window shows it.
  QImage bild() {
    // The container must be shown and the events processed before the grab, so that layout and
    // painting are done. Pixels of the picture count from the container's corner, so callers add
    // panel->pos().
    container.show();
    QApplication::processEvents();
    QImage img = container.grab().toImage();
    container.hide();
    return img;
  }

  platform::TPanel container;
  controls::TGetLabelPanel *panel = nullptr;
};

TEST_F(CDVorschauTest, OutlinesByKindAndTheHole) {
  struct Fall {
    const char *marke, *name;
    int art;
    std::vector<platform::TShapeType> formen; // outlines, then the hole
  };
  using platform::stCircle;
  using platform::stRectangle;
  using platform::stRoundRect;
  const Fall faelle[] = {
      {"Zweckform", "CD 117", 0, {stCircle, stCircle}},
      {"Zweckform", "Mini 80", 1, {stCircle, stCircle}},
      {"Eigene", "Rechteck", 2, {stRoundRect, stCircle}},
      {"Eigene", "Meine Karten", 3, {stCircle, stRectangle, stRectangle, stCircle}},
      // At least as high as wide: the disc alone, no flat edges.
      {"Zweckform", "Hochkant", 3, {stCircle, stCircle}},
  };
  // One panel serves all cases, so the shape count also fails if a build leaves shapes of the one
  // before: "Hochkant" expects two right after the four of "Meine Karten".
  for (const Fall &f : faelle) {
    SCOPED_TRACE(f.name);
    baue(key(f.marke, f.name));
    EXPECT_EQ(platform::Tag(panel), f.art);
    const std::vector<platform::TShape *> formen = formenAuf(panel);
    // Fatal on purpose: the loop below indexes both lists by i, and front() and back() need at
    // least one shape.
    ASSERT_EQ(formen.size(), f.formen.size());
    const int w = panel->width(), h = panel->height();
    for (std::size_t i = 0; i < formen.size(); ++i) {
      EXPECT_EQ(formen[i]->Shape(), f.formen[i]) << i;
      EXPECT_EQ(formen[i]->Pen.Style(), platform::psDash) << i;
    }
    // The outline.
    const platform::TShape *umriss = formen.front();
    EXPECT_EQ(umriss->Pen.Color(), UmrissGrau);
    EXPECT_EQ(umriss->Brush.Color(), platform::clWhite);
    // Kind 3 is a circle as wide as the panel, centred on its height. With w = 170 and h = 110 its
    // top is at -30, so the panel cuts it above and below; with h greater than w the top is
    // positive and the whole disc fits.
    const QRect erwartet = f.art == 3 ? QRect(0, (h - w) / 2, w, w) : QRect(0, 0, w, h);
    EXPECT_EQ(umriss->geometry(), erwartet);
    if (f.formen.size() == 4) {
      // Half the length of the flat edge, by Pythagoras: the radius is w / 2 and the edge lies h /
      // 2 from the centre. For w = 170 and h = 110 that is sqrt(7225 - 3025), about 64.8, so d =
      // 65 and the edge runs from x = 20 over 130 pixels.
      const int d = static_cast<int>(std::nearbyint(std::sqrt(w * w / 4.0 - h * h / 4.0)));
      // Both edges are 3 pixels high but reach into the panel by a single row: this one by row h -
      // 1, the other, starting at -2, by row 0.
      EXPECT_EQ(formen[1]->geometry(), QRect(w / 2 - d, h - 1, 2 * d, 3));
      EXPECT_EQ(formen[2]->geometry(), QRect(w / 2 - d, -2, 2 * d, 3));
      EXPECT_EQ(formen[1]->Pen.Color(), KanteSilber);
    }
    // The hole: 1.5 cm (4.1 for the standard CD) at the preview's scale, in the panel's colour.
    const platform::TShape *loch = formen.back();
    EXPECT_EQ(loch->Tag(), LochTag);
    EXPECT_EQ(loch->Brush.Color(), panel->Color());
    const double idm = std::string(f.name) == "CD 117" ? 4.1 : 1.5;
    // The diameter is in cm and Factor in pixels per mm, hence the 10: at a Factor of 2, 1.5 cm
    // gives 30 pixels.
    const int d = static_cast<int>(std::nearbyint(idm * panel->Factor * 10));
    EXPECT_EQ(loch->geometry(), QRect((w - d) / 2, (h - d) / 2, d, d));
  }
}

TEST_F(CDVorschauTest, PreviewsGoToPicturesWithTheDiscsShape) {
  int i = 0;
  for (const char *name : {"CD 117", "Rechteck", "Meine Karten"}) {
    // Set before the build, because the hole takes the panel's colour. A grey has equal bytes, so
    // it reads the same in TColor's and QRgb's byte order.
    panel->setColor(0x00F0F0F0);
    baue(key(std::string(name) == "CD 117" ? "Zweckform" : "Eigene", name));
    const QImage img = bild();
    img.save(QString::fromStdString(quivel::test::testOutputDir() + "/cd_vorschau_" +
                                    std::to_string(i++) + ".png"));
    const QPoint o = panel->pos();
    const int w = panel->width(), h = panel->height();
    // The hole in the panel's colour, the disc round it white.
    EXPECT_EQ(img.pixel(o.x() + w / 2, o.y() + h / 2), qRgb(0xF0, 0xF0, 0xF0)) << name;
    // Three quarters down the middle line, between the hole's edge and the outline.
    EXPECT_EQ(img.pixel(o.x() + w / 2, o.y() + h / 2 + h / 4), qRgb(255, 255, 255)) << name;
  }
}

TEST_F(CDVorschauTest, CardAndMailLabelsGetNoOutlineAndNoFormatNoPreview) {
  baue("", key("QSL", "Karte"));
  EXPECT_TRUE(formenAuf(panel).empty());
  // The sides are whole pixels, so the ratio of the 14 by 9 card is met only roughly.
  EXPECT_NEAR(double(panel->width()) / panel->height(), 14.0 / 9.0, 0.02);
  // Nothing at all: the panel keeps its size, the fallback size is not taken.
  panel->setGeometry(1, 2, 33, 44);
  BuildLabelVorschauCD("", "", 0, panel, &container, 5, 10, 0, 0);
  EXPECT_EQ(panel->geometry(), QRect(1, 2, 33, 44));
  EXPECT_TRUE(formenAuf(panel).empty());
}

// ---- sheet schematics ----------------------------------------------------------------------

TEST_F(CDVorschauTest, SchematicsDrawEachKindWithHoles) {
  const QSize box(210, 297); // 10 pixels per cm
  const std::vector<CDBlatt> arten = vierArten();
  for (const CDBlatt &c : arten) {
    SCOPED_TRACE(c.b.name);
    const std::string k = key(c.b.marke, c.b.name);
    const QImage kasten = output::PaintEtikettenblattBox(k, box, platform::clBtnFace);
    const QImage blatt =
        output::PaintEtikettenblatt(k, box, platform::clBtnFace, true, 0, 1, 1, {});
    ASSERT_FALSE(kasten.isNull());
    ASSERT_FALSE(blatt.isNull());
    const double s = 10;
    // Middle of the first label, from cm to pixels: a left margin of 1 and a width of 12 give (1 +
    // 6) * 10 = 70.
    const int mx = static_cast<int>((c.b.links + c.b.breite / 2) * s);
    const int my = static_cast<int>((c.b.oben + c.b.hoehe / 2) * s);
    // The hole: the box's colour in the dialogs' schematic, button face in the main window's.
    EXPECT_EQ(kasten.pixel(mx, my), rgbVonFarbe(0x02D0F0FF));
    EXPECT_EQ(blatt.pixel(mx, my), rgbVonFarbe(platform::clBtnFace));
    // The label round it.
    const int ring = static_cast<int>((c.b.links + c.b.breite / 2 + c.idm / 2 + 0.5) * s);
    EXPECT_EQ(kasten.pixel(ring, my), rgbVonFarbe(platform::clWhite));
    // The corner of the label's box belongs to the label only for the rectangular card.
    const QPoint ecke(static_cast<int>((c.b.links + 0.25) * s),
                      static_cast<int>((c.b.oben + 0.25) * s));
    // Compares two truth values, so it fails both when a round kind fills its corner and when the
    // rectangular card leaves it empty. The point lies 0.25 cm inside both sides: for a circle of
    // radius 3 it is about 3.9 from the centre, thus outside.
    EXPECT_EQ(kasten.pixel(ecke) == rgbVonFarbe(platform::clWhite), c.b.format == 2);
    // The last label of the sheet is drawn as well.
    const int lx =
        static_cast<int>((c.b.links + (c.b.spalten - 1) * c.b.horiz + c.b.breite / 2) * s);
    const int ly = static_cast<int>((c.b.oben + (c.b.zeilen - 1) * c.b.vert + c.b.hoehe / 2) * s);
    EXPECT_EQ(kasten.pixel(lx, ly), rgbVonFarbe(0x02D0F0FF));
    kasten.save(QString::fromStdString(quivel::test::testOutputDir() + "/cd_schema_" +
                                       std::to_string(c.b.format) + ".png"));
  }
}

TEST_F(CDVorschauTest, SchematicBoxIsSizedForA4) {
  platform::TPanel backdrop, frame;
  // Declared after its parent frame, so it is destroyed first and the frame never deletes an
  // object on the stack.
  platform::TPaintBox pbox(&frame);
  backdrop.resize(300, 200);
  output::SizeEtikettenblattBox(key("Eigene", "Meine Karten"), &pbox, &frame, &backdrop);
  EXPECT_NEAR(double(pbox.width()) / pbox.height(), 21.0 / 29.7, 0.01);
}

// ---- selecting a label -----------------------------------------------------------------------

class CDSelectTest : public CDFormatTest {
protected:
  void SetUp() override {
    CDFormatTest::SetUp();
    ASSERT_TRUE(lb::OpenQVLABELS());
    // Two labels that differ only in name and Querformat, so a different orientation after
    // selecting them can come only from that flag.
    for (const auto &[name, quer] : {std::pair{"Hoch", 0}, std::pair{"Quer", 255}}) {
      lb::Dateien.QVLABELS.F->ClearRecord();
      lb::AktLabel->Gruppe = "CD-Label";
      lb::AktLabel->Name = name;
      lb::AktLabel->Etikettenformat = key("Zweckform", "CD 117");
      lb::AktLabel->Querformat = static_cast<uint8_t>(quer);
      lb::Dateien.QVLABELS.F->SetVarRecLength(3317);
      lb::Dateien.QVLABELS.F->AddRecord();
      ASSERT_EQ(rs::IfdErrorClass, 0);
    }
    bool bereit = false;
    // Filled after both records are stored, since the selection is tested against this tree.
    output::FillLabelBaum(&tree, bereit, false);
    saved_ = platform::Printer().Orientation();
  }
  void TearDown() override {
    // The printer object is shared by the whole process; without this a test would leave its
    // orientation to the next one.
    platform::Printer().setOrientation(saved_);
    lb::CloseQVLABELS();
    CDFormatTest::TearDown();
  }
  static std::string key(const std::string &marke, const std::string &name) {
    return output::FormatSchluessel(marke, name);
  }
  QTreeWidget tree;
  // The default matters when SetUp fails before reading the printer: TearDown still runs and
  // restores this value.
  platform::TPrinterOrientation saved_ = platform::poPortrait;
};

TEST_F(CDSelectTest, SelectionTurnsThePrinterByTheLabelsFlag) {
  // Starts from the opposite of what "Quer" needs, so landscape must come from the selection.
  platform::Printer().setOrientation(platform::poPortrait);
  EXPECT_TRUE(SelectLabelNodeCD("CD-Label", "Quer", &tree));
  EXPECT_EQ(platform::Printer().Orientation(), platform::poLandscape);
  EXPECT_EQ(lb::AktLabel->Name.str(), "Quer");
  EXPECT_TRUE(SelectLabelNodeCD("CD-Label", "Hoch", &tree));
  EXPECT_EQ(platform::Printer().Orientation(), platform::poPortrait);
  // A label that is gone leaves the printer alone.
  platform::Printer().setOrientation(platform::poLandscape);
  // "Hoch" was selected last, so applying its flag again by mistake would turn the printer to
  // portrait and be noticed.
  EXPECT_FALSE(SelectLabelNodeCD("CD-Label", "Weg", &tree));
  EXPECT_EQ(platform::Printer().Orientation(), platform::poLandscape);
}

} // namespace
} // namespace quivel::cdedition::testing
