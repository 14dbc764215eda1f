// The editing sheet as the operator sees it, grabbed at zoom 100 and 300 for a person to look
// at: rulers with the crosshair marker, the outline with grid and printer margins, elements of
// several kinds and one of them selected with its grips.

#include "kinds_fixture.h"
#include "logbook/catalogue.h"
#include "platform/gui/components.h"
#include "shapekinds/qxcircle.h"
#include "shapekinds/qxlinie.h"
#include "shapekinds/qxplatzhalter.h"
#include "shapekinds/qxrect.h"
#include "shapes/qxlabel.h"
#include "shapes/qxlineal.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include <numbers>

namespace quivel::shapekinds {
namespace {

using namespace shapes;

class BlattBild : public shapes::test::SheetFixture<quivel::test::KindsEnv> {
protected:
  void SetUp() override {
    saved_ = logbook::AktLabel;
    logbook::AktLabel = &label_;
    // The printer whose page the sheet shows and its test print converts with.
    shapesHooks().DruckerMetrikHook = [] {
      // A4 at 600 dpi with 4 mm unprintable at the sides and 5 mm at top and bottom.
      DruckerMetrik m;
      m.LogPixelsX = m.LogPixelsY = 600;
      m.PhysicalWidth = 4960;
      m.PhysicalHeight = 7016;
      m.PhysicalOffsetX = 94;
      m.PhysicalOffsetY = 118;
      m.PrintableWidth = 4960 - 2 * 94;
      m.PrintableHeight = 7016 - 2 * 118;
      return m;
    };
    makeSheet({.editor = {1000, 720},
               .sheet = {24, 24, 976, 696},
               .backdrop = {0, 0, 3000, 2000},
               .outline = {},
               .outlineWidthMM = 140,
               .outlineHeightMM = 90});
    editor_->setAutoFillBackground(true);
    blatt_->setColor(0x02D0F0FF);
    blatt_->Untergrund->Pen.setStyle(platform::psClear);
    blatt_->Untergrund->Brush.setStyle(platform::bsClear);
    sheet_->addRulers();
    oben_ = sheet_->oben;
    links_ = sheet_->links;
    oben_->setGeometry(24, 0, 976, 24);
    links_->setGeometry(0, 24, 24, 696);
    for (TQxLineal *l : {oben_, links_}) {
      l->setColor(platform::clWhite);
      l->Font.setName(QStringLiteral("Arial"));
      l->Font.setSize(7);
    }
    // The vertical ruler writes turned by 90 degrees.
    links_->Font.setHandle(CreateRotatedFont(links_->Font, 900, 11, 0));
    editor_->show();
  }
  void TearDown() override {
    // Before the sheet goes with the fixture, which outlives the label record.
    logbook::AktLabel = saved_;
  }

  // The outline at 10 pixels from the backdrop's corner, its size for the zoom, and every
  // element's pixels again.
  void zoom(double z) {
    blatt_->Zoom = z;
    TQxEtik *u = blatt_->Umriss;
    u->SetBounds(10, 10, u->GetWidthPixel(), u->GetHeightPixel());
    for (QObject *c : blatt_->children())
      if (auto *s = qobject_cast<TQxShape *>(c))
        s->CalcPixels();
    for (QObject *c : blatt_->children())
      if (auto *s = qobject_cast<TQxShape *>(c); s != nullptr && s->Selected)
        s->PlaceGrips();
    blatt_->InvalidateLineale();
  }

  void elemente() {
    zoom(100);
    auto *rahmen = new TqxRect(blatt_, 0, 0);
    rahmen->SetRightMM(136);
    rahmen->SetBottomMM(86);
    rahmen->SetLeftMM(4);
    rahmen->SetTopMM(4);
    rahmen->Rundungsradius = 4;
    rahmen->PenWidthMM = 0.5;
    rect_ = new TqxRect(blatt_, 0, 0);
    rect_->SetRightMM(60);
    rect_->SetBottomMM(40);
    rect_->SetLeftMM(20);
    rect_->SetTopMM(20);
    rect_->Rundungsradius = 3;
    rect_->Brush.setStyle(platform::bsSolid);
    rect_->Brush.setColor(0x00C0FFC0);
    auto *linie = new TQxLinie(blatt_, 0, 0);
    linie->SetRightMM(130);
    linie->SetBottomMM(80);
    linie->SetLeftMM(70);
    linie->SetTopMM(60);
    linie->Diagonale = 1;
    kreis_ = new TqxCircle(blatt_, 0, 0);
    kreis_->SetRightMM(125);
    kreis_->SetBottomMM(50);
    kreis_->SetLeftMM(90);
    kreis_->SetTopMM(15);
    kreis_->Bogenwinkel1 = std::numbers::pi / 4;
    kreis_->Bogenwinkel2 = 3 * std::numbers::pi / 2;
    kreis_->Kreisbogen = true;
    auto *text = new TQxLabel(blatt_, blatt_->Konvmm2Pix(20, true, true, false),
                              blatt_->Konvmm2Pix(48, false, true, false));
    text->FontSizeMM = 6;
    text->SetText("QSL via B\xFCro"); // Windows-1252
    text->FitBoxToText();
    platz_ = new TQxPlatzhalter(blatt_, blatt_->Konvmm2Pix(20, true, true, false),
                                blatt_->Konvmm2Pix(64, false, true, false));
    platz_->FontName = "Arial";
    platz_->FontSizeMM = 5;
    platz_->SetText("Rufzeichen");
    platz_->SetRightMM(64);
    platz_->SetBottomMM(72);
  }

  void grab(const std::string &name) {
    editor_->grab().save(QString::fromStdString(shapekinds::test::outputPath(name)));
  }

  logbook::TLabelRec label_{};
  logbook::TLabelRec *saved_ = nullptr;
  TQxLineal *oben_ = nullptr, *links_ = nullptr;
  TqxRect *rect_ = nullptr;
  TqxCircle *kreis_ = nullptr;
  TQxPlatzhalter *platz_ = nullptr;
};

TEST_F(BlattBild, Zoom100And300) {
  elemente();
  blatt_->Umriss->SetGitter(true);
  blatt_->Umriss->SetDruckrand(true);
  blatt_->Umriss->SetFadenkreuz(true);
  zoom(100);
  rect_->SetSelected(true);
  blatt_->ShowPosition(10 + 400, 10 + 200);
  grab("blatt_zoom100.png");

  // The circle selected: its two arc grips besides the common ones.
  kreis_->SetSelected(true);
  int bogen = 0;
  for (QObject *c : platform::Components(kreis_))
    bogen += qobject_cast<TQxArcEck *>(c) != nullptr ? 1 : 0;
  EXPECT_EQ(bogen, 2);
  EXPECT_EQ(platform::ComponentCount(rect_), 0);
  grab("blatt_zoom100_kreis.png");

  // Zoom 300, scrolled to the placeholder, which is selected: its text-size grips inside the
  // box, the common grips around it.
  platz_->SetSelected(true);
  zoom(300);
  blatt_->HorzScrollBar().setPosition(150);
  blatt_->VertScrollBar().setPosition(350);
  blatt_->ShowPosition(10 + 400, 10 + 600);
  grab("blatt_zoom300.png");
}

} // namespace
} // namespace quivel::shapekinds
